// The main frame window with its menu bar, toolbar and view.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/View.h"

class CDocTemplate;
class CFrameWnd;

namespace platform {
void RunIdleUpdates();
}

struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
};

class CToolBar : public CWnd {
    DECLARE_DYNAMIC(CToolBar)

public:
    CToolBar();
    ~CToolBar() override;

    // Creates the bar along the top of `parentWnd` (a frame). With
    // TBSTYLE_FLAT in `ctrlStyle` the buttons are flat, otherwise raised;
    // CBRS_TOOLTIPS shows each button's tooltip.
    BOOL CreateEx(CWnd* parentWnd, DWORD ctrlStyle = TBSTYLE_FLAT,
                  DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  CRect borders = CRect(0, 0, 0, 0), UINT id = AFX_IDW_TOOLBAR);
    // Buttons from toolbar resource `id`, images from bitmap `id`, tooltips
    // from the strings with the buttons' command ids (text after the first
    // line feed). FALSE when a resource is missing or does not fit.
    BOOL LoadToolBar(UINT id);

    int GetCount() const;
    UINT GetItemID(int index) const;
    UINT GetButtonStyle(int index) const;
    void SetButtonStyle(int index, UINT style);
    // Runs the update handlers of every button through `target`'s routing.
    void UpdateButtons(CCmdTarget* target);
    // The height the bar takes at the top of its frame, in the system's pixels.
    int Height() const;
    // The tooltip of command `id` (the text after the first line feed of
    // its string), empty when it has none.
    static std::wstring TooltipFor(UINT id);

private:
    friend class CFrameWnd;
    struct Button {
        UINT id;
        UINT style;  // TBBS_* without the state bits
    };
    // The button images, scaled to the system's DPI.
    HIMAGELIST imageList = nullptr;
    CFrameWnd* frame = nullptr;
    std::vector<Button> buttons;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CFrameWnd)

public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Creates the frame from resource `id`: menu `id`, icon `id`, title from
    // string `id` (the text before its first line feed). Calls PreCreateWindow
    // and sends WM_CREATE, whose base handler creates the view of `context`.
    virtual BOOL LoadFrame(UINT id, DWORD style = WS_DEFAULT_FRAME, CWnd* parentWnd = nullptr,
                           CCreateContext* context = nullptr);
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    CView* GetActiveView() const { return activeView; }
    void SetActiveView(CView* view) { activeView = view; }
    void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);

    // Routes a command to the active view, then to the frame, then to the
    // application.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
    BOOL DestroyWindow() override;

    // Updates the enabled and checked state of the given toolbar's buttons
    // (the layer does this whenever the application falls idle).
    void UpdateControlBars();
    // Runs a command as if chosen from the menu (tests).
    BOOL RunCommand(UINT id);
    // Update state of a menu command as the menu would show it (tests and
    // the menu itself): enabled, checked.
    struct CommandState {
        bool enabled;
        bool checkSet;  // an update handler set the check state
        bool checked;
    };
    CommandState QueryCommandState(UINT id);

    afx_msg void OnHelpFinder();
    afx_msg void OnClose();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
    void PostNcDestroy() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    DECLARE_MESSAGE_MAP()

private:
    friend class CToolBar;
    void BuildMenu(UINT id);
    // Lays the toolbars along the top and the view below them.
    void LayOut();
    // Sizes the frame so that its client area holds the toolbars and the
    // form whole, whatever the system's caption, borders and menu bar take.
    void FitToForm();
    void UpdateMenu(HMENU popup);
    CView* activeView = nullptr;
    CDocument* document = nullptr;
    CDocTemplate* docTemplate = nullptr;
    friend class CSingleDocTemplate;
    friend void platform::RunIdleUpdates();
    std::vector<CToolBar*> toolBars;
    CString title;
    DWORD frameStyle = 0;
    HMENU menu = nullptr;  // the system destroys it with the window
    // The window's icons, destroyed with the frame object (after its window).
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
    CCreateContext* createContext = nullptr;
    // The form's window size as the view was made, in the system's pixels;
    // empty for a view that takes whatever size it is given.
    SIZE formSize{0, 0};
    std::wstring tooltipText;  // the text a tooltip is showing
};
