// The Win32 window layer's own pieces, without an X server: the program's
// code page 932 texts as the wide calls get them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/win32/ApplicationWin32.h"
#include "platform/win32/Cp932Win32.h"

namespace {

struct TextCase {
    const char* name;
    std::string cp932;
    std::wstring utf16;
};

class Cp932Text : public testing::TestWithParam<TextCase> {};

TEST_P(Cp932Text, ConvertsBothWays) {
    const TextCase& c = GetParam();
    EXPECT_EQ(platform::FromCp932(c.cp932), c.utf16);
    EXPECT_EQ(platform::ToCp932(c.utf16), c.cp932);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Cp932Text,
    testing::Values(TextCase{"Empty", "", L""}, TextCase{"Ascii", "440.0 [Hz]", L"440.0 [Hz]"},
                    // "Ais(ｱｲｽ)/B(ﾍﾞｰ)[Hes]": half-width katakana, one byte each.
                    TextCase{"HalfWidthKatakana", "Ais(\xB1\xB2\xBD)/B(\xCD\xDE\xB0)[Hes]",
                             L"Ais(\uFF71\uFF72\uFF7D)/B(\uFF8D\uFF9E\uFF70)[Hes]"},
                    TextCase{"FlatAndPlusMinus", "\x81\xF3\x81\x7D", L"\u266D\u00B1"},
                    // 81 60 is the wave dash as code page 932 maps it (U+FF5E), not
                    // Shift-JIS's U+301C.
                    TextCase{"WaveDash", "\x81\x60", L"\uFF5E"},
                    TextCase{"FullWidthE", "\x82\x64", L"\uFF25"}),
    [](const testing::TestParamInfo<TextCase>& param) { return param.param.name; });

// A character that code page 932 lacks becomes "?", never a look-alike that
// the system's best-fit table offers for many of them.
struct OutsideCase {
    const char* name;
    std::wstring utf16;
    std::string cp932;
};

void PrintTo(const OutsideCase& c, std::ostream* os) {
    *os << c.name;
}

class OutsideTheCodePage : public testing::TestWithParam<OutsideCase> {};

TEST_P(OutsideTheCodePage, BecomesAQuestionMark) {
    EXPECT_EQ(platform::ToCp932(GetParam().utf16), GetParam().cp932);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, OutsideTheCodePage,
    testing::Values(OutsideCase{"EuroSign", L"A\u20ACB", "A?B"},  // no best fit either
                    OutsideCase{"AcuteE", L"caf\u00E9", "caf?"},  // best fit: "e"
                    OutsideCase{"RingA", L"\u00C5ngstr\u00F6m", "?ngstr?m"},
                    OutsideCase{"CopyrightSign", L"\u00A9 1.0", "? 1.0"},  // best fit: "c"
                    // Best fit: the full-width katakana middle dot, 81 45.
                    OutsideCase{"MiddleDot", L"A\u00B7B", "A?B"}),
    [](const testing::TestParamInfo<OutsideCase>& param) { return param.param.name; });

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    platform::ApplicationScope scope(argc, argv);
    return RUN_ALL_TESTS();
}
