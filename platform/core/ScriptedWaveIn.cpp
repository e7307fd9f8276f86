/*
 * Plays a wave-input device from a script. Install makes the shared script and a Driver, whose
 * Open hands out a Stream; both work on the script's state. Their calls take guard and pass
 * through Enter, which logs them and may return a failure chosen with Fail. Headers queued by Add
 * are filled by Deliver, oldest first, while the stream is started, and finished ones are posted
 * to the window after guard is released. Deliver, LoseDevice and Close also take postGuard, and
 * take it before guard; the opposite order could deadlock.
 */
#include "platform/core/ScriptedWaveIn.h"

#include <algorithm>
#include <cstring>

#include "platform/core/PostToWindow.h"

namespace platform {

// Keeps no state of its own beyond its share of the script, so a test sees each effect of a call
// at once.
class WaveInScript::Stream : public WaveInStream {
public:
    explicit Stream(std::shared_ptr<WaveInScript> script_) : script(std::move(script_)) {}

    MMRESULT Prepare(WAVEHDR&) override {
        std::lock_guard lock(script->guard);
        return script->Enter(Call::Prepare);
    }
    MMRESULT Unprepare(WAVEHDR&) override {
        std::lock_guard lock(script->guard);
        return script->Enter(Call::Unprepare);
    }
    MMRESULT Add(WAVEHDR& header) override {
        std::lock_guard lock(script->guard);
        if (MMRESULT result = script->Enter(Call::Add)) return result;
        // Only the pointer is kept, so the header must stay alive until it leaves the queue.
        // Deliver writes after its dwBytesRecorded, which is not reset here.
        script->queue.push_back(&header);
        return MMSYSERR_NOERROR;
    }
    MMRESULT Start() override {
        std::lock_guard lock(script->guard);
        if (MMRESULT result = script->Enter(Call::Start)) return result;
        script->started = true;
        return MMSYSERR_NOERROR;
    }
    MMRESULT Reset() override {
        std::vector<Posting> postings;
        {
            std::lock_guard lock(script->guard);
            if (MMRESULT result = script->Enter(Call::Reset)) return result;
            script->started = false;
            script->position = 0;
            for (WAVEHDR* header : script->queue) {
                // Headers come back in queue order, whether partly filled or empty;
                // dwBytesRecorded still tells how much audio each one holds.
                header->dwFlags = (header->dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
                postings.push_back({script->window, script->handle, header});
            }
            script->queue.clear();
        }
        script->PostAll(postings);
        return MMSYSERR_NOERROR;
    }
    MMRESULT GetPosition(MMTIME& time) override {
        std::unique_lock lock(script->guard);
        if (MMRESULT result = script->Enter(Call::GetPosition)) return result;
        if (script->holdNextQuery) {
            script->holdNextQuery = false;
            script->holdingQuery = true;
            // The wait lets go of guard, without which ReleaseHeldQuery could not get in to end
            // it. A query that fails in Enter returns earlier and leaves the hold armed for the
            // next one.
            script->heldQueryChanged.wait(lock, [this] { return !script->holdingQuery; });
        }
        // A format other than bytes or milliseconds ends in the default case, so the caller must
        // read wType back to know the unit.
        const UINT wanted = script->positionFormat ? script->positionFormat : time.wType;
        switch (wanted) {
            case TIME_BYTES:
                time.wType = TIME_BYTES;
                time.u.cb = script->position * script->frameBytes;
                break;
            case TIME_MS:
                time.wType = TIME_MS;
                // Widened before multiplying: in 32 bits the product would wrap above 4,294,967
                // frames, about 97 seconds at 44100 per second. For example, 22050 frames at that
                // rate give 500 ms.
                time.u.ms = static_cast<DWORD>(std::uint64_t{script->position} * 1000 /
                                               script->samplesPerSec);
                break;
            default:
                time.wType = TIME_SAMPLES;
                time.u.sample = script->position;
                break;
        }
        return MMSYSERR_NOERROR;
    }
    MMRESULT Close() override {
        // Waits for a delivery that is still posting: after Close nothing
        // more reaches the window, which may be gone right after.
        std::lock_guard posting(script->postGuard);
        std::lock_guard lock(script->guard);
        const MMRESULT result = script->Enter(Call::Close);
        script->open = false;
        script->started = false;
        // Headers still queued are dropped without being marked done or posted; a caller that
        // wants them back calls Reset first.
        script->queue.clear();
        script->window = nullptr;
        return result;
    }

private:
    std::shared_ptr<WaveInScript> script;
};

class WaveInScript::Driver : public WaveInDriver {
public:
    explicit Driver(std::shared_ptr<WaveInScript> script_) : script(std::move(script_)) {}

