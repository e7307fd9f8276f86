// The plucked A2 that the real-capture tests record back, and the way it
// reaches the input a real driver records from. The build chooses the way:
// on Linux a sound server of the test's own, whose default input is the
// monitor of the sink the tone is played into (PlayedTone.cpp); under Wine
// the system's default output, which Wine sends to the virtual sound
// source's sink (PlayedToneWin32.cpp).
#pragma once

#include <memory>
#include <string>

namespace testsupport {

class PlayedTone {
public:
    // Sets the way up; on Linux the drivers find the private server through
    // PULSE_SERVER while this object lives.
    PlayedTone();
    ~PlayedTone();
    PlayedTone(const PlayedTone&) = delete;
    PlayedTone& operator=(const PlayedTone&) = delete;

    // Empty when the way is set up, else what failed.
    std::string Ready() const;
    // Starts six plucks of A2, 1.5 s each at half level, as a guitar string.
    // Empty when it plays, else what failed.
    std::string Start();
    // Waits for the tone to end: true when it was played whole.
    bool Wait();

private:
    struct Route;
    std::unique_ptr<Route> route;
};

}  // namespace testsupport
