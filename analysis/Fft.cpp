#include "analysis/Fft.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "analysis/RoundedMath.h"
#include "analysis/TableAllocation.h"

// The butterfly and magnitude loops are written so that GCC vectorizes them;
// vector lanes perform the same IEEE operations on the same operands as the
// scalar code (no contraction into fused multiply-adds), so every result is
// the same double on every machine. On x86-64 an AVX2 clone is chosen at run
// time where the processor has it (not under ThreadSanitizer, whose
// instrumentation of the run-time selector would run before it is set up).
// A build whose target has no run-time selector (ifunc) defines the macro
// empty and gets the one plain version.
#if defined(CORVANE_VECTOR_CLONES)
#elif defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && \
    !defined(__SANITIZE_THREAD__)
#define CORVANE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define CORVANE_VECTOR_CLONES
#endif

namespace {

constexpr double kPi = 3.141592653589793;

bool IsTransformLength(std::int32_t n) {
    return n >= 4 && (n & (n - 1)) == 0;
}

// Offset of the twiddle copies of the stage with half-width k: the stages
// 1, 2, 4, ... lie one after the other, each with k cosines and k sines.
std::int32_t StageOffset(std::int32_t k) {
    return 2 * (k - 1);
}

// One butterfly, exactly the textbook sequence of operations on a pair
// (a, b) with the twiddle (c, s).
inline void Butterfly(double c, double s, double& xa, double& ya, double& xb, double& yb) {
    const double dx = s * yb + c * xb;
    const double dy = c * yb - s * xb;
    xb = xa - dx;
    xa = xa + dx;
    yb = ya - dy;
    ya = ya + dy;
}

// Two consecutive stages, k and 2k, in one pass over each block of 4k
// elements (quarters q0..q3): stage k pairs (q0, q1) and (q2, q3) with
// twiddle j, stage 2k pairs (q0, q2) with twiddle j and (q1, q3) with
// twiddle k + j. Every butterfly sees the same operands as when the stages
// run one after the other; the data only passes through the cache once.
// With Scaled, the results are divided by n as they are stored (the forward
// transform's final scaling, the same division as a separate pass).
template <bool Inverse, bool Scaled>
inline void StagePairBlock(std::int32_t k, const double* __restrict c1, const double* __restrict s1,
                           const double* __restrict c2, const double* __restrict s2, double n,
                           double* __restrict x0, double* __restrict x1, double* __restrict x2,
                           double* __restrict x3, double* __restrict y0, double* __restrict y1,
                           double* __restrict y2, double* __restrict y3) {
    for (std::int32_t j = 0; j < k; ++j) {
        double a0 = x0[j], a1 = x1[j], a2 = x2[j], a3 = x3[j];
        double b0 = y0[j], b1 = y1[j], b2 = y2[j], b3 = y3[j];
        const double sj = Inverse ? -s1[j] : s1[j];
        Butterfly(c1[j], sj, a0, b0, a1, b1);
        Butterfly(c1[j], sj, a2, b2, a3, b3);
        Butterfly(c2[j], Inverse ? -s2[j] : s2[j], a0, b0, a2, b2);
        Butterfly(c2[k + j], Inverse ? -s2[k + j] : s2[k + j], a1, b1, a3, b3);
        if (Scaled) {
            a0 = a0 / n, a1 = a1 / n, a2 = a2 / n, a3 = a3 / n;
            b0 = b0 / n, b1 = b1 / n, b2 = b2 / n, b3 = b3 / n;
        }
        x0[j] = a0, x1[j] = a1, x2[j] = a2, x3[j] = a3;
        y0[j] = b0, y1[j] = b1, y2[j] = b2, y3[j] = b3;
    }
}

// One stage of half-width k, for a block of 2k elements.
template <bool Inverse, bool Scaled>
inline void StageBlock(std::int32_t k, const double* __restrict c, const double* __restrict s,
                       double n, double* __restrict x0, double* __restrict x1,
                       double* __restrict y0, double* __restrict y1) {
    for (std::int32_t j = 0; j < k; ++j) {
        double a0 = x0[j], a1 = x1[j], b0 = y0[j], b1 = y1[j];
        Butterfly(c[j], Inverse ? -s[j] : s[j], a0, b0, a1, b1);
        if (Scaled) a0 = a0 / n, a1 = a1 / n, b0 = b0 / n, b1 = b1 / n;
        x0[j] = a0, x1[j] = a1, y0[j] = b0, y1[j] = b1;
    }
}

// Stages k and 2k over `length` elements. K > 0 fixes k at compile time, for
// the small stages where a loop per block would be all overhead.
template <std::int32_t K, bool Inverse, bool Scaled>
CORVANE_VECTOR_CLONES void RunStagePair(std::int32_t length, std::int32_t k, double n,
                                        const double* twiddles, double* x, double* y) {
    if (K > 0) k = K;
    const double* c1 = twiddles + StageOffset(k);
    const double* c2 = twiddles + StageOffset(2 * k);
    for (std::int32_t b = 0; b < length; b += 4 * k) {
        StagePairBlock<Inverse, Scaled>(K > 0 ? K : k, c1, c1 + k, c2, c2 + 2 * k, n, x + b,
                                        x + b + k, x + b + 2 * k, x + b + 3 * k, y + b, y + b + k,
                                        y + b + 2 * k, y + b + 3 * k);
    }
}

template <bool Inverse, bool Scaled>
CORVANE_VECTOR_CLONES void RunStage(std::int32_t length, std::int32_t k, double n,
                                    const double* twiddles, double* x, double* y) {
    const double* c = twiddles + StageOffset(k);
    for (std::int32_t b = 0; b < length; b += 2 * k) {
        StageBlock<Inverse, Scaled>(k, c, c + k, n, x + b, x + b + k, y + b, y + b + k);
    }
}

template <bool Inverse, bool Scaled>
void RunPair(std::int32_t length, std::int32_t k, double n, const double* twiddles, double* x,
             double* y) {
    if (k == 1) {
        RunStagePair<1, Inverse, Scaled>(length, k, n, twiddles, x, y);
    } else if (k == 4) {
        RunStagePair<4, Inverse, Scaled>(length, k, n, twiddles, x, y);
    } else {
        RunStagePair<0, Inverse, Scaled>(length, k, n, twiddles, x, y);
    }
}

// Stages k, 2k, ... while below kEnd, over `length` elements, two at a time
// where two remain; with scaleLast the last pass divides by n.
template <bool Inverse>
void RunStageRange(std::int32_t length, std::int32_t k, std::int32_t kEnd, bool scaleLast, double n,
                   const double* twiddles, double* x, double* y) {
    while (k < kEnd) {
        const bool pair = 2 * k < kEnd;
        const std::int32_t next = pair ? 4 * k : 2 * k;
        const bool scaled = scaleLast && next >= kEnd;
        if (pair && scaled) {
            RunPair<Inverse, true>(length, k, n, twiddles, x, y);
        } else if (pair) {
            RunPair<Inverse, false>(length, k, n, twiddles, x, y);
        } else if (scaled) {
            RunStage<Inverse, true>(length, k, n, twiddles, x, y);
        } else {
            RunStage<Inverse, false>(length, k, n, twiddles, x, y);
        }
        k = next;
    }
}

// All stages in order; the forward transform's scaling by 1 / size happens
// in the last pass.
template <bool Inverse>
void RunStages(std::int32_t size, const double* twiddles, double* x, double* y) {
    RunStageRange<Inverse>(size, 1, size, !Inverse, static_cast<double>(size), twiddles, x, y);
}

CORVANE_VECTOR_CLONES void Magnitudes(std::int32_t n, const double* __restrict re,
                                      const double* __restrict im, double* __restrict out) {
    for (std::int32_t i = 0; i < n; ++i) out[i] = std::sqrt(re[i] * re[i] + im[i] * im[i]);
}

}  // namespace

