#include "numeric/distributions/distributions_discrete.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <type_traits>
#include <vector>

#include "numeric/math/detail/long_double.h"
#include "numeric/math/scalar_math.h"
#include "numeric/math/special_functions.h"
#include "numeric/math/zeta.h"
#include "numeric/kernels/ulps.h"

namespace distributions {

using long_double_math::CoreExp;
using long_double_math::CoreLn;

namespace {

// A walk over the masses of a distribution spread over millions of counts would take
// seconds to minutes: past WalkEnd steps the count is found another way.
constexpr int64_t WalkEnd = 65536;

// For masses that rise up to `mode` with mass(lo) = 0 and mass(mode) > 0: the last count
// before the first positive mass, by bisection (the zero masses add nothing to a sum).
template <class Mass>
double BeforeFirstPositive(double lo, double mode, Mass mass) {
    double zero = lo, positive = mode;
    while (positive - zero > 1) {
        const double mid = std::floor((zero + positive) / 2);
        (mass(mid) > 0 ? positive : zero) = mid;
    }
    return positive - 1;
}

// The smallest count in (k, hi] at which Reached holds (the distribution function there
// reaches the target; false at k), or hi when none does: by doubling, then halving.
// Counts stay below 2^52, where the doubles are still every integer.
template <class Reached>
double FirstReached(double k, double hi, Reached reached) {
    hi = std::min(hi, 0x1p52);
    double lo = k, step = double(WalkEnd);
    double up = std::min(k + step, hi);
    while (up < hi && !reached(up)) {
        lo = up;
        step *= 2;
        up = std::min(k + step, hi);
    }
    if (!reached(up)) return hi;
    while (up - lo > 1) {
        const double mid = std::floor((lo + up) / 2);
        (reached(mid) ? up : lo) = mid;
    }
    return up;
}

// For a probability above 1/2 the running sum has gathered the rounding of every mass,
// more than the upper tail 1 − y a count is judged by there (to the point of never
// reaching y, or of stopping where the masses no longer change it): the walked count k is
// settled on the upper tail. Reaches(j) tells that the tail above j is within the target;
// the answer is the smallest such count in [lo, hi], found from k by steps that double
// (one or two tests where k is right already), then by halving.
template <class Reaches>
double SettleOnUpperTail(double k, double lo, double hi, Reaches reaches) {
    if (!reaches(k)) return FirstReached(k, hi, reaches);
    double below = lo - 1, at = k, step = 1;  // reaches(at) holds; below stands for "does not"
    while (at - step > below) {
        if (!reaches(at - step)) {
            below = at - step;
            break;
        }
        at -= step;
        step *= 2;
    }
    while (at - below > 1) {
        const double mid = std::floor((below + at) / 2);
        (reaches(mid) ? at : below) = mid;
    }
    return at;
}

// The count a walk of the running sum ends on, with how it got there: Reached where the sum
// reached the target at K, Sum the sum at K and Before the one at K − 1 (0 below lo). A walk
// that stopped short of the target (at hi, or on masses that no longer change its sum) or
// went on past WalkEnd steps has not reached it.
struct TRunningSumWalk {
    double K, Sum, Before;
    bool Reached;
};

// Smallest k in [lo, hi] whose running sum mass(lo) + ... + mass(k) reaches target (no
// longer target > sum + slack, the comparison the walks write), or hi when none does (hi may be INF). The masses rise up to `mode` and fall after it, so
// leading masses that are exactly 0 (they add nothing) are stepped over by bisection,
// and once past the mode a mass too small to change the sum ends the walk: no later
// mass can change it either. The sum then stays short of target for good: a bounded
// support answers hi, as the whole walk would, an unbounded one the point reached.
// Given Reached (the distribution function at a count reaches target), a walk that has
// not ended within WalkEnd steps finds the count on it.
template <class Mass, class Reached = std::nullptr_t>
TRunningSumWalk RunningSumWalk(double target, double slack, double lo, double hi, double mode, Mass mass,
                               Reached reached = nullptr) {
    double k = lo, sum = mass(lo);
    if (!(target > sum + slack)) return {k, sum, 0, true};
    if (sum == 0 && mode > lo && mass(mode) > 0) k = BeforeFirstPositive(lo, mode, mass);
    for (int64_t steps = 0; k < hi; ++steps) {
        if constexpr (!std::is_same_v<Reached, std::nullptr_t>) {
            if (steps == WalkEnd) return {FirstReached(k, hi, reached), sum, sum, false};
        }
        k += 1;
        const double next = sum + mass(k);
        if (next == sum && k > mode) return {std::isinf(hi) ? k : hi, sum, sum, false};
        const double before = sum;
        sum = next;
        if (!(target > sum + slack)) return {k, sum, before, true};
    }
    return {hi, sum, sum, false};
}

// The count alone of that walk.
template <class Mass, class Reached = std::nullptr_t>
double RunningSumInverse(double target, double slack, double lo, double hi, double mode, Mass mass,
                         Reached reached = nullptr) {
    return RunningSumWalk(target, slack, lo, hi, mode, mass, reached).K;
}

// A walk that reached a probability above 1/2 stands where its sums at the count it ended
// on and at the one before agree to 4 units in the last place with the distribution
// function there formed from the upper tail, Above(j) the mass above j; the upper tail
// settles the count where they do not, and where the walk fell short of the target.
template <class Above, class Reaches>
double WalkedOrSettled(const TRunningSumWalk& walk, double lo, double hi, Above above, Reaches reaches) {
    const auto agrees = [&](double sum, double j) {
        return j < lo ? sum == 0 : kernels::WithinFourUnitsOf(sum, 1 - above(j));
    };
    if (walk.Reached && agrees(walk.Sum, walk.K) && agrees(walk.Before, walk.K - 1)) return walk.K;
    return SettleOnUpperTail(walk.K, lo, hi, reaches);
}

// The masses are formed after C. Loader (see special::StirlingError and special::Deviance),
// so that they keep their digits also for counts in the millions.
using special::Deviance;
using special::StirlingError;

// n!/(x!(n−x)!)·p^x·q^(n−x) for real 0 ≤ x ≤ n, q = 1 − p given separately.
double BinomialMassRaw(double x, double n, double p, double q) {
    if (p == 0) return x == 0 ? 1 : 0;
    if (q == 0) return x == n ? 1 : 0;
    if (x == 0) return n == 0 ? 1 : std::exp(n * std::log1p(-p));
    if (x == n) return std::exp(n * std::log(p));
    if (x < 0 || x > n) return 0;
    const double lc = StirlingError(n) - StirlingError(x) - StirlingError(n - x) - Deviance(x, n * p) -
                      Deviance(n - x, n * q);
    return std::exp(lc) / std::sqrt(2 * std::numbers::pi * x * (n - x) / n);
}

// Coefficients C(n, k) with min(k, n − k) past this are beyond the double range for every n
// (C(1030, 515) already is): the written product is not formed there.
constexpr int BinomialFiniteEnd = 520;

// The products special::Binomial forms for C(n, k), k = 0 .. BinomialFiniteEnd, before it
// rounds them: r := n, then r := r·(n − b + 1)/b for b = 2 .. k, exactly in long double and
// as (n − b + 1)/b·r in double. Each is the one before times a factor, so they are kept as
// they are formed: a walk over the counts costs one step per coefficient, not min(k, n − k).
class TBinomialProducts {
public:
    explicit TBinomialProducts(int n) : N(n) {
        R.push_back(1);
        W.push_back(1);
    }
    // The exact product for k = min(x, n − x) ≤ BinomialFiniteEnd.
    long double operator()(int k) {
        Extend(k);
        return R[k];
    }
    // special::Binomial(n, k) for k = min(x, n − x) ≤ BinomialFiniteEnd, from the same products.
    double Coefficient(int k) {
        Extend(k);
        return special::BinomialOfProducts(R[k], W[k]);
    }

private:
    void Extend(int k) {
        while (static_cast<int>(R.size()) <= k) {
            const int b = static_cast<int>(R.size());
            if (b == 1) {
                R.push_back(N);
                W.push_back(N);
                continue;
            }
            const long double r = R.back(), t = r * (static_cast<long double>(N) - b + 1);
            R.push_back(std::isfinite(t) ? t / b : r / b * (static_cast<long double>(N) - b + 1));
            W.push_back((static_cast<double>(N) - b + 1) / b * W.back());
        }
    }

