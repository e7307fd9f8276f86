// The fine reader against recordings whose pitch is known at every sample
// (tests/support/FineSet.h): the figures it is built for on a small set, the
// note it chooses (octave included), its precision on steady tones, silence
// and noise, its spans and its determinism, and the cents figure's text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/FineReading.h"
#include "tests/support/FineSet.h"

namespace {

using testsupport::FineNoise;
using testsupport::FineNote;
using testsupport::FineRecording;
using testsupport::FineTake;

std::vector<FineReading> ReadAll(const std::vector<std::int16_t>& samples, std::size_t chunk = 441,
                                 std::int32_t a4 = 440) {
    CFineReader reader;
    reader.SetA4Frequency(a4);
    std::vector<FineReading> readings;
    for (std::size_t at = 0; at < samples.size(); at += chunk) {
        reader.Push(samples.data() + at, std::min(chunk, samples.size() - at), readings);
    }
    return readings;
}

std::vector<testsupport::FineScoredReading> Scored(const std::vector<FineReading>& readings) {
    std::vector<testsupport::FineScoredReading> out;
    for (const FineReading& r : readings) {
        out.push_back({static_cast<double>(r.start) / 44100.0, static_cast<double>(r.end) / 44100.0,
                       r.heard ? r.frequency : 0.0});
    }
    return out;
}

double CentsBetween(double a, double b) {
    return 1200.0 * std::log2(a / b);
}

// The figures the reader is built for, with a margin, on the small set:
// plucked strings across the range in white and pink noise, a bass over
// hum, a weak fundamental, vibrato, strings one after another, noise alone
// and silence.
TEST(FineReading, MeetsItsFiguresOnTheSmallSet) {
    const std::vector<FineRecording> set = testsupport::FineSet(false);
    std::vector<FineTake> takes;
    std::vector<std::vector<testsupport::FineScoredReading>> readings;
    for (const FineRecording& r : set) {
        takes.push_back(testsupport::MakeFineTake(r));
        readings.push_back(Scored(ReadAll(takes.back().samples)));
    }
    const testsupport::FineScore score = testsupport::ScoreFine(takes, readings);
    ASSERT_GE(score.notes, 10);
    ASSERT_GE(score.errorReadings, 200u);
    EXPECT_LE(score.medianCents, 0.07);
    EXPECT_LE(score.p95Cents, 0.35);
    EXPECT_EQ(score.grossShare, 0.0);
    EXPECT_GE(score.readingsPerSecond, 20.0);
    EXPECT_LE(score.latencyMedian, 0.13);
    EXPECT_LE(score.latencyWorst, 0.22);
    EXPECT_EQ(score.notesNeverRead, 0);
    ASSERT_GE(score.quietSteps, 100u);
    EXPECT_LE(static_cast<double>(score.quietReadings),
              0.005 * static_cast<double>(score.quietSteps));
}

FineRecording OneNote(const char* name, double f0, double b, FineNoise noise = FineNoise::White) {
    FineRecording r;
    r.name = name;
    r.seconds = 1.6;
    r.noise = noise;
    r.snrDb = 30;
    FineNote note;
    note.name = name;
    note.f0 = f0;
    note.inharmonicity = b;
    note.onset = 0.1;
    r.notes.push_back(note);
    return r;
}

struct ChoiceCase {
    const char* name;
    FineRecording recording;
    std::int32_t note;  // index in the note table (A0 = 1, A4 = 49)
};

// The note chosen, octave included, from 0.2 s after the onset: every
// reading heard names it.
TEST(FineReading, ChoosesTheNoteWithItsOctave) {
    std::vector<ChoiceCase> cases = {
        {"LowB", OneNote("B0", 30.868, 2.5e-4), 3},
        {"GuitarLowE", OneNote("E2", 82.407, 1e-4), 20},
        {"HighE", OneNote("E6", 1318.51, 2.5e-4), 68},
        {"TopC", OneNote("C8", 4186.009, 1e-5), 88},
        {"PinkNoiseUnderA2", OneNote("A2", 110.0, 5e-5, FineNoise::Pink), 25},
    };
    ChoiceCase weak{"WeakFundamentalA1", OneNote("A1", 55.0, 1e-4), 13};
    weak.recording.notes[0].fundamental = 0.03;
    cases.push_back(weak);
    // Partial 1 and the odd partials weak: the waveform nearly repeats at
    // half the period, and the note is the lower one all the same.
    ChoiceCase hollow{"HollowG2", OneNote("G2", 97.999, 1e-4), 23};
    hollow.recording.notes[0].fundamental = 0.1;
    hollow.recording.notes[0].oddPartials = 0.12;
    cases.push_back(hollow);
    ChoiceCase hum{"HumUnderE1", OneNote("E1", 41.203, 1.5e-4), 8};
    hum.recording.humLevel = 0.2 * hum.recording.notes[0].rms;
    cases.push_back(hum);
    ChoiceCase octave{"PluckedAtTheMiddle", OneNote("D3", 146.832, 5e-5), 30};
    octave.recording.notes[0].pluck = 0.5;  // the even partials nearly silent
    cases.push_back(octave);
    for (const ChoiceCase& c : cases) {
        const FineTake take = testsupport::MakeFineTake(c.recording);
        const std::vector<FineReading> readings = ReadAll(take.samples);
        int heard = 0, after = 0;
        for (const FineReading& r : readings) {
            if (static_cast<double>(r.start) / 44100.0 < 0.3) continue;
            ++after;
            if (!r.heard) continue;
            ++heard;
            EXPECT_EQ(r.noteIndex, c.note) << c.name << " at " << r.end;
        }
        EXPECT_GE(heard, after * 9 / 10) << c.name;
        EXPECT_GT(after, 10) << c.name;
    }
}

// A string whose waveform truly repeats at twice (or four times) its period
// as it rings on: beside its own partials, a weaker sine that is no partial
// of it (a sympathetic string, a sample's loop) rings on longer than the note
// and so grows against it. Every reading from 0.3 s after the pluck names
// the plucked note, not the one an octave or two below that the summed
// waveform repeats at.
struct Partials {
    double frequency;  // Hz
    double amplitude;  // 16-bit units at the onset
    double decay;      // s
};

std::vector<std::int16_t> Sines(const std::vector<Partials>& sines, double seconds) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(seconds * 44100.0));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / 44100.0;
        double x = 0;
        for (const Partials& p : sines) {
            x += p.amplitude * std::exp(-t / p.decay) * std::sin(2.0 * std::numbers::pi * p.frequency * t);
        }
        out[i] = static_cast<std::int16_t>(std::lround(x));
    }
    return out;
}

