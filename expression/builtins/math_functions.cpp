/*
 * Gives the expression language its one-argument mathematical functions: logarithms, circular and
 * hyperbolic functions with their inverses, rounding, gamma, angle scaling and polar conversion.
 * Each name is bound to a constant dispatch table whose handler, picked by the argument's kind
 * (double, complex, vector or matrix), reads E.Args[0] and writes E.Res. Most tables combine
 * routines of the numeric core. The handlers here cover complex closed forms, element loops, and
 * functions that refuse some kinds or change real data to complex or back. No state is kept
 * between calls.
 */
#include "expression/builtins/math_functions.h"

#include <cmath>

#include "expression/builtins/detail/operands.h"
#include "expression/engine/rix_expression.h"
#include "numeric/math/cplx_math.h"
#include "numeric/math/scalar_math.h"

using namespace builtins_detail;

namespace {

// ===== Complex closed forms =================================================================

TCplx SinhClosed(const TCplx& z) {
    // sinh(a + ib) = sinh a·cos b + i·cosh a·sin b, with both hyperbolic parts built from one
    // exponential. For z = iπ/2, e and ie are 1, so the result is (0, 1). The work is done in
    // double and narrowed to TSample once, at the end.
    const double e = std::exp(double(z.Re)), ie = 1.0 / e;
    return TCplx(TSample(std::cos(double(z.Im)) * (e - ie) / 2), TSample(std::sin(double(z.Im)) * (e + ie) / 2));
}

// cosh(a + ib) = cosh a·cos b + i·sinh a·sin b: the sum and difference of e and ie swap places
// compared with sinh. For z = iπ this gives (-1, 0).
TCplx CoshClosed(const TCplx& z) {
    const double e = std::exp(double(z.Re)), ie = 1.0 / e;
    return TCplx(TSample(std::cos(double(z.Im)) * (e + ie) / 2), TSample(std::sin(double(z.Im)) * (e - ie) / 2));
}

// tanh, coth and cot from E = e^(2t) and 1/E, t the part whose hyperbolic functions they
// take. Where one of the two leaves the range of doubles (|t| above about 355) the forms
// would divide infinities; the hyperbolic part is then ±1 to the last bit, and the other
// part 2·e^(-2|t|)·(sine), which cannot overflow.
bool Saturated(double e, double ie) { return std::isinf(e) || std::isinf(ie); }

// tanh(a + ib) = (sinh 2a + i sin 2b) / (cosh 2a + cos 2b).
TCplx TanhClosed(const TCplx& z) {
    const double a = z.Re, b = z.Im;
    const double e = std::exp(2 * a), ie = 1.0 / e;
    // Testing both values covers both signs of a: a = 400 makes e infinite, a = -400 makes e zero
    // and so ie infinite. Without this exit the real part would be infinity times zero, a NaN,
    // instead of 1 or -1.
    if (Saturated(e, ie))
        return TCplx(TSample(std::copysign(1.0, a)), TSample(2 * std::sin(2 * b) * std::exp(-2 * std::fabs(a))));
    // k is the reciprocal of the common denominator. For z = iπ/4, e is 1 and cos 2b is 0, so k is
    // 1 and the result is (0, 1).
    const double k = 1.0 / ((e + ie) / 2 + std::cos(2 * b));
    return TCplx(TSample((e - ie) / 2 * k), TSample(std::sin(2 * b) * k));
}

// coth(a + ib) = (sinh 2a - i sin 2b) / (cosh 2a - cos 2b).
TCplx CothClosed(const TCplx& z) {
    const double a = z.Re, b = z.Im;
    const double e = std::exp(2 * a), ie = 1.0 / e;
    if (Saturated(e, ie))
        return TCplx(TSample(std::copysign(1.0, a)), TSample(-2 * std::sin(2 * b) * std::exp(-2 * std::fabs(a))));
    // d is the denominator of the formula with its sign turned, so the real numerator is turned as
    // well (ie - e) and the minus of the imaginary part disappears. Change one of these signs and
    // the others must follow. For z = 1 + iπ/2, d is about -4.762 and the real numerator about
    // -3.627, giving 0.762.
    const double d = std::cos(2 * b) - (e + ie) / 2;
    return TCplx(TSample((ie - e) / 2 / d), TSample(std::sin(2 * b) / d));
}

// cot(a + ib) = (sin 2a - i sinh 2b) / (cosh 2b - cos 2a).
TCplx CotClosed(const TCplx& z) {
    const double a = z.Re, b = z.Im;
    // The exponential takes the imaginary part here, unlike in tanh and coth, so it is b that
    // saturates and the imaginary result that tends to -1 or 1. For b = 400 the imaginary part is
    // -1.
    const double e = std::exp(2 * b), ie = 1.0 / e;
    if (Saturated(e, ie))
        return TCplx(TSample(2 * std::sin(2 * a) * std::exp(-2 * std::fabs(b))), TSample(-std::copysign(1.0, b)));
    // d keeps the formula's sign; only the imaginary numerator is turned, for the minus before
    // sinh 2b. For z = π/4, d is 1 and the result is (1, 0).
    const double d = (e + ie) / 2 - std::cos(2 * a);
    return TCplx(TSample(std::sin(2 * a) / d), TSample((ie - e) / 2 / d));
}

// ===== Real scalars computed here ===========================================================

TSample CotReal(TSample x) { return TSample(1.0 / std::tan(double(x))); }
// A function pointer used as a template argument must match TSample(TSample) exactly, with no
// conversion of the return type. These wrappers provide that signature and narrow the result
// themselves.
TSample CeilReal(TSample x) { return TSample(Ceil(x)); }
TSample FloorReal(TSample x) { return TSample(Floor(x)); }
TSample GammaReal(TSample x) { return TSample(Gamma(x)); }
TSample LnGammaReal(TSample x) { return TSample(LnGamma(x)); }

// ===== Kinds with their own rules ===========================================================

// gamma and lngamma of arrays: the scalar routine per element, real or complex by the data.
template <TSample (*R)(TSample), TCplx (*C)(const TCplx&)>
void PerElement(TExprRec& E) {
    TValueRec& a = *E.Args[0];
    // The dispatch table knows only vector or matrix, so whether the data is complex is decided
    // here at run time.
    if (Data(a).Complex())
        EachElement(E.Res, a, [](const TCplx& z) { return C(z); });
    else
        EachElement(E.Res, a, [](double x) { return double(R(TSample(x))); });
}

// degtorad and radtodeg: a double through the scalar routine; real arrays scaled by the
// constant (named by reference: clang 14 takes no floating-point template arguments).
template <const TSample& Factor, const char* Message>
void ScaleArray(TExprRec& E) {
    // The check comes before Mul, so complex data is refused before Res is written.
    RequireReal(*E.Args[0], Message);
    Data(E.Res).Mul(Data(*E.Args[0]), Factor);
}

// Messages are named arrays because a string literal cannot be a template argument, while an array
// with static storage can.
constexpr char DegToRadMessage[] = "DegToRad: Argument can not be complex";
constexpr char RadToDegMessage[] = "RadToDeg: Argument can not be complex";
constexpr char ArgMessage[] = "Function Arg is not applicable for real values";
constexpr char ExpjMessage[] = "Expj: argument can not be complex";
constexpr char CartToPolarMessage[] = "CartToPolar: Argument must be complex";
constexpr char PolarToCartMessage[] = "PolarToCart: Argument must be complex";

void ArgComplex(TExprRec& E) { E.Res.SetDoubleValue(Arg(E.Args[0]->ComplexValue())); }
void ArgArray(TExprRec& E) {
    TValueRec& a = *E.Args[0];
    // Phases are real, so Res is sized as real data although the argument is complex. Sizing
    // precedes the check, so an argument refused for being real has already reshaped Res.
    SizeLike(E.Res, a, false);
    RequireComplex(a, ArgMessage);
    EachElement(E.Res, a, [](const TCplx& z) { return Arg(z); });
}

void SgnDouble(TExprRec& E) { E.Res.SetDoubleValue(Sgn(E.Args[0]->DoubleValue())); }
void SgnComplex(TExprRec& E) {
    const TCplx z = E.Args[0]->ComplexValue();
    // The imaginary part decides only when the real part is exactly zero: (-2, 5) gives -1 and (0,
    // -3) also gives -1. The result is a double, not a complex value.
    E.Res.SetDoubleValue(z.Re != 0 ? Sgn(double(z.Re)) : Sgn(double(z.Im)));
}
void SgnArray(TExprRec& E) { Data(E.Res).Sgn(Data(*E.Args[0])); }

void ExpjDouble(TExprRec& E) { E.Res.SetComplexValue(Expj(E.Args[0]->DoubleValue())); }
void ExpjArray(TExprRec& E) {
    RequireReal(*E.Args[0], ExpjMessage);
    Data(E.Res).Expj(Data(*E.Args[0]));
}

// carttopolar and polartocart: complex data only, converted element by element.
template <TCplx (*F)(const TCplx&)>
void PolarScalar(TExprRec& E) { E.Res.SetComplexValue(F(E.Args[0]->ComplexValue())); }
template <TCplx (*F)(const TCplx&), const char* Message>
void PolarArray(TExprRec& E) {
    TValueRec& a = *E.Args[0];
    // The pair stays in one complex element, magnitude in Re and phase in Im: (3, 4) becomes (5,
    // 0.927) and back. As in ArgArray, Res is sized before real data is refused.
    SizeLike(E.Res, a, true);
    RequireComplex(a, Message);
    EachElement(E.Res, a, [](const TCplx& z) { return F(z); });
}

// ===== Tables ===============================================================================

template <TSample (*R)(TSample), TCplx (*C)(const TCplx&)>
constexpr TDispatchTable9 PerElementTable =
    UnaryTable(RealScalar<R>, ComplexScalar<C>, PerElement<R, C>, PerElement<R, C>);

// Scalars go through R and arrays are multiplied by Factor, so the two must express the same
// conversion; otherwise a number and a one-element vector holding it would give different results.
template <TSample (*R)(TSample), const TSample& Factor, const char* Message>
constexpr TDispatchTable9 ScaleTable =
    UnaryTable(RealScalar<R>, Refuse<Message>, ScaleArray<Factor, Message>, ScaleArray<Factor, Message>);

// A plain double is refused too, even a negative one whose phase would be π; the argument must
// already be complex.
constexpr TDispatchTable9 ArgTable = UnaryTable(Refuse<ArgMessage>, ArgComplex, ArgArray, ArgArray);
constexpr TDispatchTable9 SgnTable = UnaryTable(SgnDouble, SgnComplex, SgnArray, SgnArray);
constexpr TDispatchTable9 ExpjTable = UnaryTable(ExpjDouble, Refuse<ExpjMessage>, ExpjArray, ExpjArray);

template <TCplx (*F)(const TCplx&), const char* Message>
constexpr TDispatchTable9 PolarTable =
    UnaryTable(Refuse<Message>, PolarScalar<F>, PolarArray<F, Message>, PolarArray<F, Message>);

// The same name may be given three times, as in Ln, Ln, Ln: the parameter types select the real
// and the complex overload, and the last names a TKorvane method. These are separate
// implementations, so a change to one does not reach the others.
#define SAME_KIND(Engine, Name, RealFn, ComplexFn, Method, Help) \
    DefineElementWiseFunction<MathTable<RealFn, ComplexFn, &TKorvane::Method>>(Engine, Name, Help)

}  // namespace

