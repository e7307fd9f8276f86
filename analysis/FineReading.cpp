// The fine reading, in three steps at every kFineStep samples:
//
// 1. The stream is low-passed and decimated to about 11 kHz by a linear-phase
//    windowed-sinc FIR filter, so the later steps handle a quarter of the
//    samples; a note's first partials all lie below 4 kHz.
// 2. The note is chosen by McLeod's normalized square difference function
//    (P. McLeod and G. Wyvill, "A smarter way to find pitch", ICMC 2005) over
//    the last 93 ms: the first key maximum within kKeyMaximumShare of the
//    highest, refined by a parabola. A check against the spectrum then moves
//    the choice an octave (or a twelfth) down when partials of the lower
//    note stand clearly above the noise, as with a weak fundamental.
// 3. The frequency is refined from the phase advance of each partial between
//    two Hann-windowed frames half a frame apart (J. C. Brown and M. S.
//    Puckette, "A high resolution fundamental frequency determination based
//    on phase changes of the Fourier transform", JASA 94(2), 1993), both
//    frames in one complex transform. The partials' frequencies are fitted
//    with the stiff string's law f_n = n f0 sqrt(1 + B n^2) (H. Fletcher,
//    "Normal vibration frequencies of a stiff piano string", JASA 36(1),
//    1964) by weighted least squares of (f_n / n)^2 against n^2, which gives
//    the first partial f1 = f0 sqrt(1 + B) with the inharmonicity included.
//
// Only IEEE additions, multiplications, divisions and square roots and the
// RoundedMath functions are used, in a fixed order, so a stream gives the
// same bits on every system whatever the chunks it is pushed in.
#include "analysis/FineReading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "analysis/Fft.h"
#include "analysis/NoteTable.h"
#include "analysis/PitchAnalyzer.h"
#include "analysis/RoundedMath.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kLn2 = 0.6931471805599453;

// The decimated rate aimed at, and the FIR filter that gets there.
constexpr std::uint32_t kDecimatedRate = 11025;
constexpr int kTaps = 64;
// Cut-off as a share of the decimated rate: 4.5 kHz at 11,025 Hz.
constexpr double kCutoffShare = 0.41;
// Partials above this share of the decimated rate are not used: the filter's
// transition band starts there.
constexpr double kHighestPartialShare = 0.36;

// Decimated samples kept: the longest refinement span (1.5 * 4096) and a
// step's worth more.
constexpr int kHistory = 8192;
constexpr int kHistoryMask = kHistory - 1;

// The note choice's window and transform (decimated samples).
constexpr int kChoiceWindow = 1024;
constexpr int kChoiceTransform = 2048;
constexpr double kLowestNote = 26.0;   // Hz, below A0 (27.5 Hz)
constexpr double kHighestNote = 4500;  // Hz, above C8 (4186 Hz)
constexpr double kKeyMaximumShare = 0.9;
// A key maximum below this is no note (noise, or a note's decay into it).
constexpr double kLeastClarity = 0.6;
// Just after an onset the refinement's long frames do not hold the note
// clearly yet; a choice this clear is given on its own then.
constexpr double kChoiceAloneClarity = 0.9;

// The refinement's frame lengths: the smallest power of two that holds
// kPeriodsPerFrame periods, so partials lie at least that many bins apart.
constexpr int kShortestFrame = 1024;
constexpr int kLongestFrame = 4096;
constexpr double kPeriodsPerFrame = 12.0;
constexpr int kMostPartials = 12;
// A partial counts when its peak stands this many times above the median of
// the bins around it (15 dB in amplitude); the strongest must stand
// kLeastPeakRatio above it for a note to be heard at all.
constexpr double kPartialRatio = 5.6;
constexpr double kLeastPeakRatio = 10.0;
// A partial more than this many cents from the fitted law is dropped.
constexpr double kMostResidualCents = 20.0;
// A refinement further than this from the choice is not trusted (the frames
// still hold the note before); the choice's own estimate is given instead.
constexpr double kMostRefinementCents = 30.0;
// A partial of a lower note must lie this close to where the fitted law puts
// it to move the choice down.
constexpr double kSubPartialCents = 10.0;

