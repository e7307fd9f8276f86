// Which string marks light for a detected note: a mark lights at the note of
// its open string and at the note one octave above; the idle value lights all.
#pragma once

#include <cstdint>

#include "analysis/Display.h"

// Note index of each open string, by string number - 1.
constexpr std::int32_t kGuitarOpenNotes[kGuitarStringCount] = {44, 39, 35, 30, 25, 20};  // E4..E2
constexpr std::int32_t kBassOpenNotes[kBassStringCount] = {23, 18, 13, 8};  // G2 D2 A1 E1

struct StringMarks {
    bool guitar[kGuitarStringCount];
    bool bass[kBassStringCount];
};

constexpr bool MarkLights(std::int32_t openNote, std::int32_t value) {
    return value == StringsIdle || value == openNote || value == openNote + 12;
}

// Marks lit for a note index (or the idle value); any other value lights none.
constexpr StringMarks LitStringMarks(std::int32_t value) {
    StringMarks marks{};
    for (int i = 0; i < kGuitarStringCount; ++i)
        marks.guitar[i] = MarkLights(kGuitarOpenNotes[i], value);
    for (int i = 0; i < kBassStringCount; ++i) marks.bass[i] = MarkLights(kBassOpenNotes[i], value);
    return marks;
}
