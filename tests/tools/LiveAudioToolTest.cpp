// corvane-analyze --list-inputs and --input against a real PulseAudio server
// (the private one of scripts/with-virtual-audio.sh): two null sinks, the
// first one's monitor the default input, tones played into them with paplay,
// the tool run as a subprocess and stopped by its duration, by SIGINT or by
// its device going away.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "AudioFixture.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

pid_t Spawn(const std::vector<std::string>& args, int outFd = -1, const std::string& errPath = "") {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    if (!errPath.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

int WaitFor(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs a command and returns its standard output.
std::string Capture(const std::vector<std::string>& args, int* exitCode = nullptr) {
    int fds[2];
    if (pipe(fds) != 0) return "";
    const pid_t pid = Spawn(args, fds[1], "/dev/null");
    close(fds[1]);
    std::string text;
    char piece[4096];
    ssize_t n = 0;
    while ((n = read(fds[0], piece, sizeof piece)) > 0) text.append(piece, static_cast<size_t>(n));
    close(fds[0]);
    const int code = pid > 0 ? WaitFor(pid) : -1;
    if (exitCode) *exitCode = code;
    return text;
}

// corvane-analyze running with its stdout in a pipe the test reads line by
// line as the records come.
class ToolProcess {
public:
    ToolProcess(const std::vector<std::string>& args, const std::string& errPath) : err(errPath) {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::vector<std::string> argv = {CORVANE_ANALYZE_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        started = Clock::now();
        pid = Spawn(argv, fds[1], errPath);
        close(fds[1]);
        readFd = fds[0];
    }
    ~ToolProcess() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            WaitFor(pid);
        }
        if (readFd >= 0) close(readFd);
    }
    // Reads until `lines` whole lines arrived, the pipe closed, or `timeout`.
    std::size_t ReadLines(std::size_t lines, std::chrono::milliseconds timeout) {
        const auto deadline = Clock::now() + timeout;
        while (Lines() < lines && Clock::now() < deadline) {
            pollfd p{readFd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            char piece[4096];
            const ssize_t n = read(readFd, piece, sizeof piece);
            if (n <= 0) break;
            out.append(piece, static_cast<size_t>(n));
        }
        return Lines();
    }
    int Wait() {
        ReadLines(static_cast<std::size_t>(-1), 30s);
        const int code = WaitFor(pid);
        elapsed = Clock::now() - started;
        pid = -1;
        return code;
    }
    std::size_t Lines() const {
        std::size_t n = 0;
        for (char c : out) n += c == '\n';
        return n;
    }

    pid_t pid = -1;
    int readFd = -1;
    std::string out;
    std::string err;
    Clock::time_point started;
    Clock::duration elapsed{};
};

// Two null sinks, "First" (its monitor the default input) and "Second", for
// the life of the fixture; tones played into them.
class LiveAudioTool : public ::testing::Test {
protected:
    void SetUp() override {
        first = LoadSink("corvane_first", "First");
        second = LoadSink("corvane_second", "Second");
        ASSERT_FALSE(first.empty());
        ASSERT_FALSE(second.empty());
        Pactl({"set-default-source", "corvane_first.monitor"});
    }
    void TearDown() override {
        for (pid_t p : players) {
            kill(p, SIGTERM);
            WaitFor(p);
        }
        Pactl({"set-default-source", "vsink.monitor"});
        for (const std::string& module : {first, second, extra})
            if (!module.empty()) Pactl({"unload-module", module});
    }

    static std::string LoadSink(const std::string& name, const std::string& description) {
        std::string id =
            Capture({"pactl", "load-module", "module-null-sink", "sink_name=" + name, "rate=44100",
                     "sink_properties=device.description=" + description});
        while (!id.empty() && id.back() == '\n') id.pop_back();
        return id;
    }
    static void Pactl(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {"pactl"};
        argv.insert(argv.end(), args.begin(), args.end());
        Capture(argv);
    }

    // Plays `note` plucked again and again into `sink` until the test ends.
    void Play(const std::string& sink, const std::string& note) {
        const std::string file = dir.Path(note + ".wav");
        int made = -1;
        Capture({"sox", "-q", "-n", "-r", "44100", "-b", "16", "-c", "1", file, "synth", "1",
                 "pluck", note, "vol", "0.5", "repeat", "29"},
                &made);
        ASSERT_EQ(made, 0) << "sox could not make " << note;
        const pid_t p = Spawn({"paplay", "-d", sink, file});
        ASSERT_GT(p, 0);
        players.push_back(p);
    }

    std::vector<JsonRecord> Inputs() {
        return ParseJsonLines(Capture({CORVANE_ANALYZE_PATH, "--list-inputs", "--format", "json"}));
    }
    std::string IdOf(const std::string& name) {
        for (const JsonRecord& r : Inputs())
            if (r.at("name") == name) return r.at("id");
        return "";
    }

    std::string first;
    std::string second;
    std::string extra;
    std::vector<pid_t> players;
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
    const ToolRun file = RunTool({"--format", "json", wav});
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

TEST_F(LiveAudioTool, SigintEndsTheRunWithWholeLinesAndAValidFile) {
    Play("corvane_second", "G3");
    const std::string wav = dir.Path("stopped.wav");
    ToolProcess tool({"--input", "Monitor of Second", "--format", "csv", "--save", wav},
                     dir.Path("err"));
    // The header, then two records.
    ASSERT_GE(tool.ReadLines(3, 10s), 3u) << ReadBytes(dir.Path("err"));
    kill(tool.pid, SIGINT);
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
    extra = LoadSink("corvane_twin", "Second");  // a second "Monitor of Second"
    ASSERT_FALSE(extra.empty());
    struct Case {
        const char* device;
        const char* says;
    };
    for (const Case c : {Case{"Monitor of Nothing", "no input device named"},
                         Case{"Monitor of Second", "names 2 input devices"},
                         Case{"250", "no input device with id 250"}}) {
        SCOPED_TRACE(c.device);
        const ToolRun run = RunTool({"--input", c.device, "--duration", "1"});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Monitor of First"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("default "), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(LiveAudioTool, ALostDeviceEndsTheRunWithOneLine) {
    Play("corvane_second", "G3");
    ToolProcess tool({"--input", "Monitor of Second", "--format", "json"}, dir.Path("err"));
    ASSERT_GE(tool.ReadLines(1, 10s), 1u) << ReadBytes(dir.Path("err"));
    Pactl({"unload-module", second});
    second.clear();
    EXPECT_EQ(tool.Wait(), 1);
    const std::string err = ReadBytes(dir.Path("err"));
    EXPECT_EQ(SplitLines(err).size(), 1u) << err;
    EXPECT_NE(err.find("Monitor of Second: the input device is no longer available"),
              std::string::npos)
        << err;
    EXPECT_EQ(tool.out.back(), '\n');
}

}  // namespace
