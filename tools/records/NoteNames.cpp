/*
 * Converts every name slot of an analyzer to UTF-8 in the constructor; Short and Long then only
 * return references, valid as long as the NoteNames object. NoteNameToUtf8 splits the text into
 * characters and finds each by binary search, which works only while the generated table stays
 * ordered by code.
 */
#include "NoteNames.h"

#include <algorithm>
#include <cstring>

#include "Cp932Characters.h"
#include "NoteNameTable.h"

namespace {

// A name slot holds its name zero-terminated inside the slot; a missing
// terminator must not run past it.
std::string SlotToUtf8(const char* slot, std::size_t size) {
    return NoteNameToUtf8(std::string_view(slot, strnlen(slot, size)));
}

}  // namespace

std::string NoteNameToUtf8(std::string_view cp932) {
    const NoteNameCharacter* const first = kNoteNameCharacters;
    const NoteNameCharacter* const last = kNoteNameCharacters + kNoteNameCharacterCount;
    std::string out;
    for (std::size_t i = 0; i < cp932.size();) {
        // The text is stepped by characters and not by bytes, because a trail byte can have an
        // ASCII value: 0x83 0x5C is one character with the key 0x835C, not two.
        const std::size_t length = Cp932CharacterLength(cp932.substr(i));
        if (length == 0) {
            // A length of 0 would never advance `i`, so the loop has to end here.
            out += "\xEF\xBF\xBD";
            break;
        }
        const std::uint16_t code = Cp932Code(cp932.substr(i, length));
        const NoteNameCharacter* found = std::lower_bound(
            first, last, code,
            [](const NoteNameCharacter& c, std::uint16_t k) { return c.cp932 < k; });
        // lower_bound gives the first entry not below `code`, which may be a larger one or `last`;
        // both cases count as not found.
        out += found != last && found->cp932 == code ? found->utf8 : "\xEF\xBF\xBD";
        i += length;
    }
    return out;
}

NoteNames::NoteNames(const CPitchAnalyzer& analyzer) {
    for (int n = 0; n < kNotationCount; ++n) {
        for (int c = 0; c < kPitchClassCount; ++c) {
            shortNames[n][c] = SlotToUtf8(analyzer.shortNoteNames[n][c], kShortNameSize);
            longNames[n][c] = SlotToUtf8(analyzer.longNoteNames[n][c], kLongNameSize);
        }
    }
}

NoteNames::~NoteNames() = default;

// The arguments index the arrays as they come. RecordWriter asks IsNamedNote before it calls this
// or Long.
const std::string& NoteNames::Short(int notation, int noteIndex) const {
    return shortNames[notation][PitchClass(noteIndex)];
}

const std::string& NoteNames::Long(int notation, int noteIndex) const {
    return longNames[notation][PitchClass(noteIndex)];
}
