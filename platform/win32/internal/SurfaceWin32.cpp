/*
 * Keeps a picture in a 32-bit bitmap that GDI draws on through a memory context and that this code
 * also reads directly as an array of pixels. Resize creates or drops the bitmap; Paint, Erase,
 * Pixel and Show work on it and return early while there is none. These methods share one lock
 * that isn't recursive, so the callback given to Paint must not call any of them on the same
 * Surface.
 */
#include "platform/win32/internal/SurfaceWin32.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

Surface::Surface(COLORREF bg) : background(bg) {}

// GDI doesn't delete a bitmap that is still selected into a context, so the original one goes back
// in first. No lock is taken here: other threads must be done with the picture.
Surface::~Surface() {
    if (memory) {
        ::SelectObject(memory, originalBitmap);
        ::DeleteDC(memory);
    }
    if (bitmap) ::DeleteObject(bitmap);
}

void Surface::Resize(int w, int h) {
    std::lock_guard lock(guard);
    if (w == width && h == height) return;
    if (memory) {
        ::SelectObject(memory, originalBitmap);
        ::DeleteDC(memory);
        memory = nullptr;
    }
    if (bitmap) ::DeleteObject(bitmap);
    bitmap = nullptr;
    pixels = nullptr;
    // Zeroed before the new bitmap is attempted. If CreateDIBSection fails, the stored size
    // differs from the requested one and the next Resize tries again.
    width = 0;
    height = 0;
    if (w <= 0 || h <= 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top-down
    info.bmiHeader.biPlanes = 1;
    // Rows of 32-bit pixels need no padding, so row y starts at pixels + y * width.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return;
    memory = ::CreateCompatibleDC(nullptr);
    originalBitmap = ::SelectObject(memory, bitmap);
    pixels = static_cast<DWORD*>(bits);
    width = w;
    height = h;
    // COLORREF has red in its low byte, the bitmap has blue there: RGB(255, 128, 0) is stored as
    // 0x00FF8000.
    const DWORD fill = (static_cast<DWORD>(GetRValue(background)) << 16) |
                       (static_cast<DWORD>(GetGValue(background)) << 8) | GetBValue(background);
    std::fill(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h), fill);
}

void Surface::Paint(const RECT& area, const std::function<void(HDC)>& draw, RECT* changed) {
    std::lock_guard lock(guard);
    *changed = RECT{0, 0, 0, 0};
    if (!memory) return;
    RECT part;
    const RECT whole{0, 0, width, height};
    // An area wholly outside the picture ends here, without `draw` being called.
    if (!::IntersectRect(&part, &area, &whole)) return;
    // The area as it was, so that drawing the same picture again (the meter
    // of an unchanged result) asks the window for no repaint.
    const auto rowPixels = static_cast<size_t>(part.right - part.left);
    // The copy is packed to the width of the part. For an area from (10, 5) to (30, 8) in a
    // picture 100 wide, it holds 20 * 3 pixels, and its first row comes from pixel 510.
    std::vector<DWORD> before(rowPixels * static_cast<size_t>(part.bottom - part.top));
    ::GdiFlush();
    for (LONG y = part.top; y < part.bottom; ++y) {
        std::memcpy(&before[rowPixels * static_cast<size_t>(y - part.top)],
                    pixels + static_cast<size_t>(y) * static_cast<size_t>(width) +
                        static_cast<size_t>(part.left),
                    rowPixels * sizeof(DWORD));
    }
    draw(memory);
    // GDI may batch drawing calls; the bits are read directly below.
    ::GdiFlush();
    // The first row that differs settles it: `changed` becomes the whole clipped area, not just
    // the differing rows. Pixels that `draw` alters outside the area are not compared and go
    // unreported.
    for (LONG y = part.top; y < part.bottom; ++y) {
        if (std::memcmp(&before[rowPixels * static_cast<size_t>(y - part.top)],
                        pixels + static_cast<size_t>(y) * static_cast<size_t>(width) +
                            static_cast<size_t>(part.left),
                        rowPixels * sizeof(DWORD)) != 0) {
            *changed = part;
            return;
        }
    }
}

void Surface::Erase(const RECT& area) {
    std::lock_guard lock(guard);
    if (!memory) return;
    HBRUSH brush = ::CreateSolidBrush(background);
    ::FillRect(memory, &area, brush);
    ::DeleteObject(brush);
    ::GdiFlush();
}

// Reads the bits without a GdiFlush because Paint and Erase flush on the drawing thread before
// they release the lock.
COLORREF Surface::Pixel(int x, int y) const {
    std::lock_guard lock(guard);
    if (!pixels || x < 0 || y < 0 || x >= width || y >= height) return CLR_INVALID;
    const DWORD p =
        pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

void Surface::Show(HDC target, const RECT& clip, int dpi) const {
    std::lock_guard lock(guard);
    if (!memory) return;
    if (dpi == 96) {
        ::BitBlt(target, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top,
                 memory, clip.left, clip.top, SRCCOPY);
        return;
    }
    // Whole source pixels around the clip, each drawn as a block of the
    // window's pixels (no smoothing: the picture stays sharp).
    const int left = static_cast<int>(clip.left * 96 / dpi);
    const int top = static_cast<int>(clip.top * 96 / dpi);
    // Left and top round down, right and bottom round up, so partly covered pixels are included.
    // At 144 dpi a clip from 10 to 20 takes source pixels 6 to 14, which land on 9 to 21.
    const int right = std::min(width, static_cast<int>((clip.right * 96 + dpi - 1) / dpi));
    const int bottom = std::min(height, static_cast<int>((clip.bottom * 96 + dpi - 1) / dpi));
    if (right <= left || bottom <= top) return;
    ::SetStretchBltMode(target, COLORONCOLOR);
    ::StretchBlt(target, left * dpi / 96, top * dpi / 96, (right - left) * dpi / 96,
                 (bottom - top) * dpi / 96, memory, left, top, right - left, bottom - top, SRCCOPY);
}

}  // namespace platform
