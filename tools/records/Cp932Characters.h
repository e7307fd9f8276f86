// How code page 932 text splits into characters: a lead byte (0x81 to 0x9F,
// 0xE0 to 0xFC) and the byte after it make one character; every other byte
// is a character by itself (ASCII, half-width katakana).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Bytes of the character at the start of `text` (not empty): 2 for a lead
// byte followed by another byte, 0 for a lead byte at the end, else 1.
constexpr std::size_t Cp932CharacterLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const bool isLead = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    if (!isLead) return 1;
    return text.size() >= 2 ? 2 : 0;
}

// The table key of one character (one or two bytes).
constexpr std::uint16_t Cp932Code(std::string_view character) {
    const auto first = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) return first;
    return static_cast<std::uint16_t>(first * 256 + static_cast<unsigned char>(character[1]));
}
