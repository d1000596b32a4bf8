// Complete elliptic integrals and Jacobi elliptic functions against scipy.special
// (tools/numeric/special_matrices_reference.py), their identities and limits, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <typeinfo>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/math/elliptic.h"
#include "numeric/math/scalar_math.h"
#include "numeric/core/precision_traits.h"
#include "tests/support/special_matrices_reference.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_elliptic {

namespace {

constexpr double Tol = TPrecisionTraits::SpecialTolerance;
const TSample Eps = static_cast<TSample>(EllipDefaultTolerance);

}  // namespace

TEST(Elliptic, CompleteIntegralsAgreeWithScipy) {
    for (const OracleRow& row : SpecialRixRows("ellipk")) {
        SCOPED_TRACE(SpecialRixRowText(row));
        const TSample m = TSample(row.values.at(0));
        TSample e = -1;
        const TSample k = EllipComplete(m, Eps, e);
        EXPECT_TRUE(OracleClose(k, row.values.at(1), Tol)) << k;
        EXPECT_TRUE(OracleClose(e, row.values.at(2), Tol)) << e;
        EXPECT_EQ(EllipComplete(m), k);
    }
}

TEST(Elliptic, CompleteIntegralsAtTheEnds) {
    TSample e = 0;
    EXPECT_EQ(EllipComplete(0, Eps, e), TSample(M_PI / 2));
    EXPECT_EQ(e, TSample(M_PI / 2));
    EXPECT_EQ(EllipComplete(1, Eps, e), INF);
    EXPECT_EQ(e, 1);
    // A coarse tolerance ends the mean early: less accurate, still close.
    EXPECT_NEAR(EllipComplete(0.5, 1e-3, e), 1.854074677, 1e-3);
    EXPECT_NEAR(e, 1.350643881, 1e-3);
    // A tolerance far below the rounding level still ends.
    EXPECT_TRUE(OracleClose(EllipComplete(0.5, TSample(1e-30), e), 1.8540746773013719, Tol));
    EXPECT_TRUE(OracleClose(e, 1.3506438810476755, Tol));
    EXPECT_TRUE(std::isnan(EllipComplete(NaN, Eps, e)));
}

TEST(Elliptic, JacobiFunctionsAgreeWithScipy) {
    for (const OracleRow& row : SpecialRixRows("ellipj")) {
        SCOPED_TRACE(SpecialRixRowText(row));
        const TSample u = TSample(row.values.at(0));
        const TSample m = TSample(row.values.at(1));
        TSample sn, cn, dn;
        EllipJacoby(u, m, Eps, sn, cn, dn);
        // Values in [-1, 1]: absolute comparison.
        EXPECT_NEAR(sn, row.values.at(2), Tol);
        EXPECT_NEAR(cn, row.values.at(3), Tol);
        EXPECT_NEAR(dn, row.values.at(4), Tol);
        EXPECT_NEAR(double(sn) * sn + double(cn) * cn, 1, Tol);
        EXPECT_NEAR(double(dn) * dn + double(m) * sn * sn, 1, Tol);
    }
}

TEST(Elliptic, JacobiFunctionsAtTheEnds) {
    TSample sn, cn, dn;
    for (const TSample u : {TSample(0), TSample(0.5), TSample(-3), TSample(20)}) {
        SCOPED_TRACE(u);
        EllipJacoby(u, 0, Eps, sn, cn, dn);
        EXPECT_TRUE(OracleClose(sn, std::sin(double(u)), Tol));
        EXPECT_TRUE(OracleClose(cn, std::cos(double(u)), Tol));
        EXPECT_EQ(dn, 1);
        EllipJacoby(u, 1, Eps, sn, cn, dn);
        EXPECT_TRUE(OracleClose(sn, std::tanh(double(u)), Tol));
        EXPECT_TRUE(OracleClose(cn, 1 / std::cosh(double(u)), Tol));
        EXPECT_EQ(dn, cn);
    }
    // Sine and cosine are taken of the phase wrapped into [-pi, pi]: with m = 0 (no
    // averaging step) they are those of FixAngle(u), which for a large u differ from the
    // sine and cosine of u itself in the last digits. (The single build rounds both to the
    // same sample.)
    if constexpr (sizeof(TSample) == sizeof(double)) {
        for (const TSample u : {TSample(20), TSample(1e6), TSample(-3.75e7)}) {
            SCOPED_TRACE(u);
            EllipJacoby(u, 0, Eps, sn, cn, dn);
            EXPECT_EQ(sn, std::sin(FixAngle(u)));
            EXPECT_EQ(cn, std::cos(FixAngle(u)));
        }
    }
    // Beyond the hyperbolic guard the limits are exact.
    EllipJacoby(TSample(6000), 1, Eps, sn, cn, dn);
    EXPECT_EQ(sn, 1);
    EXPECT_EQ(cn, 0);
    // A tolerance far below the rounding level still ends, with the same values.
    TSample sn2, cn2, dn2;
    EllipJacoby(TSample(1.75), TSample(0.9375), Eps, sn, cn, dn);
    EllipJacoby(TSample(1.75), TSample(0.9375), TSample(1e-30), sn2, cn2, dn2);
    EXPECT_NEAR(sn2, sn, 4 * TPrecisionTraits::Epsilon);
    EXPECT_NEAR(cn2, cn, 4 * TPrecisionTraits::Epsilon);
    EXPECT_NEAR(dn2, dn, 4 * TPrecisionTraits::Epsilon);
    EllipJacoby(1, NaN, Eps, sn, cn, dn);
    EXPECT_TRUE(std::isnan(sn) && std::isnan(cn) && std::isnan(dn));
}

