// The system's wave input on Windows (winmm) behind the WaveInDriver seam.
#pragma once

#include <memory>

#include "platform/core/WaveInDriver.h"

namespace platform {

// Lists the system's input devices with their names in code page 932 and
// records from them. Each full buffer comes back to the window named at open
// as MM_WIM_DATA, in the order the buffers were added; a device that goes
// away gives one WIM_DEVICE_LOST.
std::unique_ptr<WaveInDriver> CreateWinmmWaveInDriver();

}  // namespace platform