    UINT GetNumDevs() override {
        std::lock_guard lock(script->guard);
        // This call has no error code to return, so a chosen failure shows as zero devices.
        if (script->Enter(Call::GetNumDevs)) return 0;
        return static_cast<UINT>(script->devices.size());
    }
    MMRESULT GetDevCaps(UINT deviceId, WAVEINCAPS& caps) override {
        std::lock_guard lock(script->guard);
        if (MMRESULT result = script->Enter(Call::GetDevCaps)) return result;
        const Device* device = script->Find(deviceId);
        if (!device) return MMSYSERR_BADDEVICEID;
        caps = WAVEINCAPS{};
        // strncpy writes no terminator when the name reaches the limit; the zeroed caps supply it.
        std::strncpy(caps.szPname, device->name.c_str(), MAXPNAMELEN - 1);
        caps.wChannels = 1;
        return MMSYSERR_NOERROR;
    }
    MMRESULT Query(UINT deviceId, const WAVEFORMATEX&) override {
        std::lock_guard lock(script->guard);
        if (MMRESULT result = script->Enter(Call::Query)) return result;
        const Device* device = script->Find(deviceId);
        if (!device) return MMSYSERR_BADDEVICEID;
        return device->takesFormat ? MMSYSERR_NOERROR : WAVERR_BADFORMAT;
    }
    MMRESULT Open(UINT deviceId, const WAVEFORMATEX& format, HWND receiver, HWAVEIN streamHandle,
                  std::unique_ptr<WaveInStream>& stream) override {
        std::lock_guard lock(script->guard);
        if (MMRESULT result = script->Enter(Call::Open)) return result;
        const Device* device = script->Find(deviceId);
        if (!device) return MMSYSERR_BADDEVICEID;
        if (!device->takesFormat) return WAVERR_BADFORMAT;
        // The stream's state lives in the script itself, so there can be one open stream at a
        // time.
        if (script->open) return MMSYSERR_ALLOCATED;
        script->open = true;
        script->started = false;
        // Stored as given: an open through WAVE_MAPPER reads back as WAVE_MAPPER, not as the first
        // device's index.
        script->openedDevice = deviceId;
        script->frameBytes = format.nBlockAlign;
        script->samplesPerSec = format.nSamplesPerSec;
        script->window = receiver;
        script->handle = streamHandle;
        script->position = 0;
        script->queue.clear();
        stream = std::make_unique<Stream>(script);
        return MMSYSERR_NOERROR;
    }

private:
    std::shared_ptr<WaveInScript> script;
};

std::shared_ptr<WaveInScript> WaveInScript::Install() {
    auto script = std::make_shared<WaveInScript>();
    // The driver shares ownership with the caller, and each stream adds its own share, so the
    // script lives until the last of them lets go.
    SetWaveInDriver(std::make_unique<Driver>(script));
    return script;
}

// WAVE_MAPPER means the first device. The result points into devices and is valid only until
// SetDevices replaces the list.
const WaveInScript::Device* WaveInScript::Find(UINT deviceId) const {
    if (deviceId == WAVE_MAPPER) return devices.empty() ? nullptr : &devices.front();
    return deviceId < devices.size() ? &devices[deviceId] : nullptr;
}

void WaveInScript::SetDevices(std::vector<Device> list) {
    std::lock_guard lock(guard);
    devices = std::move(list);
}

void WaveInScript::Fail(Call call, unsigned nth, MMRESULT result) {
    std::lock_guard lock(guard);
    // seen holds the number of such calls so far: after three Adds, Fail(Call::Add, 1) stores
    // index 4, which is the fifth Add.
    failures.emplace(call, std::make_pair(seen[call] + nth, result));
}

MMRESULT WaveInScript::Enter(Call call) {
    calls.push_back(call);
    // Each kind of call has its own count, and a call that is made to fail counts as well.
    const unsigned index = seen[call]++;
    auto range = failures.equal_range(call);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second.first == index) {
            const MMRESULT result = it->second.second;
            failures.erase(it);
            return result;
        }
    }
    return MMSYSERR_NOERROR;
}