// The descending phases take the library's ArcSin, Sin and Cos and the phases wrapped by
// FixAngle; sn and cn are then the library's sine and cosine of the last phase, to the last
// bit. (The double build only: the single build carries the phases in double, above the
// sample's functions.)
TEST(Elliptic, JacobiPhasesFollowTheAveraging) {
    if constexpr (sizeof(TSample) == sizeof(double)) {
        const auto phases = [](double u, double m, double& sn, double& cn) {
            std::vector<double> A{1}, B{std::sqrt(1 - m)}, C{std::sqrt(m)};
            size_t i = 0;
            while (std::fabs(C[i]) > EllipDefaultTolerance) {
                A.push_back((A[i] + B[i]) / 2);
                B.push_back(std::sqrt(A[i] * B[i]));
                C.push_back((A[i] - B[i]) / 2);
                ++i;
            }
            double phi = std::ldexp(A[i] * u, int(i));
            for (size_t k = i; k >= 1; --k) phi = (ArcSin(C[k] / A[k] * Sin(FixAngle(phi))) + phi) / 2;
            sn = Sin(FixAngle(phi));
            cn = Cos(FixAngle(phi));
        };
        // Points where another arcsine gives other last bits of sn or cn, and a few plain ones.
        const struct {
            double u, m;
        } cases[] = {{-1.1721794192683355, 0.55588707150579797}, {-13.830921607884703, 0.95029842468615122},
                     {1.0287251496227192, 0.84116012737890999},  {2.1711036012703318, 0.069958092731689459},
                     {-0.24211068642932077, 0.71150506329298213}, {5.7006482489680153, 0.96622671581690955},
                     {-5.8890210517239279, 0.44285299993140953}, {0.3, 0.5}, {12.5, 0.99}, {-100.1, 0.01}};
        for (const auto& c : cases) {
            TSample sn, cn, dn;
            double refSn, refCn;
            EllipJacoby(c.u, c.m, Eps, sn, cn, dn);
            phases(c.u, c.m, refSn, refCn);
            EXPECT_EQ(sn, refSn) << "u " << c.u << ", m " << c.m;
            EXPECT_EQ(cn, refCn) << "u " << c.u << ", m " << c.m;
        }
        // Points where the C library's double sine or cosine rounds otherwise than Sin and Cos
        // (mpmath values): where the steps keep their digits (2 units in the last place) the
        // results are theirs.
        const auto ulps = [](double v, double exact) {
            const double m = std::fabs(exact);
            return std::fabs(v - exact) / (std::nextafter(m, INFINITY) - m);
        };
        int stepwise = 0;
        for (const OracleRow& row : ReadOracleTable("numeric/math/jacobi_phase_reference.txt")) {
            const double u = row.values.at(0), m = row.values.at(1);
            double refSn, refCn;
            phases(u, m, refSn, refCn);
            TSample sn, cn, dn;
            EllipJacoby(u, m, Eps, sn, cn, dn);
            if (ulps(refSn, row.values.at(2)) <= 2) {
                EXPECT_EQ(sn, refSn) << "u " << u << ", m " << m;
                ++stepwise;
            }
            if (ulps(refCn, row.values.at(3)) <= 2) {
                EXPECT_EQ(cn, refCn) << "u " << u << ", m " << m;
                ++stepwise;
            }
        }
        EXPECT_GE(stepwise, 20);
    }
}

