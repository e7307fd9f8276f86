// corvane-analyze --jobs: the files of one command line analysed in parallel
// print exactly what one job prints, byte for byte, on both streams.
#include <gtest/gtest.h>
#include <sndfile.h>

#include "AudioFixture.h"

namespace {

constexpr int kRate = 44100;

class Jobs : public ::testing::Test {
protected:
    // A mix where parallel jobs finish out of order: long and short files,
    // several containers and rates, files that cannot be opened, one that
    // breaks off inside its data (read up to the cut), one too short for a block, and standard
    // input given twice (the second "-" finds it used up, as with one job).
    std::vector<std::string> MakeMix() {
        const auto pluck = [](double hz, double seconds) {
            return ToShorts(Pluck(hz, seconds, kRate, 3));
        };
        WriteBytes(dir.Path("not-audio.wav"), "RIFF, but not really a wave file");
        WriteShorts(dir.Path("long-e2.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 1,
                    pluck(82.41, 40.0));
        std::vector<double> stereo;
        for (double v : Pluck(246.94, 3.0, 48000, 5)) {
            stereo.push_back(v);
            stereo.push_back(-0.5 * v);
        }
        WriteDoubles(dir.Path("b3-stereo-48k.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 48000, 2,
                     stereo);
        WriteDoubles(dir.Path("e4.ogg"), SF_FORMAT_OGG | SF_FORMAT_VORBIS, kRate, 1,
                     Pluck(329.63, 2.5, kRate, 9));
        WriteShorts(dir.Path("short.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 1,
                    pluck(110.0, 0.3));
        WriteShorts(dir.Path("a2.aiff"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16, kRate, 1,
                    pluck(110.0, 6.0));
        // A wave file cut off in the middle of its data.
        WriteShorts(dir.Path("whole.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 1,
                    pluck(146.83, 4.0));
        const std::string whole = ReadBytes(dir.Path("whole.wav"));
        WriteBytes(dir.Path("cut.wav"), whole.substr(0, whole.size() / 2 + 1));
        WriteShorts(dir.Path("stdin.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 1,
                    pluck(196.0, 3.0));
        return {dir.Path("not-audio.wav"),
                dir.Path("long-e2.wav"),
                dir.Path("missing.wav"),
                dir.Path("b3-stereo-48k.flac"),
                "-",
                dir.Path("e4.ogg"),
                dir.Path("short.wav"),
                dir.Path("cut.wav"),
                dir.Path("a2.aiff"),
                "-",
                dir.Path("whole.wav"),
                dir.Path("long-e2.wav")};
    }

    Finished Run(const std::string& format, const std::string& jobs,
                 const std::vector<std::string>& files) {
        std::vector<std::string> args = {"--format", format, "--jobs", jobs};
        args.insert(args.end(), files.begin(), files.end());
        return RunTool(args, StdinMode::Pipe, dir.Path("stdin.wav"));
    }

    ScratchDir dir;
};

TEST_F(Jobs, EveryJobCountPrintsTheBytesOfOneJob) {
    const std::vector<std::string> files = MakeMix();
    for (const std::string format : {"text", "json", "csv"}) {
        SCOPED_TRACE(format);
        const Finished one = Run(format, "1", files);
        // The mix must really hold failures and results, or the comparison
        // would prove little.
        EXPECT_EQ(one.exitCode, 1);
        EXPECT_EQ(SplitLines(one.err).size(), 3u) << one.err;
        EXPECT_NE(one.out.find("b3-stereo-48k.flac"), std::string::npos);
        EXPECT_NE(one.out.find("a2.aiff"), std::string::npos);
        for (const std::string jobs : {"2", "3", "12", "64"}) {
            SCOPED_TRACE("--jobs " + jobs);
            const Finished many = Run(format, jobs, files);
            EXPECT_EQ(many.exitCode, one.exitCode);
            EXPECT_EQ(many.out, one.out);
            EXPECT_EQ(many.err, one.err);
        }
    }
}

TEST_F(Jobs, FineRecordsOfThreeJobsAreTheBytesOfOneJob) {
    // The output machinery is that of the blocks (tested above in every
    // format and job count): two formats and one job count keep this short.
    const std::vector<std::string> files = MakeMix();
    for (const std::string format : {"text", "json"}) {
        SCOPED_TRACE(format);
        const auto run = [&](const std::string& jobs) {
            std::vector<std::string> args = {"--fine", "--format", format, "--jobs", jobs};
            args.insert(args.end(), files.begin(), files.end());
            return RunTool(args, StdinMode::Pipe, dir.Path("stdin.wav"));
        };
        const Finished one = run("1");
        EXPECT_EQ(one.exitCode, 1);
        EXPECT_EQ(SplitLines(one.err).size(), 3u) << one.err;
        // Fine records, and of the files that finish last with many jobs.
        EXPECT_NE(one.out.find(format == "text" ? "readings, one every" : "noteLong"),
                  std::string::npos);
        EXPECT_NE(one.out.find("a2.aiff"), std::string::npos);
        for (const std::string jobs : {"3"}) {
            SCOPED_TRACE("--jobs " + jobs);
            const Finished many = run(jobs);
            EXPECT_EQ(many.exitCode, one.exitCode);
            EXPECT_EQ(many.out, one.out);
            EXPECT_EQ(many.err, one.err);
        }
    }
}

TEST_F(Jobs, CsvHeaderOnceBeforeTheFirstFileThatOpens) {
    const std::vector<std::string> files = MakeMix();
    const Finished run = Run("csv", "4", files);
    const std::vector<std::string> lines = SplitLines(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("file,block,time,", 0), 0u);
    std::size_t headers = 0;
    for (const std::string& line : lines) headers += line.rfind("file,", 0) == 0 ? 1 : 0;
    EXPECT_EQ(headers, 1u);
    // The first file fails to open and the second is long: its records come
    // first, the first line after the header.
    ASSERT_GT(lines.size(), 1u);
    EXPECT_EQ(lines[1].rfind(dir.Path("long-e2.wav") + ",0,", 0), 0u) << lines[1];
}

TEST_F(Jobs, ErrorLinesComeInArgumentOrder) {
    const std::vector<std::string> files = MakeMix();
    const Finished run = Run("json", "8", files);
    const std::vector<std::string> lines = SplitLines(run.err);
    ASSERT_EQ(lines.size(), 3u) << run.err;
    EXPECT_NE(lines[0].find("not-audio.wav"), std::string::npos);
    EXPECT_NE(lines[1].find("missing.wav"), std::string::npos);
    EXPECT_NE(lines[2].find("standard input: empty file"), std::string::npos);
}

TEST_F(Jobs, StandardInputIsReadByTheFirstDashInEveryJobCount) {
    WriteShorts(dir.Path("stdin.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 1,
                ToShorts(Pluck(196.0, 3.0, kRate, 3)));
    WriteShorts(dir.Path("slow.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 1,
                ToShorts(Pluck(82.41, 20.0, kRate, 3)));
    for (const std::string jobs : {"1", "3"}) {
        SCOPED_TRACE("--jobs " + jobs);
        const Finished run = Run("json", jobs, {dir.Path("slow.wav"), "-", "-"});
        const std::vector<JsonRecord> records = ParseJsonLines(run.out);
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back().at("file"), "-");
        EXPECT_EQ(records.back().at("noteIndex"), "35");  // G3
        EXPECT_EQ(SplitLines(run.err).size(), 1u) << run.err;
    }
}

TEST_F(Jobs, WrongCommandLines) {
    WriteShorts(dir.Path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, kRate, 1,
                std::vector<std::int16_t>(100, 0));
    const std::string good = dir.Path("a.wav");
    ExpectUsageErrors({
        {{"--jobs", "0", good}, "1 to 1024"},
        {{"--jobs", "1025", good}, "1 to 1024"},
        {{"--jobs", "two", good}, "1 to 1024"},
        {{"--jobs=", good}, "1 to 1024"},
        {{"--jobs", "2", "--input", "default"}, "files only"},
        {{"--jobs", "2", "--list-inputs"}, "files only"},
        {{"--input", "default", good}, "not files"},
        {{"--list-inputs", good}, "--list-inputs takes no"},
        {{"--duration", "3", good}, "--input only"},
        {{"--save", "x.wav", good}, "--input only"},
        {{"--input", "default", "--duration", "0"}, "greater than 0"},
        {{"--input", "default", "--duration", "-1"}, "greater than 0"},
        {{"--input", "default", "--duration", "1e3"}, "greater than 0"},
        {{"--input", "default", "--duration", "nan"}, "greater than 0"},
        {{"--input", "default", "--duration", "99999999999"}, "greater than 0"},
        {{"--input", ""}, "needs a device"},
        {{"--input", "default", "--save", ""}, "needs a file name"},
    });
}

}  // namespace
