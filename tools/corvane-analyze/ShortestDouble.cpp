#include "ShortestDouble.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// `digits` significant digits of `value` in "%.*e" form, moved `step` units
// in the last digit (-1, 0 or +1).
std::string Scientific(double value, int digits, int step) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
    if (step == 0) return text;
    std::string_view t(text);
    const bool negative = t.front() == '-';
    if (negative) t.remove_prefix(1);
    const std::size_t e = t.find('e');
    std::string mantissa;
    for (const char c : t.substr(0, e)) {
        if (c != '.') mantissa += c;
    }
    int exponent = std::atoi(std::string(t.substr(e + 1)).c_str());
    std::uint64_t m = std::stoull(mantissa) + static_cast<std::uint64_t>(step);
    std::string moved = std::to_string(m);
    if (moved.size() > mantissa.size()) {  // 9.99 -> 10.0: one more place
        moved.pop_back();
        ++exponent;
    } else if (moved.size() < mantissa.size() || moved == std::string(moved.size(), '0')) {
        return {};  // 1.00 -> 0.99: not a number of this length
    }
    std::string out = negative ? "-" : "";
    out += moved.substr(0, 1);
    if (moved.size() > 1) out += "." + moved.substr(1);
    out += "e" + std::to_string(exponent);
    return out;
}

bool ReadsBack(const std::string& text, double value) {
    return !text.empty() && std::strtod(text.c_str(), nullptr) == value;
}

}  // namespace

void AppendShortestDoubleByPrintf(std::string& out, double value) {
    // The fewest significant digits that read back as `value`. printf's
    // correctly rounded digits are the nearest of each length; near a power
    // of two, whose rounding interval is uneven, only the neighbour one unit
    // above or below may read back.
    std::string chosen;
    for (int digits = 1; digits <= 17 && chosen.empty(); ++digits) {
        for (const int step : {0, 1, -1}) {
            std::string candidate = Scientific(value, digits, step);
            if (ReadsBack(candidate, value)) {
                chosen = std::move(candidate);
                break;
            }
        }
    }
    if (chosen.empty()) chosen = Scientific(value, 17, 0);
    const char* text = chosen.c_str();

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
        // A whole number in fixed notation is written with its exact digits
        // (2^55 is "36028797018963968", not "...970"), as std::to_chars does;
        // it has as many digits as the padded shortest form.
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(value));
        fixed = whole;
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
