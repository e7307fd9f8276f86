/*
 * Implements a window object over a Qt widget: its creation and destruction, message dispatch,
 * texts, fonts and painting. Registration gives each window a serial number, and work handed to
 * the window thread mostly carries that number and looks the window up again with FindWindow, so
 * it does nothing once the window is gone. Messages go through WindowProc to OnWndMsg and fall
 * back to DefWindowProc. Texts set on other threads wait in one shared, locked map until
 * ShowPendingTexts empties it. Template children are owned here, while bound ones are only
 * referenced.
 */
#include "platform/qt/Wnd.h"

#include <QApplication>
#include <QCoreApplication>
#include <map>
#include <mutex>
#include <string>

#include "platform/framework/Controls.h"
#include "platform/qt/Cp932.h"
#include "platform/qt/internal/Surface.h"
#include "platform/qt/internal/Widgets.h"
#include "platform/qt/internal/WindowThread.h"

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

CWnd::CWnd() = default;

QWidget* CWnd::Widget() const {
    return widget.data();
}

// Children are detached first, while this object can still be reached as their parent. The
// exchange leaves serial at 0, so the window is unregistered once at most, and a widget that was
// merely attached is left to its owner.
CWnd::~CWnd() {
    DestroyChildren();
    if (std::uint64_t s = serial.exchange(0)) platform::UnregisterWindow(s);
    if (ownsWidget && widget) delete widget.data();
}

// Serial 0 means there is no window, so nothing is queued and the caller gets false.
bool CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    std::uint64_t s = serial.load();
    return s != 0 && platform::PostWindowMessage(s, message, wParam, lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    platform::CallOnWindowThread([&] { result = WindowProc(message, wParam, lParam); });
    return result;
}

HWND CWnd::GetSafeHwnd() const {
    return serial.load() != 0 ? const_cast<CWnd*>(this) : nullptr;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) {
    return TRUE;
}

