// Conversion between the program's ANSI texts (code page 932) and the UTF-16
// texts of the system's wide-character calls. The layer uses the wide calls
// everywhere, so the program's Japanese shows whatever the system's own ANSI
// code page is. Safe to call from any thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Cp932.h"

namespace platform {

// Bytes that are not valid code page 932 become the system's replacement
// character; nothing is dropped silently and nothing throws.
std::wstring FromCp932(std::string_view bytes);
// Characters that code page 932 cannot hold become "?".
std::string ToCp932(std::wstring_view text);

}  // namespace platform
