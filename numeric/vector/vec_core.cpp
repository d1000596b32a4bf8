/*
 * Initialises and tears down a vector, reaches its pooled memory blocks, and copies in the whole
 * of another vector or of a matrix. Both copies follow one order: Size first gives Self the
 * source's length and kind, then StoredValueCount, read from the resized Self, says how many
 * samples to move. An empty source stops after the resize.
 */
#include <cstring>

#include "numeric/core/controller.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"

// ---------------------------------------------------------------------------------
// Construction and pools

TVec::TVec() {
    FConditionCheck = VecConditionCheckDefault.load(std::memory_order_relaxed);
    FKorvaneType = mvTVec;
}

TVec::~TVec() {
    // A window returns to full range, which fires OnSetSize as every return does.
    TVec::SetFullRange();
}

int TVec::PoolElementCount() const {
    return CacheIndex() >= 0 && PoolCache() ? PoolCache()->CacheElements() : 0;
}

// Unlike PoolElementCount, the three block getters do no test of their own: they need a non-null
// PoolCache() that really is a TVecCache.
TSample* TVec::PoolRealBlock() const { return static_cast<const TVecCache*>(PoolCache())->RealBlock(FMemIndex); }

TCplx* TVec::PoolComplexBlock() const {
    return static_cast<const TVecCache*>(PoolCache())->ComplexBlock(FMemIndex);
}

int32_t* TVec::PoolIntegerBlock() const {
    return static_cast<const TVecCache*>(PoolCache())->IntegerBlock(FMemIndex);
}

// ---------------------------------------------------------------------------------
// Copies and assignment

void TVec::Assign(const TPersistent& Src) {
    if (&Src == this) RaiseKorvaneError("TVec.Assign: Src = Self");
    TDenseKorvane::Assign(Src);
    if (const auto* src = dynamic_cast<const TVec*>(&Src)) {
        Size(src->Length(), src->Complex());
        if (FLength > 0)
            std::memmove(Values(), src->Values(), StoredValueCount() * sizeof(TSample));
    }
}

TVec& TVec::CopyRix(const TRix& Rix) {
    Size(Rix.Length(), Rix.Complex());
    if (FLength == 0) return *this;
    std::memmove(Values(), Rix.Values(), StoredValueCount() * sizeof(TSample));
    return *this;
}
