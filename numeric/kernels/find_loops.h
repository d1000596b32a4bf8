// The loop shapes of the searches by comparison, shared by the real kernels
// (numeric/kernels/find.cpp) and by the complex searches of the vectors. Each takes
// holds(i), which tells whether element i satisfies the comparison, and makes one pass
// in ascending order. The outputs must have room for len entries: the loops write a
// position before they know whether it is kept, so that they need no branch.
#pragma once

#include <cstdint>

namespace kernels::find_loops {

// mask[i] := 1 where holds(i), else 0.
template <class Holds>
inline void Mask(Holds holds, int32_t* mask, int len) {
    for (int i = 0; i < len; ++i) mask[i] = holds(i) ? 1 : 0;
}

// The positions where holds(i), ascending; returns their number.
template <class Holds>
inline int Indexes(Holds holds, int32_t* indexes, int len) {
    int k = 0;
    for (int i = 0; i < len; ++i) {
        indexes[k] = i;
        k += holds(i) ? 1 : 0;
    }
    return k;
}

// mask as above; the elements where it holds go to selected, the others to others, in
// order. Returns the selected count (the others are len minus it).
template <class T, class Holds>
inline int Split(Holds holds, const T* a, int32_t* mask, T* selected, T* others, int len) {
    int s = 0, o = 0;
    for (int i = 0; i < len; ++i) {
        const T v = a[i];
        const int m = holds(i) ? 1 : 0;
        mask[i] = m;
        selected[s] = v;
        others[o] = v;
        s += m;
        o += 1 - m;
    }
    return s;
}

// The elements where holds(i) into dst and their positions into indexes (when not
// null), in order; returns their number.
template <class T, class Holds>
inline int Gather(Holds holds, const T* a, T* dst, int32_t* indexes, int len) {
    int k = 0;
    if (indexes) {
        for (int i = 0; i < len; ++i) {
            dst[k] = a[i];
            indexes[k] = i;
            k += holds(i) ? 1 : 0;
        }
    } else {
        for (int i = 0; i < len; ++i) {
            dst[k] = a[i];
            k += holds(i) ? 1 : 0;
        }
    }
    return k;
}

}  // namespace kernels::find_loops
