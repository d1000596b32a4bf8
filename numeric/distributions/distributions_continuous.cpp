#include "numeric/distributions/distributions_continuous.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "numeric/distributions/detail/normal_density.h"
#include "numeric/distributions/detail/normal_quantile.h"
#include "numeric/distributions/detail/quantum_gas.h"
#include "numeric/math/scalar_math.h"
#include "numeric/math/special_functions.h"
#include "numeric/kernels/ulps.h"

namespace distributions {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Sqrt2 = std::numbers::sqrt2;
const double Sqrt2Pi = std::sqrt(2 * Pi);

bool IsNaN(double v) { return std::isnan(v); }

using kernels::WrittenOrKept;

// Φ(z), the standard normal distribution function (detail/normal_quantile.h): relative
// accuracy in the lower tail, and never above 1.
double StdNormalCDF(double z) { return detail::StandardNormalCDF(z); }

// Φ⁻¹(p) for 0 < p < 1.
double StdNormalCDFInv(double p) { return detail::StandardNormalQuantile(p, 1 - p); }

// The z with Φ(z) = g and 1 − Φ(z) = h, from whichever of the two is exact (for the
// first guesses of the inverses below).
double StdNormalQuantile(double g, double h) { return detail::StandardNormalQuantile(g, h); }

double StdNormalPDF(double z) { return std::exp(-z * z / 2) / Sqrt2Pi; }

}  // namespace

// ---- Beta ----

namespace {

// x^(a−1)·y^(b−1)/B(a, b), y = 1 − x given separately, for 0 < x < 1.
double BetaDensity(double x, double y, double a, double b) {
    return std::exp(special::LnBetaPowerTerm(x, y, a, b) - std::log(x) - std::log(y));
}

// The point of a beta distribution with lower tail g and upper tail h = 1 − g, as the
// pair x, 1 − x, each to its own relative accuracy.
struct BetaPoint {
    double x, y;
};

BetaPoint BetaQuantile(double g, double h, double a, double b) {
    // The root lies below 1/2 when g is at most the mass below 1/2; the iteration then runs
    // on x, else on y = 1 − x with the roles of a and b and of the two tails exchanged, so
    // that the variable is always the distance to the nearer end.
    const special::Tails half = special::BetaTails(0.5, 0.5, a, b);
    const bool onX = g <= h ? g <= half.lower : h >= half.upper;
    const double sa = onX ? a : b, sb = onX ? b : a, sg = onX ? g : h, sh = onX ? h : g;
    const auto eval = [&](double v) {
        const special::Tails t = special::BetaTails(v, 1 - v, sa, sb);
        return TailPoint{t.lower, t.upper, std::exp(special::LnBetaPowerTerm(v, 1 - v, sa, sb)) / (1 - v)};
    };
    // First guesses: the power law of the lower end, G ~ v^a/(a·B(a, b)), and the normal
    // law of the same mean and variance; the one nearer the target starts.
    const double lnBeta = LnGamma(sa) + LnGamma(sb) - LnGamma(sa + sb);
    const double lo = std::log(std::numeric_limits<double>::denorm_min()), hi = std::log(0.5);
    double start = (std::log(sg) + std::log(sa) + lnBeta) / sa;
    const double n = sa + sb, mean = sa / n, sd = std::sqrt(sa * sb / (n * n * (n + 1)));
    const double normal = mean + sd * StdNormalQuantile(sg, sh);
    if (normal > 0 && normal < 0.5) {
        const auto miss = [&](double u) {
            const TailPoint t = eval(std::exp(std::clamp(u, lo, hi)));
            return sg <= sh ? std::fabs(std::log(t.lower / sg)) : std::fabs(std::log(t.upper / sh));
        };
        const double u = std::log(normal);
        if (!(miss(start) <= miss(u))) start = u;
    }
    const double v = TailInverse(sg, sh, start, lo, hi, eval);
    return onX ? BetaPoint{v, 1 - v} : BetaPoint{1 - v, v};
}

}  // namespace

double BetaPDF(double x, double a, double b) {
    if (!(a > 0) || !(b > 0) || !(x >= 0) || x > 1) return DNaN;
    if (x == 0 && a < 1) return DInf;
    if (x == 1 && b < 1) return DInf;
    // The finite limits at the ends: 1/B(1, b) = b and 1/B(a, 1) = a.
    if (x == 0) return a == 1 ? b : 0;
    if (x == 1) return b == 1 ? a : 0;
    // exp((a − 1)·ln x + (b − 1)·ln(1 − x) + LnGamma(a + b) − LnGamma(a) − LnGamma(b)) as
    // written where it agrees to 4 units in the last place with the same sum in long double;
    // for large shapes the rounding of its terms costs digits. There the long double value
    // serves, and where that leaves the double range, the density in joined logarithms.
    double kept = BetaDensity(x, 1 - x, a, b);
    int sign = 0;
    const long double la = a, lb = b, lx = x;
    const long double terms[] = {(la - 1) * std::log(lx), (lb - 1) * std::log1p(-lx), ::lgammal_r(la + lb, &sign),
                                 -::lgammal_r(la, &sign), -::lgammal_r(lb, &sign)};
    long double sum = 0;
    for (const long double t : terms) sum += t;
    const long double value = std::exp(sum);
    if (std::isfinite(sum) && value >= std::numeric_limits<double>::min() && value <= std::numeric_limits<double>::max())
        kept = static_cast<double>(value);
    const double written = std::exp((a - 1) * std::log(x) + (b - 1) * std::log(1 - x) + LnGamma(a + b) - LnGamma(a) - LnGamma(b));
    return WrittenOrKept(written, kept);
}

double BetaCDF(double x, double a, double b) {
    if (!(a > 0) || !(b > 0) || IsNaN(x)) return DNaN;
    if (x >= 1) return 1;
    if (x <= 0) return 0;
    return std::min(special::BetaIncomplete(x, a, b), 1.0);
}

namespace {

// Newton's iteration on BetaCDF(x) − p from the mean (a start at 0 or 1 moved inside by
// 2^−26): a step below 0 goes to a tenth of x, one above 1 to a tenth of the way from x to 1;
// it ends at a step below 2^−26 of x or below 2^−26, and gives NaN when 100 steps do not.
double BetaNewton(double p, double a, double b) {
    constexpr double SqrtEps = 0x1p-26;
    double x = a / (a + b);
    if (x == 0) x = SqrtEps;
    if (x == 1) x = 1 - SqrtEps;
    double r = 1;
    for (int steps = 0;; ++steps) {
        if (std::fabs(r) <= SqrtEps * std::fabs(x) || std::fabs(r) <= SqrtEps) return steps < MaxNewtonSteps ? x : DNaN;
        if (steps == MaxNewtonSteps) return DNaN;
        r = (BetaCDF(x, a, b) - p) / BetaPDF(x, a, b);
        double next = x - r;
        if (next < 0) next = x * 0.1;
        if (next > 1) next = 1 - (1 - x) * 0.1;
        x = next;
    }
}

}  // namespace

double BetaCDFInv(double p, double a, double b) {
    if (IsNaN(p) || IsNaN(a) || IsNaN(b) || p < 0 || p > 1 || a <= 0 || b <= 0) return DNaN;
    if (p == 0 || p == 1) return p;
    // Newton's point stands where it agrees with the point found on the smaller tail's logarithm
    // to 4 units in the last place, or misses that tail by no more than that point does, give
    // or take what 4 units in its last place move the tail;
    // its stops leave the last digits unsettled at times, in the far tails BetaCDF − p keeps no
    // digit of p, and a start far from the point can use up the 100 steps.
    const double q = 1 - p;
    const double kept = BetaQuantile(p, q, a, b).x;
    const double x = BetaNewton(p, a, b);
    if (!(x > 0 && x < 1 && kept > 0 && kept < 1)) return kept;
    const auto miss = [&](double v, double* slope) {
        const special::Tails t = special::BetaTails(v, 1 - v, a, b);
        const double tail = p <= q ? t.lower : t.upper;
        if (slope) *slope = std::exp(special::LnBetaPowerTerm(v, 1 - v, a, b)) / (1 - v) / tail;
        return std::fabs(std::log(tail / (p <= q ? p : q)));
    };
    if (std::fabs(x - kept) <= 4 * (std::nextafter(kept, DInf) - kept)) return x;
    const double keptMiss = miss(kept, nullptr);
    if (!std::isfinite(keptMiss)) return kept;
    double slope = 0;
    const double newtonMiss = miss(x, &slope);
    return newtonMiss <= keptMiss + slope * 4 * (std::nextafter(x, DInf) - x) / x ? x : kept;
}

// ---- Bose-Einstein and Fermi-Dirac ----

double BoseEinsteinPDF(double x, double mu, double s) { return detail::QuantumGas(mu, s, true).PDF(x); }
double BoseEinsteinCDF(double x, double mu, double s) { return detail::QuantumGas(mu, s, true).CDF(x); }
double FermiDiracPDF(double x, double mu, double s) { return detail::QuantumGas(mu, s, false).PDF(x); }
double FermiDiracCDF(double x, double mu, double s) { return detail::QuantumGas(mu, s, false).CDF(x); }

// ---- Cauchy ----

double CauchyPDF(double x, double m, double b) {
    if (b <= 0) return DNaN;
    return b / (Pi * ((x - m) * (x - m) + b * b));
}

double CauchyCDFInv(double p, double m, double b) {
    if (b <= 0 || p < 0 || p > 1) return DNaN;
    // In the tails tan((p − 0.5)·π) is −1/tan(π·p) and 1/tan(π·(1 − p)): the product of π
    // and the smaller tail keeps its relative digits, (p − 0.5)·π only its absolute ones.
    // At p = 0 and p = 1 the plain form gives its finite ends.
    // The plain form stands in the tails too wherever it agrees to 4 units in the last place
    // with the tail form. That is taken in long double, so that the sum with m keeps its
    // digits where it cancels.
    const double plain = m + b * std::tan((p - 0.5) * Pi);
    constexpr long double PiWide = std::numbers::pi_v<long double>;
    if (p > 0 && p < 0.25) return WrittenOrKept(plain, static_cast<double>(m - b / std::tan(PiWide * p)));
    if (p > 0.75 && p < 1) return WrittenOrKept(plain, static_cast<double>(m + b / std::tan(PiWide * (1 - p))));
    return plain;
}