    int N;
    std::vector<long double> R;
    std::vector<double> W;
};

// The binomial mass as written, Binomial(n, x)·IntPower(p, x)·IntPower(1 − p, n − x)
// ((1 − p)^n and p^n by Power at the ends), wherever it agrees to 4 units in the last place
// with the same product in long double: the coefficient before its rounding, and
// (1 − p)^(n − x) by powl of 1 − p formed in long double where that is exact, through log1p
// where it is not, so that the rounding of 1 − p, which the written power gathers n − x
// times over, costs no digits. That product also serves where the written one leaves the
// normal numbers on the way (a power that underflows next to a large coefficient); the
// saddle-point form where the coefficient is past the double range or the mass below the
// normal numbers.
double BinomialMass(double x, int n, double p, TBinomialProducts& products) {
    const double q = 1 - p;
    if (x >= 0 && x <= n && p > 0 && q > 0 && std::min<double>(x, n - x) <= BinomialFiniteEnd) {
        const int k = static_cast<int>(x), m = std::min(k, n - k);
        const long double r = products(m);
        const long double pl = p, ql = 1 - pl;
        const long double power = 1 - ql == pl ? std::pow(ql, n - k) : std::exp((n - k) * std::log1p(-pl));
        const long double kept = r * std::pow(pl, k) * power;
        if (kept >= std::numeric_limits<double>::min() && kept <= 1) {
            // special::Binomial(n, k), from the same products.
            const double c = m == 0 ? 1 : products.Coefficient(m);
            const double written = k == 0   ? Power(q, n)
                                   : k == n ? Power(p, n)
                                            : c * IntPower(p, k) * IntPower(q, n - k);
            if (std::isfinite(written) && written >= std::numeric_limits<double>::min() && c < DInf)
                return kernels::WrittenOrKept(written, static_cast<double>(kept));
            return static_cast<double>(kept);
        }
    }
    return BinomialMassRaw(x, n, p, q);
}

double BinomialMass(double x, int n, double p) {
    TBinomialProducts products(n);
    return BinomialMass(x, n, p, products);
}

// The Poisson mass e^(−lambda)·lambda^x/x! for x ≥ 1 from the saddle-point form, which keeps
// its digits for every count and past lambda ≈ 708, where e^(−lambda) underflows.
double PoissonSaddleMass(double x, double lambda) {
    return std::exp(-StirlingError(x) - Deviance(x, lambda)) / std::sqrt(2 * std::numbers::pi * x);
}

// The product t = lambda^x/x! of the mass e^(−lambda)·t, built count by count as t := lambda,
// then t := lambda·t/c for c = 2 .. x; alongside it the same product in long double (TL),
// whose few roundings and wide range keep the mass to a fraction of a unit in the last place
// of a double. Built only while e^(−lambda) is a normal number (lambda below about 708).
struct TPoissonProduct {
    double Lambda, E;
    long double EL;
    double At = 1, T;
    long double TL;
    bool Fallen = false;  // past the mode with the mass below the normal numbers: it only falls further

