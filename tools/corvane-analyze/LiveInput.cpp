/*
 * Runs one live session as a polling loop. The capture objects fill the analyzer's ring; the loop
 * then reads the newly filled bytes again for the saved file and the fine reader, while the
 * analyzer takes whole blocks from the ring itself. The byte count `takenBytes` ties these
 * together: it enforces the duration, decides when a block is due and gives the totals of the
 * summary. Afterwards the capture ends first, the summary follows, and the flags set on the way
 * decide the exit status.
 */
#include "LiveInput.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "PcmSource.h"
#include "PolledReceiver.h"
#include "RecordWriter.h"
#include "TextEscape.h"
#include "WavRecorder.h"
#include "capture/CaptureMessages.h"
#include "capture/CaptureSession.h"
#include "capture/CaptureTransfer.h"
#include "capture/WaveFormat.h"
#include "capture/WaveInDevice.h"
#include "platform/core/MessageBox.h"

namespace {

// Message boxes of the capture classes become lines on stderr while it lives.
class MessageLines {
public:
    MessageLines(std::string inputName, std::FILE* err_)
        : prefix("corvane-analyze: " + Printable(inputName) + ": "), err(err_) {
        // The handler keeps `this`, so the object must stay where it is while the handler is
        // installed; that is why it cannot be copied.
        previous = platform::SetMessageBoxHandler([this](UINT id, UINT, UINT) {
            const std::string line = prefix + MessageLine(id) + "\n";
            std::fputs(line.c_str(), err);
            std::fflush(err);
            // Answers as if the user had pressed OK, so the capture code carries on without
            // waiting.
            return IDOK;
        });
    }
    ~MessageLines() { platform::SetMessageBoxHandler(std::move(previous)); }
    MessageLines(const MessageLines&) = delete;
    MessageLines& operator=(const MessageLines&) = delete;

    void Say(const std::string& what) {
        const std::string line = prefix + what + "\n";
        std::fputs(line.c_str(), err);
        std::fflush(err);
    }

private:
    std::string prefix;
    std::FILE* err;
    platform::MessageBoxHandler previous;
};

// The bytes the last transfer wrote into the analyzer's ring, from `from`
// to its write position, in at most two pieces.
template <typename Use>
void ForNewRingBytes(const CPitchAnalyzer& analyzer, std::uint32_t from, std::uint32_t count,
                     Use use) {
    // With a ring of 100 bytes, `from` 90 and `count` 25, the first piece is 10 bytes at 90 and
    // the second 15 bytes at the start. Needs `from` inside the ring and `count` no larger than
    // it.
    const std::uint32_t first = std::min(count, analyzer.ringSize - from);
    if (first > 0) use(analyzer.ringBuffer + from, first);
    if (count > first) use(analyzer.ringBuffer, count - first);
}

// Little-endian 16-bit samples from ring bytes; a piece may end inside a
// sample, whose first byte `oddByte` then keeps (-1: none).
void AppendLittleEndian(const BYTE* data, std::uint32_t count, int& oddByte,
                        std::vector<std::int16_t>& samples) {
    for (std::uint32_t i = 0; i < count; ++i) {
        if (oddByte < 0) {
            oddByte = data[i];
            continue;
        }
        // Bytes 0x34, 0x12 give 0x1234; 0xFF, 0xFF give 65535, which the cast turns into -1.
        const auto u = static_cast<std::uint16_t>(oddByte | (data[i] << 8));
        samples.push_back(static_cast<std::int16_t>(u));
        oddByte = -1;
    }
}

}  // namespace

std::string MessageLine(UINT stringId) {
    switch (stringId) {
        case IDS_MEMORY_ALLOCATION_FAILED:
            return "cannot allocate the capture buffers";
        case IDS_WAVEIN_QUERY_FAILED:
            return "the input device does not record 16-bit mono 44100 Hz (query failed)";
        case IDS_WAVEIN_OPEN_FAILED:
            return "cannot open the input device";
        case IDS_WAVEIN_CLOSE_FAILED:
            return "cannot close the input device";
        case IDS_WAVEIN_LOST:
            return "the input device is no longer available";
        default:
            return "message " + std::to_string(stringId);
    }
}