// Cents per unit of ln(ratio).
constexpr double kCentsPerNeper = 1200.0 / kLn2;

double Square(double x) {
    return x * x;
}

// The cents of `ratio` near 1 without a logarithm, for thresholds only.
double RoughCents(double ratio) {
    return (ratio - 1.0) * kCentsPerNeper;
}

double AbsoluteValue(double x) {
    return x < 0 ? -x : x;
}

struct Partial {
    double n = 0;          // partial number
    double frequency = 0;  // Hz
    double weight = 0;
};

// What the note choice finds.
struct Choice {
    double frequency = 0;  // Hz; 0 when no note
    double clarity = 0;
};

// The spectrum of one pair of frames, as the refinement reads it.
struct FramePair {
    int length = 0;  // M
    double binHz = 0;
    std::vector<double> magnitude;  // |A[k]| + |B[k]|, k < M / 2
    std::vector<double> newest;     // |B[k]|
    std::vector<double> advance;    // phase advance beyond k * pi, (-pi, pi]
};

}  // namespace

struct CFineReader::State {
    std::uint32_t rate = kFineSampleRate;
    int factor = 4;
    double decimatedRate = 11025;

    std::array<double, kTaps> filter{};
    std::array<double, 2 * kTaps> input{};  // each sample twice, so a window is contiguous
    int inputPosition = 0;
    int phase = 0;

    std::vector<double> history = std::vector<double>(kHistory, 0.0);
    std::int64_t decimatedCount = 0;
    std::int64_t pushed = 0;
    std::int64_t sinceStep = 0;
    std::int32_t shownNote = -1;  // the last reading's note
    int lastNote = -1;            // the last note read, through readings of none
    std::int64_t changeAt = -1;   // decimated sample where the last change of note may lie

    std::int32_t a4 = 440;
    double noteTable[kNoteCount] = {};

    // One transform object per length, so that none rebuilds its tables.
    CFft choiceFft;
    std::array<CFft, 3> frameFft;
    std::array<std::vector<double>, 3> hann;
    std::vector<double> re, im;
    FramePair pair;

    void BuildFilter();
    void BuildNoteTable();
    void Clear();
    void Append(double sample);
    double Decimated(std::int64_t index) const {
        return index < 0 ? 0.0 : history[static_cast<std::size_t>(index & kHistoryMask)];
    }
    std::int64_t InputStartOf(std::int64_t decimatedIndex) const;
    Choice Choose();
    void TransformFrames(int length);
    bool FindPartial(double expected, const std::vector<double>& spectrum, double& frequency,
                     double& magnitude, double& floor) const;
    bool Refine(double estimate, double& f1, double& strength, int& frameLength, double& searched,
                int depth = 0);
    bool LowerNoteHeard(double n, double f1, double b) const;
    int NearestNote(double frequency) const;
    FineReading Read();
};

void CFineReader::State::BuildFilter() {
    if (factor == 1) return;
    // A windowed sinc (Blackman window), normalized to unit gain at DC.
    const double cutoff = kCutoffShare / static_cast<double>(factor);  // cycles per input sample
    double sum = 0;
    for (int j = 0; j < kTaps; ++j) {
        const double t = static_cast<double>(j) - static_cast<double>(kTaps - 1) / 2.0;
        const double x = 2.0 * kPi * cutoff * t;
        const double sinc = RoundedSin(x) / (kPi * t);
        const double w = 2.0 * kPi * static_cast<double>(j) / static_cast<double>(kTaps - 1);
        const double blackman = 0.42 - 0.5 * RoundedCos(w) + 0.08 * RoundedCos(2.0 * w);
        filter[static_cast<std::size_t>(j)] = sinc * blackman;
        sum += filter[static_cast<std::size_t>(j)];
    }
    for (double& h : filter) h = h / sum;
}

void CFineReader::State::BuildNoteTable() {
    const double ratio = static_cast<double>(a4) / 440.0;
    for (int i = 0; i < kNoteCount; ++i) noteTable[i] = ratio * baseNoteTable[i];
}

