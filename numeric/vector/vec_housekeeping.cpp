#include "numeric/core/controller.h"
#include "numeric/vector/vec.h"

void TVec::ResetShape() {
    if (FIsSubRange) SetFullRange();  // (a full-range vector has nothing to restore)
    FLength = 0;
    FComplex = false;
    // All vector caches hold blocks of one size; a pooled vector asks its own.
    const int poolElements = PoolCache() ? PoolCache()->CacheElements() : Controller().VecCacheElements();
    if (FActualSize > poolElements) SetActualSize(poolElements);
    DoSetSize();
    if (FBlockLevel > 0) RaiseKorvaneError("TVec.BlockLevel > 0");
}

void TVec::Clear() { Size(0, false); }

void TVec::Disown() { DisownStorage(); }

TVec* TVec::CreateFromCache() {
    TVec* v = nullptr;
    CreateIt(v);
    return v;
}

void TVec::FreeToCache() { Controller().ReleaseItx(this); }
