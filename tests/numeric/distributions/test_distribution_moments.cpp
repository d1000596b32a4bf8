#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <string>
#include <type_traits>
#include <utility>

#include "numeric/distributions/distribution_moments.h"
#include "numeric/core/precision_traits.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_distribution_moments {

namespace {

using Args = std::vector<double>;
using Four = std::array<double, 4>;
using Procedure = std::function<Four(const Args&)>;

using Out = TSample&;

// Runs a bound procedure with garbage in the outputs: every procedure must write all four.
Four Run(const std::function<void(Out, Out, Out, Out)>& g) {
    TSample m = 123, var = 123, s = 123, k = 123;
    g(m, var, s, k);
    return {m, var, s, k};
}

// Binds NameStat: the parameters in order, each converted to the type it takes.
template <class P1>
void Add(std::map<std::string, Procedure>& map, const std::string& name, void (*f)(P1, Out, Out, Out, Out)) {
    map[name] = [f](const Args& v) {
        return Run([&](Out a, Out b, Out c, Out d) { f(static_cast<P1>(v.at(0)), a, b, c, d); });
    };
}
template <class P1, class P2>
void Add(std::map<std::string, Procedure>& map, const std::string& name, void (*f)(P1, P2, Out, Out, Out, Out)) {
    map[name] = [f](const Args& v) {
        return Run([&](Out a, Out b, Out c, Out d) {
            f(static_cast<P1>(v.at(0)), static_cast<P2>(v.at(1)), a, b, c, d);
        });
    };
}
template <class P1, class P2, class P3>
void Add(std::map<std::string, Procedure>& map, const std::string& name,
         void (*f)(P1, P2, P3, Out, Out, Out, Out)) {
    map[name] = [f](const Args& v) {
        return Run([&](Out a, Out b, Out c, Out d) {
            f(static_cast<P1>(v.at(0)), static_cast<P2>(v.at(1)), static_cast<P3>(v.at(2)), a, b, c, d);
        });
    };
}

std::map<std::string, Procedure> Procedures() {
    std::map<std::string, Procedure> m;
#define ADD(Name) Add(m, #Name "Stat", Name##Stat)
    ADD(Beta); ADD(Bernoulli); ADD(Binom); ADD(ChiSquare); ADD(Erlang); ADD(Exponent); ADD(FatigueLife);
    ADD(F); ADD(Gamma); ADD(GenExtValue); ADD(GenPareto); ADD(Geometric); ADD(Gumbel); ADD(HypGeometric);
    ADD(InverseChiSquare); ADD(InverseGaussian); ADD(Laplace); ADD(Logarithmic); ADD(Logistic);
    ADD(LogNormal); ADD(LogWeibull); ADD(Maxwell); ADD(NegBinom); ADD(Normal); ADD(Pareto); ADD(Poisson);
    ADD(Power); ADD(Rayleigh); ADD(Student); ADD(Triangular); ADD(Uniform); ADD(UniformD); ADD(Weibull);
    ADD(Zipf);
#undef ADD
    return m;
}

const char* const MomentNames[] = {"mean", "variance", "skewness", "kurtosis"};

bool Same(double got, double expected) {
    if (std::isnan(expected)) return std::isnan(got);
    return got == static_cast<TSample>(expected);
}

}  // namespace

// Every row of a table against the procedure it names, to the relative tolerance Tol (the
// Gumbel skewness is formed from ζ(3) to eight digits). Rows whose parameters a float
// does not hold are left to the double build.
void CheckMomentTable(const std::string& Table, size_t MinRows, double Tol) {
    const auto procedures = Procedures();
    const auto rows = ReadOracleTable(Table);
    ASSERT_GT(rows.size(), MinRows);
    for (const auto& row : rows) {
        const std::string& name = row.words.at(0);
        const auto f = procedures.find(name);
        if (f == procedures.end()) {
            ADD_FAILURE() << "unknown procedure " << name << " in line " << row.line;
            continue;
        }
        const Args params(row.values.begin(), row.values.end() - 4);
        bool held = true;
        for (const double p : params) held = held && static_cast<double>(static_cast<TSample>(p)) == p;
        if (!held) continue;
        const Four got = f->second(params);
        for (int i = 0; i < 4; ++i) {
            const double expected = row.values[row.values.size() - 4 + i];
            const bool zeta3 = i == 2 && (name == "GumbelStat" || name == "LogWeibullStat");
            EXPECT_TRUE(OracleClose(got[i], expected, zeta3 ? std::max(Tol, 1e-8) : Tol))
                << Table << ": " << name << " " << MomentNames[i] << " (line " << row.line << "): got " << got[i]
                << ", expected " << expected;
        }
    }
}