// ---- Chi-square ----

double ChiSquarePDF(double x, int Nu) { return Nu <= 0 ? DNaN : GammaPDF(x, Nu / 2.0, 2); }
double ChiSquareCDF(double x, int Nu) { return Nu <= 0 ? DNaN : GammaCDF(x, Nu / 2.0, 2); }
double ChiSquareCDFInv(double p, int Nu) {
    if (Nu <= 0) return DNaN;
    if (p == 0) return 0;
    return GammaCDFInv(p, Nu / 2.0, 2);
}

// ---- Erlang ----

double ErlangPDF(double x, int k, double lambda) {
    if (k <= 0 || lambda <= 0) return DNaN;
    if (x < 0) return 0;
    if (x == 0) return k == 1 ? lambda : 0;
    // lambda·(lambda·x)^(k−1)·e^(−lambda·x)/(k − 1)! as written where it agrees to 4 units in
    // the last place with the same product in long double (whose range holds the factors up
    // to (k − 1)! of about 1700!); the power and the factorial overflow, and e^(−lambda·x)
    // underflows, separately long before the density does, and the power's roundings grow
    // with k. Beyond that range the density is taken in logarithms.
    double kept = std::exp(special::LnGammaPowerTerm(k, lambda * x)) / x;
    if (k <= 1700) {
        const long double lx = static_cast<long double>(lambda) * x;
        long double factorial = 1;
        for (int i = 2; i < k; ++i) factorial *= i;
        const long double product = lambda * std::pow(lx, static_cast<long double>(k - 1)) * std::exp(-lx) / factorial;
        if (std::isfinite(product) && std::fabs(product) >= std::numeric_limits<double>::min() &&
            std::fabs(product) <= std::numeric_limits<double>::max())
            kept = static_cast<double>(product);
    }
    const double written = lambda * IntPower(lambda * x, k - 1) * std::exp(-lambda * x) / Factorial(k - 1);
    return WrittenOrKept(written, kept);
}

double ErlangCDF(double x, int k, double lambda) {
    if (k <= 0 || lambda <= 0) return DNaN;
    return GammaCDF(x, k, 1 / lambda);
}

double ErlangCDFInv(double p, int k, double lambda) {
    if (p < 0 || p > 1 || lambda <= 0) return DNaN;
    return GammaCDFInv(p, k, 1 / lambda);
}

// ---- Exponential ----

double ExpPDF(double x, double mu) {
    if (mu <= 0) return 0;
    if (x < 0) return 0;
    return std::exp(-x / mu) / mu;
}

double ExpCDF(double x, double mu) {
    if (mu <= 0) return 0;
    if (x < 0) return 0;
    // 1 − e^(−x/mu) as written; for small x/mu the difference cancels and −expm1 serves.
    return WrittenOrKept(1 - std::exp(-x / mu), -std::expm1(-x / mu));
}

double ExpCDFInv(double p, double mu) {
    if (mu <= 0 || p < 0 || p > 1) return DNaN;
    if (p == 0) return 0;
    // −mu·ln(1 − p) as written; for small p the rounding of 1 − p costs digits and log1p serves.
    return WrittenOrKept(-mu * std::log(1 - p), -mu * std::log1p(-p));
}

// ---- Fatigue life ----

namespace {

// Φ(z) and Φ⁻¹(p) in long double, for the forms below that keep their digits where a sum of
// rounded doubles (an argument of exp, z − gamma, xi + lambda·share) would lose some: erfcl of
// t = −z/√2 in either tail, so that each tail keeps its relative digits.
long double StdNormalCDFWide(long double z) {
    const long double t = -z / std::numbers::sqrt2_v<long double>;
    return t >= 0 ? std::erfc(t) / 2 : 1 - std::erfc(-t) / 2;
}

// Φ⁻¹(p) for 0 < p < 1 to long double digits: one Newton step from the double quantile, on
// the smaller tail (1 − p is exact where it is the smaller one).
long double StdNormalCDFInvWide(double p) {
    const long double z = StdNormalCDFInv(p);
    const long double density = std::exp(-z * z / 2) / std::sqrt(2 * std::numbers::pi_v<long double>);
    if (!(density > 0)) return z;
    if (z <= 0) return z - (StdNormalCDFWide(z) - p) / density;
    const long double upper = std::erfc(z / std::numbers::sqrt2_v<long double>) / 2;
    return z + (upper - static_cast<long double>(1 - p)) / density;
}

}  // namespace

double FatigueLifePDF(double x, double mu, double gamma, double beta) {
    if (!(x > mu && gamma > 0 && beta > 0)) return DNaN;
    const double t = (x - mu) / beta, r = std::sqrt(t), ri = std::sqrt(1 / t);
    return StdNormalPDF((r - ri) / gamma) * (r + ri) / (2 * gamma * (x - mu));
}

double FatigueLifeCDF(double x, double mu, double gamma, double beta) {
    if (!(x > mu && gamma > 0 && beta > 0)) return DNaN;
    const double t = (x - mu) / beta;
    return NormalCDF((std::sqrt(t) - std::sqrt(1 / t)) / gamma, 0, 1);
}

double FatigueLifeCDFInv(double p, double mu, double gamma, double beta) {
    if (p < 0 || p > 1 || gamma <= 0 || beta <= 0) return DNaN;
    // t + 1/t = g with g = (gamma·Φ⁻¹(p))² + 2: roots (g ± √(g² − 4))/2, whose product is 1.
    // In long double, so that the sum mu + beta·root keeps its digits where it cancels.
    const long double z = p == 0 ? -DInf : p == 1 ? DInf : StdNormalCDFInvWide(p);
    const long double h = (gamma * z) * (gamma * z);  // g − 2
    const long double larger = (h + 2 + std::sqrt(h * (h + 4))) / 2;
    const long double root = p > 0.5 ? larger : 1 / larger;
    // As written, on Φ⁻¹(p) = NormalCDFInv(p, 0, 1), where that agrees to 4 units in the last
    // place with the forms above: √(h(h + 4)) keeps the digits g² − 4 loses near g = 2, and
    // 1/larger those of the smaller root, whose difference cancels for large g.
    const double zw = NormalCDFInv(p, 0, 1);
    const double g = (gamma * zw) * (gamma * zw) + 2, d = std::sqrt(g * g - 4);
    return WrittenOrKept(mu + beta * (p > 0.5 ? (g + d) / 2 : (g - d) / 2), static_cast<double>(mu + beta * root));
}

// ---- F ----

double FPDF(double x, int Nu1, int Nu2) {
    if (!(Nu1 > 0 && Nu2 > 0 && x >= 0)) return DNaN;
    if (x == 0) return Nu1 < 2 ? DInf : Nu1 == 2 ? 1 : 0;
    if (x == DInf) return 0;
    // r^(Nu1/2)·x^((Nu1−2)/2)·(1 + r·x)^(−(Nu1+Nu2)/2)/B(Nu1/2, Nu2/2) is w^(Nu1/2)·(1 −
    // w)^(Nu2/2)/B(Nu1/2, Nu2/2)/x with w = Nu1·x/(Nu2 + Nu1·x); the powers are joined in
    // logarithms, as separate factors they overflow and underflow for large degrees.
    const double denominator = Nu2 + double(Nu1) * x;
    double kept = std::exp(special::LnBetaPowerTerm(Nu1 * x / denominator, Nu2 / denominator, Nu1 / 2.0, Nu2 / 2.0)) / x;
    // The product of the three powers as written where it agrees to 4 units in the last place
    // with the same product in long double (with Gamma(Nu1/2 + Nu2/2)/(Gamma(Nu1/2)·Gamma(Nu2/2))
    // for 1/B); that serves for up to 1024 degrees in all, where the exponents of the powers cost
    // it fewer digits than it has beyond the double's, and where it stays in the double range;
    // the joined form elsewhere.
    const double r = double(Nu1) / Nu2;
    if (double(Nu1) + Nu2 <= 1024) {
        const long double lr = static_cast<long double>(Nu1) / Nu2, lx = x;
        const long double value = std::pow(lr, Nu1 / 2.0L) * std::pow(lx, (Nu1 - 2) / 2.0L) *
                                  std::pow(1 + lr * lx, -(static_cast<long double>(Nu1) + Nu2) / 2) *
                                  std::tgamma((static_cast<long double>(Nu1) + Nu2) / 2) / std::tgamma(Nu1 / 2.0L) /
                                  std::tgamma(Nu2 / 2.0L);
        if (std::isfinite(value) && value >= std::numeric_limits<double>::min() && value <= std::numeric_limits<double>::max())
            kept = static_cast<double>(value);
    }
    const double written = Power(r, Nu1 / 2.0) * Power(x, (Nu1 - 2) / 2.0) * Power(1 + r * x, -(double(Nu1) + Nu2) / 2) /
                           special::Beta(Nu1 / 2.0, Nu2 / 2.0);
    return WrittenOrKept(written, kept);
}

double FCDF(double x, int Nu1, int Nu2) {
    if (!(Nu1 > 0 && Nu2 > 0 && x >= 0)) return DNaN;
    // The upper tail 1 − I_y(Nu2/2, Nu1/2) with y = Nu2/(Nu2 + Nu1·x) and 1 − y = Nu1·x/(Nu2 +
    // Nu1·x) formed directly, in long double: rounded to double, 1 − y would cost the tail
    // (1 − y)^(Nu1/2)·... about Nu1/4 units in the last place. At x = INF, y = 0 and 1 − y = 1.
    const long double lx = x, lden = Nu2 + Nu1 * lx;
    const bool far = std::isinf(lden);
    const long double y = far ? 0 : Nu2 / lden, complement = far ? 1 : Nu1 * lx / lden;
    const double kept = special::BetaTailsWide(y, complement, Nu2 / 2.0, Nu1 / 2.0).upper;
    // 1 − BetaIncomplete(y, Nu2/2, Nu1/2) as written where it agrees with the tail to 4 units
    // in the last place; for small x, where y nears 1, the difference cancels, and the rounding
    // of y leaves 1 − y short.
    return WrittenOrKept(1 - special::BetaIncomplete(Nu2 / (Nu2 + Nu1 * x), Nu2 / 2.0, Nu1 / 2.0), kept);
}

