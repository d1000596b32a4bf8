// Vectorised versions of the C library's exp, log, log10, cbrt, pow, the trigonometric
// and hyperbolic functions with their inverses, atan2, erf and erfc (and of the complex
// exponential built on exp, sin and cos), taken from glibc's vector math library on
// processors with AVX2 and FMA, and for sin, cos and exp its AVX-512 variants where the
// processor has AVX-512F as well (they give the values of the AVX2 ones). Their results
// stay within a few units in the last place (sin, cos and exp within four); special
// values (zeros, infinities, NaN, subnormals, huge arguments of sin and cos) follow the
// scalar functions.
//
// Each function returns false, having computed nothing, when the vector library is not
// available on this build or processor; the caller then runs its plain loop. Every
// element goes through the vector function, the last few through a padded block, so a
// value does not depend on its position in the array.
#pragma once

#include "numeric/kernels/status.h"
#include "numeric/core/types.h"

namespace kernels::wide_math {

// True when the functions below run vectorised.
bool Available();

bool Exp(const double* src, double* dst, int len);
bool Exp(const float* src, float* dst, int len);
bool Log(const double* src, double* dst, int len);
bool Log(const float* src, float* dst, int len);
bool Log10(const double* src, double* dst, int len);
bool Log10(const float* src, float* dst, int len);
bool Cbrt(const double* src, double* dst, int len);
bool Cbrt(const float* src, float* dst, int len);
// The square root in AVX-512 vectors where the processor has AVX-512F (the instruction is
// exact, so the values are those of any other loop); false, having computed nothing,
// elsewhere.
bool Sqrt(const double* src, double* dst, int len);
bool Sqrt(const float* src, float* dst, int len);
// Complex exponential of len interleaved (re, im) pairs: e^x·cos y, e^x·sin y.
bool CplxExp(const double* src, double* dst, int len);
bool CplxExp(const float* src, float* dst, int len);

// One-argument functions of the C library, element by element.
#define WAVEMIRE_WIDE_DECLARE(Name)                  \
    bool Name(const double* src, double* dst, int len); \
    bool Name(const float* src, float* dst, int len);
WAVEMIRE_WIDE_DECLARE(Sin)
WAVEMIRE_WIDE_DECLARE(Cos)
WAVEMIRE_WIDE_DECLARE(Tan)
WAVEMIRE_WIDE_DECLARE(Asin)
WAVEMIRE_WIDE_DECLARE(Acos)
WAVEMIRE_WIDE_DECLARE(Atan)
WAVEMIRE_WIDE_DECLARE(Sinh)
WAVEMIRE_WIDE_DECLARE(Cosh)
WAVEMIRE_WIDE_DECLARE(Tanh)
WAVEMIRE_WIDE_DECLARE(Asinh)
WAVEMIRE_WIDE_DECLARE(Acosh)
WAVEMIRE_WIDE_DECLARE(Atanh)
WAVEMIRE_WIDE_DECLARE(Erf)
WAVEMIRE_WIDE_DECLARE(Erfc)
#undef WAVEMIRE_WIDE_DECLARE

// dst[i] := atan2(y[i], x[i])
bool Atan2(const double* y, const double* x, double* dst, int len);
bool Atan2(const float* y, const float* x, float* dst, int len);
// dst[i] := pow(a[i], b[i]), and pow(a[i], b) with one exponent.
bool Pow(const double* a, const double* b, double* dst, int len);
bool Pow(const float* a, const float* b, float* dst, int len);
bool Pow(const double* a, double b, double* dst, int len);
bool Pow(const float* a, float b, float* dst, int len);

// The vector units, and the functions that have a variant for each. The functions above
// run the widest unit the processor has; RunOn runs one function on the unit named (false,
// having computed nothing, where that unit does not run here), so that the units' values
// can be compared.
enum class TWideUnit { Avx2, Avx512 };
enum class TWideFunction { Sin, Cos, Exp };
bool RunOn(TWideUnit Unit, TWideFunction Function, const double* src, double* dst, int len);
bool RunOn(TWideUnit Unit, TWideFunction Function, const float* src, float* dst, int len);

}  // namespace kernels::wide_math

namespace kernels {

// A vectorised C library function, or the plain loop f where it is not available.
template <class T, class F>
Status MapLibrary(const T* src, T* dst, int len, bool (*wide)(const T*, T*, int), F f) {
    if (AnyNull(src, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    if (len == 0 || wide(src, dst, len)) return StsNoErr;
    for (int i = 0; i < len; ++i) dst[i] = f(src[i]);
    return StsNoErr;
}

}  // namespace kernels
