/*
 * Implements pens, brushes, fonts and device contexts with Qt. Selecting a pen or brush copies its
 * values into the context, and drawing uses those copies. Shapes go through Surface::Paint,
 * limited by the clip region, and a rectangle is added to `drawn` when Paint reports a change. A
 * context without a surface accepts the calls but paints nothing.
 */
#include "platform/qt/Gdi.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

#include "platform/qt/Cp932.h"
#include "platform/qt/Wnd.h"
#include "platform/qt/internal/Fonts.h"
#include "platform/qt/internal/Surface.h"

namespace {

// The objects a new device context has selected, as the system's stock
// black pen and white brush. They are never changed.
CPen& StockPen() {
    // Made on first use and kept until the program ends, so contexts may hold its address freely.
    static CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    return pen;
}

CBrush& StockBrush() {
    static CBrush brush(RGB(255, 255, 255));
    return brush;
}

QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Points to pixels at 96 pixels per inch, rounded to the nearest pixel.
int TenthsToPixels(int tenths) {
    // A point is 1/72 inch, hence 720 tenths per inch; adding half of that rounds. 100 tenths give
    // 9600, plus 360 is 9960, and dividing yields 13. Negative sizes are mirrored because integer
    // division cuts toward zero.
    long v = static_cast<long>(tenths) * 96;
    return static_cast<int>(v >= 0 ? (v + 360) / 720 : -((-v + 360) / 720));
}

}  // namespace

BOOL CGdiObject::DeleteObject() {
    // Only the flag changes here; a pen or brush keeps its old values until it is created again.
    if (!created) return FALSE;
    created = false;
    return TRUE;
}

BOOL CPen::CreatePen(int penStyle, int penWidth, COLORREF penColor) {
    // An existing object is never overwritten: DeleteObject must come first, or the call fails and
    // changes nothing.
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

BOOL CFont::CreatePointFont(int pointSizeTenths, LPCSTR faceName, CDC*) {
    if (created) return FALSE;
    face = faceName ? faceName : "";
    // Even a zero or negative size gives one pixel, as Qt requires a pixel size above 0.
    pixelHeight = std::max(1, TenthsToPixels(pointSizeTenths));
    weight = 400;
    created = true;
    return TRUE;
}

BOOL CFont::CreateFromTemplate(const std::string& faceCp932, int points, int fontWeight) {
    if (created) return FALSE;
    face = faceCp932;
    pixelHeight = std::max(
        1, platform::TemplateFontPixels(platform::FromCp932(face), TenthsToPixels(points * 10)));
    weight = fontWeight;
    created = true;
    return TRUE;
}

BOOL CFont::DeleteObject() {
    // The base call decides first, so a font that was not created keeps its fields and returns
    // FALSE.
    if (!CGdiObject::DeleteObject()) return FALSE;
    face.clear();
    pixelHeight = 0;
    weight = 400;
    return TRUE;
}

QFont CFont::ToQFont() const {
    QFont font = QApplication::font();
    if (!created) return font;
    if (!face.empty()) font.setFamily(platform::FromCp932(face));
    // A size in pixels does not vary with the screen's resolution, as one in points would.
    font.setPixelSize(pixelHeight);
    // Weights 1..1000 of the font record map onto the toolkit's scale.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    return font;
}

CDC::CDC() : pen(&StockPen()), brush(&StockBrush()) {}

CDC::CDC(CWnd* owner, std::shared_ptr<platform::Surface> picture, QRegion clip)
    : window(owner),
      surface(std::move(picture)),
      clipRegion(std::move(clip)),
      pen(&StockPen()),
      brush(&StockBrush()) {}

CDC::~CDC() = default;

CPen* CDC::SelectObject(CPen* newPen) {
    // Null is refused and the current pen stays selected.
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
    // Unlike pens and brushes, null is accepted here, and the first call returns null because no
    // stock font is set.
    CFont* previous = font;
    font = newFont;
    return previous;
}

BOOL CDC::Rectangle(int left, int top, int right, int bottom) {
    if (!surface) return FALSE;
    // Corners may come in any order; swapping them keeps width and height from being negative.
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const QColor fill = ToQColor(brushColor);
    const QColor outline = ToQColor(penColor);
    const bool hasPen = penStyle != PS_NULL;
    const int w = std::max(1, penWidth);
    const QRect area(left, top, right - left, bottom - top);
    const bool changed = surface->Paint(clipRegion, area, [&](QPainter& p) {
        if (!hasPen) {
            // Without an outline the fill stops one pixel short of the right
            // and bottom edges.
            QRect inside(left, top, right - left - 1, bottom - top - 1);
            // For 0, 0, 10, 10 this fills nine by nine pixels.
            if (inside.isValid()) p.fillRect(inside, fill);
            return;
        }
        QRect outer(left, top, right - left, bottom - top);
        if (!outer.isValid()) return;
        // fillRect covers exactly its pixels; drawRect with a pen would paint
        // one more column and row.
        QRect inner = outer.adjusted(w, w, -w, -w);
        // A pen wider than half the rectangle leaves no valid inside, and only the outline is
        // painted.
        if (inner.isValid()) p.fillRect(inner, fill);
        // Strips are held to the rectangle's size: a 5-pixel pen on a width of 3 gives 3, so the
        // right strip starts at `left` and not outside.
        const int ew = std::min(w, outer.width());
        const int eh = std::min(w, outer.height());
        p.fillRect(QRect(left, top, outer.width(), eh), outline);
        p.fillRect(QRect(left, bottom - eh, outer.width(), eh), outline);
        p.fillRect(QRect(left, top, ew, outer.height()), outline);
        p.fillRect(QRect(right - ew, top, ew, outer.height()), outline);
    });
    // The whole rectangle is recorded, even where the clip region cut it.
    if (changed) drawn += area;
    return TRUE;
}

BOOL CDC::Rectangle(const RECT* rect) {
    if (!rect) return FALSE;
    return Rectangle(rect->left, rect->top, rect->right, rect->bottom);
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color) {
    if (!rect || !surface) return;
    // A QRect made from two points includes both, hence the 1 taken off right and bottom. Empty or
    // reversed rectangles become invalid and are skipped, not swapped as in Rectangle.
    QRect r(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
    if (!r.isValid()) return;
    const QColor c = ToQColor(color);
    if (surface->Paint(clipRegion, r, [&](QPainter& p) { p.fillRect(r, c); })) drawn += r;
}

COLORREF CDC::GetPixel(int x, int y) const {
    return surface ? surface->Pixel(x, y) : 0xFFFFFFFFu;
}

CPaintDC::CPaintDC(CWnd* wnd) : CDC(wnd, wnd ? wnd->Picture() : nullptr) {}

CClientDC::CClientDC(CWnd* wnd) : CDC(wnd, wnd ? wnd->Picture() : nullptr) {}

CClientDC::~CClientDC() {
    // Drawing through this context is shown once, when it is destroyed, so its scope decides when
    // the result appears.
    if (CWnd* w = GetWindow()) w->ShowPicture();
}
