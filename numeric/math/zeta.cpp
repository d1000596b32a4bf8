#include "numeric/math/zeta.h"

#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

#include "numeric/math/cplx_math.h"
#include "numeric/math/scalar_math.h"

namespace {

using Complex = std::complex<double>;
constexpr double DNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double PiD = std::numbers::pi;

Complex ToComplex(const TCplx& z) { return {z.Re, z.Im}; }
TCplx ToCplx(Complex z) { return {static_cast<TSample>(z.real()), static_cast<TSample>(z.imag())}; }

// base^e for a positive real base.
Complex RealPower(double base, Complex e) { return std::exp(e * std::log(base)); }

// base^z·Gamma(w) for a positive real base, joined in logarithms so that neither factor
// overflows on its own (and without the sample-precision gamma's cut at e^75).
Complex PowerTimesGamma(double base, Complex z, Complex w) {
    return std::exp(z * std::log(base) + special::ComplexLnGamma(w));
}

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
    return sum / dn;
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

Complex Eta(Complex z, int n) {
    if (IsNaN(z)) return {DNaN, DNaN};
    if (z.imag() == 0 && z.real() < 0 && std::nearbyint(z.real() / 2) == z.real() / 2) return 0;
    if (z == Complex(0)) return 0.5;
    if (z == Complex(1)) return std::numbers::ln2;
    if (z.real() >= 0.5) return EtaSeries(z, n);
    const Complex e = EtaSeries(1.0 - z, n);
    return (1.0 - RealPower(2, 1.0 - z)) / (PiD * (1.0 - RealPower(2, z))) * PowerTimesGamma(2 * PiD, z, 1.0 - z) *
           std::sin(PiD * z / 2.0) * e;
}

}  // namespace

namespace special {

double Lerch(double z, double s, double a) {
    if (std::isnan(z) || std::isnan(s) || std::isnan(a)) return DNaN;
    // Outside these the series diverges.
    if (std::fabs(z) > 1 || (z == 1 && !(s > 1)) || (z == -1 && !(s > 0))) return DNaN;
    // The sum stops when a bound on the rest of the series falls below this share of it.
    constexpr double Tolerance = 1e-15;
    double sum = 0, zk = 1;
    for (int k = 0; k < LerchMaxTerms; ++k) {
        const double ak = a + k;
        if (ak != 0) {
            const double term = zk / Power(ak, s);
            sum += term;
            if (std::isnan(sum) || std::isinf(sum)) return DNaN;
            if (term == 0) return sum;
            if (ak > 0) {
                // Bound of (rest of the series)/|term|.
                double rest;
                if (z == 1) {
                    rest = ak / (s - 1);  // the integral of (a + t)^(−s) beyond k
                } else if (z == -1) {
                    rest = 1;  // alternating with falling terms
                } else {
                    // Later term ratios are at most q (the ratio falls with k for s < 0).
                    const double q = std::fabs(z) * (s < 0 ? std::pow((ak + 1) / ak, -s) : 1.0);
                    rest = q < 1 ? q / (1 - q) : std::numeric_limits<double>::infinity();
                }
                if (std::fabs(term) * rest <= Tolerance * std::fabs(sum)) return sum;
            }
        }
        zk *= z;
    }
    return DNaN;
}

}  // namespace special

TCplx DirichletEta(const TCplx& z, int n) { return ToCplx(Eta(ToComplex(z), n)); }

TCplx DirichletLambda(const TCplx& z, int n) {
    const Complex p = RealPower(2, ToComplex(z));
    if (p == Complex(2, 0)) return CINF;
    return ToCplx(Eta(ToComplex(z), n) * (p - 1.0) / PowerOfTwoMinusTwo(ToComplex(z)));
}

TCplx RiemannZeta(const TCplx& z, int n) {
    const Complex p = RealPower(2, ToComplex(z));
    if (p == Complex(2, 0)) return CINF;
    return ToCplx(Eta(ToComplex(z), n) * p / PowerOfTwoMinusTwo(ToComplex(z)));
}

TCplx DirichletBeta(const TCplx& zc) {
    const Complex z = ToComplex(zc);
    if (IsNaN(z)) return CNAN;
    if (z.imag() == 0 && z.real() < 0 && std::trunc((z.real() + 1) / 2) == (z.real() + 1) / 2) return CZero;
    if (z == Complex(0)) return TCplx(0.5, 0);
    const Complex w = z.real() >= 0.5 ? z : 1.0 - z;
    Complex sum = 0;
    for (int j = 64; j >= 0; --j) sum += BetaWeights[j] * RealPower(2.0 * j + 1, -w);
    if (z.real() >= 0.5) return ToCplx(sum);
    return ToCplx(PowerTimesGamma(2 / PiD, w, w) * std::sin(PiD * w / 2.0) * sum);
}

TSample Lerch(TSample z, TSample s, TSample a) { return static_cast<TSample>(special::Lerch(z, s, a)); }

TSample GenHarmonic(int n, TSample m) {
    long double sum = 0;
    for (int k = n; k >= 1; --k) sum += Power(k, -static_cast<double>(m));
    return static_cast<TSample>(sum);
}

TSample Harmonic(int n) {
    long double sum = 0;
    for (int k = n; k >= 1; --k) sum += 1.0L / k;
    return static_cast<TSample>(sum);
}
