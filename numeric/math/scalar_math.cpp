#include "numeric/math/scalar_math.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>

#include "numeric/core/precision_traits.h"
#include "numeric/math/detail/long_double.h"
#include "platform/exceptions.h"
#include "platform/float_int.h"

namespace {

using long_double_math::LD;
using long_double_math::PiL;
using long_double_math::TwoPiL;
using long_double_math::LnPiL;
using long_double_math::Sqrt2PiL;
using long_double_math::LnSqrt2PiL;
using long_double_math::FixAngleL;

// ---------------------------------------------------------------------------
// The prime table: the first 1000 primes, found once at compile time by trial
// division and copied into the growable array on first use.

constexpr int PrimeCount = 1000;

constexpr std::array<int32_t, PrimeCount> MakePrimes() {
    std::array<int32_t, PrimeCount> p{};
    int count = 0;
    for (int32_t n = 2; count < PrimeCount; ++n) {
        bool prime = true;
        for (int k = 0; k < count && p[k] * p[k] <= n; ++k)
            if (n % p[k] == 0) {
                prime = false;
                break;
            }
        if (prime) p[count++] = n;
    }
    return p;
}

constexpr std::array<int32_t, PrimeCount> Primes = MakePrimes();
static_assert(Primes[0] == 2 && Primes[PrimeCount - 1] == 7919);

// ---------------------------------------------------------------------------
// Polynomials of the gamma approximations, lowest power first. They were fitted
// by tools/numeric/gamma_coefficients_reference.py; each meets its target to about 1e-20 relative.

template <size_t N>
LD Poly(const LD (&c)[N], LD x) {
    LD r = c[N - 1];
    for (size_t k = N - 1; k-- > 0;) r = r * x + c[k];
    return r;
}

// Gamma(2 + u) = RNum(u) / RDen(u) on [0, 1].
constexpr LD RNum[] = {
    1.0L, 8.36132223637457592823e-1L, 3.62139093425894752759e-1L, 1.10966588519834326994e-1L,
    2.3776623629508883589e-2L, 4.07584991343184244421e-3L, 4.52402105287505820433e-4L,
    4.18712150926934590826e-5L};
constexpr LD RDen[] = {
    1.0L, 4.13347888538990459979e-1L, -2.2445824922085803628e-1L, -4.59462300699876360192e-2L,
    2.7674271407660485461e-2L, -8.14965224527253236584e-4L, -1.23015887230928178919e-3L,
    2.33697462198559673302e-4L, -1.39277979134988669026e-5L};

// 1 / (x Gamma(x)) for |x| <= 1/32, one fit on each side of 0.
constexpr LD QNeg[] = {
    1.0L, 5.77215664901532860607e-1L, -6.55878071520253881076e-1L, -4.20026350340952348768e-2L,
    1.66538611382291701839e-1L, -4.21977345555077706134e-2L, -9.62197152413407869073e-3L,
    7.21894348616487337632e-3L, -1.16515790986233692397e-3L, -2.15001255618588403123e-4L,
    1.31401059447694229783e-4L};
constexpr LD QPos[] = {
    1.0L, 5.77215664901532860607e-1L, -6.55878071520253881078e-1L, -4.20026350340952348693e-2L,
    1.66538611382291274404e-1L, -4.21977345555072519712e-2L, -9.62197153167608762781e-3L,
    7.21894348986748596772e-3L, -1.16517742253182089598e-3L, -2.14997810988471780167e-4L,
    1.2466201421661352866e-4L};

// Stirling correction s(w), w = 1/X: fitted for 13 < X <= 1024, the classical
// series above.
constexpr LD StirlingFit[] = {
    8.33333333333333333333e-2L, 3.47222222222218962461e-3L, -2.68132716047617666881e-3L,
    -2.29472096869757693192e-4L, 7.84039513591085075068e-4L, 6.97133075732298061365e-5L,
    -5.91710280194388708936e-4L, -6.04087160557543687109e-5L, 9.40313857948240514571e-4L,
    -5.87559912501095100125e-4L};
constexpr LD StirlingClassic[] = {
    1.0L / 12, 1.0L / 288, -139.0L / 51840, -571.0L / 2488320, 163879.0L / 209018880,
    5246819.0L / 75246796800};

// ln Gamma(2 + u) = LnNum(u) / LnDen(u) on [0, 1].
constexpr LD LnNum[] = {
    0.0L, 4.22784335098467139394e-1L, 9.54491116062862107813e-1L, 7.7419130422775655267e-1L,
    2.91013133397305484713e-1L, 5.25782458258818627021e-2L, 4.15259775502662308847e-3L,
    1.02962366662757345961e-4L};
constexpr LD LnDen[] = {
    1.0L, 1.49490894096525473836L, 8.50279265349274529463e-1L, 2.29267836299423021845e-1L,
    2.96470500703345698456e-2L, 1.61997266747568671295e-3L, 2.44552278881712926208e-5L,
    -4.7561090441092771988e-8L};

// Stirling series of ln Gamma: c(z) with z = 1/X^2, the correction being c(z)/X.
constexpr LD LnStirling[] = {
    1.0L / 12, -1.0L / 360, 1.0L / 1260, -1.0L / 1680, 1.0L / 1188, -691.0L / 360360,
    1.0L / 156, -3617.0L / 122400};

constexpr LD SmallGammaArg = 0.03125L;

// Stirling approximation of Gamma(x) for x > 13.
LD StirlingGamma(LD x) {
    const LD w = 1 / x;
    const LD s = x > 1024 ? Poly(StirlingClassic, w) : Poly(StirlingFit, w);
    return std::exp((x - 0.5L) * std::log(x) - x) * Sqrt2PiL * (1 + w * s);
}

// Stirling form of ln Gamma(x) for x >= 13.
LD StirlingLnGamma(LD x) {
    LD r = (x - 0.5L) * std::log(x) - x + LnSqrt2PiL;
    if (x <= 1e10L) r += Poly(LnStirling, 1 / (x * x)) / x;
    return r;
}

// Distance from |x| to the nearest integer.
LD DistanceToInteger(LD x) {
    const LD a = std::fabs(x);
    return std::fabs(a - std::nearbyint(a));
}

bool IsNonPositiveInteger(double x) { return x <= 0 && std::isfinite(x) && x == std::floor(x); }

template <class T>
T RoundOut(LD v) {
    return static_cast<T>(v);
}

uint64_t DoubleBits(double x) {
    uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

// Where the written forms of the hyperbolic functions and their inverses cancel next to 0
// (e - 1/e, e^2 - 1, ln(1 + x)) and cost more than a unit in the last place of the sample
// type (tools/numeric/math/hyperbolic_forms_reference.py).
// Sinh, Tanh and ArcSinh; Coth and Csch divide by the cancelled value and need the band
// a binade wider; ArcTanh's ln((1 + X)/(1 - X)) keeps its digits a binade further down.
constexpr LD CancellationBand = TPrecisionTraits::Single ? 0x1p-40L : 0x1p-10L;
constexpr LD QuotientBand = TPrecisionTraits::Single ? 0x1p-40L : 0x1p-9L;
constexpr LD ArcTanhBand = TPrecisionTraits::Single ? 0x1p-40L : 0x1p-11L;

bool NearZero(TSample X, LD Band = CancellationBand) { return X != 0 && std::fabs(LD(X)) < Band; }

// Distances from X = 1 below which the written forms of the inverse functions lose
// digits of the double build (1 - X^2, 1 - 1/X^2, X^2 - 1 cancel there into an angle or a
// logarithm next to 0); the single build's values keep every digit of theirs down to
// X = 1. ArcSin, ArcCsc and the sides of ArcCos and ArcSec next to X = -1 put the cancelled
// root beside an angle next to pi/2 or pi, so their written forms stay within a few units
// of the last place and are kept everywhere (tools/numeric/math/hyperbolic_forms_reference.py).
constexpr LD Band(LD DoubleBuild) { return TPrecisionTraits::Single ? 0 : DoubleBuild; }
constexpr LD ArcCosBandPositive = Band(0x1p-13L), ArcSecBandPositive = Band(0x1p-12L);
constexpr LD ArcCoshBand = Band(0x1p-12L), ArcSechBand = Band(0x1p-11L);
// From these magnitudes on, ArcCoth and ArcCsch take ln of a value next to 1; below the
// last, ArcCsch of a negative X cancels.
constexpr LD ArcCothLarge = TPrecisionTraits::Single ? 0x1p40L : 0x1p12L;
constexpr LD ArcCschLarge = TPrecisionTraits::Single ? 0x1p40L : 0x1p10L;
constexpr LD ArcCschNegativeSmall = TPrecisionTraits::Single ? 0x1p-21L : 0x1p-6L;
// At or below this, X + sqrt(X^2 + 1) cancels: ArcSinh takes the odd symmetry.
constexpr LD ArcSinhNegativeLimit = TPrecisionTraits::Single ? -0x1p20L : -0x1p6L;

constexpr uint64_t ExponentMask = 0x7FF0000000000000ULL;
constexpr uint64_t MantissaMask = 0x000FFFFFFFFFFFFFULL;

}  // namespace

const TIntegerArray& PrimeTable() {
    static const TIntegerArray table(Primes.begin(), Primes.end());
    return table;
}

// ---------------------------------------------------------------------------
// Trigonometric functions

TSample Sin(TSample X) { return RoundOut<TSample>(std::sin(LD(X))); }
TSample Cos(TSample X) { return RoundOut<TSample>(std::cos(LD(X))); }
TSample Tan(TSample X) { return RoundOut<TSample>(std::tan(LD(X))); }
TSample Cot(TSample X) { return RoundOut<TSample>(1 / std::tan(LD(X))); }
TSample Sec(TSample X) { return RoundOut<TSample>(1 / std::cos(LD(X))); }
TSample Csc(TSample X) { return RoundOut<TSample>(1 / std::sin(LD(X))); }

TSample ArcTan2(TSample Y, TSample X) { return RoundOut<TSample>(long_double_math::ArcTan2Of(LD(Y), LD(X))); }

// ArcTan2(X, sqrt(1 - X^2)) and ArcTan2(sqrt(1 - X^2), X). Next to X = 1, where 1 - X^2
// cancels and ArcCos is the small angle itself, its root is formed as sqrt((1 - X)(1 + X)).
TSample ArcSin(TSample X) {
    const LD x = X;
    return RoundOut<TSample>(std::atan2(x, std::sqrt(1 - x * x)));
}

TSample ArcCos(TSample X) {
    const LD x = X;
    const LD root = x > 0 && 1 - x < ArcCosBandPositive ? std::sqrt((1 - x) * (1 + x)) : std::sqrt(1 - x * x);
    return RoundOut<TSample>(std::atan2(root, x));
}

TSample ArcTan(TSample X) { return RoundOut<TSample>(std::atan2(LD(X), 1.0L)); }
TSample ArcCot(TSample X) { return RoundOut<TSample>(std::atan2(1.0L, LD(X))); }

// ArcTan2(sqrt(1 - 1/X^2), 1/X) and ArcTan2(1/X, sqrt(1 - 1/X^2)). Next to X = 1, where
// 1 - 1/X^2 cancels and ArcSec is the small angle itself, both arguments are scaled by X,
// which leaves the angle unchanged: the root is taken of (X - 1)(X + 1).
TSample ArcSec(TSample X) {
    const LD x = X;
    if (x > 0 && x - 1 < ArcSecBandPositive) return RoundOut<TSample>(std::atan2(std::sqrt((x - 1) * (x + 1)), 1.0L));
    const LD r = 1 / x;
    return RoundOut<TSample>(std::atan2(std::sqrt(1 - r * r), r));
}

TSample ArcCsc(TSample X) {
    const LD r = 1 / LD(X);
    return RoundOut<TSample>(std::atan2(r, std::sqrt(1 - r * r)));
}

// Ln(X + sqrt(X^2 + 1)), Ln(X + sqrt(X^2 - 1)) and Ln((1 + X)/(1 - X))/2. ArcSinh and
// ArcTanh of an X next to 0 (ln(1 + x) cancels) and ArcSinh of a large negative X (X +
// sqrt(X^2 + 1) cancels, to ln 0 in the end) use the library's odd functions; ArcCosh
// next to X = 1 the library's form.
TSample ArcSinh(TSample X) {
    const LD x = X;
    if (NearZero(X) || x <= ArcSinhNegativeLimit) return RoundOut<TSample>(std::asinh(x));
    return RoundOut<TSample>(std::log(x + std::sqrt(x * x + 1)));
}

TSample ArcCosh(TSample X) {
    const LD x = X;
    if (x - 1 < ArcCoshBand) return RoundOut<TSample>(std::acosh(x));
    return RoundOut<TSample>(std::log(x + std::sqrt(x * x - 1)));
}

TSample ArcTanh(TSample X) {
    const LD x = X;
    if (NearZero(X, ArcTanhBand)) return RoundOut<TSample>(std::atanh(x));
    return RoundOut<TSample>(std::log((1 + x) / (1 - x)) / 2);
}

// Ln((X + 1)/(X - 1))/2, Ln(1/X + sqrt(1/X^2 - 1)) and Ln(1/X + sqrt(1/X^2 + 1)). Where
// those cancel they take other forms: ArcCoth and ArcCsch of a large |X| (ln of a value
// next to 1; ArcCoth(INF) would be NaN) the odd log1p and asinh forms, ArcCsch of a small
// negative X (1/X + sqrt(1/X^2 + 1) cancels) and of a zero (-0 gives -INF, where the
// written form is NaN) asinh(1/X), ArcSech next to X = 1 (1/X^2 - 1) log1p of the exact
// 1 - X.
TSample ArcCoth(TSample X) {
    const LD x = X;
    if (std::fabs(x) >= ArcCothLarge) return RoundOut<TSample>(std::copysign(0.5L * std::log1p(2 / (std::fabs(x) - 1)), x));
    return RoundOut<TSample>(std::log((x + 1) / (x - 1)) / 2);
}

TSample ArcSech(TSample X) {
    const LD x = X;
    if (std::isnan(x) || std::signbit(x)) return NaN;
    if (1 - x < ArcSechBand) {
        const LD c = 1 - x;
        return RoundOut<TSample>(std::log1p((std::sqrt(c * (1 + x)) + c) / x));
    }
    const LD r = 1 / x;
    return RoundOut<TSample>(std::log(r + std::sqrt(r * r - 1)));
}

TSample ArcCsch(TSample X) {
    const LD x = X, a = std::fabs(x);
    if (x == 0 || a >= ArcCschLarge || (x < 0 && a < ArcCschNegativeSmall)) return RoundOut<TSample>(std::asinh(1 / x));
    const LD r = 1 / x;
    return RoundOut<TSample>(std::log(r + std::sqrt(r * r + 1)));
}

// ---------------------------------------------------------------------------
// Exponentials and logarithms

namespace {

using long_double_math::Ln2L;
using long_double_math::Log2EL;
constexpr LD Log2TenL = 3.32192809488736234787031942948939018L;
constexpr LD Log10TwoL = 0.301029995663981195213738894724493027L;

// 2^t in extended precision: n the integer nearest t, f = t - n in [-1/2, 1/2], 2^f
// formed as (2^f - 1) + 1 and scaled by 2^n on the exponent. An infinite t gives its
// limit (the split would give INF - INF = NaN); an n beyond every exponent gives the
// infinity or the zero the scaling reaches.
LD Pow2L(LD t) {
    if (std::isnan(t)) return t;
    if (std::isinf(t)) return t > 0 ? t : 0;
    const LD n = std::nearbyint(t);
    const LD f = t - n;
    const LD twoF = std::expm1(f * Ln2L) + 1;
    return std::scalbln(twoF, static_cast<long>(std::clamp(n, -100000.0L, 100000.0L)));
}

}  // namespace

TSample Exp(TSample X) { return RoundOut<TSample>(Pow2L(LD(X) * Log2EL)); }
TSample Exp2(TSample X) { return RoundOut<TSample>(Pow2L(LD(X))); }
TSample Exp10(TSample X) { return RoundOut<TSample>(Pow2L(LD(X) * Log2TenL)); }
TSample Ln(TSample X) { return RoundOut<TSample>(std::log(LD(X))); }
TSample Log2(TSample X) { return RoundOut<TSample>(std::log2(LD(X))); }
TSample Log10(TSample X) { return RoundOut<TSample>(std::log2(LD(X)) * Log10TwoL); }
TSample LogN(TSample Base, TSample X) { return RoundOut<TSample>(std::log(LD(X)) / std::log(LD(Base))); }
TSample DegToRad(TSample X) { return RoundOut<TSample>(LD(X) * PiDiv180); }
TSample RadToDeg(TSample X) { return RoundOut<TSample>(LD(X) * InvPiDiv180); }

// ---------------------------------------------------------------------------
// Hyperbolic functions, from e = e^X of the 2^t split held in long double, whose range
// holds e^(2X) up to the guard, so none of them overflows below it.
//
// Next to 0, e - 1/e and e^2 - 1 cancel: below 2^-10 (Sinh, Tanh; Coth and Csch, which
// divide by them, 2^-9) in the double build or 2^-40 in the single build they cost more
// than a unit in the last place; above, they stay within one
// (tools/numeric/math/hyperbolic_forms_reference.py),
// and at 2^-64 they give 0. There, Sinh, Tanh, Coth and Csch take the library's forms of
// the argument itself; X = 0 keeps the quotients (+0, and +INF for Coth and Csch).

namespace {

LD ExpL(TSample X) { return Pow2L(LD(X) * Log2EL); }

}  // namespace

namespace long_double_math {

LD ExpSplitL(LD x) { return Pow2L(x * Log2EL); }

LD SinhOfExpL(LD x) {
    if (x != 0 && std::fabs(x) < CancellationBand) return std::sinh(x);
    const LD e = ExpSplitL(x);
    return (e - 1 / e) / 2;
}

LD CoshOfExpL(LD x) {
    const LD e = ExpSplitL(x);
    return (e + 1 / e) / 2;
}

}  // namespace long_double_math

TSample Sinh(TSample X) { return RoundOut<TSample>(long_double_math::SinhOfExpL(X)); }
TSample Cosh(TSample X) { return RoundOut<TSample>(long_double_math::CoshOfExpL(X)); }

TSample Tanh(TSample X) {
    if (X > HyperbolicGuard) return 1;
    if (X < -HyperbolicGuard) return -1;
    if (NearZero(X)) return RoundOut<TSample>(std::tanh(LD(X)));
    const LD e = ExpL(X);
    return RoundOut<TSample>((e - 1 / e) / (e + 1 / e));
}

TSample Coth(TSample X) {
    if (X > HyperbolicGuard) return 1;
    if (X < -HyperbolicGuard) return -1;
    if (NearZero(X, QuotientBand)) return RoundOut<TSample>(1 / std::tanh(LD(X)));
    const LD e = ExpL(X);
    return RoundOut<TSample>((e + 1 / e) / (e - 1 / e));
}

TSample Sech(TSample X) {
    if (X > HyperbolicGuard) return 0;
    const LD e = ExpL(X);
    return RoundOut<TSample>(2 * e / (e * e + 1));
}

TSample Csch(TSample X) {
    if (X > HyperbolicGuard) return 0;
    if (NearZero(X, QuotientBand)) return RoundOut<TSample>(1 / std::sinh(LD(X)));
    const LD e = ExpL(X);
    return RoundOut<TSample>(2 * e / (e * e - 1));
}


// ---------------------------------------------------------------------------
// Powers

double Power(double Base, double Exponent) {
    if (Exponent == 0) return 1;
    if (Base == 0) {
        if (Exponent < 0) return std::numeric_limits<double>::infinity();
        if (Exponent > 0) return 0;
    }
    return static_cast<double>(Pow2L(LD(Exponent) * std::log(LD(Base)) * Log2EL));
}

double IntPower(double X, int N) {
    // |N| in 64 bits so that the lowest int has a magnitude too.
    uint64_t bits = N < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(N)) : static_cast<uint64_t>(N);
    LD result = 1;
    LD base = X;
    while (bits != 0) {
        if (bits & 1) result *= base;
        base *= base;
        bits >>= 1;
    }
    return static_cast<double>(N < 0 ? 1 / result : result);
}

