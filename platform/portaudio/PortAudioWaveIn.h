// The fallback wave-input driver, for machines without a sound server (bare
// ALSA, JACK): PortAudio capture. Every device that can record is listed, the
// wave mapper is PortAudio's default input, and the list is read afresh
// whenever it is asked for while nothing records. A stream that ends by itself
// posts WIM_DEVICE_LOST.
#pragma once

#include <memory>

#include "platform/core/WaveInDriver.h"

namespace platform {

// PortAudio is loaded and started at the first call that needs it, not here;
// without libportaudio.so.2 the driver has no devices.
std::unique_ptr<WaveInDriver> CreatePortAudioDriver();

}  // namespace platform
