#include "tests/platform/PlayedTone.h"

#include <stdlib.h>

#include "tests/support/SoundServer.h"
#include "tests/support/TonePlayer.h"

namespace testsupport {

struct PlayedTone::Route {
    PrivateSoundServer server{{"module-null-sink sink_name=capture rate=44100"}, "capture.monitor"};
    TonePlayer player{server.Address()};
};

PlayedTone::PlayedTone() : route(std::make_unique<Route>()) {
    // Both drivers find the server here (PortAudio through ALSA's default
    // device, which the sound server's plugin serves).
    if (route->server.running) setenv("PULSE_SERVER", route->server.Address().c_str(), 1);
}

PlayedTone::~PlayedTone() {
    unsetenv("PULSE_SERVER");
}

std::string PlayedTone::Ready() const {
    return route->server.running ? "" : "the private sound server did not start";
}

std::string PlayedTone::Start() {
    return route->player.Play("pluck", {"1.5", "pluck", "A2", "vol", "0.5", "repeat", "5"});
}

bool PlayedTone::Wait() {
    return route->player.Wait() == 0;
}

}  // namespace testsupport
