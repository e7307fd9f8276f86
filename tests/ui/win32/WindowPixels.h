// The tuner window as the Win32 layer shows it under Wine, read back from the
// window's pixels: what the window tests and the live test check.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "Afx.h"
#include "Application.h"
#include "analysis/Display.h"
#include "res/resource.h"
#include "tests/ui/win32/Shown.h"
#include "ui/BelmiraView.h"

namespace win32test {

constexpr COLORREF kBlack = RGB(0, 0, 0);

inline COLORREF ToColorRef(const DisplayColour& c) {
    return RGB(c.red, c.green, c.blue);
}

// Texts built with snprintf: GCC 12 warns falsely (-Wrestrict) about
// std::string concatenation inlined at -O3.
inline std::string Describe(COLORREF c) {
    char text[32];
    std::snprintf(text, sizeof text, "(%u,%u,%u)", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

inline std::string Named(const char* what, int number) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %d", what, number);
    return text;
}

// The window's pixels as the system shows them, in the program's pixels:
// each is checked to be one colour over its whole block of window pixels.
class Screen {
public:
    explicit Screen(HWND window) : scale(platform::SystemDpi() / 96), shown(window) {}

    // The colour of program pixel (x, y); CLR_INVALID when its block is not
    // one colour or lies outside the window.
    COLORREF At(int x, int y) const {
        COLORREF colour = CLR_INVALID;
        for (int dy = 0; dy < scale; ++dy) {
            for (int dx = 0; dx < scale; ++dx) {
                const int wx = x * scale + dx;
                const int wy = y * scale + dy;
                if (wx < 0 || wy < 0 || wx >= shown.width || wy >= shown.height) return CLR_INVALID;
                const std::uint32_t rgb = shown.At(wx, wy);
                const COLORREF c = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
                if (colour != CLR_INVALID && c != colour) return CLR_INVALID;
                colour = c;
            }
        }
        return colour;
    }

private:
    int scale;
    ClientPixels shown;
};

inline CBelmiraView& View() {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    auto* view = frame ? dynamic_cast<CBelmiraView*>(frame->GetActiveView()) : nullptr;
    if (!view) throw std::runtime_error("the tuner window is not up");
    return *view;
}

// Handles what is pending, then the paint that follows.
inline Screen Shown() {
    CBelmiraView& view = View();
    platform::ProcessEvents();
    ::UpdateWindow(view.m_hWnd);
    platform::ProcessEvents();
    return Screen(view.m_hWnd);
}

// A drawn rectangle: outline exactly on its edges, `fill` inside, and the
// pixels just right of and below it (right and bottom are exclusive) not
// part of the outline.
inline void ExpectRectangle(const Screen& s, const RECT& r, COLORREF fill,
                            const std::string& what) {
    SCOPED_TRACE(what);
    const int midX = (r.left + r.right) / 2;
    const int midY = (r.top + r.bottom) / 2;
    EXPECT_EQ(s.At(r.left, r.top), kBlack) << "top-left corner";
    EXPECT_EQ(s.At(r.right - 1, r.bottom - 1), kBlack) << "bottom-right corner";
    EXPECT_EQ(s.At(midX, r.top), kBlack) << "top edge";
    EXPECT_EQ(s.At(r.left, midY), kBlack) << "left edge";
    EXPECT_EQ(s.At(midX, r.bottom - 1), kBlack) << "bottom edge";
    EXPECT_EQ(s.At(r.right - 1, midY), kBlack) << "right edge";
    for (int x = r.left + 1; x < r.right - 1; ++x) {
        for (int y = r.top + 1; y < r.bottom - 1; ++y) {
            if (s.At(x, y) != fill) {
                ADD_FAILURE() << "inside pixel " << x << "," << y << " is " << Describe(s.At(x, y))
                              << ", expected " << Describe(fill);
                return;
            }
        }
    }
    EXPECT_NE(s.At(r.right, midY), kBlack) << "pixel right of the rectangle";
    EXPECT_NE(s.At(midX, r.bottom), kBlack) << "pixel below the rectangle";
}

inline void ExpectMeter(const Screen& s, const CPitchAnalyzer& analyzer, int litState) {
    for (int segment = 0; segment < kMeterSegmentCount; ++segment) {
        const bool lit = litState == MeterIdle || litState == segment + 1;
        ExpectRectangle(s, analyzer.meterRects[segment],
                        lit ? ToColorRef(kMeterColours[segment]) : kBlack,
                        Named("meter segment", segment));
    }
}

inline void ExpectAllMarks(const Screen& s, const CPitchAnalyzer& analyzer, COLORREF fill) {
    for (int i = 0; i < kGuitarStringCount; ++i) {
        ExpectRectangle(s, analyzer.guitarStringRects[i], fill, Named("guitar string", i + 1));
    }
    for (int i = 0; i < kBassStringCount; ++i) {
        ExpectRectangle(s, analyzer.bassStringRects[i], fill, Named("bass string", i + 1));
    }
}

inline void Click() {
    CBelmiraView& view = View();
    view.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_START_STOP, BN_CLICKED),
                     reinterpret_cast<LPARAM>(::GetDlgItem(view.m_hWnd, IDC_START_STOP)));
}

}  // namespace win32test
