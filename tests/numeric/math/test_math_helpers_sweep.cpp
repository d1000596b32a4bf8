// The helpers of the incomplete gamma and beta functions, the complex arithmetic and polar
// forms, the integer functions and the rounding to 64-bit integers at random points over the
// whole range of their arguments (tools/numeric/math/math_helpers_sweep.py: mpmath at 60 digits,
// exact fractions and integers).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "numeric/core/errors.h"
#include "numeric/core/precision_traits.h"
#include "numeric/math/cplx_math.h"
#include "numeric/math/scalar_math.h"
#include "numeric/math/special_functions.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_math_helpers_sweep {

namespace {

const std::string Table = "numeric/math/math_helpers_sweep.txt";
using Args = std::vector<double>;
TSample S(double v) { return static_cast<TSample>(v); }

// The double forms take the same arguments in both builds. A result may move by the
// rounding of its arguments: the row's condition widens the relative tolerance by as much.
// Floor is an absolute error allowed as well.
struct Tolerance {
    double relative, floor;
};
bool SpecialClose(double got, double expected, double condition, Tolerance tol) {
    if (std::isnan(expected)) return std::isnan(got);
    if (std::isinf(expected)) return got == expected;
    return std::fabs(got - expected) <= tol.relative * (1 + condition) * std::fabs(expected) + tol.floor;
}

// The Stirling error and ln Gamma(z + h) - ln Gamma(z) are terms of logarithms of ratios of
// order one and more: an absolute error is the relative error of the ratio, and their
// truncated series are cut to that need (below 10 the difference is that of two logarithms
// of the size of ln z). The continued fraction and the tails that take one minus the other
// keep a little less than the rest.
constexpr double Eps = 2.220446049250313e-16;
Tolerance ToleranceOf(const std::string& name, const Args& v) {
    if (name == "StirlingError") return {16 * Eps, 1e-14};
    if (name == "LnGammaDifference")
        return {16 * Eps, 1e-14 + 16 * Eps * (std::fabs(std::log(v[0])) + std::fabs(std::log(v[0] + v[1])))};
    if (name == "GammaFraction" || name == "GammaTails" || name == "BetaTails") return {1e-12, 1e-300};
    return {16 * Eps, 1e-300};
}

std::string Mismatch(double got, double expected) {
    char text[96];
    std::snprintf(text, sizeof text, ": got %.17g, expected %.17g", got, expected);
    return text;
}

const std::map<std::string, std::function<double(const Args&)>> Scalars = {
    {"StirlingError", [](const Args& v) { return special::StirlingError(v[0]); }},
    {"Deviance", [](const Args& v) { return special::Deviance(v[0], v[1]); }},
    {"LnGammaDifference", [](const Args& v) { return special::LnGammaDifference(v[0], v[1]); }},
    {"LnGammaPowerTerm", [](const Args& v) { return special::LnGammaPowerTerm(v[0], v[1]); }},
    {"LnBetaPowerTerm", [](const Args& v) { return special::LnBetaPowerTerm(v[0], v[1], v[2], v[3]); }},
    {"GammaFraction", [](const Args& v) { return special::GammaFraction(v[0], v[1]); }},
};

const std::map<std::string, std::function<special::Tails(const Args&)>> TailPairs = {
    {"GammaTails", [](const Args& v) { return special::GammaTails(v[0], v[1]); }},
    {"BetaTails", [](const Args& v) { return special::BetaTails(v[0], v[1], v[2], v[3]); }},
};

TCplx Z(const Args& v, size_t i) { return {S(v[i]), S(v[i + 1])}; }

// The complex forms: the argument count and the function (a real result in Re).
struct ComplexForm {
    size_t args;
    std::function<TCplx(const Args&)> f;
};
const std::map<std::string, ComplexForm> Complexes = {
    {"CplxDiv", {4, [](const Args& v) { TCplx r; CplxDiv(Z(v, 0), Z(v, 2), r); return r; }}},
    {"CplxMul", {4, [](const Args& v) { TCplx r; CplxMul(Z(v, 0), Z(v, 2), r); return r; }}},
    {"Pythag", {4, [](const Args& v) { return Pythag(Z(v, 0), Z(v, 2)); }}},
    {"PolarToCart", {2, [](const Args& v) { return PolarToCart(Z(v, 0)); }}},
    {"CartToPolar", {2, [](const Args& v) { return CartToPolar(Z(v, 0)); }}},
    {"RealMinusCplx", {3, [](const Args& v) { return RealMinusCplx(S(v[0]), Z(v, 1)); }}},
    {"Norm", {2, [](const Args& v) { return TCplx{S(Norm(Z(v, 0))), 0}; }}},
    {"CAbs1", {2, [](const Args& v) { return TCplx{S(CAbs1(Z(v, 0))), 0}; }}},
};

// Both parts within a tolerance relative to the magnitude of the expected value (a part
// that cancels keeps the digits of the whole); infinite and NaN parts exactly. Widen adds
// to the relative tolerance.
bool ComplexClose(const TCplx& got, double re, double im, bool hasIm, double Widen) {
    const double tol = (TPrecisionTraits::Single ? 4 * TPrecisionTraits::Epsilon : 4e-16) + Widen;
    const double er = S(re), ei = hasIm ? double(S(im)) : 0.0;
    const double scale = std::max(std::fabs(er), std::fabs(ei));
    auto part = [&](double g, double e) {
        if (std::isnan(e)) return std::isnan(g);
        if (std::isinf(e) || std::isinf(scale)) return g == e;
        return std::fabs(g - e) <= tol * scale + std::numeric_limits<TSample>::denorm_min();
    };
    return part(got.Re, er) && part(got.Im, ei);
}

}  // namespace