double FCDFInv(double p, int Nu1, int Nu2) {
    if (Nu1 <= 0 || Nu2 <= 0 || IsNaN(p) || p < 0 || p > 1) return DNaN;
    if (p == 1) return DInf;
    if (p == 0) return 0;
    // (Nu2/w − Nu2)/Nu1 with w = BetaCDFInv(1 − p, Nu2/2, Nu1/2) where it agrees to 4 units
    // in the last place with Nu2·(1 − w)/(Nu1·w) from the point pair w, 1 − w of the beta
    // quantile; where w nears 1 the difference Nu2/w − Nu2 cancels, and where p is small
    // 1 − p loses the digits of the upper tail.
    const BetaPoint w = BetaQuantile(1 - p, p, Nu2 / 2.0, Nu1 / 2.0);
    const double kept = Nu2 * w.y / (Nu1 * w.x);
    return WrittenOrKept((Nu2 / BetaCDFInv(1 - p, Nu2 / 2.0, Nu1 / 2.0) - Nu2) / Nu1, kept);
}

// ---- Gamma ----

double GammaPDF(double x, double a, double b) {
    if (x == 0 && a < 1) return DInf;
    if (a <= 0 || b <= 0) return DNaN;
    if (x < 0) return 0;
    if (x == 0) return a == 1 ? 1 / b : 0;
    // exp((a − 1)·ln x − x/b − LnGamma(a) − a·ln b) as written where it agrees to 4 units in
    // the last place with the same sum taken in long double; far out the rounding of its terms
    // (of the size of x/b or a·ln a) costs digits. There the long double value serves, and
    // where that leaves the double range, (x/b)^a·e^(−x/b)/Gamma(a)/x in joined logarithms.
    double kept = std::exp(special::LnGammaPowerTerm(a, x / b)) / x;
    int sign = 0;
    const long double la = a, lx = x, lb = b;
    const long double sum = (la - 1) * std::log(lx) - lx / lb - ::lgammal_r(la, &sign) - la * std::log(lb);
    const long double value = std::exp(sum);
    if (std::isfinite(sum) && value >= std::numeric_limits<double>::min() && value <= std::numeric_limits<double>::max())
        kept = static_cast<double>(value);
    const double written = std::exp((a - 1) * std::log(x) - x / b - LnGamma(a) - a * std::log(b));
    return WrittenOrKept(written, kept);
}

double GammaCDF(double x, double a, double b) {
    if (a <= 0 || b <= 0 || x <= 0) return DNaN;
    return std::min(special::GammaTails(a, x / b).lower, 1.0);
}

namespace {

// The point of the standard gamma distribution of shape a with lower tail p and upper
// tail q = 1 − p, each given to its own relative accuracy (0 < p, q).
double GammaQuantile(double p, double q, double a) {
    const auto eval = [&](double x) {
        const special::Tails t = special::GammaTails(a, x);
        return TailPoint{t.lower, t.upper, std::exp(special::LnGammaPowerTerm(a, x))};
    };
    const auto miss = [&](double u) {
        const TailPoint t = eval(std::exp(u));
        return p <= q ? std::fabs(std::log(t.lower / p)) : std::fabs(std::log(t.upper / q));
    };
    // First guesses: the small-p form x ~ (p·Gamma(a + 1))^(1/a) and Wilson-Hilferty's
    // cube of a normal variable; the one nearer the target starts.
    const double lo = std::log(std::numeric_limits<double>::denorm_min());
    const double hi = std::log(std::numeric_limits<double>::max());
    double start = std::clamp((std::log(p) + LnGamma(a + 1)) / a, lo, hi);
    const double c = 1 / (9 * a);
    const double cube = 1 - c + StdNormalQuantile(p, q) * std::sqrt(c);
    if (cube > 0) {
        const double u = std::clamp(std::log(a) + 3 * std::log(cube), lo, hi);
        if (!(miss(start) <= miss(u))) start = u;
    }
    return TailInverse(p, q, start, lo, hi, eval);
}

}  // namespace

namespace {

// Whether a point y holds against a kept point: where the two agree to 4 units in the last
// place, or where y misses its tail by no more than kept does, give or take what 4 units in
// the last place of y move the tail. miss(v, slope) is |ln(tail/target)| at v, with
// |d ln tail/d ln v| there into *slope where slope is given.
template <class Miss>
bool PointHolds(double y, double kept, Miss miss) {
    if (!(y > 0 && std::isfinite(y) && std::isfinite(kept))) return false;
    if (std::fabs(y - kept) <= 4 * (std::nextafter(std::fabs(kept), DInf) - std::fabs(kept))) return true;
    const double keptMiss = miss(kept, nullptr);
    if (!std::isfinite(keptMiss)) return false;
    double slope = 0;
    const double writtenMiss = miss(y, &slope);
    const double units = 4 * (std::nextafter(y, DInf) - y) / y;
    return writtenMiss <= keptMiss + slope * units;
}

// Whether the point y of the standard gamma distribution of shape a, found by a written
// iteration, holds against the point kept found on the logarithm of the smaller of the two
// tails p (lower) and q (upper): where the two agree to 4 units in the last place, or where y
// misses that tail by no more than kept does, give or take what 4 units in the last place of
// y move the tail (kept is itself a few units off at times). A kept point whose tail
// underflows to 0 holds the field.
bool WrittenPointHolds(double a, double y, double kept, double p, double q) {
    // |ln(tail/target)| at a point, and |d ln tail/d ln y| there.
    const auto miss = [&](double v, double* slope) {
        const special::Tails t = special::GammaTails(a, v);
        const double tail = p <= q ? t.lower : t.upper;
        if (slope) *slope = std::exp(special::LnGammaPowerTerm(a, v)) / tail;
        return std::fabs(std::log(tail / (p <= q ? p : q)));
    };
    return PointHolds(y, kept, miss);
}

// Newton's iteration on GammaCDF(x, a, b) − p from the log-normal start of the same mean and
// variance (its variance passed where the spread is expected): a step that would leave x ≥ 0
// moves x to a tenth instead; it ends when the step falls below 2^−44 of x or below
// 1.4901161194e-8, and gives NaN when 100 steps do not end it.
double GammaNewton(double p, double a, double b) {
    const double m = a * b, v = a * b * b;
    const double l = std::log(m * m + v);
    double x = std::exp(NormalCDFInv(p, 2 * std::log(m) - l / 2, l - 2 * std::log(m)));
    double c = 1;
    for (int steps = 0;; ++steps) {
        if (std::fabs(c) <= std::fabs(x) * 0x1p-44 || std::fabs(c) <= SqrtEpsLiteral) return steps < MaxNewtonSteps ? x : DNaN;
        if (steps == MaxNewtonSteps) return DNaN;
        const double r = (GammaCDF(x, a, b) - p) / GammaPDF(x, a, b);
        if (x - r >= 0) {
            c = r;
            x = x - r;
        } else {
            c = 0.9 * x;
            x = 0.1 * x;
        }
    }
}

}  // namespace

double GammaCDFInv(double p, double a, double b) {
    if (IsNaN(p) || IsNaN(a) || IsNaN(b) || p < 0 || p > 1 || a <= 0 || b <= 0) return DNaN;
    if (p == 1) return DInf;
    if (p == 0) return 0;
    // Newton's point stands where it misses the smaller tail by no more than the point found on
    // that tail's logarithm does, give or take what 4 units in its last place move the tail.
    // Below x of about 1 its absolute stop leaves digits unsettled, in the far tails GammaCDF − p
    // keeps no digit of p, and a start far from the point can use up the 100 steps: there the
    // point on the tail is the result.
    const double q = 1 - p;
    const double kept = b * GammaQuantile(p, q, a);
    const double newton = GammaNewton(p, a, b);
    return WrittenPointHolds(a, newton / b, kept / b, p, q) ? newton : kept;
}

// ---- Generalised extreme value ----

double GenExtValuePDF(double x, double k, double mu, double sigma) {
    if (sigma <= 0) return DNaN;
    const double h = (x - mu) / sigma;
    if (k == 0) return std::exp(-h - std::exp(-h)) / sigma;
    const double l = 1 + k * h;
    if (l <= 0) return DNaN;
    // exp(−t − ln(l)·(1/k + 1)) with t = exp(−ln(l)/k) as written where it agrees to 4 units in
    // the last place with the same form on log1p(k·h) in long double; where k·h is small,
    // 1 + k·h drops its digits.
    const double lnl = std::log(l);
    const double t = std::exp(-lnl / k);
    const double written = std::exp(-t - lnl * (1 / k + 1)) / sigma;
    const long double kl = k, lnk = std::log1p(static_cast<long double>(k * h));
    const long double kept = std::exp(-std::exp(-lnk / kl) - lnk * (1 / kl + 1)) / sigma;
    return WrittenOrKept(written, static_cast<double>(kept));
}

double GenExtValueCDF(double x, double k, double mu, double sigma) {
    if (sigma <= 0) return DNaN;
    const double h = (x - mu) / sigma;
    if (k == 0) return std::exp(-std::exp(-h));
    if (1 + k * h <= 0) return DNaN;
    return std::exp(-std::exp(-std::log1p(k * h) / k));
}

double GenExtValueCDFInv(double p, double k, double mu, double sigma) {
    if (p > 0 && p < 1 && sigma > 0) {
        const double lnp = -std::log(p);  // −ln p > 0
        if (k != 0) return WrittenOrKept(mu + sigma * (Power(lnp, -k) - 1) / k, mu + sigma * std::expm1(-k * std::log(lnp)) / k);
        return mu - sigma * std::log(lnp);
    }
    if (p == 0 && k <= 0) return mu - sigma * DInf;
    if ((p == 1 && k < 0) || (p == 0 && k > 0)) return mu - sigma / k;
    if (p == 1 && k >= 0) return mu + sigma * DInf;
    return DNaN;
}

// ---- Generalised Pareto ----

double GenParetoPDF(double x, double k, double mu, double sigma) {
    if (sigma <= 0) return DNaN;
    const double f = x < mu ? DInf : (x - mu) / sigma;
    if (k == 0) return std::exp(-f) / sigma;
    const double l = 1 + k * f;
    if (l > 0 || k >= -Eps) {
        // exp(ln(l)·(−(1/k + 1))) as written where it agrees to 4 units in the last place with
        // the same on log1p(k·f) in long double; where k·f is small, 1 + k·f drops its digits.
        const double written = std::exp(std::log(l) * -(1 / k + 1)) / sigma;
        const long double kl = k;
        const long double kept = std::exp(std::log1p(static_cast<long double>(k * f)) * -(1 / kl + 1)) / sigma;
        return WrittenOrKept(written, static_cast<double>(kept));
    }
    return DNaN;
}

