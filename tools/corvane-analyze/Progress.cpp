#include "Progress.h"

#include <cstdio>

#include "PcmSource.h"
#include "TextEscape.h"

namespace {
// A file that is done sooner than this shows no progress at all.
constexpr auto kQuietStart = std::chrono::milliseconds(300);
constexpr auto kRedrawEvery = std::chrono::milliseconds(200);
}  // namespace

CProgress::CProgress(bool enabled_) : enabled(enabled_) {}

CProgress::~CProgress() {
    End();
}

void CProgress::Begin(const std::string& name_, std::int64_t expectedSamples) {
    if (!enabled) return;
    name = Printable(name_);
    expected = expectedSamples;
    started = Clock::now();
    lastDrawn = started;
    shown = false;
}

void CProgress::Update(std::int64_t samplesDone) {
    if (!enabled) return;
    const auto now = Clock::now();
    if (now - started < kQuietStart || now - lastDrawn < kRedrawEvery) return;
    lastDrawn = now;
    const double seconds = static_cast<double>(samplesDone) / kTunerSampleRate;
    if (expected > 0) {
        const double percent =
            100.0 * static_cast<double>(samplesDone) / static_cast<double>(expected);
        std::fprintf(stderr, "\r%s: %3.0f%% (%.1f of %.1f s)\x1b[K", name.c_str(),
                     percent > 100.0 ? 100.0 : percent, seconds,
                     static_cast<double>(expected) / kTunerSampleRate);
    } else {
        std::fprintf(stderr, "\r%s: %.1f s\x1b[K", name.c_str(), seconds);
    }
    std::fflush(stderr);
    shown = true;
}

void CProgress::End() {
    if (enabled && shown) {
        std::fputs("\r\x1b[K", stderr);
        std::fflush(stderr);
    }
    shown = false;
}
