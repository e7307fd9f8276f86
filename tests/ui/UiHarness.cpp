// The part of the ui test harness that needs no toolkit: the scripted
// wave-input driver the program records from.
#include "tests/ui/UiHarness.h"

#include <memory>

namespace uitest {

platform::WaveInScript& Script() {
    static const std::shared_ptr<platform::WaveInScript> script = platform::WaveInScript::Install();
    return *script;
}

}  // namespace uitest