double GenParetoCDF(double x, double k, double mu, double sigma) {
    if (sigma <= 0) return DNaN;
    const double f = (x - mu) / sigma;
    if (f < 0) return DNaN;
    if (k == 0) return WrittenOrKept(1 - std::exp(-f), -std::expm1(-f));
    const double l = 1 + k * f;
    if (l <= 0 && k < 0) return DNaN;
    return WrittenOrKept(1 - Power(l, -1 / k), -std::expm1(-std::log1p(k * f) / k));
}

double GenParetoCDFInv(double p, double k, double mu, double sigma) {
    if (p > 0 && p < 1 && sigma > 0) {
        if (k != 0) return WrittenOrKept(mu + sigma * (Power(1 - p, -k) - 1) / k, mu + sigma * std::expm1(-k * std::log1p(-p)) / k);
        return WrittenOrKept(mu - sigma * std::log(1 - p), mu - sigma * std::log1p(-p));
    }
    if (p == 0) return mu;
    if (p == 1 && k < 0) return mu - sigma / k;
    if (p == 1 && k >= 0) return mu + sigma * DInf;
    return DNaN;
}

// ---- Gumbel ----

double GumbelPDF(double x, double mu, double beta, bool minimum) {
    if (beta <= 0) return DNaN;
    double z = (x - mu) / beta;
    if (!minimum) z = -z;
    return std::exp(z - std::exp(z)) / beta;
}

double GumbelCDF(double x, double mu, double beta, bool minimum) {
    if (beta <= 0) return DNaN;
    const double z = (x - mu) / beta;
    if (minimum) return WrittenOrKept(1 - std::exp(-std::exp(z)), -std::expm1(-std::exp(z)));
    return std::exp(-std::exp(-z));
}

double GumbelCDFInv(double p, double mu, double beta, bool minimum) {
    if (beta <= 0 || p < 0 || p > 1) return DNaN;
    if (minimum) return WrittenOrKept(mu + beta * std::log(std::log(1 / (1 - p))), mu + beta * std::log(-std::log1p(-p)));
    // mu − beta·ln(ln(1/p)) where it agrees to 4 units in the last place with ln(−ln p); near
    // p = 1 the rounding of 1/p costs the digits of the small ln(1/p).
    return WrittenOrKept(mu - beta * std::log(std::log(1 / p)), mu - beta * std::log(-std::log(p)));
}

// ---- Inverse chi-square ----

double InverseChiSquarePDF(double x, int Nu) {
    if (Nu <= 0 || !(x > 0)) return DNaN;
    // 2^(−h)·x^(−h − 1)·e^(−1/(2x))/Gamma(h), h = Nu/2, as written where it agrees to 4 units
    // in the last place with the same product in long double; its powers and Gamma(h) leave the
    // range on their own long before the density does. There the long double product serves,
    // and beyond its range (2x)^(−h)·e^(−1/(2x))/Gamma(h)/x in joined logarithms.
    const double h = Nu / 2.0;
    double kept = std::exp(special::LnGammaPowerTerm(h, 1 / (2 * x))) / x;
    const long double lh = h, lx = x;
    const long double product = std::pow(2.0L, -lh) * std::pow(lx, -lh - 1) * std::exp(-1 / (2 * lx)) / std::tgamma(lh);
    if (std::isfinite(product) && product >= std::numeric_limits<double>::min() && product <= std::numeric_limits<double>::max())
        kept = static_cast<double>(product);
    const double written = Power(2.0, -h) * Power(x, -h - 1) * std::exp(-1 / (2 * x)) / Gamma(h);
    return WrittenOrKept(written, kept);
}

double InverseChiSquareCDF(double x, int Nu) {
    if (Nu <= 0 || !(x > 0)) return DNaN;
    return special::JGamma(Nu / 2.0, 1 / (2 * x));
}

double InverseChiSquareCDFInv(double p, int Nu) {
    if (Nu <= 0 || p < 0 || p > 1) return DNaN;
    const double halved = BisectionInverse(p, Eps, 1e6, Eps, [&](double x) { return InverseChiSquareCDF(x, Nu); });
    // The bisection's point stands where it misses p by no more than 1/(2y) does (give or take
    // 4 units in the last place), y the gamma point whose upper tail is p, found from p itself. Below x of about 0.1 the
    // bracket's width of eps costs digits, next to p = 1 the difference p − CDF loses those
    // of the upper tail, and far in the lower tail the product of two tiny misses underflows
    // to 0 and reads as a change of sign: there the gamma point is the result.
    if (p > 0 && p < 1) {
        const double y = GammaQuantile(1 - p, p, Nu / 2.0), x = 1 / (2 * y);
        if (x >= Eps && x <= 1e6) return WrittenPointHolds(Nu / 2.0, 1 / (2 * halved), y, 1 - p, p) ? halved : x;
    }
    return halved;
}

// ---- Inverse Gaussian ----

double InverseGaussianPDF(double x, double mu, double lambda) {
    if (mu <= 0 || lambda <= 0 || !(x > 0)) return DNaN;
    return std::sqrt(lambda / (2 * Pi * x * x * x)) * std::exp(-lambda * (x - mu) * (x - mu) / (2 * mu * mu * x));
}

namespace {

// e^(t²)·erfc(t) for t ≥ 0, to full relative accuracy: t² is carried as an exact pair
// (its rounding would cost t²·eps), and far out, where erfc underflows, the asymptotic
// series 1/(t√π)·Σ (−1)^k (2k − 1)!!/(2t²)^k.
double ScaledErfc(double t) {
    if (t > 25) {
        const double r = 1 / (2 * t * t);
        double term = 1, sum = 1;
        for (int k = 1; k <= 9; ++k) {
            term *= -(2 * k - 1) * r;
            sum += term;
        }
        return sum / (t * std::sqrt(Pi));
    }
    const double hi = t * t, lo = std::fma(t, t, -hi);
    return std::exp(hi) * (1 + lo) * special::Erfc(t);
}

// Both tails of the inverse Gaussian distribution at x > 0, each to its own accuracy. The
// term e^(2·lambda/mu)·erfc(t2)/2 equals e^(−t1²)·erfcx(t2)/2, since t2² − t1² =
// 2·lambda/mu: no factor overflows, and in the tail where the two terms are of one size
// both carry the common factor e^(−t1²).
struct InverseGaussianPoint {
    double lower, upper;  // the two tails
    double lnCommon;      // −t1², the logarithm of the factor both tails share
    double lowerScaled, upperScaled;  // the tails divided by e^(−t1²)
};

InverseGaussianPoint InverseGaussianTails(double x, double mu, double lambda) {
    const double q = std::sqrt(lambda / (2 * x));
    const double t1 = q * (x / mu - 1), t2 = q * (x / mu + 1);
    const double lo = std::fma(t1, t1, -t1 * t1), common = std::exp(-t1 * t1) * (1 - lo);
    if (t1 < 0) {
        const double scaled = (ScaledErfc(-t1) + ScaledErfc(t2)) / 2, lower = common * scaled;
        return {lower, 1 - lower, -t1 * t1 - lo, scaled, (1 - lower) / common};
    }
    const double scaled = (ScaledErfc(t1) - ScaledErfc(t2)) / 2;
    const double lower = std::min((1 + special::Erf(t1)) / 2 + common * ScaledErfc(t2) / 2, 1.0);
    return {lower, common * scaled, -t1 * t1 - lo, lower / common, scaled};
}

}  // namespace

double InverseGaussianCDF(double x, double mu, double lambda) {
    if (mu <= 0 || lambda <= 0 || !(x > 0)) return DNaN;
    // (1 + Erf(q·(x/mu − 1)))/2 + e^(2·lambda/mu)·(1 − Erf(q·(x/mu + 1)))/2 as written where it
    // agrees to 4 units in the last place with the tails above: in the lower tail 1 + Erf
    // cancels, and far out e^(2·lambda/mu) overflows while 1 − Erf underflows.
    const double q = std::sqrt(lambda / (2 * x));
    const double written = (1 + special::Erf(q * (x / mu - 1))) / 2 + std::exp(2 * lambda / mu) * (1 - special::Erf(q * (x / mu + 1))) / 2;
    return WrittenOrKept(written, InverseGaussianTails(x, mu, lambda).lower);
}

namespace {

// Whether the bisection's point y holds against the finished point kept of the inverse
// Gaussian distribution with lower tail p: where the two agree to 4 units in the last place,
// or where y misses the smaller tail by no more than kept does, give or take what 4 units in
// the last place of y move that tail. A finished point whose tail is not a positive number
// holds the field.
bool InverseGaussianPointHolds(double y, double kept, double p, double mu, double lambda) {
    // |ln(tail/target)| at a point, and |d ln tail/d ln v| there (v·density/tail, the density
    // carrying the tails' common factor e^(−t1²)).
    const double target = p <= 0.5 ? p : 1 - p;
    const auto miss = [&](double v, double* slope) {
        const InverseGaussianPoint t = InverseGaussianTails(v, mu, lambda);
        const double scaled = p <= 0.5 ? t.lowerScaled : t.upperScaled;
        if (!(scaled > 0 && std::isfinite(scaled))) return DInf;
        if (slope) *slope = std::sqrt(lambda / (2 * Pi * v)) / scaled;
        return std::fabs(t.lnCommon + std::log(scaled) - std::log(target));
    };
    return PointHolds(y, kept, miss);
}

}  // namespace

