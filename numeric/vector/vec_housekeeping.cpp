#include "numeric/core/controller.h"
#include "numeric/vector/vec.h"

void TVec::ResetShape() {
    if (fIsSubRange) SetFullRange();  // (a full-range vector has nothing to restore)
    fLength = 0;
    FComplex = false;
    // All vector caches hold blocks of one size; a pooled vector asks its own.
    const int poolElements = PoolCache() ? PoolCache()->CacheElements() : Controller().VecCacheElements();
    if (fActualSize > poolElements) SetActualSize(poolElements);
    DoSetSize();
    if (BlockLevel > 0) RaiseKorvaneError("TVec.BlockLevel > 0");
}

void TVec::Clear() { Size(0, false); }

void TVec::Disown() { DisownStorage(); }

TVec* TVec::CreateFromCache() {
    TVec* v = nullptr;
    CreateIt(v);
    return v;
}

void TVec::FreeToCache() { Controller().ReleaseItx(this); }
