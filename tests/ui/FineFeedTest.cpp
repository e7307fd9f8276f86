// The fine reading's feed on the worker: the capture's bytes, cut anywhere
// (an odd byte at the end of a capture block pairs with the next block's
// first), give the reader exactly the samples a direct push gives it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "ui/FineFeed.h"

namespace {

// One second of an A4 about 7 cents sharp at -20 dBFS, as the device's
// little-endian bytes, and as samples.
struct Tone {
    std::vector<std::int16_t> samples;
    std::vector<BYTE> bytes;
};

Tone MakeTone() {
    Tone t;
    const double hz = 440.0 * std::exp2(7.0 / 1200.0);
    for (int i = 0; i < 44100; ++i) {
        const double v = 3277.0 * std::sin(2.0 * std::numbers::pi * hz * i / 44100.0);
        const auto s = static_cast<std::int16_t>(std::lround(v));
        t.samples.push_back(s);
        const auto u = static_cast<std::uint16_t>(s);
        t.bytes.push_back(static_cast<BYTE>(u & 0xFF));
        t.bytes.push_back(static_cast<BYTE>(u >> 8));
    }
    return t;
}

bool SameBits(const FineReading& a, const FineReading& b) {
    return a.start == b.start && a.end == b.end && a.heard == b.heard &&
           std::memcmp(&a.frequency, &b.frequency, sizeof a.frequency) == 0 &&
           a.noteIndex == b.noteIndex && std::memcmp(&a.cents, &b.cents, sizeof a.cents) == 0 &&
           std::memcmp(&a.level, &b.level, sizeof a.level) == 0;
}

TEST(FineFeed, BytesCutAnywhereGiveTheReadingsOfADirectPush) {
    const Tone tone = MakeTone();
    CFineReader direct;
    direct.SetA4Frequency(440);
    std::vector<FineReading> expected;
    direct.Push(tone.samples.data(), tone.samples.size(), expected);
    ASSERT_GT(expected.size(), 10u);
    ASSERT_TRUE(expected.back().heard);

    // Pieces of odd and even lengths, one longer than the feed's chunk.
    for (std::size_t piece : {1u, 3u, 4096u, 1025u, 65537u}) {
        SCOPED_TRACE(piece);
        CFineFeed feed;
        feed.Start(440);
        FineReading latest;
        std::size_t taken = 0;
        for (std::size_t at = 0; at < tone.bytes.size(); at += piece) {
            const std::size_t n = std::min(piece, tone.bytes.size() - at);
            feed.Take(tone.bytes.data() + at, static_cast<std::uint32_t>(n));
            if (feed.TakeLatest(latest)) ++taken;
        }
        ASSERT_GT(taken, 0u);
        EXPECT_TRUE(SameBits(latest, expected.back()));
        EXPECT_FALSE(feed.TakeLatest(latest)) << "a reading is given twice";
    }
}

// A start forgets the samples before it: readings count from the start again.
TEST(FineFeed, StartForgetsWhatCameBefore) {
    const Tone tone = MakeTone();
    CFineFeed feed;
    feed.Start(440);
    feed.Take(tone.bytes.data(), 12345);  // odd: a byte is left over
    feed.Start(440);
    feed.Take(tone.bytes.data(), static_cast<std::uint32_t>(tone.bytes.size()));
    FineReading latest;
    ASSERT_TRUE(feed.TakeLatest(latest));

    CFineReader direct;
    direct.SetA4Frequency(440);
    std::vector<FineReading> expected;
    direct.Push(tone.samples.data(), tone.samples.size(), expected);
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(SameBits(latest, expected.back()));
}

}  // namespace
