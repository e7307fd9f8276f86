// Escaping of names for each output format, and their width on a terminal.
#include <gtest/gtest.h>

#include "TextEscape.h"

namespace {

TEST(TextEscape, EachFormatGetsSafeText) {
    const struct {
        std::string in;
        std::string json;
        std::string csv;
        std::string printable;
    } cases[] = {
        {"plain.wav", "plain.wav", "plain.wav", "plain.wav"},
        {"a,b", "a,b", "\"a,b\"", "a,b"},
        {"say \"hi\"", "say \\\"hi\\\"", "\"say \"\"hi\"\"\"", "say \"hi\""},
        {"back\\slash", "back\\\\slash", "back\\slash", "back\\slash"},
        {"line\nbreak\r", "line\\nbreak\\r", "\"line\nbreak\r\"", "line\\x0abreak\\x0d"},
        {std::string("nul\0x", 5), "nul\\u0000x", std::string("nul\0x", 5), "nul\\x00x"},
        {"\x1b[2J\x7f", "\\u001b[2J\\u007f", "\x1b[2J\x7f", "\\x1b[2J\\x7f"},
        {"ミ♭", "ミ♭", "ミ♭", "ミ♭"},
        // Invalid UTF-8: a stray continuation byte, a cut sequence, an overlong
        // slash, a surrogate and a byte that never occurs.
        {"\x80", "\uFFFD", "\uFFFD", "\uFFFD"},
        {"\xE3\x83", "\uFFFD\uFFFD", "\uFFFD\uFFFD", "\uFFFD\uFFFD"},
        {"\xC0\xAF", "\uFFFD\uFFFD", "\uFFFD\uFFFD", "\uFFFD\uFFFD"},
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD", "\uFFFD\uFFFD\uFFFD", "\uFFFD\uFFFD\uFFFD"},
        {"\xFF\"", "\uFFFD\\\"", "\"\uFFFD\"\"\"", "\uFFFD\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::string json;
        AppendJsonString(json, c.in);
        EXPECT_EQ(json, c.json);
        std::string csv;
        AppendCsvField(csv, c.in);
        EXPECT_EQ(csv, c.csv);
        EXPECT_EQ(Printable(c.in), c.printable);
    }
}

TEST(TextEscape, DisplayWidthCountsFullWidthCharactersTwice) {
    EXPECT_EQ(DisplayWidth("E"), 1);
    EXPECT_EQ(DisplayWidth("Ｅ"), 2);
    EXPECT_EQ(DisplayWidth("Ｂ♭"), 3);
    EXPECT_EQ(DisplayWidth("ﾄﾞ#/ﾚb"), 6);  // half-width katakana
    EXPECT_EQ(DisplayWidth("ファ"), 4);
    EXPECT_EQ(DisplayWidth("変ロ"), 4);
}

}  // namespace
