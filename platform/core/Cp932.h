// Conversion between UTF-8 and the program's ANSI code page (932). Safe to
// call from any thread; nothing throws and nothing is dropped silently.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Characters that code page 932 cannot hold, and malformed UTF-8, become "?".
std::string Utf8ToCp932(std::string_view utf8);
// Bytes that are not valid code page 932 become U+FFFD.
std::string Cp932ToUtf8(std::string_view bytes);

}  // namespace platform
