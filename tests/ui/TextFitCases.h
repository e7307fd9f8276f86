// The texts the tuner writes into its form, for the text-fit tests of both
// window layers: every frequency the two frequency fields can show.
#pragma once

#include <string>
#include <vector>

#include "analysis/PitchAnalyzer.h"

namespace uitest {

// Every reference frequency at the lowest, the highest and the default A4
// (the analyzer is left at the default), and every frequency detection can
// give, up to the top of the high range; code page 932 as the program
// writes them.
inline std::vector<std::string> FrequencyTexts(CPitchAnalyzer& analyzer) {
    std::vector<std::string> texts;
    char buffer[kHzTextSize];
    const auto add = [&](double hz) { texts.emplace_back(CPitchAnalyzer::FormatHz(hz, buffer)); };
    for (const std::int32_t a4 : {420, 445, 440}) {
        analyzer.SetA4Frequency(a4);
        for (int note = 1; note <= 88; ++note) add(analyzer.noteTable[note]);
    }
    const double binHz = 44100.0 / 32768.0;
    for (int bin = 0; bin * binHz < 9600.0; ++bin) add(bin * binHz);
    return texts;
}

}  // namespace uitest
