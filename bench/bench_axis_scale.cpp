// The axis-scale tool's step before a draw, beside its baseline in the same run.
// - Four series of 1e6 points whose values change every frame (one value written and the
//   lists marked modified): the tool's scaling of the left axis beside a plain loop over the
//   same 4e6 doubles that finds their minimum and maximum; goal: within 1.2x.
// - The same without a change: the cached extremes make the step O(1), reported beside the
//   changed case (goal: a small constant, independent of the point count).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench/bench_support.h"
#include "bench/qt_gui_main.h"
#include "numeric/vector/vec.h"
#include "visual/chart/chart.h"
#include "visual/series/draw_vector.h"
#include "visual/tools/axis_scale_tool.h"

namespace {

struct TScaledChart {
    TCustomChart Chart{nullptr};
    std::vector<std::unique_ptr<TFastLineSeries>> Series;
    TAxisScaleTool* Tool = new TAxisScaleTool(&Chart);
    explicit TScaledChart(int N) {
        for (int s = 0; s < 4; ++s) {
            TVec y;
            bench::FillNoise(y, N, 11 + s);
            Series.push_back(std::make_unique<TFastLineSeries>(nullptr));
            Series.back()->SetParentChart(&Chart);
            DrawVector(y, *Series.back(), 0, 1, false);
        }
        Chart.LeftAxis().SetAutomatic(false);
        Tool->SetParentChart(&Chart);
        Tool->SetAxis(&Chart.LeftAxis());
        Tool->SetAxisScaleMode(amAuto);
        Tool->SetUpperMargin(20);
        Tool->SetLowerMargin(5);
    }
    ~TScaledChart() {
        for (auto& s : Series) s->SetParentChart(nullptr);
    }
    // A new frame: one value changes in every series.
    void Change(double Value) {
        for (auto& s : Series) {
            s->YValues().Data()[0] = Value;
            s->YValues().SetModified(true);
        }
    }
    void Scale() { Tool->ChartEvent(cteBeforeDraw); }
};

void BM_AxisScaleBesideMinMaxLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TScaledChart c(n);
    double v = 0;
    bench::Alternate(
        state, "minmax_loop_ns",
        [&] {
            c.Change(v += 1e-9);
            c.Scale();
            benchmark::DoNotOptimize(c.Chart.LeftAxis().Maximum());
        },
        [&] {
            double lo = c.Series[0]->YValues().Data()[0], hi = lo;
            for (auto& s : c.Series) {
                s->YValues().Data()[0] = v;
                const double* d = s->YValues().Data();
                for (int i = 0; i < n; ++i) {
                    lo = std::min(lo, d[i]);
                    hi = std::max(hi, d[i]);
                }
            }
            benchmark::DoNotOptimize(lo);
            benchmark::DoNotOptimize(hi);
        });
    state.SetLabel("ours: axis scaling over 4 changed series; base: min/max loop");
}

void BM_AxisScaleUnchangedData(benchmark::State& state) {
    TScaledChart c(static_cast<int>(state.range(0)));
    c.Scale();
    for (auto _ : state) {
        c.Scale();
        benchmark::DoNotOptimize(c.Chart.LeftAxis().Maximum());
    }
    state.SetLabel("axis scaling over 4 unchanged series");
}

}  // namespace

BENCHMARK(BM_AxisScaleBesideMinMaxLoop)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AxisScaleUnchangedData)->Arg(1000)->Arg(1000000);

int main(int argc, char** argv) { return bench::RunWithGuiApplication(argc, argv); }
