// Compile-time table: every overload the wrappers offer, by family, is callable with
// its parameter types (the library's C++ types: a parameter that may be nil is a
// pointer, a list is a span). Nothing here runs; a missing overload stops the build
// at the requirement that names it.
#include <span>
#include <string>

#include "expression/wrappers/rix_expr.h"
#include "platform/geometry.h"
#include "platform/streams.h"
#include "platform/string_list.h"

// Values of the parameter types, for unevaluated calls only (never defined; outside the
// file's unnamed namespace so that they are not unused internal functions).
namespace signature_values {
// Supplies a reference of each parameter type and uses these in requires expressions, so the
// compiler resolves the wrappers' overloads without making a call. CALLABLE tests calls on a const
// wrapper and CALLABLE_ON_VARIABLE on a changeable one. Family macros on top of them spell out a
// set of forms once, for several names or for both Vector and Matrix. Type traits then separate
// implicit from explicit conversions, and concepts check the operators, including operand pairs
// that must be refused.
int& I();
double& D();
// A changeable lvalue fits a parameter taken by value and also one the method writes to, as in
// Max(S(), I()), where value and index come back through references. A function returning a plain
// TSample could not be bound to such an output parameter.
TSample& S();
TCplx& C();
bool& B();
// The base type of the float objects, const, so an entry with K() shows that the method accepts a
// source through the base class and does not ask for the right to change it.
const TKorvane& K();
// The changeable twin of K(). It stands for outputs, as in SinCos(Km(), Km()), and for objects
// whose storage the wrapper comes to share, as in SetSubRange(Km()), since elements can then be
// written through the wrapper.
TKorvane& Km();
TDenseKorvane& Dk();
// Vc() and Rc() mark entries that ask for a vector or a matrix in particular, with K() left for
// those that take either. Written as &Vc() they become pointers, for the parameters that may be
// nil.
const TVec& Vc();
TVec& Vm();
const TRix& Rc();
TRix& Rm();
const TVecInt& Nc();
TVecInt& Nm();
// Returning references means no object has to be constructible here, so a type used only through
// derived classes, such as a stream base, can still stand in a call.
TStream& Stream();
TStringList& List();
std::string& Str();
TCompare& Cmp();
TRounding& Rnd();
TPrecision& Prec();
// The enumerations have functions of their own because an integer does not convert to them:
// passing I() for a TRixType would pick another overload or none.
TRixType& Type();
TRixOperation& Op();
}  // namespace signature_values

