#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <map>
#include <numbers>
#include <vector>

#include "numeric/core/errors.h"
#include "numeric/core/precision_traits.h"
#include "numeric/math/cplx_math.h"
#include "numeric/math/detail/long_double.h"
#include "numeric/math/scalar_math.h"
#include "numeric/math/special_functions.h"
#include "numeric/math/zeta.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_special_functions {

namespace {

using Real = std::function<double(const std::vector<double>&)>;
using Cplx = std::function<TCplx(const std::vector<double>&)>;

TSample S(double v) { return static_cast<TSample>(v); }
TCplx Z(double re, double im) { return {S(re), S(im)}; }

const std::map<std::string, Real> RealFunctions = {
    {"Binomial", [](const auto& v) { return Binomial(int(v[0]), int(v[1])); }},
    {"Beta", [](const auto& v) { return Beta(S(v[0]), S(v[1])); }},
    {"IGamma", [](const auto& v) { return IGamma(S(v[0]), S(v[1])); }},
    {"JGamma", [](const auto& v) { return JGamma(S(v[0]), S(v[1])); }},
    {"GammaSer", [](const auto& v) { return GammaSer(S(v[0]), S(v[1])); }},
    {"GammaFrac", [](const auto& v) { return GammaFrac(S(v[0]), S(v[1])); }},
    {"BetaIncomplete", [](const auto& v) { return BetaIncomplete(S(v[0]), S(v[1]), S(v[2])); }},
    {"Erf", [](const auto& v) { return Erf(S(v[0])); }},
    {"Erfc", [](const auto& v) { return Erfc(S(v[0])); }},
    {"ErfInv", [](const auto& v) { return ErfInv(S(v[0])); }},
    {"Lerch", [](const auto& v) { return Lerch(S(v[0]), S(v[1]), S(v[2])); }},
    {"Harmonic", [](const auto& v) { return Harmonic(int(v[0])); }},
    {"GenHarmonic", [](const auto& v) { return GenHarmonic(int(v[0]), S(v[1])); }},
};

const std::map<std::string, Cplx> ComplexFunctions = {
    {"IGammaC", [](const auto& v) { return IGamma(S(v[0]), Z(v[1], v[2])); }},
    {"JGammaC", [](const auto& v) { return JGamma(S(v[0]), Z(v[1], v[2])); }},
    {"DirichletEta", [](const auto& v) { return DirichletEta(Z(v[0], v[1]), 64); }},
    {"RiemannZeta", [](const auto& v) { return RiemannZeta(Z(v[0], v[1]), 64); }},
    {"DirichletLambda", [](const auto& v) { return DirichletLambda(Z(v[0], v[1]), 64); }},
    {"DirichletBeta", [](const auto& v) { return DirichletBeta(Z(v[0], v[1])); }},
};

bool Same(double got, double expected) {
    if (std::isnan(expected)) return std::isnan(got);
    return got == static_cast<TSample>(expected);
}

// The distance of v from the exact value in units of the exact value's last place.
double Ulps(double v, double exact) {
    const double m = std::fabs(exact);
    return std::fabs(v - exact) / (std::nextafter(m, INFINITY) - m);
}

// The series and the continued fraction of the incomplete gamma functions as written, in the
// library's complex arithmetic with its Ln, Exp, Abs and LnGamma.
TCplx WrittenGammaSeries(double a, const TCplx& z) {
    TCplx sum(1 / a, 0), del = sum;
    double ap = a;
    while (true) {
        ap = ap + 1;
        del = del * z / ap;
        sum = sum + del;
        if (Abs(del) < Abs(sum) * special::EPS) return sum * Exp(a * Ln(z) - z - LnGamma(a));
    }
}
TCplx WrittenGammaFraction(double a, const TCplx& z) {
    TCplx b = z + 1 - a, c(1 / special::FPMIN, 0), d = 1 / b, h = d;
    for (int i = 1;; ++i) {
        const double an = -i * (i - a);
        b = b + 2;
        d = d * an + b;
        if (Abs(d) < special::FPMIN) d = TCplx(special::FPMIN, 0);
        c = b + an / c;
        if (Abs(c) < special::FPMIN) c = TCplx(special::FPMIN, 0);
        d = 1 / d;
        const TCplx del = d * c;
        h = h * del;
        if (Abs(del - 1) < special::EPS) return Exp(a * Ln(z) - z - LnGamma(a)) * h;
    }
}

}  // namespace

TEST(SpecialFunctions, AgreeWithOracleTable) {
    const double tol = TPrecisionTraits::SpecialTolerance;
    const auto rows = ReadOracleTable("special_functions.txt");
    ASSERT_GT(rows.size(), 100u);
    for (const auto& row : rows) {
        const std::string& name = row.words.at(0);
        if (auto f = RealFunctions.find(name); f != RealFunctions.end()) {
            const double expected = row.values.back();
            const double got = f->second(row.values);
            EXPECT_TRUE(OracleClose(got, expected, tol))
                << name << " (table line " << row.line << "): got " << got << ", expected " << expected;
        } else if (auto c = ComplexFunctions.find(name); c != ComplexFunctions.end()) {
            const size_t n = row.values.size();
            const double er = row.values[n - 2], ei = row.values[n - 1];
            const TCplx got = c->second(row.values);
            const double err = std::hypot(got.Re - er, got.Im - ei);
            EXPECT_LE(err, tol * std::hypot(er, ei))
                << name << " (table line " << row.line << "): got " << got.Re << "," << got.Im
                << ", expected " << er << "," << ei;
        } else {
            ADD_FAILURE() << "unknown function " << name << " in line " << row.line;
        }
    }
}

