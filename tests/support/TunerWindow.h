// The tuner program run inside a test process: the test program's run with
// the toolkit application and the program's resources, the main frame and
// view on Qt's platform, started by the program's own start-up, and what the
// window shows in pixels. The test program defines the application object
// and installs the wave-input driver before the first call.
#pragma once

#include <QImage>

#include "platform/framework/Afx.h"
#include "ui/BelmiraView.h"
#include "ui/MainFrm.h"

namespace testsupport {

// Runs every test of the test program (after InitGoogleTest, with the Qt
// platform chosen) inside one toolkit application with the program's
// resources, as the program itself has them, and closes the window a test
// left open; gives the tests' result.
int RunTestsInTheProgram(int& argc, char** argv);

// The main frame and its view. The application starts at the first call,
// and again after a test has closed its window.
CMainFrame& Frame();
CBelmiraView& View();

// Handles the window thread's pending events, so that repaints and queued
// calls are done.
void Settle();

// What a window shows now, in pixels of its client area.
QImage Grab(CWnd& wnd);

}  // namespace testsupport
