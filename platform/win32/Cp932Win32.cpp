#include "platform/win32/Cp932Win32.h"

#include "platform/wintypes.h"

namespace platform {
namespace {
// Named, not CP_ACP: the system's ANSI code page may be any.
constexpr UINT kCodePage932 = 932;
}  // namespace

std::wstring FromCp932(std::string_view bytes) {
    if (bytes.empty()) return {};
    const int length = static_cast<int>(bytes.size());
    const int needed = ::MultiByteToWideChar(kCodePage932, 0, bytes.data(), length, nullptr, 0);
    if (needed <= 0) return std::wstring(bytes.size(), L'\xFFFD');
    std::wstring text(static_cast<size_t>(needed), L'\0');
    ::MultiByteToWideChar(kCodePage932, 0, bytes.data(), length, text.data(), needed);
    return text;
}

std::string ToCp932(std::wstring_view text) {
    if (text.empty()) return {};
    const int length = static_cast<int>(text.size());
    // Without WC_NO_BEST_FIT_CHARS the system writes a look-alike for many
    // characters the code page lacks ("é" as "e", "·" as "・"), so a text
    // read back would silently differ from the one typed.
    const int needed = ::WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, text.data(),
                                             length, nullptr, 0, "?", nullptr);
    if (needed <= 0) return std::string(text.size(), '?');
    std::string bytes(static_cast<size_t>(needed), '\0');
    ::WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, text.data(), length, bytes.data(),
                          needed, "?", nullptr);
    return bytes;
}

}  // namespace platform
