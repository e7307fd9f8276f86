// The tuner program run inside the test process (tests/support/TunerWindow.h),
// with the wave-input driver that the test program installs. Helpers act as
// the user does (a click on the big button, a menu command) and read what the
// window shows (control texts, the view's pixels, enabled commands).
#pragma once

#include <QImage>
#include <QString>
#include <chrono>
#include <functional>

#include "tests/support/TunerPicture.h"
#include "tests/support/TunerWindow.h"

namespace tuner {

using namespace std::chrono_literals;

using testsupport::Frame;
using testsupport::Settle;
using testsupport::View;

// Handles events until `done` gives true or `deadline` has passed; gives
// done() at the end.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = 10s);

// A left click on the start/stop button.
void ClickStartStop();
// The text of a control of the form, converted from code page 932.
QString ControlText(int id);
// The pixel size of the start/stop button's font as the widget has it.
int ButtonFontPixels();
// Whether a command of the menu is enabled, as its update handler says now.
bool CommandEnabled(UINT id);
// What the view shows, in pixels of its client area.
QImage ViewPixels();
// The colour inside a meter segment (0 = bottom) or a string mark, opaque
// as the constants of tests/support/TunerPicture.h.
QRgb MeterColour(const QImage& view, int segment);
QRgb GuitarMarkColour(const QImage& view, int stringIndex);
QRgb BassMarkColour(const QImage& view, int stringIndex);

// The text of the idle button, "クリックで動作開始！".
QString IdleButtonText();

// Brings the tuner back to idle (stops it if it runs) after a test.
void StopIfRunning();

}  // namespace tuner
