// The parts of the ui test harness that need no toolkit: the scripted
// wave-input driver the program records from, and colours told in words.
#include "tests/ui/UiHarness.h"

#include <memory>

namespace uitest {

platform::WaveInScript& Script() {
    static const std::shared_ptr<platform::WaveInScript> script = platform::WaveInScript::Install();
    return *script;
}

std::string Describe(Rgb colour) {
    return "(" + std::to_string(colour >> 16 & 0xffu) + "," + std::to_string(colour >> 8 & 0xffu) +
           "," + std::to_string(colour & 0xffu) + ")";
}

}  // namespace uitest
