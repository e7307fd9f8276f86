// The wave-input driver of the program: PortAudio capture. Every device that
// can record is listed, the wave mapper is PortAudio's default input, and the
// list is read afresh whenever it is asked for while nothing records.
#pragma once

#include <memory>

#include "platform/core/WaveInDriver.h"

namespace platform {

// PortAudio starts at the first call that needs it, not here.
std::unique_ptr<WaveInDriver> CreatePortAudioDriver();

}  // namespace platform
