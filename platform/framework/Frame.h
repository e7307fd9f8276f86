// The main frame window with its menu bar, toolbar and view, and the update
// of their commands.
#pragma once

#include <string>
#include <vector>

#include "platform/framework/View.h"

class CDocTemplate;
class CFrameWnd;

namespace platform {
class MenuPopup;
class NativeToolBar;

// Runs the update handlers of every live frame's toolbars. The window layer
// calls it whenever the window thread has handled its messages and is about
// to wait for more.
void RunIdleUpdates();

// The tooltip of command `id`: its string is "prompt\ntooltip", and the
// tooltip runs from the first line feed to the next one, if any. Empty when
// there is none.
std::string CommandTooltip(UINT id);
}  // namespace platform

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
    // The button's TBBS_* style with its state: TBBS_CHECKED while pressed,
    // TBBS_DISABLED while disabled.
    UINT GetButtonStyle(int index) const;
    // TBBS_CHECKBOX makes the button stay pressed while checked and
    // TBBS_GROUP starts a group (TBBS_CHECKGROUP: both); TBBS_CHECKED and
    // TBBS_DISABLED set its state.
    void SetButtonStyle(int index, UINT style);
    // Runs the update handlers of every button through `target`'s routing,
    // by the update rule (platform::QueryCommandState).
    void UpdateButtons(CCmdTarget* target);

protected:
    void OnWindowGone() override;

private:
    friend class CFrameWnd;
    platform::NativeToolBar* Bar() const;
    struct Button {
        UINT id;
        UINT style;  // TBBS_* without the state bits
    };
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

    // Updates the enabled and checked state of the toolbars' buttons (the
    // layer does this whenever the application falls idle).
    void UpdateControlBars();
    // Runs a command as a menu item does: WM_COMMAND to the frame. TRUE when
    // something handled it (tests).
    BOOL RunCommand(UINT id);

    // The state of command `id` by the update rule (platform::QueryCommandState).
    using CommandState = platform::CommandState;
    CommandState QueryCommandState(UINT id);
    // A popup of the frame's menu opens: its commands take their state by
    // the update rule. The window layer calls this.
    void UpdateMenu(platform::MenuPopup& popup);

    // The client area grows by `pixels` (the program's pixels; negative
    // counts as 0) below what the frame was made to hold, and its view with
    // it: room for what the view draws under its form. 0 gives back the
    // size the frame was made with. Window thread.
    void SetExtraHeight(int pixels);
    int GetExtraHeight() const { return extraHeight; }

    afx_msg void OnHelpFinder();
    afx_msg void OnClose();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
    void PostNcDestroy() override;
    void OnWindowGone() override;
    DECLARE_MESSAGE_MAP()

private:
    friend class CToolBar;
    friend class CView;
    friend class CSingleDocTemplate;
    friend void platform::RunIdleUpdates();
    CView* activeView = nullptr;
    CDocument* document = nullptr;
    CDocTemplate* docTemplate = nullptr;
    std::vector<CToolBar*> toolBars;
    CString title;
    DWORD frameStyle = 0;  // as PreCreateWindow left it, FWS_ADDTOTITLE included
    int extraHeight = 0;
    CCreateContext* createContext = nullptr;
};
