// The software part of a start click on the real sound server: the device is
// queried, opened, given its four blocks and started (the stream is then
// running at the server), as the tuner's start does; the stop that follows
// is not timed. The first connection to the server is timed apart.
// Run it under scripts/with-virtual-audio.sh.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "capture/WaveFormat.h"
#include "capture/WaveInDevice.h"
#include "platform/core/MessageBox.h"
#include "platform/system/SystemWaveIn.h"

namespace {

void StartAndStop(CWaveInDevice& device, benchmark::State& state) {
    if (!(device.Query() && device.Open(nullptr) && device.QueueBuffers() && device.Start()))
        state.SkipWithError("the device did not start");
    state.PauseTiming();
    device.Reset();
    device.Close();
    state.ResumeTiming();
}

// The first start of a run: the driver choice connects to the server first.
void FirstStartClick(benchmark::State& state) {
    platform::MessageBoxRecorder messages;
    CWaveFormat format;
    std::int32_t deviceId = static_cast<std::int32_t>(WAVE_MAPPER);
    for (auto _ : state) {
        state.PauseTiming();
        platform::SetWaveInDriver(platform::CreateSystemWaveInDriver());
        CWaveInDevice device;
        device.SetFormat(&format);
        device.SetDeviceIdSource(&deviceId);
        state.ResumeTiming();
        StartAndStop(device, state);
    }
    platform::SetWaveInDriver(nullptr);
}
BENCHMARK(FirstStartClick)->Unit(benchmark::kMillisecond)->Iterations(20);

void StartClick(benchmark::State& state) {
    platform::MessageBoxRecorder messages;
    platform::SetWaveInDriver(platform::CreateSystemWaveInDriver());
    CWaveFormat format;
    std::int32_t deviceId = static_cast<std::int32_t>(WAVE_MAPPER);
    CWaveInDevice device;
    device.SetFormat(&format);
    device.SetDeviceIdSource(&deviceId);
    waveInGetNumDevs();
    for (auto _ : state) StartAndStop(device, state);
    platform::SetWaveInDriver(nullptr);
}
BENCHMARK(StartClick)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
