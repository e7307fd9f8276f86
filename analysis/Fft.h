// In-place complex radix-2 FFT over separate real and imaginary arrays, with
// the magnitude pass and the Hamming window used by the spectrum frame.
#pragma once

#include <cstdint>

class CFft {
public:
    CFft();
    virtual ~CFft();
    CFft(const CFft&) = delete;
    CFft& operator=(const CFft&) = delete;

    // 0 when done, 1 when the tables could not be made (allocation failed,
    // or n is no power of two of at least 4); the data is then untouched.
    std::int32_t Transform(std::int32_t inverse, std::int32_t n, double* re, double* im);
    std::int32_t Forward(std::int32_t n, double* re, double* im);
    // The same transform for data that already stands in bit-reversed order
    // (as the spectrum frame writes it), giving the same doubles.
    std::int32_t TransformPermuted(std::int32_t inverse, std::int32_t n, double* re, double* im);
    // The bit-reversal permutation for n, the tables prepared; null when
    // they cannot be made (as when Transform returns 1).
    const std::int32_t* BitReversalFor(std::int32_t n);
    double Magnitude(std::int32_t n, const double* re, const double* im, double* out);
    std::int32_t HammingWindow(std::int32_t count, std::int32_t n, double* out);

    std::int32_t PrepareTables();
    std::int32_t AllocateTables();
    void FreeTables();
    void BuildSinTable();
    void BuildBitReverse();

    std::int32_t size;
    std::int32_t tableSize;
    double* sinTable;
    std::int32_t* bitReverse;

private:
    // The butterfly stages and the forward scaling on permuted data.
    void RunButterflies(std::int32_t inverse, double* re, double* im);
    // For each butterfly stage of half-width k, its k cosines and k sines as
    // contiguous copies of sinTable entries, so a stage reads them in order.
    // Built with the other tables.
    void BuildStageTwiddles();
    // The index pairs (i, bitReverse[i]) with i < bitReverse[i], in order of
    // i: the swaps of the bit-reversal permutation.
    void BuildSwapPairs();
    double* stageTwiddles;
    std::int32_t* swapPairs;
    std::int32_t swapCount;
};
