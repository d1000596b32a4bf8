// Run-time tables of the forwarding methods: each name is called with the same
// arguments on a wrapper and on a bare library object holding the same data, and the
// results and the objects' values must agree bit for bit. Then the members that add
// something to the forward, one by one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/streams.h"
#include "platform/string_list.h"
#include "tests/expression/wrappers/wrapper_test_support.h"
#include "tests/support/korvane_test_support.h"

namespace {
namespace test_forwarding {

namespace {

// Runs the same calls on a wrapper and on a bare library object and compares what they return and
// what they leave behind. RunBoth fills a wrapper, a bare object and a source with the same data,
// passes the first two in turn to one generic lambda, and appends their final values to two traces
// that SameTrace compares. The Record overloads flatten results of different types into doubles,
// so one trace can mix them. Calls inside a lambda act in sequence on one object, so their order
// is part of the case. The later tests check members whose wrapper form supplies a default or does
// an extra step, against worked values or a direct library call.
class Forwarding : public WrapperPools {};

using TTrace = std::vector<double>;

// The complex flag comes first, so a real and a complex object with the same stored samples still
// give different traces: one starts with 0, the other with 1.
void Record(TTrace& Out, const TKorvane& X) {
    const std::vector<double> v = StoredValues(X);
    Out.push_back(X.Complex());
    Out.insert(Out.end(), v.begin(), v.end());
}
// The precision leads, so equal numbers held at different integer widths do not match. A 32-bit
// integer converts to double without loss.
void Record(TTrace& Out, const TVecInt& X) {
    Out.push_back(X.IntPrecision());
    for (int i = 0; i < X.Length(); ++i) Out.push_back(X.DefaultArray(i));
}
// Also receives integer results, such as the index from Min or a Length, through the standard
// conversion to double.
void Record(TTrace& Out, double X) { Out.push_back(X); }
// Two entries, real part then imaginary part, so a difference in either one shows.
void Record(TTrace& Out, const TCplx& X) { Out.insert(Out.end(), {X.Re, X.Im}); }

// Compares by value with ==, so zeros of opposite sign match. A NaN on both sides counts as equal,
// because NaN == NaN is false and functions such as ArcCosh have no real value at 0.25. The size
// check comes first and keeps B[i] in range.
bool SameTrace(const TTrace& A, const TTrace& B) {
    if (A.size() != B.size()) return false;
    for (size_t i = 0; i < A.size(); ++i)
        if (!(A[i] == B[i] || (std::isnan(A[i]) && std::isnan(B[i])))) return false;
    return true;
}

// Runs Call(x, source, trace) on a wrapper and on a bare object of the same data.
template <class W, class Obj, class Make, class F>
void RunBoth(const char* Name, Make MakeData, F Call) {
    // The assertion sits at one place for all cases, so without the name in the trace a failure
    // would not tell which call family differed.
    SCOPED_TRACE(Name);
    W wrapper;
    Obj bare, source;
    // The cast gives access to the wrapper's library object, so the same MakeData function can
    // fill all three. The wrapper starts out empty, and this conversion has to supply an object
    // that can be filled.
    MakeData(static_cast<Obj&>(wrapper));
    MakeData(bare);
    MakeData(source);
    TTrace onWrapper, onBare;
    // Both calls read the same source, the wrapper's first. A lambda that changed the source would
    // hand the bare object different data, so a new case must leave it as it was.
    Call(wrapper, source, onWrapper);
    Call(bare, source, onBare);
    // The final contents are compared as well as the results, which catches a call that returns
    // the right value but leaves the object different. The cast selects the Record overload for
    // the library type.
    Record(onWrapper, static_cast<Obj&>(wrapper));
    Record(onBare, bare);
    EXPECT_TRUE(SameTrace(onWrapper, onBare));
}

// Values on both sides of 1, so functions defined up to 1 and functions defined from 1 on both
// meet arguments inside their domain. All are positive, which the powers and logarithms rely on.
void VectorData(TVec& v) { SetVector(v, {0.25, 0.5, 0.75, 1.5, 2.0, 0.125}); }
// Eight samples make four complex numbers: (0.25, 0.5), (0.75, -1.5), (2, 0.125) and (-0.5, 1).
void ComplexData(TVec& v) { SetVector(v, {0.25, 0.5, 0.75, -1.5, 2.0, 0.125, -0.5, 1}, true); }
// Size(2, 3) gives six elements, one for each value in the list.
void MatrixData(TRix& m) {
    m.Size(2, 3);
    SetStored(m, {0.25, 0.5, 0.75, 1.5, 2.0, 0.125});
}

// The element-wise family: range, source range, whole, then source.
#define ELEMENTWISE_CASE(W, Obj, Data, Name)                                                   \
    RunBoth<W, Obj>(#Name, Data, [](auto& x, Obj& src, TTrace& out) {                          \
        Record(out, x.Name(1, 2));                                                             \
        Record(out, x.Name(src, 0, 0, 2));                                                     \
        Record(out, x.Name());                                                                 \
        Record(out, x.Name(src));                                                              \
    })
// The loop runs once; its body turns the whole list into a single statement, so a use needs no
// semicolon after it. A name added here must offer the four overloads ELEMENTWISE_CASE calls.
// Within a case the whole-object call works on what the two range calls left, and the last call
// takes its input from src again.
#define ELEMENTWISE_TABLE(W, Obj, Data)                                                                         \
    for (auto name : {0}) {                                                                                     \
        (void)name;                                                                                             \
        ELEMENTWISE_CASE(W, Obj, Data, Abs); ELEMENTWISE_CASE(W, Obj, Data, ArcCos);                            \
        ELEMENTWISE_CASE(W, Obj, Data, ArcCosh); ELEMENTWISE_CASE(W, Obj, Data, ArcCot);                        \
        ELEMENTWISE_CASE(W, Obj, Data, ArcCoth); ELEMENTWISE_CASE(W, Obj, Data, ArcCsc);                        \
        ELEMENTWISE_CASE(W, Obj, Data, ArcCsch); ELEMENTWISE_CASE(W, Obj, Data, ArcSec);                        \
        ELEMENTWISE_CASE(W, Obj, Data, ArcSech); ELEMENTWISE_CASE(W, Obj, Data, ArcSin);                        \
        ELEMENTWISE_CASE(W, Obj, Data, ArcSinh); ELEMENTWISE_CASE(W, Obj, Data, ArcTan);                        \
        ELEMENTWISE_CASE(W, Obj, Data, ArcTanh); ELEMENTWISE_CASE(W, Obj, Data, Cbrt);                          \
        ELEMENTWISE_CASE(W, Obj, Data, Ceil); ELEMENTWISE_CASE(W, Obj, Data, Conj);                             \
        ELEMENTWISE_CASE(W, Obj, Data, Cos); ELEMENTWISE_CASE(W, Obj, Data, Cosh);                              \
        ELEMENTWISE_CASE(W, Obj, Data, Cot); ELEMENTWISE_CASE(W, Obj, Data, Coth);                              \
        ELEMENTWISE_CASE(W, Obj, Data, Csc); ELEMENTWISE_CASE(W, Obj, Data, Csch);                              \
        ELEMENTWISE_CASE(W, Obj, Data, Exp); ELEMENTWISE_CASE(W, Obj, Data, Exp10);                             \
        ELEMENTWISE_CASE(W, Obj, Data, Exp2); ELEMENTWISE_CASE(W, Obj, Data, FixAngle);                         \
        ELEMENTWISE_CASE(W, Obj, Data, Floor); ELEMENTWISE_CASE(W, Obj, Data, Frac);                            \
        ELEMENTWISE_CASE(W, Obj, Data, InvCbrt); ELEMENTWISE_CASE(W, Obj, Data, InvSqrt);                       \
        ELEMENTWISE_CASE(W, Obj, Data, Ln); ELEMENTWISE_CASE(W, Obj, Data, Log10);                              \
        ELEMENTWISE_CASE(W, Obj, Data, Log2); ELEMENTWISE_CASE(W, Obj, Data, Mag);                              \
        ELEMENTWISE_CASE(W, Obj, Data, Sec); ELEMENTWISE_CASE(W, Obj, Data, Sech);                              \
        ELEMENTWISE_CASE(W, Obj, Data, Sgn); ELEMENTWISE_CASE(W, Obj, Data, Sign);                              \
        ELEMENTWISE_CASE(W, Obj, Data, Sin); ELEMENTWISE_CASE(W, Obj, Data, Sinh);                              \
        ELEMENTWISE_CASE(W, Obj, Data, Sqr); ELEMENTWISE_CASE(W, Obj, Data, Sqrt);                              \
        ELEMENTWISE_CASE(W, Obj, Data, Tan); ELEMENTWISE_CASE(W, Obj, Data, Tanh);                              \
        ELEMENTWISE_CASE(W, Obj, Data, Round); ELEMENTWISE_CASE(W, Obj, Data, Trunc);                           \
    }

TEST_F(Forwarding, ElementWiseFamilyOnVectorAndMatrix) {
    ELEMENTWISE_TABLE(Vector, TVec, VectorData)
    ELEMENTWISE_TABLE(Matrix, TRix, MatrixData)
    // Inv() of a matrix is its inverse; of a vector the element-wise reciprocal.
    ELEMENTWISE_CASE(Vector, TVec, VectorData, Inv);
    // The complex-making and complex-only members.
    for (const auto& data : {VectorData, ComplexData}) {
        RunBoth<Vector, TVec>("Flip", data, [](auto& x, TVec& s, TTrace& o) { Record(o, x.Flip()); Record(o, x.Flip(s)); });
        RunBoth<Vector, TVec>("FlipConj", data, [](auto& x, TVec& s, TTrace& o) { Record(o, x.FlipConj(s)); });
        // The form without a source comes second here, so it works on the result of MulI(s) and
        // not on the starting data.
        RunBoth<Vector, TVec>("MulI", data, [](auto& x, TVec& s, TTrace& o) { Record(o, x.MulI(s)); Record(o, x.MulI()); });
    }
}

// Calls without a source start from the values left by the call before, so a difference in an
// early step carries into later trace entries. The source s stays the same throughout.
TEST_F(Forwarding, ArithmeticAndPowersFamily) {
    const TCplx z(0.5, -2);
    RunBoth<Vector, TVec>("arithmetic", VectorData, [&](auto& x, TVec& s, TTrace& o) {
        Record(o, x.Add(s));
        Record(o, x.Add(TSample(2), 1, 2));
        Record(o, x.Sub(s, s));
        Record(o, x.Mul(s, TSample(3)));
        Record(o, x.SubFrom(TSample(1)));
        Record(o, x.Divide(s, TSample(0.5)));
        Record(o, x.DivideBy(TSample(2), s));
        Record(o, x.AddScaled(s, TSample(0.5)));
        Record(o, x.AddProduct(s, s));
        Record(o, x.Scale(TSample(2), 0, 3));
        Record(o, x.Offset(TSample(-1)));
        Record(o, x.Mul(z));
        Record(o, x.ConjMul(s));
    });
    // The data is all positive, so the power 1.5, s raised to s, and the logarithm have real
    // values. Zeros or negative samples in VectorData would turn parts of this trace into NaN,
    // which SameTrace accepts on both sides, and the case would check less.
    RunBoth<Vector, TVec>("powers", VectorData, [](auto& x, TVec& s, TTrace& o) {
        Record(o, x.Power(TSample(1.5)));
        Record(o, x.Power(s, TSample(2)));
        Record(o, x.PowerVec(s, s));
        Record(o, x.IntPower(3));
        Record(o, x.LogN(TSample(3), s));
        Record(o, x.Inv(s, TSample(0.3)));
        Record(o, x.Rem(s, TSample(0.3)));
        Record(o, x.Normalize(s, TSample(1), TSample(2)));
        Record(o, x.ThresholdGT_LT(TSample(1), TSample(9), TSample(0.3), TSample(-9)));
        Record(o, x.ThreshTop(s, TSample(0.6)));
        Record(o, x.Replace(TSample(0.6), TSample(7), TSample(0.01)));
        Record(o, x.Expj(s));
    });
    RunBoth<Matrix, TRix>("matrix arithmetic", MatrixData, [](auto& x, TRix& s, TTrace& o) {
        Record(o, x.Add(s));
        Record(o, x.Mul(s, TSample(2)));
        Record(o, x.Divide(s));
        Record(o, x.Power(s, TSample(2)));
        Record(o, x.InvElem(TSample(0.5)));
    });
}

TEST_F(Forwarding, ReductionFamily) {
    for (const auto& data : {ComplexData})
        RunBoth<Vector, TVec>("complex reductions", data, [](auto& x, TVec& s, TTrace& o) {
            Record(o, x.Sumc());
            Record(o, x.Productc());
            Record(o, x.Meanc());
            Record(o, x.Maxc());
            Record(o, x.Minc(1, 2));
            Record(o, x.NormL2());
            Record(o, x.NormC(s, true));
            Record(o, x.RMS());
            Record(o, x.SumOfSquares(1, 2));
            Record(o, x.DotProdc(s));
            Record(o, x.Lastc());
            Record(o, x.Firstc());
            Record(o, x.IsEqual(s));
            // The value sought is read from x itself, so the search has something to find.
            Record(o, x.Find(x.Firstc()));
        });
    RunBoth<Vector, TVec>("real reductions", VectorData, [](auto& x, TVec& s, TTrace& o) {
        TSample value = 0;
        int index = -1;
        Record(o, x.Sum());
        Record(o, x.Product(1, 3));
        Record(o, x.Mean());
        Record(o, x.Median());
        Record(o, x.StdDev());
        Record(o, x.Max());
        // Min reports through its two references, so both are recorded by hand. The smallest
        // sample of VectorData is 0.125, at index 5.
        x.Min(value, index);
        Record(o, value);
        Record(o, index);
        Record(o, x.Range());
        Record(o, x.Kurtosis(TSample(1), TSample(0.5)));
        Record(o, x.Skewness(TSample(1), TSample(0.5)));
        Record(o, x.NormL1());
        Record(o, x.DotProd(s));
        Record(o, x.Equal(s, TSample(0)));
        Record(o, x.First());
        Record(o, x.Last());
    });
    RunBoth<Matrix, TRix>("matrix reductions", MatrixData, [](auto& x, TRix& s, TTrace& o) {
        Record(o, x.Norm1());
        Record(o, x.NormFro());
        Record(o, x.NormInf());
        Record(o, x.Trace());
        Record(o, x.Sum());
        Record(o, x.Equal(s, 0));
        // The row and column reductions write to a vector passed in. It is reused, so its contents
        // must be recorded before the next call overwrites them.
        TVec sums;
        x.SumRows(sums);
        Record(o, sums);
        x.MeanCols(sums);
        Record(o, sums);
    });
}

TEST_F(Forwarding, SignalRearrangementAndSizeFamily) {
    // IFFT(true) and IDCT() take no source: they transform back what FFT(s, false) and DCT(s) have
    // just left in x. A call put between the two of a pair would change what is tested.
    RunBoth<Vector, TVec>("signal", VectorData, [](auto& x, TVec& s, TTrace& o) {
        Record(o, x.FFT(s, false));
        Record(o, x.IFFT(true));
        Record(o, x.FFTFromReal(s));
        Record(o, x.DCT(s));
        Record(o, x.IDCT());
        Record(o, x.CumSum(s));
        Record(o, x.Difference(s, 2));
        Record(o, x.DownSample(s, 2, 1));
        Record(o, x.UpSample(s, 2, 0));
        Record(o, x.Hilbert(s));
    });
    RunBoth<Vector, TVec>("rearrangement", VectorData, [](auto& x, TVec& s, TTrace& o) {
        Record(o, x.Reverse());
        Record(o, x.Rotate(s, 2));
        Record(o, x.Shift(-1));
        Record(o, x.SortAscend());
        // The range sort follows a full ascending sort, so the elements it covers are in the
        // opposite order beforehand and have to move.
        Record(o, x.SortDescend(1, 3));
        Record(o, x.Resize(9, true));
        Record(o, x.Copy(s, s));
        Record(o, x.ExtendToComplex(true));
        Record(o, x.Conj());
        Record(o, x.RealPart(s));
        Record(o, x.Ramp(TSample(1), TSample(0.5)));
        // Traced by its Length alone and not by its elements, which get their values from SetVal
        // on the next line.
        Record(o, x.Size(4, true).Length());
        Record(o, x.SetVal(TCplx(1, 2)));
        Record(o, x.PrimeNumbers(5));
        Record(o, x.Kron(s, s));
    });
    // x changes shape along the way while s stays 2 by 3. Inv and Determinant need a square matrix
    // and RowExchange(0, 2) needs a third row, so they follow Pascl(3).
    RunBoth<Matrix, TRix>("matrix structure", MatrixData, [](auto& x, TRix& s, TTrace& o) {
        Record(o, x.Transp());
        Record(o, x.FlipHor());
        Record(o, x.Resize(3, 3));
        Record(o, x.Adjung(s));
        Record(o, x.Size(2, 2).Length());
        Record(o, x.Eye(2, 2, false));
        Record(o, x.Pascl(3));
        Record(o, x.RowExchange(0, 2));
        Record(o, x.Inv());
        Record(o, x.Determinant(mtGeneral));
        // s is 2 by 3, so the second factor must be transposed for the inner sizes to agree: 2 by
        // 3 times 3 by 2 gives 2 by 2.
        Record(o, x.Mul(s, s, opNone, opTran));
        Record(o, x.Kac(2));
        Record(o, x.CumSum());
    });
}

TEST_F(Forwarding, IntegerFamilies) {
    const auto data = [](TVecInt& v) {
        v.Size(6, prInt32);
        // No element is zero, which keeps Divide(s, s) and DivideBy(100, s) defined. The mix of
        // signs and the unsorted order give Abs and the sorts something to change.
        v.SetIt(0, std::initializer_list<int32_t>{5, -3, 12, 7, 1, 40});
    };
    const auto record = [](TTrace& o, const TVecInt& v) { Record(o, v); };
    RunBoth<VectorInt, TVecInt>("integer", data, [&](auto& x, TVecInt& s, TTrace& o) {
        record(o, x.Add(s));
        record(o, x.Subtract(3, 1, 2));
        record(o, x.Multiply(s, 2));
        record(o, x.Divide(s, s));
        record(o, x.SubtractFrom(10));
        record(o, x.DivideBy(100, s));
        record(o, x.Abs());
        record(o, x.BinaryXor(s, s));
        record(o, x.BinaryOr(7));
        record(o, x.BitShift(s, 2));
        record(o, x.BitShiftRight(-1));
        record(o, x.ThresholdGT_LT(20, 21, 0, -1));
        record(o, x.SortDescend());
        record(o, x.Rotate(s, 1));
        record(o, x.Median(3));
        // Record puts the precision in front, so this entry shows whether both objects took on the
        // 16-bit type along with the values.
        record(o, x.Convert(s, prInt16));
        // The ramp starts at 1 and rises by 2.5, so x holds 6 at index 2 (1 + 2 * 2.5). It also
        // leaves x in ascending order, which BinarySearch needs.
        record(o, x.Ramp(1.0, 2.5));
        // The casts are needed because a braced list of doubles refuses a narrowing conversion
        // from an integer variable.
        o.insert(o.end(), {double(x.Sum()), double(x.Max()), double(x.Min(1, 2)), double(x.Find(6)),
                           double(x.BinarySearch(6)), x.Median(), double(x.IsEqual(s)), double(x.First()),
                           double(x.Last())});
        record(o, x.Copy(s));
        record(o, x.BitPack(s));
        o.push_back(static_cast<double>(x.BitCount()));
    });
}

// ---------------------------------------------------------------------------------
// The members that add something

TEST_F(Forwarding, BlockInitUsesTheDefaultBlockSize) {
    Vector v;
    // With blocks of 1000 the 2500 elements split into 1000, 1000 and 500, so the third BlockNext
    // runs past the last block and BlockEnd turns true.
    v.Size(2500);
    v.BlockInit();
    EXPECT_EQ(v.Length(), 1000);
    v.BlockNext();
    v.BlockNext();
    EXPECT_EQ(v.Length(), 500);
    v.BlockNext();
    EXPECT_TRUE(v.Object().BlockEnd());
    Vector src;
    src.Size(1200);
    Vector view;
    // Here the blocks are taken from src and view has no size of its own: 1200 elements give a
    // block of 1000 and one of 200.
    view.BlockInit(src);
    EXPECT_EQ(view.Length(), 1000);
    view.BlockNext();
    EXPECT_EQ(view.Length(), 200);
    view.BlockNext();
    EXPECT_TRUE(view.Object().BlockEnd());
    VectorInt i;
    // 1500 elements give blocks of 1000 and 500, so the second BlockNext already reaches the end.
    i.Size(1500, prInt16);
    i.BlockInit();
    EXPECT_EQ(i.Object().Length(), 1000);
    i.BlockNext();
    i.BlockNext();
    EXPECT_TRUE(i.Object().BlockEnd());
}

TEST_F(Forwarding, DifferenceRangeFormTakesLagOne) {
    TVec src, expected;
    SetVector(src, {1, 4, 9, 16, 25, 36});
    expected.Size(6);
    expected.SetZero();
    // The library call names the lag of 1 that the wrapper's range form leaves out.
    expected.Difference(src, 0, 0, 5, 1);
    Vector v;
    v.Size(6);
    v.SetZero();
    v.Difference(src, 0, 0, 5);
    EXPECT_TRUE(SameValues(v, expected));
    Matrix m;
    m.Size(2, 3);
    // Five source samples with lag 1 give 5 - 1 = 4 differences: 3, 5, 7 and 9. The last two
    // elements are not written, so they are zeroed first to have a known value.
    m.SetZero();
    m.Difference(src, 0, 0, 5);
    EXPECT_TRUE(SameValues(m, MakeMatrix(2, 3, {3, 5, 7, 9, 0, 0})));
}

TEST_F(Forwarding, StreamsAreLittleEndianAndRoundTrip) {
    const Vector v = MakeVector({1.5, -2, 3.25});
    TMemoryStream wrapped, bare;
    v.WriteHeader(wrapped, prSingle, rnRound);
    v.WriteValues(wrapped, prSingle, rnRound);
    // The bare object is told the byte order, which the wrapper's methods do not take. Comparing
    // the raw bytes then shows which order the wrapper used.
    v.Object().WriteHeader(bare, prSingle, rnRound, boLittleEndian);
    v.Object().WriteValues(bare, prSingle, rnRound, boLittleEndian);
    EXPECT_EQ(wrapped.Bytes(), bare.Bytes());
    wrapped.SetPosition(0);
    Vector back;
    // The header lies before the values in the stream and carries the precision they were written
    // with, so it is read first and its result is passed to ReadValues.
    const TPrecision precision = back.ReadHeader(wrapped);
    EXPECT_EQ(precision, prSingle);
    back.ReadValues(wrapped, precision);
    // 1.5, -2 and 3.25 have exact single-precision forms, so the round trip through prSingle can
    // be compared for equality.
    EXPECT_TRUE(back == v);

    VectorInt i;
    i.Size(3, prInt16);
    i.SetIt(0, std::initializer_list<int32_t>{-7, 300, 9});
    TMemoryStream ints;
    i.WriteHeader(ints, prSmallInt);
    i.WriteValues(ints, prSmallInt);
    ints.SetPosition(0);
    VectorInt j;
    j.Size(0, prInt16);
    // The argument is evaluated before ReadValues starts, so the header is consumed first even
    // though the calls are nested.
    j.ReadValues(ints, j.ReadHeader(ints));
    EXPECT_TRUE(i == j);
}

TEST_F(Forwarding, CorrelationsAndConvolutionWithoutBuffer) {
    TVec a, b, expected;
    SetVector(a, {1, 2, -1, 0.5});
    SetVector(b, {0.5, -1, 3});
    Vector v;
    // The wrapper form leaves out the last two arguments, which the library call gives as
    // cnDefault and nullptr. expected is reused, so it is recomputed before each comparison.
    expected.CrossCorr(a, b, 2, -1, cnDefault, nullptr);
    EXPECT_TRUE(SameValues(v.CrossCorr(a, b, 2, -1), expected));
    expected.AutoCorrBiased(a, 3);
    EXPECT_TRUE(SameValues(v.AutoCorrBiased(a, 3), expected));
    expected.AutoCorrNormal(a, 3);
    EXPECT_TRUE(SameValues(v.AutoCorrNormal(a, 3), expected));
    expected.AutoCorrUnBiased(a, 3);
    EXPECT_TRUE(SameValues(v.AutoCorrUnBiased(a, 3), expected));
    expected.Convolve(a, b);
    EXPECT_TRUE(SameValues(v.Convolve(a, b), expected));
}

TEST_F(Forwarding, MatrixMembersThatAddSomething) {
    const Matrix a = MakeMatrix(2, 3, {1, 2, 3, 4, 5, 6}), b = MakeMatrix(2, 3, {2, 2, 2, 3, 3, 3});
    Matrix m;
    m.MulElem(a, b);
    EXPECT_TRUE(SameValues(m, MakeMatrix(2, 3, {2, 4, 6, 12, 15, 18})));
    const Vector v1 = MakeVector({1, 2, 3, 4, 5, 6}), v2 = MakeVector({1, 1, 1, 2, 2, 2});
    // Two vectors carry no row and column counts, so the target must already be 2 by 3. The
    // products are 1*1, 2*1, 3*1, 4*2, 5*2 and 6*2.
    Matrix shaped = MakeMatrix(2, 3, {0, 0, 0, 0, 0, 0});
    shaped.MulElem(v1, v2);
    EXPECT_EQ(shaped.Rows(), 2);
    EXPECT_TRUE(SameValues(shaped, MakeMatrix(2, 3, {1, 2, 3, 8, 10, 12})));
    Matrix fromVector;
    // One matrix operand is enough to give the empty target its shape.
    fromVector.MulElem(a, v2);
    EXPECT_TRUE(SameValues(fromVector, MakeMatrix(2, 3, {1, 2, 3, 8, 10, 12})));
    Matrix empty;
    ExpectRaises<EKorvaneInvalidArgument>([&] { empty.MulElem(v1, v2); },
                                          "TKorvane.Size: Initializing matrix with vector having different length!");
    // The one-argument form multiplies m's present values: 2*2 = 4 up to 18*3 = 54.
    m.MulElem(b);
    EXPECT_TRUE(SameValues(m, MakeMatrix(2, 3, {4, 8, 12, 36, 45, 54})));

    const Matrix square = MakeMatrix(2, 2, {3, 1, 2, 4});
    const TCplx det = square.Determinantc(mtGeneral);
    // 3*4 - 1*2 = 10. The tolerance allows for rounding in the computation.
    EXPECT_NEAR(det.Re, 10, 1e-5);
    EXPECT_EQ(det.Im, 0);

    std::string expected;
    square.Object().ValuesToText(expected, ";", "", "");
    EXPECT_EQ(square.ValuesToText(";", "", ""), expected);
    EXPECT_FALSE(expected.empty());

    TCplxArray out(3, TCplx(1, 1));
    ExpectRaises<EKorvaneInvalidArgument>([&] { square.CopyToArray(out); }, "Self must be Complex");
    EXPECT_TRUE(out.empty()) << "an output-only array is emptied first";
    TDoubleArray kept(6, 9.0);
    // Writes four elements from source index 0 to array index 2, so kept becomes {9, 9, 3, 1, 2,
    // 4} and must have at least 2 + 4 elements.
    square.CopyToArray(kept, 2, 0, 4);
    EXPECT_EQ(kept[0], 9.0) << "the range forms keep what they do not write";
    EXPECT_EQ(kept[2], 3.0);
}

TEST_F(Forwarding, VectorIntMembersThatAddSomething) {
    VectorInt v;
    v.Size(3, prInt16);
    // The form without a precision goes back to prInt32, although the vector was 16-bit just
    // before.
    v.Size(5);
    EXPECT_EQ(v.Object().IntPrecision(), prInt32);
    EXPECT_EQ(v.Object().Length(), 5);
    v.SetIt(0, std::initializer_list<int32_t>{1, 2, 3, 4, 5});
    // Starts non-empty, so appending instead of replacing would show up in the comparison.
    std::string text = "left over";
    v.ValuesToText(text);
    std::string expected;
    v.Object().ValuesToText(expected);
    EXPECT_EQ(text, expected);

    TVec a;
    SetVector(a, {1, 5, 2, 7});
    TVec b;
    SetVector(b, {2, 2, 2, 2});
    VectorInt mask;
    mask.FindMask(a, ">", b);
    // The comparison is strict: 2 > 2 gives 0, while 5 and 7 give 1.
    EXPECT_EQ(static_cast<TIntegerArray>(mask), (TIntegerArray{0, 1, 0, 1}));
    mask.FindMask(a, "<", 3.0);
    EXPECT_EQ(static_cast<TIntegerArray>(mask), (TIntegerArray{1, 0, 1, 0}));
    mask.FindIndexes(a, ">=", 2.0);
    // FindIndexes stores positions and not flags, so the result has three elements where the mask
    // had four.
    EXPECT_EQ(static_cast<TIntegerArray>(mask), (TIntegerArray{1, 2, 3}));
}

TEST_F(Forwarding, FirstOfAnEmptyWrapperIsRefused) {
    Vector v;
    Matrix m;
    VectorInt i;
    EXPECT_THROW(v.First(), EKorvaneRangeError);
    EXPECT_THROW(v.Firstc(), EKorvaneRangeError);
    EXPECT_THROW(m.First(), EKorvaneRangeError);
    EXPECT_THROW(i.First(), EKorvaneRangeError);
    EXPECT_EQ(MakeVector({4, 5}).First(), 4);
}

TEST_F(Forwarding, ResultsAreTheWrappersOwnObject) {
    Vector v = MakeVector({0.5, 1});
    TKorvane& result = v.Sin();
    EXPECT_EQ(&result, &v.Object());
    result.Add(TSample(1));
    // The sine is rounded to TSample before 1 is added, as the stored element was, so exact
    // equality can be expected. The 1 was added through result, which shows that the reference
    // reaches v's own data.
    EXPECT_EQ(v[0], TSample(std::sin(TSample(0.5))) + 1);
    Vector fresh;
    EXPECT_EQ(&fresh.Sin(), &fresh.Object()) << "an empty wrapper binds a pooled object and succeeds";
    EXPECT_EQ(fresh.Length(), 0);
    Vector w = MakeVector({2, 4});
    // The target starts with three elements and takes the length of w: 2/2 = 1 and 2/4 = 0.5.
    Vector d = MakeVector({9, 9, 9});
    d.DivideBy(TSample(2), w);
    EXPECT_TRUE(SameValues(d, MakeVector({1, 0.5})));
}

}  // namespace

#undef ELEMENTWISE_CASE
#undef ELEMENTWISE_TABLE

}  // namespace test_forwarding
}  // namespace
