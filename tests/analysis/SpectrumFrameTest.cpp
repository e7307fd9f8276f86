/*
 * Checks how the analyzer turns one block of 32768 samples (65536 bytes) from its ring into a byte
 * spectrum. Each test writes bytes, asks for a frame, and then looks at the return value, readPos
 * and the spectrum. A frame returns 1 and consumes its block; 0 means that no spectrum was made,
 * and readPos then shows whether a block was used up. The spectrum fills the lower 16384 entries
 * of the array, while the upper half stays zero.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "TestAudio.h"
#include "analysis/PitchAnalyzer.h"
#include "analysis/TableAllocation.h"
#include "reference/ReferenceEngine.h"

namespace {

using testaudio::ToBytes;

std::vector<BYTE> LowerHalf(const CPitchAnalyzer& a) {
    return {a.byteSpectrum, a.byteSpectrum + a.halfFftSize};
}

bool UpperHalfIsZero(const CPitchAnalyzer& a) {
    return std::all_of(a.byteSpectrum + a.halfFftSize, a.byteSpectrum + a.fftSize,
                       [](BYTE b) { return b == 0; });
}

// A failed ASSERT leaves only this helper, not the test that called it, so the test's own checks
// still run afterwards.
void Write(CPitchAnalyzer& a, const std::vector<BYTE>& bytes) {
    ASSERT_TRUE(a.WriteSamples(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
}

// One byte short of a block, the call declines and leaves readPos where it was, so the waiting
// bytes still count towards the frame once the last byte arrives.
TEST(SpectrumFrame, NeedsAWholeBlock) {
    auto a = std::make_unique<CPitchAnalyzer>();
    Write(*a, std::vector<BYTE>(65535, 0));
    EXPECT_EQ(a->ComputeSpectrumFrame(), 0);
    EXPECT_EQ(a->readPos, 0u);
    Write(*a, std::vector<BYTE>(1, 0));
    EXPECT_EQ(a->ComputeSpectrumFrame(), 1);
    EXPECT_EQ(a->readPos, 65536u);
    EXPECT_EQ(a->BytesAvailable(), 0u);
    EXPECT_EQ(a->ComputeSpectrumFrame(), 0);
}

TEST(SpectrumFrame, ConsumesOneBlockPerCall) {
    auto a = std::make_unique<CPitchAnalyzer>();
    Write(*a, std::vector<BYTE>(65536, 0));
    Write(*a, std::vector<BYTE>(65536, 0));
    EXPECT_EQ(a->ComputeSpectrumFrame(), 1);
    EXPECT_EQ(a->ComputeSpectrumFrame(), 1);
    EXPECT_EQ(a->ComputeSpectrumFrame(), 0);
    EXPECT_EQ(a->readPos, 131072u);
}

// The block takes the last 32800 bytes of the ring and goes on at the start, ending at 320000 +
// 65536 - 352800 = 32736.
TEST(SpectrumFrame, BlockWrapsAroundTheEndOfTheRing) {
    auto a = std::make_unique<CPitchAnalyzer>();
    a->readPos = a->writePos = 320000;
    const testaudio::Samples block = testaudio::Pluck(110.0, 32768, 9000.0, 3);
    Write(*a, ToBytes(block));
    EXPECT_EQ(a->writePos, 32736u);  // 16,400 samples at the end, 16,368 at the start
    ASSERT_EQ(a->ComputeSpectrumFrame(), 1);
    EXPECT_EQ(a->readPos, 32736u);
    EXPECT_EQ(LowerHalf(*a), reference::ByteSpectrum(block.data(), 32768));
}

// Calls the loading step by itself, so the windowed samples can be checked before any transform.
// Moving readPos is therefore the caller's part, not this step's.
TEST(SpectrumFrame, LoadWindowedBlockReadsAcrossTheRingEnd) {
    auto a = std::make_unique<CPitchAnalyzer>();
    a->readPos = a->writePos = 352000;  // 400 samples before the end
    const testaudio::Samples block = testaudio::WhiteNoise(32768, 32767.0, 12);
    Write(*a, ToBytes(block));
    a->LoadWindowedBlock();
    EXPECT_EQ(a->readPos, 352000u);  // reading does not consume
    for (int i = 0; i < 32768; ++i) {
        ASSERT_EQ(a->fftReal[i], block[i] * a->window[i]) << i;
        ASSERT_EQ(a->fftImag[i], 0.0) << i;
    }
}

TEST(SpectrumFrame, SilenceGivesZeros) {
    auto a = std::make_unique<CPitchAnalyzer>();
    // Stale values go in first, so the zeros found below must have been written by the frame.
    std::fill(a->byteSpectrum, a->byteSpectrum + a->halfFftSize, BYTE{50});
    Write(*a, std::vector<BYTE>(65536, 0));
    ASSERT_EQ(a->ComputeSpectrumFrame(), 1);
    EXPECT_EQ(LowerHalf(*a), std::vector<BYTE>(16384, 0));
}

// A constant shows the window's own spectrum. The Hamming window is 0.54 minus 0.46 times a
// cosine, so bin 0 holds about 0.54 * 1000 = 540 and bin 1 half of 0.46 * 1000 = 230. With no
// further terms in the window, the bytes from bin 2 on are zero.
TEST(SpectrumFrame, ConstantBlockGivesTheWindowSpectrum) {
    auto a = std::make_unique<CPitchAnalyzer>();
    Write(*a, ToBytes(testaudio::Constant(32768, 1000)));
    ASSERT_EQ(a->ComputeSpectrumFrame(), 1);
    EXPECT_NEAR(a->magnitudes[0], 539.99, 0.01);
    EXPECT_NEAR(a->magnitudes[1], 230.00, 0.01);
    EXPECT_EQ(a->byteSpectrum[0], 251);
    EXPECT_EQ(a->byteSpectrum[1], 217);
    EXPECT_TRUE(std::all_of(a->byteSpectrum + 2, a->byteSpectrum + a->fftSize,
                            [](BYTE b) { return b == 0; }));
}

TEST(SpectrumFrame, UpperHalfStaysZero) {
    auto a = std::make_unique<CPitchAnalyzer>();
    const testaudio::Samples loud = testaudio::Square(3000.0, 32768 * 6);
    const std::vector<BYTE> bytes = ToBytes(loud);
    // Six blocks are 393216 bytes, more than the ring's 352800, so each is consumed before the
    // next is written; the sixth one wraps.
    for (std::size_t pos = 0; pos < bytes.size(); pos += 65536) {
        Write(*a, std::vector<BYTE>(bytes.begin() + static_cast<long>(pos),
                                    bytes.begin() + static_cast<long>(pos + 65536)));
        ASSERT_EQ(a->ComputeSpectrumFrame(), 1);
        EXPECT_TRUE(UpperHalfIsZero(*a));
    }
}

TEST(SpectrumFrame, MissingTablesConsumeTheBlockAndKeepTheSpectrum) {
    // A new analyzer has no transform tables yet: its first frame builds them.
    auto a = std::make_unique<CPitchAnalyzer>();
    const testaudio::Samples second = testaudio::Pluck(196.0, 32768, 8000.0, 2);
    Write(*a, ToBytes(testaudio::Pluck(82.4, 32768, 8000.0, 1)));
    Write(*a, ToBytes(second));
    std::fill(a->byteSpectrum, a->byteSpectrum + a->halfFftSize, BYTE{42});
    // Must come before the first frame, the one that allocates the tables. The count of 1 is used
    // up there, so the second frame can build them.
    FailNextTableAllocations(1);
    EXPECT_EQ(a->ComputeSpectrumFrame(), 0);
    EXPECT_EQ(a->readPos, 65536u);  // the block is consumed all the same
    EXPECT_EQ(LowerHalf(*a), std::vector<BYTE>(16384, 42));
    EXPECT_EQ(a->fft.tableSize, -1);
    // The next frame tries again and succeeds.
    ASSERT_EQ(a->ComputeSpectrumFrame(), 1);
    EXPECT_EQ(a->readPos, 131072u);
    // The result belongs to the second block; the first was consumed by the failed frame and is
    // not analysed again.
    EXPECT_EQ(LowerHalf(*a), reference::ByteSpectrum(second.data(), 32768));
}

TEST(SpectrumFrame, NothingWithoutASpectrumArray) {
    auto a = std::make_unique<CPitchAnalyzer>();
    Write(*a, std::vector<BYTE>(65536, 1));
    BYTE* spectrum = a->byteSpectrum;
    a->byteSpectrum = nullptr;
    // Unlike a failed table allocation, a null spectrum array stops the call before the block is
    // consumed. EXPECT is used throughout, so a failure still reaches the line that puts the
    // pointer back.
    EXPECT_EQ(a->ComputeSpectrumFrame(), 0);
    EXPECT_EQ(a->readPos, 0u);
    EXPECT_EQ(a->DetectPitch().noteIndex, -1);
    a->byteSpectrum = spectrum;
}

}  // namespace
