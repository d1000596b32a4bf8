// Toeplitz solvers and AR estimators against scipy and numpy
// (tools/dsp/routines/autoregressive_reference.py).
#include "dsp/routines/autoregressive.h"
#include "tests/dsp/routines/routines_signals.h"
#include "tests/dsp/routines/routines_test_support.h"

namespace {
namespace test_autoregressive {

namespace {

// Checks the Toeplitz solvers and the AR estimators against stored reference rows, and pins down
// their length limits, work arrays and errors. Each comparison builds its input from the shared
// test signals, runs the routine and looks up the row by kind and, where several orders are
// stored, by order. The remaining cases use inputs small enough to solve by hand, or a simulated
// process whose coefficient is known.
const char* const Table = "dsp/routines/dsp_ar.txt";

// Looser than RoutineTolerance, which VecNear would otherwise apply, by a factor of 100 in both
// precisions.
double ArTolerance() { return TPrecisionTraits::Single ? 2e-3 : 1e-9; }

// Finds the first row of a kind; when first is given, its leading value must match too. NAN as the
// default means any leading value will do. The table is read once, on the first call, and the
// static vector keeps the returned references valid for the whole run. A missing row records a
// failure and falls back to the first row, so that the caller still has something to refer to.
const OracleRow& Row(const std::string& kind, double first = NAN) {
    static std::vector<OracleRow> rows = ReadOracleTable(Table);
    for (const OracleRow& r : rows)
        if (r.words[0] == kind && (std::isnan(first) || r.values[0] == first)) return r;
    ADD_FAILURE() << "no row " << kind;
    return rows.front();
}

// Biased autocorrelation, as the table's script computes it.
TVec& Autocorrelation(TVec& r, const std::vector<std::complex<double>>& x, int lags, bool complex) {
    std::vector<std::complex<double>> v;
    const int n = static_cast<int>(x.size());
    for (int k = 0; k < lags; ++k) {
        std::complex<double> s = 0;
        // Lag k sums only n - k products but is still divided by n below, which is what makes the
        // estimate biased. With 64 samples, lag 5 adds 59 products and divides by 64.
        for (int i = 0; i + k < n; ++i) s += std::conj(x[i]) * x[i + k];
        v.push_back(s / double(n));
    }
    CplxVec(r, v);
    // The temporary copy keeps r from being source and destination of RealPart at once; it lives
    // until the end of the statement.
    if (!complex) r.RealPart(TVec().Copy(r));
    return r;
}

TEST(Levinson, SolvesTheYuleWalkerSystem) {
    TVec r, a;
    const auto xr = RealValues(TestSignal(64));
    Autocorrelation(r, xr, 6, false);
    Levinson(r, a);
    EXPECT_FALSE(a.Complex());
    EXPECT_TRUE(VecNear(a, RowValues(Row("levinson_real"), 0, false), ArTolerance()));
    Autocorrelation(r, TestSignalCplx(64), 6, true);
    Levinson(r, a);
    EXPECT_TRUE(a.Complex());
    EXPECT_TRUE(VecNear(a, RowValues(Row("levinson_cplx"), 0, true), ArTolerance()));
    RealVec(r, {1, 0.5});
    Levinson(r, a);
    // For two values the solution is {1, -r[1]/r[0]} = {1, -0.5}. These numbers are exact in
    // binary, so the tolerance can be 0 in either precision.
    EXPECT_TRUE(VecNear(a, RealValues({1, -0.5}), 0));
    CplxVec(r, {{1, 0}, {0.5, 0}});
    Levinson(r, a);
    EXPECT_TRUE(VecNear(a, {{1, 0}, {-0.5, 0}}, 0));
    // One value leaves A untouched.
    RealVec(a, {7, 8, 9});
    RealVec(r, {2});
    Levinson(r, a);
    EXPECT_EQ(a.Length(), 3);
    // A is sized like R before R[0] is judged.
    RealVec(a, {});
    CplxVec(r, {{1, 0.1}, {0.5, 0}, {0.2, 0}});
    ExpectRaises<EKorvaneException>([&] { Levinson(r, a); }, "Levinson: R[0] must be real");
    // The vector was emptied before the call, so the length of 3 can only come from the call that
    // raised.
    EXPECT_EQ(a.Length(), 3);
    EXPECT_TRUE(a.Complex());
}

TEST(ToeplitzSolve, GeneralSystems) {
    const TSample c[] = {4, 1, -0.5, 0.25, 0.1};
    const TSample r[] = {4, 2, 0.7, -0.3, 0.05};
    const TSample b[] = {1, -2, 3, 0.5, -1};
    TSample x[5], c1[5], c2[5];
    // The column is passed from its second element on, because the diagonal is already in r[0].
    // For the same reason c[0] and r[0] hold the same 4, and the imaginary arrays below both start
    // with 0.
    ToeplitzSolve(r, c + 1, b, x, c1, c2, 5);
    TVec got;
    RealVec(got, std::vector<double>(x, x + 5));
    EXPECT_TRUE(VecNear(got, RowValues(Row("toeplitz_real"), 0, false), ArTolerance()));
    const double ci[] = {0, 0.3, -0.2, 0.1, 0.05}, ri[] = {0, -0.4, 0.1, 0.2, -0.1}, bi[] = {0.5, 0.5, -1, 2, 0};
    TCplx cc[5], rc[5], bc[5], xc[5], w1[5], w2[5];
    for (int i = 0; i < 5; ++i) {
        cc[i] = TCplx(c[i], static_cast<TSample>(ci[i]));
        rc[i] = TCplx(r[i], static_cast<TSample>(ri[i]));
        bc[i] = TCplx(b[i], static_cast<TSample>(bi[i]));
    }
    ToeplitzSolveCplx(rc, cc + 1, bc, xc, w1, w2, 5);
    std::vector<std::complex<double>> gotc;
    for (const TCplx& z : xc) gotc.emplace_back(z.Re, z.Im);
    CplxVec(got, gotc);
    EXPECT_TRUE(VecNear(got, RowValues(Row("toeplitz_cplx"), 0, true), ArTolerance()));
    // The work arrays keep what the recursion left: [C2[0..3], 1] is the last column of
    // T's inverse up to a factor (T times it vanishes but in its last row), and the
    // entries the recursion never writes keep the caller's values.
    std::fill(c1, c1 + 5, TSample(77));
    std::fill(c2, c2 + 5, TSample(77));
    ToeplitzSolve(r, c + 1, b, x, c1, c2, 5);
    // Rebuilds element (i, j) of the matrix: on and above the diagonal from the row r, below it
    // from the column c. For example t(0, 4) is r[4] = 0.05 and t(4, 0) is c[4] = 0.1.
    auto t = [&](int i, int j) { return double(j >= i ? r[j - i] : c[i - j]); };
    for (int i = 0; i < 4; ++i) {
        // The last entry of the vector is the implied 1, so its product is just t(i, 4); c2
        // supplies the other four. The last row is left out of the loop because its product does
        // not vanish.
        double row = t(i, 4);
        for (int j = 0; j < 4; ++j) row += t(i, j) * c2[j];
        EXPECT_NEAR(row, 0, 20 * ArTolerance()) << i;
    }
    EXPECT_EQ(c1[0], 77);
    EXPECT_EQ(c1[4], 77);
    EXPECT_EQ(c2[4], 77);
    for (int i = 1; i < 4; ++i) EXPECT_NE(c1[i], 77) << i;
    // Order 1 and a zero leading element: no pivoting, infinities rather than a crash; the
    // work arrays are not touched.
    const TSample z[] = {0, 1};
    std::fill(c2, c2 + 5, TSample(77));
    ToeplitzSolve(z, z + 1, b, x, c1, c2, 1);
    // With order 1 the solution is b[0] / r[0], here 1 / 0.
    EXPECT_TRUE(std::isinf(x[0]));
    EXPECT_EQ(c1[0], 77);
    EXPECT_EQ(c2[0], 77);
}

TEST(Burg, MatchesTheTextbookRecursion) {
    TVec x, xc, a, k;
    RealVec(x, TestSignal(64));
    // Order 0 covers the case without reflection coefficients: the prediction polynomial is the
    // single leading 1 and k is empty.
    for (int order : {0, 1, 4, 9}) {
        const OracleRow& row = Row("burg_real", order);
        double err = 0;
        Burg(x, order, a, k, err);
        EXPECT_NEAR(err, row.values[1], ArTolerance() * row.values[1]) << order;
        // A row holds the order, the error, order + 1 coefficients and then the reflection
        // coefficients. For order 4 the coefficients are values 2 to 6 and the reflection
        // coefficients start at 7.
        std::vector<double> ea(row.values.begin() + 2, row.values.begin() + 3 + order);
        std::vector<double> ek(row.values.begin() + 3 + order, row.values.end());
        EXPECT_TRUE(VecNear(a, RealValues(ea), ArTolerance())) << order;
        EXPECT_TRUE(VecNear(k, RealValues(ek), ArTolerance())) << order;
    }
    CplxVec(xc, TestSignalCplx(64));
    const OracleRow& row = Row("burg_cplx");
    double err = 0;
    Burg(xc, 5, a, k, err);
    EXPECT_NEAR(err, row.values[1], ArTolerance() * row.values[1]);
    const auto all = RowValues(row, 2, true);
    // Order 5 gives six complex coefficients, the leading 1 included; the pairs after them are the
    // reflection coefficients.
    EXPECT_TRUE(VecNear(a, {all.begin(), all.begin() + 6}, ArTolerance()));
    EXPECT_TRUE(VecNear(k, {all.begin() + 6, all.end()}, ArTolerance()));
    RealVec(x, {1, 2, 3, 4, 5});
    // Order 3 needs 6 samples and only 5 are given.
    ExpectRaises<Exception>([&] { Burg(x, 3, a, k, err); }, "Burg: Order*2 > c.Length");
}

TEST(Covariance, ForwardAndForwardBackwardLeastSquares) {
    TVec x, a;
    RealVec(x, TestSignal(64));
    for (int order : {1, 4, 7}) {
        double err = 0;
        const OracleRow& cov = Row("covariance", order);
        ArCovariance(x, order, a, err);
        // The error is compared relative to its expected size, as a small residual would pass an
        // absolute check too easily.
        EXPECT_NEAR(err, cov.values[1], ArTolerance() * 10 * cov.values[1]) << order;
        EXPECT_TRUE(VecNear(a, RowValues(cov, 2, false), ArTolerance() * 10)) << order;
        const OracleRow& mcov = Row("modcovariance", order);
        ArModifiedCovariance(x, order, a, err);
        EXPECT_NEAR(err, mcov.values[1], ArTolerance() * 10 * mcov.values[1]) << order;
        EXPECT_TRUE(VecNear(a, RowValues(mcov, 2, false), ArTolerance() * 10)) << order;
    }
}

TEST(Covariance, FirstOrderProcess) {
    TVec noise, x, a, k;
    noise.Size(600);
    noise.RandGauss(17u, 0, 1);
    x.Size(600);
    x[0] = noise[0];
    // Each sample is 0.9 times the previous one plus fresh noise. The estimators return the
    // prediction-error polynomial, so the coefficient comes out with the opposite sign, near -0.9.
    // With 600 samples its standard error is about sqrt((1 - 0.81) / 600) = 0.018, hence the
    // margin of 0.05.
    for (int i = 1; i < 600; ++i) x[i] = static_cast<TSample>(0.9 * x[i - 1] + noise[i]);
    double err = 0;
    ArCovariance(x, 1, a, err);
    EXPECT_NEAR(a[1], -0.9, 0.05);
    ArModifiedCovariance(x, 1, a, err);
    EXPECT_NEAR(a[1], -0.9, 0.05);
    Burg(x, 1, a, k, err);
    EXPECT_NEAR(a[1], -0.9, 0.05);
    EXPECT_NEAR(err, 1, 0.2);
}

TEST(Covariance, LengthLimits) {
    TVec x, a;
    double err = 0;
    RealVec(x, TestSignal(6));
    ArModifiedCovariance(x, 4, a, err);  // Order 4 accepts 6 samples
    EXPECT_EQ(a.Length(), 5);
    RealVec(x, TestSignal(7));
    // The limit is not rounded down: order 5 gives 7.5, so 7 samples are refused and 8 accepted.
    // Integer division would give 7 and let this call through.
    ExpectRaises<Exception>([&] { ArModifiedCovariance(x, 5, a, err); }, "Order*3/2 > x.Length");
    RealVec(x, TestSignal(8));
    ArModifiedCovariance(x, 5, a, err);
    EXPECT_EQ(a.Length(), 6);
    RealVec(x, TestSignal(7));
    // Order 4 needs 8 samples, so 7 are refused and the next call, with exactly 8, succeeds.
    ExpectRaises<Exception>([&] { ArCovariance(x, 4, a, err); }, "x.Length < 2*Order");
    RealVec(x, TestSignal(8));
    ArCovariance(x, 4, a, err);
    EXPECT_EQ(a.Length(), 5);
}

// The covariance methods solve through LAPACK, which serves real systems only here:
// complex data end in the library's missing-core error, not in a wrong answer.
TEST(Covariance, ComplexDataAreRefusedByTheSolvers) {
    TVec x, a;
    CplxVec(x, TestSignalCplx(32));
    double err = 0;
    EXPECT_THROW(ArCovariance(x, 3, a, err), Exception);
    EXPECT_THROW(ArModifiedCovariance(x, 3, a, err), Exception);
}

}  // namespace

}  // namespace test_autoregressive
}  // namespace
