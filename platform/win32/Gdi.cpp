#include "platform/win32/Gdi.h"

#include <algorithm>

#include "platform/win32/Application.h"
#include "platform/win32/Cp932.h"
#include "platform/win32/Wnd.h"
#include "platform/win32/internal/Surface.h"

namespace {

// The objects a new device context has selected, as the system's stock
// black pen and white brush. They are never changed.
CPen& StockPen() {
    static CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    return pen;
}

CBrush& StockBrush() {
    static CBrush brush(RGB(255, 255, 255));
    return brush;
}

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

RECT Union(const RECT& a, const RECT& b) {
    if (::IsRectEmpty(&a)) return b;
    if (::IsRectEmpty(&b)) return a;
    RECT u;
    ::UnionRect(&u, &a, &b);
    return u;
}

}  // namespace

// ---- GDI objects ----

CGdiObject::~CGdiObject() {
    CGdiObject::DeleteObject();
}

void CGdiObject::Own(HGDIOBJ object, bool owned) {
    CGdiObject::DeleteObject();
    handle = object;
    owns = owned;
}

BOOL CGdiObject::DeleteObject() {
    if (!handle) return FALSE;
    if (owns) ::DeleteObject(handle);
    handle = nullptr;
    owns = false;
    return TRUE;
}

BOOL CPen::CreatePen(int penStyle, int penWidth, COLORREF penColor) {
    if (handle) return FALSE;
    style = penStyle;
    width = penWidth;
    color = penColor;
    Own(::CreatePen(penStyle, penWidth, penColor));
    return IsCreated();
}

BOOL CBrush::CreateSolidBrush(COLORREF brushColor) {
    if (handle) return FALSE;
    color = brushColor;
    Own(::CreateSolidBrush(brushColor));
    return IsCreated();
}

BOOL CFont::CreatePointFont(int pointSizeTenths, LPCSTR faceName, CDC*) {
    if (handle) return FALSE;
    LOGFONTW font{};
    font.lfHeight = -::MulDiv(pointSizeTenths, platform::SystemDpi(), 720);
    font.lfWeight = FW_NORMAL;
    // DEFAULT_CHARSET stands for the character set of the system's ANSI code
    // page, but this program's texts are code page 932 whatever the system's
    // is. Asked for by its character set, the mapper finds a face with
    // Japanese glyphs on any system that has one; with DEFAULT_CHARSET and
    // no face name, a Western default face shows "Ｅ" as a missing-glyph box
    // (Wine with only the templates' faces mapped to a Japanese font).
    font.lfCharSet = SHIFTJIS_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    const std::wstring face = platform::FromCp932(faceName ? faceName : "");
    face.copy(font.lfFaceName, LF_FACESIZE - 1);
    Own(::CreateFontIndirectW(&font));
    return IsCreated();
}

BOOL CFont::CreateFromLogFont(const LOGFONTW& font) {
    if (handle) return FALSE;
    Own(::CreateFontIndirectW(&font));
    return IsCreated();
}

// ---- device contexts ----

CDC::CDC() : pen(&StockPen()), brush(&StockBrush()) {}

CDC::CDC(CWnd* owner, std::shared_ptr<platform::Surface> picture)
    : window(owner), surface(std::move(picture)), pen(&StockPen()), brush(&StockBrush()) {}

CDC::~CDC() = default;

CPen* CDC::SelectObject(CPen* newPen) {
    if (!newPen) return nullptr;
    CPen* previous = pen;
    pen = newPen;
    penStyle = newPen->Style();
    penWidth = newPen->Width();
    penColor = newPen->Color();
    return previous;
}

CBrush* CDC::SelectObject(CBrush* newBrush) {
    if (!newBrush) return nullptr;
    CBrush* previous = brush;
    brush = newBrush;
    brushColor = newBrush->Color();
    return previous;
}

CFont* CDC::SelectObject(CFont* newFont) {
    CFont* previous = font;
    font = newFont;
    return previous;
}

BOOL CDC::Draw(const RECT& area, bool withPen, COLORREF fill) {
    if (!surface) return FALSE;
    ScopedObject gdiPen(withPen ? ::CreatePen(penStyle, penWidth, penColor)
                                : ::GetStockObject(NULL_PEN));
    ScopedObject gdiBrush(::CreateSolidBrush(fill));
    BOOL done = FALSE;
    RECT changed;
    surface->Paint(
        area,
        [&](HDC dc) {
            HGDIOBJ oldPen = ::SelectObject(dc, gdiPen.get());
            HGDIOBJ oldBrush = ::SelectObject(dc, gdiBrush.get());
            if (withPen) {
                done = ::Rectangle(dc, area.left, area.top, area.right, area.bottom);
            } else {
                done = ::FillRect(dc, &area, static_cast<HBRUSH>(gdiBrush.get())) ? TRUE : FALSE;
            }
            ::SelectObject(dc, oldBrush);
            ::SelectObject(dc, oldPen);
        },
        &changed);
    if (!::IsRectEmpty(&changed)) {
        drawn = Union(drawn, changed);
        if (window) window->ShowPicture(&changed);
    }
    return done;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    return Draw(RECT{left, top, right, bottom}, true, brushColor);
}

BOOL CDC::Rectangle(const RECT* rect) {
    if (!rect) return FALSE;
    return Rectangle(rect->left, rect->top, rect->right, rect->bottom);
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
    if (!rect) return;
    Draw(*rect, false, color);
}

COLORREF CDC::GetPixel(int x, int y) const {
    return surface ? surface->Pixel(x, y) : CLR_INVALID;
}

CPaintDC::CPaintDC(CWnd* wnd) : CDC(wnd, wnd ? wnd->Picture() : nullptr) {}

CClientDC::CClientDC(CWnd* wnd) : CDC(wnd, wnd ? wnd->Picture() : nullptr) {}

CClientDC::~CClientDC() = default;
