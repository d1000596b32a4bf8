// Matrix and vector products by type and operation, the outer product, the rank-one
// update, the element-wise product and power: against numpy (tools/numeric/matrix/products_reference.py),
// then the argument checks and the cases around the scale factors and aliasing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/support/rix_reference.h"

namespace {
namespace test_rix_products {

namespace {

constexpr double Tol = TPrecisionTraits::Tolerance;

bool IsComplexWord(const std::string& w) { return w == "complex"; }

// True when M still holds the formula values it was made with.
bool Unchanged(const TRix& M, const std::string& Kind, int Seed) {
    TRix fresh;
    MakeMatrix(fresh, Kind, M.Rows(), M.Cols(), Seed, M.Complex());
    for (int i = 0; i < M.Length(); ++i)
        if (!(ElementOf(M, i) == ElementOf(fresh, i))) return false;
    return true;
}

// The TriangleForm type detection finds for a square matrix of MakeMatrix's kind.
TTriangleForm DetectedForm(const std::string& Kind) { return Kind == "lower" ? tfLower : tfUpper; }

}  // namespace

// ---- against numpy ---------------------------------------------------------------------

// Rows: mul T1 T2 op1 op2 form1 form2 unit1 unit2 auto1 auto2 gen1 gen2 kind1 kind2,
// then r1 c1 seed1 r2 c2 seed2 Alfa Beta and the result. Self holds the seed-9 matrix of
// the result's shape when Beta is not 0.
TEST(RixProducts, MatrixTimesMatrixAgreesWithNumpy) {
    for (const OracleRow& row : ReferenceRows("mul")) {
        SCOPED_TRACE(RowText(row));
        const auto& w = row.words;
        const auto& v = row.values;
        TRix a, b, c;
        MakeMatrix(a, w[11], int(v[0]), int(v[1]), int(v[2]), IsComplexWord(w[13]));
        MakeMatrix(b, w[12], int(v[3]), int(v[4]), int(v[5]), IsComplexWord(w[14]));
        a.SetTriangleForm(FormOf(w[5]));
        b.SetTriangleForm(FormOf(w[6]));
        a.SetTriangleUnit(w[7] == "unit");
        b.SetTriangleUnit(w[8] == "unit");
        a.SetAutoRixType(w[9] == "auto");
        b.SetAutoRixType(w[10] == "auto");
        const TCplx alfa{TSample(v[6]), TSample(v[7])};
        const TCplx beta{TSample(v[8]), TSample(v[9])};
        if (!(beta == CZero)) MakeMatrix(c, "full", int(v[10]), int(v[11]), 9, v[12] != 0);
        c.Alfa = alfa;
        c.Beta = beta;
        c.Mul(a, b, RixTypeOf(w[1]), RixTypeOf(w[2]), OperationOf(w[3]), OperationOf(w[4]));
        EXPECT_TRUE(MatchesResult(c, c.Rows(), c.Cols(), v, 10, Tol));
        EXPECT_TRUE(c.Alfa == COne && c.Beta == CZero);
        // Operands are read in place and left as they were; AutoRixType's detection sets
        // an operand's TriangleForm.
        EXPECT_TRUE(Unchanged(a, w[11], int(v[2])) && Unchanged(b, w[12], int(v[5])));
        EXPECT_EQ(a.TriangleForm(), a.AutoRixType() ? DetectedForm(w[11]) : FormOf(w[5]));
        EXPECT_EQ(b.TriangleForm(), b.AutoRixType() ? DetectedForm(w[12]) : FormOf(w[6]));
    }
}

// Rows: vec form type op triangle unit auto gen matrixkind veckind, then rows cols seed,
// the vector's length and seed, Alfa, Beta and the result. form: row = TensorProd(Vec,
// Rix), col = TensorProd(Rix, Vec), add = AddTensorProd. Self holds the seed-8 vector
// when Beta is not 0 and for AddTensorProd.
TEST(RixProducts, VectorTimesMatrixAgreesWithNumpy) {
    for (const OracleRow& row : ReferenceRows("vec")) {
        SCOPED_TRACE(RowText(row));
        const auto& w = row.words;
        const auto& v = row.values;
        TRix m;
        TVec x, y;
        MakeMatrix(m, w[7], int(v[0]), int(v[1]), int(v[2]), IsComplexWord(w[8]));
        m.SetTriangleForm(FormOf(w[4]));
        m.SetTriangleUnit(w[5] == "unit");
        m.SetAutoRixType(w[6] == "auto");
        MakeVector(x, int(v[3]), int(v[4]), IsComplexWord(w[9]));
        const TCplx beta{TSample(v[7]), TSample(v[8])};
        const int outLength = int(v[10]);
        if (!(beta == CZero) || w[1] == "add") MakeVector(y, outLength, 8, v[11] != 0);
        y.Alfa = TCplx(TSample(v[5]), TSample(v[6]));
        y.Beta = beta;
        const TRixType type = RixTypeOf(w[2]);
        const TRixOperation op = OperationOf(w[3]);
        if (w[1] == "row")
            y.TensorProd(x, m, type, op);
        else if (w[1] == "col")
            y.TensorProd(m, x, type, op);
        else
            y.AddTensorProd(m, x, type, op);
        EXPECT_TRUE(MatchesResult(y, 1, y.Length(), v, 9, Tol));
        EXPECT_TRUE(y.Alfa == COne && y.Beta == CZero);
        EXPECT_TRUE(Unchanged(m, w[7], int(v[2])));
        EXPECT_EQ(m.TriangleForm(), m.AutoRixType() ? DetectedForm(w[7]) : FormOf(w[4]));
    }
}

// outer kind1 kind2: n1 seed1 n2 seed2; ger conj selfkind kind1 kind2: rows cols seeds Alfa.
TEST(RixProducts, OuterProductAndRankOneUpdateAgreeWithNumpy) {
    for (const OracleRow& row : ReferenceRows("outer")) {
        SCOPED_TRACE(RowText(row));
        TVec v1, v2;
        TRix self;
        MakeVector(v1, int(row.values[0]), int(row.values[1]), IsComplexWord(row.words[1]));
        MakeVector(v2, int(row.values[2]), int(row.values[3]), IsComplexWord(row.words[2]));
        self.Alfa = TCplx(2, 1);  // neither used nor reset
        self.TensorProd(v1, v2);
        EXPECT_TRUE(MatchesResult(self, self.Rows(), self.Cols(), row.values, 4, Tol));
        EXPECT_TRUE(self.Alfa == TCplx(2, 1));
    }
    for (const OracleRow& row : ReferenceRows("ger")) {
        SCOPED_TRACE(RowText(row));
        const auto& v = row.values;
        TVec v1, v2;
        TRix self;
        MakeMatrix(self, "full", int(v[0]), int(v[1]), int(v[2]), IsComplexWord(row.words[2]));
        MakeVector(v1, int(v[0]), int(v[3]), IsComplexWord(row.words[3]));
        MakeVector(v2, int(v[1]), int(v[4]), IsComplexWord(row.words[4]));
        self.Alfa = TCplx(TSample(v[5]), TSample(v[6]));
        self.Beta = TCplx(3, 0);
        self.AddTensorProd(v1, v2, row.words[1] == "conj");
        EXPECT_TRUE(MatchesResult(self, self.Rows(), self.Cols(), v, 7, Tol));
        EXPECT_TRUE(self.Alfa == COne && self.Beta == CZero);
    }
}

// elem / pow kind1 kind2: rows cols seed1 seed2. Complex bases have positive real parts.
TEST(RixProducts, ElementWiseProductAndPowerAgreeWithNumpy) {
    for (const char* kind : {"elem", "pow"}) {
        for (const OracleRow& row : ReferenceRows(kind)) {
            SCOPED_TRACE(RowText(row));
            const auto& v = row.values;
            const bool c1 = IsComplexWord(row.words[1]);
            const bool c2 = IsComplexWord(row.words[2]);
            const bool power = row.words[0] == "pow";
            TRix a, b, self;
            MakeMatrix(a, power && (c1 || c2) ? "pos" : "full", int(v[0]), int(v[1]), int(v[2]), c1);
            MakeMatrix(b, "full", int(v[0]), int(v[1]), int(v[3]), c2);
            if (power)
                self.PowerRix(a, b);
            else
                self.MulElem(a, b);
            EXPECT_TRUE(MatchesResult(self, self.Rows(), self.Cols(), v, 4, Tol));
        }
    }
}

// A real operand meeting a complex one multiplies both of its parts: a zero complex base
// with a real exponent gives 0 (its logarithm's imaginary part 0 times the exponent stays
// 0), and a real factor of an infinite part leaves the other part finite.
TEST(RixProducts, RealOperandMultipliesBothParts) {
    TRix base, exponent, self;
    base.SetIt(1, 2, true, {0, 0, 4, 0});
    exponent.SetIt(1, 2, false, {2, 0.5});
    self.PowerRix(base, exponent);
    ASSERT_TRUE(self.Complex());
    EXPECT_TRUE(self.CValues(0, 0) == CZero) << self.CValues(0, 0).Re << " " << self.CValues(0, 0).Im;
    EXPECT_NEAR(self.CValues(0, 1).Re, 2, 4 * TPrecisionTraits::Epsilon);
    EXPECT_EQ(self.CValues(0, 1).Im, 0);

    TVec v1, v2;
    v1.SetIt(false, {2, -1});
    v2.SetCplx({TCplx(INF, 1), TCplx(3, INF)});
    self.TensorProd(v1, v2);
    ASSERT_TRUE(self.Complex());
    EXPECT_TRUE(self.CValues(0, 0) == TCplx(INF, 2));
    EXPECT_TRUE(self.CValues(0, 1) == TCplx(6, INF));
    EXPECT_TRUE(self.CValues(1, 0) == TCplx(-INF, -1));
    EXPECT_TRUE(self.CValues(1, 1) == TCplx(-3, -INF));
}

// ---- argument checks --------------------------------------------------------------------

TEST(RixProducts, DimensionAndShapeMessages) {
    TRix r23, r32, r33, r22, c33, c23, self;
    MakeMatrix(r23, "full", 2, 3, 1, false);
    MakeMatrix(r32, "full", 3, 2, 1, false);
    MakeMatrix(r33, "full", 3, 3, 1, false);
    MakeMatrix(r22, "full", 2, 2, 1, false);
    MakeMatrix(c33, "full", 3, 3, 1, true);
    MakeMatrix(c23, "full", 2, 3, 1, true);
    struct TCase {
        const TRix* A;
        const TRix* B;
        TRixType T1, T2;
        TRixOperation Op1, Op2;
        const char* Message;
    } cases[] = {
        {&r23, &r23, mtGeneral, mtGeneral, opNone, opNone, "Rix1.Cols <> Rix2.Rows"},
        {&r32, &r23, mtGeneral, mtGeneral, opTran, opNone, "Rix1.Rows <> Rix2.Rows"},
        {&r23, &r32, mtGeneral, mtGeneral, opNone, opHerm, "Rix1.Cols <> Rix2.Cols"},
        {&r23, &r23, mtGeneral, mtGeneral, opTran, opTran, "Rix1.Rows <> Rix2.Cols"},
        {&r23, &r33, mtSymmetric, mtGeneral, opNone, opNone, "Rix1.Symmetric and not Rix1.Quadratic"},
        {&r33, &r23, mtGeneral, mtSymmPosDef, opNone, opNone, "Rix2.Symmetric and not Rix2.Quadratic"},
        {&c23, &c33, mtHermitian, mtGeneral, opNone, opNone, "Rix1.Hermitian and not Rix1.Quadratic"},
        {&c33, &r23, mtGeneral, mtHermPosDef, opNone, opNone, "Rix2.Hermitian and not Rix2.Quadratic"},
        {&r33, &r23, mtSymmetric, mtGeneral, opTran, opNone, "Rix1.Cols <> Rix2.Rows"},
        {&r22, &r33, mtTriangle, mtGeneral, opNone, opNone, "Rix1.Cols <> Rix2.Rows"},
        {&r22, &r33, mtTriangle, mtGeneral, opTran, opNone, "Rix1.Cols <> Rix2.Rows"},
        {&c33, &r23, mtTriangle, mtGeneral, opTran, opNone, "Rix1.Rows <> Rix2.Rows"},
        {&r23, &r22, mtGeneral, mtTriangle, opNone, opNone, "Rix1.Cols <> Rix2.Rows"},
        {&r23, &r22, mtGeneral, mtTriangle, opNone, opTran, "Rix1.Cols <> Rix2.Cols"},
        // A triangle must be square: the routine reads Cols x Cols values.
        {&r23, &r33, mtTriangle, mtGeneral, opNone, opNone, "Rix1.Triangle and not Rix1.Quadratic"},
        {&r33, &r32, mtGeneral, mtTriangle, opNone, opNone, "Rix2.Triangle and not Rix2.Quadratic"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Message);
        self.Size(1, 1);
        ExpectRaises<EKorvaneException>([&] { self.Mul(*c.A, *c.B, c.T1, c.T2, c.Op1, c.Op2); }, c.Message);
        EXPECT_EQ(self.Rows(), 1);  // unchanged by a failed check
    }
    ExpectRaises<EKorvaneException>([&] { r33.Mul(r33, r22); }, "(Self = Rix1) or (Self = Rix2)");
}

TEST(RixProducts, VectorProductMessages) {
    TRix m23, m33, c33;
    MakeMatrix(m23, "full", 2, 3, 1, false);
    MakeMatrix(m33, "full", 3, 3, 1, false);
    MakeMatrix(c33, "full", 3, 3, 1, true);
    TVec x2, x3, y;
    MakeVector(x2, 2, 1, false);
    MakeVector(x3, 3, 1, false);
    ExpectRaises<EKorvaneInvalidArgument>([&] { y.TensorProd(x3, m23, mtGeneral, opNone); }, "Length <> Rix.Rows");
    ExpectRaises<EKorvaneInvalidArgument>([&] { y.AddTensorProd(m23, x2, mtGeneral, opTran); }, "Length <> Rix.Cols");
    // The matrix-first form raises the library's plain exception.
    ExpectRaises<EKorvaneException>([&] { y.TensorProd(m23, x2, mtGeneral, opNone); }, "Length <> Rix.Cols");
    ExpectRaises<EKorvaneException>([&] { y.TensorProd(m23, x3, mtGeneral, opTran); }, "Length <> Rix.Rows");
    ExpectRaises<EKorvaneException>([&] { y.TensorProd(m23, x3, mtGeneral, opHerm); },
                                    "TensorProd: opHerm not supported");
    ExpectRaises<EKorvaneException>([&] { x3.TensorProd(x3, m33, mtGeneral, opNone); }, "Vec = Self");
    ExpectRaises<EKorvaneException>([&] { x3.TensorProd(m33, x3, mtGeneral, opNone); }, "Vec = Self");
    // The row-vector step sizes Self before it refuses the type.
    y.Size(0);
    ExpectRaises<EKorvaneInvalidArgument>([&] { y.TensorProd(x3, m33, mtHermitian, opNone); }, "RixType not supported");
    EXPECT_EQ(y.Length(), 3);
    EXPECT_FALSE(y.Complex());
    y.Size(0);
    ExpectRaises<EKorvaneInvalidArgument>([&] { y.TensorProd(x3, c33, mtBandGeneral, opTran); },
                                          "RixType not supported");
    EXPECT_EQ(y.Length(), 3);
    EXPECT_TRUE(y.Complex());
    ExpectRaises<EKorvaneInvalidArgument>([&] { y.TensorProd(x2, m23, mtTriangle, opNone); },
                                          "Rix.Triangle and not Rix.Quadratic");
    ExpectRaises<EKorvaneInvalidArgument>([&] { y.TensorProd(x2, m23, mtSymmetric, opNone); },
                                          "Rix.Symmetric and not Rix.Quadratic");
    // AddTensorProd keeps Beta at 0 after a refused type.
    y.Size(3);
    ExpectRaises<EKorvaneInvalidArgument>([&] { y.AddTensorProd(m33, x3, mtBandSymmPosDef, opNone); },
                                          "RixType not supported");
    EXPECT_TRUE(y.Beta == CZero);
}

TEST(RixProducts, RankOneUpdateAndElementWiseMessages) {
    TRix self, other;
    MakeMatrix(self, "full", 2, 3, 1, false);
    TVec v2, v3, c2;
    MakeVector(v2, 2, 1, false);
    MakeVector(v3, 3, 1, false);
    MakeVector(c2, 2, 1, true);
    ExpectRaises<EKorvaneException>([&] { self.AddTensorProd(c2, v3, false); }, "Vec1.Complex <> Vec2.Complex");
    ExpectRaises<EKorvaneException>([&] { self.AddTensorProd(v3, v3, false); }, "Vec1.Length <> FRows");
    ExpectRaises<EKorvaneException>([&] { self.AddTensorProd(v2, v2, false); }, "Vec2.Length <> FCols");
    // The lengths guard the memory BLAS reads: checked with ConditionCheck off as well.
    self.SetConditionCheck(false);
    ExpectRaises<EKorvaneException>([&] { self.AddTensorProd(v2, v2, false); }, "Vec2.Length <> FCols");
    self.SetConditionCheck(true);

    MakeMatrix(other, "full", 3, 3, 1, false);
    ExpectRaises<EKorvaneInvalidArgument>([&] { self.MulElem(self, other); }, "Vec1.Length <> Vec2.Length");
    ExpectRaises<EKorvaneInvalidArgument>([&] { self.MulElem(self, self); }, "(Self = Vec1) or (Self = Vec2)");
    ExpectRaises<EKorvaneException>([&] { self.PowerRix(self, other); }, "Base.Length <> Exponent.Length");
}

// ---- scale factors, empty operands, aliasing -----------------------------------------------

TEST(RixProducts, EmptyOperandGivesEmptyResultAndKeepsScaleFactors) {
    TRix a, b, self;
    a.Size(0, 3);
    MakeMatrix(b, "full", 3, 2, 1, true);
    MakeMatrix(self, "full", 2, 2, 1, false);
    self.Alfa = TCplx(2, 0);
    self.Beta = TCplx(1, 0);
    self.Mul(a, b);
    EXPECT_EQ(self.Rows(), 0);
    EXPECT_EQ(self.Cols(), 0);
    EXPECT_TRUE(self.Complex());
    EXPECT_TRUE(self.Alfa == TCplx(2, 0) && self.Beta == TCplx(1, 0));

    TVec x, y;
    y.Alfa = TCplx(2, 0);
    y.TensorProd(x, a, mtGeneral, opNone);
    EXPECT_EQ(y.Length(), 0);
    EXPECT_TRUE(y.Alfa == TCplx(2, 0));
}

// Beta = 1 accumulates once, then the reset factors make the next product overwrite. The
// triangular paths multiply in place and overwrite Self whatever Beta says (the matrix
// product still scales by Alfa, the vector product does not); the vector form's
// AddTensorProd overwrites there too.
TEST(RixProducts, BetaAccumulatesOnceExceptOnTheTriangularPath) {
    TRix a, b, once;
    MakeMatrix(a, "full", 3, 3, 2, false);
    MakeMatrix(b, "full", 3, 3, 3, false);
    TVec x, row, sum;
    MakeVector(x, 3, 4, false);
    for (const TRixType type : {mtGeneral, mtSymmetric, mtTriangle}) {
        SCOPED_TRACE(type);
        const double kept = type == mtTriangle ? 0 : 1;
        once.Mul(a, b, type, mtGeneral);
        TRix self;
        self.Mul(a, b, type, mtGeneral);
        self.Beta = COne;
        self.Mul(a, b, type, mtGeneral);
        for (int i = 0; i < 9; ++i) EXPECT_EQ(self.Values()[i], (1 + kept) * once.Values()[i]);
        self.Mul(a, b, type, mtGeneral);
        for (int i = 0; i < 9; ++i) EXPECT_EQ(self.Values()[i], once.Values()[i]);
        self.Alfa = TCplx(2, 0);
        self.Beta = COne;
        self.Mul(a, b, type, mtGeneral);
        for (int i = 0; i < 9; ++i) EXPECT_EQ(self.Values()[i], (2 + kept) * once.Values()[i]);

        row.TensorProd(x, a, type, opNone);
        TVec y;
        y.Copy(row);
        y.Alfa = TCplx(2, 0);
        y.Beta = COne;
        y.TensorProd(x, a, type, opNone);
        sum.Copy(row);
        sum.AddTensorProd(a, x, type, opNone);
        const double scale = type == mtTriangle ? 1 : 2;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(y.Values()[i], (scale + kept) * row.Values()[i]) << i;
            EXPECT_EQ(sum.Values()[i], (1 + kept) * row.Values()[i]) << i;
        }
    }
}

// Every product runs in double precision, also in the single build: 4097·4097 − 4099·4097
// = −8194 is exact there, while single-precision arithmetic rounds both products (or one,
// fused with the sum) and ends at −8196 or −8195, whatever the order of the terms. The
// operands and the result are exact samples of either build.
TEST(RixProducts, ProductsAccumulateInDoublePrecision) {
    struct TCase {
        const char* Name;
        TRixType Type;
        std::vector<double> First;  // 2 x 2
        bool Complex;
    };
    const TCase matrixCases[] = {
        {"general", mtGeneral, {4097, 4099, 1, 1}, false},
        {"symmetric", mtSymmetric, {4097, 4099, 4099, 1}, false},
        {"triangular", mtTriangle, {4097, 4099, 0, 1}, false},
        {"complex general", mtGeneral, {4097, 0, 4099, 0, 1, 0, 1, 0}, true},
    };
    for (const TCase& c : matrixCases) {
        SCOPED_TRACE(c.Name);
        TRix a, b, self;
        a.SetIt(2, 2, c.Complex, c.First);
        b.SetIt(2, 1, false, {4097, -4097});
        self.Mul(a, b, c.Type, mtGeneral);
        ASSERT_EQ(self.Rows(), 2);
        EXPECT_EQ(c.Complex ? double(self.CValues()[0].Re) : double(self.Values()[0]), -8194);
    }
    // The row vector [4097, 4099] times the first column [4097, −4097] of a matrix.
    const TCase vectorCases[] = {
        {"general", mtGeneral, {4097, 1, -4097, 1}, false},
        {"symmetric", mtSymmetric, {4097, -4097, -4097, 1}, false},
        {"triangular", mtTriangle, {4097, 1, -4097, 1}, false},
    };
    for (const TCase& c : vectorCases) {
        SCOPED_TRACE(std::string("vector ") + c.Name);
        TRix m;
        m.SetIt(2, 2, false, c.First);
        m.SetTriangleForm(tfLower);
        TVec x, y;
        x.SetIt(false, {4097, 4099});
        y.TensorProd(x, m, c.Type, opNone);
        ASSERT_EQ(y.Length(), 2);
        EXPECT_EQ(double(y.Values()[0]), -8194);
    }
}

// With ConditionCheck off Self may be an operand; the result is the one a separate
// destination receives.
TEST(RixProducts, SelfAsOperandWithoutChecks) {
    TRix a, b, expected;
    MakeMatrix(a, "full", 3, 4, 1, false);
    MakeMatrix(b, "full", 4, 2, 2, true);
    expected.Mul(a, b);
    a.SetConditionCheck(false);
    a.Mul(a, b);
    ASSERT_EQ(a.Rows(), 3);
    ASSERT_EQ(a.Cols(), 2);
    ASSERT_TRUE(a.Complex());
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(a.CValues()[i] == expected.CValues()[i]);

    TRix base, expo, power;
    MakeMatrix(base, "pos", 2, 2, 1, false);
    MakeMatrix(expo, "full", 2, 2, 2, true);
    power.PowerRix(base, expo);
    base.PowerRix(base, expo);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(base.CValues()[i] == power.CValues()[i]);
}

TEST(RixProducts, ComplexZeroToThePowerZeroIsOne) {
    TRix base, expo, self;
    base.Size(1, 3, true);
    expo.Size(1, 3, true);
    for (int i = 0; i < 3; ++i) base.CValues()[i] = CZero;
    expo.CValues()[0] = CZero;
    expo.CValues()[1] = TCplx(0, 0);
    expo.CValues()[2] = TCplx(0, 1);
    self.PowerRix(base, expo);
    EXPECT_TRUE(self.CValues()[0] == COne);
    EXPECT_TRUE(self.CValues()[1] == COne);
    EXPECT_FALSE(self.CValues()[2] == COne);
}

}  // namespace test_rix_products
}  // namespace
