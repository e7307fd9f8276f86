// A small application of the window layer for its tests: document, frame
// with menu and toolbar, a form view with a few controls and commands.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/framework/Afx.h"

class QWidget;

namespace testwin {

constexpr UINT kMainResource = 900;  // menu, toolbar, bitmap, icon, title string
constexpr UINT kFormTemplate = 901;
constexpr UINT kDialogTemplate = 902;

// Commands.
constexpr UINT ID_MODE_A = 1001;  // view: mode 0
constexpr UINT ID_MODE_B = 1002;  // view: mode 1
constexpr UINT ID_GATED = 1003;   // view: enabled while `gate` is set
constexpr UINT ID_FRAME_CMD = 1004;
constexpr UINT ID_APP_CMD = 1005;
constexpr UINT ID_UNHANDLED = 1006;
constexpr UINT ID_HELP_CMD = 137;

// Controls of the form.
constexpr int IDC_GO = 2001;
constexpr int IDC_RESULT = 2002;
constexpr int IDC_LABEL = 2003;

constexpr UINT WM_TEST_POST = WM_APP + 1;

void RegisterResources();

class CTestDoc : public CDocument {
    DECLARE_DYNCREATE(CTestDoc)

public:
    ~CTestDoc() override { ++destroyed; }
    static inline int destroyed = 0;

protected:
    CTestDoc() = default;
    DECLARE_MESSAGE_MAP()
};

class CTestView : public CFormView {
    DECLARE_DYNCREATE(CTestView)

public:
    ~CTestView() override;
    static inline CTestView* current = nullptr;
    static inline int destroyCalls = 0;

    int mode = 0;
    bool gate = true;
    int goClicks = 0;
    int frameCommandsSeen = 0;
    std::atomic<int> drawCount{0};
    std::vector<LPARAM> posted;  // window thread only

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // What OnDraw paints: a green mark inside a black outline.
    static constexpr RECT kIdleMark = {200, 140, 230, 154};

protected:
    CTestView();
    void OnDraw(CDC* dc) override;
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    afx_msg void OnGo();
    afx_msg void OnModeA();
    afx_msg void OnModeB();
    afx_msg void OnUpdateModeA(CCmdUI* ui);
    afx_msg void OnUpdateModeB(CCmdUI* ui);
    afx_msg void OnGated() {}
    afx_msg void OnUpdateGated(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()
};

class CTestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CTestFrame)

public:
    CToolBar toolBar;
    static inline int frameCommands = 0;
    static inline bool failToolbar = false;

protected:
    CTestFrame() = default;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnFrameCommand() { ++frameCommands; }
    DECLARE_MESSAGE_MAP()
};

class CTestApp : public CWinApp {
public:
    BOOL InitInstance() override;
    int appCommands = 0;

protected:
    afx_msg void OnAppCommand() { ++appCommands; }
    DECLARE_MESSAGE_MAP()
};

// Colour of a pixel of a widget as it shows on the screen.
COLORREF ScreenPixel(QWidget* widget, int x, int y);

}  // namespace testwin

#include <gtest/gtest.h>

#include <memory>

namespace testwin {

// Runs the window thread's event loop for a while, so that it also falls
// idle as it does in the program (toolbar updates run then).
void RunEventLoopFor(int milliseconds);

// The test application started, with its main frame and view.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<CTestApp> app;
    CTestFrame* frame = nullptr;
    CTestView* view = nullptr;
};

}  // namespace testwin