// Fills in the fields and registers before WM_CREATE, so that the handler can already use the
// handle, style and parent. A handler returning -1 refuses the window; another result, such as the
// default 0, lets it stand.
BOOL CWnd::CreateFromWidget(QWidget* w, CWnd* parentWnd, UINT id, CREATESTRUCT& cs) {
    widget = w;
    ownsWidget = true;
    parent = parentWnd;
    controlId = static_cast<int>(id);
    windowStyle = static_cast<DWORD>(cs.style);
    windowExStyle = cs.dwExStyle;
    if (serial.load() == 0) serial.store(platform::RegisterWindow(this));
    if (WindowProc(WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        // As when a window's creation is refused: it is destroyed at once.
        WindowProc(WM_DESTROY, 0, 0);
        DestroyChildren();
        platform::UnregisterWindow(serial.exchange(0));
        if (widget) delete widget.data();
        widget = nullptr;
        parent = nullptr;
        return FALSE;
    }
    return TRUE;
}

// Detaching first drops the old registration and the old parent's entries, so an object moved to
// another control doesn't keep answering for the former one.
void CWnd::Attach(QWidget* w, CWnd* parentWnd, UINT id) {
    Detach();
    widget = w;
    ownsWidget = false;
    parent = parentWnd;
    controlId = static_cast<int>(id);
    serial.store(platform::RegisterWindow(this));
}

// Undoes Attach without deleting the widget. The parent's map is searched by pointer rather than
// by id, so every entry that leads to this object goes.
void CWnd::Detach() {
    if (parent) {
        // A bound control going away must not stay findable through its parent.
        for (auto it = parent->childrenById.begin(); it != parent->childrenById.end();) {
            it = it->second == this ? parent->childrenById.erase(it) : std::next(it);
        }
    }
    if (std::uint64_t s = serial.exchange(0)) platform::UnregisterWindow(s);
    widget = nullptr;
    ownsWidget = false;
    parent = nullptr;
}

BOOL CWnd::DestroyWindow() {
    // The flag stops a WM_DESTROY handler that calls DestroyWindow again from starting a second
    // teardown; a window without a serial has nothing to destroy.
    if (destroying || serial.load() == 0) return FALSE;
    destroying = true;
    WindowProc(WM_DESTROY, 0, 0);
    DestroyChildren();
    // From here on, queued work that looks up the old serial finds no window.
    platform::UnregisterWindow(serial.exchange(0));
    QWidget* w = widget.data();
    widget = nullptr;
    if (w && ownsWidget) {
        // Later, so that a widget is never deleted inside its own event handling.
        w->hide();
        w->deleteLater();
    }
    ownsWidget = false;
    destroying = false;
    // Must stay the last use of this object: an override may delete it, as CView's does.
    PostNcDestroy();
    return TRUE;
}

void CWnd::PostNcDestroy() {}

// Works on the widget directly, without a hand-over, so it belongs on the window thread. The
// result is the visibility before the call, not whether the call succeeded.
BOOL CWnd::ShowWindow(int cmdShow) {
    QWidget* w = widget.data();
    if (!w) return FALSE;
    BOOL wasVisible = w->isVisible() ? TRUE : FALSE;
    switch (cmdShow) {
        case SW_HIDE:
            w->hide();
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            w->showMinimized();
            break;
        case SW_RESTORE:
            w->showNormal();
            break;
        default:
            w->show();
            break;
    }
    return wasVisible;
}

void CWnd::UpdateWindow() {
    QWidget* w = widget.data();
    // repaint() paints before it returns, whereas update() only schedules a paint.
    if (w && w->isVisible()) w->repaint();
}

BOOL CWnd::EnableWindow(BOOL enable) {
    QWidget* w = widget.data();
    if (!w) return FALSE;
    // The result tells whether the window was disabled before: enabling a disabled window gives
    // TRUE, enabling it once more gives FALSE.
    BOOL wasDisabled = w->isEnabled() ? FALSE : TRUE;
    w->setEnabled(enable != FALSE);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    QWidget* w = widget.data();
    return w && w->isEnabled() ? TRUE : FALSE;
}

BOOL CWnd::IsWindowVisible() const {
    QWidget* w = widget.data();
    return w && w->isVisible() ? TRUE : FALSE;
}

namespace {

// Texts set from other threads that the window thread has yet to show, by
// window serial.
struct PendingTexts {
    std::mutex guard;
    std::map<std::uint64_t, std::string> texts;
};

PendingTexts& Pending() {
    static PendingTexts pending;
    return pending;
}

void ShowText(std::uint64_t s, const std::string& bytes) {
    CWnd* self = platform::FindWindow(s);
    QWidget* w = self ? self->Widget() : nullptr;
    if (w) platform::SetWidgetText(w, platform::FromCp932(bytes), self->GetStyle());
}

}  // namespace

// Takes all waiting texts in one swap and shows them after the lock is released. The mutex isn't
// recursive, so a SetWindowText reached while a text is being shown could not take it otherwise.
void platform::ShowPendingTexts() {
    std::map<std::uint64_t, std::string> texts;
    {
        std::lock_guard lock(Pending().guard);
        texts.swap(Pending().texts);
    }
    for (const auto& [s, bytes] : texts) ShowText(s, bytes);
}

void CWnd::SetWindowText(LPCSTR text) {
    std::string bytes = text ? text : "";
    const std::uint64_t s = serial.load();
    if (s == 0) return;
    PendingTexts& pending = Pending();
    if (platform::OnWindowThread()) {
        {
            // This text is newer than one still waiting from another thread.
            std::lock_guard lock(pending.guard);
            pending.texts.erase(s);
        }
        ShowText(s, bytes);
        return;
    }
    // The worker sets several texts per result. Waiting for the window thread
    // after each would cost two thread switches apiece; handed over, they
    // cost the window thread one wake-up together.
    bool first = false;
    {
        std::lock_guard lock(pending.guard);
        // Only the text that finds the map empty posts a wake-up. If a worker sets three controls
        // before the window thread runs, the first call posts and the other two just add entries;
        // a second text for the same serial overwrites the first.
        first = pending.texts.empty();
        pending.texts[s] = std::move(bytes);
    }
    if (first) platform::PostToWindowThread(&platform::ShowPendingTexts);
}

// The text is collected into a local on the window thread and assigned afterwards. If the window
// has gone, the caller gets an empty string and length 0.
int CWnd::GetWindowText(CString& text) const {
    const std::uint64_t s = serial.load();
    std::string bytes;
    platform::CallOnWindowThread([&] {
        CWnd* self = platform::FindWindow(s);
        QWidget* w = self ? self->widget.data() : nullptr;
        if (w) bytes = platform::ToCp932(platform::WidgetText(w));
    });
    text = CString(std::move(bytes));
    return text.GetLength();
}

int CWnd::GetWindowTextLength() const {
    CString text;
    return GetWindowText(text);
}

CWnd* CWnd::GetDlgItem(int id) const {
    auto it = childrenById.find(id);
    return it == childrenById.end() ? nullptr : it->second;
}

void CWnd::SetDlgItemText(int id, LPCSTR text) {
    if (CWnd* child = GetDlgItem(id)) child->SetWindowText(text);
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    if (CWnd* child = GetDlgItem(id)) return child->GetWindowText(text);
    text.Empty();
    return 0;
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    // Stored even when there is no widget yet, so GetFont returns the pointer regardless. A null
    // font puts the widget back to the application's font.
    currentFont.store(font);
    const std::uint64_t s = serial.load();
    platform::CallOnWindowThread([&] {
        CWnd* self = platform::FindWindow(s);
        QWidget* w = self ? self->widget.data() : nullptr;
        if (!w) return;
        w->setFont(font ? font->ToQFont() : QApplication::font());
        if (redraw) w->update();
    });
}

CFont* CWnd::GetFont() const {
    return currentFont.load();
}

void CWnd::InvalidateRect(const RECT* rect, BOOL erase) {
    if (surface) {
        if (rect) {
            // A RECT excludes its right and bottom edges, while a QRect built from two points
            // includes both. A RECT of 0, 0, 10, 10 therefore ends at point 9, 9 and covers 10 by
            // 10 pixels.
            QRect r(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
            surface->Invalidate(&r, erase != FALSE);
        } else {
            surface->Invalidate(nullptr, erase != FALSE);
        }
    }
    ShowPicture();
}

void CWnd::ShowPicture(const QRegion& part) {
    const std::uint64_t s = serial.load();
    if (s == 0) return;
    // Captures the serial and a copy of the region instead of this object, because the posted call
    // may run after the window has been destroyed.
    auto update = [s, part] {
        CWnd* self = platform::FindWindow(s);
        QWidget* w = self ? self->widget.data() : nullptr;
        if (!w) return;
        // An empty region stands for the whole widget, which is also the default argument.
        if (part.isEmpty()) {
            w->update();
        } else {
            w->update(part);
        }
    };
    if (platform::OnWindowThread()) {
        update();
    } else {
        platform::PostToWindowThread(update);
    }
}

// The result is zeroed first, so a window without a widget yields an empty rectangle rather than
// leaving the caller's values.
void CWnd::GetClientRect(RECT* rect) const {
    if (!rect) return;
    *rect = RECT{0, 0, 0, 0};
    const std::uint64_t s = serial.load();
    platform::CallOnWindowThread([&] {
        CWnd* self = platform::FindWindow(s);
        QWidget* w = self ? self->widget.data() : nullptr;
        if (w) *rect = RECT{0, 0, w->width(), w->height()};
    });
}

void CWnd::GetWindowRect(RECT* rect) const {
    if (!rect) return;
    *rect = RECT{0, 0, 0, 0};
    const std::uint64_t s = serial.load();
    platform::CallOnWindowThread([&] {
        CWnd* self = platform::FindWindow(s);
        QWidget* w = self ? self->widget.data() : nullptr;
        if (!w) return;
        // A top-level window is measured with its frame; a child has its origin mapped to screen
        // coordinates.
        QRect g =
            w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
        *rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    });
}

// The context is allocated here and must go back through ReleaseDC of the same window, which
// deletes it and shows what it drew.
CDC* CWnd::GetDC() {
    if (!surface) return nullptr;
    return new CDC(this, surface);
}

int CWnd::ReleaseDC(CDC* dc) {
    if (!dc || dc->GetWindow() != this) return 0;
    // Only what the context changed is shown again: a context that drew
    // nothing (the worker's poll without a new result) or drew the same
    // pixels again (an unchanged meter) costs no repaint at all.
    const QRegion changed = dc->Drawn();
    // The changed region was copied out above because the context is gone after this. The empty
    // test that follows matters, since ShowPicture would take an empty region to mean everything.
    delete dc;
    if (!changed.isEmpty()) ShowPicture(changed);
    return 1;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            DestroyWindow();
            return 0;
        case WM_SETTEXT:
            SetWindowText(reinterpret_cast<LPCSTR>(lParam));
            return TRUE;
        default:
            return 0;
    }
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM) {
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam), nullptr, nullptr);
}

