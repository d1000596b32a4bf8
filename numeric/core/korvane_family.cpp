/*
 * Supplies the pooled scratch vector of the element-wise steps and the real-to-complex conversion,
 * which parks its values in such a vector while Self is resized.
 */
#include "numeric/core/korvane_family.h"

#include "numeric/kernels/vector_steps.h"

namespace korvane_family {

TTempVec::TTempVec(int Length, bool Complex) {
    CreateIt(FVec);
    try {
        FVec->Size(Length, Complex);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the vector is handed back
        // here.
        TFreeItGuard<TVec> guard(FVec);
        throw;
    }
}

TTempVec::~TTempVec() { TFreeItGuard<TVec> guard(FVec); }

void MakeComplex(TKorvane& Self) {
    if (Self.Complex()) return;
    const int n = Self.Length();
    if (n == 0) {
        Self.Size(Self, true);
        return;
    }
    // The sizing may move the storage: the values wait in a temporary.
    TTempVec saved(n, false);
    kernels::Copy(Self.Values(), saved.Reals(), n);
    Self.Size(Self, true);
    kernels::RealToCplx(saved.Reals(), nullptr, Self.CValues(), n);
}

}  // namespace korvane_family
