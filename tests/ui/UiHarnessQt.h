// The Qt side of the ui test harness (UiHarness.h), and what the Qt-only ui
// tests need besides: a modal dialog as the widget Qt shows, for the tests
// that look at its widgets themselves.
#pragma once

#include <QWidget>
#include <functional>

#include "tests/ui/UiHarness.h"

namespace uitest {

// As WithModalDialog of UiHarness.h, with the dialog's widget.
void WithModalDialog(const std::function<void()>& open, const std::function<void(QWidget&)>& act);

}  // namespace uitest
