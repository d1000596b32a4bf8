// The recorder's latency from capture to display: how long after an impulse's frame is
// available at the sound card the first paint that shows it ends, for the time signal
// (fed by the display timer) and for the envelope and spectrogram displays (fed per block),
// each beside its budget: one display period + 30 ms for the time signal (130 ms at the
// default 10 Hz), the block's duration + 50 ms for the displays fed per block.
//
// The whole program runs (its main window on the offscreen platform, from a clean home) and
// records from the paced test device, which captures a fixture of silence with an impulse
// every Spacing seconds on both channels. An impulse is available when the capture has read
// its frame (watched 1 ms apart by a thread of the benchmark's own; the device's clock had it
// at most one device period, 10 ms, before). A paint is the chart drawn into its backing
// store: an event filter on each of the display's chart widgets lets the paint run and notes
// when it ended, with what the chart held while it painted. Each impulse counts once, at the
// first paint that shows it before the next impulse is available; an impulse no paint showed
// counts as "missed" (a display that shows none fails the run).
//
// The envelope is measured on its spectrogram, which is redrawn after every block, with one
// spectrum per block of the envelope's newest block (see EnvelopeSpectrumLength). Its
// decimator's linear-phase filters put an impulse's envelope peak their group delay later
// (37 envelope values, 1.58 s at 48 kHz), so the peak shows once the block that holds it
// (two or three blocks after the impulse's own) has come: that delay is reported beside the
// latencies (filter_delay_us), and the budget with it added (budget_with_filter_delay_us).
//
// Counters per display: median_us and ninety_fifth_us (the 50th and 95th percentiles of the
// latencies, nearest rank) beside budget_us, display_period_us and block_us; impulses timed,
// missed, and the frames the capture dropped; for the envelope also the filters' delay.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QEvent>
#include <QFile>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <atomic>
#include <map>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "apps/tallowin/audio/signal_core_audio_in.h"
#include "apps/tallowin/recorder/recorder_app_state.h"
#include "apps/tallowin/recording/recording_form.h"
#include "apps/tallowin/shell/recorder_displays.h"
#include "apps/tallowin/shell/recorder_program.h"
#include "bench/paced_device.h"
#include "numeric/matrix/rix.h"
#include "platform/user_prompts.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_series.h"
#include "visual/displays/spectrogram_charts_form.h"
#include "visual/series/analysis_chart.h"
#include "visual/series/grid_series.h"

