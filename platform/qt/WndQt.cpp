/*
 * Carries out the window operations of the framework on Qt widgets, as a native part that belongs
 * to a CWnd. A part either gets a widget of its own through Create, or is bound to a template
 * control by BindControl and registered once a CWnd adopts it. Registered parts are known by
 * serial, and calls handed to the window thread look that serial up again, so they have no effect
 * after the window is gone. Parent and child parts link to each other, and destruction walks these
 * links before releasing the widget and reporting WindowGone.
 */
#include "platform/qt/WndQt.h"

#include <QApplication>
#include <QDialog>
#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "platform/framework/Frame.h"
#include "platform/framework/Wnd.h"
#include "platform/qt/Cp932Qt.h"
#include "platform/qt/GdiQt.h"
#include "platform/qt/internal/SurfaceQt.h"
#include "platform/qt/internal/WidgetsQt.h"
#include "platform/qt/internal/WindowThreadQt.h"

namespace platform {

namespace {

// Texts set from other threads that the window thread has yet to show, by
// window serial.
struct PendingTexts {
    // Guards the map below, which worker threads fill and the window thread empties.
    std::mutex guard;
    std::map<std::uint64_t, std::string> texts;
};

PendingTexts& Pending() {
    static PendingTexts pending;
    return pending;
}

// Runs on the window thread. A text whose window has gone in the meantime is dropped.
void ShowText(std::uint64_t s, const std::string& bytes) {
    QtWindow* window = FindWindow(s);
    QWidget* w = window ? window->Widget() : nullptr;
    if (w) SetWidgetText(w, FromCp932(bytes), window->Style());
}

}  // namespace

void ShowPendingTexts() {
    std::map<std::uint64_t, std::string> texts;
    {
        std::lock_guard lock(Pending().guard);
        // Swapping keeps the lock short and leaves the map empty, so the next text from a worker
        // posts a new wake-up. Showing happens unlocked, because it may lead back into SetText.
        texts.swap(Pending().texts);
    }
    for (const auto& [s, bytes] : texts) ShowText(s, bytes);
}

QtWindow::QtWindow() = default;

// Unlinks in both directions, so neither the parent nor a surviving child keeps a pointer to this
// part.
QtWindow::~QtWindow() {
    if (std::uint64_t s = serial.exchange(0)) UnregisterWindow(s);
    if (parentWindow) {
        auto& siblings = parentWindow->childWindows;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    for (QtWindow* child : childWindows) child->parentWindow = nullptr;
    if (ownsWidget && widget) delete widget.data();
}

void QtWindow::Register() {
    // An existing serial is kept, so registering twice doesn't leave a stale number behind.
    if (serial.load() == 0) serial.store(RegisterWindow(this));
}

// Links the part to its parent and registers it, then runs beforeCreate and only then sends
// WM_CREATE. The hook can thus rely on Serial(): CreateView uses it to give the picture widget its
// number before a handler can act on it.
bool QtWindow::Create(CWnd& wnd, QWidget* w, CWnd* parent, UINT id, const CREATESTRUCT& cs,
                      const std::function<void()>& beforeCreate) {
    owner = &wnd;
    widget = w;
    ownsWidget = true;
    parentWnd = parent;
    controlId = static_cast<int>(id);
    style = static_cast<DWORD>(cs.style);
    exStyle = cs.dwExStyle;
    NativeWindow* parentPart = parent ? LayerAccess::Native(*parent) : nullptr;
    parentWindow = dynamic_cast<QtWindow*>(parentPart);
    if (parentWindow) parentWindow->childWindows.push_back(this);
    Register();
    if (beforeCreate) beforeCreate();
    // The handler receives a writable structure, so it gets a copy and the caller's record stays
    // unchanged.
    CREATESTRUCT record = cs;
    if (wnd.WindowProc(WM_CREATE, 0, reinterpret_cast<LPARAM>(&record)) == -1) {
        // As when the system's window creation is refused: the window is
        // destroyed at once, its children with it.
        destroying = true;
        wnd.WindowProc(WM_DESTROY, 0, 0);
        DestroyChildWindows();
        Release(true);
        destroying = false;
        LayerAccess::WindowGone(wnd);
        return false;
    }
    LayerAccess::WindowMade(wnd);
    return true;
}

// Records only where the control is to be found, namely the parent's serial and the id. The widget
// is looked up later by Widget(), so binding needs no window thread.
void QtWindow::BindControl(std::uint64_t parentSerial, CWnd* parent, int id, DWORD controlStyle,
                           DWORD controlExStyle, CFont* font) {
    controlOf = parentSerial;
    widget = nullptr;
    ownsWidget = false;
    parentWnd = parent;
    controlId = id;
    style = controlStyle;
    exStyle = controlExStyle;
    defaultFont = font;
}

void QtWindow::Adopted(CWnd& wnd) {
    owner = &wnd;
    // A bound control gets its serial here rather than in BindControl, so a part that no CWnd
    // takes over is never registered. A window with its own widget registers in Create.
    if (controlOf != 0) Register();
}

// Resolves a bound control on first use and remembers the widget. If the parent is gone or has no
// such id, the result is null and the next call tries again. The lock is the parent's, since the
// table belongs to it.
QWidget* QtWindow::Widget() const {
    if (!widget && controlOf != 0) {
        if (QtWindow* parent = FindWindow(controlOf)) {
            std::lock_guard lock(parent->controlGuard);
            auto it = parent->controls.find(controlId);
            if (it != parent->controls.end()) widget = it->second.widget;
        }
    }
    return widget.data();
}

void QtWindow::EnablePicture() {
    if (!surface) {
        surface = std::make_shared<Surface>(QApplication::palette().color(QPalette::Window));
    }
}

void QtWindow::AddControl(int id, QWidget* w, DWORD controlStyle, DWORD controlExStyle) {
    std::lock_guard lock(controlGuard);
    // The first control with a given id wins; a later one with the same id isn't reachable through
    // Control.
    controls.try_emplace(id, ControlInfo{w, controlStyle, controlExStyle});
}

HWND QtWindow::Handle() const {
    return serial.load() != 0 ? const_cast<QtWindow*>(this) : nullptr;
}

bool QtWindow::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const std::uint64_t s = serial.load();
    return s != 0 && PostWindowMessage(s, message, wParam, lParam);
}

bool QtWindow::Post(UINT message, WPARAM wParam, LPARAM lParam) {
    return PostMessage(message, wParam, lParam);
}

// The window is looked up on the window thread, so a message to one destroyed in the meantime
// returns 0 without reaching a handler.
LRESULT QtWindow::Send(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    const std::uint64_t s = serial.load();
    CallOnWindowThread([&] {
        QtWindow* window = FindWindow(s);
        if (window && window->owner) result = window->owner->WindowProc(message, wParam, lParam);
    });
    return result;
}

LRESULT QtWindow::DefaultProc(UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            if (owner) owner->DestroyWindow();
            return 0;
        case WM_SETTEXT:
            SetText(lParam ? reinterpret_cast<LPCSTR>(lParam) : "");
            return TRUE;
        default:
            return 0;
    }
}