TEST(SpecialFunctions, FixedValuesAndGuards) {
    const double big = static_cast<TSample>(special::MaxValue);
    struct Case { const char* what; double got, expected; };
    const Case cases[] = {
        {"Binomial(5, -1)", Binomial(5, -1), 0},
        {"Binomial(7, 7)", Binomial(7, 7), 1},
        {"Binomial(7, 6)", Binomial(7, 6), 7},
        {"Binomial(3, 5)", Binomial(3, 5), 0},
        {"Beta(2, 3)", Beta(2, 3), S(1.0 / 12)},
        {"IGamma(1, 2)", IGamma(1, 2), S(1 - std::exp(-2.0))},
        {"IGamma(2.5, 0)", IGamma(2.5, 0), 0},
        {"IGamma(0, 3)", IGamma(0, 3), 0},
        {"JGamma(2.5, 0)", JGamma(2.5, 0), 1},
        {"JGamma(2.5, -1)", JGamma(2.5, -1), 0},
        {"BetaIncomplete(1.5, 2, 3)", BetaIncomplete(1.5, 2, 3), 0},
        {"BetaIncomplete(1, 2, 3)", BetaIncomplete(1, 2, 3), 1},
        {"BetaIncomplete(0.3, 0, 3)", BetaIncomplete(S(0.3), 0, 3), 0},
        {"Erfc(0)", Erfc(0), 1},
        {"ErfInv(0)", ErfInv(0), 0},
        {"ErfInv(1)", ErfInv(1), big},
        {"ErfInv(-1)", ErfInv(-1), -big},
        {"Erf(-0.8) + Erf(0.8)", Erf(S(-0.8)) + Erf(S(0.8)), 0},
        {"Harmonic(0)", Harmonic(0), 0},
        {"GenHarmonic(3, 1)", GenHarmonic(3, 1), S(11.0 / 6)},
    };
    for (const auto& c : cases) EXPECT_TRUE(Same(c.got, c.expected)) << c.what << " = " << c.got;
    // I_0.5(a, a) = 1/2 exactly, where the rounded prefactor and fraction land a unit or two
    // beside it (0.5000000000000002 at a = 2).
    for (double a : {0.25, 2.0, 3.0, 7.5, 1000.0}) EXPECT_EQ(BetaIncomplete(0.5, S(a), S(a)), S(0.5)) << a;
    // Binomial stays the exact integer where a product of rounded quotients (n − b + 1)/b
    // drifts to a neighbouring one (1085929983159839 here).
    EXPECT_TRUE(Same(Binomial(54, 23), S(1085929983159840.0))) << Binomial(54, 23);
    // The error functions keep their digits where x² underflows (Erf(x) = 2x/√π) and far in
    // the upper tail, where the rounding of x² alone costs 1.6e-14 of erfc (mpmath values).
    const struct { const char* what; double got, expected; } tails[] = {
        {"Erf(1e-170)", Erf(S(1e-170)), S(1.1283791670955126e-170)},
        {"Erfc(26.123456789)", Erfc(S(26.123456789)), S(9.043246933310532e-299)},
    };
    for (const auto& c : tails)
        EXPECT_LE(std::fabs(c.got - c.expected), 4e-16 * std::fabs(c.expected)) << c.what << " = " << c.got;
    // Beta of negative arguments carries the sign of Gamma(x)·Gamma(y)/Gamma(x + y).
    EXPECT_LT(Beta(S(-1.5), 1), 0);
    try {
        ErfInv(S(1.5));
        ADD_FAILURE() << "ErfInv(1.5) did not raise";
    } catch (const EKorvaneException& e) {
        EXPECT_EQ(e.Message(), "abs(y) > 0");
    }
}

// Infinite and NaN arguments end the series and continued fractions at once, with the
// limit values.
TEST(SpecialFunctions, InfiniteAndNaNArguments) {
    struct Case { const char* what; double got, expected; };
    const Case cases[] = {
        {"Erf(INF)", Erf(INF), 1},
        {"Erf(-INF)", Erf(-INF), -1},
        {"Erfc(INF)", Erfc(INF), 0},
        {"Erfc(-INF)", Erfc(-INF), 2},
        {"IGamma(2, INF)", IGamma(2, INF), 1},
        {"JGamma(2, INF)", JGamma(2, INF), 0},
        {"GammaSer(2, INF)", GammaSer(2, INF), 1},
        {"GammaFrac(2, INF)", GammaFrac(2, INF), 0},
        {"IGamma(INF, 3)", IGamma(INF, 3), 0},
        {"JGamma(INF, 3)", JGamma(INF, 3), 1},
        {"BetaIncomplete(0.5, INF, 2)", BetaIncomplete(S(0.5), INF, 2), 0},
        {"BetaIncomplete(0.5, 2, INF)", BetaIncomplete(S(0.5), 2, INF), 1},
        {"Erf(NaN)", Erf(NaN), NaN},
        {"Erfc(NaN)", Erfc(NaN), NaN},
        {"ErfInv(NaN)", ErfInv(NaN), NaN},
        {"IGamma(NaN, 1)", IGamma(NaN, 1), NaN},
        {"JGamma(2, NaN)", JGamma(2, NaN), NaN},
        {"GammaSer(NaN, 1)", GammaSer(NaN, 1), NaN},
        {"GammaFrac(1, NaN)", GammaFrac(1, NaN), NaN},
        {"BetaIncomplete(NaN, 2, 3)", BetaIncomplete(NaN, 2, 3), NaN},
        {"BetaIncomplete(0.5, INF, INF)", BetaIncomplete(S(0.5), INF, INF), NaN},
        // A NaN argument of Beta gives NaN also beside a large or negative one.
        {"Beta(20, NaN)", Beta(20, NaN), NaN},
        {"Beta(5, NaN)", Beta(5, NaN), NaN},
        {"Beta(-20.5, NaN)", Beta(S(-20.5), NaN), NaN},
        // At x = 0 a shape below 0 gives the factor x^a its infinity (NaN at a pole of Gamma).
        {"GammaSer(-0.5, 0)", GammaSer(S(-0.5), 0), -INF},
        {"GammaSer(-2, 0)", GammaSer(-2, 0), NaN},
        {"GammaFrac(-2.5, 0)", GammaFrac(S(-2.5), 0), INF},
        // Orders at the ends, for counts summed term by term and by the Euler-Maclaurin tail.
        {"GenHarmonic(4000, INF)", GenHarmonic(4000, S(INF)), 1},
        {"GenHarmonic(5000, INF)", GenHarmonic(5000, S(INF)), 1},
        {"GenHarmonic(5000, -INF)", GenHarmonic(5000, S(-INF)), INF},
        {"GenHarmonic(5000, NaN)", GenHarmonic(5000, S(NaN)), NaN},
        {"GenHarmonic(1, NaN)", GenHarmonic(1, S(NaN)), NaN},
        // Lerch settles at its first terms for orders at the ends and shifts far below 0.
        {"Lerch(0.5, INF, 1)", Lerch(S(0.5), S(INF), 1), 1},
        {"Lerch(0.5, -INF, 1)", Lerch(S(0.5), S(-INF), 1), INF},
        {"Lerch(0.5, 1e30, 0.5)", Lerch(S(0.5), S(1e30), S(0.5)), INF},
        {"Lerch(0.5, 1e30, 1.5)", Lerch(S(0.5), S(1e30), S(1.5)), 0},
        {"Lerch(0.5, 0, -INF)", Lerch(S(0.5), 0, S(-INF)), 2},
    };
    for (const auto& c : cases) EXPECT_TRUE(Same(c.got, c.expected)) << c.what << " = " << c.got;
    const TCplx p = IGamma(2, TCplx(INF, 1));
    EXPECT_TRUE(std::isnan(p.Re) || std::isinf(p.Re));
    EXPECT_TRUE(IGamma(NaN, TCplx(1, 1)) == CNAN);
}

