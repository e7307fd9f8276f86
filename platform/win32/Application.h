// Starting, driving and stopping the window layer: the program's main(), and
// the seam through which tests run the application's objects in their process.
#pragma once

#include <functional>
#include <string>

namespace platform {

// The whole program: registers the layer's window classes and the program's
// resources, runs the application object's InitInstance and its message
// loop. Returns the process exit code.
int RunApplication(int argc, char** argv);

// Everything the layer installs into the process (DPI awareness, common
// controls, window classes, message boxes). Tests keep one for the test
// program's life.
class ApplicationScope {
public:
    ApplicationScope(int& argc, char** argv);
    ~ApplicationScope();
    ApplicationScope(const ApplicationScope&) = delete;
    ApplicationScope& operator=(const ApplicationScope&) = delete;
};

// Handles the window thread's pending messages (tests, start-up).
void ProcessEvents();

// Handles the window thread's messages, user input excluded, until `done`
// gives true. A handler can wait this way for another thread that needs the
// window thread meanwhile (a text or font the worker sets is a message sent
// to the window's thread, and that thread handles sent messages only while
// it asks for messages), without a second click or a menu command entering
// the program while it waits. Input that arrives meanwhile is handled later.
void PumpMessagesUntil(const std::function<bool()>& done);

// Shows a message box with the application's name as caption.
int ShowMessageBox(const std::wstring& text, unsigned type);

// Names the program for the shell (its application user model id), so that
// the taskbar groups its windows under that name.
void SetDesktopEntryName(const char* id);

// Test seam: the file name used as the executable's path (help file).
void SetExecutablePathForTests(const std::wstring& path);

// Runs the application object's InitInstance; FALSE ends the application.
bool StartApplication();
// Closes the main window the way its close box does, and waits until it has gone.
void CloseMainWindow();

// Pixels per inch of the screen: the layer draws the program's 96-DPI
// pixels scaled by SystemDpi() / 96.
int SystemDpi();

}  // namespace platform
