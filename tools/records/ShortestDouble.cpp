#include "ShortestDouble.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// A decimal number as significant digits and the power of ten of the first:
// 1.25e-3 is {false, "125", -3}.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;

    std::string Scientific() const {
        std::string out = negative ? "-" : "";
        out += digits.substr(0, 1);
        // Appended piece by piece, as in AppendShortestDoubleByPrintf.
        if (digits.size() > 1) {
            out += '.';
            out.append(digits, 1);
        }
        char tail[16];
        std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+',
                      exponent < 0 ? -exponent : exponent);
        return out + tail;
    }
};

// `count` significant digits of `value`, correctly rounded by printf, then
// moved `step` units in the last digit (-1, 0 or +1). False when the step
// leaves numbers of that many digits (1.00 - 1 unit).
bool Digits(double value, int count, int step, Decimal& out) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", count - 1, value);
    std::string_view t(text);
    out = Decimal{};
    out.negative = t.front() == '-';
    if (out.negative) t.remove_prefix(1);
    const std::size_t e = t.find('e');
    for (const char c : t.substr(0, e)) {
        if (c != '.') out.digits += c;
    }
    out.exponent = std::atoi(std::string(t.substr(e + 1)).c_str());
    if (step == 0) return true;
    std::string moved = std::to_string(std::stoull(out.digits) + static_cast<std::uint64_t>(step));
    if (moved.size() > out.digits.size()) {  // 9.99 -> 10.0: one more place
        moved.pop_back();
        ++out.exponent;
    } else if (moved.size() < out.digits.size() ||
               moved.find_first_not_of('0') == std::string::npos) {
        return false;
    }
    out.digits = moved;
    return true;
}

bool ReadsBack(const Decimal& d, double value) {
    return std::strtod(d.Scientific().c_str(), nullptr) == value;
}

}  // namespace

void AppendShortestDoubleByPrintf(std::string& out, double value) {
    // The fewest significant digits that read back as `value`. printf's
    // correctly rounded digits are the nearest of each length; near a power
    // of two, whose rounding interval is uneven, only the neighbour one unit
    // above or below may read back.
    Decimal d;
    const auto readsBackWith = [&](int count) {
        for (const int step : {0, 1, -1}) {
            if (Digits(value, count, step, d) && ReadsBack(d, value)) return true;
        }
        return false;
    };
    // Most results of arithmetic need 16 or 17 digits. A shorter form that
    // reads back, padded to 15 digits, lies within one unit of the nearest
    // 15-digit number (it is within an ulp of `value`, less than a unit
    // there), so when no 15-digit candidate reads back, no shorter one does:
    // the search starts at 16 then, with the same result and a third of the
    // conversions (which are slow where long double is done in software).
    bool found = false;
    const int first = readsBackWith(15) ? 1 : 16;
    for (int count = first; count <= 17 && !found; ++count) found = readsBackWith(count);
    if (!found) Digits(value, 17, 0, d);
    while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();

    const int count = static_cast<int>(d.digits.size());
    // Built by appending only: GCC 12 warns falsely (-Wrestrict) about
    // inserting into or concatenating std::strings inlined at -O3, as the
    // mingw-w64 build does.
    std::string fixed = d.negative ? "-" : "";
    if (d.exponent < 0) {
        fixed += "0.";
        fixed.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        fixed += d.digits;
    } else if (d.exponent + 1 >= count) {
        // A whole number in fixed notation is written with its exact digits
        // (2^55 is "36028797018963968", not "...970"), as std::to_chars does;
        // it has as many digits as the padded shortest form.
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", std::fabs(value));
        fixed += whole;
    } else {
        const auto point = static_cast<std::size_t>(d.exponent + 1);
        fixed.append(d.digits, 0, point);
        fixed += '.';
        fixed.append(d.digits, point);
    }
    const std::string scientific = d.Scientific();
    out += fixed.size() <= scientific.size() ? fixed : scientific;
}
