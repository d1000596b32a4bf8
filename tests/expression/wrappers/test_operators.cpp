// The arithmetic operators of Vector, Matrix and VectorInt: values against numpy, every
// operator and operand kind with the destination none, the left operand, the right
// operand or both against the same computation on fresh library objects (or the
// library's refusal where a form gets the destination's object as its own operand),
// and the scalar rules (a TCplx with a zero imaginary part, division by zero).
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>

#include "tests/expression/wrappers/wrapper_test_support.h"
#include "tests/support/korvane_test_support.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_operators {

namespace {

// 2.5 has an exact binary form in single and in double precision, so TSample(X) in the library
// calls below loses nothing. Its reciprocal 0.4 has none, which is why the v/x case has to round
// in the same order as the operator.
const double X = 2.5;
// The imaginary part must stay non-zero. With a zero there the operators take the real path, and
// the complex scalar cases would no longer test complex arithmetic;
// ComplexScalarWithZeroImaginaryPartActsAsReal covers that path on its own.
const TCplx Z(0.5, -1.5);

class Operators : public WrapperPools {};

// ---------------------------------------------------------------------------------
// Values against numpy

TEST_F(Operators, VectorResultsMatchNumpy) {
    // The lambdas below capture these four wrappers by reference, so they have to outlive the map.
    // Being const, they cannot be assigned to, and the order in which the rows run does not
    // matter.
    const Vector a = MakeVector(RealA), b = MakeVector(RealB);
    const Vector c = MakeVector(ComplexC, true), d = MakeVector(ComplexD, true);
    // The keys are the names in the first column of the reference table, so a rename has to be
    // made in both places. The declared return type Vector turns each lazy expression into a value
    // before the call returns, which gives a new result without any destination to reuse.
    const std::map<std::string, std::function<Vector()>> expressions = {
        {"a+b", [&] { return a + b; }},     {"a-b", [&] { return a - b; }},     {"a*b", [&] { return a * b; }},
        {"a/b", [&] { return a / b; }},     {"a+x", [&] { return a + X; }},     {"x-a", [&] { return X - a; }},
        {"a*x", [&] { return a * X; }},     {"a/x", [&] { return a / X; }},     {"x/a", [&] { return X / a; }},
        {"a-z", [&] { return a - Z; }},     {"neg_a", [&] { return -a; }},      {"c+d", [&] { return c + d; }},
        {"c-d", [&] { return c - d; }},     {"c*d", [&] { return c * d; }},     {"c/d", [&] { return c / d; }},
        {"c+z", [&] { return c + Z; }},     {"z-c", [&] { return Z - c; }},     {"c*z", [&] { return c * Z; }},
        {"c/z", [&] { return c / Z; }},     {"z/c", [&] { return Z / c; }},     {"c-x", [&] { return c - X; }},
        {"neg_c", [&] { return -c; }},      {"c+a", [&] { return c + a; }},     {"a/c", [&] { return a / c; }},
    };
    const auto rows = ReadOracleTable("expression/wrappers/wrapper_operators_reference.txt");
    // Equal counts reveal an expression added without its row, or a row without its expression. A
    // row whose name is missing from the map makes at() throw std::out_of_range instead of being
    // passed over.
    ASSERT_EQ(rows.size(), expressions.size());
    for (const OracleRow& row : rows) {
        SCOPED_TRACE(OracleRowTrace("expression/wrappers/wrapper_operators_reference.txt", row));
        const Vector result = expressions.at(row.words[0])();
        // The reference numbers come from another implementation, so the comparison allows the
        // tolerance of the sample type. The tests further down that compare with the library
        // itself can mostly ask for identical values.
        EXPECT_TRUE(NearValues(StoredValues(result), row.values, TPrecisionTraits::Tolerance));
    }
}

// ---------------------------------------------------------------------------------
// Destinations and aliasing, floating wrappers

enum class TDest { None, Left, Right, Both };
// The enumerator's value is the index into names, so both lists must keep the same order. The text
// goes into the failure traces; the results do not depend on it.
const char* DestName(TDest d) {
    static const char* names[] = {"none", "left", "right", "both"};
    return names[static_cast<int>(d)];
}

// One operator in each of the operand forms under test. The functions return the lazy TFloatExpr
// and not a Vector or Matrix, because the assignment in the test has to choose the destination.
// Evaluated inside the function, the result would already sit in a new object and the aliasing
// cases would test nothing.
struct TObjectOperator {
    const char* Name;
    std::function<TFloatExpr<Vector>(const Vector&, const Vector&)> OnVectors;
    std::function<TFloatExpr<Vector>(const Vector&, const TKorvane&)> VectorThenObject;
    std::function<TFloatExpr<Vector>(const TKorvane&, const Vector&)> ObjectThenVector;
    std::function<TFloatExpr<Matrix>(const Matrix&, const Matrix&)> OnMatrices;
    // The unaliased library form on fresh objects.
    std::function<void(TKorvane&, const TKorvane&, const TKorvane&)> Library;
    // Whether the right-operand form gives exactly the unaliased value (the division
    // multiplies by reciprocals there).
    bool ExactOnRight;
    // x = x op x: the in-place library form refuses x as its own operand.
    const char* SelfRefusal;
};

// An operator symbol cannot be passed as a function argument, so the macro pastes it into four
// lambdas that differ just in their operand types, and #Sym turns it into the name for the trace.
// Library sends A and B to R in the written order, which matters for - and /.
#define WAVEMIRE_OBJECT_OPERATOR(Sym, LibraryCall, Exact, Refusal)                                     \
    TObjectOperator {                                                                                  \
        #Sym, [](const Vector& l, const Vector& r) { return l Sym r; },                               \
            [](const Vector& l, const TKorvane& r) { return l Sym r; },                                \
            [](const TKorvane& l, const Vector& r) { return l Sym r; },                                \
            [](const Matrix& l, const Matrix& r) { return l Sym r; },                                  \
            [](TKorvane& R, const TKorvane& A, const TKorvane& B) { R.LibraryCall(A, B); }, Exact,     \
            Refusal                                                                                    \
    }
// The division row alone has false for ExactOnRight. The refusal texts are the library's own, with
// uneven prefixes, so they should be changed here when the library's messages change and not be
// made uniform.
const TObjectOperator ObjectOperators[] = {
    WAVEMIRE_OBJECT_OPERATOR(+, Add, true, "TKorvane.Add: Self = Vec"),
    WAVEMIRE_OBJECT_OPERATOR(-, Sub, true, "TVec.Sub: Self = Vec"),
    WAVEMIRE_OBJECT_OPERATOR(*, Mul, true, "Self = Vec"),
    WAVEMIRE_OBJECT_OPERATOR(/, Divide, false, "TKorvane.Divide: Self = Vec"),
};
#undef WAVEMIRE_OBJECT_OPERATOR

// The expected value: Left op Right on fresh library objects.
template <class Obj>
void ExpectUnaliased(const TKorvane& Got, const TObjectOperator& Op, const std::vector<double>& Left,
                     const std::vector<double>& Right, bool Complex, bool Exact, std::function<void(Obj&, bool)> Shape) {
    // The operands are built again from the plain numbers, because the wrappers of the caller may
    // already have been overwritten by an in-place result. With three separate objects the library
    // call meets no aliasing. Shape has to run before SetStored so that a and b have their size
    // and real or complex kind; r is left for the library call to size.
    Obj a, b, r;
    Shape(a, Complex);
    Shape(b, Complex);
    SetStored(a, Left);
    SetStored(b, Right);
    Op.Library(r, a, b);
    // Multiplying by a reciprocal rounds twice, once for 1/b and once for the product, while a
    // direct division rounds once. The last digits can therefore differ, and such a case is
    // compared within the tolerance.
    if (Exact)
        EXPECT_TRUE(SameValues(Got, r));
    else
        EXPECT_TRUE(NearValues(StoredValues(Got), StoredValues(r), TPrecisionTraits::Tolerance));
}

// Runs four operators on real and complex operands with four destinations, 32 combinations. The
// eight with both operands and the destination in one object must be refused, and the other 24
// must give the value of the same operation on separate objects.
TEST_F(Operators, VectorDestinationsGiveTheUnaliasedValue) {
    for (const TObjectOperator& op : ObjectOperators)
        for (bool complex : {false, true})
            for (TDest dest : {TDest::None, TDest::Left, TDest::Right, TDest::Both}) {
                SCOPED_TRACE(std::string(op.Name) + (complex ? " complex " : " real ") + DestName(dest));
                const std::vector<double>& left = complex ? ComplexC : RealA;
                const std::vector<double>& right = dest == TDest::Both ? left : complex ? ComplexD : RealB;
                Vector l = MakeVector(left, complex), r = MakeVector(right, complex);
                // The address and the pool count are taken after l and r have their objects and
                // before the operation runs. Read any earlier, the count would include the objects
                // of the operands themselves and the comparison below would fail.
                const TVec* leftObject = &l.Object();
                const int used = VecUsed();
                Vector result;
                switch (dest) {
                    case TDest::None: result = op.OnVectors(l, r); break;
                    case TDest::Left: result = l = op.OnVectors(l, r); break;
                    case TDest::Right: result = r = op.OnVectors(l, r); break;
                    case TDest::Both:
                        // With l as both operands and as destination, the in-place form would read
                        // values it is already replacing, so the library raises instead. No result
                        // exists then, and after checking that l kept its values the loop goes on
                        // without the comparison below.
                        ExpectRaises<EKorvaneInvalidArgument>([&] { l = op.OnVectors(l, l); }, op.SelfRefusal);
                        EXPECT_TRUE(SameValues(l, MakeVector(left, complex))) << "refused before writing";
                        continue;
                }
                // In this case result was assigned from l and shares its object, so an unchanged
                // count covers both assignments: the operation took no new object, and neither did
                // the copy.
                if (dest == TDest::Left) {
                    // In place: the destination keeps its object.
                    EXPECT_EQ(&l.Object(), leftObject);
                    EXPECT_EQ(VecUsed(), used) << "no object taken";
                }
                // The exact comparison is dropped for one combination, a quotient written into its
                // divisor. In the Size call a complex element takes two stored numbers, so the
                // length is half the count of values when c is true.
                ExpectUnaliased<TVec>(result, op, left, right, complex, dest != TDest::Right || op.ExactOnRight,
                                      [&](TVec& v, bool c) { v.Size(static_cast<int>(left.size() / (c ? 2 : 1)), c); });
            }
}

// The destination is the left operand, the target of a compound assignment, the operand of a
// scalar product and finally the right operand of a difference. After all four, x must still have
// its first object and the pool count must be unchanged.
TEST_F(Operators, InPlaceAdditionTakesNoObject) {
    Vector x = MakeVector(RealA), y = MakeVector(RealB);
    const int used = VecUsed();
    const TVec* object = &x.Object();
    x = x + y;
    x += y;
    x = x * 2.0;
    x = y - x;
    EXPECT_EQ(VecUsed(), used);
    EXPECT_EQ(&x.Object(), object);
}

TEST_F(Operators, MixedLibraryOperandsFollowTheDestinationRule) {
    // TDest::Both is left out because the wrapper and the library vector are two different
    // objects, so one object can never be on both sides here.
    for (const TObjectOperator& op : ObjectOperators)
        for (TDest dest : {TDest::None, TDest::Left, TDest::Right}) {
            SCOPED_TRACE(std::string(op.Name) + " " + DestName(dest));
            TVec library;
            SetVector(library, RealB);
            Vector w = MakeVector(RealA), result;
            // The wrapper on the left (destination none or the wrapper) and on the right.
            if (dest == TDest::None) {
                // Without a wrapper as destination both orders are tried, A op B and then B op A.
                // For - and / they give different values, so swapped operands would show up.
                result = op.VectorThenObject(w, library);
                ExpectUnaliased<TVec>(result, op, RealA, RealB, false, true, [](TVec& v, bool c) { v.Size(5, c); });
                result = op.ObjectThenVector(library, w);
                ExpectUnaliased<TVec>(result, op, RealB, RealA, false, true, [](TVec& v, bool c) { v.Size(5, c); });
            } else if (dest == TDest::Left) {
                w = op.VectorThenObject(w, library);
                ExpectUnaliased<TVec>(w, op, RealA, RealB, false, true, [](TVec& v, bool c) { v.Size(5, c); });
            } else {
                w = op.ObjectThenVector(library, w);
                // Here the wrapper is the divisor and also receives the quotient, which is the
                // form that multiplies by reciprocals. The exact comparison therefore depends on
                // ExactOnRight, while the other mixed forms must match exactly.
                ExpectUnaliased<TVec>(w, op, RealB, RealA, false, op.ExactOnRight, [](TVec& v, bool c) { v.Size(5, c); });
            }
            // The in-place forms may write into the wrapper's object, never into the plain library
            // vector. This runs after each destination, so a result that landed in the wrong
            // operand is reported with its operator.
            EXPECT_TRUE(SameValues(library, MakeVector(RealB))) << "an operand's object is never changed";
        }
}

TEST_F(Operators, MatrixDestinationsGiveTheUnaliasedValue) {
    // Six values fill the 2 by 3 shape, and neither list contains a zero, so the quotients stay
    // finite in both operand positions.
    const std::vector<double> left{1, -2, 3.5, 4, 0.5, -6}, right{2, 8, -1, 0.25, 3, 1.5};
    for (const TObjectOperator& op : ObjectOperators)
        for (TDest dest : {TDest::None, TDest::Left, TDest::Right, TDest::Both}) {
            SCOPED_TRACE(std::string(op.Name) + " " + DestName(dest));
            const std::vector<double>& r2 = dest == TDest::Both ? left : right;
            Matrix l = MakeMatrix(2, 3, left), r = MakeMatrix(2, 3, r2), result;
            switch (dest) {
                case TDest::None: result = op.OnMatrices(l, r); break;
                case TDest::Left: result = l = op.OnMatrices(l, r); break;
                case TDest::Right: result = r = op.OnMatrices(l, r); break;
                case TDest::Both:
                    ExpectRaises<EKorvaneInvalidArgument>([&] { l = op.OnMatrices(l, l); }, op.SelfRefusal);
                    EXPECT_TRUE(SameValues(l, MakeMatrix(2, 3, left))) << "refused before writing";
                    continue;
            }
            // The dimensions are asked of the result itself, since a matrix with the right six
            // elements in another shape would be wrong too. This holds for a new object and for a
            // result written into either operand.
            EXPECT_EQ(result.Rows(), 2);
            EXPECT_EQ(result.Cols(), 3);
            ExpectUnaliased<TRix>(result, op, left, r2, false, dest != TDest::Right || op.ExactOnRight,
                                  [](TRix& m, bool c) { m.Size(2, 3, c); });
        }
}

// Unary minus makes no sharing test: into its own operand the two-operand form meets the
// library's refusal, and the values stay.
TEST_F(Operators, UnaryMinusIntoItsOwnOperandIsRefused) {
    Vector x = MakeVector(ComplexC, true);
    ExpectRaises<EKorvaneInvalidArgument>([&] { x = -x; }, "TDenseKorvane.Mul: Vec = Self");
    EXPECT_TRUE(SameValues(x, MakeVector(ComplexC, true)));
    Matrix m = MakeMatrix(2, 2, {1, -2, 3, 0});
    ExpectRaises<EKorvaneInvalidArgument>([&] { m = -m; }, "TDenseKorvane.Mul: Vec = Self");
    EXPECT_TRUE(SameValues(m, MakeMatrix(2, 2, {1, -2, 3, 0})));
    // Into another destination: X times -1.
    Matrix n = MakeMatrix(2, 2, {5, 5, 5, 5});
    // n already holds an object full of fives and is not an operand, so the two-operand product
    // can write there and has to replace all four values.
    n = -m;
    // In IEEE arithmetic 0 times -1 is negative zero, hence the -0.0 as the last expected element.
    EXPECT_TRUE(SameValues(n, MakeMatrix(2, 2, {-1, 2, -3, -0.0})));
}

// ---------------------------------------------------------------------------------
// Scalars

struct TScalarCase {
    // Op is the lazy operator with its scalar already bound, and Library is the call that must
    // give the same values on separate objects. As in the table of object operators, the
    // assignment in the test decides the destination.
    const char* Name;
    std::function<TFloatExpr<Vector>(const Vector&)> Op;
    std::function<void(TKorvane& R, const TKorvane& A)> Library;
};

// Sums and products with the scalar on the left use the same library call as those with it on the
// right, but x-v and x/v need SubFrom and DivideBy because the order counts. Division by a scalar
// is a product with the reciprocal: 1 / 2.5 = 0.4 is formed in double and converted to TSample
// afterwards. Dividing the samples directly could round differently.
const TScalarCase ScalarCases[] = {
    {"v+x", [](const Vector& v) { return v + X; }, [](TKorvane& R, const TKorvane& A) { R.Add(A, TSample(X)); }},
    {"x+v", [](const Vector& v) { return X + v; }, [](TKorvane& R, const TKorvane& A) { R.Add(A, TSample(X)); }},
    {"v-x", [](const Vector& v) { return v - X; }, [](TKorvane& R, const TKorvane& A) { R.Sub(A, TSample(X)); }},
    {"x-v", [](const Vector& v) { return X - v; }, [](TKorvane& R, const TKorvane& A) { R.SubFrom(TSample(X), A); }},
    {"v*x", [](const Vector& v) { return v * X; }, [](TKorvane& R, const TKorvane& A) { R.Mul(A, TSample(X)); }},
    {"x*v", [](const Vector& v) { return X * v; }, [](TKorvane& R, const TKorvane& A) { R.Mul(A, TSample(X)); }},
    {"v/x", [](const Vector& v) { return v / X; }, [](TKorvane& R, const TKorvane& A) { R.Mul(A, TSample(1 / X)); }},
    {"x/v", [](const Vector& v) { return X / v; }, [](TKorvane& R, const TKorvane& A) { R.DivideBy(TSample(X), A); }},
    {"v+z", [](const Vector& v) { return v + Z; }, [](TKorvane& R, const TKorvane& A) { R.Add(A, Z); }},
    {"z-v", [](const Vector& v) { return Z - v; }, [](TKorvane& R, const TKorvane& A) { R.SubFrom(Z, A); }},
    {"v-z", [](const Vector& v) { return v - Z; }, [](TKorvane& R, const TKorvane& A) { R.Sub(A, Z); }},
    {"z*v", [](const Vector& v) { return Z * v; }, [](TKorvane& R, const TKorvane& A) { R.Mul(A, Z); }},
    {"v/z", [](const Vector& v) { return v / Z; }, [](TKorvane& R, const TKorvane& A) { R.Mul(A, TSample(1) / Z); }},
    {"z/v", [](const Vector& v) { return Z / v; }, [](TKorvane& R, const TKorvane& A) { R.DivideBy(Z, A); }},
};

TEST_F(Operators, ScalarOperandsInPlaceAndIntoANewObject) {
    for (const TScalarCase& c : ScalarCases)
        for (bool complex : {false, true})
            for (bool inPlace : {false, true}) {
                SCOPED_TRACE(std::string(c.Name) + (complex ? " complex" : " real") + (inPlace ? " in place" : ""));
                const std::vector<double>& values = complex ? ComplexC : RealA;
                Vector v = MakeVector(values, complex), result;
                const TVec* object = &v.Object();
                // Assigning to v makes the operand the destination, and result then shares the
                // object of v. In the other branch v is left alone and the value goes to a new
                // object.
                if (inPlace)
                    result = v = c.Op(v);
                else
                    result = c.Op(v);
                // Checks both directions at once: in place the address must stay the same,
                // otherwise it must differ. It also holds for a real v with the complex Z, where
                // the object has to become complex without being exchanged for another.
                EXPECT_EQ(inPlace, &result.Object() == object);
                TVec source, expected;
                SetVector(source, values, complex);
                c.Library(expected, source);
                EXPECT_TRUE(SameValues(result, expected));
            }
}

TEST_F(Operators, ComplexScalarWithZeroImaginaryPartActsAsReal) {
    // A scalar of 2+0i must leave a real vector real, while 2+1i must make it complex. The
    // quotients use divisors with exact reciprocals, 1/4 = 0.25 and 1/(2i) = -0.5i, so the
    // products on the other side can be compared without a tolerance.
    const Vector v = MakeVector(RealA);
    const Vector plusReal = v + TCplx(2, 0), plusComplex = v + TCplx(2, 1);
    EXPECT_FALSE(plusReal.Complex());
    EXPECT_TRUE(SameValues(plusReal, Vector(v + 2.0)));
    EXPECT_TRUE(plusComplex.Complex());
    const Vector quarter = v / TCplx(4, 0);
    EXPECT_FALSE(quarter.Complex());
    EXPECT_TRUE(SameValues(quarter, Vector(v * 0.25)));
    const Vector byImaginary = v / TCplx(0, 2);
    EXPECT_TRUE(byImaginary.Complex());
    EXPECT_TRUE(SameValues(byImaginary, Vector(v * TCplx(0, -0.5))));

    const Matrix m = MakeMatrix(2, 2, {1, 2, 3, 4});
    // The conversion to Matrix evaluates the lazy sum, so that Complex() is asked of a finished
    // result. The same rule for a zero imaginary part is expected here as for vectors.
    EXPECT_FALSE(Matrix(m + TCplx(5, 0)).Complex());
    EXPECT_TRUE(Matrix(m + TCplx(5, 1)).Complex());
    EXPECT_TRUE(SameValues(Matrix(m / 4), MakeMatrix(2, 2, {0.25, 0.5, 0.75, 1})));
    EXPECT_TRUE(SameValues(Matrix(m / TCplx(0, 2)), Matrix(m * TCplx(0, -0.5))));
}

TEST_F(Operators, DivisionByADoubleMultipliesByItsReciprocal) {
    // 1/0.001 rounds to 1000 from the Double; from 0.001 rounded to a float first, in
    // float, it would be 999.99994.
    const Vector v = MakeVector({1, 2});
    EXPECT_TRUE(SameValues(Vector(v / 0.001), MakeVector({1000, 2000})));
    Vector w = MakeVector({1, 2});
    // The same rounding must hold when the quotient goes back into its operand, and for a matrix
    // below, so the reciprocal has to be formed in double on all three paths.
    w = w / 0.001;
    EXPECT_TRUE(SameValues(w, MakeVector({1000, 2000})));
    EXPECT_TRUE(SameValues(Matrix(MakeMatrix(1, 2, {1, 2}) / 0.001), MakeMatrix(1, 2, {1000, 2000})));
}

TEST_F(Operators, RealDestinationOnTheRightOfAComplexQuotient) {
    // y = x / y with a real y: the real reciprocal of y (1/0 = INF), then the real-times-
    // complex product with x.
    const std::vector<double> quotient{INF, INF, 0.5, -0.25, -6, -1};
    // The pairs are the real and imaginary parts of 1+1i, 2-1i and 3+0.5i. With y = 0, 4, -0.5 the
    // reciprocals are INF, 0.25 and -2. Scaling both parts gives (INF, INF), (0.5, -0.25) and (-6,
    // -1), the list above.
    const Vector x = MakeVector({1, 1, 2, -1, 3, 0.5}, true);
    Vector y = MakeVector({0, 4, -0.5});
    // The destination starts as a real vector of three elements and has to end as a complex one.
    // Its old values must be turned into reciprocals before the complex product replaces them.
    y = x / y;
    EXPECT_TRUE(SameValues(y, MakeVector(quotient, true)));
    const Matrix mx = MakeMatrix(1, 3, {1, 1, 2, -1, 3, 0.5}, true);
    Matrix my = MakeMatrix(1, 3, {0, 4, -0.5});
    my = mx / my;
    EXPECT_TRUE(SameValues(my, MakeMatrix(1, 3, quotient, true)));
}

TEST_F(Operators, DivisionByZeroGivesInfinitiesAndNaN) {
    const Vector v = MakeVector({1, -1, 0});
    // The reciprocal of 0.0 is INF, and the elements are multiplied by it: 1 gives INF, -1 gives
    // -INF, and 0 times INF is NaN. Nothing is raised, unlike the integer division by zero at the
    // end of the tests.
    const Vector q = v / 0.0;
    EXPECT_EQ(q[0], INF);
    EXPECT_EQ(q[1], -INF);
    EXPECT_TRUE(std::isnan(q[2]));
}

// ---------------------------------------------------------------------------------
// Matrix with vectors

TEST_F(Operators, MatrixTimesVectorKeepsTheMatrixShape) {
    const Matrix m = MakeMatrix(2, 3, {1, 2, 3, 4, 5, 6});
    // The vector has as many elements as the matrix, six, and is matched with it row by row: 1, 2,
    // 3 are doubled and 4, 5, 6 tripled. The product keeps the 2 by 3 shape whichever side the
    // vector is on.
    const Vector v = MakeVector({2, 2, 2, 3, 3, 3});
    for (const Matrix& product : {Matrix(m * v), Matrix(v * m)}) {
        EXPECT_EQ(product.Rows(), 2);
        EXPECT_EQ(product.Cols(), 3);
        EXPECT_TRUE(SameValues(product, MakeMatrix(2, 3, {2, 4, 6, 12, 15, 18})));
    }
    // Copying a wrapper shares its object, so the compound product below also changes the values
    // seen through m, although m is declared const. A caller who needs the old values has to make
    // a separate object first.
    Matrix inPlace = m;
    inPlace *= v;
    EXPECT_TRUE(SameValues(m, MakeMatrix(2, 3, {2, 4, 6, 12, 15, 18}))) << "the shared object computed in place";
    // Four elements cannot be paired with the six of the matrix, so the product is refused instead
    // of being cut short or repeated.
    ExpectRaises<EKorvaneInvalidArgument>([&] { Matrix r = m * MakeVector({1, 2, 3, 4}); },
                                          "Vec1.Length <> Vec2.Length");
}

TEST_F(Operators, LazyResultsFeedFurtherOperationsThroughPooledObjects) {
    const Vector a = MakeVector(RealA), b = MakeVector(RealB), c = MakeVector(RealB);
    const int used = VecUsed();
    Vector r;
    // The product a * b needs an object of its own before c can be added. Once the sum is stored,
    // that object must be back in the pool, so the count grows by one, for r alone.
    r = a * b + c;
    EXPECT_EQ(VecUsed(), used + 1) << "the intermediate went back to its pool";
    TVec ab, expected;
    ab.Mul(a.Object(), b.Object());
    expected.Add(ab, c.Object());
    EXPECT_TRUE(SameValues(r, expected));
}

// ---------------------------------------------------------------------------------
// VectorInt

struct TIntOperator {
    // The integer counterpart of TObjectOperator. One flag and one text are not enough here,
    // because the bitwise operators also refuse a destination that is just one of the operands;
    // the outcome is therefore listed for each destination.
    const char* Name;
    std::function<TIntExpr(const VectorInt&, const VectorInt&)> OnWrappers;
    std::function<TIntExpr(const VectorInt&, const TVecInt&)> WrapperThenObject;
    std::function<TIntExpr(const TVecInt&, const VectorInt&)> ObjectThenWrapper;
    std::function<void(TVecInt&, const TVecInt&, const TVecInt&)> Library;
    // What each destination (none, left, right, both) gives: the unaliased value (null),
    // or the refusal of a library form that gets the destination's object as its own
    // operand. + - * / have in-place forms (R op= other, and R op= Left for + and * into
    // the right operand; a - R goes through a temporary); a / R and the bitwise operators
    // use the two-operand forms.
    std::array<const char*, 4> Refusal;
};

// The refusals come last as variable arguments, so that four separate entries can pass through the
// macro into the braces of the array.
#define WAVEMIRE_INT_OPERATOR(Sym, LibraryCall, ...)                                            \
    TIntOperator {                                                                              \
        #Sym, [](const VectorInt& l, const VectorInt& r) { return l Sym r; },                  \
            [](const VectorInt& l, const TVecInt& r) { return l Sym r; },                       \
            [](const TVecInt& l, const VectorInt& r) { return l Sym r; },                       \
            [](TVecInt& R, const TVecInt& A, const TVecInt& B) { R.LibraryCall(A, B); }, {__VA_ARGS__} \
    }
// The four entries follow the order of TDest: none, left, right, both. Some texts name a different
// method from the operator, as with * refusing under the name Add; they are what the library
// raises and have to be matched as they are.
const TIntOperator IntOperators[] = {
    WAVEMIRE_INT_OPERATOR(+, Add, nullptr, nullptr, nullptr, "TVecInt.Add: Self = Src"),
    WAVEMIRE_INT_OPERATOR(-, Subtract, nullptr, nullptr, nullptr, "TVecInt.Subtract: Self = Src"),
    WAVEMIRE_INT_OPERATOR(*, Multiply, nullptr, nullptr, nullptr, "TVecInt.Add: Self = Src"),
    WAVEMIRE_INT_OPERATOR(/, Divide, nullptr, nullptr, "TVecInt.Divide: (Self = Src1) or (Self = Src2)",
                          "TVecInt.Divide: Self = Src"),
    WAVEMIRE_INT_OPERATOR(&, BinaryAnd, nullptr, "TVecInt.BinaryAnd: (Self = Src1) or (Self = Src2)",
                          "TVecInt.BinaryAnd: (Self = Src1) or (Self = Src2)",
                          "TVecInt.BinaryAnd: (Self = Src1) or (Self = Src2)"),
    WAVEMIRE_INT_OPERATOR(|, BinaryOr, nullptr, "TVecInt.BinaryOr: (Self = Src1) or (Self = Src2)",
                          "TVecInt.BinaryOr: (Self = Src1) or (Self = Src2)",
                          "TVecInt.BinaryOr: (Self = Src1) or (Self = Src2)"),
    WAVEMIRE_INT_OPERATOR(^, BinaryXor, nullptr, "TVecInt.BinaryXor: (Self = Src1) or (Self = Src2)",
                          "TVecInt.BinaryXor: (Self = Src1) or (Self = Src2)",
                          "TVecInt.BinaryXor: (Self = Src1) or (Self = Src2)"),
};
#undef WAVEMIRE_INT_OPERATOR

// The enumerator's value is the array index, so reordering TDest would attach the refusals to the
// wrong destinations. Null means that a value is expected and that the caller should compare it.
const char* RefusalFor(const TIntOperator& Op, TDest Dest) { return Op.Refusal[static_cast<size_t>(Dest)]; }

// Size comes first because it sets both the length and the integer width that the values are
// stored in. Each call gives a separate object, so the tests also use it to rebuild the original
// values for comparison.
VectorInt MakeInts(std::initializer_list<int32_t> Values, TIntPrecision Precision = prInt32) {
    VectorInt v;
    v.Size(static_cast<int>(Values.size()), Precision);
    v.SetIt(0, Values);
    return v;
}

// Fills a plain library vector in the way MakeInts fills a wrapper. The width has no default here,
// so the caller has to name the one used for the wrapper under test.
void FillInts(TVecInt& v, std::initializer_list<int32_t> Values, TIntPrecision Precision) {
    v.Size(static_cast<int>(Values.size()), Precision);
    v.SetIt(0, Values);
}

TEST_F(Operators, VectorIntDestinationsGiveTheUnaliasedValue) {
    struct TData {
        TIntPrecision Precision;
        std::initializer_list<int32_t> Left, Right;
    };
    // Saturating cases included: 16-bit sums beyond 32767, 8-bit differences below 0.
    const TData data[] = {{prInt32, {7, -12, 300, 2147483000, 9}, {3, 5, -7, 1000, 9}},
                          {prInt16, {30000, -20000, 12, 7, -9}, {30000, -20000, 5, 3, 2}},
                          {prInt8, {200, 10, 255, 7, 1}, {100, 20, 2, 3, 1}}};
    for (const TIntOperator& op : IntOperators)
        for (const TData& d : data)
            for (TDest dest : {TDest::None, TDest::Left, TDest::Right, TDest::Both}) {
                SCOPED_TRACE(std::string(op.Name) + " width " + std::to_string(d.Precision) + " " + DestName(dest));
                const auto& right = dest == TDest::Both ? d.Left : d.Right;
                VectorInt l = MakeInts(d.Left, d.Precision), r = MakeInts(right, d.Precision), result;
                // The assignment is kept in a lambda so that the same code can run under
                // ExpectRaises when a refusal is listed, or directly when a value is expected.
                auto evaluate = [&] {
                    switch (dest) {
                        case TDest::None: result = op.OnWrappers(l, r); break;
                        case TDest::Left: result = l = op.OnWrappers(l, r); break;
                        case TDest::Right: result = r = op.OnWrappers(l, r); break;
                        case TDest::Both: result = l = op.OnWrappers(l, l); break;
                    }
                };
                if (const char* refusal = RefusalFor(op, dest)) {
                    ExpectRaises<EKorvaneInvalidArgument>(evaluate, refusal);
                    // A refusal must come before anything is written, so both operands are
                    // compared with freshly built copies of their first values.
                    EXPECT_TRUE(l.Object().IsEqual(MakeInts(d.Left, d.Precision).Object()));
                    EXPECT_TRUE(r.Object().IsEqual(MakeInts(right, d.Precision).Object()));
                    continue;
                }
                evaluate();
                TVecInt a, b, expected;
                FillInts(a, d.Left, d.Precision);
                FillInts(b, right, d.Precision);
                op.Library(expected, a, b);
                EXPECT_TRUE(result.Object().IsEqual(expected));
            }
}

TEST_F(Operators, VectorIntDifferenceIntoTheRightOperandRefusesAsItsAdditionStep) {
    // a = b - a is a negation of a, then a + b: unequal lengths or widths are that
    // addition's refusals, and a keeps its values.
    const struct {
        std::initializer_list<int32_t> Right;
        TIntPrecision Precision;
        const char* Refusal;
    } cases[] = {{{1, 2}, prInt32, "TVecInt.Add: Src.Length <> Length"},
                 {{1, 2, 3}, prInt16, "TVecInt.IntPrecision value does not match!"}};
    for (const auto& c : cases) {
        // b has three 32-bit values. The first case gives a just two elements, the second gives it
        // three elements of 16 bits, so each case breaks one condition of the addition.
        const VectorInt b = MakeInts({7, 8, 9});
        VectorInt a = MakeInts(c.Right, c.Precision);
        ExpectRaises<EKorvaneInvalidArgument>([&] { a = b - a; }, c.Refusal);
        // The negation is the first step, so this shows that a refused addition does not leave it
        // behind: a must still read 1, 2 and not -1, -2.
        EXPECT_TRUE(a.Object().IsEqual(MakeInts(c.Right, c.Precision).Object()));
    }
}

TEST_F(Operators, VectorIntWithLibraryOperands) {
    for (const TIntOperator& op : IntOperators) {
        SCOPED_TRACE(op.Name);
        TVecInt library, a, expected, original;
        FillInts(library, {3, 5, -7, 2}, prInt32);
        FillInts(original, {3, 5, -7, 2}, prInt32);
        FillInts(a, {12, -4, 21, 8}, prInt32);
        VectorInt w = MakeInts({12, -4, 21, 8});
        // expected is used twice. It holds a op library until both checks of the wrapper on the
        // left are done, and is then computed again with the operands exchanged.
        op.Library(expected, a, library);
        EXPECT_TRUE(VectorInt(op.WrapperThenObject(w, library)).Object().IsEqual(expected));
        // The wrapper as the destination, on the left and on the right.
        if (const char* refusal = RefusalFor(op, TDest::Left))
            ExpectRaises<EKorvaneInvalidArgument>([&] { w = op.WrapperThenObject(w, library); }, refusal);
        else
            EXPECT_TRUE((w = op.WrapperThenObject(w, library)).Object().IsEqual(expected));
        op.Library(expected, library, a);
        // A second wrapper is needed because w may already hold the result of the left-hand case.
        // It starts from the same values as a, which the new expected value was computed from.
        VectorInt w2 = MakeInts({12, -4, 21, 8});
        if (const char* refusal = RefusalFor(op, TDest::Right))
            ExpectRaises<EKorvaneInvalidArgument>([&] { w2 = op.ObjectThenWrapper(library, w2); }, refusal);
        else
            EXPECT_TRUE((w2 = op.ObjectThenWrapper(library, w2)).Object().IsEqual(expected));
        EXPECT_TRUE(library.IsEqual(original));
    }
}

TEST_F(Operators, VectorIntScalarsShiftsAndNegation) {
    struct TCase {
        const char* Name;
        std::function<TIntExpr(const VectorInt&)> Op;
        std::function<void(TVecInt&, const TVecInt&)> Library;
        // Into the operand's own object: the scalar arithmetic runs in place; unary minus,
        // not and the shifts have only the two-operand forms, which refuse it (the
        // library's texts; its shifts name Divide).
        const char* InPlaceRefusal;
    };
    // A negative shift count is expected to act like its absolute value in the same direction: v
    // << -2 is compared with a left shift by 2, not with a right shift. Unary minus is compared
    // with a product with -1.
    const TCase cases[] = {
        {"v+3", [](const VectorInt& v) { return v + 3; }, [](TVecInt& R, const TVecInt& A) { R.Add(A, 3); }, nullptr},
        {"3+v", [](const VectorInt& v) { return 3 + v; }, [](TVecInt& R, const TVecInt& A) { R.Add(A, 3); }, nullptr},
        {"v-3", [](const VectorInt& v) { return v - 3; }, [](TVecInt& R, const TVecInt& A) { R.Subtract(A, 3); }, nullptr},
        {"3-v", [](const VectorInt& v) { return 3 - v; }, [](TVecInt& R, const TVecInt& A) { R.SubtractFrom(3, A); },
         nullptr},
        {"v*3", [](const VectorInt& v) { return v * 3; }, [](TVecInt& R, const TVecInt& A) { R.Multiply(A, 3); }, nullptr},
        {"v/3", [](const VectorInt& v) { return v / 3; }, [](TVecInt& R, const TVecInt& A) { R.Divide(A, 3); }, nullptr},
        {"100/v", [](const VectorInt& v) { return 100 / v; }, [](TVecInt& R, const TVecInt& A) { R.DivideBy(100, A); },
         nullptr},
        {"-v", [](const VectorInt& v) { return -v; }, [](TVecInt& R, const TVecInt& A) { R.Multiply(A, -1); },
         "TVecInt.Add: Src = Self"},
        {"~v", [](const VectorInt& v) { return ~v; }, [](TVecInt& R, const TVecInt& A) { R.BinaryNot(A); },
         "TVecInt.BinaryNot: Self = Src"},
        {"v<<2", [](const VectorInt& v) { return v << 2; }, [](TVecInt& R, const TVecInt& A) { R.BitShiftLeft(A, 2); },
         "TVecInt.Divide: Src = Self"},
        {"v<<-2", [](const VectorInt& v) { return v << -2; }, [](TVecInt& R, const TVecInt& A) { R.BitShiftLeft(A, 2); },
         "TVecInt.Divide: Src = Self"},
        {"v>>3", [](const VectorInt& v) { return v >> 3; }, [](TVecInt& R, const TVecInt& A) { R.BitShiftRight(A, 3); },
         "TVecInt.Divide: Src = Self"},
        {"v>>-3", [](const VectorInt& v) { return v >> -3; },
         [](TVecInt& R, const TVecInt& A) { R.BitShiftRight(A, 3); }, "TVecInt.Divide: Src = Self"},
    };
    for (const TCase& c : cases)
        for (TIntPrecision precision : {prInt32, prInt16, prInt8})
            for (bool inPlace : {false, true}) {
                SCOPED_TRACE(std::string(c.Name) + " width " + std::to_string(precision) + (inPlace ? " in place" : ""));
                // The values contain no zero because one case divides 100 by them. 250 times 3 is
                // 750, beyond what 8 bits can hold, so the narrow width is also tried outside its
                // range.
                VectorInt v = MakeInts({40, 7, 100, 1, 250}, precision), result;
                if (inPlace && c.InPlaceRefusal) {
                    // The two-operand forms must refuse their own operand at all three widths and
                    // leave v as it was. The same operators still run in the pass that is not in
                    // place, where the result has its own object.
                    ExpectRaises<EKorvaneInvalidArgument>([&] { v = c.Op(v); }, c.InPlaceRefusal);
                    EXPECT_TRUE(v.Object().IsEqual(MakeInts({40, 7, 100, 1, 250}, precision).Object()));
                    continue;
                }
                if (inPlace)
                    result = v = c.Op(v);
                else
                    result = c.Op(v);
                TVecInt source, expected;
                FillInts(source, {40, 7, 100, 1, 250}, precision);
                c.Library(expected, source);
                EXPECT_TRUE(result.Object().IsEqual(expected));
            }
    // The library saturates: 30000 + 30000 in 16 bits.
    EXPECT_EQ(VectorInt(MakeInts({30000}, prInt16) + MakeInts({30000}, prInt16)).Object().First(), 32767);
    // The count -4 shifts left by 4, so 1 becomes 16. This states the rule as a plain number,
    // independent of the library call in the table.
    EXPECT_EQ(VectorInt(MakeInts({1}) << -4).Object().First(), 16);
    // Integers have no infinity to return, so a zero divisor raises EDivByZero, where the floating
    // vectors give INF or NaN.
    ExpectRaises<EDivByZero>([] { VectorInt r = MakeInts({1, 2}) / 0; }, "Division by zero");
}

}  // namespace

}  // namespace test_operators
}  // namespace
