#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include "numeric/core/precision_traits.h"
#include "numeric/math/cplx_math.h"
#include "numeric/math/scalar_math.h"
#include "platform/exceptions.h"

namespace {
namespace test_scalar_math {

namespace {

// The gamma family works on double in both builds; references are correctly rounded
// values (mpmath), so a few units in the last place is the bound.
constexpr double DoubleTol = 16 * std::numeric_limits<double>::epsilon();
const double DInf = std::numeric_limits<double>::infinity();
const double DNaN = std::numeric_limits<double>::quiet_NaN();

::testing::AssertionResult RelClose(double actual, double expected, double tol) {
    if (std::isnan(expected) ? std::isnan(actual) : actual == expected) return ::testing::AssertionSuccess();
    const double err = std::fabs(actual - expected);
    if (std::isfinite(expected) && err <= tol * std::fabs(expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << actual << ", expected " << expected << " (rel err "
                                         << err / std::fabs(expected) << ")";
}

}  // namespace

TEST(GammaFamily, MatchesReferenceValues) {
    struct Case { double x, gamma; };
    // Reference: mpmath.gamma at 40 digits, rounded to double.
    const Case cases[] = {
        {0.5, 1.772453850905516},          {1.5, 0.886226925452758},
        {2.75, 1.6083594219855457},        {-0.5, -3.544907701811032},
        {-1.5, 2.363271801207355},         {-2.25, -1.7428148657282527},
        {0.0078125, 127.43045641142966},   {-0.0078125, -128.584998524804},
        {1e-05, 99999.42279422555},        {12.5, 136843365.46556586},
        {13.5, 1710542068.3195732},        {20.25, 2.5604013332847648e+17},
        {100.5, 9.320963104082716e+156},   {170.5, 5.56209241456e+305},
        {-13.5, 1.360449247303171e-10},    {-20.25, -8.569032663885128e-19},
        {-150.5, -4.478447658150641e-264}, {3.0, 2.0},
        {7.0, 720.0},                      {1024.5, DInf},
    };
    for (const auto& c : cases) EXPECT_TRUE(RelClose(Gamma(c.x), c.gamma, DoubleTol)) << "Gamma(" << c.x << ")";
}

TEST(GammaFamily, LnGammaMatchesReferenceValues) {
    struct Case { double x, lngamma; };
    // Reference: mpmath.loggamma at 40 digits (real part), rounded to double.
    const Case cases[] = {
        {0.5, 0.5723649429247001},      {1.5, -0.12078223763524522},   {2.75, 0.47521466691493713},
        {-0.5, 1.2655121234846454},     {-1.5, 0.860047015376481},     {-2.25, 0.5555015450206475},
        {0.0078125, 4.847570775881665}, {-0.0078125, 4.856590152781422}, {1e-05, 11.512919692895826},
        {12.5, 18.734347511936445},     {13.5, 21.2600761562447},      {20.25, 40.08411059791735},
        {33.5, 83.30242550295006},      {34.5, 86.81397094178108},     {100.5, 361.4355404677776},
        {-33.5, -85.66924105593168},    {-34.5, -89.21020037996898},   {-100.25, -363.4009232278215},
        {1e6, 12815504.569147611},      {1e12, 26631021115915.652},    {1e300, 6.897755278982137e+302},
        {1.0078125, -0.0044594880379522995}, {0.9921875, 0.004559888861804559},
        {2.0078125, 0.00332265240410265}, {3.0, 0.6931471805599453},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(RelClose(LnGamma(c.x), c.lngamma, DoubleTol)) << "LnGamma(" << c.x << ")";
}

TEST(GammaFamily, PolesSignsAndSpecialValues) {
    EXPECT_EQ(Gamma(0.0), -DInf);
    EXPECT_EQ(Gamma(-1.0), DInf);
    EXPECT_EQ(Gamma(-2.0), -DInf);
    EXPECT_EQ(Gamma(5.0), 24.0);
    EXPECT_TRUE(std::isnan(Gamma(DNaN)));
    EXPECT_TRUE(RelClose(Gamma(0.5), std::sqrt(M_PI), DoubleTol));
    EXPECT_TRUE(RelClose(Gamma(-0.5), -2 * std::sqrt(M_PI), DoubleTol));

    // ln |Gamma| at a pole is +INF.
    EXPECT_EQ(LnGamma(0.0), DInf);
    EXPECT_EQ(LnGamma(-3.0), DInf);
    EXPECT_EQ(LnGamma(1.0), 0.0);
    EXPECT_EQ(LnGamma(2.0), 0.0);
    EXPECT_EQ(LnGamma(3e305), DInf);
    EXPECT_TRUE(std::isnan(LnGamma(DNaN)));

    struct SignCase { double x; int sign; };
    const SignCase signs[] = {{0.0, -1}, {-0.5, -1}, {-1.0, 1}, {-1.5, 1}, {-2.5, -1}, {2.5, 1}, {-1e300, -1}};
    for (const auto& c : signs) EXPECT_EQ(GammaSign(c.x), c.sign) << "GammaSign(" << c.x << ")";
}

TEST(GammaFamily, FactorialTableAndRange) {
    EXPECT_EQ(Factorial(0), 1.0);
    EXPECT_EQ(Factorial(1), 1.0);
    EXPECT_EQ(Factorial(10), 3628800.0);
    EXPECT_EQ(Factorial(20), 2432902008176640000.0);
    // 30! = 265252859812191058636308480000000; the table rounds at every step.
    EXPECT_TRUE(RelClose(Factorial(30), 2.6525285981219107e+32, DoubleTol));
    EXPECT_EQ(Factorial(30), FactorialTable[30]);
    EXPECT_EQ(Factorial(31), Gamma(32));
    EXPECT_TRUE(RelClose(Factorial(31), 8.222838654177922e+33, DoubleTol));
    EXPECT_TRUE(RelClose(Factorial(170), 7.257415615307999e+306, DoubleTol));
    EXPECT_EQ(Factorial(171), DInf);
    // The library's NaN, with its sign bit, as it would be stored.
    EXPECT_TRUE(std::isnan(Factorial(-1)) && std::signbit(Factorial(-1)));
    EXPECT_TRUE(std::isnan(ArcSech(-1)) && std::signbit(ArcSech(-1)));
    for (int k = 1; k <= 30; ++k) EXPECT_EQ(FactorialTable[k], static_cast<double>(static_cast<long double>(FactorialTable[k - 1]) * k));
}

// ---------------------------------------------------------------------------
// Reference table (tools/numeric/math/scalar_reference.py): mpmath values, cross-checked there
// against numpy / scipy.special. Arguments are float32 values, so both builds see the
// same arguments; results are checked to a few units in the last place of TSample.

namespace {

struct RealCase { const char* Name; double X; double Expected; };
struct Real2Case { const char* Name; double A; double B; double Expected; };
struct CplxCase { const char* Name; double X, Y, Re, Im; };
struct Cplx2Case { const char* Name; double AX, AY, BX, BY, Re, Im; };

#include "tests/data/numeric/math/scalar_reference.inc"

constexpr double SampleTol = 16 * TPrecisionTraits::Epsilon;

using Real1Fn = TSample (*)(TSample);
using Real2Fn = TSample (*)(TSample, TSample);

Real1Fn FindReal1(const std::string& name) {
    static const std::pair<const char*, Real1Fn> fns[] = {
        {"Sin", Sin}, {"Cos", Cos}, {"Tan", Tan}, {"Cot", Cot}, {"Sec", Sec}, {"Csc", Csc},
        {"ArcSin", ArcSin}, {"ArcCos", ArcCos}, {"ArcTan", ArcTan}, {"ArcCot", ArcCot},
        {"ArcSec", ArcSec}, {"ArcCsc", ArcCsc}, {"Sinh", Sinh}, {"Cosh", Cosh}, {"Tanh", Tanh},
        {"Coth", Coth}, {"Sech", Sech}, {"Csch", Csch}, {"ArcSinh", ArcSinh}, {"ArcCosh", ArcCosh},
        {"ArcTanh", ArcTanh}, {"ArcCoth", ArcCoth}, {"ArcSech", ArcSech}, {"ArcCsch", ArcCsch},
        {"Exp", Exp}, {"Exp2", Exp2}, {"Exp10", Exp10}, {"Ln", Ln}, {"Log2", Log2}, {"Log10", Log10},
        {"DegToRad", DegToRad}, {"RadToDeg", RadToDeg},
    };
    for (const auto& [n, f] : fns)
        if (name == n) return f;
    return nullptr;
}

Real2Fn FindReal2(const std::string& name) {
    static const std::pair<const char*, Real2Fn> fns[] = {
        {"ArcTan2", ArcTan2}, {"Pythag", Pythag}, {"LogN", LogN}, {"Rem", Rem}};
    for (const auto& [n, f] : fns)
        if (name == n) return f;
    return nullptr;
}

}  // namespace

TEST(ScalarReference, RealFunctionsOfTheSampleType) {
    for (const auto& c : RealReference) {
        const Real1Fn f = FindReal1(c.Name);
        ASSERT_NE(f, nullptr) << c.Name;
        EXPECT_TRUE(RelClose(f(static_cast<TSample>(c.X)), static_cast<TSample>(c.Expected), SampleTol))
            << c.Name << "(" << c.X << ")";
    }
    for (const auto& c : Real2Reference) {
        const Real2Fn f = FindReal2(c.Name);
        ASSERT_NE(f, nullptr) << c.Name;
        EXPECT_TRUE(RelClose(f(static_cast<TSample>(c.A), static_cast<TSample>(c.B)),
                             static_cast<TSample>(c.Expected), SampleTol))
            << c.Name << "(" << c.A << ", " << c.B << ")";
    }
}

// Sine, cosine and tangent are formed in extended precision and rounded once: at these
// arguments the double functions of the C library are one unit off in the last place
// (tools/numeric/math/trig_rounding_reference.py).
namespace {
struct TrigRoundingCase { const char* Name; double X; double Double; double Single; };
#include "tests/data/numeric/math/trig_rounding_reference.inc"
}  // namespace

TEST(ScalarReference, SineCosineAndTangentRoundOnceFromExtendedPrecision) {
    for (const auto& c : TrigRoundingReference) {
        const TSample expected = sizeof(TSample) == sizeof(double) ? static_cast<TSample>(c.Double)
                                                                    : static_cast<TSample>(c.Single);
        EXPECT_EQ(FindReal1(c.Name)(static_cast<TSample>(c.X)), expected) << c.Name << "(" << c.X << ")";
    }
}

TEST(ScalarReference, GammaAndPowersInDouble) {
    for (const auto& c : DoubleReference) {
        const double v = std::string(c.Name) == "Gamma" ? Gamma(c.X) : LnGamma(c.X);
        EXPECT_TRUE(RelClose(v, c.Expected, DoubleTol)) << c.Name << "(" << c.X << ")";
    }
    for (const auto& c : Double2Reference) {
        const double v = std::string(c.Name) == "Power" ? Power(c.A, c.B) : IntPower(c.A, static_cast<int>(c.B));
        EXPECT_TRUE(RelClose(v, c.Expected, DoubleTol)) << c.Name << "(" << c.A << ", " << c.B << ")";
    }
}

// Exp, Exp2, Exp10 and Power form 2^t in extended precision by its integer and
// fractional parts; ArcSin and ArcCos keep their digits next to |X| = 1
// (tools/numeric/math/scalar_forms_reference.py). The arguments are doubles: the single
// build has no such arguments.
namespace {
struct ExpSplitCase { const char* Name; double A, B, Split, Exact; };
struct ArcNearOneCase { const char* Name; double X, Expected; };
#include "tests/data/numeric/math/scalar_forms_reference.inc"
}  // namespace

TEST(ScalarReference, ExponentialsByTheSplitOfTwoToTheT) {
    if (TPrecisionTraits::Single) GTEST_SKIP() << "arguments of the double build";
    for (const auto& c : ExpSplitReference) {
        const std::string name = c.Name;
        const double v = name == "Power" ? Power(c.A, c.B)
                         : name == "Exp" ? double(Exp(TSample(c.A)))
                         : name == "Exp2" ? double(Exp2(TSample(c.A)))
                                          : double(Exp10(TSample(c.A)));
        EXPECT_EQ(v, c.Split) << name << "(" << c.A << ", " << c.B << ")";
        // Never more than one unit in the last place from the correctly rounded value.
        EXPECT_LE(std::fabs(v - c.Exact), std::nextafter(c.Exact, DInf) - c.Exact) << name << "(" << c.A << ")";
    }
    // The limits where 2^t leaves the range: the split would give INF - INF there.
    EXPECT_EQ(Exp(-INF), 0);
    EXPECT_EQ(Exp(INF), INF);
    EXPECT_EQ(Exp10(-INF), 0);
    EXPECT_EQ(Exp2(INF), INF);
    EXPECT_EQ(Power(2, -DInf), 0);
    EXPECT_EQ(Power(DInf, 2), DInf);
    EXPECT_EQ(Power(0.5, DInf), 0);
    EXPECT_EQ(Exp(static_cast<TSample>(1e30)), INF);
    EXPECT_EQ(Exp(static_cast<TSample>(-1e30)), 0);
    EXPECT_TRUE(std::isnan(Exp(std::numeric_limits<TSample>::quiet_NaN())));
}

// The hyperbolic functions are formed from e = e^X of the split, in extended precision,
// Log10 from Log2, and the inverse functions by their written forms away from the places
// where those cancel (tools/numeric/math/hyperbolic_forms_reference.py): each row is a
// value of that form that the correctly rounded function would not give.
namespace {
struct HyperbolicFormCase { const char* Name; double X, Form, Exact; };
struct ComplexFormCase { const char* Name; double X, Y, Re, Im, ExactRe, ExactIm; };
#include "tests/data/numeric/math/hyperbolic_forms_reference.inc"
}  // namespace

TEST(ScalarReference, HyperbolicFunctionsFromTheExponential) {
    if (TPrecisionTraits::Single) GTEST_SKIP() << "arguments of the double build";
    const std::map<std::string, TSample (*)(TSample)> f = {
        {"Sinh", Sinh}, {"Cosh", Cosh}, {"Tanh", Tanh}, {"Coth", Coth},
        {"Sech", Sech}, {"Csch", Csch}, {"Log10", Log10}, {"ArcSinh", ArcSinh}, {"ArcCosh", ArcCosh},
        {"ArcTanh", ArcTanh}, {"ArcSin", ArcSin}, {"ArcCos", ArcCos}, {"ArcSec", ArcSec}, {"ArcCsc", ArcCsc},
        {"ArcCoth", ArcCoth}, {"ArcSech", ArcSech}, {"ArcCsch", ArcCsch},
    };
    for (const auto& c : HyperbolicFormReference) {
        const double v = f.at(c.Name)(TSample(c.X));
        EXPECT_EQ(v, c.Form) << c.Name << "(" << c.X << ")";
        EXPECT_LE(std::fabs(v - c.Exact), std::fabs(std::nextafter(c.Exact, DInf) - c.Exact)) << c.Name << "(" << c.X << ")";
    }
}

// The complex Sin, Cos, Sinh, Cosh and Exp are their products as written in double, the
// hyperbolic factors from e = e^x as (e + 1/e)/2 and (e - 1/e)/2.
TEST(ScalarReference, ComplexFunctionsFromTheRealExponential) {
    if (TPrecisionTraits::Single) GTEST_SKIP() << "arguments of the double build";
    const std::map<std::string, TCplx (*)(const TCplx&)> f = {
        {"Sin", Sin}, {"Cos", Cos}, {"Sinh", Sinh}, {"Cosh", Cosh}, {"Exp", Exp},
    };
    for (const auto& c : ComplexFormReference) {
        const TCplx v = f.at(c.Name)(TCplx{TSample(c.X), TSample(c.Y)});
        EXPECT_EQ(v.Re, c.Re) << c.Name << "(" << c.X << ", " << c.Y << ")";
        EXPECT_EQ(v.Im, c.Im) << c.Name << "(" << c.X << ", " << c.Y << ")";
    }
}

// At 0 the written forms hold whatever the sign of the zero; next to it, where they
// cancel, the values keep their digits.
TEST(HyperbolicFunctions, ZeroAndTheCancellationBand) {
    const TSample z = 0, nz = -z, tiny = static_cast<TSample>(1e-30);
    EXPECT_FALSE(std::signbit(Sinh(nz)));
    EXPECT_FALSE(std::signbit(Tanh(nz)));
    EXPECT_FALSE(std::signbit(ArcSinh(nz)));
    EXPECT_FALSE(std::signbit(ArcTanh(nz)));
    EXPECT_EQ(ArcCsch(nz), -INF);  // the limit from below; the written form gives NaN
    EXPECT_EQ(ArcCsch(z), INF);
    EXPECT_EQ(Coth(nz), INF);
    EXPECT_EQ(Csch(nz), INF);
    EXPECT_EQ(Cosh(nz), 1);
    EXPECT_EQ(Sech(nz), 1);
    struct Case { TSample (*f)(TSample); const char* name; TSample x, expected; };
    const Case cases[] = {
        {Sinh, "Sinh", tiny, tiny},      {Sinh, "Sinh", -tiny, -tiny},   {Tanh, "Tanh", tiny, tiny},
        {Coth, "Coth", -tiny, 1 / -tiny}, {Csch, "Csch", tiny, 1 / tiny}, {ArcSinh, "ArcSinh", -tiny, -tiny},
        {ArcTanh, "ArcTanh", tiny, tiny},
    };
    for (const auto& c : cases) EXPECT_TRUE(RelClose(c.f(c.x), c.expected, 4 * std::numeric_limits<TSample>::epsilon())) << c.name << "(" << c.x << ")";
}

// Just above the cancellation band (Sinh, Tanh, ArcSinh: |X| in [2^-10, 2^-9), ArcTanh
// [2^-11, 2^-9); Coth and Csch, which divide by the cancelled value, keep 2^-9) the
// written forms stay within a unit in the last place, so they are kept there: the value is
// the form's, e from the 2^t split of Exp, all in extended precision and rounded once, and
// not the library's correctly rounded one (which it differs from for about a tenth of the
// arguments).
TEST(HyperbolicFunctions, WrittenFormsJustAboveTheCancellationBand) {
    if (TPrecisionTraits::Single) GTEST_SKIP() << "the band of the double build";
    using LD = long double;
    const LD log2e = 1.44269504088896340735992468100189214L, ln2 = 0.693147180559945309417232121458176568L;
    const auto e = [&](double x) {
        const LD t = LD(x) * log2e, n = std::nearbyint(t);
        return std::scalbln(std::expm1((t - n) * ln2) + 1, static_cast<long>(n));
    };
    struct Case {
        const char* name;
        TSample (*f)(TSample);
        LD (*exact)(LD);
        double low;
        std::function<LD(double)> form;
    };
    const Case cases[] = {
        {"Sinh", Sinh, [](LD x) { return std::sinh(x); }, 0x1p-10, [&](double x) { const LD v = e(x); return (v - 1 / v) / 2; }},
        {"Tanh", Tanh, [](LD x) { return std::tanh(x); }, 0x1p-10,
         [&](double x) { const LD v = e(x); return (v - 1 / v) / (v + 1 / v); }},
        {"ArcSinh", ArcSinh, [](LD x) { return std::asinh(x); }, 0x1p-10,
         [](double x) { return std::log(LD(x) + std::sqrt(LD(x) * x + 1)); }},
        {"ArcTanh", ArcTanh, [](LD x) { return std::atanh(x); }, 0x1p-11,
         [](double x) { return std::log((1 + LD(x)) / (1 - LD(x))) / 2; }},
    };
    for (const auto& c : cases) {
        int differs = 0;
        for (int i = 0; i < 400; ++i) {
            const double x = (i % 2 ? -1 : 1) * c.low * (1 + (i + 0.5) / 400 * (0x1p-9 / c.low - 1));
            const double v = c.f(TSample(x)), exact = static_cast<double>(c.exact(x));
            EXPECT_EQ(v, static_cast<double>(c.form(x))) << c.name << "(" << x << ")";
            EXPECT_LE(std::fabs(v - exact), std::fabs(std::nextafter(exact, DInf) - exact)) << c.name << "(" << x << ")";
            differs += v != exact;
        }
        EXPECT_GT(differs, 0) << c.name;
    }
}

TEST(ScalarReference, ArcSineAndCosineKeepTheirDigitsNextToOne) {
    if (TPrecisionTraits::Single) GTEST_SKIP() << "arguments of the double build";
    for (const auto& c : ArcNearOneReference) {
        const double v = std::string(c.Name) == "ArcCos" ? ArcCos(TSample(c.X)) : ArcSin(TSample(c.X));
        EXPECT_TRUE(RelClose(v, c.Expected, 4 * std::numeric_limits<double>::epsilon())) << c.Name << "(" << c.X << ")";
    }
}

// ArcSin, ArcCsc and the sides of ArcCos and ArcSec next to X = -1 keep their written
// forms up to |X| = 1: there they stay within a few units of the last place, and a factored
// root would give other last digits (tools/numeric/math/arc_written_forms_reference.py).
namespace {
struct ArcWrittenFormCase { const char* Name; double X, Form, Factored; };
#include "tests/data/numeric/math/arc_written_forms_reference.inc"
}  // namespace

TEST(ScalarReference, ArcFunctionsKeepTheirWrittenFormsNextToOne) {
    if (TPrecisionTraits::Single) GTEST_SKIP() << "arguments of the double build";
    const std::map<std::string, TSample (*)(TSample)> f = {
        {"ArcSin", ArcSin}, {"ArcCos", ArcCos}, {"ArcSec", ArcSec}, {"ArcCsc", ArcCsc}};
    for (const auto& c : ArcWrittenFormReference)
        EXPECT_EQ(double(f.at(c.Name)(TSample(c.X))), c.Form) << c.Name << "(" << c.X << ")";
    // The ends themselves.
    EXPECT_EQ(ArcSin(1), Pi / 2);
    EXPECT_EQ(ArcSin(-1), -Pi / 2);
    EXPECT_EQ(ArcCos(-1), Pi);
    EXPECT_EQ(ArcSec(-1), Pi);
    EXPECT_EQ(ArcCsc(1), Pi / 2);
    EXPECT_EQ(ArcCsc(-1), -Pi / 2);
}

TEST(HyperbolicFunctions, LargeArgumentsGiveLimitsNotNaN) {
    struct Case { TSample (*f)(TSample); const char* name; TSample x; TSample expected; };
    const TSample big = static_cast<TSample>(6000), medium = static_cast<TSample>(3000);
    const Case cases[] = {
        {Tanh, "Tanh", big, 1},     {Tanh, "Tanh", -big, -1},   {Coth, "Coth", big, 1},
        {Coth, "Coth", -big, -1},   {Sech, "Sech", big, 0},     {Sech, "Sech", -big, 0},
        {Csch, "Csch", big, 0},     {Csch, "Csch", -big, 0},    {Tanh, "Tanh", medium, 1},
        {Tanh, "Tanh", -medium, -1}, {Coth, "Coth", -medium, -1}, {Sech, "Sech", -medium, 0},
        {Csch, "Csch", -medium, 0}, {Tanh, "Tanh", INF, 1},     {Tanh, "Tanh", -INF, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(c.f(c.x), c.expected) << c.name << "(" << c.x << ")";
    // ArcSinh and ArcCsch are odd: a large negative argument does not cancel to ln 0.
    EXPECT_EQ(ArcSinh(static_cast<TSample>(-1e30)), -ArcSinh(static_cast<TSample>(1e30)));
    EXPECT_TRUE(std::isfinite(ArcSinh(-std::numeric_limits<TSample>::max())));
    EXPECT_EQ(ArcCsch(static_cast<TSample>(-1e-30)), -ArcCsch(static_cast<TSample>(1e-30)));
    EXPECT_EQ(Coth(0), INF);
    EXPECT_EQ(Csch(0), INF);
}

TEST(ElementaryFunctions, DomainEdges) {
    EXPECT_TRUE(std::isnan(ArcSin(static_cast<TSample>(1.5))));
    EXPECT_TRUE(std::isnan(ArcCos(static_cast<TSample>(-1.5))));
    EXPECT_TRUE(std::isnan(ArcSec(static_cast<TSample>(0.5))));
    EXPECT_TRUE(std::isnan(ArcSec(0)));
    EXPECT_TRUE(std::isnan(ArcCosh(static_cast<TSample>(0.5))));
    EXPECT_TRUE(std::isnan(Ln(-1)));
    EXPECT_EQ(Ln(0), -INF);
    EXPECT_EQ(ArcTanh(1), INF);
    EXPECT_EQ(ArcCoth(-1), -INF);
    EXPECT_EQ(ArcSin(1), HalfPi);
    EXPECT_EQ(ArcCot(0), HalfPi);
    EXPECT_GT(ArcCot(-INF), 3);  // in (0, pi): the far left end is pi
    EXPECT_EQ(ArcTan2(0, -1), Pi);
    EXPECT_EQ(ArcTan2(static_cast<TSample>(-0.0), -1), Pi);  // in (-pi, pi]
    EXPECT_EQ(ArcTan2(static_cast<TSample>(-0.0), static_cast<TSample>(-0.0)), Pi);
    EXPECT_EQ(Exp(-INF), 0);
    EXPECT_EQ(Exp(1000), INF);
}

TEST(Powers, SpecialCases) {
    struct Case { double base, exponent, expected; };
    const Case power[] = {
        {0, 0, 1}, {0, -2, DInf}, {0, 3, 0}, {-8, 0, 1}, {DNaN, 0, 1}, {2, 10, 1024}, {4, 0.5, 2},
    };
    for (const auto& c : power) EXPECT_EQ(Power(c.base, c.exponent), c.expected) << c.base << "^" << c.exponent;
    EXPECT_TRUE(std::isnan(Power(-8, 1.0 / 3)));
    EXPECT_TRUE(std::isnan(Power(-2, 2)));  // a negative base always goes through its logarithm
    EXPECT_EQ(IntPower(2, -3), 0.125);
    EXPECT_EQ(IntPower(0, 0), 1);
    EXPECT_EQ(IntPower(-2, 5), -32);
    EXPECT_EQ(IntPower(0, -1), DInf);
    EXPECT_EQ(IntPower(2, std::numeric_limits<int>::lowest()), 0);
    EXPECT_EQ(IntPower(1, std::numeric_limits<int>::lowest()), 1);

    EXPECT_EQ(Pythag(3, 4), 5);
    EXPECT_EQ(Pythag(0, 0), 0);
    EXPECT_EQ(Pythag(-5, 0), 5);
    const TSample big = std::numeric_limits<TSample>::max() / 2;
    EXPECT_TRUE(std::isfinite(Pythag(big, big)));
}

TEST(Rounding, CeilFloorTruncAndFrac) {
    struct Case { TSample x; int64_t ceil, floor; };
    const int64_t indefinite = std::numeric_limits<int64_t>::lowest();
    const Case cases[] = {
        {static_cast<TSample>(2.1), 3, 2},   {static_cast<TSample>(-2.1), -2, -3}, {2, 2, 2},
        {static_cast<TSample>(-0.5), 0, -1}, {0, 0, 0}, {NaN, indefinite, indefinite},
        {INF, indefinite, indefinite},       {-INF, indefinite, indefinite},
        {static_cast<TSample>(1e30), indefinite, indefinite},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Ceil(c.x), c.ceil) << "Ceil(" << c.x << ")";
        EXPECT_EQ(Floor(c.x), c.floor) << "Floor(" << c.x << ")";
    }
    double frac = 0;
    EXPECT_EQ(TruncAndFrac(static_cast<TSample>(-2.75), frac), -2);
    EXPECT_EQ(frac, -0.75);
    EXPECT_EQ(TruncAndFrac(static_cast<TSample>(7.5), frac), 7);
    EXPECT_EQ(frac, 0.5);
    EXPECT_EQ(TruncAndFrac(NaN, frac), indefinite);
    EXPECT_TRUE(std::isnan(frac));
    // Frac = X - T keeps an infinite X.
    for (const TSample x : {INF, -INF}) {
        EXPECT_EQ(TruncAndFrac(x, frac), indefinite);
        EXPECT_EQ(frac, x);
    }
}

TEST(Rounding, RemainderAngleSignAndLimit) {
    EXPECT_EQ(Rem(-7, 3), -1);
    EXPECT_EQ(Rem(7, -3), 1);
    EXPECT_EQ(Rem(static_cast<TSample>(7.5), 2), static_cast<TSample>(1.5));
    EXPECT_TRUE(std::isnan(Rem(1, 0)));

    if constexpr (!TPrecisionTraits::Single) {
        // The double pi lies just below the true pi, so +-pi stay as they are.
        EXPECT_EQ(FixAngle(Pi), Pi);
        EXPECT_EQ(FixAngle(-Pi), -Pi);
    } else {
        // The single pi lies just above it and wraps to the other end.
        EXPECT_NEAR(std::fabs(FixAngle(Pi)), M_PI, 4 * TPrecisionTraits::Epsilon);
    }
    EXPECT_EQ(FixAngle(static_cast<TSample>(0.5)), static_cast<TSample>(0.5));
    EXPECT_NEAR(FixAngle(4), 4 - 2 * M_PI, 4 * TPrecisionTraits::Epsilon);
    EXPECT_NEAR(FixAngle(7), 7 - 2 * M_PI, 8 * TPrecisionTraits::Epsilon);
    EXPECT_NEAR(FixAngle(-100), -100 + 32 * M_PI, 128 * TPrecisionTraits::Epsilon);

    EXPECT_EQ(CopySign(3, static_cast<TSample>(-0.0)), 3);
    EXPECT_EQ(CopySign(-3, 2), 3);
    EXPECT_EQ(CopySign(3, -2), -3);

    TSample x = 5;
    Limit(x, 0, 3);
    EXPECT_EQ(x, 3);
    x = -1;
    Limit(x, 0, 3);
    EXPECT_EQ(x, 0);
    x = 2;
    Limit(x, 0, 3);
    EXPECT_EQ(x, 2);
}

TEST(IntegerFunctions, GcdLcmPowersOfTwoAndSigns) {
    EXPECT_EQ(Gcd(-12, 18), 6);
    EXPECT_EQ(Gcd(5, 0), 5);
    EXPECT_EQ(Gcd(0, 0), 0);
    EXPECT_EQ(Gcd(0, -7), 7);
    EXPECT_EQ(Lcm(4, 6), 12);
    EXPECT_EQ(Lcm(7, 5), 35);
    EXPECT_EQ(Lcm(0, 9), 0);
    EXPECT_EQ(Lcm(0, 0), 0);  // 0 when either is 0

    struct Case { int n, ceil, floor; };
    const Case cases[] = {{0, 2, 1}, {1, 2, 1}, {2, 2, 2}, {3, 4, 2}, {1024, 1024, 1024}, {1025, 2048, 1024},
                          {-5, 2, 1}, {1 << 30, 1 << 30, 1 << 30}, {std::numeric_limits<int>::max(), 0, 1 << 30}};
    for (const auto& c : cases) {
        if (c.n <= (1 << 30)) {
            EXPECT_EQ(CeilPowerOfTwo(c.n), c.ceil) << c.n;
        }
        EXPECT_EQ(FloorPowerOfTwo(c.n), c.floor) << c.n;
    }
    EXPECT_THROW(CeilPowerOfTwo((1 << 30) + 1), EIntOverflow);

    EXPECT_EQ(Sgn(-3), -1);
    EXPECT_EQ(Sgn(0), 0);
    EXPECT_EQ(Sgn(2.5), 1);
    EXPECT_EQ(Sgn(-0.0), 0);
    EXPECT_EQ(Min(3, -2), -2);
    EXPECT_EQ(Max(3, -2), 3);
    int a = 1, b = 2;
    Swap(a, b);
    EXPECT_EQ(a, 2);
    TSample s = 1, t = 2;
    Swap(s, t);
    EXPECT_EQ(s, 2);
}

TEST(SpecialValues, BitTestsAndEquality) {
    EXPECT_TRUE(IsNan(DNaN));
    EXPECT_FALSE(IsNan(DInf));
    EXPECT_TRUE(IsInfinite(DInf));
    EXPECT_TRUE(IsInfinite(-DInf));
    EXPECT_FALSE(IsInfinite(DNaN));
    EXPECT_TRUE(IsNanOrInf(DNaN));
    EXPECT_TRUE(IsNanOrInf(-DInf));
    EXPECT_FALSE(IsNanOrInf(std::numeric_limits<double>::max()));
    EXPECT_TRUE(IsNan(NaN));  // the sample NaN, widened

    struct Case { TSample x, y, tol; bool equal; };
    const Case cases[] = {
        {INF, -INF, 0, true}, {NaN, NaN, 0, true},   {1, NaN, 1, false},   {NaN, 1, 1, false},
        {1, static_cast<TSample>(1.05), static_cast<TSample>(0.1), true},
        {1, INF, std::numeric_limits<TSample>::max(), false}, {INF, 1, 1, false}, {INF, NaN, 1, false},
        {1, 2, static_cast<TSample>(0.5), false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsEqual(c.x, c.y, c.tol), c.equal) << c.x << " vs " << c.y;
    EXPECT_TRUE(IsEqual(INF, -INF));
    EXPECT_TRUE(IsEqual(NaN, NaN));
    EXPECT_FALSE(IsEqual(1, NaN));
    EXPECT_TRUE(IsEqual(static_cast<TSample>(0.0), static_cast<TSample>(-0.0)));
    EXPECT_FALSE(IsEqual(1, static_cast<TSample>(1.0001)));

    volatile double zero = 0;
    volatile double q = 1 / zero;
    (void)q;
    ClearFPUExceptions();
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

TEST(Tables, PrimeTable) {
    const TIntegerArray& primes = PrimeTable();
    ASSERT_EQ(primes.size(), 1000u);
    EXPECT_EQ(primes.front(), 2);
    EXPECT_EQ(primes[1], 3);
    EXPECT_EQ(primes[999], 7919);
    EXPECT_EQ(primes[998], 7907);
    // The sum and the 100th and 500th primes are known values.
    int64_t sum = 0;
    for (int p : primes) sum += p;
    EXPECT_EQ(sum, 3682913);
    EXPECT_EQ(primes[99], 541);
    EXPECT_EQ(primes[499], 3571);
    EXPECT_TRUE(std::is_sorted(primes.begin(), primes.end()));
}

}  // namespace test_scalar_math
}  // namespace
