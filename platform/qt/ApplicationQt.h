// What the Qt layer offers tests beside the framework's Application.h:
// message boxes inspected instead of shown, and the executable's path.
#pragma once

#include <QString>
#include <functional>

#include "platform/framework/Application.h"

class QMessageBox;

namespace platform {

// Shows a message box built by the layer. The hook decides how: tests
// inspect the box and return a button id instead of showing it. The default
// shows it modally. Returns the hook that was installed before.
using MessageBoxHook = std::function<int(QMessageBox& box)>;
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// Shows a message box with the application's name as caption; window
// thread.
int ShowMessageBox(const QString& text, unsigned type);

// Test seam: the file name used as the executable's path (its name and the
// help file beside it); empty for the running executable's.
void SetExecutablePathForTests(const QString& path);

}  // namespace platform
