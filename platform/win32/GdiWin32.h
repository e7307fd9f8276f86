// The Win32 layer's part of fonts and device contexts: a font is the
// system's HFONT, and a device context draws with GDI itself on a view's
// picture (internal/SurfaceWin32.h).
#pragma once

#include <memory>
#include <string>

#include "platform/framework/Gdi.h"
#include "platform/framework/WindowLayer.h"

namespace platform {

class Surface;

class Win32Font : public NativeFont {
public:
    // Takes `font`, freed with the object unless `owned` is false.
    Win32Font(HFONT font, bool owned);
    ~Win32Font() override;
    Win32Font(const Win32Font&) = delete;
    Win32Font& operator=(const Win32Font&) = delete;
    HFONT Handle() const { return handle; }

private:
    HFONT handle;
    bool owns;
};

// `tenths` of a point at the system's resolution; an empty face is the
// system's default face for Japanese text (the program's code page).
std::unique_ptr<NativeFont> MakePointFont(int tenths, const std::string& faceCp932);
// A font of the layer's own (a template's font fitted to its face).
bool CreateFontFromLogFont(CFont& font, const LOGFONTW& record);
// Makes `font` stand for a font the system owns (a dialog's), not freed here.
void AttachSystemFont(CFont& font, HFONT handle);
// The system's font a CFont stands for, or null.
HFONT FontHandle(const CFont& font);

class Win32Canvas : public NativeCanvas {
public:
    // Draws on `picture`, which `window` shows; each drawing that changes
    // pixels asks the window to show them.
    Win32Canvas(std::shared_ptr<Surface> picture, HWND window);
    bool Rectangle(const RECT& rect, const Pen& pen, COLORREF fill) override;
    void Fill(const RECT& rect, COLORREF color) override;
    COLORREF Pixel(int x, int y) const override;

private:
    // Draws under the picture's lock, with a pen and a brush made for this
    // call, and shows what changed.
    bool Draw(const RECT& area, const Pen* pen, COLORREF fill);

    std::shared_ptr<Surface> surface;
    HWND window;
};

}  // namespace platform
