// Generalised eigenproblems, Schur forms with selection, GLM, LSE and the generalised
// SVD: each method's argument checks in their order, the sizing of its outputs, the
// early return of an empty matrix, and the missing-core error at the end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/matrix/eig_balancing.h"
#include "numeric/kernels/lapack/lapack.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"

namespace {
namespace test_rix_generalized {

namespace {

// One refused call: What labels it in the failure trace, Call runs it, and Message is the text of
// the exception it must raise.
struct TRefusal {
    const char* What;
    std::function<void()> Call;
    std::string Message;
};

// Runs the calls in the order of the table. They share the fixture's members, and a call that gets
// past its checks may leave outputs resized for the ones after it, so a test that looks at a size
// resets that output first or expects a different kind.
void ExpectRefusals(const std::vector<TRefusal>& Cases) {
    for (const TRefusal& c : Cases) {
        SCOPED_TRACE(c.What);
        ExpectRaises<EKorvaneException>(c.Call, c.Message);
    }
}

// Selection callbacks in the signatures for real and complex data. What the checks look at is
// whether the one matching the data is null, so a constant result is enough.
int32_t SelectTwo(TSample, TSample) { return 1; }
int32_t SelectOneC(TCplx) { return 1; }
int32_t SelectThree(TSample, TSample, TSample) { return 1; }
int32_t SelectTwoC(TCplx, TCplx) { return 1; }

// Matrices of every shape the checks need, and outputs to be sized.
class RixGeneralized : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so sizes and values changed in one test do
    // not reach the next. The matrices are zeroed to give them defined contents, and a and b then
    // become the identity.
    RixGeneralized() {
        a.Size(3, 3);
        b.Size(3, 3);
        wide.Size(2, 3);
        wide2.Size(2, 3);
        tall.Size(3, 2);
        sq2.Size(2, 2);
        ac.Size(3, 3, true);
        bc.Size(3, 3, true);
        for (TRix* m : {&a, &b, &wide, &wide2, &tall, &sq2, &ac, &bc}) m->SetZero();
        for (int i = 0; i < 3; ++i) a.Values(i, i) = b.Values(i, i) = 1;
        // Sized to 0 x 0 (a new matrix does not count as square).
        empty.Size(1, 1);
        empty.Size(0, 0);
        empty2.Size(1, 1);
        empty2.Size(0, 0);
    }
    // Callers leave M at another size or kind beforehand where the check is to prove that the last
    // call sized it.
    void ExpectSquare(const TRix& M, int n, bool Complex) {
        EXPECT_EQ(M.Rows(), n);
        EXPECT_EQ(M.Cols(), n);
        EXPECT_EQ(M.Complex(), Complex);
    }

