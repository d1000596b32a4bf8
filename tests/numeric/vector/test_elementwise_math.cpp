// Element-wise mathematics: every member in its four forms on real and complex data
// against numpy (tools/numeric/vector/arith_reference.py, branch cuts included), the checks with their
// messages, Abs/Mag, the thresholded inverse, PolarToCart and the vector kernels'
// accuracy over wide ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/core/controller.h"
#include "numeric/kernels/vmath.h"
#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/math/scalar_math.h"
#include "numeric/vector/vec.h"
#include "tests/support/arith_test_support.h"
#include "tests/support/four_forms.h"

namespace {
namespace test_elementwise_math {

using namespace arith_test;

namespace {

constexpr TSample Pad = 9;

struct TMember {
    TFourForms Forms;
    std::string RealRow;  // the kind of the member's real row: "r", or "e" for the exponentials
};

#define MEMBER(Name, Kind) TMember{FOUR_FORMS(Name), Kind}

const std::vector<TMember>& Members() {
    static const std::vector<TMember> members = {
        MEMBER(Sqr, "r"),  MEMBER(Sqrt, "r"),  MEMBER(Cbrt, "r"),  MEMBER(Ln, "r"),
        MEMBER(Log10, "r"), MEMBER(Log2, "r"),  MEMBER(Exp, "e"),   MEMBER(Exp2, "e"),
        MEMBER(Exp10, "e"), MEMBER(Inv, "r"),   MEMBER(InvSqrt, "r"), MEMBER(InvCbrt, "r"),
    };
    return members;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Against numpy

TEST(ElementwiseOracle, EveryMemberInItsFourFormsOnRealAndComplexData) {
    const int poolInUse = Controller().Pool(0).Vec->CacheUsed();
    for (const TMember& m : Members()) {
        for (const std::string& kind : {m.RealRow, std::string("c")}) {
            const TRow& input = Row("input math_" + kind);
            const TRow& expected = Row(m.Forms.Name + " " + kind);
            const std::string what = m.Forms.Name + " " + kind;
            TVec x;
            Fill(x, input);
            RunFourForms(m.Forms, x, what, [&](const TKorvane& got, int offset, const std::string& form) {
                ExpectMatches(got, expected, offset, form);
            });
        }
    }
    EXPECT_EQ(Controller().Pool(0).Vec->CacheUsed(), poolInUse) << "temporaries not returned";
}

TEST(ElementwiseOracle, MagnitudesOfRealAndComplexData) {
    for (const std::string& kind : {std::string("r"), std::string("c")}) {
        const TRow& input = Row("input math_" + kind);
        const TRow& expected = Row("Abs " + kind);
        const int n = input.Count;
        TVec x, padded, self;
        Fill(x, input);
        FillPadded(padded, input, 2, 0);
        for (bool mag : {false, true}) {
            const std::string what = (mag ? "Mag " : "Abs ") + kind;
            self.Size(3, true);
            mag ? self.Mag(x) : self.Abs(x);
            ExpectMatches(self, expected, 0, what + " (X)");

            Fill(self, input);
            mag ? self.Mag() : self.Abs();
            EXPECT_EQ(self.Length(), n);
            ExpectMatches(self, expected, 0, what + " ()");

            self.Size(n + 1);  // real Self; a complex X range gives magnitudes
            mag ? self.Mag(padded, 2, 1, n) : self.Abs(padded, 2, 1, n);
            ExpectMatches(self, expected, 1, what + " (X, XIndex, Index, Len)");
        }
    }
}

// ---------------------------------------------------------------------------------
// Branch cuts, special values and the edge cases of the members

TEST(ElementwiseValues, BranchCutsAndSpecialValues) {
    TVec v;
    v.Size(2, true);
    v.CValues()[0] = TCplx(-1, 0);
    v.CValues()[1] = TCplx(-1, -TSample(0));
    v.Ln();
    EXPECT_TRUE(v.CValues()[0] == TCplx(0, Pi));
    EXPECT_TRUE(v.CValues()[1] == TCplx(0, -Pi));

    TVec r;
    r.Size(1);
    r.Values()[0] = -1;
    r.Ln();  // real data never turns complex
    EXPECT_FALSE(r.Complex());
    EXPECT_TRUE(std::isnan(r.Values()[0]));

    v.CValues()[0] = TCplx(-4, 0);
    v.CValues()[1] = TCplx(-4, -TSample(0));
    v.Sqrt();
    EXPECT_TRUE(v.CValues()[0] == TCplx(0, 2));
    EXPECT_TRUE(v.CValues()[1] == TCplx(0, -2));

    // The complex cube root is the principal one: exp(ln(-8)/3) = 2·e^(iπ/3).
    v.CValues()[0] = TCplx(-8, 0);
    v.Cbrt(0, 1);
    EXPECT_NEAR(v.CValues()[0].Re, 1, 10 * TPrecisionTraits::Tolerance);
    EXPECT_NEAR(v.CValues()[0].Im, std::sqrt(3.0), 10 * TPrecisionTraits::Tolerance);

    // e^(iπ/2): a real part of about 6.1e-17 (single build: of the order of 1e-8).
    v.CValues()[0] = TCplx(0, HalfPi);
    v.Exp(0, 1);
    EXPECT_NEAR(v.CValues()[0].Re, 0, TPrecisionTraits::Single ? 1e-7 : 1e-16);
    EXPECT_EQ(v.CValues()[0].Im, 1);

    // Overflow in the composition: e^x·cos 0 = INF, e^x·sin 0 = INF·0 = NaN.
    v.CValues()[0] = TCplx(1000, 0);
    v.Exp(0, 1);
    EXPECT_EQ(v.CValues()[0].Re, INF);
    EXPECT_TRUE(std::isnan(v.CValues()[0].Im));

    // Log2 of (1, 2, 8) is ln(x)·log2(e): (0, 1, 3) up to rounding.
    TVec l;
    l.Size(3);
    l.Values()[0] = 1, l.Values()[1] = 2, l.Values()[2] = 8;
    l.Log2();
    EXPECT_EQ(l.Values()[0], 0);
    EXPECT_NEAR(l.Values()[1], 1, 4 * TPrecisionTraits::Epsilon);
    EXPECT_NEAR(l.Values()[2], 3, 8 * TPrecisionTraits::Epsilon);
}

TEST(ElementwiseValues, MagnitudesNeitherOverflowNorUnderflow) {
    const TSample big = std::numeric_limits<TSample>::max() / 2;
    const TSample tiny = std::numeric_limits<TSample>::min() * 4;
    TVec z, m;
    z.Size(4, true);
    z.CValues()[0] = TCplx(big, big);
    z.CValues()[1] = TCplx(tiny, -tiny);
    z.CValues()[2] = TCplx(3, 4);
    z.CValues()[3] = TCplx(-INF, NaN);
    m.Abs(z);
    EXPECT_NEAR(m.Values()[0] / big, std::sqrt(2.0), 4 * TPrecisionTraits::Epsilon);
    EXPECT_NEAR(m.Values()[1] / tiny, std::sqrt(2.0), 4 * TPrecisionTraits::Epsilon);
    EXPECT_EQ(m.Values()[2], 5);
    EXPECT_EQ(m.Values()[3], INF);
    z.Ln();
    EXPECT_NEAR(z.CValues()[0].Re, std::log(double(big)) + 0.5 * std::log(2.0), 1e-5);
}

TEST(ElementwiseValues, EmptyObjectsAndSizing) {
    TVec self, x;
    self.Sqrt();
    EXPECT_EQ(self.Length(), 0);
    x.Size(0, true);
    self.Sqrt(x);
    EXPECT_EQ(self.Length(), 0);
    EXPECT_TRUE(self.Complex());

    // A matrix takes the shape of a matrix X, and refuses a vector of another length.
    TRix m, source;
    source.Size(2, 3);
    for (int i = 0; i < 6; ++i) source.Values()[i] = TSample(i * i);
    m.Sqrt(source);
    EXPECT_EQ(m.Rows(), 2);
    EXPECT_EQ(m.Cols(), 3);
    EXPECT_EQ(m.Values()[5], 5);
    TVec v4;
    v4.Size(4);
    ExpectRaises<EKorvaneInvalidArgument>([&] { m.Exp(v4); },
                                          "TKorvane.Size: Initializing matrix with vector having different length!");

    // Abs of complex data: a real result of the same length; an empty object turns real.
    TVec c;
    c.Size(2, true);
    c.CValues()[0] = TCplx(3, 4);
    c.CValues()[1] = TCplx(0, 0);
    c.Abs();
    EXPECT_FALSE(c.Complex());
    EXPECT_EQ(c.Length(), 2);
    EXPECT_EQ(c.Values()[0], 5);
    EXPECT_EQ(c.Values()[1], 0);
    TVec e;
    e.Size(0, true);
    e.Mag();
    EXPECT_FALSE(e.Complex());
}

TEST(ElementwiseValues, InverseWithThreshold) {
    TVec r, out;
    r.Size(3);
    r.Values()[0] = 0.1f, r.Values()[1] = -0.2f, r.Values()[2] = 4;
    out.Inv(r, TSample(0.5));
    EXPECT_EQ(out.Values()[0], 2);
    EXPECT_EQ(out.Values()[1], -2);
    EXPECT_EQ(out.Values()[2], 0.25);
    r.Inv(TSample(0.5), 1, 1);
    EXPECT_EQ(r.Values()[1], -2);
    EXPECT_NEAR(r.Values()[0], 0.1, 1e-7);
    r.Inv(TSample(0.5));
    EXPECT_EQ(r.Values()[0], 2);

    // A complex element keeps its phase: (0.3, 0.4) becomes (0.6, 0.8), whose inverse is
    // (0.6, -0.8); a threshold of 0 gives the plain inverse.
    TVec c, ci;
    c.Size(2, true);
    c.CValues()[0] = TCplx(0.3f, 0.4f);
    c.CValues()[1] = TCplx(0, 2);
    ci.Size(2, true);
    ci.Inv(c, TSample(1), 0, 0, 2);
    EXPECT_NEAR(ci.CValues()[0].Re, 0.6, 1e-6);
    EXPECT_NEAR(ci.CValues()[0].Im, -0.8, 1e-6);
    EXPECT_TRUE(ci.CValues()[1] == TCplx(0, -0.5));
    c.Inv(TSample(0));
    EXPECT_NEAR(c.CValues()[0].Re, 1.2, 1e-6);
    EXPECT_NEAR(c.CValues()[0].Im, -1.6, 1e-6);

    ExpectRaises<EKorvaneInvalidArgument>([&] { c.Inv(c, TSample(1)); }, "Inv: X = Self");
    ExpectRaises<EKorvaneInvalidArgument>([&] { out.Inv(c, TSample(1), 0, 0, 2); }, "Inv: Self.Complex <> X.Complex");
}

TEST(ElementwiseValues, PolarToCart) {
    TVec a, p, self;
    a.Size(2);
    p.Size(2);
    a.Values()[0] = 2, a.Values()[1] = 3;
    p.Values()[0] = 0, p.Values()[1] = Pi;
    self.PolarToCart(a, p);
    ASSERT_TRUE(self.Complex());
    EXPECT_TRUE(self.CValues()[0] == TCplx(2, 0));
    EXPECT_NEAR(self.CValues()[1].Re, -3, 1e-6);
    EXPECT_NEAR(self.CValues()[1].Im, 0, 1e-6);

    TVec c, shortVec;
    c.Size(2, true);
    shortVec.Size(1);
    ExpectRaises<EKorvaneInvalidArgument>([&] { self.PolarToCart(c, p); }, "AmpltVec.Complex = True");
    ExpectRaises<EKorvaneInvalidArgument>([&] { self.PolarToCart(a, c); }, "PhaseVec.Complex = True");
    ExpectRaises<EKorvaneInvalidArgument>([&] { self.PolarToCart(a, shortVec); }, "AmpltVec.Length <> PhaseVec.Length");
    ExpectRaises<EKorvaneInvalidArgument>([&] { p.PolarToCart(a, p); }, "(Self = AmpltVec) or (Self = PhaseVec)");
}

// ---------------------------------------------------------------------------------
// Checks

TEST(ElementwiseChecks, MessagesOfEveryMember) {
    for (const TMember& member : Members()) {
        const TFourForms& m = member.Forms;
        SCOPED_TRACE(m.Name);
        TVec self, real, cplx, shortVec;
        self.Size(5);
        real.Size(5);
        cplx.Size(5, true);
        shortVec.Size(3);
        ExpectRaises<EKorvaneInvalidArgument>([&] { m.From(self, self); }, m.Name + ": X = Self");
        ExpectRaises<EKorvaneInvalidArgument>([&] { m.FromRange(self, self, 0, 0, 1); },
                                              "Invalid params: X is equal to Self");
        ExpectRaises<EKorvaneInvalidArgument>([&] { m.FromRange(self, cplx, 0, 0, 2); },
                                              m.Name + ": Self.Complex <> X.Complex");
        // The count comes from Self: Len -1 is 5, beyond X's 3 elements.
        ExpectRaises<EKorvaneRangeError>([&] { m.FromRange(self, shortVec, 0, 0, -1); },
                                         "X params out of range: xIndex: 0, Len: 5,X.Length: 3");
        ExpectRaises<EKorvaneRangeError>([&] { m.FromRange(self, real, 0, 4, 2); },
                                         "Self params out of range: Index: 4, Len: 2,Length: 5");
        ExpectRaises<EKorvaneRangeError>([&] { m.Range(self, -1, 2); },
                                         "Self params out of range: Index: -1, Len: 2,Length: 5");
        EXPECT_FALSE(self.Complex());
        EXPECT_EQ(self.Length(), 5);
    }
}

TEST(ElementwiseChecks, AbsAndMagOnComplexRanges) {
    TVec c, x, r;
    c.Size(3, true);
    x.Size(3, true);
    r.Size(3);
    ExpectRaises<EKorvaneInvalidArgument>([&] { c.Abs(c); }, "TKorvane.Abs: Self = X");
    ExpectRaises<EKorvaneInvalidArgument>([&] { c.Mag(c); }, "TKorvane.Mag: Self = X");
    ExpectRaises<EKorvaneRangeError>([&] { c.Abs(2, 2); }, "Self params out of range: Index: 2, Len: 2,Length: 3");
    // The complex-range refusal holds with the checks off too.
    c.SetConditionCheck(false);
    ExpectRaises<EKorvaneInvalidArgument>([&] { c.Abs(1, 1); }, "Abs (Mag) function is not allowed on complex subrange");
    ExpectRaises<EKorvaneInvalidArgument>([&] { c.Mag(x, 0, 0, 2); },
                                          "Abs (Mag) function is not allowed on complex subrange");
    ExpectRaises<EKorvaneInvalidArgument>([&] { r.Abs(r, 0, 0, 1); }, "Invalid params: X is equal to Self");
}

TEST(ElementwiseChecks, ChecksOffLetTheCallThrough) {
    TVec v;
    v.Size(2);
    v.Values()[0] = 4, v.Values()[1] = 9;
    v.SetConditionCheck(false);
    v.Sqrt(v);  // X = Self: in place
    EXPECT_EQ(v.Values()[0], 2);
    EXPECT_EQ(v.Values()[1], 3);
    v.Sqr(v, 1, 0, 1);
    EXPECT_EQ(v.Values()[0], 9);
}

// ---------------------------------------------------------------------------------
// The vector kernels against the C library over wide ranges; a value's result does not
// depend on its position in the array.

TEST(ElementwiseKernels, AccuracyOverWideRanges) {
    std::mt19937 gen(7);
    const int n = 4099;
    std::vector<TSample> x(n), y(n);
    struct TCase {
        const char* Name;
        kernels::Status (*Kernel)(const TSample*, TSample*, int);
        double (*Reference)(double);
        double Lo, Hi;
    };
    const bool single = TPrecisionTraits::Single;
    const TCase cases[] = {
        {"Exp", kernels::Exp, [](double v) { return std::exp(v); }, single ? -87.0 : -708.0, single ? 88.0 : 709.0},
        {"Ln", kernels::Ln, [](double v) { return std::log(v); }, single ? -37.0 : -300.0, single ? 38.0 : 300.0},
        {"Log10", kernels::Log10, [](double v) { return std::log10(v); }, single ? -37.0 : -300.0,
         single ? 38.0 : 300.0},
        {"Cbrt", kernels::Cbrt, [](double v) { return std::cbrt(v); }, single ? -37.0 : -300.0, single ? 38.0 : 300.0},
        {"Sqrt", kernels::Sqrt, [](double v) { return std::sqrt(v); }, single ? -37.0 : -300.0, single ? 38.0 : 300.0},
    };
    for (const TCase& c : cases) {
        // Exp: uniform arguments; the others: magnitudes spread over decades.
        const bool exponent = std::string(c.Name) == "Exp";
        std::uniform_real_distribution<double> u(c.Lo, c.Hi);
        for (TSample& v : x) v = static_cast<TSample>(exponent ? u(gen) : std::pow(10.0, u(gen)));
        ASSERT_EQ(c.Kernel(x.data(), y.data(), n), kernels::StsNoErr);
        for (int i = 0; i < n; ++i) {
            const double want = c.Reference(x[i]);
            ASSERT_NEAR(y[i], want, 4 * TPrecisionTraits::Epsilon * std::fabs(want)) << c.Name << "(" << x[i] << ")";
        }
        // The same value at every position of a short array (vector blocks and the tail).
        std::vector<TSample> same(11, x[5]), out(11);
        c.Kernel(same.data(), out.data(), 11);
        for (TSample o : out) EXPECT_EQ(o, y[5]) << c.Name;
    }
}

TEST(ElementwiseKernels, ComplexExponentialAgreesWithItsFormula) {
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> u(-30, 30);
    const int n = 1029;
    std::vector<TCplx> z(n), w(n);
    for (TCplx& v : z) v = TCplx(static_cast<TSample>(u(gen)), static_cast<TSample>(u(gen)));
    ASSERT_EQ(kernels::Exp(z.data(), w.data(), n), kernels::StsNoErr);
    for (int i = 0; i < n; ++i) {
        const double e = std::exp(double(z[i].Re));
        const double re = e * std::cos(double(z[i].Im)), im = e * std::sin(double(z[i].Im));
        ASSERT_NEAR(w[i].Re, re, 8 * TPrecisionTraits::Epsilon * e) << i;
        ASSERT_NEAR(w[i].Im, im, 8 * TPrecisionTraits::Epsilon * e) << i;
    }
}

// Away from the unit circle the real part of the complex Ln is the real Ln of the
// magnitude, and the imaginary part the phase; next to it, ln |z| keeps its digits.
TEST(ElementwiseValues, ComplexLnIsTheLogarithmOfTheMagnitude) {
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> decade(-3, 3), angle(-3.2, 3.2);
    TVec z, ln, mag, phase;
    z.Size(2000, true);
    for (int i = 0; i < z.Length(); ++i) {
        double r = std::pow(10.0, decade(gen));
        if (r > 0.7 && r < 1.42) r *= 4;
        const double a = angle(gen);
        z.CValues()[i] = TCplx(static_cast<TSample>(r * std::cos(a)), static_cast<TSample>(r * std::sin(a)));
    }
    ln.Ln(z);
    mag.Abs(z);
    mag.Ln();
    phase.Size(z.Length());
    for (int i = 0; i < z.Length(); ++i) {
        ASSERT_EQ(ln.CValues()[i].Re, mag.Values()[i]) << i;
        ASSERT_EQ(ln.CValues()[i].Im, std::atan2(z.CValues()[i].Im, z.CValues()[i].Re)) << i;
    }
    // |0.6 + 0.8i| rounds to 1; ln |z| is about 1e-17 (single: 1e-8) and not 0.
    z.Size(1, true);
    z.CValues()[0] = TCplx(TSample(0.6), TSample(0.8));
    ln.Ln(z);
    const long double x = TSample(0.6), y = TSample(0.8), half = 0.5L * (x * x + y * y - 1);
    EXPECT_NEAR(ln.CValues()[0].Re, double(half), 1e-2 * std::fabs(double(half)));
}

// Next to the unit circle (|z|² between 0.5 and 2) ln |z| is still the real Ln of the
// magnitude wherever that keeps its digits, within a few units in the last place; only
// where the rounded magnitude costs more is it formed from the exact squares. The
// reference is 0.5·log1p(x² + y² − 1) in long double, away from |z| = 1 where it holds.
TEST(ElementwiseValues, ComplexLnNextToTheUnitCircleKeepsTheMagnitudeLogWhereItHolds) {
    using LD = long double;
    const auto ulps = [](TSample a, TSample b) {
        if (a == b) return 0.0;
        const TSample m = std::max(std::fabs(a), std::fabs(b));
        return std::fabs(double(a) - double(b)) / double(std::nextafter(m, TSample(INF)) - m);
    };
    std::mt19937 gen(17);
    std::uniform_real_distribution<double> radius(1.05, 1.4), angle(-3.1, 3.1);
    TVec z, ln, mag;
    z.Size(3000, true);
    for (int i = 0; i < z.Length(); ++i) {
        double r = radius(gen);
        if (i % 2) r = 1 / r;
        const double a = angle(gen);
        z.CValues()[i] = TCplx(static_cast<TSample>(r * std::cos(a)), static_cast<TSample>(r * std::sin(a)));
    }
    ln.Ln(z);
    mag.Abs(z);
    mag.Ln();
    int kept = 0, replaced = 0;
    for (int i = 0; i < z.Length(); ++i) {
        const LD x = z.CValues()[i].Re, y = z.CValues()[i].Im;
        const TSample want = static_cast<TSample>(0.5L * std::log1p(x * x + y * y - 1));
        const double off = ulps(mag.Values()[i], want);
        if (off <= 1) {
            ++kept;
            EXPECT_EQ(ln.CValues()[i].Re, mag.Values()[i]) << i;
        } else if (off > 10) {
            ++replaced;
            EXPECT_LE(ulps(ln.CValues()[i].Re, want), 6) << i;
        }
    }
    EXPECT_GT(kept, 300);
    EXPECT_GT(replaced, 10);
}

#undef MEMBER

}  // namespace test_elementwise_math
}  // namespace
