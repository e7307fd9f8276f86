#include "ui/BelmiraView.h"

#include "platform/core/WaveIn.h"
#include "res/resource.h"
#include "ui/A49Freq.h"
#include "ui/InputDeviceDlg.h"
#include "ui/NoiseCancelLvlDlg.h"

IMPLEMENT_DYNCREATE(CBelmiraView, CFormView)

BEGIN_MESSAGE_MAP(CBelmiraView, CFormView)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_START_STOP, &CBelmiraView::OnStartStop)
ON_COMMAND(ID_INPUT_DEVICE, &CBelmiraView::OnInputDevice)
ON_COMMAND(ID_A49_FREQUENCY, &CBelmiraView::OnA4Frequency)
ON_COMMAND(ID_NOISE_CANCEL_LEVEL, &CBelmiraView::OnNoiseLevel)
ON_UPDATE_COMMAND_UI(ID_INPUT_DEVICE, &CBelmiraView::OnUpdateWhenStopped)
ON_UPDATE_COMMAND_UI(ID_A49_FREQUENCY, &CBelmiraView::OnUpdateWhenStopped)
ON_COMMAND(ID_FINE_STRIP, &CBelmiraView::OnFineStrip)
ON_UPDATE_COMMAND_UI(ID_FINE_STRIP, &CBelmiraView::OnUpdateFineStrip)
ON_COMMAND(ID_RANGE_LOW, &CBelmiraView::OnRangeLow)
ON_COMMAND(ID_RANGE_MIDDLE, &CBelmiraView::OnRangeMiddle)
ON_COMMAND(ID_RANGE_HIGH, &CBelmiraView::OnRangeHigh)
ON_UPDATE_COMMAND_UI(ID_RANGE_LOW, &CBelmiraView::OnUpdateRangeLow)
ON_UPDATE_COMMAND_UI(ID_RANGE_MIDDLE, &CBelmiraView::OnUpdateRangeMiddle)
ON_UPDATE_COMMAND_UI(ID_RANGE_HIGH, &CBelmiraView::OnUpdateRangeHigh)
ON_COMMAND(ID_NOTATION_ENGLISH, &CBelmiraView::OnNotationEnglish)
ON_COMMAND(ID_NOTATION_GERMAN, &CBelmiraView::OnNotationGerman)
ON_COMMAND(ID_NOTATION_ITALIAN, &CBelmiraView::OnNotationItalian)
ON_COMMAND(ID_NOTATION_OLD_JAPANESE, &CBelmiraView::OnNotationOldJapanese)
ON_COMMAND(ID_NOTATION_JAPANESE, &CBelmiraView::OnNotationJapanese)
ON_UPDATE_COMMAND_UI(ID_NOTATION_ENGLISH, &CBelmiraView::OnUpdateNotationEnglish)
ON_UPDATE_COMMAND_UI(ID_NOTATION_GERMAN, &CBelmiraView::OnUpdateNotationGerman)
ON_UPDATE_COMMAND_UI(ID_NOTATION_ITALIAN, &CBelmiraView::OnUpdateNotationItalian)
ON_UPDATE_COMMAND_UI(ID_NOTATION_OLD_JAPANESE, &CBelmiraView::OnUpdateNotationOldJapanese)
ON_UPDATE_COMMAND_UI(ID_NOTATION_JAPANESE, &CBelmiraView::OnUpdateNotationJapanese)
END_MESSAGE_MAP()

// The members that are objects are built here, in their order: the device's
// buffer pool allocates its blocks now, the analyzer its ring and arrays. The
// plain members get their values when the window is created.
CBelmiraView::CBelmiraView()
    : CFormView(IDD_BELMIRA_FORM),
      deviceId(0),
      transfer(device, analyzer),
      capture(format, device, transfer),
      running(0),
      workerThreadId(0),
      fineShown(false),
      startStopUnderWay(false) {}

CBelmiraView::~CBelmiraView() = default;

BOOL CBelmiraView::PreCreateWindow(CREATESTRUCT& cs) {
    return CFormView::PreCreateWindow(cs);
}

LRESULT CBelmiraView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const bool lost = capture.Handle(message, wParam, lParam);
    if (message != WIM_DEVICE_LOST) return CFormView::WindowProc(message, wParam, lParam);
    if (lost) OnDeviceLost();
    return 0;
}

int CBelmiraView::OnCreate(LPCREATESTRUCT cs) {
    if (CFormView::OnCreate(cs) == -1) return -1;
    deviceId = static_cast<std::int32_t>(WAVE_MAPPER);
    running = 0;
    workerThreadId = 0;
    capture.Connect(&deviceId);
    return 0;
}

int CBelmiraView::IsWorkerAlive() const {
    return workerThreadId.load() != 0 ? 1 : 0;
}

// The idle picture: every meter segment in its colour, every string mark lit.
// It stays until the worker draws its next result over it.
void CBelmiraView::OnDraw(CDC* dc) {
    analyzer.DrawMeter(dc, MeterIdle);
    analyzer.DrawStrings(dc, StringsIdle);
    // The strip's idle look, when shown; a running worker draws its next
    // frame over it.
    if (fineShown.load()) DrawFineStrip(dc, MakeFineStripLook(nullptr, 0));
}

