// Range resolution and the small element steps the signal routines share.
#pragma once

#include <vector>

#include "numeric/vector/vec.h"

namespace routines_detail {

// Len = -1 becomes the rest of the vector; a range outside the vector raises the Self
// range error (always: the routines write through raw pointers).
void ResolveRange(const TKorvane& Vec, int Index, int& Len);

// Multiplies the real window w (Len values) into Vec[Index .. Index+Len-1]; complex
// samples get both parts multiplied.
void MultiplyInto(TVec& Vec, int Index, int Len, const TSample* w);

// The element i of a real or complex vector as a complex number.
inline TCplx ElementAsCplx(const TKorvane& Vec, int i) {
    return Vec.Complex() ? Vec.CValues()[i] : TCplx(Vec.Values()[i], 0);
}

}  // namespace routines_detail