int AnalyzeLiveInput(const InputDevice& input, const LiveSettings& settings, const NoteNames& names,
                     std::FILE* out, std::FILE* err, const std::atomic<bool>& stop) {
    // Declared first and so destroyed last: messages raised while the objects below are set up,
    // run or torn down still become lines on `err`.
    MessageLines lines(input.name, err);

    WavRecorder recorder;
    std::string error;
    // Done before the device is opened, so a path that cannot be written ends the run without
    // touching the device.
    if (!settings.savePath.empty() && !recorder.Create(settings.savePath, error)) {
        std::fprintf(err, "corvane-analyze: cannot create %s: %s\n",
                     Printable(settings.savePath).c_str(), Printable(error).c_str());
        return 1;
    }

    // The same objects, in the same roles, as in the tuner's view.
    const std::unique_ptr<CPitchAnalyzer> analyzer = MakeAnalyzer(settings.analyzer);
    CWaveFormat format;
    auto device = std::make_unique<CWaveInDevice>();
    auto deviceId = static_cast<std::int32_t>(input.id);
    CCaptureTransfer transfer(*device, *analyzer);
    CaptureSession capture(format, *device, transfer);
    capture.Connect(&deviceId);
    PolledReceiver receiver;

    // A failed start shows 61448, as a failed open does.
    if (!capture.Begin(receiver.Window(), analyzer->sampleRate,
                       [&lines] { lines.Say("cannot queue the capture buffers"); }))
        return 1;

    RecordWriter writer(settings.format, settings.notation, names, out, settings.records);
    const bool fine = settings.records == RecordKind::Fine;
    CFineReader reader;
    reader.SetA4Frequency(settings.analyzer.a4Frequency);
    std::vector<std::int16_t> fineSamples;
    std::vector<FineReading> readings;
    int oddByte = -1;  // the first byte of a sample whose second is still to come
    writer.BeginFile(input.name, "live input, 16-bit mono 44100 Hz");
    // An output that is already unusable shows here, and the loop is then not entered.
    bool outputFailed = !writer.Flush();

    const std::uint32_t blockBytes = analyzer->fftSize * sizeof(std::int16_t);
    // What reaches the analyzer beyond the duration is neither analysed nor
    // saved, so that the saved file holds exactly the analysed audio.
    const std::uint64_t limitBytes =
        settings.duration > 0.0
            ? static_cast<std::uint64_t>(settings.duration * analyzer->sampleRate) *
                  sizeof(std::int16_t)
            : std::numeric_limits<std::uint64_t>::max();
    // Stays at or below the limit. A duration of 2.5 s at 44100 Hz allows 110250 samples, or
    // 220500 bytes; the limit is cut to whole samples before it is doubled, so it is even.
    std::uint64_t takenBytes = 0;
    FileSummary summary;
    summary.blockSamples = analyzer->fftSize;
    bool saveFailed = false;
    bool lost = false;
    bool silent = false;

    auto nextPoll = PolledReceiver::Clock::now();
    auto lastAudio = nextPoll;
    while (!outputFailed && !saveFailed && takenBytes < limitBytes) {
        PolledReceiver::Message message{};
        while (receiver.Take(message, nextPoll))
            lost = capture.Handle(message.message, message.wParam, message.lParam) || lost;
        // Leaves before another poll, so audio that has not yet been moved into the ring is not
        // counted.
        if (stop.load() || lost) break;

        // The bytes moved follow from the write position before and after the poll. In a ring of
        // 1000, going from 900 to 100 gives (100 + 1000 - 900) % 1000 = 200. One poll must move
        // less than a full ring, since a full turn would read as 0.
        const std::uint32_t writeBefore = analyzer->writePos;
        capture.Poll();
        const std::uint32_t moved =
            (analyzer->writePos + analyzer->ringSize - writeBefore) % analyzer->ringSize;
        const auto taken =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(moved, limitBytes - takenBytes));
        // The loop condition keeps the count below the limit on entry, so the subtraction above
        // cannot wrap.
        takenBytes += taken;
        const auto now = PolledReceiver::Clock::now();
        // Judged by bytes that arrived, not by loudness: an input that delivers samples of value
        // zero still restarts the timer.
        if (moved > 0) {
            lastAudio = now;
        } else if (now - lastAudio >= settings.silentLimit) {
            silent = true;
            break;
        }
        fineSamples.clear();
        ForNewRingBytes(*analyzer, writeBefore, taken, [&](const BYTE* data, std::uint32_t n) {
            // Runs up to twice per poll. After a failed append the second piece is skipped, which
            // keeps the text in `error` for the report at the end.
            if (!saveFailed && !recorder.Append(data, n, error)) saveFailed = true;
            if (fine) AppendLittleEndian(data, n, oddByte, fineSamples);
        });
        if (fine && !fineSamples.empty()) {
            readings.clear();
            reader.Push(fineSamples.data(), fineSamples.size(), readings);
            for (const FineReading& reading : readings) writer.Fine(reading);
            summary.readings += static_cast<std::int64_t>(readings.size());
            // A push may complete no reading at all, and then there is nothing to flush.
            if (!readings.empty() && !writer.Flush()) outputFailed = true;
        }

        // The byte test comes first, so the analyzer is not asked for a block that reaches past
        // the duration. With 1 s (88200 bytes) and blocks of 65536 bytes, the first block passes
        // and the second, needing 131072, does not.
        while (static_cast<std::uint64_t>(summary.blocks + 1) * blockBytes <= takenBytes &&
               analyzer->ComputeSpectrumFrame() == 1) {
            // With fine records the blocks are still taken, as the tuner
            // takes them, but not written.
            if (!fine) writer.Block(MakeBlockRecord(*analyzer, summary.blocks));
            ++summary.blocks;
            if (!fine && !writer.Flush()) outputFailed = true;
        }
        // Counted from the end of the work, so a slow round delays the next poll instead of
        // letting polls pile up.
        nextPoll = PolledReceiver::Clock::now() +
                   std::chrono::milliseconds(CaptureSession::kPollMilliseconds);
    }

    capture.End();
    // Told after the device is closed, as the window tells it.
    if (lost) AfxMessageBox(IDS_WAVEIN_LOST, MB_OK);
    if (silent) {
        const auto seconds =
            std::chrono::duration_cast<std::chrono::duration<double>>(settings.silentLimit);
        char what[96];
        std::snprintf(what, sizeof what, "the input device delivered no audio for %g s",
                      seconds.count());
        lines.Say(what);
    }

    summary.samples = static_cast<std::int64_t>(takenBytes / sizeof(std::int16_t));
    // For 1 s of audio and blocks of 32768 samples: 44100 - 32768 = 11332 samples left over.
    summary.leftover = summary.samples - summary.blocks * summary.blockSamples;
    // Written after a loss or silence too, so the records so far still get their summary.
    writer.EndFile(summary);
    if (!writer.Flush()) outputFailed = true;

    int status = lost || silent ? 1 : 0;
    // Reported before the recorder is closed, because Close is handed the same `error` string.
    if (saveFailed) {
        std::fprintf(err, "corvane-analyze: cannot write %s: %s\n",
                     Printable(settings.savePath).c_str(), Printable(error).c_str());
        status = 1;
    }
    if (!recorder.Close(error)) {
        std::fprintf(err, "corvane-analyze: cannot complete %s: %s\n",
                     Printable(settings.savePath).c_str(), Printable(error).c_str());
        status = 1;
    }
    if (outputFailed) {
        std::fputs("corvane-analyze: cannot write the results to standard output\n", err);
        status = 1;
    }
    return status;
}