TEST(DistributionMoments, AgreeWithOracleTable) {
    CheckMomentTable("distribution_moments.txt", 100, TPrecisionTraits::DistributionTolerance);
}

// The sweep over the whole parameter ranges (tools/numeric/distributions/distribution_moments_sweep.py):
// moments that fit the range must come out to the rounding of the precision even where
// a partial result of the stated formula would overflow or cancel.
TEST(DistributionMoments, SweepOverWholeRanges) {
    CheckMomentTable("numeric/distributions/distribution_moments_sweep.txt", 300,
                     std::is_same_v<TSample, float> ? TPrecisionTraits::DistributionTolerance : 2e-12);
}

// Guards leave all four NaN; the moments below a member's bounds stay NaN.
TEST(DistributionMoments, GuardsAndFixedValues) {
    const auto procedures = Procedures();
    struct Case {
        const char* name;
        Args params;
        Four expected;
    };
    const Four nan4 = {NaN, NaN, NaN, NaN};
    const Case cases[] = {
        {"NormalStat", {0, 1}, {0, 1, 0, 0}},
        {"NormalStat", {0, 0}, nan4},
        {"StudentStat", {2}, {0, INF, NaN, NaN}},
        {"StudentStat", {0}, nan4},
        {"ParetoStat", {3, 1}, {1.5, 0.75, NaN, NaN}},
        {"GenParetoStat", {0, 0, 1}, {1, 1, NaN, NaN}},
        {"WeibullStat", {1, 1}, {1, 1, 2, 9}},
        {"ZipfStat", {-2, 3}, {(1 + 8 + 27) / 14.0, NaN, NaN, NaN}},
        {"BetaStat", {0, 1}, nan4},
        {"BinomStat", {0, 0.5}, nan4},
        {"FStat", {3, 4}, {2, NaN, NaN, NaN}},
        {"GenExtValueStat", {0, 0, 1}, nan4},
        {"GeometricStat", {1}, nan4},
        {"HypGeometricStat", {10, 11, 3}, nan4},
        {"InverseChiSquareStat", {3}, {1, NaN, NaN, NaN}},
        {"NegBinomStat", {0.5, 0.5}, nan4},
        {"TriangularStat", {1, 0, 0.5}, nan4},
        {"UniformStat", {1, 1}, nan4},
        {"UniformDStat", {0}, nan4},
        {"LogarithmicStat", {1}, nan4},
        {"PoissonStat", {0}, nan4},
    };
    for (const auto& c : cases) {
        const Four got = procedures.at(c.name)(c.params);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(Same(got[i], c.expected[i])) << c.name << " " << MomentNames[i] << " = " << got[i];
    }
    TSample m = 1, v = 1, s = 1, k = 1;
    CauchyStat(1, 0, m, v, s, k);
    EXPECT_TRUE(std::isnan(m) && std::isnan(v) && std::isnan(s) && std::isnan(k));
    m = v = s = k = 1;
    JohnsonSBStat(0.5, 1.5, 2, -1, m, v, s, k);
    EXPECT_TRUE(std::isnan(m) && std::isnan(v) && std::isnan(s) && std::isnan(k));
    m = v = s = k = 1;
    JohnsonUBStat(0.5, 1.5, 2, -1, m, v, s, k);
    EXPECT_TRUE(std::isnan(m) && std::isnan(v) && std::isnan(s) && std::isnan(k));
}

