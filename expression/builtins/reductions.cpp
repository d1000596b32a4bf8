#include "expression/builtins/reductions.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "expression/builtins/detail/operands.h"
#include "expression/engine/rix_expression.h"
#include "numeric/core/errors.h"
#include "numeric/math/cplx_math.h"

using namespace builtins_detail;

namespace {



// The vector or matrix of a value as the dense store both are.
TDenseKorvane& Dense(TValueRec& Value) {
    if (Value.ValueType() == vtMatrixValue) return *Value.MatrixValue();
    return *Value.VectorValue();
}

TExprFunc VariantOf(TExprRec& E, const TDispatchTable9& Table) {
    if (E.ArgCount < 1) throw ERixParseError("Syntax error: function or operand has too few arguments");
    const TValueType kind = E.Args[0]->ValueType();
    const TExprFunc variant = IsArithmetic(kind) ? Table[size_t(KindCell(kind))] : nullptr;
    if (!variant) RaiseUnsupportedTypes(E, {0});
    return variant;
}

// ===== The family's dispatches ==============================================================

// On the first argument, any of the four kinds; the result starts as a double, and a
// variant that answers a complex number makes it complex.
void DispatchReduce(TExprRec& E, const TDispatchTable9& Table) {
    const TExprFunc variant = VariantOf(E, Table);
    PrepareResult(E.Res, vtDoubleValue);
    E.BindVariant(variant);
    variant(E);
}
template <const TDispatchTable9& Table>
void DispatchReduce(TExprRec& E) { DispatchReduce(E, Table); }

// On the first argument, a vector or a matrix of real data (the table leaves the scalar
// cells empty); complex data raise "<name>: Complex parameter not possible!" before any
// variant runs, and again when the data turn complex later. The result is a double.
void DispatchReduceReal(TExprRec& E, const TDispatchTable9& Table) {
    const TExprFunc variant = VariantOf(E, Table);
    if (HoldsComplex(*E.Args[0])) throw ERixParseError(E.ExprWord->Name() + ": Complex parameter not possible!");
    PrepareResult(E.Res, vtDoubleValue);
    E.BindVariant(variant);
    E.WatchComplex(0x1);
    variant(E);
}
template <const TDispatchTable9& Table>
void DispatchReduceReal(TExprRec& E) { DispatchReduceReal(E, Table); }

// A double first argument, a double or complex second and third; the variant comes from
// the kinds of the second (row) and third (column). The result is a vector.
using TRampTable = std::array<TExprFunc, 4>;
void DispatchRamp(TExprRec& E, const TRampTable& Table) {
    if (E.ArgCount < 3) throw ERixParseError("Syntax error: function or operand has too few arguments");
    const TValueType a = E.Args[0]->ValueType(), b = E.Args[1]->ValueType(), c = E.Args[2]->ValueType();
    const auto scalar = [](TValueType k) { return k == vtDoubleValue || k == vtComplexValue; };
    if (a != vtDoubleValue || !scalar(b) || !scalar(c)) RaiseUnsupportedTypes(E, {0, 1, 2});
    const TExprFunc variant = Table[size_t((b == vtComplexValue ? 2 : 0) + (c == vtComplexValue ? 1 : 0))];
    PrepareResult(E.Res, vtVectorValue);
    E.BindVariant(variant);
    variant(E);
}
template <const TRampTable& Table>
void DispatchRamp(TExprRec& E) { DispatchRamp(E, Table); }

// ===== Reductions ===========================================================================

void Itself(TExprRec& E) {
    TValueRec& x = *E.Args[0];
    if (x.ValueType() == vtComplexValue) {
        PrepareResult(E.Res, vtComplexValue);
        E.Res.SetComplexValue(x.ComplexValue());
    } else {
        PrepareResult(E.Res, vtDoubleValue);
        E.Res.SetDoubleValue(x.DoubleValue());
    }
}

// Real data give the double of R, complex data the complex number of Cx.
template <TSample (TKorvane::*R)() const, TCplx (TKorvane::*Cx)() const>
void ReduceArray(TExprRec& E) {
    const TKorvane& a = Data(*E.Args[0]);
    if (a.Complex()) {
        PrepareResult(E.Res, vtComplexValue);
        E.Res.SetComplexValue((a.*Cx)());
    } else {
        PrepareResult(E.Res, vtDoubleValue);
        E.Res.SetDoubleValue((a.*R)());
    }
}

template <TSample (TKorvane::*R)() const, TCplx (TKorvane::*Cx)() const>
constexpr TDispatchTable9 ReduceTable = UnaryTable(Itself, Itself, ReduceArray<R, Cx>, ReduceArray<R, Cx>);

constexpr auto& SumTable = ReduceTable<&TKorvane::Sum, &TKorvane::Sumc>;
constexpr auto& ProductTable = ReduceTable<&TKorvane::Product, &TKorvane::Productc>;
constexpr auto& MinTable = ReduceTable<&TKorvane::Min, &TKorvane::Minc>;
constexpr auto& MaxTable = ReduceTable<&TKorvane::Max, &TKorvane::Maxc>;
constexpr auto& MeanTable = ReduceTable<&TKorvane::Mean, &TKorvane::Meanc>;

void StdDevArray(TExprRec& E) { E.Res.SetDoubleValue(Data(*E.Args[0]).StdDev()); }
void RmsArray(TExprRec& E) { E.Res.SetDoubleValue(Data(*E.Args[0]).RMS()); }

// The mean the moments are taken about: the data's Mean, except for equal values, whose
// mean is the value itself. Their rounded sum can miss it, which would give them a small
// deviation instead of none (and a skewness and kurtosis of rounding noise instead of
// the infinite ones of a zero deviation).
TSample MomentMean(const TDenseKorvane& a) {
    const int n = a.Length();
    if (n == 0) return a.Mean();
    const TSample* x = a.PValues1D(0);
    for (int i = 1; i < n; ++i)
        if (!(x[i] == x[0])) return a.Mean();
    return x[0];
}

// Skewness and kurtosis about the data's own mean and standard deviation, or about the
// second and third arguments.
template <TSample (TDenseKorvane::*F)(TSample, TSample) const>
void MomentArray(TExprRec& E) {
    const TDenseKorvane& a = Dense(*E.Args[0]);
    if (E.ArgCount >= 3) {
        E.Res.SetDoubleValue((a.*F)(TSample(E.Args[1]->DoubleValue()), TSample(E.Args[2]->DoubleValue())));
    } else {
        const TSample mean = MomentMean(a);
        E.Res.SetDoubleValue((a.*F)(mean, a.StdDev(mean)));
    }
}

constexpr TDispatchTable9 StdDevTable = UnaryTable(nullptr, nullptr, StdDevArray, StdDevArray);
constexpr TDispatchTable9 RmsTable = UnaryTable(nullptr, nullptr, RmsArray, RmsArray);
constexpr TDispatchTable9 KurtosisTable =
    UnaryTable(nullptr, nullptr, MomentArray<&TDenseKorvane::Kurtosis>, MomentArray<&TDenseKorvane::Kurtosis>);
constexpr TDispatchTable9 SkewnessTable =
    UnaryTable(nullptr, nullptr, MomentArray<&TDenseKorvane::Skewness>, MomentArray<&TDenseKorvane::Skewness>);

// The three-argument forms want the mean and the deviation as doubles first.
template <const TDispatchTable9& Table, const char* Name>
void MomentAbout(TExprRec& E) {
    if (E.ArgCount < 3) throw ERixParseError("Syntax error: function or operand has too few arguments");
    const TValueType mean = E.Args[1]->ValueType(), deviation = E.Args[2]->ValueType();
    if (mean != vtDoubleValue || deviation != vtDoubleValue)
        throw ERixParseError(Printf("%s: Second and Third parameter are not real scalar: %s, %s", Name, TypeNames[mean],
                                    TypeNames[deviation]));
    DispatchReduceReal(E, Table);
}
constexpr char KurtosisName[] = "Kurtosis";
constexpr char SkewnessName[] = "Skewness";

// ===== Shape queries ========================================================================

void SetCount(TExprRec& E, int n) { E.Res.SetDoubleValue(n); }
void LengthArray(TExprRec& E) { SetCount(E, Data(*E.Args[0]).Length()); }
void One(TExprRec& E) { SetCount(E, 1); }
void RowsMatrix(TExprRec& E) { SetCount(E, E.Args[0]->MatrixValue()->Rows()); }
void ColsMatrix(TExprRec& E) { SetCount(E, E.Args[0]->MatrixValue()->Cols()); }
void IsComplex(TExprRec& E) { SetCount(E, HoldsComplex(*E.Args[0]) ? 1 : 0); }

constexpr TDispatchTable9 LengthTable = UnaryTable(nullptr, nullptr, LengthArray, LengthArray);
constexpr TDispatchTable9 RowsTable = UnaryTable(One, One, One, RowsMatrix);
constexpr TDispatchTable9 ColsTable = UnaryTable(One, One, LengthArray, ColsMatrix);
constexpr TDispatchTable9 IsComplexTable = UnaryTable(IsComplex, IsComplex, IsComplex, IsComplex);

// ===== max(a, b) and min(a, b) ==============================================================
// Each argument reduced to one scalar first (the largest, or smallest, element of a vector
// or matrix; of complex data the element of largest, or smallest, magnitude), then the
// larger (smaller) of the two; a tie answers the first of two doubles.

struct TScalar {
    bool Complex;
    double X;
    TCplx Z;
};

template <bool Largest>
TScalar ReduceToScalar(TValueRec& Value) {
    switch (Value.ValueType()) {
        case vtDoubleValue: return {false, Value.DoubleValue(), {}};
        case vtComplexValue: return {true, 0, Value.ComplexValue()};
        default: {
            const TKorvane& a = Data(Value);
            if (a.Complex()) return {true, 0, Largest ? a.Maxc() : a.Minc()};
            return {false, double(Largest ? a.Max() : a.Min()), {}};
        }
    }
}

TCplx AsComplex(const TScalar& s) { return s.Complex ? s.Z : TCplx(TSample(s.X), 0); }

template <bool Largest>
void Extreme(TExprRec& E) {
    const TScalar a = ReduceToScalar<Largest>(*E.Args[0]);
    const TScalar b = ReduceToScalar<Largest>(*E.Args[1]);
    if (!a.Complex && !b.Complex) {
        E.Res.SetDoubleValue(Largest ? (a.X >= b.X ? a.X : b.X) : (a.X > b.X ? b.X : a.X));
        return;
    }
    const TCplx first = AsComplex(a), second = AsComplex(b);
    E.Res.SetComplexValue((Largest ? IsGreater(first, second) : IsLess(first, second)) ? first : second);
}

template <bool Largest>
constexpr TDispatchTable81 ExtremeTable = [] {
    TDispatchTable81 t{};
    for (TValueType a : {D, C, V, M})
        for (TValueType b : {D, C, V, M}) t[size_t(KindCell(a, b))] = Extreme<Largest>;
    return t;
}();

// ===== Transpose ============================================================================

[[noreturn]] void TransposeScalar(TExprRec&) {
    throw ERixParseError("Transposition is not applicable on double/complex values");
}

// A vector becomes one column, conjugated when complex.
void TransposeVector(TExprRec& E) {
    const TVec& v = *E.Args[0]->VectorValue();
    TRix& out = *E.Res.MatrixValue();
    out.Size(v.Length(), 1, v.Complex());
    if (v.Length() == 0) return;
    if (v.Complex())
        out.Conj(v, 0, 0, v.Length());
    else
        out.Copy(v, 0, 0, v.Length());
}

void TransposeMatrix(TExprRec& E) {
    const TRix& m = *E.Args[0]->MatrixValue();
    if (m.Complex())
        E.Res.MatrixValue()->Adjung(m);
    else
        E.Res.MatrixValue()->Transp(m);
}

constexpr TDispatchTable9 TransposeTable = UnaryTable(TransposeScalar, TransposeScalar, TransposeVector, TransposeMatrix);

// ===== reverse, rotate ======================================================================

void ReverseVector(TExprRec& E) { E.Res.VectorValue()->Reverse(*E.Args[0]->VectorValue()); }
void ReverseMatrix(TExprRec& E) { E.Res.MatrixValue()->FlipHor(*E.Args[0]->MatrixValue()); }

constexpr TDispatchTable9 ReverseTable = UnaryTable(Itself, Itself, ReverseVector, ReverseMatrix);

// The offset must be a whole number: a fractional part of either sign (or a NaN or an
// infinite offset) is refused, whatever the first argument. The entry checks it before
// dispatching on x, the variants again at every later evaluation.
void CheckShift(TExprRec& E) {
    const double offset = E.Args[1]->DoubleValue();
    if (!(std::fabs(offset - std::trunc(offset)) < 2.220446049250313e-14))
        throw EKorvaneException("The shift parameter to the rotate function must be an integer!");
}

void RotateScalar(TExprRec& E) {
    CheckShift(E);
    Itself(E);
}

// The offset rounded (halves to even) and taken modulo the length, so that offsets beyond
// 32 bits rotate as they should.
void RotateVector(TExprRec& E) {
    CheckShift(E);
    const TVec& v = *E.Args[0]->VectorValue();
    double shift = std::nearbyint(E.Args[1]->DoubleValue());
    if (v.Length() > 0) shift = std::fmod(shift, double(v.Length()));
    E.Res.VectorValue()->Rotate(v, v.Length() > 0 ? int(shift) : 0);
}
void RotateMatrix(TExprRec& E) {
    CheckShift(E);
    throw EKorvaneException("Rotate function for matrix type is not supported!");
}

constexpr TDispatchTable9 RotateTable = UnaryTable(RotateScalar, RotateScalar, RotateVector, RotateMatrix);

void RotateEntry(TExprRec& E) {
    if (E.ArgCount < 2) throw ERixParseError("Syntax error: function or operand has too few arguments");
    if (E.Args[1]->ValueType() != vtDoubleValue)
        throw EKorvaneException("The shift parameter to the rotate function must be an integer!");
    CheckShift(E);
    DispatchUnary(E, RotateTable);
}

// ===== ramp =================================================================================

// round(samples) elements: a negative count gets the vector's own length message, one
// beyond the largest length (or none at all, NaN) a clear error before anything is
// allocated.
void SizeRamp(TExprRec& E, bool Complex) {
    const double n = std::nearbyint(E.Args[0]->DoubleValue());
    TVec& out = *E.Res.VectorValue();
    if (n < 0)
        out.Size(-1, Complex);
    else if (!(n <= double(INT32_MAX)))
        throw ERixParseError(Printf("ramp: %g samples are more than a vector can hold", E.Args[0]->DoubleValue()));
    out.Size(int(n), Complex);
}

TSample RealOf(TValueRec& Value) { return TSample(Value.DoubleValue()); }

void RampReal(TExprRec& E) {
    SizeRamp(E, false);
    E.Res.VectorValue()->Ramp(RealOf(*E.Args[1]), RealOf(*E.Args[2]));
}
void RampRealStep(TExprRec& E) {
    SizeRamp(E, true);
    E.Res.VectorValue()->Ramp(ComplexOf(*E.Args[1]), RealOf(*E.Args[2]));
}
void RampComplexStep(TExprRec& E) {
    SizeRamp(E, true);
    E.Res.VectorValue()->Ramp(ComplexOf(*E.Args[1]), ComplexOf(*E.Args[2]));
}

// Rows: the offset double, complex; columns: the step double, complex.
constexpr TRampTable RampTable = {RampReal, RampComplexStep, RampRealStep, RampComplexStep};

}  // namespace

