#include "numeric/math/special_functions.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "numeric/core/errors.h"
#include "numeric/math/cplx_math.h"
#include "numeric/math/detail/incomplete_gamma_coefficients.h"
#include "numeric/math/detail/long_double.h"
#include "numeric/math/scalar_math.h"
#include "numeric/kernels/ulps.h"

namespace special {

using long_double_math::CoreExp;
using long_double_math::CoreLn;

namespace {

constexpr double DNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double DInf = std::numeric_limits<double>::infinity();
const std::complex<double> ComplexNaN{DNaN, DNaN};
const double LnSqrt2Pi = 0.5 * std::log(2 * std::numbers::pi);

bool IsNaN(std::complex<double> z) { return std::isnan(z.real()) || std::isnan(z.imag()); }

long double StirlingErrorWide(long double n);
long double DevianceWide(long double x, long double m);

// ln Gamma(a), with the value for the error functions' a = 1/2 kept at hand.
double LnGammaOf(double a) {
    static const double half = LnGamma(0.5);
    return a == 0.5 ? half : LnGamma(a);
}

// s·e^w. Where the value leaves the range, the product of the infinite exponential with s
// has NaN parts (INF − INF): there it is taken as e^(ln s + w), whose parts are infinite with
// the signs of the value.
std::complex<double> TimesExp(std::complex<double> s, std::complex<double> w) {
    const std::complex<double> r = s * std::exp(w);
    if (!IsNaN(r) || IsNaN(s) || IsNaN(w)) return r;
    return std::exp(std::log(s) + w);
}

// sum·z^a·e^(−z)/Gamma(a).
std::complex<double> TimesGammaPrefactor(std::complex<double> sum, double a, std::complex<double> z) {
    return TimesExp(sum, a * std::log(z) - z - LnGammaOf(a));
}

// Continued fraction of the incomplete beta function (modified Lentz); NaN when it
// does not settle. Computed in T: double, or long double where a is huge (see BetaTails).
template <class T>
T BetaFraction(T a, T b, T x, T tolerance = EPS) {
    if (std::isnan(a) || std::isnan(b) || std::isnan(x)) return DNaN;
    const T qab = a + b, qap = a + 1, qam = a - 1;
    T c = 1;
    T d = 1 - qab * x / qap;
    if (std::fabs(d) < FPMIN) d = FPMIN;
    d = 1 / d;
    T h = d;
    for (int m = 1; m <= MaxIterations; ++m) {
        const int m2 = 2 * m;
        T aa = m * (b - m) * x / ((qam + m2) * (a + m2));
        d = 1 + aa * d;
        if (std::fabs(d) < FPMIN) d = FPMIN;
        c = 1 + aa / c;
        if (std::fabs(c) < FPMIN) c = FPMIN;
        d = 1 / d;
        h = h * d * c;
        aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
        d = 1 + aa * d;
        if (std::fabs(d) < FPMIN) d = FPMIN;
        c = 1 + aa / c;
        if (std::fabs(c) < FPMIN) c = FPMIN;
        d = 1 / d;
        const T del = d * c;
        h *= del;
        if (std::fabs(del - 1) < tolerance) return h;
        if (std::isnan(h)) return DNaN;
    }
    return DNaN;
}

// The rational first guess of the inverse error function; q = 1 − |y| is the exact complement
// and ln the logarithm the tails' w = √(−ln(q/2)) is formed with.
double ErfInvGuess(double y, double q, double (*ln)(double)) {
    static constexpr double a0 = 0.886226899, a1 = -1.645349621, a2 = 0.914624893, a3 = -0.140543331;
    static constexpr double b1 = -2.118377725, b2 = 1.442710462, b3 = -0.329097515, b4 = 0.012229801;
    static constexpr double c0 = -1.970840454, c1 = -1.624906493, c2 = 3.429567803, c3 = 1.641345311;
    static constexpr double d1 = 3.5438892, d2 = 1.6370678;
    if (std::fabs(y) <= 0.7) {
        const double w = y * y;
        return y * (((a3 * w + a2) * w + a1) * w + a0) / ((((b4 * w + b3) * w + b2) * w + b1) * w + 1);
    }
    const double w = std::sqrt(-ln(q / 2));
    const double x = (((c3 * w + c2) * w + c1) * w + c0) / ((d2 * w + d1) * w + 1);
    return y < 0 ? -x : x;
}

// The first guess and two Newton steps on Erf(x) − y, with the core's Ln and Exp.
double ErfInvTwoSteps(double y, double q) {
    double x = ErfInvGuess(y, q, CoreLn);
    for (int i = 0; i < 2; ++i) x = x - (Erf(x) - y) / ((2 / std::sqrt(std::numbers::pi)) * CoreExp(-x * x));
    return x;
}

// The first guess and Newton steps that keep the digits of the tails.
double ErfInvCore(double y, double q) {
    const bool central = std::fabs(y) <= 0.7;
    double x = ErfInvGuess(y, q, [](double v) { return std::log(v); });
    // Erf(x) − y, in the tails as a difference of complements so that no digit of q is lost.
    const auto residual = [&](double t) {
        if (central) return Erf(t) - y;
        return y > 0 ? q - std::erfc(t) : std::erfc(-t) - q;
    };
    const double slope = 2 / std::sqrt(std::numbers::pi);
    // Two Newton steps settle the first guess to full precision except deep in the tails,
    // where a few more follow until the step is negligible.
    double step = 0;
    for (int i = 0; i < 12; ++i) {
        if (i >= 2 && std::fabs(step) <= 1e-9 * std::fabs(x)) break;
        step = residual(x) / (slope * std::exp(-x * x));
        x -= step;
    }
    return x;
}

// The uniform asymptotic expansion of Q(a, x) and P(a, x) for large a and x near a
// (Temme): with lambda = x/a and eta = ±√(2(lambda − 1 − ln lambda)),
// Q = erfc(eta·√(a/2))/2 + R and P = erfc(−eta·√(a/2))/2 − R,
// R = e^(−a·eta²/2)/√(2πa) · Σ_k C_k(eta)·a^(−k). The series and the continued fraction
// need of the order of √a terms there, and their prefactor loses digits as a grows.
// The whole expansion runs in long double and each tail is rounded once: in double the
// deviance, eta·√(a/2) and the complementary error function of it left up to hundreds of
// units in the last place in the tails (94 at Q(151, 187.5), 820 at Q(1001, 1250)).
Tails GammaTemme(double a, double x) {
    using namespace detail;
    const long double la = a, lx = x;
    const long double mu = (lx - la) / la;
    // lambda − 1 − ln lambda = (a·ln(a/x) + x − a)/a = Deviance(a, x)/a.
    const long double half_eta2 = DevianceWide(la, lx) / la;
    const long double eta = std::copysign(std::sqrt(2 * half_eta2), mu);
    long double sum = 0, apower = 1;
    for (int k = 0; k < TemmeTermsA; ++k) {
        const double* d = TemmeCoefficients[k];
        long double ck = d[TemmeTermsEta - 1];
        for (int n = TemmeTermsEta - 2; n >= 0; --n) ck = ck * eta + d[n];
        const long double term = ck * apower;
        sum += term;
        if (std::fabs(term) <= 1e-21L * std::fabs(sum)) break;
        apower /= la;
    }
    const long double r = std::exp(-la * half_eta2) / std::sqrt(2 * long_double_math::PiL * la) * sum;
    const long double s = eta * std::sqrt(la / 2);
    return {static_cast<double>(std::erfc(-s) / 2 - r), static_cast<double>(std::erfc(s) / 2 + r)};
}

// Q(a, x) for a small shape and x < a + 1, where 1 − P would lose the digits of a
// result of the order of a. With g = x^a/Gamma(1 + a) and S = Σ_{n≥1} (−x)^n/(n!·(a + n)),
// Q = (1 − g) − a·g·S; 1 − g comes from expm1 and the Taylor series of 1/Gamma(1 + a).
constexpr double SmallShape = 1.0 / 32;

// 1/Gamma(1 + a) − 1 = a·(c1 + c2·a + ...) for a small a, from the series of 1/Gamma.
double RecipGammaOfOnePlusMinusOne(double a) {
    static constexpr double c[] = {0.5772156649015328606, -0.6558780715202538811, -0.0420026350340952355,
                                   0.1665386113822914895, -0.0421977345555443367, -0.0096219715278769736,
                                   0.0072189432466630995, -0.0011651675918590651, -0.0002152416741149510,
                                   0.0001280502823881162, -0.0000201348547807882};
    double poly = 0;
    for (int k = 10; k >= 0; --k) poly = poly * a + c[k];
    return a * poly;
}

// The same in long double, with the coefficients to their 19 digits.
long double RecipGammaOfOnePlusMinusOneWide(long double a) {
    static constexpr long double c[] = {0.5772156649015328606L, -0.6558780715202538811L, -0.0420026350340952355L,
                                        0.1665386113822914895L, -0.0421977345555443367L, -0.0096219715278769736L,
                                        0.0072189432466630995L, -0.0011651675918590651L, -0.0002152416741149510L,
                                        0.0001280502823881162L, -0.0000201348547807882L};
    long double poly = 0;
    for (int k = 10; k >= 0; --k) poly = poly * a + c[k];
    return a * poly;
}

// In long double, rounded once: in double the roundings of 1 − g, of the sum and of their
// difference left up to 10 units in the last place (Q(0.0206, 0.752)).
double SmallShapeUpper(double a, double x) {
    const long double la = a, lx = x;
    const long double u = RecipGammaOfOnePlusMinusOneWide(la);
    const long double em1 = std::expm1(la * std::log(lx));
    const long double oneMinusG = -(em1 * (1 + u) + u);
    const long double g = (1 + em1) * (1 + u);
    long double sum = 0, term = 1;
    for (int n = 1; n < 200; ++n) {
        term *= -lx / n;
        const long double t = term / (la + n);
        sum += t;
        if (std::fabs(t) <= 0x1p-64L * std::fabs(sum)) break;
    }
    return static_cast<double>(oneMinusG - la * g * sum);
}

bool UseTemme(double a, double x) {
    const double mu = std::fabs(x - a) / a;
    return (a > 20 && mu < 0.3) || (a > 200 && mu < 4.5 / std::sqrt(a));
}

}  // namespace

double Binomial(int n, int k) {
    if (k < 0 || k > n) return 0;
    if (k == 0 || k == n) return 1;
    if (k == 1 || n == k + 1) return n;
    k = std::min(k, n - k);
    // Extended precision holds every partial product exactly as long as it fits 64 bits and
    // lets the last ones exceed the double range, so that only a result beyond it overflows.
    long double r = n;
    double written = n;
    for (int b = 2; b <= k; ++b) {
        const long double t = r * (static_cast<long double>(n) - b + 1);
        r = std::isfinite(t) ? t / b : r / b * (static_cast<long double>(n) - b + 1);
        written = (static_cast<double>(n) - b + 1) / b * written;
    }
    return BinomialOfProducts(r, written);
}

// Below 2^53 every coefficient is an integer of the double format, and the double product
// (n − b + 1)/b·r can miss it by a unit (C(54, 24) = 1402659561581460 comes out …459): the
// exact product stands there. Above, the double product stands where it lies within 4 units
// in the last place of the exact one rounded; past the double range, INF.
double BinomialOfProducts(long double exact, double written) {
    const double kept = static_cast<double>(std::trunc(exact + 0.5L));
    if (kept < 0x1p53) return kept;
    return kernels::WrittenOrKept(std::trunc(written + 0.5), kept);
}

namespace {

// ln Gamma(z + h) − ln Gamma(z) in long double, as LnGammaDifference.
long double LnGammaDifferenceWide(long double z, long double h) {
    if (z < 10 || z + h < 10) return std::lgamma(z + h) - std::lgamma(z);
    return (z + h - 0.5L) * std::log1p(h / z) + h * (std::log(z) - 1) + StirlingErrorWide(z + h) -
           StirlingErrorWide(z);
}

// B(x, y) with its logarithm kept to its digits where the three logarithms of the written
// form are large (see Beta). The logarithms are joined and exponentiated in long double and
// the value rounded once: in double the joined terms and ln Gamma values of some tens still
// left tens of units in the last place (64 at B(22.796, 53.954), 54 at B(12.639, 0.393)).
double BetaKept(double x, double y) {
    const double s = GammaSign(x) * GammaSign(y) * GammaSign(x + y);
    const double lxy = LnGamma(x + y);
    if (std::isinf(lxy)) return 0;
    const double lx = LnGamma(x), ly = LnGamma(y);
    if (std::isinf(lx) || std::isinf(ly)) return s * MaxValue;
    // A NaN argument takes the plain form (NaN): the paths below order the arguments by size.
    if (std::isnan(x) || std::isnan(y)) return s * std::exp(lx + ly - lxy);
    // The three logarithms grow like x·ln x while ln B stays far smaller: joined before
    // they are summed, they keep the digits that their plain difference would lose.
    const double lo = std::min(x, y), hi = std::max(x, y);
    if (lo >= 10) {
        // ln B = lo·ln(lo/n) + hi·ln(hi/n) + ln(n/(lo·hi))/2 + ln √(2π) + Stirling errors.
        const long double l = lo, h = hi, n = l + h;
        return static_cast<double>(std::exp(-l * std::log1p(h / l) - h * std::log1p(l / h) + std::log(n / l / h) / 2 +
                                            long_double_math::LnSqrt2PiL + StirlingErrorWide(l) + StirlingErrorWide(h) -
                                            StirlingErrorWide(n)));
    }
    // One large positive argument and one of either sign: Gamma(hi)/Gamma(hi + lo) from the
    // difference of the nearby logarithms.
    // For lo <= -100 the plain sum below loses eps·hi·ln(hi) of the logarithm, and all of it
    // where hi + lo rounds to hi (the result came out ±1 where it lies far beyond the range).
    if (hi + lo >= 10)
        return GammaSign(lo) *
               static_cast<double>(std::exp(std::lgamma(static_cast<long double>(lo)) - LnGammaDifferenceWide(hi, lo)));
    // A large negative argument and a small one of either sign: by reflection
    // Gamma(lo)/Gamma(lo + hi) = sin(π(lo + hi))/sin(π·lo) · Gamma(1 − lo − hi)/Gamma(1 − lo).
    // (For two negative arguments the plain sum below loses eps·|ln Gamma(lo)|.)
    if (lo < 0 && hi != 0 && 1 - lo - hi >= 10) {
        const double r = std::fmod(lo, 2.0);  // exact, so that the sines keep their digits
        const double h = hi > 0 ? hi : std::fmod(hi, 2.0);
        const long double ratio = std::sin(long_double_math::PiL * (static_cast<long double>(r) + h)) /
                                  std::sin(long_double_math::PiL * r);
        const long double tail =
            hi < 100 ? std::exp(-LnGammaDifferenceWide(1 - static_cast<long double>(lo) - hi, hi)) : 0;
        const long double g = std::tgamma(static_cast<long double>(hi));
        const auto normal = [](long double v) {
            return std::fabs(v) >= std::numeric_limits<double>::min() && std::fabs(v) <= MaxValue;
        };
        if (normal(tail) && normal(g)) return static_cast<double>(g * ratio * tail);
        // Where Gamma(hi) or the tail leaves the range: Gamma(hi)·Gamma(1 − lo − hi)/Gamma(1 − lo)
        // = B(hi, 1 − lo − hi), whose second argument is positive, with r + (hi mod 2) exact.
        return std::sin(std::numbers::pi * (r + std::fmod(hi, 2.0))) / std::sin(std::numbers::pi * r) *
               BetaKept(hi, 1 - lo - hi);
    }
    const long double lwx = x, lwy = y;
    return s * static_cast<double>(std::exp(std::lgamma(lwx) + std::lgamma(lwy) - std::lgamma(lwx + lwy)));
}

}  // namespace

// s·exp(LnGamma(x) + LnGamma(y) − LnGamma(x + y)) as written, where it lies within 4 units in
// the last place of BetaKept; elsewhere the three logarithms, each rounded to eps of its own
// size, have cost the difference its digits (or the value left the range).
double Beta(double x, double y) {
    const double s = GammaSign(x) * GammaSign(y) * GammaSign(x + y);
    return kernels::WrittenOrKept(s * CoreExp(LnGamma(x) + LnGamma(y) - LnGamma(x + y)), BetaKept(x, y));
}

// The masses, densities and power terms follow C. Loader, "Fast and accurate computation
// of binomial probabilities" (2000): ln Gamma is split into Stirling's formula and its
// small error term, and the large logarithms that would cancel are joined into deviance
// terms first, so that the results keep their digits for parameters in the millions.

double StirlingError(double n) {
    if (n <= 15) {
        if (n == 0) return 0;
        return LnGamma(n + 1) - (n + 0.5) * std::log(n) + n - LnSqrt2Pi;
    }
    constexpr double S0 = 1.0 / 12, S1 = 1.0 / 360, S2 = 1.0 / 1260, S3 = 1.0 / 1680, S4 = 1.0 / 1188;
    const double nn = n * n;
    if (n > 500) return (S0 - S1 / nn) / n;
    if (n > 80) return (S0 - (S1 - S2 / nn) / nn) / n;
    if (n > 35) return (S0 - (S1 - (S2 - S3 / nn) / nn) / nn) / n;
    return (S0 - (S1 - (S2 - (S3 - S4 / nn) / nn) / nn) / nn) / n;
}

double Deviance(double x, double m) {
    // Above half the largest double, x + m and 2x would overflow: the deviance is
    // homogeneous, D(x, m) = 4·D(x/4, m/4).
    constexpr double Half = std::numeric_limits<double>::max() / 2;
    if ((x > Half || m > Half) && std::isfinite(x) && std::isfinite(m)) return 4 * Deviance(x / 4, m / 4);
    if (std::fabs(x - m) < 0.1 * (x + m)) {
        double v = (x - m) / (x + m), s = (x - m) * v, ej = 2 * x * v;
        v *= v;
        for (int j = 1; j < 1000; ++j) {
            ej *= v;
            const double next = s + ej / (2 * j + 1);
            if (next == s) return next;
            s = next;
        }
        return s;
    }
    if (x == 0) return m;
    // The ratio overflows or loses digits when m is subnormal (or x is): logarithms apart.
    const double r = x / m;
    const double lnr = r >= std::numeric_limits<double>::min() && r <= std::numeric_limits<double>::max()
                           ? std::log(r)
                           : std::log(x) - std::log(m);
    return x * lnr + m - x;
}

double LnGammaDifference(double z, double h) {
    if (z < 10 || z + h < 10) return LnGamma(z + h) - LnGamma(z);
    // (z + h − 1/2)·ln(z + h) − (z + h) − (z − 1/2)·ln z + z, regrouped around ln z.
    return (z + h - 0.5) * std::log1p(h / z) + h * (std::log(z) - 1) + StirlingError(z + h) - StirlingError(z);
}

double LnGammaPowerTerm(double a, double x) {
    if (x == 0) return -DInf;
    if (a < 10) return a * std::log(x) - x - LnGamma(a);
    return std::log(a) / 2 - LnSqrt2Pi - Deviance(a, x) - StirlingError(a);
}

double LnBetaPowerTerm(double x, double y, double a, double b) {
    if (x == 0 || y == 0) return -DInf;
    if (a < 10 && b < 10)
        return LnGamma(a + b) - LnGamma(a) - LnGamma(b) + a * std::log(x) + b * std::log(y);
    // Gamma(z) = √(2π)·z^(z − 1/2)·e^(−z)·e^(StirlingError(z)) for a, b and n = a + b, with
    // a·ln(n·x/a) + b·ln(n·y/b) = −Deviance(a, n·x) − Deviance(b, n·y) since x + y = 1.
    const double n = a + b;
    return std::log(a * b / n) / 2 - LnSqrt2Pi - Deviance(a, n * x) - Deviance(b, n * y) + StirlingError(n) -
           StirlingError(a) - StirlingError(b);
}

namespace {

// x^a·e^(−x)/Gamma(a). At x = 0 a shape not above 0 gives the plain form's INF (NaN at a = 0
// and at the poles of Gamma).
double GammaPrefactor(double a, double x) {
    if (x == 0 && !(a > 0)) return std::exp(a * std::log(x) - x - LnGamma(a));
    return std::exp(LnGammaPowerTerm(a, x));
}

// x^a·e^(−x)/Gamma(a) as written, exp(a·ln x − x − LnGamma(a)) with the core's Exp and Ln.
double GammaPrefactorWritten(double a, double x) { return CoreExp(a * CoreLn(x) - x - LnGammaOf(a)); }

// The series' sum 1/a + x/(a(a + 1)) + ... of finite a and x, each step del·x/ap as written;
// NaN where it does not settle.
double GammaSeriesSum(double a, double x) {
    double sum = 1 / a, del = sum, ap = a;
    for (int i = 0; i < MaxIterations; ++i) {
        ap += 1;
        del = del * x / ap;
        sum += del;
        if (std::fabs(del) < std::fabs(sum) * EPS) return sum;
        if (!std::isfinite(sum)) return DNaN;
    }
    return DNaN;
}

// The series' value at an infinite or NaN argument; finite arguments have none here.
std::optional<double> GammaSerSpecial(double a, double x) {
    if (std::isnan(a) || std::isnan(x)) return DNaN;
    if (std::isinf(x) || std::isinf(a)) {
        if (x == DInf && a > 0 && !std::isinf(a)) return 1.0;
        if (a == DInf && !std::isinf(x)) return 0.0;
        return DNaN;
    }
    return std::nullopt;
}

// ln(x^a·e^(−x)/Gamma(a)) in long double: from a = 10 on with the deviance and Stirling's
// error term as LnGammaPowerTerm. In double its terms of tens to thousands carried many eps
// of absolute error into the exponential (64 units in the last place at P(150, 30)).
long double LnGammaPowerTermWide(long double a, long double x) {
    if (a < 10) return a * std::log(x) - x - std::lgamma(a);
    return std::log(a) / 2 - long_double_math::LnSqrt2PiL - DevianceWide(a, x) - StirlingErrorWide(a);
}

// The series' sum and the continued fraction in long double, run until their steps settle
// to 2^−60; NaN where they do not settle.
long double GammaSeriesSumWide(long double a, long double x) {
    long double sum = 1 / a, del = sum, ap = a;
    for (int i = 0; i < MaxIterations; ++i) {
        ap += 1;
        del = del * x / ap;
        sum += del;
        if (std::fabs(del) < std::fabs(sum) * 0x1p-64L) return sum;
        if (!std::isfinite(sum)) return DNaN;
    }
    return DNaN;
}

// The continued fraction of Q (modified Lentz) in T, its denominators kept above Tiny, until a
// step changes it by less than Settled; NaN where it does not settle.
template <class T>
T GammaFractionSteps(T a, T x, T Tiny, T Settled) {
    T b = x + 1 - a, c = 1 / Tiny, d = 1 / b, h = d;
    for (int i = 1; i <= MaxIterations; ++i) {
        const T an = -i * (i - a);
        b += 2;
        d = an * d + b;
        if (std::fabs(d) < Tiny) d = Tiny;
        c = b + an / c;
        if (std::fabs(c) < Tiny) c = Tiny;
        d = 1 / d;
        const T del = d * c;
        h *= del;
        if (std::fabs(del - 1) < Settled) return h;
        if (std::isnan(h)) return DNaN;
    }
    return DNaN;
}

long double GammaFractionWide(long double a, long double x) { return GammaFractionSteps<long double>(a, x, 1e-4900L, 0x1p-60L); }

// Whether the long double forms serve: a positive finite shape and point.
bool WideGammaForms(double a, double x) { return a > 0 && x > 0 && std::isfinite(a) && std::isfinite(x); }

// P by the series (or Q by the fraction) in long double, not yet rounded; NaN where it does
// not settle.
long double GammaSerWide(double a, double x) {
    const long double sum = GammaSeriesSumWide(a, x);
    return std::isnan(sum) ? sum : sum * std::exp(LnGammaPowerTermWide(a, x));
}
long double GammaFracWide(double a, double x) {
    const long double h = GammaFractionWide(a, x);
    return std::isnan(h) ? h : std::exp(LnGammaPowerTermWide(a, x)) * h;
}

double GammaSerCore(double a, double x) {
    if (const auto v = GammaSerSpecial(a, x)) return *v;
    if (WideGammaForms(a, x)) return static_cast<double>(GammaSerWide(a, x));
    const double sum = GammaSeriesSum(a, x);
    return std::isnan(sum) ? DNaN : sum * GammaPrefactor(a, x);
}

// The series with the prefactor as written, and its value with the prefactor that keeps its
// digits for large shapes (GammaSerCore's).
struct SeriesForms {
    double written, kept;
};
SeriesForms GammaSerForms(double a, double x) {
    if (const auto v = GammaSerSpecial(a, x)) return {*v, *v};
    const double sum = GammaSeriesSum(a, x);
    return {std::isnan(sum) ? DNaN : sum * GammaPrefactorWritten(a, x), GammaSerCore(a, x)};
}

// The fraction's value at an infinite or NaN argument; finite arguments have none here.
std::optional<double> GammaFracSpecial(double a, double x) {
    if (std::isnan(a) || std::isnan(x)) return DNaN;
    if (std::isinf(x) || std::isinf(a)) {
        if (x == DInf && !std::isinf(a)) return 0.0;
        if (a == DInf && !std::isinf(x)) return 1.0;
        return DNaN;
    }
    return std::nullopt;
}

double GammaFracCore(double a, double x) {
    if (const auto v = GammaFracSpecial(a, x)) return *v;
    if (WideGammaForms(a, x)) return static_cast<double>(GammaFracWide(a, x));
    const double h = GammaFraction(a, x);
    return std::isnan(h) ? DNaN : GammaPrefactor(a, x) * h;
}

// The fraction with the prefactor as written, exp(a·ln x − x − LnGamma(a))·h, and with
// GammaFracCore's.
SeriesForms GammaFracForms(double a, double x) {
    if (const auto v = GammaFracSpecial(a, x)) return {*v, *v};
    const double h = GammaFraction(a, x);
    return {std::isnan(h) ? DNaN : GammaPrefactorWritten(a, x) * h, GammaFracCore(a, x)};
}

}  // namespace

double GammaFraction(double a, double x) { return GammaFractionSteps<double>(a, x, FPMIN, EPS); }

namespace {

// Whether v is within 4 units in the last place of the reference r.
bool Agrees(double v, double r) { return kernels::WithinFourUnitsOf(v, r); }
bool Agrees(std::complex<double> v, std::complex<double> r) {
    const double m = std::abs(r);
    return !IsNaN(v) && std::isfinite(std::abs(v)) && std::isfinite(m) &&
           std::abs(v - r) <= 4 * (std::nextafter(m, DInf) - m);
}

}  // namespace

// The series serves below x = a + 1 and the continued fraction above it. Each is also run on
// the other side, but there the series' terms grow to about e^x before they settle (the sum
// overflows past x ≈ 700, and its prefactor loses eps·x), and the fraction loses its digits
// for small x or settles on a wrong value where x is well below a. There the written value,
// with its prefactor exp(a·ln x − x − LnGamma(a)), stands where it agrees with the tail
// computed on its own side to 4 units in the last place; elsewhere that tail is the result.
// On their own side the written value stands where it lies within 4 units in the last place
// of the same sum or fraction times the prefactor that keeps its digits (from a = 10 on, the
// sum of a·ln x and LnGamma(a), each rounded to eps of its size, costs the written prefactor
// up to eps·a·ln a).
double GammaSer(double a, double x) {
    const SeriesForms own = GammaSerForms(a, x);
    if (a > 0 && x >= a + 1 && std::isfinite(a) && std::isfinite(x))
        return kernels::WrittenOrKept(own.written, GammaTails(a, x).lower);
    return kernels::WrittenOrKept(own.written, own.kept);
}
double GammaFrac(double a, double x) {
    const SeriesForms own = GammaFracForms(a, x);
    if (a > 0 && x >= 0 && x < a + 1 && std::isfinite(a))
        return kernels::WrittenOrKept(own.written, GammaTails(a, x).upper);
    return kernels::WrittenOrKept(own.written, own.kept);
}

Tails GammaTails(double a, double x) {
    if (std::isnan(a) || std::isnan(x)) return {DNaN, DNaN};
    if (x <= 0) return {0, 1};
    if (x == DInf) return {1, 0};
    if (std::isfinite(a) && UseTemme(a, x)) return GammaTemme(a, x);
    // The series or the fraction and its prefactor in long double, each tail rounded once
    // and the other formed from it in long double.
    if (WideGammaForms(a, x)) {
        if (x < a + 1) {
            const long double p = GammaSerWide(a, x);
            if (std::isnan(p)) return {DNaN, DNaN};
            return {static_cast<double>(p), a < SmallShape ? SmallShapeUpper(a, x) : static_cast<double>(1 - p)};
        }
        const long double q = GammaFracWide(a, x);
        if (std::isnan(q)) return {DNaN, DNaN};
        return {static_cast<double>(1 - q), static_cast<double>(q)};
    }
    if (x < a + 1) {
        const double p = GammaSerCore(a, x);
        return {p, a < SmallShape ? SmallShapeUpper(a, x) : 1 - p};
    }
    const double q = GammaFracCore(a, x);
    return {1 - q, q};
}

// P and Q as written, the series below x = a + 1 and the fraction above, each with its
// written prefactor, where they lie within 4 units in the last place of the tails that keep
// their digits; elsewhere the tails stand (Temme's expansion next to x = a for large shapes,
// where the series and the fraction lose digits with the prefactor; for shapes below 1/32
// the upper tail without the cancellation of 1 − P; and the prefactor that keeps its digits
// from a = 10 on).
double IGamma(double a, double x) {
    if (a <= 0 || x <= 0) return 0;
    const double written = x < a + 1 ? GammaSerForms(a, x).written : 1 - GammaFracForms(a, x).written;
    return kernels::WrittenOrKept(written, GammaTails(a, x).lower);
}

double JGamma(double a, double x) {
    if (a <= 0 || x < 0) return 0;
    if (x == 0) return 1;
    const double written = x < a + 1 ? 1 - GammaSerForms(a, x).written : GammaFracForms(a, x).written;
    return kernels::WrittenOrKept(written, GammaTails(a, x).upper);
}

namespace {

std::complex<double> GammaSerCore(double a, std::complex<double> z) {
    if (std::isnan(a) || IsNaN(z)) return ComplexNaN;
    std::complex<double> sum = 1 / a, del = sum;
    double ap = a;
    for (int i = 0; i < MaxIterations; ++i) {
        ap += 1;
        del = del * z / ap;
        sum += del;
        if (std::abs(del) < std::abs(sum) * EPS) return TimesGammaPrefactor(sum, a, z);
        if (IsNaN(sum) || std::isinf(std::abs(sum))) return ComplexNaN;
    }
    return ComplexNaN;
}

std::complex<double> GammaFracCore(double a, std::complex<double> z) {
    if (std::isnan(a) || IsNaN(z)) return ComplexNaN;
    std::complex<double> b = z + 1.0 - a, c = 1 / FPMIN, d = 1.0 / b, h = d;
    for (int i = 1; i <= MaxIterations; ++i) {
        const double an = -i * (i - a);
        b += 2.0;
        d = an * d + b;
        if (std::abs(d) < FPMIN) d = FPMIN;
        c = b + an / c;
        if (std::abs(c) < FPMIN) c = FPMIN;
        d = 1.0 / d;
        const std::complex<double> del = d * c;
        h *= del;
        if (std::abs(del - 1.0) < EPS) return TimesGammaPrefactor(h, a, z);
        if (IsNaN(h)) return ComplexNaN;
    }
    return ComplexNaN;
}

// Far from the origin (|z| > a + 1) the terms of the series grow to about e^|z| before they
// fall and cancel to a sum of the order of e^(−Re z). There the continued fraction serves,
// except next to the negative real axis (|z| + Re z small), where it converges slowly and the
// transformed series below keeps its digits.
bool FarFromOrigin(double a, std::complex<double> z) { return std::abs(z) > a + 1; }
bool NearNegativeAxis(std::complex<double> z) { return z.real() < 0 && std::abs(z) + z.real() <= 5; }
bool UseFraction(double a, std::complex<double> z) {
    return a + 1 <= z.real() || (FarFromOrigin(a, z) && !NearNegativeAxis(z));
}

// P(a, z) = z^a/Gamma(a)·Σ_n (−z)^n/(n!·(a + n)) (Kummer's transformation of the series): for
// Re z < 0 the terms have the sign pattern of e^(−z) and do not cancel next to the negative axis.
std::complex<double> KummerSeries(double a, std::complex<double> z) {
    std::complex<double> term = 1, sum = 1 / a;
    for (int n = 1; n < MaxIterations; ++n) {
        term *= -z / double(n);
        const std::complex<double> del = term / (a + n);
        sum += del;
        if (std::abs(del) < std::abs(sum) * EPS && n > std::abs(z)) break;
    }
    return TimesExp(sum, a * std::log(z) - LnGammaOf(a));
}

// Q(a, z) for a small shape where the fraction does not serve, SmallShapeUpper in complex
// arithmetic: (1 − g) − a·g·S with g = z^a/Gamma(1 + a) and S = Σ_{n≥1} (−z)^n/(n!·(a + n)),
// 1 − g from e^(a·Ln z) − 1 taken apart into its real and imaginary parts.
std::complex<double> SmallShapeUpper(double a, std::complex<double> z) {
    const double u = RecipGammaOfOnePlusMinusOne(a);
    const std::complex<double> w = a * std::log(z);
    const double h = std::sin(w.imag() / 2);
    const std::complex<double> em1{std::expm1(w.real()) * std::cos(w.imag()) - 2 * h * h,
                                   std::exp(w.real()) * std::sin(w.imag())};
    const std::complex<double> oneMinusG = -(em1 * (1 + u) + u);
    const std::complex<double> g = (1.0 + em1) * (1 + u);
    std::complex<double> sum = 0, term = 1;
    for (int n = 1; n < MaxIterations; ++n) {
        term *= -z / double(n);
        const std::complex<double> t = term / (a + n);
        sum += t;
        if (std::abs(t) <= EPS * std::abs(sum) && n > std::abs(z)) break;
    }
    return oneMinusG - a * g * sum;
}

// P(a, z) and Q(a, z) in double that keep their digits: the series within |z| = a + 1, the
// fraction where UseFraction says, the transformed series next to the negative axis, and Q of
// a small shape apart from 1 − P.
std::complex<double> KeptLower(double a, std::complex<double> z) {
    if (a <= 0 || std::abs(z) == 0) return 0;
    if (FarFromOrigin(a, z) && NearNegativeAxis(z)) return KummerSeries(a, z);
    if (!UseFraction(a, z)) return GammaSerCore(a, z);
    return 1.0 - GammaFracCore(a, z);
}

std::complex<double> KeptUpper(double a, std::complex<double> z) {
    if (a <= 0 || z.real() < 0) return 0;
    if (std::abs(z) == 0) return 1;
    if (UseFraction(a, z)) return GammaFracCore(a, z);
    // 1 − P loses the digits of a result of the order of a.
    if (a < SmallShape) return SmallShapeUpper(a, z);
    return 1.0 - GammaSerCore(a, z);
}

// The series serves within |z| = a + 1 and the fraction where UseFraction says; elsewhere
// their digits may cancel, they may overflow or not settle. Their own value stands where it
// agrees with P of KeptLower, or Q of KeptUpper (here also left of the imaginary axis), to 4
// units in the last place of its magnitude; elsewhere that value is the result.
std::complex<double> KeptSeries(double a, std::complex<double> z) {
    const std::complex<double> own = GammaSerCore(a, z);
    if (a > 0 && FarFromOrigin(a, z) && std::isfinite(a) && std::isfinite(std::abs(z))) {
        const std::complex<double> tail = KeptLower(a, z);
        return Agrees(own, tail) ? own : tail;
    }
    return own;
}

std::complex<double> KeptFraction(double a, std::complex<double> z) {
    const std::complex<double> own = GammaFracCore(a, z);
    if (a > 0 && !UseFraction(a, z) && std::isfinite(a) && std::isfinite(std::abs(z))) {
        const std::complex<double> tail =
            std::abs(z) == 0 ? 1.0 : a < SmallShape ? SmallShapeUpper(a, z) : 1.0 - KeptLower(a, z);
        return Agrees(own, tail) ? own : tail;
    }
    return own;
}

// The written steps in the library's complex arithmetic (TCplx: formed in extended precision,
// rounded to samples when stored) with its complex Ln, Exp and Abs and its real LnGamma.
// They serve the double build, where TCplx holds doubles; the single build forms the complex
// functions in double, above its samples, by the forms above.
constexpr bool CplxHoldsDoubles = sizeof(TSample) == sizeof(double);

TCplx AsCplx(std::complex<double> z) { return {static_cast<TSample>(z.real()), static_cast<TSample>(z.imag())}; }
std::complex<double> AsComplex(const TCplx& z) { return {z.Re, z.Im}; }

// z^a·e^(−z)/Gamma(a) times f as written: f·Exp(a·Ln z − z − LnGamma(a)).
TCplx WrittenPrefactorTimes(const TCplx& f, TSample a, const TCplx& z) {
    return f * ::Exp(a * ::Ln(z) - z - ::LnGamma(a));
}

std::complex<double> WrittenSeries(double ad, std::complex<double> zd) {
    if (std::isnan(ad) || IsNaN(zd)) return ComplexNaN;
    const TSample a = static_cast<TSample>(ad);
    const TCplx z = AsCplx(zd);
    TCplx sum(static_cast<TSample>(1 / a), 0), del = sum;
    TSample ap = a;
    for (int i = 0; i < MaxIterations; ++i) {
        ap = ap + 1;
        del = del * z / ap;
        sum = sum + del;
        if (::Abs(del) < ::Abs(sum) * EPS) return AsComplex(WrittenPrefactorTimes(sum, a, z));
        if (IsNaN(AsComplex(sum)) || std::isinf(::Abs(sum))) return ComplexNaN;
    }
    return ComplexNaN;
}

std::complex<double> WrittenFraction(double ad, std::complex<double> zd) {
    if (std::isnan(ad) || IsNaN(zd)) return ComplexNaN;
    const TSample a = static_cast<TSample>(ad);
    const TCplx z = AsCplx(zd);
    const TSample tiny = static_cast<TSample>(FPMIN);
    TCplx b = z + TSample(1) - a, c(static_cast<TSample>(1 / FPMIN), 0), d = TSample(1) / b, h = d;
    for (int i = 1; i <= MaxIterations; ++i) {
        const TSample an = static_cast<TSample>(-i * (i - ad));
        b = b + TSample(2);
        d = d * an + b;
        if (::Abs(d) < FPMIN) d = TCplx(tiny, 0);
        c = b + an / c;
        if (::Abs(c) < FPMIN) c = TCplx(tiny, 0);
        d = TSample(1) / d;
        const TCplx del = d * c;
        h = h * del;
        if (::Abs(del - TSample(1)) < EPS) return AsComplex(WrittenPrefactorTimes(h, a, z));
        if (IsNaN(AsComplex(h))) return ComplexNaN;
    }
    return ComplexNaN;
}

bool IsFiniteCplx(std::complex<double> z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

// Where the kept form runs the same steps as the written one, the written value, unless it is
// not finite (where the prefactor's exponential overflows the kept form keeps the signed
// infinite parts, not INF − INF); where the kept form is a guard (the other side of a + 1,
// the transformed series, the small shapes' Q), the written value where it agrees with the
// guard to 4 units in the last place of the latter's magnitude, the guard elsewhere.
std::complex<double> WrittenOrKeptCplx(std::complex<double> written, std::complex<double> kept, bool sameSteps) {
    if (sameSteps) return IsFiniteCplx(written) ? written : kept;
    return Agrees(written, kept) ? written : kept;
}

}  // namespace

// The complex forms take their written steps in the library's complex arithmetic; the forms
// above stand where those cancel, overflow or do not settle. (The single build takes the forms
// above, in double.)
std::complex<double> GammaSer(double a, std::complex<double> z) {
    if constexpr (!CplxHoldsDoubles) return KeptSeries(a, z);
    const bool guarded = a > 0 && FarFromOrigin(a, z) && std::isfinite(a) && std::isfinite(std::abs(z));
    return WrittenOrKeptCplx(WrittenSeries(a, z), guarded ? KeptLower(a, z) : KeptSeries(a, z), !guarded);
}

std::complex<double> GammaFrac(double a, std::complex<double> z) {
    if constexpr (!CplxHoldsDoubles) return KeptFraction(a, z);
    const bool guarded = a > 0 && !UseFraction(a, z) && std::isfinite(a) && std::isfinite(std::abs(z));
    return WrittenOrKeptCplx(WrittenFraction(a, z), KeptFraction(a, z), !guarded);
}

// P is the series where a + 1 > Re z, else 1 − Q by the fraction.
std::complex<double> IGamma(double a, std::complex<double> z) {
    const std::complex<double> kept = KeptLower(a, z);
    if constexpr (!CplxHoldsDoubles) return kept;
    if (a <= 0 || std::abs(z) == 0 || std::isnan(a) || IsNaN(z)) return kept;
    const bool bySeries = a + 1 > z.real();
    const bool keptBySeries = !(FarFromOrigin(a, z) && NearNegativeAxis(z)) && !UseFraction(a, z);
    const std::complex<double> written =
        bySeries ? WrittenSeries(a, z) : AsComplex(TSample(1) - AsCplx(WrittenFraction(a, z)));
    return WrittenOrKeptCplx(written, kept, bySeries == keptBySeries);
}

// Q is the fraction where a + 1 ≤ Re z, else 1 − P by the series.
std::complex<double> JGamma(double a, std::complex<double> z) {
    const std::complex<double> kept = KeptUpper(a, z);
    if constexpr (!CplxHoldsDoubles) return kept;
    if (a <= 0 || z.real() < 0 || std::abs(z) == 0 || std::isnan(a) || IsNaN(z)) return kept;
    const bool byFraction = a + 1 <= z.real();
    const bool sameSteps = UseFraction(a, z) ? byFraction : !byFraction && a >= SmallShape;
    const std::complex<double> written =
        byFraction ? WrittenFraction(a, z) : AsComplex(TSample(1) - AsCplx(WrittenSeries(a, z)));
    return WrittenOrKeptCplx(written, kept, sameSteps);
}

namespace {

// ln(1 + t)/t, its limit 1 where t underflows the quotient.
double Log1pRatio(double t) { return t < 1e-20 ? 1 : std::log1p(t) / t; }

// (ln Gamma(a + h) − ln Gamma(a))/h for h > 0, with all its digits however small h is: the
// shift ln Gamma(a + 1) = ln a + ln Gamma(a) carries a to z >= 20, each step adding
// −ln(1 + h/z)/h; there Stirling's formula leaves (z + h − 1/2)·ln(1 + h/z)/h + ln z − 1 and
// the divided difference of the Stirling error, term by term (z^−m from expm1 and log1p).
double LnGammaSlope(double a, double h) {
    double sum = 0, z = a;
    for (; z < 20; z += 1) sum -= Log1pRatio(h / z) / z;
    const double t = h / z, l1p = std::log1p(t);
    sum += (z + h - 0.5) * Log1pRatio(t) / z + std::log(z) - 1;
    static constexpr double c[] = {1.0 / 12, -1.0 / 360, 1.0 / 1260, -1.0 / 1680, 1.0 / 1188};
    double zpow = 1 / z;
    for (int j = 0; j < 5; ++j) {
        const int m = 2 * j + 1;
        const double slope = t < 1e-20 ? -m : std::expm1(-m * l1p) / t;  // ((1 + t)^−m − 1)/t
        sum += c[j] * zpow / z * slope;
        zpow /= z * z;
    }
    return sum;
}

// 1 − I_u(p, q) for a small shape p where I_u(p, q) lies next to 1 and its complement would
// keep only eps of its digits; v = 1 − u exact. With g = u^p·Gamma(p + q)/(Gamma(q)·Gamma(1 + p))
// and S = Σ_{n≥1} (1 − q)_n/n!·u^n/(p + n),
// I_u(p, q) = g·(1 + p·S), so 1 − I_u(p, q) = −expm1(p·M) − p·g·S with M = ln g/p, formed
// from ln u, the slope of ln Gamma at q and the series of 1/Gamma(1 + p). Empty (NaN) where
// the complement loses fewer digits than the sum: there p·(|ln u| + |M − ln u|) >= 1.
double SmallShapeBetaComplement(double u, double v, double p, double q) {
    constexpr double SmallBetaShape = 0.1;
    if (!(p > 0 && p < SmallBetaShape)) return DNaN;
    const double poly = RecipGammaOfOnePlusMinusOne(p) / p;
    const double slope = LnGammaSlope(q, p) + Log1pRatio(p * poly) * poly;
    const double lnu = u <= 0.5 ? std::log(u) : std::log1p(-v);
    if (p * (std::fabs(lnu) + std::fabs(slope)) >= 1) return DNaN;
    const double pm = p * (lnu + slope);
    double sum = 0, term = 1;
    for (int n = 1; n < MaxIterations; ++n) {
        term *= (n - q) * u / n;
        const double t = term / (p + n);
        sum += t;
        if (std::fabs(t) <= EPS * std::fabs(sum) || term == 0) break;
    }
    return -std::expm1(pm) - p * std::exp(pm) * sum;
}

// StirlingError in long double: ln Gamma(n + 1) − (n + 1/2)·ln n + n − ln √(2π), from lgammal
// up to 30 and from seven terms of its series above.
long double StirlingErrorWide(long double n) {
    constexpr long double LnSqrt2PiWide = 0.918938533204672741780329736405617639861L;
    if (n <= 30) return std::lgamma(n + 1) - (n + 0.5L) * std::log(n) + n - LnSqrt2PiWide;
    constexpr long double S[] = {1.0L / 12, -1.0L / 360, 1.0L / 1260, -1.0L / 1680, 1.0L / 1188, -691.0L / 360360, 1.0L / 156};
    const long double nn = n * n;
    long double sum = S[6];
    for (int j = 5; j >= 0; --j) sum = S[j] + sum / nn;
    return sum / n;
}

// x·ln(x/m) + m − x in long double; next to x = m as its series in ((x − m)/(x + m))².
long double DevianceWide(long double x, long double m) {
    if (std::fabs(x - m) < 0.1L * (x + m)) {
        long double v = (x - m) / (x + m), s = (x - m) * v, ej = 2 * x * v;
        v *= v;
        for (int j = 1; j < 1000; ++j) {
            ej *= v;
            const long double next = s + ej / (2 * j + 1);
            if (next == s) return next;
            s = next;
        }
        return s;
    }
    return x * std::log(x / m) + m - x;
}

// ln(x^a·y^b/B(a, b)) in long double, x + y = 1. Formed in double, its logarithms and ln Gamma
// terms of tens to hundreds carry an absolute error of many eps, which the exponential turns
// into as many units in the last place of the tail; for shapes from 10 on the logarithms are
// joined into deviance terms as in LnBetaPowerTerm. The smaller of x and y carries the digits
// (1 − x rounded to double loses up to eps/2 of x < 1/2, b times over in y^b): the other is
// 1 minus it in long double.
long double LnBetaPowerTermWide(long double x, long double y, double a, double b) {
    const bool small_x = x <= y;
    const long double lx = small_x ? x : 1 - y, ly = small_x ? 1 - x : y;
    const long double la = a, lb = b, n = la + lb;
    if (a < 10 && b < 10) {
        const long double lnx = small_x ? std::log(lx) : std::log1p(-y);
        const long double lny = small_x ? std::log1p(-x) : std::log(ly);
        return std::lgamma(n) - std::lgamma(la) - std::lgamma(lb) + la * lnx + lb * lny;
    }
    constexpr long double LnSqrt2PiWide = 0.918938533204672741780329736405617639861L;
    return std::log(la * lb / n) / 2 - LnSqrt2PiWide - DevianceWide(la, n * lx) - DevianceWide(lb, n * ly) +
           StirlingErrorWide(n) - StirlingErrorWide(la) - StirlingErrorWide(lb);
}

// The fraction's shape from which it runs in long double only until eps; see BetaTails.
constexpr double WideShape = 1000;

// The tails with the prefactor and the fraction in long double (up to WideShape the fraction
// runs until its steps settle to 2^−60), on the fraction's side: I_x(a, b) from the fraction in
// (a, b) at x where lower, else 1 − I_x(a, b) from the fraction in (b, a) at y. In double the
// prefactor's logarithms and the fraction's steps leave tens of units in the last place in the
// tail (33 in Student's lower tail for 26 degrees at t = −5.678). The tail is rounded to double
// once and its complement formed from the long double tail. Empty where the fraction does not
// settle.
std::optional<Tails> WideBetaTails(long double x, long double y, double a, double b, bool lower) {
    const double p = lower ? a : b, q = lower ? b : a;
    const long double t = lower ? x : y, u = lower ? y : x;
    // The fraction's point: the smaller of t and u carries the digits.
    const long double tl = t <= u ? t : 1 - u;
    constexpr long double Settled = 0x1p-60L;
    const long double cf =
        p <= WideShape ? BetaFraction<long double>(p, q, tl, Settled) : BetaFraction<long double>(p, q, tl);
    if (std::isnan(cf)) return std::nullopt;
    const long double tail = std::exp(LnBetaPowerTermWide(x, y, a, b)) * cf / p;
    const double near = static_cast<double>(tail), far = static_cast<double>(1 - tail);
    return lower ? Tails{near, far} : Tails{far, near};
}

}  // namespace

Tails BetaTailsWide(long double x, long double y, double a, double b) {
    constexpr double SmallBetaShape = 0.1;
    const bool plain = std::isnan(x) || std::isnan(y) || !(x > 0 && y > 0) || !(a >= SmallBetaShape && b >= SmallBetaShape) ||
                       std::isinf(a) || std::isinf(b);
    if (!plain)
        if (const auto t = WideBetaTails(x, y, a, b, x < (a + 1) / (a + b + 2))) return *t;
    return BetaTails(static_cast<double>(x), static_cast<double>(y), a, b);
}

Tails BetaTails(double x, double y, double a, double b) {
    if (std::isnan(x) || std::isnan(y) || std::isnan(a) || std::isnan(b)) return {DNaN, DNaN};
    if (x <= 0) return {0, 1};
    if (y <= 0) return {1, 0};
    if (std::isinf(a) || std::isinf(b)) {
        if (std::isinf(a) && std::isinf(b)) return {DNaN, DNaN};
        return std::isinf(a) ? Tails{0, 1} : Tails{1, 0};  // the mass runs to x = 1 or to x = 0
    }
    const double bt = std::exp(LnBetaPowerTerm(x, y, a, b));
    // The fraction in its first shape p, at its point t: next to the mean of a huge p the
    // terms 1 − (p + q)·t/(p + 1) and their like cancel to about (1 + n·(1 − t) − q)/p and
    // keep only eps·p/(1 + |n·(1 − t) − q|) of their digits (1e-8 for p = 1e8 and a small q).
    // Above WideShape the fraction runs in long double, at the smaller of x and y (which
    // carries the digits) or at 1 minus it, formed in long double.
    const auto fraction = [&](double p, double q, double t, double u) {
        if (p <= WideShape) return BetaFraction<double>(p, q, t);
        const long double tl = t <= u ? static_cast<long double>(t) : 1.0L - u;
        return static_cast<double>(BetaFraction<long double>(p, q, tl));
    };
    // A small shape on the fraction's side leaves the other tail to 1 − (a value next to 1),
    // and the prefactor of the fraction carries eps·|ln Gamma| of that small shape: there
    // the small tail comes from its own series and the other tail is 1 minus it.
    if (x < (a + 1) / (a + b + 2)) {
        const double upper = SmallShapeBetaComplement(x, y, a, b);
        if (!std::isnan(upper)) return {1 - upper, upper};
        if (const auto t = WideBetaTails(x, y, a, b, true)) return *t;
        // (where the long double fraction does not settle)
        const double v = bt * fraction(a, b, x, y) / a;
        return {v, 1 - v};
    }
    const double lower = SmallShapeBetaComplement(y, x, b, a);
    if (!std::isnan(lower)) return {lower, 1 - lower};
    if (const auto t = WideBetaTails(x, y, a, b, false)) return *t;
    const double w = bt * fraction(b, a, y, x) / b;
    return {1 - w, w};
}

double BetaIncomplete(double x, double a, double b) {
    if (std::isnan(x) || std::isnan(a) || std::isnan(b)) return DNaN;
    if (a <= 0 || b <= 0 || x < 0 || x > 1) return 0;
    if (x == 0 || x == 1) return x;
    // I_(1/2)(a, a) is 1/2 for every a by the symmetry I_x(a, b) = 1 − I_(1−x)(b, a), which
    // the rounded prefactor and fraction below meet only to a unit or two.
    if (x == 0.5 && a == b && std::isfinite(a)) return 0.5;
    // bt·CF(a, b, x)/a below (a + 1)/(a + b + 2), 1 − bt·CF(b, a, 1 − x)/b above, with
    // bt = Exp(LnGamma(a + b) − LnGamma(a) − LnGamma(b) + a·Ln x + b·Ln(1 − x)) (the core's Exp
    // and Ln) and the fraction in double, where it agrees to 4 units in the last place with
    // BetaTails; elsewhere its prefactor (b·ln(1 − x) with 1 − x rounded, ln Gamma terms that
    // cancel) or its steps have lost digits.
    const double bt = CoreExp(LnGamma(a + b) - LnGamma(a) - LnGamma(b) + a * CoreLn(x) + b * CoreLn(1 - x));
    const double written = x < (a + 1) / (a + b + 2) ? bt * BetaFraction<double>(a, b, x) / a
                                                     : 1 - bt * BetaFraction<double>(b, a, 1 - x) / b;
    const double kept = BetaTails(x, 1 - x, a, b).lower;
    return Agrees(written, kept) ? written : kept;
}

// Erf(x) = sign(x)·P(1/2, x²) and Erfc from the tails of the incomplete gamma function.
// That form loses digits for small |x| (its prefactor carries eps·|ln x|, and x² underflows
// below 1e-154) and in the tails (the rounding of x² grows by x² in e^(−x²)); its value
// stands where it agrees with the C library's erf and erfc to 4 units in the last place.
double Erf(double x) {
    const double reference = std::erf(x);
    if (std::isnan(x)) return reference;
    const double p = IGamma(0.5, x * x);
    const double own = x > 0 ? p : x < 0 ? -p : 0;
    return Agrees(own, reference) ? own : reference;
}
double Erfc(double x) {
    const double reference = std::erfc(x);
    if (std::isnan(x)) return reference;
    const double own = x < 0 ? 1 + IGamma(0.5, x * x) : JGamma(0.5, x * x);
    return Agrees(own, reference) ? own : reference;
}

double ErfInv(double y) {
    if (std::isnan(y)) return DNaN;
    if (std::fabs(y) > 1) RaiseKorvaneError("abs(y) > 0");
    if (y == 1) return MaxValue;
    if (y == -1) return -MaxValue;
    // Two Newton steps on Erf(x) − y keep their value where it agrees with the steps on the
    // complements to 4 units in the last place; next to |y| = 1 they lose the digits of 1 − |y|.
    const double q = 1 - std::fabs(y);
    const double written = ErfInvTwoSteps(y, q), kept = ErfInvCore(y, q);
    return Agrees(written, kept) ? written : kept;
}

}  // namespace special

TSample Binomial(int n, int k) { return static_cast<TSample>(special::Binomial(n, k)); }
TSample Beta(TSample x, TSample y) { return static_cast<TSample>(special::Beta(x, y)); }
TSample GammaSer(TSample a, TSample x) { return static_cast<TSample>(special::GammaSer(a, x)); }
TSample GammaFrac(TSample a, TSample x) { return static_cast<TSample>(special::GammaFrac(a, x)); }
TSample IGamma(TSample a, TSample x) { return static_cast<TSample>(special::IGamma(a, x)); }
TSample JGamma(TSample a, TSample x) { return static_cast<TSample>(special::JGamma(a, x)); }

namespace {
std::complex<double> ToComplex(const TCplx& z) { return {z.Re, z.Im}; }
TCplx ToCplx(std::complex<double> z) {
    return {static_cast<TSample>(z.real()), static_cast<TSample>(z.imag())};
}
}  // namespace

TCplx GammaSer(TSample a, const TCplx& z) { return ToCplx(special::GammaSer(a, ToComplex(z))); }
TCplx GammaFrac(TSample a, const TCplx& z) { return ToCplx(special::GammaFrac(a, ToComplex(z))); }
TCplx IGamma(TSample a, const TCplx& z) { return ToCplx(special::IGamma(a, ToComplex(z))); }
TCplx JGamma(TSample a, const TCplx& z) { return ToCplx(special::JGamma(a, ToComplex(z))); }

TSample BetaIncomplete(TSample x, TSample a, TSample b) {
    return static_cast<TSample>(special::BetaIncomplete(x, a, b));
}
TSample Erf(TSample x) { return static_cast<TSample>(special::Erf(x)); }
TSample Erfc(TSample x) { return static_cast<TSample>(special::Erfc(x)); }
TSample ErfInv(TSample y) { return static_cast<TSample>(special::ErfInv(y)); }
