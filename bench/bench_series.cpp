// The series that draw vectors and signals, each beside its baseline in the same run.
// - DrawVector of 65536 values into a line series (positions and values written in
//   place, non-finite values checked) beside memcpy of the 65536 doubles; goal: within 3x.
// - A TSignalHighLowSeries of 1e7 samples drawn as its envelope into a 1920 x 1080 image
//   (the whole chart: background, axes, the band) beside TVec::PixelDownSample of the
//   same samples to the same columns plus drawPolygon of its output into a cleared image;
//   goal: within 1.3x. Beside it the heap growth over 100 redraws (goal: none).
// - 4 TRixFastLineSeries of 1e6 points redrawn into a 1920 x 1080 image (the whole chart)
//   beside the engine benchmark's baseline: drawPolyline of the same reduced points (each
//   series' points through TVec::PixelDownSample to one pair per pixel column) into a
//   cleared image; goal: within 1.5x and at least 60 redraws/s.
// 1e5 samples is a quick case of the same code.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "bench/bench_support.h"
#include "bench/qt_gui_main.h"
#include "numeric/vector/vec.h"
#include "visual/chart/chart.h"
#include "visual/series/draw_vector.h"
#include "visual/series/fast_line_series.h"
#include "visual/series/signal_series.h"

namespace {

constexpr int Width = 1920, Height = 1080;

void BM_DrawVectorBesideMemcpy(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TVec y;
    bench::FillNoise(y, n, 7);
    TLineSeries series(nullptr);
    std::vector<double> source(y.Values(), y.Values() + n), copy(static_cast<size_t>(n));
    bench::Alternate(
        state, "memcpy_ns", [&] { DrawVector(y, series, 0, 1, false); },
        [&] {
            std::memcpy(copy.data(), source.data(), source.size() * sizeof(double));
            benchmark::ClobberMemory();
        });
    state.SetLabel("ours: DrawVector; base: memcpy of the doubles");
}

// A chart of one signal series whose samples are far denser than the pixels.
struct TEnvelopeChart {
    TCustomChart Chart{nullptr};
    TSignalHighLowSeries Series{nullptr};
    QImage Image{Width, Height, QImage::Format_ARGB32_Premultiplied};
    TVec Samples;
    explicit TEnvelopeChart(int N) {
        Chart.Legend().SetVisible(false);
        Chart.SetAntialiasing(false);
        Chart.SetBounds(Width, Height);
        Samples.Size(N);
        uint32_t r = 12345;
        for (int i = 0; i < N; ++i) {
            r = r * 1664525u + 1013904223u;
            Samples.Values()[i] = static_cast<TSample>(std::sin(i * 2e-5) + (r >> 8) * (1.0 / (1 << 24)) * 0.2);
        }
        Series.SetParentChart(&Chart);
        Series.AddLineValues(Samples, 0, 1);
    }
    ~TEnvelopeChart() { Series.SetParentChart(nullptr); }
    void Redraw() {
        QPainter p(&Image);
        Chart.Draw(p, QRect(0, 0, Width, Height));
    }
};

void BM_SignalEnvelopeBesidePixelDownSample(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TEnvelopeChart c(n);
    c.Redraw();  // lays the axes out
    const TChartAxis& h = c.Chart.BottomAxis();
    const TChartAxis& v = c.Chart.LeftAxis();
    const int columns = std::abs(h.IAxisSize());
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    TVec reduced, positions, x;
    x.Size(n);
    x.Ramp(0, 1);
    std::vector<QPoint> band;
    const auto baseline = [&] {
        image.fill(Qt::white);
        reduced.PixelDownSample(columns, c.Samples, &x, &positions, eqsXEquidistant);
        band.clear();
        for (int i = 0; i < reduced.Length(); i += 2)
            band.emplace_back(h.CalcPosValue(positions.Values()[i]), v.CalcPosValue(reduced.Values()[i]));
        for (int i = reduced.Length() - 1; i > 0; i -= 2)
            band.emplace_back(h.CalcPosValue(positions.Values()[i]), v.CalcPosValue(reduced.Values()[i]));
        QPainter p(&image);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::blue);
        p.drawPolygon(band.data(), static_cast<int>(band.size()), Qt::WindingFill);
    };
    bench::Alternate(state, "pixel_downsample_polygon_ns", [&] { c.Redraw(); }, baseline);
    bench::OursRate(state, "redraws/s");
    state.SetLabel("ours: whole chart redraw; base: PixelDownSample + drawPolygon");
}