void CFineReader::State::Clear() {
    input.fill(0.0);
    inputPosition = 0;
    phase = 0;
    std::fill(history.begin(), history.end(), 0.0);
    decimatedCount = 0;
    pushed = 0;
    sinceStep = 0;
    shownNote = -1;
    lastNote = -1;
    changeAt = -1;
}

void CFineReader::State::Append(double sample) {
    ++pushed;
    if (factor == 1) {
        history[static_cast<std::size_t>(decimatedCount & kHistoryMask)] = sample;
        ++decimatedCount;
        return;
    }
    input[static_cast<std::size_t>(inputPosition)] = sample;
    input[static_cast<std::size_t>(inputPosition + kTaps)] = sample;
    inputPosition = (inputPosition + 1) % kTaps;
    if (++phase < factor) return;
    phase = 0;
    // The window oldest to newest starts at inputPosition; the filter is
    // symmetric, so its order does not matter.
    const double* x = input.data() + inputPosition;
    double sum = 0;
    for (int j = 0; j < kTaps; ++j) sum += filter[static_cast<std::size_t>(j)] * x[j];
    history[static_cast<std::size_t>(decimatedCount & kHistoryMask)] = sum;
    ++decimatedCount;
}

std::int64_t CFineReader::State::InputStartOf(std::int64_t decimatedIndex) const {
    // Decimated sample m is made from input samples up to (m + 1) * factor - 1.
    const std::int64_t taps = factor == 1 ? 1 : kTaps;
    return std::max<std::int64_t>(0, (decimatedIndex + 1) * factor - taps);
}

Choice CFineReader::State::Choose() {
    const double fs = decimatedRate;
    const std::int64_t first = decimatedCount - kChoiceWindow;
    re.assign(kChoiceTransform, 0.0);
    im.assign(kChoiceTransform, 0.0);
    double energy = 0;
    for (int j = 0; j < kChoiceWindow; ++j) {
        re[static_cast<std::size_t>(j)] = Decimated(first + j);
        energy += Square(re[static_cast<std::size_t>(j)]);
    }
    // Below about one least significant bit of the 16-bit stream: silence.
    if (energy < static_cast<double>(kChoiceWindow)) return {};

    // The autocorrelation as the inverse transform of the power spectrum.
    std::vector<double> x(re.begin(), re.begin() + kChoiceWindow);
    choiceFft.Forward(kChoiceTransform, re.data(), im.data());
    for (int k = 0; k < kChoiceTransform; ++k) {
        const auto i = static_cast<std::size_t>(k);
        re[i] = re[i] * re[i] + im[i] * im[i];
        im[i] = 0;
    }
    choiceFft.Transform(1, kChoiceTransform, re.data(), im.data());

    const int minLag = std::max(2, static_cast<int>(fs / kHighestNote));
    const int maxLag = std::min(kChoiceWindow / 2, static_cast<int>(fs / kLowestNote) + 1);
    std::vector<double> nsdf(static_cast<std::size_t>(maxLag + 2), 0.0);
    double m = 2.0 * energy;
    const double scale = static_cast<double>(kChoiceTransform);
    for (int tau = 0; tau <= maxLag + 1; ++tau) {
        if (tau > 0) {
            m = m - Square(x[static_cast<std::size_t>(tau - 1)]) -
                Square(x[static_cast<std::size_t>(kChoiceWindow - tau)]);
        }
        nsdf[static_cast<std::size_t>(tau)] =
            m > 0 ? 2.0 * re[static_cast<std::size_t>(tau)] * scale / m : 0.0;
    }

    // Key maxima: the highest point between each positive-going zero
    // crossing and the next negative-going one.
    struct Key {
        int lag;
        double value;
    };
    std::vector<Key> keys;
    double highest = 0;
    int tau = 1;
    while (tau <= maxLag && nsdf[static_cast<std::size_t>(tau)] > 0) ++tau;  // past lag 0's lobe
    while (tau <= maxLag) {
        while (tau <= maxLag && nsdf[static_cast<std::size_t>(tau)] <= 0) ++tau;
        if (tau > maxLag) break;
        Key key{tau, nsdf[static_cast<std::size_t>(tau)]};
        while (tau <= maxLag && nsdf[static_cast<std::size_t>(tau)] > 0) {
            if (nsdf[static_cast<std::size_t>(tau)] > key.value)
                key = {tau, nsdf[static_cast<std::size_t>(tau)]};
            ++tau;
        }
        if (key.lag >= minLag && key.lag < maxLag) {
            keys.push_back(key);
            highest = std::max(highest, key.value);
        }
    }
    if (keys.empty() || highest < kLeastClarity) return {};
    for (const Key& key : keys) {
        if (key.value < kKeyMaximumShare * highest) continue;
        const double a = nsdf[static_cast<std::size_t>(key.lag - 1)];
        const double b = nsdf[static_cast<std::size_t>(key.lag)];
        const double c = nsdf[static_cast<std::size_t>(key.lag + 1)];
        const double den = a - 2.0 * b + c;
        double offset = den < 0 ? 0.5 * (a - c) / den : 0.0;
        offset = std::clamp(offset, -0.5, 0.5);
        const double lag = static_cast<double>(key.lag) + offset;
        const double peak = b - 0.25 * (a - c) * offset;
        return {fs / lag, std::min(1.0, peak)};
    }
    return {};
}

