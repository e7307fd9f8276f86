/*
 * Synthesizes recordings of plucked strings, noise, hum and silence with known pitch, and scores
 * pitch readings against that truth. FineSet describes the recordings, MakeFineTake renders one to
 * 16-bit samples with a track of each note's first partial, the wave and JSON functions carry both
 * through files, and ScoreFine compares readings with the track. Randomness comes from the seeds
 * in the descriptions, so the order of the random draws is part of the result: an added draw
 * changes what follows it. Descriptions, takes and readings are matched by index alone, so their
 * vectors must stay parallel.
 */
#include "tests/support/FineSet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

namespace testsupport {

namespace {

constexpr double kPi = 3.141592653589793;
// Seconds between two points of a truth track; FrequencyAt computes its index from this same step.
constexpr double kTruthStep = 0.005;
// Partials are made up to this frequency (the fine reading low-passes at
// 4.5 kHz; a few more keep the sound honest).
constexpr double kHighestPartial = 8000;
constexpr int kMostPartials = 60;
// Samples between two updates of an oscillator's rotation.
constexpr int kRotationBlock = 32;

// SplitMix64: small, fast and the same everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed) : state(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Uniform() {  // (0, 1)
        // The top 53 bits fill a double's precision, and the added half keeps the result above 0,
        // so that the log in Gaussian stays finite.
        return (static_cast<double>(Next() >> 11) + 0.5) / 9007199254740992.0;
    }
    // Uses two draws for each value and keeps nothing back, so the generator's state alone decides
    // what comes next.
    double Gaussian() {  // Box-Muller
        const double u = Uniform(), v = Uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * kPi * v);
    }

private:
    std::uint64_t state;
};

// The factor on a partial's frequency t seconds after the onset: a glide that starts attackCents
// off and shrinks by a factor e in each attackTime, plus a sine vibrato. Six cents at t = 0 give
// 2^(6/1200) = 1.0035. The sound and the truth track both take their pitch from here, which keeps
// them together.
double PitchRatio(const FineNote& note, double t) {
    const double cents = note.attackCents * std::exp(-t / note.attackTime) +
                         note.vibratoCents * std::sin(2.0 * kPi * note.vibratoRate * t);
    return std::exp2(cents / 1200.0);
}

// One partial without the pitch movement, which AddNote applies on top.
struct PartialShape {
    double ratio;      // f_n / f0
    double amplitude;  // at the onset
    double decay;      // s
};

// Builds the note's partials from the lowest up and scales them together so that their power at
// the onset matches note.rms.
std::vector<PartialShape> Partials(const FineNote& note) {
    std::vector<PartialShape> partials;
    double power = 0;
    for (int n = 1; n <= kMostPartials; ++n) {
        const double nn = n;
        // Stiffness stretches the series: with an inharmonicity of 1e-4, partial 10 lies at 10 *
        // sqrt(1.01) = 10.05 times f0. The ratio grows with n, so the first partial above the
        // limit ends the list.
        const double ratio = nn * std::sqrt(1.0 + note.inharmonicity * nn * nn);
        if (ratio * note.f0 > kHighestPartial) break;
        // The pluck's comb; a small floor keeps no partial exactly silent.
        double amplitude = (std::abs(std::sin(nn * kPi * note.pluck)) + 0.02) / nn;
        if (n == 1) amplitude *= note.fundamental;
        // Higher partials die sooner: the fifth lasts half as long as the first, since 1 + 0.25 *
        // 4 = 2.
        const double decay = note.decay / (1.0 + 0.25 * (nn - 1.0));
        partials.push_back({ratio, amplitude, decay});
        power += amplitude * amplitude / 2.0;
    }
    // A sine of amplitude a has the power a * a / 2. Scaling comes after the first partial was
    // weakened, so a weak fundamental makes the others louder and the note's rms stays as asked.
    const double scale = note.rms / std::sqrt(power);
    for (PartialShape& p : partials) p.amplitude *= scale;
    return partials;
}

// Mean power t seconds after the onset. The partials differ in frequency, so their powers add, and
// power falls at twice the rate of amplitude, hence the 2 in the exponent.
double NotePower(const std::vector<PartialShape>& partials, double t) {
    double power = 0;
    for (const PartialShape& p : partials)
        power += p.amplitude * p.amplitude / 2.0 * std::exp(-2.0 * t / p.decay);
    return power;
}

