/*
 * Turns non-decreasing destination positions into source runs: equal positions are grouped when
 * the last position is below the source count, otherwise each element is repeated until the next
 * position.
 */
#include "numeric/resample_runs.h"

#include <algorithm>

#include "numeric/errors.h"

void ResampleRuns(const TIntegerArray& Positions, int Offset, TIntegerArray& Counts, TIntegerArray& Starts) {
    const size_t n = Positions.size();
    if (n == 0) return;
    const size_t capacity = std::min(Counts.size(), Starts.size());
    size_t entry = 0;
    const auto put = [&](int64_t start, int count) {
        if (entry >= capacity) throw EKorvaneRangeError("ResampleRuns: Counts or Starts too short");
        Starts[entry] = static_cast<int32_t>(start);
        Counts[entry] = count;
        ++entry;
    };
    // Positions {0, 0, 0, 1, 1}: 1 < 5, so Counts begins 3, 2.
    if (int64_t(Positions[n - 1]) < int64_t(n)) {
        size_t first = 0;
        for (size_t k = 1; k <= n; ++k) {
            if (k == n || Positions[k] != Positions[first]) {
                put(int64_t(Offset) + int64_t(first), static_cast<int>(k - first));
                first = k;
            }
        }
        return;
    }
    // Positions {0, 2, 4}, six entries: Starts adds 0, 0, 1, 1, 2, 2 to Offset.
    for (size_t k = 0; k + 1 < n; ++k)
        for (int64_t d = 0; d < int64_t(Positions[k + 1]) - Positions[k]; ++d) put(int64_t(Offset) + int64_t(k), 1);
    while (entry < capacity) put(int64_t(Offset) + int64_t(n - 1), 1);
}