void CFineReader::State::TransformFrames(int length) {
    // Frame A ends half a frame before the newest sample, frame B at it; A
    // is the real part and B the imaginary part of one transform, and the
    // two spectra are separated by their symmetry.
    const int half = length / 2;
    const std::size_t slot = length == 1024 ? 0 : (length == 2048 ? 1 : 2);
    std::vector<double>& window = hann[slot];
    if (window.empty()) {
        window.resize(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i) {
            window[static_cast<std::size_t>(i)] =
                0.5 -
                0.5 * RoundedCos(2.0 * kPi * static_cast<double>(i) / static_cast<double>(length));
        }
    }
    re.assign(static_cast<std::size_t>(length), 0.0);
    im.assign(static_cast<std::size_t>(length), 0.0);
    const std::int64_t firstB = decimatedCount - length;
    const std::int64_t firstA = firstB - half;
    for (int i = 0; i < length; ++i) {
        const auto u = static_cast<std::size_t>(i);
        re[u] = window[u] * Decimated(firstA + i);
        im[u] = window[u] * Decimated(firstB + i);
    }
    frameFft[slot].Forward(length, re.data(), im.data());

    pair.length = length;
    pair.binHz = decimatedRate / static_cast<double>(length);
    pair.magnitude.assign(static_cast<std::size_t>(half), 0.0);
    pair.advance.assign(static_cast<std::size_t>(half), 0.0);
    pair.newest.assign(static_cast<std::size_t>(half), 0.0);
    for (int k = 1; k < half; ++k) {
        const auto u = static_cast<std::size_t>(k);
        const auto v = static_cast<std::size_t>(length - k);
        // A = (Z[k] + conj Z[M-k]) / 2, B = (Z[k] - conj Z[M-k]) / 2i.
        const double ar = 0.5 * (re[u] + re[v]);
        const double ai = 0.5 * (im[u] - im[v]);
        const double br = 0.5 * (im[u] + im[v]);
        const double bi = 0.5 * (re[v] - re[u]);
        // B conj(A): its angle is the phase advance over half a frame, which
        // for bin k alone is k * pi; the sign flip on odd k takes that off.
        double pr = br * ar + bi * ai;
        double pi = bi * ar - br * ai;
        if (k % 2 != 0) pr = -pr, pi = -pi;
        pair.advance[u] = PlainAtan2(pi, pr);
        pair.newest[u] = std::sqrt(br * br + bi * bi);
        pair.magnitude[u] = std::sqrt(ar * ar + ai * ai) + pair.newest[u];
    }
}

