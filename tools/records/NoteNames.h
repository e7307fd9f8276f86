// The analyzer's note names (code page 932) converted once to UTF-8 for the
// records, through a table of exactly the characters the names hold
// (NoteNameTable.h) rather than the C library's code pages.
#pragma once

#include <string>
#include <string_view>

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

// Code page 932 text as UTF-8 by the note names' table: a character the
// names never use (or a lead byte cut off at the end) becomes U+FFFD.
std::string NoteNameToUtf8(std::string_view cp932);
