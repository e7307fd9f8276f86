// Recordings whose pitch is known at every sample, for measuring the fine
// reading, and the scoring of readings against that truth.
//
// A note is a stiff plucked string made by adding its partials: partial n at
// n f0 sqrt(1 + B n^2), its amplitude shaped by where the string is plucked
// (a comb, sin(n pi p) / n), its decay faster the higher the partial. The
// whole string starts a few cents sharp and settles (the pitch glide of a
// fresh pluck), and may carry vibrato. Around it: white, pink or brown noise
// at a chosen SNR, mains hum, silence. Every random draw comes from the
// set's own generator (SplitMix64), so a set is the same on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

enum class FineNoise { None, White, Pink, Brown };

struct FineNote {
    std::string name;          // "E2", the note as the truth names it
    double f0 = 110;           // Hz, the string's f0 (partial 1 is f0 sqrt(1 + B))
    double inharmonicity = 0;  // B
    double onset = 0.2;        // s from the start of the recording
    double length = 2.0;       // s until the string is damped (or the recording ends)
    double rms = 3000;         // RMS at the onset, in 16-bit units
    double pluck = 0.2;        // pluck position as a share of the string
    double decay = 1.5;        // s, time constant of the first partial's amplitude
    double attackCents = 5;    // the glide's start above the settled pitch
    double attackTime = 0.08;  // s, the glide's time constant
    double vibratoCents = 0;   // depth (peak) of vibrato
    double vibratoRate = 5;    // Hz
    double fundamental = 1;    // gain of partial 1 (a weak fundamental: 0.05)
};

struct FineRecording {
    std::string name;  // file name without ".wav"
    double seconds = 3;
    std::vector<FineNote> notes;
    FineNoise noise = FineNoise::None;
    double snrDb = 40;    // noise below the first note's power at its onset
    double noiseRms = 0;  // or, with no note, the noise's RMS in 16-bit units
    double humLevel = 0;  // 50 Hz hum (and its 2nd and 3rd harmonic), amplitude in 16-bit units
    std::uint64_t seed = 1;
};

// The truth of one note: f1 every 5 ms from the onset to its end, where it
// falls to 12 dB above the noise (or is damped, or the recording ends).
struct FineTruthNote {
    std::string name;
    double onset = 0;
    double end = 0;
    std::vector<double> times;
    std::vector<double> f1;
    double FrequencyAt(double t) const;  // linear between the 5 ms points
};

struct FineTake {
    std::vector<std::int16_t> samples;  // 44.1 kHz mono
    std::vector<FineTruthNote> notes;
};

constexpr double kFineSetRate = 44100;

FineTake MakeFineTake(const FineRecording& recording);

// The standard sets: `full` for the benchmark report (about 40 recordings),
// otherwise a small one of a few seconds' CPU for the tests.
std::vector<FineRecording> FineSet(bool full);

// 16-bit mono WAV at 44.1 kHz; false on failure.
bool WriteFineWave(const std::string& path, const std::vector<std::int16_t>& samples);
bool ReadFineWave(const std::string& path, std::vector<std::int16_t>& samples, std::uint32_t& rate);
// truth.json in the format of the fine scoring aid.
std::string FineTruthJson(const std::vector<FineRecording>& set,
                          const std::vector<FineTake>& takes);

// One reading as a scorer sees it: seconds of its span and Hz (0 = none).
struct FineScoredReading {
    double start = 0;
    double end = 0;
    double frequency = 0;
};

struct FineScore {
    std::size_t errorReadings = 0;
    double medianCents = 0;
    double p95Cents = 0;
    double grossShare = 0;         // readings more than 50 cents off, from 0.15 s after the onset
    double readingsPerSecond = 0;  // median over the notes
    double latencyMedian = 0;      // s
    double latencyWorst = 0;       // s (infinite when a note is never read)
    int notesNeverRead = 0;
    int notes = 0;
    std::size_t quietSteps = 0;     // steps of noise or silence alone
    std::size_t quietReadings = 0;  // of which read a note
};

// Scores the readings of each take (`readings[i]` for `takes[i]`). Readings
// of recordings with no note count towards the quiet steps.
FineScore ScoreFine(const std::vector<FineTake>& takes,
                    const std::vector<std::vector<FineScoredReading>>& readings);

}  // namespace testsupport