bool CFineReader::State::FindPartial(double expected, const std::vector<double>& spectrum,
                                     double& frequency, double& magnitude, double& floor) const {
    const int half = pair.length / 2;
    const double center = expected / pair.binHz;
    const double reach = 1.5 + 0.02 * center;
    const int low = std::max(2, static_cast<int>(center - reach));
    const int high = std::min(half - 3, static_cast<int>(center + reach) + 1);
    if (low > high) return false;
    int best = low;
    for (int k = low; k <= high; ++k) {
        if (spectrum[static_cast<std::size_t>(k)] > spectrum[static_cast<std::size_t>(best)])
            best = k;
    }
    const auto b = static_cast<std::size_t>(best);
    if (spectrum[b] < spectrum[b - 1] || spectrum[b] < spectrum[b + 1]) return false;
    // The floor: the median of the bins 3 to 8 away on either side.
    std::array<double, 12> around{};
    std::size_t count = 0;
    for (int d = 3; d <= 8; ++d) {
        for (const int k : {best - d, best + d}) {
            if (k >= 1 && k < half) around[count++] = spectrum[static_cast<std::size_t>(k)];
        }
    }
    // An insertion sort: few values, all finite.
    for (std::size_t i = 1; i < count; ++i) {
        const double v = around[i];
        std::size_t j = i;
        while (j > 0 && around[j - 1] > v) {
            around[j] = around[j - 1];
            --j;
        }
        around[j] = v;
    }
    floor = count == 0 ? 0.0
                       : (count % 2 ? around[count / 2]
                                    : 0.5 * (around[count / 2 - 1] + around[count / 2]));
    magnitude = spectrum[b];
    // The phase advance beyond the bin's own, in bins: d = M / 2, so one
    // bin of frequency advances the phase by pi.
    frequency = (static_cast<double>(best) + pair.advance[b] / kPi) * pair.binHz;
    return true;
}

bool CFineReader::State::Refine(double estimate, double& f1, double& strength, int& frameLength,
                                double& searched, int depth) {
    searched = estimate;
    const double fs = decimatedRate;
    int length = kShortestFrame;
    while (length < kLongestFrame && static_cast<double>(length) < kPeriodsPerFrame * fs / estimate)
        length *= 2;
    frameLength = length;
    TransformFrames(length);

    std::array<Partial, kMostPartials> partials{};
    int count = 0;
    double a = Square(estimate);  // the law's f0^2
    double b = 0;                 // f0^2 B
    double top = 0;
    const double highestPartial = kHighestPartialShare * fs;
    for (int n = 1; n <= kMostPartials; ++n) {
        const double nn = static_cast<double>(n);
        const double expected = nn * std::sqrt(a + b * nn * nn);
        if (expected > highestPartial) break;
        double frequency = 0, magnitude = 0, floor = 0;
        if (!FindPartial(expected, pair.magnitude, frequency, magnitude, floor)) continue;
        const double ratio = floor > 0 ? magnitude / floor : 1e9;
        if (ratio < kPartialRatio) continue;
        if (AbsoluteValue(RoughCents(frequency / expected)) > 3.0 * kMostResidualCents + 30.0)
            continue;
        top = std::max(top, ratio);
        partials[static_cast<std::size_t>(count++)] = {nn, frequency,
                                                       nn * nn * Square(std::min(ratio, 1e4))};
        // Follow the partials found so far, so the next one is looked for
        // where the law puts it.
        if (count == 1) {
            a = Square(frequency / nn);
        }
    }
    if (count == 0 || top < kLeastPeakRatio) return false;
    // Only every second (or third) partial found: the note is that many
    // times higher than the choice (its lag was a multiple of the period).
    int common = static_cast<int>(partials[0].n);
    for (int i = 1; i < count; ++i)
        common = std::gcd(common, static_cast<int>(partials[static_cast<std::size_t>(i)].n));
    if (common > 1 && depth < 2)
        return Refine(estimate * common, f1, strength, frameLength, searched, depth + 1);

    // Weighted least squares of y = (f_n / n)^2 = a + b n^2, dropping the
    // partial furthest from the law while it is further than allowed.
    for (;;) {
        double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (int i = 0; i < count; ++i) {
            const Partial& p = partials[static_cast<std::size_t>(i)];
            const double x = p.n * p.n;
            const double y = Square(p.frequency / p.n);
            sw += p.weight;
            sx += p.weight * x;
            sy += p.weight * y;
            sxx += p.weight * x * x;
            sxy += p.weight * x * y;
        }
        const double det = sw * sxx - sx * sx;
        if (count >= 2 && det > 1e-9 * sw * sxx) {
            b = (sw * sxy - sx * sy) / det;
            a = (sy - b * sx) / sw;
            if (b < 0) {  // a string is not compressed: no stretch at all
                b = 0;
                a = sy / sw;
            }
        } else {
            b = 0;
            a = sy / sw;
        }
        int worst = -1;
        double worstCents = kMostResidualCents;
        for (int i = 0; i < count; ++i) {
            const Partial& p = partials[static_cast<std::size_t>(i)];
            const double model = p.n * std::sqrt(a + b * p.n * p.n);
            const double cents = AbsoluteValue(RoughCents(p.frequency / model));
            if (cents > worstCents) worstCents = cents, worst = i;
        }
        if (worst < 0 || count == 1) break;
        partials[static_cast<std::size_t>(worst)] = partials[static_cast<std::size_t>(count - 1)];
        --count;
    }
    f1 = std::sqrt(a + b);
    strength = top;
    // A lower note whose partials lie between these: the choice took an
    // octave (or a twelfth) above it.
    for (const double divisor : {2.0, 3.0}) {
        if (LowerNoteHeard(divisor, f1, b / a)) {
            const double lower = std::sqrt(a) / divisor;
            if (lower < kLowestNote || depth >= 2) break;
            return Refine(lower, f1, strength, frameLength, searched, depth + 1);
        }
    }
    return true;
}

