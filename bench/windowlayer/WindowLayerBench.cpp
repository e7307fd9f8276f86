// The benchmarks run on a thread of their own, as the analysis worker does,
// while the main thread serves the window thread's events. Run with
// QT_QPA_PLATFORM=offscreen when there is no display.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <atomic>
#include <thread>

#include "platform/framework/Afx.h"

namespace {

constexpr UINT kResource = 1;
constexpr int IDC_TEXT = 1054;
constexpr UINT WM_BENCH = WM_APP + 7;

class CBenchDoc : public CDocument {
    DECLARE_DYNCREATE(CBenchDoc)
};
IMPLEMENT_DYNCREATE(CBenchDoc, CDocument)

class CBenchView : public CFormView {
    DECLARE_DYNCREATE(CBenchView)

public:
    static inline CBenchView* current = nullptr;
    std::atomic<long> delivered{0};

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_BENCH) ++delivered;
        return CFormView::WindowProc(message, wParam, lParam);
    }

protected:
    CBenchView() : CFormView(kResource) { current = this; }
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CBenchView, CFormView)

class CBenchFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CBenchFrame)
};
IMPLEMENT_DYNCREATE(CBenchFrame, CFrameWnd)

class CBenchApp : public CWinApp {
public:
    BOOL InitInstance() override {
        AddDocTemplate(new CSingleDocTemplate(kResource, RUNTIME_CLASS(CBenchDoc),
                                              RUNTIME_CLASS(CBenchFrame),
                                              RUNTIME_CLASS(CBenchView)));
        CCommandLineInfo info;
        ParseCommandLine(info);
        return ProcessShellCommand(info);
    }
};

void RegisterResources() {
    platform::DialogTemplate form{"", 0, 0, 177, 164, WS_CHILD, "", 9};
    form.items = {platform::DialogItem{platform::ControlKind::Edit, IDC_TEXT, "", 68, 116, 76, 12,
                                       ES_READONLY | WS_BORDER | ES_AUTOHSCROLL}};
    platform::ResourceRegistry::AddDialog(kResource, form);
    platform::ResourceRegistry::AddString(kResource, "bench");
}

// One control text, set from the worker: handed to the window thread, which
// shows the newest when it comes to it.
void BM_SetDlgItemTextFromWorker(benchmark::State& state) {
    CBenchView* view = CBenchView::current;
    for (auto _ : state) view->SetDlgItemText(IDC_TEXT, "82.095337 ");
}
BENCHMARK(BM_SetDlgItemTextFromWorker)->UseRealTime();

// The texts of one result, set from the worker, until the window thread has
// shown them (a text read back waits for that).
void BM_ResultTextsShown(benchmark::State& state) {
    CBenchView* view = CBenchView::current;
    CString shown;
    for (auto _ : state) {
        view->SetDlgItemText(IDC_TEXT, "82.095337 ");
        view->SetDlgItemText(IDC_TEXT, "E");
        view->SetDlgItemText(IDC_TEXT, "82.406889 ");
        view->SetDlgItemText(IDC_TEXT, "E2");
        view->GetDlgItemText(IDC_TEXT, shown);
    }
}
BENCHMARK(BM_ResultTextsShown)->UseRealTime();

// The meter and the string marks of one pass: seventeen outlined rectangles
// with their own pen and brushes, through a device context of the view.
void BM_DrawMeterAndStrings(benchmark::State& state) {
    CBenchView* view = CBenchView::current;
    for (auto _ : state) {
        CDC* dc = view->GetDC();
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CBrush lit(RGB(0, 255, 0));
        CBrush dark(RGB(0, 0, 0));
        CPen* oldPen = dc->SelectObject(&pen);
        CBrush* oldBrush = dc->SelectObject(&dark);
        for (int i = 0; i < 7; ++i) dc->Rectangle(189, 6 + 24 * i, 250, 18 + 24 * i);
        dc->SelectObject(&lit);
        for (int i = 0; i < 10; ++i) dc->Rectangle(56 + 21 * (i % 6), 114, 69 + 21 * (i % 6), 126);
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
        view->ReleaseDC(dc);
    }
}
BENCHMARK(BM_DrawMeterAndStrings)->UseRealTime();

// Posting a message to the view (the capture layer's notice of a full block),
// including its delivery to the view's window procedure.
void BM_PostMessageDelivered(benchmark::State& state) {
    CBenchView* view = CBenchView::current;
    HWND hwnd = view->GetSafeHwnd();
    const long before = view->delivered.load();
    long posted = 0;
    for (auto _ : state) {
        hwnd->PostMessage(WM_BENCH, 0, 0);
        ++posted;
    }
    while (view->delivered.load() - before < posted) std::this_thread::yield();
}
BENCHMARK(BM_PostMessageDelivered)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::ApplicationScope scope(argc, argv);
    RegisterResources();
    CBenchApp app;
    if (!platform::StartApplication() || !CBenchView::current) return 1;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        benchmark::RunSpecifiedBenchmarks();
        done = true;
    });
    platform::PumpMessagesUntil([&] { return done.load(); });
    worker.join();
    benchmark::Shutdown();
    platform::CloseMainWindow();
    return 0;
}
