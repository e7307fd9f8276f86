// corvane-analyze --list-inputs and --input against a real PulseAudio server
// of the test's own: two null sinks, the
// first one's monitor the default input, tones played into them with paplay,
// the tool run as a subprocess and stopped by its duration, by SIGINT or by
// its device going away.
#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudioFixture.h"
#include "analysis/FineReading.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SoundServer.h"
#include "tests/support/TonePlayer.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Runs a command and returns its standard output.
std::string Capture(const std::vector<std::string>& args, int* exitCode = nullptr) {
    const testsupport::Finished run =
        testsupport::Run(testsupport::Command(args).Err(testsupport::Null()));
    if (exitCode) *exitCode = run.exitCode;
    return run.out;
}

// corvane-analyze running with its stdout in a pipe the test reads line by
// line as the records come.
class ToolProcess {
public:
    ToolProcess(const std::vector<std::string>& args, const std::string& errPath)
        : started(Clock::now()), tool(ToolCommand(args, errPath)) {}
    // Reads until `lines` whole lines arrived, the pipe closed, or `timeout`.
    std::size_t ReadLines(std::size_t lines, std::chrono::milliseconds timeout) {
        return tool.ReadLines(lines, timeout);
    }
    int Wait() {
        const int code = tool.Wait();
        elapsed = Clock::now() - started;
        out = tool.Output();
        return code;
    }
    void Signal(int signal) const { tool.Signal(signal); }

    std::string out;
    Clock::duration elapsed{};

private:
    static testsupport::Command ToolCommand(const std::vector<std::string>& args,
                                            const std::string& errPath) {
        std::vector<std::string> argv = {CORVANE_ANALYZE_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        return testsupport::Command(argv).Out(testsupport::Pipe()).Err(testsupport::File(errPath));
    }

    Clock::time_point started;
    testsupport::ChildProcess tool;
};

// A sound server of the test's own with two null sinks, "First" (its
// monitor the default input) and "Second"; the tool and every command the
// test runs find it through PULSE_SERVER. Tones played into the sinks.
class LiveAudioTool : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.running);
        setenv("PULSE_SERVER", server.Address().c_str(), 1);
        second = LoadSink("corvane_second", "Second");
        ASSERT_GE(second, 0);
    }
    void TearDown() override {
        players.clear();
        unsetenv("PULSE_SERVER");
    }

    int LoadSink(const std::string& name, const std::string& description) {
        return server.LoadModule("module-null-sink",
                                 "sink_name=" + name + " rate=44100" +
                                     " sink_properties=device.description=" + description);
    }

    // Plays `note` plucked again and again into `sink` until the test ends.
    void Play(const std::string& sink, const std::string& note) {
        players.push_back(std::make_unique<testsupport::TonePlayer>(server.Address()));
        ASSERT_EQ(
            players.back()->Play(note, {"1", "pluck", note, "vol", "0.5", "repeat", "29"}, sink),
            "");
    }

    std::vector<JsonRecord> Inputs() {
        return ParseJsonLines(Capture({CORVANE_ANALYZE_PATH, "--list-inputs", "--format", "json"}));
    }
    std::string IdOf(const std::string& name) {
        for (const JsonRecord& r : Inputs())
            if (r.at("name") == name) return r.at("id");
        return "";
    }

    testsupport::PrivateSoundServer server{{"module-null-sink sink_name=corvane_first rate=44100"
                                            " sink_properties=device.description=First"},
                                           "corvane_first.monitor"};
    int second = -1;
    std::vector<std::unique_ptr<testsupport::TonePlayer>> players;
    ScratchDir dir;
};

// How many records name each note (without octave: a plucked string's
// blocks may be heard an octave low, as in the window); "null" for none.
std::map<std::string, int> NoteCounts(const std::vector<JsonRecord>& records) {
    std::map<std::string, int> counts;
    for (const JsonRecord& r : records) ++counts[r.at("noteLong")];
    return counts;
}

