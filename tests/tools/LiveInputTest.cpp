// corvane-analyze's live input, called in-process on the scripted wave-input
// driver: a test thread delivers audio while the run polls, so the capture
// path, its failures and its stops run without a sound server.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "AudioFixture.h"
#include "InputList.h"
#include "LiveInput.h"
#include "platform/core/ScriptedWaveIn.h"

namespace {

using platform::WaveInScript;
// Pluck gets this rate, and the tests use it to turn seconds into sample counts.
constexpr int kRate = 44100;

// Gives an empty vector and a zeroed info when the file cannot be opened, so a missing file shows
// up as a failed size or count check. The buffer is sized in frames while sf_read_short counts
// items, so this holds for mono files only.
std::vector<std::int16_t> ReadWav(const std::string& path, SF_INFO& info) {
    info = SF_INFO{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return {};
    std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames));
    sf_read_short(file, samples.data(), info.frames);
    sf_close(file);
    return samples;
}

// The static is built on first use, and that initialisation is thread-safe, which matters because
// LiveRun calls this from its runner thread. The temporary analyzer is destroyed as soon as the
// names are built.
const NoteNames& Names() {
    static const NoteNames names(*std::make_unique<CPitchAnalyzer>());
    return names;
}

// One live run on its own thread, with a feeder that delivers `audio` as the
// device records it (a little faster than real time, never more than the queued
// capture blocks take).
class LiveRun {
public:
    LiveRun(std::shared_ptr<WaveInScript> script_, InputDevice input_, LiveSettings settings_)
        : script(std::move(script_)), input(std::move(input_)), settings(std::move(settings_)) {
        out = std::tmpfile();
        err = std::tmpfile();
    }
    // A test that leaves early through a failed ASSERT still has threads running. Setting stop
    // first lets the run end by itself, and the files are closed only after Join because the
    // runner writes to them.
    ~LiveRun() {
        stop = true;
        Join();
        std::fclose(out);
        std::fclose(err);
    }

    // Call once per object: assigning to a thread that is still joinable terminates the program.
    // Both threads use this object through `this`, so it must stay in place until Join. With empty
    // audio the feeder finishes at once.
    void Start(std::vector<std::int16_t> audio) {
        runner = std::thread([this] {
            // status is a plain int written by the runner, so read it only after Join.
            status = AnalyzeLiveInput(input, settings, Names(), out, err, stop);
            finished = true;
        });
        feeder = std::thread([this, audio = std::move(audio)] { Feed(audio); });
    }
    // Waits until the feeder has delivered everything (or the run ended).
    void WaitFed() {
        while (!fed && !finished) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The order matters. The feeder must go on delivering until the run has ended, and only then
    // is it told to stop, since it would otherwise wait forever on a device that is no longer
    // started. The joinable checks let the destructor call this again after a test has.
    void Join() {
        if (runner.joinable()) runner.join();
        feederStop = true;
        if (feeder.joinable()) feeder.join();
    }

    std::shared_ptr<WaveInScript> script;
    InputDevice input;
    LiveSettings settings;
    std::FILE* out;
    std::FILE* err;
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    std::atomic<bool> fed{false};
    // Stays -1 until the run returns, so it cannot be mistaken for the 0 or 1 that the tests
    // expect.
    int status = -1;

private:
    // Runs on the feeder thread. If every piece is accepted whole, 5 s of audio is 220500 samples,
    // or 100 pieces, and takes at least 4 s to deliver.
    void Feed(const std::vector<std::int16_t>& audio) {
        constexpr std::size_t kPiece = 2205;  // 50 ms
        std::size_t done = 0;
        while (!feederStop && done < audio.size()) {
            // Audio offered before the run has started the device would not be recorded, so
            // nothing is consumed until then.
            if (!script->IsStarted()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            const std::size_t n = std::min(kPiece, audio.size() - done);
            // Only what the driver accepted moves the position on, so samples it did not take are
            // offered again in the next round.
            done += script->Deliver(reinterpret_cast<const BYTE*>(audio.data() + done),
                                    n * sizeof(std::int16_t));
            // About real time (50 ms every 40 ms): the capture ring must not be
            // overrun while a slow pass (sanitizer builds) holds up the poll.
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        // Also set when feederStop cut the delivery short. It says that the driver has the audio,
        // not that the run has analyzed it.
        fed = true;
    }

    std::atomic<bool> feederStop{false};
    std::thread runner;
    std::thread feeder;
};

// The first half is E2 and the rest A2. The second length is what remains after the first, so the
// two add up to `seconds`.
std::vector<std::int16_t> Strings(double seconds) {
    std::vector<double> audio = Pluck(82.41, seconds / 2, kRate, 1);
    const std::vector<double> a2 = Pluck(110.0, seconds - seconds / 2, kRate, 2);
    audio.insert(audio.end(), a2.begin(), a2.end());
    return ToShorts(audio);
}

class LiveInput : public ::testing::Test {
protected:
    void SetUp() override {
        script = WaveInScript::Install();
        script->SetDevices({{"Line In", true}, {"\x83\x7d\x83\x43\x83\x4e", true}});  // マイク
    }
    void TearDown() override { platform::SetWaveInDriver(nullptr); }

    // ASSERT cannot be used in a function that returns a value, so an unknown key records a
    // failure and the test goes on with an empty InputDevice.
    InputDevice Device(const std::string& key) {
        std::string error;
        auto input = ResolveInput(ListInputs(), key, error);
        EXPECT_TRUE(input.has_value()) << error;
        return input.value_or(InputDevice{});
    }

    std::shared_ptr<WaveInScript> script;
    ScratchDir dir;
};

TEST_F(LiveInput, RecordsAndSavedAudioAreTheAnalyzersOwnForTheDuration) {
    LiveSettings settings;
    settings.format = OutputFormat::Json;
    settings.duration = 4.0;
    settings.savePath = dir.Path("live.wav");
    // One second more than the duration, so that the duration ends the run and not a lack of
    // audio.
    const std::vector<std::int16_t> audio = Strings(5.0);
    LiveRun run(script, Device("1"), settings);
    run.Start(audio);
    run.Join();
    ASSERT_EQ(run.status, 0) << ReadAll(run.err);
    EXPECT_EQ(ReadAll(run.err), "");

    // Exactly four seconds reached the analysis and the file, from the
    // first sample recorded.
    SF_INFO info;
    const std::vector<std::int16_t> saved = ReadWav(settings.savePath, info);
    EXPECT_EQ(info.samplerate, kRate);
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    ASSERT_EQ(saved.size(), 4u * kRate);
    // The size check above makes this range safe: audio holds 220500 samples, more than the 176400
    // saved.
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), audio.begin()));