double InverseGaussianCDFInv(double p, double mu, double lambda) {
    // NaN parameters too: the halving would end on its lower bound.
    if (!(mu > 0 && lambda > 0) || p < 0 || p > 1) return DNaN;
    const double halved = BisectionInverse(p, SqrtEpsLiteral, 1e8, SqrtEpsLiteral,
                                           [&](double v) { return InverseGaussianCDF(v, mu, lambda); });
    if (!(p > 0 && p < 1 && halved > 0 && std::isfinite(halved))) return halved;
    // The bisection leaves the point to its width; Newton steps on the logarithm of the
    // smaller tail against ln x finish it, so that a quantile far below the width, or one
    // whose upper tail is tiny, is found to the digits. A step moves x by a factor of 4 at most.
    // The bisection's point stands wherever it holds against the finished one.
    double x = halved;
    const double target = p <= 0.5 ? p : 1 - p;
    for (int step = 0; step < MaxNewtonSteps; ++step) {
        // ln tail and tail/(x·density), both through the scaled tail (the density carries
        // the same factor e^(−t1²)), so that neither underflows.
        const InverseGaussianPoint t = InverseGaussianTails(x, mu, lambda);
        const double scaled = p <= 0.5 ? t.lowerScaled : t.upperScaled;
        if (!(scaled > 0 && std::isfinite(scaled))) break;
        const double ratio = scaled / std::sqrt(lambda / (2 * Pi * x));
        const double miss = t.lnCommon + std::log(scaled) - std::log(target);
        const double move = std::clamp(miss * ratio, -std::log(4.0), std::log(4.0));
        x *= std::exp(p <= 0.5 ? -move : move);
        if (std::fabs(move) <= 4 * Eps) break;
    }
    return InverseGaussianPointHolds(halved, x, p, mu, lambda) ? halved : x;
}

// ---- Johnson SB and UB ----

namespace {

// The shares u = (x − xi)/lambda and v = 1 − u of the support that x divides, in long double
// and both from the exact difference x − xi (a sum s + e): near the upper end v is
// ((lambda − s) − e)/lambda, where lambda − s is exact, and elsewhere rounding xi + lambda
// and then x − (xi + lambda) would cost v digits that the slopes of Φ and of the density
// magnify.
std::pair<long double, long double> JohnsonSBShares(double x, double xi, double lambda) {
    const double s = x - xi;
    const double bv = s - x, e = (x - (s - bv)) + (-xi - bv);  // s + e = x − xi exactly
    if (!std::isfinite(s)) return {(static_cast<long double>(x) - xi) / lambda, (static_cast<long double>(xi) + lambda - x) / lambda};
    return {(static_cast<long double>(s) + e) / lambda, ((lambda - static_cast<long double>(s)) - e) / lambda};
}

}  // namespace

double JohnsonSBPDF(double x, double gamma, double delta, double lambda, double xi) {
    if (lambda <= 0 || delta <= 0 || !(x >= xi && x <= xi + lambda)) return DNaN;
    const auto [u, v] = JohnsonSBShares(x, xi, lambda);
    if (u == 0 || v == 0) return 0;  // the density vanishes at both ends
    const long double w = gamma + delta * std::log(u / v);
    const long double kept = delta * std::exp(-w * w / 2) / (std::sqrt(2 * std::numbers::pi_v<long double>) * lambda * u * v);
    // On u and 1 − u as written where that agrees to 4 units in the last place with the form
    // on the shares; near the upper end 1 − u loses the digits v keeps.
    const double uw = (x - xi) / lambda, ww = gamma + delta * std::log(uw / (1 - uw));
    return WrittenOrKept(delta * std::exp(-ww * ww / 2) / (Sqrt2Pi * lambda * uw * (1 - uw)), static_cast<double>(kept));
}

double JohnsonSBCDF(double x, double gamma, double delta, double lambda, double xi) {
    if (lambda <= 0 || delta <= 0 || !(x >= xi && x <= xi + lambda)) return DNaN;
    const auto [u, v] = JohnsonSBShares(x, xi, lambda);
    // Φ(gamma + delta·ln(u/(1 − u))) as written, Φ = NormalCDF(·, 0, 1), where it agrees to 4
    // units in the last place with Φ on the shares in long double, which keeps the digits
    // 1 − u loses near the upper end (and those of the lower tail).
    const double uw = (x - xi) / lambda;
    return WrittenOrKept(NormalCDF(gamma + delta * std::log(uw / (1 - uw)), 0, 1),
                         static_cast<double>(StdNormalCDFWide(gamma + delta * std::log(u / v))));
}

double JohnsonSBCDFInv(double p, double gamma, double delta, double lambda, double xi) {
    if (lambda <= 0 || delta <= 0 || p < 0 || p > 1) return DNaN;
    // In long double, so that z − gamma and the sum xi + lambda·share keep their digits where
    // they cancel.
    const long double z = p == 0 ? -DInf : p == 1 ? DInf : StdNormalCDFInvWide(p);
    const long double g = std::exp((z - gamma) / delta);
    // g/(1 + g), written so that g = INF gives 1.
    const long double share = g > 1 ? 1 / (1 + 1 / g) : g / (1 + g);
    // xi + lambda·g/(1 + g) on Φ⁻¹(p) = NormalCDFInv(p, 0, 1) as written, where that agrees
    // to 4 units in the last place with the form above (which also serves where lambda·g or g
    // overflows).
    const double gw = std::exp((NormalCDFInv(p, 0, 1) - gamma) / delta);
    return WrittenOrKept(xi + lambda * gw / (1 + gw), static_cast<double>(xi + lambda * share));
}

double JohnsonUBPDF(double x, double gamma, double delta, double lambda, double xi) {
    if (lambda <= 0 || delta <= 0) return DNaN;
    const double h = (x - xi) / lambda;
    // The density on asinh and hypot in long double, whose range holds h² and in which the
    // roundings of h and of the exponent's argument leave the double result its digits.
    const long double hl = (static_cast<long double>(x) - xi) / lambda, w = gamma + delta * std::asinh(hl);
    const long double kept = delta * std::exp(-w * w / 2) / (std::sqrt(2 * std::numbers::pi_v<long double>) * lambda * std::hypot(hl, 1.0L));
    // A = ln(h + √(h² + 1)) and √(h² + 1) as written where the density agrees to 4 units in
    // the last place with the kept one: for h far below 0 the sum cancels, and h² overflows
    // beyond 1e154.
    const double r = std::sqrt(h * h + 1), ww = gamma + delta * std::log(h + r);
    return WrittenOrKept(delta * std::exp(-ww * ww / 2) / (Sqrt2Pi * lambda * r), static_cast<double>(kept));
}

double JohnsonUBCDF(double x, double gamma, double delta, double lambda, double xi) {
    if (lambda <= 0 || delta <= 0) return DNaN;
    // Φ(gamma + delta·ln(h + √(h² + 1))) as written, Φ = NormalCDF(·, 0, 1), where it agrees
    // to 4 units in the last place with Φ on asinh(h) in long double, which keeps the digits
    // the sum loses for h far below 0 (and those of the lower tail, where Φ's slope magnifies
    // the rounding of its argument).
    const double h = (x - xi) / lambda;
    const long double kept = StdNormalCDFWide(gamma + delta * std::asinh((static_cast<long double>(x) - xi) / lambda));
    return WrittenOrKept(NormalCDF(gamma + delta * std::log(h + std::sqrt(h * h + 1)), 0, 1), static_cast<double>(kept));
}

double JohnsonUBCDFInv(double p, double gamma, double delta, double lambda, double xi) {
    if (lambda <= 0 || delta <= 0 || p < 0 || p > 1) return DNaN;
    const long double z = p == 0 ? -DInf : p == 1 ? DInf : StdNormalCDFInvWide(p);
    // g/2 − 0.5/g with g = e^((z − gamma)/delta) on Φ⁻¹(p) = NormalCDFInv(p, 0, 1) as
    // written where it agrees to 4 units in the last place with the sinh form in long double,
    // which keeps the digits the difference loses near g = 1 (and those z − gamma and the sum
    // lose where they cancel).
    const double g = std::exp((NormalCDFInv(p, 0, 1) - gamma) / delta);
    return WrittenOrKept(xi + lambda * (g / 2 - 0.5 / g), static_cast<double>(xi + lambda * std::sinh((z - gamma) / delta)));
}

// ---- Laplace ----

double LaplacePDF(double x, double m, double b) {
    if (b <= 0) return DNaN;
    return std::exp(-std::fabs(x - m) / b) * 0.5 / b;
}

double LaplaceCDF(double x, double m, double b) {
    if (b <= 0) return DNaN;
    // (1 + Sgn(x − m)·(1 − e^(−|x − m|/b)))/2 as written where it agrees with the tails
    // e^(−|x − m|/b)/2 and 1 minus that to 4 units in the last place; below m, far out, the
    // two differences with 1 lose the digits of the lower tail.
    const double t = std::exp(-std::fabs(x - m) / b);
    const double e = t / 2;
    const double kept = x < m ? e : x > m ? 1 - e : x == m ? 0.5 : DNaN;
    if (std::isnan(kept)) return kept;
    return WrittenOrKept((1 + Sgn(x - m) * (1 - t)) / 2, kept);
}

double LaplaceCDFInv(double p, double m, double b) {
    if (b <= 0 || p < 0 || p > 1) return DNaN;
    if (p == 0.5) return m;
    if (p > 0.5) return m - b * std::log(2 - 2 * p);
    return m + b * std::log(2 * p);
}

// ---- Logistic ----

double LogisticPDF(double x, double m, double b) {
    if (b <= 0) return DNaN;
    // e/(b·(1 + e)²) with e = exp(−(x − m)/b) as written where it agrees to 4 units in the last
    // place with the density on the side of m where e ≤ 1, in long double; far below m e
    // overflows. The density is symmetric about m.
    const double e = std::exp(-(x - m) / b), s = 1 + e;
    const double written = e / (b * (s * s));
    const long double le = std::exp(-std::fabs(static_cast<long double>(x) - m) / b), ls = 1 + le;
    return WrittenOrKept(written, static_cast<double>(le / (b * (ls * ls))));
}

double LogisticCDF(double x, double m, double b) {
    if (b <= 0) return DNaN;
    return 1 / (1 + std::exp(-(x - m) / b));
}

double LogisticCDFInv(double p, double m, double b) {
    if (b <= 0) return DNaN;
    if (p == 1) return DInf;
    if (p == 0) return -DInf;
    return WrittenOrKept(m - b * std::log(1 / p - 1), m - b * std::log((1 - p) / p));
}

// ---- Log-normal ----

