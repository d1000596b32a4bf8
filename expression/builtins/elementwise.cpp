/*
 * Registers the engine's unary operators and element-by-element functions, together with cplx and
 * the two clamps, which take a second argument. Behind each word stands a table of bodies by kind
 * of argument, listed as double, complex, vector, matrix, and the dispatcher named at registration
 * works from that table. A table knows only the kind, so whether an array's data are real or
 * complex is tested inside the array body or left to the numeric library's method. Bodies read
 * E.Args and write E.Res, and keep no state between calls.
 */
#include "expression/builtins/elementwise.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "expression/builtins/detail/operands.h"
#include "expression/engine/rix_expression.h"
#include "numeric/math/cplx_math.h"
#include "numeric/math/scalar_math.h"
#include "numeric/math/special_functions.h"
#include "platform/float_int.h"

using namespace builtins_detail;

namespace {

// ===== Classification =======================================================================

template <bool (*Test)(double), bool (*TestC)(const TCplx&)>
void ClassifyDouble(TExprRec& E) { E.Res.SetDoubleValue(Test(E.Args[0]->DoubleValue()) ? 1 : 0); }
// Each classifier takes both tests though the scalar ones use just one, so that ClassifyTable can
// pass the same pair to all. The answer is a real 1 or 0 even for a complex value.
template <bool (*Test)(double), bool (*TestC)(const TCplx&)>
void ClassifyComplex(TExprRec& E) { E.Res.SetDoubleValue(TestC(E.Args[0]->ComplexValue()) ? 1 : 0); }
template <bool (*Test)(double), bool (*TestC)(const TCplx&)>
void ClassifyArray(TExprRec& E) {
    TValueRec& a = *E.Args[0];
    // An array's kind is the same for real and complex data, so the test is chosen here from the
    // data.
    if (Data(a).Complex())
        EachElement(E.Res, a, [](const TCplx& z) { return TestC(z) ? 1.0 : 0.0; });
    else
        EachElement(E.Res, a, [](double x) { return Test(x) ? 1.0 : 0.0; });
}
template <bool (*Test)(double), bool (*TestC)(const TCplx&)>
constexpr TDispatchTable9 ClassifyTable = UnaryTable(ClassifyDouble<Test, TestC>, ClassifyComplex<Test, TestC>,
                                                     ClassifyArray<Test, TestC>, ClassifyArray<Test, TestC>);

// ===== Complex parts ========================================================================

void Identity(TExprRec& E) { E.Res.SetDoubleValue(E.Args[0]->DoubleValue()); }
void IdentityComplex(TExprRec& E) { E.Res.SetComplexValue(E.Args[0]->ComplexValue()); }
void RealOfComplex(TExprRec& E) { E.Res.SetDoubleValue(E.Args[0]->ComplexValue().Re); }
// The argument is not even read, so a NaN gives 0 too.
void ImagOfDouble(TExprRec& E) { E.Res.SetDoubleValue(0); }
void ImagOfComplex(TExprRec& E) { E.Res.SetDoubleValue(E.Args[0]->ComplexValue().Im); }
void ImagOfArray(TExprRec& E) {
    TKorvane& a = Data(*E.Args[0]);
    if (a.Complex()) {
        Data(E.Res).ImagPart(a);
    } else {
        // A real array gives zeros in its own shape: the result is laid out first, then filled.
        SizeLike(E.Res, *E.Args[0], false);
        Data(E.Res).SetVal(TSample(0));
    }
}
void ConjComplex(TExprRec& E) { E.Res.SetComplexValue(Conj(E.Args[0]->ComplexValue())); }
// A real x counts as x + 0i, so flip(3) is 3i: the result is complex although the argument is
// real.
void FlipDouble(TExprRec& E) { E.Res.SetComplexValue(TCplx(0, TSample(E.Args[0]->DoubleValue()))); }
void FlipComplex(TExprRec& E) {
    const TCplx z = E.Args[0]->ComplexValue();
    E.Res.SetComplexValue(TCplx(z.Im, z.Re));
}

constexpr char NormMessage[] = "Function Norm is not applicable for real values";
void NormComplex(TExprRec& E) { E.Res.SetDoubleValue(Norm(E.Args[0]->ComplexValue())); }
// A real array shares its table cell with a complex one, so it is refused here at run time; a real
// scalar is refused by the table itself with the same text.
void NormArray(TExprRec& E) {
    RequireComplex(*E.Args[0], NormMessage);
    Data(E.Res).PowerSpectrum(Data(*E.Args[0]));
}


// ===== Scalar routines computed here ========================================================

TSample SqrtReal(TSample x) { return std::sqrt(x); }
TSample SqrReal(TSample x) { return x * x; }
// The sign operators, the percentage and abs of a double stay doubles in both builds, as
// "+@" does: -(80!) is no -INF in the single build.
double AbsReal(double x) { return std::fabs(x); }
// Two overloads under one name: NegateTable names Negate in both its double and its complex cell,
// and the function type each template asks for picks the right one. Percent works the same way.
double Negate(double x) { return -x; }
TCplx Negate(const TCplx& z) { return TCplx(-z.Re, -z.Im); }
double Percent(double x) { return x * 0.01; }
template <double (*F)(double)>
void DoubleScalar(TExprRec& E) { E.Res.SetDoubleValue(F(E.Args[0]->DoubleValue())); }
// Each product is formed in double and rounded to a sample once: 50 + 20i becomes 0.5 + 0.2i.
TCplx Percent(const TCplx& z) { return TCplx(TSample(z.Re * 0.01), TSample(z.Im * 0.01)); }
// cbrt of a double goes through the logarithm: a negative x gives NaN.
TSample CbrtReal(TSample x) { return TSample(Power(double(x), 0.3333333333333333)); }
TCplx CbrtComplex(const TCplx& z) { return Power(z, 0.3333333333333333); }
// round and trunc pass through a signed 64-bit integer (the integer indefinite for NaN
// and beyond the range).
TSample RoundReal(TSample x) { return TSample(FloatToIntIndefinite<int64_t>(double(x), TIntRounding::Round)); }
// -2.7 gives -2. Zero comes back from the integer without a sign, so -0.5 gives +0; 1e19 lies
// beyond the range and gives the indefinite value, -2^63.
TSample TruncReal(TSample x) { return TSample(FloatToIntIndefinite<int64_t>(double(x), TIntRounding::Trunc)); }
// Stays in floating point, so the 64-bit range sets no limit here: 1e19 gives 0. The sign is kept,
// -2.75 giving -0.75, and an infinity gives NaN as the difference of two infinities.
TSample FracReal(TSample x) { return x - std::trunc(x); }
TCplx FracComplex(const TCplx& z) { return TCplx(FracReal(z.Re), FracReal(z.Im)); }
// This wrapper and the two below have the exact type, sample in and sample out, that RealOnlyTable
// asks of its template argument.
TSample ErfReal(TSample x) { return Erf(x); }
TSample ErfcReal(TSample x) { return Erfc(x); }
TSample ErfInvReal(TSample x) { return ErfInv(x); }

// The factorial of the nearest integer: negative ones give NaN, those above 170 INF.
double FactorialOfRounded(double x) {
    // NaN must leave first: it would fail both comparisons below and reach the conversion to int,
    // which is undefined for it.
    if (std::isnan(x)) return std::numeric_limits<double>::quiet_NaN();
    // In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and gives 2, 3.5
    // becomes 4 and gives 24. A value such as -0.4 rounds to minus zero, which is not below 0, and
    // so gives 0! = 1.
    const double n = std::nearbyint(x);
    if (n < 0) return std::numeric_limits<double>::quiet_NaN();
    // 170! is the largest factorial a double can hold. The bound also keeps infinity and huge
    // values away from the conversion to int.
    if (n > 170) return std::numeric_limits<double>::infinity();
    return Factorial(int(n));
}

constexpr char FactorialMessage[] = "Factorial: Complex argument not supported!";
void FactorialDouble(TExprRec& E) { E.Res.SetDoubleValue(FactorialOfRounded(E.Args[0]->DoubleValue())); }
// Complex data are refused before an element is computed; a complex scalar meets the same text
// through the operator's table.
void FactorialArray(TExprRec& E) {
    RequireReal(*E.Args[0], FactorialMessage);
    EachElement(E.Res, *E.Args[0], [](double x) { return FactorialOfRounded(x); });
}

// ===== Clamps ===============================================================================

constexpr char ThreshBottomMessage[] = "Function ThreshBottom second parameter (level) may not be complex ";
constexpr char ThreshTopMessage[] = "Function ThreshTop second parameter (level) may not be complex ";

// The clamps' table has cells for the kinds of x alone, so the level's type is tested here. Each
// clamp body calls this first, before it writes a result.
template <bool Bottom>
double Level(TExprRec& E) {
    if (E.Args[1]->ValueType() != vtDoubleValue) throw ERixParseError(Bottom ? ThreshBottomMessage : ThreshTopMessage);
    return E.Args[1]->DoubleValue();
}

template <bool Bottom>
void ThreshDouble(TExprRec& E) {
    // The direction of each comparison decides what NaN does: threshBottom(NaN, 5) gives 5, as NaN
    // >= 5 is false, while threshTop(NaN, 5) keeps the NaN. For ordinary values, threshBottom(2,
    // 5) and threshTop(7, 5) both give 5.
    const double level = Level<Bottom>(E), x = E.Args[0]->DoubleValue();
    E.Res.SetDoubleValue(Bottom ? (x >= level ? x : level) : (x > level ? level : x));
}

// A complex value whose magnitude lies beyond the level is scaled to it, its phase kept.
template <bool Bottom>
void ThreshComplex(TExprRec& E) {
    const double level = Level<Bottom>(E);
    const TCplx z = E.Args[0]->ComplexValue();
    // Squares are compared, so a value that stays needs no square root. They are formed in double,
    // where the squares of single-precision samples cannot overflow.
    const double m = double(z.Re) * z.Re + double(z.Im) * z.Im, l = level * level;
    const bool move = Bottom ? m < l : m > l;
    if (!move) {
        E.Res.SetComplexValue(z);
    } else if (m == 0) {
        // Zero has no phase to keep and would make l / m a division by zero, so it goes to the
        // level on the real axis. Only the bottom clamp gets here: for the top one m > l already
        // makes m positive.
        E.Res.SetComplexValue(TCplx(TSample(level), 0));
    } else {
        // The level over the magnitude: 3 + 4i with level 10 has m = 25 and l = 100, so k = 2 and
        // threshBottom gives 6 + 8i.
        const double k = std::sqrt(l / m);
        E.Res.SetComplexValue(TCplx(TSample(z.Re * k), TSample(z.Im * k)));
    }
}

template <bool Bottom>
void ThreshArray(TExprRec& E) {
    // The level is narrowed to a sample before it is compared, while the scalar bodies compare in
    // double.
    const TSample level = TSample(Level<Bottom>(E));
    if (Bottom)
        Data(E.Res).ThreshBottom(Data(*E.Args[0]), level);
    else
        Data(E.Res).ThreshTop(Data(*E.Args[0]), level);
}

template <bool Bottom>
constexpr TDispatchTable9 ThreshTable =
    UnaryTable(ThreshDouble<Bottom>, ThreshComplex<Bottom>, ThreshArray<Bottom>, ThreshArray<Bottom>);

// ===== cplx =================================================================================

constexpr char CplxMessage[] = "Cplx: real arguments was expected";

void CplxScalars(TExprRec& E) {
    E.Res.SetComplexValue(TCplx(TSample(E.Args[0]->DoubleValue()), TSample(E.Args[1]->DoubleValue())));
}

// A real scalar spread over a real array of the other argument's shape, then joined.
template <class TArray>
void SpreadAndJoin(TExprRec& E, int ScalarArg) {
    // ScalarArg is 0 or 1, so 1 - ScalarArg is the position of the array.
    TValueRec& array = *E.Args[1 - ScalarArg];
    RequireReal(array, CplxMessage);
    TPooled<TArray> spread;
    spread->Size(Data(array), false);
    spread->SetVal(TSample(E.Args[ScalarArg]->DoubleValue()));
    // RealToCplx takes the real part first, so the order carries the meaning: in cplx(2, v) the
    // spread 2 is the real part and v the imaginary one, in cplx(v, 2) the reverse.
    if (ScalarArg == 0)
        Data(E.Res).RealToCplx(*spread, Data(array));
    else
        Data(E.Res).RealToCplx(Data(array), *spread);
}
void CplxScalarArray(TExprRec& E) {
    // The spread is made of the array's own class so that Size can give it the same shape: a TRix
    // for a matrix, a TVec for a vector.
    if (E.Args[1]->ValueType() == vtMatrixValue)
        SpreadAndJoin<TRix>(E, 0);
    else
        SpreadAndJoin<TVec>(E, 0);
}
void CplxArrayScalar(TExprRec& E) {
    if (E.Args[0]->ValueType() == vtMatrixValue)
        SpreadAndJoin<TRix>(E, 1);
    else
        SpreadAndJoin<TVec>(E, 1);
}
void CplxArrays(TExprRec& E) {
    // The table lets complex arrays through, as it sees kinds only; they are refused here before
    // the result is touched.
    RequireReal(*E.Args[0], CplxMessage);
    RequireReal(*E.Args[1], CplxMessage);
    TKorvane& out = Data(E.Res);
    // The result takes the matrix shape when one argument is a matrix.
    TValueRec& shape = E.Args[0]->ValueType() == vtMatrixValue ? *E.Args[0] : *E.Args[1];
    // Sized before the join, so that a vector argument does not decide the shape: a 2 x 3 matrix
    // and a vector of 6 ask for a 2 x 3 result in either order. Of two matrices the first gives
    // the shape; with two vectors nothing is sized here.
    if (E.Res.ValueType() == vtMatrixValue && shape.ValueType() == vtMatrixValue) out.Size(Data(shape), true);
    out.RealToCplx(Data(*E.Args[0]), Data(*E.Args[1]));
}

// Filled at compile time, one cell per ordered pair of kinds. The loops set the 16 pairs of the
// four kinds listed; the other cells keep their value-initialised content.
constexpr TDispatchTable81 CplxTable = [] {
    // The tests against vtVectorValue below rely on the enumerators' order: of these four kinds,
    // the vector and the matrix must not come before it, and the two scalars must.
    constexpr TValueType kinds[] = {vtDoubleValue, vtComplexValue, vtVectorValue, vtMatrixValue};
    TDispatchTable81 t{};
    for (TValueType a : kinds)
        for (TValueType b : kinds) {
            // The refusal is the default, and it stays for a pair with a complex scalar on either
            // side.
            TExprFunc f = Refuse<CplxMessage>;
            if (a == vtDoubleValue && b == vtDoubleValue) f = CplxScalars;
            else if (a == vtDoubleValue && b >= vtVectorValue) f = CplxScalarArray;
            else if (a >= vtVectorValue && b == vtDoubleValue) f = CplxArrayScalar;
            else if (a >= vtVectorValue && b >= vtVectorValue) f = CplxArrays;
            t[size_t(KindCell(a, b))] = f;
        }
    return t;
}();

// ===== Tables ===============================================================================

constexpr char ErfMessage[] = "Function Erf is not applicable for complex values";
// Named arrays, because a string literal cannot be a template argument and Refuse takes its text
// as one.
constexpr char ErfcMessage[] = "Function Erfc is not applicable for complex values";
constexpr char ErfInvMessage[] = "Function ErfInv is not applicable for complex values";
constexpr char FixAngleMessage[] = "Function FixAngle is not applicable for complex values";

// A complex scalar is refused with the function's own text. A complex array shares its cell with a
// real one, so the table does not stop it and it goes on to A.
template <TSample (*R)(TSample), const char* Message, TArrayMethod A>
constexpr TDispatchTable9 RealOnlyTable = UnaryTable(RealScalar<R>, Refuse<Message>, WholeArray<A>, WholeArray<A>);

// A double is its own real part, and likewise its own conjugate in ConjTable, so Identity fills
// the double cell and the result stays a double.
constexpr TDispatchTable9 RealTable = UnaryTable(Identity, RealOfComplex, WholeArray<&TKorvane::RealPart>,
                                                 WholeArray<&TKorvane::RealPart>);
constexpr TDispatchTable9 ImagTable = UnaryTable(ImagOfDouble, ImagOfComplex, ImagOfArray, ImagOfArray);
constexpr TDispatchTable9 ConjTable =
    UnaryTable(Identity, ConjComplex, WholeArray<&TKorvane::Conj>, WholeArray<&TKorvane::Conj>);
constexpr TDispatchTable9 FlipTable =
    UnaryTable(FlipDouble, FlipComplex, WholeArray<&TKorvane::Flip>, WholeArray<&TKorvane::Flip>);
constexpr TDispatchTable9 NormTable = UnaryTable(Refuse<NormMessage>, NormComplex, NormArray, NormArray);
constexpr TDispatchTable9 PlusTable =
    UnaryTable(Identity, IdentityComplex, WholeArray<&TKorvane::Copy>, WholeArray<&TKorvane::Copy>);
constexpr TDispatchTable9 FactorialOperatorTable =
    UnaryTable(FactorialDouble, Refuse<FactorialMessage>, FactorialArray, FactorialArray);

TKorvane& NegateArray(TKorvane& Res, const TKorvane& X) { return Res.Mul(X, TSample(-1)); }
// The factor is 0.01 as a sample, whereas a real scalar is multiplied by the double 0.01; where
// samples are single precision the last digits can differ.
TKorvane& PercentArray(TKorvane& Res, const TKorvane& X) { return Res.Mul(X, TSample(0.01)); }
// Gives the two scalings above the signature of a table body; the reference F returns is not
// needed.
template <TKorvane& (*F)(TKorvane&, const TKorvane&)>
void ScaledArray(TExprRec& E) { F(Data(E.Res), Data(*E.Args[0])); }
constexpr TDispatchTable9 NegateTable = UnaryTable(DoubleScalar<Negate>, ComplexScalar<Negate>,
                                                   ScaledArray<NegateArray>, ScaledArray<NegateArray>);
constexpr TDispatchTable9 PercentTable = UnaryTable(DoubleScalar<Percent>, ComplexScalar<Percent>,
                                                    ScaledArray<PercentArray>, ScaledArray<PercentArray>);

// abs of a complex value is its (real) magnitude.
void AbsComplex(TExprRec& E) { E.Res.SetDoubleValue(Abs(E.Args[0]->ComplexValue())); }
constexpr TDispatchTable9 AbsTable =
    UnaryTable(DoubleScalar<AbsReal>, AbsComplex, WholeArray<&TKorvane::Abs>, WholeArray<&TKorvane::Abs>);

}  // namespace