// Every reading whose span starts `from` seconds in or later names `note`,
// and at least nine in ten of more than `least` such readings hear one.
void ExpectNoteRead(const std::vector<FineReading>& readings, double from, std::int32_t note,
                    int least, const char* name) {
    int heard = 0, after = 0;
    for (const FineReading& r : readings) {
        if (static_cast<double>(r.start) / 44100.0 < from) continue;
        ++after;
        if (!r.heard) continue;
        ++heard;
        EXPECT_EQ(r.noteIndex, note) << name << " at " << r.end;
    }
    EXPECT_GE(heard, after * 9 / 10) << name;
    EXPECT_GT(after, least) << name;
}

TEST(FineReading, HoldsTheNoteWhenItsWaveformRepeatsAtTwiceThePeriod) {
    struct Case {
        const char* name;
        double f0;
        std::vector<double> partials;   // amplitudes of partials 1, 2, 3, ...
        std::vector<double> strangers;  // frequencies as multiples of f0, each a sine
        double strangerAmplitude;
        double strangerDecay;  // s; the note's partials decay in 1 s
        std::int32_t note;
    };
    const Case cases[] = {
        // A guitar's open A: a weak fundamental, and a sine at 1.5 f0 (the
        // E string a fifth above ringing along): the sum repeats at A1.
        {"A2WithAFifthAbove", 110.0, {0.15, 1.0, 0.5, 0.5, 0.2, 0.2}, {1.5}, 0.15, 4.0, 25},
        // Every second period a little different: weak sines at odd
        // multiples of f0 / 2 all the way up.
        {"E2EverySecondPeriodDiffers",
         82.407,
         {0.3, 1.0, 0.6, 0.4, 0.3, 0.2},
         {0.5, 1.5, 2.5, 3.5},
         0.03,
         1.0,
         20},
        // A guitar's open G with a ringing D below it: three of its partials
        // at 3/4, 6/4 and 9/4 of G's, and the sum repeats at G1.
        {"G3WithAFourthBelow", 196.0, {0.8, 1.0, 0.9, 0.4, 0.3}, {0.75, 1.5, 2.25}, 0.1, 4.0, 35},
    };
    for (const Case& c : cases) {
        std::vector<Partials> sines;
        for (std::size_t n = 0; n < c.partials.size(); ++n) {
            sines.push_back({c.f0 * static_cast<double>(n + 1), 6000.0 * c.partials[n], 1.0});
        }
        for (const double m : c.strangers)
            sines.push_back({c.f0 * m, 6000.0 * c.strangerAmplitude, c.strangerDecay});
        ExpectNoteRead(ReadAll(Sines(sines, 2.5)), 0.3, c.note, 30, c.name);
    }
}