CFft::CFft()
    : size(0),
      tableSize(-1),
      sinTable(nullptr),
      bitReverse(nullptr),
      stageTwiddles(nullptr),
      swapPairs(nullptr),
      swapCount(0) {}

CFft::~CFft() {
    FreeTables();
}

std::int32_t CFft::Forward(std::int32_t n, double* re, double* im) {
    return Transform(0, n, re, im);
}

std::int32_t CFft::Transform(std::int32_t inverse, std::int32_t n, double* x, double* y) {
    size = n;
    if (PrepareTables() == 1) return 1;

    // The pairs with i < bitReverse[i], listed once: swapping them without a
    // data-dependent branch per element.
    for (std::int32_t p = 0; p < swapCount; ++p) {
        const std::int32_t i = swapPairs[2 * p];
        const std::int32_t j = swapPairs[2 * p + 1];
        const double tx = x[i];
        x[i] = x[j];
        x[j] = tx;
        const double ty = y[i];
        y[i] = y[j];
        y[j] = ty;
    }

    RunButterflies(inverse, x, y);
    return 0;
}

std::int32_t CFft::TransformPermuted(std::int32_t inverse, std::int32_t n, double* x, double* y) {
    size = n;
    if (PrepareTables() == 1) return 1;
    RunButterflies(inverse, x, y);
    return 0;
}

const std::int32_t* CFft::BitReversalFor(std::int32_t n) {
    size = n;
    return PrepareTables() == 0 ? bitReverse : nullptr;
}

void CFft::RunButterflies(std::int32_t inverse, double* x, double* y) {
    if (inverse) {
        RunStages<true>(size, stageTwiddles, x, y);
    } else {
        RunStages<false>(size, stageTwiddles, x, y);
    }
}

double CFft::Magnitude(std::int32_t n, const double* re, const double* im, double* out) {
    if (n <= 0) return 0.0;
    Magnitudes(n, re, im, out);
    double max = 0.0;
    for (std::int32_t i = 0; i < n; ++i) {
        if (max < out[i]) max = out[i];
    }
    return max;
}

