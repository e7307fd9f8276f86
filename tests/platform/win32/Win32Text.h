// Texts of Win32 windows in UTF-8, read back with the system's own calls, and
// the clipboard, set as a program that copies sets it.
#pragma once

#include <cstddef>
#include <string>

#include "platform/wintypes.h"

namespace win32test {

// Converts text between UTF-16 and UTF-8, reads a window's text and fills the clipboard. Both
// conversions ask the system for the length with no buffer, then convert again into a string of
// exactly that size. WindowText reads the wide text first and passes it through ToUtf8, so callers
// compare UTF-8.
inline std::string ToUtf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                             nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(),
                          length, nullptr, nullptr);
    return utf8;
}

inline std::wstring ToWide(const std::string& utf8) {
    // The system call treats a source length of zero as an error, so empty text is answered here.
    if (utf8.empty()) return {};
    const int length =
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(),
                          length);
    return text;
}

inline std::wstring WideWindowText(HWND hwnd) {
    const int length = ::GetWindowTextLengthW(hwnd);
    // One extra place takes the terminator that GetWindowTextW writes. For "440" the length is 3,
    // the buffer holds 4 and the resize below cuts it back to 3.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied < 0 ? 0 : copied));
    return text;
}

inline std::string WindowText(HWND hwnd) {
    return ToUtf8(WideWindowText(hwnd));
}

// Puts `text` on the clipboard as Unicode text, owned by `owner`.
inline bool PutOnClipboard(HWND owner, const std::wstring& text) {
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    if (memory == nullptr) return false;
    auto* target = static_cast<wchar_t*>(::GlobalLock(memory));
    text.copy(target, text.size());
    target[text.size()] = L'\0';
    ::GlobalUnlock(memory);
    if (!::OpenClipboard(owner)) {
        ::GlobalFree(memory);
        return false;
    }
    ::EmptyClipboard();
    const bool set = ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    ::CloseClipboard();
    // Once SetClipboardData succeeds the system owns the memory, so it is freed here only after a
    // failure.
    if (!set) ::GlobalFree(memory);
    return set;
}

}  // namespace win32test