TSample Pythag(TSample A, TSample B) {
    const LD a = std::fabs(LD(A)), b = std::fabs(LD(B));
    const LD big = a > b ? a : b;
    const LD small = a > b ? b : a;
    if (small == 0) return RoundOut<TSample>(big);
    const LD r = small / big;
    return RoundOut<TSample>(big * std::sqrt(1 + r * r));
}

// ---------------------------------------------------------------------------
// The gamma family

int GammaSign(double X) {
    if (X <= 0 && std::fmod(std::trunc(std::fabs(X)), 2.0) == 0) return -1;
    return 1;
}

double Gamma(double X) {
    if (std::isnan(X)) return X;
    if (IsNonPositiveInteger(X)) return GammaSign(X) * std::numeric_limits<double>::infinity();
    LD x = X;
    if (std::fabs(x) > 13) {
        if (x > 0) return static_cast<double>(StirlingGamma(x));
        const LD a = -x;
        const LD r = DistanceToInteger(a);
        return static_cast<double>(GammaSign(X) * PiL / (std::fabs(a * std::sin(PiL * r)) * StirlingGamma(a)));
    }
    LD p = 1;
    while (x >= 3) {
        x -= 1;
        p *= x;
    }
    while (x < -SmallGammaArg) {
        p /= x;
        x += 1;
    }
    if (x > SmallGammaArg) {
        while (x < 2) {
            p /= x;
            x += 1;
        }
        if (x != 2) p *= Poly(RNum, x - 2) / Poly(RDen, x - 2);
        return static_cast<double>(p);
    }
    const LD q = x < 0 ? Poly(QNeg, x) : Poly(QPos, x);
    return static_cast<double>(p / (x * q));
}

