#include "analysis/RoundedMath.h"

#include <cmath>

namespace {

// A value hi + lo with |lo| <= half an ulp of hi: about 106 significant bits.
// Every step below relies on exact IEEE rounding of single operations, so the
// file is compiled without contraction into fused multiply-adds.
struct Dd {
    double hi;
    double lo;
};

Dd QuickTwoSum(double a, double b) {  // |a| >= |b|
    const double s = a + b;
    return {s, b - (s - a)};
}

Dd TwoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// Dekker's exact product without a fused multiply-add.
Dd TwoProd(double a, double b) {
    constexpr double kSplitter = 134217729.0;  // 2^27 + 1
    const double p = a * b;
    const double ta = kSplitter * a;
    const double ah = ta - (ta - a);
    const double al = a - ah;
    const double tb = kSplitter * b;
    const double bh = tb - (tb - b);
    const double bl = b - bh;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

Dd Add(Dd a, Dd b) {
    Dd s = TwoSum(a.hi, b.hi);
    const Dd t = TwoSum(a.lo, b.lo);
    s = QuickTwoSum(s.hi, s.lo + t.hi);
    return QuickTwoSum(s.hi, s.lo + t.lo);
}

Dd Neg(Dd a) {
    return {-a.hi, -a.lo};
}

Dd Mul(Dd a, Dd b) {
    const Dd p = TwoProd(a.hi, b.hi);
    return QuickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

Dd Div(Dd a, Dd b) {
    const double q1 = a.hi / b.hi;
    Dd r = Add(a, Neg(Mul(b, {q1, 0.0})));
    const double q2 = r.hi / b.hi;
    r = Add(r, Neg(Mul(b, {q2, 0.0})));
    const double q3 = r.hi / b.hi;
    return Add(QuickTwoSum(q1, q2), {q3, 0.0});
}

// pi/2 in three parts and ln 2 in two, each part the nearest double to what
// the parts before it leave.
constexpr double kHalfPi[3] = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54,
                               -0x1.f1976b7ed8fbcp-110};
constexpr Dd kLn2 = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

// A series is summed until its terms fall below 2^-110 of the sum.
constexpr double kNegligible = 0x1p-110;

// -1 / (k (k + 1)) for k = 1 .. kTaylorTerms: the factor from one Taylor
// term of the sine or cosine to the next, apart from r^2.
constexpr int kTaylorTerms = 40;
struct TaylorFactors {
    Dd values[kTaylorTerms + 1];
    TaylorFactors() : values{} {
        for (int k = 1; k <= kTaylorTerms; ++k) {
            values[k] = Neg(Div({1.0, 0.0}, {static_cast<double>(k) * (k + 1), 0.0}));
        }
    }
};

// sin r or cos r for |r| <= pi/4 (a little more is harmless): the Taylor
// series from its first term, r or 1; for |r| <= pi/4 it has fallen below
// 2^-110 of the sum well before the factors run out.
Dd TaylorSinCos(Dd r, bool cosine) {
    static const TaylorFactors factors;
    const Dd r2 = Mul(r, r);
    Dd term = cosine ? Dd{1.0, 0.0} : r;
    Dd sum = term;
    for (int k = cosine ? 1 : 2;
         k < kTaylorTerms && std::fabs(term.hi) > kNegligible * std::fabs(sum.hi); k += 2) {
        term = Mul(Mul(term, r2), factors.values[k]);
        sum = Add(sum, term);
    }
    return sum;
}

// x = q pi/2 + r with |r| about pi/4 at most; returns r and sets the
// quadrant q mod 4. Exact products of q with the first two parts of pi/2
// keep r accurate however close x is to a multiple of pi/2.
Dd Reduce(double x, int& quadrant) {
    const double q = std::nearbyint(x * kTwoOverPi);
    Dd r = Add({x, 0.0}, Neg(TwoProd(q, kHalfPi[0])));
    r = Add(r, Neg(TwoProd(q, kHalfPi[1])));
    r = Add(r, {-q * kHalfPi[2], 0.0});
    quadrant = static_cast<int>(static_cast<long long>(q) & 3);
    return r;
}

// 1/k for odd k up to kAtanhTerms: with |s| < 0.172 the series of atanh s
// falls below 2^-110 of its sum by about k = 45.
constexpr int kAtanhTerms = 61;
struct OddReciprocals {
    Dd values[kAtanhTerms + 1];
    OddReciprocals() : values{} {
        for (int k = 1; k <= kAtanhTerms; k += 2) {
            values[k] = Div({1.0, 0.0}, {static_cast<double>(k), 0.0});
        }
    }
};

double RoundedSinCos(double x, bool cosine) {
    int quadrant = 0;
    const Dd r = Reduce(x, quadrant);
    // cos(q pi/2 + r) and sin(q pi/2 + r) for q = 0..3.
    const bool useCos = (quadrant % 2 == 0) == cosine;
    const bool negate = cosine ? (quadrant == 1 || quadrant == 2) : (quadrant >= 2);
    const Dd v = TaylorSinCos(r, useCos);
    return negate ? -(v.hi + v.lo) : v.hi + v.lo;
}

}  // namespace

double RoundedCos(double x) {
    return RoundedSinCos(x, true);
}

double RoundedSin(double x) {
    if (x == 0.0) return x;  // keeps the sign of zero
    return RoundedSinCos(x, false);
}

double RoundedLog(double x) {
    if (!(x > 0.0) || std::isinf(x)) return std::log(x);
    // x = 2^e m with m in [sqrt(1/2), sqrt(2)): ln x = e ln 2 + ln m, and
    // ln m = 2 atanh(s) = 2 (s + s^3/3 + s^5/5 + ...) with s = (m-1)/(m+1),
    // |s| < 0.172.
    int e = 0;
    double m = std::frexp(x, &e);  // exact; m in [1/2, 1)
    if (m < 0x1.6a09e667f3bcdp-1) {
        m *= 2.0;
        --e;
    }
    const Dd s = Div({m - 1.0, 0.0}, TwoSum(m, 1.0));  // m - 1 is exact here
    static const OddReciprocals reciprocals;
    const Dd s2 = Mul(s, s);
    Dd power = s;
    Dd sum = s;
    for (int k = 3; k <= kAtanhTerms && std::fabs(power.hi) > kNegligible * std::fabs(sum.hi);
         k += 2) {
        power = Mul(power, s2);
        sum = Add(sum, Mul(power, reciprocals.values[k]));
    }
    const Dd lnM = {2.0 * sum.hi, 2.0 * sum.lo};
    const Dd total = Add(Mul({static_cast<double>(e), 0.0}, kLn2), lnM);
    return total.hi + total.lo;
}

namespace {

constexpr double kAtanPi = 0x1.921fb54442d18p+1;
constexpr double kAtanHalfPi = 0x1.921fb54442d18p+0;
constexpr double kAtanQuarterPi = 0x1.921fb54442d18p-1;

// atan t for 0 <= t <= 1: two halvings of the angle, through
// tan(a / 2) = t / (1 + sqrt(1 + t^2)), bring t below tan(pi / 16) = 0.199,
// where 13 terms of the alternating series leave less than 1e-18.
double AtanUnit(double t) {
    for (int i = 0; i < 2; ++i) t = t / (1.0 + std::sqrt(1.0 + t * t));
    const double t2 = t * t;
    double sum = 0.0;
    for (int k = 12; k >= 0; --k) {
        const double term = 1.0 / static_cast<double>(2 * k + 1);
        sum = (k % 2 == 0 ? term : -term) + t2 * sum;
    }
    return 4.0 * (t * sum);
}

}  // namespace

double PlainAtan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) return x + y;
    const bool negativeY = std::signbit(y);
    const bool negativeX = std::signbit(x);
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    double angle;
    if (ay == 0.0) {
        angle = negativeX ? kAtanPi : 0.0;
    } else if (std::isinf(ax) && std::isinf(ay)) {
        angle = negativeX ? 3.0 * kAtanQuarterPi : kAtanQuarterPi;
    } else if (ay <= ax) {
        angle = AtanUnit(ay / ax);
        if (negativeX) angle = kAtanPi - angle;
    } else {
        angle = kAtanHalfPi - AtanUnit(ax / ay);
        if (negativeX) angle = kAtanPi - angle;
    }
    return negativeY ? -angle : angle;
}
