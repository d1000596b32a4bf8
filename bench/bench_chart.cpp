// Full redraws of a 1920 x 1080 chart holding 4 line series of 1e6 points, each drawn
// the way the displays' fast line draws: the visible range reduced with
// TVec::PixelDownSample to one maximum/minimum pair per bucket of about a pixel column,
// from a bucket-aligned start, read in place in double precision and through bounded
// blocks in single (no copy of the visible range), then one polyline through the axes;
// the run is refused when that drawing strays from the chart's own fast line.
// Baseline: QPainter::drawPolyline of the already reduced points into a cleared image.
// Beside them: the chart's own fast line (column extremes read in place), and a 1e7-point
// series with the heap growth over 100 redraws, read between redraws (goal: the data plus
// O(width)).
// The chart's own fast line beside the memory floor: redraws of one 1e7-point series and
// of four 1e6-point series, anti-aliasing off and on, each timed alternately with a plain
// loop that reads every point (X and Y) once; goal: within 3x of the floor with
// anti-aliasing off, 5x with it on.
// A full chart at 800 x 500 (title, legend of four titled series, grid, labelled axes, four
// 1e4-point fast lines), anti-aliasing off and on; goal: at least 200 redraws a second,
// reported beside that budget (5 ms a redraw).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

#include "bench/bench_support.h"
#include "bench/qt_gui_main.h"
#include "numeric/vector/vec.h"
#include "visual/chart/chart.h"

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

// A vector viewing foreign doubles for the length of a scope (nothing is copied); used
// only where the sample type is double.
class TAdoptedVec {
public:
    TAdoptedVec(const double* Data, int Length) { V.Adopt(const_cast<double*>(Data), Length, false); }
    ~TAdoptedVec() { V.Disown(); }
    TAdoptedVec(const TAdoptedVec&) = delete;
    TAdoptedVec& operator=(const TAdoptedVec&) = delete;
    TVec V;
};

