// Only this file sees <mmsystem.h> (see WinmmCalls.h).
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// Each system header needs the one before it.
// clang-format off
#include <windows.h>
#include <mmsystem.h>
#include <mmddk.h>  // DRVM_MAPPER_PREFERRED_GET
// clang-format on
#include "platform/winmm/WinmmCalls.h"

#include <atomic>
#include <map>
#include <mutex>

namespace platform::winmm {
namespace {

// The first call measures, the second converts. The size includes the terminating zero, so "abc"
// gives 4 and is trimmed to 3. An empty string (1) and a failure (0) both return an empty result.
std::string ToUtf8(const wchar_t* wide) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), size, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(size - 1));
    return out;
}

}  // namespace

unsigned NumDevs() {
    return waveInGetNumDevs();
}

// On failure the error is returned and `caps` stays as it was.
Result GetCaps(unsigned deviceId, DeviceCaps& caps) {
    WAVEINCAPSW system{};
    if (const MMRESULT result = waveInGetDevCapsW(deviceId, &system, sizeof system)) return result;
    caps.manufacturer = system.wMid;
    caps.product = system.wPid;
    caps.driverVersion = system.vDriverVersion;
    // ToUtf8 reads up to the terminating zero, so one is guaranteed here.
    system.szPname[MAXPNAMELEN - 1] = L'\0';
    caps.nameUtf8 = ToUtf8(system.szPname);
    caps.formats = system.dwFormats;
    caps.channels = system.wChannels;
    return MMSYSERR_NOERROR;
}

// A number at or beyond the current device count is rejected as well, so an all-ones answer counts
// as no device, and with no devices present the result is empty.
std::optional<unsigned> PreferredDevice() {
    DWORD device = 0;
    DWORD flags = 0;
    // The wave mapper's own message for the device it records from.
    if (waveInMessage(reinterpret_cast<HWAVEIN>(static_cast<UINT_PTR>(WAVE_MAPPER)),
                      DRVM_MAPPER_PREFERRED_GET, reinterpret_cast<DWORD_PTR>(&device),
                      reinterpret_cast<DWORD_PTR>(&flags)) != MMSYSERR_NOERROR ||
        device >= waveInGetNumDevs())
        return std::nullopt;
    return device;
}

// WAVE_FORMAT_QUERY only asks whether the device takes the format. Nothing is opened, hence no
// handle and no callback.
Result Query(unsigned deviceId, const void* waveFormat) {
    return waveInOpen(nullptr, deviceId, static_cast<const WAVEFORMATEX*>(waveFormat), 0, 0,
                      WAVE_FORMAT_QUERY);
}

// The system gets this object's address as the callback's instance value, so the object must stay
// in place until the device is closed. Recording holds it by pointer for that.
struct Recording::System {
    RecordingEvents* events = nullptr;
    // Guards the handle between Position and Close, which may overlap.
    std::mutex handleGuard;
    // Null once Close has run. Position and Close test for that under the lock; the other methods
    // use the handle directly and belong before Close.
    HWAVEIN handle = nullptr;
    // Lets Callback tell the program's own close, which is not reported, from one it didn't ask
    // for, which becomes Lost.
    std::atomic<bool> closing{false};
    // One system header per program buffer, at a fixed address while the
    // system may hold it.
    std::map<void*, std::unique_ptr<WAVEHDR>> headers;

    WAVEHDR* Find(void* key) {
        auto it = headers.find(key);
        return it == headers.end() ? nullptr : it->second.get();
    }

    // May run on a thread of the system's. Wave functions must not be called from inside it, so
    // Filled and Lost should hand the work on and not call back into the Recording.
    static void CALLBACK Callback(HWAVEIN, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                                  DWORD_PTR) {
        auto* self = reinterpret_cast<System*>(instance);
        if (message == WIM_DATA) {
            const auto* header = reinterpret_cast<const WAVEHDR*>(param1);
            // dwUser carries the key that Prepare stored, so the program gets its own key back and
            // not the system header.
            self->events->Filled(reinterpret_cast<void*>(header->dwUser), header->dwBytesRecorded);
        } else if (message == WIM_CLOSE && !self->closing.load()) {
            self->events->Lost();
        }
    }
};

Recording::Recording(std::unique_ptr<System> system_) : system(std::move(system_)) {}

Recording::~Recording() {
    Close();
}

