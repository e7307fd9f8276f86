/*
 * Compares the note names stored in a CPitchAnalyzer with UTF-8 tables written out here, and
 * checks which name a note index leads to. The analyzer keeps code page 932 bytes in fixed-size
 * slots indexed by notation, then pitch class, while the tables here go the other way round.
 * ExpectSlot takes the pass over the whole table through both conversions; a few names are also
 * given as raw bytes, which depend on no conversion.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "analysis/NoteTable.h"
#include "analysis/PitchAnalyzer.h"
#include "platform/core/Cp932.h"
#include "tests/SettingNumbers.h"

namespace {

// The names as the window shows them, by pitch class then notation (UTF-8).
const char* const kShort[12][5] = {
    {"Ａ", "Ａ", "Ｌａ", "イ", "ラ"},      {"Ｂ♭", "Ｂ", "Si♭", "変ロ", "シ♭"},
    {"Ｂ", "Ｈ", "Ｓｉ", "ロ", "シ"},      {"Ｃ", "Ｃ", "Ｄｏ", "ハ", "ド"},
    {"Ｄ♭", "Ｄes", "Re♭", "変ニ", "レ♭"}, {"Ｄ", "Ｄ", "Ｒｅ", "ニ", "レ"},
    {"Ｅ♭", "Ｅｓ", "Mi♭", "変ホ", "ミ♭"}, {"Ｅ", "Ｅ", "Ｍｉ", "ホ", "ミ"},
    {"Ｆ", "Ｆ", "Ｆａ", "ヘ", "ファ"},    {"Ｇ♭", "Ｇes", "Sol♭", "変ト", "ソ♭"},
    {"Ｇ", "Ｇ", "Ｓol", "ト", "ソ"},      {"Ａ♭", "Ａｓ", "La♭", "変イ", "ラ♭"},
};

// Indexed like kShort. The half-width voiced mark is a character of its own, so ﾍﾞｰ takes three
// bytes in code page 932.
const char* const kLong[12][5] = {
    {"A", "A(ｱｰ)", "La(ﾗ)", "ｲ", "ﾗ"},
    {"A#/Bb", "Ais(ｱｲｽ)/B(ﾍﾞｰ)[Hes]", "La#/Sib", "嬰ｲ/変ﾛ", "ﾗ#/ｼb"},
    {"B", "H(ﾊｰ)", "Si(ｼ)", "ﾛ", "ｼ"},
    {"C", "C(ﾂｪｰ)/His(ﾋｽ)", "Do(ﾄﾞ)", "ﾊ", "ﾄﾞ"},
    {"C#/Db", "Cis(ﾂｨｽ)/Des(ﾃﾞｽ)", "Do#/Reb", "嬰ﾊ/変ﾆ", "ﾄﾞ#/ﾚb"},
    {"D", "D(ﾃﾞｪｰ)", "Re(ﾚ)", "ﾆ", "ﾚ"},
    {"D#/Eb", "Dis(ﾃﾞｨｽ)/Es(ｴｽ)[Ees]", "Re#/Mib", "嬰ﾆ/変ﾎ", "ﾚ#/ﾐb"},
    {"E", "E(ｴｰ)", "Mi(ﾐ)", "ﾎ", "ﾐ"},
    {"F", "F(ｴﾌ)/Eis(ｴｲｽ)", "Fa(ﾌｧ)", "ﾍ", "ﾌｧ"},
    {"F#/Gb", "Fis(ﾌｨｽ)/Ges(ｹﾞｽ)", "Fa#/Solb", "嬰ﾍ/変ﾄ", "ﾌｧ#/ｿb"},
    {"G", "G(ｹﾞｰ)", "Sol(ｿ)", "ﾄ", "ｿ"},
    {"G#/Ab", "Gis(ｷﾞｽ)/As(ｱｽ)[Aes]", "Sol#/Lab", "嬰ﾄ/変ｲ", "ｿ#/ﾗb"},
};

// Checks one slot: terminated inside, nothing after the terminator, and the
// bytes are exactly the code page 932 form of the expected text.
void ExpectSlot(const char* slot, std::size_t size, const char* utf8, const std::string& where) {
    // A slot without a terminator gives length == size, which the next line rejects before the
    // string is built.
    const std::size_t length = strnlen(slot, size);
    ASSERT_LT(length, size) << where;
    for (std::size_t i = length; i < size; ++i) ASSERT_EQ(slot[i], '\0') << where;
    const std::string bytes(slot, length);
    // Both directions are checked because code page 932 encodes some characters more than once:
    // other bytes could decode to the same text, and only the second comparison pins the stored
    // ones.
    EXPECT_EQ(platform::Cp932ToUtf8(bytes), utf8) << where;
    EXPECT_EQ(bytes, platform::Utf8ToCp932(utf8)) << where;
}

TEST(NoteNames, EverySlotHoldsItsCodePage932Text) {
    auto a = std::make_unique<CPitchAnalyzer>();
    for (int notation = 0; notation < kNotationCount; ++notation) {
        for (int pc = 0; pc < kPitchClassCount; ++pc) {
            const std::string where = std::to_string(notation) + "/" + std::to_string(pc);
            ExpectSlot(a->shortNoteNames[notation][pc], kShortNameSize, kShort[pc][notation],
                       "short " + where);
            ExpectSlot(a->longNoteNames[notation][pc], kLongNameSize, kLong[pc][notation],
                       "long " + where);
        }
    }
}

TEST(NoteNames, KnownBytes) {
    auto a = std::make_unique<CPitchAnalyzer>();
    EXPECT_STREQ(a->shortNoteNames[kEnglish][1], "\x82\x61\x81\xF3");  // full-width B, flat
    // The literal is split because a hex escape takes in every hex digit after it: with the e
    // directly behind, \x63 would be read as \x63e.
    EXPECT_STREQ(a->shortNoteNames[kGerman][4],
                 "\x82\x63"
                 "es");  // full-width D, "es"
    EXPECT_STREQ(a->longNoteNames[kGerman][1],
                 "Ais(\xB1\xB2\xBD)/B(\xCD\xDE\xB0)[Hes]");  // half-width katakana
    EXPECT_EQ(std::strlen(a->longNoteNames[kGerman][1]), 20u);
    // 4 for Dis( + 4 katakana + 5 for )/Es( + 2 katakana + 6 for )[Ees] = 21 bytes, so a long slot
    // needs at least 22 with its terminator.
    EXPECT_EQ(std::strlen(a->longNoteNames[kGerman][6]), 21u);             // the longest name
    EXPECT_STREQ(a->shortNoteNames[kOldJapanese][1], "\x95\xCF\x83\x8D");  // kanji, katakana
}

TEST(NoteNames, LookupByNoteIndex) {
    struct Case {
        int noteIndex;
        int notation;
        const char* shortName;
        const char* longName;
    };
    const Case cases[] = {
        {49, kEnglish, "Ａ", "A"},
        {44, kOldJapanese, "ホ", "ﾎ"},
        {50, kGerman, "Ｂ", "Ais(ｱｲｽ)/B(ﾍﾞｰ)[Hes]"},
        {88, kItalian, "Ｄｏ", "Do(ﾄﾞ)"},
        {1, kJapanese, "ラ", "ﾗ"},
    };
    auto a = std::make_unique<CPitchAnalyzer>();
    for (const Case& c : cases) {
        const int pc = PitchClass(c.noteIndex);
        EXPECT_EQ(platform::Cp932ToUtf8(a->shortNoteNames[c.notation][pc]), c.shortName);
        EXPECT_EQ(platform::Cp932ToUtf8(a->longNoteNames[c.notation][pc]), c.longName);
    }
    EXPECT_EQ(PitchClass(88), 3);
    EXPECT_EQ(PitchClass(1), 0);
    EXPECT_EQ(PitchClass(4), 3);
    // Index 0 lies one below A0, so its class wraps round to 11; a bare (0 - 1) % 12 would give -1
    // in C++.
    EXPECT_EQ(PitchClass(0), 11);
}

}  // namespace
