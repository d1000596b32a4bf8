// Polynomials against numpy and scipy (tools/numeric/eigen_reference.py): roots as sets with the
// zero roots first (numpy.roots), coefficients from roots (numpy.poly), division
// (scipy.signal.deconvolve), evaluation (numpy.polyval); trimming and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/eigen_reference.h"
#include "tests/support/korvane_test_support.h"
#include "numeric/kernels/lapack/lapack.h"
#include "numeric/math/polynomials.h"
#include "numeric/vector/vec.h"
#include "platform/exceptions.h"
#include "tests/support/vec_values.h"

namespace {
namespace test_polynomials {

namespace {

const double Tol = TPrecisionTraits::EigenTolerance;

}  // namespace

TEST(Polynomials, RootsAgreeWithNumpy) {
    for (const OracleRow& row : EigenRows("roots")) {
        SCOPED_TRACE("line " + std::to_string(row.line));
        TRowCursor in(row);
        const int n = in.Count();
        TVec coeff, roots;
        in.Vector(coeff, n, false);
        const int m = in.Count();
        const std::vector<TCplx> expected = in.Cplx(m);
        int trailing = 0;
        while (trailing < n && coeff.Values()[n - 1 - trailing] == 0) ++trailing;

        PolyRoots(roots, coeff);
        ASSERT_TRUE(roots.Complex());
        ASSERT_EQ(roots.Length(), std::max(n - 1, 0));
        // The zero roots of the trailing zeros come first, then the computed ones; leading
        // zero coefficients leave zeros at the end.
        for (int i = 0; i < trailing; ++i) EXPECT_EQ(roots.CValues()[i], CZero);
        ExpectSameSet(ValuesOf(roots, 0, m), expected, Tol * 10);
        for (int i = m; i < roots.Length(); ++i) EXPECT_EQ(roots.CValues()[i], CZero);
    }
}

// The companion matrix has W[1 ..] in its first row and ones below the diagonal; the
// eigenvalue routine returns its eigenvalues in the order of LAPACK's iteration on it,
// and that order is what the roots keep (tools/numeric/math/polynomial_roots_order.py).
TEST(Polynomials, RootsInTheOrderOfTheCompanionEigenvalues) {
    for (const OracleRow& row : OracleRowsOfKind("numeric/math/polynomial_roots_order.txt", "order")) {
        SCOPED_TRACE("line " + std::to_string(row.line));
        TRowCursor in(row);
        TVec coeff, roots;
        in.Vector(coeff, in.Count(), false);
        const int m = in.Count();
        const std::vector<TCplx> expected = in.Cplx(m);
        PolyRoots(roots, coeff);
        ASSERT_EQ(roots.Length(), m);
        for (int i = 0; i < m; ++i) {
            const TCplx e = expected[size_t(i)];
            EXPECT_LE(Magnitude(roots.CValues()[i] - e), Tol * 100 * (1 + Magnitude(e))) << "root " << i;
        }
    }
}

TEST(Polynomials, CoefficientsFromRootsAgreeWithNumpy) {
    for (const OracleRow& row : EigenRows("poly")) {
        SCOPED_TRACE("line " + std::to_string(row.line));
        TRowCursor in(row);
        const bool complex = row.words.at(1) == "complex";
        const int m = in.Count();
        TVec roots, coeff;
        in.Vector(roots, m, complex);
        const std::vector<TCplx> expected = complex ? in.Cplx(m + 1) : [&] {
            std::vector<TCplx> v;
            for (double x : in.Real(m + 1)) v.push_back(TCplx(static_cast<TSample>(x), 0));
            return v;
        }();
        PolyCoeff(roots, coeff);
        EXPECT_EQ(coeff.Complex(), complex);
        ExpectSameSet(ValuesOf(coeff, 0, 1), {COne}, 0);
        const std::vector<TCplx> got = ValuesOf(coeff);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_LE(Magnitude(got[i] - expected[i]), Tol * (1 + Magnitude(expected[i]))) << i;
    }
}

// The complex coefficients from roots and the complex vector evaluation take the steps of
// the vector arithmetic, Tmp := Coeff[0..L−1]·Roots[i], Coeff[1..L] −= Tmp, and Res := Res·Values,
// Res := Res + Coeff[i]: they equal those steps taken with TVec's own Mul, Sub and Add exactly
// (the complex product rounding each of its products and their sum), over more than a block.
// Their accuracy is checked against numpy above.
TEST(Polynomials, ComplexStepsAreTheVectorArithmetic) {
    // Points and roots spread over the unit square and a little beyond, with digits in every
    // place.
    const auto point = [](int i, double scale) {
        return TCplx(static_cast<TSample>(scale * std::sin(0.7 + 1.37 * i)),
                     static_cast<TSample>(scale * std::cos(0.3 + 2.11 * i)));
    };
    for (const int m : {1, 3, 12, 20}) {
        SCOPED_TRACE("roots " + std::to_string(m));
        TVec roots, coeff, expected, tmp;
        roots.Size(m, true);
        for (int i = 0; i < m; ++i) roots.CValues()[i] = point(i, 1.3);
        PolyCoeff(roots, coeff);
        expected.Size(m + 1, true);
        expected.SetZero();
        expected.CValues()[0] = COne;
        for (int i = 0; i < m; ++i) {
            const int L = i + 1;
            tmp.Size(L, true);
            tmp.Copy(expected, 0, 0, L);
            tmp.Mul(roots.CValues()[i]);
            expected.Sub(tmp, 0, 1, L);
        }
        ASSERT_TRUE(coeff.Complex());
        ASSERT_EQ(coeff.Length(), m + 1);
        for (int k = 0; k <= m; ++k) {
            EXPECT_EQ(coeff.CValues()[k].Re, expected.CValues()[k].Re) << k;
            EXPECT_EQ(coeff.CValues()[k].Im, expected.CValues()[k].Im) << k;
        }
    }

    const int len = 2300;
    for (const int n : {1, 2, 5, 9}) {
        for (const bool complexValues : {true, false})
            for (const bool complexCoeff : {true, false}) {
                if (!complexValues && !complexCoeff) continue;
                SCOPED_TRACE("n " + std::to_string(n) + (complexValues ? " complex values" : " real values") +
                             (complexCoeff ? " complex coefficients" : " real coefficients"));
                TVec values, c, res, expected;
                values.Size(len, complexValues);
                for (int k = 0; k < len; ++k) {
                    const TCplx p = point(k, 2.1);
                    if (complexValues)
                        values.CValues()[k] = p;
                    else
                        values.Values()[k] = p.Re;
                }
                c.Size(n, complexCoeff);
                for (int i = 0; i < n; ++i) {
                    const TCplx p = point(100 + i, 3.7);
                    if (complexCoeff)
                        c.CValues()[i] = p;
                    else
                        c.Values()[i] = p.Re;
                }
                PolyEval(values, c, res);
                // Res := Coeff[0], then Res := Res·Values and Res := Res + Coeff[i].
                expected.Size(len, complexCoeff);
                if (complexCoeff)
                    expected.SetVal(c.CValues()[0]);
                else
                    expected.SetVal(c.Values()[0]);
                for (int i = 1; i < n; ++i) {
                    expected.Mul(values);
                    if (complexCoeff)
                        expected.Add(c.CValues()[i]);
                    else
                        expected.Add(c.Values()[i]);
                }
                ASSERT_TRUE(res.Complex());
                ASSERT_EQ(res.Length(), len);
                int differ = 0;
                for (int k = 0; k < len; ++k) {
                    const TCplx e = expected.Complex() ? expected.CValues()[k] : TCplx(expected.Values()[k], 0);
                    const TCplx g = res.CValues()[k];
                    if ((g.Re != e.Re || g.Im != e.Im) && ++differ <= 3)
                        ADD_FAILURE() << k << ": (" << g.Re << ", " << g.Im << "), steps (" << e.Re << ", " << e.Im << ")";
                }
            }
    }
}

TEST(Polynomials, DeconvolutionAgreesWithScipy) {
    for (const OracleRow& row : EigenRows("deconv")) {
        SCOPED_TRACE("line " + std::to_string(row.line));
        TRowCursor in(row);
        const bool complex = row.words.at(1) == "complex";
        TVec b, a, q, r, expectedQ, expectedR;
        in.Vector(b, in.Count(), complex);
        in.Vector(a, in.Count(), complex);
        in.Vector(expectedQ, in.Count(), complex);
        in.Vector(expectedR, in.Count(), complex);
        Deconv(b, a, q, r);
        ASSERT_EQ(q.Length(), expectedQ.Length());
        ASSERT_EQ(r.Length(), b.Length());
        for (int i = 0; i < q.Length(); ++i)
            EXPECT_LE(Magnitude(ValuesOf(q)[i] - ValuesOf(expectedQ)[i]), Tol * 10) << "q " << i;
        for (int i = 0; i < r.Length(); ++i)
            EXPECT_LE(Magnitude(ValuesOf(r)[i] - ValuesOf(expectedR)[i]), Tol * 10) << "r " << i;
    }
    // B shorter than A: no quotient.
    TVec b, a, q, r;
    Set(b, {1, 2});
    Set(a, {1, 0, 1});
    Deconv(b, a, q, r);
    ASSERT_EQ(q.Length(), 1);
    EXPECT_EQ(q.Values()[0], 0);
    EXPECT_EQ(ValuesOf(r), ValuesOf(b));
}

TEST(Polynomials, EvaluationAgreesWithNumpy) {
    for (const OracleRow& row : EigenRows("polyval")) {
        SCOPED_TRACE("line " + std::to_string(row.line));
        TRowCursor in(row);
        const bool complex = row.words.at(1) == "complex";
        TVec coeff, x, expected, res;
        in.Vector(coeff, in.Count(), complex);
        in.Vector(x, in.Count(), complex);
        in.Vector(expected, x.Length(), complex);
        PolyEval(x, coeff, res);
        ASSERT_EQ(res.Length(), x.Length());
        EXPECT_EQ(res.Complex(), complex);
        // In place: the result may replace the points.
        TVec inPlace;
        inPlace.Copy(x);
        PolyEval(inPlace, coeff, inPlace);
        EXPECT_TRUE(inPlace.IsEqual(res)) << "in place";
        for (int i = 0; i < x.Length(); ++i) {
            const TCplx e = ValuesOf(expected)[i];
            const double tol = Tol * (1 + Magnitude(e));
            EXPECT_LE(Magnitude(ValuesOf(res)[i] - e), tol) << "vector " << i;
            const TCplx point = complex ? x.CValues()[i] : TCplx(x.Values()[i], 0);
            EXPECT_LE(Magnitude(PolyEval(point, coeff) - e), tol) << "complex point " << i;
            if (!complex) {
                EXPECT_NEAR(PolyEval(x.Values()[i], coeff), e.Re, tol) << "scalar " << i;
            }
        }
    }
    // Real points with complex coefficients make the result complex.
    TVec coeff, x, res;
    coeff.Size(2, true);
    coeff.CValues()[0] = TCplx(0, 1);
    coeff.CValues()[1] = TCplx(2, 0);
    Set(x, {3});
    PolyEval(x, coeff, res);
    ASSERT_TRUE(res.Complex());
    EXPECT_EQ(res.CValues()[0], TCplx(2, 3));
    PolyEval(x, coeff, x);
    ASSERT_TRUE(x.Complex());
    EXPECT_EQ(x.CValues()[0], TCplx(2, 3));
    ExpectRaises<Exception>([&] { PolyEval(TSample(1), coeff); }, "Coeff.Complex = True");
}

TEST(Polynomials, TrimmingZeros) {
    struct TCase {
        std::vector<double> Src;
        int First, Last;
        std::vector<double> Trimmed, Stripped;
    } cases[] = {
        {{0, 0, 1, 2, 0}, 2, 3, {1, 2}, {1, 2, 0}},
        {{3, 0, -1}, 0, 2, {3, 0, -1}, {3, 0, -1}},
        {{0, 0}, 0, -1, {}, {}},
        {{}, 0, -1, {}, {}},
    };
    for (const TCase& c : cases) {
        TVec src, dst;
        src.Size(static_cast<int>(c.Src.size()));
        for (size_t i = 0; i < c.Src.size(); ++i) src.Values()[i] = static_cast<TSample>(c.Src[i]);
        int first = -5, last = -5;
        TrimZeros(src, dst, first, last);
        EXPECT_EQ(first, c.First);
        EXPECT_EQ(last, c.Last);
        EXPECT_EQ(std::vector<TSample>(dst.Values(), dst.Values() + dst.Length()),
                  std::vector<TSample>(c.Trimmed.begin(), c.Trimmed.end()));
        StripLeadingZeros(src, dst);
        EXPECT_EQ(std::vector<TSample>(dst.Values(), dst.Values() + dst.Length()),
                  std::vector<TSample>(c.Stripped.begin(), c.Stripped.end()));
    }
    // A complex zero needs both parts zero.
    TVec src, dst;
    src.Size(3, true);
    src.CValues()[0] = CZero;
    src.CValues()[1] = TCplx(0, 1);
    src.CValues()[2] = CZero;
    int first = 0, last = 0;
    TrimZeros(src, dst, first, last);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 1);
    ASSERT_TRUE(dst.Complex());
    EXPECT_EQ(dst.Length(), 1);
}

// A leading coefficient next to the least normal number is normalised as any other: the
// roots of W·2^-1022 are those of W to the last bit (the ratios to W[0] stay in range).
TEST(Polynomials, RootsOfALeadingCoefficientNextToTheLeastNormal) {
    if constexpr (sizeof(TSample) == sizeof(double)) {
        const std::vector<std::vector<double>> polys = {{1.5, 2.9, -3.1}, {1.5, -3.1, 2.9, 0.7}, {1.25, 0.3, -2.9}};
        for (const auto& w : polys) {
            TVec plain, tiny, rootsPlain, rootsTiny;
            plain.Size(int(w.size()));
            tiny.Size(int(w.size()));
            for (size_t i = 0; i < w.size(); ++i) {
                plain.Values()[i] = w[i];
                tiny.Values()[i] = std::ldexp(w[i], -1022);
            }
            PolyRoots(rootsPlain, plain);
            PolyRoots(rootsTiny, tiny);
            ASSERT_EQ(rootsTiny.Length(), rootsPlain.Length());
            for (int i = 0; i < rootsPlain.Length(); ++i) {
                EXPECT_EQ(rootsTiny.CValues()[i].Re, rootsPlain.CValues()[i].Re) << w.size() << " " << i;
                EXPECT_EQ(rootsTiny.CValues()[i].Im, rootsPlain.CValues()[i].Im) << w.size() << " " << i;
            }
        }
    }
}

// Where the ratios of the coefficients to the leading one stay in range, however far apart
// (up to 2^1021 here), the roots are the eigenvalues of the companion matrix of those ratios
// as they stand: the eigenvalue routine scales a matrix of so large a norm itself.
TEST(Polynomials, RootsOfFarSpreadCoefficientsAreTheCompanionEigenvalues) {
    if constexpr (sizeof(TSample) == sizeof(double)) {
        const std::vector<std::vector<double>> polys = {
            {1, std::ldexp(1.3, 600), std::ldexp(-0.7, 900), std::ldexp(0.9, 1000)},
            {2, std::ldexp(-1.1, 530), 3.5},
            {1.5, 0.25, std::ldexp(1.7, 800), std::ldexp(-1.9, 700), 1},
            {1, std::ldexp(1.1, 1021), 3}};
        for (const auto& w : polys) {
            const int m = int(w.size());
            TVec coeff, roots, eig;
            coeff.Size(m);
            for (int i = 0; i < m; ++i) coeff.Values()[i] = w[size_t(i)];
            PolyRoots(roots, coeff);
            // W·(−1/W[0]): W[1 ..] in the first row, ones below the diagonal.
            TRix companion;
            companion.Size(m - 1, m - 1, false);
            companion.SetZero();
            const double scale = -1 / w[0];
            for (int j = 0; j < m - 1; ++j) {
                companion.Values(0, j) = w[size_t(j + 1)] * scale;
                if (j + 1 < m - 1) companion.Values(j + 1, j) = 1;
            }
            companion.Eig(eig, mtGeneral);
            ASSERT_EQ(roots.Length(), m - 1);
            for (int i = 0; i < m - 1; ++i) {
                EXPECT_EQ(roots.CValues()[i].Re, eig.CValues()[i].Re) << m << " " << i;
                EXPECT_EQ(roots.CValues()[i].Im, eig.CValues()[i].Im) << m << " " << i;
                EXPECT_TRUE(std::isfinite(roots.CValues()[i].Re) && std::isfinite(roots.CValues()[i].Im)) << m << " " << i;
            }
        }
    }
}

// The single root of a real linear polynomial is the real quotient −W[1]/W[0] of the
// coefficients normalised by −1/W[0] (the normalised W[0] is −1 only up to rounding), with a
// zero imaginary part; trailing zero coefficients put zero roots before it. The quotient
// stays within 4 units in the last place of the exact −b/a (long double here).
TEST(Polynomials, LinearRootIsTheRealQuotientOfTheNormalisedCoefficients) {
    std::mt19937_64 rng(20261218);
    std::uniform_real_distribution<double> mant(-1, 1);
    std::uniform_int_distribution<int> expo(-30, 30);
    int normalisedOffMinusOne = 0;
    for (int c = 0; c < 100000; ++c) {
        const TSample a = TSample(std::ldexp(mant(rng), expo(rng)));
        const TSample b = TSample(std::ldexp(mant(rng), expo(rng)));
        if (a == 0 || b == 0) continue;
        const int trailing = c % 3;
        TVec coeff, roots, w;
        coeff.Size(2 + trailing);
        coeff.SetZero();
        coeff.Values()[0] = a;
        coeff.Values()[1] = b;
        w.Size(2);
        w.Values()[0] = a;
        w.Values()[1] = b;
        w.Mul(TSample(-1) / a);
        if (w.Values()[0] != -1) ++normalisedOffMinusOne;
        const TSample expected = -w.Values()[1] / w.Values()[0];
        PolyRoots(roots, coeff);
        ASSERT_TRUE(roots.Complex());
        ASSERT_EQ(roots.Length(), 1 + trailing);
        for (int i = 0; i < trailing; ++i) ASSERT_EQ(roots.CValues()[i], CZero);
        const TCplx r = roots.CValues()[trailing];
        ASSERT_EQ(r.Re, expected) << "a=" << a << " b=" << b;
        ASSERT_EQ(r.Im, 0) << "a=" << a << " b=" << b;
        const long double exact = -static_cast<long double>(b) / static_cast<long double>(a);
        const long double ulp = std::nextafter(std::fabs(TSample(exact)), TSample(INFINITY)) - std::fabs(TSample(exact));
        ASSERT_LE(std::fabs(static_cast<long double>(r.Re) - exact), 4 * ulp) << "a=" << a << " b=" << b;
    }
    // The sweep reaches quotients by a normalised W[0] other than −1.
    EXPECT_GT(normalisedOffMinusOne, 0);
}

TEST(Polynomials, EdgeCasesAndRefusals) {
    TVec roots, coeff, q, r, b, a;
    // No roots: the constant 1; a constant polynomial: no roots.
    PolyCoeff(roots, coeff);
    ASSERT_EQ(coeff.Length(), 1);
    EXPECT_EQ(coeff.Values()[0], 1);
    Set(coeff, {3});
    PolyRoots(roots, coeff);
    EXPECT_EQ(roots.Length(), 0);
    // An empty Coeff sizes Roots to -1, which the vector refuses.
    coeff.Size(0);
    ExpectRaises<EKorvaneInvalidArgument>([&] { PolyRoots(roots, coeff); },
                                          "TVec.Length can not be smaller than zero!");
    EXPECT_EQ(PolyEval(TSample(2), coeff), 0);
    // Complex coefficients: a linear polynomial is solved directly; higher orders need
    // the complex eigen-solver, which this platform lacks.
    coeff.Size(2, true);
    coeff.CValues()[0] = TCplx(0, 2);
    coeff.CValues()[1] = TCplx(4, 0);
    PolyRoots(roots, coeff);
    ASSERT_EQ(roots.Length(), 1);
    EXPECT_LE(Magnitude(roots.CValues()[0] - TCplx(0, 2)), Tol);
    coeff.Size(3, true);
    coeff.SetVal(COne);
    ExpectRaises<EKorvaneException>([&] { PolyRoots(roots, coeff); }, kernels::MissingCoreMessage());
    // So do complex coefficients holding an infinity or NaN (real ones give NaN roots).
    for (const TSample bad : {INF, NaN}) {
        coeff.CValues()[1] = TCplx(bad, 0);
        ExpectRaises<EKorvaneException>([&] { PolyRoots(roots, coeff); }, kernels::MissingCoreMessage());
    }

    Set(b, {1, 3, 2});
    Set(a, {0, 1});
    ExpectRaises<Exception>([&] { Deconv(b, a, q, r); }, "A[0]=0 !");
    a.Size(2, true);
    a.SetZero();
    ExpectRaises<Exception>([&] { Deconv(b, a, q, r); }, "A.Complex<>B.Complex");
    b.ExtendToComplex(true);
    ExpectRaises<Exception>([&] { Deconv(b, a, q, r); }, "A.CValues[0]=(0,0) !");
}

}  // namespace test_polynomials
}  // namespace
