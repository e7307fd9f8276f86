// Spectrum frame, detection pass and the 32,768-point transform of the
// engine, and FFTW's complex transform of the same block for comparison.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "analysis/PitchAnalyzer.h"

namespace {

// Counted in samples; the byte vectors hold two bytes for each, so a block is 65,536 bytes.
constexpr int kBlock = 32768;
constexpr double kPi = 3.141592653589793;

// One block of a decaying A2 string with overtones and a little noise.
std::vector<BYTE> RealisticBlock() {
    // The fixed seed makes every call return the same bytes, so all the benchmarks here work on
    // the same signal.
    std::mt19937 random(1);
    std::normal_distribution<double> noise(0.0, 30.0);
    std::vector<BYTE> bytes(2 * kBlock);
    for (int i = 0; i < kBlock; ++i) {
        const double t = i / 44100.0;
        double v = 0.0;
        for (int h = 1; h <= 8; ++h) v += 6000.0 / h * std::sin(2.0 * kPi * 110.0 * h * t);
        // The overtone amplitudes add up to about 16,300 at most, which leaves the noise ample
        // room before the 16-bit cast below could overflow.
        v = v * std::exp(-t) + noise(random);
        // The unsigned step keeps the bit pattern for the split into low and high byte: -2 becomes
        // 0xFFFE and is stored as FE, FF.
        const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
        bytes[2 * i] = static_cast<BYTE>(u & 0xFF);
        bytes[2 * i + 1] = static_cast<BYTE>(u >> 8);
    }
    return bytes;
}

void BM_SpectrumFrame(benchmark::State& state) {
    auto a = std::make_unique<CPitchAnalyzer>();
    const std::vector<BYTE> block = RealisticBlock();
    // Fill the ring so that a whole block always waits; the tables are built
    // by the first frame, outside the timed loop.
    a->WriteSamples(block.data(), kBlock * 2);
    a->ComputeSpectrumFrame();
    for (auto _ : state) {
        state.PauseTiming();
        // The refill stays outside the timing, so that only the frame itself is measured.
        a->WriteSamples(block.data(), kBlock * 2);
        state.ResumeTiming();
        benchmark::DoNotOptimize(a->ComputeSpectrumFrame());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpectrumFrame)->Unit(benchmark::kMicrosecond);

void BM_DetectPitch(benchmark::State& state) {
    auto a = std::make_unique<CPitchAnalyzer>();
    const std::vector<BYTE> block = RealisticBlock();
    a->WriteSamples(block.data(), kBlock * 2);
    // One frame is computed before the loop and every pass searches that same spectrum, so the
    // time holds no transform.
    a->ComputeSpectrumFrame();
    a->SetRange(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(a->DetectPitch());
}
BENCHMARK(BM_DetectPitch)
    ->Arg(ToInt(EmphasisRange::Low))
    ->Arg(ToInt(EmphasisRange::Middle))
    ->Arg(ToInt(EmphasisRange::High))
    ->Unit(benchmark::kMicrosecond);

std::vector<double> WindowedSamples() {
    const std::vector<BYTE> bytes = RealisticBlock();
    std::vector<double> re(kBlock);
    for (int i = 0; i < kBlock; ++i) {
        // Joins the bytes low first; the cast brings the sign back: FE, FF gives 65,534, which
        // becomes -2. The values stay unscaled and no window factor is applied.
        re[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return re;
}

void BM_CFftForward(benchmark::State& state) {
    CFft fft;
    const std::vector<double> input = WindowedSamples();
    std::vector<double> re(input), im(kBlock, 0.0);
    fft.Forward(kBlock, re.data(), im.data());  // builds the tables
    for (auto _ : state) {
        state.PauseTiming();
        // The transform is handed these arrays to work in, so each round starts again from the
        // real input and a zero imaginary part.
        re = input;
        std::fill(im.begin(), im.end(), 0.0);
        state.ResumeTiming();
        benchmark::DoNotOptimize(fft.Forward(kBlock, re.data(), im.data()));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CFftForward)->Unit(benchmark::kMicrosecond);

void BM_FftwForward(benchmark::State& state) {
    auto* data = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * kBlock));
    // Planning with FFTW_MEASURE overwrites the array, so the samples are filled in only
    // afterwards. Input and output are the same array, which is why the loop refills it before
    // each run.
    fftw_plan plan = fftw_plan_dft_1d(kBlock, data, data, FFTW_FORWARD, FFTW_MEASURE);
    const std::vector<double> input = WindowedSamples();
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kBlock; ++i) {
            data[i][0] = input[i];
            data[i][1] = 0.0;
        }
        state.ResumeTiming();
        fftw_execute(plan);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(plan);
    fftw_free(data);
}
BENCHMARK(BM_FftwForward)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