void BM_SignalEnvelopeHeapGrowth(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TEnvelopeChart c(n);
    c.Redraw();
    bench::HeapGrowthOver100(state, [&c] { c.Redraw(); });
    state.SetLabel("100 redraws");
}

// A chart of four fast lines of N noisy points each.
struct TFastLineChart {
    TCustomChart Chart{nullptr};
    std::vector<std::unique_ptr<TRixFastLineSeries>> Series;
    QImage Image{Width, Height, QImage::Format_ARGB32_Premultiplied};
    explicit TFastLineChart(int N) {
        Chart.Legend().SetVisible(false);
        Chart.SetAntialiasing(false);
        Chart.SetBounds(Width, Height);
        for (int k = 0; k < 4; ++k) {
            auto s = std::make_unique<TRixFastLineSeries>(nullptr);
            s->XValues().SetCount(N);
            s->YValues().SetCount(N);
            uint32_t r = 777u * (k + 1);
            for (int i = 0; i < N; ++i) {
                r = r * 1664525u + 1013904223u;
                s->XValues().Data()[i] = i;
                s->YValues().Data()[i] = k + std::sin(i * 2e-5) + (r >> 8) * (1.0 / (1 << 24)) * 0.2;
            }
            s->RefreshSeries();
            s->SetParentChart(&Chart);
            Series.push_back(std::move(s));
        }
    }
    ~TFastLineChart() {
        for (auto& s : Series) s->SetParentChart(nullptr);
    }
    void Redraw() {
        QPainter p(&Image);
        Chart.Draw(p, QRect(0, 0, Width, Height));
    }
};

void BM_FastLineRedrawBesideDrawPolyline(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TFastLineChart c(n);
    c.Redraw();  // lays the axes out
    const TChartAxis& h = c.Chart.BottomAxis();
    const TChartAxis& v = c.Chart.LeftAxis();
    const int columns = std::abs(h.IAxisSize());
    std::vector<std::vector<QPoint>> lines;
    for (auto& s : c.Series) {
        TVec y, x, ny, nx;
        y.Size(n), x.Size(n);
        for (int i = 0; i < n; ++i)
            y.Values()[i] = static_cast<TSample>(s->YValues()[i]), x.Values()[i] = static_cast<TSample>(i);
        ny.PixelDownSample(columns, y, &x, &nx, eqsXEquidistant);
        std::vector<QPoint> points;
        for (int i = 0; i < ny.Length(); ++i)
            points.emplace_back(h.CalcPosValue(nx.Values()[i]), v.CalcPosValue(ny.Values()[i]));
        lines.push_back(std::move(points));
    }
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    const auto baseline = [&] {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(Qt::red);
        for (const auto& l : lines) p.drawPolyline(l.data(), static_cast<int>(l.size()));
    };
    bench::Alternate(state, "draw_polyline_ns", [&] { c.Redraw(); }, baseline);
    bench::OursRate(state, "redraws/s");
    state.SetLabel("ours: whole chart of 4 fast lines; base: drawPolyline of the reduced points");
}

}  // namespace

BENCHMARK(BM_FastLineRedrawBesideDrawPolyline)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawVectorBesideMemcpy)->Arg(65536);
BENCHMARK(BM_SignalEnvelopeBesidePixelDownSample)->Arg(100000)->Arg(10000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SignalEnvelopeHeapGrowth)->Arg(100000)->Arg(10000000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench::RunWithGuiApplication(argc, argv); }
