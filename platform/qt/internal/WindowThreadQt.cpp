#include "platform/qt/internal/WindowThreadQt.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/framework/Wnd.h"
#include "platform/qt/WndQt.h"

namespace platform {
namespace {

std::atomic<Dispatcher*> theDispatcher{nullptr};

struct WindowRegistry {
    std::mutex guard;
    std::uint64_t nextSerial = 1;
    std::unordered_map<std::uint64_t, QtWindow*> windows;
};

WindowRegistry& Registry() {
    static WindowRegistry registry;
    return registry;
}

const QEvent::Type kMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kCallEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Calls handed to the window thread wait here, under a mutex of ours, and
// Qt's queue carries only a bare event that says one is waiting. Qt hands
// its events over under locks of its own, inside a library the thread
// sanitizer cannot see into; a call that travelled inside Qt's event would
// look to the sanitizer as written on one thread and read on another with
// nothing between, and a real race in what the call touches could hide
// among such reports.
struct CallQueue {
    std::mutex guard;
    std::deque<std::function<void()>> calls;
};

CallQueue& Calls() {
    static CallQueue queue;
    return queue;
}

void RunOldestCall() {
    std::function<void()> call;
    {
        std::lock_guard lock(Calls().guard);
        if (Calls().calls.empty()) return;
        call = std::move(Calls().calls.front());
        Calls().calls.pop_front();
    }
    call();
}

class MessageEvent : public QEvent {
public:
    MessageEvent(std::uint64_t s, UINT m, WPARAM w, LPARAM l)
        : QEvent(kMessageEvent), serial(s), message(m), wParam(w), lParam(l) {}
    std::uint64_t serial;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Nesting depth of PumpMessagesUntil (window thread only); while it is above
// 0 a WM_CLOSE is held back, so that a window is never destroyed under a
// waiting handler.
int pumpDepth = 0;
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
    // Calls still waiting are dropped (their events went with the dispatcher),
    // outside the guard: a dropped call tells its caller.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(Calls().guard);
        dropped.swap(Calls().calls);
    }
}

Dispatcher* Dispatcher::Instance() {
    return theDispatcher.load();
}

bool Dispatcher::event(QEvent* e) {
    if (e->type() == kCallEvent) {
        RunOldestCall();
        return true;
    }
    if (e->type() != kMessageEvent) return QObject::event(e);
    auto* m = static_cast<MessageEvent*>(e);
    if (m->message == WM_CLOSE && pumpDepth > 0) {
        heldMessages.push_back({m->serial, m->message, m->wParam, m->lParam});
        return true;
    }
    if (QtWindow* window = FindWindow(m->serial)) {
        if (CWnd* owner = window->Owner()) owner->WindowProc(m->message, m->wParam, m->lParam);
    }
    return true;
}

std::uint64_t RegisterWindow(QtWindow* wnd) {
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

QtWindow* FindWindow(std::uint64_t serial) {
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
    return !d || QThread::currentThread() == d->thread();
}

namespace {

// The end of a call handed to the window thread, told to the thread that
// waits for it. It is told when the call goes, which is after it ran or,
// for a call dropped undelivered (the application ends), instead of it, so
// the caller never waits for nothing.
class CallDone {
public:
    void Tell() {
        std::lock_guard lock(guard);
        done = true;
        told.notify_all();
    }
    void Wait() {
        std::unique_lock lock(guard);
        told.wait(lock, [this] { return done; });
    }

private:
    std::mutex guard;
    std::condition_variable told;
    bool done = false;
};

class TellWhenGone {
public:
    explicit TellWhenGone(std::shared_ptr<CallDone> done_) : done(std::move(done_)) {}
    ~TellWhenGone() { done->Tell(); }
    TellWhenGone(const TellWhenGone&) = delete;
    TellWhenGone& operator=(const TellWhenGone&) = delete;

private:
    std::shared_ptr<CallDone> done;
};

}  // namespace

void CallOnWindowThread(const std::function<void()>& fn) {
    Dispatcher* d = theDispatcher.load();
    if (!d || QThread::currentThread() == d->thread()) {
        fn();
        return;
    }
    auto done = std::make_shared<CallDone>();
    PostToWindowThread([&fn, tell = std::make_shared<TellWhenGone>(done)] { fn(); });
    done->Wait();
}

void PostToWindowThread(std::function<void()> fn) {
    Dispatcher* d = theDispatcher.load();
    if (!d) return;
    {
        std::lock_guard lock(Calls().guard);
        Calls().calls.push_back(std::move(fn));
    }
    QCoreApplication::postEvent(d, new QEvent(kCallEvent));
}

void PumpMessagesUntilQt(const std::function<bool()>& done) {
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

void ProcessEventsQt() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace platform
