/*
 * Converts a UTF-8 name to code page 932 and copies as many whole characters as fit in front of
 * the terminator.
 */
#include "platform/core/DeviceName.h"

#include <cstring>
#include <string>

#include "platform/core/Cp932.h"

namespace platform {
namespace {

bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

}  // namespace

void ToDeviceName(const char* utf8, char* out, std::size_t size) {
    if (!out || size == 0) return;
    const std::string converted = Utf8ToCp932(utf8 ? utf8 : "");
    std::size_t kept = 0;
    while (kept < converted.size()) {
        const std::size_t width = IsLeadByte(static_cast<unsigned char>(converted[kept])) ? 2 : 1;
        // With size 32 and 30 bytes kept, a double-byte character would need 32 of the 31
        // available, so the name ends at 30.
        if (kept + width > size - 1) break;
        kept += width;
    }
    std::memcpy(out, converted.data(), kept);
    out[kept] = '\0';
}

}  // namespace platform
