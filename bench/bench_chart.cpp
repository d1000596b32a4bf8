// Full redraws of a 1920 x 1080 chart holding 4 line series of 1e6 points, each drawn
// the way the displays' fast line draws: the visible range reduced with
// TVec::PixelDownSample to one maximum/minimum pair per pixel column, in bounded,
// bucket-aligned blocks (no copy of the whole range), then one polyline through the axes.
// Baseline: QPainter::drawPolyline of the already reduced points into a cleared image.
// Beside them: the chart's own fast line (column extremes read in place), and a 1e7-point
// series with the heap growth over 100 redraws (goal: the data plus O(width)).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <malloc.h>
#include <memory>
#include <vector>

#include "numeric/vector/vec.h"
#include "platform/chart/chart.h"

namespace {

constexpr int Width = 1920, Height = 1080;
constexpr int Points = 1000000;
constexpr int SeriesCount = 4;
// Columns reduced per block: the work vectors never hold more than this many buckets.
constexpr int BlockColumns = 64;

void Fill(TChartSeries& S, int N, int Seed) {
    S.XValues().SetCount(N);
    S.YValues().SetCount(N);
    double* x = S.XValues().Data();
    double* y = S.YValues().Data();
    uint32_t r = static_cast<uint32_t>(Seed) * 2654435761u + 1;
    for (int i = 0; i < N; ++i) {
        r = r * 1664525u + 1013904223u;
        x[i] = i;
        y[i] = Seed + std::sin(i * 2e-5) + (r >> 8) * (1.0 / (1 << 24)) * 0.2;
    }
    S.RefreshSeries();
}

// The displays' draw step: the visible range in blocks of whole buckets, each reduced with
// PixelDownSample into its columns and appended to one polyline.
void DrawDownSampled(TChartSeries& S, QPainter& P) {
    const int n = S.Count();
    const int first = S.FirstValueIndex(), last = S.LastValueIndex();
    if (n == 0 || first > last) return;
    const TChartAxis& h = *S.GetHorizAxis();
    const TChartAxis& v = *S.GetVertAxis();
    const int w = std::abs(h.IAxisSize());
    const int count = last - first + 1;
    std::vector<QPoint> points;
    if (w <= 0 || count < 3 * w) {
        for (int i = std::max(0, first - 1); i <= std::min(n - 1, last + 1); ++i)
            points.emplace_back(S.CalcXPos(i), S.CalcYPos(i));
    } else {
        const int bucket = count / w;
        const int start = bucket * (first / bucket);  // aligned, so scrolling does not shimmer
        TVec y, reduced, nx, xs;
        const double* xv = S.XValues().Data();
        const double* yv = S.YValues().Data();
        points.reserve(static_cast<size_t>(2 * w + 8));
        for (int a = start; a <= last; a += bucket * BlockColumns) {
            const int len = std::min(bucket * BlockColumns, n - a);
            y.Size(len);
            xs.Size(len);
            for (int i = 0; i < len; ++i) y.Values()[i] = static_cast<TSample>(yv[a + i]), xs.Values()[i] = static_cast<TSample>(xv[a + i]);
            reduced.PixelDownSample((len + bucket - 1) / bucket, y, &xs, &nx, eqsXEquidistant);
            for (int i = 0; i < reduced.Length(); ++i)
                points.emplace_back(h.CalcPosValue(nx.Values()[i]), v.CalcPosValue(reduced.Values()[i]));
        }
    }
    P.setPen(S.SeriesColor() == clTeeColor ? QColor(Qt::red) : ToQColor(S.SeriesColor()));
    P.drawPolyline(points.data(), static_cast<int>(points.size()));
}

struct TBenchChart {
    TCustomChart Chart{nullptr};
    std::vector<std::unique_ptr<TChartSeries>> Series;
    QImage Image{Width, Height, QImage::Format_ARGB32_Premultiplied};
    TBenchChart(bool DownSampleStep, int N, int Count) {
        Chart.Legend().SetVisible(false);
        for (int k = 0; k < Count; ++k) {
            Series.push_back(std::make_unique<TFastLineSeries>(nullptr));
            Fill(*Series.back(), N, k);
            if (DownSampleStep) Series.back()->OnDrawValues = DrawDownSampled;
            Series.back()->SetParentChart(&Chart);
        }
    }
    ~TBenchChart() {
        for (auto& s : Series) s->SetParentChart(nullptr);
    }
    void Redraw() {
        QPainter p(&Image);
        Chart.Draw(p, QRect(0, 0, Width, Height));
    }
};

void BM_ChartRedrawPixelDownSample(benchmark::State& state) {
    TBenchChart c(true, Points, SeriesCount);
    for (auto _ : state) c.Redraw();
    state.counters["redraws/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ChartRedrawOwnFastLine(benchmark::State& state) {
    TBenchChart c(false, Points, SeriesCount);
    for (auto _ : state) c.Redraw();
    state.counters["redraws/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The baseline: the same reduced points, drawn with nothing else into a cleared image.
void BM_PlainDrawPolylineOfReducedPoints(benchmark::State& state) {
    TBenchChart c(true, Points, SeriesCount);
    c.Redraw();  // lays the axes out
    std::vector<std::vector<QPoint>> lines;
    for (auto& s : c.Series) {
        std::vector<QPoint> pts;
        // Reduce once, the way the draw step does, and keep the points.
        s->OnDrawValues = [&pts](TChartSeries& S, QPainter&) {
            const int n = S.Count();
            const TChartAxis& h = *S.GetHorizAxis();
            const TChartAxis& v = *S.GetVertAxis();
            const int w = std::abs(h.IAxisSize());
            const int bucket = std::max(1, n / std::max(1, w));
            TVec y, r, nx, xs;
            y.Size(n), xs.Size(n);
            for (int i = 0; i < n; ++i) y.Values()[i] = static_cast<TSample>(S.YValues()[i]), xs.Values()[i] = static_cast<TSample>(S.XValues()[i]);
            r.PixelDownSample((n + bucket - 1) / bucket, y, &xs, &nx, eqsXEquidistant);
            for (int i = 0; i < r.Length(); ++i) pts.emplace_back(h.CalcPosValue(nx.Values()[i]), v.CalcPosValue(r.Values()[i]));
        };
        c.Redraw();
        s->OnDrawValues = DrawDownSampled;
        lines.push_back(std::move(pts));
    }
    QImage image(Width, Height, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(Qt::red);
        for (const auto& l : lines) p.drawPolyline(l.data(), static_cast<int>(l.size()));
    }
    state.counters["redraws/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// 1e7 points: the redraw runs through the data once and holds only O(width) besides it.
void BM_ChartRedraw1e7Points(benchmark::State& state) {
    const bool step = state.range(0) != 0;
    TBenchChart c(step, 10000000, 1);
    c.Redraw();
    const size_t before = mallinfo2().uordblks;
    size_t peak = before;
    for (auto _ : state) {
        for (int k = 0; k < 100; ++k) {
            c.Redraw();
            peak = std::max(peak, static_cast<size_t>(mallinfo2().uordblks));
        }
    }
    state.counters["heap growth KiB"] = static_cast<double>(peak - before) / 1024.0;
    state.counters["data MiB"] = 10000000.0 * 16 / (1 << 20);
    state.SetLabel(step ? "PixelDownSample step, 100 redraws" : "own fast line, 100 redraws");
}

}  // namespace

BENCHMARK(BM_ChartRedrawPixelDownSample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDrawPolylineOfReducedPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartRedrawOwnFastLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartRedraw1e7Points)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
