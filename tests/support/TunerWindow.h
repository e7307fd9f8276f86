// The tuner program run inside a test process: its application object's main
// frame and view on Qt's platform, started by the program's own start-up, and
// what the window shows in pixels. The test program defines the application
// object and installs the wave-input driver before the first call.
#pragma once

#include <QImage>

#include "platform/qt/Afx.h"
#include "ui/BelmiraView.h"
#include "ui/MainFrm.h"

namespace testsupport {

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