    const std::vector<JsonRecord> records = ParseJsonLines(ReadAll(run.out));
    // The reference is computed from the saved file, so a difference can only come from the live
    // path or from how its records are written.
    const std::vector<PitchResult> direct = AnalyzeDirectly(saved);
    ASSERT_EQ(records.size(), 5u);  // 4 s hold five whole blocks of 32768
    ASSERT_EQ(direct.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE("block " + std::to_string(i));
        EXPECT_EQ(records[i].at("file"), "マイク");
        EXPECT_EQ(records[i].at("block"), std::to_string(i));
        // Compared exactly, so the printed number must read back as the same double. Block 1
        // starts at 32768 / 44100, about 0.743 s.
        EXPECT_EQ(std::strtod(records[i].at("time").c_str(), nullptr),
                  static_cast<double>(i) * 32768.0 / kRate);
        EXPECT_EQ(std::strtod(records[i].at("frequency").c_str(), nullptr), direct[i].frequency);
        EXPECT_EQ(records[i].at("noteIndex"), std::to_string(direct[i].noteIndex));
    }
    // With 2.5 s of each note, A2 begins at sample 110250. Blocks 0 to 2 end at 98304 and hold
    // only E2, block 3 holds the change, and block 4 starts at 131072, well inside A2.
    EXPECT_EQ(records.front().at("noteIndex"), "20");  // E2
    EXPECT_EQ(records.back().at("noteIndex"), "25");   // A2
    // The device was reset and closed.
    EXPECT_FALSE(script->IsOpen());
    EXPECT_GE(script->CountOf(WaveInScript::Call::Reset), 1u);
}

