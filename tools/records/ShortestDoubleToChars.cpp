// AppendShortestDouble where the standard library has floating-point
// std::to_chars (chosen by the build).
#include <charconv>

#include "ShortestDouble.h"

void AppendShortestDouble(std::string& out, double value) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    if (ec == std::errc()) {
        out.append(text, end);
        return;
    }
    AppendShortestDoubleByPrintf(out, value);
}
