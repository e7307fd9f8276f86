#include "NoteNames.h"

#include <iconv.h>

#include <cstring>

bool Cp932ToUtf8(const char* text, std::string& utf8) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    std::size_t inLeft = std::strlen(text);
    char in[64];
    if (inLeft >= sizeof in) {
        iconv_close(cd);
        return false;
    }
    std::memcpy(in, text, inLeft + 1);
    char out[256];
    char* inPtr = in;
    char* outPtr = out;
    std::size_t outLeft = sizeof out;
    const std::size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0) return false;
    utf8.assign(out, static_cast<std::size_t>(outPtr - out));
    return true;
}

CNoteNames::CNoteNames(const CPitchAnalyzer& analyzer) {
    for (int n = 0; n < kNotationCount; ++n) {
        for (int c = 0; c < kPitchClassCount; ++c) {
            // The slots are zero-terminated inside their size; copy bounded so
            // a missing terminator cannot run past the slot.
            char slot[kLongNameSize + 1] = {};
            std::memcpy(slot, analyzer.shortNoteNames[n][c], kShortNameSize);
            if (!Cp932ToUtf8(slot, shortNames[n][c])) shortNames[n][c] = "?";
            std::memset(slot, 0, sizeof slot);
            std::memcpy(slot, analyzer.longNoteNames[n][c], kLongNameSize);
            if (!Cp932ToUtf8(slot, longNames[n][c])) longNames[n][c] = "?";
        }
    }
}

CNoteNames::~CNoteNames() = default;

const std::string& CNoteNames::Short(int notation, int noteIndex) const {
    return shortNames[notation][PitchClass(noteIndex)];
}

const std::string& CNoteNames::Long(int notation, int noteIndex) const {
    return longNames[notation][PitchClass(noteIndex)];
}