namespace {

// ln x − mu for x > 0. Where mu cancels much of ln x, the rounding of ln x (eps·|ln x|)
// would be left in a small difference, and divided by a small sigma it costs
// |z|·eps·|ln x|/sigma of the density (1e-11 at ln x = 70, sigma = 1e-3): ln x is taken in
// long double there.
double LogDeviation(double x, double mu) {
    const double l = std::log(x), d = l - mu;
    if (std::fabs(d) >= std::fabs(l) / 2) return d;
    return static_cast<double>(std::log(static_cast<long double>(x)) - mu);
}

}  // namespace

double LogNormalPDF(double x, double mu, double sigma) {
    if (sigma <= 0 || !(x > 0)) return DNaN;
    // ln x − mu as written where the density agrees to 4 units in the last place with the one
    // on the deviation that keeps its digits.
    const auto density = [&](double d) {
        const double z = d / sigma;
        return std::exp(-z * z / 2) / (sigma * x * Sqrt2Pi);
    };
    return WrittenOrKept(density(std::log(x) - mu), density(LogDeviation(x, mu)));
}

double LogNormalCDF(double x, double mu, double sigma) {
    if (sigma <= 0 || !(x > 0)) return DNaN;
    // (1 + Erf((ln x − mu)/(sigma·√2)))/2, capped at 1, where it agrees to 4 units in the last
    // place with Φ of the deviation that keeps its digits; in the lower tail 1 + Erf cancels.
    // That is formed in long double: Φ's slope magnifies the roundings of ln x − mu and of
    // the quotient.
    const double written = std::min(1.0, (1 + special::Erf((std::log(x) - mu) / (sigma * Sqrt2))) / 2);
    const long double kept = StdNormalCDFWide((std::log(static_cast<long double>(x)) - mu) / sigma);
    return WrittenOrKept(written, static_cast<double>(kept));
}

double LogNormalCDFInv(double p, double mu, double sigma) {
    if (p > 1 || p < 0 || sigma <= 0) return DNaN;
    if (p == 0) return 0;
    if (p == 1) return DInf;
    // exp(ErfInv(2p − 1)·sigma·√2 + mu) where it agrees to 4 units in the last place with the
    // form on Φ⁻¹(p); for small p the rounding of 2p − 1 costs the digits of the lower tail.
    // That form is taken in long double: exp turns the rounding of its argument into a
    // relative error of |argument|·eps.
    const long double kept = std::exp(StdNormalCDFInvWide(p) * sigma + mu);
    return WrittenOrKept(std::exp(special::ErfInv(2 * p - 1) * sigma * Sqrt2 + mu), static_cast<double>(kept));
}

// ---- Log-Weibull ----

double LogWeibullPDF(double x, double a, double b) {
    if (!(b > 0)) return DNaN;
    const double z = (a - x) / b;
    return std::exp(z - std::exp(z)) / b;
}

double LogWeibullCDF(double x, double a, double b) {
    if (!(b > 0)) return DNaN;
    return std::exp(-std::exp((a - x) / b));
}

double LogWeibullCDFInv(double p, double a, double b) {
    if (!(b > 0) || p < 0 || p > 1) return DNaN;
    return a - b * std::log(-std::log(p));
}

// ---- Maxwell ----

double MaxwellPDF(double x, double a) {
    if (x < 0 || a <= 0) return DNaN;
    const double c = x / a;
    return std::sqrt(2 / Pi) * c * c * std::exp(-c * c / 2) / a;
}

double MaxwellCDF(double x, double a) {
    if (x < 0 || a <= 0) return DNaN;
    const double c = x / a;
    // Erf(c/√2) − √2/√π·c·e^(−c²/2) is P(3/2, c²/2). Below c = 1 the difference cancels (about
    // log2(3/c²) bits); it stands there wherever it agrees to 4 units in the last place with
    // the same difference in long double (from c = 1/8, where that keeps more than 50 bits),
    // or with the incomplete gamma function below.
    const double written = special::Erf(c / Sqrt2) - Sqrt2 / std::sqrt(Pi) * c * std::exp(-c * c / 2);
    if (c >= 1) return written;
    if (c < 0.125) return WrittenOrKept(written, special::IGamma(1.5, c * c / 2));
    const long double lc = c;
    const long double difference = std::erf(lc / std::sqrt(2.0L)) - std::sqrt(2.0L / std::numbers::pi_v<long double>) * lc * std::exp(-lc * lc / 2);
    return WrittenOrKept(written, static_cast<double>(difference));
}

double MaxwellCDFInv(double p, double a) {
    if (p > 1 || p < 0 || a <= 0) return DNaN;
    return a * std::sqrt(2 * GammaCDFInv(p, 1.5, 1));
}

// ---- Normal ----

double NormalPDF(double x, double mu, double sigma) {
    if (sigma <= 0) return DNaN;
    const double z = (x - mu) / sigma;
    const double e = std::exp(-z * z / 2), divisor = sigma * Sqrt2Pi;
    const double written = e / divisor;
    // Where the exponential or sigma·√(2π) falls below the normal numbers its digits are few
    // or none, and the quotient may still lie well inside the range: there the written value
    // stands only within 4 units in the last place of the density taken in long double.
    if (!detail::NormalDensityLeavesRange(e, divisor)) return written;
    return WrittenOrKept(written, detail::NormalDensityWide(x, mu, sigma));
}

double NormalCDF(double x, double mu, double sigma) {
    if (sigma <= 0) return DNaN;
    // (1 + Erf(z·√2/2))/2, capped at 1, where it agrees to 4 units in the last place with Φ(z)
    // (detail/normal_quantile.h); in the lower tail 1 + Erf cancels and Φ keeps the digits.
    const double z = (x - mu) / sigma;
    return WrittenOrKept(std::min(1.0, (1 + special::Erf(z * Sqrt2 / 2)) / 2), StdNormalCDF(z));
}

double NormalCDFInv(double p, double mu, double sigma) {
    if (p < 0 || p > 1 || sigma <= 0) return DNaN;
    if (p == 0) return -DInf;
    if (p == 1) return DInf;
    // mu + sigma·√2·ErfInv(2p − 1) where it agrees to 4 units in the last place with Φ⁻¹(p);
    // for small p the rounding of 2p − 1 costs the digits of the lower tail.
    return WrittenOrKept(mu + sigma * Sqrt2 * special::ErfInv(2 * p - 1), mu + sigma * StdNormalCDFInv(p));
}

// ---- Pareto ----

double ParetoPDF(double x, double a, double b) {
    if (!(a > 0 && b > 0 && x >= b)) return DNaN;
    return a / x * std::pow(b / x, a);  // a·b^a·x^(−a−1)
}

double ParetoCDF(double x, double a, double b) {
    if (!(a > 0 && b > 0 && x >= b)) return DNaN;
    // 1 − (b/x)^a as −expm1(a·ln(b/x)). Up to x = 2b the logarithm is −log1p((x − b)/b), x − b
    // being exact there: next to b the rounding of b/x would cost the small result its digits.
    if (x <= 2 * b) return -std::expm1(-a * std::log1p((x - b) / b));
    return -std::expm1(a * std::log(b / x));
}

double ParetoCDFInv(double p, double a, double b) {
    if (!(a > 0 && b > 0)) return DNaN;
    if (p >= 0 && p < 1) return WrittenOrKept(b * Power(1 - p, -1 / a), b * std::exp(-std::log1p(-p) / a));
    if (p == 1) return DInf;
    return DNaN;
}

// ---- Power function ----

double PowerPDF(double x, double alpha, double beta) {
    if (!(alpha > 0 && beta > 0 && x >= 0 && x <= 1 / beta)) return DNaN;
    return alpha * beta * std::pow(beta * x, alpha - 1);  // alpha·beta^alpha·x^(alpha−1)
}

double PowerCDF(double x, double alpha, double beta) {
    if (!(alpha > 0 && beta > 0 && x >= 0 && x <= 1 / beta)) return DNaN;
    return std::pow(beta * x, alpha);
}

double PowerCDFInv(double p, double alpha, double beta) {
    if (p > 0 && p <= 1 && alpha > 0 && beta > 0) return std::exp(std::log(p) / alpha) / beta;
    if (p == 0) return 0;
    return DNaN;
}

// ---- Rayleigh ----

double RayleighPDF(double x, double b) {
    if (b <= 0 || x < 0) return DNaN;
    return x / (b * b) * std::exp(-x * x / (2 * b * b));
}

double RayleighCDF(double x, double b) {
    if (b <= 0 || x < 0) return DNaN;
    const double c = x / b;
    return WrittenOrKept(1 - std::exp(-c * c / 2), -std::expm1(-c * c / 2));
}

double RayleighCDFInv(double p, double b) {
    if (b <= 0 || p > 1 || p < 0) return DNaN;
    if (p == 1) return DInf;
    return WrittenOrKept(b * std::sqrt(-2 * std::log(1 - p)), b * std::sqrt(-2 * std::log1p(-p)));
}

// ---- Student's t ----

double StudentPDF(double x, int Nu) {
    if (Nu <= 0) return DNaN;
    // Nu + 1 in floating point: the largest count has no integer successor.
    const double kept = std::exp(special::LnGammaDifference(Nu / 2.0, 0.5) - std::log(Nu * Pi) / 2 -
                                 std::log1p(x * x / Nu) * (Nu + 1.0) / 2);
    // The written sum where it agrees to 4 units in the last place with the one above; for many
    // degrees the two LnGamma cancel, and for small x² ln(1 + x²/Nu) drops digits.
    const double written = std::exp(LnGamma((Nu + 1.0) / 2) - LnGamma(Nu / 2.0) - std::log(Nu * Pi) / 2 -
                                    std::log(x * x / Nu + 1) * (Nu + 1.0) / 2);
    return WrittenOrKept(written, kept);
}

