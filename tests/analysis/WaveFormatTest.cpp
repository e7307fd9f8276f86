/*
 * Checks the audio format record: its default values, its binary layout, and how the byte rate and
 * sample counts follow from the sample rate.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "capture/WaveFormat.h"

namespace {

TEST(WaveFormat, Defaults) {
    const CWaveFormat f;
    EXPECT_EQ(f.wFormatTag, 1);
    EXPECT_EQ(f.nChannels, 1);
    EXPECT_EQ(f.nSamplesPerSec, 44100u);
    EXPECT_EQ(f.nAvgBytesPerSec, 88200u);
    EXPECT_EQ(f.nBlockAlign, 2);
    EXPECT_EQ(f.wBitsPerSample, 16);
    EXPECT_EQ(f.cbSize, 0);
}

// The fields add up to 18 bytes; with ordinary 4-byte alignment the record would be padded to 20.
TEST(WaveFormat, KeepsThePackedRecordLayout) {
    EXPECT_EQ(sizeof(WAVEFORMATEX), 18u);
    EXPECT_EQ(offsetof(WAVEFORMATEX, nSamplesPerSec), 4u);
    EXPECT_EQ(offsetof(WAVEFORMATEX, nAvgBytesPerSec), 8u);
    EXPECT_EQ(offsetof(WAVEFORMATEX, nBlockAlign), 12u);
    EXPECT_EQ(offsetof(WAVEFORMATEX, cbSize), 16u);
    CWaveFormat f;
    const WAVEFORMATEX* base = &f;
    EXPECT_EQ(base->nAvgBytesPerSec, 88200u);
}

TEST(WaveFormat, SampleRateKeepsBlockAlign) {
    CWaveFormat f;
    f.SetSampleRate(22050);
    EXPECT_EQ(f.nSamplesPerSec, 22050u);
    EXPECT_EQ(f.nAvgBytesPerSec, 44100u);
    EXPECT_EQ(f.nBlockAlign, 2);
    // Block align is computed by SetDefaults only.
    f.nChannels = 2;
    f.SetSampleRate(8000);
    // The byte rate comes from channels and sample width, 8000 * 2 * 2 = 32000, not from the block
    // align, which still describes one channel.
    EXPECT_EQ(f.nAvgBytesPerSec, 32000u);
    EXPECT_EQ(f.nBlockAlign, 2);
    f.SetDefaults();
    EXPECT_EQ(f.nChannels, 1);
    EXPECT_EQ(f.nAvgBytesPerSec, 88200u);
}

// Whole seconds and the remaining milliseconds are converted separately, then the sum is made
// even. For 1999 ms that is 44100 + 44055 = 88155, giving 88154; 10 ms gives 441, then 440. The
// split keeps 4000000 ms within 32 bits, where milliseconds times rate would overflow.
TEST(WaveFormat, MillisecondsToSamples) {
    struct Case {
        DWORD rate;
        DWORD ms;
        DWORD samples;
    };
    const Case cases[] = {
        {44100, 200, 8820},
        {44100, 10, 440},
        {44100, 0, 0},
        {44100, 1, 44},
        {44100, 1999, 88154},  // 88,155.9 rounded down, then to even
        {44100, 4000000, 176400000},
        {22050, 3, 66},
        // 32-bit arithmetic: the whole-second product wraps.
        {44100, 100000000, static_cast<DWORD>(100000u * 44100u)},
    };
    for (const Case& c : cases) {
        CWaveFormat f;
        f.SetSampleRate(c.rate);
        EXPECT_EQ(f.MillisecondsToSamples(c.ms), c.samples) << c.rate << " Hz, " << c.ms << " ms";
    }
}

}  // namespace
