// The analog lowpass prototypes against scipy's buttap, cheb1ap, cheb2ap, ellipap and
// besselap(norm='phase'), orders 1-12, and the edge cases of the prototypes.
#include <gtest/gtest.h>

#include "dsp/design/iir_prototypes.h"
#include "numeric/core/errors.h"
#include "numeric/core/precision_traits.h"
#include "numeric/math/polynomials.h"
#include "tests/dsp/design/design_test_support.h"

namespace {
namespace test_iir_prototypes {

namespace {

const char* Table = "dsp/design/iir_design_reference.txt";

void Prototype(const std::string& Family, int N, double Rp, double Rs, TVec& Z, TVec& P, TSample& K) {
    if (Family == "butter") ButterworthPrototype(N, Z, P, K);
    if (Family == "cheby1") ChebyshevIPrototype(N, TSample(Rp), Z, P, K);
    if (Family == "cheby2") ChebyshevIIPrototype(N, TSample(Rs), Z, P, K);
    if (Family == "ellip") EllipticPrototype(N, TSample(Rp), TSample(Rs), Z, P, K);
    if (Family == "bessel") BesselPrototype(N, Z, P, K);
}

}  // namespace

TEST(IirPrototypes, AgreeWithScipy) {
    for (const OracleRow& row : DesignRows(Table, "proto")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TRowCursor in(row);
        const std::string family = row.words.at(1);
        const int n = in.Count();
        const double rp = in.Next(), rs = in.Next();
        TVec z, p;
        TSample k = 0;
        Prototype(family, n, rp, rs, z, p, k);
        // The elliptic modulus m comes from a minimiser that stops at √EPS relative accuracy
        // in m; for high orders 1 - m is small and the zeros and poles keep about 1e-5 (the
        // single build's minimiser works in floats: about 1e-2).
        // The single build's Bessel poles are the roots of θ_N's float coefficients: 7e-3
        // at order 12 (BesselPolesOfEveryOrder).
        const double tol = family == "ellip"    ? (TPrecisionTraits::Single ? 2e-2 : 2e-5)
                           : family == "bessel" ? (TPrecisionTraits::Single ? 1e-2 : 1e-9)
                                                : (TPrecisionTraits::Single ? 2e-4 : 1e-9);
        ExpectSameRoots(ValuesD(z), NextComplexes(in), tol);
        ExpectSameRoots(ValuesD(p), NextComplexes(in), tol);
        ExpectRelative(k, in.Next(), tol, "k");
        EXPECT_TRUE(p.Complex());
    }
}

// Bessel poles of every order against mpmath (tools/dsp/design/bessel_poles_reference.py).
// They are the roots of θ_N found by PolyRoots in the sample type, so their accuracy
// follows the condition of those roots, which grows fast with the order (the same with
// θ_N's coefficients in extended precision and a rescaled polynomial): the largest
// relative error measured in double is 3e-12 to order 10, 2e-6 at 20, 2e-3 at 26 and
// 0.1-0.4 from 30 on; in single 2e-7 to order 8, 7e-3 at 12, 0.16 at 15 and 0.3-0.6 beyond.
// The bounds below sit about ten times above those figures; past them the roots carry no
// digits and only their product (the normalisation: ∏(-p) = 1) is checked.
TEST(IirPrototypes, BesselPolesOfEveryOrder) {
    constexpr bool single = TPrecisionTraits::Single;
    auto bound = [](int n) {
        if (single) return n <= 8 ? 2e-6 : n <= 12 ? 7e-2 : 0.0;
        return n <= 10 ? 3e-11 : n <= 20 ? 2e-5 : n <= 26 ? 2e-2 : 0.0;
    };
    for (const OracleRow& row : DesignRows("dsp/design/bessel_poles_reference.txt", "bessel")) {
        SCOPED_TRACE(OracleRowTrace("dsp/design/bessel_poles_reference.txt", row));
        TRowCursor in(row);
        const int n = in.Count();
        const std::vector<TComplexD> expected = NextComplexes(in);
        TVec z, p;
        TSample k = 0;
        BesselPrototype(n, z, p, k);
        ASSERT_EQ(p.Length(), n);
        EXPECT_EQ(z.Length(), 0);
        EXPECT_EQ(k, 1);
        double worst = 0;
        for (const TComplexD& e : expected) {
            double nearest = 1e300;
            for (const TComplexD& v : ValuesD(p)) nearest = std::min(nearest, std::abs(v - e) / std::abs(e));
            worst = std::max(worst, nearest);
        }
        if (bound(n) > 0) {
            EXPECT_LT(worst, bound(n)) << n;
        }
        TComplexD product = 1;
        for (const TComplexD& v : ValuesD(p)) product *= -v;
        EXPECT_NEAR(std::abs(product - 1.0), 0, single ? 1e-4 : 1e-12) << n;
    }
}

// Step by step: θ_N by its recursion in the sample type, its roots by PolyRoots, each
// multiplied by 2/((2N)!/N!)^(1/N) with the factor's product accumulated upwards.
TEST(IirPrototypes, BesselPolesAreTheScaledRootsOfTheReverseBesselPolynomial) {
    for (int n = 1; n <= 12; ++n) {
        std::vector<TSample> older{1}, old{1, 1};
        for (int m = 2; m <= n; ++m) {
            std::vector<TSample> next(static_cast<size_t>(m) + 1, 0);
            for (size_t i = 0; i < older.size(); ++i) next[i] += older[i];
            for (size_t i = 0; i < old.size(); ++i) next[i + 1] += TSample(2 * m - 1) * old[i];
            older = old;
            old = next;
        }
        TVec theta, want, z, p;
        theta.Size(n + 1);
        for (int i = 0; i <= n; ++i) theta.Values()[i] = old[static_cast<size_t>(i)];
        PolyRoots(want, theta);
        TSample product = 1;
        for (int m = n + 1; m <= 2 * n; ++m) product *= TSample(m);
        want.Mul(TSample(2 / std::pow(product, TSample(1) / TSample(n))));
        TSample k = 0;
        BesselPrototype(n, z, p, k);
        ASSERT_EQ(p.Length(), n);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(p.CValues()[i].Re, want.CValues()[i].Re) << n << " " << i;
            EXPECT_EQ(p.CValues()[i].Im, want.CValues()[i].Im) << n << " " << i;
        }
    }
}

TEST(IirPrototypes, EdgeCases) {
    TVec z, p;
    TSample k = 0;
    ButterworthPrototype(1, z, p, k);
    EXPECT_EQ(ValuesD(p), std::vector<TComplexD>{-1});
    EXPECT_NEAR(k, 1, DesignTol);
    // Chebyshev I of even order: the DC gain is 1/√(1 + ε²).
    ChebyshevIPrototype(2, 3, z, p, k);
    const double eps2 = std::pow(10.0, 0.3) - 1;
    EXPECT_NEAR(std::abs(ZpkAt({}, ValuesD(p), k, 0)), 1 / std::sqrt(1 + eps2), DesignTol);
    // Chebyshev II of order 3: zeros ±j/cos(π/6), DC gain 1.
    ChebyshevIIPrototype(3, 40, z, p, k);
    ExpectSameRoots(ValuesD(z), {TComplexD(0, 1 / std::cos(M_PI / 6)), TComplexD(0, -1 / std::cos(M_PI / 6))}, DesignTol);
    EXPECT_NEAR(ZpkAt(ValuesD(z), ValuesD(p), k, 0).real(), 1, 10 * DesignTol);
    // Elliptic of order 1: one real pole, K its magnitude; order 3: one exactly real pole.
    EllipticPrototype(1, 1, 40, z, p, k);
    ASSERT_EQ(p.Length(), 1);
    EXPECT_NEAR(p.CValues()[0].Re, -1 / std::sqrt(std::pow(10.0, 0.1) - 1), DesignTol);
    EXPECT_EQ(k, -p.CValues()[0].Re);
    EllipticPrototype(3, 1, 40, z, p, k);
    EXPECT_EQ(z.Length(), 2);
    EXPECT_EQ(std::count_if(p.CValues(), p.CValues() + 3, [](const TCplx& x) { return x.Im == 0; }), 1);
    // Bessel: the negated poles multiply to 1 (the single build's float coefficients keep
    // this only for moderate orders).
    for (int n = 1; n <= (TPrecisionTraits::Single ? 15 : MaxIirOrder); n += 7) {
        BesselPrototype(n, z, p, k);
        ASSERT_EQ(p.Length(), n);
        TComplexD product(1);
        for (const TComplexD& x : ValuesD(p)) product *= -x;
        EXPECT_NEAR(product.real(), 1, TPrecisionTraits::Single ? 1e-2 : 1e-9) << n;
        for (const TComplexD& x : ValuesD(p)) EXPECT_LT(x.real(), 0) << n;
    }
    BesselPrototype(0, z, p, k);
    EXPECT_EQ(p.Length(), 0);
}

TEST(IirPrototypes, EllipticRefusals) {
    TVec z, p;
    TSample k = 0;
    for (int order : {0, 51})
        ExpectRaisesWith<EKorvaneException>([&] { EllipticPrototype(order, 1, 40, z, p, k); },
                                            "not (1 < Order < MaxIirOrder)");
    EllipticPrototype(50, 1, 40, z, p, k);
    EXPECT_EQ(p.Length(), 50);
    for (auto [rp, rs] : {std::pair{0.0, 40.0}, {40.0, 40.0}, {50.0, 40.0}, {-1.0, 40.0}})
        ExpectRaisesWith<EKorvaneException>(
            [&, rp = rp, rs = rs] { EllipticPrototype(4, TSample(rp), TSample(rs), z, p, k); }, "Ripple out of range!");
}

TEST(IirPrototypes, ResponsesMeetTheirSpecificationsOverTheOrders) {
    // Over orders 1-20: the pass edge at 1 rad/s has the family's level.
    for (int n = 1; n <= 20; ++n) {
        TVec z, p;
        TSample k = 0;
        ButterworthPrototype(n, z, p, k);
        EXPECT_NEAR(std::abs(ZpkAt(ValuesD(z), ValuesD(p), k, TComplexD(0, 1))), std::sqrt(0.5), 20 * DesignTol) << n;
        ChebyshevIPrototype(n, 1, z, p, k);
        EXPECT_NEAR(20 * std::log10(std::abs(ZpkAt(ValuesD(z), ValuesD(p), k, TComplexD(0, 1)))), -1,
                    TPrecisionTraits::Single ? 1e-3 : 1e-8) << n;
        ChebyshevIIPrototype(n, 50, z, p, k);
        EXPECT_NEAR(20 * std::log10(std::abs(ZpkAt(ValuesD(z), ValuesD(p), k, TComplexD(0, 1)))), -50,
                    TPrecisionTraits::Single ? 1e-2 : 1e-7) << n;
        if (n >= 2 && n <= 12) {
            EllipticPrototype(n, 0.5, 60, z, p, k);
            EXPECT_NEAR(20 * std::log10(std::abs(ZpkAt(ValuesD(z), ValuesD(p), k, TComplexD(0, 1)))), -0.5,
                        TPrecisionTraits::Single ? 2e-3 : 1e-6) << n;
        }
    }
}

}  // namespace test_iir_prototypes
}  // namespace