    TPoissonProduct(double lambda, double e) : Lambda(lambda), E(e), EL(std::exp(-static_cast<long double>(lambda))), T(lambda), TL(lambda) {}
    void Next() {
        At += 1;
        if (Fallen) return;
        T = Lambda * T / At;
        TL = Lambda * TL / At;
        if (At > Lambda && EL * TL < std::numeric_limits<double>::min()) Fallen = true;
    }
    // The mass at At: the written e^(−lambda)·t wherever it agrees with the long double
    // product to 4 units in the last place. That product stands where t has gathered more
    // roundings than that or overflows; the saddle-point form where the mass leaves the
    // normal numbers.
    double Mass() const {
        if (Fallen) return PoissonSaddleMass(At, Lambda);
        const long double product = EL * TL;
        if (!(product >= std::numeric_limits<double>::min() && product <= std::numeric_limits<double>::max()))
            return PoissonSaddleMass(At, Lambda);
        const double kept = static_cast<double>(product);
        const double written = E * T;
        if (!(std::isfinite(written) && written >= std::numeric_limits<double>::min())) return kept;
        return kernels::WrittenOrKept(written, kept);
    }
};

// e^(−lambda)·lambda^x/x! for x ≥ 0, e^(−lambda) by the core's Exp; 0 below the support.
double PoissonMass(double x, double lambda) {
    if (x < 0) return 0;
    const double e = CoreExp(-lambda);
    if (x == 0) return e;
    if (!(e >= std::numeric_limits<double>::min())) return PoissonSaddleMass(x, lambda);
    TPoissonProduct product(lambda, e);
    while (product.At < x && !product.Fallen) product.Next();
    return product.Fallen ? PoissonSaddleMass(x, lambda) : product.Mass();
}

// The masses at counts asked for one after another, each product from the one before, so
// that a sum over them takes one step per count.
class TPoissonMasses {
public:
    explicit TPoissonMasses(double lambda) : Lambda(lambda), E(CoreExp(-lambda)), Product(lambda, E) {}
    double operator()(double x) {
        if (x < 1 || !(E >= std::numeric_limits<double>::min())) return PoissonMass(x, Lambda);
        if (x < Product.At) Product = TPoissonProduct(Lambda, E);
        while (Product.At < x && !Product.Fallen) Product.Next();
        return Product.Fallen ? PoissonSaddleMass(x, Lambda) : Product.Mass();
    }

private:
    double Lambda, E;
    TPoissonProduct Product;
};

// Γ(R + x)/(x!·Γ(R))·P^R·(1−P)^x for 0 ≤ P ≤ 1, R > 0, x ≥ 0: R/(R + x) times the
// binomial mass of R successes in R + x trials, by the saddle-point form.
double NegBinomSaddleMass(double x, double R, double P, double Q) {
    return R / (R + x) * BinomialMassRaw(R, R + x, P, Q);
}

// C(big + m, m) = (big + 1)·…·(big + m)/m! in long double for m ≤ BinomialFiniteEnd: the
// numerator and m! each as a product of two interleaved halves, one division at the end,
// so that the few thousand masses of a walk over the counts cost little each. Each
// rounding is below 2^−64, the 2m + 1 of them together below a unit in the last place of a
// double. Where the numerator leaves the long double range the quotient is formed factor
// by factor.
long double NegBinomCoefficientLong(int m, double big) {
    const long double g = big;
    long double num0 = 1, num1 = 1, den0 = 1, den1 = 1;
    int b = 1;
    for (; b < m; b += 2) {
        num0 *= g + b;
        num1 *= g + (b + 1);
        den0 *= b;
        den1 *= b + 1;
    }
    if (b == m) {
        num0 *= g + b;
        den0 *= b;
    }
    const long double r = num0 * num1 / (den0 * den1);
    if (std::isfinite(r)) return r;
    long double q = 1;
    for (b = 1; b <= m; ++b) q = q * (g + b) / b;
    return q;
}

// For a whole R: the mass as written, Round(exp(LnGamma(R + x) − LnGamma(x + 1) −
// LnGamma(R)))·P^R·IntPower(1 − P, x) with the core's Exp, wherever it agrees to 4 units in
// the last place with the same product in long double: the coefficient C(R + x − 1, x) from
// its factors, P^R by powl, and (1 − P)^x by powl of 1 − P formed in long double where that
// is exact there, through log1p where it is not (the written power gathers the rounding of
// 1 − P x times over). That product also serves where the written
// one loses more (a coefficient past 2^53, whose logarithms no longer round it to the
// count) or leaves the normal numbers on the way. The saddle-point form where the mass is
// below the normal numbers, where the coefficient is past the double range (min(x, R − 1)
// beyond BinomialFiniteEnd), and for a fractional R, whose rounded coefficient is not its
// own: there the coefficient stays unrounded.
double NegBinomMass(double x, double R, double P) {
    if (x < 0 || P == 0) return 0;
    if (P == 1) return x == 0 ? 1 : 0;
    const double Q = 1 - P;
    const double m = std::min(x, R - 1);
    if (R == std::floor(R) && R + x <= 0x1p53 && m <= BinomialFiniteEnd && x <= INT32_MAX) {
        const long double r = NegBinomCoefficientLong(static_cast<int>(m), std::max(x, R - 1));
        const long double pl = P, ql = 1 - pl;
        const long double power = 1 - ql == pl ? std::pow(ql, static_cast<long double>(x))
                                                : std::exp(x * std::log1p(-pl));
        const long double kept = r * std::pow(pl, static_cast<long double>(R)) * power;
        if (kept >= std::numeric_limits<double>::min() && kept <= 1) {
            const double c = std::nearbyint(CoreExp(LnGamma(R + x) - LnGamma(x + 1) - LnGamma(R)));
            const double written = c * Power(P, R) * IntPower(Q, static_cast<int>(x));
            if (std::isfinite(written) && written >= std::numeric_limits<double>::min())
                return kernels::WrittenOrKept(written, static_cast<double>(kept));
            return static_cast<double>(kept);
        }
    }
    return NegBinomSaddleMass(x, R, P, Q);
}

bool HypGeometricValid(int M, int K, int N) { return M >= 0 && K >= 0 && N >= 0 && M >= N && M >= K; }

// ln(1 − p) as written where 1 − p is exact; by log1p where its rounding would cost the
// digits of a small p.
double LnComplement(double p) {
    const double q = 1 - p;
    if (q < 0.5 || (1 - q) - p == 0) return std::log(q);
    return std::log1p(-p);
}

// The written value where it agrees with the kept one to 4 units in the last place of the
// kept one; the kept value where the written one loses more, leaves the normal numbers or
// is not finite.
double WrittenWhereItAgrees(double written, double kept) {
    if (!(std::isfinite(written) && std::fabs(written) >= std::numeric_limits<double>::min())) return kept;
    return kernels::WrittenOrKept(written, kept);
}

// −IntPower(p, x)/(ln(1 − p)·x) as written, with the core's Ln, wherever it agrees with the same quotient over
// log1p(−p) to 4 units in the last place; that one serves where the rounding of 1 − p costs
// the digits of the logarithm (a small p).
double LogarithmicMass(double x, double p) {
    if (x < 1) return 0;
    const double power = IntPower(p, static_cast<int>(std::min<double>(x, INT32_MAX)));
    return WrittenWhereItAgrees(-power / (CoreLn(1 - p) * x), -power / (std::log1p(-p) * x));
}

}  // namespace

// ---- Bernoulli ----

double BernoulliPDF(int x, double p) {
    if (!(p >= 0 && p <= 1) || x < 0 || x > 1) return DNaN;
    return x == 1 ? p : 1 - p;
}

double BernoulliCDF(int x, double p) {
    if (!(p >= 0 && p <= 1) || x < 0) return DNaN;
    return x >= 1 ? 1 : 1 - p;
}

double BernoulliCDFInv(double y, double p) { return y <= 1 - p ? 0 : 1; }

// ---- Binomial ----

namespace {
bool BinomValid(int x, int n, double p) { return p >= 0 && p <= 1 && n > 0 && x <= n; }
}  // namespace

double BinomPDF(int x, int n, double p) {
    if (!BinomValid(x, n, p)) return DNaN;
    return BinomialMass(x, n, p);
}

double BinomCDF(int x, int n, double p) {
    if (!BinomValid(x, n, p)) return DNaN;
    if (x < 0) return 0;
    if (x == n) return 1;
    if (x == 0) {
        // IntPower(1 − p, n) as written wherever it agrees to 4 units in the last place with
        // (1 − p)^n in long double (powl of 1 − p where that is exact there, through log1p where
        // it is not): the written power gathers the rounding of 1 − p n times over. That value
        // also serves where the power leaves the normal numbers.
        const long double pl = p, ql = 1 - pl;
        const long double kept = 1 - ql == pl ? std::pow(ql, n) : std::exp(n * std::log1p(-pl));
        return WrittenWhereItAgrees(IntPower(1 - p, n), static_cast<double>(kept));
    }
    // 1 − BetaIncomplete(p, x + 1, n − x) as written wherever it agrees to 4 units in the last
    // place with the upper tail formed on its own; in the upper tail the difference cancels.
    return WrittenWhereItAgrees(1 - special::BetaIncomplete(p, x + 1.0, double(n) - x),
                                special::BetaTails(p, 1 - p, x + 1.0, double(n) - x).upper);
}

double BinomCDFInv(double y, int n, double p) {
    if (std::isnan(y) || std::isnan(p) || n < 0 || p < 0 || p > 1 || y < 0 || y > 1) return DNaN;
    if (y == 1) return n;  // the walk's end, where a sum rounded to 1 would stop it early
    const double mode = std::min<double>(std::floor((n + 1.0) * p), n);
    TBinomialProducts products(n);
    const TRunningSumWalk walk = RunningSumWalk(y, 0, 0, n, mode, [&](double k) { return BinomialMass(k, n, p, products); });
    if (y <= 0.5) return walk.K;
    // The mass above j is I_p(j + 1, n − j).
    const auto above = [&](double j) { return j >= n ? 0.0 : special::BetaTails(p, 1 - p, j + 1, n - j).lower; };
    return WalkedOrSettled(walk, 0, n, above, [&](double j) { return above(j) <= 1 - y; });
}

// ---- Geometric ----

namespace {

// (1 − p)^t in long double through log1p: without the rounding of 1 − p, and with the
// roundings of the product far below a unit in the last place of a double.
long double ComplementPowerLong(double p, double t) {
    return std::exp(t * std::log1p(-static_cast<long double>(p)));
}

}  // namespace

double GeometricPDF(int x, double p) {
    if (!(p > 0 && p <= 1)) return DNaN;
    if (x < 0) return 0;
    if (x == 0) return p;
    // p·IntPower(1 − p, x) as written; its power gathers the rounding of 1 − p x times over.
    const double written = p * IntPower(1 - p, x);
    if (p == 1) return written;
    return WrittenWhereItAgrees(written, static_cast<double>(p * ComplementPowerLong(p, x)));
}

double GeometricCDF(int x, double p) {
    if (x < 0 || !(p > 0 && p <= 1)) return DNaN;
    // 1 − IntPower(1 − p, x + 1) as written; next to 1 the power cancels in the difference, and
    // it gathers the rounding of 1 − p x + 1 times over.
    const double written = 1 - IntPower(1 - p, static_cast<int>(std::min<int64_t>(int64_t(x) + 1, INT32_MAX)));
    if (p == 1) return written;
    const long double t = static_cast<long double>(x) + 1;
    return WrittenWhereItAgrees(written, static_cast<double>(-std::expm1(t * std::log1p(-static_cast<long double>(p)))));
}

double GeometricCDFInv(double y, double p) {
    if (!(y >= 0 && y <= 1 && p >= 0 && p <= 1)) return DNaN;
    if (y == 1) return DInf;
    if (y == 0) return 0;
    if (p == 0) return DInf;  // no success ever comes
    if (p == 1) return 0;     // the first trial succeeds
    // Ceil(ln(1 − y)/ln(1 − p) − 1 − sqrt(eps)) as written, with the core's Ln, wherever its
    // quotient agrees to 4 units in the last place with the one over log1p; that one serves
    // where the rounding of 1 − y or 1 − p costs the digits of a logarithm (a small y or p).
    const double quotient = WrittenWhereItAgrees(CoreLn(1 - y) / CoreLn(1 - p), std::log1p(-y) / std::log1p(-p));
    // No count below 0, also where the slack pulls a tiny y under it.
    return std::max(0.0, std::ceil(quotient - 1 - SqrtEps));
}

// ---- Hypergeometric ----

namespace {

// ln C(n, k) = LnGamma(n + 1) − LnGamma(k + 1) − LnGamma(n − k + 1).
double LnChoose(double n, double k) { return LnGamma(n + 1) - LnGamma(k + 1) - LnGamma(n - k + 1); }

// The mass as written, exp(lnC(K, x) + lnC(M − K, N − x) − lnC(M, N)) by the core's Exp,
// wherever it agrees to 4 units in the last place with the kept mass: the quotient of the
// three coefficients where they are exact integers (C(M, N) below 2^53), their products in
// long double for populations up to 2000, the masses in saddle-point form beyond. The logarithms of the coefficients grow like M·ln M while their sum stays
// small: their roundings cost the written form its digits as the population grows.
// The distribution function and its inverse ask for the masses of one population count
// after count: the terms that do not depend on the count (LnGamma(K + 1),
// LnGamma(M − K + 1), lnC(M, N), C(M, N) and the saddle-point mass of the N draws) are
// formed once, each entering its sums as it would at every count.
class THypGeometricWrittenMasses {
public:
    THypGeometricWrittenMasses(int M, int K, int N)
        : M(M), K(K), N(N), LnGammaMarked(LnGamma(double(K) + 1)), LnGammaRest(LnGamma((double(M) - K) + 1)),
          LnChooseAll(LnChoose(M, N)), All(std::min(N, M - N) < 60 ? special::Binomial(M, N) : DInf) {
        // With min(N, M − N) ≥ 60, C(M, N) ≥ C(120, 60) > 2^53: not formed.
        if (M != 0) {
            P = double(N) / M;
            Q = double(M - N) / M;
            DrawsMass = BinomialMassRaw(N, M, P, Q);
        }
    }

