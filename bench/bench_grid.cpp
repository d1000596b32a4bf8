// The grid series drawing a 2048 x 16384 matrix (a long spectrogram) resampled to the
// screen in a chart whose plot is 1600 x 900 pixels:
// - after a zoom (each redraw alternates between two zooms, so every one resamples, colours
//   and blits anew) beside bare TRix::PixelResample of the same cells into a matrix of the
//   same pixels; goal: colouring and blit add at most 25 % (ratio 1.25);
// - unchanged: the series' draw step (the kept image blitted again) beside
//   QPainter::drawImage of that image to the same place; goal: ratio 1.1.
// The zoom case redraws the whole chart (its layout follows the new axis range); without
// title, legend and visible axes that adds little beside the resampling.
// Both timed alternately with their baseline (bench::Alternate): ours_ns, the baseline's
// counter and ours_over_base.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <random>

#include "bench/bench_support.h"
#include "bench/qt_gui_main.h"
#include "numeric/matrix/rix.h"
#include "visual/chart/chart.h"
#include "visual/series/grid_series.h"

namespace {

constexpr int Rows = 2048, Cols = 16384;
// The chart keeps 4 pixels free at every edge: with no title, legend or visible axes the
// plot is then 1600 x 900.
constexpr int Width = 1608, Height = 908;

const TRix& Source() {
    static TRix* src = [] {
        auto* m = new TRix;
        m->Size(Rows, Cols);
        std::mt19937 gen(11);
        std::uniform_real_distribution<double> u(-80, 0);
        TSample* v = m->Values();
        for (int64_t i = 0; i < int64_t(Rows) * Cols; ++i) v[i] = static_cast<TSample>(u(gen));
        return m;
    }();
    return *src;
}

struct TBenchGrid {
    TCustomChart Chart{nullptr};
    TRixGridSeries Series{nullptr};
    QImage Image{Width, Height, QImage::Format_ARGB32_Premultiplied};
    TBenchGrid() {
        Chart.Legend().SetVisible(false);
        Chart.SetAntialiasing(false);
        Chart.LeftAxis().SetVisible(false);
        Chart.BottomAxis().SetVisible(false);
        Chart.LeftAxis().Grid().SetVisible(false);
        Chart.BottomAxis().Grid().SetVisible(false);
        Series.SetPixelResample(true);
        Series.SetPixelResampleMethod(pdsPeak);
        Series.SetMatrix(Source());
        Series.SetParentChart(&Chart);
        Redraw();
    }
    ~TBenchGrid() { Series.SetParentChart(nullptr); }
    void Redraw() {
        QPainter p(&Image);
        Chart.Draw(p, QRect(0, 0, Width, Height));
    }
    // A zoom to most of the matrix, its first column moved by Shift.
    void Zoom(int Shift) {
        Chart.BottomAxis().SetAutomatic(false);
        Chart.BottomAxis().SetMinMax(100 + Shift, Cols - 300 + Shift);
        Chart.LeftAxis().SetAutomatic(false);
        Chart.LeftAxis().SetMinMax(10, Rows - 40);
    }
};

void BM_GridZoomBesideResample(benchmark::State& state) {
    TBenchGrid g;
    g.Zoom(0);
    g.Redraw();
    const QRect pixels = g.Series.BitmapRect();
    TRix dst;
    dst.Size(pixels.height(), pixels.width());
    int shift = 0;
    bench::Alternate(
        state, "resample_ns",
        [&] {
            shift = 1 - shift;
            g.Zoom(shift);
            g.Redraw();
        },
        [&] {
            // The cells the zoom shows (half-step rounding as the series does it).
            g.Series.Matrix().PixelResample(dst, TRect{100 + shift, 10, Cols - 300 + shift, Rows - 40}, pdsPeak);
            benchmark::DoNotOptimize(dst.Values());
        });
    state.SetLabel(std::to_string(pixels.width()) + " x " + std::to_string(pixels.height()) + " pixels");
}

// The series' own draw step on the chart's picture, after a redraw laid the chart out.
void BM_GridUnchangedBesideDrawImage(benchmark::State& state) {
    TBenchGrid g;
    g.Zoom(0);
    g.Redraw();
    const QImage bitmap = g.Series.Bitmap();
    const QRect pixels = g.Series.BitmapRect();
    QPainter p(&g.Image);
    bench::Alternate(
        state, "drawimage_ns", [&] { g.Series.DrawSeries(p); }, [&] { p.drawImage(pixels.topLeft(), bitmap); });
    if (g.Series.Bitmap().cacheKey() != bitmap.cacheKey()) state.SkipWithError("the image was built again");
}

}  // namespace

BENCHMARK(BM_GridZoomBesideResample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridUnchangedBesideDrawImage)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench::RunWithGuiApplication(argc, argv); }
