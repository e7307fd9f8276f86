#include "analysis/Fft.h"

#include <cmath>

#include "analysis/TableAllocation.h"

// The butterfly and magnitude loops are written so that GCC vectorizes them;
// vector lanes perform the same IEEE operations on the same operands as the
// scalar code (no contraction into fused multiply-adds), so every result is
// the same double on every machine. On x86-64 an AVX2 clone is chosen at run
// time where the processor has it.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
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

// All butterflies of one stage. The blocks of 2k elements are visited in
// turn, and inside a block the k butterflies run over contiguous elements;
// every butterfly is the same sequence of operations as in the textbook loop
// order, only the order of independent butterflies differs.
template <bool Inverse>
CORVANE_VECTOR_CLONES void RunStage(std::int32_t size, std::int32_t k, const double* cosines,
                                    const double* sines, double* x, double* y) {
    const std::int32_t k2 = 2 * k;
    for (std::int32_t block = 0; block < size; block += k2) {
        double* __restrict xa = x + block;
        double* __restrict xb = x + block + k;
        double* __restrict ya = y + block;
        double* __restrict yb = y + block + k;
        for (std::int32_t j = 0; j < k; ++j) {
            const double c = cosines[j];
            const double s = Inverse ? -sines[j] : sines[j];
            const double dx = s * yb[j] + c * xb[j];
            const double dy = c * yb[j] - s * xb[j];
            xb[j] = xa[j] - dx;
            xa[j] = xa[j] + dx;
            yb[j] = ya[j] - dy;
            ya[j] = ya[j] + dy;
        }
    }
}

// The first stage (k = 1) pairs neighbouring elements with one twiddle.
template <bool Inverse>
CORVANE_VECTOR_CLONES void RunFirstStage(std::int32_t size, double c, double sine, double* x,
                                         double* y) {
    const double s = Inverse ? -sine : sine;
    for (std::int32_t i = 0; i < size; i += 2) {
        const double dx = s * y[i + 1] + c * x[i + 1];
        const double dy = c * y[i + 1] - s * x[i + 1];
        x[i + 1] = x[i] - dx;
        x[i] = x[i] + dx;
        y[i + 1] = y[i] - dy;
        y[i] = y[i] + dy;
    }
}

CORVANE_VECTOR_CLONES void Scale(std::int32_t size, double* x, double* y) {
    const auto n = static_cast<double>(size);
    for (std::int32_t i = 0; i < size; ++i) {
        x[i] = x[i] / n;
        y[i] = y[i] / n;
    }
}

CORVANE_VECTOR_CLONES void Magnitudes(std::int32_t n, const double* __restrict re,
                                      const double* __restrict im, double* __restrict out) {
    for (std::int32_t i = 0; i < n; ++i) out[i] = std::sqrt(re[i] * re[i] + im[i] * im[i]);
}

}  // namespace

CFft::CFft()
    : size(0), tableSize(-1), sinTable(nullptr), bitReverse(nullptr), stageTwiddles(nullptr) {}

CFft::~CFft() {
    FreeTables();
}

std::int32_t CFft::Forward(std::int32_t n, double* re, double* im) {
    return Transform(0, n, re, im);
}

std::int32_t CFft::Transform(std::int32_t inverse, std::int32_t n, double* x, double* y) {
    size = n;
    const std::int32_t quarter = size / 4;
    if (PrepareTables() == 1) return 1;

    for (std::int32_t i = 0; i < size; ++i) {
        const std::int32_t j = bitReverse[i];
        if (i < j) {
            const double tx = x[i];
            x[i] = x[j];
            x[j] = tx;
            const double ty = y[i];
            y[i] = y[j];
            y[j] = ty;
        }
    }

    // Stage k = 1 uses the twiddle of h = 0.
    if (inverse) {
        RunFirstStage<true>(size, sinTable[quarter], sinTable[0], x, y);
    } else {
        RunFirstStage<false>(size, sinTable[quarter], sinTable[0], x, y);
    }
    for (std::int32_t k = 2; k < size; k *= 2) {
        const double* cosines = stageTwiddles + StageOffset(k);
        const double* sines = cosines + k;
        if (inverse) {
            RunStage<true>(size, k, cosines, sines, x, y);
        } else {
            RunStage<false>(size, k, cosines, sines, x, y);
        }
    }

    if (!inverse) Scale(size, x, y);
    return 0;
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
    const double step = (2.0 * kPi) / static_cast<double>(n - 1);
    for (std::int32_t i = 0; i < count; ++i) out[i] = 0.0;
    for (std::int32_t j = 0; j < n; ++j) out[j] = 0.54 - std::cos(j * step) * 0.46;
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
    return 0;
}

std::int32_t CFft::AllocateTables() {
    const auto n = static_cast<std::size_t>(size);
    sinTable = AllocateTable<double>(n + n / 4);
    bitReverse = AllocateTable<std::int32_t>(n);
    stageTwiddles = AllocateTable<double>(2 * n);
    return (sinTable != nullptr && bitReverse != nullptr && stageTwiddles != nullptr) ? 0 : 1;
}

void CFft::FreeTables() {
    delete[] sinTable;
    delete[] bitReverse;
    delete[] stageTwiddles;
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
    double t = std::sin(kPi / static_cast<double>(n));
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
