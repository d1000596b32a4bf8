// Complex scalar mathematics: the TCplx overloads of the real scalar functions, the
// complex gamma function, rounding of both parts, NaN and infinity tests, tolerant
// equality, and the order of complex numbers (squared magnitude first, then phase)
// behind the ordering operators of TCplx.
//
// Like the real functions these never raise: out-of-domain input gives NaN or infinite
// parts. Intermediate results are formed in long double; the inverse trigonometric and
// hyperbolic functions take their written steps in double wherever those stay within 4
// units in the last place of the long double forms.
#pragma once

#include <cmath>
#include <complex>
#include <limits>

#include "numeric/math/scalar_math.h"
#include "numeric/core/types.h"

// Construction and arithmetic.
TCplx Cplx(TSample Re, TSample Im);
void CplxAdd(const TCplx& A, const TCplx& B, TCplx& Result);
void CplxSub(const TCplx& A, const TCplx& B, TCplx& Result);
void CplxMul(const TCplx& A, const TCplx& B, TCplx& Result);
void CplxDiv(const TCplx& A, const TCplx& B, TCplx& Result);
TCplx Conj(const TCplx& Z);
TCplx Inv(const TCplx& Z);
TCplx MulByI(const TCplx& Z);       // Z * i
TCplx MulByMinusI(const TCplx& Z);  // Z * (-i)
TCplx RealMinusCplx(double X, const TCplx& Z);
TCplx Sqr(const TCplx& Z);
TCplx Pythag(const TCplx& A, const TCplx& B);  // Sqrt(Sqr(A) + Sqr(B))

// Magnitude, phase and polar form.
double Abs(const TCplx& Z);    // sqrt(x^2 + y^2)
double Norm(const TCplx& Z);   // x^2 + y^2
double CAbs1(const TCplx& Z);  // |x| + |y|
double Arg(const TCplx& Z);    // in (-pi, pi]
TCplx CartToPolar(const TCplx& Z);  // (Abs, Arg)
TCplx PolarToCart(const TCplx& P);  // (r cos t, r sin t) for P = (r, t)
TCplx Expj(double Omega);           // (cos Omega, sin Omega)

// Logarithms, exponentials, powers and roots.
TCplx Ln(const TCplx& Z);
TCplx Log10(const TCplx& Z);
TCplx Log2(const TCplx& Z);
TCplx LogN(double Base, const TCplx& X);
TCplx LogN(const TCplx& Base, double X);
TCplx LogN(const TCplx& Base, const TCplx& X);
TCplx Exp(const TCplx& Z);
TCplx Exp2(const TCplx& Z);
TCplx Exp10(const TCplx& Z);
TCplx Power(double Base, const TCplx& Exponent);
TCplx Power(const TCplx& Base, double Exponent);
TCplx Power(const TCplx& Base, const TCplx& Exponent);
TCplx IntPower(const TCplx& Z, int N);
// The K-th of the N complex N-th roots of Z.
TCplx Root(const TCplx& Z, int K, int N);
// The principal square root; y = -0 counts as non-negative.
TCplx Sqrt(const TCplx& Z);

// Trigonometric and hyperbolic functions.
TCplx Sin(const TCplx& Z);
TCplx Cos(const TCplx& Z);
TCplx Tan(const TCplx& Z);
TCplx Cot(const TCplx& Z);
TCplx Sec(const TCplx& Z);
TCplx Csc(const TCplx& Z);
TCplx Sinh(const TCplx& Z);
TCplx Cosh(const TCplx& Z);
TCplx Tanh(const TCplx& Z);
TCplx Coth(const TCplx& Z);
TCplx Sech(const TCplx& Z);
TCplx Csch(const TCplx& Z);

// Inverse functions. On the real axis ArcSin takes the imaginary part -m for x > 0
// and m for x < 0 (m = ln(h + sqrt(h^2 - 1))); the others inherit this branch rule.
TCplx ArcSin(const TCplx& Z);
TCplx ArcCos(const TCplx& Z);
TCplx ArcTan(const TCplx& Z);
TCplx ArcCot(const TCplx& Z);
TCplx ArcSec(const TCplx& Z);
TCplx ArcCsc(const TCplx& Z);
TCplx ArcSinh(const TCplx& Z);
TCplx ArcCosh(const TCplx& Z);
TCplx ArcTanh(const TCplx& Z);
TCplx ArcCoth(const TCplx& Z);
TCplx ArcSech(const TCplx& Z);
TCplx ArcCsch(const TCplx& Z);

// The complex gamma function. Non-positive integers on the real axis give (+INF, +INF);
// Gamma reports (+INF, +INF) where Re LnGamma >= 75 and (0, 0) where it is below -200.
TCplx LnGamma(const TCplx& Z);
TCplx Gamma(const TCplx& Z);

