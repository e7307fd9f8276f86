// Every character of the engine's note names (code page 932) beside its
// UTF-8 bytes: the whole of what the records need to convert, so that they
// need no code-page tables of the C library. NoteNameTable.cpp is generated
// from the engine's names by GenerateNoteNameTable (target
// corvane_update_note_name_table); a test regenerates it and compares.
#pragma once

#include <cstddef>
#include <cstdint>

struct NoteNameCharacter {
    // One byte (a character of one byte) or lead byte × 256 + trail byte.
    std::uint16_t cp932;
    const char* utf8;
};

// Ordered by `cp932`.
extern const NoteNameCharacter kNoteNameCharacters[];
extern const std::size_t kNoteNameCharacterCount;