// Moments that were wrong for the distributions the densities describe.
TEST(DistributionMoments, MendedMoments) {
    const auto procedures = Procedures();
    struct Case {
        const char* name;
        Args params;
        Four expected;
    };
    const Case cases[] = {
        // A mean or variance that diverges is infinite, never negative.
        {"ParetoStat", {0.5, 1}, {INF, INF, NaN, NaN}},
        {"ParetoStat", {1.5, 1}, {3, INF, NaN, NaN}},
        {"GenExtValueStat", {1.5, 0, 1}, {INF, INF, NaN, NaN}},
        // The logistic location may be 0 or negative.
        {"LogisticStat", {0, 1}, {0, std::numbers::pi * std::numbers::pi / 3, 0, 1.2}},
        // The scalar functions reject what their densities reject.
        {"LogWeibullStat", {0, -1}, {NaN, NaN, NaN, NaN}},
        {"InverseGaussianStat", {-1, 2}, {NaN, NaN, NaN, NaN}},
        // Gamma(1 + 4/b) and a^(−4/b) overflow and underflow apart while the moments are
        // finite (mpmath, 40 digits; the single build rounds them to INF as it must).
        {"WeibullStat", {10, 0.01}, {TSample(9.3326215443944153e+57), TSample(7.886578673647905e+174),
                                     TSample(1.3818792121546459e+52), TSample(1.0295250013541443e+119)}},
        // The kurtosis 2e^(3s) + e^(4s) + 3e^(2s) − 6 (s = sigma²) of a narrow log-normal law.
        {"LogNormalStat", {0, 0.001}, {1.000000500000125, 1.0000015000011667e-6, 0.0030000017500009063, 1.6000023000023667e-5}},
    };
    for (const auto& c : cases) {
        const Four got = procedures.at(c.name)(c.params);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(OracleClose(got[i], c.expected[i], TPrecisionTraits::DistributionTolerance))
                << c.name << " " << MomentNames[i] << " = " << got[i];
    }
}