    double operator()(int x) const {
        const double kept = Kept(x);
        if (x < 0 || kept == 0) return kept;
        double exact = kept;
        if (All < 0x1p53) {
            const long double marked = special::Binomial(K, x), rest = special::Binomial(M - K, N - x);
            exact = static_cast<double>(marked * rest / All);
        } else if (M <= 2000) {
            // The three coefficients as products of ratios in long double: at most 2·M roundings
            // of 2^-64 each, far below a unit in the last place of a double, where the
            // saddle-point masses each carry a rounding of their exponent.
            long double product = 1;
            for (int i = 0; i < x; ++i) product = product * (K - i) / (x - i);
            for (int j = 0; j < N - x; ++j) product = product * (M - K - j) / (N - x - j);
            for (int l = 0; l < N; ++l) product = product * (N - l) / (M - l);
            if (product >= std::numeric_limits<double>::min()) exact = static_cast<double>(product);
        }
        // lnC(K, x) + lnC(M − K, N − x) − lnC(M, N), its exponential by the core's Exp.
        const double rest = double(M) - K, draws = double(N) - x;
        const double lnMarked = LnGammaMarked - LnGamma(double(x) + 1) - LnGamma(double(K) - x + 1);
        const double lnOthers = LnGammaRest - LnGamma(draws + 1) - LnGamma(rest - draws + 1);
        const double written = CoreExp(lnMarked + lnOthers - LnChooseAll);
        return WrittenWhereItAgrees(written, exact);
    }

private:
    // C(K, x)·C(M − K, N − x)/C(M, N) for 0 ≤ x ≤ min(K, N), 0 below the support: the
    // three coefficients as binomial masses of one p = N/M, whose powers cancel.
    double Kept(int x) const {
        if (x < 0 || static_cast<int64_t>(M) + x - K - N < 0) return 0;
        if (M == 0) return 1;
        return BinomialMassRaw(x, K, P, Q) * BinomialMassRaw(N - x, double(M) - K, P, Q) / DrawsMass;
    }