// Adds the note to `out` from its onset up to `until`. Each partial is a point (re, im) turned by
// one complex multiplication per sample, so sine and cosine are computed only once per block. One
// random phase is drawn for each partial; a different number of partials therefore also changes
// the noise and dither drawn later from the same generator.
void AddNote(const FineNote& note, double until, std::vector<double>& out, Random& random) {
    const std::vector<PartialShape> partials = Partials(note);
    const auto first = static_cast<std::size_t>(std::lround(note.onset * kFineSetRate));
    const auto last =
        std::min(out.size(), static_cast<std::size_t>(std::lround(until * kFineSetRate)));
    const double fade = 0.02 * kFineSetRate;  // the damping hand
    for (const PartialShape& p : partials) {
        double phase = 2.0 * kPi * random.Uniform();
        double re = std::cos(phase), im = std::sin(phase);
        // Multiplied in at each sample, this gives exp(-t / decay), the law that NotePower
        // assumes.
        const double shrink = std::exp(-1.0 / (p.decay * kFineSetRate));
        double amplitude = p.amplitude;
        double wr = 1, wi = 0;
        for (std::size_t i = first; i < last; ++i) {
            const std::size_t j = i - first;
            if (j % kRotationBlock == 0) {
                // The pitch in the middle of the block, and the rotation
                // per sample that follows it; the phase is renormalized.
                const double t = (static_cast<double>(j) + kRotationBlock / 2.0) / kFineSetRate;
                const double step =
                    2.0 * kPi * note.f0 * p.ratio * PitchRatio(note, t) / kFineSetRate;
                wr = std::cos(step), wi = std::sin(step);
                // Rounding slowly changes the length of (re, im), which would be heard as a change
                // of loudness.
                const double norm = std::sqrt(re * re + im * im);
                re /= norm, im /= norm;
            }
            double gain = amplitude;
            const double left = static_cast<double>(last - i);
            // Only a note that stops before the recording does is faded, over its last 20 ms, with
            // a gain of 0.5 halfway. One that runs to the end of the buffer is simply cut there.
            if (last < out.size() && left < fade) gain *= left / fade;
            out[i] += gain * im;
            // The new real part waits in r because the next line still needs the old one.
            const double r = re * wr - im * wi;
            im = re * wi + im * wr;
            re = r;
            amplitude *= shrink;
        }
    }
}

// Makes `count` samples of noise scaled to an rms of 1 over the whole length, so that the caller's
// factor is the rms of what it adds.
std::vector<double> Noise(FineNoise kind, std::size_t count, Random& random) {
    std::vector<double> noise(count, 0.0);
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0, brown = 0;
    for (double& x : noise) {
        const double white = random.Gaussian();
        switch (kind) {
            case FineNoise::White:
                x = white;
                break;
            case FineNoise::Pink:  // Paul Kellet's refined filter
                b0 = 0.99886 * b0 + white * 0.0555179;
                b1 = 0.99332 * b1 + white * 0.0750759;
                b2 = 0.96900 * b2 + white * 0.1538520;
                b3 = 0.86650 * b3 + white * 0.3104856;
                b4 = 0.55000 * b4 + white * 0.5329522;
                b5 = -0.7616 * b5 - white * 0.0168980;
                // b6 is renewed only after this sum, so it brings in the white noise of the sample
                // before; swapping the two lines would change the filter.
                x = b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362;
                b6 = white * 0.115926;
                break;
            case FineNoise::Brown:  // leaky integration, a corner near 3.5 Hz
                brown = 0.9995 * brown + white;
                x = brown;
                break;
            case FineNoise::None:
                break;
        }
    }
    double power = 0;
    for (const double x : noise) power += x * x;
    power /= static_cast<double>(std::max<std::size_t>(count, 1));
    // Noise of kind None and an empty buffer have no power and are left as they are, without a
    // division by zero.
    if (power > 0) {
        const double scale = 1.0 / std::sqrt(power);
        for (double& x : noise) x *= scale;
    }
    return noise;
}

}  // namespace