// The moments are their formulas as written, at points where another order or form rounds
// the other way. Far out, where a square overflows, the value still comes out finite.
TEST(DistributionMoments, WrittenFormulas) {
    constexpr double Pi = std::numbers::pi;
    const auto f = [](double v) { return double(TSample(v)); };
    const auto variance = [](const std::function<void(Out, Out, Out, Out)>& g) { return test_distribution_moments::Run(g)[1]; };
    const double a = f(0.68121794586932105), b = f(2.9114508289747363), lambda = f(7.0164180563118812);
    const double k = f(2.7893206456498141 / 20 - 0.3), sigma = f(1.0761915993356423), beta = f(4.0040496803445329);
    const double mu = f(3.8091841959422492), l = f(0.1332638471045024), s = f(8.628192109789051);
    const double alpha = f(3.4342142385028147), pb = f(4.9927502273010269), va = f(4.1105184500278567);
    const double vb = f(8.1431723133609992), r = f(2.1121236879380727), lw = f(11.433870608732313);
    const double bp = f(0.65575841357428521), np = f(0.06180277094244957), lm = f(0.13670818607853233);
    const double ls = f(0.31747695650006713), lk = f(0.36877330646294171), lq = f(0.2675569453934582);
    const double pa = f(6.6220310734924146), pbb = f(6.7501748503259078), qa = f(7.6801046919591851);
    const double qb = f(10.403152499793709), ka = f(5.1458597060126934);
    const double ta = f(-4.8224990023184064), tb = f(3.2787796227956711), tc = f(-2.6405979679609759);
    const double gm = f(0.55788257627942872), gv = f(0.79903976692595879);
    const double tg = ta * ta + tb * tb + tc * tc - ta * tb - ta * tc - tb * tc;
    const auto Run4 = [](const std::function<void(Out, Out, Out, Out)>& g) { return test_distribution_moments::Run(g); };
    const struct {
        const char* what;
        double got, expected;
    } cases[] = {
        {"ErlangStat variance", variance([&](Out m, Out v, Out sk, Out ku) { ErlangStat(3, lambda, m, v, sk, ku); }),
         3 / (lambda * lambda)},
        {"GammaStat variance", variance([&](Out m, Out v, Out sk, Out ku) { GammaStat(a, b, m, v, sk, ku); }), a * (b * b)},
        {"GenParetoStat variance",
         variance([&](Out m, Out v, Out sk, Out ku) { GenParetoStat(k, 0, sigma, m, v, sk, ku); }),
         sigma * sigma / ((1 - 2 * k) * ((1 - k) * (1 - k)))},
        {"GumbelStat variance", variance([&](Out m, Out v, Out sk, Out ku) { GumbelStat(0, beta, m, v, sk, ku); }),
         (Pi * beta) * (Pi * beta) / 6},
        {"InverseGaussianStat variance",
         variance([&](Out m, Out v, Out sk, Out ku) { InverseGaussianStat(mu, l, m, v, sk, ku); }), mu * mu * mu / l},
        {"LogisticStat variance", variance([&](Out m, Out v, Out sk, Out ku) { LogisticStat(1, s, m, v, sk, ku); }),
         (s * Pi) * (s * Pi) / 3},
        {"PowerStat mean", Run4([&](Out m, Out v, Out sk, Out ku) { PowerStat(alpha, pb, m, v, sk, ku); })[0],
         alpha / (pb * (alpha + 1))},
        {"PowerStat variance", variance([&](Out m, Out v, Out sk, Out ku) { PowerStat(va, vb, m, v, sk, ku); }),
         va / ((vb * vb) * (va + 2) * ((va + 1) * (va + 1)))},
        {"RayleighStat variance", variance([&](Out m, Out v, Out sk, Out ku) { RayleighStat(r, m, v, sk, ku); }),
         (2 - Pi / 2) * (r * r)},
        {"LogWeibullStat variance", variance([&](Out m, Out v, Out sk, Out ku) { LogWeibullStat(0, lw, m, v, sk, ku); }),
         (lw * Pi) * (lw * Pi) / 6},
        {"BernoulliStat kurtosis", Run4([&](Out m, Out v, Out sk, Out ku) { BernoulliStat(bp, m, v, sk, ku); })[3],
         (6 * bp * bp - 6 * bp + 1) / (bp * (1 - bp))},
        {"BinomStat kurtosis", Run4([&](Out m, Out v, Out sk, Out ku) { BinomStat(7, np, m, v, sk, ku); })[3],
         (1 - 6 * np * (1 - np)) / (7 * np * (1 - np))},
        {"LogNormalStat variance", variance([&](Out m, Out v, Out sk, Out ku) { LogNormalStat(lm, ls, m, v, sk, ku); }),
         (std::exp(ls * ls) - 1) * std::exp(ls * ls + 2 * lm)},
        {"LogNormalStat skewness", Run4([&](Out m, Out v, Out sk, Out ku) { LogNormalStat(0, lk, m, v, sk, ku); })[2],
         (std::exp(lk * lk) + 2) * std::sqrt(std::exp(lk * lk) - 1)},
        {"LogNormalStat kurtosis", Run4([&](Out m, Out v, Out sk, Out ku) { LogNormalStat(0, lq, m, v, sk, ku); })[3],
         2 * std::exp(3 * lq * lq) + std::exp(4 * lq * lq) + 3 * std::exp(2 * lq * lq) - 6},
        {"ParetoStat mean", Run4([&](Out m, Out v, Out sk, Out ku) { ParetoStat(pa, pbb, m, v, sk, ku); })[0],
         pa * pbb / (pa - 1)},
        {"ParetoStat variance", variance([&](Out m, Out v, Out sk, Out ku) { ParetoStat(qa, qb, m, v, sk, ku); }),
         qa * (qb * qb) / ((qa - 1) * (qa - 1) * (qa - 2))},
        {"ParetoStat kurtosis", Run4([&](Out m, Out v, Out sk, Out ku) { ParetoStat(ka, 1, m, v, sk, ku); })[3],
         6 * (ka * ka * ka + ka * ka - 6 * ka - 2) / (ka * (ka - 3) * (ka - 4))},
        {"TriangularStat variance", variance([&](Out m, Out v, Out sk, Out ku) { TriangularStat(ta, tb, tc, m, v, sk, ku); }),
         tg / 18},
        {"TriangularStat skewness", Run4([&](Out m, Out v, Out sk, Out ku) { TriangularStat(ta, tb, tc, m, v, sk, ku); })[2],
         std::sqrt(2.0) * (ta + tb - 2 * tc) * (2 * ta - tb - tc) * (ta - 2 * tb + tc) / (5 * std::pow(tg, 1.5))},
        {"InverseGaussianStat skewness", Run4([&](Out m, Out v, Out sk, Out ku) { InverseGaussianStat(10, 3, m, v, sk, ku); })[2],
         3 * std::sqrt(10.0 / 3)},
        {"LogarithmicStat mean", Run4([&](Out m, Out v, Out sk, Out ku) { LogarithmicStat(gm, m, v, sk, ku); })[0],
         -gm / ((1 - gm) * std::log(1 - gm))},
        {"LogarithmicStat variance", variance([&](Out m, Out v, Out sk, Out ku) { LogarithmicStat(gv, m, v, sk, ku); }),
         -gv * (gv + std::log(1 - gv)) / ((1 - gv) * (1 - gv) * (std::log(1 - gv) * std::log(1 - gv)))},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, TSample(c.expected)) << c.what;
    if constexpr (sizeof(TSample) == sizeof(double)) {
        const double far = variance([](Out m, Out v, Out sk, Out ku) { GumbelStat(0, 1e154, m, v, sk, ku); });
        EXPECT_NEAR(far / (Pi * Pi / 6 * 1e308), 1, 1e-15);
    }
}

