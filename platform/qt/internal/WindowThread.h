// The window thread's side of the layer: which windows are alive, delivery of
// posted messages, and calls carried out on the window thread for other threads.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

#include "platform/wintypes.h"

class CWnd;

namespace platform {

// Receives posted messages and queued calls on the window thread. Created by
// ApplicationScope; everything below works without it (calls are then made
// directly and posting fails).
class Dispatcher : public QObject {
    Q_OBJECT

public:
    Dispatcher();
    ~Dispatcher() override;
    static Dispatcher* Instance();

protected:
    bool event(QEvent* e) override;
};

// Registration of live windows. A window is known by its serial number to
// everything that may outlive it (queued messages, widgets' callbacks).
std::uint64_t RegisterWindow(CWnd* wnd);
void UnregisterWindow(std::uint64_t serial);
// The window with this serial, or null when it has gone. Window thread only.
CWnd* FindWindow(std::uint64_t serial);

// Queues a message for the window; false when it is not alive or there is no
// window thread.
bool PostWindowMessage(std::uint64_t serial, UINT message, WPARAM wParam, LPARAM lParam);

bool OnWindowThread();
// Runs `fn` on the window thread and returns once it has run. On the window
// thread itself (or without one) it runs at once.
void CallOnWindowThread(const std::function<void()>& fn);
// Queues `fn` for the window thread and returns at once.
void PostToWindowThread(std::function<void()> fn);

// Window thread: shows the texts that other threads have set on windows
// and that are not shown yet.
void ShowPendingTexts();

// Runs the toolbars' update handlers (the application is idle).
void RunIdleUpdates();

}  // namespace platform
