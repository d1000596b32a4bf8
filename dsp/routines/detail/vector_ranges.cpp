/*
 * Resolves and checks index ranges and multiplies a real window into part of a vector in place;
 * MultiplyInto does no bounds check, so its range must already have been resolved.
 */
#include "dsp/routines/detail/vector_ranges.h"

#include "numeric/kernels/arith.h"

namespace routines_detail {

void ResolveRange(const TKorvane& Vec, int Index, int& Len) {
    if (Len == -1) Len = Vec.Length() - Index;
    // The sum is formed in 64 bits so that a large Index and Len cannot wrap past the check.
    if (Index < 0 || Len < 0 || static_cast<long long>(Index) + Len > Vec.Length())
        RaiseSelfRangeError(Index, Len, Vec.Length());
}

void MultiplyInto(TVec& Vec, int Index, int Len, const TSample* w) {
    if (Len <= 0) return;
    if (Vec.Complex()) {
        TCplx* d = Vec.CValues() + Index;
        kernels::Mul(d, w, d, Len);
    } else {
        TSample* d = Vec.Values() + Index;
        kernels::Mul(d, w, d, Len);
    }
}

}  // namespace routines_detail