void QtWindow::DestroyChildWindows() {
    // Walks a copy, because each destroyed child removes itself from childWindows. A handler may
    // also destroy a sibling: with children A and B, if A's WM_DESTROY destroys B, the search no
    // longer finds B and its old pointer is compared but not followed.
    const std::vector<QtWindow*> children = childWindows;
    for (QtWindow* child : children) {
        if (std::find(childWindows.begin(), childWindows.end(), child) != childWindows.end()) {
            child->Destroy();
        }
    }
}

bool QtWindow::Destroy() {
    return DestroyWindow(false);
}

// WM_DESTROY goes out while the widget, serial and children still exist, so handlers can use them.
// With `now` the widget is deleted before the call returns; Destroy passes false and leaves that
// to the event loop.
bool QtWindow::DestroyWindow(bool now) {
    if (destroying || serial.load() == 0 || !owner) return false;
    destroying = true;
    CWnd& wnd = *owner;
    wnd.WindowProc(WM_DESTROY, 0, 0);
    // The children follow their parent, as the system destroys them.
    DestroyChildWindows();
    Release(now);
    destroying = false;
    LayerAccess::WindowGone(wnd);  // may delete the window's object, and this part with it
    return true;
}

// The serial goes first, so lookups fail before anything else is taken apart. Clearing the
// controls under the lock keeps a worker in Control from reading the table halfway through.
void QtWindow::Release(bool now) {
    if (std::uint64_t s = serial.exchange(0)) UnregisterWindow(s);
    if (parentWindow) {
        auto& siblings = parentWindow->childWindows;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parentWindow = nullptr;
    }
    QWidget* w = widget.data();
    widget = nullptr;
    {
        std::lock_guard lock(controlGuard);
        controls.clear();
    }
    if (w && ownsWidget) {
        w->hide();
        if (now) {
            delete w;
        } else {
            // Destruction can start inside one of the widget's own event handlers, so the deletion
            // waits until control is back in the event loop.
            w->deleteLater();
        }
    }
    ownsWidget = false;
}