// The displays' draw step: the visible range from a bucket-aligned start (so scrolling does
// not shimmer) reduced with PixelDownSample to one maximum/minimum pair per bucket of
// N div W points. In double precision PixelDownSample reads the series' values in place;
// in single precision they go through a bounded work vector, a block of whole buckets at a
// time. Each pair is drawn at the X of its bucket's first point, read in place (an equally
// spaced ramp over a range whose last bucket is short drifts by up to a bucket). Then one
// polyline through the axes.
void DrawDownSampled(TChartSeries& S, QPainter& P) {
    const int n = S.Count();
    const int first = S.FirstValueIndex(), last = S.LastValueIndex();
    if (n == 0 || first > last) return;
    const TChartAxis& h = *S.GetHorizAxis();
    const TChartAxis& v = *S.GetVertAxis();
    const int w = std::abs(h.IAxisSize());
    const int count = last - first + 1;
    std::vector<QPoint> points;
    const double* xv = S.XValues().Data();
    const double* yv = S.YValues().Data();
    if (w <= 0 || count < 3 * w) {
        for (int i = std::max(0, first - 1); i <= std::min(n - 1, last + 1); ++i)
            points.emplace_back(S.CalcXPos(i), S.CalcYPos(i));
    } else {
        const int bucket = count / w;
        const int start = bucket * (first / bucket);
        const int len = std::min(count + 3, n - start);  // the extra points carry the line past the edges
        points.reserve(static_cast<size_t>(2 * (len / bucket + 2)));
        TVec reduced, nx;
        // One reduction of the values from index Offset on; without X, NX holds each
        // column's first index, whose X is then read in place (a short range is copied
        // as it is and leaves NX alone).
        auto reduce = [&](const TVec& Y, int Offset) {
            const int part = Y.Length();
            const int columns = std::max(1, part / bucket);
            reduced.PixelDownSample(columns, Y, nullptr, &nx, eqsXEquidistant);
            const bool copied = part / columns <= 2;
            for (int i = 0; i < reduced.Length(); ++i) {
                const int at = Offset + (copied ? i : static_cast<int>(nx.Values()[i]));
                points.emplace_back(h.CalcPosValue(xv[at]), v.CalcPosValue(reduced.Values()[i]));
            }
        };
        if constexpr (std::is_same_v<TSample, double>) {
            TAdoptedVec y(yv + start, len);
            reduce(y.V, start);
        } else {
            TVec y;
            for (int a = start; a < start + len; a += bucket * BlockColumns) {
                y.Size(std::min(bucket * BlockColumns, start + len - a));
                TSample* yy = y.Values();
                for (int i = 0; i < y.Length(); ++i) yy[i] = static_cast<TSample>(yv[a + i]);
                reduce(y, a);
            }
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
        // Aliased lines: the drawings compared pixel by pixel below, and the timings
        // measured so far, are without antialiasing.
        Chart.SetAntialiasing(false);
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

// Whether the reduced drawing of one series shows, in every pixel column, the same
// extremes as the chart's own fast line (within a pixel): the timing counts only then.
// Whether the reduced drawing of one series keeps the chart's own fast line's extremes
// (column by column first, maximum, minimum, last): in every pixel column its topmost and
// bottommost pixel lie within a pixel of those of the fast line within two columns, and the
// other way round. Buckets of N div W points are drawn at their left edge and need not
// start on pixel boundaries; being a little narrower than a pixel, now and then two fall
// into one column. The timing counts only then.
bool DrawsAsTheFastLine() {
    TBenchChart reduced(true, Points, 1), own(false, Points, 1);
    reduced.Series[0]->SetSeriesColor(clRed), own.Series[0]->SetSeriesColor(clRed);
    reduced.Redraw(), own.Redraw();
    const QRgb red = qRgb(255, 0, 0);
    std::vector<int> lo[2], hi[2];
    const QImage* images[2] = {&reduced.Image, &own.Image};
    for (int k = 0; k < 2; ++k) {
        lo[k].assign(Width, Height), hi[k].assign(Width, -1);
        for (int x = 0; x < Width; ++x)
            for (int y = 0; y < Height; ++y)
                if ((images[k]->pixel(x, y) | 0xFF000000u) == red) lo[k][x] = std::min(lo[k][x], y), hi[k][x] = std::max(hi[k][x], y);
    }
    int columns = 0;
    for (int x = 2; x + 2 < Width; ++x)
        for (int k = 0; k < 2; ++k) {
            if (hi[k][x] < 0) continue;
            columns += k == 0;
            const int o = 1 - k;
            const int olo = *std::min_element(lo[o].begin() + x - 2, lo[o].begin() + x + 3);
            const int ohi = *std::max_element(hi[o].begin() + x - 2, hi[o].begin() + x + 3);
            if (lo[k][x] < olo - 1 || hi[k][x] > ohi + 1) return false;
        }
    return columns > Width / 2;
}

void BM_ChartRedrawPixelDownSample(benchmark::State& state) {
    if (!DrawsAsTheFastLine()) {
        state.SkipWithError("the reduced drawing differs from the fast line");
        return;
    }
    TBenchChart c(true, Points, SeriesCount);
    c.Redraw();  // the first redraw lays the axes out and touches the series: not timed
    for (auto _ : state) c.Redraw();
    state.counters["redraws/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ChartRedrawOwnFastLine(benchmark::State& state) {
    TBenchChart c(false, Points, SeriesCount);
    c.Redraw();  // the first redraw lays the axes out and touches the series: not timed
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

// A series of many points (1e7 measured, 1e5 a quick case of the same code): the redraw
// runs through the data once and holds only O(width) besides it.
void BM_ChartRedrawLargeSeries(benchmark::State& state) {
    const bool step = state.range(0) != 0;
    const int points = static_cast<int>(state.range(1));
    TBenchChart c(step, points, 1);
    c.Redraw();
    bench::HeapGrowthOver100(state, [&c] { c.Redraw(); });
    state.counters["data MiB"] = points * 16.0 / (1 << 20);
    state.SetLabel(step ? "PixelDownSample step, 100 redraws" : "own fast line, 100 redraws");
}

// The memory floor of a redraw: one pass that reads every point of the series once (four
// running extremes of Y and four sums of X, so the pass is bound by memory, not by one
// chain of additions).
double ReadEveryPoint(const std::vector<std::unique_ptr<TChartSeries>>& Series) {
    double total = 0;
    for (const auto& s : Series) {
        const int n = s->Count();
        const double* x = s->XValues().Data();
        const double* y = s->YValues().Data();
        double lo[4] = {y[0], y[0], y[0], y[0]}, hi[4] = {y[0], y[0], y[0], y[0]}, sum[4] = {0, 0, 0, 0};
        int i = 0;
        for (; i + 4 <= n; i += 4)
            for (int u = 0; u < 4; ++u) {
                lo[u] = y[i + u] < lo[u] ? y[i + u] : lo[u];
                hi[u] = y[i + u] > hi[u] ? y[i + u] : hi[u];
                sum[u] += x[i + u];
            }
        for (; i < n; ++i) lo[0] = std::min(lo[0], y[i]), hi[0] = std::max(hi[0], y[i]), sum[0] += x[i];
        total += std::min({lo[0], lo[1], lo[2], lo[3]}) + std::max({hi[0], hi[1], hi[2], hi[3]}) + sum[0] + sum[1] +
                 sum[2] + sum[3];
    }
    return total;
}

// Arguments: points per series, series, anti-aliasing (0 off, 1 on).
void BM_FastLineBesideRead(benchmark::State& state) {
    TBenchChart c(false, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    c.Chart.SetAntialiasing(state.range(2) != 0);
    bench::Alternate(
        state, "read_ns", [&] { c.Redraw(); }, [&] { benchmark::DoNotOptimize(ReadEveryPoint(c.Series)); });
    state.SetLabel(state.range(2) ? "anti-aliased" : "aliased");
}

// A chart as a display shows it: title, legend, grid, labelled axes with titles, four
// titled spectra of 1e4 points, at 800 x 500.
void BM_FullChartRedraw(benchmark::State& state) {
    constexpr int W = 800, H = 500, N = 10000;
    TCustomChart chart(nullptr);
    chart.Title().SetText("Frequency spectrum");
    chart.BottomAxis().Title().SetText("Frequency [Hz]");
    chart.LeftAxis().Title().SetText("Amplitude [dB]");
    chart.SetAntialiasing(state.range(0) != 0);
    const char* titles[] = {"Left channel", "Right channel", "Left channel, averaged", "Model"};
    std::vector<std::unique_ptr<TFastLineSeries>> series;
    for (int k = 0; k < 4; ++k) {
        series.push_back(std::make_unique<TFastLineSeries>(nullptr));
        TFastLineSeries& s = *series.back();
        s.SetTitle(titles[k]);
        s.XValues().SetCount(N), s.YValues().SetCount(N);
        for (int i = 0; i < N; ++i)
            s.XValues().Data()[i] = i * 2.4, s.YValues().Data()[i] = -20 * k - 30 * std::log10(1 + i * 1e-2) + 3 * std::sin(i * 0.05);
        s.RefreshSeries();
        s.SetParentChart(&chart);
    }
    QImage image(W, H, QImage::Format_ARGB32_Premultiplied);
    auto redraw = [&] {
        QPainter p(&image);
        chart.Draw(p, QRect(0, 0, W, H));
    };
    redraw();  // the first redraw lays the axes out: not timed
    for (auto _ : state) redraw();
    state.counters["redraws/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The goal as a time: 200 redraws a second leave 5 ms for each.
    state.counters["budget_ns"] = 5e6;
    state.SetLabel(state.range(0) ? "anti-aliased" : "aliased");
    for (auto& s : series) s->SetParentChart(nullptr);
}

}  // namespace

BENCHMARK(BM_FastLineBesideRead)
    ->Args({1000000, 4, 0})
    ->Args({1000000, 4, 1})
    ->Args({10000000, 1, 0})
    ->Args({10000000, 1, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullChartRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartRedrawPixelDownSample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDrawPolylineOfReducedPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartRedrawOwnFastLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChartRedrawLargeSeries)
    ->Args({1, 100000})
    ->Args({1, 10000000})
    ->Args({0, 10000000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench::RunWithGuiApplication(argc, argv); }