TEST_F(LiveInput, AStopEndsTheRunWithWholeRecordsAndACompleteFile) {
    LiveSettings settings;
    settings.format = OutputFormat::Csv;
    settings.savePath = dir.Path("stopped.wav");
    LiveRun run(script, Device("default"), settings);
    run.Start(Strings(3.0));
    run.WaitFed();
    // The last piece has only just reached the driver, so the run gets some polls to take it in
    // before the stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    run.stop = true;
    run.Join();
    ASSERT_EQ(run.status, 0) << ReadAll(run.err);
    EXPECT_FALSE(script->IsOpen());

    const std::string out = ReadAll(run.out);
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), '\n');
    const std::vector<std::string> lines = SplitLines(out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("file,block,", 0), 0u);
    // What the run printed is what its file gives.
    SF_INFO info;
    const std::vector<std::int16_t> saved = ReadWav(settings.savePath, info);
    // The header line is not a record. 3 s is 132300 samples, just over four blocks of 32768, so
    // losing a short tail at the stop can cost a record; the count is therefore taken from the
    // saved length and not fixed at four.
    EXPECT_EQ(lines.size() - 1, saved.size() / 32768);
    EXPECT_LE(saved.size(), 3u * kRate);
    const std::vector<PitchResult> direct = AnalyzeDirectly(saved);
    ASSERT_EQ(direct.size(), lines.size() - 1);
    for (std::size_t i = 0; i < direct.size(); ++i) {
        EXPECT_EQ(lines[i + 1].rfind("default," + std::to_string(i) + ",", 0), 0u) << lines[i + 1];
    }
}

