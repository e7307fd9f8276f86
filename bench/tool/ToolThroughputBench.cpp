// Throughput of the file analysis, one thread, one block after another.
// "audio_s" counts seconds of recording analysed per second of work.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FileAnalysis.h"
#include "NoteNames.h"
#include "RecordWriter.h"
#include "analysis/PitchAnalyzer.h"
#include "tests/support/PluckedString.h"

namespace {

constexpr double kSeconds = 60.0;

// Plucked open strings in turn, three seconds each, their bursts drawn from
// one generator.
std::vector<double> OpenStringsInTurn(int rate) {
    const double strings[] = {82.407, 110.0, 146.832, 195.998, 246.942, 329.628};
    std::mt19937 random(1);
    std::vector<double> out;
    // At 44,100 Hz this is 2,646,000 samples, twenty notes of 132,300; the list of strings starts
    // over after the sixth. The min below cuts a last note that would run past the total.
    const auto total = static_cast<std::size_t>(kSeconds * rate);
    for (std::size_t n = 0; out.size() < total; ++n) {
        const auto length =
            std::min<std::size_t>(static_cast<std::size_t>(3 * rate), total - out.size());
        const std::vector<double> plucked =
            testsupport::PluckedString(strings[n % 6], length, random,
                                       {.rate = static_cast<double>(rate),
                                        .amplitude = 0.4,
                                        .noise = testsupport::PluckNoise::Top24Bits,
                                        .damping = 0.998});
        out.insert(out.end(), plucked.begin(), plucked.end());
    }
    return out;
}

// Recordings written once per run into a scratch directory.
class Recordings {
public:
    Recordings() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
        // mkdtemp replaces the six X's in the string itself, so dir is taken from pattern only
        // after the call.
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        dir = pattern;
        const std::vector<double> at44 = OpenStringsInTurn(44100);
        // Full scale 1.0 maps to 32,767, so 0.4 becomes 13,107. These samples feed AnalyzerOnly
        // from memory.
        for (double v : at44) mono16.push_back(static_cast<std::int16_t>(std::lround(v * 32767.0)));
        Write(Path("mono16.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, at44);
        Write(Path("mono16.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 1, at44);
        std::vector<double> stereo;
        // Interleaves two equal channels, so the vector holds two values for each frame.
        for (double v : at44) stereo.insert(stereo.end(), {v, v});
        Write(Path("stereo-float.wav"), SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, stereo);
        Write(Path("mono-48k.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1,
              OpenStringsInTurn(48000));
    }
    ~Recordings() {
        // The error_code form reports a failed removal without throwing, which a destructor must
        // not do.
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }

    std::vector<std::int16_t> mono16;

private:
    static void Write(const std::string& path, int format, int rate, int channels,
                      const std::vector<double>& data) {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = format;
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        if (f == nullptr) std::abort();
        // This call counts single values, not frames, so the vector's size is right for stereo as
        // well.
        sf_write_double(f, data.data(), static_cast<sf_count_t>(data.size()));
        sf_close(f);
    }
    std::string dir;
};

// Built on the first call and kept until the program exits, when the directory is removed. The
// benchmarks call it before their loops, so making the files is not timed.
Recordings& Files() {
    static Recordings recordings;
    return recordings;
}

const NoteNames& Names() {
    // The analyzer is a temporary that is gone once names has been constructed.
    static const NoteNames names(*std::make_unique<CPitchAnalyzer>());
    return names;
}

void SetAudioCounter(benchmark::State& state) {
    // The rate counter divides by the measured time: ten passes of 60 s in 2 s of work show as
    // 300. It needs the final iteration count and is therefore set after the loop.
    state.counters["audio_s"] = benchmark::Counter(
        kSeconds * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The whole tool path: decode, convert, analyse, format, write to /dev/null.
void WholeFile(benchmark::State& state, const char* file, OutputFormat format) {
    const std::string path = Files().Path(file);
    std::FILE* sink = std::fopen("/dev/null", "w");
    RecordWriter writer(format, 0, Names(), sink);
    for (auto _ : state) {
        std::string error;
        if (!AnalyzeFile(path, AnalyzerSettings{}, writer, nullptr, error)) {
            // After the error is reported the loop has to be left by hand.
            state.SkipWithError(error.c_str());
            break;
        }
    }
    // The writer uses sink, so it is flushed before the file is closed.
    writer.Flush();
    std::fclose(sink);
    SetAudioCounter(state);
}

// The analyzer alone, fed from memory in blocks: the floor for the tool.
void AnalyzerOnly(benchmark::State& state) {
    const std::vector<std::int16_t>& samples = Files().mono16;
    for (auto _ : state) {
        // Each pass starts with a new analyzer, whose construction and first-frame setup are part
        // of the time.
        auto analyzer = std::make_unique<CPitchAnalyzer>();
        const std::size_t block = analyzer->fftSize;
        // Only whole blocks are fed: with 32,768 samples to a block, 80 fit and the last 24,560
        // samples are left out.
        for (std::size_t start = 0; start + block <= samples.size(); start += block) {
            analyzer->WriteSamples(reinterpret_cast<const BYTE*>(samples.data() + start),
                                   static_cast<std::uint32_t>(block * 2));
            // Takes frames until none is ready, since one write may complete more than one.
            while (analyzer->ComputeSpectrumFrame() == 1)
                benchmark::DoNotOptimize(analyzer->DetectPitch());
        }
    }
    SetAudioCounter(state);
}

}  // namespace

BENCHMARK(AnalyzerOnly)->Unit(benchmark::kMillisecond);
// The three wav16 runs read the same file and differ only in the output format.
BENCHMARK_CAPTURE(WholeFile, wav16_csv, "mono16.wav", OutputFormat::Csv)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeFile, wav16_json, "mono16.wav", OutputFormat::Json)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeFile, wav16_text, "mono16.wav", OutputFormat::Text)
    ->Unit(benchmark::kMillisecond);
// Holds the same signal as mono16.wav, so the difference from wav16_csv shows the cost of FLAC
// decoding.
BENCHMARK_CAPTURE(WholeFile, flac16_csv, "mono16.flac", OutputFormat::Csv)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeFile, stereo_float_csv, "stereo-float.wav", OutputFormat::Csv)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WholeFile, resampled_48k_csv, "mono-48k.wav", OutputFormat::Csv)
    ->Unit(benchmark::kMillisecond);