    // The text is taken from the kernels rather than repeated here, so the tests follow it if it
    // changes. Reaching this error shows that a call got past its argument checks.
    const std::string missing = kernels::MissingCoreMessage();
    // The first eight matrices and the two empty ones are inputs set up by the constructor. The
    // members after them are outputs, which start unsized and are shared by the calls within a
    // test.
    TRix a, b, wide, wide2, tall, sq2, ac, bc, empty, empty2;
    TRix vl, vr, vs, t, s, u, v, q;
    TVec d, da, db, rce, rcv;
    TEigBalancing binfo;
    TIntegerArray vinfo;
};

}  // namespace

TEST_F(RixGeneralized, BalancedEigAndSchur) {
    // Some calls break two rules at once, and the message shows which check comes first: wide is
    // not square and is also passed as VL, and the shape is reported. Asking for either rce or rcv
    // makes Select compulsory, and it must be the one for the data: a with just SelectOneC is
    // refused, and so is ac with just SelectTwo. Without condition numbers both callbacks may be
    // null.
    ExpectRefusals({
        {"not square, VL = Self too", [&] { wide.Eig(d, btFull, &binfo, &rce, &rcv, &wide, nullptr); },
         "Quadratic = False"},
        {"VL", [&] { a.Eig(d, btFull, &binfo, &rce, &rcv, &a, &vr); }, "TRix.Eig: VL = Self"},
        {"VR", [&] { a.Eig(d, btFull, &binfo, &rce, &rcv, &vl, &a); }, "TRix.Eig: VR = Self"},
        {"Schur not square", [&] { wide.EigSchure(d, &vs, &t, SelectTwo, SelectOneC); },
         "TRix.EigSchure: Quadratic = False"},
        {"Schur with condition numbers, not square", [&] { wide.EigSchure(d, &vs, &t, &rce, &rcv, nullptr, nullptr); },
         "Quadratic = False"},
        {"condition numbers without Select",
         [&] { a.EigSchure(d, &vs, &t, &rce, nullptr, nullptr, SelectOneC); },
         "TRix.EigSchure: When condition numbers are requested, the Select function parameter may not be nil!"},
        {"complex data need the complex Select",
         [&] { ac.EigSchure(d, &vs, &t, nullptr, &rcv, SelectTwo, nullptr); },
         "TRix.EigSchure: When condition numbers are requested, the Select function parameter may not be nil!"},
        // Past the checks, real and complex data alike end in the missing core.
        {"balanced", [&] { a.Eig(d, btScale, &binfo, &rce, &rcv, &vl, &vr); }, missing},
        {"balanced, temporary balancing", [&] { ac.Eig(d, btNone, nullptr, nullptr, nullptr, &vl, nullptr); },
         missing},
        {"Schur", [&] { a.EigSchure(d, &vs, &t, nullptr, nullptr); }, missing},
        {"Schur with condition numbers", [&] { a.EigSchure(d, &vs, &t, &rce, &rcv, SelectTwo, nullptr); }, missing},
        {"Schur without condition numbers", [&] { ac.EigSchure(d, &vs, nullptr, nullptr, nullptr, nullptr, nullptr); },
         missing},
    });

    // What is sized before the error.
    ExpectRaises<EKorvaneException>([&] { a.Eig(d, btFull, &binfo, &rce, &rcv, &vl, &vr); }, missing);
    ExpectSquare(vl, 3, false);
    ExpectSquare(vr, 3, false);
    EXPECT_EQ(rce.Length(), 3);
    EXPECT_EQ(rcv.Length(), 3);
    EXPECT_EQ(binfo.lscale.Length(), 3);
    // vl was left real by the call before, so its being complex afterwards shows that this call
    // set the kind from Self.
    ExpectRaises<EKorvaneException>([&] { ac.Eig(d, btFull, nullptr, nullptr, nullptr, &vl, nullptr); }, missing);
    ExpectSquare(vl, 3, true);
    // Shrunk again before each call so that the 3 x 3 result cannot be left over from an earlier
    // one.
    vs.Size(1, 1);
    ExpectRaises<EKorvaneException>([&] { a.EigSchure(d, &vs, &t, SelectTwo, nullptr); }, missing);
    ExpectSquare(vs, 3, false);
    vs.Size(1, 1);
    ExpectRaises<EKorvaneException>([&] { ac.EigSchure(d, &vs, &t, &rce, nullptr, nullptr, SelectOneC); }, missing);
    ExpectSquare(vs, 3, true);

    // An empty matrix returns quietly.
    d.Size(4);
    empty.Eig(d, btFull, nullptr, &rce, &rcv, &vl, &vr);
    EXPECT_EQ(d.Length(), 0);
    d.Size(4);
    empty.EigSchure(d, &vs, &t, nullptr, nullptr);
    EXPECT_EQ(d.Length(), 0);
    d.Size(4);
    empty.EigSchure(d, &vs, &t, nullptr, nullptr, nullptr, nullptr);
    // The form that takes condition numbers returns before it sizes D, unlike the two calls above,
    // so the old length remains.
    EXPECT_EQ(d.Length(), 4);
}

TEST_F(RixGeneralized, GeneralisedEig) {
    // The forms check in different orders, and several calls break more than one rule to pin that
    // down. wide with itself as B is both non-square and A = B: the nine-argument form reports the
    // shape, the five-argument one the identity. The Schur form compares shapes, then kinds, then
    // VL, VR and A = B, so bc as B is reported although VL is Self as well. Real data with just
    // SelectTwoC count as having no Select.
    ExpectRefusals({
        // Nine arguments: shapes first, A = B last.
        {"A not square", [&] { wide.EigGen(wide, da, db, btFull, &binfo, &rce, &rcv, &wide, &vr); },
         "TRix.EigGen: A.Quadratic = False"},
        {"B not square", [&] { a.EigGen(wide, da, db, btFull, nullptr, nullptr, nullptr, &a, &vr); },
         "TRix.EigGen: B.Quadratic = False"},
        {"sizes", [&] { a.EigGen(sq2, da, db, btFull, nullptr, nullptr, nullptr, &a, nullptr); },
         "TRix.EigGen: B.Rows <> A.Rows"},
        {"VL", [&] { a.EigGen(a, da, db, btFull, nullptr, nullptr, nullptr, &a, &a); }, "TRix.EigGen: VL = Self"},
        {"VR", [&] { a.EigGen(a, da, db, btFull, nullptr, nullptr, nullptr, &vl, &a); }, "TRix.EigGen: VR = Self"},
        {"A = B", [&] { a.EigGen(a, da, db, btFull, nullptr, nullptr, nullptr, &vl, &vr); }, "TRix.EigGen: A = B"},
        // Five arguments: identities first, shapes after.
        {"5: VL", [&] { wide.EigGen(wide, da, db, &wide, &wide); }, "TRix.EigGen: VL = Self"},
        {"5: VR", [&] { wide.EigGen(wide, da, db, &vl, &wide); }, "TRix.EigGen: VR = Self"},
        {"5: A = B", [&] { wide.EigGen(wide, da, db, &vl, &vr); }, "TRix.EigGen: A = B"},
        {"5: A not square", [&] { wide.EigGen(a, da, db, &vl, &vr); }, "TRix.EigGen: A.Quadratic = False"},
        {"5: B not square", [&] { a.EigGen(wide, da, db, &vl, &vr); }, "TRix.EigGen: B.Quadratic = False"},
        {"5: sizes", [&] { a.EigGen(sq2, da, db); }, "TRix.EigGen: A.Rows <> B.Rows"},
        // Generalised Schur.
        {"Schur: A not square", [&] { wide.EigSchureGen(wide, da, db, nullptr, nullptr); },
         "TRix.EigSchureGen: A.Quadratic = False"},
        {"Schur: B not square", [&] { a.EigSchureGen(wide, da, db, nullptr, nullptr); },
         "TRix.EigSchureGen: B.Quadratic = False"},
        {"Schur: sizes", [&] { a.EigSchureGen(sq2, da, db, nullptr, nullptr); },
         "TRix.EigSchureGen: B.Rows <> A.Rows"},
        {"Schur: kinds", [&] { a.EigSchureGen(bc, da, db, &a, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); },
         "TRix.EigSchureGen: A.Complex <> B.Complex"},
        {"Schur: VL", [&] { a.EigSchureGen(a, da, db, &a, &a, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); },
         "TRix.EigSchureGen: VL = Self"},
        {"Schur: VR", [&] { a.EigSchureGen(a, da, db, &vl, &a, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); },
         "TRix.EigSchureGen: VR = Self"},
        {"Schur: A = B", [&] { a.EigSchureGen(a, da, db, nullptr, nullptr); }, "TRix.EigSchureGen: A = B"},
        {"Schur: condition numbers without Select",
         [&] { a.EigSchureGen(b, da, db, &vl, &vr, &s, &t, &rce, nullptr, nullptr, SelectTwoC); },
         "TRix.EigSchureGen: When condition numbers are requested, the Select function parameter may not be nil!"},
        {"9", [&] { a.EigGen(b, da, db, btFull, nullptr, &rce, &rcv, &vl, &vr); }, missing},
        {"9, complex", [&] { ac.EigGen(bc, da, db, btPerm, &binfo, nullptr, nullptr, nullptr, nullptr); }, missing},
        {"5", [&] { a.EigGen(b, da, db, &vl, nullptr); }, missing},
        {"3", [&] { ac.EigGen(bc, da, db); }, missing},
        {"Schur", [&] { a.EigSchureGen(b, da, db, &vl, &vr, &s, &t, &rce, &rcv, SelectThree, nullptr); }, missing},
        {"Schur, 5", [&] { ac.EigSchureGen(bc, da, db, nullptr, nullptr); }, missing},
    });

    // Reset to 1 x 1 and real, so that both the size and the kind found after the complex call
    // must come from it.
    vl.Size(1, 1);
    vr.Size(1, 1);
    ExpectRaises<EKorvaneException>([&] { ac.EigGen(bc, da, db, btFull, nullptr, &rce, &rcv, &vl, &vr); }, missing);
    ExpectSquare(vl, 3, true);
    ExpectSquare(vr, 3, true);
    // The complex call above has filled these already; emptying them makes the length 3 prove that
    // the real call sizes them too.
    rce.Size(0);
    rcv.Size(0);
    // Here vl goes from complex back to real at the same size, so the kind is what shows that it
    // was set again.
    ExpectRaises<EKorvaneException>([&] { a.EigGen(b, da, db, btFull, nullptr, &rce, &rcv, &vl, &vr); }, missing);
    ExpectSquare(vl, 3, false);
    EXPECT_EQ(rce.Length(), 3);
    EXPECT_EQ(rcv.Length(), 3);
    vl.Size(1, 1);
    vr.Size(1, 1);
    ExpectRaises<EKorvaneException>([&] { a.EigGen(b, da, db, &vl, &vr); }, missing);
    ExpectSquare(vl, 3, false);
    ExpectSquare(vr, 3, false);
    vl.Size(1, 1);
    vr.Size(1, 1);
    // The vectors are sized although the outputs for the two triangular factors and the condition
    // numbers are null.
    ExpectRaises<EKorvaneException>(
        [&] { ac.EigSchureGen(bc, da, db, &vl, &vr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }, missing);
    ExpectSquare(vl, 3, true);
    ExpectSquare(vr, 3, true);

    // An empty matrix returns quietly, the Schur form even without its Select.
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { empty.EigGen(empty2, da, db, btFull, nullptr, nullptr, nullptr, nullptr, nullptr); },
             [&] { empty.EigGen(empty2, da, db); },
             [&] { empty.EigSchureGen(empty2, da, db, &vl, &vr, &s, &t, &rce, &rcv, nullptr, nullptr); }}) {
        // Set before each call, so a length of 0 is the work of that call and not of the one
        // before. The third call asks for condition numbers without a Select, which a in the table
        // above is refused for: the return for an empty matrix comes before that check.
        db.Size(4);
        call();
        EXPECT_EQ(db.Length(), 0);
    }
}