// Returns whether the message was handled, with the handler's answer in result. Commands take
// their own route through OnCommand, so an unclaimed command falls through to DefWindowProc.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam)) return FALSE;
        *result = 1;
        return TRUE;
    }
    const AFX_MSGMAP_ENTRY* e = FindEntry(message, 0, 0);
    if (!e) return FALSE;
    // The signature stored in the map entry decides which member pointer is valid to call; an
    // unlisted one counts as unhandled.
    switch (e->nSig) {
        case platform::HandlerSig::Create:
            *result = (this->*(e->pfn.pfnCreate))(reinterpret_cast<LPCREATESTRUCT>(lParam));
            return TRUE;
        case platform::HandlerSig::WndVoid:
            (this->*(e->pfn.pfnWndVoid))();
            *result = 0;
            return TRUE;
        case platform::HandlerSig::Lresult:
            *result = (this->*(e->pfn.pfnLresult))(wParam, lParam);
            return TRUE;
        default:
            return FALSE;
    }
}

int CWnd::OnCreate(LPCREATESTRUCT) {
    return 0;
}

void CWnd::OnDestroy() {}

void CWnd::OnDraw(CDC*) {}

// With a duplicate id, the first child keeps the map entry and is the one GetDlgItem finds; the
// later one is still owned and destroyed with the rest.
void CWnd::AddChild(int id, std::unique_ptr<CWnd> child) {
    childrenById.try_emplace(id, child.get());
    ownedChildren.push_back(std::move(child));
}

void CWnd::BindChild(int id, CWnd* child) {
    // Unlike AddChild, this replaces the entry, so GetDlgItem finds the bound object instead of
    // the template's child.
    childrenById[id] = child;
}

// The map is emptied and each parent pointer cleared before Detach, which would otherwise search
// and erase in the parent's map during this walk. Bound children are only detached; the owned ones
// are deleted at the end.
void CWnd::DestroyChildren() {
    std::map<int, CWnd*> children;
    children.swap(childrenById);
    for (auto& [id, child] : children) {
        child->parent = nullptr;
        child->Detach();
    }
    for (auto& child : ownedChildren) {
        child->parent = nullptr;
        child->Detach();
    }
    ownedChildren.clear();
}

// A second call keeps the existing picture, so widgets and contexts that already share it stay
// valid.
void CWnd::EnableSurface() {
    if (!surface) {
        surface =
            std::make_shared<platform::Surface>(QApplication::palette().color(QPalette::Window));
    }
}
