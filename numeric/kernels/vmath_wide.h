// Vectorised versions of the C library's exp, log, log10 and cbrt (and of the complex
// exponential built on exp, sin and cos), taken from glibc's vector math library on
// processors with AVX2 and FMA. Their results stay within a few units in the last place,
// like the scalar functions; special values (zeros, infinities, NaN, subnormals, huge
// arguments of sin and cos) follow the scalar functions.
//
// Each function returns false, having computed nothing, when the vector library is not
// available on this build or processor; the caller then runs its plain loop. Every
// element goes through the vector function, the last few through a padded block, so a
// value does not depend on its position in the array.
#pragma once

#include "numeric/types.h"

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
// Complex exponential of len interleaved (re, im) pairs: e^x·cos y, e^x·sin y.
bool CplxExp(const TSample* src, TSample* dst, int len);

}  // namespace kernels::wide_math
