// A small application of the window API for the window layers' contract
// suite: document, frame with menu and toolbar, a form view with a few
// controls and commands. It uses the API only, so it runs over every layer.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework/Afx.h"

namespace testwin {

constexpr UINT kMainResource = 900;  // menu, toolbar, bitmap, icon, title string
constexpr UINT kFormTemplate = 901;

// Commands.
constexpr UINT ID_MODE_A = 1001;      // view: mode 0; its update handler sets the check only
constexpr UINT ID_MODE_B = 1002;      // view: mode 1; its update handler sets the check only
constexpr UINT ID_GATED = 1003;       // view: enabled while `gate` is set
constexpr UINT ID_FRAME_CMD = 1004;   // frame, without an update handler
constexpr UINT ID_APP_CMD = 1005;     // application, without an update handler
constexpr UINT ID_UNHANDLED = 1006;   // nothing handles it
constexpr UINT ID_CHECK_ONLY = 1007;  // an update handler that sets the check only, no handler
constexpr UINT ID_HELP_CMD = 137;

// The toolbar's items, by index.
constexpr int kButtonModeA = 0;
constexpr int kButtonModeB = 1;
constexpr int kSeparator = 2;
constexpr int kButtonGated = 3;
constexpr int kButtonFrame = 4;
constexpr int kButtonUnhandled = 5;
constexpr int kToolbarItems = 6;

// Controls of the form.
constexpr int IDC_GO = 2001;
constexpr int IDC_RESULT = 2002;
constexpr int IDC_LABEL = 2003;

constexpr UINT WM_TEST_POST = WM_APP + 1;

void RegisterResources();

// A BMP file of `width` x `height` pixels, each the colour `pixel` gives.
platform::ImageBytes Bitmap(int width, int height, COLORREF (*pixel)(int x, int y));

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
    bool checkOnly = false;
    int goClicks = 0;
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
    afx_msg void OnUpdateCheckOnly(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()
};

class CTestFrame : public CFrameWnd {
    DECLARE_DYNCREATE(CTestFrame)

public:
    CToolBar toolBar;
    static inline int frameCommands = 0;
    static inline bool failToolbar = false;
    int commandMessages = 0;  // WM_COMMAND that reached the frame's window

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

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