    int M, K, N;
    double LnGammaMarked, LnGammaRest, LnChooseAll, All;
    double P = 0, Q = 0, DrawsMass = 1;
};

double HypGeometricWrittenMass(int x, int M, int K, int N) { return THypGeometricWrittenMasses(M, K, N)(x); }

}  // namespace

double HypGeometricPDF(int x, int M, int K, int N) {
    if (!HypGeometricValid(M, K, N) || N < x || K < x) return DNaN;
    return HypGeometricWrittenMass(x, M, K, N);
}

namespace {

// The masses from..to summed upwards; past the mode a mass that no longer changes the sum
// ends it (the later ones are smaller still).
template <class Mass>
double SumMassesUpwards(double from, double to, double mode, Mass mass) {
    double sum = 0;
    for (double i = from; i <= to; i += 1) {
        const double next = sum + mass(i);
        if (next == sum && i > mode) break;
        sum = next;
    }
    return sum;
}

}  // namespace

double HypGeometricCDF(int x, int M, int K, int N) {
    if (!HypGeometricValid(M, K, N) || N < x || K < x || x < 0) return DNaN;
    // The masses below max(0, N + K − M) are 0.
    const double mode = std::floor((N + 1.0) * (K + 1.0) / (M + 2.0));
    const THypGeometricWrittenMasses masses(M, K, N);
    const auto mass = [&](double i) { return masses(int(i)); };
    // For populations in the millions the masses stay exactly 0 far beyond that start:
    // stepped over by bisection (the walk over them took minutes).
    int64_t start = std::max<int64_t>(0, int64_t(N) + K - M);
    if (mode > double(start) && mass(double(start)) == 0 && mass(mode) > 0)
        start = int64_t(BeforeFirstPositive(double(start), mode, mass)) + 1;
    return std::min(SumMassesUpwards(double(start), x, mode, mass), 1.0);
}

double HypGeometricCDFInv(double p, int M, int K, int N) {
    if (std::isnan(p) || !HypGeometricValid(M, K, N) || p < 0 || p > 1) return DNaN;
    const double mode = std::floor((N + 1.0) * (K + 1.0) / (M + 2.0));
    const double top = std::min(N, K);
    const THypGeometricWrittenMasses masses(M, K, N);
    const auto mass = [&](double k) { return masses(int(k)); };
    const TRunningSumWalk walk = RunningSumWalk(p, Eps, 0, top, mode, mass);
    if (p <= 0.5) return walk.K;
    // The mass above j: below the mode 1 minus the distribution function (about a half and
    // more there), past it the masses summed upwards until they no longer change the sum.
    const auto above = [&](double j) {
        if (j < mode) return 1 - HypGeometricCDF(int(j), M, K, N);
        return SumMassesUpwards(j + 1, top, mode, mass);
    };
    const auto tail = [&](double j) { return j >= top ? 0.0 : above(j); };
    return WalkedOrSettled(walk, 0, top, tail, [&](double j) { return tail(j) <= (1 - p) + Eps; });
}

// ---- Logarithmic ----

double LogarithmicPDF(int x, double p) {
    if (!(p > 0 && p < 1)) return DNaN;
    return LogarithmicMass(x, p);
}

namespace {

// Where p is near 1 the terms p^i/i of the logarithmic sums fall so slowly that a walk
// over them would take 1/(1 − p) steps and more: past WalkEnd terms the rest of a sum is
// taken in closed form.

// E1(z) for z > 0: its series below 1, its continued fraction above.
double ExpIntegralE1(double z) {
    if (z < 1) {
        double sum = 0, term = 1;
        for (int k = 1; k < 60; ++k) {
            term *= -z / k;
            sum += term / k;
            if (std::fabs(term) < 1e-18) break;
        }
        return -0.57721566490153286061 - std::log(z) - sum;
    }
    double b = z + 1, c = 1e300, d = 1 / b, h = d;
    for (int i = 1; i < 1000; ++i) {
        const double a = -double(i) * i;
        b += 2;
        d = 1 / (a * d + b);
        c = b + a / c;
        const double step = c * d;
        h *= step;
        if (std::fabs(step - 1) < 1e-16) break;
    }
    return h * std::exp(-z);
}

// The terms f(t) = p^t/t of the logarithmic sums, with λ = −ln p.
struct TLogarithmicTerms {
    double Lambda;
    explicit TLogarithmicTerms(double p) : Lambda(p > 0.5 ? -std::log1p(-(1 - p)) : -std::log(p)) {}
    double Term(double t) const { return std::exp(-Lambda * t) / t; }
    // Σ f(i) for i = a .. b (WalkEnd ≤ a ≤ b) by Euler–Maclaurin: the integral
    // E1(λa) − E1(λb), the end terms and the corrections of the first and third
    // derivatives. Where this serves, λ + 1/t is below 6e-4, so the next correction is
    // below 1e-20 of f.
    double Sum(double a, double b) const {
        const auto derivatives = [&](double t, double& d1, double& d3) {
            const double g = std::exp(-Lambda * t), h = 1 / t, l = Lambda;
            d1 = -g * (l * h + h * h);
            d3 = -g * (l * l * l * h + 3 * l * l * h * h + 6 * l * h * h * h + 6 * h * h * h * h);
        };
        if (b < a) return 0;
        double a1, a3, b1, b3;
        derivatives(a, a1, a3);
        derivatives(b, b1, b3);
        const double integral = ExpIntegralE1(Lambda * a) - ExpIntegralE1(Lambda * b);
        return integral + (Term(a) + Term(b)) / 2 + (b1 - a1) / 12 - (b3 - a3) / 720;
    }
};

// Σ p^i/i for i = 1 .. x: walked while the terms still change the sum (once one no
// longer does, none does: they fall), the rest past WalkEnd in closed form.
double LogarithmicSum(double x, double p) {
    double sum = 0;
    int64_t i = 1;
    for (; i <= x && i <= WalkEnd; ++i) {
        const double next = sum + IntPower(p, static_cast<int>(i)) / double(i);
        if (next == sum) return sum;
        sum = next;
    }
    if (i > x) return sum;
    return sum + TLogarithmicTerms(p).Sum(double(i), x);
}

}  // namespace

double LogarithmicCDF(int x, double p) {
    if (!(p > 0 && p < 1)) return DNaN;
    // −(Σ IntPower(p, i)/i)/ln(1 − p) as written, with the core's Ln, where it agrees with the
    // sum over log1p(−p) to 4 units in the last place.
    const double sum = LogarithmicSum(x, p);
    return WrittenWhereItAgrees(-sum / CoreLn(1 - p), -sum / std::log1p(-p));
}

double LogarithmicCDFInv(double y, double p) {
    if (std::isnan(y) || std::isnan(p) || p <= 0 || p >= 1 || y < 0 || y > 1) return DNaN;
    if (y == 1) return DInf;  // the support has no end
    // The walk over the masses, as RunningSumInverse takes it from 1.
    double k = 1, sum = LogarithmicMass(1, p);
    if (!(y > sum + Eps)) return k;
    while (k < double(WalkEnd)) {
        k += 1;
        const double next = sum + LogarithmicMass(k, p);
        if (next == sum) return k;
        sum = next;
        if (!(y > sum + Eps)) return k;
    }
    // Past WalkEnd: the first k whose sum reaches the target, found by doubling and
    // halving. Unlike the walk, which stops once a mass no longer changes the sum (at
    // p = 1 − 3e-11 with a sum still 1.6e-6 short of 1), it goes on while the rest of the
    // distribution, about E1(λ·(k + 1/2)), still counts.
    const double norm = -LnComplement(p);
    const TLogarithmicTerms terms(p);
    const auto reached = [&](double at) {
        const double after = sum + terms.Sum(double(WalkEnd) + 1, at) / norm;
        return !(y > after + Eps) || ExpIntegralE1(terms.Lambda * (at + 0.5)) / norm < 0x1p-53 * after;
    };
    return FirstReached(k, DInf, reached);
}

// ---- Negative binomial ----

double NegBinomPDF(int x, double R, double P) {
    if (!(P >= 0 && P <= 1) || !(R > 0)) return DNaN;
    return NegBinomMass(x, R, P);
}

double NegBinomCDF(int x, double R, double P) {
    if (!(P >= 0 && P <= 1) || !(R > 0) || x < 0) return DNaN;
    if (P == 0) return 0;  // every mass is 0
    // The masses 0 .. x summed. Where that walk would run past WalkEnd counts (seconds near
    // 2^31) their sum is I_P(R, x + 1).
    const double mode = R > 1 ? std::floor((R - 1) * (1 - P) / P) : 0;
    const auto mass = [&](double i) { return NegBinomMass(i, R, P); };
    double start = 0;
    if (mode > 0 && mass(0) == 0 && mass(mode) > 0) start = BeforeFirstPositive(0, mode, mass) + 1;
    if (double(x) - start > double(WalkEnd)) return std::min(special::BetaIncomplete(P, R, x + 1.0), 1.0);
    return std::min(SumMassesUpwards(start, x, mode, mass), 1.0);
}

double NegBinomCDFInv(double y, double R, double P) {
    if (std::isnan(y) || std::isnan(R) || std::isnan(P) || P < 0 || P > 1 || R < 1 || y < 0 || y > 1) return DNaN;
    if (y == 1) return DInf;
    if (P == 0) return y <= Eps ? 0 : DInf;  // every mass is 0: no success ever comes
    const double mode = R > 1 ? std::floor((R - 1) * (1 - P) / P) : 0;
    // The sum of the masses 0 .. k is I_P(R, k + 1).
    const auto reached = [&](double k) { return !(y > special::BetaIncomplete(P, R, k + 1) + Eps); };
    const TRunningSumWalk walk =
        RunningSumWalk(y, Eps, 0, DInf, mode, [&](double k) { return NegBinomMass(k, R, P); }, reached);
    if (!std::isfinite(walk.K) || y <= 0.5) return walk.K;
    // The mass above j is I_(1−P)(j + 1, R).
    const auto above = [&](double j) { return special::BetaTails(P, 1 - P, R, j + 1).upper; };
    return WalkedOrSettled(walk, 0, DInf, above, [&](double j) { return above(j) <= (1 - y) + Eps; });
}

// ---- Poisson ----

double PoissonPDF(int x, double lambda) {
    if (!(lambda > 0)) return DNaN;
    return PoissonMass(x, lambda);
}

double PoissonCDF(double x, double lambda) {
    if (!(lambda > 0) || std::isnan(x)) return DNaN;
    if (x < 0) return 0;
    if (x == DInf) return 1;
    if (x == 0) return CoreExp(-lambda);
    const double top = std::floor(x);
    // An integer count: the masses 0 .. x sum to Q(x + 1, lambda).
    if (top == x) return std::min(special::JGamma(x + 1, lambda), 1.0);
    // Between two counts the masses 0 .. Trunc(x) are summed. Where that walk would run
    // past WalkEnd counts (seconds to minutes near 2^31) their sum is Q(Trunc(x) + 1, lambda).
    const double mode = std::floor(lambda);
    TPoissonMasses masses(lambda);
    const auto mass = [&](double i) { return masses(i); };
    double start = 0;
    if (mode > 0 && mass(0) == 0 && mass(mode) > 0) start = BeforeFirstPositive(0, mode, mass) + 1;
    if (std::min(top, mode) - start > double(WalkEnd)) return std::min(special::JGamma(top + 1, lambda), 1.0);
    return std::min(SumMassesUpwards(start, top, mode, mass), 1.0);
}

double PoissonCDFInv(double p, double lambda) {
    if (std::isnan(p) || std::isnan(lambda) || lambda <= 0 || p < 0 || p > 1) return DNaN;
    if (p == 1) return MaxValue;
    // Beyond 2^52 consecutive counts are no longer distinct doubles.
    if (lambda > 0x1p52) return DNaN;
    TPoissonMasses masses(lambda);
    const double k = RunningSumInverse(p, 0, 0, DInf, std::floor(lambda), [&](double k) { return masses(k); },
                                       [&](double k) { return PoissonCDF(k, lambda) >= p; });
    if (p <= 0.5) return k;
    // The mass above j is P(j + 1, lambda).
    return SettleOnUpperTail(k, 0, DInf, [&](double j) { return special::GammaTails(j + 1, lambda).lower <= 1 - p; });
}

// ---- Discrete uniform ----

double UniformDPDF(int x, int N) {
    if (N <= 0) return DNaN;
    if (x <= 0 || x > N) return 0;
    return 1.0 / N;
}

double UniformDCDF(int x, int N) {
    if (N <= 0) return DNaN;
    if (x <= 0) return 0;
    if (x > N) return 1;
    return double(x) / N;
}

double UniformDCDFInv(double p, int N) {
    if (!(p > 0 && p <= 1) || N <= 0) return DNaN;
    return std::ceil(p * N);
}

// ---- Zipf ----

namespace {

bool ZipfValid(int x, double s, int N) { return s > 0 && N > 0 && x >= 0 && x <= N; }

double ZipfMass(double x, double s, double norm) {
    if (x < 1) return 0;
    // 1^s = 1 also for s = INF, where Power gives NaN.
    if (x == 1) return 1 / norm;
    return s == 1 ? 1 / (x * norm) : 1 / (Power(x, s) * norm);
}

}  // namespace

double ZipfNorm(int N, double s) { return s == 1 ? Harmonic(N) : GenHarmonic(N, static_cast<TSample>(s)); }

double ZipfPDF(int x, double s, int N, double norm) {
    if (!ZipfValid(x, s, N)) return DNaN;
    return ZipfMass(x, s, norm);
}

double ZipfPDF(int x, double s, int N) {
    if (!ZipfValid(x, s, N)) return DNaN;
    return ZipfMass(x, s, ZipfNorm(N, s));
}

double ZipfCDF(int x, double s, int N) {
    if (!ZipfValid(x, s, N)) return DNaN;
    return ZipfNorm(x, s) / ZipfNorm(N, s);
}

double ZipfCDFInv(double p, double s, int N) {
    if (!(p >= 0 && p <= 1) || N <= 0 || !(s > 0)) return DNaN;
    const double norm = ZipfNorm(N, s);
    // The walk adds one mass per count, which takes seconds for counts near 2^31. Where it
    // has not settled within Walk counts, the count is found by bisection on the sums
    // Σ_{k=1..x} k^(−s) (a few thousand terms each) instead.
    constexpr int Walk = 1 << 16;
    const int top = std::min(N, Walk);
    const double k = RunningSumInverse(p, Eps, 0, top, 1, [&](double k) { return ZipfMass(k, s, norm); });
    if (k < top || top == N) return k;
    const long double goal = (p - Eps) * special::PowerSum(N, s);
    int below = top - 1, reaches = N;  // the walk stayed short of the goal up to top − 1
    while (reaches - below > 1) {
        const int mid = below + (reaches - below) / 2;
        (special::PowerSum(mid, s) >= goal ? reaches : below) = mid;
    }
    return reaches;
}

}  // namespace distributions

