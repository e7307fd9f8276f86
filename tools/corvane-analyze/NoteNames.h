// The analyzer's note names (code page 932) converted once to UTF-8 for output.
#pragma once

#include <string>

#include "analysis/PitchAnalyzer.h"

class NoteNames {
public:
    // Converts the name tables of `analyzer`.
    explicit NoteNames(const CPitchAnalyzer& analyzer);
    virtual ~NoteNames();

    // Names of a valid note index (1 to 88) in `notation` (0 to 4).
    const std::string& Short(int notation, int noteIndex) const;
    const std::string& Long(int notation, int noteIndex) const;

    static int PitchClass(int noteIndex) { return ::PitchClass(noteIndex); }

private:
    std::string shortNames[kNotationCount][kPitchClassCount];
    std::string longNames[kNotationCount][kPitchClassCount];
};
