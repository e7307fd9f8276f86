// The wave-input driver that speaks the desktop sound server's own protocol
// (PulseAudio, or PipeWire's server for it). The devices are the server's
// sources under their descriptions, inputs first, then the monitors; the wave
// mapper records from the server's default source and follows it when it
// changes. No call waits on the server for more than about a second.
#pragma once

#include <memory>

#include "platform/core/WaveInDriver.h"

namespace platform {

// How the server answered the last attempt to reach it.
enum class ServerAnswer {
    Ready,
    Absent,  // nothing listens at its address (no server, or it has gone)
    Silent,  // something listens but did not answer within the second
};

class PulseWaveInDriver : public WaveInDriver {
public:
    // After the connection was lost (the server went away or was restarted)
    // the next list, query or open reaches the server again, within the
    // same second that the call may wait for it.
    virtual ServerAnswer Server() = 0;
};

// Reaches the server at its first call that needs it; never starts one.
std::unique_ptr<PulseWaveInDriver> CreatePulseWaveInDriver();
// Connects at once if a server answers within about a second; null when
// none answers.
std::unique_ptr<PulseWaveInDriver> ConnectPulseWaveInDriver();

}  // namespace platform