// The track's points are evenly spaced, so the index comes from a division instead of a search. 12
// ms after the first point gives 2.4 steps: point 2 plus 0.4 of the way to point 3. Outside the
// track the nearest end's frequency holds, and an empty track gives 0.
double FineTruthNote::FrequencyAt(double t) const {
    if (times.empty()) return 0;
    if (t <= times.front()) return f1.front();
    if (t >= times.back()) return f1.back();
    const auto i = static_cast<std::size_t>((t - times.front()) / kTruthStep);
    const std::size_t j = std::min(i + 1, times.size() - 1);
    const double share = (t - times[i]) / kTruthStep;
    return f1[i] + (f1[j] - f1[i]) * share;
}

// Renders the notes first, then noise, hum and dither, all in units of one 16-bit step. The notes,
// noise and dither draw from one generator in that order.
FineTake MakeFineTake(const FineRecording& recording) {
    Random random(recording.seed);
    const auto count = static_cast<std::size_t>(std::lround(recording.seconds * kFineSetRate));
    std::vector<double> mix(count, 0.0);
    FineTake take;

    double noiseRms = recording.noiseRms;
    // With notes, the first note's rms and snrDb set the noise, and the recording's own noiseRms
    // is not used: an rms of 2000 at 40 dB gives noise of 20.
    if (!recording.notes.empty() && recording.noise != FineNoise::None) {
        noiseRms = recording.notes.front().rms / std::pow(10.0, recording.snrDb / 20.0);
    }
    // The quantization to 16 bits is the floor of a recording with no noise.
    const double noisePower = std::max(noiseRms * noiseRms, 1.0 / 12.0);

    for (std::size_t k = 0; k < recording.notes.size(); ++k) {
        const FineNote& note = recording.notes[k];
        double until = std::min(recording.seconds, note.onset + note.length);
        // A note gives way to the next one's onset, so the notes must be listed in order of onset,
        // and at most one sounds at a time.
        if (k + 1 < recording.notes.size()) until = std::min(until, recording.notes[k + 1].onset);
        AddNote(note, until, mix, random);

        FineTruthNote truth;
        truth.name = note.name;
        truth.onset = note.onset;
        const std::vector<PartialShape> partials = Partials(note);
        double end = until;
        // The truth ends where the note's power sinks to less than 12 dB above the noise, even
        // though the sound goes on to `until`. A note that starts 35 dB above the noise counts
        // until it has lost 23 dB.
        for (double t = 0; note.onset + t < until; t += kTruthStep) {
            if (NotePower(partials, t) < noisePower * std::pow(10.0, 1.2)) {
                end = note.onset + t;
                break;
            }
        }
        truth.end = end;
        // The truth is the first partial and not f0: this is the ratio that Partials gives for n =
        // 1.
        const double f1 = note.f0 * std::sqrt(1.0 + note.inharmonicity);
        // The track runs about one step past the end, so that FrequencyAt can still interpolate
        // there.
        for (double t = 0; note.onset + t <= end + kTruthStep; t += kTruthStep) {
            truth.times.push_back(note.onset + t);
            truth.f1.push_back(f1 * PitchRatio(note, t));
        }
        take.notes.push_back(std::move(truth));
    }

    if (recording.noise != FineNoise::None) {
        const std::vector<double> noise = Noise(recording.noise, count, random);
        for (std::size_t i = 0; i < count; ++i) mix[i] += noiseRms * noise[i];
    }
    // Mains hum at 50 Hz with two weaker harmonics. Its phases are fixed, so it takes no random
    // draws, and it does not count towards noisePower.
    if (recording.humLevel > 0) {
        for (std::size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / kFineSetRate;
            mix[i] += recording.humLevel * (std::sin(2.0 * kPi * 50.0 * t) +
                                            0.5 * std::sin(2.0 * kPi * 100.0 * t + 1.0) +
                                            0.3 * std::sin(2.0 * kPi * 150.0 * t + 2.0));
        }
    }
    // Rounded to 16 bits with a triangular dither of one step.
    take.samples.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The difference of two uniform draws lies between -1 and 1 and is mostly small. Without
        // noise and notes there is no dither, so a recording that has no hum either comes out as
        // exact zeros.
        const double dither = recording.noise == FineNoise::None && recording.notes.empty()
                                  ? 0.0
                                  : random.Uniform() - random.Uniform();
        const double v = std::round(mix[i] + dither);
        // Clamped before the cast, because converting a double outside the range of the integer
        // type is undefined.
        take.samples[i] = static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
    }
    return take;
}

