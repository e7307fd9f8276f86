// The wave-input driver the programs install. On Linux: the desktop sound
// server's own protocol whenever a server answers, PortAudio otherwise (bare
// ALSA, JACK). On Windows: the system's wave input (platform/winmm).
#pragma once

#include <memory>

#include "platform/core/WaveInDriver.h"

namespace platform {

// Costs nothing until a device is first asked for. On Linux the choice is
// made then and again at every list, query and open while nothing records, so
// that a server that went away and came back (or a new one at its address) is
// used again without a visit to the device list.
std::unique_ptr<WaveInDriver> CreateSystemWaveInDriver();

}  // namespace platform
