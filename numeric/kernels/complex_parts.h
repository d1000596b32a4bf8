// Element kernels between complex and real data: parts, squared magnitude, phase,
// splitting and joining, polar form and the unit phasor.
//
// Conventions: n counts elements (complex elements on the complex side); n <= 0 does
// nothing; sources and destinations do not overlap.
#pragma once

#include "numeric/core/types.h"

namespace kernels {

// dst[i] := Re(src[i])
void RealPart(const TCplx* src, TSample* dst, int n);
// dst[i] := Im(src[i])
void ImagPart(const TCplx* src, TSample* dst, int n);
// dst[i] := Re(src[i])² + Im(src[i])²
void PowerSpectrum(const TCplx* src, TSample* dst, int n);
// dst[i] := atan2(Im(src[i]), Re(src[i])), in (-π, π]
void Phase(const TCplx* src, TSample* dst, int n);
// re[i] := Re(src[i]), im[i] := Im(src[i])
void CplxToReal(const TCplx* src, TSample* re, TSample* im, int n);
// dst[i] := (src[i], 0)
void RealToComplex(const TSample* src, TCplx* dst, int n);
// dst[i] := (re[i], im[i]); re and im may be the same array.
void RealToComplex(const TSample* re, const TSample* im, TCplx* dst, int n);
// dst[i] := (cos omega[i], sin omega[i])
void Expj(const TSample* omega, TCplx* dst, int n);

}  // namespace kernels
