// The tuner program run inside the test process on Qt's offscreen platform:
// the application object, its main frame and view, and small helpers that act
// on dialogs and read back pixels the way a user would see them.
#pragma once

#include <QImage>
#include <QString>
#include <functional>

#include "platform/core/ScriptedWaveIn.h"
#include "platform/qt/Afx.h"
#include "ui/BelmiraView.h"
#include "ui/MainFrm.h"

class QComboBox;
class QLineEdit;

namespace uitest {

// The main frame and its view, made by the program's own start-up
// (InitInstance with the program's resources) at the first call.
CMainFrame& Frame();
CBelmiraView& View();
// The scripted wave-input driver installed for the whole test program.
platform::WaveInScript& Script();

// Handles pending events, so that repaints and queued calls are done.
void Settle();
// What the window shows now, in pixels of its client area.
QImage Grab(CWnd& wnd);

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
