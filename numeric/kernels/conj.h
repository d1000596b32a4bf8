// Operations on the two parts of complex elements: conjugation, multiplication by i, the
// swap of the parts, and the swap with conjugation (multiplication by −i).
//
// Conventions as in vmath.h: lengths count elements, a negative length gives StsSizeErr,
// a null pointer StsNullPtrErr, 0 does nothing; the destination may be the very same
// array as the source but must not overlap it otherwise. Parts are moved and negated
// exactly, zero signs included (negating +0 gives −0).
#pragma once

#include "numeric/kernels/status.h"
#include "numeric/core/types.h"

namespace kernels {

// dst[i] := (a, −b) for src[i] = (a, b). (The in-place form is in vector_steps.h.)
Status Conj(const TCplx* src, TCplx* dst, int len);
// dst[i] := i·src[i] = (−b, a)
Status MulI(const TCplx* src, TCplx* dst, int len);
// dst[i] := (b, a)
Status Flip(const TCplx* src, TCplx* dst, int len);
// dst[i] := (b, −a) = −i·src[i]
Status FlipConj(const TCplx* src, TCplx* dst, int len);

}  // namespace kernels