TEST(MathHelpersSweep, IncompleteFunctionHelpersMatchTheOracle) {
    for (const auto& [name, f] : Scalars)
        CheckOracleRows(Table, name, 10, 1, [&, name = name, f = f](const OracleRow& row) -> std::string {
            const Args& v = row.values;
            const size_t n = v.size() - 2;
            const double got = f(Args(v.begin(), v.begin() + long(n)));
            return SpecialClose(got, v[n], v[n + 1], ToleranceOf(name, v)) ? "" : Mismatch(got, v[n]);
        });
    for (const auto& [name, f] : TailPairs)
        CheckOracleRows(Table, name, 10, 2, [&, name = name, f = f](const OracleRow& row) -> std::string {
            const Args& v = row.values;
            const size_t n = v.size() - 3;
            const special::Tails t = f(Args(v.begin(), v.begin() + long(n)));
            if (!SpecialClose(t.lower, v[n], v[n + 2], ToleranceOf(name, v))) return " lower" + Mismatch(t.lower, v[n]);
            if (!SpecialClose(t.upper, v[n + 1], v[n + 2], ToleranceOf(name, v)))
                return " upper" + Mismatch(t.upper, v[n + 1]);
            return "";
        });
}

TEST(MathHelpersSweep, ComplexArithmeticAndPolarFormsMatchTheOracle) {
    for (const auto& [name, form] : Complexes) {
        int checked = 0;
        for (const OracleRow& row : ReadOracleTable(Table)) {
            if (SweepRowKind(row) != name) continue;
            ++checked;
            const Args& v = row.values;
            ASSERT_GE(v.size(), form.args + 1) << OracleRowTrace(Table, row);
            const bool hasIm = v.size() == form.args + 2;
            const TCplx got = form.f(v);
            // Pythag forms A² + B² in extended precision: where the squares cancel, their
            // rounding (2^-64 of |A|² + |B|²) is what remains of the root's digits.
            double widen = 0;
            if (name == "Pythag") {
                const long double n = (long double)v[0] * v[0] + (long double)v[1] * v[1] +
                                      (long double)v[2] * v[2] + (long double)v[3] * v[3];
                const long double r = (long double)v[4] * v[4] + (long double)v[5] * v[5];
                widen = r > 0 ? double(std::ldexp(n / r, -63)) : 0;
            }
            EXPECT_TRUE(ComplexClose(got, v[form.args], hasIm ? v[form.args + 1] : 0, hasIm, widen))
                << OracleRowTrace(Table, row) << ": got (" << got.Re << ", " << got.Im << ")";
        }
        EXPECT_GT(checked, 10) << name;
    }
}

TEST(MathHelpersSweep, IntegerFunctionsAreExact) {
    const std::map<std::string, std::function<int(const Args&)>> forms = {
        {"Gcd", [](const Args& v) { return Gcd(int(v[0]), int(v[1])); }},
        {"Lcm", [](const Args& v) { return Lcm(int(v[0]), int(v[1])); }},
        {"CeilPowerOfTwo", [](const Args& v) { return CeilPowerOfTwo(int(v[0])); }},
        {"FloorPowerOfTwo", [](const Args& v) { return FloorPowerOfTwo(int(v[0])); }},
    };
    for (const auto& [name, f] : forms)
        CheckOracleRows(Table, name, 10, 1, [&, f = f](const OracleRow& row) -> std::string {
            const int got = f(row.values), expected = int(row.values.back());
            return got == expected ? "" : ": got " + std::to_string(got);
        });
    // Above the largest power of two an int holds there is none to return.
    EXPECT_THROW(CeilPowerOfTwo((1 << 30) + 1), EIntOverflow);
}