// The hold lasts only until the string is played again: a note plucked an
// octave, a twelfth or two octaves from the one before is read as soon as it
// is played, whether the string before was damped or rings on beneath it.
TEST(FineReading, ANewPluckChangesTheOctave) {
    struct Case {
        const char* name;
        const char* first;
        double firstF0;
        const char* second;
        double secondF0;
        bool firstRingsOn;
        std::int32_t secondNote;
    };
    const Case cases[] = {
        {"A2ThenA1", "A2", 110.0, "A1", 55.0, false, 13},
        {"A1ThenA2", "A1", 55.0, "A2", 110.0, false, 25},
        {"G3ThenC3", "G3", 195.998, "C3", 130.813, true, 28},
        {"E2ThenE4", "E2", 82.407, "E4", 329.628, true, 44},
    };
    for (const Case& c : cases) {
        FineRecording r;
        r.name = c.name;
        r.seconds = 2.6;
        r.snrDb = 40;
        r.noise = FineNoise::White;
        FineNote first;
        first.name = c.first;
        first.f0 = c.firstF0;
        first.onset = 0.1;
        first.length = c.firstRingsOn ? 2.5 : 1.1;
        first.rms = 2000;
        FineNote second = first;
        second.name = c.second;
        second.f0 = c.secondF0;
        second.onset = 1.2;
        second.length = 1.4;
        second.rms = 6000;
        r.notes = {first, second};
        const FineTake take = testsupport::MakeFineTake(r);
        ExpectNoteRead(ReadAll(take.samples), 1.45, c.secondNote, 15, c.name);
    }
}

// Steady tones with no glide and no noise but the 16-bit rounding: the
// refinement holds far below a tenth of a cent, the inharmonicity taken
// into account (partial 1 is f0 sqrt(1 + B), not f0).
TEST(FineReading, SteadyTonesReadFarBelowATenthOfACent) {
    struct Steady {
        const char* name;
        double f0;
        double b;
        double fundamental;
    };
    const Steady tones[] = {
        {"LowBStiff", 30.868, 2.5e-4, 1},
        {"E1", 41.203, 1e-4, 1},
        {"A2Harmonic", 110.0, 0, 1},
        {"G3Stiff", 196.5, 2e-4, 1},
        {"A4OffTune", 443.7, 3e-5, 1},
        {"E6", 1318.51, 1e-5, 1},
        {"A2WeakFundamental", 110.0, 1e-4, 0.02},
    };
    for (const Steady& t : tones) {
        FineRecording r = OneNote(t.name, t.f0, t.b, FineNoise::None);
        r.notes[0].attackCents = 0;
        r.notes[0].decay = 20;
        r.notes[0].fundamental = t.fundamental;
        const FineTake take = testsupport::MakeFineTake(r);
        const double f1 = t.f0 * std::sqrt(1.0 + t.b);
        double worst = 0;
        int counted = 0;
        for (const FineReading& reading : ReadAll(take.samples)) {
            // After the onset (0.1 s) by the longest span the refinement
            // reads (0.56 s): before it the note choice's coarser reading
            // stands in.
            if (static_cast<double>(reading.end) / 44100.0 < 0.7) continue;
            ASSERT_TRUE(reading.heard) << t.name << " at " << reading.end;
            worst = std::max(worst, std::abs(CentsBetween(reading.frequency, f1)));
            ++counted;
        }
        EXPECT_GT(counted, 10) << t.name;
        EXPECT_LT(worst, 0.02) << t.name;
    }
}

// Noise alone, at any level, and silence: no note.
TEST(FineReading, NoiseAndSilenceReadNone) {
    for (const FineNoise kind : {FineNoise::White, FineNoise::Pink, FineNoise::Brown}) {
        for (const double level : {3.0, 100.0, 3000.0, 12000.0}) {
            FineRecording r;
            r.seconds = 4;
            r.noise = kind;
            r.noiseRms = level;
            r.seed = static_cast<std::uint64_t>(level) + 17;
            const std::vector<FineReading> readings = ReadAll(testsupport::MakeFineTake(r).samples);
            int heard = 0;
            for (const FineReading& reading : readings) heard += reading.heard ? 1 : 0;
            EXPECT_LE(heard, 0) << static_cast<int>(kind) << " at " << level << ": " << heard
                                << " of " << readings.size();
        }
    }
    const std::vector<FineReading> silent = ReadAll(std::vector<std::int16_t>(44100, 0));
    for (const FineReading& reading : silent) {
        EXPECT_FALSE(reading.heard);
        EXPECT_EQ(reading.noteIndex, -1);
        EXPECT_EQ(reading.frequency, 0.0);
    }
}

