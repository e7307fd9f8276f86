// The tuner view: the form with the start/stop button and the result fields,
// the owner of everything the tuner works with (capture format, wave-input
// device, capture positions, worker flags, analyzer), and the target of every
// settings command of the menu and the toolbar.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "Afx.h"
#include "analysis/PitchAnalyzer.h"
#include "capture/CaptureSession.h"
#include "capture/CaptureTransfer.h"
#include "capture/WaveFormat.h"
#include "capture/WaveInDevice.h"
#include "ui/FineFeed.h"
#include "ui/FineStrip.h"

class CBelmiraView : public CFormView {
    DECLARE_DYNCREATE(CBelmiraView)

public:
    CBelmiraView();
    ~CBelmiraView() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // Hands every returned capture block straight back to the device, then
    // lets the base class handle the message as any other; a device that can
    // record no more (WIM_DEVICE_LOST) stops the tuner.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // 1 while an analysis worker lives (its thread id is set), else 0.
    int IsWorkerAlive() const;
    // Starts the analysis worker unless one still lives.
    void StartWorker();
    // The analysis worker: polls the device, analyses and shows every full
    // block until `running` is cleared. `view` is the CBelmiraView.
    static unsigned WorkerThreadProc(void* view);

    // Device number of the wave input; WAVE_MAPPER lets the platform choose.
    std::int32_t deviceId;
    CWaveFormat format;
    CWaveInDevice device;
    // The last and current capture positions and the lag behind recording.
    CCaptureTransfer transfer;
    // Starts, feeds, polls and stops the device for the view and its worker.
    CaptureSession capture;
    // Shared with the worker: 1 while the tuner is started.
    std::atomic<std::int32_t> running;
    // Shared with the worker: its thread id, nonzero exactly while it lives.
    std::atomic<std::uint32_t> workerThreadId;
    CPitchAnalyzer analyzer;

    // The fine strip under the form. Written on the window thread only (the
    // strip command), read by the worker, which draws its frames only while
    // this is set, under fineGuard.
    std::atomic<bool> fineShown;
    // Shows or hides the strip: the frame grows or shrinks to hold it.
    // Window thread.
    void ShowFineStrip(bool show);
    // Draws one frame of the strip (needle, figure, strobe) through a device
    // context of the view, unless the strip is hidden. Any thread.
    void DrawFineFrame(const FineStripLook& look);
    // The worker's: the fine reader fed with the analyzer's samples.
    CFineFeed fineFeed;

protected:
    // Held while the worker draws a frame of the strip and while the strip
    // command changes fineShown, so that no frame lands after the strip has
    // gone. Never held while waiting for the window thread.
    std::mutex fineGuard;

    // Window thread only: true while OnStartStop runs (its stop waits for
    // the worker and handles messages meanwhile).
    bool startStopUnderWay;
    class StartStopScope {
    public:
        explicit StartStopScope(bool& flag_) : flag(flag_), outer(flag_) { flag = true; }
        ~StartStopScope() { flag = outer; }
        StartStopScope(const StartStopScope&) = delete;
        StartStopScope& operator=(const StartStopScope&) = delete;

    private:
        bool& flag;
        bool outer;
    };

    void OnDraw(CDC* dc) override;

    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnStartStop();
    void OnDeviceLost();
    afx_msg void OnInputDevice();
    afx_msg void OnA4Frequency();
    afx_msg void OnNoiseLevel();
    afx_msg void OnUpdateWhenStopped(CCmdUI* cmdUI);
    afx_msg void OnFineStrip();
    afx_msg void OnUpdateFineStrip(CCmdUI* cmdUI);

    afx_msg void OnRangeLow();
    afx_msg void OnRangeMiddle();
    afx_msg void OnRangeHigh();
    afx_msg void OnUpdateRangeLow(CCmdUI* cmdUI);
    afx_msg void OnUpdateRangeMiddle(CCmdUI* cmdUI);
    afx_msg void OnUpdateRangeHigh(CCmdUI* cmdUI);

    afx_msg void OnNotationEnglish();
    afx_msg void OnNotationGerman();
    afx_msg void OnNotationItalian();
    afx_msg void OnNotationOldJapanese();
    afx_msg void OnNotationJapanese();
    afx_msg void OnUpdateNotationEnglish(CCmdUI* cmdUI);
    afx_msg void OnUpdateNotationGerman(CCmdUI* cmdUI);
    afx_msg void OnUpdateNotationItalian(CCmdUI* cmdUI);
    afx_msg void OnUpdateNotationOldJapanese(CCmdUI* cmdUI);
    afx_msg void OnUpdateNotationJapanese(CCmdUI* cmdUI);

    DECLARE_MESSAGE_MAP()
};