TEST_F(LiveAudioTool, ListsTheSourcesWithTheDefaultMarked) {
    const std::vector<JsonRecord> inputs = Inputs();
    ASSERT_GE(inputs.size(), 3u);
    EXPECT_EQ(inputs[0].at("id"), "default");
    std::map<std::string, std::string> defaults;
    for (std::size_t i = 1; i < inputs.size(); ++i) {
        EXPECT_EQ(inputs[i].at("id"), std::to_string(i - 1));
        defaults[inputs[i].at("name")] = inputs[i].at("systemDefault");
    }
    EXPECT_EQ(defaults["Monitor of First"], "true");
    EXPECT_EQ(defaults["Monitor of Second"], "false");
}

TEST_F(LiveAudioTool, TheSecondMonitorByIdAndByNameHearsItsOwnSink) {
    Play("corvane_first", "E2");
    Play("corvane_second", "G3");
    std::this_thread::sleep_for(300ms);
    const std::string id = IdOf("Monitor of Second");
    ASSERT_FALSE(id.empty());
    for (const std::string& device : {id, std::string("Monitor of Second")}) {
        SCOPED_TRACE(device);
        ToolProcess tool({"--input", device, "--duration", "3", "--format", "json"},
                         dir.Path("err"));
        ASSERT_EQ(tool.Wait(), 0) << ReadBytes(dir.Path("err"));
        // Three seconds hold four whole blocks; the run ends about when its
        // audio does (the device's start and a 200 ms lag on top).
        const std::vector<JsonRecord> records = ParseJsonLines(tool.out);
        ASSERT_EQ(records.size(), 4u) << tool.out;
        EXPECT_GE(tool.elapsed, 3s);
        EXPECT_LT(tool.elapsed, 6s);
        const auto counts = NoteCounts(records);
        EXPECT_GE(counts.count("G") ? counts.at("G") : 0, 3) << tool.out;
        EXPECT_EQ(counts.count("E"), 0u) << tool.out;
        EXPECT_EQ(records[0].at("file"), "Monitor of Second");
    }
    // And the default input hears the first sink.
    ToolProcess tool({"--input", "default", "--duration", "2", "--format", "json"},
                     dir.Path("err"));
    ASSERT_EQ(tool.Wait(), 0) << ReadBytes(dir.Path("err"));
    const auto counts = NoteCounts(ParseJsonLines(tool.out));
    EXPECT_GE(counts.count("E") ? counts.at("E") : 0, 1) << tool.out;
    EXPECT_EQ(counts.count("G"), 0u) << tool.out;
}

TEST_F(LiveAudioTool, LiveRecordsEqualThoseOfTheSavedFile) {
    Play("corvane_second", "G3");
    const std::string wav = dir.Path("live.wav");
    ToolProcess tool(
        {"--input", "Monitor of Second", "--duration", "4", "--format", "json", "--save", wav},
        dir.Path("err"));
    ASSERT_EQ(tool.Wait(), 0) << ReadBytes(dir.Path("err"));
    std::vector<JsonRecord> live = ParseJsonLines(tool.out);
    const Finished file = RunTool({"--format", "json", wav});
    ASSERT_EQ(file.exitCode, 0) << file.err;
    std::vector<JsonRecord> saved = ParseJsonLines(file.out);
    ASSERT_EQ(live.size(), 5u);
    ASSERT_EQ(saved.size(), live.size());
    for (std::size_t i = 0; i < live.size(); ++i) {
        live[i].erase("file");
        saved[i].erase("file");
        EXPECT_EQ(live[i], saved[i]) << "block " << i;
    }
}