double StudentCDF(double x, int Nu) {
    if (Nu <= 0 || IsNaN(x)) return DNaN;
    // atan(x)/π + 0.5; below 0 as atan(−1/x)/π, which keeps the digits of the lower tail.
    // Below 0 the written form stands where it agrees with that to 4 units in the last place.
    if (Nu == 1) return x < 0 ? WrittenOrKept(std::atan(x) / Pi + 0.5, std::atan(-1 / x) / Pi) : std::atan(x) / Pi + 0.5;
    if (x == 0) return 0.5;
    // I = I_w(Nu/2, 1/2) with w = Nu/(Nu + x²) and 1 − w = x²/(Nu + x²) formed directly, in
    // long double: rounded to double, w would cost the lower tail w^(Nu/2) up to Nu/4 units in
    // the last place.
    const double x2 = x * x;
    const long double lx2 = static_cast<long double>(x) * x, denominator = Nu + lx2;
    const double I = std::isinf(x) ? 0 : special::BetaTailsWide(Nu / denominator, lx2 / denominator, Nu / 2.0, 0.5).lower;
    const double kept = x > 0 ? 1 - I / 2 : I / 2;
    // BetaIncomplete(Nu/(Nu + x²), Nu/2, 1/2) as written, with 1 − w rounded after w, where it
    // agrees with the above to 4 units in the last place; for small |x| that 1 − w cancels.
    const double Iw = special::BetaIncomplete(Nu / (Nu + x2), Nu / 2.0, 0.5);
    return WrittenOrKept(x > 0 ? 1 - Iw / 2 : Iw / 2, kept);
}

double StudentCDFInv(double p, int Nu) {
    if (Nu <= 0 || p < 0 || p > 1) return DNaN;
    // One degree: tan((p − 0.5)·π) where it agrees to 4 units in the last place with the Cauchy
    // quantile, which keeps the relative digits of both tails.
    if (Nu == 1) return p > 0 && p < 1 ? WrittenOrKept(std::tan((p - 0.5) * Pi), CauchyCDFInv(p, 0, 1)) : CauchyCDFInv(p, 0, 1);
    if (p == 0) return -DInf;
    if (p == 1) return DInf;
    if (IsNaN(p)) return DNaN;
    if (p == 0.5) return 0;
    // √(Nu/w − Nu) = √(Nu·(1 − w)/w) with I_w(Nu/2, 1/2) = 2·min(p, 1 − p); both 2·(1 − p)
    // and its complement 2p − 1 are exact for p ≥ 1/2.
    const double g = p < 0.5 ? 2 * p : 2 * (1 - p);
    const double h = p < 0.5 ? 1 - 2 * p : 2 * p - 1;
    const BetaPoint w = BetaQuantile(g, h, Nu / 2.0, 0.5);
    const double kept = std::sqrt(Nu * w.y / w.x);
    // √(Nu/w − Nu) with w = BetaCDFInv(g, Nu/2, 1/2) where it agrees to 4 units in the last
    // place with the point pair's √(Nu·(1 − w)/w); near p = 1/2, w nears 1 and Nu/w − Nu cancels.
    const double t = WrittenOrKept(std::sqrt(Nu / BetaCDFInv(g, Nu / 2.0, 0.5) - Nu), kept);
    return p < 0.5 ? -t : t;
}

// ---- Triangular ----

namespace {
bool TriangularValid(double a, double b, double c) { return a < b && a <= c && c <= b; }
}  // namespace

double TriangularPDF(double x, double a, double b, double c) {
    if (!TriangularValid(a, b, c) || !(x >= a && x <= b)) return DNaN;
    if (x == c && c == a) return 2 / (b - a);  // the mode at the lower end, where 0/0
    // At the mode the rising edge as written where it agrees to 4 units in the last place with
    // 2/(b − a); (b − a)(c − a) may underflow.
    if (x == c) return WrittenOrKept(2 * (x - a) / ((b - a) * (c - a)), 2 / (b - a));
    if (x < c) return 2 * (x - a) / ((b - a) * (c - a));
    return 2 * (b - x) / ((b - a) * (b - c));
}

double TriangularCDF(double x, double a, double b, double c) {
    if (!TriangularValid(a, b, c) || !(x >= a && x <= b)) return DNaN;
    if (x == a) return 0;  // also when the mode is a
    if (x <= c) return (x - a) * (x - a) / ((b - a) * (c - a));
    return 1 - (b - x) * (b - x) / ((b - a) * (b - c));
}

double TriangularCDFInv(double p, double a, double b, double c) {
    if (!TriangularValid(a, b, c)) return DNaN;
    // Below the mode's probability the rising edge answers, above it the falling edge.
    if (p <= (c - a) / (b - a)) return a + std::sqrt((b - a) * p * (c - a));
    return b - std::sqrt((b - a) * (1 - p) * (b - c));
}

// ---- Uniform ----

double UniformPDF(double x, double a, double b) {
    if (a >= b || IsNaN(x)) return DNaN;
    if (x < a || x > b) return 0;
    return 1 / (b - a);
}

double UniformCDF(double x, double a, double b) {
    if (a >= b) return DNaN;
    if (x >= b) return 1;
    if (x <= a) return 0;
    return (x - a) / (b - a);
}

// ---- Weibull ----

double WeibullPDF(double x, double a, double b) {
    if (a <= 0 || b <= 0) return DNaN;
    if (x == 0 && b < 1) return DInf;
    if (x < 0 || (x == 0 && b != 1)) return 0;
    if (x == 0) return a;
    const double t = a * std::pow(x, b);
    if (std::isinf(t)) return 0;
    // a·b·x^(b−1)·e^(−a·x^b) as written where it agrees to 4 units in the last place with the
    // same product in long double. Where that leaves the double range, the product in one
    // exponent: the power alone can overflow where the density underflows.
    const long double la = a, lb = b, lx = x;
    const long double value = la * lb * std::pow(lx, lb - 1) * std::exp(-la * std::pow(lx, lb));
    const double kept = std::isfinite(value) && value >= std::numeric_limits<double>::min() &&
                                value <= std::numeric_limits<double>::max()
                            ? static_cast<double>(value)
                            : std::exp(std::log(a * b) + (b - 1) * std::log(x) - t);
    return WrittenOrKept(a * b * std::pow(x, b - 1) * std::exp(-t), kept);
}

double WeibullCDF(double x, double a, double b) {
    if (a <= 0 || b <= 0) return DNaN;
    if (x < 0) return 0;
    const double t = a * std::pow(x, b);
    return WrittenOrKept(1 - std::exp(-t), -std::expm1(-t));
}

double WeibullCDFInv(double p, double a, double b) {
    if (a <= 0 || b <= 0 || p < 0 || p > 1) return DNaN;
    if (p == 0) return 0;
    if (p == 1) return DInf;
    return WrittenOrKept(std::pow(-std::log(1 - p) / a, 1 / b), std::pow(-std::log1p(-p) / a, 1 / b));
}

}  // namespace distributions

// The sample forms: arguments widened to double, the result rounded once.

