// Cosine, sine and natural logarithm that give the same double on every
// system: each is evaluated in double-double arithmetic (about 100 correct
// bits) with nothing but IEEE additions, multiplications and divisions, then
// rounded once to the nearest double. The C libraries' functions are not
// correctly rounded and differ in the last bit from one library to another
// (glibc, msvcrt, Wine's msvcrt), and glibc's even from one processor to
// another (with and without FMA); the Hamming window and the byte scale
// are built from these instead, so a recording gives the same records
// everywhere.
//
// Error bound: below 2^-100 relative before the final rounding, so the result
// is the correctly rounded value unless the exact one lies within that of a
// point halfway between two doubles; the tests check every argument the
// analyzer uses against an independent quadruple-precision evaluation.
#pragma once

// cos x and sin x for |x| <= 1024 (the analyzer's arguments lie in [0, 2 pi]).
double RoundedCos(double x);
double RoundedSin(double x);

// ln x for x > 0; the special values (0, negative, infinite, NaN) as the C
// library gives them, which is exact.
double RoundedLog(double x);

// The angle of (x, y) in (-pi, pi], as atan2(y, x), from IEEE additions,
// multiplications, divisions and square roots alone: not correctly rounded
// (within a few units in the last place), but the same bits on every system,
// which the C library's atan2 does not promise. Signed zeros and infinities
// as atan2 gives them; NaN in, NaN out.
double PlainAtan2(double y, double x);
