// The fine reading: beside the block analysis, on the same 16-bit sample
// stream, a reading of the sounding note's first partial at every step of
// kFineStep samples (46.4 ms at 44.1 kHz), to a tenth of a cent. Choosing the
// note and refining its frequency are two separate steps (see
// FineReading.cpp for the methods and their papers). Deterministic: only
// IEEE additions, multiplications, divisions and square roots and the
// RoundedMath functions, so a stream gives the same bits on every system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The sample rate the tuner records at; the reader works at any rate, but
// its step is fixed in samples of this rate's stream.
constexpr std::uint32_t kFineSampleRate = 44100;
// Samples between two readings: 2048 at 44.1 kHz is 46.4 ms, 21.5 readings
// a second.
constexpr std::uint32_t kFineStep = 2048;

// One reading. Sample positions count from the first sample the reader was
// given after construction or Reset.
struct FineReading {
    std::int64_t start = 0;       // first sample the reading was computed from
    std::int64_t end = 0;         // one past the last
    bool heard = false;           // false: no note is heard ("none")
    double frequency = 0;         // Hz, the first partial; 0 when none
    std::int32_t noteIndex = -1;  // nearest note of the note table; -1 when none
    double cents = 0;             // deviation from `reference`; 0 when none
    double reference = 0;         // the note table's frequency of noteIndex; 0 when none
    double level = 0;             // confidence in [0, 1]; 0 when none
};

class CFineReader {
public:
    explicit CFineReader(std::uint32_t sampleRate = kFineSampleRate);
    ~CFineReader();
    CFineReader(const CFineReader&) = delete;
    CFineReader& operator=(const CFineReader&) = delete;

    // Reference frequency of A4 in Hz for the note table (as the block
    // analysis scales it); takes effect from the next reading.
    void SetA4Frequency(std::int32_t hz);
    // Forgets every sample and restarts the step count at 0.
    void Reset();
    // Takes `count` mono samples and appends one reading per completed step.
    void Push(const std::int16_t* samples, std::size_t count, std::vector<FineReading>& out);

    std::uint32_t SampleRate() const;

private:
    struct State;
    std::unique_ptr<State> state;
};

// The cents figure as the tuner shows it: rounded to a tenth, half away from
// zero, with its sign ("+2.3", "-0.4", "0.0"). `buffer` holds at least
// kFineCentsTextSize bytes.
constexpr int kFineCentsTextSize = 16;
const char* FormatFineCents(double cents, char* buffer);
