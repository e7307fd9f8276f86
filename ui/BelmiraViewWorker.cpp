// Starting and stopping the tuner, and the analysis worker that runs while it
// is started.
//
// The worker uses the device (position queries, capture blocks) and the view
// (texts, font, drawing) until it clears workerThreadId as its very last act.
// So whoever resets and closes the device or lets the view go first waits for
// that id to become 0. The wait keeps handling the window thread's events,
// because the worker's text and font calls are carried out there, but leaves
// user input queued, so that no second click or menu command enters the
// handler that is waiting.
#include <algorithm>
#include <chrono>

#include "Application.h"
#include "platform/core/Threads.h"
#include "res/resource.h"
#include "ui/BelmiraView.h"

namespace {

// "クリックで動作開始！" in code page 932: the button's text while the tuner is idle.
constexpr char kIdleButtonText[] =
    "\x83\x4e\x83\x8a\x83\x62\x83\x4e\x82\xc5\x93\xae\x8d\xec\x8a\x4a\x8e\x6e\x81\x49";

// 50 points, in tenths of a point; the empty face is the platform's default.
constexpr int kLargeFontTenths = 500;

// Frames of the strip per poll while it is shown: about 30 a second, enough
// for the strobe's bands to drift smoothly between two readings.
constexpr std::uint32_t kStripFramesPerPoll = 3;
// A longer gap between frames (a stalled system) moves the strobe by no more
// than this.
constexpr double kLongestStrobeStep = 0.2;

// The strip's state on the worker: the reading shown and the strobe's phase,
// moved on by the time between frames.
class StripAnimation {
public:
    void Show(const FineReading& reading) { shown = reading; }
    FineStripLook NextFrame() {
        const auto now = std::chrono::steady_clock::now();
        const double seconds =
            std::min(kLongestStrobeStep, std::chrono::duration<double>(now - last).count());
        last = now;
        const double speed = shown.heard ? FineStrobeSpeed(shown.cents) : 0.0;
        phase = AdvanceFineStrobe(phase, speed, seconds);
        return MakeFineStripLook(&shown, phase);
    }

private:
    FineReading shown;  // none until the first reading
    double phase = 0;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
};

void WaitForWorkerEnd(const std::atomic<std::uint32_t>& workerThreadId) {
    platform::PumpMessagesUntil([&workerThreadId] { return workerThreadId.load() == 0; });
}

}  // namespace

void CBelmiraView::OnDestroy() {
    CFormView::OnDestroy();
    running = 0;
    // The view and its device go away after this handler: the worker must be
    // done with both first.
    WaitForWorkerEnd(workerThreadId);
    capture.End();
}

void CBelmiraView::OnStartStop() {
    // Waiting for the worker handles the window's messages: a lost-device
    // notice that arrives meanwhile must not start a second stop.
    const StartStopScope underWay(startStopUnderWay);
    // Brings back the idle picture until the worker draws its next result.
    InvalidateRect(nullptr, TRUE);

    if (running == 1) {
        running = 0;
        // The worker may be inside a pass that queries the device's position.
        WaitForWorkerEnd(workerThreadId);
        capture.End();
        // The worker's last pass may have drawn its result over the idle
        // picture after the first invalidation was painted.
        InvalidateRect(nullptr, TRUE);
        return;
    }

    // A failed start has shown its message and left the device closed.
    if (capture.Begin(GetSafeHwnd(), analyzer.sampleRate)) {
        running = 1;
        StartWorker();
    }
}

// The device that records now can record no more (the session has told it
// from a notice of a stream closed since): the tuner stops as at a stop
// click, then says why. A notice that comes while a start or stop is under
// way (which closes or replaces the device itself) is left to that.
void CBelmiraView::OnDeviceLost() {
    if (startStopUnderWay || running != 1) return;
    OnStartStop();
    AfxMessageBox(IDP_WAVEIN_LOST, MB_OK);
}

void CBelmiraView::StartWorker() {
    if (workerThreadId != 0) return;
    const std::uintptr_t thread =
        _beginthreadex(nullptr, 0, &CBelmiraView::WorkerThreadProc, this, 0, &workerThreadId);
    if (thread == 0) return;
    HANDLE handle = reinterpret_cast<HANDLE>(thread);
    SetThreadPriority(handle, THREAD_PRIORITY_ABOVE_NORMAL);
    CloseHandle(handle);
}

unsigned CBelmiraView::WorkerThreadProc(void* param) {
    auto* view = static_cast<CBelmiraView*>(param);
    CWnd* button = view->GetDlgItem(IDC_START_STOP);

    CFont largeFont;
    largeFont.CreatePointFont(kLargeFontTenths, "", nullptr);
    CFont* formFont = nullptr;
    if (button != nullptr) {
        button->SetWindowText("");
        formFont = button->GetFont();
        button->SetFont(&largeFont, TRUE);
    }

    // The fine reader is fed only while the strip is shown; shown anew, it
    // starts from nothing, as at a start.
    bool feeding = false;
    StripAnimation strip;
    while (view->running == 1) {
        const bool shown = view->fineShown.load();
        if (shown && !feeding) {
            view->fineFeed.Start(view->analyzer.a4Frequency);
            strip = StripAnimation();
        }
        feeding = shown;
        view->transfer.tap = feeding ? &view->fineFeed : nullptr;

        view->capture.Poll();
        CDC* dc = view->GetDC();
        // Every whole block waiting in the ring is analysed in this pass.
        while (view->analyzer.ComputeSpectrumFrame() == 1) view->analyzer.DetectAndShow(dc);
        if (dc != nullptr) view->ReleaseDC(dc);

        if (!feeding) {
            Sleep(CaptureSession::kPollMilliseconds);
            continue;
        }
        // A poll that brought several readings shows the latest; the strobe
        // drifts on between polls.
        FineReading latest;
        if (view->fineFeed.TakeLatest(latest)) strip.Show(latest);
        for (std::uint32_t frame = 0; frame < kStripFramesPerPoll && view->running == 1; ++frame) {
            view->DrawFineFrame(strip.NextFrame());
            // The frames' sleeps add up to the poll period exactly.
            constexpr std::uint32_t period = CaptureSession::kPollMilliseconds;
            Sleep(period * (frame + 1) / kStripFramesPerPoll -
                  period * frame / kStripFramesPerPoll);
        }
    }
    view->transfer.tap = nullptr;

    if (button != nullptr) {
        button->SetFont(formFont, TRUE);
        largeFont.DeleteObject();
        button->SetWindowText(kIdleButtonText);
    }
    view->workerThreadId = 0;
    return 0;
}
