// The note frequencies for A4 = 440 Hz that the analyzer's note table scales.
#pragma once

#include "analysis/PitchAnalyzer.h"

extern const double baseNoteTable[kNoteCount];

// Pitch class of a note index, 0 being A; meaningful for indexes 1 to 88.
constexpr int PitchClass(int noteIndex) {
    return (noteIndex + 11) % 12;
}
