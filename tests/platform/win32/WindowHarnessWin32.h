// The Win32 side of the window layers' contract harness, and what the
// Win32-only tests and the ui harness need besides: a window's children by
// class and the texts of its statics.
#pragma once

#include <string>
#include <vector>

#include "tests/platform/window/WindowHarness.h"

namespace windowtest {

// The window class of `hwnd`, and whether it is `name` (case aside).
std::string ClassOf(HWND hwnd);
bool IsClass(HWND hwnd, const char* name);
// The children of `parent` of window class `className`, in child order (the
// order of the template that made them).
std::vector<HWND> ChildrenOf(HWND parent, const char* className);
// The texts of `parent`'s text statics, in child order.
std::vector<std::string> StaticTextsOf(HWND parent);

}  // namespace windowtest
