// The spectrum analyser's update at N = 4096 (Hanning, linear infinite averaging, largest
// peaks traced, 20 bands) with its editor open on the Info page and all seven statistics
// ticked, beside the same analyser without an editor; each update is followed by one turn
// of the event loop, in which the open editor repaints. Goal: within 1.15x. The editor's
// refresh is posted once per burst of updates, so a pull of several frames between two
// turns repaints once; the burst variant times eight updates per turn. The two sides run as
// two benchmarks, not alternately: a repaint lands in whichever turn follows, and would be
// counted against the other side.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/bench_support.h"
#include "bench/qt_widgets_main.h"
#include "dsp/pipeline/signal.h"
#include "dsp/spectrum/bands.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "visual/editors/editors_startup.h"
#include "visual/editors/signal_dialogs.h"
#include "visual/editors/spectrum_ana_form.h"

namespace {

// One turn of the event loop, with what it posts on (layout and paint requests) run before
// it ends, so that no repaint of one side falls into the other's time.
void Turn() {
    QApplication::processEvents();
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

// An analyser over a fixed frame, set up as the editor benchmark measures it.
struct TAnalysed {
    TSignal In{nullptr};
    TVec Frame;
    std::unique_ptr<TSpectrumAnalyzer> A = std::make_unique<TSpectrumAnalyzer>(nullptr);

    explicit TAnalysed(int N) {
        std::vector<TSample> x(static_cast<size_t>(N));
        for (int i = 0; i < N; ++i) x[i] = static_cast<TSample>(std::sin(0.1234 * i) + 0.01 * std::cos(2.1 * i));
        bench::LoadValues(Frame, x);
        In.SetData(&Frame);
        In.SetSamplingFrequency(48000);
        A->SetInput(&In);
        A->SetWindow(wtHanning);
        A->Stats().SetAveraging(avLinearInf);
        A->Peaks().SetTraceMethod(ptLargest);
        A->Peaks().SetLargestCount(5);
        A->Bands().AddTemplate("Bands");
        for (int b = 0; b < 20; ++b) {
            TBandRecord band;
            band.Checked = true;
            band.StartTransHz = band.StartHz = 1000.0 * b;
            band.EndHz = band.EndTransHz = 1000.0 * b + 900;
            A->Bands().Template().Add(band);
        }
    }
};

// Times Burst updates and one turn of the event loop per iteration, with the editor open
// (Editor) or without any; the editor's repaint of one iteration may fall into the next
// turn, so the steady state per iteration holds it whole.
void UpdatesAndTurns(benchmark::State& state, bool Editor, int Burst) {
    EditorsStartup();
    TAnalysed analysed(static_cast<int>(state.range(0)));
    TSpectrumAnalyzerDialog dialog(nullptr);
    if (Editor) {
        dialog.SetSource(analysed.A.get());
        dialog.Execute();
        auto* form = dynamic_cast<TSpectrumAnaForm*>(dialog.EditorForm());
        if (!form) {
            state.SkipWithError("no spectrum editor");
            return;
        }
        form->Pages()->setCurrentWidget(form->BandPages().InfoPage());
        for (int i = 0; i < 7; ++i) form->BandPages().StatBox(i)->setChecked(true);
    }
    Turn();
    for (auto _ : state) {
        for (int k = 0; k < Burst; ++k) analysed.A->Update();
        Turn();
    }
}

void AnalyzerUpdateEditorOpen(benchmark::State& state) { UpdatesAndTurns(state, true, 1); }
void AnalyzerUpdateNoEditor(benchmark::State& state) { UpdatesAndTurns(state, false, 1); }
void AnalyzerBurstEditorOpen(benchmark::State& state) { UpdatesAndTurns(state, true, 8); }
void AnalyzerBurstNoEditor(benchmark::State& state) { UpdatesAndTurns(state, false, 8); }

}  // namespace

BENCHMARK(AnalyzerUpdateNoEditor)->Arg(4096)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(AnalyzerUpdateEditorOpen)->Arg(4096)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(AnalyzerBurstNoEditor)->Arg(4096)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(AnalyzerBurstEditorOpen)->Arg(4096)->UseRealTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return bench::RunWithWidgetApplication(argc, argv); }
