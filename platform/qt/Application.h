// Starting, driving and stopping the window layer: the program's main(), and
// the seam through which tests run the application's objects in their process.
#pragma once

#include <QString>
#include <functional>

class QMessageBox;

namespace platform {

// The whole program: creates the toolkit application, registers the
// program's resources, runs the application object's InitInstance and its
// message loop. Returns the process exit code.
int RunApplication(int argc, char** argv);

// The toolkit application and everything the layer installs into it (font
// substitutes, message boxes, cross-thread delivery). One per process at a
// time; tests keep one for the test program's life.
class ApplicationScope {
public:
    ApplicationScope(int& argc, char** argv);
    ~ApplicationScope();
    ApplicationScope(const ApplicationScope&) = delete;
    ApplicationScope& operator=(const ApplicationScope&) = delete;
};

// Handles the window thread's pending events (tests, start-up).
void ProcessEvents();

// Handles the window thread's events, user input excluded, until `done`
// gives true. A handler can wait this way for another thread that needs the
// window thread meanwhile, without a second click or a menu command entering
// the program while it waits. Input that arrives meanwhile is handled later.
// When it returns, texts that other threads set on windows are shown.
void PumpMessagesUntil(const std::function<bool()>& done);

// Shows a message box built by the layer. The hook decides how: tests
// inspect the box and return a button id instead of showing it. The default
// shows it modally. Returns the hook that was installed before.
using MessageBoxHook = std::function<int(QMessageBox& box)>;
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// Shows a message box with the application's name as caption.
int ShowMessageBox(const QString& text, unsigned type);

// Names the program's desktop entry (its id without ".desktop"), so that the
// desktop matches the window to that entry. May be called before the toolkit
// application exists.
void SetDesktopEntryName(const char* id);

// Test seam: the file name used as the executable's path (help file).
void SetExecutablePathForTests(const QString& path);

// Runs the application object's InitInstance; FALSE ends the application.
bool StartApplication();
// Closes the main window the way its close box does, and waits until it has gone.
void CloseMainWindow();

}  // namespace platform
