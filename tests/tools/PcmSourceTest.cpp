// The sample conversion of the file reader, checked sample by sample.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <limits>

#include "AudioFixture.h"
#include "Pcm16.h"
#include "PcmSource.h"

namespace {

// Checks the conversion to 16-bit mono at two levels: ToPcm16 on single doubles, and PcmSource on
// recordings written into a scratch directory and read back. ReadFile opens a path and lets
// ReadAll drain the source until a read gives 0 samples. The later tests turn to input that must
// be refused, with its error text and the state of the process's descriptors afterwards.
std::vector<std::int16_t> ReadAll(PcmSource& source) {
    std::vector<std::int16_t> all;
    std::int16_t piece[1000];
    while (std::size_t n = source.Read(piece, 1000)) all.insert(all.end(), piece, piece + n);
    return all;
}

std::vector<std::int16_t> ReadFile(const std::string& path) {
    PcmSource source;
    std::string error;
    // EXPECT, because googletest's ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(source.OpenPath(path, error)) << error;
    std::vector<std::int16_t> all = ReadAll(source);
    // ReadAll stops at a count of 0, which does not say why; this tells the end of the file from
    // an error.
    EXPECT_FALSE(source.Failed()) << source.ReadError();
    return all;
}

TEST(ToPcm16, RoundsHalvesAwayFromZeroClipsAndSilencesNaN) {
    const double inf = std::numeric_limits<double>::infinity();
    // Most inputs are 16-bit steps divided by 32768: -2.5 steps give -3, and 1.0 is step 32768,
    // one more than the type holds, so it clips to 32767.
    const struct {
        double in;
        std::int16_t out;
    } cases[] = {
        {0.0, 0},
        {0.49 / 32768, 0},
        {0.5 / 32768, 1},
        {-0.5 / 32768, -1},
        {1.5 / 32768, 2},
        {-2.5 / 32768, -3},
        {32766.5 / 32768, 32767},
        {1.0, 32767},
        {-1.0, -32768},
        {-32768.6 / 32768, -32768},
        {2.0, 32767},
        {-2.0, -32768},
        {inf, 32767},
        {-inf, -32768},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::max(), 32767},
        {std::numeric_limits<double>::lowest(), -32768},
    };
    for (const auto& c : cases) EXPECT_EQ(ToPcm16(c.in), c.out) << c.in;
}

TEST(PcmSource, TwentyFourBitSamplesAreRoundedToSixteen) {
    ScratchDir dir;
    const std::string path = dir.Path("24.wav");
    // sf_write_int takes 32-bit values; a 24-bit file keeps the top 24 bits.
    const std::int32_t values24[] = {0, 127, 128, -128, -129, 256, 8388607, -8388608, 383, -385};
    // One 16-bit step is 256 of the 24-bit ones: 128 is exactly half and gives 1, 383 / 256 =
    // 1.496 gives 1, and -385 / 256 = -1.504 gives -2. 8388607 would round up to 32768 and is
    // clipped.
    const std::int16_t expected[] = {0, 0, 1, -1, -1, 1, 32767, -32768, 1, -2};
    std::vector<std::int32_t> ints;
    // Shifted as unsigned, since shifting a negative signed value left is undefined before C++20.
    for (std::int32_t v : values24)
        ints.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << 8));
    WriteInts(path, SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, 1, ints);
    const std::vector<std::int16_t> got = ReadFile(path);
    EXPECT_EQ(got, std::vector<std::int16_t>(std::begin(expected), std::end(expected)));
}

TEST(PcmSource, ChannelsAreAveragedThenRounded) {
    ScratchDir dir;
    const std::string path = dir.Path("3ch.wav");
    // Three channels: sums 3, 1, -1, 32767 * 3 and a mix of extremes.
    const std::vector<std::int16_t> frames = {
        1, 1, 1, 1, 0, 0, -1, 0, 0, 32767, 32767, 32767, -32768, -32768, 32767, 2, 2, -1};
    WriteShorts(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 3, frames);
    // 1/3 rounds to 0, -1/3 to 0, (-32769)/3 = -10923, 3/3 = 1.
    const std::vector<std::int16_t> expected = {1, 0, 0, 32767, -10923, 1};
    EXPECT_EQ(ReadFile(path), expected);
}

TEST(PcmSource, SixteenBitMonoPassesUnchangedFromFileAndMemory) {
    ScratchDir dir;
    std::vector<std::int16_t> samples;
    for (int i = -32768; i <= 32767; i += 7) samples.push_back(static_cast<std::int16_t>(i));
    // Steps of 7 from -32768 end at 32766, so the highest value is added by hand.
    samples.push_back(32767);
    for (int format : {SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_FLAC | SF_FORMAT_PCM_16}) {
        // One name serves both formats, as libsndfile recognises WAV and FLAC by their content.
        const std::string path = dir.Path("all.bin");
        WriteShorts(path, format, 44100, 1, samples);
        EXPECT_EQ(ReadFile(path), samples);

        const std::string bytes = ReadBytes(path);
        PcmSource memory;
        std::string error;
        ASSERT_TRUE(memory.OpenMemory(bytes.data(), bytes.size(), error)) << error;
        EXPECT_EQ(ReadAll(memory), samples);
    }
}

TEST(PcmSource, RefusesWhatItCannotConvert) {
    ScratchDir dir;
    const std::string path = dir.Path("slow.wav");
    // 100 Hz would need more than the converter's 256-fold ratio.
    WriteShorts(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 100, 1, std::vector<std::int16_t>(50, 0));
    PcmSource source;
    std::string error;
    EXPECT_FALSE(source.OpenPath(path, error));
    EXPECT_NE(error.find("100 Hz"), std::string::npos) << error;

    PcmSource none;
    EXPECT_FALSE(none.OpenMemory("", 0, error));
    EXPECT_EQ(error, "empty file");
    // Passed with its sizeof, as the zeros in the size field would end a C string early. The
    // header breaks off after the "fmt " tag, before any format is given.
    const char junk[] = "RIFF\x10\0\0\0WAVEfmt ";
    PcmSource bad;
    EXPECT_FALSE(bad.OpenMemory(junk, sizeof junk, error));
    EXPECT_NE(error.find("not an audio file"), std::string::npos) << error;
}

}  // namespace

namespace {

// libsndfile closes the descriptor of a file it cannot read; closing it once
// more would close whatever the process opened under that number meanwhile
// (with several jobs, another job's file).
TEST(PcmSourceDescriptors, AFileThatIsNotAudioLeavesOtherDescriptorsOpen) {
    ScratchDir dir;
    WriteBytes(dir.Path("not-audio.wav"), "RIFF, but not a wave file at all");
    WriteBytes(dir.Path("other"), "x");
    // Lives outside the block so that it is checked after the source's destructor, which could
    // also close the number a second time.
    int other = -1;
    {
        PcmSource source;
        std::string error;
        EXPECT_FALSE(source.OpenPath(dir.Path("not-audio.wav"), error));
        EXPECT_NE(error.find("not an audio file"), std::string::npos) << error;
        // Takes the lowest free number: the one the failed open used, if it
        // was given back.
        other = open(dir.Path("other").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(other, 0);
    }
    // fcntl gives -1 for a closed descriptor, and the flag set by O_CLOEXEC for one still open.
    EXPECT_EQ(fcntl(other, F_GETFD), FD_CLOEXEC) << "descriptor " << other << " was closed";
    close(other);
}

}  // namespace