void RegisterMathFunctions(TRixExpression& Engine) {
    SAME_KIND(Engine, "ln", Ln, Ln, Ln, "ln(x): natural logarithm");
    SAME_KIND(Engine, "log10", Log10, Log10, Log10, "log10(x): logarithm to base 10");
    SAME_KIND(Engine, "log2", Log2, Log2, Log2, "log2(x): logarithm to base 2");
    SAME_KIND(Engine, "sec", Sec, Sec, Sec, "sec(x): secant");
    SAME_KIND(Engine, "csc", Csc, Csc, Csc, "csc(x): cosecant");
    SAME_KIND(Engine, "cot", CotReal, CotClosed, Cot, "cot(x): cotangent");
    SAME_KIND(Engine, "sech", Sech, Sech, Sech, "sech(x): hyperbolic secant");
    SAME_KIND(Engine, "csch", Csch, Csch, Csch, "csch(x): hyperbolic cosecant");
    SAME_KIND(Engine, "coth", Coth, CothClosed, Coth, "coth(x): hyperbolic cotangent");
    SAME_KIND(Engine, "arcsec", ArcSec, ArcSec, ArcSec, "arcsec(x): inverse secant");
    SAME_KIND(Engine, "arccsc", ArcCsc, ArcCsc, ArcCsc, "arccsc(x): inverse cosecant");
    SAME_KIND(Engine, "arccot", ArcCot, ArcCot, ArcCot, "arccot(x): inverse cotangent");
    SAME_KIND(Engine, "arcsech", ArcSech, ArcSech, ArcSech, "arcsech(x): inverse hyperbolic secant");
    SAME_KIND(Engine, "arccsch", ArcCsch, ArcCsch, ArcCsch, "arccsch(x): inverse hyperbolic cosecant");
    SAME_KIND(Engine, "arccoth", ArcCoth, ArcCoth, ArcCoth, "arccoth(x): inverse hyperbolic cotangent");
    SAME_KIND(Engine, "arcsin", ArcSin, ArcSin, ArcSin, "arcsin(x): inverse sine");
    SAME_KIND(Engine, "arccos", ArcCos, ArcCos, ArcCos, "arccos(x): inverse cosine");
    SAME_KIND(Engine, "arcsinh", ArcSinh, ArcSinh, ArcSinh, "arcsinh(x): inverse hyperbolic sine");
    SAME_KIND(Engine, "arccosh", ArcCosh, ArcCosh, ArcCosh, "arccosh(x): inverse hyperbolic cosine");
    SAME_KIND(Engine, "arctanh", ArcTanh, ArcTanh, ArcTanh, "arctanh(x): inverse hyperbolic tangent");
    SAME_KIND(Engine, "sinh", Sinh, SinhClosed, Sinh, "sinh(x): hyperbolic sine");
    SAME_KIND(Engine, "cosh", Cosh, CoshClosed, Cosh, "cosh(x): hyperbolic cosine");
    SAME_KIND(Engine, "tanh", Tanh, TanhClosed, Tanh, "tanh(x): hyperbolic tangent");
    SAME_KIND(Engine, "ceil", CeilReal, Ceil, Ceil, "ceil(x): smallest integer not below x");
    SAME_KIND(Engine, "floor", FloorReal, Floor, Floor, "floor(x): largest integer not above x");
    // gamma and lngamma name no TKorvane method; their arrays are computed by PerElement, one
    // scalar call per element.
    Engine.DefineFunction("gamma", DispatchUnary<PerElementTable<GammaReal, Gamma>>, 1, "gamma(x): gamma function");
    Engine.DefineFunction("lngamma", DispatchUnary<PerElementTable<LnGammaReal, LnGamma>>, 1,
                          "lngamma(x): logarithm of the gamma function");
    Engine.DefineFunction("degtorad", DispatchUnary<ScaleTable<DegToRad, PiDiv180, DegToRadMessage>>, 1,
                          "degtorad(x): degrees to radians");
    Engine.DefineFunction("radtodeg", DispatchUnary<ScaleTable<RadToDeg, InvPiDiv180, RadToDegMessage>>, 1,
                          "radtodeg(x): radians to degrees");
    // The Real or Complex suffix of the dispatcher follows the scalar result, not the argument:
    // arg takes complex values but yields doubles, while expj takes doubles and yields complex
    // values.
    Engine.DefineFunction("arg", DispatchUnaryReal<ArgTable>, 1, "arg(x): phase angle of a complex value");
    Engine.DefineFunction("sgn", DispatchUnaryReal<SgnTable>, 1, "sgn(x): sign of x");
    Engine.DefineFunction("expj", DispatchUnaryComplex<ExpjTable>, 1, "expj(x): cos(x) + i*sin(x)");
    Engine.DefineFunction("carttopolar", DispatchUnaryComplex<PolarTable<CartToPolar, CartToPolarMessage>>, 1,
                          "carttopolar(x): complex value to (magnitude, phase)");
    Engine.DefineFunction("polartocart", DispatchUnaryComplex<PolarTable<PolarToCart, PolarToCartMessage>>, 1,
                          "polartocart(x): (magnitude, phase) to complex value");
}
