// The system's wave-input calls (winmm) in terms that clash with nothing.
// <mmsystem.h> declares waveInOpen, WAVEHDR, MMTIME and the MMSYSERR_ values
// under the very names that the program's own wave-input layer declares
// (platform/core/WaveIn.h), so no file can include both: WinmmCalls.cpp
// includes the system's header and WinmmWaveIn.cpp the layer's, and they meet
// here. Results are the system's MMRESULT numbers, which the layer shares.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform::winmm {

using Result = std::uint32_t;

struct DeviceCaps {
    std::uint16_t manufacturer = 0;
    std::uint16_t product = 0;
    std::uint32_t driverVersion = 0;
    std::string nameUtf8;  // as the system gives it (waveInGetDevCapsW)
    std::uint32_t formats = 0;
    std::uint16_t channels = 0;
};

unsigned NumDevs();
// `deviceId` may be the wave mapper (0xFFFFFFFF).
Result GetCaps(unsigned deviceId, DeviceCaps& caps);
// The device the system records from by default, when it can tell.
std::optional<unsigned> PreferredDevice();
// `waveFormat` is an 18-byte WAVEFORMATEX.
Result Query(unsigned deviceId, const void* waveFormat);

// What a recording reports from the system's callback thread. There only
// memory may be touched and messages posted: the system's callback runs
// while winmm holds its own locks, and most calls from it deadlock.
class RecordingEvents {
public:
    // The buffer prepared under `key` came back with `bytesRecorded` bytes.
    virtual void Filled(void* key, std::uint32_t bytesRecorded) = 0;
    // The device closed without Close being called: it went away.
    virtual void Lost() = 0;

protected:
    ~RecordingEvents() = default;
};

enum class TimeUnit { Bytes, Samples, Milliseconds, Other };

// One open device. Every call but the position may come from one thread at
// a time only; Position may come from any thread, also during Close.
class Recording {
public:
    static Result Open(unsigned deviceId, const void* waveFormat, RecordingEvents& events,
                       std::unique_ptr<Recording>& recording);
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    // A system buffer header over `data`, known by `key` from now on.
    Result Prepare(void* key, char* data, std::uint32_t length);
    Result Unprepare(void* key);
    Result Add(void* key);
    Result Start();
    // Stops; every added buffer comes back through Filled, perhaps after
    // Reset has returned.
    Result Reset();
    // The recorded amount in the unit the system chose (bytes asked for).
    Result Position(std::uint32_t& value, TimeUnit& unit);
    // Stops and closes. Afterwards nothing more is reported.
    Result Close();

private:
    struct System;
    explicit Recording(std::unique_ptr<System> system);
    std::unique_ptr<System> system;
};

}  // namespace platform::winmm
