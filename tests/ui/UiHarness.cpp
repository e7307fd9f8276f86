// The parts of the ui test harness that need no toolkit: the scripted
// wave-input driver the program records from, and colours told in words.
#include "tests/ui/UiHarness.h"

#include <cstdio>
#include <memory>

namespace uitest {

platform::WaveInScript& Script() {
    static const std::shared_ptr<platform::WaveInScript> script = platform::WaveInScript::Install();
    return *script;
}

// Built with snprintf: GCC 12 warns falsely (-Wrestrict) about std::string
// concatenation inlined at -O3, as in the Windows build.
std::string Describe(Rgb colour) {
    char text[32];
    std::snprintf(text, sizeof text, "(%u,%u,%u)", colour >> 16 & 0xffu, colour >> 8 & 0xffu,
                  colour & 0xffu);
    return text;
}

}  // namespace uitest
