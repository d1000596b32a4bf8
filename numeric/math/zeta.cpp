#include "numeric/math/zeta.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <optional>
#include <vector>

#include "numeric/math/cplx_math.h"
#include "numeric/math/scalar_math.h"
#include "numeric/math/special_functions.h"
#include "numeric/kernels/ulps.h"

namespace {

using Complex = std::complex<double>;
constexpr double DNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double DInf = std::numeric_limits<double>::infinity();
constexpr double PiD = std::numbers::pi;
using LDouble = long double;

Complex ToComplex(const TCplx& z) { return {z.Re, z.Im}; }
TCplx ToCplx(Complex z) { return {static_cast<TSample>(z.real()), static_cast<TSample>(z.imag())}; }

// base^e for a positive real base.
Complex RealPower(double base, Complex e) { return std::exp(e * std::log(base)); }

// base^z·Gamma(w) for a positive real base, joined in logarithms so that neither factor
// overflows on its own (and without the gamma function's cuts at e^75 and e^-200).
Complex PowerTimesGamma(double base, Complex z, Complex w) {
    return std::exp(z * std::log(base) + special::ComplexLnGamma(w));
}

// base^z·Gamma(w)·sin(πv/2) with each half of the sine, e^(±iπv/2)/(±2i), joined to the
// exponent of the other two: for |Im v| beyond about 450 the sine alone overflows while the
// gamma factor falls to 0, where their plain product gives INF or NaN for a finite value.
Complex PowerGammaSine(double base, Complex z, Complex w, Complex v) {
    const Complex l = z * std::log(base) + special::ComplexLnGamma(w);
    const Complex h = Complex(0, PiD / 2) * v;
    return (std::exp(l + h) - std::exp(l - h)) / Complex(0, 2);
}

bool IsFinite(Complex z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

// Borwein's weight d[k] of an n-term series, produced in order by Next().
struct BorweinWeights {
    int n;
    int i = 0;
    double t = 1, s = 1;
    explicit BorweinWeights(int terms) : n(terms) {}
    double Next() {
        const double d = s;
        t = t * 4 * (double(n) - i) * (double(n) + i) / ((2.0 * i + 1) * (2.0 * i + 2));
        s += t;
        ++i;
        return d;
    }
};

// The accelerated alternating sum of (j + 1)^(−w), j = 0 .. n − 1.
Complex EtaSeries(Complex w, int n) {
    if (n <= 0) return 0;
    // d[n] first; the weights grow like 5.8^n and overflow beyond n ≈ 400, where the
    // sum is undefined.
    BorweinWeights first(n);
    double dn = 0;
    for (int i = 0; i <= n; ++i) {
        dn = first.Next();
        if (std::isinf(dn)) return {DNaN, DNaN};
    }
    BorweinWeights weights(n);
    Complex sum = 0;
    for (int j = 0; j < n; ++j) {
        const double dj = weights.Next();
        const Complex term = (dn - dj) * RealPower(j + 1.0, -w);
        sum += (j % 2 == 0) ? term : -term;
    }
    return (1 / dn) * sum;
}

// The binomial weights of DirichletBeta: c_j = (−1)^j·(T(j) + T(j + 1))/2 with
// T(j) = 2^−64·Σ_{i=j..64} C(64, i), formed exactly in 128-bit integers.
std::array<double, 65> MakeBetaWeights() {
    using u128 = unsigned __int128;
    std::array<u128, 66> tail{};  // tail[j] = Σ_{i=j..64} C(64, i)
    u128 c = 1;                   // C(64, i)
    std::array<u128, 65> binom{};
    for (int i = 0; i <= 64; ++i) {
        binom[i] = c;
        c = c * (64 - i) / (i + 1);
    }
    for (int j = 64; j >= 0; --j) tail[j] = tail[j + 1] + binom[j];
    std::array<double, 65> w{};
    for (int j = 0; j <= 64; ++j) {
        const long double v = static_cast<long double>(tail[j] + tail[j + 1]) / 2 / 18446744073709551616.0L;
        w[j] = static_cast<double>(j % 2 == 0 ? v : -v);
    }
    return w;
}

const std::array<double, 65> BetaWeights = MakeBetaWeights();

// e^w − 1 without the cancellation of the plain difference near w = 0.
Complex ExpM1(Complex w) {
    const double s = std::sin(w.imag() / 2);
    return {std::expm1(w.real()) * std::cos(w.imag()) - 2 * s * s, std::exp(w.real()) * std::sin(w.imag())};
}

// 2^z − 2 = 2·(2^(z − 1) − 1), which keeps its digits next to the pole at z = 1.
Complex PowerOfTwoMinusTwo(Complex z) { return 2.0 * ExpM1((z - 1.0) * std::numbers::ln2); }

bool IsNaN(Complex z) { return std::isnan(z.real()) || std::isnan(z.imag()); }

// p − 2 for p = 2^z where it agrees with 2·(2^(z − 1) − 1) to 4 units in the last place of
// its magnitude; next to z = 1 the difference cancels and the latter is the value.
Complex PowerOfTwoMinusTwo(Complex p, Complex z) {
    const Complex written = p - 2.0, kept = PowerOfTwoMinusTwo(z);
    const double m = std::abs(kept);
    const bool agrees = IsFinite(written) && std::isfinite(m) && std::abs(written - kept) <= 4 * (std::nextafter(m, DInf) - m);
    return agrees ? written : kept;
}

Complex Eta(Complex z, int n) {
    if (IsNaN(z)) return {DNaN, DNaN};
    if (z.imag() == 0 && z.real() < 0 && std::nearbyint(z.real() / 2) == z.real() / 2) return 0;
    if (z == Complex(0)) return 0.5;
    if (z == Complex(1)) return std::numbers::ln2;
    if (z.real() >= 0.5) return EtaSeries(z, n);
    const Complex e = EtaSeries(1.0 - z, n);
    const Complex ratio = (1.0 - RealPower(2, 1.0 - z)) / (PiD * (1.0 - RealPower(2, z)));
    const Complex sine = std::sin(PiD * z / 2.0);
    const Complex g = special::ComplexGamma(1.0 - z);
    const Complex r = ratio * RealPower(2 * PiD, z) * sine * g * e;
    if (!IsFinite(e) || (IsFinite(r) && g != 0.0)) return r;
    // A factor has left the range (the gamma function beyond its cuts at e^75 and e^-200, the
    // power or the sine) while the value need not have: the factors joined in logarithms.
    const Complex inLogs = ratio * PowerTimesGamma(2 * PiD, z, 1.0 - z) * sine * e;
    if (IsFinite(inLogs)) return inLogs;
    const Complex joined = ratio * PowerGammaSine(2 * PiD, z, 1.0 - z, z) * e;
    return IsFinite(joined) ? joined : r;
}

// ===== The Lerch transcendent ==============================================================
//
// Φ(z, s, a) = Σ_{k≥0} z^k (a + k)^(−s), a > 0, comes from the plain sum where that settles
// within a few thousand terms without cancelling. Elsewhere (z near ±1, or an alternating sum
// whose terms grow far above their sum when s < 0) it comes from the integral
//     Φ = 1/Gamma(s) ∫_0^∞ t^(s−1) e^(−a t) g(t) dt,   g(t) = 1/(1 − z e^(−t)),
// by double-exponential quadrature where the integrand is bounded at 0 (s ≥ 1), else split at
// t = ρ: the part beyond ρ by quadrature, the part below from the Taylor series of g, term by
// term: ∫_0^ρ t^(s+n−1) e^(−a t) dt/Gamma(s) = a^(−s−n)·(Gamma(s+n)/Gamma(s))·P(s+n, aρ).
// With the regularised lower incomplete gamma P continued to every order (the series below),
// and Gamma(s+n)/Gamma(s) a finite product, that form is the continuation to every s, so it
// serves s ≤ 0 as well. For z > 0 the pole of g at t = ln z is taken out first:
// g(t) = 1/(t + u) + K(t + u), u = −ln z, K(w) = 1/(1 − e^(−w)) − 1/w, whose integral against
// t^(s−1) e^(−a t) is u^(s−1) e^(a u) Gamma(1−s, a u)·Gamma(s) (a^(1−s)/(s−1) at z = 1).
// Below z = −1 the series diverges but g has no pole on t ≥ 0 (its poles ln|z| ± (2n + 1)πi
// keep away from the real axis), so the integral, its split form and the residue sum below
// hold unchanged and give the function's value there; the plain sum serves only for s > 0.

struct LerchSum {
    double value;
    double spread;  // estimated relative rounding error
};

// The plain sum, for a > 0; a spread of INF when it does not settle within maxTerms terms.
// Below z = −1 (for s > 0 only) it diverges, but stopped early it still serves: there the
// remainder after term k, z^(k+1)·Φ(z, s, a + k + 1), lies between 0 and the next term, since
// 0 < Φ(z, s, b) ≤ b^(−s) by the integral below, so it stops once that term is small enough.
LerchSum LerchDirect(double z, double s, double a, int maxTerms) {
    constexpr double Tolerance = 1e-17;
    const LDouble lnz = std::log(std::fabs(LDouble(z)));
    LDouble sum = 0, magnitude = 0, exponent = 0;
    for (int k = 0;; ++k) {
        if (k == maxTerms) return {DNaN, DInf};
        const LDouble ak = LDouble(a) + k;  // exact
        const LDouble e = k * lnz - s * std::log(ak);
        const LDouble size = std::exp(e);
        if (std::isinf(size)) return {DNaN, DInf};
        sum += (z < 0 && k % 2 == 1) ? -size : size;
        magnitude += size;
        // A term that fell to 0 carries no rounding (its exponent may be huge for a huge s).
        if (size == 0) break;
        exponent = std::max(exponent, std::fabs(e));
        // Later term ratios are at most q (for s < 0 the ratio falls with k).
        const double q = std::fabs(z) * (s < 0 ? std::pow(double((ak + 1) / ak), -s) : 1.0);
        if (z < -1 ? size * std::fabs(z) * std::pow(ak / (ak + 1), s) <= Tolerance * std::fabs(sum)
                   : q < 1 && size * q / (1 - q) <= Tolerance * std::fabs(sum))
            break;
    }
    // Every term 0 (a huge s): the sum is exact.
    if (magnitude == 0) return {0.0, 0.0};
    // Each term carries about (1 + |exponent|) units of the long double rounding.
    const double spread = static_cast<double>(magnitude / std::fabs(sum) * (1 + exponent) * 1.1e-19L);
    return {static_cast<double>(sum), std::isnan(spread) ? DInf : spread};
}

// 1/(1 − z e^(−t)) for t > 0 and z ≤ 1, without cancellation next to z = 1 (lnz = ln z, z > 0).
LDouble LerchKernel(double z, double lnz, LDouble t) {
    return z > 0 ? -1 / std::expm1(LDouble(lnz) - t) : 1 / (1 - z * std::exp(-t));
}

// x^(−n)·P(b, x): the regularised lower incomplete gamma continued to every real order b by
// P(b, x) = Σ_{k≥0} x^(b+k) e^(−x)/Gamma(b + k + 1) (an entire function of b).
LDouble LowerGammaSeries(double b, double x, int n) {
    const LDouble lnx = std::log(LDouble(x));
    LDouble sum = 0;
    int k = 0;
    for (; b + k + 1 <= 0; ++k) {
        const double g = Gamma(b + k + 1);  // ±INF at the poles, where the term is 0
        sum += std::exp((LDouble(b) + k - n) * lnx - x) / g;
    }
    LDouble term = std::exp((LDouble(b) + k - n) * lnx - x - LDouble(LnGamma(b + k + 1)));
    for (; term != 0 && std::isfinite(term); ++k) {
        sum += term;
        if (k > x && term <= 1e-21L * std::fabs(sum)) break;
        term *= x / (LDouble(b) + k + 1);
    }
    return sum;
}

// e^x·x^(−b)·Gamma(b, x) for b > 0, x > 0.
LDouble ScaledUpperGamma(double b, double x) {
    if (x < b + 1) {
        const double q = special::GammaTails(b, x).upper;
        return std::exp(LDouble(x) - b * std::log(LDouble(x)) + LDouble(LnGamma(b))) * q;
    }
    return special::GammaFraction(b, x);
}

// The Taylor coefficients (in τ, t = ρτ) of g(t) for z < 0, or of K(t + u) for z > 0.
std::vector<LDouble> LerchKernelSeries(double z, double u, double rho, int order) {
    std::vector<LDouble> c(order);
    if (z < 0) {
        // 1/(1 − z e^(−ρτ)) by dividing the series.
        std::vector<LDouble> d(order);
        LDouble e = 1;
        for (int n = 0; n < order; ++n) {
            if (n > 0) e *= -LDouble(rho) / n;
            d[n] = n == 0 ? 1 - LDouble(z) : -z * e;
            LDouble v = n == 0 ? 1 : 0;
            for (int j = 1; j <= n; ++j) v -= d[j] * c[n - j];
            c[n] = v / d[0];
        }
        return c;
    }
    // β_j: w/(1 − e^(−w)) = Σ β_j w^j, the inverse of the series Σ (−w)^n/(n + 1)!; then
    // K(w) = Σ_i β_(i+1) w^i, expanded about w = u.
    const int terms = order + 60;
    std::vector<LDouble> q(terms + 1), beta(terms + 1);
    LDouble f = 1;
    for (int n = 0; n <= terms; ++n) {
        f /= n + 1;
        q[n] = n % 2 == 0 ? f : -f;
        LDouble v = n == 0 ? 1 : 0;
        for (int j = 1; j <= n; ++j) v -= q[j] * beta[n - j];
        beta[n] = v;
    }
    // c_n = ρ^n Σ_{i≥n} β_(i+1) C(i, n) u^(i−n), by Horner in u for each n.
    LDouble rhoN = 1;
    for (int n = 0; n < order; ++n) {
        LDouble acc = 0;
        for (int i = terms - 1; i >= n; --i) acc = acc * u * (LDouble(i) + 1) / (i + 1 - n) + beta[i + 1];
        // The Horner form above carries C(i, n)/C(i − 1, n) = i/(i − n) per step.
        c[n] = acc * rhoN;
        rhoN *= rho;
    }
    return c;
}

// The integral from 0 by the exp-sinh rule t = t0·exp(π/2·sinh x), for s ≥ 1 (the integrand is
// bounded at 0 and positive).
double LerchQuadrature(double z, double s, double a) {
    const double lnz = z > 0 ? std::log1p(z - 1) : 0.0;
    const double t0 = std::max(s - 1, 0.5) / a;
    const double h = std::min(1.0 / 32, 0.25 / std::sqrt(s));
    const LDouble lnGammaS = LnGamma(s);
    LDouble sum = 0;
    for (double x = -4; x <= 3; x += h) {
        const LDouble ex = std::exp(LDouble(PiD) / 2 * std::sinh(LDouble(x)));
        const LDouble t = t0 * ex;
        const LDouble weight = LDouble(PiD) / 2 * std::cosh(LDouble(x)) * t;
        sum += std::exp((s - 1) * std::log(t) - a * t - lnGammaS) * LerchKernel(z, lnz, t) * weight;
    }
    return static_cast<double>(sum * h);
}

// The split integral, for s < 1 (and 1 < s < 2 at z = 1), a ≥ 1, −1 ≤ z ≤ 1.
LerchSum LerchSplit(double z, double s, double a) {
    const double u = z > 0 ? -std::log1p(z - 1) : 0.0;
    // Inside the Taylor disc of g (singularities at ln z ± iπ) or of K(t + u) (at −u ± 2πi).
    const double radius = z < 0 ? std::hypot(std::log(-z), PiD) : 2 * PiD - u;
    // A wider split shrinks the cancellation between the two parts for s far below 0; a
    // narrower one needs fewer Taylor terms.
    const double rho = std::min((s < -10 ? 0.85 : 0.6) * radius, (std::fabs(s) + 60) / a);
    const double x = a * rho;
    const bool sIntegral = s <= 0 && s == std::nearbyint(s);
    const LDouble recipGamma = sIntegral ? 0 : 1 / LDouble(Gamma(s));

    // Σ c_n x^(−n) (Gamma(s+n)/Gamma(s)) P(s + n, x), times a^(−s) below.
    // Terms until (ρ/radius)^n falls to e^−50 (with a margin).
    const int MaxOrder = std::min(480, static_cast<int>(50 / -std::log(rho / radius)) + 24);
    const std::vector<LDouble> c = LerchKernelSeries(z, u, rho, MaxOrder);
    LDouble part = 0, poch = 1, magnitude = 0;
    int quiet = 0;
    for (int n = 0; n < MaxOrder && quiet < 4; ++n) {
        const LDouble term = poch == 0 ? 0 : c[n] * poch * LowerGammaSeries(s + n, x, n);
        part += term;
        magnitude += std::fabs(term);
        poch *= LDouble(s) + n;
        const bool small = std::fabs(term) <= 1e-21L * std::fabs(part) && std::fabs(c[n]) <= 1e-21L * std::fabs(c[0]);
        quiet = small ? quiet + 1 : 0;
    }
    const LDouble scale = std::pow(LDouble(a), -LDouble(s));
    part *= scale;
    magnitude *= scale;

    // The pole part for z > 0.
    if (z > 0) {
        if (z == 1)
            part += std::pow(LDouble(a), 1 - LDouble(s)) / (LDouble(s) - 1);
        else
            part += std::pow(LDouble(a), 1 - LDouble(s)) * ScaledUpperGamma(1 - s, a * u);
        magnitude += std::fabs(part);
    }

    // ∫_ρ^∞ t^(s−1) e^(−a t) (g or K) dt/Gamma(s) by the exp-sinh rule t = ρ + exp(π/2·sinh x)/a;
    // nothing at the poles of Gamma.
    if (!sIntegral) {
        constexpr double H = 1.0 / 32;
        const double lnz = -u;
        LDouble ray = 0;
        for (int k = -160; k <= 112; ++k) {
            const LDouble xk = k * H;
            const LDouble ex = std::exp(LDouble(PiD) / 2 * std::sinh(xk)) / a;
            const LDouble t = rho + ex;
            const LDouble kernel = z < 0 ? LerchKernel(z, lnz, t) : LerchKernel(z, lnz, t) - 1 / (t + u);
            const LDouble f = std::exp((LDouble(s) - 1) * std::log(t) - a * t) * kernel * LDouble(PiD) / 2 *
                              std::cosh(xk) * ex;
            if (f == 0 && k > 0) break;
            ray += f;
        }
        part += ray * H * recipGamma;
        magnitude += std::fabs(ray * H * recipGamma);
    }
    return {static_cast<double>(part), static_cast<double>(magnitude / std::fabs(part) * 1e-18L)};
}

// For z < 0 and s < 0 the residues of the integrand at the poles t_n = ln|z| ± (2n + 1)πi give
// Φ(z, s, a') = 2 Gamma(1 − s) |z|^(−a') Σ_n r_n^(s−1) cos((1 − s) β_n − (2n + 1)π a')
// for 0 < a' ≤ 1 (r_n = |t_n|, β_n = atan((2n + 1)π/u), u = −ln|z|), and
// Φ(z, s, a' + m) = z^(−m) [Φ(z, s, a') − Σ_{k<m} z^k (a' + k)^(−s)] above a' = 1.
// The sum S relative to its first pair, the bound Σ|terms| on |S|, and ln of the factor
// 2 Gamma(1 − s) |z|^(−a') r_0^(s−1) in front of S (n = −s, u = −ln|z|); settled is false where
// the terms did not fall far enough within the count (n small and u large).
struct LerchResidues {
    LDouble sum, bound, lnFactor;
    bool settled;
};

LerchResidues LerchResidueSum(LDouble u, LDouble n, LDouble a1) {
    const LDouble r0 = std::hypot(u, LDouble(PiD));
    LDouble sum = 0, bound = 0;
    bool settled = false;
    for (int j = 0; j < 2000 && !settled; ++j) {
        const LDouble w = (2 * j + 1) * LDouble(PiD);
        const LDouble weight = std::exp(-(n + 1) * std::log(std::hypot(u, w) / r0));
        sum += weight * std::cos((1 + n) * std::atan2(w, u) - w * a1);
        bound += weight;
        settled = weight < 1e-25L * bound;
    }
    return {sum, bound, std::lgamma(1 + n) + std::log(LDouble(2)) + a1 * u - (n + 1) * std::log(r0), settled};
}

// The residue form for z < 0 and s ≤ −ResidueOrder, where its terms fall at least like
// (2n + 1)^(−11); above a = 1 with the finite sum, for up to ResidueShifts terms. Next to
// z = −1 the split integral cancels there (to 1e-8 near s = −140 for a small a, entirely for
// a beyond 10); here only the phases lose digits, in proportion to −s, and the finite sum
// the digits its terms cancel.
constexpr double ResidueOrder = 10;
constexpr double ResidueShifts = 4000;

LerchSum LerchResidue(double z, double s, double a) {
    const double m = a <= 1 ? 0 : std::ceil(a) - 1;
    if (m > ResidueShifts) return {DNaN, DInf};
    const double a1 = a - m;  // exact, in (0, 1]
    const LDouble n = -LDouble(s);
    const LerchResidues r = LerchResidueSum(-std::log(-LDouble(z)), n, a1);
    if (!r.settled) return {DNaN, DInf};
    const LDouble residues = r.sum * std::exp(r.lnFactor);
    LDouble spread = (r.bound / std::fabs(r.sum) * (1 + 2 * (n + 1)) + std::fabs(r.lnFactor)) * 1.1e-19L;
    if (m == 0) return {static_cast<double>(residues), std::isnan(spread) ? DInf : static_cast<double>(spread)};
    // z^(−m)·(residues − Σ_{k<m} z^k (a1 + k)^(−s)), each term within (1 + n ln(a1 + k)) roundings.
    LDouble finite = 0, error = std::fabs(residues) * spread, zk = 1;
    for (int k = 0; k < m; ++k) {
        const LDouble term = zk * std::pow(a1 + k, n);
        finite += term;
        error += std::fabs(term) * (1 + n * std::fabs(std::log(a1 + k))) * 1.1e-19L;
        zk *= z;
    }
    if (zk == 0) return {DNaN, DInf};
    const LDouble value = (residues - finite) / zk;
    spread = error / std::fabs(residues - finite);
    return {static_cast<double>(value), std::isnan(spread) ? DInf : static_cast<double>(spread)};
}

// Orders far below 0 (s < −FarOrder), where the sum lies beyond the double range for every
// z ≠ 0: its largest terms grow like Gamma(1 − s). Gives ±INF where that is certain, NaN where
// the sign is out of reach, nothing where the value may still be finite. For z < 0 the sign
// comes from the residue sum above.
constexpr double FarOrder = 1000;

std::optional<double> LerchFarBelow(double z, double s, double a) {
    constexpr LDouble Limit = 712;  // ln of the largest double (709.8), with a margin
    const LDouble n = -LDouble(s);
    const LDouble u = -std::log(std::fabs(LDouble(z)));
    // ln |z^k (b + k)^(−s)|
    const auto lnTerm = [&](LDouble b, LDouble k) { return -k * u + n * std::log(b + k); };
    if (z > 0) {
        // Every term is positive: the sum exceeds its largest one (near k = −s/u − a).
        const LDouble k = std::max<LDouble>(0, std::floor(n / u - a));
        if (std::max(lnTerm(a, k), lnTerm(a, k + 1)) > Limit) return DInf;
        return std::nullopt;
    }
    // Terms falling from the first on: the alternating sum lies between a^(−s)(1 − ratio) and a^(−s).
    const LDouble lnRatio = -u + n * std::log1p(1 / LDouble(a));
    if (lnRatio < 0) {
        if (lnTerm(a, 0) + std::log1p(-std::exp(lnRatio)) > Limit) return DInf;
        return std::nullopt;
    }
    const double m = a <= 1 ? 0 : std::ceil(a) - 1;
    const LDouble a1 = LDouble(a) - m;  // in (0, 1]
    const auto [sum, bound, lnR, settled] = LerchResidueSum(u, n, a1);
    // The phases hold their sign only while (1 − s)·β carries enough digits.
    const bool signKnown = n < 1e13L && std::fabs(sum) > 1e-3L;
    const LDouble lnRUpper = lnR + std::log(bound), lnRLower = lnR + std::log(std::fabs(sum));
    if (m == 0) {
        if (!signKnown) return n > 1e13L ? std::optional<double>(DNaN) : std::nullopt;
        if (lnRLower > Limit) return sum > 0 ? DInf : -DInf;
        return std::nullopt;
    }
    // The finite sum P alternates with growing terms (they fall only past the first term of
    // the whole series), so it has the sign of its last term, z^(m−1), and a size between
    // that term·(1 − 1/ρ) and that term, ρ the ratio of the last two terms.
    const LDouble lnLast = lnTerm(a1, m - 1);
    const LDouble lnLastLower = m < 2 ? lnLast : lnLast + std::log1p(-std::exp(u - n * std::log((a1 + m - 1) / (a1 + m - 2))));
    const LDouble lnScale = m * u;  // |z^(−m)|
    if (lnLastLower > lnRUpper + 3) {
        // z^(−m)·(−P) > 0.
        if (lnScale + lnLastLower + std::log1p(-std::exp(lnRUpper - lnLastLower)) > Limit) return DInf;
        return std::nullopt;
    }
    if (signKnown && lnRLower > lnLast + 3) {
        if (lnScale + lnRLower + std::log1p(-std::exp(lnLast - lnRLower)) > Limit)
            return (sum > 0) == (std::fmod(m, 2) == 0) ? DInf : -DInf;
        return std::nullopt;
    }
    return n > 1e13L ? std::optional<double>(DNaN) : std::nullopt;
}

}  // namespace

namespace special {

double Lerch(double z, double s, double a) {
    if (std::isnan(z) || std::isnan(s) || std::isnan(a)) return DNaN;
    // Beyond these the function has no real value (z > 1, where the integral below meets the
    // pole of its kernel at t = ln z) or the series diverges (z = ±1 at the orders named); for
    // z < −1 the integral and its continuation give the value.
    if (z > 1 || std::isinf(z) || (z == 1 && !(s > 1)) || (z == -1 && !(s > 0))) return DNaN;
    if (a <= 0) {
        // The terms with a + k ≤ 0 by Power (a negative base gives NaN unless s = 0; a + k = 0
        // is left out), then the rest from a + K > 0 on.
        double head = 0, zk = 1;
        int k = 0;
        for (; a + k <= 0; ++k) {
            if (a + k != 0) head += zk / Power(a + k, s);
            zk *= z;
            // Settled: no term adds anything any more (a far below 0 would count for ever).
            if (std::isnan(head) || zk == 0) return head;
        }
        return head + zk * Lerch(z, s, a + k);
    }
    if (z == 0) {
        // The one term 1/a^s; past the top of the range its reciprocal power keeps the value.
        const double p = Power(a, s);
        return std::isinf(p) ? Power(a, -s) : 1 / p;
    }
    // Orders at the ends: the terms with a + k > 1 vanish (+INF) or are infinite (−INF).
    if (std::isinf(s)) return s > 0 ? (a < 1 ? DInf : a == 1 ? 1 : 0) : (z > 0 ? DInf : DNaN);
    if (s < -FarOrder) {
        if (const std::optional<double> far = LerchFarBelow(z, s, a)) return *far;
    }
    // The plain sum serves where it settles soon and does not cancel. Its terms have fallen by
    // e^−L(k) at term k, L(k) = k·(−ln |z|) + s·ln(1 + k/a); where L(4000) stays small the
    // sum is not tried (below z = −1 the terms fall only until k = s/ln|z| − a, where L is
    // largest).
    constexpr int DirectTerms = 4000;
    const double lowest = z < -1 ? std::clamp(std::floor(s / std::log(-z) - a), 1.0, double(DirectTerms)) : DirectTerms;
    const double fall = -lowest * std::log(std::fabs(z)) + s * std::log1p(lowest / a);
    const LerchSum direct = fall > 45 && (z >= -1 || s > 0) ? LerchDirect(z, s, a, DirectTerms) : LerchSum{DNaN, DInf};
    if (direct.spread <= 1e-16) return direct.value;
    // Below order −ResidueOrder with z < 0 the residue sum, where it holds its digits: the split
    // integral loses them there (to 1e-8 next to z = −1, entirely past a ≈ 10, at times with a
    // small spread, since its truncation goes unseen).
    const LerchSum residue = z < 0 && s <= -ResidueOrder ? LerchResidue(z, s, a) : LerchSum{DNaN, DInf};
    if (residue.spread <= 1e-15 && residue.spread < direct.spread) return residue.value;
    // Below a = 1 the first terms are taken apart, so that e^(−a t) bounds the integral.
    double head = 0, zk = 1;
    for (; a < 1; a += 1) {
        head += zk * Power(a, -s);
        zk *= z;
    }
    // A first term beyond the range (a huge s): the rest cannot bring it back.
    if (!std::isfinite(head)) return head;
    if (s >= 2 || (s >= 1 && z < 1)) return head + zk * LerchQuadrature(z, s, a);
    const LerchSum split = LerchSplit(z, s, a);
    // Of the three the one with the smaller rounding error (all lose digits for s far below 0).
    const LerchSum best = split.spread <= direct.spread ? LerchSum{head + zk * split.value, split.spread} : direct;
    return residue.spread < best.spread ? residue.value : best.value;
}

}  // namespace special

namespace {

// ===== The written steps in the library's complex arithmetic ===============================
//
// The series and reflections take their steps in TCplx arithmetic (formed in extended
// precision, rounded to samples when stored) with the library's Power of a real base, its
// complex Sin and Gamma. They serve the double build, where TCplx holds doubles; the single
// build forms the functions in double, above its samples, by the forms above. Where the
// written value is not finite, or the gamma factor of a reflection fell to its cut at 0, the
// forms above stand (they join the factors in logarithms).
constexpr bool ZetaCplxHoldsDoubles = sizeof(TSample) == sizeof(double);

bool IsFiniteCplx(const TCplx& z) { return std::isfinite(z.Re) && std::isfinite(z.Im); }

TCplx WrittenEtaSeries(const TCplx& w, int n) {
    if (n <= 0) return CZero;
    BorweinWeights first(n);
    double dn = 0;
    for (int i = 0; i <= n; ++i) {
        dn = first.Next();
        // The weights overflow beyond n ≈ 400, where the sum is undefined.
        if (std::isinf(dn)) return CNAN;
    }
    BorweinWeights weights(n);
    TCplx sum = CZero;
    for (int j = 0; j < n; ++j) {
        const double dj = weights.Next();
        const double c = j % 2 == 0 ? dn - dj : -(dn - dj);
        sum = sum + c * Power(j + 1.0, -w);
    }
    return (1 / dn) * sum;
}

// The written value of Eta for z off its special values, and whether it stands (finite, and
// no gamma factor cut to 0).
bool WrittenEta(const TCplx& z, int n, TCplx& result) {
    const bool direct = z.Re >= 0.5;
    const TCplx w = direct ? z : 1 - z;
    const TCplx e = WrittenEtaSeries(w, n);
    if (direct) {
        result = e;
        return IsFiniteCplx(e);
    }
    const TCplx ratio = (1 - Power(2.0, 1 - z)) / (PiD * (1 - Power(2.0, z)));
    const TCplx sine = Sin(PiD * z / 2);
    const TCplx g = Gamma(1 - z);
    result = ratio * Power(2 * PiD, z) * sine * g * e;
    return IsFiniteCplx(result) && (g.Re != 0 || g.Im != 0);
}

bool IsEtaSpecial(const TCplx& z) {
    return IsNan(z) || (z.Im == 0 && ((z.Re < 0 && std::nearbyint(z.Re / 2) == z.Re / 2) || z.Re == 0 || z.Re == 1));
}

TCplx EtaValue(const TCplx& z, int n) {
    const TCplx kept = ToCplx(Eta(ToComplex(z), n));
    if constexpr (!ZetaCplxHoldsDoubles) return kept;
    if (IsEtaSpecial(z)) return kept;
    TCplx written;
    return WrittenEta(z, n, written) ? written : kept;
}

// p − 2 for p = 2^z as written where it agrees with 2·(2^(z − 1) − 1) to 4 units in the last
// place of its magnitude; next to z = 1 the difference cancels and the latter stands.
TCplx WrittenPowerOfTwoMinusTwo(const TCplx& p, const TCplx& z) {
    const TCplx written = p - 2;
    const Complex kept = PowerOfTwoMinusTwo(ToComplex(z));
    const double m = std::abs(kept);
    const bool agrees = IsFiniteCplx(written) && std::isfinite(m) &&
                        std::abs(ToComplex(written) - kept) <= 4 * (std::nextafter(m, DInf) - m);
    return agrees ? written : ToCplx(kept);
}

// Eta(z)·f(p)/(p − 2) for p = 2^z, in TCplx arithmetic with the library's Power; the form in
// double where that is not finite (and in the single build).
template <class F>
TCplx EtaTimesPowerQuotient(const TCplx& z, int n, F f) {
    const Complex pk = RealPower(2, ToComplex(z));
    if constexpr (!ZetaCplxHoldsDoubles) {
        if (pk == Complex(2, 0)) return CINF;
        return ToCplx(Eta(ToComplex(z), n) * f(pk) / PowerOfTwoMinusTwo(pk, ToComplex(z)));
    } else {
        const TCplx p = Power(2.0, z);
        if (p.Re == 2 && p.Im == 0) return CINF;
        const TCplx written = EtaValue(z, n) * f(p) / WrittenPowerOfTwoMinusTwo(p, z);
        if (IsFiniteCplx(written)) return written;
        if (pk == Complex(2, 0)) return CINF;
        return ToCplx(Eta(ToComplex(z), n) * f(pk) / PowerOfTwoMinusTwo(pk, ToComplex(z)));
    }
}

}  // namespace

TCplx DirichletEta(const TCplx& z, int n) { return EtaValue(z, n); }

TCplx DirichletLambda(const TCplx& z, int n) {
    return EtaTimesPowerQuotient(z, n, [](const auto& p) { return p - 1.0; });
}

TCplx RiemannZeta(const TCplx& z, int n) {
    return EtaTimesPowerQuotient(z, n, [](const auto& p) { return p; });
}

namespace {

// DirichletBeta's written value off its special values, and whether it stands.
bool WrittenBeta(const TCplx& z, TCplx& result) {
    const bool direct = z.Re >= 0.5;
    const TCplx w = direct ? z : 1 - z;
    TCplx sum = CZero;
    for (int j = 64; j >= 0; --j) sum = sum + BetaWeights[j] * Power(2.0 * j + 1, -w);
    if (direct) {
        result = sum;
        return IsFiniteCplx(sum);
    }
    const TCplx g = Gamma(w);
    result = Power(2 / PiD, w) * Sin(PiD * w / 2) * g * sum;
    return IsFiniteCplx(result) && (g.Re != 0 || g.Im != 0);
}

TCplx KeptBeta(const TCplx& zc);

}  // namespace

TCplx DirichletBeta(const TCplx& z) {
    const TCplx kept = KeptBeta(z);
    if constexpr (!ZetaCplxHoldsDoubles) return kept;
    if (IsNan(z) || (z.Im == 0 && ((z.Re < 0 && std::trunc((z.Re + 1) / 2) == (z.Re + 1) / 2) || z.Re == 0))) return kept;
    TCplx written;
    return WrittenBeta(z, written) ? written : kept;
}

namespace {

// DirichletBeta in double: the reflection's factors joined in logarithms where one leaves the
// range.
TCplx KeptBeta(const TCplx& zc) {
    const Complex z = ToComplex(zc);
    if (IsNaN(z)) return CNAN;
    if (z.imag() == 0 && z.real() < 0 && std::trunc((z.real() + 1) / 2) == (z.real() + 1) / 2) return CZero;
    if (z == Complex(0)) return TCplx(0.5, 0);
    const Complex w = z.real() >= 0.5 ? z : 1.0 - z;
    Complex sum = 0;
    for (int j = 64; j >= 0; --j) sum += BetaWeights[j] * RealPower(2.0 * j + 1, -w);
    if (z.real() >= 0.5) return ToCplx(sum);
    const Complex sine = std::sin(PiD * w / 2.0);
    const Complex g = special::ComplexGamma(w);
    const Complex r = RealPower(2 / PiD, w) * sine * g * sum;
    if (IsFinite(r) && g != 0.0) return ToCplx(r);
    // As in the reflection of the eta function: the factors joined in logarithms.
    const Complex inLogs = PowerTimesGamma(2 / PiD, w, w) * sine * sum;
    if (IsFinite(inLogs)) return ToCplx(inLogs);
    const Complex joined = PowerGammaSine(2 / PiD, w, w, w) * sum;
    return ToCplx(IsFinite(joined) ? joined : r);
}

}  // namespace

namespace {

// The sum as written: term := z^k/(a + k)^s by Power (a skipped a + k = 0 keeps the previous
// term), until |term| ≤ 1e-10·(|sum| + 1), for at most `longest` terms (NaN, where it has not
// stopped).
double WrittenLerchSum(double z, double s, double a, int longest) {
    double sum = 0, term = std::numeric_limits<double>::max(), zk = 1;
    for (int k = 0; k < longest; ++k) {
        if (a + k != 0) {
            term = zk / Power(a + k, s);
            sum = sum + term;
        }
        zk = zk * z;
        if (std::fabs(term) <= 1e-10 * (std::fabs(sum) + 1)) return sum;
    }
    return DNaN;
}

}  // namespace

// The written sum where it agrees with the value that keeps its digits to 4 units in the last
// place; its stop leaves a remainder of up to 1e-10 of the sum, and the latter stands there.
TSample Lerch(TSample z, TSample s, TSample a) {
    // Beyond z = 1 the series has no real value; the sum as written stops where its terms fall
    // to the stop before they grow (s large against ln z), and at +INF once a term overflows.
    // Where it has not stopped after 2^20 terms (next to z = 1 it would run for hours), its
    // positive terms (a ≥ 0, finite s) take it to +INF.
    if (z > 1 && !std::isnan(s) && !std::isnan(a)) {
        const double written = WrittenLerchSum(z, s, a, 1 << 20);
        if (!std::isnan(written)) return static_cast<TSample>(written);
        return a >= 0 && std::isfinite(s) ? std::numeric_limits<TSample>::infinity() : static_cast<TSample>(DNaN);
    }
    const double kept = special::Lerch(z, s, a);
    if (!std::isfinite(kept)) return static_cast<TSample>(kept);
    return static_cast<TSample>(kernels::WrittenOrKept(WrittenLerchSum(z, s, a, std::fabs(z) > 1 ? 4000 : 1 << 20), kept));
}

namespace {

// B_2j, j = 1..8, for the Euler–Maclaurin corrections.
constexpr long double Bernoulli[] = {1.0L / 6, -1.0L / 30, 1.0L / 42, -1.0L / 30, 5.0L / 66,
                                     -691.0L / 2730, 7.0L / 6, -3617.0L / 510};

}  // namespace

namespace special {

// Σ_{k=1..n} k^(−m): the terms in long double up to a few thousand; beyond, the terms below
// N one by one and the rest by the Euler–Maclaurin formula (the plain loop would take seconds
// for n near 2^31 and gather its rounding over all the terms).
long double PowerSum(int n, double m) {
    constexpr int Direct = 4096;
    if (std::isnan(m) && n > 0) return DNaN;  // (the terms' powers of 1 would give 1)
    if (n <= Direct) {
        long double sum = 0;
        for (int k = n; k >= 1; --k) sum += m == 1 ? 1.0L / k : std::pow(static_cast<long double>(k), -m);
        return sum;
    }
    // Orders the formula below cannot take: no order (NaN), and the ends, where every term
    // but the first is 0 (+INF) or the terms grow without bound (−INF).
    if (!std::isfinite(m)) return std::isnan(m) ? DNaN : m > 0 ? 1 : DInf;
    const int N = static_cast<int>(std::min(40.0 + std::fabs(m), double(Direct)));
    long double sum = 0;
    for (int k = N - 1; k >= 1; --k) sum += std::pow(static_cast<long double>(k), -m);
    // Far below m = 0 the terms leave the range: INF, which the integral and the corrections
    // below would turn into INF − INF.
    if (std::isinf(sum)) return sum;
    const long double ln = std::log(static_cast<long double>(n)), lN = std::log(static_cast<long double>(N));
    const long double oneMinusM = 1 - static_cast<long double>(m);
    // ∫_N^n x^(−m) dx, free of the cancellation next to m = 1.
    sum += oneMinusM == 0 ? ln - lN : std::exp(oneMinusM * lN) * std::expm1(oneMinusM * (ln - lN)) / oneMinusM;
    sum += (std::exp(-m * lN) + std::exp(-m * ln)) / 2;
    if (std::isinf(sum)) return sum;
    // B_2j/(2j)!·(f^(2j−1)(n) − f^(2j−1)(N)), f(x) = x^(−m).
    long double factorial = 1, falling = -static_cast<long double>(m);  // (−m)(−m−1)···(−m−2j+2)
    for (int j = 1; j <= 8; ++j) {
        factorial *= (2 * j - 1) * (2 * j);
        const long double order = -m - (2 * j - 1);
        const long double ends = std::exp(order * ln) - std::exp(order * lN);
        // Both ends below the range (m far above 0, or INF): so are the later ones, where
        // the falling factorial may already have left it.
        if (ends == 0) break;
        sum += Bernoulli[j - 1] / factorial * falling * ends;
        falling *= (-m - (2 * j - 1)) * (-m - 2 * j);
    }
    return sum;
}

long double TopPowerSum(int n, double p) {
    if (n <= 0) return 0;
    const long double N = n;
    if (p >= N / 80) {
        // The terms fall by at least e^(−p/n) per count down from n: until they vanish.
        long double sum = 0;
        for (int k = n; k >= 1; --k) {
            // (1 for k = n also at p = INF)
            const long double term = k == n ? 1 : std::exp(p * std::log1p(static_cast<long double>(k - n) / N));
            sum += term;
            if (term <= 1e-21L * sum) break;
        }
        return sum;
    }
    // Euler–Maclaurin over [0, n]: f(x) = (x/n)^p and its first 15 derivatives vanish at 0;
    // at n the j-th correction shrinks like (p/(2πn))^(2j).
    long double sum = N / (p + 1) + 0.5L, factorial = 1, falling = p;  // p(p−1)···(p−2j+2)
    for (int j = 1; j <= 8; ++j) {
        factorial *= (2 * j - 1) * (2 * j);
        sum += Bernoulli[j - 1] / factorial * falling * std::pow(N, static_cast<long double>(1 - 2 * j));
        falling *= (p - (2 * j - 1)) * (p - 2 * j);
    }
    return sum;
}

}  // namespace special

namespace {

// The sum as written (k = 1 .. n, term by term in double) where it agrees with the sum in
// long double to 4 units in the last place; it loses about n·eps/2 over many terms, and its
// long double twin stands for it there. The loop ends early only where its value can no
// longer change: a sum that is no longer finite, or falling terms (m > 0) once one of them
// leaves the sum as it was (each later one is smaller still). The sum is not run past 2^26
// reciprocals or 2^20 Power terms (about a quarter of a second each; a Power takes a quarter
// of a microsecond): to 2^31 terms it would hold a call for 8 s and 9 minutes, again for
// every point of the Zipf functions; the long double sum stands without it there.
double ForwardSumOrKept(int n, double m, bool reciprocals) {
    const double kept = static_cast<double>(special::PowerSum(n, m));
    const int longest = reciprocals ? 1 << 26 : 1 << 20;
    double written = 0;
    for (int k = 1; k <= n; ++k) {
        const double next = written + (reciprocals ? 1.0 / k : Power(double(k), -m));
        if (next == written && m > 0) break;
        written = next;
        if (!std::isfinite(written)) break;  // INF and NaN stay as they are
        if (k == longest && k < n) return kept;
    }
    return kernels::WrittenOrKept(written, kept);
}

}  // namespace

TSample GenHarmonic(int n, TSample m) { return static_cast<TSample>(ForwardSumOrKept(n, static_cast<double>(m), false)); }

TSample Harmonic(int n) { return static_cast<TSample>(ForwardSumOrKept(n, 1, true)); }
