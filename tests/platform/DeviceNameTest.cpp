// Device names for the device list: code page 932, 31 bytes at most, never
// cut inside a double-byte character.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/core/DeviceName.h"

namespace {

std::string Name(const std::string& utf8) {
    char out[32];
    std::memset(out, 'Z', sizeof out);
    platform::ToDeviceName(utf8.c_str(), out, sizeof out);
    return out;
}

TEST(DeviceName, ConvertsTruncatesAndReplaces) {
    struct Case {
        const char* what;
        std::string utf8;
        std::string cp932;
    };
    const Case cases[] = {
        {"ascii", "HDA Intel PCH: ALC892 Analog", "HDA Intel PCH: ALC892 Analog"},
        {"japanese", "マイク (USB)", "\x83\x7d\x83\x43\x83\x4e (USB)"},
        {"cut to 31 bytes", std::string(40, 'a'), std::string(31, 'a')},
        // 15 double-byte characters are 30 bytes; the 16th would end at 32.
        {"no half character", std::string(5, 'b') + "あいうえおかきくけこさしすせそ",
         "bbbbb\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8\x82\xa9\x82\xab\x82\xad\x82\xaf\x82\xb1"
         "\x82\xb3\x82\xb5\x82\xb7"},
        {"unrepresentable", "mic \xF0\x9F\x8E\xB8 in", "mic ? in"},
        {"malformed", "a\xC3(b", "a?(b"},
        {"cut short at the end", "ab\xE3\x81", "ab?"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Name(c.utf8), c.cp932);
    }
}

}  // namespace
