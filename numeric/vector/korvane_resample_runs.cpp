// The run tables that map the elements of a source line onto a coarser or finer grid
// of destination elements.
#include <algorithm>

#include "numeric/core/errors.h"
#include "numeric/core/korvane.h"

void TKorvane::ResampleRuns(std::span<const int32_t> Positions, int Offset, TIntegerArray& Counts,
                            TIntegerArray& Starts) {
    const size_t n = Positions.size();
    if (n == 0) return;
    const size_t room = std::min(Counts.size(), Starts.size());
    size_t entry = 0;
    const auto put = [&](int64_t start, int count) {
        if (entry >= room) throw EKorvaneRangeError("ResampleRuns: Counts or Starts too short");
        Starts[entry] = static_cast<int32_t>(start);
        Counts[entry] = count;
        ++entry;
    };
    if (int64_t(Positions[n - 1]) < int64_t(n)) {
        // Several source elements per destination element: one entry per run.
        size_t first = 0;
        for (size_t k = 1; k <= n; ++k) {
            if (k < n && Positions[k] == Positions[first]) continue;
            put(int64_t(Offset) + int64_t(first), static_cast<int>(k - first));
            first = k;
        }
        return;
    }
    // Every source element covers one destination element or more.
    for (size_t k = 0; k + 1 < n; ++k)
        for (int64_t g = int64_t(Positions[k + 1]) - Positions[k]; g > 0; --g) put(Positions[k], 1);
    while (entry < room) put(Positions[n - 1], 1);
}
