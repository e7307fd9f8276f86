/*
 * Carries window messages and function calls from other threads to the thread the dispatcher lives
 * on. A posted message travels as a Qt event holding a serial number, which is looked up again on
 * delivery, so a window that went in the meantime is skipped. A handler that waits for a worker
 * pumps events through PumpMessagesUntil; close messages arriving then are parked and posted again
 * when the outermost wait ends.
 */
#include "platform/qt/internal/WindowThread.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/qt/Application.h"
#include "platform/qt/Frame.h"

namespace platform {
namespace {

std::atomic<Dispatcher*> theDispatcher{nullptr};

struct WindowRegistry {
    std::mutex guard;
    // Counts up and is not reused, so an old serial cannot come to mean a newer window.
    std::uint64_t nextSerial = 1;
    std::unordered_map<std::uint64_t, CWnd*> windows;
};

WindowRegistry& Registry() {
    static WindowRegistry registry;
    return registry;
}

// Qt hands out a number no other registered event type has, which makes the cast in
// Dispatcher::event sound.
const QEvent::Type kMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class MessageEvent : public QEvent {
public:
    MessageEvent(std::uint64_t s, UINT m, WPARAM w, LPARAM l)
        : QEvent(kMessageEvent), serial(s), message(m), wParam(w), lParam(l) {}
    std::uint64_t serial;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Counts nested waits, since a handler run by one wait may start another.
int pumpDepth = 0;  // window thread only
struct HeldMessage {
    std::uint64_t serial;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<HeldMessage> heldMessages;  // window thread only

}  // namespace

Dispatcher::Dispatcher() {
    theDispatcher.store(this);
}

Dispatcher::~Dispatcher() {
    theDispatcher.store(nullptr);
}

Dispatcher* Dispatcher::Instance() {
    return theDispatcher.load();
}

bool Dispatcher::event(QEvent* e) {
    if (e->type() != kMessageEvent) return QObject::event(e);
    auto* m = static_cast<MessageEvent*>(e);
    // Closing now could destroy a window whose handler is still waiting further up the stack.
    if (m->message == WM_CLOSE && pumpDepth > 0) {
        heldMessages.push_back({m->serial, m->message, m->wParam, m->lParam});
        return true;
    }
    // FindWindow has released the registry's mutex by now, so the handler may itself register,
    // remove or post to windows without deadlock.
    if (CWnd* wnd = FindWindow(m->serial)) wnd->WindowProc(m->message, m->wParam, m->lParam);
    return true;
}

std::uint64_t RegisterWindow(CWnd* wnd) {
    WindowRegistry& r = Registry();
    std::lock_guard lock(r.guard);
    std::uint64_t serial = r.nextSerial++;
    r.windows[serial] = wnd;
    return serial;
}

void UnregisterWindow(std::uint64_t serial) {
    WindowRegistry& r = Registry();
    std::lock_guard lock(r.guard);
    r.windows.erase(serial);
}

CWnd* FindWindow(std::uint64_t serial) {
    WindowRegistry& r = Registry();
    std::lock_guard lock(r.guard);
    auto it = r.windows.find(serial);
    return it == r.windows.end() ? nullptr : it->second;
}

bool PostWindowMessage(std::uint64_t serial, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRegistry& r = Registry();
    // Held while posting, so that the window cannot be unregistered between
    // the check and the post; delivery checks again on the window thread.
    std::lock_guard lock(r.guard);
    Dispatcher* d = theDispatcher.load();
    if (!d || r.windows.find(serial) == r.windows.end()) return false;
    QCoreApplication::postEvent(d, new MessageEvent(serial, message, wParam, lParam));
    return true;
}

bool OnWindowThread() {
    Dispatcher* d = theDispatcher.load();
    // Without a dispatcher every thread counts as the window thread, matching CallOnWindowThread,
    // which then runs the call in place.
    return !d || QThread::currentThread() == d->thread();
}

void CallOnWindowThread(const std::function<void()>& fn) {
    Dispatcher* d = theDispatcher.load();
    // A blocking queued call to the caller's own thread would deadlock, so it is made directly.
    if (!d || QThread::currentThread() == d->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(
        d, [&fn] { fn(); }, Qt::BlockingQueuedConnection);
}

void PostToWindowThread(std::function<void()> fn) {
    Dispatcher* d = theDispatcher.load();
    // With no dispatcher the function is dropped, not run.
    if (!d) return;
    QMetaObject::invokeMethod(d, std::move(fn), Qt::QueuedConnection);
}

int PumpDepth() {
    return pumpDepth;
}

void PumpMessagesUntil(const std::function<bool()>& done) {
    Dispatcher* d = theDispatcher.load();
    if (!d || QThread::currentThread() != d->thread()) {
        while (!done()) QThread::msleep(1);
        return;
    }
    if (!done()) {
        ++pumpDepth;
        // The predicate changes on another thread without an event to wake
        // this one; the timer bounds how long a wait for events may block.
        QTimer wake;
        wake.start(2);
        while (!done()) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                            QEventLoop::WaitForMoreEvents);
        }
        wake.stop();
        // An inner wait leaves the parked messages to the outer one: going from depth 2 to 1 posts
        // nothing, from 1 to 0 posts them all. PostWindowMessage passes over a window that has
        // gone meanwhile.
        if (--pumpDepth == 0 && !heldMessages.empty()) {
            std::vector<HeldMessage> held;
            held.swap(heldMessages);
            for (const HeldMessage& m : held)
                PostWindowMessage(m.serial, m.message, m.wParam, m.lParam);
        }
    }
    // The other thread's last texts (a worker's idle caption) are shown by
    // the time the waiting handler goes on.
    ShowPendingTexts();
}

void ProcessEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Objects given to deleteLater can outlive a plain processEvents, so their deletion is forced
    // here; the second pass handles what that queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace platform
