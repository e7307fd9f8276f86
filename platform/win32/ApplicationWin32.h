// What the Win32 layer offers tests beside the framework's Application.h.
#pragma once

#include <string>

#include "platform/framework/Application.h"
#include "platform/wintypes.h"

namespace platform {

// Shows a message box with the application's name as caption.
int ShowMessageBox(const std::wstring& text, unsigned type);

// Test seam: the file name used as the executable's path (its name and the
// help file beside it); empty for the running executable's.
void SetExecutablePathForTests(const std::wstring& path);

// Pixels per inch of the screen: the layer draws the program's 96-DPI
// pixels scaled by SystemDpi() / 96.
int SystemDpi();

}  // namespace platform
