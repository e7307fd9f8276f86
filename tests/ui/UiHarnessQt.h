// The tuner program run inside the test process on Qt's offscreen platform
// (tests/support/TunerWindow.h), recording from the scripted wave-input
// driver, and small helpers that act on dialogs the way a user would.
#pragma once

#include <QString>
#include <functional>

#include "platform/core/ScriptedWaveIn.h"
#include "tests/support/TunerWindow.h"

class QComboBox;
class QLineEdit;

namespace uitest {

using testsupport::Frame;
using testsupport::Grab;
using testsupport::Settle;
using testsupport::View;

// The scripted wave-input driver installed for the whole test program; the
// test program's main installs it before the first test.
platform::WaveInScript& Script();

// Runs `open` (which shows a modal dialog and returns when it ends) while
// `act` handles that dialog once it is on screen; `act` must end it. A dialog
// still open two seconds later is cancelled and the test fails.
void WithModalDialog(const std::function<void()>& open, const std::function<void(QWidget&)>& act);

// User actions on the controls of a dialog widget.
void ClickButton(QWidget& dialog, const QString& text);
QLineEdit& Edit(QWidget& dialog);
QComboBox& Combo(QWidget& dialog);
void Type(QLineEdit& edit, const QString& keys);   // after selecting everything
void Paste(QLineEdit& edit, const QString& text);  // over everything, from the clipboard
void Erase(QLineEdit& edit);

}  // namespace uitest
