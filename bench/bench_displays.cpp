// The display forms beside plain code doing the same arithmetic, in the same run.
// - The orbit of a 2^20-sample real channel read from its file (Recompute: reading,
//   demultiplexing, the Hilbert transformer, the delay bookkeeping and the series), beside
//   a plain direct-form loop of the same taps over the same samples; goal: within 1.3x
//   (ours_over_base below 1.3).
// - The live colour map: one live update of the spectrogram form with 2000 stored spectra of
//   2049 bins (one more spectrum stored, the oldest dropped, UpdateDisplay, and the paint of
//   its 1600 x 900 map chart), in CPU time per update (ours_ns); its baseline is pyqtgraph's
//   ImageItem.setImage of the same array into a view of the same size, timed by
//   bench/peers.py in the same run. Goals: at least 60 updates per second (updates_per_s,
//   ours_ns within budget_ns) and at least twice pyqtgraph's rate. Every update resamples
//   the whole visible map; argument 1 also copies the whole matrix from the spectrogram
//   (what a change of the spectrogram other than a new spectrum costs).
//   The copy alone (CopyAmpltTransposed) beside a plain loop writing one column per
//   spectrum; goal: faster than that loop (ours_over_base below 1).
// - The surface redraw of a 650 x 500 plot at GridResolution 80 and 160 beside
//   QPainter::drawPolygon of the same quads and brushes on a picture of the same size;
//   goal: within 1.3x and, at 80, at least 60 redraws per second (redraws_per_s).
// - SwitchDisplay to rdSpectrum with 32 slots of 65536-line spectra on the two spectrum
//   charts, both drawn into a 1920 x 1080 image, beside the same vectors drawn straight into
//   the fast-line series of two bare charts and drawn alike; goal: within 1.1x (the form
//   adds bookkeeping, no copies).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QVBoxLayout>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/bench_support.h"
#include "bench/qt_gui_main.h"
#include "dsp/analysers/analysers_startup.h"
#include "dsp/analysers/spectrogram.h"
#include "dsp/pipeline/signal.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "dsp/spectrum/spectrum_startup.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "signalio/writer/signal_write.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_axis.h"
#include "visual/displays/dual_charts_form.h"
#include "visual/displays/orbital_form.h"
#include "visual/displays/plot3d.h"
#include "visual/displays/spectrogram_charts_form.h"
#include "visual/series/analysis_chart.h"
#include "visual/series/draw_vector.h"
#include "visual/series/fast_line_series.h"
#include "visual/series/grid_series.h"
#include "visual/slots/slot_list.h"

namespace {

void BM_OrbitRecomputeBesideDirectForm(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TVec x;
    x.Size(n);
    for (int i = 0; i < n; ++i)
        x.Values()[i] = static_cast<TSample>(std::sin(0.05 * M_PI * i) + 0.1 * std::sin(0.7 * i));
    const std::string file = bench::TempFileName("orbit", "channel.wav");
    SaveSignalFile({&x}, file, prDouble, 1000);

    TSlotList slotList;
    slotList.SetCount(1);
    TSlotItem& slot = *slotList.Items(0);
    slot.SetHasValidData(true);
    slot.SetFileName(file);
    slot.SetSamplesToAnalyze(n);
    slot.SetSelectionStart(0);
    slot.SetSelectionStop(-1);
    slot.SetOverlappingPercent(0);
    TOrbitalAnalysisForm form;
    form.Slots = &slotList;
    form.SwitchDisplay(rdOrbital, nullptr);

    // The baseline: y[k] = sum_j H[j]·x[k - j] over the same samples.
    std::vector<double> taps(form.H().Values(), form.H().Values() + form.H().Length());
    std::vector<double> input(x.Values(), x.Values() + n), output(n);
    bench::Alternate(
        state, "direct_form_ns", [&] { form.Recompute(0); },
        [&] {
            const int l = static_cast<int>(taps.size());
            for (int k = 0; k < n; ++k) {
                double sum = 0;
                const int last = std::min(k, l - 1);
                for (int j = 0; j <= last; ++j) sum += taps[j] * input[k - j];
                output[k] = sum;
            }
            benchmark::DoNotOptimize(output.data());
        });
    state.counters["taps"] = static_cast<double>(taps.size());
    state.SetLabel("ours: Recompute of one slot; base: direct-form FIR loop");
    std::filesystem::remove(file);
}
BENCHMARK(BM_OrbitRecomputeBesideDirectForm)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// 2000 stored spectra of 2049 bins, the amplitudes a moving ridge over a slope.
struct TLiveSpectrogram {
    static constexpr int Bins = 2049, Spectra = 2000;
    TSpectrum Spectrum{nullptr};
    TSpectrogramList List{nullptr};
    TSlotList Slots;
    TLiveSpectrogram() {
        AnalysersStartup();
        Spectrum.SetLength(Bins);
        Spectrum.SetSamplingFrequency(2 * 10.0 * Bins);
        List.SetCount(1);
        TSpectrogram& g = *List.Items(0);
        g.SetInput(&Spectrum);
        g.SetMaxSpectrumCount(Spectra);
        for (int s = 0; s < Spectra; ++s) Append();
        Slots.SetCount(1);
        Slots.SetCurrentSlotIndex(0);
    }
    // One more stored spectrum (the oldest dropped once the ring is full), its ridge a line
    // further up, round the bins.
    void Append() {
        const int s = Next++ % Bins;
        TSample* a = Spectrum.Amplt().Values();
        for (int i = 0; i < Bins; ++i) a[i] = static_cast<TSample>(1e-3 * i + std::exp(-0.001 * (i - s) * (i - s)));
        List.Items(0)->Update();
    }
    int Next = 0;
};

TLiveSpectrogram& Live() {
    static auto* live = new TLiveSpectrogram;
    return *live;
}

// The display form over the live spectrogram, its panels shown in a host.
struct TLiveForm {
    TLiveSpectrogram& Live = ::Live();
    QWidget Host;
    TSpectrogramChartsForm Form;
    TLiveForm() {
        new QVBoxLayout(&Host);
        Form.SetSlots(&Live.Slots);
    }
};

// The CPU time of the whole process (Qt may hand parts of a paint to its threads), in ns.
double ProcessCpuNs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return 1e9 * static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec);
}

