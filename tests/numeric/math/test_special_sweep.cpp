// The scalar special functions at random points over the whole range of their arguments
// (tools/numeric/math/special_sweep.py, mpmath at 40 digits), each within its own relative
// tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "numeric/core/precision_traits.h"
#include "numeric/math/cplx_math.h"
#include "numeric/math/elliptic.h"
#include "numeric/math/scalar_math.h"
#include "numeric/math/special_functions.h"
#include "numeric/math/zeta.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_special_sweep {

namespace {

using Args = std::vector<double>;
// Table arguments are read as double and rounded here to the build's sample type before a function
// sees them, so a single build evaluates at the rounded point; in a double build the cast changes
// nothing.
TSample S(double v) { return static_cast<TSample>(v); }
TCplx Z(double re, double im) { return {S(re), S(im)}; }

// Known at compile time, this picks between the per-function tolerances and the shared single one,
// and decides whether rows marked "@d" run at all.
constexpr bool DoubleBuild = sizeof(TSample) == sizeof(double);

// The callable is handed the whole row, expected value included, and reads only its leading
// entries by index. A new entry must therefore index exactly the arguments its table rows carry,
// because nothing here checks the count.
struct RealFunction {
    std::function<double(const Args&)> f;
    double tolerance;  // relative, in the double build
};
// Rows for these end in two expected values, real then imaginary, after the arguments. An IGammaC
// row, for example, holds five numbers: v[0] is the real argument, v[1] and v[2] form the complex
// one, and the last two are the result.
struct ComplexFunction {
    std::function<TCplx(const Args&)> f;
    double tolerance;  // relative to the magnitude, in the double build
};

// One EllipJacoby call yields all three functions, and which selects the one to return: 0 for sn,
// 1 for cn, anything else for dn. The numbers must match those in JacobiFunctions.
TSample Jacobi(const Args& v, int which) {
    TSample sn, cn, dn;
    EllipJacoby(S(v[0]), S(v[1]), S(EllipDefaultTolerance), sn, cn, dn);
    return which == 0 ? sn : which == 1 ? cn : dn;
}

// Tolerances in the double build; the single build holds every result to its own
// precision traits' SpecialTolerance.
const std::map<std::string, RealFunction> RealFunctions = {
    {"Gamma", {[](const Args& v) { return S(Gamma(S(v[0]))); }, 1e-13}},
    {"LnGamma", {[](const Args& v) { return S(LnGamma(S(v[0]))); }, 1e-13}},
    {"Factorial", {[](const Args& v) { return S(Factorial(int(v[0]))); }, 1e-14}},
    {"Binomial", {[](const Args& v) { return Binomial(int(v[0]), int(v[1])); }, 1e-13}},
    {"Beta", {[](const Args& v) { return Beta(S(v[0]), S(v[1])); }, 1e-12}},
    {"IGamma", {[](const Args& v) { return IGamma(S(v[0]), S(v[1])); }, 1e-12}},
    {"JGamma", {[](const Args& v) { return JGamma(S(v[0]), S(v[1])); }, 1e-12}},
    {"GammaSer", {[](const Args& v) { return GammaSer(S(v[0]), S(v[1])); }, 1e-12}},
    {"GammaFrac", {[](const Args& v) { return GammaFrac(S(v[0]), S(v[1])); }, 1e-12}},
    {"BetaIncomplete", {[](const Args& v) { return BetaIncomplete(S(v[0]), S(v[1]), S(v[2])); }, 1e-11}},
    {"Erf", {[](const Args& v) { return Erf(S(v[0])); }, 1e-14}},
    {"Erfc", {[](const Args& v) { return Erfc(S(v[0])); }, 1e-13}},
    {"ErfInv", {[](const Args& v) { return ErfInv(S(v[0])); }, 1e-13}},
    {"Lerch", {[](const Args& v) { return Lerch(S(v[0]), S(v[1]), S(v[2])); }, 1e-12}},
    {"Harmonic", {[](const Args& v) { return Harmonic(int(v[0])); }, 1e-14}},
    {"GenHarmonic", {[](const Args& v) { return GenHarmonic(int(v[0]), S(v[1])); }, 1e-13}},
    {"EllipK", {[](const Args& v) { return EllipComplete(S(v[0])); }, 1e-13}},
    {"EllipE",
     {[](const Args& v) {
          TSample e;
          // This overload delivers the wanted value through its last argument; its return value is
          // dropped.
          EllipComplete(S(v[0]), S(EllipDefaultTolerance), e);
          return e;
      },
      1e-13}},
};

const std::map<std::string, ComplexFunction> ComplexFunctions = {
    {"IGammaC", {[](const Args& v) { return IGamma(S(v[0]), Z(v[1], v[2])); }, 1e-10}},
    {"JGammaC", {[](const Args& v) { return JGamma(S(v[0]), Z(v[1], v[2])); }, 1e-10}},
    {"GammaSerC", {[](const Args& v) { return GammaSer(S(v[0]), Z(v[1], v[2])); }, 1e-10}},
    {"GammaFracC", {[](const Args& v) { return GammaFrac(S(v[0]), Z(v[1], v[2])); }, 1e-10}},
    {"DirichletEta", {[](const Args& v) { return DirichletEta(Z(v[0], v[1]), 64); }, 1e-12}},
    {"DirichletEtaN", {[](const Args& v) { return DirichletEta(Z(v[0], v[1]), int(v[2])); }, 1e-12}},
    {"RiemannZeta", {[](const Args& v) { return RiemannZeta(Z(v[0], v[1]), 64); }, 1e-12}},
    {"DirichletLambda", {[](const Args& v) { return DirichletLambda(Z(v[0], v[1]), 64); }, 1e-12}},
    {"DirichletBeta", {[](const Args& v) { return DirichletBeta(Z(v[0], v[1])); }, 1e-12}},
    {"CGamma", {[](const Args& v) { return Gamma(Z(v[0], v[1])); }, 1e-12}},
    {"CLnGamma", {[](const Args& v) { return LnGamma(Z(v[0], v[1])); }, 1e-13}},
};

// The Jacobi functions lie in [−1, 1] and their phase carries the rounding of u·2^N:
// they are held to an absolute tolerance that grows with |u|.
const std::map<std::string, int> JacobiFunctions = {{"EllipSn", 0}, {"EllipCn", 1}, {"EllipDn", 2}};

// Compares complex results by the distance between them, relative to the size of the expected
// value, so a tiny part beside a large one is not held to its own relative error. With 1 + 1e-15i
// expected and 1 + 0i returned, the error of 1e-15 passes a tolerance of 1e-12.
bool ComplexClose(const TCplx& got, double er, double ei, double tol) {
    // The expected parts are narrowed first, so that a value too large for a single becomes
    // infinite and reaches the range check below instead of being compared as a finite number.
    const double e_re = S(er), e_im = S(ei);
    // A NaN has to be settled before the distance test, where every comparison with it would be
    // false. A NaN in either part of the result is enough, not necessarily the same part.
    if (std::isnan(e_re) || std::isnan(e_im)) return std::isnan(got.Re) || std::isnan(got.Im);
    // A value beyond the range: infinite, and no part NaN.
    if (std::isinf(e_re) || std::isinf(e_im))
        return (std::isinf(got.Re) || std::isinf(got.Im)) && !std::isnan(got.Re) && !std::isnan(got.Im);
    const double err = std::hypot(got.Re - e_re, got.Im - e_im);
    // The smallest normal number is added so that an expected zero, whose relative allowance is
    // zero, still leaves room for a result that underflows. If a finite value is expected, an
    // infinite or NaN result makes the comparison false.
    return err <= tol * std::hypot(e_re, e_im) + std::numeric_limits<TSample>::min();
}

}  // namespace