std::vector<WaveInScript::Call> WaveInScript::Calls() const {
    std::lock_guard lock(guard);
    return calls;
}

std::size_t WaveInScript::CountOf(Call call) const {
    std::lock_guard lock(guard);
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
}

void WaveInScript::ClearCalls() {
    std::lock_guard lock(guard);
    // Only the log is emptied; seen keeps counting, so failures already armed still meet their
    // calls.
    calls.clear();
}

bool WaveInScript::IsOpen() const {
    std::lock_guard lock(guard);
    return open;
}

UINT WaveInScript::OpenedDevice() const {
    std::lock_guard lock(guard);
    return openedDevice;
}

std::vector<WAVEHDR*> WaveInScript::Queued() const {
    std::lock_guard lock(guard);
    return queue;
}

bool WaveInScript::IsStarted() const {
    std::lock_guard lock(guard);
    return started;
}

std::size_t WaveInScript::Deliver(const BYTE* data, std::size_t bytes) {
    std::lock_guard posting(postGuard);
    std::vector<Posting> postings;
    std::size_t taken = 0;
    {
        std::lock_guard lock(guard);
        if (!open || !started) return 0;
        // With 2-byte frames and two empty 8-byte headers, 13 bytes make 6 frames: the first
        // header takes 4 and is posted, the second takes 2 and stays queued for the next delivery,
        // and the odd byte is ignored.
        std::size_t frames = bytes / frameBytes;
        while (frames > 0 && !queue.empty()) {
            WAVEHDR& header = *queue.front();
            const std::size_t room = (header.dwBufferLength - header.dwBytesRecorded) / frameBytes;
            const std::size_t n = std::min(room, frames);
            std::memcpy(header.lpData + header.dwBytesRecorded, data + taken * frameBytes,
                        n * frameBytes);
            header.dwBytesRecorded += static_cast<DWORD>(n * frameBytes);
            taken += n;
            frames -= n;
            position += static_cast<DWORD>(n);
            // Full means no room for another whole frame: with 4-byte frames a 10-byte buffer is
            // done at 8. If it stayed in front with no room, the loop would take nothing from it
            // and never end.
            if (header.dwBufferLength - header.dwBytesRecorded < frameBytes) {
                header.dwFlags = (header.dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
                postings.push_back({window, handle, &header});
                queue.erase(queue.begin());
            }
        }
    }
    PostAll(postings);
    return taken;
}

bool WaveInScript::LoseDevice() {
    std::lock_guard posting(postGuard);
    HWND target = nullptr;
    HWAVEIN lost = nullptr;
    {
        std::lock_guard lock(guard);
        if (!open) return false;
        // The stream stays open with its headers queued; they come back through Reset.
        started = false;
        target = window;
        lost = handle;
    }
    PostToWindow(target, WIM_DEVICE_LOST, reinterpret_cast<WPARAM>(lost), 0);
    return true;
}

void WaveInScript::SetPosition(DWORD frames) {
    std::lock_guard lock(guard);
    position = frames;
}

void WaveInScript::HoldNextPositionQuery() {
    std::lock_guard lock(guard);
    holdNextQuery = true;
}

bool WaveInScript::IsHoldingQuery() const {
    std::lock_guard lock(guard);
    return holdingQuery;
}

void WaveInScript::ReleaseHeldQuery() {
    {
        std::lock_guard lock(guard);
        // Also disarms a hold that no query has reached yet, so a later query does not wait with
        // nobody left to release it.
        holdNextQuery = false;
        holdingQuery = false;
    }
    heldQueryChanged.notify_all();
}

void WaveInScript::AnswerPositionIn(UINT timeFormat) {
    std::lock_guard lock(guard);
    positionFormat = timeFormat;
}

// Works from the window and handle copied under guard, because the callers have released it by
// now.
void WaveInScript::PostAll(const std::vector<Posting>& postings) {
    for (const Posting& posting : postings) {
        PostToWindow(posting.window, MM_WIM_DATA, reinterpret_cast<WPARAM>(posting.handle),
                     reinterpret_cast<LPARAM>(posting.header));
    }
}

}  // namespace platform
