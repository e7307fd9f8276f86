/*
 * Checks the conversions between UTF-8, QString and code page 932, and how CString formats and
 * loads text. One table of texts with their expected bytes serves both the conversion test and the
 * thread test. Input that cannot be converted is expected to give a replacement character or a
 * question mark, with the text around it kept.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/framework/CString.h"
#include "platform/qt/Cp932Qt.h"

namespace {

struct Sample {
    const char* utf8;
    // A hex escape swallows every hex digit after it, so a byte followed by a character such as 9
    // needs the literal split in two.
    std::string cp932;
};

// Texts the program shows, with their bytes in code page 932.
const std::vector<Sample> kSamples = {
    {"クリックで動作開始！",
     "\x83\x4E\x83\x8A\x83\x62\x83\x4E\x82\xC5\x93\xAE\x8D\xEC\x8A\x4A\x8E\x6E\x81\x49"},
    {"±9(OK!)",
     "\x81\x7D"
     "9(OK!)"},
    {"B♭", "B\x81\xF3"},
    {"ｷｬﾝｾﾙ", "\xB7\xAC\xDD\xBE\xD9"},
    {"Ais(ｱｲｽ)/B(ﾍﾞｰ)[Hes]", "Ais(\xB1\xB2\xBD)/B(\xCD\xDE\xB0)[Hes]"},
    {"Ｅ", "\x82\x64"},
    {"～", "\x81\x60"},
    {"ＭＳ Ｐゴシック", "\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E"},
    {"", ""},
};

TEST(Cp932, ConvertsTheProgramsTextsBothWays) {
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.utf8);
        EXPECT_EQ(platform::Utf8ToCp932(s.utf8), s.cp932);
        EXPECT_EQ(platform::FromCp932(s.cp932), QString::fromUtf8(s.utf8));
        EXPECT_EQ(platform::ToCp932(QString::fromUtf8(s.utf8)), s.cp932);
    }
}

TEST(Cp932, InvalidBytesBecomeReplacementCharactersAndNothingElseIsLost) {
    // 0x81 followed by 0x20 is not a character; a lead byte at the end is cut off.
    EXPECT_EQ(platform::FromCp932("a\x81 b"), QString::fromUtf8("a\xEF\xBF\xBD b"));
    EXPECT_EQ(platform::FromCp932("ab\x82"), QString::fromUtf8("ab\xEF\xBF\xBD"));
}

TEST(Cp932, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    // The emoji is four UTF-8 bytes and two UTF-16 units, yet must give one question mark.
    EXPECT_EQ(platform::Utf8ToCp932("a\xF0\x9F\x8E\xB8z"), "a?z");  // guitar emoji
    EXPECT_EQ(platform::ToCp932(QString::fromUtf8("Ä")), "?");
}

// Each thread starts at another sample, so different texts are converted side by side. A thread
// writes only its own slot of failures, which is read after the joins, so no lock is needed.
TEST(Cp932, ThreadsConvertAtTheSameTime) {
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 500; ++i) {
                const Sample& s = kSamples[static_cast<size_t>(i + t) % kSamples.size()];
                if (platform::Utf8ToCp932(s.utf8) != s.cp932) ++failures[static_cast<size_t>(t)];
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(CString, FormatsAndLoadsAsBytes) {
    CString text;
    text.Format("%d", -420);
    EXPECT_STREQ(text, "-420");
    EXPECT_EQ(text.GetLength(), 4);
    // The failed load must also clear the "-420" left from before.
    EXPECT_FALSE(text.LoadString(0xFFFF));
    EXPECT_TRUE(text.IsEmpty());
}

}  // namespace
