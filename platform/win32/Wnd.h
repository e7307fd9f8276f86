// Windows: the base of frames, views, dialogs and controls.
//
// A CWnd stands for a system window (m_hWnd). The layer's own windows (frames,
// views, dialogs) run the layer's window procedure, which hands every message
// to WindowProc and the message map; controls are the system's classes,
// reached through their handles.
//
// Calls that change what a control shows (SetWindowText, SetDlgItemText,
// SetFont) may be made from any thread: the system sends the message to the
// window's thread and the call returns once it has been handled there. The
// window thread therefore keeps handling sent messages whenever it waits for
// another thread (PumpMessagesUntil).
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "platform/framework/CString.h"
#include "platform/framework/CmdTarget.h"
#include "platform/win32/Gdi.h"

class CDataExchange;

namespace platform {
class Surface;
struct DialogTemplate;
LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DialogProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
}  // namespace platform

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)

public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Thread-safe; FALSE when the window does not exist.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Handles the message and returns its result (from another thread, once
    // the window's thread has handled it).
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    HWND GetSafeHwnd() const { return m_hWnd; }
    // The layer's window object of `hwnd`, or null for a window it does not run.
    static CWnd* FromHandlePermanent(HWND hwnd);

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
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    // The picture that device contexts of this window draw on (views), or null.
    std::shared_ptr<platform::Surface> Picture() const { return surface; }
    // Asks the window to show its picture again (only `part` of it, in the
    // picture's pixels, when given); any thread.
    void ShowPicture(const RECT* part = nullptr);
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    bool IsBeingDestroyed() const { return destroying; }

    // Makes this object stand for an existing control (data exchange); the
    // control keeps the system's window procedure.
    void Attach(HWND hwnd);
    HWND Detach();

    HWND m_hWnd = nullptr;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    // After the window has gone; frames and views delete themselves here.
    virtual void PostNcDestroy();
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Called on the window thread when a part of a window with a picture has
    // to be drawn again.
    virtual void OnDraw(CDC* dc);
    // WM_INITDIALOG of a window made from a dialog template: TRUE lets the
    // system put the focus on the first tab stop.
    virtual BOOL OnInitDialogMessage() { return TRUE; }

    // The next window the calling thread creates is this object's: the
    // layer's window procedure binds them at its first message, so that
    // WM_CREATE already reaches the message map. Dialog templates name the
    // layer's dialog class for the same reason.
    void PrepareToCreate(WNDPROC systemDefault);
    // After the creating call: a creation that failed before its first
    // message binds nothing later.
    static void EndCreation();
    // The template the next window is made from (FitTemplateFont).
    void SetLayoutTemplate(const platform::DialogTemplate* tmpl) { layoutTemplate = tmpl; }
    // Gives this window a picture of its own, drawn by OnDraw and by device
    // contexts, shown when the window paints.
    void EnableSurface();

    // Set by the creating call once the window exists: a window whose
    // creation failed leaves its object to the caller.
    bool creationDone = false;

    DECLARE_MESSAGE_MAP()

private:
    friend LRESULT CALLBACK platform::WindowProcedure(HWND, UINT, WPARAM, LPARAM);
    friend INT_PTR CALLBACK platform::DialogProcedure(HWND, UINT, WPARAM, LPARAM);
    friend void DDX_Control(CDataExchange* dx, int id, CWnd& control);
    friend class CFrameWnd;
    void Bind(HWND hwnd);
    void Unbind();
    void Paint();
    // WM_INITDIALOG: the controls show the template's font, made smaller
    // when another face stands in for the template's, and are laid out by
    // the font they show.
    void FitTemplateFont();

    WNDPROC defaultProc = nullptr;
    bool destroying = false;
    mutable std::mutex childGuard;
    // Objects for controls asked for by GetDlgItem, and controls bound by
    // data exchange, by id.
    mutable std::map<int, std::unique_ptr<CWnd>> madeChildren;
    std::map<int, CWnd*> boundChildren;
    std::atomic<CFont*> currentFont{nullptr};
    mutable CFont systemFont;  // the template's font, owned by the dialog
    CFont fittedFont;          // the template's font fitted to a stand-in face
    // The template this window is being made from (dialogs and form views).
    const platform::DialogTemplate* layoutTemplate = nullptr;
    std::shared_ptr<platform::Surface> surface;
    std::atomic<bool> drawPending{false};
    std::atomic<bool> erasePending{false};
};
