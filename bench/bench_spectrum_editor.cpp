// The spectrum analyser's update at N = 4096 (Hanning, linear infinite averaging, largest
// peaks traced, 20 bands) with its editor open on the Info page and all seven statistics
// ticked, beside the same analyser without an editor. Times are the process's CPU time: Qt
// paints on threads of its own, and the machine may be shared.
//
// Live (the goal: within 1.15x): each update is followed by one turn of the event loop, as
// a live analysis runs. The editor refreshes in those turns, at most once per frame of the
// screen, so what it costs an update is its refresh spread over the updates of a frame.
// Every refresh the measured updates ask for is inside the measured time: the last
// iteration turns the event loop until the editor shows the final state. Before the
// measured updates the editor has followed a hundred, as an editor open for a while has.
// The counter process_cpu_us is the process's CPU time per iteration (the summary's
// figure); refreshes is how often the editor refreshed in the run.
// Paced: each update waits for the editor to show it, as when the analysis updates more
// slowly than the screen shows frames (a recorder's display at ten per second); the time
// is the update and a whole refresh of the editor (the wait itself costs no CPU time).
// Burst: eight updates per turn.
// The two sides run as two benchmarks, not alternately: a refresh lands in whichever turn
// follows, and would be counted against the other side.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QEvent>
#include <QLabel>
#include <QTabWidget>
#include <cmath>
#include <ctime>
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

// An analyser set up as the editor benchmark measures it, over frames that differ from one
// update to the next as a live signal's do (a tone and a little noise), so that the
// measured values the editor shows change as they do in use.
struct TAnalysed {
    TSignal In{nullptr};
    std::vector<TVec> Frames = std::vector<TVec>(8);
    size_t NextFrame = 0;
    std::unique_ptr<TSpectrumAnalyzer> A = std::make_unique<TSpectrumAnalyzer>(nullptr);

    explicit TAnalysed(int N) {
        std::vector<TSample> x(static_cast<size_t>(N));
        TVec noise;
        for (size_t f = 0; f < Frames.size(); ++f) {
            bench::FillNoise(noise, N, static_cast<unsigned>(f + 1));
            for (int i = 0; i < N; ++i)
                x[i] = static_cast<TSample>(std::sin(0.1234 * i) + 0.01 * std::cos(2.1 * i) + 0.05 * noise[i]);
            bench::LoadValues(Frames[f], x);
        }
        In.SetData(&Frames[0]);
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

    // The next frame and the analyser's update over it.
    void Update() {
        In.SetData(&Frames[NextFrame++ % Frames.size()]);
        A->Update();
    }
};

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Whether the editor shows the analyser's latest update (its count of averages).
bool ShowsLatest(TSpectrumAnaForm& Form, TSpectrumAnalyzer& A) {
    return Form.BandPages().InfoLabel(7)->text() == QString("Averages made: %1").arg(A.Stats().Averaged());
}

// Turns the event loop until the editor shows the analyser's latest update, and paints it.
bool WaitForDisplay(TSpectrumAnaForm& Form, TSpectrumAnalyzer& A) {
    const QDeadlineTimer deadline(10000);
    while (!ShowsLatest(Form, A)) {
        if (deadline.hasExpired()) return false;
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    Turn();
    return true;
}

// Counts the paintings of a widget.
struct TPaintings : QObject {
    int Count = 0;
    bool eventFilter(QObject*, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) ++Count;
        return false;
    }
};

enum TPace { paLive, paPaced };

// Times Burst updates and one turn of the event loop per iteration, with the editor open
// (Editor) or without any. Paced: every iteration waits until the editor shows its update;
// live: the last one does.
void UpdatesAndTurns(benchmark::State& state, bool Editor, int Burst, TPace Pace = paLive) {
    EditorsStartup();
    TAnalysed analysed(static_cast<int>(state.range(0)));
    TSpectrumAnalyzerDialog dialog(nullptr);
    TSpectrumAnaForm* form = nullptr;
    if (Editor) {
        dialog.SetSource(analysed.A.get());
        dialog.Execute();
        form = dynamic_cast<TSpectrumAnaForm*>(dialog.EditorForm());
        if (!form) {
            state.SkipWithError("no spectrum editor");
            return;
        }
        form->Pages()->setCurrentWidget(form->BandPages().InfoPage());
        for (int i = 0; i < 7; ++i) form->BandPages().StatBox(i)->setChecked(true);
    }
    for (int k = 0; k < 100; ++k) {
        analysed.Update();
        Turn();
    }
    if (form && !WaitForDisplay(*form, *analysed.A)) {
        state.SkipWithError("the editor did not show the first update");
        return;
    }
    // The count of averages changes with every update, so each refresh paints it anew.
    TPaintings refreshes;
    if (form) form->BandPages().InfoLabel(7)->installEventFilter(&refreshes);
    const double started = ProcessCpuSeconds();
    while (state.KeepRunning()) {
        for (int k = 0; k < Burst; ++k) analysed.Update();
        Turn();
        if (form && (Pace == paPaced || state.iterations() == state.max_iterations) &&
            !WaitForDisplay(*form, *analysed.A)) {
            state.SkipWithError("the editor did not show the latest update");
            return;
        }
    }
    state.counters["process_cpu_us"] = benchmark::Counter((ProcessCpuSeconds() - started) * 1e6,
                                                          benchmark::Counter::kAvgIterations);
    if (form) state.counters["refreshes"] = refreshes.Count;
}

void AnalyzerUpdateEditorOpen(benchmark::State& state) { UpdatesAndTurns(state, true, 1); }
void AnalyzerUpdateNoEditor(benchmark::State& state) { UpdatesAndTurns(state, false, 1); }
void AnalyzerPacedEditorOpen(benchmark::State& state) { UpdatesAndTurns(state, true, 1, paPaced); }
void AnalyzerBurstEditorOpen(benchmark::State& state) { UpdatesAndTurns(state, true, 8); }
void AnalyzerBurstNoEditor(benchmark::State& state) { UpdatesAndTurns(state, false, 8); }

}  // namespace

// The live runs last at least 0.2 s of CPU time whatever the command line asks, so that the
// refresh their last iteration waits for weighs little beside the refreshes of the run.
BENCHMARK(AnalyzerUpdateNoEditor)->Arg(4096)->MeasureProcessCPUTime()->MinTime(0.2)->Unit(benchmark::kMicrosecond);
BENCHMARK(AnalyzerUpdateEditorOpen)->Arg(4096)->MeasureProcessCPUTime()->MinTime(0.2)->Unit(benchmark::kMicrosecond);
BENCHMARK(AnalyzerPacedEditorOpen)->Arg(4096)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(AnalyzerBurstNoEditor)->Arg(4096)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(AnalyzerBurstEditorOpen)->Arg(4096)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) { return bench::RunWithWidgetApplication(argc, argv); }
