// Element-wise arithmetic of vectors and matrices: every form and real/complex mix against
// numpy (tools/numeric/vector/arith_reference.py), the sizing and complex-flag rules, thresholded
// division, and the argument checks with their messages.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/core/controller.h"
#include "numeric/kernels/arith.h"
#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/support/arith_test_support.h"
#include "tests/support/four_forms.h"

namespace {
namespace test_arith {

using namespace arith_test;

namespace {

// Written over a target before a range call, so that an element outside the range can be seen to
// have kept its value.
constexpr TSample Pad = 9;

// Builds the row key from two letters: Input('c', 'a') looks up "input ca". The std::string is
// needed because adding a char to a literal would move the pointer instead of appending.
const TRow& Input(char Kind, char Which) { return Row(std::string("input ") + Kind + Which); }

// One operation in its four call shapes, so a single test body can drive them all. Name is also
// the start of the reference row key, as in "Add rc", so renaming an entry detaches it from its
// expected values.
struct TVecOp {
    std::string Name;
    std::function<void(TKorvane&, const TKorvane&)> InPlace;
    std::function<void(TKorvane&, const TKorvane&, const TKorvane&)> Pair;
    // The integers are the operand's start, the target's start and the length, in that order.
    std::function<void(TKorvane&, const TKorvane&, int, int, int)> Range;
    // Here the two operand starts come first, then the target's start and the length.
    std::function<void(TKorvane&, const TKorvane&, const TKorvane&, int, int, int, int)> PairRange;
};

// The table is built on the first call and lives until the program ends, so callers may hold
// references into it. The lambdas are needed to pick one overload each; the ranged form of Div is
// reached through DivideVec.
const std::vector<TVecOp>& VecOps() {
    static const std::vector<TVecOp> ops = {
        {"Add", [](TKorvane& s, const TKorvane& v) { s.Add(v); },
         [](TKorvane& s, const TKorvane& a, const TKorvane& b) { s.Add(a, b); },
         [](TKorvane& s, const TKorvane& v, int vi, int i, int n) { s.Add(v, vi, i, n); },
         [](TKorvane& s, const TKorvane& a, const TKorvane& b, int ai, int bi, int i, int n) {
             s.Add(a, b, ai, bi, i, n);
         }},
        {"Sub", [](TKorvane& s, const TKorvane& v) { s.Sub(v); },
         [](TKorvane& s, const TKorvane& a, const TKorvane& b) { s.Sub(a, b); },
         [](TKorvane& s, const TKorvane& v, int vi, int i, int n) { s.Sub(v, vi, i, n); },
         [](TKorvane& s, const TKorvane& a, const TKorvane& b, int ai, int bi, int i, int n) {
             s.Sub(a, b, ai, bi, i, n);
         }},
        {"Mul", [](TKorvane& s, const TKorvane& v) { s.Mul(v); },
         [](TKorvane& s, const TKorvane& a, const TKorvane& b) { s.Mul(a, b); },
         [](TKorvane& s, const TKorvane& v, int vi, int i, int n) { s.Mul(v, vi, i, n); },
         [](TKorvane& s, const TKorvane& a, const TKorvane& b, int ai, int bi, int i, int n) {
             s.Mul(a, b, ai, bi, i, n);
         }},
        {"Div", [](TKorvane& s, const TKorvane& v) { s.Divide(v); },
         [](TKorvane& s, const TKorvane& a, const TKorvane& b) { s.Divide(a, b); },
         [](TKorvane& s, const TKorvane& v, int vi, int i, int n) { s.DivideVec(v, vi, i, n); },
         [](TKorvane& s, const TKorvane& a, const TKorvane& b, int ai, int bi, int i, int n) {
             s.Divide(a, b, ai, bi, i, n);
         }},
    };
    return ops;
}

// The value operations of the table with a real or complex value.
template <class V>
void ValueOp(const std::string& Op, TKorvane& S, V Value) {
    // The operation is chosen by name at run time, the overload by V at compile time. An unknown
    // name matches no branch and leaves S as it was, so the error would only surface in the
    // comparison that follows.
    if (Op == "AddValue") S.Add(Value);
    if (Op == "MulValue") S.Mul(Value);
    if (Op == "SubFromValue") S.SubFrom(Value);
    if (Op == "DivideByValue") S.DivideBy(Value);
}
// Ranged in-place form: Len elements of S from Index on are combined with Value.
template <class V>
void ValueOp(const std::string& Op, TKorvane& S, V Value, int Index, int Len) {
    if (Op == "AddValue") S.Add(Value, Index, Len);
    if (Op == "MulValue") S.Mul(Value, Index, Len);
    if (Op == "SubFromValue") S.SubFrom(Value, Index, Len);
    if (Op == "DivideByValue") S.DivideBy(Value, Index, Len);
}
// Builds S from Vec and a value. SubFrom and DivideBy take the value first, matching the order of
// Value - x and Value / x.
template <class V>
void ValueOpFrom(const std::string& Op, TKorvane& S, const TKorvane& Vec, V Value) {
    if (Op == "AddValue") S.Add(Vec, Value);
    if (Op == "MulValue") S.Mul(Vec, Value);
    if (Op == "SubFromValue") S.SubFrom(Value, Vec);
    if (Op == "DivideByValue") S.DivideBy(Value, Vec);
}
// Ranged form with separate starts: VecIndex counts in the source, Index in the target.
template <class V>
void ValueOpFrom(const std::string& Op, TKorvane& S, const TKorvane& Vec, V Value, int VecIndex, int Index, int Len) {
    if (Op == "AddValue") S.Add(Vec, Value, VecIndex, Index, Len);
    if (Op == "MulValue") S.Mul(Vec, Value, VecIndex, Index, Len);
    if (Op == "SubFromValue") S.SubFrom(Value, Vec, VecIndex, Index, Len);
    if (Op == "DivideByValue") S.DivideBy(Value, Vec, VecIndex, Index, Len);
}

// Copies the elements out as reals so that whole vectors can be compared in one expectation; the
// tests here call it on real vectors.
std::vector<TSample> ValuesOf(const TVec& v) { return std::vector<TSample>(v.Values(), v.Values() + v.Length()); }

// Number of vectors currently taken from the pool, read before and after a test to find
// temporaries that were not given back.
int VecPoolInUse() { return Controller().Pool(0).Vec->CacheUsed(); }

}  // namespace

// ---------------------------------------------------------------------------------
// Against numpy

TEST(ArithOracle, VectorOperationsInEveryFormAndMix) {
    // The count is compared with this starting value rather than with zero, since vectors may
    // already be in use when the test starts.
    const int poolInUse = VecPoolInUse();
    for (const TVecOp& op : VecOps())
        for (char ka : {'r', 'c'})
            for (char kb : {'r', 'c'}) {
                const TRow& rowA = Input(ka, 'a');
                const TRow& rowB = Input(kb, 'b');
                // The first letter is the kind of the first operand, the second that of the
                // second: "Sub rc" is real minus complex.
                const TRow& expected = Row(op.Name + " " + ka + kb);
                const int n = rowA.Count;
                const std::string what = op.Name + " " + ka + kb;
                TVec a, b, paddedA, paddedB;
                Fill(a, rowA);
                Fill(b, rowB);
                // The last two arguments are the pads before and after the data. The operands get
                // different front pads, 1 and 2, so a call that mixed up the two start indices
                // would read the wrong elements.
                FillPadded(paddedA, rowA, 1, 2);
                FillPadded(paddedB, rowB, 2, 0);

                TVec pair;
                pair.Size(3, true);  // sizing replaces length and kind
                op.Pair(pair, a, b);
                ExpectMatches(pair, expected, 0, what + " (Vec1, Vec2)");

                TVec inPlace;
                // The in-place form reads its first operand from the target, so the target has to
                // start as a copy of row a.
                Fill(inPlace, rowA);
                op.InPlace(inPlace, b);
                ExpectMatches(inPlace, expected, 0, what + " (Vec)");

                TVec range;
                FillPadded(range, rowA, 1, 2);
                // Reads b from 2, past its front pad, and updates the n elements of the target
                // from 1 on.
                op.Range(range, paddedB, 2, 1, n);
                ExpectMatches(range, expected, 1, what + " (Vec, VecIndex, Index, Len)");
                ExpectPads(range, 1, 2, what + " (Vec, VecIndex, Index, Len)");
                // The back pad is dropped because -1 runs to the end: the length is 1 + n, so
                // starting at 1 leaves exactly n elements, as many as the reference row has.
                FillPadded(range, rowA, 1, 0);
                op.Range(range, paddedB, 2, 1, -1);  // to the end of Self
                ExpectMatches(range, expected, 1, what + " (Vec, VecIndex, Index, -1)");

                TVec pairRange;
                // The target starts real in each mix. When an operand is complex it has to be
                // converted, and the pads must survive that conversion as well.
                pairRange.Size(n + 2, false);
                for (int i = 0; i < n + 2; ++i) pairRange.Values()[i] = Pad;
                // The starts 1 and 2 skip the pads of the two operands; the result goes to 1
                // through n, leaving one pad at each end.
                op.PairRange(pairRange, paddedA, paddedB, 1, 2, 1, n);
                ExpectMatches(pairRange, expected, 1, what + " (Vec1, Vec2, ..., Len)");
                ExpectPads(pairRange, 1, 1, what + " (Vec1, Vec2, ..., Len)");
            }
    // Checked after the loops, when the vectors declared inside them have been destroyed, so what
    // is left over the starting count was kept by the operations.
    EXPECT_EQ(VecPoolInUse(), poolInUse) << "temporaries not returned";
}

TEST(ArithOracle, RealResultIntoComplexRangeIsStoredWithZeroImaginaryParts) {
    for (const TVecOp& op : VecOps()) {
        const TRow& expected = Row(op.Name + " rr");
        const int n = expected.Count;
        TVec a, b, self;
        Fill(a, Input('r', 'a'));
        Fill(b, Input('r', 'b'));
        // The reverse of the usual conversion: the operands are real and the target is already
        // complex, so it must stay complex rather than take the kind of the result.
        self.Size(n + 2, true);
        // The imaginary part of 1 makes a stale value visible: a call that wrote only real parts
        // would leave it behind in the range.
        for (int i = 0; i < n + 2; ++i) self.CValues()[i] = TCplx(Pad, 1);
        op.PairRange(self, a, b, 0, 0, 1, n);
        ASSERT_TRUE(self.Complex());
        // The neighbours on both sides must keep both of their parts.
        EXPECT_TRUE(self.CValues()[0] == TCplx(Pad, 1));
        EXPECT_TRUE(self.CValues()[n + 1] == TCplx(Pad, 1));
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(OracleClose(self.CValues()[1 + i].Re, expected.Values[i], TPrecisionTraits::Tolerance))
                << op.Name << " element " << i;
            // Exact comparison, because the zero is stored and not computed.
            EXPECT_EQ(self.CValues()[1 + i].Im, 0) << op.Name << " element " << i;
        }
    }
}

TEST(ArithOracle, ValueOperationsInEveryFormAndMix) {
    const TSample realValue = static_cast<TSample>(Row("input value_r").Values[0]);
    const TCplx cplxValue = Row("input value_c").At(0);
    for (std::string op : {"AddValue", "MulValue", "SubFromValue", "DivideByValue"})
        for (char kd : {'r', 'c'})
            for (char kv : {'r', 'c'}) {
                const TRow& data = Input(kd, 'a');
                // Here the second letter is the kind of the value: "MulValue cr" is complex data
                // times a real value.
                const TRow& expected = Row(op + " " + kd + kv);
                const int n = data.Count;
                const std::string what = op + " " + kd + kv;
                // A generic lambda is compiled once for a real and once for a complex argument, so
                // each run reaches the overloads for that type.
                auto run = [&](auto value) {
                    TVec self, src;
                    Fill(self, data);
                    ValueOp(op, self, value);
                    ExpectMatches(self, expected, 0, what + " (Value)");

                    FillPadded(self, data, 1, 1);
                    ValueOp(op, self, value, 1, n);
                    ExpectMatches(self, expected, 1, what + " (Value, Index, Len)");
                    ExpectPads(self, 1, 1, what + " (Value, Index, Len)");

                    Fill(src, data);
                    // A wrong length and a wrong kind are set on purpose: the form that takes a
                    // source vector has to replace both.
                    self.Size(2, true);
                    ValueOpFrom(op, self, src, value);
                    ExpectMatches(self, expected, 0, what + " (Vec, Value)");

                    // The source data begins at 2 and the target range at 1, so swapping VecIndex
                    // and Index would show up.
                    FillPadded(src, data, 2, 0);
                    self.Size(n + 2, false);
                    for (int i = 0; i < n + 2; ++i) self.Values()[i] = Pad;
                    ValueOpFrom(op, self, src, value, 2, 1, n);
                    ExpectMatches(self, expected, 1, what + " (Vec, Value, VecIndex, Index, Len)");
                    ExpectPads(self, 1, 1, what + " (Vec, Value, VecIndex, Index, Len)");
                };
                // An if is used rather than a conditional expression, which would bring both
                // values to one common type and so bypass the real overloads.
                if (kv == 'r')
                    run(realValue);
                else
                    run(cplxValue);
            }
}

TEST(ArithOracle, SubtractingAValueIsAddingItsNegation) {
    TVec a, self;
    Fill(a, Input('c', 'a'));
    Fill(self, Input('c', 'a'));
    // Both parts change sign: subtracting 1.5 - 0.25i has to equal adding -1.5 + 0.25i, with no
    // tolerance.
    self.Sub(TCplx(1.5, -0.25));
    for (int i = 0; i < a.Length(); ++i) EXPECT_TRUE(self.CValues()[i] == a.CValues()[i] + TCplx(-1.5, 0.25));
    // This form rebuilds self from a, so the earlier subtraction leaves no trace and the elements
    // are a - 2.
    self.Sub(a, TSample(2));
    for (int i = 0; i < a.Length(); ++i) EXPECT_TRUE(self.CValues()[i] == a.CValues()[i] - TSample(2));
    // Covers elements 1 and 2 only. Element 1 goes from a - 2 to a - 3, while element 3 stays at a
    // - 2.
    self.Sub(TSample(1), 1, 2);
    EXPECT_TRUE(self.CValues()[1] == a.CValues()[1] - TSample(3));
    EXPECT_TRUE(self.CValues()[3] == a.CValues()[3] - TSample(2));
    // The calls chain on the same vector. Element 0 was outside the range above, so it goes from a
    // - 2 to a + 1 and is then doubled.
    self.Offset(TSample(3)).Scale(TSample(2));
    EXPECT_TRUE(self.CValues()[0] == (a.CValues()[0] + TSample(1)) * TSample(2));
}

// ---------------------------------------------------------------------------------
// Sizing and the complex flag

TEST(ArithForms, EmptyOperationsStillTurnSelfComplex) {
    TVec self, vec;
    // A vector without elements still has a kind, and that kind alone must carry over to the
    // target.
    vec.Size(0, true);
    self.Add(vec);
    EXPECT_EQ(self.Length(), 0);
    EXPECT_TRUE(self.Complex());

    TVec other;
    // With no elements to change, a real value must leave the kind alone, while the complex value
    // below must still switch it.
    other.Add(TSample(1));
    EXPECT_FALSE(other.Complex());
    other.Add(TCplx(1, 1));
    EXPECT_TRUE(other.Complex());
    EXPECT_EQ(other.Length(), 0);

    // Len = -1 at Index = Length computes nothing, yet turns a real Self complex.
    TVec x, c;
    x.Size(3);
    x.Values()[0] = 1, x.Values()[1] = 2, x.Values()[2] = 3;
    c.Size(5, true);
    // The length resolves to 3 - 3 = 0. A start equal to the length is accepted; only a start
    // beyond it is a range error.
    x.Mul(c, 0, 3, -1);
    ASSERT_TRUE(x.Complex());
    EXPECT_EQ(x.Length(), 3);
    // The old values survive the conversion and gain a zero imaginary part.
    EXPECT_TRUE(x.CValues()[2] == TCplx(3, 0));

    // Two-operand forms with empty operands size Self to 0.
    TVec y, e1, e2;
    y.Size(4);
    e2.Size(0, true);
    // The first operand is real and the second complex, so one complex operand is enough to make
    // the empty result complex.
    y.Divide(e1, e2);
    EXPECT_EQ(y.Length(), 0);
    EXPECT_TRUE(y.Complex());
}

TEST(ArithForms, RangeFormTurnsTheWholeRealSelfComplex) {
    TVec self, vec;
    self.Size(4);
    for (int i = 0; i < 4; ++i) self.Values()[i] = TSample(i + 1);
    vec.Size(1, true);
    vec.CValues()[0] = TCplx(0, 1);
    // Adds i to element 2 alone, giving 3 + i. A vector has one kind for its whole storage, so the
    // other three elements are converted too, with their values kept.
    self.Add(vec, 0, 2, 1);
    ASSERT_TRUE(self.Complex());
    ASSERT_EQ(self.Length(), 4);
    const std::vector<TCplx> want = {{1, 0}, {2, 0}, {3, 1}, {4, 0}};
    EXPECT_TRUE(Elements(self) == want);
}

TEST(ArithForms, RealValueOnComplexData) {
    TVec v;
    v.Size(1, true);
    v.CValues()[0] = TCplx(1, 2);
    v.Add(TSample(2));  // only the real part
    EXPECT_TRUE(v.CValues()[0] == TCplx(3, 2));
    v.Mul(TSample(2));  // both parts
    EXPECT_TRUE(v.CValues()[0] == TCplx(6, 4));
    // The value minus the element: 1 - (6 + 4i) = -5 - 4i, so the imaginary part is negated
    // although the value is real.
    v.SubFrom(TSample(1));
    EXPECT_TRUE(v.CValues()[0] == TCplx(-5, -4));

    // A real result written by a range form into complex data: (x, 0).
    TVec r, c;
    r.Size(2);
    r.Values()[0] = 3, r.Values()[1] = 4;
    c.Size(2, true);
    c.CValues()[0] = TCplx(7, 7), c.CValues()[1] = TCplx(7, 7);
    // Unlike the in-place additions above, this form overwrites: 3 + 1 and 4 + 1 replace the
    // sevens in the real parts, and the imaginary parts become 0 instead of staying 7.
    c.Add(r, TSample(1), 0, 0, 2);
    EXPECT_TRUE(Elements(c) == (std::vector<TCplx>{{4, 0}, {5, 0}}));
}

TEST(ArithForms, TwoOperandFormsTakeAMatrixOperandsShape) {
    TRix self, m23;
    TVec v6a, v6b;
    m23.Size(2, 3);
    v6a.Size(6);
    v6b.Size(6);
    for (int i = 0; i < 6; ++i) {
        m23.Values()[i] = TSample(i);
        v6a.Values()[i] = TSample(2);
        v6b.Values()[i] = TSample(i + 1);
    }
    TRix m32;
    m32.Size(3, 2);
    for (int i = 0; i < 6; ++i) m32.Values()[i] = TSample(10 * i);

    // Starts with the right number of elements but another shape, so it is the shape that has to
    // change below.
    self.Size(1, 6);
    self.Mul(v6a, m32);  // a vector Vec1 and a matrix Vec2: Vec2's shape
    EXPECT_EQ(self.Rows(), 3);
    EXPECT_EQ(self.Cols(), 2);
    // Last element: 2 * 50 = 100.
    EXPECT_EQ(self.Values()[5], 100);
    // On a TRix with two TRix operands Mul is the matrix product; the element-wise form
    // is reached through the shared interface.
    static_cast<TKorvane&>(self).Mul(m23, m32);  // a matrix Vec1: Vec1's shape
    EXPECT_EQ(self.Rows(), 2);
    EXPECT_EQ(self.Cols(), 3);
    // Last element: 5 * 50 = 250. The element-wise product only needs equal element counts, so a
    // 2x3 and a 3x2 operand are accepted.
    EXPECT_EQ(self.Values()[5], 250);
    self.Mul(v6a, v6b);  // two vectors: the matrix keeps its shape, Vec2's length
    EXPECT_EQ(self.Rows(), 2);
    // Last element: 2 * 6 = 12.
    EXPECT_EQ(self.Values()[5], 12);

    TVec vec;
    // A plain vector has no shape to take over, so only the element count 2 * 3 = 6 reaches it.
    vec.Mul(m23, v6b);
    EXPECT_EQ(vec.Length(), 6);

    TVec v5;
    // With two vector operands the matrix has to keep its shape, and 5 elements cannot fill its
    // 2x3 layout, so the call must raise.
    v5.Size(5);
    ExpectRaises<EKorvaneInvalidArgument>(
        [&] { self.Add(v5, v5); }, "TKorvane.Size: Initializing matrix with vector having different length!");
}

TEST(ArithForms, MatrixArithmeticKeepsTheShape) {
    TRix a, b;
    a.Size(2, 2);
    b.Size(2, 2, true);
    for (int i = 0; i < 4; ++i) {
        a.Values()[i] = TSample(i + 1);
        b.CValues()[i] = TCplx(0, TSample(i));
    }
    TRix c;
    c.Size(2, 2);
    for (int i = 0; i < 4; ++i) c.Values()[i] = 2;
    // Element-wise doubling: a becomes 2, 4, 6, 8.
    a.MulElem(c);
    EXPECT_EQ(a.Values()[3], 8);
    // The range counts through the elements as one sequence, here 1 and 2, which lie in different
    // rows and columns. They become 4 + i and 6 + 2i.
    a.Add(b, 1, 1, 2);  // turns the matrix complex, shape kept
    ASSERT_TRUE(a.Complex());
    EXPECT_EQ(a.Rows(), 2);
    EXPECT_EQ(a.Cols(), 2);
    // Outside the range the value is only converted to complex, not changed.
    EXPECT_TRUE(a.CValues()[0] == TCplx(2, 0));
    EXPECT_TRUE(a.CValues()[1] == TCplx(4, 1));
    EXPECT_TRUE(a.CValues()[2] == TCplx(6, 2));
}

TEST(ArithForms, WindowsChangeOnlyTheirElements) {
    TVec base, window, ones;
    base.Size(6);
    for (int i = 0; i < 6; ++i) base.Values()[i] = TSample(i);
    ones.Size(2);
    ones.Values()[0] = ones.Values()[1] = 10;
    // The window refers to the storage of base, elements 2 and 3, so what is written through it
    // shows up in base.
    window.SetSubRange(base, 2, 2);
    // (2 + 10) * 2 = 24 and (3 + 10) * 2 = 26; the chained call works on the same window.
    window.Add(ones).Mul(TSample(2));
    EXPECT_EQ(ValuesOf(base), (std::vector<TSample>{0, 1, 24, 26, 4, 5}));
}

// ---------------------------------------------------------------------------------
// Division

TEST(ArithDivision, DivisionByZeroGivesInfinitiesWithoutRaising) {
    TVec num, den;
    num.Size(3);
    den.Size(3);
    num.Values()[0] = 1, num.Values()[1] = -1, num.Values()[2] = 0;
    den.Values()[0] = den.Values()[1] = den.Values()[2] = 0;
    num.Divide(den);
    EXPECT_EQ(num.Values()[0], INF);
    EXPECT_EQ(num.Values()[1], -INF);
    // 0 / 0 has no limit to take a sign from, so it gives NaN, which needs isnan because it
    // compares unequal to itself.
    EXPECT_TRUE(std::isnan(num.Values()[2]));

    TVec r;
    r.Size(2);
    r.Values()[0] = 4, r.Values()[1] = -0.5;
    // Divides the value by each element, so 1 gives the reciprocals: 1 / 4 = 0.25 and 1 / -0.5 =
    // -2.
    r.DivideBy(TSample(1));
    EXPECT_EQ(ValuesOf(r), (std::vector<TSample>{0.25, -2}));
    TVec src;
    Fill(src, Input('r', 'b'));
    // The source form resizes r from its 2 elements to the length of src and must leave src itself
    // unchanged, which the last line checks.
    r.DivideBy(TSample(2), src);
    EXPECT_EQ(r.Length(), src.Length());
    EXPECT_EQ(r.Values()[0], TSample(2) / TSample(0.75));
    EXPECT_EQ(src.Values()[0], TSample(0.75));
}

// With threshold 0.2 the divisors 0 and 0.125 (elements 3 and 7, real and complex) are
// raised to 0.2; every other quotient is the plain one.
TEST(ArithDivision, ThresholdedDivisionInEveryFormAndMix) {
    const TSample threshold = 0.2;
    for (char ka : {'r', 'c'})
        for (char kb : {'r', 'c'}) {
            const TRow& rowA = Input(ka, 'a');
            const TRow& rowB = Input(kb, 'b');
            // Taken as a copy, not a reference, because two quotients are edited below and the
            // stored row serves other tests as well.
            TRow expected = Row(std::string("Div ") + ka + kb);
            for (int i : {3, 7}) {
                // Dividing by the raised divisor 0.2 is multiplying by 5.
                const TCplx q = rowA.At(i) * TSample(5);
                if (expected.Complex) {
                    // Complex rows store real and imaginary parts in turn, so element 3 sits at
                    // positions 6 and 7.
                    expected.Values[2 * i] = q.Re;
                    expected.Values[2 * i + 1] = q.Im;
                } else {
                    expected.Values[i] = q.Re;
                }
            }
            const int n = rowA.Count;
            const std::string what = std::string("thresholded ") + ka + kb;
            TVec a, b, self;
            Fill(a, rowA);
            Fill(b, rowB);

            Fill(self, rowA);
            self.Divide(b, threshold);
            ExpectMatches(self, expected, 0, what + " (Vec, Threshold)");

            // self still holds the previous result; the two-operand form must take nothing from
            // it.
            self.Divide(a, b, threshold);
            ExpectMatches(self, expected, 0, what + " (Vec1, Vec2, Threshold)");

            FillPadded(self, rowA, 1, 1);
            // The argument order is threshold, start in b, start in self, length. b has no pad, so
            // its start is 0 while the target's is 1.
            self.Divide(b, threshold, 0, 1, n);
            ExpectMatches(self, expected, 1, what + " (Vec, Threshold, VecIndex, Index, Len)");
            ExpectPads(self, 1, 1, what);

            self.Size(n + 2, false);
            for (int i = 0; i < n + 2; ++i) self.Values()[i] = Pad;
            self.Divide(a, b, threshold, 0, 0, 1, n);
            ExpectMatches(self, expected, 1, what + " (Vec1, Vec2, Threshold, ...)");
            ExpectPads(self, 1, 1, what);
        }
}

TEST(ArithDivision, ThresholdKeepsTheSignOrPhaseOfSmallDivisors) {
    TVec x, d;
    x.Size(3);
    d.Size(3);
    for (int i = 0; i < 3; ++i) x.Values()[i] = 1;
    d.Values()[0] = 0, d.Values()[1] = -0.25, d.Values()[2] = 0.5;
    // The magnitudes 0, 0.25 and 0.5 are below 1, so the divisors become 1, -1 and 1. Zero has no
    // sign to keep and counts as positive.
    x.Divide(d, TSample(1));
    EXPECT_EQ(ValuesOf(x), (std::vector<TSample>{1, -1, 1}));

    TVec one, c;
    one.Size(1);
    one.Values()[0] = 1;
    c.Size(1, true);
    c.CValues()[0] = TCplx(0.3f, 0.4f);  // magnitude 0.5 raised to 1: (0.6, 0.8)
    one.Divide(c, TSample(1));
    ASSERT_TRUE(one.Complex());
    // The raised divisor has magnitude 1, so its reciprocal is its conjugate, 0.6 - 0.8i. The
    // comparison is approximate because 0.3f and 0.4f are already rounded.
    EXPECT_NEAR(one.CValues()[0].Re, 0.6, 1e-6);
    EXPECT_NEAR(one.CValues()[0].Im, -0.8, 1e-6);
}

// ---------------------------------------------------------------------------------
// Checks

struct TFault {
    // Label put into the failure trace, so a failing row can be told from the others.
    const char* What;
    // The call gets a real self of length 4, a complex vec of length 4 and a real other of length
    // 3; the lengths in the messages come from these.
    std::function<void(TVec& self, TVec& vec, TVec& other)> Call;
    // Picks the expected exception: EKorvaneRangeError when set, EKorvaneInvalidArgument
    // otherwise.
    bool RangeError;
    std::string Message;
};

TEST(ArithChecks, MessagesAndClasses) {
    // Some messages name another method than the one called: Sub with a value reports Add, and
    // Sign reports Mul. Range messages repeat the arguments as passed, so a length of -1 appears
    // as -1 and not as the resolved count. Example: start 2 with length 2 ends at 4, beyond the 3
    // elements of other.
    const std::vector<TFault> faults = {
        {"Add(Vec) alias", [](TVec& s, TVec&, TVec&) { s.Add(s); }, false, "TKorvane.Add: Self = Vec"},
        {"Add(Vec) length", [](TVec& s, TVec&, TVec& o) { s.Add(o); }, false, "TKorvane.Add: Vec.Length <> Length"},
        {"Add(Vec1, Vec2) length", [](TVec& s, TVec& v, TVec& o) { s.Add(v, o); }, false,
         "TKorvane.Add: Vec1.Length <> Vec2.Length"},
        {"Add(Vec1, Vec2) alias", [](TVec& s, TVec& v, TVec&) { s.Add(v, s); }, false,
         "TKorvane.Add: (Self = Vec1) or (Self = Vec2)"},
        {"Add(Vec, Value) alias", [](TVec& s, TVec&, TVec&) { s.Add(s, TCplx(1, 0)); }, false,
         "TDenseKorvane.Add: Vec = Self"},
        {"Sub(Src, Value) alias", [](TVec& s, TVec&, TVec&) { s.Sub(s, TSample(1)); }, false,
         "TDenseKorvane.Add: Vec = Self"},
        {"Sub(Vec) alias", [](TVec& s, TVec&, TVec&) { s.Sub(s); }, false, "TVec.Sub: Self = Vec"},
        {"Sub(Vec) length", [](TVec& s, TVec&, TVec& o) { s.Sub(o); }, false, "TVec.Sub: Vec.Length <> Length"},
        {"Sub(Vec1, Vec2) length", [](TVec& s, TVec& v, TVec& o) { s.Sub(o, v); }, false,
         "TVec.Sub: Vec1.Length <> Vec2.Length"},
        {"Sub(Vec1, Vec2) alias", [](TVec& s, TVec& v, TVec&) { s.Sub(s, v); }, false,
         "TVec.Sub: (Self = Vec1) or (Self = Vec2)"},
        {"SubFrom(Value, Vec) alias", [](TVec& s, TVec&, TVec&) { s.SubFrom(TSample(1), s); }, false,
         "TDenseKorvane.SubFrom: Vec = Self"},
        // Mul tests the lengths first: an alias of another length reports the length.
        {"Mul(Vec) length", [](TVec& s, TVec&, TVec& o) { s.Mul(o); }, false, "Length <> Vec.Length"},
        {"Mul(Vec) alias", [](TVec& s, TVec&, TVec&) { s.Mul(s); }, false, "Self = Vec"},
        {"Mul(Vec1, Vec2) length", [](TVec& s, TVec& v, TVec& o) { s.Mul(v, o); }, false,
         "Vec1.Length <> Vec2.Length"},
        {"Mul(Vec1, Vec2) alias", [](TVec& s, TVec& v, TVec&) { s.Mul(v, s); }, false,
         "(Self = Vec1) or (Self = Vec2)"},
        {"Mul(Vec, Value) alias", [](TVec& s, TVec&, TVec&) { s.Mul(s, TSample(2)); }, false,
         "TDenseKorvane.Mul: Vec = Self"},
        {"Sign(X) alias", [](TVec& s, TVec&, TVec&) { s.Sign(s); }, false, "TDenseKorvane.Mul: Vec = Self"},
        {"Divide(Vec) length", [](TVec& s, TVec&, TVec& o) { s.Divide(o); }, false,
         "TKorvane.Divide: Length <> Vec.Length"},
        {"Divide(Vec) alias", [](TVec& s, TVec&, TVec&) { s.Divide(s); }, false, "TKorvane.Divide: Self = Vec"},
        {"Divide(Vec, Threshold) length", [](TVec& s, TVec&, TVec& o) { s.Divide(o, TSample(1)); }, false,
         "TKorvane.Divide: Length <> Vec.Length"},
        {"Divide(Vec, Threshold) alias", [](TVec& s, TVec&, TVec&) { s.Divide(s, TSample(1)); }, false,
         "TKorvane.Divide: Self = Vec"},
        {"Divide(Num, Den) length", [](TVec& s, TVec& v, TVec& o) { s.Divide(v, o); }, false,
         "Num.Length <> Den.Length"},
        {"Divide(Num, Den) alias", [](TVec& s, TVec& v, TVec&) { s.Divide(s, v); }, false,
         "(Self = Num) or (Self = Den)"},
        {"Divide(Vec1, Vec2, Threshold) length", [](TVec& s, TVec& v, TVec& o) { s.Divide(v, o, TSample(1)); },
         false, "Vec1.Length <> Vec2.Length"},
        {"Divide(Vec1, Vec2, Threshold) alias", [](TVec& s, TVec& v, TVec&) { s.Divide(v, s, TSample(1)); }, false,
         "(Self = Vec1) or (Self = Vec2)"},
        {"DivideBy(Value, Vec) alias", [](TVec& s, TVec&, TVec&) { s.DivideBy(TCplx(1, 1), s); }, false,
         "TDenseKorvane.DivideBy: Vec = Self"},
        // Range forms report through the shared raisers.
        {"Add(Vec, VecIndex, Index, Len) alias", [](TVec& s, TVec&, TVec&) { s.Add(s, 0, 0, 1); }, false,
         "Invalid params: X is equal to Self"},
        {"Mul(Vec, VecIndex, Index, Len) X range", [](TVec& s, TVec& v, TVec&) { s.Mul(v, 3, 0, 2); }, true,
         "X params out of range: xIndex: 3, Len: 2,X.Length: 4"},
        {"Divide(Vec, VecIndex, Index, -1) Self range", [](TVec& s, TVec& v, TVec&) { s.Divide(v, 0, 5, -1); },
         true, "Self params out of range: Index: 5, Len: -1,Length: 4"},
        {"Sub(Vec1, Vec2, ...) alias", [](TVec& s, TVec& v, TVec&) { s.Sub(v, s, 0, 0, 0, 1); }, false,
         "Invalid params: X1 or X2 is equal to Self"},
        {"Add(Vec1, Vec2, ...) X1 range", [](TVec& s, TVec& v, TVec& o) { s.Add(v, o, -1, 0, 0, 1); }, true,
         "X1 params out of range: Index: -1, Len: 1,Length: 4"},
        {"Add(Vec1, Vec2, ...) X2 range", [](TVec& s, TVec& v, TVec& o) { s.Add(v, o, 0, 2, 0, 2); }, true,
         "X2 params out of range: Index: 2, Len: 2,Length: 3"},
        {"Divide(Vec1, Vec2, Threshold, ...) Self range",
         [](TVec& s, TVec& v, TVec& o) { s.Divide(v, o, TSample(1), 0, 0, 3, 2); }, true,
         "Self params out of range: Index: 3, Len: 2,Length: 4"},
        {"Add(Value, Index, Len) Self range", [](TVec& s, TVec&, TVec&) { s.Add(TCplx(0, 1), 1, 4); }, true,
         "Self params out of range: Index: 1, Len: 4,Length: 4"},
        {"Mul(Vec, Value, VecIndex, Index, Len) alias", [](TVec& s, TVec&, TVec&) { s.Mul(s, TSample(1), 0, 0, 1); },
         false, "Invalid params: X is equal to Self"},
        {"SubFrom(Value, Vec, VecIndex, Index, Len) X range",
         [](TVec& s, TVec& v, TVec&) { s.SubFrom(TSample(1), v, 2, 0, 3); }, true,
         "X params out of range: xIndex: 2, Len: 3,X.Length: 4"},
        {"Divide(Vec, Threshold, VecIndex, Index, Len) alias",
         [](TVec& s, TVec&, TVec&) { s.Divide(s, TSample(1), 0, 0, 1); }, false, "Invalid params: X is equal to Self"},
    };
    for (const TFault& f : faults) {
        SCOPED_TRACE(f.What);
        // Fresh vectors for each row, so no row depends on what an earlier call did.
        TVec self, vec, other;
        self.Size(4);
        // Complex on purpose: an operation that converted self before running its checks would be
        // caught by the Complex test at the end of the loop.
        vec.Size(4, true);
        other.Size(3);
        for (int i = 0; i < 4; ++i) self.Values()[i] = TSample(i + 1);
        const std::vector<TCplx> before = Elements(self);
        // The exception class is a template argument and must be known at compile time, hence two
        // branches instead of a variable.
        if (f.RangeError)
            ExpectRaises<EKorvaneRangeError>([&] { f.Call(self, vec, other); }, f.Message);
        else
            ExpectRaises<EKorvaneInvalidArgument>([&] { f.Call(self, vec, other); }, f.Message);
        // A failed check changes nothing.
        EXPECT_FALSE(self.Complex());
        EXPECT_TRUE(Elements(self) == before);
    }
}

TEST(ArithChecks, ChecksOffLetTheCallThroughExceptSigns) {
    TVec self, x;
    self.Size(2);
    self.Values()[0] = 1, self.Values()[1] = 2;
    // Turns the argument checks off for this vector, which makes the aliased calls below legal.
    self.SetConditionCheck(false);
    self.Add(self);  // no alias test: each element doubled
    EXPECT_EQ(ValuesOf(self), (std::vector<TSample>{2, 4}));
    // Source and target are the same storage, and 2, 4 become 6, 12.
    self.Mul(self, TSample(3));
    EXPECT_EQ(ValuesOf(self), (std::vector<TSample>{6, 12}));

    x.Size(2, true);
    // The kinds must still agree with the checks off: self is real and x is complex here, so the
    // call raises.
    ExpectRaises<EKorvaneInvalidArgument>([&] { self.Sign(x, 0, 0, 2); }, "Sign: Self.Complex <> X.Complex");
    // Sizing without the flag makes x real again, so the kinds match for the next call.
    x.Size(2);
    x.Values()[0] = 5, x.Values()[1] = -0.5;
    // Sign negates: element 1 of x, -0.5, is stored as 0.5 in element 0 of self, and element 1
    // keeps its 12.
    self.Sign(x, 1, 0, 1);
    EXPECT_EQ(ValuesOf(self), (std::vector<TSample>{0.5, 12}));
    // The first call negates both elements, the second negates element 1 back, so 12 returns while
    // 0.5 ends as -0.5.
    self.Sign().Sign(1, 1);
    EXPECT_EQ(ValuesOf(self), (std::vector<TSample>{-0.5, 12}));
}

TEST(ArithKernels, StatusOfBadArguments) {
    TSample a[2] = {1, 2}, d[2];
    // The kernels report through a status code instead of raising, so a caller has to look at the
    // result.
    EXPECT_EQ(kernels::Add(a, a, d, -1), kernels::StsSizeErr);
    // The cast gives the null pointer an element type, so that it matches the other sample
    // pointers.
    EXPECT_EQ(kernels::Sub(a, static_cast<TSample*>(nullptr), d, 2), kernels::StsNullPtrErr);
    // A length of zero is a valid call that does nothing, unlike the negative length above.
    EXPECT_EQ(kernels::MulC(a, TSample(2), d, 0), kernels::StsNoErr);
    // The first source is subtracted from, or divides, the second.
    ASSERT_EQ(kernels::Sub(a, a + 1, d, 1), kernels::StsNoErr);
    // 2 - 1 = 1; with the operands the other way round it would be -1.
    EXPECT_EQ(d[0], 1);
    ASSERT_EQ(kernels::Div(a + 1, a, d, 1), kernels::StsNoErr);
    // 1 / 2 = 0.5, the second source over the first; the reverse would give 2.
    EXPECT_EQ(d[0], 0.5);
}

}  // namespace test_arith
}  // namespace
