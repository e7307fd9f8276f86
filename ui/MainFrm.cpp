#include "ui/MainFrm.h"

#include "res/resource.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_WM_CREATE()
ON_COMMAND(ID_HELP_CONTENTS, &CFrameWnd::OnHelpFinder)
END_MESSAGE_MAP()

namespace {

constexpr int kFrameSize = 320;
// A caption with system menu and minimize box on a border that cannot be
// dragged: no resizing, no maximizing, and no document name in the title.
constexpr LONG kFrameStyle = static_cast<LONG>(WS_BORDER | WS_SYSMENU | WS_MINIMIZEBOX);
// Raised buttons (no flat style), tooltips, docked at the top, no gripper.
constexpr DWORD kToolBarCtrlStyle = 0;
constexpr DWORD kToolBarStyle =
    WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_SIZE_DYNAMIC;
// First buttons of the two check groups: the ranges and the notations.
constexpr int kRangeGroupStart = 0;
constexpr int kNotationGroupStart = 4;

}  // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    if (!CFrameWnd::PreCreateWindow(cs)) return FALSE;
    cs.cx = kFrameSize;
    cs.cy = kFrameSize;
    cs.style = kFrameStyle;
    return TRUE;
}

int CMainFrame::OnCreate(LPCREATESTRUCT cs) {
    // The base class creates the view, so the view exists before the toolbar.
    if (CFrameWnd::OnCreate(cs) == -1) return -1;
    if (!toolBar.CreateEx(this, kToolBarCtrlStyle, kToolBarStyle, CRect(0, 0, 0, 0),
                          AFX_IDW_TOOLBAR) ||
        !toolBar.LoadToolBar(IDR_MAINFRAME)) {
        return -1;
    }
    // The update handlers then press exactly one button of each group.
    toolBar.SetButtonStyle(kRangeGroupStart, TBBS_CHECKGROUP);
    toolBar.SetButtonStyle(kNotationGroupStart, TBBS_CHECKGROUP);
    return 0;
}