TEST(SpecialFunctions, ComplexIncompleteGammaOnTheRealAxisMatchesRealForms) {
    const double tol = TPrecisionTraits::SpecialTolerance;
    const double points[][2] = {{0.5, 0.3}, {2.5, 1.7}, {3, 7.5}, {7, 3}};
    for (const auto& pt : points) {
        const TSample a = S(pt[0]), x = S(pt[1]);
        const TCplx p = IGamma(a, TCplx(x, 0)), q = JGamma(a, TCplx(x, 0));
        EXPECT_TRUE(OracleClose(p.Re, IGamma(a, x), tol)) << a << "," << x;
        EXPECT_TRUE(OracleClose(q.Re, JGamma(a, x), tol)) << a << "," << x;
        EXPECT_NEAR(p.Im, 0, tol);
        EXPECT_NEAR(q.Im, 0, tol);
    }
    EXPECT_TRUE(IGamma(2, TCplx(0, 0)) == CZero);
    EXPECT_TRUE(JGamma(2, TCplx(0, 0)) == COne);
}

// Off their own side of x = a + 1 the series and the fraction keep their own value where it
// lies within 4 units in the last place of the exact one; where they lose digits or
// overflow the result is the tail computed on its own side.
TEST(SpecialFunctions, SeriesAndFractionOffTheirSide) {
    const auto rows = ReadOracleTable("numeric/math/gamma_other_side.txt");
    ASSERT_EQ(rows.size(), 13u);
    for (const auto& row : rows) {
        const double a = row.values[0], x = row.values[1], stepwise = row.values[2], exact = row.values[3];
        const double got = row.words[0] == "GammaSer" ? special::GammaSer(a, x) : special::GammaFrac(a, x);
        if (std::isfinite(stepwise) && Ulps(stepwise, exact) <= 4)
            EXPECT_EQ(got, stepwise) << row.words[0] << "(" << a << ", " << x << ")";
        else
            EXPECT_LE(Ulps(got, exact), 4) << row.words[0] << "(" << a << ", " << x << ")";
    }
    // The complex series off its side (|z| > a + 1), run step by step in the library's complex
    // arithmetic (double build: the single build forms it in double, above its samples).
    if constexpr (sizeof(TSample) == sizeof(double)) {
        // (read at run time, so that the compiler does not fold the logarithm and exponential)
        volatile double re = 2, im = 0.5;
        const std::complex<double> z{re, im};
        const std::complex<double> p = special::GammaSer(1, z), q = special::IGamma(1, z);
        const TCplx written = WrittenGammaSeries(1, TCplx(re, im));
        ASSERT_LE(std::abs(std::complex<double>(written.Re, written.Im) - q), 4 * special::EPS * std::abs(q));
        EXPECT_EQ(p, std::complex<double>(written.Re, written.Im));
    }
    // Far out the series overflows: the value is P's.
    const std::complex<double> far{800, 1};
    EXPECT_EQ(special::GammaSer(1, far), special::IGamma(1, far));
}

// Binomial, Beta and the real incomplete gamma functions take their written forms wherever
// those lie within 2 units in the last place of the mpmath value; where they lie far from it
// the value is within 4 units of it; below 2^53, where the double product misses the
// integer, the coefficient is the integer.
TEST(SpecialFunctions, BinomialBetaAndIncompleteGammaAreWrittenWhereTheyHoldTheirDigits) {
    // The core's Exp and Ln of a double: long double, rounded once.
    const auto exp = long_double_math::CoreExp;
    const auto ln = long_double_math::CoreLn;
    const auto prefactor = [&](double a, double x) { return exp(a * ln(x) - x - LnGamma(a)); };
    const auto series = [&](double a, double x) {
        double sum = 1 / a, del = sum, ap = a;
        while (std::fabs(del) >= std::fabs(sum) * special::EPS) {
            ap += 1;
            del = del * x / ap;
            sum += del;
        }
        return sum * prefactor(a, x);
    };
    const auto fraction = [&](double a, double x) { return prefactor(a, x) * special::GammaFraction(a, x); };
    const std::map<std::string, std::function<std::pair<double, double>(double, double)>> forms = {
        {"Binomial",
         [](double n, double k) {
             double r = n;
             for (int b = 2; b <= std::min(k, n - k); ++b) r = (n - b + 1) / b * r;
             return std::pair{special::Binomial(int(n), int(k)), std::trunc(r + 0.5)};
         }},
        {"Beta",
         [&](double x, double y) {
             const double s = GammaSign(x) * GammaSign(y) * GammaSign(x + y);
             return std::pair{special::Beta(x, y), s * exp(LnGamma(x) + LnGamma(y) - LnGamma(x + y))};
         }},
        {"GammaSer", [&](double a, double x) { return std::pair{special::GammaSer(a, x), series(a, x)}; }},
        {"GammaFrac", [&](double a, double x) { return std::pair{special::GammaFrac(a, x), fraction(a, x)}; }},
        {"IGamma",
         [&](double a, double x) {
             return std::pair{special::IGamma(a, x), x < a + 1 ? series(a, x) : 1 - fraction(a, x)};
         }},
        {"JGamma",
         [&](double a, double x) {
             return std::pair{special::JGamma(a, x), x < a + 1 ? 1 - series(a, x) : fraction(a, x)};
         }},
    };
    for (const auto& row : ReadOracleTable("numeric/math/gamma_beta_written.txt")) {
        const double a = row.values[0], b = row.values[1], exact = row.values[2];
        const auto [got, written] = forms.at(row.words[0])(a, b);
        const std::string what = row.words[0] + "(" + std::to_string(a) + ", " + std::to_string(b) + ")";
        if (row.words[0] == "Binomial" && exact < 0x1p53)
            EXPECT_EQ(got, exact) << what << ", written " << written;
        else if (Ulps(written, exact) <= 2)
            EXPECT_EQ(got, written) << what;
        else if (Ulps(written, exact) > 6)
            EXPECT_LE(Ulps(got, exact), 4) << what << ": " << got;
    }
}