bool CFineReader::State::LowerNoteHeard(double divisor, double f1, double stretch) const {
    // The partials m / divisor (m not a multiple of divisor) of the fitted
    // law, where a note divisor times lower has partials of its own.
    const double f0 = f1 / std::sqrt(1.0 + stretch);
    int found = 0;
    int checkable = 0;
    for (int m = 1; m <= 5; ++m) {
        if (m % static_cast<int>(divisor) == 0) continue;
        const double n = static_cast<double>(m) / divisor;
        const double expected = n * f0 * std::sqrt(1.0 + stretch * n * n);
        if (expected > kHighestPartialShare * decimatedRate || expected / pair.binHz < 3.0)
            continue;
        // The expected bin and its neighbours must hold a peak of its own.
        const auto k = static_cast<int>(expected / pair.binHz + 0.5);
        int best = k;
        for (const int j : {k - 1, k + 1}) {
            if (pair.magnitude[static_cast<std::size_t>(j)] >
                pair.magnitude[static_cast<std::size_t>(best)])
                best = j;
        }
        double frequency = 0, magnitude = 0, floor = 0;
        // In the newest frame alone: just after a note change the older
        // frame may still hold a note whose partials fall here.
        if (!FindPartial(static_cast<double>(best) * pair.binHz, pair.newest, frequency, magnitude,
                         floor)) {
            continue;
        }
        if (floor > 0 && magnitude / floor < kPartialRatio) continue;
        if (AbsoluteValue(RoughCents(frequency / expected)) > kSubPartialCents) continue;
        ++found;
    }
    // One partial in the right place can be chance (noise, a hum): two are
    // asked for where two can be seen.
    return found >= std::min(2, checkable) && found > 0;
}

int CFineReader::State::NearestNote(double frequency) const {
    // Between the geometric midpoints of its neighbours.
    int index = 0;
    while (index + 1 < kNoteCount &&
           frequency * frequency > noteTable[index] * noteTable[index + 1])
        ++index;
    return index;
}

