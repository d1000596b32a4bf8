// Trigonometric and hyperbolic functions of real and complex vectors, their reciprocals
// and their inverses.
//
// Conventions as in vmath.h: lengths count elements, a negative length gives StsSizeErr,
// a null pointer StsNullPtrErr, 0 does nothing; the destination may be the very same
// array as the source but must not overlap it otherwise.
//
// Real data: the C library's functions (or vectorised equivalents within a few units in
// the last place); the reciprocal members are the function followed by 1/x (Sech and Csch
// take 2e^(-|x|) where cosh and sinh overflow), and the inverse reciprocal members 1/x followed by the inverse (ArcCot x = atan(1/x), so
// ArcCot of a negative x is negative). Values outside a domain give NaN, poles infinities.
//
// Complex data, z = x + i·y, are formed in the sample type:
//   Sin z  = sin x·cosh y + i·cos x·sinh y       Sinh z = sinh x·cos y + i·cosh x·sin y
//   Cos z  = cos x·cosh y − i·sin x·sinh y       Cosh z = cosh x·cos y + i·sinh x·sin y
//     A product whose hyperbolic factor alone would overflow is formed as f·e^(|t|/2)·
//     e^(|t|/2)/2, so a part is finite wherever its true value is, and a zero factor
//     gives a zero part (Sin(0 + 800i) = (0, INF)).
//   Tan z  = (sin x·cos x + i·sinh y·cosh y) / (cos² x + sinh² y)
//            (= sin 2x/(cos 2x + cosh 2y) + i·sinh 2y/(cos 2x + cosh 2y)); for |y| > 20 it
//            is (sin x·cos x·4e^(−2|y|), ±1): large imaginary parts give ±i, never NaN.
//   Tanh z = (sinh x·cosh x + i·sin y·cos y) / (sinh² x + cos² y); ±1 for |x| > 20.
//   Cot, Coth: the complex reciprocal of Tan, Tanh.
//   Sec, Csc, Sech, Csch: the complex reciprocal of Cos, Sin, Cosh, Sinh; where the
//            growing part (|y| for Sec and Csc, |x| for Sech and Csch) exceeds 20 they are
//            2e^(−|t|) times the unit factor (Sec z = 2e^(−|y|)·(cos x, sgn(y)·sin x) ...),
//            so they fall to 0 instead of becoming NaN.
//   The complex reciprocal is Smith's quotient of arith.h: 1/(0, 0) = (INF, NaN).
//   ArcSin z = arcsin β + i·s·ln(α + √(α² − 1)), α, β = (|z + 1| ± |z − 1|)/2, where s is
//            the sign of the complex number y − i·x: the sign of y, and for y = ±0 the sign
//            of −x. On the real axis beyond ±1 both zero signs of y thus give the
//            imaginary part −ln(|x| + √(x² − 1)) for x > 1 and +ln(...) for x < −1.
//   ArcCos z = (π/2 − Re ArcSin z, 0 − Im ArcSin z)
//   ArcTan z = 0.5·atan2(2x, 1 − x² − y²) + i·0.25·ln((x² + (y + 1)²)/(x² + (y − 1)²))
//   ArcSinh z = −i·ArcSin(i·z), ArcCosh z = i·ArcCos z, ArcTanh z = −i·ArcTan(i·z), with
//            i·(a, b) = (−b, a) and −i·(a, b) = (b, −a) (zero signs included). ArcCosh is
//            thus the principal value in the upper half-plane and its negative in the
//            lower one (and on the real axis beyond 1, where ArcSin's sign rule applies).
//   ArcCot, ArcSec, ArcCsc, ArcCoth, ArcSech, ArcCsch: ArcTan, ArcCos, ArcSin, ArcTanh,
//            ArcCosh, ArcSinh of the complex reciprocal 1/z = (x, −y)/|z|² (zero signs as
//            the reciprocal gives them).
// These orders of operations fix the branch taken on every cut. The formulas are
// evaluated in forms that avoid cancellation (the real part of ArcCos without π/2 minus
// a nearly equal value, α − 1 without subtracting 1, 1 − x² − y² with the larger square
// taken from 1 first, the imaginary part of ArcTan for |y|, the reciprocal members from
// z itself rather than from a rounded 1/z next to their branch points and poles), and
// huge arguments without overflow.
#pragma once

#include "numeric/kernels/status.h"
#include "numeric/core/types.h"

namespace kernels {

#define WAVEMIRE_TRIG_KERNEL(Name)                          \
    Status Name(const double* src, double* dst, int len); \
    Status Name(const float* src, float* dst, int len);   \
    Status Name(const TCplx* src, TCplx* dst, int len);
WAVEMIRE_TRIG_KERNEL(Sin)
WAVEMIRE_TRIG_KERNEL(Cos)
WAVEMIRE_TRIG_KERNEL(Tan)
WAVEMIRE_TRIG_KERNEL(Cot)
WAVEMIRE_TRIG_KERNEL(Sec)
WAVEMIRE_TRIG_KERNEL(Csc)
WAVEMIRE_TRIG_KERNEL(ArcSin)
WAVEMIRE_TRIG_KERNEL(ArcCos)
WAVEMIRE_TRIG_KERNEL(ArcTan)
WAVEMIRE_TRIG_KERNEL(ArcCot)
WAVEMIRE_TRIG_KERNEL(ArcSec)
WAVEMIRE_TRIG_KERNEL(ArcCsc)
WAVEMIRE_TRIG_KERNEL(Sinh)
WAVEMIRE_TRIG_KERNEL(Cosh)
WAVEMIRE_TRIG_KERNEL(Tanh)
WAVEMIRE_TRIG_KERNEL(Coth)
WAVEMIRE_TRIG_KERNEL(Sech)
WAVEMIRE_TRIG_KERNEL(Csch)
WAVEMIRE_TRIG_KERNEL(ArcSinh)
WAVEMIRE_TRIG_KERNEL(ArcCosh)
WAVEMIRE_TRIG_KERNEL(ArcTanh)
WAVEMIRE_TRIG_KERNEL(ArcCoth)
WAVEMIRE_TRIG_KERNEL(ArcSech)
WAVEMIRE_TRIG_KERNEL(ArcCsch)
#undef WAVEMIRE_TRIG_KERNEL

// dst[i] := atan2(y[i], x[i]), in [−π, π] (real).
Status ArcTan2(const double* y, const double* x, double* dst, int len);
Status ArcTan2(const float* y, const float* x, float* dst, int len);

// sinDst[i] := sin src[i], cosDst[i] := cos src[i] (real; the three arrays distinct).
Status SinCos(const double* src, double* sinDst, double* cosDst, int len);
Status SinCos(const float* src, float* sinDst, float* cosDst, int len);

// sinhDst[i] := sinh src[i], coshDst[i] := cosh src[i] (real; the three arrays distinct).
// Beyond about 710 in magnitude both overflow to ±INF.
Status SinhCosh(const double* src, double* sinhDst, double* coshDst, int len);
Status SinhCosh(const float* src, float* sinhDst, float* coshDst, int len);

}  // namespace kernels