namespace {

using TClock = std::chrono::steady_clock;

constexpr int Rate = 48000;
constexpr int Channels = 2;
constexpr float Amplitude = 0.9f;
// The first impulse waits for the run to settle. The spacing exceeds the slowest display's
// latency (the envelope's filters hold an impulse back by 1.58 s, then its block has to come)
// and the time signal's window, so each impulse is shown before the next one is captured; it
// is no multiple of the block or the display period, so the impulses fall at ever other
// places in both. The longer case's four impulses and the tail fit in the raw spectrogram's
// default history (1024 spectra 15 ms apart): none scrolls out during a run.
constexpr double FirstAt = 2.2;
constexpr double Spacing = 3.2;
// After the last impulse: time for the slowest display to show it.
constexpr double Tail = 2.7;

std::string Folder;

int64_t ImpulseFrame(int J) { return static_cast<int64_t>(std::llround((FirstAt + J * Spacing) * Rate)); }

// The fixture the paced device captures: silence with Impulses impulses, as float frames.
void WriteFixture(const std::string& Name, int Impulses) {
    const int64_t frames = ImpulseFrame(Impulses - 1) + static_cast<int64_t>(Tail * Rate) + Rate;
    std::vector<float> samples(static_cast<size_t>(frames) * Channels, 0.0f);
    for (int j = 0; j < Impulses; ++j)
        for (int c = 0; c < Channels; ++c) samples[static_cast<size_t>(ImpulseFrame(j)) * Channels + c] = Amplitude;
    std::ofstream(Name, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
}

enum TFeed { feedTimeSignal, feedEnvelope, feedSpectrogram };

// The envelope spectrogram takes one spectrum of the newest EnvelopeBufferLength envelope
// values per block: at one block's worth (16 values at 48 kHz), each spectrum covers its block
// alone, so an impulse lights the spectrum of its block, and the next ones hold only the rest
// of the envelope filters' response.
constexpr int EnvelopeSpectrumLength = 16;

// How much of the run's largest level a paint must show to show an impulse: half of it where
// the neighbours of an impulse hold a residue (the time signal has none; the envelope's next
// spectra keep up to a quarter), a tenth for the raw spectrogram, whose window weighs an
// impulse by where it falls in the frame.
double ShownFraction(TFeed Feed) { return Feed == feedSpectrogram ? 0.1 : 0.5; }

// What the charts show now, as one level: the time signal's largest magnitude (silence
// between impulses, and the window shows less than the spacing); for a spectrogram, the
// largest value of the spectra added since the last call (its history outlasts the run, so
// none scroll out, and an older impulse never counts again).
class TShownLevel {
public:
    TShownLevel(TFeed Feed, std::vector<TCustomChart*> Charts) : FFeed(Feed), FCharts(std::move(Charts)) {}

    double Level() {
        double level = 0;
        for (TCustomChart* chart : FCharts)
            for (int i = 0; i < chart->SeriesCount(); ++i) {
                const TChartSeries& s = *chart->Series(i);
                if (FFeed == feedTimeSignal) {
                    // The time-signal charts only (a display may put a spectrum beside them).
                    if (!dynamic_cast<TSignalChart*>(chart)) break;
                    for (int k = 0; k < s.Count(); ++k) level = std::max(level, s.YValues()[k]);
                    continue;
                }
                const auto* grid = dynamic_cast<const TRixGridSeries*>(&s);
                if (!grid) continue;
                const TRix& m = grid->Matrix();
                int& seen = FSeenSpectra[grid];
                // A spectrogram's spectra are its columns, the newest last.
                for (int c = std::min(seen, m.Cols()); c < m.Cols(); ++c)
                    for (int r = 0; r < m.Rows(); ++r) level = std::max(level, double(m.Values(r, c)));
                seen = m.Cols();
            }
        return level;
    }

private:
    TFeed FFeed;
    std::vector<TCustomChart*> FCharts;
    std::map<const TRixGridSeries*, int> FSeenSpectra;
};

struct TPaint {
    double End;    // s, on the probe's clock
    double Level;  // what the charts showed
};

// The run's clock: when the capture had each impulse's frame, and the paints. A thread of
// its own watches the capture's count of frames read (1 ms apart, whatever the program's
// thread is doing), so each impulse's moment is known to about a millisecond; the paced
// device's clock had the frame at most one device period (10 ms) earlier.
class TLatencyProbe : public QObject {
public:
    TLatencyProbe(TSignalCoreAudioIn& Capture, TShownLevel& Shown, int Impulses)
        : FShown(Shown), FAvailable(size_t(Impulses)) {
        for (auto& a : FAvailable) a.store(-1);
        FWatcher = std::thread([this, &Capture] {
            size_t next = 0;
            while (!FStop.load() && next < FAvailable.size()) {
                const int64_t read = Capture.ElapsedSamples() - Capture.SamplesDropped();
                const double now = Now();
                while (next < FAvailable.size() && read > ImpulseFrame(int(next))) FAvailable[next++].store(now);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~TLatencyProbe() override { Finish(); }
    void Finish() {
        FStop.store(true);
        if (FWatcher.joinable()) FWatcher.join();
    }
    // When the capture had impulse J's frame (s, on the probe's clock), or -1.
    double Available(int J) const { return FAvailable[size_t(J)].load(); }
    const std::vector<TPaint>& Paints() const { return FPaints; }

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() != QEvent::Paint || FInside) return false;
        // The paint runs here, so its end is known: the widget's own handler draws into the
        // backing store the paint was begun on.
        FInside = true;
        Watched->event(Event);
        FInside = false;
        FPaints.push_back({Now(), FShown.Level()});
        return true;
    }

private:
    static double Now() { return std::chrono::duration<double>(TClock::now().time_since_epoch()).count(); }

    TShownLevel& FShown;
    std::vector<TPaint> FPaints;
    std::vector<std::atomic<double>> FAvailable;
    std::atomic<bool> FStop{false};
    std::thread FWatcher;
    bool FInside = false;
};

// Each impulse's latency (s): from its frame's availability to the end of the first paint
// that showed it, before the next impulse was available; -1 where none did.
std::vector<double> ImpulseLatencies(const TLatencyProbe& Probe, int Impulses, double Fraction) {
    double top = 0;
    for (const TPaint& p : Probe.Paints()) top = std::max(top, p.Level);
    std::vector<double> out(size_t(Impulses), -1);
    for (int j = 0; j < Impulses && top > 0; ++j) {
        const double from = Probe.Available(j);
        if (from < 0) continue;
        const double to = j + 1 < Impulses && Probe.Available(j + 1) >= 0 ? Probe.Available(j + 1) : HUGE_VAL;
        for (const TPaint& p : Probe.Paints())
            if (p.End >= from && p.End < to && p.Level >= Fraction * top) {
                out[size_t(j)] = p.End - from;
                break;
            }
    }
    return out;
}

// Shows nothing and cancels every choice, but answers Yes to "The current recording was not
// yet saved...": each run overwrites the last.
class TBenchPrompts : public TUserPrompts {
public:
    void ShowMessage(const std::string&) override {}
    void Beep() override {}
    bool ChooseOpenFile(TFileChoice&) override { return false; }
    bool ChooseSaveFile(TFileChoice&) override { return false; }
    bool AskYesNo(const std::string&) override { return true; }
};

// Nearest-rank percentile of sorted values.
double Percentile(const std::vector<double>& Sorted, double P) {
    const size_t rank = size_t(std::ceil(P / 100 * double(Sorted.size())));
    return Sorted[std::min(Sorted.size() - 1, rank == 0 ? 0 : rank - 1)];
}

// Runs the event loop, idle between events, for Seconds.
void RunEventLoopFor(double Seconds) {
    QEventLoop loop;
    QTimer::singleShot(int(Seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

void Latency(benchmark::State& state, TFeed Feed) {
    const int impulses = int(state.range(0));
    WriteFixture(Folder + "/capture.raw", impulses);
    std::vector<double> latencies;
    int missed = 0;
    int64_t dropped = 0;
    double periodMs = 0, blockMs = 0, filterDelayMs = 0;
    for (auto _ : state) {
        SetUserPrompts(std::make_unique<TBenchPrompts>());
        auto program = std::make_unique<TRecorderProgram>(Folder + "/TallowinDefaults.sav");
        program->CreateForms();
        TSignalRecordingForm& form = program->MainForm();
        program->State().SetTemporaryDir(Folder + "/");
        form.resize(1100, 800);
        form.show();
        TRecorderDisplays& displays = form.Displays();
        if (Feed == feedEnvelope) program->State().SetEnvelopeBufferLength(EnvelopeSpectrumLength);
        displays.SetActiveDisplay(Feed == feedTimeSignal ? rdSignal : rdSpectrogram);
        form.SetFirstRun(false);
        form.StartActionExecute();
        if (Feed == feedEnvelope) displays.SetActiveSignalAnalysis(ssEnvelope);
        std::vector<TCustomChart*> charts;
        for (TCustomChart* c : {displays.TopChart(), displays.BottomChart()})
            if (c) charts.push_back(c);
        TShownLevel shown(Feed, charts);
        TLatencyProbe probe(form.SignalCoreIn(), shown, impulses);
        for (TCustomChart* c : charts)
            if (auto* chart = dynamic_cast<TChart*>(c); chart && chart->Widget()) chart->Widget()->installEventFilter(&probe);
        RunEventLoopFor(FirstAt + (impulses - 1) * Spacing + Tail + 0.5);
        probe.Finish();
        dropped += form.SignalCoreIn().SamplesDropped();
        for (double latency : ImpulseLatencies(probe, impulses, ShownFraction(Feed))) {
            if (latency < 0) {
                ++missed;
            } else {
                latencies.push_back(latency * 1e6);
            }
        }
        periodMs = 1000.0 / program->State().DisplayUpdateFreq();
        blockMs = 1000.0 * form.Network().Settings().InputDataLength / form.Network().Settings().SamplingFrequency;
        filterDelayMs = 1000.0 * form.Network().EnvelopeDelay();
        form.StopActionExecute();
        for (TCustomChart* c : charts)
            if (auto* chart = dynamic_cast<TChart*>(c); chart && chart->Widget()) chart->Widget()->removeEventFilter(&probe);
        form.close();
        QCoreApplication::processEvents();
        program.reset();
        SetUserPrompts(nullptr);
        for (const QString& f : QDir(QString::fromStdString(Folder)).entryList({"Default*"}))
            QFile::remove(QString::fromStdString(Folder) + "/" + f);
    }
    if (latencies.empty()) {
        state.SkipWithError("no paint showed an impulse");
        return;
    }
    std::sort(latencies.begin(), latencies.end());
    const double budgetMs = Feed == feedTimeSignal ? periodMs + 30 : blockMs + 50;
    state.counters["median_us"] = Percentile(latencies, 50);
    state.counters["ninety_fifth_us"] = Percentile(latencies, 95);
    state.counters["budget_us"] = budgetMs * 1000;
    state.counters["display_period_us"] = periodMs * 1000;
    state.counters["block_us"] = blockMs * 1000;
    if (Feed == feedEnvelope) {
        state.counters["filter_delay_us"] = filterDelayMs * 1000;
        state.counters["budget_with_filter_delay_us"] = (budgetMs + filterDelayMs) * 1000;
    }
    state.counters["impulses"] = double(latencies.size());
    state.counters["missed"] = missed;
    // Frames the capture lost: the fixture's impulses then come later than planned, but each
    // is still timed from when the capture had it.
    state.counters["dropped"] = double(dropped);
}

void TimeSignalLatency(benchmark::State& state) { Latency(state, feedTimeSignal); }
void EnvelopeLatency(benchmark::State& state) { Latency(state, feedEnvelope); }
void SpectrogramLatency(benchmark::State& state) { Latency(state, feedSpectrogram); }

}  // namespace

// The smallest case first: the smoke run makes one short pass of each display, one impulse.
BENCHMARK(TimeSignalLatency)->Arg(1)->Arg(4)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(EnvelopeLatency)->Arg(1)->Arg(4)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SpectrogramLatency)->Arg(1)->Arg(4)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    Folder = bench::PreparePacedDevices("capture.raw", true);
    // The program runs as from a clean user: its settings and configuration files stay in
    // the benchmark's own folder.
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) setenv(name, Folder.c_str(), 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir(QString::fromStdString(Folder)).removeRecursively();
    return 0;
}
