// The sorted copy of a sliding window, as the median filters keep it.
#pragma once

#include <algorithm>

namespace kernels {

// sorted[0 .. count-1] ascends under the strict order below and holds the value
// leaving; that value is replaced by entering and the order restored by moving the
// values between the two positions by one place.
template <class T, class Below>
inline void ReplaceInSorted(T* sorted, int count, T leaving, T entering, Below below) {
    int p = static_cast<int>(std::lower_bound(sorted, sorted + count, leaving, below) - sorted);
    if (below(leaving, entering)) {
        while (p + 1 < count && below(sorted[p + 1], entering)) {
            sorted[p] = sorted[p + 1];
            ++p;
        }
    } else {
        while (p > 0 && below(entering, sorted[p - 1])) {
            sorted[p] = sorted[p - 1];
            --p;
        }
    }
    sorted[p] = entering;
}

}  // namespace kernels
