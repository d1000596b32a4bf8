#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "numeric/math/cplx_math.h"
#include "numeric/core/precision_traits.h"

namespace {
namespace test_cplx_math {

namespace {

struct RealCase { const char* Name; double X; double Expected; };
struct Real2Case { const char* Name; double A; double B; double Expected; };
struct CplxCase { const char* Name; double X, Y, Re, Im; };
struct Cplx2Case { const char* Name; double AX, AY, BX, BY, Re, Im; };

#include "tests/data/numeric/math/scalar_reference.inc"

constexpr double SampleTol = 16 * TPrecisionTraits::Epsilon;

TSample S(double x) { return static_cast<TSample>(x); }
TCplx C(double re, double im) { return {S(re), S(im)}; }

// Complex results are compared by the magnitude of the difference relative to the
// magnitude of the reference.
::testing::AssertionResult CplxClose(const TCplx& actual, double re, double im, double tol) {
    const double dre = double(actual.Re) - re, dim = double(actual.Im) - im;
    const double err = std::hypot(dre, dim), scale = std::hypot(re, im);
    if (err <= tol * scale) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.Re << ", " << actual.Im << "), expected (" << re
                                         << ", " << im << "), rel err " << err / scale;
}

bool SameParts(const TCplx& a, const TCplx& b) { return a.Re == b.Re && a.Im == b.Im; }

using CplxFn = TCplx (*)(const TCplx&);

CplxFn FindCplx(const std::string& name) {
    static const std::pair<const char*, CplxFn> fns[] = {
        {"Sqrt", Sqrt}, {"Ln", Ln}, {"Log10", Log10}, {"Log2", Log2}, {"Exp", Exp}, {"Exp2", Exp2},
        {"Exp10", Exp10}, {"Sin", Sin}, {"Cos", Cos}, {"Tan", Tan}, {"Cot", Cot}, {"Sec", Sec},
        {"Csc", Csc}, {"Sinh", Sinh}, {"Cosh", Cosh}, {"Tanh", Tanh}, {"Coth", Coth}, {"Sech", Sech},
        {"Csch", Csch}, {"ArcSin", ArcSin}, {"ArcCos", ArcCos}, {"ArcTan", ArcTan}, {"ArcCot", ArcCot},
        {"ArcSec", ArcSec}, {"ArcCsc", ArcCsc}, {"ArcSinh", ArcSinh}, {"ArcCosh", ArcCosh},
        {"ArcTanh", ArcTanh}, {"ArcCoth", ArcCoth}, {"ArcSech", ArcSech}, {"ArcCsch", ArcCsch},
        {"LnGamma", LnGamma}, {"Gamma", Gamma}, {"Inv", Inv}, {"Sqr", Sqr},
    };
    for (const auto& [n, f] : fns)
        if (name == n) return f;
    return nullptr;
}

TCplx EvalCplx2(const Cplx2Case& c) {
    const std::string n = c.Name;
    const TCplx a = C(c.AX, c.AY), b = C(c.BX, c.BY);
    if (n == "PowerRC") return Power(c.AX, b);
    if (n == "PowerCR") return Power(a, c.BX);
    if (n == "PowerCC") return Power(a, b);
    if (n == "LogNRC") return LogN(c.AX, b);
    if (n == "LogNCR") return LogN(a, c.BX);
    if (n == "LogNCC") return LogN(a, b);
    if (n == "Pythag") return Pythag(a, b);
    if (n == "IntPower") return IntPower(a, static_cast<int>(c.BX));
    ADD_FAILURE() << "no function " << n;
    return CZero;
}

}  // namespace

// Reference table (tools/numeric/math/scalar_reference.py): mpmath values off the branch cuts,
// cross-checked there against numpy / scipy.special.
TEST(CplxReference, FunctionsOffTheBranchCuts) {
    for (const auto& c : CplxReference) {
        const CplxFn f = FindCplx(c.Name);
        ASSERT_NE(f, nullptr) << c.Name;
        EXPECT_TRUE(CplxClose(f(C(c.X, c.Y)), c.Re, c.Im, SampleTol)) << c.Name << "(" << c.X << ", " << c.Y << ")";
    }
    for (const auto& c : Cplx2Reference)
        EXPECT_TRUE(CplxClose(EvalCplx2(c), c.Re, c.Im, SampleTol))
            << c.Name << "((" << c.AX << ", " << c.AY << "), (" << c.BX << ", " << c.BY << "))";
}

TEST(CplxArithmetic, ProceduresAndSimpleForms) {
    TCplx r;
    CplxAdd(C(1, 2), C(3, -4), r);
    EXPECT_TRUE(SameParts(r, C(4, -2)));
    CplxSub(C(1, 2), C(3, -4), r);
    EXPECT_TRUE(SameParts(r, C(-2, 6)));
    CplxMul(C(1, 2), C(3, -4), r);
    EXPECT_TRUE(SameParts(r, C(11, 2)));
    CplxDiv(C(-5, 10), C(3, -4), r);
    EXPECT_TRUE(CplxClose(r, -2.2, 0.4, SampleTol));
    EXPECT_TRUE(SameParts(Cplx(1, -2), C(1, -2)));
    EXPECT_TRUE(SameParts(Conj(C(1, 2)), C(1, -2)));
    EXPECT_TRUE(SameParts(MulByI(C(1, 2)), C(-2, 1)));
    EXPECT_TRUE(SameParts(MulByMinusI(C(1, 2)), C(2, -1)));
    EXPECT_TRUE(SameParts(RealMinusCplx(5, C(1, 2)), C(4, -2)));
    EXPECT_TRUE(SameParts(Sqr(C(1, 2)), C(-3, 4)));
    EXPECT_TRUE(SameParts(Inv(C(0, 2)), C(0, -0.5)));

    EXPECT_EQ(Abs(C(3, 4)), 5);
    EXPECT_EQ(Norm(C(3, 4)), 25);
    EXPECT_EQ(CAbs1(C(3, -4)), 7);
    EXPECT_EQ(Arg(C(-1, 0)), M_PI);
    EXPECT_EQ(Arg(C(0, -1)), -M_PI / 2);
    EXPECT_TRUE(CplxClose(CartToPolar(C(0, 2)), 2, M_PI / 2, SampleTol));
    EXPECT_TRUE(CplxClose(PolarToCart(C(2, M_PI / 6)), std::sqrt(3.0), 1, SampleTol));
    EXPECT_TRUE(CplxClose(Expj(M_PI / 3), 0.5, std::sqrt(3.0) / 2, SampleTol));
}

// |Z|² is x² + y² and |Z| its root as written, each square and the sum rounded to a double,
// at points where that sum is not the exact one rounded once (9.465757262272767 against
// 9.4657572622727688 at the first); where the squares leave the range they hold the value.
TEST(CplxArithmetic, NormAndAbsAreTheirWrittenSums) {
    const double points[][2] = {{1.1150572179129936, -2.8674735679780734}, {0.7, 0.1}, {-3.3, 1.9}, {1e-3, 7.25},
                                {123.456, -654.321}, {0.3, -0.6}};
    for (const auto& p : points) {
        const TCplx z = C(p[0], p[1]);
        volatile double x = z.Re, y = z.Im;
        const double xx = x * x, yy = y * y, sum = xx + yy;
        EXPECT_EQ(Norm(z), sum) << p[0] << " " << p[1];
        EXPECT_EQ(Abs(z), std::sqrt(sum)) << p[0] << " " << p[1];
    }
    EXPECT_EQ(Norm(C(3e200, 4e200)), INF);
    if constexpr (sizeof(TSample) == sizeof(double)) EXPECT_LE(std::fabs(Abs(C(3e200, 4e200)) - 5e200), 2e185);
}

TEST(CplxRoots, SquareRootBranchAndPowerSpecialCases) {
    struct Case { TCplx z; TCplx root; };
    const Case sqrts[] = {
        {C(-4, 0), C(0, 2)}, {C(-4, -0.0), C(0, 2)}, {C(0, 0), C(0, 0)}, {C(3, 4), C(2, 1)},
        {C(3, -4), C(2, -1)}, {C(-3, 4), C(1, 2)}, {C(-3, -4), C(1, -2)}, {C(4, 0), C(2, 0)},
    };
    for (const auto& c : sqrts)
        EXPECT_TRUE(SameParts(Sqrt(c.z), c.root)) << "Sqrt(" << c.z.Re << ", " << c.z.Im << ")";
    EXPECT_TRUE(IsNan(Sqrt(C(NaN, 1))));

    EXPECT_TRUE(SameParts(Power(0.0, C(1, 1)), C(0, 0)));
    EXPECT_TRUE(SameParts(Power(C(0, 0), -2.0), C(0, 0)));
    EXPECT_TRUE(SameParts(Power(C(0, 0), 0.0), C(1, 0)));
    EXPECT_TRUE(SameParts(Power(C(2, 0), C(0, 0)), C(1, 0)));
    EXPECT_TRUE(SameParts(Power(C(0, 0), C(2, 1)), C(0, 0)));
    EXPECT_TRUE(SameParts(Power(-3.0, C(0, 0)), C(1, 0)));
    const TCplx minusOneHalf = Power(-1.0, C(0.5, 0));
    EXPECT_NEAR(minusOneHalf.Re, 0, 4 * TPrecisionTraits::Epsilon);
    EXPECT_NEAR(minusOneHalf.Im, 1, 4 * TPrecisionTraits::Epsilon);

    EXPECT_TRUE(CplxClose(IntPower(C(0, 1), 2), -1, 0, SampleTol));
    EXPECT_TRUE(SameParts(IntPower(C(NaN, 3), 0), C(1, 0)));
    EXPECT_TRUE(SameParts(IntPower(C(0, 0), 0), C(1, 0)));

    const TCplx r0 = Root(C(-8, 0), 0, 3), r1 = Root(C(-8, 0), 1, 3), r2 = Root(C(-8, 0), 2, 3);
    EXPECT_NEAR(Abs(r0), 2, 8 * TPrecisionTraits::Epsilon);
    EXPECT_NEAR(Arg(r0), M_PI / 3, 8 * TPrecisionTraits::Epsilon);
    EXPECT_TRUE(CplxClose(r1, -2, 0, SampleTol));
    EXPECT_NEAR(std::fabs(Arg(r1)), M_PI, 8 * TPrecisionTraits::Epsilon);
    EXPECT_NEAR(Arg(r2), -M_PI / 3, 8 * TPrecisionTraits::Epsilon);  // 5 pi / 3 wrapped
}

// The phase lies in (-pi, pi]: the negative real axis is pi whichever zero the
// imaginary part holds, in Arg, the logarithms and what is built on Arg.
TEST(CplxPhase, NegativeRealAxisIsPiFromEitherZero) {
    for (const double zero : {0.0, -0.0}) {
        SCOPED_TRACE(std::signbit(zero) ? "-0" : "+0");
        EXPECT_EQ(Arg(C(-2, zero)), M_PI);
        EXPECT_EQ(Ln(C(-1, zero)).Im, S(M_PI));
        EXPECT_NEAR(Log2(C(-1, zero)).Im, M_PI / M_LN2, 8 * TPrecisionTraits::Epsilon);
        EXPECT_NEAR(Arg(Root(C(-8, zero), 0, 3)), M_PI / 3, 8 * TPrecisionTraits::Epsilon);
        EXPECT_GT(Power(C(-4, zero), 0.5).Im, 1.99);
        EXPECT_EQ(LnGamma(C(-0.5, zero)).Im, LnGamma(C(-0.5, 0)).Im);
        EXPECT_EQ(LnGamma(C(-2500.5, zero)).Im, LnGamma(C(-2500.5, 0)).Im);
    }
}

TEST(CplxInverseFunctions, BranchRuleOnTheRealAxis) {
    const double m2 = 1.3169578969248166;  // acosh(2)
    struct Case { const char* name; CplxFn f; TCplx z; double re, im; };
    const Case cases[] = {
        {"ArcSin", ArcSin, C(2, 0), M_PI / 2, -m2},
        {"ArcSin", ArcSin, C(-2, 0), -M_PI / 2, m2},
        {"ArcSin", ArcSin, C(2, -0.0), M_PI / 2, -m2},
        {"ArcSin", ArcSin, C(0.5, 0), std::asin(0.5), 0},
        {"ArcCos", ArcCos, C(2, 0), 0, m2},
        {"ArcCosh", ArcCosh, C(2, 0), -m2, 0},
        {"ArcCosh", ArcCosh, C(-2, 0), m2, M_PI},
        {"ArcSec", ArcSec, C(0.5, 0), 0, m2},
        {"ArcCsc", ArcCsc, C(0.5, 0), M_PI / 2, -m2},
        {"ArcSinh", ArcSinh, C(0, 2), m2, M_PI / 2},
        {"ArcSech", ArcSech, C(0.5, 0), m2, 0},
    };
    for (const auto& c : cases) {
        const TCplx v = c.f(c.z);
        EXPECT_NEAR(v.Re, c.re, 8 * TPrecisionTraits::Epsilon) << c.name << "(" << c.z.Re << ", " << c.z.Im << ")";
        EXPECT_NEAR(v.Im, c.im, 8 * TPrecisionTraits::Epsilon) << c.name << "(" << c.z.Re << ", " << c.z.Im << ")";
    }
    EXPECT_EQ(ArcSin(C(0, 0)).Im, 0);
    // Just above the cut the imaginary part turns positive.
    EXPECT_GT(ArcSin(C(2, 1e-9)).Im, 0);
    EXPECT_LT(ArcSin(C(2, -1e-9)).Im, 0);
    // At infinity on the imaginary axis ArcTan reaches +-i INF.
    EXPECT_EQ(ArcTan(C(0, 1)).Im, INF);
    EXPECT_EQ(ArcTan(C(0, -1)).Im, -INF);
    EXPECT_EQ(Ln(C(0, 0)).Re, -INF);
    EXPECT_TRUE(IsNan(ArcSin(C(NaN, 0))));
}

struct CplxArcStepsCase { const char* Name; char Build; int Kind; double X, Y, Re, Im; };
#include "tests/data/numeric/math/cplx_arc_steps_reference.inc"

// The rows of the written-steps tables carry the build they hold for: 'd' the double build,
// 's' the single build, whose written steps are formed in floats with the float real
// functions.
bool ForThisBuild(char build) { return build == (TPrecisionTraits::Single ? 's' : 'd'); }

// Units in the last place of the sample type between a and b.
double SampleUnits(TSample a, TSample b) {
    if (a == b) return 0;
    const TSample m = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(double(a) - double(b)) / (double(std::nextafter(m, std::numeric_limits<TSample>::infinity())) - m);
}

// A row of a written-steps table, each part by itself: a written part is expected exactly, a
// part where the written steps lose digits is expected to lie within a few units in the last
// place of the oracle. Kind 0 has both parts written, kind 1 neither, kind 2 the real part
// only and kind 3 the imaginary part only: a part that keeps its digits stays as written
// though the other one does not.
void ExpectStepPart(TSample v, double expected, bool written, const std::string& at) {
    if (written) {
        EXPECT_EQ(v, S(expected)) << at << " = " << v << ", written " << expected;
    } else {
        EXPECT_LE(SampleUnits(v, S(expected)), 4) << at << " = " << v << ", oracle " << expected;
    }
}
void ExpectStepRow(const TCplx& v, int kind, double re, double im, const std::string& at) {
    ExpectStepPart(v.Re, re, kind == 0 || kind == 2, at + " Re");
    ExpectStepPart(v.Im, im, kind == 0 || kind == 3, at + " Im");
}

TEST(CplxInverseFunctions, ArcStepsInSamples) {
    // ln(h + sqrt(h^2 - 1)) at h = 2 with sqrt(3) a double: one unit below ln(2 + sqrt(3))
    // rounded, 1.3169578969248168.
    const double m2 = 1.3169578969248166;
    EXPECT_EQ(ArcSin(C(2, 0)).Im, S(-m2));
    EXPECT_EQ(ArcSin(C(-2, 0)).Im, S(m2));
    EXPECT_EQ(ArcCosh(C(2, 0)).Re, S(-m2));
    EXPECT_TRUE(SameParts(ArcCosh(C(-2, 0)), C(m2, M_PI)));
    // Rows where the written steps keep their digits give exactly their samples; rows where
    // they lose them (next to the real axis and the branch points) give the oracle.
    for (const auto& c : CplxArcStepsReference) {
        if (!ForThisBuild(c.Build)) continue;
        const std::string at = std::string(c.Name) + "(" + std::to_string(c.X) + ", " + std::to_string(c.Y) + ")";
        ExpectStepRow(FindCplx(c.Name)(C(c.X, c.Y)), c.Kind, c.Re, c.Im, at);
    }
}

TEST(CplxTrigonometric, QuotientsStayFiniteForLargeArguments) {
    struct Case { const char* name; CplxFn f; TCplx z; double re, im; };
    const Case cases[] = {
        {"Tan", Tan, C(1, 6000), 0, 1},    {"Tan", Tan, C(1, -6000), 0, -1},
        {"Cot", Cot, C(1, 6000), 0, -1},   {"Tanh", Tanh, C(6000, 1), 1, 0},
        {"Tanh", Tanh, C(-6000, 1), -1, 0}, {"Coth", Coth, C(-6000, 1), -1, 0},
        {"Tanh", Tanh, C(3000, 1), 1, 0},  {"Tan", Tan, C(0.5, 400), 0, 1},
    };
    for (const auto& c : cases) {
        const TCplx v = c.f(c.z);
        EXPECT_NEAR(v.Re, c.re, TPrecisionTraits::Epsilon) << c.name << "(" << c.z.Re << ", " << c.z.Im << ")";
        EXPECT_EQ(v.Im, S(c.im)) << c.name << "(" << c.z.Re << ", " << c.z.Im << ")";
    }
}

// The +-1 limit stands for a finite other part only: with a NaN or infinite one the quotient
// has no value, and both parts are NaN as it gives them (as they are short of the limit).
TEST(CplxTrigonometric, LimitsNeedAFiniteOtherPart) {
    struct Case { const char* name; CplxFn f; TCplx z; };
    const Case cases[] = {
        {"Tan", Tan, C(NaN, 3000)},   {"Tan", Tan, C(INF, 3000)},     {"Tan", Tan, C(NaN, 300)},
        {"Cot", Cot, C(NaN, -3000)},  {"Cot", Cot, C(-INF, 6000)},    {"Tanh", Tanh, C(3000, NaN)},
        {"Tanh", Tanh, C(-6000, INF)}, {"Coth", Coth, C(-3000, NaN)}, {"Coth", Coth, C(3000, -INF)},
    };
    for (const auto& c : cases) {
        const TCplx v = c.f(c.z);
        EXPECT_TRUE(std::isnan(v.Re) && std::isnan(v.Im))
            << c.name << "(" << c.z.Re << ", " << c.z.Im << ") = (" << v.Re << ", " << v.Im << ")";
    }
}

struct CplxTrigStepsCase { const char* Name; char Build; int Kind; double X, Y, Re, Im; };
#include "tests/data/numeric/math/cplx_trig_steps_reference.inc"

// The rows of the table for the functions in names and this build: rows where the written
// steps (in samples with the real Exp, Sin and Cos, the hyperbolic parts from E = Exp(t) as
// (E +- 1/E)/2) keep their digits give exactly their samples; rows where they lose them (next
// to the axes, the zeros and the poles, past the range of e^x, the phase y ln 2 for large
// |y|) give the oracle within a few units. Returns the number of rows checked.
int CheckTrigSteps(const std::vector<std::string>& names) {
    int rows = 0;
    for (const auto& c : CplxTrigStepsReference) {
        if (!ForThisBuild(c.Build) || std::find(names.begin(), names.end(), c.Name) == names.end()) continue;
        ++rows;
        const std::string at = std::string(c.Name) + "(" + std::to_string(c.X) + ", " + std::to_string(c.Y) + ")";
        ExpectStepRow(FindCplx(c.Name)(C(c.X, c.Y)), c.Kind, c.Re, c.Im, at);
    }
    return rows;
}

// Away from their poles and the far range, Tan, Cot, Tanh and Coth are the double-angle
// quotients as written.
TEST(CplxTrigonometric, DoubleAngleQuotientsAsWritten) {
    EXPECT_GT(CheckTrigSteps({"Tan", "Cot", "Tanh", "Coth"}), 0);
}

// The exponentials, Sin, Cos, Sinh, Cosh and their reciprocals are their products as written.
TEST(CplxExponentials, ProductStepsInSamples) {
    EXPECT_GT(CheckTrigSteps({"Exp", "Exp2", "Exp10", "Sin", "Cos", "Sinh", "Cosh", "Sec", "Csc", "Sech", "Csch"}), 0);
}

struct CplxLogCase { const char* Name; char Build; int Kind; double X, Y, Re, Im; };
#include "tests/data/numeric/math/cplx_log_written_reference.inc"

// The logarithms are their written steps in samples, with the real Ln and ArcTan2, wherever
// those keep their digits (kind 0). Next to the unit circle (kind 1), where x^2 + y^2 loses
// the digits of its distance from 1, they give the oracle within a few units.
TEST(CplxLogarithms, MagnitudeLogAsWritten) {
    for (const auto& c : CplxLogWrittenReference) {
        if (!ForThisBuild(c.Build)) continue;
        const std::string at = std::string(c.Name) + "(" + std::to_string(c.X) + ", " + std::to_string(c.Y) + ")";
        ExpectStepRow(FindCplx(c.Name)(C(c.X, c.Y)), c.Kind, c.Re, c.Im, at);
    }
}

struct CplxPowerStepsCase { const char* Name; char Build; int Kind; double AX, AY, BX, BY, Re, Im; };
#include "tests/data/numeric/math/cplx_power_steps_reference.inc"

TCplx EvalPowerSteps(const CplxPowerStepsCase& c) {
    const std::string n = c.Name;
    const TCplx a = C(c.AX, c.AY);
    if (n == "Root") return Root(a, static_cast<int>(c.BX), static_cast<int>(c.BY));
    if (n == "PolarToCart") return PolarToCart(a);
    if (n == "Expj") return Expj(c.AX);
    if (const CplxFn f = FindCplx(n)) return f(a);
    return EvalCplx2({c.Name, c.AX, c.AY, c.BX, c.BY, 0, 0});
}

// Whether the arguments that become samples are samples: the base of PowerRC and LogNRC, the
// exponent of PowerCR and the argument of LogNCR are doubles in both builds.
bool HeldBySamples(const CplxPowerStepsCase& c) {
    const std::string n = c.Name;
    const bool realA = n == "PowerRC" || n == "LogNRC", realB = n == "PowerCR" || n == "LogNCR";
    for (const double v : {realA ? 0.0 : c.AX, c.AY, realB ? 0.0 : c.BX, c.BY})
        if (double(S(v)) != v) return false;
    return true;
}

// The square root, powers, roots, logarithms to a base, the magnitude and the polar forms are
// their written steps in samples, with the library's real functions, wherever those keep
// their digits (kind 0). Where they lose digits (cancelling squares, large exponents, long
// chains of squarings, bases next to the unit circle; kind 1) they give the oracle within a
// few units.
TEST(CplxPowers, WrittenStepsInSamples) {
    int run = 0;
    for (const auto& c : CplxPowerStepsReference) {
        if (!ForThisBuild(c.Build) || !HeldBySamples(c)) continue;
        ++run;
        const std::string at = std::string(c.Name) + "((" + std::to_string(c.AX) + ", " + std::to_string(c.AY) +
                               "), (" + std::to_string(c.BX) + ", " + std::to_string(c.BY) + "))";
        if (std::string(c.Name) == "Abs") {
            EXPECT_EQ(Abs(C(c.AX, c.AY)), c.Re) << at;
            EXPECT_EQ(CartToPolar(C(c.AX, c.AY)).Re, S(c.Re)) << at;
            continue;
        }
        ExpectStepRow(EvalPowerSteps(c), c.Kind, c.Re, c.Im, at);
    }
    EXPECT_GT(run, 0);
}

struct CplxExactZeroCase { const char* Name; char Build; double AX, AY, BX, BY, Re, Im; };
#include "tests/data/numeric/distributions/cplx_exact_zero_parts.inc"

// Where the exact angle of a power, a root or Gamma is a multiple of pi/2 one exact part is 0;
// the written steps give the rounding of that 0 from the sample angle, and so does the value,
// with its sign (tools/numeric/distributions/cplx_exact_zero_parts_reference.py).
TEST(CplxPowers, ExactZeroPartsAsWritten) {
    for (const auto& c : CplxExactZeroReference) {
        if (!ForThisBuild(c.Build)) continue;
        const std::string n = c.Name;
        const TCplx a = C(c.AX, c.AY);
        const TCplx v = n == "Gamma" ? Gamma(a) : EvalPowerSteps({c.Name, c.Build, 0, c.AX, c.AY, c.BX, c.BY, 0, 0});
        const std::string at = n + "((" + std::to_string(c.AX) + ", " + std::to_string(c.AY) + "), (" +
                               std::to_string(c.BX) + ", " + std::to_string(c.BY) + "))";
        EXPECT_EQ(v.Re, S(c.Re)) << at;
        EXPECT_EQ(v.Im, S(c.Im)) << at;
    }
    // Gamma(-0.5) is Exp(L) of its stored ln Gamma in both parts, the imaginary one the
    // rounding of 0 that Im L = -pi gives.
    const TCplx g = Gamma(C(-0.5, 0)), e = Exp(LnGamma(C(-0.5, 0)));
    EXPECT_EQ(g.Im, e.Im);
    EXPECT_NE(g.Im, 0);
    // The sign carries on into what is built on the value: the side of the cut is that of the
    // written angle.
    const TCplx cube = IntPower(C(-2, 0), 3);
    EXPECT_EQ(std::signbit(Sqrt(cube).Im), std::signbit(cube.Im));
    EXPECT_EQ(std::signbit(Ln(cube).Im), std::signbit(cube.Im));
    if constexpr (!TPrecisionTraits::Single) {
        // With pi a double below pi, (-2)^3 lies above the cut, as its angle 3 pi does, and
        // the angle of the middle cube root of -8 is +pi. (A float pi lies above pi.)
        EXPECT_GT(Sqrt(cube).Im, 2.8);
        EXPECT_GT(Ln(cube).Im, 3.14);
        EXPECT_EQ(Arg(Root(C(-8, 0), 1, 3)), M_PI);
    }
}

// The angles of IntPower, Root and Power(TCplx, Double) take Arg(Z), a double in both builds:
// in the single build N·Arg is formed in double and rounded once to a sample. At this point
// the written real part lies 3.5 units from the exact 2.86218797 and stands; with ArcTan2
// rounded to a float and multiplied in float it was 4.6 units off, and the long double form
// (2.86218786) stood. The imaginary part of the written steps is 6 units off: the long double
// form stands there (mpmath: (2.8621879741088724, -2.8057670825403405)).
TEST(CplxPowers, AngleFromTheDoubleArg) {
    if constexpr (TPrecisionTraits::Single) {
        const TCplx v = IntPower(C(-0.935264527797699, 0.9315480589866638), 5);
        EXPECT_EQ(v.Re, S(2.8621888160705566));
        EXPECT_LE(SampleUnits(v.Im, S(-2.8057670825403405)), 4);
    } else {
        GTEST_SKIP() << "the single build's angle";
    }
}

TEST(CplxGamma, PolesLimitsAndValues) {
    EXPECT_TRUE(CplxClose(Gamma(C(1, 0)), 1, 0, SampleTol));
    EXPECT_TRUE(CplxClose(Gamma(C(5, 0)), 24, 0, SampleTol));
    EXPECT_TRUE(CplxClose(Gamma(C(0.5, 0)), std::sqrt(M_PI), 0, SampleTol));
    EXPECT_TRUE(SameParts(Gamma(C(0, 0)), CINF));
    EXPECT_TRUE(SameParts(Gamma(C(-3, 0)), CINF));
    EXPECT_TRUE(SameParts(Gamma(C(200, 0)), CINF));  // ln Gamma(200) > 75
    EXPECT_TRUE(SameParts(Gamma(C(-300.5, 0.5)), CZero));  // ln |Gamma| < -200
    EXPECT_TRUE(SameParts(LnGamma(C(-2, 0)), CINF));
    EXPECT_TRUE(IsNan(Gamma(C(NaN, 0))));
    // The lower half plane mirrors the upper one.
    const TCplx up = LnGamma(C(2.5, 1.5)), down = LnGamma(C(2.5, -1.5));
    EXPECT_EQ(up.Re, down.Re);
    EXPECT_EQ(up.Im, -down.Im);
    // On the negative real axis the real part is ln |Gamma(x)|.
    EXPECT_NEAR(LnGamma(C(-0.5, 0)).Re, 1.2655121234846454, 8 * TPrecisionTraits::Epsilon);
    // Far left (reflection): mpmath gives -17067.713465112278 - 2501 pi i.
    const TCplx farLeft = LnGamma(C(-2500.5, 0));
    EXPECT_NEAR(farLeft.Re, -17067.713465112278, 8 * TPrecisionTraits::Epsilon * 17068);
    EXPECT_NEAR(farLeft.Im, -2501 * M_PI, 8 * TPrecisionTraits::Epsilon * 7858);
}

struct CplxGammaStepsCase { char Build; int Kind; double X, Y, Re, Im; };
#include "tests/data/numeric/math/cplx_gamma_steps_reference.inc"

// Gamma is Exp(L) of L = LnGamma(Z) as stored, each part wherever it keeps its digits: 24 at 5
// is one unit above (the rounding of ln 24 moves it). Where a large |L| loses digits to its
// rounding, the part is Gamma within a few units.
TEST(CplxGamma, ExpOfTheStoredLnGamma) {
    for (const auto& c : CplxGammaStepsReference) {
        if (!ForThisBuild(c.Build)) continue;
        const TCplx z = C(c.X, c.Y);
        const std::string at = "Gamma(" + std::to_string(c.X) + ", " + std::to_string(c.Y) + ")";
        ExpectStepRow(Gamma(z), c.Kind, c.Re, c.Im, at);
        if (c.Kind == 0) {
            EXPECT_TRUE(SameParts(Gamma(z), Exp(LnGamma(z)))) << at;
        }
    }
}

#include "tests/data/numeric/distributions/cplx_lngamma_steps.inc"

// ln Gamma is its written steps in samples (the Stirling series from x = 9 on, the recurrence
// below it, the mirror for y < 0; each complex result rounded as stored, the library's Inv
// and Ln) wherever a part keeps its digits: exactly those samples (kind 0, and the written
// part of kinds 2 and 3). Next to the zeros of ln Gamma, where the recurrence's logarithms
// nearly cancel, the part is the oracle within a few units
// (tools/numeric/distributions/cplx_lngamma_steps_reference.py).
TEST(CplxGamma, LnGammaStepsInSamples) {
    for (const auto& c : CplxLnGammaStepsReference) {
        if (!ForThisBuild(c.Build)) continue;
        const std::string at = "LnGamma(" + std::to_string(c.X) + ", " + std::to_string(c.Y) + ")";
        ExpectStepRow(LnGamma(C(c.X, c.Y)), c.Kind, c.Re, c.Im, at);
    }
}

// Next to the zeros of ln Gamma at 1 and 2 the recurrence subtracts logarithms that add up
// to the Stirling value within a few units of its last place. Rounding each level's result
// to a double leaves relative errors of 7e-9 and 2e-8 at the points below; carried in long
// double to the end, the errors stay below 1e-9 (mpmath values and the level-rounded
// errors from tools/numeric/math/cplx_lngamma_zeros.py; the points are exact in both
// precisions).
TEST(CplxGamma, LnGammaNextToItsZeros) {
    const double step = std::ldexp(1.0, -23);
    const double tol = std::max(1e-9, 8 * TPrecisionTraits::Epsilon);
    EXPECT_TRUE(CplxClose(LnGamma(C(1 + step, 0)), -6.880945764253472e-08, 0, tol));
    EXPECT_TRUE(CplxClose(LnGamma(C(2 - 2 * step, 0)), -1.0079962211044584e-07, 0, tol));
}

TEST(CplxRounding, BothPartsAndValuesBeyondInt64) {
    struct Case { TCplx z; TCplx trunc, round, ceil, floor; };
    const Case cases[] = {
        {C(2.5, -2.5), C(2, -2), C(2, -2), C(3, -2), C(2, -3)},
        {C(3.5, 0.7), C(3, 0), C(4, 1), C(4, 1), C(3, 0)},
        {C(-0.3, 1e30), C(-0.0, 1e30), C(-0.0, 1e30), C(-0.0, 1e30), C(-1, 1e30)},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(SameParts(Trunc(c.z), c.trunc)) << c.z.Re << ", " << c.z.Im;
        EXPECT_TRUE(SameParts(Round(c.z), c.round)) << c.z.Re << ", " << c.z.Im;
        EXPECT_TRUE(SameParts(Ceil(c.z), c.ceil)) << c.z.Re << ", " << c.z.Im;
        EXPECT_TRUE(SameParts(Floor(c.z), c.floor)) << c.z.Re << ", " << c.z.Im;
    }
    EXPECT_FALSE(std::signbit(Ceil(C(-0.3, 0)).Re));  // whole results carry no negative zero
    EXPECT_FALSE(std::signbit(Trunc(C(-0.3, 0)).Re));
    EXPECT_TRUE(std::isnan(Ceil(C(NaN, 0)).Re));
    EXPECT_EQ(Floor(C(-INF, 0)).Re, -INF);
}

TEST(CplxEquality, SpecialValuesToleranceAndMixedForms) {
    struct Case { TCplx a, b; bool equal; };
    const Case exact[] = {
        {C(1, NaN), C(NaN, 5), true},  {C(INF, 0), C(0, -INF), true}, {C(NaN, INF), C(INF, 0), false},
        {C(INF, 0), C(NaN, 0), false}, {C(1, 2), C(1, 2), true},      {C(1, 2), C(1, 2.5), false},
        {C(1, 2), C(INF, 2), false},
    };
    for (const auto& c : exact) EXPECT_EQ(IsEqual(c.a, c.b), c.equal) << c.a.Re << "," << c.a.Im;
    EXPECT_TRUE(IsEqual(C(1, 2), C(1.05, 2), 0.1));
    EXPECT_FALSE(IsEqual(C(1, 2), C(1.05, 2.2), 0.1));
    EXPECT_TRUE(IsEqual(C(NaN, 0), C(0, NaN), 0.1));

    EXPECT_TRUE(IsEqual(C(3, 0), 3.0));
    EXPECT_FALSE(IsEqual(C(3, 1e-30), 3.0));
    EXPECT_TRUE(IsEqual(C(NaN, 1), std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(IsEqual(C(NaN, 1), 1.0));
    EXPECT_TRUE(IsEqual(C(1, -INF), std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(IsEqual(C(1, 0), std::numeric_limits<double>::infinity()));
    EXPECT_TRUE(IsEqual(3.0, C(3, 0)));
    EXPECT_TRUE(IsEqual(-std::numeric_limits<double>::infinity(), C(0, INF)));
    EXPECT_FALSE(IsEqual(std::numeric_limits<double>::quiet_NaN(), C(INF, 0)));

    EXPECT_TRUE(IsNan(C(1, NaN)));
    EXPECT_FALSE(IsNan(C(1, INF)));
    EXPECT_TRUE(IsInfinite(C(-INF, 0)));
    EXPECT_TRUE(IsNanOrInf(C(0, NaN)));
    EXPECT_FALSE(IsNanOrInf(C(1, 2)));
}

TEST(CplxOrder, MagnitudeThenPhase) {
    EXPECT_TRUE(IsGreater(C(0, 1), C(1, 0)));
    EXPECT_TRUE(IsGreater(-2.0, C(2, 0)));
    EXPECT_TRUE(IsLess(C(1, -1), C(-1, 1)));
    EXPECT_TRUE(IsGreater(C(3, 0), C(0, 2)));  // magnitude decides first
    EXPECT_TRUE(IsLess(C(2, 0), -2.0));
    EXPECT_TRUE(IsLess(2.0, C(0, -3)));
    const TCplx a = C(1.5, -0.5);
    EXPECT_TRUE(IsGreaterOrEqual(a, a));
    EXPECT_TRUE(IsLessOrEqual(a, a));
    EXPECT_FALSE(IsGreater(a, a));
    EXPECT_FALSE(IsLess(a, a));
    EXPECT_TRUE(IsGreaterOrEqual(C(3, 0), 3.0));
    EXPECT_TRUE(IsLessOrEqual(3.0, C(3, 0)));
    EXPECT_FALSE(IsGreaterOrEqual(C(1, 0), 2.0));

    EXPECT_TRUE(C(0, 1) > C(1, 0));
    EXPECT_TRUE(C(1, 0) < C(0, 1));
    EXPECT_TRUE(S(-2) > C(2, 0));
    EXPECT_TRUE(C(2, 0) < S(-2));
    EXPECT_TRUE(C(2, 0) >= S(2));
    EXPECT_TRUE(S(2) <= C(2, 0));
    EXPECT_FALSE(C(2, 0) > S(2));

    // Points of equal magnitude sort by rising angle from -pi; ties in magnitude with
    // the zones 1..4: (-, -), (+, -), (+, +), (-, +).
    std::vector<TCplx> ring = {C(0, 5), C(-5, 0), C(5, 0), C(0, -5), C(-3, -4), C(3, 4), C(3, -4), C(-3, 4)};
    std::sort(ring.begin(), ring.end());
    const std::vector<TCplx> expected = {C(-3, -4), C(0, -5), C(3, -4), C(5, 0), C(3, 4), C(0, 5), C(-3, 4), C(-5, 0)};
    for (size_t k = 0; k < ring.size(); ++k) {
        EXPECT_TRUE(SameParts(ring[k], expected[k])) << k << ": (" << ring[k].Re << ", " << ring[k].Im << ")";
        if (k > 0) {
            EXPECT_TRUE(IsAfterInPhase(expected[k], expected[k - 1]));
            EXPECT_TRUE(IsBeforeInPhase(expected[k - 1], expected[k]));
        }
    }
}

// Squared magnitudes that overflow, or fall below the normal range, round alike (to INF
// or to 0): the magnitudes still decide before the phase does. Each pair lies in phase
// against its order of magnitude.
// Squared magnitudes below the normal range that differ order the values as they are: each
// |A| here is below |B| (exact fractions), though by less than the rounding of a double sum of
// the scaled squares.
TEST(CplxOrder, DifferentSubnormalKeysKeepTheirOrder) {
    if constexpr (sizeof(TSample) == sizeof(double)) {
        const double rows[][3] = {{1.2109047453991267e-155, 4.2629790591438892e-156, 1.2837523931884673e-155},
                                  {9.0101376929450132e-156, 3.7090327073579578e-156, 9.7436905159225781e-156},
                                  {6.7642497964620467e-156, 1.3167075899326357e-155, 1.4802937649249147e-155}};
        for (const auto& r : rows) {
            const TCplx a = C(r[0], r[1]), b = C(r[2], 0);
            EXPECT_FALSE(IsGreater(a, b)) << r[0];
            EXPECT_TRUE(IsLess(a, b)) << r[0];
            EXPECT_TRUE(IsGreater(b, a)) << r[0];
        }
    }
}

TEST(CplxOrder, MagnitudesWhoseSquaresLeaveTheRange) {
    const double big = double(std::numeric_limits<TSample>::max()) / 4;
    const double tiny = double(std::numeric_limits<TSample>::min()) * 4;
    struct Case { double AX, AY, BX, BY; };  // |A| < |B|
    const Case cases[] = {{0, big / 2, big, 0}, {big / 2, big / 2, -big, 0}, {0, tiny, 2 * tiny, 0},
                          {tiny, tiny, 0, 3 * tiny}, {-big / 3, 0, 0, -big / 2}};
    for (const Case& c : cases) {
        const TCplx a = C(c.AX, c.AY), b = C(c.BX, c.BY);
        SCOPED_TRACE(std::to_string(c.AX) + ", " + std::to_string(c.AY) + " vs " + std::to_string(c.BX) + ", " +
                     std::to_string(c.BY));
        EXPECT_TRUE(IsLess(a, b));
        EXPECT_FALSE(IsGreater(a, b));
        EXPECT_TRUE(IsGreater(b, a));
        EXPECT_FALSE(IsLess(b, a));
        EXPECT_TRUE(IsLessOrEqual(a, b));
        EXPECT_FALSE(IsGreaterOrEqual(a, b));
    }
    EXPECT_TRUE(IsGreater(C(big, 0), big / 2));
    EXPECT_TRUE(IsLess(tiny, C(0, -2 * tiny)));
}

}  // namespace test_cplx_math
}  // namespace