namespace special {
// The same ln Gamma, formed in extended precision and rounded to double in both builds
// (the reflection formulas of the series functions need it beyond the sample range).
std::complex<double> ComplexLnGamma(std::complex<double> z);
// Gamma with the cuts of Gamma above, rounded to double in both builds.
std::complex<double> ComplexGamma(std::complex<double> z);
}  // namespace special

// Rounding of both parts.
TCplx Trunc(const TCplx& Z);  // toward zero
TCplx Round(const TCplx& Z);  // to nearest, ties to even
TCplx Ceil(const TCplx& Z);
TCplx Floor(const TCplx& Z);

// Special values.
bool IsNan(const TCplx& Z);       // either part NaN
bool IsInfinite(const TCplx& Z);  // either part +INF or -INF
bool IsNanOrInf(const TCplx& Z);

// Equality: a NaN part equals a NaN part, an infinite part an infinite part (sign and
// position not compared); finite parts within Tolerance, or exactly.
bool IsEqual(const TCplx& A, const TCplx& B, double Tolerance);
bool IsEqual(const TCplx& A, const TCplx& B);
bool IsEqual(const TCplx& Z, double X);
bool IsEqual(double X, const TCplx& Z);

// The order of complex numbers: squared magnitude first (each rounded to double), then
// the phase, rising from -pi. Squared magnitudes that both left the normal double range
// (both infinite, or both zero or subnormal) are told apart by CompareMagnitudesScaled
// before the phase decides.
// -1, 0 or 1 as |A| is below, equal to or above |B|: both are scaled by one power of two
// before squaring, so values whose squares leave the double range compare by size too.
// Values with an infinite part are equal among themselves and above all finite values. No
// NaN parts.
int CompareMagnitudesScaled(const TCplx& A, const TCplx& B);
// -1, 0 or 1 by the squared magnitudes KeyA and KeyB of A and B rounded to T, 2 when a
// key is NaN. Keys that both left the normal range of T (both infinite, or both zero or
// subnormal) no longer tell the magnitudes apart: CompareMagnitudesScaled decides those.
template <class T>
int OrderByKeys(T KeyA, T KeyB, const TCplx& A, const TCplx& B) {
    const T least = std::numeric_limits<T>::min();
    if ((std::isinf(KeyA) && std::isinf(KeyB)) || (KeyA < least && KeyB < least)) return CompareMagnitudesScaled(A, B);
    if (KeyA < KeyB) return -1;
    if (KeyA > KeyB) return 1;
    return KeyA == KeyB ? 0 : 2;
}
bool IsAfterInPhase(const TCplx& A, const TCplx& B);
bool IsBeforeInPhase(const TCplx& A, const TCplx& B);
bool IsGreater(const TCplx& A, const TCplx& B);
bool IsGreater(const TCplx& Z, double X);
bool IsGreater(double X, const TCplx& Z);
bool IsLess(const TCplx& A, const TCplx& B);
bool IsLess(const TCplx& Z, double X);
bool IsLess(double X, const TCplx& Z);
bool IsGreaterOrEqual(const TCplx& A, const TCplx& B);
bool IsGreaterOrEqual(const TCplx& Z, double X);
bool IsGreaterOrEqual(double X, const TCplx& Z);
bool IsLessOrEqual(const TCplx& A, const TCplx& B);
bool IsLessOrEqual(const TCplx& Z, double X);
bool IsLessOrEqual(double X, const TCplx& Z);

// The ordering operators of TCplx; a TSample operand x stands for (x, 0).
inline bool operator>(const TCplx& A, const TCplx& B) { return IsGreater(A, B); }
inline bool operator>(const TCplx& Z, TSample X) { return IsGreater(Z, double(X)); }
inline bool operator>(TSample X, const TCplx& Z) { return IsGreater(double(X), Z); }
inline bool operator<(const TCplx& A, const TCplx& B) { return IsLess(A, B); }
inline bool operator<(const TCplx& Z, TSample X) { return IsLess(Z, double(X)); }
inline bool operator<(TSample X, const TCplx& Z) { return IsLess(double(X), Z); }
inline bool operator>=(const TCplx& A, const TCplx& B) { return IsGreaterOrEqual(A, B); }
inline bool operator>=(const TCplx& Z, TSample X) { return IsGreaterOrEqual(Z, double(X)); }
inline bool operator>=(TSample X, const TCplx& Z) { return IsGreaterOrEqual(double(X), Z); }
inline bool operator<=(const TCplx& A, const TCplx& B) { return IsLessOrEqual(A, B); }
inline bool operator<=(const TCplx& Z, TSample X) { return IsLessOrEqual(Z, double(X)); }
inline bool operator<=(TSample X, const TCplx& Z) { return IsLessOrEqual(double(X), Z); }
