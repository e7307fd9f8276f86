// Windows: the base of frames, views, dialogs and controls.
//
// A CWnd stands for a toolkit widget. Messages reach it through WindowProc and
// its message map on the window thread. PostMessage may be called from any
// thread; it queues the message for the window thread, which hands the
// messages of one window to WindowProc in the order they were posted.
//
// Calls that change what a control shows (SetWindowText, SetDlgItemText,
// SetFont) may be made from any thread. From another thread SetFont is carried
// out on the window thread and returns once done. A text is handed to the
// window thread and the call returns at once; a newer text for the same
// control replaces one not yet shown. The window thread shows it before it
// handles anything queued after it (so a GetWindowText from any thread finds
// it) and before a wait for another thread (PumpMessagesUntil) ends.
#pragma once

#include <QPointer>
#include <QWidget>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/framework/CString.h"
#include "platform/framework/CmdTarget.h"
#include "platform/qt/Gdi.h"

class CDataExchange;

namespace platform {
class Surface;
class WidgetBridge;
}  // namespace platform

class CWnd : public CCmdTarget, public MessageReceiver {
    DECLARE_DYNAMIC(CWnd)

public:
    CWnd();
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // MessageReceiver: thread-safe; false when the window does not exist.
    bool PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Handles the message at once; window thread only.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // This window as a message receiver, or null when it has no window.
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

    // Child control `id`, or null.
    CWnd* GetDlgItem(int id) const;
    void SetDlgItemText(int id, LPCSTR text);
    int GetDlgItemText(int id, CString& text) const;
    int GetDlgCtrlID() const { return controlId; }
    CWnd* GetParent() const { return parent; }

    // Font of the window's text. The font object is the caller's and must
    // live while it is set. GetFont gives the one last set (for controls of
    // a dialog template, at first the template's font).
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;

    // Marks the part of the client area (all of it for null) to be painted
    // again; with `erase` the background is cleared first. Any thread.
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

    // The widget this window stands for (window thread only).
    QWidget* Widget() const;
    // The picture that device contexts of this window draw on (views), or null.
    std::shared_ptr<platform::Surface> Picture() const { return surface; }
    // Asks the window to show its picture again (only `part` of it, when
    // given); any thread.
    void ShowPicture(const QRegion& part = QRegion());
    DWORD GetStyle() const { return windowStyle; }
    DWORD GetExStyle() const { return windowExStyle; }
    std::uint64_t Serial() const { return serial.load(); }
    bool IsBeingDestroyed() const { return destroying; }

    // Window creation from a widget made by the layer; sends WM_CREATE.
    // FALSE when the handler of WM_CREATE refuses.
    BOOL CreateFromWidget(QWidget* w, CWnd* parentWnd, UINT id, CREATESTRUCT& cs);
    // Makes this object stand for the existing control widget (data exchange).
    void Attach(QWidget* w, CWnd* parentWnd, UINT id);
    void Detach();

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnDestroy();
    // After the window has gone; frames and views delete themselves here.
    virtual void PostNcDestroy();
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Called on the window thread when a part of a window with a picture has
    // to be drawn again.
    virtual void OnDraw(CDC* dc);

    // Children created from a dialog template, by id.
    void AddChild(int id, std::unique_ptr<CWnd> child);
    void BindChild(int id, CWnd* child);
    void DestroyChildren();
    // Gives this window a picture of its own, drawn by OnDraw and by
    // device contexts, shown by its widget.
    void EnableSurface();

    CFont* DialogFont() { return &templateFont; }

    DECLARE_MESSAGE_MAP()

private:
    friend class platform::WidgetBridge;
    friend void DDX_Control(CDataExchange* dx, int id, CWnd& control);
    friend class CDialog;
    friend class CFrameWnd;
    friend class CView;
    friend class CFormView;

    QPointer<QWidget> widget;
    bool ownsWidget = false;
    bool destroying = false;
    CWnd* parent = nullptr;
    int controlId = 0;
    DWORD windowStyle = 0;
    DWORD windowExStyle = 0;
    // Identifies the window to queued messages; 0 when it has no window.
    std::atomic<std::uint64_t> serial{0};
    std::vector<std::unique_ptr<CWnd>> ownedChildren;
    std::map<int, CWnd*> childrenById;
    std::atomic<CFont*> currentFont{nullptr};
    CFont templateFont;  // font of a template's controls, owned by their parent
    std::shared_ptr<platform::Surface> surface;
};