// The complex series and fraction, and P and Q by the side of Re z = a + 1, take their steps
// in the library's complex arithmetic (TCplx, extended and rounded when stored) with its Ln,
// Exp and Abs: where those steps keep their digits (within 2 units in the last place of the
// mpmath value's magnitude) the results are theirs to the last bit. Off their own side (the
// series beyond |z| = a + 1, the fraction inside it, P and Q where |z| > a + 1 but Re z < a + 1)
// the written value stands where it agrees with the other side's to 4 units; elsewhere the
// other side's value, which keeps its digits to 16 units here (the fraction just beyond
// |z| = a + 1 and 1 − P where P cancels lose a few). (Double build; the single build forms
// them in double.)
TEST(SpecialFunctions, ComplexIncompleteGammaTakesItsWrittenSteps) {
    if constexpr (sizeof(TSample) == sizeof(double)) {
        const auto ulps = [](TCplx v, double re, double im) {
            const double m = std::abs(std::complex<double>(re, im));
            return std::abs(std::complex<double>(v.Re - re, v.Im - im)) / (std::nextafter(m, INFINITY) - m);
        };
        int ownSide = 0, offSideWritten = 0;
        for (const OracleRow& row : ReadOracleTable("numeric/math/cplx_gamma_reference.txt")) {
            const double a = row.values.at(0);
            const TCplx z(row.values.at(1), row.values.at(2));
            const double pr = row.values.at(3), pi = row.values.at(4), qr = row.values.at(5), qi = row.values.at(6);
            const double r = Abs(z);
            const bool far = r > a + 1, fractionSide = a + 1 <= z.Re || (far && !(z.Re < 0 && r + z.Re <= 5));
            const TCplx ser = WrittenGammaSeries(a, z), frac = WrittenGammaFraction(a, z);
            const TCplx p = a + 1 > z.Re ? ser : 1 - frac, q = z.Re < 0 ? TCplx(0, 0) : a + 1 <= z.Re ? frac : 1 - ser;
            const auto expect = [&](const TCplx& got, const TCplx& written, double er, double ei, bool offSide,
                                    const char* name) {
                if (ulps(written, er, ei) > 2) return;
                const bool same = got.Re == written.Re && got.Im == written.Im;
                if (offSide) {
                    offSideWritten += same;
                    EXPECT_TRUE(same || ulps(got, er, ei) <= 16) << name << "(" << a << ", (" << z.Re << ", " << z.Im << ")) " << ulps(got, er, ei);
                } else {
                    ++ownSide;
                    EXPECT_TRUE(same) << name << "(" << a << ", (" << z.Re << ", " << z.Im << ")): " << got.Re << " " << got.Im;
                }
            };
            const bool between = far && z.Re < a + 1;
            expect(GammaSer(a, z), ser, pr, pi, far, "GammaSer");
            expect(GammaFrac(a, z), frac, qr, qi, !fractionSide, "GammaFrac");
            expect(IGamma(a, z), p, pr, pi, between, "IGamma");
            expect(JGamma(a, z), q, qr, qi, between && z.Re >= 0, "JGamma");
        }
        EXPECT_GE(ownSide, 80);
        EXPECT_GE(offSideWritten, 20);
        // The point whose imaginary part the double complex arithmetic gave 6 units away.
        const TCplx z(1, 1.3);
        EXPECT_TRUE(GammaSer(0.5, z).Im == WrittenGammaSeries(0.5, z).Im);
    }
}

// The continued fraction of I_x(a, b) runs its steps as written (h := h·d·c, left to right).
TEST(SpecialFunctions, IncompleteBetaFractionFollowsItsSteps) {
    const auto cf = [](double a, double b, double x) {
        const double qab = a + b, qap = a + 1, qam = a - 1;
        double c = 1, d = 1 - qab * x / qap;
        if (std::fabs(d) < special::FPMIN) d = special::FPMIN;
        d = 1 / d;
        double h = d;
        for (int m = 1;; ++m) {
            const int m2 = 2 * m;
            double aa = m * (b - m) * x / ((qam + m2) * (a + m2));
            d = 1 + aa * d;
            if (std::fabs(d) < special::FPMIN) d = special::FPMIN;
            c = 1 + aa / c;
            if (std::fabs(c) < special::FPMIN) c = special::FPMIN;
            d = 1 / d;
            h = h * d * c;
            aa = -(a + m) * (qab + m) * x / ((a + m2) * (qap + m2));
            d = 1 + aa * d;
            if (std::fabs(d) < special::FPMIN) d = special::FPMIN;
            c = 1 + aa / c;
            if (std::fabs(c) < special::FPMIN) c = special::FPMIN;
            d = 1 / d;
            const double del = d * c;
            h = h * del;
            if (std::fabs(del - 1) < special::EPS) return h;
        }
    };
    // The prefactor's exponential and logarithms are the core's Exp and Ln: long double, rounded
    // once.
    const auto exp = long_double_math::CoreExp;
    const auto ln = long_double_math::CoreLn;
    // Where the steps keep their digits (within 2 units in the last place of the mpmath value)
    // the value is theirs; where 1 − x, rounded, costs b·ln(1 − x) its digits or the prefactor's
    // logarithms lose theirs, it is never worse than theirs and as near as the exact tails.
    int stepwise_rows = 0;
    for (const auto& row : OracleRowsOfKind("numeric/distributions/beta_tails.txt", "BetaIncomplete")) {
        const double x = row.values[0], a = row.values[1], b = row.values[2], exact = row.values[3];
        const double bt = exp(LnGamma(a + b) - LnGamma(a) - LnGamma(b) + a * ln(x) + b * ln(1 - x));
        const double stepwise = x < (a + 1) / (a + b + 2) ? bt * cf(a, b, x) / a : 1 - bt * cf(b, a, 1 - x) / b;
        const double got = special::BetaIncomplete(x, a, b);
        if (x == 0.5 && a == b) {
            // The median of a symmetric law, where the steps land a unit or two beside 1/2.
            EXPECT_EQ(got, 0.5) << "I_" << x << "(" << a << ", " << b << ")";
        } else if (Ulps(stepwise, exact) <= 2) {
            EXPECT_EQ(got, stepwise) << "I_" << x << "(" << a << ", " << b << ")";
            ++stepwise_rows;
        } else {
            EXPECT_LE(Ulps(got, exact), std::min(Ulps(stepwise, exact), 5.0)) << "I_" << x << "(" << a << ", " << b << "): " << got;
            if (Ulps(stepwise, exact) > 6) EXPECT_LE(Ulps(got, exact), 1.5) << "I_" << x << "(" << a << ", " << b << "): " << got;
        }
    }
    EXPECT_GE(stepwise_rows, 8);
}

