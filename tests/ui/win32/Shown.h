// What a Win32 window shows, read back with the system's own calls: the
// client area in the program's pixels, icon sizes, a tooltip as its tooltip
// control gives it. Texts and the clipboard: tests/platform/win32/Win32Text.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Afx.h"
#include "platform/win32/ApplicationWin32.h"
#include "tests/platform/win32/Win32Text.h"
#include "tests/ui/Picture.h"

namespace win32test {

// A program pixel whose block of system pixels is not one colour (at
// 200 %): no opaque colour, so a check that expects a colour there fails.
constexpr uitest::Rgb kMixedBlock = 0;

// The client area of a window as the system shows it, in the program's
// pixels: each block of SystemDpi() / 96 system pixels each way becomes one
// pixel of its colour, or kMixedBlock.
inline uitest::Picture ProgramPicture(HWND window) {
    RECT client{};
    ::GetClientRect(window, &client);
    const int width = client.right;
    const int height = client.bottom;
    const int scale = platform::SystemDpi() / 96;
    uitest::Picture picture;
    picture.width = width / scale;
    picture.height = height / scale;
    if (width <= 0 || height <= 0) return picture;

    HDC source = ::GetDC(window);
    HDC memory = ::CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
    ::GdiFlush();
    const auto* shown = static_cast<const std::uint32_t*>(bits);
    const auto at = [&](int x, int y) {
        return 0xff000000u | (shown[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                    static_cast<std::size_t>(x)] &
                              0xffffffu);
    };
    picture.pixels.resize(static_cast<std::size_t>(picture.width) *
                          static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const uitest::Rgb first = at(x * scale, y * scale);
            uitest::Rgb colour = first;
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx) {
                    if (at(x * scale + dx, y * scale + dy) != first) colour = kMixedBlock;
                }
            }
            picture.pixels[static_cast<std::size_t>(y * picture.width + x)] = colour;
        }
    }
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(window, source);
    return picture;
}

// The width in pixels of the (square) image of `icon`; 0 without one.
inline int IconSize(HICON icon) {
    ICONINFO info{};
    if (icon == nullptr || !::GetIconInfo(icon, &info)) return 0;
    BITMAP bitmap{};
    int size = 0;
    if (info.hbmColor != nullptr && ::GetObjectW(info.hbmColor, sizeof bitmap, &bitmap)) {
        size = bitmap.bmWidth;
    } else if (info.hbmMask != nullptr && ::GetObjectW(info.hbmMask, sizeof bitmap, &bitmap)) {
        size = bitmap.bmWidth;
    }
    if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) ::DeleteObject(info.hbmMask);
    return size;
}

// The text the toolbar's tooltip control shows for button `id`: the tooltip
// asks the bar, and the bar its frame, as when the mouse rests on the button.
inline std::wstring WideToolTipText(HWND toolBar, UINT id) {
    auto tips = reinterpret_cast<HWND>(::SendMessageW(toolBar, TB_GETTOOLTIPS, 0, 0));
    if (tips == nullptr) return {};
    std::vector<wchar_t> text(1024, L'\0');
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = toolBar;
    tool.uId = id;
    tool.lpszText = text.data();
    ::SendMessageW(tips, TTM_GETTEXTW, text.size(), reinterpret_cast<LPARAM>(&tool));
    return text.data();
}

inline std::string ToolTipText(HWND toolBar, UINT id) {
    return ToUtf8(WideToolTipText(toolBar, id));
}

}  // namespace win32test
