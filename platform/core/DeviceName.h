// Device names as the device list shows them: code page 932, at most 31 bytes
// and a terminator, never cut inside a double-byte character.
#pragma once

#include <cstddef>

namespace platform {

// Converts the UTF-8 name `utf8` into `out` (`size` bytes, terminator
// included). Characters that code page 932 cannot show, and bytes that are
// not UTF-8, become '?'.
void ToDeviceName(const char* utf8, char* out, std::size_t size);

}  // namespace platform