// `events` is kept by address and must outlive the recording. `recording` is replaced only on
// success, and one it already held is closed after the new device has opened.
Result Recording::Open(unsigned deviceId, const void* waveFormat, RecordingEvents& events,
                       std::unique_ptr<Recording>& recording) {
    auto system = std::make_unique<System>();
    system->events = &events;
    HWAVEIN handle = nullptr;
    if (const MMRESULT result =
            waveInOpen(&handle, deviceId, static_cast<const WAVEFORMATEX*>(waveFormat),
                       reinterpret_cast<DWORD_PTR>(&System::Callback),
                       reinterpret_cast<DWORD_PTR>(system.get()), CALLBACK_FUNCTION))
        return result;
    // Callback may already have run for the opening message; it ignores that message and doesn't
    // use the handle.
    system->handle = handle;
    recording.reset(new Recording(std::move(system)));
    return MMSYSERR_NOERROR;
}

// An existing entry for the key is zeroed and used again, so the key's earlier header must have
// been unprepared or be out of the system's hands.
Result Recording::Prepare(void* key, char* data, std::uint32_t length) {
    auto& header = system->headers[key];
    if (!header) header = std::make_unique<WAVEHDR>();
    *header = WAVEHDR{};
    header->lpData = data;
    header->dwBufferLength = length;
    header->dwUser = reinterpret_cast<DWORD_PTR>(key);
    const MMRESULT result = waveInPrepareHeader(system->handle, header.get(), sizeof(WAVEHDR));
    // Dropping the entry on failure keeps the map to prepared headers, which Add relies on when it
    // answers WAVERR_UNPREPARED.
    if (result) system->headers.erase(key);
    return result;
}

// An unknown key counts as success, so a repeated call does no harm. If the system refuses, for
// example because the buffer is still queued, the header stays allocated.
Result Recording::Unprepare(void* key) {
    WAVEHDR* header = system->Find(key);
    if (!header) return MMSYSERR_NOERROR;
    const MMRESULT result = waveInUnprepareHeader(system->handle, header, sizeof(WAVEHDR));
    if (!result) system->headers.erase(key);
    return result;
}

Result Recording::Add(void* key) {
    WAVEHDR* header = system->Find(key);
    if (!header) return WAVERR_UNPREPARED;
    header->dwBytesRecorded = 0;
    // Clears the done flag alone: the prepared flag must survive, or waveInAddBuffer rejects the
    // header.
    header->dwFlags &= ~WHDR_DONE;
    return waveInAddBuffer(system->handle, header, sizeof(WAVEHDR));
}

Result Recording::Start() {
    return waveInStart(system->handle);
}

// Buffers still queued come back through Callback as Filled, possibly with zero bytes recorded.
Result Recording::Reset() {
    return waveInReset(system->handle);
}

Result Recording::Position(std::uint32_t& value, TimeUnit& unit) {
    std::lock_guard lock(system->handleGuard);
    if (!system->handle) return MMSYSERR_INVALHANDLE;
    MMTIME time{};
    time.wType = TIME_BYTES;
    if (const MMRESULT result = waveInGetPosition(system->handle, &time, sizeof time))
        return result;
    // Bytes are only a request: a driver may answer in another unit and says which in wType. The
    // caller must check `unit` before using `value`.
    switch (time.wType) {
        case TIME_BYTES:
            unit = TimeUnit::Bytes;
            value = time.u.cb;
            break;
        case TIME_SAMPLES:
            unit = TimeUnit::Samples;
            value = time.u.sample;
            break;
        case TIME_MS:
            unit = TimeUnit::Milliseconds;
            value = time.u.ms;
            break;
        default:
            unit = TimeUnit::Other;
            value = 0;
            break;
    }
    return MMSYSERR_NOERROR;
}

// May be called again, as the destructor does: a null handle returns success. The lock stays held
// while buffers return through Callback, so a Filled handler must not wait for a thread that is
// calling Position or Close.
Result Recording::Close() {
    std::lock_guard lock(system->handleGuard);
    if (!system->handle) return MMSYSERR_NOERROR;
    // Must come before waveInClose, whose WIM_CLOSE would otherwise be reported as Lost.
    system->closing.store(true);
    // The system refuses to close while it holds buffers: take them back
    // first, then release the headers it prepared.
    waveInReset(system->handle);
    for (auto& entry : system->headers)
        waveInUnprepareHeader(system->handle, entry.second.get(), sizeof(WAVEHDR));
    const MMRESULT result = waveInClose(system->handle);
    // The headers are freed only after waveInClose. The handle is given up whatever that call
    // returned, so a later Close doesn't try again.
    system->headers.clear();
    system->handle = nullptr;
    return result;
}

}  // namespace platform::winmm