namespace {
namespace test_forwarding_signatures {

namespace {
using namespace signature_values;

// W is a concrete type at each use, so an invalid call is a compile error at that call and does
// not turn the requirement false. That points straight at the missing overload, but it also means
// that the absence of one cannot be tested here; refusals go through concepts further down. The
// arguments are variadic because the calls contain commas. The check covers validity only and says
// nothing about result types. The const parameter also proves that the forwarding methods are
// const members, although they change the bound object.
#define CALLABLE(W, ...)                                      \
    static_assert(requires(const W& w) { __VA_ARGS__; })
// Members that change the wrapper itself.
#define CALLABLE_ON_VARIABLE(W, ...)                          \
    static_assert(requires(W& w) { __VA_ARGS__; })

// The four forms of an element-wise function: whole, range, source, source range.
#define FOUR_FORMS(W, Name) CALLABLE(W, w.Name(); w.Name(I(), I()); w.Name(K()); w.Name(K(), I(), I(), I()))
// Each name listed here adds four requirements for the wrapper W. The closing entry adds what
// falls outside that pattern: Round and Trunc with an integer array as argument, and Arctanh with
// a small t, which C++ treats as a different name from ArcTanh. That entry has no semicolon of its
// own, so a use of the macro must supply it.
#define ELEMENTWISE(W)                                                                                      \
    FOUR_FORMS(W, Abs); FOUR_FORMS(W, ArcCos); FOUR_FORMS(W, ArcCosh); FOUR_FORMS(W, ArcCot);                   \
    FOUR_FORMS(W, ArcCoth); FOUR_FORMS(W, ArcCsc); FOUR_FORMS(W, ArcCsch); FOUR_FORMS(W, ArcSec);               \
    FOUR_FORMS(W, ArcSech); FOUR_FORMS(W, ArcSin); FOUR_FORMS(W, ArcSinh); FOUR_FORMS(W, ArcTan);               \
    FOUR_FORMS(W, ArcTanh); FOUR_FORMS(W, Cbrt); FOUR_FORMS(W, Ceil); FOUR_FORMS(W, Conj); FOUR_FORMS(W, Cos);  \
    FOUR_FORMS(W, Cosh); FOUR_FORMS(W, Cot); FOUR_FORMS(W, Coth); FOUR_FORMS(W, Csc); FOUR_FORMS(W, Csch);      \
    FOUR_FORMS(W, Exp); FOUR_FORMS(W, Exp10); FOUR_FORMS(W, Exp2); FOUR_FORMS(W, FixAngle);                     \
    FOUR_FORMS(W, Flip); FOUR_FORMS(W, FlipConj); FOUR_FORMS(W, Floor); FOUR_FORMS(W, Frac);                    \
    FOUR_FORMS(W, InvCbrt); FOUR_FORMS(W, InvSqrt); FOUR_FORMS(W, Ln); FOUR_FORMS(W, Log10);                    \
    FOUR_FORMS(W, Log2); FOUR_FORMS(W, Mag); FOUR_FORMS(W, MulI); FOUR_FORMS(W, Sec); FOUR_FORMS(W, Sech);      \
    FOUR_FORMS(W, Sgn); FOUR_FORMS(W, Sign); FOUR_FORMS(W, Sin); FOUR_FORMS(W, Sinh); FOUR_FORMS(W, Sqr);       \
    FOUR_FORMS(W, Sqrt); FOUR_FORMS(W, Tan); FOUR_FORMS(W, Tanh); FOUR_FORMS(W, Round); FOUR_FORMS(W, Trunc);   \
    CALLABLE(W, w.Round(std::declval<TIntegerArray&>()); w.Trunc(std::declval<TIntegerArray&>());              \
             w.Arctanh(K(), I(), I(), I()))

// What vectors and matrices share (the forms common to all containers).
#define SHARED_FLOAT(W)                                                                                          \
    CALLABLE(W, w.Expj(); w.Expj(K()); w.Expj(K(), I(), I(), I()));                                              \
    CALLABLE(W, w.LogN(S()); w.LogN(S(), I(), I()); w.LogN(S(), K()); w.LogN(S(), K(), I(), I(), I()));          \
    CALLABLE(W, w.Power(S()); w.Power(C()); w.Power(S(), K()); w.Power(C(), K()); w.Power(K(), S());            \
             w.Power(K(), C()); w.Power(K(), K()); w.PowerVec(K(), K()));                                        \
    CALLABLE(W, w.IntPower(I()); w.IntPower(K(), I()));                                                          \
    CALLABLE(W, w.Inv(I(), I()); w.Inv(K()); w.Inv(K(), I(), I(), I()); w.Inv(S()); w.Inv(S(), I(), I());        \
             w.Inv(K(), S()); w.Inv(K(), S(), I(), I(), I()));                                                    \
    CALLABLE(W, w.ArcTan2(K(), K()); w.ArcTan2(K(), K(), I(), I(), I(), I()));                                   \
    CALLABLE(W, w.SinCos(Km(), Km()); w.SinCos(Km(), Km(), I(), I(), I(), I()); w.SinhCosh(Km(), Km());          \
             w.SinhCosh(Km(), Km(), I(), I(), I(), I()));                                                         \
    CALLABLE(W, w.TruncAndFrac(Km(), Dk()); w.TruncAndFrac(Km(), Dk(), I(), I(), I(), I()); w.SgnMul(K()));      \
    CALLABLE(W, w.PowerSpectrum(K()); w.PowerSpectrum(K(), I(), I(), I()); w.PhaseSpectrum(K());                 \
             w.PhaseSpectrum(K(), I(), I(), I()); w.ImagPart(K()); w.ImagPart(K(), I(), I(), I());               \
             w.RealPart(K()); w.RealPart(K(), I(), I(), I()));                                                    \
    CALLABLE(W, w.ThreshBottom(S()); w.ThreshBottom(S(), I(), I()); w.ThreshBottom(K(), S());                   \
             w.ThreshBottom(K(), S(), I(), I(), I()); w.ThreshTop(S()); w.ThreshTop(S(), I(), I());             \
             w.ThreshTop(K(), S()); w.ThreshTop(K(), S(), I(), I(), I()); w.ThreshAbsGT(S());                   \
             w.ThreshAbsGT(S(), I(), I()); w.ThreshAbsGT(K(), S()); w.ThreshAbsGT(K(), S(), I(), I(), I());      \
             w.ThreshAbsLT(S()); w.ThreshAbsLT(S(), I(), I()); w.ThreshAbsLT(K(), S());                          \
             w.ThreshAbsLT(K(), S(), I(), I(), I()));                                                             \
    CALLABLE(W, w.ThresholdGT(S(), S()); w.ThresholdGT(S(), S(), I(), I()); w.ThresholdGT(K(), S(), S());        \
             w.ThresholdGT(K(), S(), S(), I(), I(), I()); w.ThresholdGT(S(), C()); w.ThresholdGT(S(), C(), I(), I()); \
             w.ThresholdGT(K(), S(), C()); w.ThresholdGT(K(), S(), C(), I(), I(), I()); w.ThresholdLT(S(), S());  \
             w.ThresholdLT(S(), S(), I(), I()); w.ThresholdLT(K(), S(), S()); w.ThresholdLT(K(), S(), S(), I(), I(), I()); \
             w.ThresholdLT(S(), C()); w.ThresholdLT(S(), C(), I(), I()); w.ThresholdLT(K(), S(), C());          \
             w.ThresholdLT(K(), S(), C(), I(), I(), I()));                                                        \
    CALLABLE(W, w.ThresholdGT_LT(S(), S(), S(), S()); w.ThresholdGT_LT(S(), S(), S(), S(), I(), I());           \
             w.ThresholdGT_LT(K(), S(), S(), S(), S()); w.ThresholdGT_LT(K(), S(), S(), S(), S(), I(), I(), I())); \
    CALLABLE(W, w.Replace(S(), S(), S()); w.Replace(S(), S(), I(), I(), S()); w.Replace(C(), C(), S());         \
             w.Replace(C(), C(), I(), I(), S()));                                                                 \
    CALLABLE(W, w.Normalize(K(), S(), S()); w.Normalize(K(), C(), S()); w.Normalize(K(), C(), C());             \
             w.Normalize(K(), S(), S(), I(), I(), I()); w.Normalize(K(), C(), S(), I(), I(), I());              \
             w.Normalize(K(), C(), C(), I(), I(), I()));                                                          \
    CALLABLE(W, w.Rem(K(), K()); w.Rem(K(), S()); w.Rem(K(), K(), I(), I(), I(), I()); w.Rem(K(), S(), I(), I(), I())); \
    CALLABLE(W, w.Add(S()); w.Add(C()); w.Add(S(), I(), I()); w.Add(C(), I(), I()); w.Add(K());                 \
             w.Add(K(), I(), I(), I()); w.Add(K(), K()); w.Add(K(), K(), I(), I(), I(), I()); w.Add(K(), S());    \
             w.Add(K(), C()); w.Add(K(), S(), I(), I(), I()); w.Add(K(), C(), I(), I(), I()));                   \
    CALLABLE(W, w.Sub(S()); w.Sub(C()); w.Sub(S(), I(), I()); w.Sub(C(), I(), I()); w.Sub(K());                 \
             w.Sub(K(), I(), I(), I()); w.Sub(K(), K()); w.Sub(K(), K(), I(), I(), I(), I()); w.Sub(K(), S());    \
             w.Sub(K(), C()); w.Sub(K(), S(), I(), I(), I()); w.Sub(K(), C(), I(), I(), I()));                   \
    CALLABLE(W, w.Mul(S()); w.Mul(C()); w.Mul(S(), I(), I()); w.Mul(C(), I(), I()); w.Mul(K());                 \
             w.Mul(K(), I(), I(), I()); w.Mul(K(), K(), I(), I(), I(), I()); w.Mul(K(), S()); w.Mul(K(), C());    \
             w.Mul(K(), S(), I(), I(), I()); w.Mul(K(), C(), I(), I(), I()));                                     \
    CALLABLE(W, w.SubFrom(S()); w.SubFrom(C()); w.SubFrom(S(), I(), I()); w.SubFrom(C(), I(), I());              \
             w.SubFrom(S(), K()); w.SubFrom(C(), K()); w.SubFrom(S(), K(), I(), I(), I());                       \
             w.SubFrom(C(), K(), I(), I(), I()); w.DivideBy(S()); w.DivideBy(C()); w.DivideBy(S(), I(), I());      \
             w.DivideBy(C(), I(), I()); w.DivideBy(S(), K()); w.DivideBy(C(), K());                              \
             w.DivideBy(S(), K(), I(), I(), I()); w.DivideBy(C(), K(), I(), I(), I()));                           \
    CALLABLE(W, w.Divide(K()); w.Divide(K(), I(), I(), I()); w.Divide(K(), K()); w.Divide(K(), K(), I(), I(), I(), I()); \
             w.Divide(K(), S()); w.Divide(K(), S(), I(), I(), I()); w.Divide(K(), K(), S());                     \
             w.Divide(K(), K(), S(), I(), I(), I(), I()));                                                         \
    CALLABLE(W, w.AddScaled(K(), S()); w.AddScaled(K(), C()); w.AddScaled(K(), S(), I(), I(), I());              \
             w.AddScaled(K(), C(), I(), I(), I()); w.AddScaled(K(), S(), S()); w.AddProduct(K(), K());            \
             w.AddProduct(K(), K(), I(), I(), I(), I()); w.ConjMul(K(), K()); w.ConjMul(K(), K(), I(), I(), I(), I()); \
             w.ConjMul(K()); w.ConjMul(K(), I(), I(), I()));                                                      \
    CALLABLE(W, w.Scale(S()); w.Scale(C()); w.Scale(S(), I(), I()); w.Scale(C(), I(), I()); w.Offset(S());      \
             w.Offset(C()); w.Offset(S(), I(), I()); w.Offset(C(), I(), I()));                                   \
    CALLABLE(W, w.Sum(); w.Sum(I(), I()); w.Sum(S(), I(), I()); w.Sum(C()); w.Sum(C(), I(), I()); w.Sumc();      \
             w.Sumc(I(), I()); w.Productc(); w.Productc(I(), I()); w.Product(); w.Product(I(), I());             \
             w.Product(S()); w.Product(S(), I(), I()); w.Product(C()); w.Product(C(), I(), I()));                 \
    CALLABLE(W, w.SumOfSquares(); w.SumOfSquares(I(), I()); w.Median(); w.Median(I(), I()); w.Mean();           \
             w.Mean(I(), I()); w.Mean(S(), I(), I()); w.Meanc(); w.Meanc(I(), I()); w.Meanc(C());                \
             w.Meanc(C(), I(), I()));                                                                             \
    CALLABLE(W, w.StdDev(); w.StdDev(I(), I()); w.StdDev(S()); w.StdDev(S(), I(), I()); w.StdDev(C());          \
             w.StdDev(C(), I(), I()); w.RMS(); w.RMS(I(), I()));                                                  \
    CALLABLE(W, w.Max(); w.Max(I(), I()); w.Max(S(), I(), I()); w.Max(S(), I()); w.Max(S(), I(), I(), I());      \
             w.Min(); w.Min(I(), I()); w.Min(S(), I(), I()); w.Min(S(), I()); w.Min(S(), I(), I(), I());          \
             w.Maxc(); w.Maxc(I(), I()); w.Maxc(C(), I(), I()); w.Minc(); w.Minc(I(), I());                      \
             w.Minc(C(), I(), I()));                                                                              \
    CALLABLE(W, w.MaxMin(S(), S()); w.MaxMin(S(), S(), I(), I()); w.MaxMin(S(), I(), S(), I());                 \
             w.MaxMin(S(), I(), S(), I(), I(), I()); w.Range(); w.Range(I(), I()); w.Range(D(), I(), I()));       \
    CALLABLE(W, w.Kurtosis(S(), S()); w.Kurtosis(S(), S(), I(), I()); w.Skewness(S(), S());                     \
             w.Skewness(S(), S(), I(), I()));                                                                     \
    CALLABLE(W, w.NormC(); w.NormC(I(), I()); w.NormC(K(), B()); w.NormC(K(), I(), I(), I(), B()); w.NormL1();   \
             w.NormL1(I(), I()); w.NormL1(K(), B()); w.NormL1(K(), I(), I(), I(), B()); w.NormL2();              \
             w.NormL2(I(), I()); w.NormL2(K(), B()); w.NormL2(K(), I(), I(), I(), B()));                          \
    CALLABLE(W, w.DotProd(K(), I(), I(), I()); w.DotProdc(K(), I(), I(), I()); w.DotProdc(K(), B(), I(), I(), I())); \
    CALLABLE(W, w.IsEqual(D()); w.IsEqual(C()); w.IsEqual(D(), D(), Cmp()); w.IsEqual(C(), D(), Cmp());          \
             w.IsEqual(K()); w.IsEqual(K(), D(), Cmp()); w.IsEqual(K(), I(), I(), I());                          \
             w.IsEqual(K(), I(), I(), I(), D(), Cmp()));                                                          \
    CALLABLE(W, w.Find(S()); w.Find(C()); w.First(); w.Firstc(); w.Last(); w.Lastc());                           \
    CALLABLE(W, w.FFT(K(), B(), I(), I(), I()); w.IFFT(K(), I(), I(), I(), B()); w.IFFTToReal(K(), I(), I(), I(), B()); \
             w.FFTFromReal(K(), I(), I(), I()); w.DCT(K(), I(), I(), I()); w.IDCT(K(), I(), I(), I());           \
             w.Difference(K(), I(), I(), I()); w.DownSample(K(), I(), I(), I(), I(), I());                       \
             w.UpSample(K(), I(), I(), I(), I(), I()); w.CumSum(I(), I()); w.CumSum(K(), I(), I(), I()));          \
    CALLABLE(W, w.Reverse(I(), I()); w.Reverse(K(), I(), I(), I()); w.Rotate(I(), I(), I());                     \
             w.Rotate(K(), I(), I(), I(), I()); w.Shift(I(), I(), I()); w.Shift(K(), I(), I(), I(), I()));        \
    CALLABLE(W, w.Copy(K()); w.Copy(K(), I(), I(), I()); w.Copy(Nc()); w.Copy(Nc(), I(), I(), I());              \
             w.CopyTo(Nm(), Rnd()); w.CopyTo(Nm(), Rnd(), I(), I(), I()));                                        \
    CALLABLE(W, w.CopyFromArray(std::declval<const TDoubleArray&>());                                           \
             w.CopyFromArray(std::declval<const TSingleArray&>()); w.CopyFromArray(std::declval<const TCplxArray&>()); \
             w.CopyFromArray(std::declval<const TIntegerArray&>());                                              \
             w.CopyFromArray(std::declval<const TSmallintArray&>()); w.CopyFromArray(std::declval<const TByteArray&>()); \
             w.CopyFromArray(std::declval<const TDoubleArray&>(), I(), I(), I());                                \
             w.CopyFromArray(std::declval<const TSingleArray&>(), I(), I(), I());                                \
             w.CopyFromArray(std::declval<const TCplxArray&>(), I(), I(), I());                                  \
             w.CopyFromArray(std::declval<const TIntegerArray&>(), I(), I(), I());                               \
             w.CopyFromArray(std::declval<const TSmallintArray&>(), I(), I(), I());                              \
             w.CopyFromArray(std::declval<const TByteArray&>(), I(), I(), I()));                                 \
    CALLABLE(W, w.CopyToArray(std::declval<TDoubleArray&>()); w.CopyToArray(std::declval<TSingleArray&>());     \
             w.CopyToArray(std::declval<TCplxArray&>()); w.CopyToArray(std::declval<TIntegerArray&>(), Rnd());   \
             w.CopyToArray(std::declval<TSmallintArray&>(), Rnd()); w.CopyToArray(std::declval<TByteArray&>(), Rnd()); \
             w.CopyToArray(std::declval<TDoubleArray&>(), I(), I(), I());                                        \
             w.CopyToArray(std::declval<TSingleArray&>(), I(), I(), I());                                        \
             w.CopyToArray(std::declval<TCplxArray&>(), I(), I(), I());                                          \
             w.CopyToArray(std::declval<TIntegerArray&>(), Rnd(), I(), I(), I());                                \
             w.CopyToArray(std::declval<TSmallintArray&>(), Rnd(), I(), I(), I());                               \
             w.CopyToArray(std::declval<TByteArray&>(), Rnd(), I(), I(), I()));                                  \
    CALLABLE(W, w.SizeToArray(std::declval<TDoubleArray&>()); w.SizeToArray(std::declval<TSingleArray&>());     \
             w.SizeToArray(std::declval<TCplxArray&>()); w.SizeToArray(std::declval<TIntegerArray&>());          \
             w.SizeToArray(std::declval<TSmallintArray&>()); w.SizeToArray(std::declval<TByteArray&>()));        \
    CALLABLE(W, w.ExtendToComplex(B()); w.ExtendToComplex(K(), B()); w.ExtendToComplex(K(), B(), I(), I(), I()); \
             w.RealToCplx(K(), K()); w.RealToCplx(K(), K(), I(), I(), I(), I()); w.CplxToReal(Km(), Km());        \
             w.CplxToReal(Km(), Km(), I(), I(), I(), I()); w.CartToPolar(Km(), Km());                              \
             w.CartToPolar(Km(), Km(), I(), I(), I(), I()); w.PolarToCart(K(), K());                               \
             w.PolarToCart(K(), K(), I(), I(), I(), I()));                                                         \
    CALLABLE(W, w.Scatter(K(), &Nc(), std::declval<TIndexType>(), I(), I()); w.ScatterByIncr(K(), I(), I());     \
             w.ScatterByIndexes(K(), Nc()); w.ScatterByMask(K(), Nc(), B()));                                     \
    CALLABLE(W, w.SetVal(S()); w.SetVal(C()); w.SetVal(S(), I(), I()); w.SetVal(C(), I(), I()); w.SetZero();     \
             w.SetZero(I(), I()); w.SetIt(I(), std::declval<std::span<const TSample>>());                         \
             w.SetIt(I(), I(), I(), std::declval<std::span<const TSample>>());                                    \
             w.SetDouble(I(), std::declval<std::span<const double>>());                                           \
             w.SetSingle(I(), std::declval<std::span<const float>>());                                            \
             w.SetInteger(I(), std::declval<std::span<const int32_t>>()));                                        \
    CALLABLE(W, w.RandGauss(); w.RandGauss(D(), D()); w.RandGauss(std::declval<uint32_t>(), D(), D());           \
             w.RandUniform(); w.RandUniform(D(), D()); w.RandUniform(std::declval<uint32_t>(), D(), D()));        \
    CALLABLE(W, w.SetSubRange(); w.SetSubRange(I(), I()); w.SetSubIndex(I(), I()); w.SetFullRange(); w.Select(); \
             w.Select(I(), I()); w.SelectAll(); w.DisableSelect(); w.EnableSelect(); w.DisableSubrange();         \
             w.EnableSubrange(); w.CondDisable(); w.CondEnable(); w.Reset(); w.Clear(); w.BlockInit();            \
             w.BlockInit(I()); w.BlockInit(Km()); w.BlockInit(Km(), I()); w.BlockNext());                         \
    CALLABLE(W, w.SaveToStream(Stream()); w.LoadFromStream(Stream()); w.SaveToFile(Str(), B());                  \
             w.LoadFromFile(Str()); w.WriteHeader(Stream(), Prec(), Rnd()); w.WriteValues(Stream(), Prec(), Rnd()); \
             w.ReadHeader(Stream()); w.ReadValues(Stream(), Prec()))

// ---------------------------------------------------------------------------------
// Vector

ELEMENTWISE(Vector);
// Checks the shared list for Vector. In its arithmetic entries the number of integers tells the
// form: Add(S(), I(), I()) covers a range of the object itself, Add(K(), I(), I(), I()) has a
// position here, a position in the source and a length, and a second source adds a fourth integer
// for its own position.
SHARED_FLOAT(Vector);
// The whole-object Mul(K(), K()) is asked of Vector here and kept out of the shared list, because
// for a matrix the two-source Mul is the matrix product and takes TRix operands. The dot products
// without ranges are likewise listed for Vector alone, while their range forms are shared.
CALLABLE(Vector, w.Norm(K()); w.Mul(K(), K()); w.DotProd(K()); w.DotProdc(K()); w.DotProdc(K(), B()));
// Equal appears with and without the comparison kind. The shorter call compiles only if that
// argument can be left out, so dropping a default or an overload would be noticed. The tolerance
// is a TSample here, whereas Matrix has a double in the same place.
CALLABLE(Vector, w.Equal(K(), S()); w.Equal(K(), S(), Cmp()));
// The whole-object transforms ask for a TVec source, while the range forms in the shared list take
// the base type and integers after it. CrossCorr is listed with its two sources and two integers
// only; the run-time test checks that this equals the library call with cnDefault and no buffer.
CALLABLE(Vector, w.FFT(B()); w.FFT(Vc(), B()); w.IFFT(B()); w.IFFT(Vc(), B()); w.IFFTToReal(B());
         w.IFFTToReal(Vc(), B()); w.FFTFromReal(); w.FFTFromReal(Vc()); w.DCT(); w.DCT(Vc()); w.IDCT();
         w.IDCT(Vc()); w.Hilbert(Vc()); w.Convolve(Vc(), Vc()); w.CrossCorr(Vc(), Vc(), I(), I());
         w.AutoCorrBiased(Vc(), I()); w.AutoCorrNormal(Vc(), I()); w.AutoCorrUnBiased(Vc(), I()));
// The integer of Difference(I()) and Difference(K(), I()) is the lag. The shared range form has
// three integers and no lag, so adding an integer there would not set it; the run-time test pins
// that form to a lag of 1.
CALLABLE(Vector, w.CumSum(); w.CumSum(Vc()); w.Difference(I()); w.Difference(K(), I()); w.Integrate(Vc());
         w.Integrate(Vc(), Vc()); w.DownSample(K(), I(), I()); w.UpSample(K(), I(), I()); w.ZScore();
         w.ZScore(Vc()));
// The range form puts its two integers straight after the first vector, ahead of the pointers.
// &Vc() is an optional input and &Vm() an optional output, so their constness keeps the two
// pointers from being swapped.
CALLABLE(Vector, w.PixelDownSample(I(), Vc(), &Vc(), &Vm(), std::declval<TEquidistantSample>());
         w.PixelDownSample(I(), Vc(), I(), I(), &Vc(), &Vm(), std::declval<TEquidistantSample>()));
// The index vector of the sorts is passed by address and can therefore be nil. Being a pointer, it
// also cannot be mistaken for the integers of a range, which come before it when both are given.
// VectorInt takes its second vector by reference instead.
CALLABLE(Vector, w.Reverse(); w.Reverse(K()); w.Rotate(I()); w.Rotate(K(), I()); w.Shift(I()); w.Shift(K(), I());
         w.SortAscend(); w.SortAscend(I(), I()); w.SortAscend(&Nm()); w.SortAscend(I(), I(), &Nm());
         w.SortDescend(); w.SortDescend(I(), I()); w.SortDescend(&Nm()); w.SortDescend(I(), I(), &Nm()));
// SizeFromArray takes its array as const, since it only reads it, while SizeToArray in the shared
// list needs a changeable one. An entry per element type is needed because arrays of different
// element types do not convert into one another.
CALLABLE(Vector, w.Copy(K(), K()); w.SizeFromArray(std::declval<const TDoubleArray&>());
         w.SizeFromArray(std::declval<const TSingleArray&>()); w.SizeFromArray(std::declval<const TCplxArray&>());
         w.SizeFromArray(std::declval<const TIntegerArray&>()); w.SizeFromArray(std::declval<const TSmallintArray&>());
         w.SizeFromArray(std::declval<const TByteArray&>()));
// The position of const differs on purpose between the lists. Concat gets pointers to const
// vectors, which it may read but not alter; Split gets pointers to changeable vectors, which it
// fills. In both the pointers themselves are const, so neither method can redirect an entry of the
// caller's list.
CALLABLE(Vector, w.Concat(std::declval<std::span<const TVec* const>>());
         w.Concat(I(), std::declval<std::span<const TVec* const>>()); w.Split(std::declval<std::span<TVec* const>>());
         w.Split(std::declval<std::span<TVec* const>>(), std::declval<std::span<const int>>());
         w.Split(Vm(), I(), Vm()));
// Gather and GatherByMask take the index vector by address, GatherByIndex and GatherSplit by
// reference, so a nil can be written only for the first two. FindAndGather accepts a real number,
// a complex number or another object as the right-hand side of its comparison, and has one entry
// for each.
CALLABLE(Vector, w.Gather(K(), &Nc(), std::declval<TIndexType>(), I(), I()); w.GatherByIncr(K(), I(), I());
         w.GatherByIndex(K(), Nc()); w.GatherByMask(K(), &Nc()); w.GatherSplit(K(), K(), Nc());
         w.FindAndGather(K(), Str(), S(), &Nm()); w.FindAndGather(K(), Str(), C(), &Nm());
         w.FindAndGather(K(), Str(), K(), &Nm()));
// Rows and columns exist only in a matrix, so the sources are TRix and not the base type.
// TensorProd is listed with the matrix first and with the vector first because the operand order
// matters to a matrix product; both take the matrix type and the operation last.
CALLABLE(Vector, w.GetRow(Rc(), I()); w.GetRow(Rc(), I(), I(), I()); w.GetRow(Rc(), I(), I(), I(), I());
         w.GetCol(Rc(), I()); w.GetCol(Rc(), I(), I(), I()); w.GetCol(Rc(), I(), I(), I(), I()); w.Diag(&Rc(), I());
         w.Kron(Vc(), Vc()); w.TensorProd(Rc(), Vc(), Type(), Op()); w.TensorProd(Vc(), Rc(), Type(), Op()));
// The string list is passed as a changeable reference in both directions. Text settings appear
// only when values are written out; reading into a vector needs none, in contrast to the matrix
// forms, which take a string as well.
CALLABLE(Vector, w.StringsToValues(List()); w.StringsToValues(List(), I(), I(), I());
         w.ValuesToStrings(List(), Str(), Str()); w.ValuesToStrings(List(), I(), I(), I(), Str(), Str()));
// The type of the first argument chooses between two sets of SetIt overloads: a bool gives the
// form listed here, an int the shared form that starts at an index. Both conversions exist in C++,
// but an exact match wins, so writing 1 for true would silently select the index form. SetDouble,
// SetSingle and SetInteger come in the same pairs.
CALLABLE(Vector, w.Size(I(), B()); w.Size(I()); w.Size(K()); w.Size(K(), B()); w.Resize(I(), B());
         w.Resize(K(), I(), B()); w.SetIt(std::declval<std::span<const TSample>>());
         w.SetIt(B(), std::declval<std::span<const TSample>>()); w.SetDouble(B(), std::declval<std::span<const double>>());
         w.SetSingle(B(), std::declval<std::span<const float>>()); w.SetInteger(B(), std::declval<std::span<const int32_t>>());
         w.SetCplx(std::declval<std::span<const TCplx>>()); w.PrimeNumbers(I()));
// Start and step are listed as real with real, complex with real, and complex with complex. Each
// pair has a form for the whole vector and one for a range, where the two integers follow the
// step.
CALLABLE(Vector, w.Ramp(); w.Ramp(S(), S()); w.Ramp(S(), S(), I(), I()); w.Ramp(C(), S()); w.Ramp(C(), S(), I(), I());
         w.Ramp(C(), C()); w.Ramp(C(), C(), I(), I()));
// The argument must be changeable because the vector becomes a window on its storage: a write
// through the window changes the other object. The forms in the shared list, without an object,
// narrow the wrapper to part of what it already holds.
CALLABLE(Vector, w.SetSubRange(Km()); w.SetSubRange(Km(), I(), I()); w.SetSubIndex(Km(), I(), I()));
// The shared list names SaveToFile with its flag; this entry proves that the flag can be left out.
CALLABLE(Vector, w.SaveToFile(Str()));
// Construction, properties and conversions.
CALLABLE_ON_VARIABLE(Vector, w.Create(B()); w.Create(I()); w.Create(I(), B()); w.Create(&Vm()); w.Adopt(&Vm());
         w.Assign(w); w.AssignWithoutCopy(w); w.Length(); w.Complex(); w[I()]; w.PValues1D(I()); w.PCValues1D(I()));
// A const Vector still yields a changeable TVec& and a span of changeable samples, so const
// protects the wrapper's binding and not the data behind it. Both span types are accepted at
// compile time, because whether the vector is complex is known only at run time; the wrong one
// raises an exception there.
static_assert(std::is_convertible_v<const Vector&, TVec&> && std::is_convertible_v<const Vector&, TKorvane&> &&
              std::is_convertible_v<const Vector&, TDenseKorvane&> &&
              std::is_convertible_v<const Vector&, std::span<TSample>> &&
              std::is_convertible_v<const Vector&, std::span<TCplx>> &&
              std::is_convertible_v<const TDoubleArray&, Vector>);
// Not convertible but constructible means that the conversion has to be written out. This holds
// for a TDoubleArray made from a Vector and for a Vector made from a TVec, both of which copy the
// elements, so neither copy can happen unnoticed in a call. A TDoubleArray passed where a Vector
// is expected is the exception, required as implicit above.
static_assert(!std::is_convertible_v<const Vector&, TDoubleArray> && std::is_constructible_v<TDoubleArray, const Vector&> &&
              std::is_constructible_v<TSingleArray, const Vector&> && std::is_constructible_v<VectorInt, const Vector&> &&
              !std::is_convertible_v<const TVec&, Vector> && std::is_constructible_v<Vector, const TVec&> &&
              std::is_constructible_v<Vector, const TSingleArray&> && std::is_constructible_v<Vector, const TCplxArray&> &&
              std::is_constructible_v<Vector, const TVecInt&> && std::is_constructible_v<Vector, const VectorInt&>);

// ---------------------------------------------------------------------------------
// Matrix

ELEMENTWISE(Matrix);
// The same list again, so a change to a shared signature has to hold for both wrappers. The ranges
// in it count elements along the storage and not rows or columns: five samples differenced into a
// 2 by 3 matrix fill 3, 5, 7 in the first row and 9 in the second.
SHARED_FLOAT(Matrix);
CALLABLE(Matrix, w.Median(); w.Norm1(); w.NormFro(); w.NormInf(); w.Trace());
// The names come in pairs: without an argument the matrix works on its own data, with Rc() it
// takes the input from another matrix. The source has to be a TRix because transposing, flipping
// and the one- and two-dimensional transforms depend on the row and column counts.
CALLABLE(Matrix, w.Adjung(); w.Adjung(Rc()); w.FFT1D(); w.FFT1D(Rc()); w.FFT1DFromReal(); w.FFT1DFromReal(Rc());
         w.FFT2D(); w.FFT2D(Rc()); w.FFT2DFromReal(); w.FFT2DFromReal(Rc()); w.FlipHor(); w.FlipHor(Rc());
         w.FlipVer(); w.FlipVer(Rc()); w.Rotate90(); w.Rotate90(Rc()); w.Transp(); w.Transp(Rc()));
// The inverse transforms carry a flag that the forward ones above do not have. It is written out
// in each entry here, so these lines do not promise that it can be left out.
CALLABLE(Matrix, w.IFFT1D(B()); w.IFFT1D(Rc(), B()); w.IFFT1DToReal(B()); w.IFFT1DToReal(Rc(), B()); w.IFFT2D(B());
         w.IFFT2D(Rc(), B()); w.IFFT2DToReal(B()); w.IFFT2DToReal(Rc(), B()));
// The column and row statistics write into a vector the caller passes, hence Vm(); a const vector
// would be refused. The permutations, by contrast, read from Rc() and take the order from a const
// integer vector.
CALLABLE(Matrix, w.MeanCols(Vm()); w.MeanRows(Vm()); w.StdDevCols(Vm()); w.StdDevRows(Vm()); w.SumCols(Vm());
         w.SumRows(Vm()); w.ColExchange(I(), I()); w.RowExchange(I(), I()); w.ColPermute(Rc(), Nc());
         w.RowPermute(Rc(), Nc()));
// The short forms take the source by reference and the forms with ranges take it by address, so a
// nil source can be expressed only together with ranges. Dk() names a type that Vector converts to
// implicitly, so a wrapper can be passed to the reference form directly.
CALLABLE(Matrix, w.SetCol(Dk(), I()); w.SetCol(&Dk(), I(), I(), I(), I()); w.SetRow(Dk(), I());
         w.SetRow(&Dk(), I(), I(), I(), I()));
// declval of a plain type gives an rvalue, so these entries compile only if the lists are taken by
// value or by a reference that accepts temporaries. A changeable lvalue reference as parameter
// would make them fail.
CALLABLE(Matrix, w.ConcatHorz(std::declval<TRix::TRixList>()); w.ConcatHorz(I(), I(), std::declval<TRix::TRixList>());
         w.ConcatVert(std::declval<TRix::TRixList>()); w.ConcatVert(I(), I(), std::declval<TRix::TRixList>());
         w.Concat(I(), I(), std::declval<TRix::TRixList>()));
// The integer of SortAscend(I()) and SortDescend(I()) is a single one here, whereas Vector's range
// forms take two, so a range call on a matrix is not covered by this entry. LowerTriangle and
// UpperTriangle have both flags spelled out.
CALLABLE(Matrix, w.LowerTriangle(Rc(), B(), B()); w.UpperTriangle(Rc(), B(), B()); w.SortAscend(); w.SortAscend(I());
         w.SortDescend(); w.SortDescend(I()); w.Pascl(I()); w.Kac(I()); w.Kron(Vc(), Vc()); w.TensorProd(Vc(), Vc()));
// These calls are also part of the shared list for Matrix, so a change to one of the signatures
// has to be made in both places.
CALLABLE(Matrix, w.AddScaled(K(), S()); w.ConjMul(K()); w.CopyTo(Nm(), Rnd()); w.DotProd(K(), I(), I(), I());
         w.FFT(K(), B(), I(), I(), I()); w.Reverse(I(), I()); w.Reverse(K(), I(), I(), I());
         w.SetSubIndex(I(), I()));
// The block Copy has six integers after the source, which tells it apart from the shared Copy(K(),
// I(), I(), I()) along the storage. The two-dimensional arrays add overloads to the flat ones of
// the shared list: nested arrays carry rows and columns, flat ones only a length.
CALLABLE(Matrix, w.AddTensorProd(Vc(), Vc(), B()); w.Cholesky(); w.Copy(Rc(), I(), I(), I(), I(), I(), I(), B());
         w.CopyFromArray(std::declval<const T2DSampleArray&>()); w.CopyFromArray(std::declval<const T2DCplxArray&>());
         w.CopyToArray(std::declval<T2DSampleArray&>()); w.CopyToArray(std::declval<T2DCplxArray&>());
         w.CopyVec(Vc(), I()); w.CopyVec(Vc(), I(), I(), I(), I()));
// Determinant and Determinantc are both asked for with an explicit matrix type. The second returns
// a TCplx, as the run-time test shows by reading its Re and Im. DenseToBanded has the other matrix
// as a changeable argument, whereas BandedToDense reads from a const one.
CALLABLE(Matrix, w.CumSum(); w.CumSum(Rc()); w.DenseToBanded(Rm(), I()); w.BandedToDense(Rc()); w.DetectRixType(B());
         w.Determinant(Type()); w.Determinantc(Type()); w.Diag(Vc(), I()));
// One vector is passed by reference in all four forms and so cannot be left out. The matrices and
// additional vectors are pointers, for results a caller may not want. The position of the first
// reference helps to separate the overloads: the third form starts with a pointer, the others with
// the vector.
CALLABLE(Matrix, w.Eig(Vm(), Type()); w.Eig(Vm(), &Rm(), &Rm());
         w.Eig(&Rm(), Vm(), &Rm(), Type(), std::declval<TVectorForm>(), B());
         w.Eig(Vm(), std::declval<TBalanceType>(), std::declval<TEigBalancing*>(), &Vm(), &Vm(), &Rm(), &Rm()));
// The Gen forms add a second matrix in front and one more reference vector than their plain
// counterparts. Each of the two Schure families has its own pair of selector types, and both
// selectors of the pair are given in each entry, so the entries do not depend on defaults for
// them.
CALLABLE(Matrix, w.EigGen(Rc(), Vm(), Vm()); w.EigGen(Rc(), Vm(), Vm(), &Rm(), &Rm());
         w.EigGen(Rc(), Vm(), Vm(), std::declval<TBalanceType>(), std::declval<TEigBalancing*>(), &Vm(), &Vm(), &Rm(), &Rm());
         w.EigSchure(Vm(), &Rm(), &Rm(), std::declval<TSelectTwoFunction>(), std::declval<TSelectOneFunctionC>());
         w.EigSchure(Vm(), &Rm(), &Rm(), &Vm(), &Vm(), std::declval<TSelectTwoFunction>(),
                     std::declval<TSelectOneFunctionC>());
         w.EigSchureGen(Rc(), Vm(), Vm(), std::declval<TSelectThreeFunction>(), std::declval<TSelectTwoFunctionC>());
         w.EigSchureGen(Rc(), Vm(), Vm(), &Rm(), &Rm(), &Rm(), &Rm(), &Vm(), &Vm(), std::declval<TSelectThreeFunction>(),
                        std::declval<TSelectTwoFunctionC>()));
// The type of the first two numbers alone decides between two overloads of the same length:
// EigSym(Vm(), D(), D(), D()) and EigSym(Vm(), I(), I(), D()). Literals such as 0 and 1 therefore
// select a different method from 0.0 and 1.0, and a mix of the two kinds risks an ambiguous call.
CALLABLE(Matrix, w.EigSym(Vm(), Rm()); w.EigSym(Vm(), D(), D(), D()); w.EigSym(Vm(), Rm(), D(), D(), D());
         w.EigSym(Vm(), I(), I(), D()); w.EigSym(Vm(), Rm(), I(), I(), D()));
// As with EigSym, integers and real numbers in the same positions select different overloads, but
// the real ones are TSample here and not double. The longest forms also take a TIntegerArray as a
// changeable argument, so a caller must have one at hand and cannot pass a temporary.
CALLABLE(Matrix, w.EigSymGen(Rc(), Vm(), std::declval<TEigGenType>());
         w.EigSymGen(Rc(), Vm(), &Rm(), std::declval<TEigGenType>());
         w.EigSymGen(Rc(), Vm(), S(), S(), S(), std::declval<TEigGenType>());
         w.EigSymGen(Rc(), Vm(), I(), I(), S(), std::declval<TEigGenType>());
         w.EigSymGen(Rc(), Vm(), S(), S(), &Rm(), std::declval<TIntegerArray&>(), S(), std::declval<TEigGenType>());
         w.EigSymGen(Rc(), Vm(), I(), I(), &Rm(), std::declval<TIntegerArray&>(), S(), std::declval<TEigGenType>()));
// The tolerance of Equal is a double, where Vector's is a TSample. The Filter2D overloads are told
// apart by the number of rectangles before the point: none at all without a point, then one or two
// with it. Their last argument is an integer vector given by address.
CALLABLE(Matrix, w.Equal(Rc(), D()); w.Equal(Rc(), D(), Cmp()); w.Eye(I(), I(), B());
         w.Filter2D(Rc(), Rc(), &Nm()); w.Filter2D(Rc(), Rc(), std::declval<TRect>(), std::declval<TPoint>(), &Nm());
         w.Filter2D(Rc(), Rc(), std::declval<TRect>(), std::declval<TRect>(), std::declval<TPoint>(), &Nm());
         w.GLMSolve(Rc(), Vc(), Vm(), Vm()); w.Hankel(Vc()));
// Inv(Type()) stands beside the shared Inv(S()), so the matrix type must be given as a TRixType: a
// plain number would reach the other overload. InvElem is the separate name for the element-wise
// reciprocal, because Inv() without arguments inverts the matrix as a whole.
CALLABLE(Matrix, w.Inv(); w.Inv(Type()); w.InvElem(); w.InvElem(S()); w.InvElem(Rc(), S()); w.LMinQR(&Rm(), &Rm(), &Rm());
         w.LQR(&Rm(), &Rm(), &Rm(), B()); w.LQR(&Rm(), &Rm(), &Rm(), &Nm(), B()));
// Each LQRSolve form exists for matrices and for vectors, with the right-hand side const and the
// solution changeable. The double between solution and pointer marks a further overload, so
// inserting a number there changes the method called and not merely a setting.
CALLABLE(Matrix, w.LQRSolve(Rc(), Rm(), &Rm(), Op()); w.LQRSolve(Vc(), Vm(), &Rm(), Op());
         w.LQRSolve(Rc(), Rm(), D(), &Rm(), Op()); w.LQRSolve(Vc(), Vm(), D(), &Rm(), Op());
         w.LSESolve(Rc(), Vc(), Vc(), Vm()); w.LU(Rm(), &Nm(), Type()));
// The form that starts with the matrix type takes two matrices and an integer vector as
// changeable. The long forms take the same three kinds of object as const at the end, so one set
// of objects can be passed to both, in the same order.
CALLABLE(Matrix, w.LUSolve(Rc(), Rm(), Type(), Op()); w.LUSolve(Vc(), Vm(), Type(), Op());
         w.LUSolve(Type(), Rm(), Rm(), Nm()); w.LUSolve(Rc(), Rm(), Type(), Op(), Rc(), Rc(), Nc());
         w.LUSolve(Vc(), Vm(), Type(), Op(), Rc(), Rc(), Nc()));
// MulElem accepts matrices and vectors in each combination. With a matrix among the operands the
// shape can come from there; with two vectors it has to come from the target, and the run-time
// test expects an exception when that is empty. Mul is the matrix product, optionally with an
// operation for each factor, and with their types ahead of the operations.
CALLABLE(Matrix, w.MulElem(Rc()); w.MulElem(Rc(), Rc()); w.MulElem(Rc(), Vc()); w.MulElem(Vc(), Rc());
         w.MulElem(Vc(), Vc()); w.Mul(Rc(), Rc()); w.Mul(Rc(), Rc(), Op(), Op()); w.Mul(Rc(), Rc(), Type(), Type(), Op(), Op()));
// Resize(I(), I()) keeps to the matrix's own data, while the form with Rc() takes its input from
// another matrix. ResizeAndTranspose is listed with a source matrix only.
CALLABLE(Matrix, w.PixelDownSample(Rm(), I(), std::declval<TPixelDownSample>());
         w.PixelResample(Rm(), std::declval<TRect>(), std::declval<TPixelDownSample>()); w.PowerRix(Rc(), Rc());
         w.Resize(I(), I()); w.Resize(Rc(), I(), I()); w.ResizeAndTranspose(Rc(), I(), I()));
// Rm() fits const and changeable parameters alike, so these entries do not promise that the matrix
// passed in keeps its values. RixIntPower is stricter, since it is called with a const matrix.
// RixPower has separate entries for a real and a complex exponent, and the coefficients of
// RixFunction are complex.
CALLABLE(Matrix, w.RixFunction(Rm(), std::declval<std::span<const TCplx>>(), std::declval<TRixFunction>(), Type());
         w.RixIntPower(Rc(), I()); w.RixPower(Rm(), D(), Type()); w.RixPower(Rm(), C(), Type()); w.RixSqrt(Rm(), Type()));
// Two integers mean different things depending on the method: Size(I(), I()) gives rows and
// columns, while the shared SetZero(I(), I()) covers a range along the storage. The forms of
// SetVal and SetZero with four integers are overloads of their own. The values for SetIt are
// doubles here, not TSample as in the shared list.
CALLABLE(Matrix, w.SetIt(I(), I(), B(), std::declval<std::span<const double>>()); w.SetVal(S(), I(), I(), I(), I());
         w.SetVal(C(), I(), I(), I(), I()); w.SetZero(I(), I(), I(), I()); w.Size(I(), I()); w.Size(I(), I(), B());
         w.Size(K()); w.Size(K(), B()));
// Sizing from an array reads a const one and sizing to an array needs a changeable one. These are
// the nested arrays, whose two levels correspond to rows and columns; the flat array types are
// covered by the shared list.
CALLABLE(Matrix, w.SizeFromArray(std::declval<const T2DSampleArray&>()); w.SizeFromArray(std::declval<const T2DCplxArray&>());
         w.SizeToArray(std::declval<T2DSampleArray&>()); w.SizeToArray(std::declval<T2DCplxArray&>());
         w.Split(I(), I(), std::declval<TRix::TRixTargets>()));
// A line of text has to be divided into columns for a matrix, so StringsToValues takes a string
// here that Vector's form does without. In the decompositions the vector is passed by reference
// and so must be supplied, whereas the matrices given by address may be nil.
CALLABLE(Matrix, w.StringsToValues(List(), Str()); w.StringsToValues(List(), I(), I(), I(), I(), Str());
         w.SVD(Vm()); w.SVD(&Rm(), Vm(), &Rm(), B()); w.SVDGen(Rc(), Vm(), Vm()); w.SVDGen(Rc(), Vm(), Vm(), &Rm(), &Rm(), &Rm());
         w.SVDSolve(Rc(), Rm(), Vm(), S()); w.SVDSolve(Vc(), Vm(), Vm(), S()));
// ValuesToText takes three strings as settings and returns the text, as the run-time test uses it.
// The method of the same name in VectorInt instead fills the string it is given, so a first
// argument means something different in the two classes.
CALLABLE(Matrix, w.Sylvester(Rc(), Rc(), Rc(), std::declval<TSign>(), Op(), Op()); w.TextToValues(Str(), Str());
         w.Toeplitz(Vc()); w.Toeplitz(Vc(), Vc()); w.ValuesToStrings(List(), Str(), Str(), Str());
         w.ValuesToStrings(List(), I(), I(), I(), I(), I(), Str(), Str(), Str()); w.ValuesToText(Str(), Str(), Str());
         w.VanderMonde(I(), Vc()); w.SaveToMatrixMarketFile(Str()); w.ZScore(Rc()));
// These members need a changeable wrapper because they replace what it is bound to. Passing w to
// its own Assign only supplies an argument of the right type, as nothing is executed. Create(I(),
// I()) takes rows and columns, where Vector has Create(I()) for a length, and a bool alone selects
// a different overload.
CALLABLE_ON_VARIABLE(Matrix, w.Create(B()); w.Create(I(), I()); w.Create(I(), I(), B()); w.Create(&Rm()); w.Adopt(&Rm());
         w.Assign(w); w.AssignWithoutCopy(w); w.Rows(); w.Cols(); w.Length(); w.Complex(); w.PValues1D(I());
         w.PCValues1D(I()));
// The matrix counterpart of the vector's conversions: library references and spans are implicit,
// and the nested sample array converts in implicitly too. For the other array types only
// constructibility is required, so these entries would still pass if such a conversion became
// implicit.
static_assert(std::is_convertible_v<const Matrix&, TRix&> && std::is_convertible_v<const Matrix&, TKorvane&> &&
              std::is_convertible_v<const Matrix&, std::span<TSample>> &&
              std::is_convertible_v<const Matrix&, std::span<TCplx>> &&
              std::is_convertible_v<const T2DSampleArray&, Matrix> && std::is_constructible_v<Matrix, const T2DCplxArray&> &&
              std::is_constructible_v<TDoubleArray, const Matrix&> && std::is_constructible_v<TSingleArray, const Matrix&> &&
              std::is_constructible_v<T2DSampleArray, const Matrix&> && std::is_constructible_v<T2DCplxArray, const Matrix&> &&
              std::is_constructible_v<VectorInt, const Matrix&>);

// ---------------------------------------------------------------------------------
// VectorInt

// The eight forms of the arithmetic and bitwise families.
#define EIGHT_FORMS(Name)                                                                                       \
    CALLABLE(VectorInt, w.Name(Nc()); w.Name(Nc(), I(), I(), I()); w.Name(Nc(), Nc());                          \
             w.Name(Nc(), Nc(), I(), I(), I(), I()); w.Name(I()); w.Name(I(), I(), I()); w.Name(Nc(), I());      \
             w.Name(Nc(), I(), I(), I(), I()))
// Values and positions are both integers here, so the count alone decides: after one source
// vector, one integer is a value, three are a range, and four are a value followed by a range.
// Without a source, Subtract(3, 1, 2) takes 3 as the value and the other two as the range.
EIGHT_FORMS(Add);
EIGHT_FORMS(Subtract);
EIGHT_FORMS(Multiply);
EIGHT_FORMS(Divide);
// The bitwise operations share the arithmetic forms, so their integers are counted the same way.
// BinaryNot has no second operand and is therefore in the group without a value further down.
EIGHT_FORMS(BinaryAnd);
EIGHT_FORMS(BinaryOr);
EIGHT_FORMS(BinaryXor);
#define VALUE_FIRST_FORMS(Name) CALLABLE(VectorInt, w.Name(I()); w.Name(I(), I(), I()); w.Name(I(), Nc()); w.Name(I(), Nc(), I(), I(), I()))
// The value comes before the vector, in the order of the expression it stands for: DivideBy(100,
// s) divides 100 by the elements of s. The order also keeps this apart from Divide(s, 100), where
// the vector is divided.
VALUE_FIRST_FORMS(SubtractFrom);
VALUE_FIRST_FORMS(DivideBy);
#define INT_FOUR_FORMS(Name) CALLABLE(VectorInt, w.Name(); w.Name(I(), I()); w.Name(Nc()); w.Name(Nc(), I(), I(), I()))
// These operations need no value, so in contrast to the arithmetic names two integers alone are a
// range and three after a source are the two positions and the length.
INT_FOUR_FORMS(Abs);
INT_FOUR_FORMS(BinaryNot);
INT_FOUR_FORMS(Reverse);
#define BITS_FORMS(Name) CALLABLE(VectorInt, w.Name(I()); w.Name(I(), I(), I()); w.Name(Nc(), I()); w.Name(Nc(), I(), I(), I(), I()))
// The first integer after the optional source belongs to the operation, such as a shift count or a
// threshold, and those that follow are the range. BitShift(s, 2) thus shifts the whole of s by 2.
// A negative count is used too: the run-time test calls BitShiftRight(-1).
BITS_FORMS(BitShift);
BITS_FORMS(BitShiftLeft);
BITS_FORMS(BitShiftRight);
BITS_FORMS(ThreshBottom);
BITS_FORMS(ThreshTop);
BITS_FORMS(ThreshAbsGT);
BITS_FORMS(ThreshAbsLT);
BITS_FORMS(Rotate);
BITS_FORMS(Shift);
// With an integer argument Median rewrites the vector and returns it. The call without arguments
// is a different operation that returns a single number; the run-time test records one as a vector
// and the other as a double.
BITS_FORMS(Median);
// The range forms have two integers after the source, not the three of the other methods with a
// source, so a range call written after the pattern of Copy(Nc(), I(), I(), I()) does not fit
// here.
CALLABLE(VectorInt, w.BitPack(Nc()); w.BitPack(Nc(), I(), I()); w.BitUnpack(Nc()); w.BitUnpack(Nc(), I(), I()));
// The first four integers are thresholds and replacement values, as in ThresholdGT_LT(20, 21, 0,
// -1), and the range follows them: two more without a source, three more with one. With seven
// integers in the longest form, a misplaced one still compiles.
CALLABLE(VectorInt, w.ThresholdGT_LT(I(), I(), I(), I()); w.ThresholdGT_LT(I(), I(), I(), I(), I(), I());
         w.ThresholdGT_LT(Nc(), I(), I(), I(), I()); w.ThresholdGT_LT(Nc(), I(), I(), I(), I(), I(), I(), I()));
// Only the number of integers separates these overloads. One integer next to Max or Min is not a
// range; two are, as in Min(1, 2); three combine both. I() is a changeable lvalue, so the entries
// also fit parameters through which a result comes back, where a literal would be refused.
CALLABLE(VectorInt, w.Sum(); w.Sum(I(), I()); w.Max(); w.Max(I(), I()); w.Max(I()); w.Max(I(), I(), I()); w.Min();
         w.Min(I(), I()); w.Min(I()); w.Min(I(), I(), I()); w.MaxMin(I(), I()); w.MaxMin(I(), I(), I(), I());
         w.MaxMinIdx(I(), I(), I(), I()); w.MaxMinIdx(I(), I(), I(), I(), I(), I()));
// The integer sought comes first and the range after it, so Find(6) and Find(6, 0, 3) look for the
// same value. BinarySearch has the same forms as Find but relies on sorted elements, which is why
// the run-time test calls it on a rising ramp.
CALLABLE(VectorInt, w.Find(I()); w.Find(I(), I(), I()); w.BinarySearch(I()); w.BinarySearch(I(), I(), I());
         w.IsEqual(I()); w.IsEqual(I(), I(), I()); w.IsEqual(Nc()); w.IsEqual(Nc(), I(), I(), I()); w.First(); w.Last());
// The comparison is passed as text, such as ">" or ">=". The right-hand side can be a real number,
// a complex number or an object, and the real one is a double even though the elements compared
// are TSample. FindAndSplit needs two changeable vectors for its two results.
CALLABLE(VectorInt, w.FindMask(K(), Str(), D()); w.FindMask(K(), Str(), C()); w.FindMask(K(), Str(), K());
         w.FindIndexes(K(), Str(), D()); w.FindIndexes(K(), Str(), C()); w.FindIndexes(K(), Str(), K());
         w.FindAndSplit(K(), Str(), D(), Vm(), Vm()); w.FindAndSplit(K(), Str(), C(), Vm(), Vm());
         w.FindAndSplit(K(), Str(), K(), Vm(), Vm()));
// Size(I()) and Size(I(), TIntPrecision) are not interchangeable: without a precision the vector
// goes back to prInt32, as the run-time test shows for one that was 16-bit. The sorts take the
// second vector by reference, whereas those of Vector take an address that may be nil.
CALLABLE(VectorInt, w.Size(I()); w.Size(I(), std::declval<TIntPrecision>()); w.Size(Nc()); w.Resize(I(), B());
         w.Resize(Nc(), I(), B()); w.SortAscend(); w.SortAscend(I(), I()); w.SortAscend(Nm());
         w.SortAscend(Nm(), I(), I(), I()); w.SortDescend(); w.SortDescend(I(), I()); w.SortDescend(Nm());
         w.SortDescend(Nm(), I(), I(), I()); w.Convert(Nc(), std::declval<TIntPrecision>());
         w.Convert(Nc(), std::declval<TIntPrecision>(), I(), I(), I()); w.Copy(Nc()); w.Copy(Nc(), I(), I(), I()));
// SetIt without an index stands beside the form that starts at a given position. Ramp takes
// doubles although the elements are integers, so a fractional step such as 2.5 can be passed and
// is not cut to 2 on the way in.
CALLABLE(VectorInt, w.SetVal(I()); w.SetVal(I(), I(), I()); w.SetZero(); w.SetZero(I(), I());
         w.SetIt(std::declval<std::span<const int32_t>>()); w.SetIt(I(), std::declval<std::span<const int32_t>>());
         w.Ramp(); w.Ramp(D(), D()); w.Ramp(D(), D(), I(), I()); w.RandomRamp());
// The double, single and complex sources come with a rounding mode because their values may have
// fractions. The integer sources have no such argument, and adding one would not match these
// entries. In the range forms the mode stands before the three integers.
CALLABLE(VectorInt, w.CopyFromArray(std::declval<const TDoubleArray&>(), Rnd());
         w.CopyFromArray(std::declval<const TSingleArray&>(), Rnd()); w.CopyFromArray(std::declval<const TCplxArray&>(), Rnd());
         w.CopyFromArray(std::declval<const TIntegerArray&>()); w.CopyFromArray(std::declval<const TSmallintArray&>());
         w.CopyFromArray(std::declval<const TByteArray&>()); w.CopyFromArray(std::declval<const TWordArray&>());
         w.CopyFromArray(std::declval<const TDoubleArray&>(), Rnd(), I(), I(), I());
         w.CopyFromArray(std::declval<const TSingleArray&>(), Rnd(), I(), I(), I());
         w.CopyFromArray(std::declval<const TCplxArray&>(), Rnd(), I(), I(), I());
         w.CopyFromArray(std::declval<const TIntegerArray&>(), I(), I(), I());
         w.CopyFromArray(std::declval<const TSmallintArray&>(), I(), I(), I());
         w.CopyFromArray(std::declval<const TByteArray&>(), I(), I(), I());
         w.CopyFromArray(std::declval<const TWordArray&>(), I(), I(), I()));
// No rounding mode appears in this direction, since the elements are integers to begin with. It is
// the reverse of the float wrappers, whose CopyToArray asks for a mode when the target holds
// integers.
CALLABLE(VectorInt, w.CopyToArray(std::declval<TDoubleArray&>()); w.CopyToArray(std::declval<TSingleArray&>());
         w.CopyToArray(std::declval<TCplxArray&>()); w.CopyToArray(std::declval<TIntegerArray&>());
         w.CopyToArray(std::declval<TSmallintArray&>()); w.CopyToArray(std::declval<TByteArray&>());
         w.CopyToArray(std::declval<TWordArray&>()); w.CopyToArray(std::declval<TDoubleArray&>(), I(), I(), I());
         w.CopyToArray(std::declval<TSingleArray&>(), I(), I(), I()); w.CopyToArray(std::declval<TCplxArray&>(), I(), I(), I());
         w.CopyToArray(std::declval<TIntegerArray&>(), I(), I(), I());
         w.CopyToArray(std::declval<TSmallintArray&>(), I(), I(), I());
         w.CopyToArray(std::declval<TByteArray&>(), I(), I(), I()); w.CopyToArray(std::declval<TWordArray&>(), I(), I(), I()));
// SizeToArray adjusts the caller's array and so needs it changeable; SizeFromArray only reads the
// array and takes it as const.
CALLABLE(VectorInt, w.SizeToArray(std::declval<TDoubleArray&>()); w.SizeToArray(std::declval<TSingleArray&>());
         w.SizeToArray(std::declval<TCplxArray&>()); w.SizeToArray(std::declval<TIntegerArray&>());
         w.SizeToArray(std::declval<TSmallintArray&>()); w.SizeToArray(std::declval<TByteArray&>());
         w.SizeToArray(std::declval<TWordArray&>()); w.SizeFromArray(std::declval<const TSingleArray&>());
         w.SizeFromArray(std::declval<const TDoubleArray&>()); w.SizeFromArray(std::declval<const TCplxArray&>());
         w.SizeFromArray(std::declval<const TByteArray&>()); w.SizeFromArray(std::declval<const TSmallintArray&>());
         w.SizeFromArray(std::declval<const TIntegerArray&>()));
// ValuesToText(Str()) writes into the string passed and replaces what it held. WriteHeader and
// WriteValues take a precision but no rounding mode, unlike those of the float wrappers.
// ReadValues takes the precision that ReadHeader returned, so the header has to be read first.
CALLABLE(VectorInt, w.StringsToValues(List()); w.StringsToValues(List(), I(), I(), I()); w.ValuesToStrings(List());
         w.ValuesToStrings(List(), I(), I(), I()); w.ValuesToText(Str()); w.ValuesToText(Str(), I(), I());
         w.ReadHeader(Stream()); w.ReadValues(Stream(), Prec()); w.WriteHeader(Stream(), Prec());
         w.WriteValues(Stream(), Prec()); w.SaveToStream(Stream()); w.LoadFromStream(Stream());
         w.SaveToFile(Str(), B()); w.LoadFromFile(Str()));
// The forms that take another vector need it changeable, as the wrapper then works on that
// vector's storage. Without one, SetSubRange and BlockInit apply to what the wrapper holds.
// BlockNext has no arguments and depends on an earlier BlockInit for the block size.
CALLABLE(VectorInt, w.Select(); w.Select(I(), I()); w.SelectAll(); w.SetFullRange(); w.SetSubRange();
         w.SetSubRange(I(), I()); w.SetSubRange(Nm()); w.SetSubRange(Nm(), I(), I()); w.SetSubIndex(I(), I());
         w.SetSubIndex(Nm(), I(), I()); w.EnableSelect(); w.DisableSelect(); w.EnableSubrange(); w.DisableSubrange();
         w.BlockInit(); w.BlockInit(I()); w.BlockInit(Nm()); w.BlockInit(Nm(), I()); w.BlockNext(); w.CondEnable();
         w.CondDisable(); w.Clear());
// Element addresses can be asked for through a const wrapper, which again guards the binding and
// not the elements. SetBitCount is callable on a const wrapper for the same reason.
CALLABLE(VectorInt, w.PValues(I()); w.PIValues(I()); w.PSValues(I()); w.PBValues(I()); w.BitCount(); w.SetBitCount(I()));
// An int selects the form that gives a length and a bool selects another, so the argument's type
// matters as much as its value. As in the other wrappers these members change the binding and need
// a changeable object.
CALLABLE_ON_VARIABLE(VectorInt, w.Create(B()); w.Create(I()); w.Create(I(), std::declval<TIntPrecision>()); w.Create(&Nm());
         w.Adopt(&Nm()); w.Assign(w); w.AssignWithoutCopy(w));
// Spans of three element types are all accepted by the compiler, because the precision is a
// run-time property; asking for one that does not match raises an exception. Construction from
// const TKorvane& covers Vector and Matrix as sources too, as both convert to that type.
static_assert(std::is_convertible_v<const VectorInt&, TVecInt&> &&
              std::is_convertible_v<const VectorInt&, std::span<int32_t>> &&
              std::is_convertible_v<const VectorInt&, std::span<int16_t>> &&
              std::is_convertible_v<const VectorInt&, std::span<uint8_t>> &&
              std::is_convertible_v<const TIntegerArray&, VectorInt> &&
              std::is_constructible_v<VectorInt, const TDoubleArray&> &&
              std::is_constructible_v<VectorInt, const TSingleArray&> &&
              std::is_constructible_v<VectorInt, const TCplxArray&> && std::is_constructible_v<VectorInt, const TKorvane&> &&
              std::is_constructible_v<TIntegerArray, const VectorInt&> &&
              std::is_constructible_v<TSmallintArray, const VectorInt&> &&
              std::is_constructible_v<TByteArray, const VectorInt&> &&
              std::is_constructible_v<TDoubleArray, const VectorInt&> &&
              std::is_constructible_v<TSingleArray, const VectorInt&>);

// Operators and comparisons by operand kinds.
template <class L, class R>
concept Arithmetic = requires(const L& l, const R& r) { l + r; l - r; l * r; l / r; };
// Less-than must give a plain bool, so a comparison is one answer for the whole operands and not a
// mask of elements. The other three operators are only required to exist. As this is a template,
// an operand pair without them makes the concept false instead of stopping the build.
template <class L, class R>
concept Ordered = requires(const L& l, const R& r) { { l < r } -> std::same_as<bool>; l <= r; l > r; l >= r; };
// Both operators must give exactly bool. Since C++20 the compiler can derive != from == and can
// swap the operands, so one operator may satisfy the concept for both orders of a pair.
template <class L, class R>
concept Equated = requires(const L& l, const R& r) { { l == r } -> std::same_as<bool>; { l != r } -> std::same_as<bool>; };
// A pair passes only if all four operators exist for it, so one missing division would fail the
// line. Bare library objects and scalars are tested on either side of the wrapper, as subtraction
// and division need both orders.
static_assert(Arithmetic<Vector, Vector> && Arithmetic<Vector, TVec> && Arithmetic<TRix, Vector> &&
              Arithmetic<Vector, double> && Arithmetic<double, Vector> && Arithmetic<Vector, TCplx> &&
              Arithmetic<TCplx, Vector>);
static_assert(Arithmetic<Matrix, Matrix> && Arithmetic<Matrix, TRix> && Arithmetic<TVec, Matrix> &&
              Arithmetic<Matrix, double> && Arithmetic<double, Matrix> && Arithmetic<Matrix, TCplx> &&
              Arithmetic<TCplx, Matrix>);
// Both orders of the product give the deferred expression type for a matrix, not a vector and not
// a finished Matrix. Code that keeps the result in an auto variable therefore holds an expression.
static_assert(requires(const Matrix& m, const Vector& v) { { m * v } -> std::same_as<TFloatExpr<Matrix>>; { v * m } -> std::same_as<TFloatExpr<Matrix>>; });
// Tests addition by itself for the refusals below. Denying Arithmetic would prove too little: it
// is false as soon as one of its four operators is missing, even if addition compiled.
template <class L, class R>
concept Addable = requires(const L& l, const R& r) { l + r; };
// A matrix and a vector can be multiplied but not added, in either order, and a float vector does
// not add to an integer one. An implicit conversion added to one of the wrappers could make such a
// sum compile, and this line would then fail.
static_assert(!Addable<Matrix, Vector> && !Addable<Vector, Matrix> && !Addable<Vector, VectorInt>);
// Ordering is defined between wrappers and with scalars on both sides, but a wrapper and a bare
// TVec are refused, although the two can be tested for equality below.
static_assert(Ordered<Vector, Vector> && Ordered<Vector, double> && Ordered<double, Vector> && Ordered<Vector, TCplx> &&
              Ordered<TCplx, Vector> && !Ordered<Vector, TVec>);
// Ordering accepts a matrix with a vector, in both orders, even though their sum is refused.
static_assert(Ordered<Matrix, Matrix> && Ordered<Matrix, Vector> && Ordered<Vector, Matrix> && Ordered<Matrix, double> &&
              Ordered<TCplx, Matrix>);
// Equality also takes a bare TVec, on the left as well as on the right.
static_assert(Equated<Vector, Vector> && Equated<Vector, TVec> && Equated<TVec, Vector> && Equated<Vector, double> &&
              Equated<TCplx, Vector>);
// A matrix can be tested for equality against a bare vector, not just against a bare matrix.
static_assert(Equated<Matrix, Matrix> && Equated<Matrix, TRix> && Equated<TRix, Matrix> && Equated<Matrix, TVec> &&
              Equated<TVec, Matrix> && Equated<double, Matrix> && Equated<Matrix, TCplx>);
// Here the scalar is an int and the bare operand a TVecInt, each on either side of the wrapper.
static_assert(Arithmetic<VectorInt, VectorInt> && Arithmetic<VectorInt, TVecInt> && Arithmetic<TVecInt, VectorInt> &&
              Arithmetic<VectorInt, int> && Arithmetic<int, VectorInt>);
// The bitwise and shift operators are called on const operands, so they must produce a new result
// and leave a unchanged. b ^ a puts the bare TVecInt on the left, which a member operator of
// VectorInt alone would not cover.
static_assert(requires(const VectorInt& a, const TVecInt& b) { a & a; a | b; b ^ a; ~a; -a; a << 2; a >> 2; });
// The same rule as for Vector: no ordering against the bare library type.
static_assert(Ordered<VectorInt, VectorInt> && Ordered<VectorInt, int> && Ordered<int, VectorInt> &&
              !Ordered<VectorInt, TVecInt>);
static_assert(Equated<VectorInt, VectorInt> && Equated<VectorInt, TVecInt> && Equated<TVecInt, VectorInt> &&
              Equated<VectorInt, int> && Equated<int, VectorInt>);
// Compound assignment changes its left operand, so the wrappers are taken as changeable references
// here. The right-hand sides cover a wrapper, a double, a complex number and an int, and m *= v
// multiplies a matrix by a vector in place.
static_assert(requires(Vector& v, Matrix& m, VectorInt& i) { v += v; v -= 2.0; v *= TCplx(1, 1); v /= v; m *= v; i <<= 1; i ^= i; });
// The scalar routines.
static_assert(std::is_same_v<decltype(Sqrt(1.0)), long double> && std::is_same_v<decltype(Sqr(1.0)), long double> &&
              std::is_same_v<decltype(Round(1.0)), int64_t> && std::is_same_v<decltype(Trunc(1.0)), int64_t>);

}  // namespace

#undef CALLABLE
#undef CALLABLE_ON_VARIABLE
#undef FOUR_FORMS
#undef ELEMENTWISE
#undef SHARED_FLOAT
#undef EIGHT_FORMS
#undef VALUE_FIRST_FORMS
#undef INT_FOUR_FORMS
#undef BITS_FORMS

}  // namespace test_forwarding_signatures
}  // namespace
