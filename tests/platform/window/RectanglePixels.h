// GDI's rectangle as the contract suite checks it, pixel by pixel.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/framework/Afx.h"

namespace testwin {

constexpr COLORREF kPen = RGB(10, 20, 30);
constexpr COLORREF kFill = RGB(255, 221, 47);
constexpr COLORREF kPaper = RGB(255, 255, 255);

struct RectCase {
    const char* name;
    RECT rect;
};

// What GDI paints: the outline on the rectangle's own border pixels, the
// fill inside, nothing at or beyond right and bottom.
inline COLORREF ExpectedPixel(const RECT& r, int x, int y) {
    const int l = std::min(r.left, r.right), rr = std::max(r.left, r.right);
    const int t = std::min(r.top, r.bottom), b = std::max(r.top, r.bottom);
    if (x < l || x >= rr || y < t || y >= b) return kPaper;
    if (x == l || x == rr - 1 || y == t || y == b - 1) return kPen;
    return kFill;
}

// Draws each rectangle on paper through a device context of `view` and
// checks every pixel around it.
inline void ExpectRectanglesPaintExactlyTheirPixels(CWnd& view,
                                                    const std::vector<RectCase>& cases) {
    CDC* dc = view.GetDC();
    ASSERT_NE(dc, nullptr);
    CPen pen(PS_SOLID, 1, kPen);
    CBrush brush(kFill);
    dc->SelectObject(&pen);
    dc->SelectObject(&brush);
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT area = {0, 0, 300, 200};
        dc->FillSolidRect(&area, kPaper);
        dc->Rectangle(&c.rect);
        const int l = std::min(c.rect.left, c.rect.right) - 2;
        const int t = std::min(c.rect.top, c.rect.bottom) - 2;
        const int r = std::max(c.rect.left, c.rect.right) + 2;
        const int b = std::max(c.rect.top, c.rect.bottom) + 2;
        int wrong = 0;
        for (int y = t; y < b; ++y) {
            for (int x = l; x < r; ++x) wrong += dc->GetPixel(x, y) != ExpectedPixel(c.rect, x, y);
        }
        EXPECT_EQ(wrong, 0);
    }
    view.ReleaseDC(dc);
}

}  // namespace testwin
