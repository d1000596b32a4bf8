#include "numeric/math/special_functions.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "numeric/core/errors.h"
#include "numeric/math/scalar_math.h"

namespace special {

namespace {

constexpr double DNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double DInf = std::numeric_limits<double>::infinity();
const std::complex<double> ComplexNaN{DNaN, DNaN};

bool IsNaN(std::complex<double> z) { return std::isnan(z.real()) || std::isnan(z.imag()); }

// ln Gamma(a), with the value for the error functions' a = 1/2 kept at hand.
double LnGammaOf(double a) {
    static const double half = LnGamma(0.5);
    return a == 0.5 ? half : LnGamma(a);
}

// The prefactor x^a·e^(−x)/Gamma(a) of both incomplete gamma forms; lga = ln Gamma(a).
double GammaPrefactor(double a, double x, double lga) { return std::exp(a * std::log(x) - x - lga); }

std::complex<double> GammaPrefactor(double a, std::complex<double> z) {
    return std::exp(a * std::log(z) - z - LnGammaOf(a));
}

// Continued fraction of the incomplete beta function (modified Lentz); NaN when it
// does not settle.
double BetaFraction(double a, double b, double x) {
    if (std::isnan(a) || std::isnan(b) || std::isnan(x)) return DNaN;
    const double qab = a + b, qap = a + 1, qam = a - 1;
    double c = 1;
    double d = 1 - qab * x / qap;
    if (std::fabs(d) < FPMIN) d = FPMIN;
    d = 1 / d;
    double h = d;
    for (int m = 1; m <= MaxIterations; ++m) {
        const int m2 = 2 * m;
        double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
        d = 1 + aa * d;
        if (std::fabs(d) < FPMIN) d = FPMIN;
        c = 1 + aa / c;
        if (std::fabs(c) < FPMIN) c = FPMIN;
        d = 1 / d;
        h *= d * c;
        aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
        d = 1 + aa * d;
        if (std::fabs(d) < FPMIN) d = FPMIN;
        c = 1 + aa / c;
        if (std::fabs(c) < FPMIN) c = FPMIN;
        d = 1 / d;
        const double del = d * c;
        h *= del;
        if (std::fabs(del - 1) < EPS) return h;
        if (std::isnan(h)) return DNaN;
    }
    return DNaN;
}

// I_x(a, b) (complement false) or 1 − I_x(a, b) (complement true) for 0 < x < 1,
// y = 1 − x, and positive a and b; lnNorm = ln Gamma(a + b) − ln Gamma(a) − ln Gamma(b).
double BetaIncompleteCore(double x, double y, double a, double b, bool complement, double lnNorm) {
    if (std::isinf(a) || std::isinf(b)) {
        if (std::isinf(a) && std::isinf(b)) return DNaN;
        const double lower = std::isinf(a) ? 0.0 : 1.0;  // the mass runs to x = 1 or to x = 0
        return complement ? 1 - lower : lower;
    }
    const double bt = std::exp(lnNorm + a * std::log(x) + b * std::log(y));
    if (x < (a + 1) / (a + b + 2)) {
        const double v = bt * BetaFraction(a, b, x) / a;
        return complement ? 1 - v : v;
    }
    const double w = bt * BetaFraction(b, a, y) / b;
    return complement ? w : 1 - w;
}

// The rational first guess of the inverse error function and the Newton steps on it;
// q = 1 − |y| is the exact complement where the caller has it.
double ErfInvCore(double y, double q) {
    static constexpr double a0 = 0.886226899, a1 = -1.645349621, a2 = 0.914624893, a3 = -0.140543331;
    static constexpr double b1 = -2.118377725, b2 = 1.442710462, b3 = -0.329097515, b4 = 0.012229801;
    static constexpr double c0 = -1.970840454, c1 = -1.624906493, c2 = 3.429567803, c3 = 1.641345311;
    static constexpr double d1 = 3.5438892, d2 = 1.6370678;
    const bool central = std::fabs(y) <= 0.7;
    double x;
    if (central) {
        const double w = y * y;
        x = y * (((a3 * w + a2) * w + a1) * w + a0) / ((((b4 * w + b3) * w + b2) * w + b1) * w + 1);
    } else {
        const double w = std::sqrt(-std::log(q / 2));
        x = (((c3 * w + c2) * w + c1) * w + c0) / ((d2 * w + d1) * w + 1);
        if (y < 0) x = -x;
    }
    // Erf(x) − y, in the tails as a difference of complements so that no digit of q is lost.
    const auto residual = [&](double t) {
        if (central) return Erf(t) - y;
        return y > 0 ? q - Erfc(t) : Erfc(-t) - q;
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

}  // namespace

double Binomial(int n, int k) {
    if (k < 0 || k > n) return 0;
    if (k == 0 || k == n) return 1;
    if (k == 1 || n == k + 1) return n;
    k = std::min(k, n - k);
    double r = n;
    for (int b = 2; b <= k; ++b) r = r * (double(n) - b + 1) / b;
    return std::trunc(r + 0.5);
}

double Beta(double x, double y) {
    const double s = GammaSign(x) * GammaSign(y) * GammaSign(x + y);
    const double lxy = LnGamma(x + y);
    if (std::isinf(lxy)) return 0;
    const double lx = LnGamma(x), ly = LnGamma(y);
    if (std::isinf(lx) || std::isinf(ly)) return s * MaxValue;
    return s * std::exp(lx + ly - lxy);
}

namespace {

double GammaSerCore(double a, double x, double lga) {
    if (std::isnan(a) || std::isnan(x)) return DNaN;
    if (std::isinf(x) || std::isinf(a)) {
        if (x == DInf && a > 0 && !std::isinf(a)) return 1;
        if (a == DInf && !std::isinf(x)) return 0;
        return DNaN;
    }
    double sum = 1 / a, del = sum, ap = a;
    for (int i = 0; i < MaxIterations; ++i) {
        ap += 1;
        del *= x / ap;
        sum += del;
        if (std::fabs(del) < std::fabs(sum) * EPS) return sum * GammaPrefactor(a, x, lga);
        if (!std::isfinite(sum)) return DNaN;
    }
    return DNaN;
}

double GammaFracCore(double a, double x, double lga) {
    if (std::isnan(a) || std::isnan(x)) return DNaN;
    if (std::isinf(x) || std::isinf(a)) {
        if (x == DInf && !std::isinf(a)) return 0;
        if (a == DInf && !std::isinf(x)) return 1;
        return DNaN;
    }
    double b = x + 1 - a, c = 1 / FPMIN, d = 1 / b, h = d;
    for (int i = 1; i <= MaxIterations; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        if (std::fabs(d) < FPMIN) d = FPMIN;
        c = b + an / c;
        if (std::fabs(c) < FPMIN) c = FPMIN;
        d = 1 / d;
        const double del = d * c;
        h *= del;
        if (std::fabs(del - 1) < EPS) return GammaPrefactor(a, x, lga) * h;
        if (std::isnan(h)) return DNaN;
    }
    return DNaN;
}

}  // namespace

double GammaSer(double a, double x) { return GammaSerCore(a, x, LnGammaOf(a)); }
double GammaFrac(double a, double x) { return GammaFracCore(a, x, LnGammaOf(a)); }

double IGamma(double a, double x, double lnGammaA) {
    if (a <= 0 || x <= 0) return 0;
    if (x < a + 1) return GammaSerCore(a, x, lnGammaA);
    return 1 - GammaFracCore(a, x, lnGammaA);
}

double JGamma(double a, double x, double lnGammaA) {
    if (a <= 0 || x < 0) return 0;
    if (x == 0) return 1;
    if (x < a + 1) return 1 - GammaSerCore(a, x, lnGammaA);
    return GammaFracCore(a, x, lnGammaA);
}

double IGamma(double a, double x) { return a <= 0 || x <= 0 ? 0 : IGamma(a, x, LnGammaOf(a)); }
double JGamma(double a, double x) { return a <= 0 || x <= 0 ? JGamma(a, x, 0) : JGamma(a, x, LnGammaOf(a)); }

std::complex<double> GammaSer(double a, std::complex<double> z) {
    if (std::isnan(a) || IsNaN(z)) return ComplexNaN;
    std::complex<double> sum = 1 / a, del = sum;
    double ap = a;
    for (int i = 0; i < MaxIterations; ++i) {
        ap += 1;
        del = del * z / ap;
        sum += del;
        if (std::abs(del) < std::abs(sum) * EPS) return sum * GammaPrefactor(a, z);
        if (IsNaN(sum) || std::isinf(std::abs(sum))) return ComplexNaN;
    }
    return ComplexNaN;
}

std::complex<double> GammaFrac(double a, std::complex<double> z) {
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
        if (std::abs(del - 1.0) < EPS) return GammaPrefactor(a, z) * h;
        if (IsNaN(h)) return ComplexNaN;
    }
    return ComplexNaN;
}

std::complex<double> IGamma(double a, std::complex<double> z) {
    if (a <= 0 || std::abs(z) == 0) return 0;
    if (a + 1 > z.real()) return GammaSer(a, z);
    return 1.0 - GammaFrac(a, z);
}

std::complex<double> JGamma(double a, std::complex<double> z) {
    if (a <= 0 || z.real() < 0) return 0;
    if (std::abs(z) == 0) return 1;
    if (a + 1 <= z.real()) return GammaFrac(a, z);
    return 1.0 - GammaSer(a, z);
}

double LnBetaNorm(double a, double b) { return LnGamma(a + b) - LnGamma(a) - LnGamma(b); }

double BetaIncomplete(double x, double a, double b, double lnNorm) {
    if (std::isnan(x) || std::isnan(a) || std::isnan(b)) return DNaN;
    if (a <= 0 || b <= 0 || x < 0 || x > 1) return 0;
    if (x == 0 || x == 1) return x;
    return BetaIncompleteCore(x, 1 - x, a, b, false, lnNorm);
}

double BetaIncomplete(double x, double a, double b) {
    if (std::isnan(x) || std::isnan(a) || std::isnan(b) || a <= 0 || b <= 0 || !(x > 0 && x < 1))
        return BetaIncomplete(x, a, b, 0);
    return BetaIncomplete(x, a, b, LnBetaNorm(a, b));
}

double BetaIncompleteComplement(double x, double y, double a, double b) {
    if (std::isnan(x) || std::isnan(y) || std::isnan(a) || std::isnan(b)) return DNaN;
    if (a <= 0 || b <= 0) return DNaN;
    if (x <= 0) return 1;
    if (y <= 0) return 0;
    return BetaIncompleteCore(x, y, a, b, true, LnBetaNorm(a, b));
}

double Erf(double x) {
    if (std::isnan(x)) return DNaN;
    // Below 1e-8 the series beyond its first term is lost in rounding, and the square
    // of the argument would underflow further down.
    if (std::fabs(x) < 1e-8) return 2 / std::sqrt(std::numbers::pi) * x;
    const double p = IGamma(0.5, x * x);
    return x < 0 ? -p : p;
}

double Erfc(double x) {
    if (std::isnan(x)) return DNaN;
    if (x < 0) return 1 + IGamma(0.5, x * x);
    return JGamma(0.5, x * x);
}

double ErfInv(double y) {
    if (std::isnan(y)) return DNaN;
    if (std::fabs(y) > 1) RaiseKorvaneError("abs(y) > 0");
    if (y == 1) return MaxValue;
    if (y == -1) return -MaxValue;
    return ErfInvCore(y, 1 - std::fabs(y));
}

double ErfInvFromComplement(double q, int sign) {
    if (std::isnan(q)) return DNaN;
    if (q <= 0) return sign < 0 ? -MaxValue : MaxValue;
    const double y = sign < 0 ? q - 1 : 1 - q;
    return ErfInvCore(y, q);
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
