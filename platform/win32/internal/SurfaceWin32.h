// The picture of a window that device contexts draw on: a 32-bit bitmap of
// the window's client area at 96 pixels per inch, shown scaled to the
// window's resolution. Drawing keeps the program's pixel coordinates at any
// DPI setting, and at 200 % every pixel shows as 2 x 2.
//
// Any thread may draw: each call holds the picture's lock for its own
// duration only (never across calls, never while waiting for the window
// thread), so the program takes no lock of its own for drawing.
#pragma once

#include <functional>
#include <mutex>

#include "platform/wintypes.h"

namespace platform {

class Surface {
public:
    explicit Surface(COLORREF background);
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Makes the picture `width` x `height` (96-DPI pixels), cleared to the
    // background when its size changes.
    void Resize(int width, int height);
    // Runs `draw` on the picture's memory context under the lock. The part
    // of `area` whose pixels changed goes to `changed` (empty when none did).
    void Paint(const RECT& area, const std::function<void(HDC)>& draw, RECT* changed);
    // Clears `area` to the background.
    void Erase(const RECT& area);
    // The colour at (x, y), CLR_INVALID outside the picture.
    COLORREF Pixel(int x, int y) const;
    // Copies the picture onto `target`, scaled by dpi / 96, limited to `clip`
    // (in the target's pixels).
    void Show(HDC target, const RECT& clip, int dpi) const;
    int Width() const { return width; }
    int Height() const { return height; }

private:
    mutable std::mutex guard;
    COLORREF background;
    HDC memory = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ originalBitmap = nullptr;
    DWORD* pixels = nullptr;  // top-down rows of 0x00RRGGBB
    int width = 0;
    int height = 0;
};

}  // namespace platform
