#include "platform/win32/GdiWin32.h"

#include "platform/win32/ApplicationWin32.h"
#include "platform/win32/Cp932Win32.h"
#include "platform/win32/WndWin32.h"
#include "platform/win32/internal/SurfaceWin32.h"

namespace platform {

namespace {

// A GDI object for one drawing call.
class ScopedObject {
public:
    explicit ScopedObject(HGDIOBJ o) : object(o) {}
    ~ScopedObject() {
        if (object) ::DeleteObject(object);
    }
    ScopedObject(const ScopedObject&) = delete;
    ScopedObject& operator=(const ScopedObject&) = delete;
    HGDIOBJ get() const { return object; }

private:
    HGDIOBJ object;
};

}  // namespace

// ---- fonts ----

Win32Font::Win32Font(HFONT font, bool owned) : handle(font), owns(owned) {}

Win32Font::~Win32Font() {
    if (owns && handle) ::DeleteObject(handle);
}

std::unique_ptr<NativeFont> MakePointFont(int tenths, const std::string& faceCp932) {
    LOGFONTW font{};
    font.lfHeight = -::MulDiv(tenths, SystemDpi(), 720);
    font.lfWeight = FW_NORMAL;
    // DEFAULT_CHARSET stands for the character set of the system's ANSI code
    // page, but this program's texts are code page 932 whatever the system's
    // is. Asked for by its character set, the mapper finds a face with
    // Japanese glyphs on any system that has one; with DEFAULT_CHARSET and
    // no face name, a Western default face shows "Ｅ" as a missing-glyph box
    // (Wine with only the templates' faces mapped to a Japanese font).
    font.lfCharSet = SHIFTJIS_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    const std::wstring face = FromCp932(faceCp932);
    face.copy(font.lfFaceName, LF_FACESIZE - 1);
    HFONT handle = ::CreateFontIndirectW(&font);
    if (!handle) return nullptr;
    return std::make_unique<Win32Font>(handle, true);
}

bool CreateFontFromLogFont(CFont& font, const LOGFONTW& record) {
    if (font.IsCreated()) return false;
    HFONT handle = ::CreateFontIndirectW(&record);
    if (!handle) return false;
    LayerAccess::Attach(font, std::make_unique<Win32Font>(handle, true));
    return true;
}

void AttachSystemFont(CFont& font, HFONT handle) {
    if (FontHandle(font) == handle) return;
    LayerAccess::Attach(font, std::make_unique<Win32Font>(handle, false));
}

HFONT FontHandle(const CFont& font) {
    const auto* native = dynamic_cast<const Win32Font*>(LayerAccess::Native(font));
    return native ? native->Handle() : nullptr;
}

// ---- drawing ----

Win32Canvas::Win32Canvas(std::shared_ptr<Surface> picture, HWND shownBy)
    : surface(std::move(picture)), window(shownBy) {}

bool Win32Canvas::Draw(const RECT& area, const Pen* pen, COLORREF fill) {
    ScopedObject gdiPen(pen ? ::CreatePen(pen->style, pen->width, pen->color)
                            : ::GetStockObject(NULL_PEN));
    ScopedObject gdiBrush(::CreateSolidBrush(fill));
    BOOL done = FALSE;
    RECT changed;
    surface->Paint(
        area,
        [&](HDC dc) {
            HGDIOBJ oldPen = ::SelectObject(dc, gdiPen.get());
            HGDIOBJ oldBrush = ::SelectObject(dc, gdiBrush.get());
            if (pen) {
                done = ::Rectangle(dc, area.left, area.top, area.right, area.bottom);
            } else {
                done = ::FillRect(dc, &area, static_cast<HBRUSH>(gdiBrush.get())) ? TRUE : FALSE;
            }
            ::SelectObject(dc, oldBrush);
            ::SelectObject(dc, oldPen);
        },
        &changed);
    if (!::IsRectEmpty(&changed)) Win32Window::ShowPicture(window, &changed);
    return done != FALSE;
}

bool Win32Canvas::Rectangle(const RECT& rect, const Pen& pen, COLORREF fill) {
    return Draw(rect, &pen, fill);
}

void Win32Canvas::Fill(const RECT& rect, COLORREF color) {
    Draw(rect, nullptr, color);
}

COLORREF Win32Canvas::Pixel(int x, int y) const {
    return surface->Pixel(x, y);
}

}  // namespace platform
