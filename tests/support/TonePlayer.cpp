/*
 * Renders a tone to a WAV file with sox, then plays it with paplay in a child process that
 * `player` holds until Wait or Stop collects it. One tone plays at a time, and the files last as
 * long as the object.
 */
#include "tests/support/TonePlayer.h"

#include <signal.h>
#include <stdlib.h>

#include <filesystem>

namespace testsupport {

TonePlayer::TonePlayer(std::string server_) : server(std::move(server_)) {
    char name[] = "/tmp/corvane-tones.XXXXXX";
    if (mkdtemp(name)) dir = name;
}

TonePlayer::~TonePlayer() {
    Stop();
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
}

std::string TonePlayer::Play(const std::string& name, const std::vector<std::string>& synth,
                             const std::string& sink) {
    // Comes before sox runs: the same `name` would rewrite the file still being played.
    Stop();
    if (dir.empty()) return "no directory for the tone files";
    const std::string file = dir + "/" + name + ".wav";
    std::vector<std::string> make{"sox", "-q", "-n", "-r", "44100", "-b",
                                  "16",  "-c", "1",  file, "synth"};
    make.insert(make.end(), synth.begin(), synth.end());
    if (Run(Command(make).Err(Null())).exitCode != 0) return "sox could not make " + name;
    std::vector<std::string> play{"paplay"};
    if (!server.empty()) play.insert(play.end(), {"-s", server});
    if (!sink.empty()) play.insert(play.end(), {"-d", sink});
    play.push_back(file);
    player = std::make_unique<ChildProcess>(Command(play));
    if (!player->Started()) return "paplay did not start";
    return "";
}

// Dropping the child afterwards makes a second Wait return -1.
int TonePlayer::Wait() {
    if (!player) return -1;
    const int status = player->Wait();
    player.reset();
    return status;
}

void TonePlayer::Stop() {
    if (!player) return;
    player->Signal(SIGTERM);
    // Collects the child after the signal, so paplay has ended before the destructor removes its
    // file.
    player->Wait();
    player.reset();
}

}  // namespace testsupport
