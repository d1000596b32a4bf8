// Signs, replacement of chosen values and clipping of real and complex vectors.
//
// Conventions as in vmath.h: lengths count elements, a negative length gives StsSizeErr,
// a null pointer StsNullPtrErr, 0 does nothing; a destination may be the very same array
// as a source but must not overlap it otherwise.
#pragma once

#include "numeric/kernels/status.h"
#include "numeric/core/types.h"

namespace kernels {

// ---- Signum -----------------------------------------------------------------------------
// The signum of a real x is −1, 0 or +1 (±0 give 0, NaN gives NaN). The signum of a
// complex number is real: that of its real part, or of its imaginary part when the real
// part is 0; a complex destination receives it as (s, 0).
Status Signum(const TSample* src, TSample* dst, int len);
Status Signum(const TCplx* src, TCplx* dst, int len);
Status Signum(const TCplx* src, TSample* dst, int len);
Status Signum(const TSample* src, TCplx* dst, int len);

// srcDst[i] := srcDst[i] · signum(src[i]) (both parts of a complex srcDst scaled).
Status MulBySignum(const TSample* src, TSample* srcDst, int len);
Status MulBySignum(const TCplx* src, TCplx* srcDst, int len);
Status MulBySignum(const TCplx* src, TSample* srcDst, int len);
Status MulBySignum(const TSample* src, TCplx* srcDst, int len);

// ---- Replacement ------------------------------------------------------------------------
// Every element that matches becomes value (complex data: (value, 0), or the complex
// value). Real data match when NaN (ReplaceNaN), ±INF (ReplaceInf), or when finite and
// within tol of search (ReplaceNear: |x − search| <= tol, the difference in long double).
// Complex data match when a part is NaN, when a part is infinite, or — for a real search
// value — when the real part is within tol of it and the imaginary part is exactly 0; for
// a complex search value, when both parts are finite and within tol of its parts.
Status ReplaceNaN(TSample* srcDst, int len, TSample value);
Status ReplaceNaN(TCplx* srcDst, int len, TCplx value);
Status ReplaceInf(TSample* srcDst, int len, TSample value);
Status ReplaceInf(TCplx* srcDst, int len, TCplx value);
Status ReplaceNear(TSample* srcDst, int len, TSample search, TSample tol, TSample value);
Status ReplaceNear(TCplx* srcDst, int len, TSample search, TSample tol, TCplx value);
Status ReplaceNear(TCplx* srcDst, int len, TCplx search, TSample tol, TCplx value);

// ---- Clipping ---------------------------------------------------------------------------
// ClipBelow: x < level becomes level; complex elements whose magnitude is below level are
// raised to magnitude level along their phase (a zero becomes (level, 0)).
// ClipAbove: x > level becomes level; complex magnitudes above level are lowered to it.
// ClipAbsAbove: real x with |x| > level becomes ±level with the sign of x.
// ClipAbsBelow: real x with |x| < level becomes ±level with the sign of x (+level for ±0).
// NaN elements are kept. Complex forms expect level >= 0.
Status ClipBelow(const TSample* src, TSample* dst, int len, TSample level);
Status ClipBelow(const TCplx* src, TCplx* dst, int len, TSample level);
Status ClipAbove(const TSample* src, TSample* dst, int len, TSample level);
Status ClipAbove(const TCplx* src, TCplx* dst, int len, TSample level);
Status ClipAbsAbove(const TSample* src, TSample* dst, int len, TSample level);
Status ClipAbsBelow(const TSample* src, TSample* dst, int len, TSample level);

}  // namespace kernels
