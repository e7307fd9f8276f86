/*
 * Turns a BMP file held in memory into a bitmap matched to the screen, returning null for other
 * formats or truncated headers.
 */
#include "platform/win32/ImageDecodeWin32.h"

#include <cstring>
#include <string_view>

namespace platform {

HBITMAP DecodeBitmap(const ImageBytes& image) {
    if (ImageFormatOf(image) == nullptr || std::string_view(ImageFormatOf(image)) != "BMP") {
        return nullptr;
    }
    if (image.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) return nullptr;
    BITMAPFILEHEADER file;
    std::memcpy(&file, image.data(), sizeof file);
    // bfOffBits counts from the start of the file, so an offset at or past the end leaves no
    // pixels to read.
    if (file.bfOffBits >= image.size()) return nullptr;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(image.data() + sizeof file);
    const void* bits = image.data() + file.bfOffBits;
    HDC screen = ::GetDC(nullptr);
    HBITMAP bitmap =
        ::CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, bits, info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    return bitmap;
}

}  // namespace platform