// Units in the last place of the exact value (of the smallest normal one below it) by which
// v misses it; equal infinities are 0 apart.
double UlpsFromExact(double v, double exact) {
    if (v == exact) return 0;
    const double m = std::max(std::fabs(exact), std::numeric_limits<double>::min());
    return std::fabs(v - exact) / (std::nextafter(m, INFINITY) - m);
}

// tools/numeric/distributions/moment_formulas_reference.py: every moment formula of the table
// evaluated as written in double, with its exact value. Where the written double is normal
// and within 2 units in the last place of the exact value the procedure gives exactly that
// double (also where it is not the correctly rounded one); where the written form is more
// than 6 units off (a partial result that cancels, overflows or underflows) the procedure
// keeps the digits. Rows whose parameters a float does not hold are left to the double build.
TEST(DistributionMoments, FormulasAreWrittenWhereTheyKeepTheirDigits) {
    const auto procedures = Procedures();
    const auto rows = ReadOracleTable("numeric/distributions/moment_formulas.txt");
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        const std::string& name = row.words.at(0);
        const Args params(row.values.begin(), row.values.end() - 8);
        bool held = true;
        for (const double p : params) held = held && static_cast<double>(static_cast<TSample>(p)) == p;
        if (!held) continue;
        const Four got = procedures.at(name)(params);
        for (int i = 0; i < 4; ++i) {
            const double written = row.values[row.values.size() - 8 + i], exact = row.values[row.values.size() - 4 + i];
            if (std::isnan(written)) continue;
            const std::string where = name + " " + MomentNames[i] + " (line " + std::to_string(row.line) + ")";
            if (std::isnormal(written) && UlpsFromExact(written, exact) <= 2) {
                EXPECT_EQ(got[i], static_cast<TSample>(written)) << where;
            } else if (!(UlpsFromExact(written, exact) <= 6)) {
                if constexpr (sizeof(TSample) == sizeof(double))
                    EXPECT_LE(UlpsFromExact(got[i], exact), 4) << where << ": got " << got[i] << ", exact " << exact;
                else
                    EXPECT_TRUE(OracleClose(got[i], exact, TPrecisionTraits::DistributionTolerance))
                        << where << ": got " << got[i] << ", exact " << exact;
            }
        }
    }
}

}  // namespace test_distribution_moments
}  // namespace
