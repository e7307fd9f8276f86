// The wave-input driver the programs install. On Linux: the desktop sound
// server's own protocol whenever a server answers, PortAudio otherwise (bare
// ALSA, JACK). On Windows: the system's wave input (platform/winmm).
#pragma once

#include <memory>

#include "platform/core/WaveInDriver.h"

namespace platform {

// Costs nothing until a device is first asked for. On Linux the choice is
// made then and again on every enumeration while nothing records, so that a
// server that went away and came back is used again.
std::unique_ptr<WaveInDriver> CreateSystemWaveInDriver();

}  // namespace platform