// One step of opening the device that is made to fail, with a part of the message it must give.
struct FailureCase {
    const char* name;
    WaveInScript::Call call;
    const char* says;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class LiveFailure : public LiveInput, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LiveFailure, OneLineOnStderrAndTheDeviceClosed) {
    // For Add the failure is set for the third call, when two blocks are already queued on an open
    // device; the other steps fail at their first call.
    script->Fail(GetParam().call, GetParam().call == WaveInScript::Call::Add ? 2 : 0);
    LiveSettings settings;
    LiveRun run(script, Device("0"), settings);
    run.Start({});
    run.Join();
    EXPECT_EQ(run.status, 1);
    const std::string err = ReadAll(run.err);
    EXPECT_EQ(SplitLines(err).size(), 1u) << err;
    EXPECT_EQ(err.rfind("corvane-analyze: Line In: ", 0), 0u) << err;
    EXPECT_NE(err.find(GetParam().says), std::string::npos) << err;
    EXPECT_EQ(ReadAll(run.out), "");
    EXPECT_FALSE(script->IsOpen());
    // All three steps come before recording starts, so a failure in any of them must leave the
    // device never started.
    EXPECT_EQ(script->CountOf(WaveInScript::Call::Start), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, LiveFailure,
    ::testing::Values(FailureCase{"Query", WaveInScript::Call::Query, "16-bit mono 44100 Hz"},
                      FailureCase{"Open", WaveInScript::Call::Open, "cannot open"},
                      FailureCase{"ThirdAdd", WaveInScript::Call::Add, "cannot queue"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(LiveInput, ALostDeviceEndsTheRunWithOneLineAndWholeRecords) {
    LiveSettings settings;
    settings.format = OutputFormat::Json;
    settings.savePath = dir.Path("lost.wav");
    LiveRun run(script, Device("0"), settings);
    run.Start(Strings(2.0));
    run.WaitFed();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Neither a duration nor a stop is set, so the loss alone must end the run; otherwise Join
    // would not return.
    ASSERT_TRUE(script->LoseDevice());
    run.Join();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ReadAll(run.err),
              "corvane-analyze: Line In: the input device is no longer available\n");
    EXPECT_FALSE(script->IsOpen());
    const std::vector<JsonRecord> records = ParseJsonLines(ReadAll(run.out));
    SF_INFO info;
    // The 2 s delivered are 88200 samples, so at most two whole blocks; the remainder reaches the
    // file but gives no record.
    EXPECT_EQ(records.size(), ReadWav(settings.savePath, info).size() / 32768);
}

// A device that stops delivering without a word (a hung sound server, or
// one that died under a system that reports nothing) ends a run that has no
// duration after the silent limit, with whole records and a complete file.
TEST_F(LiveInput, ADeviceThatDeliversNothingMoreEndsTheRun) {
    LiveSettings settings;
    settings.format = OutputFormat::Json;
    settings.savePath = dir.Path("silent.wav");
    // Far above the 40 ms between the feeder's pieces, so only the end of the audio should trigger
    // it, and short enough to keep the test quick.
    settings.silentLimit = std::chrono::milliseconds(600);
    LiveRun run(script, Device("0"), settings);
    run.Start(Strings(1.6));
    run.Join();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ReadAll(run.err),
              "corvane-analyze: Line In: the input device delivered no audio for 0.6 s\n");
    EXPECT_FALSE(script->IsOpen());
    SF_INFO info;
    const std::vector<std::int16_t> saved = ReadWav(settings.savePath, info);
    // What the device delivered reached the file, but for the last moment
    // that the capture keeps behind the recording position.
    EXPECT_GT(saved.size(), Strings(1.6).size() / 2);
    EXPECT_LE(saved.size(), Strings(1.6).size());
    // More than half of 70560 samples is more than one block of 32768, so at least one record is
    // really compared here.
    EXPECT_EQ(ParseJsonLines(ReadAll(run.out)).size(), saved.size() / 32768);
}

TEST_F(LiveInput, AStartTheDeviceRefusesIsAFailedOpen) {
    // Unlike the LiveFailure cases, the device is already open when this step fails, and the user
    // still gets the message of a failed open.
    script->Fail(WaveInScript::Call::Start);
    LiveRun run(script, Device("0"), LiveSettings{});
    run.Start({});
    run.Join();
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ReadAll(run.err), "corvane-analyze: Line In: cannot open the input device\n");
    EXPECT_FALSE(script->IsOpen());
    EXPECT_EQ(ReadAll(run.out), "");
}

TEST_F(LiveInput, AFileThatCannotBeCreatedStopsBeforeTheDeviceOpens) {
    LiveSettings settings;
    settings.savePath = dir.Path("no-such-dir/live.wav");
    LiveRun run(script, Device("0"), settings);
    run.Start({});
    run.Join();
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(ReadAll(run.err).find("cannot create"), std::string::npos);
    // The file is created before the device is touched, so a bad path never opens the input.
    EXPECT_EQ(script->CountOf(WaveInScript::Call::Open), 0u);
}

TEST_F(LiveInput, DevicesAreChosenByIdOrExactName) {
    // Two devices share a name on purpose: that name is ambiguous, while their ids 0 and 2 still
    // tell them apart.
    script->SetDevices({{"Line In", true}, {"Monitor of A", true}, {"Line In", true}});
    std::vector<InputDevice> inputs = ListInputs();
    ASSERT_EQ(inputs.size(), 4u);
    // The scripted driver knows no system default; say it is the monitor.
    EXPECT_FALSE(inputs[2].systemDefault);
    // The default entry comes first, so index 2 is the device with id 1. Only this local list
    // changes, and it is the one passed to ResolveInput below.
    inputs[2].systemDefault = true;
    EXPECT_EQ(FormatInputList(inputs, OutputFormat::Json),
              "{\"id\":\"default\",\"name\":\"default\",\"systemDefault\":false}\n"
              "{\"id\":\"0\",\"name\":\"Line In\",\"systemDefault\":false}\n"
              "{\"id\":\"1\",\"name\":\"Monitor of A\",\"systemDefault\":true}\n"
              "{\"id\":\"2\",\"name\":\"Line In\",\"systemDefault\":false}\n");
    struct Case {
        const char* text;
        UINT id;  // WAVE_MAPPER for default; 99: no device
        const char* says;
    };
    // The long numbers must not wrap into a valid id: 18446744073709551615 is the largest 64-bit
    // value and cut to 32 bits would equal WAVE_MAPPER, and the next one does not fit 64 bits at
    // all. The last two show that names match by case and in full.
    const Case cases[] = {
        {"default", WAVE_MAPPER, ""},
        {"0", 0, ""},
        {"2", 2, ""},
        {"Monitor of A", 1, ""},
        {"Line In", 99, "names 2 input devices"},
        {"3", 99, "no input device with id 3"},
        {"18446744073709551615", 99, "no input device with id"},
        {"99999999999999999999999", 99, "no input device with id"},
        {"monitor of a", 99, "no input device named"},
        {"Monitor of", 99, "no input device named"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const std::optional<InputDevice> input = ResolveInput(inputs, c.text, error);
        if (c.id == 99) {
            EXPECT_FALSE(input.has_value());
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
        } else {
            // ASSERT, because the next line dereferences the result.
            ASSERT_TRUE(input.has_value()) << error;
            EXPECT_EQ(input->id, c.id);
        }
    }
    // Without devices only the default input can be asked for (and fails to
    // open with its own message).
    script->SetDevices({});
    EXPECT_TRUE(ListInputs().empty());
    std::string error;
    EXPECT_EQ(ResolveInput({}, "default", error)->id, WAVE_MAPPER);
    EXPECT_FALSE(ResolveInput({}, "0", error).has_value());
    // With an empty list the message says so, instead of blaming the id that was asked for.
    EXPECT_EQ(error, "there is no input device");
}

}  // namespace
