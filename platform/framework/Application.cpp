// The window layer's start and its window thread, as the program and the
// tests drive them; the layer does the work (WindowLayer.h).
#include "platform/framework/Application.h"

#include <mutex>
#include <string>

#include "platform/framework/App.h"
#include "platform/framework/AppNames.h"
#include "platform/framework/WindowLayer.h"

namespace platform {

namespace {

std::mutex desktopGuard;
std::string desktopEntryName;  // empty until the program names itself

}  // namespace

void ProcessEvents() {
    Layer().ProcessEvents();
}

void PumpMessagesUntil(const std::function<bool()>& done) {
    Layer().PumpMessagesUntil(done);
}

void SetDesktopEntryName(const char* id) {
    std::lock_guard lock(desktopGuard);
    desktopEntryName = id ? id : "";
    if (HasWindowLayer()) Layer().SetDesktopEntryName(desktopEntryName);
}

std::string DesktopEntryName() {
    std::lock_guard lock(desktopGuard);
    return desktopEntryName;
}

bool StartApplication() {
    CWinApp* app = AfxGetApp();
    if (!app) return false;
    ApplyExecutableNames();
    return app->InitInstance() != FALSE;
}

void CloseMainWindow() {
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_CLOSE, 0, 0);
    ProcessEvents();
}

}  // namespace platform
