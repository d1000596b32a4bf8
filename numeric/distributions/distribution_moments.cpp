#include "numeric/distributions/distribution_moments.h"

#include <cmath>
#include <numbers>

#include "numeric/distributions/detail/distributions.h"
#include "numeric/kernels/ulps.h"
#include "numeric/math/detail/long_double.h"
#include "numeric/math/scalar_math.h"
#include "numeric/math/zeta.h"

namespace {

using distributions::DInf;
using distributions::DNaN;
using long_double_math::CoreExp;
using long_double_math::CoreLn;

constexpr double Pi = std::numbers::pi;
constexpr double EulerGamma = 0.5772156649015328606;
// ζ(3) to eight digits.
constexpr double Zeta3 = 1.2020569;
// Skewness of the Gumbel distribution of the maximum, 12·√6·ζ(3)/π³ (the minimum's is
// its negative); the excess kurtosis of both is 12/5.
const double GumbelSkewness = 12 * std::sqrt(6.0) * Zeta3 / (Pi * Pi * Pi);

// The formula as written wherever it lies within four units in the last place of the
// form that keeps its digits (no cancellation, no partial result that overflows,
// underflows or turns subnormal); elsewhere that form.
double WrittenOr(double written, double safe) { return kernels::WrittenOrKept(written, safe); }

struct Moments {
    double mean = DNaN, variance = DNaN, skewness = DNaN, kurtosis = DNaN;
};

void Store(const Moments& m, TSample& AMean, TSample& AVariance, TSample& ASkewness, TSample& AKurtosis) {
    AMean = static_cast<TSample>(m.mean);
    AVariance = static_cast<TSample>(m.variance);
    ASkewness = static_cast<TSample>(m.skewness);
    AKurtosis = static_cast<TSample>(m.kurtosis);
}

Moments BetaMoments(double a, double b) {
    Moments r;
    if (!(a > 0 && b > 0)) return r;
    const double s = a + b;
    r.mean = a / s;
    r.variance = a * b / (s * s * (s + 1));
    r.skewness = 2 * (b - a) * std::sqrt(s + 1) / (std::sqrt(a * b) * (s + 2));
    r.kurtosis = 6 * (a * a * a - a * a * (2 * b - 1) + b * b * (b + 1) - 2 * a * b * (b + 2)) /
                 (a * b * (s + 2) * (s + 3));
    // Large or very unequal parameters overflow the powers above (a variance of 0, INF or
    // NaN moments): again in the shares x = a/s and y = b/s, the kurtosis as
    // 6 (s P + Q) s^2 / (a b (s + 2)(s + 3)) with P = x^3 - 2x^2 y + y^3 - 2x y^2 and
    // Q = x^2 + y^2 - 4x y, each factor s/(s + k) followed by the division by one
    // parameter (the larger first), so that no partial result leaves the range.
    // Each moment stays as written wherever it lies within four units in the last place of
    // that form.
    if (std::isfinite(s) && (!(r.variance > 0) || !std::isfinite(r.variance) || !std::isfinite(r.skewness) ||
                             !std::isfinite(r.kurtosis))) {
        const double x = a / s, y = b / s;
        r.variance = WrittenOr(r.variance, x * y / (s + 1));
        r.skewness = WrittenOr(r.skewness, 2 * ((b - a) / (s + 2)) * (std::sqrt(s + 1) / (std::sqrt(a) * std::sqrt(b))));
        const double P = x * x * x - 2 * x * x * y + y * y * y - 2 * x * y * y, Q = x * x + y * y - 4 * x * y;
        r.kurtosis = WrittenOr(r.kurtosis,
                               6 * ((s * P + Q) * (s / (s + 2)) / std::fmax(a, b) * (s / (s + 3)) / std::fmin(a, b)));
    }
    return r;
}

// 1 − 6p(1 − p) = 6(p − r1)(p − r2) with the roots r1,2 = (3 ∓ √3)/6 in two parts each:
// no cancellation next to the roots, where the moments built on it are near 0.
double OneMinusSixPQ(double p) {
    constexpr double R1 = 0.2113248654051871, R1Low = 1.1030435245950743e-17;
    constexpr double R2 = 0.7886751345948129, R2Low = 1.6725140369678172e-17;
    return 6 * (((p - R1) - R1Low) * ((p - R2) - R2Low));
}

Moments BernoulliMoments(double p) {
    Moments r;
    if (!(p >= 0 && p <= 1)) return r;
    const double pq = p * (1 - p);
    r.mean = p;
    r.variance = pq;
    r.skewness = (1 - 2 * p) / std::sqrt(pq);
    r.kurtosis = WrittenOr((6 * p * p - 6 * p + 1) / (p * (1 - p)), OneMinusSixPQ(p) / pq);
    return r;
}

Moments BinomMoments(int n, double p) {
    Moments r;
    if (!(n > 0 && p >= 0 && p <= 1)) return r;
    const double npq = n * p * (1 - p);
    r.mean = n * p;
    r.variance = npq;
    r.skewness = (1 - 2 * p) / std::sqrt(npq);
    r.kurtosis = WrittenOr((1 - 6 * p * (1 - p)) / npq, OneMinusSixPQ(p) / npq);
    return r;
}

Moments ChiSquareMoments(int Nu) {
    Moments r;
    if (Nu <= 0) return r;
    r.mean = Nu;
    r.variance = 2.0 * Nu;
    r.skewness = std::sqrt(8.0 / Nu);
    r.kurtosis = 12.0 / Nu;
    return r;
}

Moments ErlangMoments(int k, double lambda) {
    Moments r;
    if (!(k > 0 && lambda > 0)) return r;
    r.mean = k / lambda;
    r.variance = WrittenOr(k / (lambda * lambda), k / lambda / lambda);
    r.skewness = 2 / std::sqrt(double(k));
    r.kurtosis = 6.0 / k;
    return r;
}

Moments ExponentMoments(double mu) {
    Moments r;
    if (!(mu > 0)) return r;
    r.mean = mu;
    r.variance = mu * mu;
    r.skewness = 2;
    r.kurtosis = 6;
    return r;
}

// Location mu, shape gamma, scale beta.
Moments FatigueLifeMoments(double mu, double gamma, double beta) {
    Moments r;
    if (!(gamma > 0 && beta > 0)) return r;
    // In an order that keeps the partial results within the range where the moments are:
    // beta gamma^2 for the mean, (gamma^2 beta)^2 (1.25 + 1/gamma^2) for a large gamma.
    const double gb = gamma * beta;
    r.mean = mu + (beta + gb * gamma / 2);
    if (gamma >= 1) {
        const double t = gamma * gb;
        r.variance = t * t * (1.25 + 1 / (gamma * gamma));
    } else {
        r.variance = gb * gb * (1 + 1.25 * (gamma * gamma));
    }
    return r;
}

Moments FMoments(int Nu1, int Nu2) {
    Moments r;
    if (!(Nu1 > 0 && Nu2 > 0)) return r;
    const double n1 = Nu1, n2 = Nu2;
    if (n2 > 2) r.mean = n2 / (n2 - 2);
    if (n2 > 4) r.variance = 2 * r.mean * r.mean * (n1 + n2 - 2) / (n1 * (n2 - 4));
    if (n2 > 6)
        r.skewness = std::sqrt(8 * (n2 - 4)) * (2 * n1 + n2 - 2) / (std::sqrt(n1 * (n1 + n2 - 2)) * (n2 - 6));
    if (n2 > 8)
        r.kurtosis = 12 *
                     (20 * n2 + n2 * n2 * n2 + 44 * n1 + 5 * n1 * n2 * n2 + 5 * n1 * n1 * n2 - 8 * n2 * n2 -
                      32 * n1 * n2 - 22 * n1 * n1 - 16) /
                     (n1 * (n2 - 6) * (n2 - 8) * (n1 + n2 - 2));
    return r;
}

Moments GammaMoments(double a, double b) {
    Moments r;
    if (!(a > 0 && b > 0)) return r;
    r.mean = a * b;
    r.variance = WrittenOr(a * (b * b), a * b * b);
    r.skewness = 2 / std::sqrt(a);
    r.kurtosis = 6 / a;
    return r;
}

// ζ(k) for an integer k ≥ 2: nine terms and the Euler–Maclaurin tail from 10 on.
double ZetaOfInteger(int k) {
    constexpr int N = 10;
    // B_2j / (2j)! for j = 1 .. 7.
    constexpr double B[] = {1.0 / 12, -1.0 / 720, 1.0 / 30240, -1.0 / 1209600, 1.0 / 47900160,
                            -691.0 / 1307674368000.0, 1.0 / 74724249600.0};
    double s = 0;
    for (int n = N - 1; n >= 1; --n) s += std::pow(double(n), -k);
    const double nk = std::pow(double(N), -k);
    double tail = N * nk / (k - 1) + nk / 2;
    double rising = k * nk / N;  // k (k + 1) .. (k + 2j − 2) N^(−k−2j+1)
    for (int j = 1; j <= 7; ++j) {
        tail += B[j - 1] * rising;
        rising *= double(k + 2 * j - 1) * (k + 2 * j) / (N * N);
    }
    return s + tail;
}

// For a small |x| (|x| ≤ 1/8) the standardised moments of a law whose i-th raw moment is
// Γ(1 + i·x) times the i-th power of a scale: the Weibull law with x = 1/b, the extreme
// value law with x = −k. The raw moments nearly agree there and their differences lose
// |x|^m of the digits. With K(t) = ln Γ(1 + t) and D_j = K(jx) − j K(x) the central
// moments over the mean's powers are E[(e^Z − 1)^m] = Σ_j C(m, j) (−1)^(m−j) e^(D_j); the
// power series of K (coefficients (−1)^k ζ(k)/k from k = 2) gives each D_j, and the
// first-order part of each alternating sum is summed with its combined coefficients,
// whose lower powers vanish exactly. Everything is kept divided by the power of x it
// starts with, so that no power of x underflows.
struct SmallShapeMoments {
    double lnMeanOverX;    // K(x)/x: the mean over the scale is e^(x·lnMeanOverX)
    double relVariance;    // (g2 − g1²)/(g1² x²)
    double skewness;       // sign(x)·(g3 − 3 g1 g2 + 2 g1³)/(g2 − g1²)^1.5
    double kurtosis;       // (g4 − 4 g1 g3 + 6 g1² g2 − 3 g1⁴)/(g2 − g1²)²
};

SmallShapeMoments MomentsOfSmallShape(double x) {
    // S_j = D_j / x², E3 and E4 the first-order parts over x³ and x⁴.
    double s1 = -EulerGamma, s2 = 0, s3 = 0, s4 = 0, e3 = 0, e4 = 0;
    for (int k = 2; k <= 80; ++k) {
        const double ak = (k % 2 ? -1 : 1) * ZetaOfInteger(k) / k, xk = std::pow(x, k - 2);
        const double p2 = std::pow(2.0, k), p3 = std::pow(3.0, k), p4 = std::pow(4.0, k);
        s1 += ak * std::pow(x, k - 1);
        s2 += ak * (p2 - 2) * xk;
        s3 += ak * (p3 - 3) * xk;
        s4 += ak * (p4 - 4) * xk;
        // The combined coefficients vanish for k < 3 and k < 4.
        if (k >= 3) e3 += ak * (p3 - 3 * p2 + 3) * std::pow(x, k - 3);
        if (k >= 4) e4 += ak * (p4 - 4 * p3 + 6 * p2 - 4) * std::pow(x, k - 4);
        if (k >= 5 && std::fabs(ak * p4 * std::pow(x, k - 4)) < 1e-20 * std::fabs(e4)) break;
    }
    // The terms of order two and up of the exponential series: D_j^n / n! over x³ and x⁴
    // is S_j^n x^(2n−3) / n! and S_j^n x^(2n−4) / n!.
    double f2 = s2, f3 = s3, f4 = s4, scale = 1, fact = 1;  // scale = x^(2n−4)
    for (int n = 2; n <= 40; ++n) {
        f2 *= s2;
        f3 *= s3;
        f4 *= s4;
        fact *= n;
        const double t3 = (f3 - 3 * f2) / fact * (scale * x), t4 = (f4 - 4 * f3 + 6 * f2) / fact * scale;
        e3 += t3;
        e4 += t4;
        if (std::fabs(t4) < 1e-20 * std::fabs(e4) && std::fabs(t3) < 1e-20 * std::fabs(e3)) break;
        scale *= x * x;
    }
    const double d2 = s2 * x * x;
    SmallShapeMoments m;
    m.lnMeanOverX = s1;
    m.relVariance = d2 > 0 ? std::expm1(d2) / d2 * s2 : s2;
    m.skewness = e3 / (m.relVariance * std::sqrt(m.relVariance));
    m.kurtosis = e4 / (m.relVariance * m.relVariance);
    return m;
}

// The moments as written from g_i = Gamma(1 − i·k), for k < 1/4 (each raw moment exists):
// mu + sigma (g1 − 1)/k, sigma² (g2 − g1²)/k², (3 g1 g2 − g3 − 2 g1³)/(g2 − g1²)^1.5 and
// (6 g1² g2 + g4 − 4 g1 g3 − 3 g1⁴)/(g2 − g1²)², the power 1.5 by the core's Power.
Moments GenExtValueWritten(double k, double mu, double sigma) {
    const double g1 = Gamma(1 - k), g2 = Gamma(1 - 2 * k), g3 = Gamma(1 - 3 * k), g4 = Gamma(1 - 4 * k);
    Moments w;
    w.mean = mu + sigma * (g1 - 1) / k;
    w.variance = sigma * sigma * (g2 - g1 * g1) / (k * k);
    w.skewness = (3 * g1 * g2 - g3 - 2 * (g1 * g1 * g1)) / Power(g2 - g1 * g1, 1.5);
    w.kurtosis = (6 * (g1 * g1) * g2 + g4 - 4 * g1 * g3 - 3 * (g1 * g1 * g1 * g1)) / ((g2 - g1 * g1) * (g2 - g1 * g1));
    return w;
}

// The i-th raw moment of the standardised variable exists for k < 1/i. The mean and the
// variance grow without bound at their limits; skewness and kurtosis are left undefined
// beyond theirs. The skewness is the law's, which carries the sign of k: the written
// quotient for k < 0, its negative for k > 0.
Moments GenExtValueMoments(double k, double mu, double sigma) {
    Moments r;
    if (!(sigma > 0 && k != 0) || std::isnan(k)) return r;
    // Near k = 0 the differences of the g_i lose 1/|k|^m of the digits: from the series,
    // each moment as written wherever it lies within four units in the last place of that.
    if (std::fabs(k) <= 0.125) {
        const SmallShapeMoments m = MomentsOfSmallShape(-k);
        const double t = -k * m.lnMeanOverX;
        const double g1 = std::exp(t);
        const Moments w = GenExtValueWritten(k, mu, sigma);
        r.mean = WrittenOr(w.mean, mu + sigma * (t != 0 ? std::expm1(t) / t : 1.0) * -m.lnMeanOverX);
        r.variance = WrittenOr(w.variance, (sigma * g1) * (sigma * g1) * m.relVariance);
        r.skewness = k < 0 ? WrittenOr(w.skewness, -m.skewness) : -m.skewness;
        r.kurtosis = WrittenOr(w.kurtosis, m.kurtosis);
        return r;
    }
    const double g4 = Gamma(1 - 4 * k);
    // For a large negative k the g_i overflow while the moments may fit: as for the Weibull
    // law of a small shape, the mean and the variance joined in logarithms and the shape
    // moments from g_i/g2^(i/2) (g1 itself then outweighs the 1 beside it by far); each as
    // written wherever that lies within four units in the last place of these.
    if (k < 0 && !std::isfinite(g4)) {
        const double n1 = LnGamma(1 - k), n2 = LnGamma(1 - 2 * k), n3 = LnGamma(1 - 3 * k), n4 = LnGamma(1 - 4 * k);
        const double r1 = std::exp(n1 - n2 / 2), r3 = std::exp(n3 - 1.5 * n2), r4 = std::exp(n4 - 2 * n2);
        const double spread = -std::expm1(2 * n1 - n2);  // (g2 − g1²)/g2
        const double lnScale = std::log(sigma) - std::log(-k);
        const Moments w = GenExtValueWritten(k, mu, sigma);
        r.mean = WrittenOr(w.mean, mu - std::exp(n1 + lnScale));
        r.variance = WrittenOr(w.variance, std::exp(n2 + 2 * lnScale) * spread);
        r.skewness = WrittenOr(w.skewness, -(r3 - 3 * r1 + 2 * r1 * r1 * r1) / (spread * std::sqrt(spread)));
        r.kurtosis = WrittenOr(w.kurtosis, std::isinf(r4) ? DInf
                                                          : (r4 - 4 * r1 * r3 + 6 * r1 * r1 - 3 * r1 * r1 * r1 * r1) /
                                                                (spread * spread));
        return r;
    }
    const Moments w = GenExtValueWritten(k, mu, sigma);
    r.mean = k < 1 ? w.mean : DInf;
    r.variance = k < 0.5 ? w.variance : DInf;
    if (k < 1.0 / 3) r.skewness = k > 0 ? -w.skewness : w.skewness;
    if (k < 0.25) r.kurtosis = w.kurtosis;
    return r;
}

Moments GenParetoMoments(double k, double mu, double sigma) {
    Moments r;
    if (!(sigma > 0)) return r;
    if (k < 1) r.mean = mu + sigma / (1 - k);
    if (k < 0.5) {
        // Far out as (sigma/(1 − k))^2 / (1 − 2k): no square of sigma or of 1 − k that
        // overflows where the variance fits.
        const double s = sigma / (1 - k);
        r.variance = WrittenOr(sigma * sigma / ((1 - 2 * k) * ((1 - k) * (1 - k))), s * s / (1 - 2 * k));
    }
    return r;
}

Moments GeometricMoments(double p) {
    Moments r;
    if (!(p > 0 && p < 1)) return r;
    r.mean = (1 - p) / p;
    r.variance = (1 - p) / (p * p);
    r.skewness = (2 - p) / std::sqrt(1 - p);
    r.kurtosis = p * p / (1 - p) + 6;
    return r;
}

Moments GumbelMoments(double mu, double beta) {
    Moments r;
    if (!(beta > 0)) return r;
    r.mean = mu - EulerGamma * beta;
    r.variance = WrittenOr((Pi * beta) * (Pi * beta) / 6, (Pi * beta) * (Pi * beta / 6));
    r.skewness = -GumbelSkewness;
    r.kurtosis = 2.4;
    return r;
}

// Population M, K marked, N drawn; every product in double precision.
Moments HypGeometricMoments(int M, int K, int N) {
    Moments r;
    if (!(M >= 0 && K >= 0 && N >= 0 && M >= N && M >= K)) return r;
    const double m = M, k = K, n = N, rest = m - k, left = m - n;
    r.mean = k * n / m;
    // A population of one is a single point (0/0 in the formula).
    r.variance = M == 1 ? 0.0 : k * n * left * rest / (m * m * (m - 1));
    r.skewness = (m - 2 * k) * (m - 2 * n) * std::sqrt(m - 1) / (std::sqrt(k * n * left * rest) * (m - 2));
    r.kurtosis = ((m - 1) * m * m * (m * (m + 1) - 6 * n * left - 6 * k * rest) + 6 * k * n * left * rest * (5 * m - 6)) /
                 (k * n * left * rest * (m - 2) * (m - 3));
    // The factors M − 2 and M − 3 vanish with the numerators for a population of 2 or 3
    // that is not a single point: there the moments come from the few probabilities.
    if (M <= 3 && r.variance > 0) {
        const auto choose = [](int a, int b) {
            if (b < 0 || b > a) return 0.0;
            double c = 1;
            for (int i = 1; i <= b; ++i) c = c * (a - b + i) / i;
            return c;
        };
        double c2 = 0, c3 = 0, c4 = 0;
        for (int x = 0; x <= 3; ++x) {
            const double w = choose(K, x) * choose(M - K, N - x) / choose(M, N), d = x - r.mean;
            c2 += w * d * d;
            c3 += w * d * d * d;
            c4 += w * d * d * d * d;
        }
        r.skewness = c3 / (c2 * std::sqrt(c2));
        r.kurtosis = c4 / (c2 * c2) - 3;
    }
    return r;
}

Moments InverseChiSquareMoments(int Nu) {
    Moments r;
    const double nu = Nu;
    if (Nu > 2) r.mean = 1 / (nu - 2);
    if (Nu > 4) r.variance = 2 / ((nu - 2) * (nu - 2) * (nu - 4));
    if (Nu > 6) r.skewness = 4 * std::sqrt(2 * (nu - 4)) / (nu - 6);
    if (Nu > 8) r.kurtosis = 12 * (5 * nu - 22) / ((nu - 6) * (nu - 8));
    return r;
}

Moments InverseGaussianMoments(double mu, double lambda) {
    Moments r;
    if (!(mu > 0 && lambda > 0)) return r;
    r.mean = mu;
    // mu^3 / lambda; far out, in an order that keeps the partial products within the range
    // where the variance itself is.
    r.variance = WrittenOr(mu * mu * mu / lambda, mu / lambda * mu * mu);
    // 3·√(mu/lambda); from the two roots where the ratio leaves the range.
    r.skewness = WrittenOr(3 * std::sqrt(mu / lambda), 3 * (std::sqrt(mu) / std::sqrt(lambda)));
    r.kurtosis = 15 * mu / lambda;
    return r;
}

Moments LaplaceMoments(double m, double b) {
    Moments r;
    if (!(b > 0)) return r;
    r.mean = m;
    r.variance = 2 * b * b;
    r.skewness = 0;
    r.kurtosis = 3;
    return r;
}

Moments LogarithmicMoments(double p) {
    Moments r;
    if (!(p > 0 && p < 1)) return r;
    // Kept in long double (a few units of its last place, well inside the half unit of the
    // double): the variance as −((p + ln(1 − p))/p)·q² with q = p/((1 − p) ln(1 − p)); for
    // p < 1/2 (p + ln(1 − p))/p is summed as −(p/2 + p²/3 + ...), where the two terms would
    // cancel down to p²/2.
    const long double P = p, L = std::log1p(-P);
    long double pl = (P + L) / P;
    if (p < 0.5) {
        pl = -0.5L * P;
        long double pk = P;
        for (int k = 3; k < 120; ++k) {
            pk *= P;
            const long double t = pk / k;
            pl -= t;
            if (t < 1e-22L * -pl) break;
        }
    }
    const long double q = P / ((1 - P) * L);
    // ln(1 − p) of the written forms by the core's Ln: in long double, rounded once.
    const double ln = CoreLn(1 - p);
    r.mean = WrittenOr(-p / ((1 - p) * ln), static_cast<double>(-q));
    r.variance = WrittenOr(-p * (p + ln) / ((1 - p) * (1 - p) * (ln * ln)), static_cast<double>(-pl * q * q));
    return r;
}

Moments LogisticMoments(double m, double b) {
    Moments r;
    if (!(b > 0) || std::isnan(m)) return r;
    r.mean = m;
    r.variance = WrittenOr((b * Pi) * (b * Pi) / 3, (b * Pi) * (b * Pi / 3));
    r.skewness = 0;
    r.kurtosis = 1.2;
    return r;
}

Moments LogNormalMoments(double mu, double sigma) {
    Moments r;
    if (!(sigma > 0)) return r;
    // The written e^v are the core's Exp (extended, rounded once).
    const double s2 = sigma * sigma, e = CoreExp(s2);
    r.mean = CoreExp(s2 / 2 + mu);
    // For a large sigma as e^(2s^2 + 2mu) (1 - e^(-s^2)): no INF times 0 where a large
    // sigma meets a large negative mu.
    r.variance = WrittenOr((e - 1) * CoreExp(s2 + 2 * mu), s2 < 1 ? std::expm1(s2) * std::exp(s2 + 2 * mu)
                                                                : -std::expm1(-s2) * std::exp(2 * s2 + 2 * mu));
    // For a small sigma sqrt(e^(s^2) - 1) as sigma sqrt((e^(s^2) - 1)/s^2): a square that
    // underflows keeps the skewness of about 3 sigma.
    r.skewness = WrittenOr((e + 2) * std::sqrt(e - 1), s2 < 1 ? (e + 2) * (sigma * std::sqrt(s2 > 0 ? std::expm1(s2) / s2 : 1.0))
                                                               : (e + 2) * std::sqrt(std::expm1(s2)));
    // 2e^(3s) + e^(4s) + 3e^(2s) − 6 as a sum of e^(ks) − 1: no cancellation for small sigma.
    r.kurtosis = WrittenOr(2 * CoreExp(3 * s2) + CoreExp(4 * s2) + 3 * CoreExp(2 * s2) - 6,
                           2 * std::expm1(3 * s2) + std::expm1(4 * s2) + 3 * std::expm1(2 * s2));
    return r;
}

Moments LogWeibullMoments(double a, double b) {
    Moments r;
    if (!(b > 0)) return r;
    r.mean = a + EulerGamma * b;
    r.variance = WrittenOr((b * Pi) * (b * Pi) / 6, (b * Pi) * (b * Pi / 6));
    r.skewness = GumbelSkewness;
    r.kurtosis = 2.4;
    return r;
}

// Scale a: the density √(2/π)·x²·e^(−x²/(2a²))/a³.
Moments MaxwellMoments(double a) {
    Moments r;
    if (!(a > 0)) return r;
    const double d = 3 * Pi - 8;
    r.mean = 2 * a * std::sqrt(2 / Pi);
    r.variance = a * (a * d / Pi);
    r.skewness = 2 * std::sqrt(2.0) * (16 - 5 * Pi) / std::pow(d, 1.5);
    r.kurtosis = -4 * (96 - 40 * Pi + 3 * Pi * Pi) / (d * d);
    return r;
}

Moments NegBinomMoments(double R, double p) {
    Moments r;
    if (!(p >= 0 && p <= 1 && R >= 1)) return r;
    r.mean = R * (1 - p) / p;
    r.variance = R * (1 - p) / (p * p);
    r.skewness = (2 - p) / std::sqrt(R * (1 - p));
    r.kurtosis = p * p / (R * (1 - p)) + 6 / R;
    return r;
}

Moments NormalMoments(double mu, double sigma) {
    Moments r;
    if (!(sigma > 0)) return r;
    r.mean = mu;
    r.variance = sigma * sigma;
    r.skewness = 0;
    r.kurtosis = 0;
    return r;
}

// Shape a, scale b. The mean diverges for a ≤ 1, the variance for a ≤ 2.
Moments ParetoMoments(double a, double b) {
    Moments r;
    if (!(a > 0 && b > 0)) return r;
    // The moments as ratios of terms near 1 for a large a: the powers of a itself would
    // overflow where the moments are of the order of b, b^2 and 6.
    r.mean = a > 1 ? WrittenOr(a * b / (a - 1), b * (a / (a - 1))) : DInf;
    const double spread = b / (a - 1);
    r.variance = a > 2 ? WrittenOr(a * (b * b) / ((a - 1) * (a - 1) * (a - 2)), spread * (a / (a - 2)) * spread) : DInf;
    if (a > 3) r.skewness = std::sqrt((a - 2) / a) * 2 * (a + 1) / (a - 3);
    if (a > 4) {
        // The same quotient in long double, whose range holds a^3 for every double a and
        // whose digits keep a − 4 and the sum above exact enough next to a = 4.
        const long double A = a;
        const long double kept = 6 * (A * A * A + A * A - 6 * A - 2) / (A * (A - 3) * (A - 4));
        r.kurtosis = WrittenOr(6 * (a * a * a + a * a - 6 * a - 2) / (a * (a - 3) * (a - 4)), static_cast<double>(kept));
    }
    return r;
}

Moments PoissonMoments(double lambda) {
    Moments r;
    if (!(lambda > 0)) return r;
    r.mean = lambda;
    r.variance = lambda;
    r.skewness = 1 / std::sqrt(lambda);
    r.kurtosis = 1 / lambda;
    return r;
}

Moments PowerMoments(double alpha, double beta) {
    Moments r;
    if (!(alpha > 0 && beta > 0)) return r;
    // Far out, with q = 1 / (beta (alpha + 1)): mean alpha q, variance alpha / (alpha + 2) q^2,
    // in an order that keeps the partial results within the range where the moments are.
    r.mean = WrittenOr(alpha / (beta * (alpha + 1)), alpha / (alpha + 1) / beta);
    const double q = 1 / beta / (alpha + 1);
    r.variance = WrittenOr(alpha / ((beta * beta) * (alpha + 2) * ((alpha + 1) * (alpha + 1))), alpha / (alpha + 2) * q * q);
    return r;
}

Moments RayleighMoments(double b) {
    Moments r;
    if (!(b > 0)) return r;
    r.mean = b * std::sqrt(2 * Pi) / 2;
    r.variance = WrittenOr((2 - Pi / 2) * (b * b), (2 - Pi / 2) * b * b);
    r.skewness = 2 * std::sqrt(Pi) * (Pi - 3) / std::pow(4 - Pi, 1.5);
    r.kurtosis = -(6 * Pi * Pi - 24 * Pi + 16) / ((4 - Pi) * (4 - Pi));
    return r;
}

Moments StudentMoments(int Nu) {
    Moments r;
    if (Nu < 1) return r;
    const double nu = Nu;
    if (Nu > 1) r.mean = 0;
    r.variance = Nu > 2 ? nu / (nu - 2) : DInf;
    if (Nu > 3) r.skewness = 0;
    if (Nu > 4) r.kurtosis = (3 * nu - 6) / (nu - 4);
    return r;
}

Moments TriangularMoments(double a, double b, double c) {
    Moments r;
    if (!(a < b && a <= c && c <= b)) return r;
    // The kept forms in long double, whose range holds every square of a double: g = a^2 +
    // b^2 + c^2 - ab - ac - bc as half the sum of the squared differences of the points (no
    // cancellation for points close together), the three factors of the skewness in their
    // written order (each exact next to its zero, where the points are close or lie
    // symmetric about one of them).
    const long double A = a, B = b, C = c;
    const long double dab = A - B, dac = A - C, dbc = B - C;
    const long double gk = (dab * dab + dac * dac + dbc * dbc) / 2;
    const double varianceKept = static_cast<double>(gk / 18);
    const double skewnessKept =
        static_cast<double>(std::sqrt(2.0L) * ((A + B) - 2 * C) * ((2 * A - B) - C) * ((A - 2 * B) + C) / (5 * gk * std::sqrt(gk)));
    r.mean = (a + b + c) / 3;
    // As written (g^1.5 by the core's Power, extended and rounded once) where that lies
    // within four units in the last place of the kept forms.
    const double g = a * a + b * b + c * c - a * b - a * c - b * c;
    r.variance = WrittenOr(g / 18, varianceKept);
    r.skewness = WrittenOr(std::sqrt(2.0) * (a + b - 2 * c) * (2 * a - b - c) * (a - 2 * b + c) / (5 * Power(g, 1.5)),
                           skewnessKept);
    r.kurtosis = 2.4;
    return r;
}

Moments UniformMoments(double a, double b) {
    Moments r;
    if (!(a < b)) return r;
    r.mean = (a + b) / 2;
    r.variance = (b - a) * (b - a) / 12;
    r.skewness = 0;
    r.kurtosis = -1.2;
    return r;
}

Moments UniformDMoments(int N) {
    Moments r;
    if (N <= 0) return r;
    const double n2 = double(N) * N;
    r.mean = (N + 1.0) / 2;
    r.variance = (n2 - 1) / 12;
    r.skewness = 0;
    r.kurtosis = -1.2 * (n2 + 1) / (n2 - 1);
    return r;
}

// The moments as written with λ = a^(−1/b), Γi = Gamma(1 + i/b) and σ = √variance: Γ1·λ,
// Γ2·λ² − mean², (Γ3·λ³ − 3·mean·σ² − mean³)/σ³ and
// (Γ4·λ⁴ − 4·skew·mean·σ³ − 6·mean²·σ² − mean⁴)/σ⁴, the integer powers as products and
// a^(−1/b) by the core's Power (extended, rounded once).
Moments WeibullWritten(double a, double b) {
    const double lambda = Power(a, -1 / b);
    const double g1 = Gamma(1 + 1 / b), g2 = Gamma(1 + 2 / b), g3 = Gamma(1 + 3 / b), g4 = Gamma(1 + 4 / b);
    Moments w;
    const double mean = g1 * lambda;
    w.mean = mean;
    w.variance = g2 * (lambda * lambda) - mean * mean;
    const double sd = std::sqrt(w.variance);
    w.skewness = (g3 * (lambda * lambda * lambda) - 3 * mean * (sd * sd) - mean * mean * mean) / (sd * sd * sd);
    w.kurtosis = (g4 * (lambda * lambda * lambda * lambda) - 4 * w.skewness * mean * (sd * sd * sd) -
                  6 * (mean * mean) * (sd * sd) - mean * mean * mean * mean) /
                 (sd * sd * sd * sd);
    return w;
}

// F(x) = 1 − exp(−a·x^b): scale a^(−1/b), shape b.
Moments WeibullMoments(double a, double b) {
    Moments r;
    if (!(a > 0 && b > 0)) return r;
    const Moments w = WeibullWritten(a, b);
    // For a large b the raw moments nearly agree and their differences lose b^m of the
    // digits: from the series of ln Γ near 1 instead, each moment as written wherever it
    // lies within four units in the last place of that.
    if (b >= 8) {
        const SmallShapeMoments m = MomentsOfSmallShape(1 / b);
        const double mean = Gamma(1 + 1 / b) * std::pow(a, -1 / b);
        r.mean = WrittenOr(w.mean, mean);
        r.variance = WrittenOr(w.variance, (mean / b) * (mean / b) * m.relVariance);
        r.skewness = WrittenOr(w.skewness, m.skewness);
        r.kurtosis = WrittenOr(w.kurtosis, m.kurtosis);
        return r;
    }
    // With gi = Gamma(1 + i/b) and lambda = a^(−1/b) the moments about 0 are gi·lambda^i:
    // each moment as written wherever no partial result it takes leaves the normal range.
    const double lambda = Power(a, -1 / b);
    const double g1 = Gamma(1 + 1 / b), g2 = Gamma(1 + 2 / b), g3 = Gamma(1 + 3 / b), g4 = Gamma(1 + 4 / b);
    const double mean = g1 * lambda;
    const bool meanFits = std::isnormal(lambda) && std::isnormal(mean);
    const bool varianceFits = meanFits && std::isnormal(lambda * lambda) && std::isnormal(g2 * (lambda * lambda)) &&
                              std::isnormal(mean * mean) && std::isnormal(w.variance);
    const bool skewnessFits = varianceFits && std::isnormal(lambda * lambda * lambda) &&
                              std::isnormal(g3 * (lambda * lambda * lambda)) && std::isnormal(mean * mean * mean) &&
                              std::isfinite(w.skewness);
    const bool kurtosisFits = skewnessFits && std::isnormal(lambda * lambda * lambda * lambda) &&
                              std::isnormal(g4 * (lambda * lambda * lambda * lambda)) &&
                              std::isnormal(mean * mean * mean * mean) && std::isfinite(w.kurtosis);
    if (kurtosisFits) return w;
    // For small b the gamma values and the power overflow or underflow apart while the
    // moments stay finite: the mean and the variance are joined in logarithms, and the
    // skewness and kurtosis, which do not depend on lambda, come from gi/g2^(i/2); each
    // moment as written where its own partial results fit, or where it lies within four
    // units in the last place of these.
    const double lnLambda = -std::log(a) / b;
    const double n1 = LnGamma(1 + 1 / b), n2 = LnGamma(1 + 2 / b), n3 = LnGamma(1 + 3 / b), n4 = LnGamma(1 + 4 / b);
    const double r1 = std::exp(n1 - n2 / 2), r3 = std::exp(n3 - 1.5 * n2), r4 = std::exp(n4 - 2 * n2);
    const double spread = -std::expm1(2 * n1 - n2);  // (g2 − g1²)/g2
    r.mean = meanFits ? w.mean : WrittenOr(w.mean, std::exp(n1 + lnLambda));
    r.variance = varianceFits ? w.variance : WrittenOr(w.variance, std::exp(n2 + 2 * lnLambda) * spread);
    r.skewness = skewnessFits ? w.skewness
                              : WrittenOr(w.skewness, (r3 - 3 * r1 + 2 * r1 * r1 * r1) / (spread * std::sqrt(spread)));
    // Where g4/g2² itself leaves the range it outweighs the other terms by far more: an
    // infinite kurtosis, not the NaN of INF − INF.
    r.kurtosis = WrittenOr(w.kurtosis, std::isinf(r4) ? DInf
                                                      : (r4 - 4 * r1 * r3 + 6 * r1 * r1 - 3 * r1 * r1 * r1 * r1) /
                                                            (spread * spread));
    return r;
}

Moments ZipfMoments(double s, int N) {
    Moments r;
    r.mean = static_cast<double>(GenHarmonic(N, static_cast<TSample>(s - 1))) / GenHarmonic(N, static_cast<TSample>(s));
    // For s below 0 both sums may leave the sample range while their ratio, at most N,
    // does not: the ratio of the sums in long double, or beyond its range of the sums
    // scaled by N^s (their largest terms 1).
    if (!std::isinf(r.mean) && !(std::isnan(r.mean) && N > 0 && s < 0)) return r;
    const long double ratio = special::PowerSum(N, s - 1) / special::PowerSum(N, s);
    r.mean = std::isfinite(ratio) ? static_cast<double>(ratio)
                                  : static_cast<double>(N * special::TopPowerSum(N, 1 - s) / special::TopPowerSum(N, -s));
    return r;
}

}  // namespace