// ErfInv: the first guess and two Newton steps on Erf(x) − y, where they keep their digits;
// next to |y| = 1, where Erf(x) − y keeps only those of 1 − |y|, the value keeps its own.
TEST(SpecialFunctions, InverseErrorFunctionTakesTwoNewtonSteps) {
    // The logarithm of the first guess and the exponential of the steps are the core's Ln and
    // Exp: long double, rounded once.
    const auto exp = long_double_math::CoreExp;
    const auto ln = long_double_math::CoreLn;
    const auto twoSteps = [&](double y) {
        double x;
        if (std::fabs(y) <= 0.7) {
            const double w = y * y;
            x = y * (((-0.140543331 * w + 0.914624893) * w + -1.645349621) * w + 0.886226899) /
                ((((0.012229801 * w + -0.329097515) * w + 1.442710462) * w + -2.118377725) * w + 1);
        } else {
            const double w = std::sqrt(-ln((1 - std::fabs(y)) / 2));
            x = (((1.641345311 * w + 3.429567803) * w + -1.624906493) * w + -1.970840454) /
                ((1.6370678 * w + 3.5438892) * w + 1);
            if (y < 0) x = -x;
        }
        for (int i = 0; i < 2; ++i)
            x = x - (special::Erf(x) - y) / ((2 / std::sqrt(std::numbers::pi)) * exp(-x * x));
        return x;
    };
    const auto rows = ReadOracleTable("numeric/math/erfinv_reference.txt");
    ASSERT_EQ(rows.size(), 26u);
    int stepsKept = 0, tails = 0;
    for (const auto& row : rows) {
        const double y = row.values[0], exact = row.values[1];
        const double steps = twoSteps(y), got = special::ErfInv(y);
        if (Ulps(steps, exact) <= 2) {
            EXPECT_EQ(got, steps) << "ErfInv(" << y << ")";
            stepsKept += std::fabs(y) > 0.7;
        } else if (Ulps(steps, exact) > 6) {
            EXPECT_LE(Ulps(got, exact), 2) << "ErfInv(" << y << ")";
            ++tails;
        }
    }
    EXPECT_GE(stepsKept, 6);
    EXPECT_GE(tails, 3);
}

// Erf and Erfc are sign(x)·P(1/2, x²) and the tails of the incomplete gamma function where
// that form keeps its digits, and the C library's values where it loses them (small |x|,
// the far tails).
TEST(SpecialFunctions, ErrorFunctionsByTheIncompleteGammaFunction) {
    const auto rows = ReadOracleTable("numeric/math/erf_reference.txt");
    ASSERT_EQ(rows.size(), 26u);
    int formKept = 0;
    for (const auto& row : rows) {
        const double x = row.values[0], exact = row.values[1];
        const bool erf = row.words[0] == "Erf";
        const double p = special::IGamma(0.5, x * x);
        const double form = erf ? (x > 0 ? p : -p) : x < 0 ? 1 + p : special::JGamma(0.5, x * x);
        const double got = erf ? special::Erf(x) : special::Erfc(x);
        // (between 2 and 6 units either value may stand, as the C library's own last digit decides)
        if (Ulps(form, exact) <= 2) {
            EXPECT_EQ(got, form) << row.words[0] << "(" << x << ")";
            ++formKept;
        } else if (Ulps(form, exact) > 6) {
            EXPECT_LE(Ulps(got, exact), 1) << row.words[0] << "(" << x << ")";
        }
    }
    EXPECT_GE(formKept, 5);
    EXPECT_EQ(special::Erf(0), 0);
}

// Left of Re z = 1/2 the eta and beta functions come from the reflection, a product of the
// power, the sine, the gamma function (ComplexGamma, formed from the extended ln Gamma) and
// the series at 1 − z; where the gamma function is
// beyond its cuts (e^75, e^-200) the value still comes out finite.
TEST(ZetaFunctions, ReflectionIsTheProductOfItsFactors) {
    using C = std::complex<double>;
    const auto c = [](const TCplx& v) { return C(v.Re, v.Im); };
    const auto power = [](double base, C e) { return std::exp(e * std::log(base)); };
    const double pi = std::numbers::pi;
    // (read at run time, so that the compiler does not fold the functions of constants)
    volatile double parts[][2] = {{-3.7, 0.4}, {-20.3, 1.1}, {0.2, -7.5}};
    for (const auto& p : parts) {
        const C z{p[0], p[1]};
        const TCplx zc(S(z.real()), S(z.imag()));
        const C eta = c(DirichletEta(zc, 64));
        const C beta = c(DirichletBeta(zc));
        const C zs{zc.Re, zc.Im}, w = 1.0 - zs;
        const TCplx wc(S(w.real()), S(w.imag()));
        const C etaProduct = (1.0 - power(2, w)) / (pi * (1.0 - power(2, zs))) * power(2 * pi, zs) *
                             std::sin(pi * zs / 2.0) * c(Gamma(wc)) * c(DirichletEta(wc, 64));
        const C betaProduct = power(2 / pi, w) * std::sin(pi * w / 2.0) * c(Gamma(wc)) * c(DirichletBeta(wc));
        if constexpr (sizeof(TSample) == sizeof(double)) {
            // In the library's complex arithmetic with its Power, Sin and Gamma.
            const TCplx wt = 1 - zc;
            const TCplx etaSteps = (1 - Power(2.0, wt)) / (pi * (1 - Power(2.0, zc))) * Power(2 * pi, zc) *
                                   Sin(pi * zc / 2) * Gamma(wt) * DirichletEta(wt, 64);
            const TCplx betaSteps = Power(2 / pi, wt) * Sin(pi * wt / 2) * Gamma(wt) * DirichletBeta(wt);
            EXPECT_EQ(eta, c(etaSteps)) << z;
            EXPECT_EQ(beta, c(betaSteps)) << z;
        } else {
            // the single build forms the factors in double
            EXPECT_LE(std::abs(eta - etaProduct), 1e-5 * std::abs(etaProduct)) << z;
            EXPECT_LE(std::abs(beta - betaProduct), 1e-5 * std::abs(betaProduct)) << z;
        }
    }
    // Gamma(1 − z) below e^-200 and above e^75: the plain product would be 0 and NaN.
    for (const TCplx z : {TCplx(S(-0.5), 150), TCplx(S(-35.5), S(0.5))}) {
        const TCplx eta = DirichletEta(z, 64), beta = DirichletBeta(z);
        EXPECT_TRUE(std::isfinite(eta.Re) && std::isfinite(eta.Im) && (eta.Re != 0 || eta.Im != 0));
        EXPECT_TRUE(std::isfinite(beta.Re) && std::isfinite(beta.Im) && (beta.Re != 0 || beta.Im != 0));
    }
}

