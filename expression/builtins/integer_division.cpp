#include "expression/builtins/integer_division.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string>
#include <type_traits>

#include "expression/builtins/detail/operands.h"
#include "expression/engine/rix_expression.h"
#include "numeric/math/cplx_math.h"
#include "numeric/math/scalar_math.h"
#include "platform/float_int.h"

using namespace builtins_detail;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// ===== The integer operations ===============================================================
// Each operand is rounded to the nearest integer (halves to even) and computed on as a
// signed 64-bit integer. NaN, infinities and values beyond Int64 have no integer: the
// result is NaN.

bool ToInteger(double x, int64_t& n) {
    const double r = std::nearbyint(x);
    // 2^63 itself is beyond Int64; -2^63 is its lowest value.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return false;
    n = int64_t(r);
    return true;
}

// A zero divisor raises EDivByZero, the lowest Int64 divided by -1 EIntOverflow.
double DivOf(double a, double b) {
    int64_t x, y;
    if (!ToInteger(a, x) || !ToInteger(b, y)) return NaN;
    return double(IntDiv(x, y));
}

double ModOf(double a, double b) {
    int64_t x, y;
    if (!ToInteger(a, x) || !ToInteger(b, y)) return NaN;
    return double(IntMod(x, y));
}

uint64_t Magnitude(int64_t x) { return x < 0 ? uint64_t(0) - uint64_t(x) : uint64_t(x); }

// Euclid's algorithm on the magnitudes; gcd(0, 0) is 0.
double GcdOf(double a, double b) {
    int64_t x, y;
    if (!ToInteger(a, x) || !ToInteger(b, y)) return NaN;
    return double(std::gcd(Magnitude(x), Magnitude(y)));
}

// b / gcd · a in floating point, so the sign is that of a·b; 0 when either is 0. The
// rounded operands are doubles, so b / gcd is exact.
double LcmOf(double a, double b) {
    int64_t x, y;
    if (!ToInteger(a, x) || !ToInteger(b, y)) return NaN;
    const uint64_t g = std::gcd(Magnitude(x), Magnitude(y));
    // With a zero operand the multiple is 0 itself, not a zero signed by the other operand.
    if (x == 0 || y == 0) return 0;
    return double(y) / double(g) * double(x);
}

struct TIntegerOperation {
    double (*Apply)(double, double);
    const char* ComplexMessage;
    const char* Tag;  // the name in the size messages: "_<Tag>_VV: ..."
};

constexpr TIntegerOperation DivOperation{DivOf, "Div: Argument can not be complex", "Div"};
constexpr TIntegerOperation ModOperation{ModOf, "mod: Argument can not be complex", "Mod"};
constexpr TIntegerOperation GcdOperation{GcdOf, "Gcd: Argument can not be complex", "Gcd"};
constexpr TIntegerOperation LcmOperation{LcmOf, "Lcm: Argument can not be complex", "Lcm"};

template <const TIntegerOperation& Op>
[[noreturn]] void RefuseComplex(TExprRec&) { throw ERixParseError(Op.ComplexMessage); }

template <const TIntegerOperation& Op>
void IntegerDoubles(TExprRec& E) { E.Res.SetDoubleValue(Op.Apply(E.Args[0]->DoubleValue(), E.Args[1]->DoubleValue())); }

// The operand whose shape the result takes, after the size checks of the pair: two
// vectors need equal lengths, a vector and a matrix the vector's length equal to the
// matrix's element count, two matrices equal rows and columns.
template <const TIntegerOperation& Op>
TValueRec& IntegerShape(TValueRec& a, TValueRec& b) {
    const TValueType ka = a.ValueType(), kb = b.ValueType();
    if (ka == vtMatrixValue && kb == vtMatrixValue) {
        if (a.MatrixValue()->Rows() != b.MatrixValue()->Rows() || a.MatrixValue()->Cols() != b.MatrixValue()->Cols())
            throw ERixParseError(std::string("_") + Op.Tag + "_MM: Source arguments have differ dimensions");
    } else if (ka >= vtVectorValue && kb >= vtVectorValue && Data(a).Length() != Data(b).Length()) {
        const char* pair = ka == vtVectorValue ? (kb == vtVectorValue ? "VV" : "VM") : "MV";
        throw ERixParseError(std::string("_") + Op.Tag + "_" + pair + ": Source arguments have differ length");
    }
    if (ka == vtMatrixValue) return a;
    if (kb == vtMatrixValue) return b;
    return ka == vtVectorValue ? a : b;
}

// A pair with a vector or matrix: real data only, element i from the elements (a scalar
// stands for every element). The elements are written in order, so a raised division
// error leaves those before it in Res.
template <const TIntegerOperation& Op>
void IntegerArrays(TExprRec& E) {
    TValueRec& a = *E.Args[0];
    TValueRec& b = *E.Args[1];
    RequireReal(a, Op.ComplexMessage);
    RequireReal(b, Op.ComplexMessage);
    const int n = SizeLike(E.Res, IntegerShape<Op>(a, b), false);
    TSample* out = Data(E.Res).Values();
    WithReader(a, [&](auto x) {
        WithReader(b, [&](auto y) {
            if constexpr (std::is_same_v<decltype(x(0)), double> && std::is_same_v<decltype(y(0)), double>)
                for (int i = 0; i < n; ++i) out[i] = TSample(Op.Apply(x(i), y(i)));
        });
    });
}