namespace {

// Makes a note whose pluck point, attack and loudness vary with `variety`, which seeds a generator
// of its own and then moves on by one. The order of the draws below fixes which value each field
// gets. The decay follows the pitch: 3 s at 110 Hz, while B0 at 30.868 Hz would get 5.7 s and is
// held to 5.
FineNote Note(const char* name, double f0, double b, double onset, double length,
              std::uint64_t& variety) {
    Random random(variety++);
    FineNote note;
    note.name = name;
    note.f0 = f0;
    note.inharmonicity = b;
    note.onset = onset;
    note.length = length;
    note.pluck = 0.1 + 0.25 * random.Uniform();
    note.attackCents = 2.0 + 6.0 * random.Uniform();
    note.attackTime = 0.04 + 0.06 * random.Uniform();
    note.rms = 1500 + 3000 * random.Uniform();
    // Low strings ring longer.
    note.decay = std::clamp(3.0 * std::sqrt(110.0 / f0), 0.8, 5.0);
    return note;
}

struct Pitch {
    const char* name;
    double f0;
};

}  // namespace

// The full set has 47 recordings, the short one 14 of the same kinds. Seeds count up through
// `variety` as recordings are made, so one name can stand for different sounds in the two sets:
// pluck-D2-pink has seed 1007 in the full set and 1001 in the short one. A recording inserted in
// the middle changes those after it.
std::vector<FineRecording> FineSet(bool full) {
    std::vector<FineRecording> set;
    std::uint64_t variety = 1000;
    const Pitch strings[] = {
        {"B0", 30.868},  {"E1", 41.203},  {"A1", 55.0},     {"D2", 73.416},
        {"E2", 82.407},  {"A2", 110.0},   {"D3", 146.832},  {"G3", 195.998},
        {"B3", 246.942}, {"E4", 329.628}, {"A4", 440.0},    {"C5", 523.251},
        {"E5", 659.255}, {"A5", 880.0},   {"C6", 1046.502}, {"E6", 1318.51},
    };
    // Every third string leaves six: B0, D2, D3, E4, E5 and E6.
    const std::size_t stride = full ? 1 : 3;
    const double seconds = full ? 3.5 : 2.2;
    int index = 0;
    for (std::size_t i = 0; i < std::size(strings); i += stride, ++index) {
        // B from 1e-5 to 2.5e-4 across the strings and the noise in turn.
        const double b = 1e-5 * std::pow(25.0, static_cast<double>(i) / 15.0);
        for (const FineNoise noise : {FineNoise::White, FineNoise::Pink}) {
            // The short set takes one noise per string, white and pink in turn. `index` counts the
            // strings taken, not their places in the table.
            if (!full && (index % 2 == 0) != (noise == FineNoise::White)) continue;
            FineRecording r;
            r.name = std::string("pluck-") + strings[i].name +
                     (noise == FineNoise::White ? "-white" : "-pink");
            r.seconds = seconds;
            r.noise = noise;
            // Whole steps from 25 to 40 dB; the factor 7 scatters them so that the ratio does not
            // simply rise with pitch. E1 with pink noise gets (7 + 3) % 16 = 10, so 35 dB.
            r.snrDb =
                25.0 + 15.0 *
                           static_cast<double>((i * 7 + (noise == FineNoise::Pink ? 3 : 0)) % 16) /
                           15.0;
            // Taken before Note moves `variety` on, so the recording's seed equals the one its
            // note was varied with.
            r.seed = variety;
            // Starting at 0.3 s, a length of `seconds` reaches past the end, so the string rings
            // until the recording stops and is not faded.
            r.notes.push_back(Note(strings[i].name, strings[i].f0, b, 0.3, seconds, variety));
            set.push_back(r);
        }
    }
    {  // a bass over mains hum
        FineRecording r;
        r.name = "hum-A1";
        r.seconds = seconds;
        r.noise = FineNoise::White;
        r.snrDb = 35;
        r.seed = variety;
        r.notes.push_back(Note("A1", 55.0, 1.5e-4, 0.3, seconds, variety));
        // Set after Note, which draws the rms. The hum's 50 Hz lies close to this string's 55 Hz.
        r.humLevel = r.notes.back().rms * 0.1;
        set.push_back(r);
    }
    for (const Pitch p : {Pitch{"E2", 82.407}, Pitch{"A1", 55.0}}) {  // a weak fundamental
        // The short set keeps only E2 here, as A1 lies below 60 Hz.
        if (!full && p.f0 < 60) continue;
        FineRecording r;
        r.name = std::string("weak-") + p.name;
        r.seconds = seconds;
        r.noise = FineNoise::White;
        r.snrDb = 35;
        r.seed = variety;
        r.notes.push_back(Note(p.name, p.f0, 8e-5, 0.3, seconds, variety));
        r.notes.back().fundamental = 0.05;
        set.push_back(r);
    }
    {  // vibrato
        FineRecording r;
        r.name = "vibrato-A4";
        r.seconds = seconds;
        r.noise = FineNoise::White;
        r.snrDb = 35;
        r.seed = variety;
        r.notes.push_back(Note("A4", 440.0, 5e-5, 0.3, seconds, variety));
        // Four cents either way move 440 Hz by about 1 Hz, five times a second.
        r.notes.back().vibratoCents = 4;
        r.notes.back().vibratoRate = 5;
        set.push_back(r);
    }
    {  // strings plucked one after another
        FineRecording r;
        r.name = "sequence-guitar";
        r.noise = FineNoise::Pink;
        r.snrDb = 35;
        r.seed = variety;
        const Pitch guitar[] = {{"E2", 82.407},  {"A2", 110.0},   {"D3", 146.832},
                                {"G3", 195.998}, {"B3", 246.942}, {"E4", 329.628}};
        const std::size_t stride2 = full ? 1 : 2;
        // Each note lasts exactly until the next one starts, and the last stops 0.2 s before the
        // end, so they all get the damping fade. The short set plays E2, D3 and B3 in 5 seconds.
        double t = 0.3;
        for (std::size_t i = 0; i < std::size(guitar); i += stride2) {
            r.notes.push_back(Note(guitar[i].name, guitar[i].f0, 6e-5, t, 1.5, variety));
            t += 1.5;
        }
        r.seconds = t + 0.2;
        set.push_back(r);
    }
    // Noise alone at several levels, and silence.
    const FineNoise kinds[] = {FineNoise::White, FineNoise::Pink, FineNoise::Brown};
    const double levels[] = {30.0, 300.0, 3000.0};
    for (const FineNoise kind : kinds) {
        for (const double level : levels) {
            // The short set keeps the middle level for each kind of noise.
            if (!full && level != 300.0) continue;
            FineRecording r;
            r.name = std::string(kind == FineNoise::White  ? "noise-white-"
                                 : kind == FineNoise::Pink ? "noise-pink-"
                                                           : "noise-brown-") +
                     std::to_string(static_cast<int>(level));
            r.seconds = full ? 3.0 : 1.5;
            r.noise = kind;
            // With no notes to relate to, MakeFineTake uses this rms directly.
            r.noiseRms = level;
            r.seed = variety++;
            set.push_back(r);
        }
    }
    // Only the name and length are set; everything else keeps the defaults of FineRecording.
    FineRecording silence;
    silence.name = "silence";
    silence.seconds = 1.0;
    set.push_back(silence);
    return set;
}

