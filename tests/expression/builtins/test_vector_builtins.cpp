// The vector and signal built-ins against numpy and scipy (tools/expression/
// vector_builtins_reference.py), and their counts, lags and refusals.
#include "numeric/core/precision_traits.h"
#include "tests/expression/builtins/builtin_test_support.h"

namespace builtin_tests {
namespace test_vector_builtins {
namespace {

// Evaluates vector and signal calls on a fixed set of operands and checks them against oracle rows
// or hand-written values. The constructor fills the engine first, because both the table's
// expressions and the texts in the tests refer to those operands by name. Most rows are compared
// directly, while the deconv and polyroots rows take paths of their own. The other tests cover
// empty results, concatenation and refused arguments.
class VectorBuiltIns : public BuiltinTest {
protected:
    VectorBuiltIns() {
        DefineFunctionOperands(e);
        // The length 8 matters to the lag tests: a difference at lag 8 is just empty, and 9 lies
        // beyond the data.
        e.DefineVector("q")->VectorValue()->SetIt({1.0, -0.5, 2.25, 3.0, -1.75, 0.5, 4.0, -2.0});
        // Four columns against the three of r make the mismatch that colconcat must refuse.
        e.DefineMatrix("M")->MatrixValue()->SetIt(3, 4, false,
                                                  {3, 1, 2, -4, 0.5, -1.5, 6, 2, 7, 7.5, -3, 1.25});
    }
};

double Tolerance() { return TPrecisionTraits::Single ? 20 * TPrecisionTraits::Tolerance : 1e-12; }

TEST_F(VectorBuiltIns, RowsAgreeWithNumpy) {
    auto rows = ReadExprOracleRows("expression/builtins/vector_builtins.txt");
    ASSERT_GE(rows.size(), 35u);
    std::vector<TExprOracleRow> direct;
    // A deconv row stands for one of two written variables and is no expression to evaluate, and
    // the order of polynomial roots is not fixed, so both kinds are held back from the direct
    // comparison.
    for (auto& row : rows)
        if (row.Ours.rfind("deconv_", 0) != 0 && row.Ours.rfind("polyroots", 0) != 0) direct.push_back(row);
    ExpectRowsAgree(direct, [](const TExprOracleRow&) { return Tolerance(); });
    for (auto& row : rows) {
        if (row.Ours.rfind("polyroots", 0) == 0) {
            // The roots as a set: both sorted by real, then imaginary part.
            auto got = Values(row.Ours);
            // Real parts are rounded to steps of 1e-6 so that roots differing only by rounding
            // error tie and the imaginary part orders them. With 0.5+2i and 0.5000000001-2i both
            // keys round to 500000, and -2i comes first.
            std::sort(got.begin(), got.end(), [](const C& a, const C& b) {
                return std::make_pair(std::round(a.real() * 1e6), a.imag()) <
                       std::make_pair(std::round(b.real() * 1e6), b.imag());
            });
            ASSERT_EQ(got.size(), row.Values.size());
            for (size_t k = 0; k < got.size(); ++k) EXPECT_LE(std::abs(got[k] - row.Values[k]), 1e3 * Tolerance()) << k;
        }
    }
}

TEST_F(VectorBuiltIns, DeconvWritesQuotientAndRemainder) {
    const auto rows = ReadExprOracleRows("expression/builtins/vector_builtins.txt");
    // The call itself yields a logical value; the quotient and remainder arrive in the variables
    // qq and rr, which are read back by name.
    TValueRec& r = Eval("(qq, rr) = deconv(q, w)");
    EXPECT_TRUE(r.LogicalValue());
    for (const auto& row : rows) {
        if (row.Ours.rfind("deconv_", 0) != 0) continue;
        const auto got = ValuesOf(*e.VarByName(row.Ours == "deconv_q" ? "qq" : "rr"));
        ASSERT_EQ(got.size(), row.Values.size()) << row.Ours;
        for (size_t k = 0; k < got.size(); ++k)
            EXPECT_LE(std::abs(got[k] - row.Values[k]), 10 * Tolerance()) << row.Ours << " " << k;
    }
    e.DefineDoubleConstant("fixed", 2.5);
    EXPECT_NE(Raised("(qq, fixed) = deconv(q, w)"), "");
    // The refused call must leave the constant's value as it was.
    EXPECT_EQ(Eval("fixed").DoubleValue(), 2.5);
}

TEST_F(VectorBuiltIns, EdgeCases) {
    EXPECT_EQ(Values("cumsum(5)"), Reals({5}));
    EXPECT_EQ(ShapeOf(Eval("difference(q, 8)")), "v 0");
    EXPECT_EQ(ShapeOf(Eval("difference(q, 9)")), "v 0");
    // Differences run along the rows, so the three rows stay and the four columns shrink to none;
    // a larger lag does not go below zero.
    EXPECT_EQ(ShapeOf(Eval("difference(M, 4)")), "m 3 0");
    EXPECT_EQ(ShapeOf(Eval("difference(M, 7)")), "m 3 0");
    // The argument counts primes and is no upper bound, which would have given 2, 3, 5.
    EXPECT_EQ(Values("primes(5)"), Reals({2, 3, 5, 7, 11}));
    EXPECT_EQ(Values("zeros(2.5)"), Reals({0, 0}));
    EXPECT_EQ(ShapeOf(Eval("ones(2, 3)")), "m 2 3");
    // Coefficients run from the highest power down: 2 - 0.5 + 0.75 = 2.25.
    EXPECT_EQ(Values("polyeval(2, v)"), Values("0.5*4 - 0.25*2 + 0.75"));
    // ifft(fft(q)) is q as complex data.
    const auto back = Values("ifft(fft(q))");
    ASSERT_EQ(back.size(), 8u);
    EXPECT_NEAR(back[3].real(), 3.0, 1e-5);
    EXPECT_NEAR(back[3].imag(), 0.0, 1e-5);
    // integrate(x) is integrate(x, [0]).
    e.DefineVector("zero")->VectorValue()->SetIt({0});
    EXPECT_EQ(Values("integrate(q)"), Values("integrate(q, zero)"));
}

TEST_F(VectorBuiltIns, ColConcatStacksValuesVectorsAndMatrices) {
    EXPECT_EQ(Values("colconcat(w)"), Reals({1.5, 2.5, 4}));
    EXPECT_EQ(Values("colconcat(1, w, 2)"), Reals({1, 1.5, 2.5, 4, 2}));
    // One complex argument makes the whole result complex, and the real elements get an imaginary
    // part of 0.
    TValueRec& mixed = Eval("colconcat(v, cplx(0, 1))");
    ASSERT_EQ(ShapeOf(mixed), "v 4");
    EXPECT_TRUE(mixed.VectorValue()->Complex());
    EXPECT_EQ(ValuesOf(mixed)[3], C(0, 1));
    EXPECT_EQ(ValuesOf(mixed)[0], C(0.5, 0));
    EXPECT_EQ(ShapeOf(Eval("colconcat(r, r, r)")), "m 6 3");
    EXPECT_EQ(Values("colconcat(r, z)")[3], C(3.5, 0));
    EXPECT_EQ(Values("colconcat(1, 2, 3, 4, 5, 6, 7, 8)").size(), 8u);
    EXPECT_EQ(Raised("colconcat(r, M)"), "colconcat: matrices must have the same number of columns!");
    EXPECT_EQ(Raised("colconcat(r, 1)"), "colconcat: matrices can not be concatenated with other values!");
}

TEST_F(VectorBuiltIns, CountsAndLagsAreChecked) {
    // Both factors of ones(70000, 70000) fit an int but their product, 4.9e9, does not, so the
    // check must cover the product. Lag 9 on the eight values of q is refused by autocorrBiased,
    // whereas difference returns an empty vector for it.
    struct {
        const char* Text;
        const char* Message;
    } cases[] = {
        {"difference(q, -1)", "difference: the lag can not be negative!"},
        {"autocorrBiased(q, -2)", "autocorrBiased: the lag can not be negative!"},
        {"difference(q, 1e10)", "difference: the count is beyond the largest length!"},
        {"zeros(3e9)", "zeros: the count is beyond the largest length!"},
        {"ones(70000, 70000)", "ones: the count is beyond the largest length!"},
        {"zeros(nan)", "zeros: the count is beyond the largest length!"},
        {"ones(2, v)", "SortAscend: Two integer parameters required!"},
        {"sortascend(M, 'text')",
         "SortAscend: Second parameter must be integer to designate column according to which to sort!"},
        {"polyeval(2, 3)", "polyeval: second parameter must be a vector!"},
        {"fft2d(q)", "Unsupported value types: fft2d ( vector )"},
        {"integrate(q, 1)", "Integrate needs first two params to be vectors!"},
        {"autocorrBiased(q, 9)", "TVec.AutoCorrBiased: Lags > Vec.Length"},
    };
    for (const auto& c : cases) EXPECT_EQ(Raised(c.Text), c.Message) << c.Text;
    // primes: 4294967298 must not wrap to 2; beyond 1000 the table's range error.
    EXPECT_NE(Raised("primes(4294967298)"), "");
    EXPECT_NE(Raised("primes(1001)"), "");
    // The largest accepted count still works: 7919 is the 1000th prime.
    EXPECT_EQ(Values("primes(1000)").back().real(), 7919);
    // A negative count ends in the library's length message.
    EXPECT_NE(Raised("zeros(-3)"), "");
}

}  // namespace
}  // namespace test_vector_builtins
}  // namespace builtin_tests