TEST(MathHelpersSweep, RoundingToInt64AndRemaindersAreExact) {
    int checked = 0;
    for (const OracleRow& row : ReadOracleTable(Table)) {
        const std::string kind = SweepRowKind(row);
        const Args& v = row.values;
        const TSample x = S(v[0]);
        std::string trace = OracleRowTrace(Table, row);
        if (kind == "Ceil") {
            EXPECT_EQ(Ceil(x), int64_t(v[1])) << trace;
        } else if (kind == "Floor") {
            EXPECT_EQ(Floor(x), int64_t(v[1])) << trace;
        } else if (kind == "TruncAndFrac") {
            double frac = 0;
            EXPECT_EQ(TruncAndFrac(x, frac), int64_t(v[1])) << trace;
            if (std::isnan(v[2]))
                EXPECT_TRUE(std::isnan(frac)) << trace;
            else
                EXPECT_EQ(frac, v[2]) << trace;
        } else if (kind == "Rem") {
            const TSample got = Rem(x, S(v[1]));
            if (std::isnan(v[2])) {
                EXPECT_TRUE(std::isnan(got)) << trace;
            } else {
                EXPECT_EQ(got, S(v[2])) << trace;
                EXPECT_EQ(std::signbit(got), std::signbit(v[2])) << trace;
            }
        } else {
            continue;
        }
        ++checked;
    }
    EXPECT_GT(checked, 100);
}

// Power and IntPower work on doubles in both builds. Repeated squaring with a 64-bit
// mantissa lets the relative error grow with |N| (2^-64 per doubling of the exponent);
// FixAngle subtracts whole turns of 2π held in extended precision, off the exact reduction
// by up to |x|·2^-64.
TEST(MathHelpersSweep, PowersLogarithmsAndAnglesMatchTheOracle) {
    constexpr double Eps = 2.220446049250313e-16, Tiny = 5e-324;
    auto close = [](double got, double e, double relative, double absolute) {
        if (std::isnan(e)) return std::isnan(got);
        if (std::isinf(e)) return got == e;
        return std::fabs(got - e) <= relative * std::fabs(e) + absolute;
    };
    CheckOracleRows(Table, "Power", 20, 2, [&](const OracleRow& row) -> std::string {
        const Args& v = row.values;
        const double got = Power(v[0], v[1]);
        return close(got, v[2], 4 * Eps, Tiny) ? "" : Mismatch(got, v[2]);
    });
    CheckOracleRows(Table, "IntPower", 20, 2, [&](const OracleRow& row) -> std::string {
        const Args& v = row.values;
        const double got = IntPower(v[0], int(v[1]));
        return close(got, v[2], 4 * Eps + std::fabs(v[1]) * 0x1p-62, Tiny) ? "" : Mismatch(got, v[2]);
    });
    int checked = 0;
    for (const OracleRow& row : ReadOracleTable(Table)) {
        const std::string kind = SweepRowKind(row);
        const Args& v = row.values;
        const double eps = TPrecisionTraits::Epsilon, least = std::numeric_limits<TSample>::denorm_min();
        if (kind == "LogN") {
            const double got = LogN(S(v[0]), S(v[1]));
            EXPECT_TRUE(close(got, S(v[2]), 2 * eps, least)) << OracleRowTrace(Table, row) << Mismatch(got, v[2]);
        } else if (kind == "FixAngle") {
            const double got = FixAngle(S(v[0]));
            EXPECT_TRUE(close(got, S(v[1]), 0, 4 * eps + std::fabs(v[0]) * 0x1p-62))
                << OracleRowTrace(Table, row) << Mismatch(got, v[1]);
        } else {
            continue;
        }
        ++checked;
    }
    EXPECT_GT(checked, 60);
}

// The ordering operators agree with the order of the row: A before (-1), level with (0) or
// after (1) B, in the strict and the "or equal" forms, both ways round. The "or equal" forms
// also hold for values level in magnitude that count as equal (infinite parts in both).
TEST(MathHelpersSweep, ComplexOrderMatchesTheOracle) {
    int checked = 0;
    for (const OracleRow& row : ReadOracleTable(Table)) {
        const std::string kind = SweepRowKind(row);
        const Args& v = row.values;
        const std::string trace = OracleRowTrace(Table, row);
        if (kind == "Order") {
            const TCplx a = Z(v, 0), b = Z(v, 2);
            const int o = int(v[4]);
            const bool eq = v[5] != 0;
            EXPECT_EQ(a > b, o == 1) << trace;
            EXPECT_EQ(a < b, o == -1) << trace;
            EXPECT_EQ(a >= b, o >= 0 || eq) << trace;
            EXPECT_EQ(a <= b, o <= 0 || eq) << trace;
            EXPECT_EQ(b > a, o == -1) << trace;
            EXPECT_EQ(b <= a, o >= 0 || eq) << trace;
        } else if (kind == "OrderReal") {
            const TCplx a = Z(v, 0);
            const TSample x = S(v[2]);
            const int o = int(v[3]);
            const bool eq = v[4] != 0;
            EXPECT_EQ(a > x, o == 1) << trace;
            EXPECT_EQ(a < x, o == -1) << trace;
            EXPECT_EQ(a >= x, o >= 0 || eq) << trace;
            EXPECT_EQ(x > a, o == -1) << trace;
            EXPECT_EQ(x <= a, o >= 0 || eq) << trace;
        } else {
            continue;
        }
        ++checked;
    }
    EXPECT_GT(checked, 40);
}

}  // namespace test_math_helpers_sweep
}  // namespace