template <const TIntegerOperation& Op>
constexpr TDispatchTable81 IntegerTable = BinaryTable({
    {D, D, IntegerDoubles<Op>},     {D, C, RefuseComplex<Op>},      {C, D, RefuseComplex<Op>},
    {C, C, RefuseComplex<Op>},      {D, V, IntegerArrays<Op>},      {D, M, IntegerArrays<Op>},
    {C, V, RefuseComplex<Op>},      {C, M, RefuseComplex<Op>},      {V, D, IntegerArrays<Op>},
    {M, D, IntegerArrays<Op>},      {V, C, RefuseComplex<Op>},      {M, C, RefuseComplex<Op>},
    {V, V, IntegerArrays<Op>},      {V, M, IntegerArrays<Op>},      {M, V, IntegerArrays<Op>},
    {M, M, IntegerArrays<Op>},
});

// ===== rem ==================================================================================
// a - b·trunc(a / b): the sign of a. Complex values truncate both parts of the quotient.

TCplx ComplexRem(const TCplx& a, const TCplx& b) { return a - b * Trunc(a / b); }


void RemDoubles(TExprRec& E) { E.Res.SetDoubleValue(Rem(TSample(E.Args[0]->DoubleValue()), TSample(E.Args[1]->DoubleValue()))); }

void RemComplexScalars(TExprRec& E) { E.Res.SetComplexValue(ComplexRem(ComplexOf(*E.Args[0]), ComplexOf(*E.Args[1]))); }

// Element by element in complex arithmetic (real elements count as (x, 0)), Res complex
// and shaped like Shape.
void RemComplexElements(TExprRec& E, TValueRec& Shape) {
    const int n = SizeLike(E.Res, Shape, true);
    TCplx* out = Data(E.Res).CValues();
    WithReader(*E.Args[0], [&](auto x) {
        WithReader(*E.Args[1], [&](auto y) {
            for (int i = 0; i < n; ++i) out[i] = ComplexRem(TCplx(x(i)), TCplx(y(i)));
        });
    });
}

// A scalar with a vector or matrix, either side.
void RemScalarArray(TExprRec& E) {
    TValueRec& a = *E.Args[0];
    TValueRec& b = *E.Args[1];
    const bool arrayFirst = a.ValueType() >= vtVectorValue;
    TValueRec& array = arrayFirst ? a : b;
    TValueRec& scalar = arrayFirst ? b : a;
    if (HoldsComplex(a) || HoldsComplex(b)) return RemComplexElements(E, array);
    if (arrayFirst) {
        Data(E.Res).Rem(Data(a), TSample(b.DoubleValue()));
    } else {
        const TSample x = TSample(scalar.DoubleValue());
        EachElement(E.Res, array, [x](double t) { return double(Rem(x, TSample(t))); });
    }
}

// Two of vector and matrix: equal element counts, no shape check.
void RemArrays(TExprRec& E) {
    TValueRec& a = *E.Args[0];
    TValueRec& b = *E.Args[1];
    if (Data(a).Length() != Data(b).Length()) throw ERixParseError("Rem: Arguments have differ length");
    if (HoldsComplex(a) || HoldsComplex(b)) {
        TValueRec& shape = a.ValueType() == vtMatrixValue ? a : b.ValueType() == vtMatrixValue ? b : HoldsComplex(a) ? a : b;
        return RemComplexElements(E, shape);
    }
    Data(E.Res).Rem(Data(a), Data(b));
}

constexpr TDispatchTable81 RemTable = BinaryTable({
    {D, D, RemDoubles},     {D, C, RemComplexScalars}, {C, D, RemComplexScalars}, {C, C, RemComplexScalars},
    {D, V, RemScalarArray}, {D, M, RemScalarArray},    {C, V, RemScalarArray},    {C, M, RemScalarArray},
    {V, D, RemScalarArray}, {M, D, RemScalarArray},    {V, C, RemScalarArray},    {M, C, RemScalarArray},
    {V, V, RemArrays},      {V, M, RemArrays},         {M, V, RemArrays},         {M, M, RemArrays},
});

}  // namespace

void RegisterIntegerDivision(TRixExpression& Engine) {
    Engine.DefineFunction("gcd", DispatchBinaryReal<IntegerTable<GcdOperation>>, 2,
                          "gcd(a,b): greatest common divisor of a and b");
    Engine.DefineFunction("lcm", DispatchBinaryReal<IntegerTable<LcmOperation>>, 2,
                          "lcm(a,b): least common multiple of a and b");
    Engine.DefineFunction("rem", DispatchBinary<RemTable>, 2, "rem(x,y): remainder of x/y with the sign of x");
    Engine.DefineOperator("div", DispatchBinaryReal<IntegerTable<DivOperation>>, 2, 30,
                          "x div y: integer division operator");
    Engine.DefineOperator("mod", DispatchBinaryReal<IntegerTable<ModOperation>>, 2, 30, "x mod y: remainder operator");
}
