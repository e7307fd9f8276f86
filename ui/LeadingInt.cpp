#include "ui/LeadingInt.h"

#include <climits>

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

bool ReadLeadingInt(const char* text, int& value) {
    if (text == nullptr) return false;
    const char* p = text;
    while (IsSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    if (*p < '0' || *p > '9') return false;
    // The magnitude grows in a wider type and stops at the limit of its sign,
    // so a long run of digits neither overflows nor wraps.
    long long magnitude = 0;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    bool saturated = false;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (!saturated) {
            magnitude = magnitude * 10 + (*p - '0');
            if (magnitude > limit) saturated = true;
        }
    }
    if (saturated) magnitude = limit;
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

int ClampInt(int value, int low, int high) {
    if (value < low) return low;
    if (value > high) return high;
    return value;
}
