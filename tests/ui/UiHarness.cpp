// The part of the ui test harness that needs no toolkit: the scripted
// wave-input driver the program records from.
#include "tests/ui/UiHarness.h"

#include <memory>

namespace uitest {

void WithModalDialog(const std::function<void()>& open, const std::function<void(Dialog&)>& act) {
    windowtest::WithModalDialog(open, act);
    Settle();
}

MenuItemLook MenuItem(UINT id) {
    return windowtest::MenuItem(Frame(), id);
}

platform::WaveInScript& Script() {
    static const std::shared_ptr<platform::WaveInScript> script = platform::WaveInScript::Install();
    return *script;
}

}  // namespace uitest
