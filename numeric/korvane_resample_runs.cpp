// The run tables that map the elements of a source line onto a coarser or finer grid
// of destination elements.
#include <algorithm>

#include "numeric/korvane.h"

void TKorvane::ResampleRuns(std::span<const int32_t> Positions, int Offset, TIntegerArray& Counts,
                            TIntegerArray& Starts) {
    const size_t n = Positions.size();
    if (n == 0) return;
    const size_t room = std::min(Counts.size(), Starts.size());
    size_t entry = 0;
    if (int64_t(Positions[n - 1]) < int64_t(n)) {
        // Several source elements per destination element: one entry per run.
        size_t first = 0;
        for (size_t k = 1; k <= n && entry < room; ++k) {
            if (k < n && Positions[k] == Positions[first]) continue;
            Starts[entry] = Offset + static_cast<int>(first);
            Counts[entry] = static_cast<int>(k - first);
            ++entry;
            first = k;
        }
        return;
    }
    // Every source element covers one destination element or more.
    for (size_t k = 0; k + 1 < n && entry < room; ++k) {
        const int64_t gap = int64_t(Positions[k + 1]) - Positions[k];
        for (int64_t g = 0; g < gap && entry < room; ++g, ++entry) {
            Counts[entry] = 1;
            Starts[entry] = Positions[k];
        }
    }
    for (; entry < room; ++entry) {
        Counts[entry] = 1;
        Starts[entry] = Positions[n - 1];
    }
}
