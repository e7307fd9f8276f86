/*
 * Copies text of unknown encoding into UTF-8 output, escaped for JSON, CSV or a terminal, and
 * measures how many columns a text fills. SequenceLength decides what counts as well formed;
 * ForEachValid walks the text with it, copies longer sequences whole, replaces bad bytes and hands
 * each ASCII character to a callback. The appending functions differ mainly in that callback, and
 * they add to the output without clearing it. The width count uses the same decoder, so both agree
 * on where characters begin.
 */
#include "TextEscape.h"

#include <cstdint>

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the well-formed UTF-8 sequence at text[pos], or 0 when the bytes
// there are not one (overlong forms, surrogates and values above U+10FFFF
// included).
std::size_t SequenceLength(std::string_view text, std::size_t pos, char32_t* codePoint) {
    // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and fail
    // the range tests.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    }
    std::size_t length;
    char32_t value;
    char32_t minimum;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII; they fall
    // through to 0, as stray continuation bytes do.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // Must come before the loop, which would otherwise read past the end when the text stops in
    // mid-sequence.
    if (pos + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: E3 81 82 goes 0x3, 0xC1, 0x3042.
        value = (value << 6) | (next & 0x3F);
    }
    // The lead byte alone can't rule these out: E0 80 80 decodes to 0, ED A0 80 to 0xD800 and F4
    // 90 80 80 to 0x110000.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *codePoint = value;
    return length;
}

template <typename OnChar>
void ForEachValid(std::string& out, std::string_view text, OnChar onAscii) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        char32_t cp = 0;
        const std::size_t length = SequenceLength(text, pos, &cp);
        if (length == 0) {
            out += kReplacement;
            // Skipping a single byte keeps a valid character that follows a broken lead: E3 41
            // becomes U+FFFD and then A.
            ++pos;
        } else if (length == 1) {
            onAscii(text[pos]);
            ++pos;
        } else {
            out.append(text.substr(pos, length));
            pos += length;
        }
    }
}

void AppendHexEscape(std::string& out, const char* prefix, unsigned value, int digits) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += prefix;
    // Highest digit first, with leading zeros: 0x1B in four digits gives 001b.
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

}  // namespace

void AppendValidUtf8(std::string& out, std::string_view text) {
    ForEachValid(out, text, [&](char c) { out += c; });
}

void AppendJsonString(std::string& out, std::string_view text) {
    ForEachValid(out, text, [&](char c) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    AppendHexEscape(out, "\\u", static_cast<unsigned char>(c), 4);
                } else {
                    out += c;
                }
        }
    });
}

void AppendCsvField(std::string& out, std::string_view text) {
    // Searching the raw bytes is enough, since bytes of a multi-byte sequence are all 0x80 or
    // above and can't match these characters.
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        AppendValidUtf8(out, text);
        return;
    }
    out += '"';
    ForEachValid(out, text, [&](char c) {
        // A quote inside the field is doubled, so a"b is written as "a""b".
        if (c == '"') out += '"';
        out += c;
    });
    out += '"';
}

void AppendPrintable(std::string& out, std::string_view text) {
    ForEachValid(out, text, [&](char c) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            AppendHexEscape(out, "\\x", static_cast<unsigned char>(c), 2);
        } else {
            out += c;
        }
    });
}

std::string Printable(std::string_view text) {
    std::string out;
    AppendPrintable(out, text);
    return out;
}

int DisplayWidth(std::string_view utf8) {
    int width = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = 0;
        std::size_t length = SequenceLength(utf8, pos, &cp);
        if (length == 0) {
            // A bad byte counts as one column, the width of the U+FFFD that ForEachValid would
            // write for it.
            length = 1;
            cp = 0xFFFD;
        }
        pos += length;
        const bool wide = (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
                          (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
                          (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
                          (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
        width += wide ? 2 : 1;
    }
    return width;
}
