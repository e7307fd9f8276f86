// What one audio callback costs on the real-time thread, and what one poll of
// the worker costs to move 100 ms of audio into the analyzer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "capture/CaptureTransfer.h"
#include "platform/core/CaptureQueue.h"
#include "platform/core/ScriptedWaveIn.h"

namespace {

void CaptureCallback(benchmark::State& state) {
    const auto frames = static_cast<std::size_t>(state.range(0));
    std::vector<std::vector<char>> blocks(4, std::vector<char>(65536));
    std::vector<WAVEHDR> headers(4);
    platform::CaptureQueue queue(nullptr, nullptr, 2);
    // A header comes back only once the notifier has handed it on; until
    // then the queue refuses it, and it is offered again at the next call.
    auto add = [&](WAVEHDR& header) {
        header.dwFlags = WHDR_PREPARED | WHDR_INQUEUE;
        header.dwBytesRecorded = 0;
        if (!queue.Add(header)) header.dwFlags = WHDR_PREPARED | WHDR_DONE;
        return (header.dwFlags & WHDR_INQUEUE) != 0;
    };
    for (std::size_t i = 0; i < 4; ++i) {
        headers[i].lpData = blocks[i].data();
        headers[i].dwBufferLength = 65536;
        add(headers[i]);
    }
    queue.Resume();
    const std::vector<std::int16_t> audio(frames, 1000);
    std::int64_t filled = 0;
    for (auto _ : state) {
        queue.Capture(reinterpret_cast<const BYTE*>(audio.data()), frames);
        // Giving full headers back, as the window does, costs a few flag tests.
        for (WAVEHDR& header : headers)
            if ((header.dwFlags & WHDR_DONE) && add(header)) ++filled;
    }
    queue.Stop();
    // Each full header is 32,768 frames: shows that no frame was dropped.
    state.counters["frames_taken"] = static_cast<double>(filled) * 32768.0;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * frames));
}
BENCHMARK(CaptureCallback)->Arg(256)->Arg(1024)->Arg(4096);

// One worker poll in steady state: 4,410 frames (100 ms) recorded since the
// previous poll are copied out of the capture blocks and zeroed.
void TransferPoll(benchmark::State& state) {
    auto script = platform::WaveInScript::Install();
    script->SetDevices({{"Mic", true}});
    CWaveFormat format;
    std::int32_t deviceId = -1;
    CWaveInDevice device;
    device.SetFormat(&format);
    device.SetDeviceIdSource(&deviceId);
    device.Open(nullptr);
    device.QueueBuffers();
    device.Start();
    CPitchAnalyzer analyzer;
    CCaptureTransfer transfer(device, analyzer);
    transfer.SetFormat(&format);
    transfer.startLag = format.MillisecondsToSamples(200);
    transfer.ResetLastPosition();
    DWORD position = transfer.startLag;
    for (auto _ : state) {
        position += 4410;
        script->SetPosition(position);
        transfer.TransferCaptured();
        // The analyzer's ring is emptied as the analysis would.
        analyzer.readPos = analyzer.writePos;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 8820);
    device.Reset();
    device.Close();
    platform::SetWaveInDriver(nullptr);
}
BENCHMARK(TransferPoll);

}  // namespace
