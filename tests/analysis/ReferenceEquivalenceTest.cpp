/*
 * Streams generated sounds through the pitch analyzer and requires each spectrum frame and each
 * detection to match the reference engine bit for bit. The bytes enter the analyzer's ring in
 * uneven pieces, while the reference reads the same block straight from the sample array; the
 * block counter keeps the two in step. Each frame is then detected under three ranges and four
 * noise levels, and the first mismatch ends the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "TestAudio.h"
#include "analysis/PitchAnalyzer.h"
#include "reference/ReferenceEngine.h"
#include "tests/SettingNumbers.h"

namespace {

using testaudio::kBlockSamples;
using testaudio::Samples;

void Append(Samples& to, const Samples& more) {
    to.insert(to.end(), more.begin(), more.end());
}

// Audio of many kinds, several blocks each, some blocks straddling kinds.
Samples VariedAudio() {
    Samples audio;
    Append(audio, testaudio::Constant(kBlockSamples, 0));
    Append(audio, testaudio::Pluck(82.41, kBlockSamples * 2, 12000.0, 1));
    Append(audio, testaudio::Pluck(41.2, kBlockSamples, 20000.0, 2));
    // The extra 5000 samples push every later sound off the 32768-sample block grid, so blocks
    // contain the change from one sound to the next. The second square wave is 3000 short, which
    // leaves the rest shifted by 2000.
    Append(audio, testaudio::Pluck(329.63, kBlockSamples + 5000, 6000.0, 3));
    Append(audio, testaudio::WhiteNoise(kBlockSamples, 32767.0, 4));
    Append(audio, testaudio::WhiteNoise(kBlockSamples, 3.0, 5));
    Append(audio, testaudio::Square(110.0, kBlockSamples));
    Append(audio, testaudio::Square(1234.5, kBlockSamples - 3000));
    Append(audio, testaudio::Constant(kBlockSamples, 32767));
    Append(audio, testaudio::Constant(kBlockSamples, -32768));
    Append(audio, testaudio::Constant(kBlockSamples, 1000));
    Append(audio, testaudio::Chirp(20.0, 9000.0, kBlockSamples * 3, 1000.0));
    Append(audio, testaudio::Sine(440.0, kBlockSamples, 1036.0));
    Append(audio, testaudio::Sine(1000.0, kBlockSamples, 32767.0));
    Append(audio, testaudio::Pluck(196.0, kBlockSamples * 2, 30000.0, 6));
    return audio;
}

// Feeds audio the way the file analyser does (pieces of at most 64 KiB,
// frames until declined, detection after every frame) and compares every
// frame and every detection with the plain computation.
TEST(ReferenceEquivalence, FramesAndDetectionsAreBitIdentical) {
    const Samples audio = VariedAudio();
    const std::vector<BYTE> bytes = testaudio::ToBytes(audio);
    auto a = std::make_unique<CPitchAnalyzer>();
    // The odd lengths 17 and 1 cut 16-bit samples in two: after 65536 + 4410 + 17 = 69963 bytes
    // the stream stops in mid-sample, and it is even again only after the 1-byte piece.
    const std::size_t pieces[] = {65536, 4410, 17, 30000, 65536, 1};
    std::size_t offset = 0;
    std::size_t piece = 0;
    std::size_t block = 0;
    int confirmedNotes = 0;
    while (offset < bytes.size()) {
        const std::size_t length =
            std::min(pieces[piece++ % std::size(pieces)], bytes.size() - offset);
        ASSERT_TRUE(a->WriteSamples(bytes.data() + offset, static_cast<std::uint32_t>(length)));
        offset += length;
        // Draining here leaves less than one 65536-byte block waiting, so the next piece cannot
        // overrun the reader.
        while (a->ComputeSpectrumFrame() == 1) {
            const std::vector<BYTE> expected =
                reference::ByteSpectrum(audio.data() + block * kBlockSamples, kBlockSamples);
            ASSERT_EQ(std::memcmp(a->byteSpectrum, expected.data(), expected.size()), 0)
                << "block " << block;
            for (const std::int32_t range : {kLow, kMiddle, kHigh}) {
                for (const std::int32_t level : {0, 12, 40, 100}) {
                    a->SetRange(range);
                    a->SetNoiseLevel(level);
                    const PitchResult r = a->DetectPitch();
                    // The reference takes the analyzer's own band edges, bin width and note table,
                    // so the range must be set first, and the comparison covers the detection
                    // rather than those inputs.
                    const PitchResult e = reference::Detect(expected.data(), a->bandEdges, level,
                                                            a->binWidth, a->noteTable);
                    // Comparing bytes also tells 0.0 from -0.0, which == would not.
                    ASSERT_EQ(std::memcmp(&r.frequency, &e.frequency, sizeof(double)), 0)
                        << "block " << block << " range " << range << " level " << level;
                    ASSERT_EQ(r.noteIndex, e.noteIndex) << "block " << block;
                    ASSERT_EQ(r.deviation, e.deviation) << "block " << block;
                    if (r.deviation != NoNote) ++confirmedNotes;
                }
            }
            ++block;
        }
    }
    // The sounds add up to 19 blocks and 2000 samples; the remainder never makes a frame.
    EXPECT_EQ(block, audio.size() / kBlockSamples);
    EXPECT_GT(confirmedNotes, 20);  // the comparison covered real detections
}

}  // namespace
