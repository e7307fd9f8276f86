// The cents meter and the string marks, drawn by the analyzer straight onto
// the tuner view. Both threads call these (the worker after each detection,
// the window thread on repaint); each call has its own pen and brushes and
// reads only rectangles that never change, so no lock is needed here.
#include "Gdi.h"
#include "analysis/Display.h"
#include "analysis/PitchAnalyzer.h"
#include "analysis/StringMarks.h"

namespace {

COLORREF ToColorRef(const DisplayColour& c) {
    return RGB(c.red, c.green, c.blue);
}

}  // namespace

void CPitchAnalyzer::DrawMeter(CDC* dc, int state) {
    CPen outline(PS_SOLID, 1, ToColorRef(kDark));
    CBrush dark(ToColorRef(kDark));
    CBrush lit[kMeterSegmentCount] = {
        CBrush(ToColorRef(kMeterColours[0])), CBrush(ToColorRef(kMeterColours[1])),
        CBrush(ToColorRef(kMeterColours[2])), CBrush(ToColorRef(kMeterColours[3])),
        CBrush(ToColorRef(kMeterColours[4])), CBrush(ToColorRef(kMeterColours[5])),
        CBrush(ToColorRef(kMeterColours[6])),
    };
    if (dc == nullptr || state < NoNote || state > MeterIdle) return;

    CPen* oldPen = dc->SelectObject(&outline);
    CBrush* oldBrush = dc->SelectObject(&dark);
    for (int segment = kMeterSegmentCount - 1; segment >= 0; --segment) {
        dc->SelectObject(MeterSegmentLit(state, segment) ? &lit[segment] : &dark);
        dc->Rectangle(&meterRects[segment]);
    }
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

void CPitchAnalyzer::DrawStrings(CDC* dc, int value) {
    CPen outline(PS_SOLID, 1, ToColorRef(kDark));
    CBrush green(ToColorRef(kMarkGreen));
    CBrush dark(ToColorRef(kDark));
    if (dc == nullptr) return;
    const StringMarks marks = LitStringMarks(value);

    CPen* oldPen = dc->SelectObject(&outline);
    CBrush* oldBrush = dc->SelectObject(&dark);
    // Dark marks first, then the lit ones; the marks do not overlap, so the
    // order shows nowhere on the screen.
    for (bool drawLit : {false, true}) {
        if (drawLit) dc->SelectObject(&green);
        for (int i = kBassStringCount - 1; i >= 0; --i) {
            if (marks.bass[i] == drawLit) dc->Rectangle(&bassStringRects[i]);
        }
        for (int i = kGuitarStringCount - 1; i >= 0; --i) {
            if (marks.guitar[i] == drawLit) dc->Rectangle(&guitarStringRects[i]);
        }
    }
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}
