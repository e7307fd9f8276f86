// Geometry and colours of the cents meter and the string marks that the
// window draws; corvane-analyze takes the counts of segments and strings
// from here to name the same segments and strings in its records.
#pragma once

#include "platform/wintypes.h"

struct DisplayColour {
    BYTE red;
    BYTE green;
    BYTE blue;
};

// Meter state that lights every segment in its own colour (the idle picture).
constexpr int MeterIdle = 8;
// String display value that lights every mark (the idle picture).
constexpr int StringsIdle = 999;

constexpr int kMeterSegmentCount = 7;

// Whether meter state `state` lights segment `segment` (0 is the bottom,
// "-40"): deviation class k from 1 to 7 lights segment k - 1, the idle state
// lights all seven, no note lights none.
constexpr bool MeterSegmentLit(int state, int segment) {
    return state == MeterIdle || state == segment + 1;
}
constexpr int kGuitarStringCount = 6;
constexpr int kBassStringCount = 4;

// Colour of each meter segment when lit, by meter index: 0 is the bottom
// segment ("-40"), 6 the top one ("+40").
constexpr DisplayColour kMeterColours[kMeterSegmentCount] = {
    {0, 0, 255},      // blue: -40
    {128, 192, 255},  // light blue: -20
    {0, 235, 205},    // turquoise: -10
    {0, 255, 0},      // green: in tune
    {255, 221, 47},   // yellow: +10
    {255, 96, 0},     // orange: +20
    {255, 0, 0},      // red: +40
};

// A lit string mark.
constexpr DisplayColour kMarkGreen = {0, 255, 0};
// Dark segments and marks, and every outline.
constexpr DisplayColour kDark = {0, 0, 0};

// Client-area pixels, right and bottom exclusive. The meter is stored from the
// bottom segment up; string index i is string number i + 1.
constexpr RECT kMeterRects[kMeterSegmentCount] = {
    {189, 144, 250, 156}, {189, 120, 250, 138}, {189, 96, 250, 114}, {189, 72, 250, 90},
    {189, 48, 250, 66},   {189, 24, 250, 42},   {189, 6, 250, 18},
};
constexpr RECT kGuitarStringRects[kGuitarStringCount] = {
    {161, 114, 174, 126}, {140, 114, 153, 126}, {119, 114, 132, 126},
    {98, 114, 111, 126},  {77, 114, 90, 126},   {56, 114, 69, 126},
};
constexpr RECT kBassStringRects[kBassStringCount] = {
    {119, 144, 132, 156},
    {98, 144, 111, 156},
    {77, 144, 90, 156},
    {56, 144, 69, 156},
};
