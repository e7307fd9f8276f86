#include <cstring>

#include "analysis/PitchAnalyzer.h"

// The names are the bytes of code page 932 (Shift_JIS as the window shows it),
// written as byte escapes with the readable text beside each: the sources are
// compiled by clang too, which knows no execution charset other than UTF-8.

namespace {

constexpr char kShortNames[kNotationCount][kPitchClassCount][kShortNameSize] = {
    {
        // English
        "\x82\x60",          // Ａ
        "\x82\x61\x81\xF3",  // Ｂ♭
        "\x82\x61",          // Ｂ
        "\x82\x62",          // Ｃ
        "\x82\x63\x81\xF3",  // Ｄ♭
        "\x82\x63",          // Ｄ
        "\x82\x64\x81\xF3",  // Ｅ♭
        "\x82\x64",          // Ｅ
        "\x82\x65",          // Ｆ
        "\x82\x66\x81\xF3",  // Ｇ♭
        "\x82\x66",          // Ｇ
        "\x82\x60\x81\xF3",  // Ａ♭
    },
    {
        // German
        "\x82\x60",  // Ａ
        "\x82\x61",  // Ｂ
        "\x82\x67",  // Ｈ
        "\x82\x62",  // Ｃ
        "\x82\x63"
        "es",                // Ｄes
        "\x82\x63",          // Ｄ
        "\x82\x64\x82\x93",  // Ｅｓ
        "\x82\x64",          // Ｅ
        "\x82\x65",          // Ｆ
        "\x82\x66"
        "es",                // Ｇes
        "\x82\x66",          // Ｇ
        "\x82\x60\x82\x93",  // Ａｓ
    },
    {
        // Italian
        "\x82\x6B\x82\x81",  // Ｌａ
        "Si\x81\xF3",        // Si♭
        "\x82\x72\x82\x89",  // Ｓｉ
        "\x82\x63\x82\x8F",  // Ｄｏ
        "Re\x81\xF3",        // Re♭
        "\x82\x71\x82\x85",  // Ｒｅ
        "Mi\x81\xF3",        // Mi♭
        "\x82\x6C\x82\x89",  // Ｍｉ
        "\x82\x65\x82\x81",  // Ｆａ
        "Sol\x81\xF3",       // Sol♭
        "\x82\x72ol",        // Ｓol
        "La\x81\xF3",        // La♭
    },
    {
        // OldJapanese
        "\x83\x43",          // イ
        "\x95\xCF\x83\x8D",  // 変ロ
        "\x83\x8D",          // ロ
        "\x83\x6E",          // ハ
        "\x95\xCF\x83\x6A",  // 変ニ
        "\x83\x6A",          // ニ
        "\x95\xCF\x83\x7A",  // 変ホ
        "\x83\x7A",          // ホ
        "\x83\x77",          // ヘ
        "\x95\xCF\x83\x67",  // 変ト
        "\x83\x67",          // ト
        "\x95\xCF\x83\x43",  // 変イ
    },
    {
        // Japanese
        "\x83\x89",          // ラ
        "\x83\x56\x81\xF3",  // シ♭
        "\x83\x56",          // シ
        "\x83\x68",          // ド
        "\x83\x8C\x81\xF3",  // レ♭
        "\x83\x8C",          // レ
        "\x83\x7E\x81\xF3",  // ミ♭
        "\x83\x7E",          // ミ
        "\x83\x74\x83\x40",  // ファ
        "\x83\x5C\x81\xF3",  // ソ♭
        "\x83\x5C",          // ソ
        "\x83\x89\x81\xF3",  // ラ♭
    },
};

constexpr char kLongNames[kNotationCount][kPitchClassCount][kLongNameSize] = {
    {
        // English
        "A",      // A
        "A#/Bb",  // A#/Bb
        "B",      // B
        "C",      // C
        "C#/Db",  // C#/Db
        "D",      // D
        "D#/Eb",  // D#/Eb
        "E",      // E
        "F",      // F
        "F#/Gb",  // F#/Gb
        "G",      // G
        "G#/Ab",  // G#/Ab
    },
    {
        // German
        "A(\xB1\xB0)",                              // A(ｱｰ)
        "Ais(\xB1\xB2\xBD)/B(\xCD\xDE\xB0)[Hes]",   // Ais(ｱｲｽ)/B(ﾍﾞｰ)[Hes]
        "H(\xCA\xB0)",                              // H(ﾊｰ)
        "C(\xC2\xAA\xB0)/His(\xCB\xBD)",            // C(ﾂｪｰ)/His(ﾋｽ)
        "Cis(\xC2\xA8\xBD)/Des(\xC3\xDE\xBD)",      // Cis(ﾂｨｽ)/Des(ﾃﾞｽ)
        "D(\xC3\xDE\xAA\xB0)",                      // D(ﾃﾞｪｰ)
        "Dis(\xC3\xDE\xA8\xBD)/Es(\xB4\xBD)[Ees]",  // Dis(ﾃﾞｨｽ)/Es(ｴｽ)[Ees]
        "E(\xB4\xB0)",                              // E(ｴｰ)
        "F(\xB4\xCC)/Eis(\xB4\xB2\xBD)",            // F(ｴﾌ)/Eis(ｴｲｽ)
        "Fis(\xCC\xA8\xBD)/Ges(\xB9\xDE\xBD)",      // Fis(ﾌｨｽ)/Ges(ｹﾞｽ)
        "G(\xB9\xDE\xB0)",                          // G(ｹﾞｰ)
        "Gis(\xB7\xDE\xBD)/As(\xB1\xBD)[Aes]",      // Gis(ｷﾞｽ)/As(ｱｽ)[Aes]
    },
    {
        // Italian
        "La(\xD7)",      // La(ﾗ)
        "La#/Sib",       // La#/Sib
        "Si(\xBC)",      // Si(ｼ)
        "Do(\xC4\xDE)",  // Do(ﾄﾞ)
        "Do#/Reb",       // Do#/Reb
        "Re(\xDA)",      // Re(ﾚ)
        "Re#/Mib",       // Re#/Mib
        "Mi(\xD0)",      // Mi(ﾐ)
        "Fa(\xCC\xA7)",  // Fa(ﾌｧ)
        "Fa#/Solb",      // Fa#/Solb
        "Sol(\xBF)",     // Sol(ｿ)
        "Sol#/Lab",      // Sol#/Lab
    },
    {
        // OldJapanese
        "\xB2",                       // ｲ
        "\x89\x64\xB2/\x95\xCF\xDB",  // 嬰ｲ/変ﾛ
        "\xDB",                       // ﾛ
        "\xCA",                       // ﾊ
        "\x89\x64\xCA/\x95\xCF\xC6",  // 嬰ﾊ/変ﾆ
        "\xC6",                       // ﾆ
        "\x89\x64\xC6/\x95\xCF\xCE",  // 嬰ﾆ/変ﾎ
        "\xCE",                       // ﾎ
        "\xCD",                       // ﾍ
        "\x89\x64\xCD/\x95\xCF\xC4",  // 嬰ﾍ/変ﾄ
        "\xC4",                       // ﾄ
        "\x89\x64\xC4/\x95\xCF\xB2",  // 嬰ﾄ/変ｲ
    },
    {
        // Japanese
        "\xD7",  // ﾗ
        "\xD7#/\xBC"
        "b",         // ﾗ#/ｼb
        "\xBC",      // ｼ
        "\xC4\xDE",  // ﾄﾞ
        "\xC4\xDE#/\xDA"
        "b",     // ﾄﾞ#/ﾚb
        "\xDA",  // ﾚ
        "\xDA#/\xD0"
        "b",         // ﾚ#/ﾐb
        "\xD0",      // ﾐ
        "\xCC\xA7",  // ﾌｧ
        "\xCC\xA7#/\xBF"
        "b",     // ﾌｧ#/ｿb
        "\xBF",  // ｿ
        "\xBF#/\xD7"
        "b",  // ｿ#/ﾗb
    },
};

}  // namespace

void CPitchAnalyzer::InitNoteNames() {
    std::memcpy(shortNoteNames, kShortNames, sizeof shortNoteNames);
    std::memcpy(longNoteNames, kLongNames, sizeof longNoteNames);
}
