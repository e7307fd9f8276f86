// Starting, driving and stopping the window layer: the program's main(), and
// the seam through which tests run the application's objects in their process.
#pragma once

#include <functional>
#include <memory>

namespace platform {

class WindowLayer;

// The window layer for the process and everything it installs into it (the
// toolkit's application or the system's window classes, message boxes,
// cross-thread delivery). One per process at a time; tests keep one for the
// test program's life. Each window layer defines it (ApplicationQt.cpp,
// ApplicationWin32.cpp), and installs its WindowLayer while it lives.
class ApplicationScope {
public:
    ApplicationScope(int& argc, char** argv);
    ~ApplicationScope();
    ApplicationScope(const ApplicationScope&) = delete;
    ApplicationScope& operator=(const ApplicationScope&) = delete;

private:
    std::unique_ptr<WindowLayer> layer;
};

// The whole program: the window layer's scope, the program's resources, the
// application object's InitInstance and its message loop. Returns the
// process exit code.
int RunApplication(int argc, char** argv);

// Handles the window thread's pending events (tests, start-up).
void ProcessEvents();

// Handles the window thread's events, user input excluded, until `done`
// gives true. A handler can wait this way for another thread that needs the
// window thread meanwhile (a text or font the worker sets, a message it
// sends), without a second click or a menu command entering the program
// while it waits. Input that arrives meanwhile is handled later. When it
// returns, texts that other threads set on windows are shown.
void PumpMessagesUntil(const std::function<bool()>& done);

// Names the program for the desktop: on Linux its desktop entry (the id
// without ".desktop"), so that the desktop matches the window to that entry;
// on Windows its application user model id, so that the taskbar groups its
// windows under that name. May be called before the scope exists.
void SetDesktopEntryName(const char* id);

// Runs the application object's InitInstance; false ends the application.
bool StartApplication();
// Closes the main window the way its close box does, and waits until it has gone.
void CloseMainWindow();

}  // namespace platform