TEST(ZetaFunctions, FixedValuesAndPoles) {
    const double tol = TPrecisionTraits::SpecialTolerance;
    EXPECT_TRUE(DirichletEta(TCplx(1, 0), 64) == TCplx(S(std::numbers::ln2), 0));
    EXPECT_TRUE(DirichletEta(TCplx(0, 0), 64) == TCplx(0.5, 0));
    EXPECT_TRUE(DirichletEta(TCplx(-2, 0), 64) == CZero);
    EXPECT_TRUE(RiemannZeta(TCplx(1, 0), 64) == CINF);
    EXPECT_TRUE(DirichletLambda(TCplx(1, 0), 64) == CINF);
    EXPECT_TRUE(DirichletBeta(TCplx(-1, 0)) == CZero);
    EXPECT_TRUE(DirichletBeta(TCplx(0, 0)) == TCplx(0.5, 0));
    EXPECT_NEAR(RiemannZeta(TCplx(2, 0), 64).Re, std::numbers::pi * std::numbers::pi / 6, 10 * tol);
    EXPECT_NEAR(DirichletLambda(TCplx(2, 0), 64).Re, std::numbers::pi * std::numbers::pi / 8, 10 * tol);
    EXPECT_NEAR(DirichletBeta(TCplx(1, 0)).Re, std::numbers::pi / 4, 10 * tol);
    // Reflection keeps conjugate symmetry.
    const TCplx z(S(-0.75), S(1.25));
    const TCplx b = DirichletBeta(z), bc = DirichletBeta(TCplx(z.Re, -z.Im));
    EXPECT_NEAR(b.Re, bc.Re, 10 * tol);
    EXPECT_NEAR(b.Im, -bc.Im, 10 * tol);
    // Too many terms for the weights to be held: NaN, no huge allocation.
    EXPECT_TRUE(std::isnan(DirichletEta(TCplx(2, 0), 2000000000).Re));
}

TEST(ZetaFunctions, LerchIsNaNWhereTheSeriesDivergesAndNoContinuationServes) {
    // Beyond z = 1 the sum as written: +INF where a term overflows before the terms fall to the
    // stop, the sum where they fall to it first (Lerch(1.3, 10, 1) = 1.0013006279619319).
    for (const double z : {1.5, 3.0, double(INF)}) {
        EXPECT_EQ(Lerch(S(z), 2, 1), INF) << z;
        EXPECT_EQ(Lerch(S(z), -1.5, 0), INF) << z;
    }
    const double stopping[][3] = {{1.3, 10, 1}, {1.3, 10, 0.5}, {2, 30, 1}, {1.5, 20, 1}, {1.3, 10, 0}};
    for (const auto& v : stopping) {
        const double z = S(v[0]), s = S(v[1]), a = S(v[2]);
        double sum = 0, term = std::numeric_limits<double>::max(), zk = 1;  // (a term skipped at a + k = 0)
        for (int k = 0; k < 4000; ++k) {
            if (a + k != 0) {
                term = zk / Power(a + k, s);
                sum += term;
            }
            zk *= z;
            if (std::fabs(term) <= 1e-10 * (std::fabs(sum) + 1)) break;
        }
        EXPECT_EQ(Lerch(S(z), S(s), S(a)), S(sum)) << z << " " << s << " " << a;
        EXPECT_TRUE(std::isfinite(sum));
    }
    EXPECT_NEAR(Lerch(S(1.3), 10, 1), 1.0013006279619319, 1e-6);
    // Φ(z, s, 0) leaves out the k = 0 term: Σ_{k≥1} 0.5^k/k = ln 2.
    EXPECT_TRUE(OracleClose(Lerch(S(0.5), 1, 0), std::numbers::ln2, TPrecisionTraits::SpecialTolerance));
    EXPECT_TRUE(OracleClose(Lerch(S(0.5), 1, 1), 2 * std::numbers::ln2, TPrecisionTraits::SpecialTolerance));
    const double diverging[][3] = {
        {1.5, 2, -0.5}, // z > 1 with a negative base to a fractional power
        {-INF, 2, 1},   // no finite z
        {1, 1, 1},      // harmonic series
        {1, -2, 1},     // growing terms
        {-1, -0.5, 1},  // growing alternating terms
        {-1, 0, 1},     // 1 − 1 + 1 − ...
        {0.5, 2, -0.5}, // a negative base to a fractional power
    };
    for (const auto& d : diverging)
        EXPECT_TRUE(std::isnan(Lerch(S(d[0]), S(d[1]), S(d[2])))) << d[0] << "," << d[1] << "," << d[2];
    EXPECT_TRUE(std::isnan(Lerch(NaN, 1, 1)));
}

