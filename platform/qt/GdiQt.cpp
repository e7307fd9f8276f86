#include "platform/qt/GdiQt.h"

#include <QApplication>
#include <QPainter>
#include <algorithm>

#include "platform/qt/Cp932Qt.h"
#include "platform/qt/WndQt.h"
#include "platform/qt/internal/FontsQt.h"
#include "platform/qt/internal/SurfaceQt.h"

namespace platform {

namespace {

QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Points to pixels at 96 pixels per inch, rounded to the nearest pixel.
int TenthsToPixels(int tenths) {
    long v = static_cast<long>(tenths) * 96;
    return static_cast<int>(v >= 0 ? (v + 360) / 720 : -((-v + 360) / 720));
}

}  // namespace

QtFont::QtFont(std::string faceCp932, int pixels, int fontWeight)
    : face(std::move(faceCp932)), pixelHeight(pixels), weight(fontWeight) {}

QFont QtFont::ToQFont() const {
    QFont font = QApplication::font();
    if (!face.empty()) font.setFamily(FromCp932(face));
    font.setPixelSize(pixelHeight);
    // Weights 1..1000 of the font record map onto the toolkit's scale.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    return font;
}

std::unique_ptr<NativeFont> MakePointFont(int tenths, const std::string& faceCp932) {
    return std::make_unique<QtFont>(faceCp932, std::max(1, TenthsToPixels(tenths)), 400);
}

void MakeTemplateFont(CFont& font, const std::string& faceCp932, int points, int weight) {
    font.DeleteObject();
    const int pixels =
        std::max(1, TemplateFontPixels(FromCp932(faceCp932), TenthsToPixels(points * 10)));
    LayerAccess::Attach(font, std::make_unique<QtFont>(faceCp932, pixels, weight));
}

QFont ToQFont(const CFont& font) {
    const auto* native = dynamic_cast<const QtFont*>(LayerAccess::Native(font));
    return native ? native->ToQFont() : QApplication::font();
}

QtCanvas::QtCanvas(std::shared_ptr<Surface> picture, std::uint64_t serial, QRegion clip, bool show)
    : surface(std::move(picture)),
      window(serial),
      clipRegion(std::move(clip)),
      showWhenDone(show) {}

QtCanvas::~QtCanvas() {
    // Only what the context changed is shown again: a context that drew
    // nothing (the worker's poll without a new result) or drew the same
    // pixels again (an unchanged meter) costs no repaint at all.
    if (showWhenDone && !drawn.isEmpty()) QtWindow::ShowPicture(window, drawn);
}

bool QtCanvas::Rectangle(const RECT& rect, const Pen& pen, COLORREF fillColor) {
    const int left = rect.left;
    const int top = rect.top;
    const int right = rect.right;
    const int bottom = rect.bottom;
    const QColor fill = ToQColor(fillColor);
    const QColor outline = ToQColor(pen.color);
    const bool hasPen = pen.style != PS_NULL;
    const int w = std::max(1, pen.width);
    const QRect area(left, top, right - left, bottom - top);
    const bool changed = surface->Paint(clipRegion, area, [&](QPainter& p) {
        if (!hasPen) {
            // Without an outline the fill stops one pixel short of the right
            // and bottom edges.
            QRect inside(left, top, right - left - 1, bottom - top - 1);
            if (inside.isValid()) p.fillRect(inside, fill);
            return;
        }
        QRect outer(left, top, right - left, bottom - top);
        if (!outer.isValid()) return;
        // fillRect covers exactly its pixels; drawRect with a pen would paint
        // one more column and row.
        QRect inner = outer.adjusted(w, w, -w, -w);
        if (inner.isValid()) p.fillRect(inner, fill);
        const int ew = std::min(w, outer.width());
        const int eh = std::min(w, outer.height());
        p.fillRect(QRect(left, top, outer.width(), eh), outline);
        p.fillRect(QRect(left, bottom - eh, outer.width(), eh), outline);
        p.fillRect(QRect(left, top, ew, outer.height()), outline);
        p.fillRect(QRect(right - ew, top, ew, outer.height()), outline);
    });
    if (changed) drawn += area;
    return true;
}

void QtCanvas::Fill(const RECT& rect, COLORREF color) {
    const QRect r(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
    if (!r.isValid()) return;
    const QColor c = ToQColor(color);
    if (surface->Paint(clipRegion, r, [&](QPainter& p) { p.fillRect(r, c); })) drawn += r;
}

COLORREF QtCanvas::Pixel(int x, int y) const {
    return surface->Pixel(x, y);
}

}  // namespace platform