TSample BetaPDF(TSample x, TSample a, TSample b) {
    return static_cast<TSample>(distributions::BetaPDF(x, a, b));
}
TSample BetaCDF(TSample x, TSample a, TSample b) {
    return static_cast<TSample>(distributions::BetaCDF(x, a, b));
}
TSample BetaCDFInv(TSample p, TSample a, TSample b) {
    return static_cast<TSample>(distributions::BetaCDFInv(p, a, b));
}
TSample BoseEinsteinPDF(TSample x, TSample mu, TSample s) {
    return static_cast<TSample>(distributions::BoseEinsteinPDF(x, mu, s));
}
TSample BoseEinsteinCDF(TSample x, TSample mu, TSample s) {
    return static_cast<TSample>(distributions::BoseEinsteinCDF(x, mu, s));
}
TSample CauchyPDF(TSample x, TSample m, TSample b) {
    return static_cast<TSample>(distributions::CauchyPDF(x, m, b));
}
TSample CauchyCDFInv(TSample p, TSample m, TSample b) {
    return static_cast<TSample>(distributions::CauchyCDFInv(p, m, b));
}
TSample ChiSquarePDF(TSample x, int Nu) {
    return static_cast<TSample>(distributions::ChiSquarePDF(x, Nu));
}
TSample ChiSquareCDF(TSample x, int Nu) {
    return static_cast<TSample>(distributions::ChiSquareCDF(x, Nu));
}
TSample ChiSquareCDFInv(TSample p, int Nu) {
    return static_cast<TSample>(distributions::ChiSquareCDFInv(p, Nu));
}
TSample ErlangPDF(TSample x, int k, TSample lambda) {
    return static_cast<TSample>(distributions::ErlangPDF(x, k, lambda));
}
TSample ErlangCDF(TSample x, int k, TSample lambda) {
    return static_cast<TSample>(distributions::ErlangCDF(x, k, lambda));
}
TSample ErlangCDFInv(TSample p, int k, TSample lambda) {
    return static_cast<TSample>(distributions::ErlangCDFInv(p, k, lambda));
}
TSample ExpPDF(TSample x, TSample mu) {
    return static_cast<TSample>(distributions::ExpPDF(x, mu));
}
TSample ExpCDF(TSample x, TSample mu) {
    return static_cast<TSample>(distributions::ExpCDF(x, mu));
}
TSample ExpCDFInv(TSample p, TSample mu) {
    return static_cast<TSample>(distributions::ExpCDFInv(p, mu));
}
TSample FatigueLifePDF(TSample x, TSample mu, TSample gamma, TSample beta) {
    return static_cast<TSample>(distributions::FatigueLifePDF(x, mu, gamma, beta));
}
TSample FatigueLifeCDF(TSample x, TSample mu, TSample gamma, TSample beta) {
    return static_cast<TSample>(distributions::FatigueLifeCDF(x, mu, gamma, beta));
}
TSample FatigueLifeCDFInv(TSample p, TSample mu, TSample gamma, TSample beta) {
    return static_cast<TSample>(distributions::FatigueLifeCDFInv(p, mu, gamma, beta));
}
TSample FPDF(TSample x, int Nu1, int Nu2) {
    return static_cast<TSample>(distributions::FPDF(x, Nu1, Nu2));
}
TSample FCDF(TSample x, int Nu1, int Nu2) {
    return static_cast<TSample>(distributions::FCDF(x, Nu1, Nu2));
}
TSample FCDFInv(TSample p, int Nu1, int Nu2) {
    return static_cast<TSample>(distributions::FCDFInv(p, Nu1, Nu2));
}
TSample FermiDiracPDF(TSample x, TSample mu, TSample s) {
    return static_cast<TSample>(distributions::FermiDiracPDF(x, mu, s));
}
TSample FermiDiracCDF(TSample x, TSample mu, TSample s) {
    return static_cast<TSample>(distributions::FermiDiracCDF(x, mu, s));
}
TSample GammaPDF(TSample x, TSample a, TSample b) {
    return static_cast<TSample>(distributions::GammaPDF(x, a, b));
}
TSample GammaCDF(TSample x, TSample a, TSample b) {
    return static_cast<TSample>(distributions::GammaCDF(x, a, b));
}
TSample GammaCDFInv(TSample p, TSample a, TSample b) {
    return static_cast<TSample>(distributions::GammaCDFInv(p, a, b));
}
TSample GenExtValuePDF(TSample x, TSample k, TSample mu, TSample sigma) {
    return static_cast<TSample>(distributions::GenExtValuePDF(x, k, mu, sigma));
}
TSample GenExtValueCDF(TSample x, TSample k, TSample mu, TSample sigma) {
    return static_cast<TSample>(distributions::GenExtValueCDF(x, k, mu, sigma));
}
TSample GenExtValueCDFInv(TSample p, TSample k, TSample mu, TSample sigma) {
    return static_cast<TSample>(distributions::GenExtValueCDFInv(p, k, mu, sigma));
}
TSample GenParetoPDF(TSample x, TSample k, TSample mu, TSample sigma) {
    return static_cast<TSample>(distributions::GenParetoPDF(x, k, mu, sigma));
}
TSample GenParetoCDF(TSample x, TSample k, TSample mu, TSample sigma) {
    return static_cast<TSample>(distributions::GenParetoCDF(x, k, mu, sigma));
}
TSample GenParetoCDFInv(TSample p, TSample k, TSample mu, TSample sigma) {
    return static_cast<TSample>(distributions::GenParetoCDFInv(p, k, mu, sigma));
}
TSample GumbelPDF(TSample x, TSample mu, TSample beta, bool minimum) {
    return static_cast<TSample>(distributions::GumbelPDF(x, mu, beta, minimum));
}
TSample GumbelCDF(TSample x, TSample mu, TSample beta, bool minimum) {
    return static_cast<TSample>(distributions::GumbelCDF(x, mu, beta, minimum));
}
TSample GumbelCDFInv(TSample p, TSample mu, TSample beta, bool minimum) {
    return static_cast<TSample>(distributions::GumbelCDFInv(p, mu, beta, minimum));
}
TSample InverseChiSquarePDF(TSample x, int Nu) {
    return static_cast<TSample>(distributions::InverseChiSquarePDF(x, Nu));
}
TSample InverseChiSquareCDF(TSample x, int Nu) {
    return static_cast<TSample>(distributions::InverseChiSquareCDF(x, Nu));
}
TSample InverseChiSquareCDFInv(TSample p, int Nu) {
    return static_cast<TSample>(distributions::InverseChiSquareCDFInv(p, Nu));
}
TSample InverseGaussianPDF(TSample x, TSample mu, TSample lambda) {
    return static_cast<TSample>(distributions::InverseGaussianPDF(x, mu, lambda));
}
TSample InverseGaussianCDF(TSample x, TSample mu, TSample lambda) {
    return static_cast<TSample>(distributions::InverseGaussianCDF(x, mu, lambda));
}
TSample InverseGaussianCDFInv(TSample p, TSample mu, TSample lambda) {
    return static_cast<TSample>(distributions::InverseGaussianCDFInv(p, mu, lambda));
}
TSample JohnsonSBPDF(TSample x, TSample gamma, TSample delta, TSample lambda, TSample xi) {
    return static_cast<TSample>(distributions::JohnsonSBPDF(x, gamma, delta, lambda, xi));
}
TSample JohnsonSBCDF(TSample x, TSample gamma, TSample delta, TSample lambda, TSample xi) {
    return static_cast<TSample>(distributions::JohnsonSBCDF(x, gamma, delta, lambda, xi));
}
TSample JohnsonSBCDFInv(TSample p, TSample gamma, TSample delta, TSample lambda, TSample xi) {
    return static_cast<TSample>(distributions::JohnsonSBCDFInv(p, gamma, delta, lambda, xi));
}
TSample JohnsonUBPDF(TSample x, TSample gamma, TSample delta, TSample lambda, TSample xi) {
    return static_cast<TSample>(distributions::JohnsonUBPDF(x, gamma, delta, lambda, xi));
}
TSample JohnsonUBCDF(TSample x, TSample gamma, TSample delta, TSample lambda, TSample xi) {
    return static_cast<TSample>(distributions::JohnsonUBCDF(x, gamma, delta, lambda, xi));
}
TSample JohnsonUBCDFInv(TSample p, TSample gamma, TSample delta, TSample lambda, TSample xi) {
    return static_cast<TSample>(distributions::JohnsonUBCDFInv(p, gamma, delta, lambda, xi));
}
TSample LaplacePDF(TSample x, TSample m, TSample b) {
    return static_cast<TSample>(distributions::LaplacePDF(x, m, b));
}
TSample LaplaceCDF(TSample x, TSample m, TSample b) {
    return static_cast<TSample>(distributions::LaplaceCDF(x, m, b));
}
TSample LaplaceCDFInv(TSample p, TSample m, TSample b) {
    return static_cast<TSample>(distributions::LaplaceCDFInv(p, m, b));
}
TSample LogisticPDF(TSample x, TSample m, TSample b) {
    return static_cast<TSample>(distributions::LogisticPDF(x, m, b));
}
TSample LogisticCDF(TSample x, TSample m, TSample b) {
    return static_cast<TSample>(distributions::LogisticCDF(x, m, b));
}
TSample LogisticCDFInv(TSample p, TSample m, TSample b) {
    return static_cast<TSample>(distributions::LogisticCDFInv(p, m, b));
}
TSample LogNormalPDF(TSample x, TSample mu, TSample sigma) {
    return static_cast<TSample>(distributions::LogNormalPDF(x, mu, sigma));
}
TSample LogNormalCDF(TSample x, TSample mu, TSample sigma) {
    return static_cast<TSample>(distributions::LogNormalCDF(x, mu, sigma));
}
TSample LogNormalCDFInv(TSample p, TSample mu, TSample sigma) {
    return static_cast<TSample>(distributions::LogNormalCDFInv(p, mu, sigma));
}
TSample LogWeibullPDF(TSample x, TSample a, TSample b) {
    return static_cast<TSample>(distributions::LogWeibullPDF(x, a, b));
}
TSample LogWeibullCDF(TSample x, TSample a, TSample b) {
    return static_cast<TSample>(distributions::LogWeibullCDF(x, a, b));
}
TSample LogWeibullCDFInv(TSample p, TSample a, TSample b) {
    return static_cast<TSample>(distributions::LogWeibullCDFInv(p, a, b));
}
TSample MaxwellPDF(TSample x, TSample a) {
    return static_cast<TSample>(distributions::MaxwellPDF(x, a));
}
TSample MaxwellCDF(TSample x, TSample a) {
    return static_cast<TSample>(distributions::MaxwellCDF(x, a));
}
TSample MaxwellCDFInv(TSample p, TSample a) {
    return static_cast<TSample>(distributions::MaxwellCDFInv(p, a));
}
TSample NormalPDF(TSample x, TSample mu, TSample sigma) {
    return static_cast<TSample>(distributions::NormalPDF(x, mu, sigma));
}
TSample NormalCDF(TSample x, TSample mu, TSample sigma) {
    return static_cast<TSample>(distributions::NormalCDF(x, mu, sigma));
}
TSample NormalCDFInv(TSample p, TSample mu, TSample sigma) {
    return static_cast<TSample>(distributions::NormalCDFInv(p, mu, sigma));
}
TSample ParetoPDF(TSample x, TSample a, TSample b) {
    return static_cast<TSample>(distributions::ParetoPDF(x, a, b));
}
TSample ParetoCDF(TSample x, TSample a, TSample b) {
    return static_cast<TSample>(distributions::ParetoCDF(x, a, b));
}
TSample ParetoCDFInv(TSample p, TSample a, TSample b) {
    return static_cast<TSample>(distributions::ParetoCDFInv(p, a, b));
}
TSample PowerPDF(TSample x, TSample alpha, TSample beta) {
    return static_cast<TSample>(distributions::PowerPDF(x, alpha, beta));
}
TSample PowerCDF(TSample x, TSample alpha, TSample beta) {
    return static_cast<TSample>(distributions::PowerCDF(x, alpha, beta));
}
TSample PowerCDFInv(TSample p, TSample alpha, TSample beta) {
    return static_cast<TSample>(distributions::PowerCDFInv(p, alpha, beta));
}
TSample RayleighPDF(TSample x, TSample b) {
    return static_cast<TSample>(distributions::RayleighPDF(x, b));
}
TSample RayleighCDF(TSample x, TSample b) {
    return static_cast<TSample>(distributions::RayleighCDF(x, b));
}
TSample RayleighCDFInv(TSample p, TSample b) {
    return static_cast<TSample>(distributions::RayleighCDFInv(p, b));
}
TSample StudentPDF(TSample x, int Nu) {
    return static_cast<TSample>(distributions::StudentPDF(x, Nu));
}
TSample StudentCDF(TSample x, int Nu) {
    return static_cast<TSample>(distributions::StudentCDF(x, Nu));
}
TSample StudentCDFInv(TSample p, int Nu) {
    return static_cast<TSample>(distributions::StudentCDFInv(p, Nu));
}
TSample TriangularPDF(TSample x, TSample a, TSample b, TSample c) {
    return static_cast<TSample>(distributions::TriangularPDF(x, a, b, c));
}
TSample TriangularCDF(TSample x, TSample a, TSample b, TSample c) {
    return static_cast<TSample>(distributions::TriangularCDF(x, a, b, c));
}
TSample TriangularCDFInv(TSample p, TSample a, TSample b, TSample c) {
    return static_cast<TSample>(distributions::TriangularCDFInv(p, a, b, c));
}
TSample UniformPDF(TSample x, TSample a, TSample b) {
    return static_cast<TSample>(distributions::UniformPDF(x, a, b));
}
TSample UniformCDF(TSample x, TSample a, TSample b) {
    return static_cast<TSample>(distributions::UniformCDF(x, a, b));
}
TSample WeibullPDF(TSample x, TSample a, TSample b) {
    return static_cast<TSample>(distributions::WeibullPDF(x, a, b));
}
TSample WeibullCDF(TSample x, TSample a, TSample b) {
    return static_cast<TSample>(distributions::WeibullCDF(x, a, b));
}
TSample WeibullCDFInv(TSample p, TSample a, TSample b) {
    return static_cast<TSample>(distributions::WeibullCDFInv(p, a, b));
}
