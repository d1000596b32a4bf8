/*
 * Pairs vector distribution functions with their scalar counterparts in a table and compares the
 * two at random parameters and arguments. For each draw the parameters come first, the span
 * computed from them places the body of the arguments, and both are handed to the vector call. The
 * scalar function is then called at the elements of the loaded TVec, not at the original doubles,
 * so both sides see the same value after conversion to TSample. One seeded generator feeds the
 * main test in sequence, so adding or moving a table entry changes the random values of the
 * entries after it. A second test drives the normal density into its tails at fixed parameters.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/distributions/distributions_continuous.h"
#include "numeric/distributions/distributions_discrete.h"
#include "numeric/distributions/distributions_vector.h"
#include "platform/float_int.h"

// The vector forms against the scalar forms at random parameters (valid and not) and
// random argument vectors: element by element, bit for bit where the vector form
// evaluates the scalar expression, within a few units in the last place where it
// computes another way; the same exceptions as documented.
namespace {
namespace test_distributions_vector_random {

namespace {

using Params = std::array<double, 4>;

// The standard fixes the output sequence of std::mt19937_64, while the algorithms of
// std::uniform_real_distribution and its relatives are left to the library. Converting the raw
// output by hand keeps the draws independent of the standard library in use.
class Rng {
public:
    explicit Rng(uint64_t seed) : engine_(seed) {}
    // Keeps the top 53 bits, which a double holds exactly, so the result is k·2^-53 with k below
    // 2^53: 0 can occur, 1 cannot. An engine output of 2^63 gives 2^52·2^-53 = 0.5.
    double Uniform() { return double(engine_() >> 11) * 0x1p-53; }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    // n must be positive, since 0 would divide by zero. The result lies in 0 to n − 1.
    int Index(int n) { return int(engine_() % uint64_t(n)); }
    bool Chance(double p) { return Uniform() < p; }
    template <size_t N>
    double Pick(const double (&v)[N]) { return v[Index(int(N))]; }

private:
    std::mt19937_64 engine_;
};

// Parameters over wide ranges, now and then invalid ones.
double Shape(Rng& r) {
    // The subnormal 1e-310 passes a test for being positive, yet its reciprocal overflows a
    // double.
    static const double odd[] = {0, -1, -1e-3, NaN, INF, 1e-310};
    // The exponent is uniform, so each decade from 1e-3 to 1e8 is equally likely: an exponent of
    // 2.5 gives about 316.
    return r.Chance(0.08) ? r.Pick(odd) : std::pow(10.0, r.Uniform(-3, 8));
}
double Location(Rng& r) {
    static const double odd[] = {0, NaN, INF, -INF};
    // Magnitudes drawn below start at 1e-3, so an exact zero location comes from this table.
    if (r.Chance(0.08)) return r.Pick(odd);
    return (r.Chance(0.5) ? -1 : 1) * std::pow(10.0, r.Uniform(-3, 8));
}
double Probability(Rng& r) {
    static const double odd[] = {0, 1, -0.1, 1.1, NaN};
    if (r.Chance(0.08)) return r.Pick(odd);
    // Ranges from 1e-12 to about 0.501. Mirroring half of the draws as 1 − tiny crowds points
    // against 1 as closely as against 0.
    const double tiny = std::pow(10.0, r.Uniform(-12, -0.3));
    return r.Chance(0.5) ? tiny : 1 - tiny;
}
// A count from 1 to Max (log-uniform), now and then 0 or negative.
double Count(Rng& r, double Max = INT_MAX) {
    static const double bad[] = {0, -1, -7, double(INT_MIN)};
    if (r.Chance(0.08)) return r.Pick(bad);
    // Log-uniform up to Max: with Max = 3000 the exponent runs from 0 to about 3.48. The min takes
    // off what the rounding of pow may add at the top, so a count stays within int for the later
    // cast.
    return std::min(Max, std::round(std::pow(10.0, r.Uniform(0, std::log10(Max)))));
}

// The argument kinds: real points of a density or distribution function, integer
// points of a discrete one, probabilities of an inverse.
enum class Kind { Real, Integer, Probability };

// Arguments: spread over the body (centre ± 40 spreads) and far out, with the ends of
// [0, 1], NaN, the infinities, points beyond the int range, non-integers among the
// counts, and repeats; unsorted.
std::vector<double> Arguments(Rng& r, Kind kind, double centre, double spread, int n) {
    static const double special[] = {NaN, INF, -INF, 0, -0.0, 1, -1, 3e9, -3e9, 1e300, -1e300, 0.5};
    std::vector<double> v;
    v.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        double x;
        // One draw picks the branch by cumulative thresholds: 6% special values, 6% repeats, and
        // the rest to the kind. For Real and Integer that rest is 18% wide magnitudes, 10% points
        // of [0, 1) and 60% body. At i = 0 there is nothing to repeat, so 0.06 to 0.12 falls
        // through to the later branches.
        const double u = r.Uniform();
        if (u < 0.06) {
            x = r.Pick(special);
        } else if (i > 0 && u < 0.12) {
            x = v[size_t(r.Index(i))];  // a repeat
        } else if (kind == Kind::Probability) {
            // 40% lie in [0, 1), 20% reach down to 1e-300, 20% press against 1 (an exponent of −16
            // gives 1 − 2^-53, the largest double below 1), and 20% come from −0.5 to 1.5, half of
            // which are not probabilities.
            const double w = r.Uniform();
            x = w < 0.4   ? r.Uniform()
                : w < 0.6 ? std::pow(10.0, r.Uniform(-300, 0))
                : w < 0.8 ? 1 - std::pow(10.0, r.Uniform(-16, 0))
                          : r.Uniform(-0.5, 1.5);
        } else if (u < 0.3) {
            // Magnitudes to 1e10 go past the int range, so integer forms also meet points that a
            // plain cast could not convert.
            x = (r.Chance(0.5) ? -1 : 1) * std::pow(10.0, r.Uniform(-6, 10));
        } else if (u < 0.4) {
            x = r.Uniform();
        } else {
            // Half of the points get a second random factor that pulls them towards the centre,
            // where 40 spreads would otherwise leave few. An infinite or NaN centre or spread
            // simply yields such arguments, which the forms have to handle too.
            x = centre + spread * r.Uniform(-40, 40) * (r.Chance(0.5) ? 1 : r.Uniform());
            // About three in ten body points of a discrete form stay fractional, to test how it
            // turns a real argument into a count.
            if (kind == Kind::Integer && r.Chance(0.7)) x = std::round(x);
        }
        v.push_back(x);
    }
    return v;
}

// Entries are filled by position, so a field inserted in the middle shifts the initialisers in
// Forms. Trailing fields left out keep their defaults: a body around 0 with spread 1, bit-for-bit
// agreement, and no exception expected for the parameters.
struct RandomForm {
    const char* name;
    Kind kind;
    // The message of the complex guard; nullptr where the form reads real parts.
    const char* complexMessage;
    std::function<Params(Rng&)> params;
    std::function<void(const TVec&, const Params&, TVec&)> vector;
    std::function<double(TSample, const Params&)> scalar;
    // Centre and spread of the argument's body.
    std::function<std::array<double, 2>(const Params&)> span = [](const Params&) { return std::array<double, 2>{0, 1}; };
    // Units in the last place allowed (0: bit for bit), or per point where ulpsAt is set.
    int ulps = 0;
    // The message raised for invalid parameters, and when (the vector form only).
    const char* paramMessage = nullptr;
    // Asked before the vector form is called; where it is set, paramMessage has to be set as well.
    // An empty function means that parameters are not expected to raise on their own account.
    std::function<bool(const Params&)> raises = nullptr;
    std::function<int(TSample, const Params&)> ulpsAt = nullptr;
};

// The normal density: a few ulps, and the rounding of z = (x − mu)/sigma, which both forms
// take their own way (a product with the reciprocal of sigma, a quotient), reaches the
// result z² times over.
int NormalPDFUlps(double x, double mu, double sigma) {
    // For x = 5, mu = 0, sigma = 0.5, z is 10 and the allowance 8 + 300 = 308 units. The cap of
    // 1e9 keeps the cast to int defined even when z is infinite, as with sigma = 0 and x different
    // from mu.
    const double z = (x - mu) / sigma;
    // Where z is not a number (infinite x or mu) the forms must agree exactly.
    return std::isnan(z) ? 0 : static_cast<int>(std::min(8 + 3 * z * z, 1e9));
}

// Both forms receive a parameter through this same cast, so a difference between them cannot come
// from the conversion.
TSample S(double v) { return static_cast<TSample>(v); }
// The value must fit in an int, or the cast is undefined. Integer parameters come from Count, or
// are rounded from a draw between 0 and such a count, which keeps to that.
int I(double v) { return int(v); }
// Arguments such as 3e9 or an infinity have no int value and a plain cast of them would be
// undefined, hence the conversion through FloatToIntSaturate. NaN is answered by the callers
// before they get here.
int Point(TSample x, TIntRounding mode = TIntRounding::Round) { return FloatToIntSaturate<int>(x, mode); }

constexpr const char* XC = " X.Complex = true ";
constexpr const char* PC = " P.Complex = true ";
constexpr const char* YC = " Y.Complex = true ";

// The macro arguments are pasted into the lambda body, so the p in a table entry is the lambda's
// own parameter and is read at each call. VEC(GammaPDF, S(p[0]), S(p[1])) becomes a lambda that
// calls GammaPDF(X, S(p[0]), S(p[1]), R).
#define VEC(Name, ...) [](const TVec& X, const Params& p, TVec& R) { Name(X, __VA_ARGS__, R); }
#define SCA(Name, ...) [](TSample x, const Params& p) { return double(Name(x, __VA_ARGS__)); }
// No int can stand for NaN, so the expected value at NaN is set here without calling the scalar
// function. This demands that the vector form return NaN at such an element.
#define SCA_INT(Name, ...) \
    [](TSample x, const Params& p) { return std::isnan(x) ? double(NaN) : double(Name(Point(x), __VA_ARGS__)); }
// A form whose scalar function takes the argument as it is, and one of an integer point.
#define REAL(Name, kind, msg, gen, ...) RandomForm{#Name, kind, msg, gen, VEC(Name, __VA_ARGS__), SCA(Name, __VA_ARGS__)}
// The stringised name is more than a label for messages: Forms matches on it to set the span and
// the tolerance, so a renamed function may silently fall back to the defaults.
#define INTEGER(Name, msg, gen, ...) \
    RandomForm{#Name, Kind::Integer, msg, gen, VEC(Name, __VA_ARGS__), SCA_INT(Name, __VA_ARGS__)}

// Works in three steps: the table with default span and tolerance, a loop that adjusts both by
// name, then the entries that need their own scalar wrapper or an expected exception. Those are
// appended after the loop so that it cannot overwrite the span and tolerance they bring along.
std::vector<RandomForm> Forms() {
    // Elements of Params not listed are zero. Inside braces the calls run from left to right, so
    // the order of the random draws is fixed.
    const auto two = [](Rng& r) { return Params{Shape(r), Shape(r)}; };
    const auto locScale = [](Rng& r) { return Params{Location(r), Shape(r)}; };
    const auto one = [](Rng& r) { return Params{Shape(r)}; };
    const auto nu = [](Rng& r) { return Params{Count(r)}; };
    const auto erlang = [](Rng& r) { return Params{Count(r, 1e6), Shape(r)}; };
    const auto fatigue = [](Rng& r) { return Params{Location(r), Shape(r), Shape(r)}; };
    const auto johnson = [](Rng& r) { return Params{Location(r), Shape(r), Shape(r), Location(r)}; };
    // Nine times in ten b is a plus a shape, and nine times in ten the third value lies between
    // them. The remaining draws are independent locations, which mostly break the order and test
    // the handling of invalid parameters.
    const auto triangular = [](Rng& r) {
        const double a = Location(r), b = r.Chance(0.9) ? a + Shape(r) : Location(r);
        return Params{a, b, r.Chance(0.9) ? r.Uniform(a, b) : Location(r)};
    };
    // The independent second location can fall below a, and a shape of 0 or −1 also gives b <= a;
    // such draws lead to the expected exception.
    const auto uniform = [](Rng& r) {
        const double a = Location(r);
        return Params{a, r.Chance(0.85) ? a + Shape(r) : Location(r)};
    };
    const auto power = [](Rng& r) { return Params{Shape(r), Shape(r)}; };
    // Counts with a probability; the walking forms (inverses, the hypergeometric sums)
    // take counts to 1e5 (the hypergeometric ones to 3000), whose walks stay short.
    const auto binom = [](Rng& r) { return Params{Count(r), Probability(r)}; };
    const auto binomWalk = [](Rng& r) { return Params{Count(r, 1e5), Probability(r)}; };
    const auto prob = [](Rng& r) { return Params{Probability(r)}; };
    const auto negBinom = [](Rng& r) { return Params{Shape(r), Probability(r)}; };
    // With the first parameter at most 100 and the probability at least 0.05, the mean is at most
    // 100·0.95/0.05 = 1900. The order of arguments matters: std::min and std::max return their
    // first argument when the comparison is false, so a NaN parameter stays NaN and is still
    // tested.
    const auto negBinomWalk = [](Rng& r) { return Params{std::min(Shape(r), 100.0), std::max(Probability(r), 0.05)}; };
    // The second and third counts normally lie within M. One time in ten each is drawn
    // independently of M and may exceed it, giving an invalid combination.
    const auto hyp = [](Rng& r, double Max) {
        const double M = Count(r, Max);
        return Params{M, r.Chance(0.9) ? std::round(r.Uniform(0, M)) : Count(r, Max),
                      r.Chance(0.9) ? std::round(r.Uniform(0, M)) : Count(r, Max)};
    };
    const auto hypBig = [=](Rng& r) { return hyp(r, INT_MAX); };
    const auto hypWalk = [=](Rng& r) { return hyp(r, 3000); };
    // NaN passes through std::min as the first argument, while an infinite shape becomes 1e5.
    const auto poissonWalk = [](Rng& r) { return Params{std::min(Shape(r), 1e5)}; };
    const auto uniformD = [](Rng& r) { return Params{Count(r)}; };

    // 40 spreads of 0.05 reach from −1.5 to 2.5, so the body covers [0, 1] and goes past both
    // ends.
    const auto unitSpan = [](const Params&) { return std::array<double, 2>{0.5, 0.05}; };
    // The added 1 keeps some width when the parameter is close to 0, and fabs keeps the root real
    // for a negative one. A parameter of 100 gives centre 100 and spread 11.
    const auto shapeSpan = [](const Params& p) { return std::array<double, 2>{p[0], std::sqrt(std::fabs(p[0])) + 1}; };
    const auto locSpan = [](const Params& p) { return std::array<double, 2>{p[0], std::fabs(p[1])}; };
    const auto scaleSpan = [](const Params& p) { return std::array<double, 2>{0, std::fabs(p[0])}; };
    // Mean and standard deviation of the binomial, plus 1: 100 trials at 0.5 give centre 50 and
    // spread 6.
    const auto binomSpan = [](const Params& p) {
        return std::array<double, 2>{p[0] * p[1], std::sqrt(std::fabs(p[0] * p[1] * (1 - p[1]))) + 1};
    };
    // The max avoids dividing by zero when the first count is 0. Counts 100, 20 and 30 give centre
    // 6 and spread about 6.5.
    const auto hypSpan = [](const Params& p) {
        return std::array<double, 2>{p[1] * p[2] / std::max(p[0], 1.0), std::sqrt(std::fabs(p[2])) + 1};
    };

    // The Gumbel distribution function and its inverse are each listed twice, once for either
    // value of the final flag. Both entries carry the same name, so they share span and tolerance
    // and a failure message does not tell them apart.
    std::vector<RandomForm> f = {
        REAL(BetaPDF, Kind::Real, XC, two, S(p[0]), S(p[1])),
        REAL(BetaCDF, Kind::Real, XC, two, S(p[0]), S(p[1])),
        REAL(BetaCDFInv, Kind::Probability, PC, two, S(p[0]), S(p[1])),
        INTEGER(BinomPDF, XC, binom, I(p[0]), S(p[1])),
        INTEGER(BinomCDF, XC, binom, I(p[0]), S(p[1])),
        REAL(BinomCDFInv, Kind::Probability, YC, binomWalk, I(p[0]), S(p[1])),
        REAL(CauchyPDF, Kind::Real, XC, locScale, S(p[0]), S(p[1])),
        REAL(CauchyCDFInv, Kind::Probability, PC, locScale, S(p[0]), S(p[1])),
        REAL(ChiSquarePDF, Kind::Real, XC, nu, I(p[0])),
        REAL(ChiSquareCDF, Kind::Real, XC, nu, I(p[0])),
        REAL(ChiSquareCDFInv, Kind::Probability, PC, nu, I(p[0])),
        REAL(ErlangPDF, Kind::Real, XC, erlang, I(p[0]), S(p[1])),
        REAL(ErlangCDF, Kind::Real, XC, erlang, I(p[0]), S(p[1])),
        // the gamma quantile of scale 1/lambda (a sample)
        RandomForm{"ErlangCDFInv", Kind::Probability, PC, erlang, VEC(ErlangCDFInv, I(p[0]), S(p[1])),
                   SCA(GammaCDFInv, TSample(I(p[0])), 1 / S(p[1]))},
        REAL(ExpCDFInv, Kind::Probability, PC, one, S(p[0])),
        REAL(FatigueLifePDF, Kind::Real, XC, fatigue, S(p[0]), S(p[1]), S(p[2])),
        REAL(FatigueLifeCDF, Kind::Real, XC, fatigue, S(p[0]), S(p[1]), S(p[2])),
        REAL(FatigueLifeCDFInv, Kind::Probability, PC, fatigue, S(p[0]), S(p[1]), S(p[2])),
        REAL(GammaPDF, Kind::Real, XC, two, S(p[0]), S(p[1])),
        REAL(GammaCDF, Kind::Real, XC, two, S(p[0]), S(p[1])),
        REAL(GammaCDFInv, Kind::Probability, PC, two, S(p[0]), S(p[1])),
        INTEGER(GeometricPDF, XC, prob, S(p[0])),
        INTEGER(GeometricCDF, XC, prob, S(p[0])),
        REAL(GeometricCDFInv, Kind::Probability, YC, prob, S(p[0])),
        REAL(GumbelCDF, Kind::Real, XC, locScale, S(p[0]), S(p[1]), true),
        REAL(GumbelCDF, Kind::Real, XC, locScale, S(p[0]), S(p[1]), false),
        REAL(GumbelCDFInv, Kind::Probability, PC, locScale, S(p[0]), S(p[1]), true),
        REAL(GumbelCDFInv, Kind::Probability, PC, locScale, S(p[0]), S(p[1]), false),
        INTEGER(HypGeometricPDF, XC, hypBig, I(p[0]), I(p[1]), I(p[2])),
        INTEGER(HypGeometricCDF, XC, hypWalk, I(p[0]), I(p[1]), I(p[2])),
        REAL(HypGeometricCDFInv, Kind::Probability, PC, hypWalk, I(p[0]), I(p[1]), I(p[2])),
        REAL(InverseGaussianPDF, Kind::Real, XC, two, S(p[0]), S(p[1])),
        REAL(InverseGaussianCDF, Kind::Real, XC, two, S(p[0]), S(p[1])),
        REAL(InverseGaussianCDFInv, Kind::Probability, PC, two, S(p[0]), S(p[1])),
        REAL(JohnsonSBPDF, Kind::Real, nullptr, johnson, S(p[0]), S(p[1]), S(p[2]), S(p[3])),
        REAL(JohnsonSBCDF, Kind::Real, nullptr, johnson, S(p[0]), S(p[1]), S(p[2]), S(p[3])),
        REAL(JohnsonSBCDFInv, Kind::Probability, PC, johnson, S(p[0]), S(p[1]), S(p[2]), S(p[3])),
        REAL(JohnsonUBPDF, Kind::Real, nullptr, johnson, S(p[0]), S(p[1]), S(p[2]), S(p[3])),
        REAL(JohnsonUBCDF, Kind::Real, nullptr, johnson, S(p[0]), S(p[1]), S(p[2]), S(p[3])),
        REAL(JohnsonUBCDFInv, Kind::Probability, PC, johnson, S(p[0]), S(p[1]), S(p[2]), S(p[3])),
        REAL(LaplacePDF, Kind::Real, XC, locScale, S(p[0]), S(p[1])),
        REAL(LaplaceCDF, Kind::Real, XC, locScale, S(p[0]), S(p[1])),
        REAL(LaplaceCDFInv, Kind::Probability, PC, locScale, S(p[0]), S(p[1])),
        REAL(LogisticPDF, Kind::Real, XC, locScale, S(p[0]), S(p[1])),
        REAL(LogisticCDF, Kind::Real, XC, locScale, S(p[0]), S(p[1])),
        REAL(LogisticCDFInv, Kind::Probability, PC, locScale, S(p[0]), S(p[1])),
        REAL(LogNormalPDF, Kind::Real, XC, locScale, S(p[0]), S(p[1])),
        REAL(LogNormalCDF, Kind::Real, XC, locScale, S(p[0]), S(p[1])),
        REAL(LogNormalCDFInv, Kind::Probability, PC, locScale, S(p[0]), S(p[1])),
        REAL(LogWeibullPDF, Kind::Real, XC, locScale, S(p[0]), S(p[1])),
        REAL(LogWeibullCDF, Kind::Real, XC, locScale, S(p[0]), S(p[1])),
        REAL(LogWeibullCDFInv, Kind::Probability, PC, locScale, S(p[0]), S(p[1])),
        REAL(MaxwellPDF, Kind::Real, XC, one, S(p[0])),
        REAL(MaxwellCDF, Kind::Real, XC, one, S(p[0])),
        REAL(MaxwellCDFInv, Kind::Probability, nullptr, one, S(p[0])),
        INTEGER(NegBinomPDF, XC, negBinom, S(p[0]), S(p[1])),
        INTEGER(NegBinomCDF, XC, negBinom, S(p[0]), S(p[1])),
        REAL(NegBinomCDFInv, Kind::Probability, YC, negBinomWalk, S(p[0]), S(p[1])),
        REAL(ParetoPDF, Kind::Real, nullptr, two, S(p[0]), S(p[1])),
        REAL(ParetoCDF, Kind::Real, nullptr, two, S(p[0]), S(p[1])),
        REAL(ParetoCDFInv, Kind::Probability, nullptr, two, S(p[0]), S(p[1])),
        REAL(PoissonCDF, Kind::Real, XC, one, S(p[0])),
        REAL(PoissonCDFInv, Kind::Probability, PC, poissonWalk, S(p[0])),
        REAL(PowerPDF, Kind::Real, XC, power, S(p[0]), S(p[1])),
        REAL(PowerCDF, Kind::Real, XC, power, S(p[0]), S(p[1])),
        REAL(PowerCDFInv, Kind::Probability, PC, power, S(p[0]), S(p[1])),
        REAL(RayleighPDF, Kind::Real, XC, one, S(p[0])),
        REAL(RayleighCDF, Kind::Real, XC, one, S(p[0])),
        REAL(RayleighCDFInv, Kind::Probability, nullptr, one, S(p[0])),
        REAL(StudentPDF, Kind::Real, XC, nu, I(p[0])),
        REAL(StudentCDF, Kind::Real, XC, nu, I(p[0])),
        REAL(StudentCDFInv, Kind::Probability, PC, nu, I(p[0])),
        REAL(TriangularPDF, Kind::Real, XC, triangular, S(p[0]), S(p[1]), S(p[2])),
        REAL(TriangularCDF, Kind::Real, XC, triangular, S(p[0]), S(p[1]), S(p[2])),
        REAL(TriangularCDFInv, Kind::Probability, PC, triangular, S(p[0]), S(p[1]), S(p[2])),
        REAL(UniformDCDFInv, Kind::Probability, PC, uniformD, I(p[0])),
        REAL(WeibullPDF, Kind::Real, nullptr, two, S(p[0]), S(p[1])),
        REAL(WeibullCDF, Kind::Real, nullptr, two, S(p[0]), S(p[1])),
        REAL(WeibullCDFInv, Kind::Probability, nullptr, two, S(p[0]), S(p[1])),
    };
    // Bodies of the argument where the parameters place them.
    for (RandomForm& form : f) {
        // Prefixes are anchored at the start, so LogWeibull does not match Weibull, HypGeometric
        // does not match Geometric and NegBinom does not match Binom. Families without a match,
        // such as LogNormal and Pareto, keep the default body within 40 of 0.
        const std::string name = form.name;
        if (name.starts_with("Beta") || name.starts_with("Triangular") || name.starts_with("Power")) form.span = unitSpan;
        // Must follow the line above, which has just given Triangular the unit span. A spread of a
        // twentieth of the width covers two widths either side of a: a = 0, b = 10 gives −20 to
        // 20.
        if (name.starts_with("Triangular")) form.span = [](const Params& p) {
            return std::array<double, 2>{p[0], std::fabs(p[1] - p[0]) / 20};
        };
        if (name.starts_with("Gamma") || name.starts_with("ChiSquare") || name.starts_with("Student") ||
            name.starts_with("Poisson"))
            form.span = shapeSpan;
        if (name.starts_with("Cauchy") || name.starts_with("Laplace") || name.starts_with("Logistic") ||
            name.starts_with("Gumbel") || name.starts_with("LogWeibull") || name.starts_with("Johnson"))
            form.span = locSpan;
        if (name.starts_with("Maxwell") || name.starts_with("Rayleigh")) form.span = scaleSpan;
        if (name.starts_with("Binom")) form.span = binomSpan;
        if (name.starts_with("HypGeometric")) form.span = hypSpan;
        // The mean is m = r(1 − p)/p and the variance m/p: for r = 10 and p = 0.5 the centre is 10
        // and the spread about 5.5.
        if (name.starts_with("NegBinom")) form.span = [](const Params& p) {
            const double m = p[0] * (1 - p[1]) / p[1];
            return std::array<double, 2>{m, std::sqrt(std::fabs(m / p[1])) + 1};
        };
        // A probability of 0.2 gives a mean of 4 and a spread of 5.
        if (name.starts_with("Geometric")) form.span = [](const Params& p) {
            const double m = (1 - p[0]) / p[0];
            return std::array<double, 2>{m, m + 1};
        };
        // Block formulas: their own values within 4 units in the last place of the scalar's.
        if (name == "CauchyCDFInv" || name == "CauchyPDF" || name == "ErlangPDF" || name == "LogNormalPDF" || name == "MaxwellCDF" ||
            name == "ParetoPDF" || name == "ParetoCDF" || name == "ParetoCDFInv" || name == "PowerPDF" || name == "PowerCDF" ||
            name == "PowerCDFInv" || name == "RayleighPDF")
            form.ulps = 4;
        // Block formulas with the library's vector exponential and logarithm.
        if (name == "ExpCDFInv" || name == "LaplacePDF" || name == "LaplaceCDF" || name.starts_with("Logistic") ||
            name.starts_with("Gumbel"))
            form.ulps = 4;
        // The Weibull and Rayleigh prefixes take in their inverses too, whereas LogWeibullCDFInv
        // and MaxwellCDFInv are not matched and stay bit for bit.
        if (name.starts_with("Weibull") || name == "LogWeibullPDF" || name == "LogWeibullCDF" || name.starts_with("Rayleigh") ||
            name == "MaxwellPDF")
            form.ulps = 4;
    }

    // The forms that compute their own way, or raise for invalid parameters.
    const auto normalSpan = locSpan;
    f.push_back({"NormalPDF", Kind::Real, nullptr, locScale, VEC(NormalPDF, S(p[0]), S(p[1])),
                 SCA(NormalPDF, S(p[0]), S(p[1])), normalSpan, 4});
    // Takes the place of the 4 units above, because the permitted distance grows with z². The
    // parameters go through S first, so z is formed from the values the two forms received.
    f.back().ulpsAt = [](TSample x, const Params& p) { return NormalPDFUlps(x, S(p[0]), S(p[1])); };
    f.push_back({"NormalCDF", Kind::Real, XC, locScale, VEC(NormalCDF, S(p[0]), S(p[1])),
                 SCA(NormalCDF, S(p[0]), S(p[1])), normalSpan, 4});
    // At P = 0 and 1 the vector form takes the inverse error function's ∓MaxValue times
    // sigma·√2, plus mu, where the scalar form gives ∓INF. Between them its block formula lies
    // within 4 units in the last place of the scalar form.
    f.push_back({"NormalCDFInv", Kind::Probability, PC, locScale, VEC(NormalCDFInv, S(p[0]), S(p[1])),
                 [](TSample x, const Params& p) {
                     const double mu = S(p[0]), sigma = S(p[1]);
                     // In double, sigma = 0.5 at x = 0 gives about −1.27e308, still finite, while
                     // sigma = 1 overflows to −INF. For sigma NaN, zero or negative the condition
                     // is false and the scalar form supplies the expected value.
                     if (sigma > 0 && (x == 0 || x == 1))
                         return (x == 0 ? -1.797693134862315e308 : 1.797693134862315e308) * sigma * std::sqrt(2.0) + mu;
                     return double(NormalCDFInv(x, S(p[0]), S(p[1])));
                 },
                 [](const Params&) { return std::array<double, 2>{0, 1}; }, 4});
    f.push_back({"PoissonPDF", Kind::Integer, XC, one, VEC(PoissonPDF, S(p[0])),
                 [](TSample x, const Params& p) {
                     // Truncates where the INTEGER entries round, so 2.7 is the point 2 here and
                     // would be 3 there; this is why the entry cannot use that macro.
                     return std::isnan(x) ? double(NaN) : double(PoissonPDF(Point(x, TIntRounding::Trunc), S(p[0])));
                 },
                 shapeSpan});
    // A NaN parameter makes this comparison false, so no exception is expected for it and the draw
    // goes on to the ordinary element-by-element check.
    const auto expInvalid = [](const Params& p) { return S(p[0]) <= 0; };
    f.push_back({"ExpPDF", Kind::Real, XC, one, VEC(ExpPDF, S(p[0])), SCA(ExpPDF, S(p[0])), scaleSpan, 4, "mu <= 0",
                 expInvalid});
    f.push_back({"ExpCDF", Kind::Real, XC, one, VEC(ExpCDF, S(p[0])), SCA(ExpCDF, S(p[0])), scaleSpan, 4, "mu <= 0",
                 expInvalid});
    // Equal ends count as invalid. As with the exponential, a NaN end compares false and goes to
    // the ordinary check.
    const auto uniformInvalid = [](const Params& p) { return S(p[0]) >= S(p[1]); };
    const auto uniformSpan = [](const Params& p) { return std::array<double, 2>{p[0], std::fabs(p[1] - p[0]) / 20}; };
    f.push_back({"UniformPDF", Kind::Real, XC, uniform, VEC(UniformPDF, S(p[0]), S(p[1])),
                 SCA(UniformPDF, S(p[0]), S(p[1])), uniformSpan, 0, " A >=B ", uniformInvalid});
    f.push_back({"UniformCDF", Kind::Real, XC, uniform, VEC(UniformCDF, S(p[0]), S(p[1])),
                 SCA(UniformCDF, S(p[0]), S(p[1])), uniformSpan, 0, " A >=B ", uniformInvalid});
    // The discrete uniform forms read real points: a whole number is the scalar form's
    // point, any other point has no mass, and the distribution function takes its floor.
    const auto uniformDSpan = [](const Params& p) { return std::array<double, 2>{p[0] / 2, std::fabs(p[0]) / 60 + 1}; };
    f.push_back({"UniformDPDF", Kind::Integer, XC, uniformD, VEC(UniformDPDF, I(p[0])),
                 [](TSample x, const Params& p) {
                     if (std::isnan(x)) return double(NaN);
                     // An infinity equals its own floor, so the range test is what keeps it, and
                     // large whole numbers, away from the cast to int.
                     if (x == std::floor(x) && x >= INT_MIN && x <= INT_MAX) return double(UniformDPDF(int(x), I(p[0])));
                     return I(p[0]) > 0 ? 0.0 : double(NaN);
                 },
                 uniformDSpan});
    f.push_back({"UniformDCDF", Kind::Integer, XC, uniformD, VEC(UniformDCDF, I(p[0])),
                 [](TSample x, const Params& p) {
                     if (std::isnan(x)) return double(NaN);
                     // The parameter is an int, so a point above INT_MAX has the whole mass below
                     // it, provided the parameter is valid.
                     if (x > INT_MAX) return I(p[0]) > 0 ? 1.0 : double(NaN);
                     // The floor comes before Point, whose default mode rounds: 2.7 has to be
                     // evaluated at 2, not at 3.
                     return double(UniformDCDF(Point(std::floor(x)), I(p[0])));
                 },
                 uniformDSpan});
    return f;
}

#undef VEC
#undef SCA
#undef SCA_INT
#undef REAL
#undef INTEGER

// Narrows to TSample, so the stored element can differ from the double it came from. Expected
// values are therefore computed from the TVec and not from the source vector.
void Load(TVec& v, const std::vector<double>& x) {
    v.Size(static_cast<int>(x.size()));
    for (size_t i = 0; i < x.size(); ++i) v[static_cast<int>(i)] = static_cast<TSample>(x[i]);
}

// Units in the last place of a sample between a and b (both finite, or equal).
int64_t UlpsApart(TSample a, TSample b) {
    using Bits = std::conditional_t<sizeof(TSample) == 8, int64_t, int32_t>;
    // Maps bit patterns to integers in the order of the values, adjacent values being 1 apart.
    // Non-negative values keep their bits; negative ones, whose bits grow with magnitude, are
    // reflected about zero. Both zeros map to 0 and the smallest negative subnormal to −1, so it
    // is 2 units from the smallest positive one.
    const auto ordered = [](TSample v) {
        Bits i;
        std::memcpy(&i, &v, sizeof v);
        return i < 0 ? int64_t(std::numeric_limits<Bits>::min()) - int64_t(i) : int64_t(i);
    };
    return std::llabs(ordered(a) - ordered(b));
}

bool Agree(TSample got, double expected, int ulps) {
    // NaN is settled first because it equals nothing, itself included; its sign and payload are
    // not compared.
    if (std::isnan(expected)) return std::isnan(got);
    const TSample e = static_cast<TSample>(expected);
    // Infinities must match exactly, since in bit patterns the largest finite value is just one
    // unit from infinity and would otherwise pass. The == also lets 0 and −0 agree, even at a
    // tolerance of 0.
    if (ulps == 0 || std::isinf(e) || std::isinf(got)) return got == e;
    return UlpsApart(got, e) <= ulps;
}

}  // namespace

TEST(VectorDistributionsRandom, EqualTheScalarFormsAtRandomParametersAndPoints) {
    Rng rng(20261215);
    constexpr int Draws = 12;
    const int lengths[] = {0, 1, 2500};
    for (const RandomForm& form : Forms()) {
        // A form is given up after three differing elements, so that one broken formula does not
        // bury the results of the others.
        int faults = 0;
        for (int draw = 0; draw < Draws && faults < 3; ++draw) {
            const Params p = form.params(rng);
            const auto [centre, spread] = form.span(p);
            // Draw 0 is empty, draw 1 has one element, draws 2 to 7 have 1 to 40, and draws 8 to
            // 11 have 2500.
            const int n = draw < 2 ? lengths[draw] : draw < 8 ? 1 + rng.Index(40) : lengths[2];
            const std::vector<double> args = Arguments(rng, form.kind, centre, spread, n);
            // Attaches the form and its parameters to any failure in this iteration, including
            // those from assertions that print neither.
            SCOPED_TRACE(std::string(form.name) + " parameters " + ::testing::PrintToString(p));
            TVec x, res;
            Load(x, args);
            // Starts the result with the wrong length and as complex, so the checks below show
            // that the vector form sets both itself.
            res.Size(3, true);
            // Comes before any look at the length, so invalid parameters must raise for the empty
            // vector of draw 0 as well.
            if (form.raises && form.raises(p)) {
                // The values 7 and 8 are markers: finding them unchanged afterwards shows that the
                // exception came before the result was written or resized.
                res.Size(2);
                res[0] = 7;
                res[1] = 8;
                ExpectRaises<EKorvaneException>([&] { form.vector(x, p, res); }, form.paramMessage);
                EXPECT_TRUE(res.Length() == 2 && res[0] == 7 && res[1] == 8);
                continue;
            }
            // Where the scalar form raises at an element, the vector form raises the same.
            std::string raised;
            try {
                form.vector(x, p, res);
            } catch (const std::exception& e) {
                raised = e.what();
            }
            // Runs the scalar form in element order up to its first exception and compares the
            // messages. If no element raises, scalarRaised stays empty and the comparison fails.
            // In the opposite case, where just the scalar form raises, the exception escapes from
            // the comparison loop further down and gtest reports it.
            if (!raised.empty()) {
                std::string scalarRaised;
                for (int i = 0; i < x.Length() && scalarRaised.empty(); ++i) try {
                        form.scalar(x[i], p);
                    } catch (const std::exception& e) {
                        scalarRaised = e.what();
                    }
                EXPECT_EQ(raised, scalarRaised);
                continue;
            }
            // Guards the indexing below. A failed ASSERT leaves the whole test, so the remaining
            // forms are then not run.
            ASSERT_EQ(res.Length(), x.Length());
            ASSERT_FALSE(res.Complex());
            for (int i = 0; i < x.Length() && faults < 3; ++i) {
                const double expected = form.scalar(x[i], p);
                if (!Agree(res[i], expected, form.ulpsAt ? form.ulpsAt(x[i], p) : form.ulps)) {
                    ++faults;
                    ADD_FAILURE() << form.name << " at " << ::testing::PrintToString(double(x[i])) << ": vector "
                                  << ::testing::PrintToString(double(res[i])) << ", scalar "
                                  << ::testing::PrintToString(expected);
                }
            }
            // Res may be the argument itself: the same values.
            TVec same;
            Load(same, args);
            // Fails if the form resizes, clears or overwrites its result before it has read the
            // argument. The comparison is exact whatever the tolerance of the form, since the same
            // function is run twice on the same input.
            form.vector(same, p, same);
            ASSERT_EQ(same.Length(), res.Length());
            for (int i = 0; i < same.Length(); ++i)
                if (!(same[i] == res[i] || (std::isnan(same[i]) && std::isnan(res[i])))) {
                    ADD_FAILURE() << form.name << " in place differs at " << double(x[i]);
                    break;
                }
            // A complex argument raises before Res is touched, or (the unguarded forms)
            // gives the values at its real parts.
            if (n > 0 && draw % 3 == 0) {
                TVec c;
                c.Size(n, true);
                // The imaginary part is not zero, so a form that let it into the computation would
                // not reproduce the values of the real argument.
                for (int i = 0; i < n; ++i) c.CValues()[i] = TCplx(x[i], S(0.5));
                TVec out;
                out.Size(1);
                out[0] = 9;
                if (form.complexMessage != nullptr) {
                    ExpectRaises<EKorvaneException>([&] { form.vector(c, p, out); }, form.complexMessage);
                    EXPECT_TRUE(out.Length() == 1 && out[0] == 9);
                } else {
                    form.vector(c, p, out);
                    ASSERT_EQ(out.Length(), n);
                    ASSERT_FALSE(out.Complex());
                    for (int i = 0; i < n; ++i)
                        if (!(out[i] == res[i] || (std::isnan(out[i]) && std::isnan(res[i])))) {
                            ADD_FAILURE() << form.name << " complex argument differs at " << double(x[i]);
                            break;
                        }
                }
            }
        }
    }
}

// The normal density where the vector form once parted from the scalar one: far tails
// (beyond the rounding of z), a subnormal sigma (its reciprocal overflows), and
// exponentials below the normal range that a small sigma magnifies.
TEST(VectorDistributionsRandom, NormalPDFFollowsTheScalarFormInTheTails) {
    struct Case {
        double mu, sigma;
    };
    const Case cases[] = {{2.13975, 3.4856e7}, {0, 1e-310}, {934524, 0.0203306}, {-7047.87, 0.072139}, {0, 0.7}};
    // A generator of its own, so changes to the table of forms leave these points as they are.
    Rng rng(5);
    for (const Case& c : cases) {
        // Before rounding of x these are z = 0, 30, −37.5 and 38.6. The exponentials are 1, about
        // 4e-196, about 4e-306 just above the smallest normal double, and exp(−744.98), which
        // rounds to the smallest subnormal.
        std::vector<double> points = {c.mu, c.mu + 30 * c.sigma, c.mu - 37.5 * c.sigma, c.mu + 38.6 * c.sigma};
        // At 39 spreads the exponent is −760.5, where the exponential underflows to 0, so the
        // random points cover the whole way down to a zero density.
        for (int i = 0; i < 400; ++i) points.push_back(c.mu + c.sigma * rng.Uniform(-39, 39));
        TVec x, res;
        Load(x, points);
        NormalPDF(x, S(c.mu), S(c.sigma), res);
        ASSERT_EQ(res.Length(), x.Length());
        for (int i = 0; i < x.Length(); ++i) {
            const double expected = NormalPDF(x[i], S(c.mu), S(c.sigma));
            // The allowance follows z: 8 units at the mean, 4477 at z = 38.6.
            EXPECT_TRUE(Agree(res[i], expected, NormalPDFUlps(x[i], S(c.mu), S(c.sigma)))) << "mu " << c.mu << " sigma " << c.sigma << " at "
                                                    << ::testing::PrintToString(double(x[i])) << ": vector "
                                                    << ::testing::PrintToString(double(res[i])) << ", scalar "
                                                    << ::testing::PrintToString(expected);
        }
    }
}

}  // namespace test_distributions_vector_random
}  // namespace
