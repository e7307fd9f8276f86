/*
 * Turns a block of samples into a byte spectrum and picks a note from such a spectrum.
 * ByteSpectrum windows the samples, passes them to the forward Transform with a zero imaginary
 * part and keeps a logarithmic byte for each bin of the lower half. Transform builds its sine
 * table and bit-reversed order anew at each call, so no state is shared and no call has to come
 * first. Detect stands apart and reads just the bytes and tables its caller hands in.
 */
#include "reference/ReferenceEngine.h"

#include <quadmath.h>

#include <cmath>

namespace reference {

namespace {
constexpr double kPi = 3.141592653589793;

// The sine, cosine and logarithm rounded once from quadruple precision: an
// implementation independent of the engine's, and the same on every system,
// as the engine's must be.
double Sin(double x) {
    return static_cast<double>(sinq(static_cast<__float128>(x)));
}
double Cos(double x) {
    return static_cast<double>(cosq(static_cast<__float128>(x)));
}
double Log(double x) {
    return static_cast<double>(logq(static_cast<__float128>(x)));
}
}  // namespace

std::vector<double> SinTable(int n) {
    // The extra quarter lets a cosine be read as the sine n / 4 entries further on, with no index
    // wrapping.
    std::vector<double> table(static_cast<std::size_t>(n + n / 4));
    const int half = n / 2;
    const int quarter = n / 4;
    const int eighth = n / 8;
    // With a = 2 pi / n, dc starts as 1 - cos(a) and ds as sin(a). Adding t times the newest value
    // to each difference gives the next one, so no further sine is computed. Reordering these
    // steps would change the rounding.
    double t = Sin(kPi / n);
    double dc = 2 * t * t;
    double ds = std::sqrt(dc * (2 - dc));
    t = 2 * dc;
    table[quarter] = 1.0;
    double c = 1.0;
    table[0] = 0.0;
    double s = 0.0;
    for (int i = 1; i < eighth; i++) {
        c = c - dc;
        dc = dc + t * c;
        s = s + ds;
        ds = ds - t * s;
        table[i] = s;
        table[quarter - i] = c;
    }
    // For n below 8 this entry is table[0], which must stay zero.
    if (eighth != 0) table[eighth] = std::sqrt(0.5);
    for (int i = 0; i < quarter; i++) table[half - i] = table[i];
    // Must run upwards: from i = half on it reads entries this same loop has written.
    for (int i = 0; i < half + quarter; i++) table[i + half] = -table[i];
    return table;
}

std::vector<int> BitReverse(int n) {
    std::vector<int> table(static_cast<std::size_t>(n));
    const int half = n / 2;
    int j = 0;
    for (int i = 0; i < n; i++) {
        table[i] = j;
        // Leaves before the carry loop sees j with all bits set, where k would reach 0 and the
        // loop would never end.
        if (i + 1 == n) break;
        // Adds one to j from the top bit down, carrying to the right. For n = 8, j = 6 loses 4,
        // then 2, and gains 1, so the order runs 0, 4, 2, 6, 1, 5, 3, 7. This needs n to be a
        // power of two.
        int k = half;
        while (k <= j) {
            j = j - k;
            k = k / 2;
        }
        j = j + k;
    }
    return table;
}

void Transform(int inverse, int n, double* x, double* y) {
    const std::vector<double> sinTable = SinTable(n);
    const std::vector<int> bitReverse = BitReverse(n);
    const int quarter = n / 4;
    for (int i = 0; i < n; i++) {
        const int j = bitReverse[i];
        // Swaps each pair once; without the test the second visit would undo the first.
        if (i < j) {
            double t = x[i];
            x[i] = x[j];
            x[j] = t;
            t = y[i];
            y[i] = y[j];
            y[j] = t;
        }
    }
    // Each pass joins finished transforms of length k into ones of 2k, stepping d entries through
    // the sine table.
    for (int k = 1; k < n; k = 2 * k) {
        int h = 0;
        const int k2 = 2 * k;
        const int d = n / k2;
        for (int j = 0; j < k; j++) {
            const double c = sinTable[h + quarter];
            const double s = inverse ? -sinTable[h] : sinTable[h];
            for (int i = j; i < n; i += k2) {
                const int ik = i + k;
                const double dx = s * y[ik] + c * x[ik];
                const double dy = c * y[ik] - s * x[ik];
                // The difference is stored first because x[i] and y[i] are still needed unchanged.
                x[ik] = x[i] - dx;
                x[i] = x[i] + dx;
                y[ik] = y[i] - dy;
                y[i] = y[i] + dy;
            }
            h = h + d;
        }
    }
    if (!inverse) {
        for (int i = 0; i < n; i++) {
            x[i] = x[i] / n;
            y[i] = y[i] / n;
        }
    }
}

std::vector<double> HammingWindow(int n) {
    std::vector<double> w(static_cast<std::size_t>(n));
    // Dividing by n - 1 puts both ends of the window at 0.54 - 0.46 = 0.08, and needs n of at
    // least 2.
    const double step = (2.0 * kPi) / static_cast<double>(n - 1);
    for (int j = 0; j < n; j++) w[j] = 0.54 - Cos(j * step) * 0.46;
    return w;
}

std::vector<BYTE> ByteSpectrum(const std::int16_t* samples, int n) {
    const std::vector<double> window = HammingWindow(n);
    std::vector<double> re(static_cast<std::size_t>(n));
    std::vector<double> im(static_cast<std::size_t>(n));
    for (int i = 0; i < n; i++) {
        re[i] = samples[i] * window[i];
        im[i] = 0.0;
    }
    Transform(0, n, re.data(), im.data());
    std::vector<BYTE> bytes(static_cast<std::size_t>(n / 2));
    for (int i = 0; i < n / 2; i++) {
        const double magnitude = std::sqrt(re[i] * re[i] + im[i] * im[i]);
        // The added one maps silence to 0. A magnitude of 99 gives 40 ln 100 = 184.2, stored as
        // 184; the cap takes effect from about 586.
        double v = Log(magnitude + 1.0) * 40.0;
        if (v > 255.0) v = 255.0;
        bytes[i] = static_cast<BYTE>(static_cast<int>(v));
    }
    return bytes;
}

PitchResult Detect(const BYTE* spectrum, const std::int32_t* edges, std::int32_t noiseLevel,
                   double binWidth, const double* noteTable) {
    BYTE bandPeak[23];
    std::int32_t bandPeakBin[23];
    for (int b = 0; b < 23; b++) {
        // Starting at the noise level means just louder bins count, and on a tie the lowest bin
        // stays. The 23 bands need 24 edges.
        bandPeak[b] = static_cast<BYTE>(noiseLevel);
        bandPeakBin[b] = 0;
        for (int k = edges[b]; k < edges[b + 1]; k++) {
            if (spectrum[k] > bandPeak[b]) {
                bandPeak[b] = spectrum[k];
                bandPeakBin[b] = k;
            }
        }
    }
    // A noise level of 100 gives 250, which still fits a byte. Bands that fail the test are set to
    // 0, which marks them inactive below.
    const auto threshold = static_cast<BYTE>(static_cast<int>(noiseLevel * 2.5));
    int activeBands = 0;
    for (int b = 0; b < 23; b++) {
        if (bandPeak[b] > threshold) {
            activeBands++;
        } else {
            bandPeak[b] = 0;
        }
    }

    PitchResult result{0.0, -1, NoNote};
    if (activeBands >= 2) {
        bool confirmed = false;
        // The lowest active band with a partner an octave up wins. Band 0 tries band 1 alone,
        // since twice 0 would be itself.
        for (int p = 0; p < 12 && !confirmed; p++) {
            if (bandPeak[p] == 0) continue;
            const int twice = 2 * bandPeakBin[p];
            int tries[2] = {2 * p, 2 * p + 1};
            int count = 2;
            if (p == 0) {
                tries[0] = 1;
                count = 1;
            }
            for (int t = 0; t < count && !confirmed; t++) {
                const int h = tries[t];
                if (h >= 23 || bandPeak[h] == 0) continue;
                // A peak at bin 20 accepts a partner at 39, 40 or 41.
                if (!(bandPeakBin[h] - 1 <= twice && twice <= bandPeakBin[h] + 1)) continue;
                confirmed = true;
                const int lo = bandPeakBin[h] - 1;
                const int hi = bandPeakBin[h] + 1;
                const BYTE ref = p >= 1 ? bandPeak[p] : bandPeak[1];
                int bin;
                if (spectrum[lo] > spectrum[hi]) {
                    bin = spectrum[lo] > ref ? lo : bandPeakBin[h];
                } else if (spectrum[lo] < spectrum[hi]) {
                    bin = spectrum[hi] > ref ? hi : bandPeakBin[h];
                } else {
                    bin = bandPeakBin[h];
                }
                // Halving the partner's bin doubles the resolution: bin 41 gives 20.5 bin widths.
                result.frequency = (bin / 2.0) * binWidth;
            }
        }
        if (!confirmed) return result;
    } else if (activeBands == 1) {
        for (int b = 0; b < 23; b++) {
            if (bandPeak[b] != 0) result.frequency = bandPeakBin[b] * binWidth;
        }
    } else {
        return result;
    }

    int i = 0;
    for (; i < 90; i++) {
        if (result.frequency <= noteTable[i]) break;
    }
    if (i == 90) {
        // Above the whole table; 90 is no valid index into it.
        result.noteIndex = 90;
    } else if (i > 0 && (result.frequency - noteTable[i - 1]) < (noteTable[i] - result.frequency)) {
        result.noteIndex = i - 1;
    } else {
        result.noteIndex = i;
    }
    const int n = result.noteIndex;
    // The deviation needs a neighbour on both sides, so the outer notes keep NoNote.
    if (n < 1 || n > 88) return result;
    const double d = noteTable[n] - result.frequency;
    if (d > 0) {
        // A hundredth of the gap to the note below. With notes at 104 and 110 it is 0.06, so 108.5
        // lies 25 steps low and gives Low20.
        const double sLow = (noteTable[n] - noteTable[n - 1]) / 100;
        if (d >= 40 * sLow) {
            result.deviation = Low40;
        } else if (d >= 20 * sLow) {
            result.deviation = Low20;
        } else if (d >= 10 * sLow) {
            result.deviation = Low10;
        } else {
            result.deviation = InTune;
        }
    } else if (d < 0) {
        const double sHigh = (noteTable[n + 1] - noteTable[n]) / 100;
        if (-d >= 40 * sHigh) {
            result.deviation = High40;
        } else if (-d >= 20 * sHigh) {
            result.deviation = High20;
        } else if (-d >= 10 * sHigh) {
            result.deviation = High10;
        } else {
            result.deviation = InTune;
        }
    } else {
        result.deviation = InTune;
    }
    return result;
}

}  // namespace reference