TEST_F(LiveAudioTool, LiveFineRecordsEqualThoseOfTheSavedFile) {
    Play("corvane_second", "G3");
    const std::string wav = dir.Path("live.wav");
    ToolProcess tool({"--input", "Monitor of Second", "--duration", "2", "--fine", "--format",
                      "json", "--save", wav},
                     dir.Path("err"));
    ASSERT_EQ(tool.Wait(), 0) << ReadBytes(dir.Path("err"));
    std::vector<JsonRecord> live = ParseJsonLines(tool.out);
    const Finished file = RunTool({"--fine", "--format", "json", wav});
    ASSERT_EQ(file.exitCode, 0) << file.err;
    std::vector<JsonRecord> saved = ParseJsonLines(file.out);
    // 2 s are 88,200 samples: 43 steps of 2048.
    ASSERT_EQ(live.size(), 88200u / kFineStep);
    ASSERT_EQ(saved.size(), live.size());
    int named = 0;
    for (std::size_t i = 0; i < live.size(); ++i) {
        live[i].erase("file");
        saved[i].erase("file");
        EXPECT_EQ(live[i], saved[i]) << "reading " << i;
        if (live[i].at("noteLong") == "G") ++named;
    }
    EXPECT_GE(named, 10);
}

TEST_F(LiveAudioTool, SigintEndsTheRunWithWholeLinesAndAValidFile) {
    Play("corvane_second", "G3");
    const std::string wav = dir.Path("stopped.wav");
    ToolProcess tool({"--input", "Monitor of Second", "--format", "csv", "--save", wav},
                     dir.Path("err"));
    // The header, then two records.
    ASSERT_GE(tool.ReadLines(3, 10s), 3u) << ReadBytes(dir.Path("err"));
    tool.Signal(SIGINT);
    ASSERT_EQ(tool.Wait(), 0) << ReadBytes(dir.Path("err"));
    EXPECT_LT(tool.elapsed, 10s);
    ASSERT_FALSE(tool.out.empty());
    EXPECT_EQ(tool.out.back(), '\n');
    const std::vector<std::string> lines = SplitLines(tool.out);
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].rfind("Monitor of Second," + std::to_string(i - 1) + ",", 0), 0u)
            << lines[i];

    SF_INFO info{};
    SNDFILE* file = sf_open(wav.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    sf_close(file);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.channels, 1);
    EXPECT_GE(info.frames, static_cast<sf_count_t>((lines.size() - 1) * 32768));
    EXPECT_LT(info.frames, static_cast<sf_count_t>(lines.size() * 32768));
    // The file ends where the data does: its header was completed.
    EXPECT_EQ(ReadBytes(wav).size(), 44u + static_cast<std::size_t>(info.frames) * 2);
}

