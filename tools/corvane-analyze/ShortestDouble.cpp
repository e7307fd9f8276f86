#include "ShortestDouble.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string_view>

void AppendShortestDoubleByPrintf(std::string& out, double value) {
    // The fewest significant digits that read back as `value`: printf rounds
    // correctly, so the first precision whose text round-trips gives them.
    char text[40];
    int digits = 1;
    for (; digits < 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);

    // text is "[-]d[.ddd]e[+-]xx": split into sign, digits and exponent.
    std::string_view t(text);
    const bool negative = t.front() == '-';
    if (negative) t.remove_prefix(1);
    const std::size_t e = t.find('e');
    std::string mantissa;
    for (const char c : t.substr(0, e)) {
        if (c != '.') mantissa += c;
    }
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    const int exponent = std::atoi(std::string(t.substr(e + 1)).c_str());
    const int count = static_cast<int>(mantissa.size());

    std::string scientific = mantissa.substr(0, 1);
    if (count > 1) scientific += "." + mantissa.substr(1);
    char exponentText[16];
    std::snprintf(exponentText, sizeof exponentText, "e%c%02d", exponent < 0 ? '-' : '+',
                  exponent < 0 ? -exponent : exponent);
    scientific += exponentText;

    std::string fixed;
    if (exponent < 0) {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    } else if (exponent + 1 >= count) {
        fixed = mantissa + std::string(static_cast<std::size_t>(exponent + 1 - count), '0');
    } else {
        fixed = mantissa.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                mantissa.substr(static_cast<std::size_t>(exponent + 1));
    }
    if (negative) out += '-';
    out += fixed.size() <= scientific.size() ? fixed : scientific;
}

void AppendShortestDouble(std::string& out, double value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    if (ec == std::errc()) {
        out.append(text, end);
        return;
    }
#endif
    AppendShortestDoubleByPrintf(out, value);
}
