// The fine strip under the tuner form: a needle from -50 to +50 cents, the
// cents figure to a tenth (in segments, drawn with rectangles so that both
// window layers show the same pixels) and a strobe whose bands drift left
// when flat and right when sharp, faster the farther off, and stand still in
// tune. The look is computed from a reading and the strobe's phase; the
// drawing goes through the framework's device context only.
//
// What the strip draws is split so that no two calls paint the same pixel:
// the whole strip (panel, scale) comes with the view's OnDraw; the worker's
// frames redraw only the needle row, the figure's segments and the strobe's
// bands, each of which defines every pixel it covers. A frame that changes
// nothing then asks the window for no repaint at all.
#pragma once

#include <cstdint>

#include "analysis/Display.h"
#include "analysis/FineReading.h"

class CDC;

// Rows of the view below the form (310 x 246 pixels) that the strip takes
// when shown; the frame grows by this much.
constexpr int kFineStripTop = 246;
constexpr int kFineStripHeight = 56;

// The needle's scale: 2 pixels per cent, -50 at x 16, 0 at 116, +50 at 216.
constexpr int kFineScaleCentre = 116;
constexpr int kFinePixelsPerCent = 2;
constexpr int kFineCentsShown = 50;
// The panel, the scale's tick row, the needle's row and the strobe's band.
constexpr RECT kFinePanel = {4, 248, 306, 300};
constexpr RECT kFineTickRow = {15, 251, 218, 257};
constexpr RECT kFineNeedleRow = {15, 259, 218, 273};
constexpr RECT kFineStrobe = {16, 277, 217, 296};
// The strobe's pattern: a lit band and a dark band of 8 pixels each.
constexpr int kFineStrobePeriod = 16;
// Drift of the bands in pixels a second per cent, and its limit: at 30
// frames a second the bands move at most 4 pixels a frame, well under the
// half period at which the eye would see them turn back.
constexpr double kFineStrobePixelsPerCentSecond = 4.0;
constexpr double kFineStrobeMaxSpeed = 120.0;
// Within this many cents the needle, figure and bands show green.
constexpr double kFineInTuneCents = 2.0;

// The figure's segments: 5 slots (sign, tens, units, point, tenths), each
// glyph 12 x 25 pixels with strokes 3 wide; the figure's right edge is at
// x 300, its top at y 260.
constexpr int kFineGlyphWidth = 12;
constexpr int kFineGlyphHeight = 25;
constexpr int kFineStroke = 3;
constexpr int kFineFigureTop = 260;
constexpr int kFineSlotCount = 5;
constexpr int kFineSlotLeft[kFineSlotCount] = {234, 249, 264, 279, 285};

// Colours besides the meter's (analysis/Display.h).
constexpr DisplayColour kFineTick = {192, 192, 192};
constexpr DisplayColour kFineIdle = {128, 128, 128};     // lit parts of the idle look
constexpr DisplayColour kFineUnlit = {0, 0, 0};          // a segment that is off: the panel
constexpr DisplayColour kFineStrobeIdle = {72, 72, 72};  // still bands while idle

// What the strip shows for one reading (or idle when nothing is heard).
struct FineStripLook {
    bool heard = false;
    int needleX = kFineScaleCentre;      // centre column of the 3-pixel needle
    DisplayColour colour = kFineIdle;    // the needle's, the lit segments' and bands'
    char text[kFineCentsTextSize] = "";  // FormatFineCents's figure; empty when idle
    int strobeOffset = 0;  // 0 .. kFineStrobePeriod - 1, where the first lit band starts
    bool operator==(const FineStripLook& other) const;
};

// The look for `reading` (null or not heard: the idle look) with the strobe
// at `strobePhase` pixels.
FineStripLook MakeFineStripLook(const FineReading* reading, double strobePhase);
// The needle's centre column for a deviation, clamped to the scale.
int FineNeedleX(double cents);
// Band drift in pixels a second: positive (right) when sharp.
double FineStrobeSpeed(double cents);
// The phase after `seconds` at `speed`, in [0, kFineStrobePeriod).
double AdvanceFineStrobe(double phase, double speed, double seconds);

// The segments of one slot's glyph lit for character `c` ('0'..'9', '+',
// '-', '.', ' '), as a bit per segment of FineSlotSegments.
std::uint32_t FineGlyphBits(char c, int slot);
// The segment rectangles of `slot` (at most 8); returns how many.
int FineSlotSegments(int slot, RECT* out);
// The character each slot shows for `look` (' ' for a blank slot).
void FineSlotCharacters(const FineStripLook& look, char out[kFineSlotCount]);

// The whole strip: panel, scale, needle row, figure, strobe (the view's
// OnDraw, and the first frame after the strip appears).
void DrawFineStrip(CDC* dc, const FineStripLook& look);
// Only what a reading or the strobe's drift changes: the needle row, the
// figure's segments, the strobe's bands. Paints every pixel of those parts.
void DrawFineStripFrame(CDC* dc, const FineStripLook& look);
