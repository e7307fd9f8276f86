#include "analysis/NoteTable.h"

#include "analysis/PitchAnalyzer.h"

// Equal-tempered frequencies for A4 = 440 Hz, G#0 (index 0) to C#8 (index 89),
// as the listed decimals: a few entries differ in the last digit from a fresh
// rounding of the formula, and the tuner uses these values.
const double baseNoteTable[kNoteCount] = {
    25.957,   27.5,     29.135,   30.868,   32.703,   34.648,   36.708,   38.891,   41.203,
    43.654,   46.249,   48.999,   51.913,   55,       58.27,    61.735,   65.406,   69.296,
    73.416,   77.782,   82.407,   87.307,   92.499,   97.999,   103.826,  110,      116.541,
    123.471,  130.813,  138.591,  146.832,  155.563,  164.814,  174.614,  184.997,  195.998,
    207.652,  220,      233.082,  246.942,  261.626,  277.183,  293.665,  311.127,  329.628,
    349.228,  369.994,  391.995,  415.305,  440,      466.164,  493.883,  523.251,  554.365,
    587.33,   622.254,  659.255,  698.456,  739.989,  783.991,  830.609,  880,      932.328,
    987.767,  1046.502, 1108.731, 1174.659, 1244.508, 1318.51,  1396.913, 1479.978, 1567.982,
    1661.219, 1760,     1864.655, 1975.533, 2093.005, 2217.461, 2349.318, 2489.016, 2637.021,
    2793.826, 2959.955, 3135.964, 3322.438, 3520,     3729.31,  3951.066, 4186.009, 4434.922,
};

void CPitchAnalyzer::BuildNoteTable() {
    // One stored ratio and one multiplication per entry, so that A4 = 440
    // reproduces the base table bit for bit.
    const double ratio = static_cast<double>(a4Frequency) / 440.0;
    for (int i = 0; i < kNoteCount; ++i) noteTable[i] = ratio * baseNoteTable[i];
}
