// The spectrum mark tool's cursor, beside the chart it works on, in the same run.
// - The cursor in mmHarmonic (10 harmonics) moving one pixel per frame over a 65536-line
//   spectrum on a 1920 x 1080 chart: the move and the redraw it causes (which moves the
//   cursor once more to follow the data) beside the redraw of the same chart without the
//   tool, showing the same marks; goal: the tool adds under 10% (ours_over_base below 1.1).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "bench/bench_support.h"
#include "dsp/pipeline/spectrum.h"
#include "numeric/vector/vec.h"
#include "visual/series/analysis_chart.h"
#include "visual/tools/spectrum_mark_tool.h"

namespace {

constexpr int Width = 1920, Height = 1080;

// A spectrum chart over Lines lines with peaks every 100 lines, drawn into an image.
struct TMarkedChart {
    TSpectrumChart Chart{nullptr};
    TFastLineSeries Line{nullptr};
    TPointSeries Marks{nullptr};
    TSpectrum Spectrum{nullptr};
    TSpectrumMarkTool* Tool = nullptr;
    QImage Image{Width, Height, QImage::Format_ARGB32_Premultiplied};

    TMarkedChart(int Lines, bool WithTool) {
        Chart.Legend().SetVisible(false);
        Chart.SetAntialiasing(false);
        Chart.SetBounds(Width, Height);
        Line.SetParentChart(&Chart);
        Marks.SetParentChart(&Chart);
        Marks.Marks().SetVisible(true);
        Spectrum.SetLength(Lines);
        Spectrum.SetSamplingFrequency(2.0 * Lines);
        TSample* a = Spectrum.Amplt().Values();
        for (int i = 0; i < Lines; ++i) a[i] = static_cast<TSample>(0.01 + (i % 100 == 50 ? 1.0 : 0.1 * std::sin(i * 0.37)));
        TSpectrumTeeItem* item = Chart.Spectrums().Add();
        item->SetInput(&Spectrum);
        item->SetSeries(&Line);
        Chart.DrawAllValues();
        if (WithTool) {
            Tool = new TSpectrumMarkTool(nullptr);
            Tool->SetSeries(&Line);
            Tool->SetMarkSeries(&Marks);
            Tool->SetMarkMode(mmHarmonic);
            Tool->SetParentChart(&Chart);
        }
        Redraw();
    }
    ~TMarkedChart() {
        delete Tool;
        Marks.SetParentChart(nullptr);
        Line.SetParentChart(nullptr);
    }
    void Redraw() {
        QPainter p(&Image);
        Chart.Draw(p, QRect(0, 0, Width, Height));
    }
};

void BM_HarmonicCursorBesideRedraw(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    TMarkedChart marked(lines, true), plain(lines, false);
    const QRect r = marked.Chart.ChartRect();
    // The first tenth of the band, so that all ten harmonics stand in it.
    const int span = std::max(1, r.width() / 10);
    // The plain chart shows the same marks, fixed: both draw the same points and axis texts.
    marked.Chart.MouseMove(0, r.left() + span / 2, r.center().y());
    for (int i = 0; i < marked.Marks.Count(); ++i)
        plain.Marks.AddXY(marked.Marks.XValues()[i], marked.Marks.YValues()[i], marked.Marks.Labels(i));
    int step = 0;
    bench::Alternate(
        state, "redraw_ns",
        [&] {
            marked.Chart.MouseMove(0, r.left() + step++ % span, r.center().y());
            marked.Redraw();
        },
        [&] { plain.Redraw(); });
    state.counters["candidates"] = marked.Marks.Count();
    state.SetLabel("ours: cursor move and redraw; base: redraw without the tool");
}
BENCHMARK(BM_HarmonicCursorBesideRedraw)->Arg(65536)->Arg(4096)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
