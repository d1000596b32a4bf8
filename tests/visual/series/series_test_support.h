// Helpers the series tests share: a chart that counts its repaint requests, the contents
// of a series' value lists, vectors from plain lists, and the pool's vectors in use.
#pragma once

#include <vector>

#include "numeric/core/controller.h"
#include "numeric/vector/vec.h"
#include "tests/visual/chart/chart_test_support.h"
#include "visual/chart/chart.h"

namespace series_test_support {

// A chart drawn into images only; it counts the redraws its series ask for.
class TCountingChart : public TCustomChart {
public:
    explicit TCountingChart(int Width = 400, int Height = 300) : TCustomChart(nullptr) {
        SetBounds(Width, Height);
        Legend().SetVisible(false);
        SetAntialiasing(false);
    }
    void Invalidate() override { ++Invalidations; }
    int Invalidations = 0;
};

inline std::vector<double> Values(const TChartValueList& List) {
    return std::vector<double>(List.Data(), List.Data() + List.Count());
}

inline void Fill(TVec& V, const std::vector<double>& Values) {
    V.Size(static_cast<int>(Values.size()));
    for (size_t i = 0; i < Values.size(); ++i) V.Values()[i] = static_cast<TSample>(Values[i]);
}

// Vectors of the calling (main) thread's pool in use: temporaries must all come back.
inline int PooledVectorsInUse() { return Controller().Pool(0).Vec->CacheUsed(); }

}  // namespace series_test_support
