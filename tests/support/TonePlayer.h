// A tone made with sox's synth effect and played with paplay into a sound
// server's sink, until it ends or is stopped: what a test plays to a tuner
// that records from that sink's monitor.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace testsupport {

class TonePlayer {
public:
    // `server` is the server's address ("unix:<socket>"); empty: the one the
    // environment names.
    explicit TonePlayer(std::string server = "");
    ~TonePlayer();
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    // Stops what plays, makes `name`.wav (44,100 Hz, 16-bit mono) from sox's
    // synth effect and its arguments (e.g. {"3", "pluck", "E2"}) and plays it
    // into `sink` (empty: the server's default). Empty when it plays, else
    // what failed.
    std::string Play(const std::string& name, const std::vector<std::string>& synth,
                     const std::string& sink = "");
    // Waits for the tone to end: paplay's exit status (-1: nothing plays).
    int Wait();
    void Stop();

private:
    std::string server;
    std::string dir;
    std::unique_ptr<ChildProcess> player;
};

}  // namespace testsupport
