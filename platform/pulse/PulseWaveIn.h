// The wave-input driver that speaks the desktop sound server's own protocol
// (PulseAudio, or PipeWire's server for it). The devices are the server's
// sources under their descriptions, inputs first, then the monitors; the wave
// mapper records from the server's default source and follows it when it
// changes. No call waits on the server for more than about a second.
#pragma once

#include <memory>

#include "platform/core/WaveInDriver.h"

namespace platform {

class PulseWaveInDriver : public WaveInDriver {
public:
    // False once the server has gone and the last attempt to reach it again
    // (made when the list is read while nothing records) failed.
    virtual bool IsConnected() = 0;
};

// Connects to the server if one answers within about a second; never starts
// one. Null when none answers.
std::unique_ptr<PulseWaveInDriver> ConnectPulseWaveInDriver();

}  // namespace platform
