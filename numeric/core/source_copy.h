// The source of an operation that may be the object the operation writes to. Where the
// aliasing test is off (ConditionCheck) and the two are one object, a pooled copy of
// the source's values stands in for it until the guard ends, so that sizing and
// writing the destination cannot pull the values from under the reads.
#pragma once

#include <cstring>

#include "numeric/core/controller.h"
#include "numeric/core/korvane.h"
#include "numeric/vector/vec.h"

class TSourceCopy {
public:
    TSourceCopy(const TKorvane& Src, const TKorvaneBase& Dst) : FSrc(&Src) {
        if (static_cast<const TKorvaneBase*>(&Src) != &Dst) return;
        CreateIt(FCopy);
        FCopy->Size(Src.Length(), Src.Complex());
        if (Src.Length() > 0)
            std::memcpy(FCopy->Values(), Src.Values(),
                        size_t(Src.Length()) * (Src.Complex() ? 2 : 1) * sizeof(TSample));
        FSrc = FCopy;
    }
    TSourceCopy(const TSourceCopy&) = delete;
    TSourceCopy& operator=(const TSourceCopy&) = delete;

    const TKorvane& operator*() const { return *FSrc; }
    const TKorvane* operator->() const { return FSrc; }

private:
    const TKorvane* FSrc;
    TVec* FCopy = nullptr;
    TFreeItGuard<TVec> FGuard{FCopy};
};
