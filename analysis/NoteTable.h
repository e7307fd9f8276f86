// The note frequencies for A4 = 440 Hz that the analyzer's note table scales.
#pragma once

#include "analysis/PitchAnalyzer.h"

extern const double baseNoteTable[kNoteCount];
