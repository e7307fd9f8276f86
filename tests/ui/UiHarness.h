// The tuner program run inside the test process, recording from the scripted
// wave-input driver, as the user sees and works it: the window's pixels, its
// caption, menu and toolbar, and the modal dialogs with their controls. The
// same tests run over either window layer; each layer's harness
// (UiHarnessQt.cpp, win32/UiHarnessWin32.cpp) answers these calls from what
// its toolkit shows, except Script, Describe and WithModalDialog, which
// UiHarness.cpp gives both; dialogs are worked through the window layers'
// harness. Texts are UTF-8. The suites and UiHarness.cpp are listed in
// suites.cmake for both layers' builds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/ScriptedWaveIn.h"
#include "tests/platform/window/WindowHarness.h"
#include "tests/ui/Picture.h"
#include "ui/BelmiraView.h"
#include "ui/MainFrm.h"

namespace uitest {

// The main frame and its view, started by the program's own start-up at the
// first call (and again after a test has closed the window).
CMainFrame& Frame();
CBelmiraView& View();

// Handles the window thread's pending events, so that repaints and queued
// calls are done.
void Settle();

// The scripted wave-input driver installed for the whole test program; the
// test program's main installs it before the first test.
platform::WaveInScript& Script();

// What a window shows now, in the program's pixels (tests/ui/Picture.h).
Picture Grab(CWnd& wnd);

// A modal dialog on screen, worked the way a user works it: the window
// layers' harness's (tests/platform/window/WindowHarness.h).
using Dialog = windowtest::Dialog;

// Runs `open` (which shows a modal dialog and returns when it ends) while
// `act` works that dialog once it is on screen; `act` must end it. A dialog
// still open two seconds later is cancelled and the test fails. Settles
// afterwards.
void WithModalDialog(const std::function<void()>& open, const std::function<void(Dialog&)>& act);

// The main window as shown.
struct WindowLook {
    std::string caption;
    bool fixedSize = false;
    bool maximizeBox = false;
    bool minimizeBox = false;
    bool statusBar = false;
    std::vector<int> iconSizes;  // square sizes of the window's icon, in pixels
};
WindowLook MainWindow();

// The titles of the menu bar, left to right.
std::vector<std::string> MenuTitles();

// The item of command `id` in the menu bar's popups, as it shows once its
// popup has opened (the update handlers run then, through the frame's menu
// as the user opens it).
using MenuItemLook = windowtest::MenuItemLook;
MenuItemLook MenuItem(UINT id);

// A toolbar button as shown.
struct ToolButtonLook {
    bool raised = false;  // not flat
    bool enabled = false;
    bool pressed = false;
    std::string tooltip;
    int imageWidth = 0;  // in the program's pixels
    int imageHeight = 0;
};
ToolButtonLook ToolButton(int index);

// The texts of the form's static controls, and its size in the program's pixels.
std::vector<std::string> FormLabels();
struct Size {
    int width = 0;
    int height = 0;
};
Size FormSize();

}  // namespace uitest
