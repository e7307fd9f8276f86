// The real wave-input drivers, by name, for tests that every one of them must
// pass.
#pragma once

#include <memory>
#include <ostream>

#include "platform/core/WaveInDriver.h"
#include "platform/portaudio/PortAudioWaveIn.h"
#include "platform/pulse/PulseWaveIn.h"

namespace testsupport {

struct RealDriver {
    const char* name;
    std::unique_ptr<platform::WaveInDriver> (*create)();
};

inline std::unique_ptr<platform::WaveInDriver> CreateSoundServerDriver() {
    return platform::ConnectPulseWaveInDriver();
}

inline const RealDriver kRealDrivers[] = {
    {"PortAudio", platform::CreatePortAudioDriver},
    {"SoundServer", CreateSoundServerDriver},
};

inline std::ostream& operator<<(std::ostream& out, const RealDriver& driver) {
    return out << driver.name;
}

}  // namespace testsupport
