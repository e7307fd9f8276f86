// The Win32 window layer's own pieces, without an X server: the program's
// code page 932 texts as the wide calls get them.
#include <gtest/gtest.h>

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

TEST(Cp932Text, ACharacterOutsideTheCodePageBecomesAQuestionMark) {
    EXPECT_EQ(platform::ToCp932(L"A\u20ACB"), "A?B");  // the euro sign
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    platform::ApplicationScope scope(argc, argv);
    return RUN_ALL_TESTS();
}
