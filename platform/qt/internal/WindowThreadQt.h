// The window thread's side of the Qt layer: which windows are alive, delivery
// of posted messages, and calls carried out on the window thread for other
// threads.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>

#include "platform/wintypes.h"

namespace platform {

class QtWindow;

// Receives posted messages and queued calls on the window thread. Made by the
// layer's scope; everything below works without it (calls are then made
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
std::uint64_t RegisterWindow(QtWindow* window);
void UnregisterWindow(std::uint64_t serial);
// The window with this serial, or null when it has gone. Window thread only.
QtWindow* FindWindow(std::uint64_t serial);

// Queues a message for the window; false when it is not alive or there is no
// window thread.
bool PostWindowMessage(std::uint64_t serial, UINT message, WPARAM wParam, LPARAM lParam);

bool OnWindowThread();
// Runs `fn` on the window thread and returns once it has run. On the window
// thread itself (or without one) it runs at once.
void CallOnWindowThread(const std::function<void()>& fn);
// Queues `fn` for the window thread and returns at once.
void PostToWindowThread(std::function<void()> fn);

// Window thread: shows the texts that other threads have set on windows and
// that are not shown yet.
void ShowPendingTexts();

// The layer's loop and pumping (WindowLayer's RunMessageLoop,
// PumpMessagesUntil, ProcessEvents).
void PumpMessagesUntilQt(const std::function<bool()>& done);
void ProcessEventsQt();

}  // namespace platform
