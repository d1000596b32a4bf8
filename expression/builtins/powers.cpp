#include "expression/builtins/powers.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "expression/builtins/detail/operands.h"
#include "expression/engine/rix_expression.h"
#include "numeric/math/cplx_math.h"
#include "numeric/math/scalar_math.h"
#include "platform/float_int.h"

using namespace builtins_detail;

namespace {



// ===== power ================================================================================

void PowerDoubles(TExprRec& E) { E.Res.SetDoubleValue(Power(E.Args[0]->DoubleValue(), E.Args[1]->DoubleValue())); }

void PowerComplex(TExprRec& E) {
    TValueRec& a = *E.Args[0];
    TValueRec& b = *E.Args[1];
    if (a.ValueType() == vtDoubleValue)
        E.Res.SetComplexValue(Power(a.DoubleValue(), b.ComplexValue()));
    else if (b.ValueType() == vtDoubleValue)
        E.Res.SetComplexValue(Power(a.ComplexValue(), b.DoubleValue()));
    else
        E.Res.SetComplexValue(Power(a.ComplexValue(), b.ComplexValue()));
}

void PowerScalarArray(TExprRec& E) {
    TValueRec& a = *E.Args[0];
    if (a.ValueType() == vtComplexValue)
        Data(E.Res).Power(a.ComplexValue(), Data(*E.Args[1]));
    else
        Data(E.Res).Power(TSample(a.DoubleValue()), Data(*E.Args[1]));
}

void PowerArrayScalar(TExprRec& E) {
    TValueRec& b = *E.Args[1];
    if (b.ValueType() == vtComplexValue)
        Data(E.Res).Power(Data(*E.Args[0]), b.ComplexValue());
    else
        Data(E.Res).Power(Data(*E.Args[0]), TSample(b.DoubleValue()));
}

void PowerArrays(TExprRec& E) { Data(E.Res).Power(Data(*E.Args[0]), Data(*E.Args[1])); }

constexpr TDispatchTable81 PowerTable = BinaryTable({
    {D, D, PowerDoubles},     {D, C, PowerComplex},     {C, D, PowerComplex},     {C, C, PowerComplex},
    {D, V, PowerScalarArray}, {D, M, PowerScalarArray}, {C, V, PowerScalarArray}, {C, M, PowerScalarArray},
    {V, D, PowerArrayScalar}, {M, D, PowerArrayScalar}, {V, C, PowerArrayScalar}, {M, C, PowerArrayScalar},
    {V, V, PowerArrays},      {V, M, PowerArrays},      {M, V, PowerArrays},      {M, M, PowerArrays},
});

// ===== intpower =============================================================================

constexpr char IntPowerMessage[] = "IntPower: Exponent can not be complex, vector or matrix";

// The exponent rounded (halves to even). Exponents that a 32-bit integer holds (the lowest
// one too: the integer powers take its magnitude in 64 bits) go to the integer power; the
// others (also NaN and infinities) to the general one.
struct TExponent {
    double Rounded;
    bool Integer;
    int N;
};
TExponent ExponentOf(TExprRec& E) {
    const double y = std::nearbyint(E.Args[1]->DoubleValue());
    const bool integer =
        y >= double(std::numeric_limits<int32_t>::min()) && y <= double(std::numeric_limits<int32_t>::max());
    return {y, integer, integer ? int(y) : 0};
}

// An integer exponent beyond 32 bits keeps the sign rule of an integer power: a negative
// base gives a value (odd exponents negative), not the general power's NaN.
void IntPowerDouble(TExprRec& E) {
    const TExponent n = ExponentOf(E);
    const double x = E.Args[0]->DoubleValue();
    if (n.Integer)
        E.Res.SetDoubleValue(IntPower(x, n.N));
    else if (std::isfinite(n.Rounded))
        E.Res.SetDoubleValue(std::pow(x, n.Rounded));
    else
        E.Res.SetDoubleValue(Power(x, n.Rounded));
}

// z to a whole-number exponent beyond 32 bits by squaring over the exponent's bits (at
// most about 1024 steps), so that the units 1, -1, i and -i keep exact powers where the
// general power would lose the angle in n·Arg z.
TCplx IntPowerBeyond32Bits(TCplx z, double n) {
    const bool negative = n < 0;
    n = std::fabs(n);
    TCplx result(1, 0);
    while (n > 0) {
        const double half = std::floor(n / 2);
        if (n - 2 * half != 0) result = result * z;
        n = half;
        if (n > 0) z = z * z;
    }
    return negative ? Inv(result) : result;
}

void IntPowerComplex(TExprRec& E) {
    const TExponent n = ExponentOf(E);
    const TCplx z = E.Args[0]->ComplexValue();
    if (n.Integer)
        E.Res.SetComplexValue(IntPower(z, n.N));
    else if (std::isfinite(n.Rounded))
        E.Res.SetComplexValue(IntPowerBeyond32Bits(z, n.Rounded));
    else
        E.Res.SetComplexValue(Power(z, n.Rounded));
}

void IntPowerArray(TExprRec& E) {
    const TExponent n = ExponentOf(E);
    const bool direct = E.WriteIntoTarget();
    const bool real = !Data(*E.Args[0]).Complex();
    // Of real data the square and multiply for 2 is one squaring (times 1): the square
    // gives the same values.
    if (n.Integer && n.N == 2 && real) {
        if (!direct && E.TakeOverArg(0))
            Data(E.Res).Sqr();
        else
            Data(E.Res).Sqr(Data(*E.Args[0]));
        return;
    }
    // Real data take the same kernel in place (complex data take another route there).
    if (!direct && n.Integer && real && E.TakeOverArg(0)) {
        Data(E.Res).IntPower(n.N);
        return;
    }
    if (n.Integer)
        Data(E.Res).IntPower(Data(*E.Args[0]), n.N);
    else if (!real && std::isfinite(n.Rounded))
        EachElement(E.Res, *E.Args[0], [&n](const TCplx& z) { return IntPowerBeyond32Bits(z, n.Rounded); });
    else
        Data(E.Res).Power(Data(*E.Args[0]), TSample(n.Rounded));
}


constexpr TDispatchTable81 IntPowerTable = [] {
    constexpr TValueType kinds[] = {D, C, V, M};
    TDispatchTable81 t{};
    for (TValueType a : kinds)
        for (TValueType b : kinds) t[size_t(KindCell(a, b))] = Refuse<IntPowerMessage>;
    t[size_t(KindCell(D, D))] = IntPowerDouble;
    t[size_t(KindCell(C, D))] = IntPowerComplex;
    t[size_t(KindCell(V, D))] = IntPowerArray;
    t[size_t(KindCell(M, D))] = IntPowerArray;
    return t;
}();

// ===== arctan2 ==============================================================================

constexpr char ArcTan2Message[] = "ArcTan2: Argument can not be complex";

void ArcTan2Checked(TExprRec& E) {
    RequireReal(*E.Args[0], ArcTan2Message);
    RequireReal(*E.Args[1], ArcTan2Message);
}

void ArcTan2Doubles(TExprRec& E) {
    E.Res.SetDoubleValue(ArcTan2(TSample(E.Args[0]->DoubleValue()), TSample(E.Args[1]->DoubleValue())));
}

// A double ordinate y with abscissae, or ordinates with a double abscissa x.
void ArcTan2ScalarArray(TExprRec& E) {
    ArcTan2Checked(E);
    const TSample y = TSample(E.Args[0]->DoubleValue());
    EachElement(E.Res, *E.Args[1], [y](double x) { return double(ArcTan2(y, TSample(x))); });
}
void ArcTan2ArrayScalar(TExprRec& E) {
    ArcTan2Checked(E);
    const TSample x = TSample(E.Args[1]->DoubleValue());
    EachElement(E.Res, *E.Args[0], [x](double y) { return double(ArcTan2(TSample(y), x)); });
}
void ArcTan2Arrays(TExprRec& E) {
    ArcTan2Checked(E);
    Data(E.Res).ArcTan2(Data(*E.Args[0]), Data(*E.Args[1]));
}

constexpr TDispatchTable81 ArcTan2Table = BinaryTable({
    {D, D, ArcTan2Doubles},       {D, C, Refuse<ArcTan2Message>}, {C, D, Refuse<ArcTan2Message>},
    {C, C, Refuse<ArcTan2Message>}, {D, V, ArcTan2ScalarArray},  {D, M, ArcTan2ScalarArray},
    {C, V, Refuse<ArcTan2Message>}, {C, M, Refuse<ArcTan2Message>}, {V, D, ArcTan2ArrayScalar},
    {M, D, ArcTan2ArrayScalar},   {V, C, Refuse<ArcTan2Message>}, {M, C, Refuse<ArcTan2Message>},
    {V, V, ArcTan2Arrays},        {V, M, ArcTan2Arrays},          {M, V, ArcTan2Arrays},
    {M, M, ArcTan2Arrays},
});

// ===== pythag ===============================================================================

void PythagDoubles(TExprRec& E) {
    E.Res.SetDoubleValue(Pythag(TSample(E.Args[0]->DoubleValue()), TSample(E.Args[1]->DoubleValue())));
}
// With a complex member: the complex square root of a² + b², not a magnitude.
void PythagComplex(TExprRec& E) { E.Res.SetComplexValue(Pythag(ComplexOf(*E.Args[0]), ComplexOf(*E.Args[1]))); }

// A scalar with an array (either order): sqrt(v .* v + s²), without scaling.
void PythagScalarArray(TExprRec& E) {
    const bool scalarFirst = E.Args[0]->ValueType() <= vtComplexValue;
    TValueRec& s = *E.Args[scalarFirst ? 0 : 1];
    TKorvane& v = Data(*E.Args[scalarFirst ? 1 : 0]);
    TKorvane& out = Data(E.Res);
    out.Mul(v, v);
    if (s.ValueType() == vtComplexValue) {
        out.Add(Sqr(s.ComplexValue()));
    } else {
        const long double x = s.DoubleValue();
        out.Add(TSample(double(x * x)));
    }
    out.Sqrt();
}

// Two arrays: sqrt(a .* a + b .* b), the result shaped like the matrix among them.
template <class TSquares>
void PythagArraysWith(TExprRec& E) {
    TKorvane& a = Data(*E.Args[0]);
    TKorvane& b = Data(*E.Args[1]);
    TKorvane& out = Data(E.Res);
    if (E.Args[0]->ValueType() == vtVectorValue && E.Res.ValueType() == vtMatrixValue) out.Size(b, a.Complex());
    out.Mul(a, a);
    TPooled<TSquares> squares;
    squares->Mul(b, b);
    out.Add(*squares);
    out.Sqrt();
}
void PythagArrays(TExprRec& E) {
    if (E.Args[1]->ValueType() == vtMatrixValue)
        PythagArraysWith<TRix>(E);
    else
        PythagArraysWith<TVec>(E);
}

constexpr TDispatchTable81 PythagTable = BinaryTable({
    {D, D, PythagDoubles},     {D, C, PythagComplex},     {C, D, PythagComplex},     {C, C, PythagComplex},
    {D, V, PythagScalarArray}, {D, M, PythagScalarArray}, {C, V, PythagScalarArray}, {C, M, PythagScalarArray},
    {V, D, PythagScalarArray}, {M, D, PythagScalarArray}, {V, C, PythagScalarArray}, {M, C, PythagScalarArray},
    {V, V, PythagArrays},      {V, M, PythagArrays},      {M, V, PythagArrays},      {M, M, PythagArrays},
});

// ===== logN =================================================================================
// The first argument is the base.

void LogNDoubles(TExprRec& E) {
    E.Res.SetDoubleValue(LogN(TSample(E.Args[0]->DoubleValue()), TSample(E.Args[1]->DoubleValue())));
}
void LogNComplex(TExprRec& E) {
    TValueRec& a = *E.Args[0];
    TValueRec& b = *E.Args[1];
    if (a.ValueType() == vtDoubleValue)
        E.Res.SetComplexValue(LogN(a.DoubleValue(), b.ComplexValue()));
    else if (b.ValueType() == vtDoubleValue)
        E.Res.SetComplexValue(LogN(a.ComplexValue(), b.DoubleValue()));
    else
        E.Res.SetComplexValue(LogN(a.ComplexValue(), b.ComplexValue()));
}

// A double base with an array: the core's whole-array logarithm.
void LogNDoubleBase(TExprRec& E) { Data(E.Res).LogN(TSample(E.Args[0]->DoubleValue()), Data(*E.Args[1])); }

// The other pairs element by element, shaped like the matrix among them (the first of
// two), else like the vector; complex when either side is.
void LogNPairs(TExprRec& E) {
    TValueRec& a = *E.Args[0];
    TValueRec& b = *E.Args[1];
    TValueRec& shape = PairShape(a, b, "logN");
    const bool complex = HoldsComplex(a) || HoldsComplex(b);
    const int n = SizeLike(E.Res, shape, complex);
    WithReader(a, [&](auto base) {
        WithReader(b, [&](auto x) {
            using TBase = decltype(base(0));
            using TX = decltype(x(0));
            if constexpr (std::is_same_v<TBase, double> && std::is_same_v<TX, double>) {
                TSample* out = Data(E.Res).Values();
                for (int i = 0; i < n; ++i) out[i] = LogN(TSample(base(i)), TSample(x(i)));
            } else {
                TCplx* out = Data(E.Res).CValues();
                for (int i = 0; i < n; ++i) out[i] = LogN(base(i), x(i));
            }
        });
    });
}

constexpr TDispatchTable81 LogNTable = BinaryTable({
    {D, D, LogNDoubles}, {D, C, LogNComplex}, {C, D, LogNComplex}, {C, C, LogNComplex},
    {D, V, LogNDoubleBase}, {D, M, LogNDoubleBase}, {C, V, LogNPairs}, {C, M, LogNPairs},
    {V, D, LogNPairs}, {M, D, LogNPairs}, {V, C, LogNPairs}, {M, C, LogNPairs},
    {V, V, LogNPairs}, {V, M, LogNPairs}, {M, V, LogNPairs}, {M, M, LogNPairs},
});

// ===== root =================================================================================

// k and n rounded (halves to even) to 32-bit integers.
int RootIndex(TValueRec& Value) {
    return FloatToIntIndefinite<int32_t>(Value.DoubleValue(), TIntRounding::Round);
}

void RootScalar(TExprRec& E) {
    E.Res.SetComplexValue(Root(ComplexOf(*E.Args[0]), RootIndex(*E.Args[1]), RootIndex(*E.Args[2])));
}
void RootArray(TExprRec& E) {
    const int k = RootIndex(*E.Args[1]), n = RootIndex(*E.Args[2]);
    TValueRec& x = *E.Args[0];
    if (Data(x).Complex())
        EachElement(E.Res, x, [k, n](const TCplx& z) { return Root(z, k, n); });
    else
        EachElement(E.Res, x, [k, n](double t) { return Root(TCplx(TSample(t), 0), k, n); });
}
constexpr TDispatchTable9 RootTable = UnaryTable(RootScalar, RootScalar, RootArray, RootArray);

void RootEntry(TExprRec& E) {
    if (E.ArgCount < 3 || E.Args[1]->ValueType() != vtDoubleValue || E.Args[2]->ValueType() != vtDoubleValue)
        throw ERixParseError("Root: K,N is not double");
    DispatchUnaryComplex(E, RootTable);
}

}  // namespace

