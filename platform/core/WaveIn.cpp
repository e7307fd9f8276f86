/*
 * Checks the arguments, handles and header flags of the wave-input calls, then passes them to the
 * installed driver or to one of its streams. One WaveInState, created on first use, holds the
 * driver, the open streams by handle and the guard over both. Driver calls run with the guard
 * held; header, start, reset and position calls take their stream from Find and use it after the
 * guard is released. A header is prepared, added and later unprepared, and its dwFlags record the
 * stage.
 */
#include "platform/core/WaveIn.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/core/WaveInDriver.h"

namespace platform {
namespace {

struct WaveInState {
    std::mutex guard;
    std::unique_ptr<WaveInDriver> driver;
    std::map<HWAVEIN, std::shared_ptr<WaveInStream>> streams;
    // Taken out of `streams` by waveInClose but still closing: they count as
    // open until their Close has returned.
    UINT closing = 0;
    // Handles are plain numbers, not addresses to follow: 0x1000, then 0x1010, 0x1020. Closing
    // does not move this back, so a stale handle finds no stream instead of a newer one.
    std::uintptr_t nextHandle = 0x1000;

    ~WaveInState() {
        // Streams go before the driver they came from.
        for (auto& entry : streams) entry.second->Close();
        streams.clear();
    }
};

WaveInState& State() {
    static WaveInState state;
    return state;
}

// The stream behind a handle, kept alive for the call even if another thread
// closes the handle meanwhile. Null for an unknown handle.
std::shared_ptr<WaveInStream> Find(HWAVEIN handle) {
    auto& state = State();
    std::lock_guard lock(state.guard);
    auto it = state.streams.find(handle);
    return it == state.streams.end() ? nullptr : it->second;
}

// nBlockAlign must agree with the other fields: 16-bit stereo needs 2 * (16 / 8) = 4, 8-bit mono
// 1. nAvgBytesPerSec is not looked at.
bool IsUsablePcm(const WAVEFORMATEX& format) {
    return format.wFormatTag == WAVE_FORMAT_PCM && format.nChannels >= 1 &&
           (format.wBitsPerSample == 8 || format.wBitsPerSample == 16) &&
           format.nBlockAlign == format.nChannels * (format.wBitsPerSample / 8) &&
           format.nSamplesPerSec > 0;
}

bool IsHeaderArg(const WAVEHDR* header, UINT size) {
    return header && size >= sizeof(WAVEHDR);
}

}  // namespace

// Takes no lock: the driver call it is meant for already holds the guard, and one thread cannot
// lock a std::mutex twice.
UINT OpenWaveInStreams() {
    const auto& state = State();
    return static_cast<UINT>(state.streams.size()) + state.closing;
}

std::unique_ptr<WaveInDriver> SetWaveInDriver(std::unique_ptr<WaveInDriver> driver) {
    auto& state = State();
    std::map<HWAVEIN, std::shared_ptr<WaveInStream>> open;
    std::unique_ptr<WaveInDriver> previous;
    {
        std::lock_guard lock(state.guard);
        open.swap(state.streams);
        // Unlike in waveInClose, the guard is held here, so a stream's Close must not call back
        // into a function that locks it. The results are dropped.
        for (auto& entry : open) entry.second->Close();
        open.clear();
        previous = std::exchange(state.driver, std::move(driver));
    }
    return previous;
}

void ToMmTime(DWORD frames, DWORD frameBytes, DWORD samplesPerSec, MMTIME& time) {
    switch (time.wType) {
        case TIME_BYTES:
            time.u.cb = frames * frameBytes;
            break;
        case TIME_MS:
            // Widened to 64 bits before multiplying: 4410000 frames at 44100 Hz give 4410000000,
            // past 32 bits, and then 100000 ms. A rate of 0 gives 0 instead of a division by zero.
            time.u.ms = samplesPerSec
                            ? static_cast<DWORD>(std::uint64_t{frames} * 1000 / samplesPerSec)
                            : 0;
            break;
        default:
            time.wType = TIME_SAMPLES;
            time.u.sample = frames;
            break;
    }
}

}  // namespace platform