double LnGamma(double X) {
    if (std::isnan(X)) return X;
    // ln |Gamma| at a pole is +INF, as it is for the arguments beyond the largest finite
    // value.
    if (IsNonPositiveInteger(X)) return std::numeric_limits<double>::infinity();
    if (X > 2.556348e305) return std::numeric_limits<double>::infinity();
    LD x = X;
    if (std::fabs(x) > 34) {
        if (x > 0) return static_cast<double>(StirlingLnGamma(x));
        const LD a = -x;
        const LD r = DistanceToInteger(a);
        return static_cast<double>(LnPiL - std::log(a * std::sin(FixAngleL(PiL * r))) - StirlingLnGamma(a));
    }
    if (x >= 13) return static_cast<double>(StirlingLnGamma(x));
    LD p = 1;
    while (x >= 3) {
        x -= 1;
        p *= x;
    }
    while (x < 2) {
        if (std::fabs(x) <= SmallGammaArg) {
            const LD q = x < 0 ? Poly(QNeg, x) : Poly(QPos, x);
            return static_cast<double>(std::log(std::fabs(p / (x * q))));
        }
        p /= x;
        x += 1;
    }
    if (x == 2) return static_cast<double>(std::log(std::fabs(p)));
    const LD u = x - 2;
    return static_cast<double>(std::log(std::fabs(p)) + Poly(LnNum, u) / Poly(LnDen, u));
}

