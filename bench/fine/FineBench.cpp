// The fine reader's cost: one second of a plucked string (with noise), and one
// second of noise alone, read in the tuner's chunks; the goal is at most 5 ms
// per second of audio.
#include <benchmark/benchmark.h>

#include "analysis/FineReading.h"
#include "tests/support/FineSet.h"

namespace {

std::vector<std::int16_t> Second(bool note, double f0) {
    testsupport::FineRecording r;
    r.seconds = 1.5;
    r.noise = testsupport::FineNoise::White;
    r.snrDb = 35;
    r.noiseRms = 300;
    if (note) {
        testsupport::FineNote n;
        n.f0 = f0;
        n.onset = 0.0;
        r.notes.push_back(n);
    }
    testsupport::FineTake take = testsupport::MakeFineTake(r);
    return std::vector<std::int16_t>(take.samples.begin() + 22050, take.samples.end());
}

void ReadOneSecond(benchmark::State& state, bool note, double f0) {
    const std::vector<std::int16_t> samples = Second(note, f0);
    CFineReader reader;
    std::vector<FineReading> readings;
    for (auto _ : state) {
        readings.clear();
        for (std::size_t at = 0; at < 44100; at += 441)
            reader.Push(samples.data() + at, 441, readings);
        benchmark::DoNotOptimize(readings.data());
    }
    state.counters["readings"] = static_cast<double>(readings.size());
}

}  // namespace

BENCHMARK_CAPTURE(ReadOneSecond, LowB, true, 30.868)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadOneSecond, GuitarLowE, true, 82.407)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadOneSecond, HighE, true, 1318.51)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadOneSecond, NoiseAlone, false, 0.0)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