using platform::Find;
using platform::State;

UINT waveInGetNumDevs() {
    auto& state = State();
    std::lock_guard lock(state.guard);
    return state.driver ? state.driver->GetNumDevs() : 0;
}

std::optional<UINT> platform::WaveInDefaultDevice() {
    auto& state = State();
    std::lock_guard lock(state.guard);
    return state.driver ? state.driver->GetDefaultDevice() : std::nullopt;
}

// Without a driver the list counts as read, since zero devices is then the true answer; false
// marks a zero that comes from a failed read.
bool platform::WaveInListRead() {
    auto& state = State();
    std::lock_guard lock(state.guard);
    return !state.driver || state.driver->ListRead();
}

MMRESULT waveInGetDevCaps(UINT_PTR uDeviceID, WAVEINCAPS* pwic, UINT cbwic) {
    if (!pwic || cbwic == 0) return MMSYSERR_INVALPARAM;
    UINT id = WAVE_MAPPER;
    // WAVE_MAPPER can arrive as 0xFFFFFFFF or, from a -1 widened to 64 bits, as all ones; both
    // give the same id. Values in between are refused, as a cast would cut them down to some other
    // device's id.
    if (uDeviceID != std::numeric_limits<UINT_PTR>::max()) {
        if (uDeviceID > std::numeric_limits<UINT>::max()) return MMSYSERR_BADDEVICEID;
        id = static_cast<UINT>(uDeviceID);
    }
    WAVEINCAPS caps{};
    {
        auto& state = State();
        std::lock_guard lock(state.guard);
        if (!state.driver) return MMSYSERR_NODRIVER;
        if (MMRESULT result = state.driver->GetDevCaps(id, caps)) return result;
    }
    caps.szPname[MAXPNAMELEN - 1] = '\0';
    // A smaller cbwic gets just the leading bytes, a larger one no more than the struct's 48. On
    // the error returns above the caller's struct stays untouched.
    std::memcpy(pwic, &caps, std::min<std::size_t>(cbwic, sizeof caps));
    return MMSYSERR_NOERROR;
}

MMRESULT waveInOpen(HWAVEIN* phwi, UINT uDeviceID, const WAVEFORMATEX* pwfx, DWORD_PTR dwCallback,
                    DWORD_PTR /*dwInstance*/, DWORD fdwOpen) {
    const bool query = (fdwOpen & WAVE_FORMAT_QUERY) != 0;
    if (!query && phwi) *phwi = nullptr;
    if (!pwfx || (!query && !phwi)) return MMSYSERR_INVALPARAM;

    HWND window = nullptr;
    switch (fdwOpen & CALLBACK_TYPEMASK) {
        case CALLBACK_NULL:
            break;
        case CALLBACK_WINDOW:
            window = reinterpret_cast<HWND>(dwCallback);
            break;
        default:
            return MMSYSERR_INVALFLAG;
    }
    if (!platform::IsUsablePcm(*pwfx)) return WAVERR_BADFORMAT;

    auto& state = State();
    std::lock_guard lock(state.guard);
    if (!state.driver) return MMSYSERR_NODRIVER;
    if (query) return state.driver->Query(uDeviceID, *pwfx);

    // Chosen before the device opens, because the stream puts it in its messages. A failed open
    // leaves nextHandle as it was, so the number is offered again.
    auto handle = reinterpret_cast<HWAVEIN>(state.nextHandle);
    std::unique_ptr<platform::WaveInStream> stream;
    if (MMRESULT result = state.driver->Open(uDeviceID, *pwfx, window, handle, stream))
        return result;
    if (!stream) return MMSYSERR_ERROR;
    state.nextHandle += 0x10;
    state.streams.emplace(handle, std::move(stream));
    *phwi = handle;
    return MMSYSERR_NOERROR;
}

