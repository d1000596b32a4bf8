// Powers of real and complex vectors: a base raised to one exponent or to an exponent
// per element, and integer powers by repeated squaring.
//
// Conventions as in vmath.h: lengths count elements, a negative length gives StsSizeErr,
// a null pointer StsNullPtrErr, 0 does nothing; the destination may be the very same
// array as a source but must not overlap it otherwise.
//
// Real powers follow the C library's pow: a negative base with a non-integer exponent
// gives NaN, 0 to a negative power +INF (−INF for −0 and an odd exponent).
//
// Complex powers are exp(e·ln b), ln b = ln|b| + i·atan2(Im b, Re b), so a negative real
// base gives the principal value; e·ln b is the complex product for a complex exponent
// and a base with a complex logarithm, and both parts scaled by the real factor where
// one of the two is real. Then, element by element:
//   - an exponent of exactly 0 (both parts) gives (1, 0), whatever the base;
//   - a zero base (both parts 0) gives by its exponent e: (NaN, NaN) when Im e is not
//     0, (0, 0) for e > 0, (INF, 0) for e < 0, and (NaN, NaN) for a NaN exponent.
#pragma once

#include "numeric/kernels/status.h"
#include "numeric/core/types.h"

namespace kernels {

// dst[i] := src[i]^exponent (real).
Status Pow(const double* src, double exponent, double* dst, int len);
Status Pow(const float* src, float exponent, float* dst, int len);

// Complex base or exponent, one exponent or one base for all elements.
Status Pow(const TCplx* base, TSample exponent, TCplx* dst, int len);
Status Pow(const TCplx* base, TCplx exponent, TCplx* dst, int len);
Status Pow(const TSample* base, TCplx exponent, TCplx* dst, int len);
Status Pow(TCplx base, const TSample* exponent, TCplx* dst, int len);
Status Pow(TCplx base, const TCplx* exponent, TCplx* dst, int len);
// Complex element-wise powers: dst[i] := base[i]^exponent[i].
Status Pow(const TCplx* base, const TCplx* exponent, TCplx* dst, int len);
Status Pow(const TCplx* base, const TSample* exponent, TCplx* dst, int len);
Status Pow(const TSample* base, const TCplx* exponent, TCplx* dst, int len);

// dst[i] := e^t[i] for every t[i] whose e^Re t overflows or lies below the normal numbers,
// with e^Re t applied in two halves and a factor of exactly 0 (sin 0) keeping its part 0:
// e^Re t alone overflows (or loses digits below the normal numbers) where a part of the
// result is still in range, and INF·0 would be NaN. Other elements are left as they are.
Status ExpFar(const TCplx* t, TCplx* dst, int len);

// dst[i] := exp(exponent[i]·ln base) with the real logarithm of the one base: both parts
// of each exponent scaled by ln base, so a negative base gives (NaN, NaN); an exponent of
// exactly 0 gives (1, 0) and a zero base the zero-base value above.
Status PowRealBase(TSample base, const TCplx* exponent, TCplx* dst, int len);

// dst[i] := exp(exponent·ln base[i]) with the real logarithm: a negative base gives
// (NaN, NaN), a zero base the zero-base value above.
Status PowRealLog(const TSample* base, TCplx exponent, TCplx* dst, int len);

// dst[i] := src[i]^n by repeated squaring: starting from r = 1 and c = src[i], an odd n
// multiplies r by c and lowers n by one, an even n squares c and halves n; a negative n
// then takes 1/r (Inv's reciprocal for complex data). n = 0 gives 1.
Status IntPower(const double* src, double* dst, int len, int n);
Status IntPower(const float* src, float* dst, int len, int n);
Status IntPower(const TCplx* src, TCplx* dst, int len, int n);
// Complex integer powers in polar form: the magnitude raised by repeated squaring (and
// inverted for a negative n), the phase multiplied by n, and the two joined again.
Status IntPowerPolar(const TCplx* src, TCplx* dst, int len, int n);

}  // namespace kernels
