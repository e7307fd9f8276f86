#include "NoteNames.h"

#include <cstring>
#include <string_view>

#include "platform/core/Cp932.h"

namespace {

// A name slot holds its name zero-terminated inside the slot; a missing
// terminator must not run past it.
std::string SlotToUtf8(const char* slot, std::size_t size) {
    return platform::Cp932ToUtf8(std::string_view(slot, strnlen(slot, size)));
}

}  // namespace

NoteNames::NoteNames(const CPitchAnalyzer& analyzer) {
    for (int n = 0; n < kNotationCount; ++n) {
        for (int c = 0; c < kPitchClassCount; ++c) {
            shortNames[n][c] = SlotToUtf8(analyzer.shortNoteNames[n][c], kShortNameSize);
            longNames[n][c] = SlotToUtf8(analyzer.longNoteNames[n][c], kLongNameSize);
        }
    }
}

NoteNames::~NoteNames() = default;

const std::string& NoteNames::Short(int notation, int noteIndex) const {
    return shortNames[notation][PitchClass(noteIndex)];
}

const std::string& NoteNames::Long(int notation, int noteIndex) const {
    return longNames[notation][PitchClass(noteIndex)];
}
