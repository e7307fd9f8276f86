// Conversion between the program's ANSI texts (code page 932) and the Unicode
// strings the toolkit shows. Safe to call from any thread.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "platform/core/Cp932.h"

namespace platform {

// Bytes that are not valid code page 932 become U+FFFD; nothing is dropped
// silently and nothing throws.
QString FromCp932(std::string_view bytes);
// Characters that code page 932 cannot hold become "?".
std::string ToCp932(const QString& text);

}  // namespace platform