double Factorial(int N) {
    if (N < 0) return NaN;
    if (N > 170) return std::numeric_limits<double>::infinity();
    if (N <= 30) return FactorialTable[N];
    return Gamma(N + 1.0);
}

// ---------------------------------------------------------------------------
// Rounding, remainders and angles

int64_t Ceil(TSample X) {
    const int64_t t = FloatToIntIndefinite<int64_t>(X, TIntRounding::Trunc);
    if (t == std::numeric_limits<int64_t>::lowest()) return t;
    return LD(X) - LD(t) > 0 ? t + 1 : t;
}

int64_t Floor(TSample X) {
    const int64_t t = FloatToIntIndefinite<int64_t>(X, TIntRounding::Trunc);
    if (t == std::numeric_limits<int64_t>::lowest()) return t;
    return LD(X) - LD(t) < 0 ? t - 1 : t;
}

// Frac = X - T: the true fraction also beyond the 64-bit range, and the infinity itself
// for an infinite X.
int64_t TruncAndFrac(TSample X, double& Frac) {
    Frac = std::isinf(X) ? static_cast<double>(X) : static_cast<double>(LD(X) - std::trunc(LD(X)));
    return FloatToIntIndefinite<int64_t>(X, TIntRounding::Trunc);
}

// The remainder with the quotient truncated toward zero, formed exactly.
TSample Rem(TSample X, TSample Y) { return RoundOut<TSample>(std::fmod(LD(X), LD(Y))); }

