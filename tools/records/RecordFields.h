// How the records write their fields, shared by the block and the fine
// records' writer.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "ShortestDouble.h"
#include "TextEscape.h"

namespace records {

// Shortest text that reads back as the same double; JSON and CSV have no
// NaN or infinity.
inline void AppendDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    AppendShortestDouble(out, value);
}

inline void AppendInt(std::string& out, std::int64_t value) {
    char text[24];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    out.append(text, ec == std::errc() ? end : text);
}

inline void AppendPadded(std::string& out, std::string_view text, int width) {
    out.append(text);
    for (int w = DisplayWidth(text); w < width; ++w) out += ' ';
}

inline void AppendRightAligned(std::string& out, std::string_view text, std::size_t width) {
    if (text.size() < width) out.append(width - text.size(), ' ');
    out.append(text);
}

}  // namespace records
