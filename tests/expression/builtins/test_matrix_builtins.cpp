// The matrix built-ins against numpy and scipy.linalg (tools/expression/
// matrix_builtins_reference.py), their output arguments and refusals.
#include "numeric/core/precision_traits.h"
#include "numeric/kernels/lapack/lapack.h"
#include "tests/expression/builtins/builtin_test_support.h"

namespace builtin_tests {
namespace test_matrix_builtins {
namespace {

// Fixture for the matrix tests. GoogleTest builds a new one for each test, so operands that a test
// defines or overwrites in the engine do not reach the next test.
class MatrixBuiltIns : public BuiltinTest {
protected:
    MatrixBuiltIns() {
        // The shared operands come first, so that the definitions below are the ones in force: c
        // is a real vector of 4 here, while the refusals in the other tests use c as a complex
        // value.
        DefineFunctionOperands(e);
        e.DefineMatrix("A")->MatrixValue()->SetIt(3, 3, false, {4, -2, 1, 3, 6, -4, 2, 1, 8});
        // Symmetric and positive definite: the leading minors are 4, 16 and 44.75.
        e.DefineMatrix("S")->MatrixValue()->SetIt(3, 3, false, {4, 2, 0.5, 2, 5, 1, 0.5, 1, 3});
        // Four rows by three columns, stored row by row. b has four elements to match the rows
        // when svdsolve takes both.
        e.DefineMatrix("N")->MatrixValue()->SetIt(4, 3, false, {1, 2, 0.5, -1.5, 3, 2, 0.25, -1, 4, 2, 0.5, -3});
        e.DefineVector("c")->VectorValue()->SetIt({1, 2.5, -1, 3});
        e.DefineVector("b")->VectorValue()->SetIt({0.5, -2, 1.5, 4});
    }
};

// The base bound; callers widen it by 10 for eigenvalues and singular values, and by 100 for a
// product rebuilt from factors.
double Tolerance() { return TPrecisionTraits::Single ? 50 * TPrecisionTraits::Tolerance : 1e-11; }

// Puts eigenvalues in a repeatable order. Real parts are compared after rounding to 1e-6, so a
// conjugate pair with real parts 5.0000000001 and 4.9999999999 ties at 5000000 and is ordered by
// imaginary part; comparing the raw real parts would let the last digits decide.
void SortComplex(std::vector<C>& values) {
    std::sort(values.begin(), values.end(), [](const C& a, const C& b) {
        return std::make_pair(std::round(a.real() * 1e6), a.imag()) < std::make_pair(std::round(b.real() * 1e6), b.imag());
    });
}

TEST_F(MatrixBuiltIns, RowsAgreeWithNumpy) {
    const auto rows = ReadExprOracleRows("expression/builtins/matrix_builtins.txt");
    // Guards against an empty or cut table, with which the loops below would pass without checking
    // much.
    ASSERT_GE(rows.size(), 30u);
    std::vector<TExprOracleRow> direct;
    // rfind with position 0 matches at the start of the text alone, so this is a prefix test. The
    // eig rows are held back because their values need sorting before they can be compared.
    for (const auto& row : rows)
        if (row.Ours.rfind("eig(", 0) != 0) direct.push_back(row);
    ExpectRowsAgree(direct, [](const TExprOracleRow&) { return Tolerance(); });
    for (const auto& row : rows) {
        if (row.Ours.rfind("eig(", 0) != 0) continue;
        auto got = Values(row.Ours);
        // The computed side alone is sorted; the table's eigenvalues must already stand in
        // SortComplex's order.
        SortComplex(got);
        // Stops the test before the loop could index past the end of the row's values.
        ASSERT_EQ(got.size(), row.Values.size());
        // The bound here is absolute, 1e-10 in the double build.
        for (size_t k = 0; k < got.size(); ++k) EXPECT_LE(std::abs(got[k] - row.Values[k]), 10 * Tolerance()) << k;
    }
}

TEST_F(MatrixBuiltIns, ConstructorsAndCholesky) {
    EXPECT_EQ(ShapeOf(Eval("eye(3)")), "m 3 3");
    EXPECT_EQ(ShapeOf(Eval("kac(2)")), "m 3 3");
    // Each inner element is the sum of the one above and the one to the left: the last is 3 + 3 =
    // 6.
    EXPECT_EQ(Values("pascl(3)"), Reals({1, 1, 1, 1, 2, 3, 1, 3, 6}));
    e.DefineMatrix("P")->MatrixValue()->SetIt(2, 2, false, {4, 2, 2, 3});
    // Symmetric but indefinite: the determinant is 1*1 - 2*2 = -3, so the factorisation must fail,
    // whereas P has determinant 8.
    e.DefineMatrix("Q")->MatrixValue()->SetIt(2, 2, false, {1, 2, 2, 1});
    EXPECT_TRUE(Eval("cholesky(P)").LogicalValue());
    EXPECT_FALSE(Eval("cholesky(Q)").LogicalValue());
    // The factorisation must leave its argument as it was.
    EXPECT_EQ(Values("P"), Reals({4, 2, 2, 3}));
    EXPECT_EQ(Values("trace(P)"), Reals({7}));
}

TEST_F(MatrixBuiltIns, OutputArgumentsHoldTheFactors) {
    // svd(N, u, v): N = u*diag(s)*v'.
    const auto s = Values("svd(N, uu, vv)");
    // uu and vv are looked up after the evaluation because the svd call itself brings them into
    // being.
    TRix& u = *e.VarByName("uu")->MatrixValue();
    TRix& v = *e.VarByName("vv")->MatrixValue();
    ASSERT_EQ(u.Rows(), 4);
    ASSERT_EQ(v.Rows(), 3);
    // Finds the matrix defined as "N": variable names ignore case.
    const TRix& n = *e.VarByName("n")->MatrixValue();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) {
            double sum = 0;
            // v is held untransposed, so its row is j and its column k. The strides come from
            // Cols(), and three columns of u are enough because there are three singular values.
            for (int k = 0; k < 3; ++k) sum += u.Values()[i * u.Cols() + k] * s[size_t(k)].real() * v.Values()[j * v.Cols() + k];
            EXPECT_NEAR(sum, n.Values()[i * 3 + j], 100 * Tolerance());
        }
    // svdsolve leaves the singular values in s.
    Eval("svdsolve(N, b, ss)");
    const auto ss = ValuesOf(*e.VarByName("ss"));
    ASSERT_EQ(ss.size(), s.size());
    for (size_t k = 0; k < s.size(); ++k) EXPECT_NEAR(ss[k].real(), s[k].real(), 10 * Tolerance());
    // s is made a vector before b is looked at.
    e.DefineDouble("sd")->SetDoubleValue(5);
    // The refusal is not free of effects: sd held the double 5 before the call and is a vector
    // after it.
    EXPECT_EQ(Raised("svdsolve(N, 3, sd)"), "Unsupported value types: svdsolve ( double )");
    EXPECT_EQ(e.VarByName("sd")->ValueType(), vtVectorValue);
    // eig(A, l) of a general matrix: eigenvalues, left eigenvectors in l.
    EXPECT_EQ(ShapeOf(Eval("eig(A, l)")), "v 3");
    EXPECT_EQ(ShapeOf(*e.VarByName("l")), "m 3 3");
    // An output argument may be any value but a named constant or a value computed at
    // each evaluation.
    EXPECT_EQ(ShapeOf(Eval("eig(A, zeros(2, 2))")), "v 3");
    // Literals are accepted as output arguments, and the factors written to them are simply not
    // read here.
    EXPECT_EQ(ShapeOf(Eval("svd(N, 1, 2)")), "v 3");
    e.DefineDoubleConstant("fixed", 2.5);
    // Arguments are counted from 1, so fixed, after N, is argument 2.
    EXPECT_EQ(Raised("svd(N, fixed, vv)"), "\"svd\" can only write to a variable (argument 2)");
    EXPECT_EQ(Raised("svd(N, uu, N*2)"), "\"svd\" can only write to a variable (argument 3)");
    // The refusal must come before any write to the constant.
    EXPECT_EQ(Eval("fixed").DoubleValue(), 2.5);
}

TEST_F(MatrixBuiltIns, RefusalsRaiseTheirMessages) {
    // Sizes are chosen so that a wrong check would show. 4294967298 is 2^32 + 2 and would wrap to
    // a plausible power of 2, and 4294967296 would wrap to diagonal 0. 70000 itself fits 32 bits,
    // but its square, 4.9e9 elements, does not.
    struct {
        const char* Text;
        const char* Message;
    } cases[] = {
        {"eye(2, w)", "Eye function expects two integer params!"},
        {"kac(w)", "Unsupported value types: kac ( vector )"},
        {"kron(w, 3)", "Kron functions second parameter must be a vector!"},
        {"vandermonde(3, 2)", "Vandermonde functions second parameter must be a vector!"},
        {"uppertriangle(A, 1)", "UpperTriangle second parameter must be string!"},
        {"diag(w, 'a')", "Diag functions second parameters needs to be an integer!"},
        {"rixIntPower(A, cplx(1, 1))", "rixintpower second parameter must be an integer!"},
        {"rixPower(A, w)", "rixintpower second parameter must be a real number!"},
        // The first argument is checked first (diag alone checks its second first).
        {"kron(3, 3)", "Unsupported value types: kron ( double )"},
        {"vandermonde(w, 2)", "Unsupported value types: vandermonde ( vector )"},
        {"uppertriangle(w, 1)", "Unsupported value types: uppertriangle ( vector )"},
        {"lowertriangle(3, 1)", "Unsupported value types: lowertriangle ( double )"},
        {"rixIntPower(w, cplx(1, 1))", "Unsupported value types: rixintpower ( vector )"},
        {"rixPower(2, w)", "Unsupported value types: rixpower ( double )"},
        {"diag(2, 'a')", "Diag functions second parameters needs to be an integer!"},
        {"svdsolve(N, b, ss, w)", "svdsolve: fourth parameter (Tol) must be a real number!"},
        {"LQR(A, w, A)", "LQR functions second parameter must be a matrix!"},
        {"eye(1e10)", "eye: the count is beyond the largest length!"},
        {"pascl(70000)", "pascl: the count is beyond the largest length!"},
        // A size or order without an integer (NaN, beyond 32 bits) is refused, not wrapped.
        {"eye(nan)", "eye: the count is beyond the largest length!"},
        {"kac(-inf)", "kac: the count is beyond the largest length!"},
        {"diag(A, 4294967296)", "diag: the count is beyond the largest length!"},
        {"rixIntPower(A, 4294967298)", "rixIntPower: the count is beyond the largest length!"},
    };
    // The text is printed on failure, as all cases share this line.
    for (const auto& c : cases) EXPECT_EQ(Raised(c.Text), c.Message) << c.Text;
    // rixsqrt takes the general type, and rixPower of a general matrix detects it: their
    // complex eigenvector matrix needs the complex LU factorisation this platform lacks.
    for (const char* text : {"rixsqrt(S, 0)", "rixPower(A, 1.5)"})
        EXPECT_EQ(Raised(text), kernels::MissingCoreMessage("zgetrf")) << text;
}

}  // namespace
}  // namespace test_matrix_builtins
}  // namespace builtin_tests