void BM_LiveColorMap(benchmark::State& state) {
    const bool whole = state.range(0) != 0;
    TLiveForm f;
    TSpectrogramChartsForm& form = f.Form;
    TLiveSpectrogram& live = f.Live;
    form.SwitchDisplay(rdSpectrogram, &f.Host);
    TChart& chart = form.PeriodogramChart();
    QImage image(1600, 900, QImage::Format_ARGB32_Premultiplied);
    auto update = [&] {
        live.Append();
        if (whole) form.Series1().EditMatrix().Size(0, 0, false);
        form.UpdateDisplay(&live.List, rdSpectrogram);
        QPainter p(&image);
        chart.Draw(p, image.rect());
    };
    update();
    const QRect pixels = form.Series1().BitmapRect();
    if (pixels.isEmpty()) return state.SkipWithError("the map was not resampled to the screen");
    using Clock = std::chrono::steady_clock;
    double cpuNs = 0, wallNs = 0;
    for (auto _ : state) {
        const double c0 = ProcessCpuNs();
        const auto t0 = Clock::now();
        update();
        wallNs += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
        cpuNs += ProcessCpuNs() - c0;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ns"] = cpuNs / n;
    state.counters["wall_ns"] = wallNs / n;
    state.counters["budget_ns"] = 1e9 / 60;
    bench::OursRate(state, "updates_per_s");
    state.SetLabel(std::to_string(pixels.width()) + " x " + std::to_string(pixels.height()) + " map pixels" +
                   (whole ? ", matrix copied whole" : ""));
}
BENCHMARK(BM_LiveColorMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The copy alone: the spectrogram's strip-wise transpose beside a plain loop writing one column per spectrum.
void BM_CopyAmpltTransposedBesideColumnLoop(benchmark::State& state) {
    TLiveSpectrogram live;
    const TSpectrogram& g = *live.List.Items(0);
    TRix ours, base;
    bench::Alternate(
        state, "column_loop_ns", [&] { g.CopyAmpltTransposed(ours); },
        [&] {
            const int len = g.Spectrum(0)->Length(), cols = g.Count();
            base.Size(len, cols, false);
            for (int j = 0; j < cols; ++j) {
                const TSample* a = g.Spectrum(j)->Amplt().Values();
                for (int r = 0; r < len; ++r) base.Values()[static_cast<std::ptrdiff_t>(r) * cols + j] = a[r];
            }
            benchmark::DoNotOptimize(base.Values());
        });
    state.SetLabel(std::to_string(g.Spectrum(0)->Length()) + " x " + std::to_string(g.Count()));
}
BENCHMARK(BM_CopyAmpltTransposedBesideColumnLoop)->Unit(benchmark::kMillisecond);

void BM_SurfaceRedrawBesideDrawPolygon(benchmark::State& state) {
    TLiveForm f;
    TSpectrogramChartsForm& form = f.Form;
    TLiveSpectrogram& live = f.Live;
    TPlot3D& plot = form.Plot3D();
    plot.SetGridResolution(static_cast<int>(state.range(0)));
    form.UpdateDisplay(&live.List, rdSpectrogramSurface);
    form.SwitchDisplay(rdSpectrogramSurface, &f.Host);
    plot.setFixedSize(650, 500);
    plot.SetSuppressPaint(false);

    // The quads and colours of one redraw, for the baseline.
    struct TQuad {
        QPolygon Points;
        QColor Color;
    };
    std::vector<TQuad> quads;
    plot.OnBeforeRenderPolygon = [&quads](TObject*, QPainter&, bool&, int, int, const TPoints& Quad, TColor& Color) {
        QPolygon polygon;
        for (const QPoint& point : Quad) polygon << point;
        quads.push_back({polygon, QColor::fromRgba(static_cast<QRgb>(Color))});
    };
    benchmark::DoNotOptimize(plot.RenderImage().constBits());
    plot.OnBeforeRenderPolygon = nullptr;
    if (quads.empty()) return state.SkipWithError("the surface drew no quads");
    const QColor mesh = QColor::fromRgba(static_cast<QRgb>(plot.ColorMesh()));
    QImage image(plot.size(), QImage::Format_RGB32);
    bench::Alternate(
        state, "drawpolygon_ns", [&] { benchmark::DoNotOptimize(plot.RenderImage().constBits()); },
        [&] {
            image.fill(Qt::white);
            QPainter p(&image);
            p.setPen(mesh);
            for (const TQuad& q : quads) {
                p.setBrush(q.Color);
                if (!plot.MeshVisible()) p.setPen(q.Color);
                p.drawPolygon(q.Points);
            }
        });
    bench::OursRate(state, "redraws_per_s");
    state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_SurfaceRedrawBesideDrawPolygon)->Arg(80)->Arg(160)->Unit(benchmark::kMillisecond);
void BM_SwitchToSpectrumBesideBareCharts(benchmark::State& state) {
    const int slotCount = 32, lines = static_cast<int>(state.range(0));
    SpectrumStartup();
    TSlotList slotList;
    slotList.SetCount(slotCount);
    std::vector<std::unique_ptr<TSignal>> inputs;
    std::vector<std::unique_ptr<TSpectrumAnalyzer>> analyzers;
    for (int s = 0; s < slotCount; ++s) {
        slotList.Items(s)->SetHasValidData(true);
        inputs.push_back(std::make_unique<TSignal>(nullptr));
        TVec x;
        bench::FillNoise(x, 2 * lines, 7 + s);
        inputs.back()->SetData(&x);
        inputs.back()->SetSamplingFrequency(48000);
        analyzers.push_back(std::make_unique<TSpectrumAnalyzer>(nullptr));
        analyzers.back()->SetInput(inputs.back().get());
        analyzers.back()->Update();
    }
    TDualChChartsForm form;
    form.Slots = &slotList;
    form.OnGetData = [&](int Slot, TAnalysis*& Dst, TSignalDataType) { Dst = analyzers[Slot].get(); };

    // The baseline: two bare charts with a fast line per slot, filled as the chart items do.
    TSpectrumChart upper(nullptr), lower(nullptr);
    TSpectrumChart* bare[2] = {&upper, &lower};
    for (TSpectrumChart* chart : bare) {
        chart->Legend().SetVisible(false);
        for (int s = 0; s < slotCount; ++s) {
            auto* series = new TRixFastLineSeries(chart);
            chart->AddSeries(series);
        }
    }
    QImage image(1920, 1080, QImage::Format_RGB32);
    const QRect halves[2] = {QRect(0, 0, 1920, 540), QRect(0, 540, 1920, 540)};
    // The time goes into painting pixels: the bare charts show the range the form's
    // peak-holding axes settle on, so both paint the same lines.
    form.SwitchDisplay(rdSpectrum, nullptr);
    {
        QPainter p(&image);
        form.UpperChart()->Draw(p, halves[0]);
        form.LowerChart()->Draw(p, halves[1]);
    }
    for (int k = 0; k < 2; ++k) {
        const TChartAxis& held = (k == 0 ? form.UpperChart() : form.LowerChart())->LeftAxis();
        bare[k]->LeftAxis().SetAutomatic(false);
        bare[k]->LeftAxis().SetMinMax(held.Minimum(), held.Maximum());
    }
    bench::Alternate(
        state, "bare_charts_ns",
        [&] {
            form.SwitchDisplay(rdSpectrum, nullptr);
            QPainter p(&image);
            form.UpperChart()->Draw(p, halves[0]);
            form.LowerChart()->Draw(p, halves[1]);
        },
        [&] {
            for (TSpectrumChart* chart : bare)
                for (int s = 0; s < slotCount; ++s) {
                    const TSpectrumAnalyzer& a = *analyzers[s];
                    DrawVector(a.Amplt(), *chart->Series(s), static_cast<TSample>(a.BandWidthL()),
                               static_cast<TSample>(a.HzRes()), chart->PixelDownSample());
                }
            QPainter p(&image);
            upper.Draw(p, halves[0]);
            lower.Draw(p, halves[1]);
        });
    state.counters["points"] = static_cast<double>(form.UpperChart()->Series(1)->Count());
    state.SetLabel("ours: SwitchDisplay and draw; base: DrawVector into bare charts and draw");
}
BENCHMARK(BM_SwitchToSpectrumBesideBareCharts)->Arg(65536)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithApplication<QApplication>(argc, argv); }
