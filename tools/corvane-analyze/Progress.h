// A progress line on stderr while a long file is analysed, only when stderr
// is a terminal, redrawn a few times per second and erased when done.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class CProgress {
public:
    // enabled: whether to draw at all (the caller checks isatty).
    explicit CProgress(bool enabled);
    virtual ~CProgress();

    void Begin(const std::string& name, std::int64_t expectedSamples);
    void Update(std::int64_t samplesDone);
    void End();

private:
    using Clock = std::chrono::steady_clock;

    bool enabled;
    bool shown = false;
    std::string name;
    std::int64_t expected = -1;
    Clock::time_point started;
    Clock::time_point lastDrawn;
};
