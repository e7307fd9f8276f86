/*
 * Adapts winmm recording to the program's own wave-input interface. WinmmDriver::Open hands out a
 * stream only once its recording is open, because the caller's methods other than Close use it
 * unchecked. A buffer goes down through Prepare and Add and returns on the system's thread through
 * Filled, which posts it to the window. Atomics link that thread with the callers: queued lets
 * Reset wait for outstanding buffers, and closing silences Lost.
 */
#include "platform/winmm/WinmmWaveIn.h"

#include <atomic>
#include <chrono>
#include <mutex>

#include "platform/core/DeviceName.h"
#include "platform/core/PostToWindow.h"
#include "platform/winmm/WinmmCalls.h"

namespace platform {
namespace {

// A result that says the system no longer knows the device or the handle.
bool MeansDeviceGone(MMRESULT result) {
    return result == MMSYSERR_NODRIVER || result == MMSYSERR_INVALHANDLE ||
           result == MMSYSERR_BADDEVICEID;
}

class WinmmStream final : public WaveInStream, private winmm::RecordingEvents {
public:
    // A block size of 0 is stored as 1, since ToFrames divides by it.
    WinmmStream(const WAVEFORMATEX& format, HWND window_, HWAVEIN handle_)
        : window(window_),
          handle(handle_),
          frameBytes(format.nBlockAlign ? format.nBlockAlign : 1),
          samplesPerSec(format.nSamplesPerSec),
          returned(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    ~WinmmStream() override {
        // Close comes first: Filled signals the event, so the handle must outlive the last
        // callback.
        Close();
        if (returned) CloseHandle(returned);
    }

    MMRESULT Open(UINT deviceId, const WAVEFORMATEX& format) {
        return winmm::Recording::Open(deviceId, &format, *this, recording);
    }

    MMRESULT Prepare(WAVEHDR& header) override {
        // The header's own address is the key, which Filled casts back, so the header must not
        // move while it is prepared.
        return recording->Prepare(&header, header.lpData, header.dwBufferLength);
    }
    MMRESULT Unprepare(WAVEHDR& header) override { return recording->Unprepare(&header); }
    MMRESULT Add(WAVEHDR& header) override {
        // Counted before the call because the buffer can come back on the system's thread before
        // Add returns. A refused buffer does not come back, so it is taken off again.
        queued.fetch_add(1);
        const MMRESULT result = recording->Add(&header);
        if (result) {
            queued.fetch_sub(1);
            if (MeansDeviceGone(result)) Lost();
        }
        return result;
    }
    MMRESULT Start() override {
        const MMRESULT result = recording->Start();
        if (MeansDeviceGone(result)) Lost();
        return result;
    }
    MMRESULT Reset() override {
        const MMRESULT result = recording->Reset();
        // The system hands the buffers back from its own thread, perhaps
        // after waveInReset has returned; the caller unprepares them as soon
        // as this returns, so wait until every one is back (bounded, in case
        // the system keeps one).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        // Several returns can merge into one signal of this auto-reset event, and an old signal
        // may still be set, so the count decides and the event only wakes the loop.
        while (queued.load() > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            WaitForSingleObject(returned, static_cast<DWORD>(left.count()));
        }
        // The position counts from here again.
        std::uint32_t value = 0;
        winmm::TimeUnit unit = winmm::TimeUnit::Bytes;
        // Where the system keeps counting through a reset, this reading is taken off later ones;
        // if it cannot be read, nothing is.
        positionBase =
            recording->Position(value, unit) == MMSYSERR_NOERROR ? ToFrames(value, unit) : 0;
        return result;
    }
    MMRESULT GetPosition(MMTIME& time) override {
        std::uint32_t value = 0;
        winmm::TimeUnit unit = winmm::TimeUnit::Bytes;
        const MMRESULT result = recording->Position(value, unit);
        if (result) {
            if (MeansDeviceGone(result)) Lost();
            return result;
        }
        DWORD frames = ToFrames(value, unit);
        // A system that starts counting again only at the next start, not
        // at the reset, reads below the base then.
        if (frames < positionBase.load()) positionBase.store(0);
        // With a base of 4410, a reading of 5292 gives 882 frames; a reading of 100 clears the
        // base and gives 100.
        frames -= positionBase.load();
        ToMmTime(frames, frameBytes, samplesPerSec, time);
        return MMSYSERR_NOERROR;
    }
    MMRESULT Close() override {
        // Held through the system's close, so a second caller returns only after the first has
        // finished.
        std::lock_guard lock(closeGuard);
        if (closed) return MMSYSERR_NOERROR;
        closed = true;
        // Set before the system closes the device, so that Lost does not report a requested close
        // as a lost device.
        closing.store(true);
        return recording ? recording->Close() : MMSYSERR_NOERROR;
    }

private:
    DWORD ToFrames(std::uint32_t value, winmm::TimeUnit unit) const {
        switch (unit) {
            case winmm::TimeUnit::Bytes:
                return value / frameBytes;
            case winmm::TimeUnit::Milliseconds:
                // Widened because 32 bits overflow after about 97 seconds at 44100 Hz: 100000 ms
                // gives 4410000 frames.
                return static_cast<DWORD>(std::uint64_t{value} * samplesPerSec / 1000);
            default:
                return value;
        }
    }

    // The system's callback thread: the program's header is marked done and
    // handed to the window, nothing else.
    void Filled(void* key, std::uint32_t bytesRecorded) override {
        auto& header = *static_cast<WAVEHDR*>(key);
        header.dwBytesRecorded = bytesRecorded;
        header.dwFlags = (header.dwFlags & ~WHDR_INQUEUE) | WHDR_DONE;
        // Lowered before the signal, so that a woken Reset reads the new count.
        queued.fetch_sub(1);
        SetEvent(returned);
        PostToWindow(window, MM_WIM_DATA, reinterpret_cast<WPARAM>(handle),
                     reinterpret_cast<LPARAM>(&header));
    }
    void Lost() override {
        // Reached from the system's thread and from failed calls; the exchange lets only the first
        // through, so the window gets at most one message per stream.
        if (closing.load() || lostReported.exchange(true)) return;
        PostToWindow(window, WIM_DEVICE_LOST, reinterpret_cast<WPARAM>(handle), 0);
    }

    HWND window;
    HWAVEIN handle;
    DWORD frameBytes;
    DWORD samplesPerSec;
    HANDLE returned;  // set whenever the system hands a buffer back
    std::unique_ptr<winmm::Recording> recording;
    std::atomic<int> queued{0};
    std::atomic<DWORD> positionBase{0};
    std::atomic<bool> closing{false};
    std::atomic<bool> lostReported{false};
    std::mutex closeGuard;
    bool closed = false;
};

class WinmmDriver final : public WaveInDriver {
public:
    UINT GetNumDevs() override { return winmm::NumDevs(); }
    std::optional<UINT> GetDefaultDevice() override { return winmm::PreferredDevice(); }
    MMRESULT GetDevCaps(UINT deviceId, WAVEINCAPS& caps) override {
        winmm::DeviceCaps system;
        if (MMRESULT result = winmm::GetCaps(deviceId, system)) return result;
        caps = WAVEINCAPS{};
        caps.wMid = system.manufacturer;
        caps.wPid = system.product;
        caps.vDriverVersion = system.driverVersion;
        ToDeviceName(system.nameUtf8.c_str(), caps.szPname, sizeof caps.szPname);
        caps.dwFormats = system.formats;
        caps.wChannels = system.channels;
        return MMSYSERR_NOERROR;
    }
    MMRESULT Query(UINT deviceId, const WAVEFORMATEX& format) override {
        return winmm::Query(deviceId, &format);
    }
    MMRESULT Open(UINT deviceId, const WAVEFORMATEX& format, HWND window, HWAVEIN handle,
                  std::unique_ptr<WaveInStream>& stream) override {
        auto opened = std::make_unique<WinmmStream>(format, window, handle);
        // On failure the new stream is destroyed here and the caller's pointer keeps its value.
        if (MMRESULT result = opened->Open(deviceId, format)) return result;
        stream = std::move(opened);
        return MMSYSERR_NOERROR;
    }
};

}  // namespace

std::unique_ptr<WaveInDriver> CreateWinmmWaveInDriver() {
    return std::make_unique<WinmmDriver>();
}

}  // namespace platform
