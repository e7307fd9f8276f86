/*
 * Checks the analyzer's byte ring: how a write wraps, where the positions end up and how many
 * bytes count as waiting. The tests set readPos and writePos directly to reach a situation without
 * a long run of writes. Equal positions mean that nothing is waiting. A write moves writePos and
 * leaves readPos alone, even when it passes the reader.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "analysis/PitchAnalyzer.h"

namespace {

// The values wrap from 255 to 0, so neighbouring bytes always differ and a copy that is off by one
// shows up.
std::vector<BYTE> Counting(std::size_t count, BYTE start = 1) {
    std::vector<BYTE> bytes(count);
    std::iota(bytes.begin(), bytes.end(), start);
    return bytes;
}

struct WriteCase {
    const char* name;
    std::uint32_t startPos;
    std::uint32_t length;
    bool result;
    std::uint32_t endPos;
    std::uint32_t bytesAtEnd;    // stored from startPos to the end of the ring
    std::uint32_t bytesAtStart;  // stored from offset 0
};

class RingWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(RingWrite, StoresWrapsAndMoves) {
    const WriteCase& c = GetParam();
    auto a = std::make_unique<CPitchAnalyzer>();
    a->writePos = c.startPos;
    a->readPos = c.startPos;
    const std::vector<BYTE> data = Counting(c.length);
    EXPECT_EQ(a->WriteSamples(data.data(), c.length), c.result);
    EXPECT_EQ(a->writePos, c.endPos);
    for (std::uint32_t i = 0; i < c.bytesAtEnd; ++i) {
        ASSERT_EQ(a->ringBuffer[c.startPos + i], data[i]) << "byte " << i;
    }
    for (std::uint32_t i = 0; i < c.bytesAtStart; ++i) {
        ASSERT_EQ(a->ringBuffer[i], data[c.bytesAtEnd + i]) << "byte " << c.bytesAtEnd + i;
    }
}

// The ring holds 352800 bytes. In Wraps, 352000 + 2000 passes the end, so 800 bytes go there and
// 1200 to the start. In LongerThanRing the first 352800 bytes are stored, the last one is dropped
// and the result is false.
INSTANTIATE_TEST_SUITE_P(
    Cases, RingWrite,
    ::testing::Values(WriteCase{"Empty", 1000, 0, true, 1000, 0, 0},
                      WriteCase{"Plain", 10, 500, true, 510, 500, 0},
                      WriteCase{"EndsAtRingEnd", 352000, 800, true, 0, 800, 0},
                      WriteCase{"Wraps", 352000, 2000, true, 1200, 800, 1200},
                      WriteCase{"WholeRing", 5000, 352800, true, 5000, 347800, 5000},
                      WriteCase{"LongerThanRing", 5000, 352801, false, 5000, 347800, 5000}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(SampleRing, WriteOfZeroBytesChangesNothing) {
    auto a = std::make_unique<CPitchAnalyzer>();
    EXPECT_TRUE(a->WriteSamples(nullptr, 0));
    EXPECT_EQ(a->writePos, 0u);
    EXPECT_EQ(a->BytesAvailable(), 0u);
}

// A full lap brings writePos back to readPos, so a completely filled ring reads as empty.
TEST(SampleRing, WholeRingWriteLeavesNothingWaiting) {
    auto a = std::make_unique<CPitchAnalyzer>();
    a->readPos = a->writePos = 777;
    const std::vector<BYTE> data(a->ringSize, 3);
    EXPECT_TRUE(a->WriteSamples(data.data(), a->ringSize));
    EXPECT_EQ(a->BytesAvailable(), 0u);
}

// Only 50 bytes are free before the reader. The write ends at 50 + 200 = 250, and the count drops
// to 250 - 100 = 150.
TEST(SampleRing, OverrunSkipsTheOverwrittenBytes) {
    auto a = std::make_unique<CPitchAnalyzer>();
    a->readPos = 100;
    a->writePos = 50;  // 352,750 bytes waiting
    const std::vector<BYTE> data(200, 1);
    a->WriteSamples(data.data(), 200);  // passes the reader
    EXPECT_EQ(a->readPos, 100u);
    EXPECT_EQ(a->BytesAvailable(), 150u);
}

struct AvailableCase {
    std::uint32_t readPos;
    std::uint32_t writePos;
    std::uint32_t available;
};

// When writePos is the smaller one, the distance goes through the ring's end: 10000 - 300000 +
// 352800 = 62800. The largest possible count is 352799, one less than the ring size.
TEST(SampleRing, BytesAvailableGoesForwardAroundTheRing) {
    const AvailableCase cases[] = {{0, 0, 0},
                                   {300000, 10000, 62800},
                                   {10000, 300000, 290000},
                                   {1, 0, 352799},
                                   {352799, 352799, 0}};
    auto a = std::make_unique<CPitchAnalyzer>();
    for (const auto& c : cases) {
        a->readPos = c.readPos;
        a->writePos = c.writePos;
        EXPECT_EQ(a->BytesAvailable(), c.available) << c.readPos << " -> " << c.writePos;
    }
}

}  // namespace
