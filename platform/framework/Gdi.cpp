/*
 * Keeps pens, brushes and fonts and draws with them through device contexts. A context remembers
 * which objects are selected, but draws with the pen and brush values it copied when they were
 * selected. The drawing itself goes to a canvas obtained from the window's native part. A context
 * without a canvas can still be built and accepts selections, while its drawing calls do nothing
 * or report failure.
 */
#include "platform/framework/Gdi.h"

#include <algorithm>
#include <utility>

#include "platform/framework/WindowLayer.h"
#include "platform/framework/Wnd.h"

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

}  // namespace

// ---- GDI objects ----

BOOL CGdiObject::DeleteObject() {
    // Only the flag changes here: a deleted pen or brush keeps its old values until it is created
    // again.
    if (!created) return FALSE;
    created = false;
    return TRUE;
}

BOOL CPen::CreatePen(int penStyle, int penWidth, COLORREF penColor) {
    if (created) return FALSE;
    style = penStyle;
    width = penWidth;
    color = penColor;
    created = true;
    return TRUE;
}

BOOL CBrush::CreateSolidBrush(COLORREF brushColor) {
    if (created) return FALSE;
    color = brushColor;
    created = true;
    return TRUE;
}

CFont::CFont() = default;

CFont::~CFont() = default;

BOOL CFont::CreatePointFont(int pointSizeTenths, LPCSTR faceName, CDC*) {
    if (created) return FALSE;
    native = platform::Layer().CreatePointFont(pointSizeTenths, faceName ? faceName : "");
    created = native != nullptr;
    return created ? TRUE : FALSE;
}

BOOL CFont::DeleteObject() {
    if (!CGdiObject::DeleteObject()) return FALSE;
    native.reset();
    return TRUE;
}

namespace platform {

NativeFont* LayerAccess::Native(const CFont& font) {
    return font.native.get();
}

void LayerAccess::Attach(CFont& font, std::unique_ptr<NativeFont> part) {
    font.native = std::move(part);
    // A null part leaves the font not created.
    font.created = font.native != nullptr;
}

}  // namespace platform

// ---- device contexts ----

CDC::CDC() : pen(&StockPen()), brush(&StockBrush()) {}

CDC::CDC(CWnd* owner, std::unique_ptr<platform::NativeCanvas> drawing)
    : window(owner), canvas(std::move(drawing)), pen(&StockPen()), brush(&StockBrush()) {}

CDC::~CDC() = default;

CPen* CDC::SelectObject(CPen* newPen) {
    if (!newPen) return nullptr;
    CPen* previous = pen;
    pen = newPen;
    // Recreating the pen later has no effect on this context until it is selected again.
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
    // Null is accepted here, unlike for pens and brushes, so the null returned by the first
    // selection can be passed back to restore that state.
    CFont* previous = font;
    font = newFont;
    return previous;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    if (!canvas) return FALSE;
    // Reversed corners are put in order, so (10, 8, 2, 3) draws the same as (2, 3, 10, 8). A pen
    // width of 0 is raised to 1 below.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const platform::NativeCanvas::Pen outline{penStyle, std::max(1, penWidth), penColor};
    return canvas->Rectangle(RECT{left, top, right, bottom}, outline, brushColor) ? TRUE : FALSE;
}

BOOL CDC::Rectangle(const RECT* rect) {
    if (!rect) return FALSE;
    return Rectangle(rect->left, rect->top, rect->right, rect->bottom);
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
    // Edges are not swapped here as in Rectangle: an empty or reversed rectangle paints nothing.
    if (!rect || !canvas || rect->left >= rect->right || rect->top >= rect->bottom) return;
    canvas->Fill(*rect, color);
}

COLORREF CDC::GetPixel(int x, int y) const {
    return canvas ? canvas->Pixel(x, y) : CLR_INVALID;
}

namespace {

std::unique_ptr<platform::NativeCanvas> CanvasOf(CWnd* wnd) {
    platform::NativeWindow* native = wnd ? platform::LayerAccess::Native(*wnd) : nullptr;
    return native ? native->Canvas() : nullptr;
}

}  // namespace

CPaintDC::CPaintDC(CWnd* wnd) : CDC(wnd, CanvasOf(wnd)) {}

CClientDC::CClientDC(CWnd* wnd) : CDC(wnd, CanvasOf(wnd)) {}
