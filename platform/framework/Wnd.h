// Windows: the base of frames, views, dialogs, controls and toolbars.
//
// A CWnd stands for a window of the toolkit through its native part
// (platform::NativeWindow, WindowLayer.h). Messages reach it through
// WindowProc, which hands them to the message map: WM_COMMAND to the
// command routing (OnCommand, OnCmdMsg), the toolkit's own messages to the
// layer, everything else to the map's handlers and what is left to
// DefWindowProc. PostMessage may be called from any thread; the window
// thread hands the messages of one window to WindowProc in the order they
// were posted.
//
// Calls that change what a control shows (SetWindowText, SetDlgItemText,
// SetFont) may be made from any thread. SetFont returns once done. A text
// set from another thread may be shown a little later, but before the
// window thread handles anything queued after it (so GetWindowText from any
// thread finds it) and before a wait for another thread (PumpMessagesUntil)
// ends.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "platform/framework/CString.h"
#include "platform/framework/CmdTarget.h"
#include "platform/framework/Gdi.h"

class CDataExchange;

namespace platform {
class LayerAccess;
class NativeWindow;
}  // namespace platform

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)

public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Any thread; FALSE when the window does not exist.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Handles the message and returns its result (from another thread, once
    // the window thread has handled it).
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // The window as the system knows it (the receiver of posted messages),
    // or null when it has none.
    HWND GetSafeHwnd() const;

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    virtual BOOL DestroyWindow();

    BOOL ShowWindow(int cmdShow);
    void UpdateWindow();
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsWindowVisible() const;

    void SetWindowText(LPCSTR text);
    int GetWindowText(CString& text) const;
    int GetWindowTextLength() const;

    // Child control `id`, or null. The object lives as long as this window.
    // Any thread.
    CWnd* GetDlgItem(int id) const;
    void SetDlgItemText(int id, LPCSTR text);
    int GetDlgItemText(int id, CString& text) const;
    int GetDlgCtrlID() const;
    CWnd* GetParent() const;

    // Font of the window's text. The font object is the caller's and must
    // live while it is set. GetFont gives the one last set (for controls of
    // a dialog template, at first the template's font).
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;

    // Marks the part of the client area (all of it for null) to be drawn
    // again by OnDraw; with `erase` the picture is cleared first. Any thread.
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void Invalidate(BOOL erase = TRUE) { InvalidateRect(nullptr, erase); }
    void GetClientRect(RECT* rect) const;
    void GetWindowRect(RECT* rect) const;

    // A device context for the client area, usable from any thread until
    // ReleaseDC. Null when the window has nothing to draw on.
    CDC* GetDC();
    int ReleaseDC(CDC* dc);

    // Dispatches a message: the message map first, DefWindowProc otherwise.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // WM_COMMAND: menu items and accelerators carry 0 in lParam, controls
    // their own handle and their notification code in HIWORD(wParam).
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    // From WM_DESTROY until the window has gone.
    bool IsBeingDestroyed() const { return destroying.load(); }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    // After the window has gone (only for a window whose creation
    // succeeded); frames and views delete themselves here.
    virtual void PostNcDestroy();
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Called on the window thread when a part of a window with a picture has
    // to be drawn again.
    virtual void OnDraw(CDC* dc);
    // The window has gone (before PostNcDestroy).
    virtual void OnWindowGone() {}

    DECLARE_MESSAGE_MAP()

private:
    friend class platform::LayerAccess;
    friend void DDX_Control(CDataExchange* dx, int id, CWnd& control);
    void ForgetChildren();

    std::unique_ptr<platform::NativeWindow> native;
    bool windowMade = false;
    std::atomic<bool> destroying{false};
    std::atomic<CFont*> currentFont{nullptr};
    mutable std::mutex childGuard;
    // Objects for controls asked for by GetDlgItem, and controls bound by
    // data exchange, by id.
    mutable std::map<int, std::unique_ptr<CWnd>> madeChildren;
    std::map<int, CWnd*> boundChildren;
};