#define WAVEMIRE_MOMENTS_OUT TSample &AMean, TSample &AVariance, TSample &ASkewness, TSample &AKurtosis
#define WAVEMIRE_STORE(m) Store(m, AMean, AVariance, ASkewness, AKurtosis)

void BetaStat(TSample a, TSample b, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(BetaMoments(a, b)); }
void BernoulliStat(TSample p, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(BernoulliMoments(p)); }
void BinomStat(int n, TSample p, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(BinomMoments(n, p)); }
void CauchyStat(TSample, TSample, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(Moments()); }
void ChiSquareStat(int Nu, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(ChiSquareMoments(Nu)); }
void ErlangStat(int k, TSample Lambda, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(ErlangMoments(k, Lambda)); }
void ExponentStat(TSample Mu, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(ExponentMoments(Mu)); }
void FatigueLifeStat(TSample mu, TSample gamma, TSample beta, WAVEMIRE_MOMENTS_OUT) {
    WAVEMIRE_STORE(FatigueLifeMoments(mu, gamma, beta));
}
void FStat(int Nu1, int Nu2, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(FMoments(Nu1, Nu2)); }
void GammaStat(TSample a, TSample b, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(GammaMoments(a, b)); }
void GenExtValueStat(TSample k, TSample mu, TSample sigma, WAVEMIRE_MOMENTS_OUT) {
    WAVEMIRE_STORE(GenExtValueMoments(k, mu, sigma));
}
void GenParetoStat(TSample k, TSample mu, TSample sigma, WAVEMIRE_MOMENTS_OUT) {
    WAVEMIRE_STORE(GenParetoMoments(k, mu, sigma));
}
void GeometricStat(TSample p, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(GeometricMoments(p)); }
void GumbelStat(TSample mu, TSample beta, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(GumbelMoments(mu, beta)); }
void HypGeometricStat(int M, int K, int N, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(HypGeometricMoments(M, K, N)); }
void InverseChiSquareStat(int Nu, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(InverseChiSquareMoments(Nu)); }
void InverseGaussianStat(TSample mu, TSample lambda, WAVEMIRE_MOMENTS_OUT) {
    WAVEMIRE_STORE(InverseGaussianMoments(mu, lambda));
}
void JohnsonSBStat(TSample, TSample, TSample, TSample, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(Moments()); }
void JohnsonUBStat(TSample, TSample, TSample, TSample, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(Moments()); }
void LaplaceStat(TSample m, TSample b, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(LaplaceMoments(m, b)); }
void LogarithmicStat(TSample p, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(LogarithmicMoments(p)); }
void LogisticStat(TSample m, TSample b, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(LogisticMoments(m, b)); }
void LogNormalStat(TSample mu, TSample sigma, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(LogNormalMoments(mu, sigma)); }
void LogWeibullStat(TSample a, TSample b, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(LogWeibullMoments(a, b)); }
void MaxwellStat(TSample a, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(MaxwellMoments(a)); }
void NegBinomStat(TSample R, TSample p, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(NegBinomMoments(R, p)); }
void NormalStat(TSample Mu, TSample Sigma, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(NormalMoments(Mu, Sigma)); }
void ParetoStat(TSample a, TSample b, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(ParetoMoments(a, b)); }
void PoissonStat(TSample Lambda, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(PoissonMoments(Lambda)); }
void PowerStat(TSample alpha, TSample beta, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(PowerMoments(alpha, beta)); }
void RayleighStat(TSample b, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(RayleighMoments(b)); }
void StudentStat(int Nu, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(StudentMoments(Nu)); }
void TriangularStat(TSample a, TSample b, TSample c, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(TriangularMoments(a, b, c)); }
void UniformStat(TSample a, TSample b, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(UniformMoments(a, b)); }
void UniformDStat(int N, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(UniformDMoments(N)); }
void WeibullStat(TSample a, TSample b, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(WeibullMoments(a, b)); }
void ZipfStat(TSample s, int N, WAVEMIRE_MOMENTS_OUT) { WAVEMIRE_STORE(ZipfMoments(s, N)); }

#undef WAVEMIRE_STORE
#undef WAVEMIRE_MOMENTS_OUT
