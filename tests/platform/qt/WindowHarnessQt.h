// The Qt side of the window layers' contract harness, and what the Qt-only
// tests need besides: a modal dialog as the widget Qt shows.
#pragma once

#include <QWidget>
#include <functional>

#include "tests/platform/window/WindowHarness.h"

namespace windowtest {

// As WithModalDialog of WindowHarness.h, with the dialog's widget.
void WithModalDialog(const std::function<void()>& open, const std::function<void(QWidget&)>& act);

}  // namespace windowtest