// Borwein's partial sums d_0 .. d_n of the eta series' weights, as the library forms them.
std::vector<double> BorweinWeights(int n) {
    std::vector<double> d(n + 1);
    double t = 1, s = 1;
    for (int i = 0; i <= n; ++i) {
        d[i] = s;
        t = t * 4 * (n - i) * (n + i) / ((2.0 * i + 1) * (2.0 * i + 2));
        s = s + t;
    }
    return d;
}

// Right of Re z = 1/2 the eta function is Borwein's sum as written: (1/d[n])·Σ (−1)^j·(d[n] − d[j])·(j + 1)^(−z).
TEST(ZetaFunctions, EtaIsBorweinsSumAsWritten) {
    if constexpr (sizeof(TSample) == sizeof(double)) {
        using C = std::complex<double>;
        const auto eta = [](C z, int n) {
            const std::vector<double> d = BorweinWeights(n);
            // In the library's complex arithmetic with its Power of a real base.
            const TCplx w(z.real(), z.imag());
            TCplx sum = CZero;
            for (int j = 0; j < n; ++j) sum = sum + (j % 2 == 0 ? 1.0 : -1.0) * (d[n] - d[j]) * Power(j + 1.0, -w);
            const TCplx e = (1 / d[n]) * sum;
            return C(e.Re, e.Im);
        };
        volatile double parts[][2] = {{0.5, 14.1}, {2, 0}, {3.3, -1.7}, {0.9, 0.2}, {7, 25}, {1.5, 3}};
        for (const int n : {64, 10}) {
            for (const auto& v : parts) {
                const C z{v[0], v[1]};
                const TCplx e = DirichletEta(TCplx(z.real(), z.imag()), n);
                EXPECT_EQ(C(e.Re, e.Im), eta(z, n)) << z << ", n = " << n;
            }
        }
    }
}

// The eta, beta, zeta and lambda functions take their steps in the library's complex arithmetic
// with its Power of a real base, Sin and Gamma: where those keep their digits (within 2 units in
// the last place of the mpmath value's magnitude) the values are theirs to the last bit.
TEST(ZetaFunctions, SeriesAndReflectionsTakeTheLibrarysComplexSteps) {
    if constexpr (sizeof(TSample) == sizeof(double)) {
        const double pi = std::numbers::pi;
        const auto borwein = [](const TCplx& w) {
            const int n = 64;
            const std::vector<double> d = BorweinWeights(n);
            TCplx sum = CZero;
            for (int j = 0; j < n; ++j) sum = sum + (j % 2 == 0 ? 1.0 : -1.0) * (d[n] - d[j]) * Power(j + 1.0, -w);
            return (1 / d[n]) * sum;
        };
        const auto ulps = [](const TCplx& v, double re, double im) {
            const double m = std::abs(std::complex<double>(re, im));
            return std::abs(std::complex<double>(v.Re - re, v.Im - im)) / (std::nextafter(m, INFINITY) - m);
        };
        int stepwise = 0;
        for (const OracleRow& row : ReadOracleTable("numeric/math/cplx_zeta_reference.txt")) {
            const TCplx z(row.values.at(0), row.values.at(1));
            const double er = row.values.at(2), ei = row.values.at(3);
            const std::string& name = row.words.at(0);
            const TCplx w = 1 - z;
            TCplx written, got;
            if (name == "Eta") {
                written = z.Re >= 0.5 ? borwein(z)
                                      : (1 - Power(2.0, w)) / (pi * (1 - Power(2.0, z))) * Power(2 * pi, z) *
                                            Sin(pi * z / 2) * Gamma(w) * borwein(w);
                got = DirichletEta(z, 64);
            } else if (name == "Beta") {
                if (z.Re >= 0.5) continue;  // (the weights' sum is the direct side's own)
                written = Power(2 / pi, w) * Sin(pi * w / 2) * Gamma(w) * DirichletBeta(w);
                got = DirichletBeta(z);
            } else {
                const TCplx p = Power(2.0, z), eta = DirichletEta(z, 64);
                written = name == "Zeta" ? eta * p / (p - 2) : eta * (p - 1) / (p - 2);
                got = name == "Zeta" ? RiemannZeta(z, 64) : DirichletLambda(z, 64);
            }
            if (ulps(written, er, ei) > 2) continue;
            EXPECT_TRUE(got.Re == written.Re && got.Im == written.Im)
                << name << "(" << z.Re << ", " << z.Im << "): " << got.Re << " " << got.Im;
            ++stepwise;
        }
        EXPECT_GE(stepwise, 8);
        // The point whose imaginary part the double complex arithmetic gave 5 units away.
        EXPECT_TRUE(DirichletEta(TCplx(1.5, 0.5), 64).Im == borwein(TCplx(1.5, 0.5)).Im);
    }
}

// Lerch is the sum as written (Power per term, until |term| ≤ 1e-10·(|sum| + 1)) where that
// keeps its digits (within 2 units in the last place of the mpmath value): where the terms fall
// fast enough that the stop leaves nothing in the last digits.
TEST(ZetaFunctions, LerchIsItsWrittenSumWhereThatSettles) {
    if constexpr (sizeof(TSample) == sizeof(double)) {
        const auto written = [](double z, double s, double a) {
            double sum = 0, term = 1.797693134862315e308, zk = 1;
            for (int k = 0;; ++k) {
                if (a + k != 0) {
                    term = zk / Power(a + k, s);
                    sum = sum + term;
                }
                zk = zk * z;
                if (std::fabs(term) <= 1e-10 * (std::fabs(sum) + 1)) return sum;
            }
        };
        int stepwise = 0, stoppedShort = 0;
        for (const OracleRow& row : ReadOracleTable("numeric/math/lerch_written_reference.txt")) {
            const double z = row.values.at(0), s = row.values.at(1), a = row.values.at(2), exact = row.values.at(3);
            const double sum = written(z, s, a), got = Lerch(z, s, a);
            if (Ulps(sum, exact) <= 2) {
                EXPECT_EQ(got, sum) << "Lerch(" << z << ", " << s << ", " << a << ")";
                ++stepwise;
            } else if (Ulps(sum, exact) > 100) {
                // The stop left a remainder: the value keeps its digits.
                EXPECT_LE(Ulps(got, exact), 4) << "Lerch(" << z << ", " << s << ", " << a << ")";
                ++stoppedShort;
            }
        }
        EXPECT_GE(stepwise, 8);
        EXPECT_GE(stoppedShort, 2);
    }
}