// Off at start: nothing is kept between runs, and without the strip the
// window is exactly what it was without this command.
void CBelmiraView::OnFineStrip() {
    ShowFineStrip(!fineShown.load());
}

void CBelmiraView::OnUpdateFineStrip(CCmdUI* cmdUI) {
    cmdUI->SetCheck(fineShown.load() ? 1 : 0);
}

void CBelmiraView::ShowFineStrip(bool show) {
    if (show == fineShown.load()) return;
    {
        const std::lock_guard lock(fineGuard);
        fineShown = show;
    }
    // The frame's new size lays the view out again, which draws the whole
    // picture; the erase clears what a worker's last frame left.
    if (auto* parentFrame = dynamic_cast<CFrameWnd*>(GetParent())) {
        parentFrame->SetExtraHeight(show ? kFineStripHeight : 0);
    }
    InvalidateRect(nullptr, TRUE);
}

void CBelmiraView::DrawFineFrame(const FineStripLook& look) {
    const std::lock_guard lock(fineGuard);
    if (!fineShown.load()) return;
    CDC* dc = GetDC();
    if (dc == nullptr) return;
    DrawFineStripFrame(dc, look);
    ReleaseDC(dc);
}

// The dialog writes deviceId itself when confirmed with a selection; the new
// device is queried and opened at the next start.
void CBelmiraView::OnInputDevice() {
    CInputDeviceDlg dlg(&deviceId);
    dlg.DoModal();
}

void CBelmiraView::OnA4Frequency() {
    int value = analyzer.a4Frequency;
    CA49Freq dlg(&value);
    if (dlg.DoModal() == IDOK) {
        InvalidateRect(nullptr, TRUE);
        analyzer.SetA4Frequency(value);  // rebuilds the note table
    }
}

void CBelmiraView::OnNoiseLevel() {
    int value = analyzer.noiseLevel;
    CNoiseCancelLvlDlg dlg(&value);
    if (dlg.DoModal() == IDOK) {
        InvalidateRect(nullptr, TRUE);
        analyzer.SetNoiseLevel(value);
    }
}

// Greyed for the whole life of a worker, which outlives the stop click by
// its last pass: the device and the note table must not change under it.
void CBelmiraView::OnUpdateWhenStopped(CCmdUI* cmdUI) {
    cmdUI->Enable(IsWorkerAlive() ? FALSE : TRUE);
}

void CBelmiraView::OnRangeLow() {
    analyzer.SetRange(ToInt(EmphasisRange::Low));
}
void CBelmiraView::OnRangeMiddle() {
    analyzer.SetRange(ToInt(EmphasisRange::Middle));
}
void CBelmiraView::OnRangeHigh() {
    analyzer.SetRange(ToInt(EmphasisRange::High));
}
void CBelmiraView::OnUpdateRangeLow(CCmdUI* cmdUI) {
    cmdUI->SetCheck(analyzer.range == ToInt(EmphasisRange::Low));
}
void CBelmiraView::OnUpdateRangeMiddle(CCmdUI* cmdUI) {
    cmdUI->SetCheck(analyzer.range == ToInt(EmphasisRange::Middle));
}
void CBelmiraView::OnUpdateRangeHigh(CCmdUI* cmdUI) {
    cmdUI->SetCheck(analyzer.range == ToInt(EmphasisRange::High));
}

void CBelmiraView::OnNotationEnglish() {
    analyzer.SetNotation(ToInt(NoteNotation::English));
}
void CBelmiraView::OnNotationGerman() {
    analyzer.SetNotation(ToInt(NoteNotation::German));
}
void CBelmiraView::OnNotationItalian() {
    analyzer.SetNotation(ToInt(NoteNotation::Italian));
}
void CBelmiraView::OnNotationOldJapanese() {
    analyzer.SetNotation(ToInt(NoteNotation::OldJapanese));
}
void CBelmiraView::OnNotationJapanese() {
    analyzer.SetNotation(ToInt(NoteNotation::Japanese));
}
void CBelmiraView::OnUpdateNotationEnglish(CCmdUI* cmdUI) {
    cmdUI->SetCheck(analyzer.notation == ToInt(NoteNotation::English));
}
void CBelmiraView::OnUpdateNotationGerman(CCmdUI* cmdUI) {
    cmdUI->SetCheck(analyzer.notation == ToInt(NoteNotation::German));
}
void CBelmiraView::OnUpdateNotationItalian(CCmdUI* cmdUI) {
    cmdUI->SetCheck(analyzer.notation == ToInt(NoteNotation::Italian));
}
void CBelmiraView::OnUpdateNotationOldJapanese(CCmdUI* cmdUI) {
    cmdUI->SetCheck(analyzer.notation == ToInt(NoteNotation::OldJapanese));
}
void CBelmiraView::OnUpdateNotationJapanese(CCmdUI* cmdUI) {
    cmdUI->SetCheck(analyzer.notation == ToInt(NoteNotation::Japanese));
}