TSample FixAngle(TSample X) { return RoundOut<TSample>(FixAngleL(X)); }

TSample CopySign(TSample A, TSample B) { return B < 0 ? -std::fabs(A) : std::fabs(A); }

void Limit(TSample& X, TSample Low, TSample High) {
    if (X < Low)
        X = Low;
    else if (X > High)
        X = High;
}

// ---------------------------------------------------------------------------
// Integer functions

int Gcd(int A, int B) {
    int64_t a = A < 0 ? -int64_t(A) : int64_t(A);
    int64_t b = B < 0 ? -int64_t(B) : int64_t(B);
    while (b > 0) {
        const int64_t r = a % b;
        a = b;
        b = r;
    }
    return static_cast<int>(a);
}

int Lcm(int A, int B) {
    // Either zero gives 0: B / Gcd(0, 0) * A would be 0 / 0.
    if (A == 0 || B == 0) return 0;
    const double l = double(B) / Gcd(A, B) * A;
    return FloatToIntIndefinite<int>(l, TIntRounding::Round);
}

int CeilPowerOfTwo(int N) {
    constexpr int Largest = 1 << 30;
    if (N > Largest) throw EIntOverflow(platform_messages::IntOverflow);
    int p = 2;
    while (p < N) p <<= 1;
    return p;
}

