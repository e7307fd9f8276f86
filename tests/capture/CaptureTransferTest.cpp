// Capture positions and the transfer of recorded bytes into the analyzer:
// the lag, wrapping across blocks and the ring, negative distances and the
// wrap of the byte count at 2^32.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "capture/CaptureTransfer.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ScriptedWaveIn.h"
#include "tests/platform/TestWindow.h"

namespace {

using platform::WaveInScript;

struct Pos {
    std::uint32_t block;
    std::uint32_t offset;
};

// Sets block and offset directly instead of going through a sample count, so that a position
// outside the ring, such as block 7, can be made too.
CCapturePosition At(CWaveFormat& format, Pos p) {
    CCapturePosition position;
    position.SetFormat(&format);
    position.block = p.block;
    position.offset = p.offset;
    return position;
}

TEST(CapturePosition, FromSamplesWrapsWithTheRingAndAt2To32) {
    struct Case {
        std::uint32_t samples;
        Pos expected;
    };
    // A sample is two bytes and the ring holds 4 * 65536 = 262144 bytes. 32768 samples are 65536
    // bytes, the start of block 1. As 2^32 is a multiple of the ring, 200 bytes before it is also
    // 200 before the ring's end: block 3, offset 65336.
    const Case cases[] = {
        {0, {0, 0}},
        {32767, {0, 65534}},
        {32768, {1, 0}},
        {131072, {0, 0}},  // four whole blocks
        {131072 + 50, {0, 100}},
        {0x7FFFFF9Cu, {3, 65336}},  // 2^32 - 200 bytes
        {0x80000064u, {0, 200}},    // 2^32 + 200 bytes: the count wrapped
        {0xFFFFFFFFu, {3, 65534}},
    };
    CWaveFormat format;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.samples);
        CCapturePosition p;
        p.SetFormat(&format);
        p.SetFromSamples(c.samples);
        EXPECT_EQ(p.block, c.expected.block);
        EXPECT_EQ(p.offset, c.expected.offset);
    }
}

TEST(CapturePosition, DistanceIsTakenForwardModuloTheRing) {
    struct Case {
        Pos from;
        Pos to;
        std::int32_t distance;
    };
    // The block difference is taken modulo 4, then the offset difference is added with its sign.
    // From {3, 65000} to {1, 100} that is 2 * 65536 + 100 - 65000 = 66172. Within one block a
    // smaller offset gives a negative distance, not a trip round the ring.
    const Case cases[] = {
        {{0, 0}, {0, 200}, 200},  {{1, 65000}, {1, 100}, -64900},
        {{1, 100}, {1, 100}, 0},  {{3, 65000}, {1, 100}, 66172},
        {{2, 0}, {1, 0}, 196608}, {{0, 0}, {3, 65535}, 262143},
        {{3, 65535}, {0, 0}, 1},  {{0, 0}, {7, 0}, 0},  // a block outside the ring is never reached
    };
    CWaveFormat format;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.from.block << ',' << c.from.offset << " -> "
                                          << c.to.block << ',' << c.to.offset);
        EXPECT_EQ(At(format, c.from).DistanceTo(At(format, c.to)), c.distance);
    }
}

// Scripts just the device position and writes the audio straight into the pool, so each test knows
// which byte should arrive where.
class CaptureTransfer : public ::testing::Test {
protected:
    void SetUp() override {
        script = WaveInScript::Install();
        script->SetDevices({{"Mic", true}});
        device.SetFormat(&format);
        device.SetDeviceIdSource(&deviceId);
        ASSERT_EQ(device.Open(window.Handle()), 1);
        ASSERT_EQ(device.QueueBuffers(), 1);
        device.Start();
        transfer.SetFormat(&format);
        // 200 ms at 44100 samples a second is 8820 samples, the figure behind the positions polled
        // below.
        transfer.startLag = format.MillisecondsToSamples(200);
        transfer.ResetLastPosition();
        for (std::uint32_t b = 0; b < kCaptureBlockCount; ++b)
            for (std::uint32_t o = 0; o < kCaptureBlockBytes; ++o)
                device.pool.blocks[b][o] = Pattern(b, o);
    }
    void TearDown() override {
        // The reset returns the queued headers first, because a wave-in device refuses to close
        // while it holds buffers.
        device.Reset();
        device.Close();
        platform::SetWaveInDriver(nullptr);
    }