// The sample forms: arguments widened to double, the result rounded once.

TSample BernoulliPDF(int x, TSample p) { return static_cast<TSample>(distributions::BernoulliPDF(x, p)); }
TSample BernoulliCDF(int x, TSample p) { return static_cast<TSample>(distributions::BernoulliCDF(x, p)); }
TSample BernoulliCDFInv(TSample y, TSample p) {
    return static_cast<TSample>(distributions::BernoulliCDFInv(y, p));
}
TSample BinomPDF(int x, int n, TSample p) { return static_cast<TSample>(distributions::BinomPDF(x, n, p)); }
TSample BinomCDF(int x, int n, TSample p) { return static_cast<TSample>(distributions::BinomCDF(x, n, p)); }
TSample BinomCDFInv(TSample y, int n, TSample p) {
    return static_cast<TSample>(distributions::BinomCDFInv(y, n, p));
}
TSample GeometricPDF(int x, TSample p) { return static_cast<TSample>(distributions::GeometricPDF(x, p)); }
TSample GeometricCDF(int x, TSample p) { return static_cast<TSample>(distributions::GeometricCDF(x, p)); }
TSample GeometricCDFInv(TSample y, TSample p) {
    return static_cast<TSample>(distributions::GeometricCDFInv(y, p));
}
TSample HypGeometricPDF(int x, int M, int K, int N) {
    return static_cast<TSample>(distributions::HypGeometricPDF(x, M, K, N));
}
TSample HypGeometricCDF(int x, int M, int K, int N) {
    return static_cast<TSample>(distributions::HypGeometricCDF(x, M, K, N));
}
TSample HypGeometricCDFInv(TSample p, int M, int K, int N) {
    return static_cast<TSample>(distributions::HypGeometricCDFInv(p, M, K, N));
}
TSample LogarithmicPDF(int x, TSample p) { return static_cast<TSample>(distributions::LogarithmicPDF(x, p)); }
TSample LogarithmicCDF(int x, TSample p) { return static_cast<TSample>(distributions::LogarithmicCDF(x, p)); }
TSample LogarithmicCDFInv(TSample y, TSample p) {
    return static_cast<TSample>(distributions::LogarithmicCDFInv(y, p));
}
TSample NegBinomPDF(int x, TSample R, TSample P) {
    return static_cast<TSample>(distributions::NegBinomPDF(x, R, P));
}
TSample NegBinomCDF(int x, TSample R, TSample P) {
    return static_cast<TSample>(distributions::NegBinomCDF(x, R, P));
}
TSample NegBinomCDFInv(TSample y, TSample R, TSample P) {
    return static_cast<TSample>(distributions::NegBinomCDFInv(y, R, P));
}
TSample PoissonPDF(int x, TSample lambda) { return static_cast<TSample>(distributions::PoissonPDF(x, lambda)); }
TSample PoissonCDF(TSample x, TSample lambda) {
    return static_cast<TSample>(distributions::PoissonCDF(x, lambda));
}
TSample PoissonCDFInv(TSample p, TSample lambda) {
    return static_cast<TSample>(distributions::PoissonCDFInv(p, lambda));
}
TSample UniformDPDF(int x, int N) { return static_cast<TSample>(distributions::UniformDPDF(x, N)); }
TSample UniformDCDF(int x, int N) { return static_cast<TSample>(distributions::UniformDCDF(x, N)); }
TSample UniformDCDFInv(TSample p, int N) { return static_cast<TSample>(distributions::UniformDCDFInv(p, N)); }
TSample ZipfPDF(int x, TSample s, int N) { return static_cast<TSample>(distributions::ZipfPDF(x, s, N)); }
TSample ZipfCDF(int x, TSample s, int N) { return static_cast<TSample>(distributions::ZipfCDF(x, s, N)); }
TSample ZipfCDFInv(TSample p, TSample s, int N) {
    return static_cast<TSample>(distributions::ZipfCDFInv(p, s, N));
}