void QtWindow::Detach() {
    if (std::uint64_t s = serial.exchange(0)) UnregisterWindow(s);
    if (parentWindow) {
        auto& siblings = parentWindow->childWindows;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        parentWindow = nullptr;
    }
    widget = nullptr;
    // Without this, Widget() would look the control up again through the old parent.
    controlOf = 0;
    ownsWidget = false;
    parentWnd = nullptr;
}

// Returns the visibility before the call; false also stands for a window without a widget.
bool QtWindow::Show(int cmdShow) {
    QWidget* w = Widget();
    if (!w) return false;
    const bool wasVisible = w->isVisible();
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

void QtWindow::Update() {
    QWidget* w = Widget();
    if (w && w->isVisible()) w->repaint();
}

bool QtWindow::Enable(bool enable) {
    QWidget* w = Widget();
    if (!w) return false;
    const bool wasDisabled = !w->isEnabled();
    w->setEnabled(enable);
    return wasDisabled;
}

bool QtWindow::IsEnabled() const {
    QWidget* w = Widget();
    return w && w->isEnabled();
}

bool QtWindow::IsVisible() const {
    QWidget* w = Widget();
    return w && w->isVisible();
}

void QtWindow::SetText(const std::string& cp932) {
    const std::uint64_t s = serial.load();
    if (s == 0) return;
    PendingTexts& pending = Pending();
    if (OnWindowThread()) {
        {
            // This text is newer than one still waiting from another thread.
            std::lock_guard lock(pending.guard);
            // Otherwise ShowPendingTexts would later put the older text over this one.
            pending.texts.erase(s);
        }
        ShowText(s, cp932);
        return;
    }
    // The worker sets several texts per result. Waiting for the window thread
    // after each would cost two thread switches apiece; handed over, they
    // cost the window thread one wake-up together.
    bool first = false;
    {
        std::lock_guard lock(pending.guard);
        // Tested before inserting: a non-empty map means a wake-up is already on its way and will
        // take this text along.
        first = pending.texts.empty();
        pending.texts[s] = cp932;
    }
    if (first) PostToWindowThread(&ShowPendingTexts);
}

std::string QtWindow::Text() const {
    const std::uint64_t s = serial.load();
    std::string bytes;
    // The caller waits for the window thread here, since `bytes` is filled through a reference to
    // this frame.
    CallOnWindowThread([&] {
        QtWindow* window = FindWindow(s);
        QWidget* w = window ? window->Widget() : nullptr;
        if (w) bytes = ToCp932(WidgetText(w));
    });
    return bytes;
}

void QtWindow::SetFont(const CFont* font, bool redraw) {
    const std::uint64_t s = serial.load();
    CallOnWindowThread([&] {
        QtWindow* window = FindWindow(s);
        QWidget* w = window ? window->Widget() : nullptr;
        if (!w) return;
        // A null font returns the widget to the application's font.
        w->setFont(font ? ToQFont(*font) : QApplication::font());
        if (redraw) w->update();
    });
}

std::unique_ptr<NativeWindow> QtWindow::Control(int id) const {
    const std::uint64_t s = serial.load();
    std::lock_guard lock(controlGuard);
    auto it = controls.find(id);
    if (s == 0 || it == controls.end()) return nullptr;
    // The worker asks for its controls while the window thread may be
    // waiting for it: nothing here needs the window thread.
    auto part = std::make_unique<QtWindow>();
    // The part gets the parent's serial and the template font as its default, but no serial of its
    // own until it is adopted.
    part->BindControl(s, owner, id, it->second.style, it->second.exStyle,
                      const_cast<CFont*>(&templateFont));
    return part;
}

void QtWindow::Invalidate(const RECT* rect, bool erase) {
    if (surface) {
        if (rect) {
            // The far corner is inclusive in QRect and exclusive in RECT: left 10 and right 30
            // become columns 10 to 29, which is 20 pixels.
            QRect r(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
            surface->Invalidate(&r, erase);
        } else {
            surface->Invalidate(nullptr, erase);
        }
    }
    ShowPicture(serial.load());
}

// Works from a serial alone, so the update may run after the window has gone. An empty region
// repaints the whole widget.
void QtWindow::ShowPicture(std::uint64_t s, const QRegion& part) {
    if (s == 0) return;
    auto update = [s, part] {
        QtWindow* window = FindWindow(s);
        QWidget* w = window ? window->Widget() : nullptr;
        if (!w) return;
        if (part.isEmpty()) {
            w->update();
        } else {
            w->update(part);
        }
    };
    if (OnWindowThread()) {
        update();
    } else {
        PostToWindowThread(update);
    }
}

RECT QtWindow::ClientRect() const {
    RECT rect{0, 0, 0, 0};
    const std::uint64_t s = serial.load();
    CallOnWindowThread([&] {
        QtWindow* window = FindWindow(s);
        QWidget* w = window ? window->Widget() : nullptr;
        if (w) rect = RECT{0, 0, w->width(), w->height()};
    });
    return rect;
}

RECT QtWindow::WindowRect() const {
    RECT rect{0, 0, 0, 0};
    const std::uint64_t s = serial.load();
    CallOnWindowThread([&] {
        QtWindow* window = FindWindow(s);
        QWidget* w = window ? window->Widget() : nullptr;
        if (!w) return;
        const QRect g =
            w->isWindow() ? w->frameGeometry() : QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
        // Adds the width because QRect's right() lies one pixel short of RECT's exclusive edge.
        rect = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    });
    return rect;
}

std::unique_ptr<NativeCanvas> QtWindow::Canvas() {
    if (!surface) return nullptr;
    // The empty region means no clipping, and true makes the canvas show its changes when it is
    // destroyed. Windows without a picture give null instead.
    return std::make_unique<QtCanvas>(surface, serial.load(), QRegion(), true);
}

void QtWindow::EndModal(int result) {
    // Stored before done() closes the dialog, so the result is in place for whatever runs on
    // closing. For a widget that isn't a QDialog, storing it is all that happens.
    modalResult = result;
    if (auto* dialog = qobject_cast<QDialog*>(Widget())) dialog->done(result);
}

// Gives null both for a window without a native part and for one whose part isn't a QtWindow.
QWidget* WidgetOf(const CWnd& wnd) {
    auto* window = dynamic_cast<QtWindow*>(LayerAccess::Native(wnd));
    return window ? window->Widget() : nullptr;
}

}  // namespace platform