    static BYTE Pattern(std::uint32_t block, std::uint32_t offset) {
        // The offset / 256 term keeps the bytes from repeating every 256, so a copy shifted by
        // that much would show. Block 0, offset 200 gives 1401, stored as 121.
        return static_cast<BYTE>(block * 61 + offset * 7 + offset / 256 + 1);
    }
    // Samples the device must report for the transfer to reach (block, offset).
    std::uint32_t SamplesFor(Pos p, std::uint32_t rings = 0) const {
        // Whole rings raise the sample count but lead to the same place. {1, 100} one ring on is
        // 327780 bytes, so 163890 samples plus the lag of 8820.
        return (rings * 262144u + p.block * 65536u + p.offset) / 2 + transfer.startLag;
    }
    void Poll(std::uint32_t samples) {
        script->SetPosition(samples);
        transfer.TransferCaptured();
    }
    void ExpectLast(Pos p) {
        EXPECT_EQ(transfer.lastPosition.block, p.block);
        EXPECT_EQ(transfer.lastPosition.offset, p.offset);
    }
    // The analyzer received `count` bytes from `from` on, and they were zeroed.
    void ExpectMoved(Pos from, std::uint32_t count) {
        // Reads the analyzer's ring from index 0, so writing must have begun there and count must
        // not exceed the ring.
        ASSERT_EQ(analyzer.writePos, count % analyzer.ringSize);
        std::uint32_t b = from.block, o = from.offset;
        // Mismatches are counted and checked once, so a wrong copy gives one failure and not
        // thousands.
        std::uint32_t wrong = 0, notZeroed = 0;
        for (std::uint32_t k = 0; k < count; ++k) {
            if (analyzer.ringBuffer[k] != Pattern(b, o)) ++wrong;
            if (device.pool.blocks[b][o] != 0) ++notZeroed;
            if (++o == kCaptureBlockBytes) o = 0, b = (b + 1) % kCaptureBlockCount;
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_EQ(notZeroed, 0u);
        // The byte after the copy is untouched.
        EXPECT_EQ(device.pool.blocks[b][o], Pattern(b, o));
    }

    platform::MessageBoxRecorder messages;
    std::shared_ptr<WaveInScript> script;
    CWaveFormat format;
    std::int32_t deviceId = -1;
    MessageLog window;
    CWaveInDevice device;
    CPitchAnalyzer analyzer;
    CCaptureTransfer transfer{device, analyzer};
};

TEST_F(CaptureTransfer, NothingMovesWithinTheLag) {
    transfer.lastPosition.block = 2;
    transfer.lastPosition.offset = 5;
    // Fewer samples than the lag of 8820, so even a last position away from zero must stay as it
    // is.
    Poll(8000);
    ExpectLast({2, 5});
    EXPECT_EQ(analyzer.writePos, 0u);

    transfer.ResetLastPosition();
    // Exactly the lag: the distance is zero and still nothing moves.
    Poll(8820);
    ExpectLast({0, 0});
    EXPECT_EQ(analyzer.writePos, 0u);
}

TEST_F(CaptureTransfer, TheFirstBytesMoveOnceTheLagIsPassed) {
    // 100 samples past the lag make 200 bytes.
    Poll(8920);
    ExpectLast({0, 200});
    ExpectMoved({0, 0}, 200);
    Poll(8920);  // no progress: nothing moves twice
    EXPECT_EQ(analyzer.writePos, 200u);
}

TEST_F(CaptureTransfer, ACopyAcrossThreeBlocksWrapsFromBlockThreeToZero) {
    transfer.lastPosition.block = 3;
    transfer.lastPosition.offset = 65000;
    Poll(SamplesFor({1, 100}, 1));
    ExpectLast({1, 100});
    // 536 bytes finish block 3, 65536 are all of block 0 and 100 come from block 1.
    ExpectMoved({3, 65000}, 66172);
}

TEST_F(CaptureTransfer, ANegativeDistanceMovesNothingButTakesTheNewPosition) {
    transfer.lastPosition.block = 1;
    transfer.lastPosition.offset = 65000;
    Poll(SamplesFor({1, 100}));
    // The distance is 100 - 65000 = -64900. The position is taken over all the same, so the next
    // poll measures from here.
    ExpectLast({1, 100});
    EXPECT_EQ(analyzer.writePos, 0u);
}

TEST_F(CaptureTransfer, ThreeBlocksBehindMovesThreeBlocks) {
    transfer.lastPosition.block = 2;
    transfer.lastPosition.offset = 0;
    Poll(SamplesFor({1, 0}, 1));
    ExpectLast({1, 0});
    // 3 * 65536 bytes: blocks 2, 3 and 0 in full.
    ExpectMoved({2, 0}, 196608);
}

TEST_F(CaptureTransfer, TheByteCountWrapsAt2To32WithoutASeam) {
    Poll(0x7FFFFF9Cu + transfer.startLag);  // 2^32 - 200 bytes
    ExpectLast({3, 65336});
    // The first poll has moved and zeroed nearly the whole ring. Resetting the write position and
    // refilling the pattern lets ExpectMoved check the second poll alone.
    analyzer.writePos = 0;
    for (std::uint32_t b = 0; b < kCaptureBlockCount; ++b)
        for (std::uint32_t o = 0; o < kCaptureBlockBytes; ++o)
            device.pool.blocks[b][o] = Pattern(b, o);
    Poll(0x80000064u + transfer.startLag);  // 2^32 + 200 bytes
    ExpectLast({0, 200});
    // 200 bytes before the wrap of the count and 200 after it, read as one run from block 3 into
    // block 0.
    ExpectMoved({3, 65336}, 400);
}

TEST_F(CaptureTransfer, AClosedDeviceReadsAsNoProgress) {
    Poll(8920);
    device.Reset();
    device.Close();
    // A closed device reports position 0, which lies within the lag, so neither the last position
    // nor the analyzer changes.
    transfer.TransferCaptured();
    ExpectLast({0, 200});
    EXPECT_EQ(analyzer.writePos, 200u);
}

}  // namespace