TEST_F(RixGeneralized, SymmetricDefiniteGeneralisedEig) {
    const TSample tol = 0;
    // The type of the bounds picks the overload: TSample values give an interval of eigenvalues,
    // while the int literals in the cases below give a range of indexes.
    const TSample one = 1, two = 2;
    // The expected texts differ between the forms, prefix included. With values, the interval is
    // checked after rows, columns and kinds but before squareness: wide with the bounds 1 and 1 is
    // refused for the interval, and with 1 and 2 for its shape. With indexes the range comes last,
    // so the bounds 0 and 0 go unnoticed while another rule is broken. Indexes count from 1: for 3
    // rows, 0 to 2, 3 to 2 and 1 to 4 are refused, and 1 to 3 passes.
    ExpectRefusals({
        {"rows", [&] { a.EigSymGen(wide, d, &a, etAzBz); }, "B.Rows <> Rows"},
        {"cols", [&] { a.EigSymGen(tall, d, &a, etAzBz); }, "B.Cols <> Cols"},
        {"not square", [&] { wide.EigSymGen(wide2, d, &wide, etABz); }, "not Quadratic"},
        {"B = A", [&] { a.EigSymGen(a, d, &a, etBAz); }, "B = A"},
        {"V = A", [&] { a.EigSymGen(b, d, &a, etAzBz); }, "V = A"},
        {"values: rows", [&] { a.EigSymGen(wide, d, one, one, &a, vinfo, tol, etAzBz); },
         "TRix.EigSymGen: B.Rows <> Rows"},
        {"values: cols", [&] { a.EigSymGen(tall, d, one, one, &a, vinfo, tol, etAzBz); },
         "TRix.EigSymGen: B.Cols <> Cols"},
        {"values: kinds", [&] { a.EigSymGen(bc, d, one, one, &a, vinfo, tol, etAzBz); },
         "TRix.EigSymGen: B.Complex <> A.Complex"},
        {"values: empty interval", [&] { wide.EigSymGen(wide2, d, one, one, &wide, vinfo, tol, etAzBz); },
         "TRix.EigSymGen: Minimum >= Maximum"},
        {"values: not square", [&] { wide.EigSymGen(wide2, d, one, two, &wide, vinfo, tol, etAzBz); },
         "TRix.EigSymGen: A not Quadratic"},
        {"values: B = A", [&] { a.EigSymGen(a, d, one, two, &a, vinfo, tol, etAzBz); }, "TRix.EigSymGen: B = A"},
        {"values: V = A", [&] { a.EigSymGen(b, d, one, two, &a, vinfo, tol, etAzBz); }, "TRix.EigSymGen: V = A"},
        {"indexes: rows", [&] { a.EigSymGen(wide, d, 0, 0, &a, vinfo, tol, etAzBz); }, "EigSymGen: B.Rows <> Rows"},
        {"indexes: cols", [&] { a.EigSymGen(tall, d, 0, 0, &a, vinfo, tol, etAzBz); }, "EigSymGen: B.Cols <> Cols"},
        {"indexes: kinds", [&] { a.EigSymGen(bc, d, 0, 0, &a, vinfo, tol, etAzBz); },
         "EigSymGen: B.Complex <> A.Complex"},
        {"indexes: not square", [&] { wide.EigSymGen(wide2, d, 0, 0, &wide, vinfo, tol, etAzBz); },
         "EigSymGen: A not Quadratic"},
        {"indexes: B = A", [&] { a.EigSymGen(a, d, 0, 0, &a, vinfo, tol, etAzBz); }, "EigSymGen: B = A"},
        {"indexes: V = A", [&] { a.EigSymGen(b, d, 0, 0, &a, vinfo, tol, etAzBz); }, "EigSymGen: V = A"},
        {"indexes from 0", [&] { a.EigSymGen(b, d, 0, 2, tol, etAzBz); },
         "TRix.EigSymGen: (1 <= LowerRange <= UpperRange <= Rows) required!"},
        {"indexes reversed", [&] { a.EigSymGen(b, d, 3, 2, &vl, vinfo, tol, etAzBz); },
         "TRix.EigSymGen: (1 <= LowerRange <= UpperRange <= Rows) required!"},
        {"indexes beyond Rows", [&] { a.EigSymGen(b, d, 1, 4, tol, etAzBz); },
         "TRix.EigSymGen: (1 <= LowerRange <= UpperRange <= Rows) required!"},
        {"all", [&] { a.EigSymGen(b, d, etAzBz); }, missing},
        {"values", [&] { a.EigSymGen(b, d, one, two, tol, etABz); }, missing},
        {"indexes", [&] { ac.EigSymGen(bc, d, 1, 3, tol, etBAz); }, missing},
        // Without a shortcut for an empty matrix.
        {"empty", [&] { empty.EigSymGen(empty2, d, nullptr, etAzBz); }, missing},
    });

    // Emptied because earlier calls that got past the checks may have sized it already.
    d.Size(0);
    ExpectRaises<EKorvaneException>([&] { a.EigSymGen(b, d, &vl, etAzBz); }, missing);
    EXPECT_EQ(d.Length(), 3);
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { ac.EigSymGen(bc, d, one, two, &v, vinfo, tol, etAzBz); },
             [&] { ac.EigSymGen(bc, d, 2, 3, &v, vinfo, tol, etAzBz); }}) {
        d.Size(0);
        v.Size(1, 1);
        ExpectRaises<EKorvaneException>(call, missing);
        // D gets one element per row even when less is asked for: the indexes 2 to 3 select two
        // eigenvalues, yet its length is 3. V is likewise sized to the full square.
        EXPECT_EQ(d.Length(), 3);
        ExpectSquare(v, 3, true);
    }
}

