// The note names in UTF-8 through the records' own table: the same text as
// the C library's code page 932 gives for every name of every notation, and
// a checked-in table that is exactly what the engine's names make today.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "NoteNameTableSource.h"
#include "NoteNames.h"
#include "platform/core/Cp932.h"

namespace {

std::string Iconv(const char* slot) {
    return platform::Cp932ToUtf8(slot);
}

TEST(NoteNames, EveryNameOfEveryNotationIsWhatIconvMakesOfIt) {
    const auto analyzer = std::make_unique<CPitchAnalyzer>();
    const NoteNames names(*analyzer);
    int compared = 0;
    for (int n = 0; n < kNotationCount; ++n) {
        // Note indices 40 to 51 cover every pitch class once.
        for (int noteIndex = 40; noteIndex < 40 + kPitchClassCount; ++noteIndex) {
            const int c = PitchClass(noteIndex);
            const std::string shortName = Iconv(analyzer->shortNoteNames[n][c]);
            const std::string longName = Iconv(analyzer->longNoteNames[n][c]);
            ASSERT_FALSE(shortName.empty()) << n << "/" << c;
            ASSERT_FALSE(longName.empty()) << n << "/" << c;
            EXPECT_EQ(names.Short(n, noteIndex), shortName) << "notation " << n << ", class " << c;
            EXPECT_EQ(names.Long(n, noteIndex), longName) << "notation " << n << ", class " << c;
            compared += 2;
        }
    }
    EXPECT_EQ(compared, 2 * kNotationCount * kPitchClassCount);
}

TEST(NoteNames, CheckedInTableIsWhatTheEngineMakesToday) {
    std::ifstream file(CORVANE_NOTE_NAME_TABLE, std::ios::binary);
    ASSERT_TRUE(file) << CORVANE_NOTE_NAME_TABLE;
    std::ostringstream text;
    text << file.rdbuf();
    EXPECT_EQ(text.str(), NoteNameTableSource())
        << "build the target corvane_update_note_name_table to regenerate "
        << CORVANE_NOTE_NAME_TABLE;
}

TEST(NoteNames, TextOutsideTheTableBecomesReplacementCharacters) {
    const std::string kReplacement = "\xEF\xBF\xBD";
    const struct {
        const char* name;
        std::string cp932;
        std::string utf8;
    } cases[] = {
        {"AsciiOfTheNames", "C#", "C#"},
        {"DoubleByteOfTheNames", "\x83\x68", "ド"},    // katakana do
        {"HalfWidthOfTheNames", "\xC4\xDE", "ﾄﾞ"},     // half-width do
        {"AsciiTheNamesNeverUse", "z", kReplacement},  //
        {"DoubleByteTheNamesNeverUseIsOneCharacter", "\x88\x9F", kReplacement},
        {"LeadByteCutOffAtTheEnd", std::string("E\x83"), "E" + kReplacement},
        {"Empty", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NoteNameToUtf8(c.cp932), c.utf8) << c.name;
    }
}

}  // namespace
