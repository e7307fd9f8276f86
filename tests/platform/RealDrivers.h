// The real wave-input drivers, by name, for tests that every one of them must
// pass.
#pragma once

#include <memory>
#include <ostream>

#include "platform/core/WaveInDriver.h"
#ifdef _WIN32
#include "platform/winmm/WinmmWaveIn.h"
#else
#include "platform/portaudio/PortAudioWaveIn.h"
#include "platform/pulse/PulseWaveIn.h"
#endif

namespace testsupport {

// Ties each driver's name to a function that makes it, in a table chosen at compile time: one
// entry on Windows, two elsewhere. Nothing is created until a test calls create, and the caller
// then owns the driver.
struct RealDriver {
    const char* name;
    std::unique_ptr<platform::WaveInDriver> (*create)();
};

#ifdef _WIN32
inline const RealDriver kRealDrivers[] = {
    {"Winmm", platform::CreateWinmmWaveInDriver},
};
#else
// Gives the table a function of exactly create's type; the result can be checked for null, as the
// SoundServerDriver fixture does.
inline std::unique_ptr<platform::WaveInDriver> CreateSoundServerDriver() {
    return platform::ConnectPulseWaveInDriver();
}

inline const RealDriver kRealDrivers[] = {
    {"PortAudio", platform::CreatePortAudioDriver},
    {"SoundServer", CreateSoundServerDriver},
};
#endif

// GoogleTest prints values through this operator, so a failure shows PortAudio, say, instead of
// the struct's bytes.
inline std::ostream& operator<<(std::ostream& out, const RealDriver& driver) {
    return out << driver.name;
}

}  // namespace testsupport
