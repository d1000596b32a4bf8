// Conversions between zero-pole-gain, transfer-function and state-space forms, against
// the worked examples and scipy.signal (tools/dsp/design/iir_design_reference.py).
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "dsp/design/linear_systems.h"
#include "dsp/design/state_space_zeros.h"
#include "numeric/math/cplx_math.h"
#include "numeric/core/errors.h"
#include "platform/exceptions.h"
#include "tests/dsp/design/design_test_support.h"

namespace {
namespace test_linear_systems {

namespace {

// Rows are picked out of this table by tag (zpk2tf, tf2zpk, tf2ss, ss2zpk) and read field by
// field, so the order of the reads is the row format. Two tests read the ss2zpk rows; a change to
// their layout must reach both.
const char* Table = "dsp/design/iir_design_reference.txt";

}  // namespace

TEST(LinearSystems, WarpingRoundTrip) {
    // Both numbers follow from 2·Fs·tan(πf/2), with f as a fraction of Nyquist: 2·2·tan(π/4) = 4.
    EXPECT_NEAR(Prewarp(0.5, 2), 4, 4 * DesignTol);
    EXPECT_NEAR(Unwarp(4, 2), 0.5, DesignTol);
    // The sweep stops at about 0.99, short of f = 1 where the tangent has its pole.
    for (double f = 0.01; f < 1; f += 0.07) EXPECT_NEAR(Unwarp(Prewarp(TSample(f), 2), 2), f, 10 * DesignTol);
}

TEST(LinearSystems, ZpkToTfWorkedExamples) {
    TVec z, p, num, den;
    SetReals(p, {-1});
    // 2/(s + 1): the numerator is padded in front to the denominator's length, hence {0, 2} and
    // not {2}.
    ZpkToTf(z, p, 2, num, den);
    EXPECT_EQ(ValuesD(num), (std::vector<TComplexD>{0, 2}));
    EXPECT_EQ(ValuesD(den), (std::vector<TComplexD>{1, 1}));
    SetReals(z, {0});
    SetReals(p, {-1, -2});
    // s/((s + 1)(s + 2)) = s/(s² + 3s + 2), again with a leading zero in the numerator.
    ZpkToTf(z, p, 1, num, den);
    EXPECT_EQ(ValuesD(num), (std::vector<TComplexD>{0, 1, 0}));
    EXPECT_EQ(ValuesD(den), (std::vector<TComplexD>{1, 3, 2}));
    // z still holds one zero, so the call also has more zeros than poles; the message expected
    // shows that the empty pole vector is tested first.
    p.Size(0);
    ExpectRaisesWith<EKorvaneException>([&] { ZpkToTf(z, p, 1, num, den); }, "p.Length = 0");
    SetReals(z, {1, 2});
    SetReals(p, {3});
    ExpectRaisesWith<EKorvaneException>([&] { ZpkToTf(z, p, 1, num, den); }, "z.Length > p.Length");
}

TEST(LinearSystems, ZpkToTfAgreesWithScipy) {
    for (const OracleRow& row : DesignRows(Table, "zpk2tf")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TRowCursor in(row);
        TVec z, p, num, den;
        SetComplexes(z, NextComplexes(in));
        SetComplexes(p, NextComplexes(in));
        const double k = in.Next();
        ZpkToTf(z, p, TSample(k), num, den);
        // Declarators are evaluated from left to right, so b is read before a. Splitting or
        // reordering them must keep that order.
        const std::vector<double> b = NextReals(in), a = NextReals(in);
        // The lengths are asserted before the loops because these index the results by the table's
        // sizes.
        ASSERT_EQ(num.Length(), int(b.size()));
        ASSERT_EQ(den.Length(), int(a.size()));
        for (size_t i = 0; i < b.size(); ++i) ExpectRelative(num.Values()[i], b[i], DesignTol, "num");
        for (size_t i = 0; i < a.size(); ++i) ExpectRelative(den.Values()[i], a[i], DesignTol, "den");
    }
}

TEST(LinearSystems, TfToZpkWorkedExamplesAndChecks) {
    TVec num, den, z, p;
    TSample k = 0;
    // 2/z² with two leading zeros in the numerator: they are dropped and do not count as roots, so
    // no zeros remain and K is the first non-zero coefficient over den[0], 2/1.
    SetReals(num, {0, 0, 2});
    SetReals(den, {1, 0, 0});
    TfToZpk(num, den, z, p, k);
    EXPECT_EQ(k, 2);
    EXPECT_EQ(z.Length(), 0);
    EXPECT_EQ(p.Length(), 2);
    // Read in negative powers: (1)/(1 - z⁻¹) = z/(z - 1).
    SetReals(num, {1});
    // The numerator is shorter than the denominator and is extended at its end, {1} to {1, 0};
    // that is where the zero at the origin comes from.
    SetReals(den, {1, -1});
    TfToZpk(num, den, z, p, k);
    EXPECT_EQ(ValuesD(z), std::vector<TComplexD>{0});
    ExpectSameRoots(ValuesD(p), {1}, DesignTol);
    EXPECT_EQ(k, 1);
    // A zero numerator has no zeros and no gain.
    SetReals(num, {0, 0});
    TfToZpk(num, den, z, p, k);
    EXPECT_EQ(k, 0);
    EXPECT_EQ(z.Length(), 0);

    SetReals(num, {1, 2, 3});
    // den[0] is 0 here as well, so this call also pins the order of the checks: the lengths are
    // compared before the leading coefficient is looked at.
    SetReals(den, {0, 1});
    ExpectRaisesWith<Exception>([&] { TfToZpk(num, den, z, p, k); }, "num.Length > den.Length");
    num.Size(0);
    ExpectRaisesWith<Exception>([&] { TfToZpk(num, den, z, p, k); }, "num.Length = 0");
    // A numerator of one coefficient passes both length checks, and the call gets as far as the
    // zero den[0] left from above.
    SetReals(num, {1});
    ExpectRaisesWith<Exception>([&] { TfToZpk(num, den, z, p, k); }, "abs(den[0]) < EPS");
    // A valid leading coefficient lets the call reach the last check; num then becomes complex
    // while den stays real.
    SetReals(den, {1, 1});
    num.Size(1, true);
    num.CValues()[0] = TCplx(1, 1);
    ExpectRaisesWith<Exception>([&] { TfToZpk(num, den, z, p, k); }, "num.Complex <> den.Complex");
}

// Complex coefficients are normalised by the core's complex division and K is the
// magnitude of the first normalised numerator coefficient as the sample type stores it.
TEST(LinearSystems, TfToZpkComplexNormalisation) {
    const std::vector<std::pair<std::vector<TComplexD>, std::vector<TComplexD>>> cases = {
        {{TComplexD(0.3, 0.7), TComplexD(-0.2, 0.1)}, {TComplexD(1.3, -0.4), TComplexD(0.5, 0.9)}},
        {{TComplexD(2.1, -1.7), TComplexD(0.6, 0.35)}, {TComplexD(0.77, 0.11), TComplexD(-0.3, 0.2)}},
        {{TComplexD(0.123, 0.456), TComplexD(1, -1)}, {TComplexD(0.789, -0.321), TComplexD(0.25, 0.5)}},
        {{TComplexD(5, 3), TComplexD(-1, 7)}, {TComplexD(3, 7), TComplexD(1, 1)}},
        {{TComplexD(0.1, 0.2), TComplexD(0.3, 0.4)}, {TComplexD(0.7, 0.6), TComplexD(0.5, 0.4)}},
    };
    for (const auto& [numValues, denValues] : cases) {
        TVec num, den, z, p;
        TSample k = 0;
        SetComplexes(num, numValues);
        SetComplexes(den, denValues);
        TfToZpk(num, den, z, p, k);
        // The comparison is exact, so the expected value has to go through the same TCplx division
        // and Abs; a reference worked out in double could differ in the last place. For (5 +
        // 3j)/(3 + 7j) the quotient is (36 − 26j)/58 and K about 0.766, its phase being dropped.
        const TCplx first = num.CValues()[0] / den.CValues()[0];
        EXPECT_EQ(k, TSample(Abs(first))) << numValues[0];
    }
}

TEST(LinearSystems, TfToZpkAgreesWithScipy) {
    for (const OracleRow& row : DesignRows(Table, "tf2zpk")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TRowCursor in(row);
        TVec num, den, z, p;
        SetReals(num, NextReals(in));
        SetReals(den, NextReals(in));
        TSample k = 0;
        TfToZpk(num, den, z, p, k);
        // The roots get 20 times the tolerance of K: finding them magnifies the rounding of the
        // coefficients, while K is a single quotient.
        ExpectSameRoots(ValuesD(z), NextComplexes(in), 20 * DesignTol);
        ExpectSameRoots(ValuesD(p), NextComplexes(in), 20 * DesignTol);
        ExpectRelative(k, in.Next(), DesignTol, "k");
    }
}

TEST(LinearSystems, TfToSsAgreesWithScipy) {
    TVec num, den, b, c;
    TRix a;
    TSample d = 0;
    // Dividing out (s² + 2s + 3)/(s² + 4s + 5) gives D = 1 and the remainder (2 − 4)s + (3 − 5),
    // which is C = {-2, -2}. The first row of A holds the negated denominator, and the 1 below it
    // passes the first state on to the second.
    SetReals(num, {1, 2, 3});
    SetReals(den, {1, 4, 5});
    TfToSs(num, den, a, b, c, d);
    EXPECT_EQ(d, 1);
    EXPECT_EQ(a(0, 0), -4);
    EXPECT_EQ(a(0, 1), -5);
    EXPECT_EQ(a(1, 0), 1);
    EXPECT_EQ(a(1, 1), 0);
    EXPECT_EQ(ValuesD(b), (std::vector<TComplexD>{1, 0}));
    EXPECT_EQ(ValuesD(c), (std::vector<TComplexD>{-2, -2}));
    for (const OracleRow& row : DesignRows(Table, "tf2ss")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TRowCursor in(row);
        SetReals(num, NextReals(in));
        SetReals(den, NextReals(in));
        TfToSs(num, den, a, b, c, d);
        const std::vector<double> ea = NextReals(in), eb = NextReals(in), ec = NextReals(in);
        ASSERT_EQ(a.Length(), int(ea.size()));
        // A is compared through its flat storage, so the table must list the elements in the order
        // TRix stores them.
        for (size_t i = 0; i < ea.size(); ++i) ExpectRelative(a.Values()[i], ea[i], DesignTol, "A");
        for (size_t i = 0; i < eb.size(); ++i) ExpectRelative(b.Values()[i], eb[i], DesignTol, "B");
        for (size_t i = 0; i < ec.size(); ++i) ExpectRelative(c.Values()[i], ec[i], DesignTol, "C");
        ExpectRelative(d, in.Next(), DesignTol, "D");
    }
    // den still comes from the last table row; the refusal needs that row to have other than two
    // coefficients.
    SetReals(num, {1, 2});
    ExpectRaisesWith<Exception>([&] { TfToSs(num, den, a, b, c, d); }, "Num.Lenght <> Den.Length");
    SetReals(num, {1, 2});
    // Equal lengths pass the first check, so the zero leading coefficient is what gets refused.
    SetReals(den, {0, 2});
    ExpectRaisesWith<Exception>([&] { TfToSs(num, den, a, b, c, d); }, "abs(den[0]) < EPS");
    num.Size(0);
    den.Size(0);
    // Two empty polynomials are not refused: the result is a system without states and with D = 0.
    TfToSs(num, den, a, b, c, d);
    EXPECT_EQ(a.Rows(), 0);
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(d, 0);
}

// Num/Den[0], a = Den[1..n]/Den[0] and C = Num[1..n] − D·a, each value rounded to the sample
// type as it is stored: the single build's state space is not the rounding of a double one.
TEST(LinearSystems, TfToSsStepsInTheSampleType) {
    const std::vector<std::pair<std::vector<double>, std::vector<double>>> cases = {
        {{1, 1, 1}, {3, 1, 1}},
        {{0.7, 0.3, 0.9}, {1.3, 0.7, 0.11}},
        {{2, 5, 7, 11}, {3, 7, 13, 17}},
        {{0.1, -0.25, 0.35, -0.05, 0.6}, {0.9, 0.2, -0.3, 0.7, 0.45}},
        {{1e-20, 3e-20}, {1e-20, 2e-20}},  // a leading coefficient below EPS is a divisor like any other
    };
    for (const auto& [numValues, denValues] : cases) {
        TVec num, den, b, c;
        TRix a;
        TSample d = 0;
        SetReals(num, numValues);
        SetReals(den, denValues);
        TfToSs(num, den, a, b, c, d);
        const TSample lead = TSample(denValues[0]);
        const TSample dExpected = TSample(numValues[0]) / lead;
        EXPECT_EQ(d, dExpected);
        // For {1, 1, 1}/{3, 1, 1}, D, aj and nj are all 1/3, so C is 1/3 − 1/9 = 2/9 in both
        // places. The product is stored before the subtraction so that it is rounded by itself, as
        // the exact comparison requires.
        for (size_t j = 1; j < numValues.size(); ++j) {
            const TSample aj = TSample(denValues[j]) / lead;
            const TSample nj = TSample(numValues[j]) / lead;
            const TSample scaled = dExpected * aj;
            EXPECT_EQ(a(0, int(j) - 1), -aj) << j;
            EXPECT_EQ(c.Values()[j - 1], nj - scaled) << numValues[0] << " " << j;
        }
    }
}

TEST(StateSpaceZeros, WorkedExamples) {
    TRix a;
    TVec b, c, z;
    TSample k = 0;
    a.Size(1, 1);
    a(0, 0) = -1;
    SetReals(b, {1});
    SetReals(c, {1});
    // SsZeros takes C before B, whereas SsToZpk takes B before C. Both are TVec, so the compiler
    // does not notice a swap. Here H = 1/(s + 1): no zeros, and the gain is C·B = 1.
    SsZeros(z, k, a, 0, c, b);
    EXPECT_EQ(z.Length(), 0);
    EXPECT_NEAR(k, 1, DesignTol);
    // With D = 1 the system becomes 1 + 1/(s + 1) = (s + 2)/(s + 1), which has a zero at -2.
    SsZeros(z, k, a, 1, c, b);
    ExpectSameRoots(ValuesD(z), {-2}, DesignTol);
    EXPECT_NEAR(k, 1, DesignTol);
    // The controller form of (s² + 2s + 3)/(s² + 4s + 5).
    TVec num, den;
    TSample d = 0;
    SetReals(num, {1, 2, 3});
    SetReals(den, {1, 4, 5});
    TfToSs(num, den, a, b, c, d);
    SsZeros(z, k, a, d, c, b);
    ExpectSameRoots(ValuesD(z), {TComplexD(-1, std::sqrt(2.0)), TComplexD(-1, -std::sqrt(2.0))}, 10 * DesignTol);
    EXPECT_NEAR(k, 1, DesignTol);
    // No states.
    a.Size(0, 0);
    b.Size(0);
    c.Size(0);
    SsZeros(z, k, a, 3, c, b);
    EXPECT_EQ(z.Length(), 0);
    EXPECT_EQ(k, 3);
    a.Size(2, 2);
    // c is still empty, so B and C disagree too; the message shows that A is compared with B
    // first.
    SetReals(b, {1});
    ExpectRaisesWith<Exception>([&] { SsZeros(z, k, a, 0, c, b); }, "a.Rows <> b.Length");
    SetReals(b, {1, 2});
    SetReals(c, {1});
    ExpectRaisesWith<Exception>([&] { SsZeros(z, k, a, 0, c, b); }, "b.Length <> c.Length");
}

// With a feed-through no state is removed and the gain is D itself; a small D beside the
// output row puts one zero far out, which the dual pencil keeps to a few units in the last
// places of the sample type.
TEST(StateSpaceZeros, FeedThroughGainAndALargeZero) {
    for (const OracleRow& row : DesignRows(Table, "ss2zpk")) {
        TRowCursor in(row);
        const int n = in.Count();
        const std::vector<double> av = NextReals(in);
        TRix a;
        a.Size(n, n);
        for (int i = 0; i < n * n; ++i) a.Values()[i] = TSample(av[i]);
        TVec b, c, z;
        SetReals(b, NextReals(in));
        SetReals(c, NextReals(in));
        in.Next();  // the row's own D (0 in some rows: states are then removed)
        // The gain must equal D exactly, sign included, whatever its size beside the rest of the
        // system.
        for (const double d : {0.3, -1.7e-3, 123.456}) {
            TSample k = 0;
            SsZeros(z, k, a, TSample(d), c, b);
            EXPECT_EQ(k, TSample(d)) << OracleRowTrace(Table, row);
        }
    }
    // (e·s² + s + 2)/(s² + 3s + 2): zeros -2/(1 + √(1 - 8e)) ≈ -2 and -(1 + √(1 - 8e))/(2e).
    // (In the single build a feed-through of 1e-7 lies below the rounding of the strictly
    // proper part and counts as none.)
    for (const double e : TPrecisionTraits::Single ? std::vector<double>{1e-3, 1e-5} : std::vector<double>{1e-3, 1e-5, 1e-7}) {
        TVec num, den, b, c, z;
        TRix a;
        TSample d = 0, k = 0;
        SetReals(num, {e, 1, 2});
        SetReals(den, {1, 3, 2});
        TfToSs(num, den, a, b, c, d);
        SsZeros(z, k, a, d, c, b);
        ASSERT_EQ(z.Length(), 2);
        // The reference uses e as the sample type stores it; otherwise the rounding of e itself
        // would count as an error of the zero. For e = 1e-3 the root is about 0.996 and the large
        // zero about -998.
        const double ed = double(TSample(e)), root = std::sqrt(1 - 8 * ed);
        const double large = -(1 + root) / (2 * ed);
        // No order of the two zeros is assumed: the one nearest to the expected value is judged.
        double nearest = 1e300;
        for (const TComplexD& x : ValuesD(z)) nearest = std::min(nearest, std::abs(x - large) / std::abs(large));
        EXPECT_LT(nearest, TPrecisionTraits::Single ? 5e-7 : 2e-15) << e;
    }
}

TEST(StateSpaceZeros, AgreeWithScipyForRandomStableSystems) {
    for (const OracleRow& row : DesignRows(Table, "ss2zpk")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TRowCursor in(row);
        const int n = in.Count();
        const std::vector<double> av = NextReals(in);
        TRix a;
        a.Size(n, n);
        for (int i = 0; i < n * n; ++i) a.Values()[i] = TSample(av[i]);
        TVec b, c, z, zz, p;
        SetReals(b, NextReals(in));
        SetReals(c, NextReals(in));
        const double d = in.Next();
        const std::vector<TComplexD> expected = NextComplexes(in);
        const double expectedK = in.Next();
        TSample k = 0;
        SsZeros(z, k, a, TSample(d), c, b);
        ExpectSameRoots(ValuesD(z), expected, TPrecisionTraits::Single ? 5e-3 : 1e-7);
        ExpectRelative(k, expectedK, TPrecisionTraits::Single ? 1e-4 : 1e-9, "K");
        // SsToZpk: the poles are the eigenvalues, and the three parts give the response.
        SsToZpk(a, b, c, TSample(d), zz, p, k);
        // Comparing responses tests zeros, poles and gain together without reference poles. The
        // bound is relative where |H| exceeds 1 and absolute below. SsAt runs after both
        // conversions, so a, b and c must still describe the same system.
        for (const TComplexD x : {TComplexD(0.3, 1.1), TComplexD(-2, 0.5)})
            EXPECT_LE(std::abs(ZpkAt(ValuesD(zz), ValuesD(p), k, x) - SsAt(a, b, c, d, x)),
                      (TPrecisionTraits::Single ? 1e-3 : 1e-9) * std::max(1.0, std::abs(SsAt(a, b, c, d, x))));
    }
}

TEST(LinearSystems, SsToZpkOfNoStatesGivesTheFeedThrough) {
    TRix a;
    TVec b, c, z, p;
    // z starts with one element to show that, without states, SsToZpk sets only K = D here and
    // leaves z at its length.
    SetReals(z, {5});
    TSample k = 0;
    SsToZpk(a, b, c, 7, z, p, k);
    EXPECT_EQ(k, 7);
    EXPECT_EQ(z.Length(), 1);
}

TEST(LinearSystems, ZpkResponseTakesTheRealPartOfTheQuotient) {
    // Both products have phase 90° at V = j: the quotient is real, their real parts are 0.
    TVec z, p;
    // At V = j the products are j and j + j = 2j, so the quotient is 0.5; a quotient of the real
    // parts would be 0/0.
    SetComplexes(z, {TComplexD(0, 0)});
    SetComplexes(p, {TComplexD(0, -1)});
    EXPECT_NEAR(ZpkResponse(z, p, TCplx(0, 1)), 0.5, DesignTol);
    SetReals(z, {-1});
    SetReals(p, {0.5});
    // (1 + 1)/(1 − 0.5) = 4.
    EXPECT_NEAR(ZpkResponse(z, p, TSample(1)), 4, 4 * DesignTol);
    z.Size(0);
    p.Size(0);
    // Empty products count as 1, so the response is 1 at any V.
    EXPECT_EQ(ZpkResponse(z, p, TSample(3)), 1);
}

}  // namespace test_linear_systems
}  // namespace