void RegisterReductionBuiltIns(TRixExpression& Engine) {
    Engine.DefineFunction("max", DispatchReduce<MaxTable>, 1, "max(x): largest element of x");
    Engine.DefineFunction("max", DispatchBinaryScalar<ExtremeTable<true>>, 2, "max(a,b): the larger of a and b");
    Engine.DefineFunction("min", DispatchReduce<MinTable>, 1, "min(x): smallest element of x");
    Engine.DefineFunction("min", DispatchBinaryScalar<ExtremeTable<false>>, 2, "min(a,b): the smaller of a and b");
    Engine.DefineFunction("sum", DispatchReduce<SumTable>, 1, "sum(x): sum of the elements of x");
    Engine.DefineFunction("product", DispatchReduce<ProductTable>, 1, "product(x): product of the elements of x");
    Engine.DefineFunction("mean", DispatchReduce<MeanTable>, 1, "mean(x): mean of the elements of x");
    Engine.DefineFunction("rms", DispatchReduceReal<RmsTable>, 1, "rms(x): root mean square of the elements of x");
    Engine.DefineFunction("stddev", DispatchReduceReal<StdDevTable>, 1,
                          "stddev(x): standard deviation of the elements of x");
    Engine.DefineFunction("length", DispatchReduce<LengthTable>, 1, "length(x): number of elements of x");
    Engine.DefineFunction("rows", DispatchReduce<RowsTable>, 1, "rows(x): number of rows of x");
    Engine.DefineFunction("cols", DispatchReduce<ColsTable>, 1, "cols(x): number of columns of x");
    Engine.DefineFunction("iscomplex", DispatchReduce<IsComplexTable>, 1, "iscomplex(x): 1 when x is complex");
    Engine.DefineFunction("reverse", DispatchUnary<ReverseTable>, 1, "reverse(x): elements of x in reverse order");
    Engine.DefineFunction("rotate", RotateEntry, 2, "rotate(x,offset): x shifted circularly by offset elements");
    Engine.DefineFunction("ramp", DispatchRamp<RampTable>, 3, "ramp(n,offset,step): n values offset + k*step");
    Engine.DefineFunction("kurtosis", DispatchReduceReal<KurtosisTable>, 1, "kurtosis(x): kurtosis of x");
    Engine.DefineFunction("kurtosis", MomentAbout<KurtosisTable, KurtosisName>, 3,
                          "kurtosis(x,mean,stddev): kurtosis of x about mean and stddev");
    Engine.DefineFunction("skewness", DispatchReduceReal<SkewnessTable>, 1, "skewness(x): skewness of x");
    Engine.DefineFunction("skewness", MomentAbout<SkewnessTable, SkewnessName>, 3,
                          "skewness(x,mean,stddev): skewness of x about mean and stddev");
    Engine.DefineOperator("'", DispatchUnaryToMatrix<TransposeTable>, 1, 10,
                          "x': unary transpose (adjungate) vector/matrix operator");
}
