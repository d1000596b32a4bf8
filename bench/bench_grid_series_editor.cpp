// Dragging "Color balance:" on the grid series page over a 2048 x 16384 matrix resampled to
// the screen in a chart whose plot is 1600 x 900 pixels: one step of the bar (the palette
// takes the new balance, the chart redraws) beside bare TRix::PixelResample of the same
// cells into the same pixels plus the palette lookup of every pixel into an image; goal:
// ratio 1.3. Each step alternates between two bar positions, so every one recolours.
// Timed alternately with the baseline (bench::Alternate): ours_ns, lookup_ns and
// ours_over_base.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <memory>
#include <random>

#include "bench/bench_support.h"
#include "bench/qt_widgets_main.h"
#include "numeric/matrix/rix.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_editor.h"
#include "visual/editors/editors_startup.h"
#include "visual/series/grid_series.h"

namespace {

constexpr int Rows = 2048, Cols = 16384;
// The chart keeps 4 pixels free at every edge: with no title, legend or visible axes the
// plot is then 1600 x 900.
constexpr int Width = 1608, Height = 908;

void BM_ColorBalanceStepBesideResampleAndLookup(benchmark::State& state) {
    TRix src;
    src.Size(Rows, Cols);
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> u(-80, 0);
    TSample* v = src.Values();
    for (int64_t i = 0; i < int64_t(Rows) * Cols; ++i) v[i] = static_cast<TSample>(u(gen));

    TCustomChart chart{nullptr};
    chart.Legend().SetVisible(false);
    chart.SetAntialiasing(false);
    for (TChartAxis* axis : {&chart.LeftAxis(), &chart.BottomAxis()}) {
        axis->SetVisible(false);
        axis->Grid().SetVisible(false);
    }
    TRixGridSeries series{nullptr};
    series.SetPixelResample(true);
    series.SetPixelResampleMethod(pdsPeak);
    series.SetMatrix(src);
    series.SetParentChart(&chart);
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    const auto redraw = [&] {
        QPainter p(&image);
        chart.Draw(p, QRect(0, 0, Width, Height));
    };
    redraw();

    EditorsStartup();
    std::unique_ptr<QWidget> page(CreateChartEditorForm(series.EditorClassName(), nullptr, &series));
    page->show();
    auto* bar = page->findChild<QScrollBar*>("ColorBalanceBar");
    if (!bar) {
        state.SkipWithError("no colour balance bar");
        return;
    }
    const QRect pixels = series.BitmapRect();
    TRix dst;
    dst.Size(pixels.height(), pixels.width());
    QImage lookup(pixels.width(), pixels.height(), QImage::Format_RGB32);
    const TColorPalette& palette = series.ColorPalette();
    int step = 0;
    bench::Alternate(
        state, "lookup_ns",
        [&] {
            step = 1 - step;
            bar->setValue(step ? 20 : 21);
            redraw();
        },
        [&] {
            series.Matrix().PixelResample(dst, TRect{0, 0, Cols - 1, Rows - 1}, pdsPeak);
            const TPaletteList& entries = palette.Entries();
            for (int r = 0; r < dst.Rows(); ++r) {
                auto* line = reinterpret_cast<QRgb*>(lookup.scanLine(dst.Rows() - 1 - r));
                const TSample* row = dst.Values() + int64_t(r) * dst.Cols();
                for (int c = 0; c < dst.Cols(); ++c) {
                    const int e = palette.CellIndex(row[c]);
                    line[c] = e < 0 ? 0 : entries[static_cast<size_t>(e)].RGBColor;
                }
            }
            benchmark::DoNotOptimize(lookup.bits());
        });
    page.reset();
    series.SetParentChart(nullptr);
    state.SetLabel(std::to_string(pixels.width()) + " x " + std::to_string(pixels.height()) + " pixels");
}

}  // namespace

BENCHMARK(BM_ColorBalanceStepBesideResampleAndLookup)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench::RunWithWidgetApplication(argc, argv); }