int FloorPowerOfTwo(int N) {
    int p = 1;
    while (p <= N / 2) p <<= 1;
    return p;
}

// ---------------------------------------------------------------------------
// Special values and comparison

bool IsNan(double X) {
    const uint64_t b = DoubleBits(X);
    return (b & ExponentMask) == ExponentMask && (b & MantissaMask) != 0;
}

bool IsInfinite(double X) {
    const uint64_t b = DoubleBits(X);
    return (b & ExponentMask) == ExponentMask && (b & MantissaMask) == 0;
}

bool IsNanOrInf(double X) { return (DoubleBits(X) & ExponentMask) == ExponentMask; }

bool IsEqual(TSample X, TSample Y, TSample Tolerance) {
    if (!IsNanOrInf(X) && !IsNanOrInf(Y)) return std::fabs(LD(X) - LD(Y)) <= Tolerance;
    if (IsNan(X)) return IsNan(Y);
    if (IsInfinite(X)) return IsInfinite(Y);
    return false;
}

bool IsEqual(TSample X, TSample Y) {
    if (!IsNanOrInf(X) && !IsNanOrInf(Y)) return X == Y;
    if (IsNan(X)) return IsNan(Y);
    if (IsInfinite(X)) return IsInfinite(Y);
    return false;
}

void ClearFPUExceptions() { std::feclearexcept(FE_ALL_EXCEPT); }