// The dispatcher has to suit the result. Words whose scalar bodies set a double even for a complex
// argument, such as abs, isnan and norm, go through DispatchUnaryReal; flip and cplx, complex even
// for real arguments, through the Complex dispatchers; conj and the signs, which keep a scalar's
// type, through DispatchUnary. The marks at the end go by name, so they follow the definitions.
void RegisterElementwiseBuiltIns(TRixExpression& Engine) {
    Engine.DefineOperator("!", DispatchUnary<FactorialOperatorTable>, 1, 10, "x!: factorial operator");
    Engine.DefineOperator("%", DispatchUnary<PercentTable>, 1, 10, "x%: percentage operator");
    Engine.DefineOperator("-@", DispatchUnary<NegateTable>, 1, 10, "-x: minus operator");
    Engine.DefineOperator("+@", DispatchUnary<PlusTable>, 1, 10, "+x: plus operator");

    // Exp named twice means two overloads, the first for a sample and the second for a TCplx, told
    // apart by the type of the template parameter; the method after them does whole arrays.
    DefineElementWiseFunction<MathTable<Exp, Exp, &TKorvane::Exp>>(Engine, "exp", "exp(x): e to the power x");
    DefineElementWiseFunction<MathTable<SqrReal, Sqr, &TKorvane::Sqr>>(Engine, "sqr", "sqr(x): x squared");
    DefineElementWiseFunction<MathTable<SqrtReal, Sqrt, &TKorvane::Sqrt>>(Engine, "sqrt",
                          "sqrt(x): square root");
    Engine.DefineFunction("abs", DispatchUnaryReal<AbsTable>, 1, "abs(x): absolute value");
    DefineElementWiseFunction<MathTable<RoundReal, Round, &TKorvane::Round>>(Engine, "round",
                          "round(x): nearest integer");
    DefineElementWiseFunction<MathTable<TruncReal, Trunc, &TKorvane::Trunc>>(Engine, "trunc",
                          "trunc(x): integer part");
    DefineElementWiseFunction<MathTable<Sin, Sin, &TKorvane::Sin>>(Engine, "sin", "sin(x): sine");
    DefineElementWiseFunction<MathTable<Cos, Cos, &TKorvane::Cos>>(Engine, "cos", "cos(x): cosine");
    DefineElementWiseFunction<MathTable<Tan, Tan, &TKorvane::Tan>>(Engine, "tan", "tan(x): tangent");
    Engine.DefineFunction("isnan", DispatchUnaryReal<ClassifyTable<IsNan, IsNan>>, 1, "isnan(x): 1 when x is NaN");
    Engine.DefineFunction("isinf", DispatchUnaryReal<ClassifyTable<IsInfinite, IsInfinite>>, 1,
                          "isinf(x): 1 when x is infinite");
    Engine.DefineFunction("isinfnan", DispatchUnaryReal<ClassifyTable<IsNanOrInf, IsNanOrInf>>, 1,
                          "isinfnan(x): 1 when x is infinite or NaN");
    // Uses the same table as isinfnan, so the two names give the same answer.
    Engine.DefineFunction("isnaninf", DispatchUnaryReal<ClassifyTable<IsNanOrInf, IsNanOrInf>>, 1,
                          "isnaninf(x): 1 when x is NaN or infinite");
    Engine.DefineFunction("real", DispatchUnaryReal<RealTable>, 1, "real(x): real part");
    Engine.DefineFunction("imag", DispatchUnaryReal<ImagTable>, 1, "imag(x): imaginary part");
    Engine.DefineFunction("cplx", DispatchBinaryComplex<CplxTable>, 2, "cplx(re,im): make complex value (re+im*I)");
    Engine.DefineFunction("conj", DispatchUnary<ConjTable>, 1, "conj(x): complex conjugate");
    Engine.DefineFunction("flip", DispatchUnaryComplex<FlipTable>, 1, "flip(x): real and imaginary parts swapped");
    Engine.DefineFunction("norm", DispatchUnaryReal<NormTable>, 1, "norm(x): squared magnitude");
    DefineElementWiseFunction<MathTable<Exp2, Exp2, &TKorvane::Exp2>>(Engine, "exp2", "exp2(x): 2 to the power x");
    DefineElementWiseFunction<MathTable<Exp10, Exp10, &TKorvane::Exp10>>(Engine, "exp10",
                          "exp10(x): 10 to the power x");
    DefineElementWiseFunction<MathTable<CbrtReal, CbrtComplex, &TKorvane::Cbrt>>(Engine, "cbrt",
                          "cbrt(x): cube root");
    Engine.DefineFunction("erf", DispatchUnary<RealOnlyTable<ErfReal, ErfMessage, &TKorvane::Erf>>, 1,
                          "erf(x): error function");
    Engine.DefineFunction("erfc", DispatchUnary<RealOnlyTable<ErfcReal, ErfcMessage, &TKorvane::Erfc>>, 1,
                          "erfc(x): complementary error function");
    Engine.DefineFunction("erfInv", DispatchUnary<RealOnlyTable<ErfInvReal, ErfInvMessage, &TKorvane::ErfInv>>, 1,
                          "erfInv(x): inverse error function");
    Engine.DefineFunction("fixAngle", DispatchUnary<RealOnlyTable<FixAngle, FixAngleMessage, &TKorvane::FixAngle>>, 1,
                          "fixAngle(x): angle moved into [-pi, pi]");
    DefineElementWiseFunction<MathTable<FracReal, FracComplex, &TKorvane::Frac>>(Engine, "frac",
                          "frac(x): fractional part");
    // A one-argument dispatcher for a word of two: x alone selects the body, which fetches the
    // level through Level.
    Engine.DefineFunction("threshBottom", DispatchUnary<ThreshTable<true>>, 2,
                          "threshBottom(x,level): values below level raised to it");
    Engine.DefineFunction("threshTop", DispatchUnary<ThreshTable<false>>, 2,
                          "threshTop(x,level): values above level lowered to it");
    // abs gives real magnitudes; the signs scale real data.
    MarkElementWise(Engine, "abs", {VectorVariant(AbsTable)});
    // Built from the table the operator was defined with, so a change to NegateTable reaches both.
    MarkElementWise(Engine, "-@", {VectorVariant(NegateTable)});
    MarkElementWise(Engine, "+@", {VectorVariant(PlusTable)});
    MarkElementWise(Engine, "%", {VectorVariant(PercentTable)});
}
