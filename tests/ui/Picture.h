// What a window shows, in the program's own pixels, and the checks of the
// tuner's picture in it: the cents meter's segments and the string marks,
// each a rectangle with a black outline and its fill. The ui suites read
// pictures through the harness; the Win32 window and live tests read them
// straight from the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/Display.h"
#include "analysis/PitchAnalyzer.h"

namespace uitest {

// An opaque colour as 0xffRRGGBB (the value of Qt's qRgb).
using Rgb = std::uint32_t;
constexpr Rgb MakeRgb(int red, int green, int blue) {
    return 0xff000000u | static_cast<Rgb>(red) << 16 | static_cast<Rgb>(green) << 8 |
           static_cast<Rgb>(blue);
}
constexpr Rgb kBlack = MakeRgb(0, 0, 0);

inline Rgb ToRgb(const DisplayColour& c) {
    return MakeRgb(c.red, c.green, c.blue);
}

// "(r,g,b)". Built with snprintf: GCC 12 warns falsely (-Wrestrict) about
// std::string concatenation inlined at -O3, as in the Windows build.
inline std::string Describe(Rgb colour) {
    char text[32];
    std::snprintf(text, sizeof text, "(%u,%u,%u)", colour >> 16 & 0xffu, colour >> 8 & 0xffu,
                  colour & 0xffu);
    return text;
}

// What a window shows in its client area, in the program's own pixels (one
// per 96-DPI pixel, whatever the screen's scale).
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;  // row by row from the top left

    Rgb Pixel(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    bool operator==(const Picture&) const = default;
};

// A drawn rectangle: black outline exactly on its edges, `fill` inside, and
// the pixels just right of and below it (right and bottom are exclusive) not
// part of the outline.
inline void ExpectRectangle(const Picture& img, const RECT& r, Rgb fill, const std::string& what) {
    SCOPED_TRACE(what);
    const int midX = (r.left + r.right) / 2;
    const int midY = (r.top + r.bottom) / 2;
    EXPECT_EQ(img.Pixel(r.left, r.top), kBlack) << "top-left corner";
    EXPECT_EQ(img.Pixel(r.right - 1, r.bottom - 1), kBlack) << "bottom-right corner";
    EXPECT_EQ(img.Pixel(midX, r.top), kBlack) << "top edge";
    EXPECT_EQ(img.Pixel(r.left, midY), kBlack) << "left edge";
    EXPECT_EQ(img.Pixel(midX, r.bottom - 1), kBlack) << "bottom edge";
    EXPECT_EQ(img.Pixel(r.right - 1, midY), kBlack) << "right edge";
    for (int x = r.left + 1; x < r.right - 1; ++x) {
        for (int y = r.top + 1; y < r.bottom - 1; ++y) {
            if (img.Pixel(x, y) != fill) {
                ADD_FAILURE() << "inside pixel " << x << "," << y << " is "
                              << Describe(img.Pixel(x, y)) << ", expected " << Describe(fill);
                return;
            }
        }
    }
    EXPECT_NE(img.Pixel(r.right, midY), kBlack) << "pixel right of the rectangle";
    EXPECT_NE(img.Pixel(midX, r.bottom), kBlack) << "pixel below the rectangle";
}

// Every segment of the meter: lit in its colour when `litState` names it (or
// is MeterIdle), black otherwise.
inline void ExpectMeter(const Picture& img, const CPitchAnalyzer& analyzer, int litState) {
    for (int segment = 0; segment < kMeterSegmentCount; ++segment) {
        const bool lit = litState == MeterIdle || litState == segment + 1;
        ExpectRectangle(img, analyzer.meterRects[segment],
                        lit ? ToRgb(kMeterColours[segment]) : kBlack,
                        "meter segment " + std::to_string(segment));
    }
}

struct MarkSet {
    std::vector<int> guitar;  // string numbers, 1 to 6
    std::vector<int> bass;    // string numbers, 1 to 4
};
inline const MarkSet kAllMarks = {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}};

// Every string mark: green when `lit` names its string, black otherwise.
inline void ExpectMarks(const Picture& img, const CPitchAnalyzer& analyzer, const MarkSet& lit) {
    auto isLit = [](const std::vector<int>& set, int number) {
        for (int n : set) {
            if (n == number) return true;
        }
        return false;
    };
    for (int i = 0; i < kGuitarStringCount; ++i) {
        ExpectRectangle(img, analyzer.guitarStringRects[i],
                        isLit(lit.guitar, i + 1) ? ToRgb(kMarkGreen) : kBlack,
                        "guitar string " + std::to_string(i + 1));
    }
    for (int i = 0; i < kBassStringCount; ++i) {
        ExpectRectangle(img, analyzer.bassStringRects[i],
                        isLit(lit.bass, i + 1) ? ToRgb(kMarkGreen) : kBlack,
                        "bass string " + std::to_string(i + 1));
    }
}

}  // namespace uitest
