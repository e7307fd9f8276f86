// The tuner's settings as the engine, the dialogs and corvane-analyze all
// name them: the analysis range, the note notation, their defaults and the
// limits the dialogs and the tool hold the numbers to. The analyzer stores
// the range and the notation as plain int32 numbers; ToInt converts at the
// call.
#pragma once

#include <cstdint>

enum class EmphasisRange : std::int32_t { Low = 0, Middle = 1, High = 2 };

enum class NoteNotation : std::int32_t {
    English = 0,
    German = 1,
    Italian = 2,
    OldJapanese = 3,
    Japanese = 4,
};

constexpr std::int32_t ToInt(EmphasisRange range) {
    return static_cast<std::int32_t>(range);
}
constexpr std::int32_t ToInt(NoteNotation notation) {
    return static_cast<std::int32_t>(notation);
}

constexpr int kNotationCount = 5;
constexpr int kPitchClassCount = 12;

constexpr EmphasisRange kDefaultRange = EmphasisRange::Middle;
constexpr NoteNotation kDefaultNotation = NoteNotation::English;

// Reference frequency of A4 in Hz.
constexpr std::int32_t kDefaultA4Frequency = 440;
constexpr std::int32_t kLowestA4Frequency = 420;
constexpr std::int32_t kHighestA4Frequency = 445;

// Noise-cancel level in percent.
constexpr std::int32_t kDefaultNoiseLevel = 12;
constexpr std::int32_t kLowestNoiseLevel = 0;
constexpr std::int32_t kHighestNoiseLevel = 100;

// Note indices that have a name, a reference frequency and a deviation: the
// table's first and last notes have no neighbour on one side.
constexpr std::int32_t kFirstNamedNote = 1;
constexpr std::int32_t kLastNamedNote = 88;

constexpr bool IsNamedNote(std::int32_t noteIndex) {
    return noteIndex >= kFirstNamedNote && noteIndex <= kLastNamedNote;
}

// Pitch class of a note index, 0 being A (index 49 is A4); meaningful for
// the named notes.
constexpr int PitchClass(std::int32_t noteIndex) {
    return (noteIndex + 11) % kPitchClassCount;
}