TEST_F(RixGeneralized, ConstrainedLeastSquaresAndGeneralisedSVD) {
    // The digits in these names are rows and then columns, so a41 is 4 x 1 and b43 is 4 x 3.
    TRix a41, b42, b43, a14, b14;
    // Size returns the matrix itself, so the zeros are written to m and not to a copy.
    const auto zero = [](TRix& m, int rows, int cols) { m.Size(rows, cols).SetZero(); };
    zero(a41, 4, 1);
    zero(b42, 4, 2);
    zero(b43, 4, 3);
    zero(a14, 1, 4);
    zero(b14, 1, 4);
    // The digit is the length of the vector. dc is complex and of length 3, so that with the real
    // 3 x 3 matrices the kind is what gets refused and not the length.
    TVec c3, c2, d2, d3, dc, x, y, cs, ss;
    c3.Size(3).SetZero();
    c2.Size(2).SetZero();
    d2.Size(2).SetZero();
    d3.Size(3).SetZero();
    dc.Size(3, true).SetZero();
    // GLM needs at least A.Rows - A.Cols columns in B: for a41 that is 4 - 1 = 3, so b42 is
    // refused and b43 passes. LSE allows at most A.Rows + B.Rows columns: a14 with b14 has 4
    // against 1 + 1 = 2. It also refuses a B with more rows than columns, such as the 4 x 3 one.
    // For a with wide as B, c needs 3 elements and d needs 2, and the two length cases each get
    // one of them wrong.
    ExpectRefusals({
        {"GLM rows", [&] { a.GLMSolve(sq2, d3, x, y); }, "TRix.GLMSolve: A.Rows <> B.Rows "},
        {"GLM too few columns in B", [&] { a41.GLMSolve(b42, d3, x, y); },
         "TRix.GLMSolve: B.Cols < (A.Rows - A.Cols )"},
        {"GLM kinds of A and B", [&] { a.GLMSolve(bc, d3, x, y); }, "TRix.GLMSolve: A.Complex <> B.Complex"},
        {"GLM kinds of A and D", [&] { a.GLMSolve(b, dc, x, y); }, "TRix.GLMSolve: A.Complex <> D.Complex"},
        {"LSE columns", [&] { wide.LSESolve(sq2, c2, d2, x); }, "TRix.LSESolve: A.Cols <> B.Cols"},
        {"LSE too few rows", [&] { a14.LSESolve(b14, c2, d2, x); }, "TRix.LSESolve: B.Cols > (A.Rows + B.Rows)"},
        {"LSE B taller than wide", [&] { wide.LSESolve(b43, c2, d2, x); }, "TRix.LSESolve: B.Rows > B.Cols"},
        {"LSE kinds of A and B", [&] { a.LSESolve(bc, c3, d3, x); }, "TRix.LSESolve: A.Complex <> B.Complex"},
        {"LSE kinds of A and C", [&] { a.LSESolve(b, dc, d3, x); }, "TRix.LSESolve: A.Complex <> C.Complex"},
        {"LSE kinds of A and D", [&] { a.LSESolve(b, c3, dc, x); }, "TRix.LSESolve: A.Complex <> D.Complex"},
        {"LSE c", [&] { a.LSESolve(wide, c2, d2, x); }, "TRix.LSESolve: c.Length <> A.Rows"},
        {"LSE d", [&] { a.LSESolve(wide, c3, d3, x); }, "TRix.LSESolve: d.Length <> B.Rows"},
        {"GSVD columns", [&] { a.SVDGen(sq2, cs, ss); }, "TRix.SVDGen:  A.Cols <> B.Cols "},
        {"GSVD kinds", [&] { a.SVDGen(bc, cs, ss, &u, &v, &q); }, "TRix.SVDGen:  A.Complex <> B.Complex "},
        {"GLM", [&] { a41.GLMSolve(b43, d3, x, y); }, missing},
        {"LSE", [&] { a.LSESolve(wide, c3, d2, x); }, missing},
        {"GSVD", [&] { a.SVDGen(wide, cs, ss); }, missing},
    });

    // The solutions take their kind from the data, so both are complex before the solver raises.
    ExpectRaises<EKorvaneException>([&] { ac.GLMSolve(bc, dc, x, y); }, missing);
    EXPECT_EQ(x.Length(), 3);
    EXPECT_TRUE(x.Complex());
    EXPECT_EQ(y.Length(), 3);
    EXPECT_TRUE(y.Complex());
    // Emptied so that the length 3, one unknown per column of A, comes from the LSE call and not
    // from the GLM call above.
    x.Size(0);
    ExpectRaises<EKorvaneException>([&] { a.LSESolve(wide, c3, d2, x); }, missing);
    EXPECT_EQ(x.Length(), 3);
    // A is 3 x 2 and B is 4 x 2, so the three orthogonal factors have different orders and a
    // mix-up would show: U follows the rows of A with 3, V the rows of B with 4, and Q the shared
    // columns with 2, as do cs and ss.
    ExpectRaises<EKorvaneException>([&] { tall.SVDGen(b42, cs, ss, &u, &v, &q); }, missing);
    EXPECT_EQ(cs.Length(), 2);
    EXPECT_EQ(ss.Length(), 2);
    ExpectSquare(u, 3, false);
    ExpectSquare(v, 4, false);
    ExpectSquare(q, 2, false);

    // No rows or no columns: nothing to decompose.
    TRix none;
    none.Size(0, 3);
    // A 1 x 1 matrix serves as a marker: it is still 1 x 1 after the call, because the early
    // return comes before the factors are sized.
    u.Size(1, 1);
    // The call returns 0 instead of raising, yet cs and ss are sized to the 3 columns first.
    EXPECT_EQ(none.SVDGen(wide, cs, ss, &u, nullptr, nullptr), 0);
    EXPECT_EQ(cs.Length(), 3);
    EXPECT_EQ(ss.Length(), 3);
    EXPECT_EQ(u.Rows(), 1);
}

}  // namespace test_rix_generalized
}  // namespace