MMRESULT waveInClose(HWAVEIN hwi) {
    auto& state = State();
    std::shared_ptr<platform::WaveInStream> stream;
    {
        std::lock_guard lock(state.guard);
        auto it = state.streams.find(hwi);
        if (it == state.streams.end()) return MMSYSERR_INVALHANDLE;
        stream = std::move(it->second);
        state.streams.erase(it);
        // Counted under the same lock as the erase, so the sum in OpenWaveInStreams goes from 1 +
        // 0 to 0 + 1 without a dip. A second close of the handle already gets
        // MMSYSERR_INVALHANDLE.
        ++state.closing;
    }
    // Outside the guard, so that a position asked for meanwhile need not
    // wait for the device; the driver still sees the stream as open.
    const MMRESULT result = stream->Close();
    std::lock_guard lock(state.guard);
    --state.closing;
    return result;
}

MMRESULT waveInPrepareHeader(HWAVEIN hwi, WAVEHDR* pwh, UINT cbwh) {
    auto stream = Find(hwi);
    if (!stream) return MMSYSERR_INVALHANDLE;
    if (!platform::IsHeaderArg(pwh, cbwh) || !pwh->lpData) return MMSYSERR_INVALPARAM;
    if (pwh->dwFlags & WHDR_PREPARED) return MMSYSERR_NOERROR;
    if (MMRESULT result = stream->Prepare(*pwh)) return result;
    // Set after the stream has agreed, so that waveInAddBuffer refuses a header whose Prepare
    // failed.
    pwh->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveInUnprepareHeader(HWAVEIN hwi, WAVEHDR* pwh, UINT cbwh) {
    auto stream = Find(hwi);
    if (!stream) return MMSYSERR_INVALHANDLE;
    if (!platform::IsHeaderArg(pwh, cbwh)) return MMSYSERR_INVALPARAM;
    if (pwh->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    if (!(pwh->dwFlags & WHDR_PREPARED)) return MMSYSERR_NOERROR;
    if (MMRESULT result = stream->Unprepare(*pwh)) return result;
    pwh->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveInAddBuffer(HWAVEIN hwi, WAVEHDR* pwh, UINT cbwh) {
    auto stream = Find(hwi);
    if (!stream) return MMSYSERR_INVALHANDLE;
    if (!platform::IsHeaderArg(pwh, cbwh) || !pwh->lpData || pwh->dwBufferLength == 0)
        return MMSYSERR_INVALPARAM;
    if (!(pwh->dwFlags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    if (pwh->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    // The flags are settled before the stream can see the header.
    pwh->dwFlags = (pwh->dwFlags | WHDR_INQUEUE) & ~WHDR_DONE;
    pwh->dwBytesRecorded = 0;
    pwh->lpNext = nullptr;
    MMRESULT result = stream->Add(*pwh);
    // A refused header is not queued, so it must be free to be added again or unprepared. Flags of
    // 0x03 (prepared, done) become 0x12 above and 0x02 after a refusal.
    if (result) pwh->dwFlags &= ~WHDR_INQUEUE;
    return result;
}

MMRESULT waveInStart(HWAVEIN hwi) {
    auto stream = Find(hwi);
    return stream ? stream->Start() : MMSYSERR_INVALHANDLE;
}

MMRESULT waveInReset(HWAVEIN hwi) {
    auto stream = Find(hwi);
    return stream ? stream->Reset() : MMSYSERR_INVALHANDLE;
}

MMRESULT waveInGetPosition(HWAVEIN hwi, MMTIME* pmmt, UINT cbmmt) {
    auto stream = Find(hwi);
    if (!stream) return MMSYSERR_INVALHANDLE;
    if (!pmmt || cbmmt < sizeof(MMTIME)) return MMSYSERR_INVALPARAM;
    return stream->GetPosition(*pmmt);
}