TEST(Elliptic, RefusedArgumentsLeaveTheResultsAlone) {
    struct Case {
        TSample m, Tol;
        const char* Complete;
        const char* Jacoby;
    };
    const Case cases[] = {
        {TSample(-0.1), Eps, "EllipComplete: (m < 0) or (1 < m)", "EllipJacoby: (m < 0) or (1 < m)"},
        {TSample(1.5), Eps, "EllipComplete: (m < 0) or (1 < m)", "EllipJacoby: (m < 0) or (1 < m)"},
        {TSample(0.5), NaN, "EllipComplete: Tol <= 0", "EllipJacoby: Tol <= 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Complete);
        TSample e = 42;
        ExpectRaises<Exception>([&] { EllipComplete(c.m, c.Tol, e); }, c.Complete);
        EXPECT_EQ(e, 42);
        TSample sn = 1, cn = 2, dn = 3;
        ExpectRaises<Exception>([&] { EllipJacoby(1, c.m, c.Tol, sn, cn, dn); }, c.Jacoby);
        EXPECT_TRUE(sn == 1 && cn == 2 && dn == 3);
    }
    ExpectRaises<Exception>([] { EllipComplete(TSample(-0.1)); }, "EllipComplete: (m < 0) or (1 < m)");
    // At m = 1 the complete integrals are INF and 1 before any averaging, whatever the tolerance;
    // the Jacobi functions take the hyperbolic limits whatever the tolerance too.
    for (const TSample tol : {TSample(-1), NaN}) {
        TSample e = 42;
        EXPECT_EQ(EllipComplete(1, tol, e), INF);
        EXPECT_EQ(e, 1);
        TSample sn = 1, cn = 2, dn = 3;
        EllipJacoby(TSample(0.5), 1, tol, sn, cn, dn);
        EXPECT_TRUE(sn == Tanh(TSample(0.5)) && cn == Sech(TSample(0.5)) && dn == cn);
    }
    // A negative tolerance averages until c no longer shrinks, as 0 does.
    for (const TSample m : {TSample(0.3), TSample(0.5), TSample(0.99)}) {
        TSample e0 = 0, e1 = 0;
        EXPECT_EQ(EllipComplete(m, TSample(-1e-10), e1), EllipComplete(m, 0, e0)) << m;
        EXPECT_EQ(e1, e0) << m;
        TSample s0, c0, d0, s1, c1, d1;
        EllipJacoby(TSample(0.7), m, 0, s0, c0, d0);
        EllipJacoby(TSample(0.7), m, TSample(-1), s1, c1, d1);
        EXPECT_TRUE(s0 == s1 && c0 == c1 && d0 == d1) << m;
    }
}

// dn = √(1 − m·sn²) as written where it keeps its digits; next to m = 1 and u = K, where the
// difference cancels, the value keeps its own (mpmath values).
TEST(Elliptic, JacobiDnFromTheSine) {
    if constexpr (sizeof(TSample) == sizeof(double)) {
        const auto ulps = [](double v, double exact) {
            const double m = std::fabs(exact);
            return std::fabs(v - exact) / (std::nextafter(m, INFINITY) - m);
        };
        int written = 0, cancelled = 0;
        for (const OracleRow& row : ReadOracleTable("numeric/math/jacobi_dn_reference.txt")) {
            const double u = row.values.at(0), m = row.values.at(1), exact = row.values.at(2);
            TSample sn, cn, dn;
            EllipJacoby(u, m, Eps, sn, cn, dn);
            const double form = std::sqrt(1 - m * (sn * sn));
            if (ulps(form, exact) <= 2) {
                EXPECT_EQ(dn, form) << "u " << u << ", m " << m;
                ++written;
            } else if (ulps(form, exact) > 6) {
                // (cn next to u = K carries the phase's rounding, so dn a few hundred units)
                EXPECT_LE(ulps(dn, exact), ulps(form, exact) / 1e5) << "u " << u << ", m " << m;
                ++cancelled;
            }
        }
        EXPECT_GE(written, 6);
        EXPECT_GE(cancelled, 2);
    }
}

// Tol = 0 runs the averaging until it settles: the results of the default tolerance.
TEST(Elliptic, ZeroToleranceRunsUntilSettled) {
    for (const TSample m : {TSample(0), TSample(0.5), TSample(0.999), TSample(1)}) {
        SCOPED_TRACE(m);
        TSample e0 = 0, e = 0;
        EXPECT_EQ(EllipComplete(m, 0, e0), EllipComplete(m, Eps, e));
        EXPECT_EQ(e0, e);
        TSample sn0, cn0, dn0, sn, cn, dn;
        EllipJacoby(TSample(0.7), m, 0, sn0, cn0, dn0);
        EllipJacoby(TSample(0.7), m, Eps, sn, cn, dn);
        EXPECT_NEAR(sn0, sn, 4 * TPrecisionTraits::Epsilon);
        EXPECT_NEAR(cn0, cn, 4 * TPrecisionTraits::Epsilon);
        EXPECT_NEAR(dn0, dn, 4 * TPrecisionTraits::Epsilon);
    }
}

}  // namespace test_elliptic
}  // namespace