TEST_F(LiveAudioTool, UnknownOrAmbiguousNamesAreUsageErrorsListingTheDevices) {
    ASSERT_GE(LoadSink("corvane_twin", "Second"), 0);  // a second "Monitor of Second"
    struct Case {
        const char* device;
        const char* says;
    };
    for (const Case c : {Case{"Monitor of Nothing", "no input device named"},
                         Case{"Monitor of Second", "names 2 input devices"},
                         Case{"250", "no input device with id 250"}}) {
        SCOPED_TRACE(c.device);
        const Finished run = RunTool({"--input", c.device, "--duration", "1"});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Monitor of First"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("the input devices are:\ndefault "), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("\\x0a"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(LiveAudioTool, ALostDeviceEndsTheRunWithOneLine) {
    Play("corvane_second", "G3");
    ToolProcess tool({"--input", "Monitor of Second", "--format", "json"}, dir.Path("err"));
    ASSERT_GE(tool.ReadLines(1, 10s), 1u) << ReadBytes(dir.Path("err"));
    ASSERT_EQ(server.Pactl({"unload-module", std::to_string(second)}), 0);
    EXPECT_EQ(tool.Wait(), 1);
    const std::string err = ReadBytes(dir.Path("err"));
    EXPECT_EQ(SplitLines(err).size(), 1u) << err;
    EXPECT_NE(err.find("Monitor of Second: the input device is no longer available"),
              std::string::npos)
        << err;
    EXPECT_EQ(tool.out.back(), '\n');
}

// The records of a run on `device` for `seconds`, which must end well.
std::vector<JsonRecord> RecordsOf(const std::string& device, const std::string& seconds,
                                  const std::string& errPath) {
    ToolProcess tool({"--input", device, "--duration", seconds, "--format", "json"}, errPath);
    EXPECT_EQ(tool.Wait(), 0) << ReadBytes(errPath);
    return ParseJsonLines(tool.out);
}

// A new server at the same address, as after an update or a restart of the
// user's audio: the next runs list its inputs and record from its default
// input and from an input named as before.
TEST_F(LiveAudioTool, RunsAfterTheServerWasRestartedListAndRecord) {
    EXPECT_FALSE(RecordsOf("default", "1", dir.Path("err")).empty());
    server.Restart();
    ASSERT_TRUE(server.running);
    second = LoadSink("corvane_second", "Second");
    ASSERT_GE(second, 0);
    Play("corvane_first", "E2");
    Play("corvane_second", "G3");
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(IdOf("Monitor of Second").empty());

    struct RunCase {
        const char* device;
        const char* note;
    };
    for (const RunCase c : {RunCase{"default", "E"}, RunCase{"Monitor of Second", "G"}}) {
        SCOPED_TRACE(c.device);
        const auto counts = NoteCounts(RecordsOf(c.device, "2", dir.Path("err")));
        EXPECT_GE(counts.count(c.note) ? counts.at(c.note) : 0, 1);
    }
}

// Restarted during a run: the run ends with the loss in one line, and the
// next run records from the new server.
TEST_F(LiveAudioTool, AServerRestartedDuringARunEndsItAndTheNextRunRecords) {
    {
        ToolProcess tool({"--input", "default", "--format", "json"}, dir.Path("err"));
        ASSERT_GE(tool.ReadLines(1, 10s), 1u) << ReadBytes(dir.Path("err"));
        server.Restart();
        ASSERT_TRUE(server.running);
        EXPECT_EQ(tool.Wait(), 1);
        const std::string err = ReadBytes(dir.Path("err"));
        EXPECT_EQ(SplitLines(err).size(), 1u) << err;
        EXPECT_NE(err.find("default: the input device is no longer available"), std::string::npos)
            << err;
    }
    Play("corvane_first", "E2");
    const auto counts = NoteCounts(RecordsOf("default", "2", dir.Path("err")));
    EXPECT_GE(counts.count("E") ? counts.at("E") : 0, 1);
}

// A server that stops answering during a run (stopped, as a hung server
// is) delivers nothing more: the run gives up after the silent limit
// instead of waiting for its duration's audio forever.
TEST_F(LiveAudioTool, AServerThatStopsDuringARunEndsItAfterTheSilentLimit) {
    ToolProcess tool({"--input", "default", "--duration", "60", "--format", "json"},
                     dir.Path("err"));
    ASSERT_GE(tool.ReadLines(1, 10s), 1u) << ReadBytes(dir.Path("err"));
    server.Pause();
    const auto paused = Clock::now();
    const int status = tool.Wait();
    const auto waited = Clock::now() - paused;
    server.Resume();
    EXPECT_EQ(status, 1);
    EXPECT_GE(waited, 4s);
    EXPECT_LT(waited, 20s);
    const std::string err = ReadBytes(dir.Path("err"));
    EXPECT_EQ(err, "corvane-analyze: default: the input device delivered no audio for 5 s\n");
    // Every record printed before is whole.
    for (const std::string& line : SplitLines(tool.out)) EXPECT_EQ(line.back(), '}') << line;
}

// A server that takes the connection and answers nothing (stopped): the
// list and a run each give up after about a second, say why, and end with
// exit status 1 without a partial list.
TEST_F(LiveAudioTool, AServerThatDoesNotAnswerEndsTheListAndTheRunWithStatusOne) {
    server.Pause();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--list-inputs"},
          std::vector<std::string>{"--input", "default", "--duration", "1"}}) {
        SCOPED_TRACE(args[0]);
        ToolProcess tool(args, dir.Path("err"));
        EXPECT_EQ(tool.Wait(), 1);
        // One second of waiting, and the tool's own start and end around it.
        EXPECT_LT(tool.elapsed, 3s);
        EXPECT_EQ(tool.out, "");
        const std::string err = ReadBytes(dir.Path("err"));
        EXPECT_NE(err.find("cannot read the list of input devices"), std::string::npos) << err;
    }
    server.Resume();
}

}  // namespace