// Zeta and lambda divide by p − 2, p = 2^z, as written; next to the pole at z = 1, where that
// difference cancels, by 2·(2^(z − 1) − 1).
TEST(ZetaFunctions, ZetaAndLambdaDivideByTwoToTheZMinusTwo) {
    if constexpr (sizeof(TSample) == sizeof(double)) {
        using C = std::complex<double>;
        const auto c = [](const TCplx& v) { return C(v.Re, v.Im); };
        volatile double parts[][2] = {{3, 0.5}, {-2.5, 1}, {0.7, 4}, {2, 0}, {1.5, -2}, {-7.25, 0.1}, {5, 3}};
        for (const auto& v : parts) {
            const C z{v[0], v[1]};
            const TCplx zc(z.real(), z.imag());
            // In the library's complex arithmetic with its Power of a real base.
            const TCplx p = Power(2.0, zc), eta = DirichletEta(zc, 64);
            EXPECT_EQ(c(RiemannZeta(zc, 64)), c(eta * p / (p - 2))) << z;
            EXPECT_EQ(c(DirichletLambda(zc, 64)), c(eta * (p - 1) / (p - 2))) << z;
        }
    }
    // ζ(1 + 2^-20) (mpmath): p − 2 keeps only 9 digits there.
    const double zeta = RiemannZeta(TCplx(S(1 + std::ldexp(1.0, -20)), 0), 64).Re, expected = 1048576.5772157344;
    EXPECT_LE(std::fabs(zeta - expected), 16 * TPrecisionTraits::Epsilon * expected) << zeta;
}

// Harmonic and GenHarmonic are the sums k = 1 .. n as written (in double, term by term) where
// they keep their digits; far out they lose n·eps/2, and the value keeps its own (mpmath values).
TEST(ZetaFunctions, HarmonicNumbersAreTheirSumsAsWritten) {
    if constexpr (sizeof(TSample) == sizeof(double)) {
        int written = 0;
        for (const auto& row : ReadOracleTable("numeric/math/harmonic_reference.txt")) {
            const int n = int(row.values[0]);
            const double m = row.values[1], exact = row.values[2];
            double sum = 0;
            for (int k = 1; k <= n; ++k) sum += m == 1 ? 1.0 / k : Power(double(k), -m);
            const double got = m == 1 ? Harmonic(n) : GenHarmonic(n, m);
            if (Ulps(sum, exact) <= 2) {
                EXPECT_EQ(got, sum) << "n " << n << ", m " << m;
                ++written;
            } else if (Ulps(sum, exact) > 6) {
                EXPECT_LE(Ulps(got, exact), 1) << "n " << n << ", m " << m;
            }
        }
        EXPECT_GE(written, 15);
    }
}

// Lerch at z = 0 is its one term 1/a^s (the reciprocal power where a^s overflows).
TEST(ZetaFunctions, LerchAtZeroIsItsFirstTerm) {
    volatile double cases[][2] = {{3, 0.7}, {0.3, 2.2}, {11, 2.2}, {2.5, -1.5}, {7, 1.3}};
    for (const auto& v : cases) {
        const TSample a = S(v[0]), s = S(v[1]);
        EXPECT_TRUE(Same(Lerch(0, s, a), 1 / Power(double(a), double(s)))) << "Lerch(0, " << s << ", " << a << ")";
    }
    EXPECT_TRUE(Same(Lerch(0, 310, 10), Power(10.0, -310.0)));
}

TEST(ZetaFunctions, LerchWhereTheSeriesConvergesSlowly) {
    // Series that converge too slowly to be summed term by term: Riemann zeta, Dirichlet eta,
    // Catalan's constant, and Φ(z, 1, 1) = −ln(1 − z)/z next to z = 1.
    const double tol = 10 * TPrecisionTraits::SpecialTolerance;
    EXPECT_TRUE(OracleClose(Lerch(1, S(1.5), 1), 2.6123753486854883, tol));
    EXPECT_TRUE(OracleClose(Lerch(1, S(1.0625), 1), 16.581747646655021, tol));
    EXPECT_TRUE(OracleClose(Lerch(-1, 1, 1), std::numbers::ln2, tol));
    EXPECT_TRUE(OracleClose(Lerch(-1, S(0.25), 1), 0.5544873859140731, tol));
    EXPECT_TRUE(OracleClose(Lerch(-1, 2, S(0.5)) / 4, 0.915965594177219, tol));
    const double z = 1 - std::ldexp(1.0, -20);
    EXPECT_TRUE(OracleClose(Lerch(S(z), 1, 1), -std::log1p(-z) / z, tol));
    // Φ(z, −n, a) is a rational function of z for n = 0, 1, ...: Σ z^k = 1/(1 − z),
    // Σ (k + 1) z^k = 1/(1 − z)^2.
    const double w = std::ldexp(1.0, -10) - 1;
    EXPECT_TRUE(OracleClose(Lerch(S(w), 0, 1), 1 / (1 - w), tol));
    EXPECT_TRUE(OracleClose(Lerch(S(w), -1, 1), 1 / ((1 - w) * (1 - w)), tol));
}

// Below z = −1 the series diverges and the value is the integral's (continued in s below
// 0): mpmath at points of z over [−50, −1), s from −40 to 120 and a from 0 to 1e4
// (tools/numeric/math/lerch_reference.py). Each row carries the value's condition, its
// relative change per relative change of the arguments: next to a zero of Φ (z next to −1
// with s < 0) the value holds fewer digits than the arguments, whichever way it is computed.
TEST(ZetaFunctions, LerchBelowMinusOneIsTheIntegralsContinuation) {
    const char* table = "numeric/math/lerch_reference.txt";
    const auto rows = ReadOracleTable(table);
    ASSERT_GT(rows.size(), 100u);
    for (const OracleRow& row : rows) {
        const std::vector<double>& v = row.values;
        const double expected = v.at(3), condition = v.at(4);
        const double tol = TPrecisionTraits::SpecialTolerance + 4 * condition * std::numeric_limits<double>::epsilon();
        const double got = Lerch(S(v[0]), S(v[1]), S(v[2]));
        EXPECT_TRUE(OracleClose(got, expected, tol)) << OracleRowTrace(table, row) << ": got " << got;
    }
}

}  // namespace test_special_functions
}  // namespace