void RegisterPowerFunctions(TRixExpression& Engine) {
    Engine.DefineOperator("^", DispatchBinary<PowerTable>, 2, 20, "x^y: power operator");
    Engine.DefineOperator("^@", DispatchBinary<IntPowerTable>, 2, 20, "x^y: power");
    Engine.DefineFunction("power", DispatchBinary<PowerTable>, 2, "power(x,y): x raised to the power y");
    Engine.DefineFunction("pow", DispatchBinary<PowerTable>, 2, "pow(x,y): x raised to the power y");
    Engine.DefineFunction("intpower", DispatchBinary<IntPowerTable>, 2,
                          "intpower(x,n): x raised to the integer power n");
    Engine.DefineFunction("intpow", DispatchBinary<IntPowerTable>, 2, "intpow(x,n): x raised to the integer power n");
    Engine.DefineFunction("arctan2", DispatchBinaryReal<ArcTan2Table>, 2,
                          "arctan2(y,x): angle of the point (x,y) in (-pi,pi]");
    Engine.DefineFunction("pythag", DispatchBinary<PythagTable>, 2, "pythag(a,b): sqrt(a^2 + b^2)");
    Engine.DefineFunction("logN", DispatchBinary<LogNTable>, 2, "logN(n,x): logarithm of x to the base n");
    Engine.DefineFunction("root", RootEntry, 3, "root(x,k,n): 'n' roots of 'x' by varying 'k' from [0..n-1]");
}
