#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <limits>
#include <map>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/distributions/distributions_continuous.h"
#include "numeric/distributions/distributions_discrete.h"
#include "numeric/distributions/distributions_vector.h"
#include "numeric/core/precision_traits.h"
#include "numeric/kernels/powers.h"
#include "numeric/kernels/rounding.h"
#include "numeric/kernels/ulps.h"
#include "numeric/kernels/vector_math.h"
#include "numeric/kernels/vmath.h"
#include "numeric/kernels/vmath_trig.h"
#include "numeric/kernels/detail/vmath_wide.h"
#include "numeric/math/scalar_math.h"
#include "numeric/math/special_functions.h"
#include "tests/support/oracle_table.h"
#include "platform/float_int.h"

namespace {
namespace test_distributions_vector {

namespace {

using VectorForm = std::function<void(const TVec&, TVec&)>;
using ScalarForm = std::function<double(TSample)>;

struct Form {
    const char* name;
    VectorForm vector;
    ScalarForm scalar;
    // The form computes differently from the scalar one (to its rounding only).
    bool rounding = false;
};

// The scalar forms of an integer point see the element rounded (truncated for
// PoissonPDF); a NaN element has no point.
template <class F>
ScalarForm AtInteger(F f, TIntRounding mode = TIntRounding::Round) {
    return [=](TSample x) { return std::isnan(x) ? double(NaN) : double(f(FloatToIntSaturate<int>(x, mode))); };
}

#define FORM(Name, ...)                                                 \
    Form {                                                              \
        #Name, [=](const TVec& X, TVec& R) { Name(X, __VA_ARGS__, R); }, \
            [=](TSample x) { return double(Name(x, __VA_ARGS__)); }      \
    }
#define FORM_INT(Name, ...)                                             \
    Form {                                                              \
        #Name, [=](const TVec& X, TVec& R) { Name(X, __VA_ARGS__, R); }, \
            AtInteger([=](int x) { return Name(x, __VA_ARGS__); })       \
    }

TSample S(double v) { return static_cast<TSample>(v); }

std::vector<Form> Forms() {
    const TSample h = S(0.5), q = S(0.3), t = S(1.5);
    std::vector<Form> f = {
        FORM(BetaPDF, 2, 3), FORM(BetaCDF, 2, 3), FORM(BetaCDFInv, 2, 3),
        FORM_INT(BinomPDF, 10, q), FORM_INT(BinomCDF, 10, q), FORM(BinomCDFInv, 10, q),
        FORM(BoseEinsteinPDF, -h, t),
        FORM(CauchyPDF, 1, 2), FORM(CauchyPDF, 1, -2), FORM(CauchyCDFInv, 1, 2),
        FORM(ChiSquarePDF, 3), FORM(ChiSquareCDF, 3), FORM(ChiSquareCDFInv, 3),
        FORM(ErlangPDF, 2, t), FORM(ErlangCDF, 2, t), 
        FORM(ExpPDF, 2), FORM(ExpCDF, 2), FORM(ExpCDFInv, 2), FORM(ExpCDFInv, -2),
        FORM(FatigueLifePDF, h, t, 2), FORM(FatigueLifeCDF, h, t, 2), FORM(FatigueLifeCDFInv, h, t, 2),
        FORM(FPDF, 3, 7), FORM(FCDF, 3, 7),
        FORM(GammaPDF, t, 2), FORM(GammaCDF, t, 2), FORM(GammaCDFInv, t, 2),
        FORM_INT(GeometricPDF, q), FORM_INT(GeometricCDF, q), FORM(GeometricCDFInv, q),
        FORM(GumbelCDF, 1, 2, true), FORM(GumbelCDF, 1, 2, false), FORM(GumbelCDFInv, 1, 2, true),
        FORM(GumbelCDFInv, 1, 2, false),
        FORM_INT(HypGeometricPDF, 20, 7, 12), FORM_INT(HypGeometricCDF, 20, 7, 12), FORM(HypGeometricCDFInv, 20, 7, 12),
        FORM(InverseGaussianPDF, 1, 2), FORM(InverseGaussianCDF, 1, 2), FORM(InverseGaussianCDFInv, 1, 2),
        FORM(JohnsonSBPDF, h, t, 2, -1), FORM(JohnsonSBCDF, h, t, 2, -1), FORM(JohnsonSBCDFInv, h, t, 2, -1),
        FORM(JohnsonUBPDF, h, t, 2, -1), FORM(JohnsonUBCDF, h, t, 2, -1), FORM(JohnsonUBCDFInv, h, t, 2, -1),
        FORM(LaplacePDF, 1, 2), FORM(LaplacePDF, 1, -2), FORM(LaplaceCDF, 1, 2), FORM(LaplaceCDFInv, 1, 2),
        FORM(LogisticPDF, 1, 2), FORM(LogisticCDF, 1, 2), FORM(LogisticCDFInv, 1, 2),
        FORM(LogNormalPDF, h, t), FORM(LogNormalCDF, h, t), FORM(LogNormalCDFInv, h, t),
        FORM(LogWeibullPDF, 1, 2), FORM(LogWeibullPDF, 1, -2), FORM(LogWeibullCDF, 1, 2), FORM(LogWeibullCDFInv, 1, 2),
        FORM(MaxwellPDF, t), FORM(MaxwellCDF, t), FORM(MaxwellCDFInv, t),
        FORM_INT(NegBinomPDF, t, q), FORM_INT(NegBinomCDF, 3, q), FORM(NegBinomCDFInv, 3, q),
        FORM(NormalCDFInv, 1, 2), FORM(NormalCDFInv, 1, 0),
        FORM(ParetoPDF, 3, 1), FORM(ParetoCDF, 3, 1), FORM(ParetoCDFInv, 3, 1),
        FORM(PoissonCDF, t), FORM(PoissonCDFInv, t),
        FORM(PowerPDF, t, h), FORM(PowerCDF, t, h), FORM(PowerCDFInv, t, h),
        FORM(RayleighPDF, t), FORM(RayleighCDF, t), FORM(RayleighCDFInv, t),
        FORM(StudentPDF, 4), FORM(StudentCDF, 4), FORM(StudentCDFInv, 4),
        FORM(TriangularPDF, 0, 4, 1), FORM(TriangularCDF, 0, 4, 1), FORM(TriangularCDFInv, 0, 4, 1),
        FORM(UniformPDF, -1, 2), FORM(UniformCDF, -1, 2),
        FORM(UniformDCDFInv, 4), FORM(UniformDCDFInv, 0),
        FORM(WeibullPDF, 2, t), FORM(WeibullPDF, 2, h), FORM(WeibullPDF, 0, t), FORM(WeibullCDF, 2, t),
        FORM(WeibullCDFInv, 2, t),
        FORM_INT(ZipfPDF, t, 10), FORM_INT(ZipfPDF, t, 0), FORM(ZipfCDFInv, t, 10),
    };
    // Block formulas, which round otherwise than the scalar forms.
    for (Form& form : f)
        for (const char* name : {"CauchyCDFInv", "CauchyPDF", "ErlangPDF", "FPDF", "LogNormalPDF", "MaxwellCDF", "NormalCDFInv", "ParetoPDF", "ParetoCDF",
                                  "ParetoCDFInv", "PowerPDF", "PowerCDF", "PowerCDFInv", "RayleighPDF"})
            if (std::string(form.name) == name) form.rounding = true;
    // Block formulas with the library's vector exponential and logarithm.
    for (Form& form : f)
        for (const char* name : {"ExpPDF", "ExpCDF", "ExpCDFInv", "LaplacePDF", "LaplaceCDF", "LogisticPDF", "LogisticCDF",
                                  "LogisticCDFInv", "GumbelCDF", "GumbelCDFInv"})
            if (std::string(form.name) == name) form.rounding = true;
    // The Weibull, log-Weibull, Rayleigh and Maxwell block formulas, with the library's kernels.
    for (Form& form : f)
        for (const char* name : {"LogWeibullPDF", "LogWeibullCDF", "MaxwellPDF", "RayleighCDF",
                                  "RayleighCDFInv", "WeibullPDF", "WeibullCDF", "WeibullCDFInv"})
            if (std::string(form.name) == name) form.rounding = true;
    // Computed another way than the scalar forms.
    f.push_back({"NormalPDF", [](const TVec& X, TVec& R) { NormalPDF(X, 1, 2, R); },
                 [](TSample x) { return double(NormalPDF(x, 1, 2)); }, true});
    f.push_back({"NormalPDF sigma 0", [](const TVec& X, TVec& R) { NormalPDF(X, 1, 0, R); },
                 [](TSample x) { return double(NormalPDF(x, 1, 0)); }});
    f.push_back({"NormalCDF", [](const TVec& X, TVec& R) { NormalCDF(X, 1, 2, R); },
                 [](TSample x) { return double(NormalCDF(x, 1, 2)); }, true});
    f.push_back({"NormalCDF sigma -1", [](const TVec& X, TVec& R) { NormalCDF(X, 1, -1, R); },
                 [](TSample x) { return double(NormalCDF(x, 1, -1)); }});
    // ErlangCDFInv is the gamma quantile of scale 1/lambda, with its guards: lambda = 0 is an
    // infinite scale (INF, 0 at P = 0), not the scalar form's NaN.
    for (const TSample lambda : {t, S(0), S(-2)})
        f.push_back({"ErlangCDFInv", [=](const TVec& X, TVec& R) { ErlangCDFInv(X, 2, lambda, R); },
                     [=](TSample x) { return double(GammaCDFInv(x, 2, 1 / lambda)); }});
    f.push_back({"PoissonPDF", [=](const TVec& X, TVec& R) { PoissonPDF(X, t, R); },
                 AtInteger([=](int x) { return PoissonPDF(x, t); }, TIntRounding::Trunc)});
    f.push_back({"ZipfCDF", [=](const TVec& X, TVec& R) { ZipfCDF(X, t, 10, R); },
                 AtInteger([=](int x) { return ZipfCDF(x, t, 10); })});
    f.push_back({"ZipfCDF s=1", [](const TVec& X, TVec& R) { ZipfCDF(X, 1, 10, R); },
                 AtInteger([=](int x) { return ZipfCDF(x, 1, 10); })});
    f.push_back({"ZipfCDF s=INF", [](const TVec& X, TVec& R) { ZipfCDF(X, INF, 10, R); },
                 AtInteger([=](int x) { return ZipfCDF(x, INF, 10); })});
    return f;
}

// The points: in and out of every support, the ends of [0, 1], non-integers, NaN and
// infinities; and a long run of counts (which the table forms look up).
std::vector<double> Points() {
    std::vector<double> v = {-3, -1, -0.5, 0, 0.25, 0.5, 0.7, 1, 1.5, 2, 2.5, 3.7, 7, 11, 40, NaN, INF, -INF};
    for (int i = 0; i < 2100; ++i) v.push_back((i * 7) % 23 - 1 + (i % 5 == 0 ? 0.25 : 0.0));
    return v;
}

void Load(TVec& v, const std::vector<double>& x) {
    v.Size(static_cast<int>(x.size()));
    for (size_t i = 0; i < x.size(); ++i) v[static_cast<int>(i)] = static_cast<TSample>(x[i]);
}

// The distance of v from exact in units of exact's last place.
double UlpsOff(double v, double exact) {
    const double m = std::fabs(exact);
    return std::fabs(v - exact) / (std::nextafter(m, INFINITY) - m);
}

// The rows of an oracle table of lines "NAME x parameters... exact", grouped by name and
// parameters, so that the points of one set go into one vector.
using RowSets = std::map<std::pair<std::string, std::vector<double>>, std::vector<OracleRow>>;
RowSets RowsBySet(const char* table) {
    RowSets sets;
    for (const OracleRow& row : ReadOracleTable(table))
        sets[{row.words.at(0), std::vector<double>(row.values.begin() + 1, row.values.end() - 1)}].push_back(row);
    return sets;
}

// The points of a set of rows.
std::vector<double> PointsOf(const std::vector<OracleRow>& rows) {
    std::vector<double> points;
    for (const OracleRow& row : rows) points.push_back(row.values[0]);
    return points;
}

bool Equal(double got, double expected, bool rounding) {
    if (std::isnan(expected)) return std::isnan(got);
    if (!rounding || std::isinf(expected)) return got == expected;
    return OracleClose(got, expected, TPrecisionTraits::Tolerance);
}

}  // namespace

TEST(VectorDistributions, EqualTheScalarFormsElementByElement) {
    const std::vector<double> points = Points();
    for (const Form& f : Forms()) {
        TVec x, res;
        Load(x, points);
        res.Size(3, true);
        f.vector(x, res);
        ASSERT_EQ(res.Length(), x.Length()) << f.name;
        ASSERT_FALSE(res.Complex()) << f.name;
        int faults = 0;
        for (int i = 0; i < x.Length() && faults < 3; ++i) {
            const double expected = f.scalar(x[i]);
            if (!Equal(res[i], expected, f.rounding)) {
                ++faults;
                ADD_FAILURE() << f.name << " at " << x[i] << ": vector " << res[i] << ", scalar " << expected;
            }
        }
        // Res may be the argument itself.
        TVec same;
        Load(same, points);
        f.vector(same, same);
        for (int i = 0; i < same.Length(); ++i)
            if (!Equal(same[i], res[i], false)) {
                ADD_FAILURE() << f.name << " in place differs at " << x[i];
                break;
            }
    }
}

// The forms that tabulate masses, and the block normal forms, against the scalar forms
// for parameters over wide ranges (counts from 1 to 1e5, probabilities next to 0 and
// 1, large and tiny scales), at points spread over the body and both tails (the normal
// forms to ten deviations: beyond, z² multiplies the rounding of z past the tolerance).
TEST(VectorDistributions, TableAndBlockFormsEqualTheScalarFormsOverWideRanges) {
    // Points mean + k·spread for k in [−40, 40], the ends 0 and n, and one beyond each.
    const auto spread = [](double mean, double sd, double n) {
        std::vector<double> v = {-1, 0, 1, n - 1, n, n + 1};
        for (int k = -40; k <= 40; ++k) v.push_back(std::round(mean + k * std::max(sd, 0.5) / 4));
        return v;
    };
    const double probabilities[] = {1e-9, 1e-3, 0.3, 0.5, 1 - 1e-3, 1 - 1e-9};
    const int counts[] = {1, 2, 7, 1000, 123457};
    const auto check = [&](const std::string& name, const VectorForm& vector, const ScalarForm& scalar,
                           const std::vector<double>& points) {
        TVec x, res;
        Load(x, points);
        vector(x, res);
        ASSERT_EQ(res.Length(), x.Length()) << name;
        for (int i = 0; i < x.Length(); ++i) {
            const double expected = scalar(x[i]);
            if (!Equal(res[i], expected, true)) {
                ADD_FAILURE() << name << " at " << x[i] << ": vector " << res[i] << ", scalar " << expected;
                return;
            }
        }
    };
    for (const int n : counts)
        for (const double pd : probabilities) {
            const TSample p = S(pd);
            const double mean = n * double(p), sd = std::sqrt(mean * (1 - double(p)));
            const std::string at = " n " + std::to_string(n) + " p " + std::to_string(pd);
            const auto points = spread(mean, sd, n);
            check("BinomPDF" + at, [=](const TVec& X, TVec& R) { BinomPDF(X, n, p, R); },
                  AtInteger([=](int x) { return BinomPDF(x, n, p); }), points);
            check("BinomCDF" + at, [=](const TVec& X, TVec& R) { BinomCDF(X, n, p, R); },
                  AtInteger([=](int x) { return BinomCDF(x, n, p); }), points);
            const double failures = (1 - double(p)) / double(p);
            const auto tail = spread(failures, std::sqrt(failures) / double(p), 3 * failures + 10);
            check("GeometricPDF" + at, [=](const TVec& X, TVec& R) { GeometricPDF(X, p, R); },
                  AtInteger([=](int x) { return GeometricPDF(x, p); }), tail);
            check("GeometricCDF" + at, [=](const TVec& X, TVec& R) { GeometricCDF(X, p, R); },
                  AtInteger([=](int x) { return GeometricCDF(x, p); }), tail);
            const TSample R = S(n);
            const auto nb = spread(R * failures, std::sqrt(R * failures) / double(p), 3 * R * failures + 10);
            check("NegBinomPDF" + at, [=](const TVec& X, TVec& Res) { NegBinomPDF(X, R, p, Res); },
                  AtInteger([=](int x) { return NegBinomPDF(x, R, p); }), nb);
            check("NegBinomCDF" + at, [=](const TVec& X, TVec& Res) { NegBinomCDF(X, R, p, Res); },
                  AtInteger([=](int x) { return NegBinomCDF(x, R, p); }), nb);
            const int K = std::max(0, int(std::lround(n * double(p)))), N = std::max(1, n / 3);
            check("HypGeometricPDF" + at, [=](const TVec& X, TVec& Res) { HypGeometricPDF(X, n, K, N, Res); },
                  AtInteger([=](int x) { return HypGeometricPDF(x, n, K, N); }), spread(double(K) * N / n, sd, N));
            check("HypGeometricCDF" + at, [=](const TVec& X, TVec& Res) { HypGeometricCDF(X, n, K, N, Res); },
                  AtInteger([=](int x) { return HypGeometricCDF(x, n, K, N); }), spread(double(K) * N / n, sd, N));
        }
    for (const double lambdaD : {1e-3, 0.7, 30.0, 2.5e4, 3e6}) {
        const TSample lambda = S(lambdaD);
        check("PoissonPDF lambda " + std::to_string(lambdaD), [=](const TVec& X, TVec& R) { PoissonPDF(X, lambda, R); },
              AtInteger([=](int x) { return PoissonPDF(x, lambda); }, TIntRounding::Trunc),
              spread(lambdaD, std::sqrt(lambdaD), 4 * lambdaD + 10));
    }
    for (const double sD : {0.01, 1.0, 3.5, 40.0})
        for (const int N : {1, 10, 100000}) {
            const TSample s = S(sD);
            check("ZipfPDF", [=](const TVec& X, TVec& R) { ZipfPDF(X, s, N, R); },
                  AtInteger([=](int x) { return ZipfPDF(x, s, N); }), spread(N / 2.0, N / 4.0, N));
        }
    for (const double sigmaD : {1e-3, 1.0, 1e8})
        for (const double muD : {-1e8, 0.0, 2.5}) {
            const TSample mu = S(muD), sigma = S(sigmaD);
            std::vector<double> points;
            for (int k = -40; k <= 40; ++k) points.push_back(muD + k * sigmaD / 4);
            check("NormalPDF", [=](const TVec& X, TVec& R) { NormalPDF(X, mu, sigma, R); },
                  [=](TSample x) { return double(NormalPDF(x, mu, sigma)); }, points);
            check("NormalCDF", [=](const TVec& X, TVec& R) { NormalCDF(X, mu, sigma, R); },
                  [=](TSample x) { return double(NormalCDF(x, mu, sigma)); }, points);
        }
}

// The block form of the normal distribution function keeps its digits down the lower
// tail as the scalar form does (to the subnormal results).
TEST(VectorDistributions, NormalCDFKeepsTheLowerTail) {
    const std::vector<double> points = {-38.4, -37.5, -37, -33.3, -30, -26.1, -20, -12, -7.7, -5, -2.5, -1.3};
    TVec x, res;
    Load(x, points);
    NormalCDF(x, 0, 1, res);
    ASSERT_EQ(res.Length(), x.Length());
    for (int i = 0; i < x.Length(); ++i) {
        const double expected = NormalCDF(x[i], 0, 1);
        const double tol = std::max(8 * std::numeric_limits<TSample>::epsilon() * std::fabs(expected),
                                    4 * double(std::numeric_limits<TSample>::denorm_min()));
        EXPECT_NEAR(res[i], expected, tol) << x[i];
    }
}

TEST(VectorDistributions, FixedValues) {
    const auto values = [](const std::function<void(const TVec&, TVec&)>& form, const std::vector<double>& x) {
        TVec a, r;
        Load(a, x);
        form(a, r);
        return std::vector<double>(r.Values(), r.Values() + r.Length());
    };
    const auto same = [](const std::vector<double>& got, const std::vector<double>& want) {
        if (got.size() != want.size()) return false;
        for (size_t i = 0; i < got.size(); ++i)
            if (!OracleClose(got[i], want[i], TPrecisionTraits::Tolerance)) return false;
        return true;
    };
    EXPECT_TRUE(same(values([](auto& X, auto& R) { ExpCDF(X, 1, R); }, {-1, 0, 1}), {0, 0, 1 - std::exp(-1.0)}));
    EXPECT_TRUE(same(values([](auto& X, auto& R) { NormalPDF(X, 0, 0, R); }, {1, 2, 3, 4}), {NaN, NaN, NaN, NaN}));
    EXPECT_TRUE(same(values([](auto& X, auto& R) { UniformDPDF(X, 4, R); }, {0, 1, 2.5, 4, 5}), {0, 0.25, 0, 0.25, 0}));
    EXPECT_TRUE(same(values([](auto& X, auto& R) { UniformDCDF(X, 4, R); }, {0.5, 1.7, 9}), {0, 0.25, 1}));
    EXPECT_TRUE(same(values([](auto& X, auto& R) { UniformDCDF(X, 0, R); }, {0.5, NaN}), {NaN, NaN}));
    EXPECT_TRUE(same(values([](auto& X, auto& R) { UniformDPDF(X, 4, R); }, {NaN}), {NaN}));
    EXPECT_TRUE(same(values([](auto& X, auto& R) { ErlangCDFInv(X, 1, 2, R); }, {0.5}), {std::log(2.0) / 2}));
    EXPECT_TRUE(same(values([](auto& X, auto& R) { ErlangCDFInv(X, 2, 0, R); }, {0, 0.5, 1, 1.5}), {0, INF, INF, NaN}));
    EXPECT_TRUE(same(values([](auto& X, auto& R) { NormalPDF(X, 0, 1, R); }, {}), {}));
    // NormalCDFInv at P = 0 and 1: the vector inverse error function's ∓INF at ∓1 times
    // sigma·√2, plus mu, as the scalar form.
    EXPECT_TRUE(same(values([](auto& X, auto& R) { NormalCDFInv(X, 3, 0.25, R); }, {0, 1, 0.5}), {-INFINITY, INFINITY, 3}));
    EXPECT_TRUE(same(values([](auto& X, auto& R) { NormalCDFInv(X, -1e30, 0.5, R); }, {1, 0}), {INFINITY, -INFINITY}));
}

TEST(VectorDistributions, GuardsRaiseBeforeResIsTouched) {
    struct Guard {
        const char* name;
        VectorForm form;
        const char* message;
    };
    const Guard guards[] = {
        {"BetaPDF", [](auto& X, auto& R) { BetaPDF(X, 2, 3, R); }, " X.Complex = true "},
        {"PoissonPDF", [](auto& X, auto& R) { PoissonPDF(X, 2, R); }, " X.Complex = true "},
        {"NormalCDF", [](auto& X, auto& R) { NormalCDF(X, 0, 1, R); }, " X.Complex = true "},
        {"UniformDPDF", [](auto& X, auto& R) { UniformDPDF(X, 4, R); }, " X.Complex = true "},
        {"BinomCDF", [](auto& X, auto& R) { BinomCDF(X, 5, 0.5, R); }, " X.Complex = true "},
        {"GammaCDFInv", [](auto& X, auto& R) { GammaCDFInv(X, 2, 3, R); }, " P.Complex = true "},
        {"UniformDCDFInv", [](auto& X, auto& R) { UniformDCDFInv(X, 4, R); }, " P.Complex = true "},
        {"BinomCDFInv", [](auto& X, auto& R) { BinomCDFInv(X, 5, 0.5, R); }, " Y.Complex = true "},
        {"GeometricCDFInv", [](auto& X, auto& R) { GeometricCDFInv(X, 0.5, R); }, " Y.Complex = true "},
        {"NegBinomCDFInv", [](auto& X, auto& R) { NegBinomCDFInv(X, 2, 0.5, R); }, " Y.Complex = true "},
        {"ZipfPDF", [](auto& X, auto& R) { ZipfPDF(X, 1, 5, R); }, ": X.Complex = true "},
        {"ZipfCDF", [](auto& X, auto& R) { ZipfCDF(X, 1, 5, R); }, ": X.Complex = true "},
        {"ZipfCDFInv", [](auto& X, auto& R) { ZipfCDFInv(X, 1, 5, R); }, " P.Complex = true "},
        {"ExpPDF mu 0", [](auto& X, auto& R) { ExpPDF(X, 0, R); }, "mu <= 0"},
        {"ExpCDF mu -1", [](auto& X, auto& R) { ExpCDF(X, -1, R); }, "mu <= 0"},
        {"UniformPDF a = b", [](auto& X, auto& R) { UniformPDF(X, 1, 1, R); }, " A >=B "},
        {"UniformCDF a > b", [](auto& X, auto& R) { UniformCDF(X, 2, 1, R); }, " A >=B "},
    };
    for (const Guard& g : guards) {
        SCOPED_TRACE(g.name);
        TVec x, res;
        const bool complex = std::string(g.message).find("Complex") != std::string::npos;
        x.Size(4, complex);
        for (int i = 0; i < 4 * (complex ? 2 : 1); ++i) x.Values()[i] = S(0.25);
        res.Size(2);
        res[0] = 7;
        res[1] = 8;
        ExpectRaises<EKorvaneException>([&] { g.form(x, res); }, g.message);
        EXPECT_TRUE(res.Length() == 2 && res[0] == 7 && res[1] == 8);
    }
    // The scalar forms answer where the vector forms raise.
    EXPECT_EQ(ExpPDF(1, 0), 0);
    EXPECT_TRUE(std::isnan(UniformPDF(0, 1, 1)));
}

// The forms without a complex guard read the real parts of a complex argument.
TEST(VectorDistributions, UnguardedFormsReadRealParts) {
    const VectorForm forms[] = {
        [](auto& X, auto& R) { NormalPDF(X, 0, 1, R); },     [](auto& X, auto& R) { FPDF(X, 3, 4, R); },
        [](auto& X, auto& R) { JohnsonSBPDF(X, 0.5, 1, 2, -1, R); },
        [](auto& X, auto& R) { ParetoCDFInv(X, 3, 1, R); }, [](auto& X, auto& R) { WeibullCDF(X, 2, 1.5, R); },
        [](auto& X, auto& R) { MaxwellCDFInv(X, 1.5, R); }, [](auto& X, auto& R) { RayleighCDFInv(X, 1.5, R); },
    };
    for (const VectorForm& form : forms) {
        TVec c, re, expected, got;
        c.Size(3, true);
        re.Size(3);
        for (int i = 0; i < 3; ++i) {
            c.CValues()[i] = TCplx(S(0.2 + 0.3 * i), 5);
            re[i] = S(0.2 + 0.3 * i);
        }
        form(re, expected);
        form(c, got);
        ASSERT_EQ(got.Length(), 3);
        EXPECT_FALSE(got.Complex());
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(Equal(got[i], expected[i], false)) << i;
        // Also in place: the complex argument becomes the real result.
        form(c, c);
        ASSERT_FALSE(c.Complex());
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(Equal(c[i], expected[i], false)) << i;
    }
}

// The block form of the normal density is exp(−z²/2)/(sigma·√(2π)) with z = (x − mu)/sigma
// divided, the exponential from the library's kernel: compared exactly with those steps
// wherever they stay in the normal range, with the scalar form to 4 units in the last place
// where they leave it (NormalPDFKeepsTheDigitsBelowTheNormalRange checks those digits), and
// with mpmath values to the rounding that z² carries (one single rounding in the float build).
TEST(VectorDistributions, NormalPDFDividesBySigma) {
    const auto written = [](double x, double mu, double sigma) {
        const double z = (x - mu) / sigma;
        const double exponent = -z * z / 2, divisor = sigma * std::sqrt(2 * 3.141592653589793);
        double e = 0;
        kernels::Exp(&exponent, &e, 1);
        if (e < DBL_MIN || divisor < DBL_MIN) return std::pair{static_cast<TSample>(distributions::NormalPDF(x, mu, sigma)), 4};
        return std::pair{static_cast<TSample>(e / divisor), 0};
    };
    const auto agree = [&](TSample got, double x, double mu, double sigma) {
        const auto [expected, units] = written(x, mu, sigma);
        return got == expected || (std::isfinite(got) && std::isfinite(expected) && kernels::UlpsApart(got, expected) <= std::uint64_t(units));
    };
    struct Case {
        double mu, sigma, from, to;
    };
    const Case cases[] = {{0.3, 0.7, -4, 4}, {-1.25, 0.3, -6, 3}, {2, 1.0 / 3, -1, 5}, {1e3, 7.1, 900, 1100},
                          {0, 0.5, -20, 20}, {5, 1e-3, 4.97, 5.03}};
    for (const Case& c : cases) {
        const TSample mu = S(c.mu), sigma = S(c.sigma);
        TVec x, res;
        const int n = 2500;  // more than a block
        x.Size(n);
        for (int i = 0; i < n; ++i) x[i] = S(c.from + (c.to - c.from) * i / (n - 1));
        NormalPDF(x, mu, sigma, res);
        ASSERT_EQ(res.Length(), n);
        int differ = 0;
        for (int i = 0; i < n; ++i)
            if (!agree(res[i], x[i], mu, sigma) && ++differ <= 3)
                ADD_FAILURE() << "mu " << c.mu << " sigma " << c.sigma << " x " << x[i] << ": " << res[i] << ", written "
                              << written(x[i], mu, sigma).first;
    }
    // A subnormal sigma (its reciprocal overflows) is divided by as well.
    const TSample tiny = std::numeric_limits<TSample>::denorm_min() * 3;
    TVec x, res;
    Load(x, {0, tiny, -2 * double(tiny)});
    NormalPDF(x, 0, tiny, res);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(agree(res[i], x[i], 0, tiny)) << i;
    EXPECT_GT(res[0], 0);

    const double eps = std::numeric_limits<TSample>::epsilon();
    int rows = 0;
    for (const OracleRow& row : ReadOracleTable("numeric/distributions/normal_pdf_vector.txt")) {
        const double xv = row.values[0], mu = row.values[1], sigma = row.values[2], exact = row.values[3];
        Load(x, {xv});
        NormalPDF(x, S(mu), S(sigma), res);
        const double z = (xv - mu) / sigma;
        // The written form's z² carries the rounding of z and of its square into the exponent.
        const double ulps = TPrecisionTraits::Single ? 1 : 2 + z * z;
        const double tolerance = ulps * eps * exact + std::numeric_limits<TSample>::denorm_min();
        EXPECT_NEAR(res[0], exact, tolerance) << "line " << row.line;
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

// Where exp(−z²/2) or sigma·√(2π) falls below the normal numbers, the normal density keeps
// its digits (mpmath values) in the scalar and the block form alike: at sigma = 1e-310 the
// density 40 standard deviations out is near 1e-38, while its exponential, 1e-348, is 0 in
// double. The written quotient stands where its steps stay in the range (the block form's
// with the library's exponential), and where they leave it wherever it still holds its digits.
TEST(VectorDistributions, NormalPDFKeepsTheDigitsBelowTheNormalRange) {
    const double sqrt2pi = std::sqrt(2 * 3.141592653589793);
    const auto ulps = UlpsOff;
    // The value got of a form whose written steps give e/divisor.
    const auto expect = [&](const char* form, double got, double e, double divisor, double exact, int line) {
        const double written = e / divisor;
        if (e >= DBL_MIN && divisor >= DBL_MIN)
            EXPECT_EQ(got, written) << form << " line " << line;
        else if (ulps(written, exact) <= 2)
            EXPECT_EQ(got, written) << form << " line " << line;
        else if (ulps(written, exact) > 6)
            EXPECT_LE(ulps(got, exact), 2) << form << " line " << line << ": " << got << ", written " << written;
        else
            EXPECT_TRUE(got == written || ulps(got, exact) <= 2) << form << " line " << line << ": " << got;
    };
    for (const OracleRow& row : ReadOracleTable("numeric/distributions/normal_pdf_range.txt")) {
        const double x = row.values[0], mu = row.values[1], sigma = row.values[2], exact = row.values[3];
        const double z = (x - mu) / sigma, exponent = -z * z / 2, divisor = sigma * sqrt2pi;
        expect("scalar", distributions::NormalPDF(x, mu, sigma), std::exp(exponent), divisor, exact, row.line);
        // The float build reads the rows whose arguments are single values; its one rounding
        // of the double result leaves it within a unit in its last place.
        if (S(x) != x || S(mu) != mu || S(sigma) != sigma) continue;
        TVec X, res;
        Load(X, {x});
        NormalPDF(X, S(mu), S(sigma), res);
        ASSERT_EQ(res.Length(), 1);
        if (TPrecisionTraits::Single) {
            EXPECT_NEAR(res[0], exact, std::numeric_limits<TSample>::epsilon() * exact + std::numeric_limits<TSample>::denorm_min())
                << "line " << row.line;
        } else {
            double e = 0;
            kernels::Exp(&exponent, &e, 1);
            expect("vector", res[0], e, divisor, exact, row.line);
        }
    }
}

// The vector F density is r^(Nu1/2)/B(Nu1/2, Nu2/2)·X^((Nu1−2)/2)·(1 + r·X)^(−(Nu1+Nu2)/2),
// r = Nu1/Nu2, with the library's vector power: its value wherever it and the scalar form hold
// their digits (mpmath values), the scalar form's where the exponents of large degrees cost
// the block formula its digits. The points of one pair of degrees go in as one vector.
TEST(VectorDistributions, FPDFTakesTheVectorPowerAsWritten) {
    const auto ulps = UlpsOff;
    std::map<std::pair<int, int>, std::vector<OracleRow>> byDegrees;
    for (const OracleRow& row : ReadOracleTable("numeric/distributions/f_density_vector.txt"))
        byDegrees[{int(row.values[1]), int(row.values[2])}].push_back(row);
    int written = 0, kept = 0;
    for (const auto& [degrees, rows] : byDegrees) {
        const auto [n1, n2] = degrees;
        const double r = double(n1) / n2, a = (n1 - 2) / 2.0, b = -(double(n1) + n2) / 2;
        std::vector<double> points;
        for (const OracleRow& row : rows) points.push_back(row.values[0]);
        TVec x, res;
        Load(x, points);
        FPDF(x, n1, n2, res);
        ASSERT_EQ(res.Length(), x.Length());
        for (size_t i = 0; i < rows.size(); ++i) {
            const double xv = points[i], exact = rows[i].values[3], q = 1 + r * xv;
            double p = 0, s = 0;
            kernels::Pow(&xv, a, &p, 1);
            kernels::Pow(&q, b, &s, 1);
            const double form = Power(r, n1 / 2.0) / special::Beta(n1 / 2.0, n2 / 2.0) * p * s;
            const double scalar = distributions::FPDF(xv, n1, n2);
            if (ulps(form, exact) <= 2 && ulps(scalar, exact) <= 2) {
                EXPECT_EQ(res[int(i)], static_cast<TSample>(form)) << "line " << rows[i].line << ": scalar " << scalar;
                ++written;
            } else if (ulps(form, exact) > 6 && ulps(form, scalar) > 6) {
                EXPECT_EQ(res[int(i)], static_cast<TSample>(scalar)) << "line " << rows[i].line;
                ++kept;
            }
        }
    }
    EXPECT_GE(written, 12);
    EXPECT_GE(kept, 12);
}

// Degrees at the ends of the integer range: the exponent (Nu1 − 2)/2 is formed in double (in
// integers Nu1 − 2 overflows), and the scalar guard gives NaN for degrees below 1.
TEST(VectorDistributions, FPDFTakesDegreesAtTheEndsOfTheIntegerRange) {
    const int low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
    const std::pair<int, int> degrees[] = {{low, 3}, {low + 1, 3}, {low, low}, {3, low}, {high, low}};
    for (const auto& [n1, n2] : degrees) {
        TVec x, res;
        Load(x, {0, 0.5, 2});
        FPDF(x, n1, n2, res);
        ASSERT_EQ(res.Length(), 3);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isnan(res[i])) << n1 << ", " << n2 << " at " << x[i] << ": " << res[i];
    }
}

// The value of a vector kernel of the library (of doubles) at one point.
double VectorKernel(kernels::Status (*kernel)(const double*, double*, int), double x) {
    double r = 0;
    kernel(&x, &r, 1);
    return r;
}
double VectorPow(double x, double e) {
    double r = 0;
    kernels::Pow(&x, e, &r, 1);
    return r;
}

// The vector log-normal, Pareto, power, Rayleigh, Cauchy and Erlang densities, the Pareto,
// normal and Maxwell distributions and the Cauchy and normal inverses give their block formulas' values
// (computed in double as written) wherever those hold their digits (mpmath values); where the
// written difference 1 − (b/X)^a cancels, the scalar form's digits stand.
TEST(VectorDistributions, BlockFormulasAsWritten) {
    const double sqrt2pi = std::sqrt(2 * 3.141592653589793);
    using Pair = std::tuple<std::function<void(const TVec&, TVec&)>, double, double>;
    const std::map<std::string, std::function<Pair(const std::vector<double>&)>> forms = {
        {"RayleighPDF", [](const auto& v) {
             // with the vector exponential
             const double x = v[0], b = v[1], t = -(x * x) / (2 * (b * b));
             double e = 0;
             kernels::Exp(&t, &e, 1);
             return Pair{[=](const TVec& X, TVec& R) { RayleighPDF(X, S(b), R); }, x * e / (b * b),
                         distributions::RayleighPDF(x, b)};
         }},
        {"PowerPDF", [](const auto& v) {
             const double x = v[0], a = v[1], b = v[2];
             return Pair{[=](const TVec& X, TVec& R) { PowerPDF(X, S(a), S(b), R); }, a * Power(b, a) * VectorPow(x, a - 1),
                         distributions::PowerPDF(x, a, b)};
         }},
        {"ParetoPDF", [](const auto& v) {
             const double x = v[0], a = v[1], b = v[2];
             return Pair{[=](const TVec& X, TVec& R) { ParetoPDF(X, S(a), S(b), R); }, a * Power(b, a) * VectorPow(x, -a - 1),
                         distributions::ParetoPDF(x, a, b)};
         }},
        {"ParetoCDF", [](const auto& v) {
             const double x = v[0], a = v[1], b = v[2];
             return Pair{[=](const TVec& X, TVec& R) { ParetoCDF(X, S(a), S(b), R); }, 1 - VectorPow(b / x, a),
                         distributions::ParetoCDF(x, a, b)};
         }},
        {"CauchyCDFInv", [](const auto& v) {
             const double p = v[0], m = v[1], b = v[2];
             return Pair{[=](const TVec& X, TVec& R) { CauchyCDFInv(X, S(m), S(b), R); },
                         b * VectorKernel(kernels::Tan, (p - 0.5) * 3.141592653589793) + m, distributions::CauchyCDFInv(p, m, b)};
         }},
        {"LogNormalPDF", [=](const auto& v) {
             const double x = v[0], mu = v[1], s = v[2], d = VectorKernel(kernels::Ln, x) - mu;
             return Pair{[=](const TVec& X, TVec& R) { LogNormalPDF(X, S(mu), S(s), R); },
                         VectorKernel(kernels::Exp, -(d * d) / (2 * (s * s))) / (x * s * sqrt2pi), distributions::LogNormalPDF(x, mu, s)};
         }},
        {"CauchyPDF", [](const auto& v) {
             const double x = v[0], m = v[1], b = v[2];
             return Pair{[=](const TVec& X, TVec& R) { CauchyPDF(X, S(m), S(b), R); },
                         b * (1 / (3.141592653589793 * ((x - m) * (x - m) + b * b))), distributions::CauchyPDF(x, m, b)};
         }},
        {"ErlangPDF", [](const auto& v) {
             const double x = v[0], l = v[2];
             const int k = int(v[1]);
             double factorial = 1, power = 0;
             for (int i = 2; i < k; ++i) factorial *= i;
             kernels::IntPower(&x, &power, 1, k - 1);
             return Pair{[=](const TVec& X, TVec& R) { ErlangPDF(X, k, S(l), R); },
                         IntPower(l, k) * power * VectorKernel(kernels::Exp, -l * x) / factorial, distributions::ErlangPDF(x, k, l)};
         }},
        {"NormalCDF", [](const auto& v) {
             // with the vector error function
             const double x = v[0], mu = v[1], s = v[2], t = (x - mu) * (std::sqrt(2.0) / 2) / s;
             double e = 0;
             kernels::Erf(&t, &e, 1);
             return Pair{[=](const TVec& X, TVec& R) { NormalCDF(X, S(mu), S(s), R); }, (e + 1) / 2,
                         distributions::NormalCDF(x, mu, s)};
         }},
        {"MaxwellCDF", [](const auto& v) {
             // with the vector error function and exponential
             const double x = v[0], a = v[1], c = x / a, t = c / std::sqrt(2.0);
             double e = 0;
             kernels::Erf(&t, &e, 1);
             return Pair{[=](const TVec& X, TVec& R) { MaxwellCDF(X, S(a), R); },
                         e - std::sqrt(2.0) / std::sqrt(3.141592653589793) * c * VectorKernel(kernels::Exp, -c * c / 2),
                         distributions::MaxwellCDF(x, a)};
         }},
        {"NormalCDFInv", [](const auto& v) {
             const double p = v[0], mu = v[1], s = v[2];
             return Pair{[=](const TVec& X, TVec& R) { NormalCDFInv(X, S(mu), S(s), R); },
                         special::ErfInv((p - 0.5) / 0.5) * s * std::sqrt(2.0) + mu, distributions::NormalCDFInv(p, mu, s)};
         }}};
    const auto ulps = UlpsOff;
    std::map<std::string, int> written;
    for (const OracleRow& row : ReadOracleTable("numeric/distributions/vector_block_forms.txt")) {
        const std::string& name = row.words.at(0);
        const double exact = row.values.back();
        const auto [vector, form, scalar] = forms.at(name)(std::vector<double>(row.values.begin(), row.values.end() - 1));
        TVec x, res;
        Load(x, {row.values[0]});
        vector(x, res);
        ASSERT_EQ(res.Length(), 1);
        // The scalar Pareto distribution keeps its digits, next to b too, where 1 − (b/X)^a
        // cancels and the rounding of b/X would cost them.
        if (name == "ParetoCDF") EXPECT_LE(ulps(scalar, exact), 2) << name << " line " << row.line;
        if (ulps(form, exact) <= 2 && ulps(scalar, exact) <= 2) {
            EXPECT_EQ(res[0], static_cast<TSample>(form)) << name << " line " << row.line;
            ++written[name];
        } else if (ulps(form, exact) > 6 && ulps(form, scalar) > 6) {
            // Where the formula loses digits (the cancelling difference) the scalar form's
            // value stands.
            EXPECT_EQ(res[0], static_cast<TSample>(scalar)) << name << " line " << row.line;
        }
    }
    for (const auto& [name, form] : forms) EXPECT_GE(written[name], 12) << name;
}

// The vector Pareto, power-function, Erlang and log-normal forms compute their formulas with
// the library's vector kernels (power, integer power, logarithm, exponential) a block at a
// time, parameter factors with the core's scalar functions: their values wherever they and
// the scalar forms hold their digits (mpmath values), the scalar forms' where the formula
// loses them (the cancelling 1 − (b/X)^a, the rounding of 1 − P magnified by 1/a, the
// integer powers of large shapes). The points of one parameter set go in as one vector.
TEST(VectorDistributions, PowerFormsTakeTheVectorKernelsAsWritten) {
    const auto pow = VectorPow;
    const auto intPower = [](double x, int n) {
        double r = 0;
        kernels::IntPower(&x, &r, 1, n);
        return r;
    };
    const auto ln = [](double x) { return VectorKernel(kernels::Ln, x); };
    const auto exp = [](double x) { return VectorKernel(kernels::Exp, x); };
    const double sqrt2pi = std::sqrt(2 * 3.141592653589793);
    struct Member {
        VectorForm vector;
        std::function<double(double)> form, scalar;
    };
    const std::map<std::string, std::function<Member(double, double)>> members = {
        {"ParetoPDF", [&](double a, double b) {
             return Member{[=](const TVec& X, TVec& R) { ParetoPDF(X, S(a), S(b), R); },
                           [=](double x) { return a * Power(b, a) * pow(x, -a - 1); },
                           [=](double x) { return distributions::ParetoPDF(x, a, b); }};
         }},
        {"ParetoCDF", [&](double a, double b) {
             return Member{[=](const TVec& X, TVec& R) { ParetoCDF(X, S(a), S(b), R); },
                           [=](double x) { return 1 - pow(b / x, a); },
                           [=](double x) { return distributions::ParetoCDF(x, a, b); }};
         }},
        {"ParetoCDFInv", [&](double a, double b) {
             return Member{[=](const TVec& P, TVec& R) { ParetoCDFInv(P, S(a), S(b), R); },
                           [=](double p) { return b * pow(1 - p, -1 / a); },
                           [=](double p) { return distributions::ParetoCDFInv(p, a, b); }};
         }},
        {"PowerPDF", [&](double a, double b) {
             return Member{[=](const TVec& X, TVec& R) { PowerPDF(X, S(a), S(b), R); },
                           [=](double x) { return a * Power(b, a) * pow(x, a - 1); },
                           [=](double x) { return distributions::PowerPDF(x, a, b); }};
         }},
        {"PowerCDF", [&](double a, double b) {
             return Member{[=](const TVec& X, TVec& R) { PowerCDF(X, S(a), S(b), R); }, [=](double x) { return pow(b * x, a); },
                           [=](double x) { return distributions::PowerCDF(x, a, b); }};
         }},
        {"PowerCDFInv", [&](double a, double b) {
             return Member{[=](const TVec& P, TVec& R) { PowerCDFInv(P, S(a), S(b), R); },
                           [=](double p) { return exp(ln(p) / a) / b; },
                           [=](double p) { return distributions::PowerCDFInv(p, a, b); }};
         }},
        {"ErlangPDF", [&](double kv, double l) {
             const int k = int(kv);
             return Member{[=](const TVec& X, TVec& R) { ErlangPDF(X, k, S(l), R); },
                           [=](double x) { return IntPower(l, k) * intPower(x, k - 1) * exp(-l * x) / Factorial(k - 1); },
                           [=](double x) { return distributions::ErlangPDF(x, k, l); }};
         }},
        {"LogNormalPDF", [&](double mu, double s) {
             return Member{[=](const TVec& X, TVec& R) { LogNormalPDF(X, S(mu), S(s), R); },
                           [=](double x) {
                               const double d = ln(x) - mu;
                               return exp(-(d * d) / (2 * (s * s))) / (x * s * sqrt2pi);
                           },
                           [=](double x) { return distributions::LogNormalPDF(x, mu, s); }};
         }}};
    const auto ulps = UlpsOff;
    std::map<std::string, int> written, kept;
    for (const auto& [set, rows] : RowsBySet("numeric/distributions/vector_power_forms.txt")) {
        const auto& [name, params] = set;
        const Member member = members.at(name)(params.at(0), params.at(1));
        const std::vector<double> points = PointsOf(rows);
        TVec x, res;
        Load(x, points);
        member.vector(x, res);
        ASSERT_EQ(res.Length(), x.Length());
        for (size_t i = 0; i < rows.size(); ++i) {
            const double exact = rows[i].values[3], form = member.form(points[i]), scalar = member.scalar(points[i]);
            if (ulps(form, exact) <= 2 && ulps(scalar, exact) <= 2) {
                EXPECT_EQ(res[int(i)], static_cast<TSample>(form)) << name << " line " << rows[i].line << ": scalar " << scalar;
                ++written[name];
            } else if (ulps(form, exact) > 6 && ulps(form, scalar) > 6) {
                EXPECT_EQ(res[int(i)], static_cast<TSample>(scalar)) << name << " line " << rows[i].line;
                ++kept[name];
            }
        }
    }
    for (const auto& [name, member] : members) EXPECT_GE(written[name], 30) << name;
    for (const char* name : {"ParetoCDF", "ParetoCDFInv", "ErlangPDF"}) EXPECT_GE(kept[name], 6) << name;
}

namespace {

// The library's vector exponential and logarithm at one point (a value does not depend on
// its place in the array).
double VectorExp(double t) { return VectorKernel(kernels::Exp, t); }
double VectorLn(double t) { return VectorKernel(kernels::Ln, t); }

// A block form: the vector function on the parameters of a row, its formula with the library's
// vector functions, and the scalar form.
struct BlockForm {
    std::function<void(const std::vector<double>&, const TVec&, TVec&)> vector;
    std::function<double(double, const std::vector<double>&)> form, scalar;
};

// Checks the rows of exp_family_vector.txt (mpmath values) of the forms named, the points of
// one set of parameters going in as one vector: the formula's value wherever it and the
// scalar form hold their digits, the scalar form's (its guards, its differences kept from
// cancelling) where the formula loses them.
void CheckBlockFormRows(const std::map<std::string, BlockForm>& forms) {
    const auto ulps = UlpsOff;
    for (const auto& [key, rows] : RowsBySet("numeric/distributions/exp_family_vector.txt")) {
        const auto& [name, params] = key;
        if (forms.count(name) == 0) continue;
        const BlockForm& f = forms.at(name);
        const std::vector<double> points = PointsOf(rows);
        TVec x, res;
        Load(x, points);
        f.vector(params, x, res);
        ASSERT_EQ(res.Length(), x.Length()) << name;
        for (size_t i = 0; i < rows.size(); ++i) {
            const double exact = rows[i].values.back();
            const double form = f.form(points[i], params), scalar = f.scalar(points[i], params);
            if (ulps(form, exact) <= 2 && ulps(scalar, exact) <= 2)
                EXPECT_EQ(res[int(i)], static_cast<TSample>(form)) << name << " line " << rows[i].line << ": scalar " << scalar;
            else if (ulps(form, exact) > 6 && ulps(form, scalar) > 6)
                EXPECT_EQ(res[int(i)], static_cast<TSample>(scalar)) << name << " line " << rows[i].line << ": formula " << form;
        }
    }
}

}  // namespace

// The vector exponential density and distribution are e^(−X/mu)/mu and 1 − e^(−X/mu), its
// inverse −mu·ln(1 − P), with the library's vector exponential and logarithm; below 0, where
// 1 − e^(−X/mu) cancels and where the rounding of 1 − P costs digits, the scalar form stands.
TEST(VectorDistributions, ExpFormsTakeTheVectorExponentialAsWritten) {
    CheckBlockFormRows({
        {"ExpPDF", {[](const auto& v, const TVec& X, TVec& R) { ExpPDF(X, S(v[0]), R); },
                    [](double x, const auto& v) { return VectorExp(-x / v[0]) / v[0]; },
                    [](double x, const auto& v) { return distributions::ExpPDF(x, v[0]); }}},
        {"ExpCDF", {[](const auto& v, const TVec& X, TVec& R) { ExpCDF(X, S(v[0]), R); },
                    [](double x, const auto& v) { return 1 - VectorExp(-x / v[0]); },
                    [](double x, const auto& v) { return distributions::ExpCDF(x, v[0]); }}},
        {"ExpCDFInv", {[](const auto& v, const TVec& X, TVec& R) { ExpCDFInv(X, S(v[0]), R); },
                       [](double p, const auto& v) { return -v[0] * VectorLn(1 - p); },
                       [](double p, const auto& v) { return distributions::ExpCDFInv(p, v[0]); }}},
    });
}

// The vector Laplace density and distribution are e^(−|X − m|/b)·0.5/b and
// (Sgn(X − m)·(1 − e^(−|X − m|/b)) + 1)·0.5 with the library's vector exponential; far below
// m, where the differences with 1 lose the lower tail, the scalar form stands.
TEST(VectorDistributions, LaplaceFormsTakeTheVectorExponentialAsWritten) {
    CheckBlockFormRows({
        {"LaplacePDF", {[](const auto& v, const TVec& X, TVec& R) { LaplacePDF(X, S(v[0]), S(v[1]), R); },
                        [](double x, const auto& v) { return VectorExp(-std::fabs(x - v[0]) / v[1]) * 0.5 / v[1]; },
                        [](double x, const auto& v) { return distributions::LaplacePDF(x, v[0], v[1]); }}},
        {"LaplaceCDF", {[](const auto& v, const TVec& X, TVec& R) { LaplaceCDF(X, S(v[0]), S(v[1]), R); },
                        [](double x, const auto& v) {
                            const double sign = x > v[0] ? 1 : x < v[0] ? -1 : 0;
                            return (sign * (1 - VectorExp(-std::fabs(x - v[0]) / v[1])) + 1) * 0.5;
                        },
                        [](double x, const auto& v) { return distributions::LaplaceCDF(x, v[0], v[1]); }}},
    });
}

// The vector logistic density and distribution are e/(b·(1 + e)²) and 1/(1 + e),
// e = exp(−(X − m)/b), its inverse m − b·ln(1/P − 1), with the library's vector exponential and
// logarithm; where e overflows and where 1/P − 1 cancels, the scalar form stands.
TEST(VectorDistributions, LogisticFormsTakeTheVectorExponentialAsWritten) {
    CheckBlockFormRows({
        {"LogisticPDF", {[](const auto& v, const TVec& X, TVec& R) { LogisticPDF(X, S(v[0]), S(v[1]), R); },
                         [](double x, const auto& v) {
                             const double e = VectorExp(-(x - v[0]) / v[1]), s = 1 + e;
                             return e / (v[1] * (s * s));
                         },
                         [](double x, const auto& v) { return distributions::LogisticPDF(x, v[0], v[1]); }}},
        {"LogisticCDF", {[](const auto& v, const TVec& X, TVec& R) { LogisticCDF(X, S(v[0]), S(v[1]), R); },
                         [](double x, const auto& v) { return 1 / (1 + VectorExp(-(x - v[0]) / v[1])); },
                         [](double x, const auto& v) { return distributions::LogisticCDF(x, v[0], v[1]); }}},
        {"LogisticCDFInv", {[](const auto& v, const TVec& X, TVec& R) { LogisticCDFInv(X, S(v[0]), S(v[1]), R); },
                            [](double p, const auto& v) { return v[0] - v[1] * VectorLn(1 / p - 1); },
                            [](double p, const auto& v) { return distributions::LogisticCDFInv(p, v[0], v[1]); }}},
    });
}

// The vector Gumbel distribution is exp(−e^z), z = (X − mu)/beta negated when not minimum, and
// 1 minus that when minimum; its inverse ln(ln(1/(1 − P))) when minimum, −ln(ln(1/P))
// otherwise, times beta plus mu; with the library's vector exponential and logarithm. Where
// 1 minus the exponential cancels and where 1 − P and 1/P cost the digits of the inner
// logarithm, the scalar form stands.
TEST(VectorDistributions, GumbelFormsTakeTheVectorExponentialAsWritten) {
    CheckBlockFormRows({
        {"GumbelCDF", {[](const auto& v, const TVec& X, TVec& R) { GumbelCDF(X, S(v[0]), S(v[1]), v[2] != 0, R); },
                       [](double x, const auto& v) {
                           const double z = (x - v[0]) / v[1], g = VectorExp(-VectorExp(v[2] != 0 ? z : -z));
                           return v[2] != 0 ? 1 - g : g;
                       },
                       [](double x, const auto& v) { return distributions::GumbelCDF(x, v[0], v[1], v[2] != 0); }}},
        {"GumbelCDFInv", {[](const auto& v, const TVec& X, TVec& R) { GumbelCDFInv(X, S(v[0]), S(v[1]), v[2] != 0, R); },
                          [](double p, const auto& v) {
                              const double l = VectorLn(VectorLn(v[2] != 0 ? 1 / (1 - p) : 1 / p));
                              return (v[2] != 0 ? l : -l) * v[1] + v[0];
                          },
                          [](double p, const auto& v) { return distributions::GumbelCDFInv(p, v[0], v[1], v[2] != 0); }}},
    });
}

// The vector Weibull, log-Weibull, Rayleigh and Maxwell functions take their formulas with the
// library's vector power, Ln, square root and Exp a block at a time: the formula's value
// wherever it and the scalar form hold their digits (mpmath values), the scalar form's where
// the formula loses them (1 − exp(−t) and 1 − P next to 0). The points of one set of
// parameters go in as one vector.
TEST(VectorDistributions, WeibullRayleighAndMaxwellTakeTheVectorKernelsAsWritten) {
    using Params = std::vector<double>;
    const auto exp = [](double t) { return VectorKernel(kernels::Exp, t); };
    const auto ln = [](double t) { return VectorKernel(kernels::Ln, t); };
    const auto pow = VectorPow;
    struct Member {
        std::function<void(const TVec&, const Params&, TVec&)> vector;
        std::function<double(double, const Params&)> form, scalar;
    };
    const std::map<std::string, Member> members = {
        {"WeibullPDF",
         {[](const TVec& X, const Params& p, TVec& R) { WeibullPDF(X, S(p[0]), S(p[1]), R); },
          [=](double x, const Params& p) { return p[0] * p[1] * pow(x, p[1] - 1) * exp(-(p[0] * pow(x, p[1]))); },
          [](double x, const Params& p) { return distributions::WeibullPDF(x, p[0], p[1]); }}},
        {"WeibullCDF",
         {[](const TVec& X, const Params& p, TVec& R) { WeibullCDF(X, S(p[0]), S(p[1]), R); },
          [=](double x, const Params& p) { return 1 - exp(-(p[0] * pow(x, p[1]))); },
          [](double x, const Params& p) { return distributions::WeibullCDF(x, p[0], p[1]); }}},
        {"WeibullCDFInv",
         {[](const TVec& X, const Params& p, TVec& R) { WeibullCDFInv(X, S(p[0]), S(p[1]), R); },
          [=](double x, const Params& p) { return pow(-ln(1 - x) / p[0], 1 / p[1]); },
          [](double x, const Params& p) { return distributions::WeibullCDFInv(x, p[0], p[1]); }}},
        {"LogWeibullPDF",
         {[](const TVec& X, const Params& p, TVec& R) { LogWeibullPDF(X, S(p[0]), S(p[1]), R); },
          [=](double x, const Params& p) {
              const double z = (p[0] - x) / p[1];
              return exp(z - exp(z)) / p[1];
          },
          [](double x, const Params& p) { return distributions::LogWeibullPDF(x, p[0], p[1]); }}},
        {"LogWeibullCDF",
         {[](const TVec& X, const Params& p, TVec& R) { LogWeibullCDF(X, S(p[0]), S(p[1]), R); },
          [=](double x, const Params& p) { return exp(-exp((p[0] - x) / p[1])); },
          [](double x, const Params& p) { return distributions::LogWeibullCDF(x, p[0], p[1]); }}},
        // The log-Weibull inverse of a vector is the scalar form element by element.
        {"LogWeibullCDFInv",
         {[](const TVec& X, const Params& p, TVec& R) { LogWeibullCDFInv(X, S(p[0]), S(p[1]), R); },
          [](double x, const Params& p) { return distributions::LogWeibullCDFInv(x, p[0], p[1]); },
          [](double x, const Params& p) { return distributions::LogWeibullCDFInv(x, p[0], p[1]); }}},
        {"RayleighPDF",
         {[](const TVec& X, const Params& p, TVec& R) { RayleighPDF(X, S(p[0]), R); },
          [=](double x, const Params& p) { return x * exp(-(x * x) / (2 * (p[0] * p[0]))) / (p[0] * p[0]); },
          [](double x, const Params& p) { return distributions::RayleighPDF(x, p[0]); }}},
        {"RayleighCDF",
         {[](const TVec& X, const Params& p, TVec& R) { RayleighCDF(X, S(p[0]), R); },
          [=](double x, const Params& p) {
              const double c = x / p[0];
              return 1 - exp(-(c * c) / 2);
          },
          [](double x, const Params& p) { return distributions::RayleighCDF(x, p[0]); }}},
        {"RayleighCDFInv",
         {[](const TVec& X, const Params& p, TVec& R) { RayleighCDFInv(X, S(p[0]), R); },
          [=](double x, const Params& p) { return p[0] * std::sqrt(-2 * ln(1 - x)); },
          [](double x, const Params& p) { return distributions::RayleighCDFInv(x, p[0]); }}},
        {"MaxwellPDF",
         {[](const TVec& X, const Params& p, TVec& R) { MaxwellPDF(X, S(p[0]), R); },
          [=](double x, const Params& p) {
              const double c = x / p[0];
              return std::sqrt(2 / 3.141592653589793) * c * c * exp(-c * c / 2) / p[0];
          },
          [](double x, const Params& p) { return distributions::MaxwellPDF(x, p[0]); }}},
    };
    const auto ulps = UlpsOff;
    // Units in the last place of a sample.
    const auto sampleUlps = [](TSample v, double exact) {
        const TSample e = static_cast<TSample>(exact), m = std::fabs(e);
        return std::fabs(double(v) - double(e)) / double(std::nextafter(m, TSample(INFINITY)) - m);
    };
    std::map<std::string, int> differing, kept;
    for (const auto& [set, rows] : RowsBySet("numeric/distributions/weibull_rayleigh_vector.txt")) {
        const auto& [name, params] = set;
        const Member& member = members.at(name);
        const std::vector<double> points = PointsOf(rows);
        TVec x, res;
        Load(x, points);
        member.vector(x, params, res);
        ASSERT_EQ(res.Length(), x.Length()) << name;
        for (size_t i = 0; i < rows.size(); ++i) {
            const double exact = rows[i].values.back(), form = member.form(points[i], params);
            const double scalar = member.scalar(points[i], params);
            const TSample got = res[int(i)];
            // Where the scalar form holds its digits, the vector form lies within 4 units in
            // the last place of it.
            if (ulps(scalar, exact) <= 2) {
                EXPECT_LE(sampleUlps(got, exact), 6) << name << " line " << rows[i].line << ": vector " << got;
            }
            if (ulps(form, exact) <= 2 && ulps(scalar, exact) <= 2) {
                EXPECT_EQ(got, static_cast<TSample>(form)) << name << " line " << rows[i].line << ": scalar " << scalar;
                if (form != scalar) ++differing[name];
            } else if (ulps(form, exact) > 6 && ulps(form, scalar) > 6) {
                EXPECT_EQ(got, static_cast<TSample>(scalar)) << name << " line " << rows[i].line;
                ++kept[name];
            }
        }
    }
    // Every function meets points where the library's kernels round otherwise than the C
    // library's functions (its Ln and power are the C library's where the vector library is
    // not at hand), and the distribution functions and inverses points where their
    // differences cancel.
    for (const auto& [name, member] : members) {
        if (name == "LogWeibullCDFInv") continue;
        if (kernels::wide_math::Available() || name.find("Inv") == std::string::npos) {
            EXPECT_GE(differing[name], 1) << name;
        }
        if (name == "WeibullCDF" || name == "WeibullCDFInv" || name == "RayleighCDF" || name == "RayleighCDFInv") {
            EXPECT_GE(kept[name], 2) << name;
        }
    }
}

#undef FORM
#undef FORM_INT

}  // namespace test_distributions_vector
}  // namespace
