// What the chart and item tests share: charts that record which items they drew and on
// which thread, and signals filled with known samples.
#pragma once

#include <vector>

#include <QThread>

#include "dsp/pipeline/signal.h"
#include "numeric/vector/vec.h"
#include "visual/series/analysis_chart.h"

namespace analysis_chart_test {

// A chart that records every item it is asked to draw.
template <class TBase>
class TRecordingChart : public TBase {
public:
    explicit TRecordingChart(TComponent* AOwner = nullptr) : TBase(AOwner) {}
    void DrawInput(int Index) override {
        Drawn.push_back(Index);
        Threads.push_back(QThread::currentThread());
        TBase::DrawInput(Index);
    }
    std::vector<int> Drawn;
    std::vector<QThread*> Threads;
};

// Values is the signal's data at sampling frequency Fs, its first sample at time Start.
inline void Fill(TSignal& Signal, const std::vector<double>& Values, double Fs, double Start = 0) {
    TVec v;
    v.SetLength(static_cast<int>(Values.size()));
    for (size_t i = 0; i < Values.size(); ++i) v.Values()[i] = static_cast<TSample>(Values[i]);
    Signal.SetData(&v);
    Signal.SetSamplingFrequency(Fs);
    Signal.SetMinX(Start);
}

// The series' points as (position, value) pairs.
inline std::vector<std::pair<double, double>> Points(const TChartSeries& Series) {
    std::vector<std::pair<double, double>> p;
    for (int i = 0; i < Series.Count(); ++i) p.emplace_back(Series.XValues()[i], Series.YValues()[i]);
    return p;
}

}  // namespace analysis_chart_test