namespace {

// Writes the lowest byte first whatever the machine's own byte order: 44100 is 0xAC44 and goes out
// in four bytes as 44 AC 00 00.
void PutLe(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The reverse of PutLe, starting from the highest byte.
std::uint32_t GetLe(const unsigned char* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

bool WriteFineWave(const std::string& path, const std::vector<std::int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    const auto data = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The size of all that follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for
    // the data chunk's header, then the samples.
    PutLe(out, 36 + data, 4);
    out.write("WAVEfmt ", 8);
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, 1, 2);  // mono
    // The rate is a literal here and in the bytes per second below (44100 * 2), so both have to
    // follow if kFineSetRate changes.
    PutLe(out, 44100, 4);
    PutLe(out, 88200, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    out.write("data", 4);
    PutLe(out, data, 4);
    for (const std::int16_t s : samples) PutLe(out, static_cast<std::uint16_t>(s), 2);
    return static_cast<bool>(out);
}

// Walks the chunks until it finds the samples, passing over kinds it does not know. `samples`
// changes only on success, but `rate` may already be set when a later chunk makes the call fail.
bool ReadFineWave(const std::string& path, std::vector<std::int16_t>& samples,
                  std::uint32_t& rate) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
        std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE") {
        return false;
    }
    std::size_t at = 12;
    bool format = false;
    while (at + 8 <= bytes.size()) {
        const std::string id(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                             bytes.begin() + static_cast<std::ptrdiff_t>(at) + 4);
        const std::uint32_t size = GetLe(&bytes[at + 4], 4);
        const std::size_t body = at + 8;
        // A chunk reaching past the end of the file is refused, except for the sample data, which
        // is read as far as it goes.
        if (body + size > bytes.size() && id != "data") return false;
        if (id == "fmt ") {
            if (size < 16 || GetLe(&bytes[body], 2) != 1 || GetLe(&bytes[body + 2], 2) != 1 ||
                GetLe(&bytes[body + 14], 2) != 16) {
                return false;  // 16-bit mono PCM only
            }
            rate = GetLe(&bytes[body + 4], 4);
            format = true;
        } else if (id == "data") {
            // The format must come first, since without it the samples' layout is unknown.
            if (!format) return false;
            const std::size_t n = std::min<std::size_t>(size, bytes.size() - body) / 2;
            samples.resize(n);
            for (std::size_t i = 0; i < n; ++i) {
                samples[i] = static_cast<std::int16_t>(
                    static_cast<std::uint16_t>(GetLe(&bytes[body + 2 * i], 2)));
            }
            return true;
        }
        // Chunks start at even offsets, so one of odd size is followed by a padding byte that its
        // size leaves out.
        at = body + size + (size & 1);
    }
    return false;
}

// Writes one object per recording, with its notes and their tracks as pairs of time and frequency.
// takes[i] must have been made from set[i].
std::string FineTruthJson(const std::vector<FineRecording>& set,
                          const std::vector<FineTake>& takes) {
    std::ostringstream out;
    // The stream's default of six significant digits would round 1046.502 Hz to 1046.5.
    out.precision(10);
    out << "[\n";
    for (std::size_t i = 0; i < set.size(); ++i) {
        out << "{\"file\": \"" << set[i].name << ".wav\", \"notes\": [";
        for (std::size_t k = 0; k < takes[i].notes.size(); ++k) {
            const FineTruthNote& n = takes[i].notes[k];
            out << (k ? ", " : "") << "{\"note\": \"" << n.name << "\", \"onset\": " << n.onset
                << ", \"end\": " << n.end << ", \"f1\": [";
            for (std::size_t j = 0; j < n.times.size(); ++j) {
                out << (j ? ", " : "") << "[" << n.times[j] << ", " << n.f1[j] << "]";
            }
            out << "]}";
        }
        out << "]}" << (i + 1 < set.size() ? ",\n" : "\n");
    }
    out << "]\n";
    return out.str();
}

namespace {

// Takes its own copy of the values because it sorts them.
double Percentile(std::vector<double> values, double share) {
    // Linear between order statistics, as numpy's default.
    if (values.empty()) return std::numeric_limits<double>::quiet_NaN();
    std::sort(values.begin(), values.end());
    // Four values at a share of 0.5 give position 1.5, halfway between the second and the third.
    const double position = share * static_cast<double>(values.size() - 1);
    const auto i = static_cast<std::size_t>(position);
    const std::size_t j = std::min(i + 1, values.size() - 1);
    return values[i] + (values[j] - values[i]) * (position - static_cast<double>(i));
}

}  // namespace

// Collects the readings of each note over all takes and reduces them to medians and shares at the
// end. readings[i] belongs to takes[i], and its entries must be in order of time for the latency
// to mean anything.
FineScore ScoreFine(const std::vector<FineTake>& takes,
                    const std::vector<std::vector<FineScoredReading>>& readings) {
    FineScore score;
    std::vector<double> errors, rates, latencies;
    std::size_t grossCount = 0, grossAll = 0;
    for (std::size_t i = 0; i < takes.size(); ++i) {
        const std::vector<FineScoredReading>& recs = readings[i];
        // A take without notes has no right answer, so a frequency read in it counts as a false
        // reading.
        if (takes[i].notes.empty()) {
            for (const FineScoredReading& r : recs) {
                ++score.quietSteps;
                if (r.frequency > 0) ++score.quietReadings;
            }
            continue;
        }
        for (const FineTruthNote& note : takes[i].notes) {
            ++score.notes;
            std::vector<FineScoredReading> inside;
            for (const FineScoredReading& r : recs) {
                // A reading belongs to the note that holds the middle of its span, and is compared
                // with the truth at that moment.
                const double c = (r.start + r.end) / 2;
                if (c >= note.onset && c <= note.end) inside.push_back(r);
            }
            std::size_t heard = 0;
            std::vector<std::pair<double, bool>> ok;
            for (const FineScoredReading& r : inside) {
                const double c = (r.start + r.end) / 2;
                const double truth = note.FrequencyAt(c);
                // Right means within 50 cents, half a semitone: about 427.5 to 452.9 Hz around
                // 440. The test for a frequency above 0 comes first and keeps log2 away from zero.
                const bool right =
                    r.frequency > 0 && std::abs(1200.0 * std::log2(r.frequency / truth)) <= 50;
                // Steps without a frequency are entered too, as not right, so a gap breaks a run
                // of right readings.
                ok.emplace_back(r.end, right);
                if (r.frequency <= 0) continue;
                ++heard;
                const double cents = 1200.0 * std::log2(r.frequency / truth);
                // The first 150 ms of a note are left out of the gross errors.
                if (c >= note.onset + 0.15) {
                    ++grossAll;
                    if (std::abs(cents) > 50) ++grossCount;
                }
                // Fine errors come only from the settled part of the note. Readings more than 50
                // cents off are left out here, as they already count in the gross share and would
                // swamp the median.
                if (c >= note.onset + 0.5 && c <= note.end - 0.1 && r.start >= note.onset &&
                    std::abs(cents) <= 50) {
                    errors.push_back(std::abs(cents));
                }
            }
            // Counts readings with a frequency, right or wrong: 20 of them in a note of 2 s give
            // 10 per second.
            rates.push_back(static_cast<double>(heard) / (note.end - note.onset));
            double latency = std::numeric_limits<double>::infinity();
            // The latency runs to the end of the first of three right readings in a row, so one
            // lucky hit does not count. With an onset at 0.3 and that reading ending at 0.42 it is
            // 0.12 s.
            for (std::size_t k = 0; k + 2 < ok.size(); ++k) {
                if (ok[k].second && ok[k + 1].second && ok[k + 2].second) {
                    latency = ok[k].first - note.onset;
                    break;
                }
            }
            if (!std::isfinite(latency)) ++score.notesNeverRead;
            latencies.push_back(latency);
        }
    }
    score.errorReadings = errors.size();
    score.medianCents = Percentile(errors, 0.5);
    score.p95Cents = Percentile(errors, 0.95);
    score.grossShare =
        grossAll ? static_cast<double>(grossCount) / static_cast<double>(grossAll) : 0.0;
    score.readingsPerSecond = Percentile(rates, 0.5);
    // The median covers only the notes that were read, since interpolating between infinities
    // gives NaN. The worst latency below does include the others, so a single note never read
    // makes it infinite.
    std::vector<double> finite;
    for (const double l : latencies) {
        if (std::isfinite(l)) finite.push_back(l);
    }
    score.latencyMedian =
        finite.empty() ? std::numeric_limits<double>::infinity() : Percentile(finite, 0.5);
    score.latencyWorst =
        latencies.empty() ? 0.0 : *std::max_element(latencies.begin(), latencies.end());
    return score;
}

}  // namespace testsupport
