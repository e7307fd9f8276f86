// Code page 932 through the system's own tables (MultiByteToWideChar and
// WideCharToMultiByte). Each character is converted on its own, so that one
// that cannot be converted becomes exactly one replacement, as the glibc
// build gives it, and the system's best-fit guesses never apply.
#include <cstdint>
#include <optional>

#include "platform/core/Cp932.h"
#include "platform/wintypes.h"

namespace platform {
namespace {

constexpr UINT kCodePage = 932;

bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Single bytes that code page 932 leaves undefined. Windows' table still
// maps them onto private-use characters; glibc, and so this layer, does not.
bool IsUndefinedSingleByte(unsigned char c) {
    return c == 0x80 || c == 0xA0 || c >= 0xFD;
}

// One code point from the front of `in`; none for a broken, overlong or
// surrogate sequence. `length` is how many bytes to skip either way: a broken
// sequence's lead byte and only those following bytes that really continue
// it, so that the character after it is kept.
std::optional<char32_t> DecodeUtf8(std::string_view in, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(in[0]);
    std::size_t expected = 1;
    char32_t value = lead;
    char32_t minimum = 0;
    if (lead >= 0x80) {
        if ((lead & 0xE0) == 0xC0) {
            expected = 2;
            value = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            expected = 3;
            value = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            expected = 4;
            value = lead & 0x07;
            minimum = 0x10000;
        } else {
            length = 1;
            return std::nullopt;
        }
    }
    std::size_t k = 1;
    while (k < expected && k < in.size() && (static_cast<unsigned char>(in[k]) & 0xC0) == 0x80) {
        value = (value << 6) | (static_cast<unsigned char>(in[k]) & 0x3F);
        ++k;
    }
    length = k;
    if (k < expected || value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return value;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::string Utf8ToCp932(std::string_view utf8) {
    std::string out;
    while (!utf8.empty()) {
        std::size_t length = 1;
        const std::optional<char32_t> c = DecodeUtf8(utf8, length);
        utf8.remove_prefix(length);
        if (!c) {
            out += '?';
            continue;
        }
        if (*c < 0x80) {
            out += static_cast<char>(*c);
            continue;
        }
        wchar_t wide[2];
        int wideLength = 1;
        if (*c >= 0x10000) {
            wide[0] = static_cast<wchar_t>(0xD800 + ((*c - 0x10000) >> 10));
            wide[1] = static_cast<wchar_t>(0xDC00 + ((*c - 0x10000) & 0x3FF));
            wideLength = 2;
        } else {
            wide[0] = static_cast<wchar_t>(*c);
        }
        char bytes[4];
        BOOL usedDefault = FALSE;
        const int n = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide, wideLength, bytes,
                                          sizeof bytes, "?", &usedDefault);
        if (n <= 0 || usedDefault)
            out += '?';
        else
            out.append(bytes, static_cast<std::size_t>(n));
    }
    return out;
}

std::string Cp932ToUtf8(std::string_view bytes) {
    std::string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const int length = IsLeadByte(c) && i + 1 < bytes.size() ? 2 : 1;
        wchar_t wide[2];
        const int n = IsUndefinedSingleByte(c) || (length == 1 && IsLeadByte(c))
                          ? 0
                          : MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data() + i,
                                                length, wide, 2);
        if (n == 1) {
            AppendUtf8(out, wide[0]);
            i += static_cast<std::size_t>(length);
        } else {
            // One byte is given up, so that a good pair after it is kept.
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

}  // namespace platform
