#include "ui/FineStrip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Gdi.h"

namespace {

constexpr int kSignSlot = 0;
constexpr int kPointSlot = 3;
// Segment bits of a digit slot: a (top), b (upper right), c (lower right),
// d (bottom), e (lower left), f (upper left), g (middle).
constexpr std::uint32_t kDigitBits[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                          0x6D, 0x7D, 0x07, 0x7F, 0x6F};
constexpr std::uint32_t kMiddleBit = 0x40;
// Sign slot: the bar (bit 0) and the two halves of the plus's upright.
constexpr std::uint32_t kSignBarBit = 0x1;
constexpr std::uint32_t kSignUprightBits = 0x6;

COLORREF ToColorRef(const DisplayColour& c) {
    return RGB(c.red, c.green, c.blue);
}

bool SameColour(const DisplayColour& a, const DisplayColour& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

void Fill(CDC* dc, int left, int top, int right, int bottom, const DisplayColour& colour) {
    if (right <= left) return;
    const RECT r{left, top, right, bottom};
    dc->FillSolidRect(&r, ToColorRef(colour));
}

// The needle's row: dark, the needle, dark, side by side.
void DrawNeedleRow(CDC* dc, const FineStripLook& look) {
    const RECT& row = kFineNeedleRow;
    if (!look.heard) {
        Fill(dc, row.left, row.top, row.right, row.bottom, kDark);
        return;
    }
    const int left = look.needleX - 1;
    const int right = look.needleX + 2;
    Fill(dc, row.left, row.top, left, row.bottom, kDark);
    Fill(dc, left, row.top, right, row.bottom, look.colour);
    Fill(dc, right, row.top, row.right, row.bottom, kDark);
}

void DrawFigure(CDC* dc, const FineStripLook& look) {
    char characters[kFineSlotCount];
    FineSlotCharacters(look, characters);
    const DisplayColour& lit = look.heard ? look.colour : kFineIdle;
    for (int slot = 0; slot < kFineSlotCount; ++slot) {
        RECT segments[8];
        const int count = FineSlotSegments(slot, segments);
        const std::uint32_t bits = FineGlyphBits(characters[slot], slot);
        for (int i = 0; i < count; ++i) {
            const RECT& r = segments[i];
            Fill(dc, r.left, r.top, r.right, r.bottom, (bits >> i) & 1u ? lit : kFineUnlit);
        }
    }
}

// Bands of half a period, lit and dark by turns, the first lit one starting
// `strobeOffset` pixels into the band (and one period before it).
void DrawStrobe(CDC* dc, const FineStripLook& look) {
    const RECT& band = kFineStrobe;
    const DisplayColour& lit = look.heard ? look.colour : kFineStrobeIdle;
    constexpr int half = kFineStrobePeriod / 2;
    int x = band.left + look.strobeOffset - kFineStrobePeriod;
    bool isLit = true;
    for (; x < band.right; x += half, isLit = !isLit) {
        const int left = std::max(x, static_cast<int>(band.left));
        const int right = std::min(x + half, static_cast<int>(band.right));
        Fill(dc, left, band.top, right, band.bottom, isLit ? lit : kDark);
    }
}

}  // namespace

bool FineStripLook::operator==(const FineStripLook& other) const {
    return heard == other.heard && needleX == other.needleX && SameColour(colour, other.colour) &&
           std::strcmp(text, other.text) == 0 && strobeOffset == other.strobeOffset;
}

int FineNeedleX(double cents) {
    const double shown = std::clamp(cents, -double{kFineCentsShown}, double{kFineCentsShown});
    return kFineScaleCentre + static_cast<int>(std::lround(shown * kFinePixelsPerCent));
}

double FineStrobeSpeed(double cents) {
    return std::clamp(cents * kFineStrobePixelsPerCentSecond, -kFineStrobeMaxSpeed,
                      kFineStrobeMaxSpeed);
}

double AdvanceFineStrobe(double phase, double speed, double seconds) {
    double next = std::fmod(phase + speed * seconds, double{kFineStrobePeriod});
    if (next < 0) next += kFineStrobePeriod;
    // fmod of a tiny negative value plus the period can round up to it.
    return next >= kFineStrobePeriod ? 0.0 : next;
}

FineStripLook MakeFineStripLook(const FineReading* reading, double strobePhase) {
    FineStripLook look;
    const double phase = AdvanceFineStrobe(strobePhase, 0, 0);
    look.strobeOffset = std::clamp(static_cast<int>(phase), 0, kFineStrobePeriod - 1);
    if (reading == nullptr || !reading->heard) return look;
    look.heard = true;
    look.needleX = FineNeedleX(reading->cents);
    FormatFineCents(reading->cents, look.text);
    if (std::fabs(reading->cents) <= kFineInTuneCents) {
        look.colour = kMeterColours[3];
    } else {
        look.colour = reading->cents > 0 ? kMeterColours[5] : kMeterColours[1];
    }
    return look;
}

std::uint32_t FineGlyphBits(char c, int slot) {
    if (slot == kSignSlot) {
        if (c == '-') return kSignBarBit;
        if (c == '+') return kSignBarBit | kSignUprightBits;
        return 0;
    }
    if (slot == kPointSlot) return c == '.' ? 1u : 0u;
    if (c >= '0' && c <= '9') return kDigitBits[c - '0'];
    if (c == '-') return kMiddleBit;
    return 0;
}

int FineSlotSegments(int slot, RECT* out) {
    if (slot < 0 || slot >= kFineSlotCount) return 0;
    const LONG l = kFineSlotLeft[slot];
    const LONG t = kFineFigureTop;
    constexpr LONG w = kFineGlyphWidth;
    constexpr LONG h = kFineGlyphHeight;
    constexpr LONG s = kFineStroke;
    constexpr LONG half = h / 2;          // where the upright halves meet
    constexpr LONG middle = (h - s) / 2;  // top of the middle stroke
    if (slot == kSignSlot) {
        // The bar, and the plus's upright above and below it, 3 wide
        // around the bar's centre.
        out[0] = RECT{l, t + middle, l + w - 1, t + middle + s};
        out[1] = RECT{l + 4, t + middle - 6, l + 7, t + middle};
        out[2] = RECT{l + 4, t + middle + s, l + 7, t + middle + s + 6};
        return 3;
    }
    if (slot == kPointSlot) {
        out[0] = RECT{l, t + h - s, l + s, t + h};
        return 1;
    }
    // Strokes side by side: the horizontal ones stop where the uprights
    // begin, so no two segments share a pixel.
    out[0] = RECT{l + s, t, l + w - s, t + s};                    // a
    out[1] = RECT{l + w - s, t, l + w, t + half};                 // b
    out[2] = RECT{l + w - s, t + half, l + w, t + h};             // c
    out[3] = RECT{l + s, t + h - s, l + w - s, t + h};            // d
    out[4] = RECT{l, t + half, l + s, t + h};                     // e
    out[5] = RECT{l, t, l + s, t + half};                         // f
    out[6] = RECT{l + s, t + middle, l + w - s, t + middle + s};  // g
    return 7;
}

void FineSlotCharacters(const FineStripLook& look, char out[kFineSlotCount]) {
    std::memset(out, ' ', kFineSlotCount);
    out[kPointSlot] = '.';
    if (!look.heard) {
        // "--.-": nothing is measured.
        out[1] = '-';
        out[2] = '-';
        out[4] = '-';
        return;
    }
    // FormatFineCents gives an optional sign, one or more digits, a point and
    // one digit ("+2.3", "-12.5", "0.0").
    const char* text = look.text;
    char sign = ' ';
    if (*text == '+' || *text == '-') sign = *text++;
    const char* point = std::strchr(text, '.');
    const std::size_t whole = point ? static_cast<std::size_t>(point - text) : 0;
    if (point == nullptr || whole < 1 || whole > 2 || point[1] == '\0') {
        out[1] = '-';
        out[2] = '-';
        out[4] = '-';
        return;
    }
    out[0] = sign;
    out[1] = whole == 2 ? text[0] : ' ';
    out[2] = text[whole - 1];
    out[4] = point[1];
}

void DrawFineStrip(CDC* dc, const FineStripLook& look) {
    if (dc == nullptr) return;
    // The panel and the tick row are drawn only here; the rows the frames
    // redraw are drawn over them below.
    Fill(dc, kFinePanel.left, kFinePanel.top, kFinePanel.right, kFinePanel.bottom, kDark);
    for (int cents = -kFineCentsShown; cents <= kFineCentsShown; cents += 10) {
        const int x = kFineScaleCentre + cents * kFinePixelsPerCent;
        const bool major = cents == 0 || cents == -kFineCentsShown || cents == kFineCentsShown;
        Fill(dc, x, kFineTickRow.top + (major ? 0 : 3), x + 1, kFineTickRow.bottom,
             cents == 0 ? kMeterColours[3] : kFineTick);
    }
    DrawFineStripFrame(dc, look);
}

void DrawFineStripFrame(CDC* dc, const FineStripLook& look) {
    if (dc == nullptr) return;
    DrawNeedleRow(dc, look);
    DrawFigure(dc, look);
    DrawStrobe(dc, look);
}