// The same readings, bit for bit, whatever the chunks the stream comes in;
// one reading per 2048 samples, its span ending at the step.
TEST(FineReading, SameBitsWhateverTheChunksAndSpansEndAtEachStep) {
    FineRecording r = OneNote("D3", 146.832, 8e-5);
    r.seconds = 1.2;
    const FineTake take = testsupport::MakeFineTake(r);
    const std::vector<FineReading> reference = ReadAll(take.samples, take.samples.size());
    ASSERT_EQ(reference.size(), take.samples.size() / kFineStep);
    for (std::size_t i = 0; i < reference.size(); ++i) {
        EXPECT_EQ(reference[i].end, static_cast<std::int64_t>((i + 1) * kFineStep));
        EXPECT_GE(reference[i].start, 0);
        EXPECT_LT(reference[i].start, reference[i].end);
    }
    for (const std::size_t chunk : {1u, 7u, 441u, 2048u, 4097u}) {
        const std::vector<FineReading> readings = ReadAll(take.samples, chunk);
        ASSERT_EQ(readings.size(), reference.size()) << chunk;
        for (std::size_t i = 0; i < readings.size(); ++i) {
            const FineReading& a = readings[i];
            const FineReading& b = reference[i];
            EXPECT_TRUE(a.start == b.start && a.end == b.end && a.heard == b.heard &&
                        a.noteIndex == b.noteIndex &&
                        std::memcmp(&a.frequency, &b.frequency, sizeof(double)) == 0 &&
                        std::memcmp(&a.cents, &b.cents, sizeof(double)) == 0 &&
                        std::memcmp(&a.level, &b.level, sizeof(double)) == 0)
                << "chunk " << chunk << ", reading " << i;
        }
    }
}

// Reset forgets the stream: the readings after it are those of a fresh reader.
TEST(FineReading, ResetStartsAfresh) {
    const FineTake take = testsupport::MakeFineTake(OneNote("A2", 110.0, 5e-5));
    CFineReader reader;
    std::vector<FineReading> first, second;
    reader.Push(take.samples.data(), 30000, first);
    reader.Reset();
    reader.Push(take.samples.data(), take.samples.size(), second);
    const std::vector<FineReading> fresh = ReadAll(take.samples, take.samples.size());
    ASSERT_EQ(second.size(), fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        EXPECT_EQ(second[i].end, fresh[i].end);
        EXPECT_EQ(std::memcmp(&second[i].frequency, &fresh[i].frequency, sizeof(double)), 0) << i;
    }
}

// The note table follows A4: the same 440 Hz tone is A4 at 440, 7.85 cents
// flat of A4 at 442, and A#4 (466.164 Hz scaled by 415 / 440) 1.27 cents
// sharp at 415.
TEST(FineReading, NoteAndCentsFollowA4) {
    FineRecording r = OneNote("A4", 440.0, 0, FineNoise::None);
    r.notes[0].attackCents = 0;
    const FineTake take = testsupport::MakeFineTake(r);
    struct A4Case {
        std::int32_t a4;
        std::int32_t note;
        double reference;
    };
    for (const A4Case c : {A4Case{440, 49, 440.0}, A4Case{442, 49, 442.0},
                           A4Case{415, 50, 466.164 * 415.0 / 440.0}}) {
        int checked = 0;
        for (const FineReading& reading : ReadAll(take.samples, 441, c.a4)) {
            if (reading.start < 44100 / 5) continue;
            ASSERT_TRUE(reading.heard);
            EXPECT_EQ(reading.noteIndex, c.note);
            EXPECT_DOUBLE_EQ(reading.reference, c.reference);
            EXPECT_NEAR(reading.cents, CentsBetween(440.0, c.reference), 0.02);
            ++checked;
        }
        EXPECT_GT(checked, 10);
    }
}

struct CentsTextCase {
    double cents;
    const char* text;
};

TEST(FineReading, CentsTextRoundsHalfAwayFromZero) {
    const CentsTextCase cases[] = {
        {0.0, "0.0"},        {-0.0, "0.0"},   {0.04, "0.0"},      {-0.049, "0.0"},
        {0.05, "+0.1"},      {-0.05, "-0.1"}, {-0.4, "-0.4"},     {2.3, "+2.3"},
        {2.25, "+2.3"},      {-2.25, "-2.3"}, {2.249, "+2.2"},    {9.96, "+10.0"},
        {-49.95, "-50.0"},   {50.0, "+50.0"}, {123.44, "+123.4"}, {std::nan(""), "0.0"},
        {1e300, "+99999.9"},
    };
    for (const CentsTextCase& c : cases) {
        char buffer[kFineCentsTextSize];
        EXPECT_STREQ(FormatFineCents(c.cents, buffer), c.text) << c.cents;
    }
}

}  // namespace