FineReading CFineReader::State::Read() {
    FineReading reading;
    reading.end = pushed;
    reading.start = InputStartOf(decimatedCount - kChoiceWindow);
    const std::int32_t before = shownNote;
    shownNote = -1;  // until a note is read below
    const Choice choice = Choose();
    if (choice.frequency <= 0) return reading;

    double f1 = 0, strength = 0;
    int frameLength = 0;
    double searched = 0;
    bool refined = false;
    if (Refine(choice.frequency, f1, strength, frameLength, searched)) {
        // A refinement far from where it looked is not trusted: the frames
        // still hold what sounded before, and the choice is given. It may
        // have looked an octave or a twelfth away from the choice, when the
        // partials said so.
        refined = AbsoluteValue(RoughCents(f1 / searched)) <= kMostRefinementCents;
    } else if (choice.clarity < kChoiceAloneClarity) {
        return reading;
    }
    double frequency = refined ? f1 : choice.frequency;
    int index = NearestNote(frequency);
    // After a change of note the refinement waits until its frames lie
    // after the change; until then the choice's short window is read.
    if (index != lastNote && lastNote >= 0) changeAt = decimatedCount - kChoiceWindow;
    lastNote = index;
    if (refined && decimatedCount - frameLength - frameLength / 2 < changeAt) {
        refined = false;
        frequency = choice.frequency;
        index = NearestNote(frequency);
    }
    if (refined) reading.start = InputStartOf(decimatedCount - frameLength - frameLength / 2);
#ifdef FINE_DEBUG
    std::fprintf(stderr, "%.3f choice %.3f clarity %.3f refined %.3f M %d\n",
                 static_cast<double>(pushed) / rate, choice.frequency, choice.clarity, f1,
                 frameLength);
#endif

    if (index < 1 || index > 88) return reading;
    // A note that follows another is shown from its second reading on: the
    // first one's frames straddle the change and may belong to neither.
    shownNote = index;
    if (before >= 0 && before != index) return reading;
    reading.heard = true;
    reading.frequency = frequency;
    reading.noteIndex = index;
    reading.reference = noteTable[index];
    reading.cents = kCentsPerNeper * RoundedLog(frequency / noteTable[index]);
    reading.level = choice.clarity;
    return reading;
}

CFineReader::CFineReader(std::uint32_t sampleRate) : state(std::make_unique<State>()) {
    State& s = *state;
    s.rate = sampleRate == 0 ? kFineSampleRate : sampleRate;
    s.factor = std::max<int>(1, static_cast<int>(s.rate / kDecimatedRate));
    s.decimatedRate = static_cast<double>(s.rate) / static_cast<double>(s.factor);
    s.BuildFilter();
    s.BuildNoteTable();
}

CFineReader::~CFineReader() = default;

void CFineReader::SetA4Frequency(std::int32_t hz) {
    state->a4 = hz;
    state->BuildNoteTable();
}

void CFineReader::Reset() {
    state->Clear();
}

void CFineReader::Push(const std::int16_t* samples, std::size_t count,
                       std::vector<FineReading>& out) {
    State& s = *state;
    for (std::size_t i = 0; i < count; ++i) {
        s.Append(static_cast<double>(samples[i]));
        if (++s.sinceStep == kFineStep) {
            s.sinceStep = 0;
            out.push_back(s.Read());
        }
    }
}

std::uint32_t CFineReader::SampleRate() const {
    return state->rate;
}

const char* FormatFineCents(double cents, char* buffer) {
    // Tenths, rounded half away from zero; 99,999.9 at most either way.
    double magnitude = cents < 0 ? -cents : cents;
    if (!(magnitude == magnitude)) magnitude = 0;  // NaN shows as in tune
    const double tenths = std::min(magnitude * 10.0, 999999.0);
    double whole = std::floor(tenths);
    if (tenths - whole >= 0.5) whole += 1.0;
    auto value = static_cast<std::int32_t>(whole);
    if (value == 0) {
        std::snprintf(buffer, kFineCentsTextSize, "0.0");
        return buffer;
    }
    // Digits written from the right: tenths, the point, then the whole cents.
    char digits[kFineCentsTextSize];
    int length = 0;
    digits[length++] = static_cast<char>('0' + value % 10);
    digits[length++] = '.';
    value /= 10;
    do {
        digits[length++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    digits[length++] = cents < 0 ? '-' : '+';
    for (int i = 0; i < length; ++i) buffer[i] = digits[length - 1 - i];
    buffer[length] = '\0';
    return buffer;
}