TEST(SpecialSweep, AgreesWithOracleOverTheWholeRange) {
    const auto rows = ReadOracleTable("numeric/math/special_sweep.txt");
    // A table that came back empty would let the loop pass without checking anything, so the test
    // stops here unless there are more than 100 rows.
    ASSERT_GT(rows.size(), 100u);
    for (const auto& row : rows) {
        std::string name = row.words.at(0);
        // The length test keeps size() - 2 from wrapping around on short names. "Gamma@d" has 7
        // characters: the suffix is compared from position 5, and the name is cut to "Gamma" for
        // the lookups below.
        if (name.size() > 2 && name.compare(name.size() - 2, 2, "@d") == 0) {
            if (!DoubleBuild) continue;  // arguments a single cannot hold
            name.resize(name.size() - 2);
        }
        const std::string trace = OracleRowTrace("numeric/math/special_sweep.txt", row);
        if (auto f = RealFunctions.find(name); f != RealFunctions.end()) {
            const double tol = DoubleBuild ? f->second.tolerance : TPrecisionTraits::SpecialTolerance;
            // The last number in a row is the expected value; those before it are the arguments.
            const double expected = row.values.back();
            const double got = f->second.f(row.values);
            EXPECT_TRUE(OracleClose(got, expected, tol))
                << trace << ": got " << got << ", expected " << expected << ", relative error "
                << std::fabs(got - expected) / std::fabs(expected);
        } else if (auto j = JacobiFunctions.find(name); j != JacobiFunctions.end()) {
            // The allowance scales with the first argument: at u = -9 the double build accepts an
            // absolute error of 1e-14 * 10 = 1e-13.
            const double tol = (DoubleBuild ? 1e-14 : TPrecisionTraits::SpecialTolerance) * (1 + std::fabs(row.values[0]));
            const double got = Jacobi(row.values, j->second);
            EXPECT_NEAR(got, row.values.back(), tol) << trace;
        } else if (auto c = ComplexFunctions.find(name); c != ComplexFunctions.end()) {
            const double tol = DoubleBuild ? c->second.tolerance : TPrecisionTraits::SpecialTolerance;
            const size_t n = row.values.size();
            const double er = row.values[n - 2], ei = row.values[n - 1];
            const TCplx got = c->second.f(row.values);
            EXPECT_TRUE(ComplexClose(got, er, ei, tol))
                << trace << ": got " << got.Re << "," << got.Im << ", expected " << er << "," << ei
                << ", relative error " << std::hypot(got.Re - er, got.Im - ei) / std::hypot(er, ei);
        } else {
            // A name found in none of the three maps fails the test rather than being skipped, so
            // a misspelt or unregistered function cannot go unnoticed; the loop still goes on to
            // the remaining rows.
            ADD_FAILURE() << "unknown function " << name << " in line " << row.line;
        }
    }
}

}  // namespace test_special_sweep
}  // namespace