std::int32_t CFft::HammingWindow(std::int32_t count, std::int32_t n, double* out) {
    if (n <= 0) return 0;
    // The window's cosines are the same bits on every system (see
    // RoundedMath.h) and cost about 1 us each: every analyzer of a process
    // asks for the same length, so the last window made is kept.
    static std::mutex lastWindowGuard;
    static std::vector<double> lastWindow;
    const std::lock_guard<std::mutex> lock(lastWindowGuard);
    if (lastWindow.size() != static_cast<std::size_t>(n)) {
        lastWindow.resize(static_cast<std::size_t>(n));
        const double step = (2.0 * kPi) / static_cast<double>(n - 1);
        for (std::int32_t j = 0; j < n; ++j) lastWindow[j] = 0.54 - RoundedCos(j * step) * 0.46;
    }
    for (std::int32_t i = 0; i < count; ++i) out[i] = 0.0;
    std::copy(lastWindow.begin(), lastWindow.end(), out);
    return n;
}

std::int32_t CFft::PrepareTables() {
    if (size == tableSize) return 0;
    FreeTables();
    // A length the tables cannot describe would make the bit-reversal loop
    // endless and the butterflies run past the arrays; refuse it like an
    // allocation that failed.
    if (!IsTransformLength(size)) return 1;
    if (AllocateTables() == 1) return 1;
    tableSize = size;
    BuildSinTable();
    BuildBitReverse();
    BuildStageTwiddles();
    BuildSwapPairs();
    return 0;
}

std::int32_t CFft::AllocateTables() {
    const auto n = static_cast<std::size_t>(size);
    sinTable = AllocateTable<double>(n + n / 4);
    bitReverse = AllocateTable<std::int32_t>(n);
    stageTwiddles = AllocateTable<double>(2 * n);
    swapPairs = AllocateTable<std::int32_t>(n);
    const bool all = sinTable != nullptr && bitReverse != nullptr && stageTwiddles != nullptr &&
                     swapPairs != nullptr;
    return all ? 0 : 1;
}

void CFft::FreeTables() {
    delete[] sinTable;
    delete[] bitReverse;
    delete[] stageTwiddles;
    delete[] swapPairs;
    swapPairs = nullptr;
    swapCount = 0;
    sinTable = nullptr;
    bitReverse = nullptr;
    stageTwiddles = nullptr;
    tableSize = -1;
}

void CFft::BuildSinTable() {
    const std::int32_t n = size;
    const std::int32_t half = n / 2;
    const std::int32_t quarter = n / 4;
    const std::int32_t eighth = n / 8;

    // One sine and two square roots for the whole table: a rotation
    // recurrence fills the first eighth, the rest follows by symmetry.
    double t = RoundedSin(kPi / static_cast<double>(n));
    double dc = 2.0 * t * t;
    double ds = std::sqrt(dc * (2.0 - dc));
    t = 2.0 * dc;
    double c = 1.0;
    double s = 0.0;
    sinTable[quarter] = c;
    sinTable[0] = s;
    for (std::int32_t i = 1; i < eighth; ++i) {
        c = c - dc;
        dc = dc + t * c;
        s = s + ds;
        ds = ds - t * s;
        sinTable[i] = s;
        sinTable[quarter - i] = c;
    }
    if (eighth != 0) sinTable[eighth] = std::sqrt(0.5);
    for (std::int32_t i = 0; i < quarter; ++i) sinTable[half - i] = sinTable[i];
    // Entries written early in this loop are read again later in it.
    for (std::int32_t i = 0; i < half + quarter; ++i) sinTable[i + half] = -sinTable[i];
}

void CFft::BuildBitReverse() {
    const std::int32_t n = size;
    const std::int32_t half = n / 2;
    std::int32_t i = 0;
    std::int32_t j = 0;
    for (;;) {
        bitReverse[i] = j;
        if (++i >= n) break;
        std::int32_t k = half;
        while (k <= j) {
            j -= k;
            k /= 2;
        }
        j += k;
    }
}

void CFft::BuildStageTwiddles() {
    const std::int32_t quarter = size / 4;
    for (std::int32_t k = 1; k < size; k *= 2) {
        double* cosines = stageTwiddles + StageOffset(k);
        double* sines = cosines + k;
        const std::int32_t d = size / (2 * k);
        for (std::int32_t j = 0; j < k; ++j) {
            cosines[j] = sinTable[j * d + quarter];
            sines[j] = sinTable[j * d];
        }
    }
}

void CFft::BuildSwapPairs() {
    swapCount = 0;
    for (std::int32_t i = 0; i < size; ++i) {
        if (i < bitReverse[i]) {
            swapPairs[2 * swapCount] = i;
            swapPairs[2 * swapCount + 1] = bitReverse[i];
            ++swapCount;
        }
    }
}
