/*
 * Produces a test signal with known properties and drives the main window through its analyses to
 * measure them again. Each step triggers actions, lets the event loop run until the work is
 * finished and then reads the result from a chart or an analyser. WaitUntil does all the waiting,
 * and dialog clicks are queued before the action that opens the dialog. The steps use slot 0, so
 * the file has to be opened first.
 */
#include "apps/brevant/tour/journey.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "apps/brevant/brevant_form.h"
#include "apps/brevant/open_signal_form.h"
#include "apps/brevant/processing_hub.h"
#include "dsp/analysers/cross_spectrum.h"
#include "numeric/vector/vec.h"
#include "signalio/writer/signal_write.h"
#include "visual/displays/cross_spectrum_charts_form.h"
#include "visual/displays/dual_charts_form.h"
#include "visual/series/analysis_chart.h"
#include "visual/chart/chart_series.h"

namespace brevant_journey {

void WriteStereoTone(const std::string& FileName) {
    // The fixed seed gives the same noise in every run, so the measured figures can be compared
    // with narrow tolerances.
    std::mt19937 random(1234);
    std::normal_distribution<double> noise(0, 0.01);
    TVec ch0, ch1;
    ch0.Size(Samples);
    ch1.Size(Samples);
    for (int i = 0; i < Samples; ++i)
        ch0.Values()[i] =
            TSample(ToneAmplitude * std::sin(2 * M_PI * ToneFrequency * i / SamplingFrequency) + noise(random));
    // Channel 1 repeats channel 0 with its noise: sample 3 is half of sample 0, and samples 0 to 2
    // are silent.
    for (int i = 0; i < Samples; ++i) ch1.Values()[i] = i < Delay ? TSample(0) : TSample(Gain * ch0.Values()[i - Delay]);
    SaveSignalFile({&ch0, &ch1}, FileName, prSingle, SamplingFrequency);
}

TPeak SeriesPeak(const TChartSeries& Series) {
    TPeak peak;
    // -1 marks that nothing has been found yet, so an empty series yields a peak of zeros. Among
    // equal values the first one wins.
    int best = -1;
    for (int i = 0; i < Series.Count(); ++i)
        if (best < 0 || Series.YValues()[i] > Series.YValues()[best]) best = i;
    if (best >= 0) peak = {Series.XValues()[best], Series.YValues()[best]};
    return peak;
}

// About -0.589 rad for 3 samples. It compares directly with std::arg only while it stays above
// -pi, which a Delay of 16 samples would reach.
double ExpectedPhase() { return -2 * M_PI * ToneFrequency * Delay / SamplingFrequency; }

bool WaitUntil(const std::function<bool()>& Done, int TimeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!Done() && clock.elapsed() < TimeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    // Asked once more after the loop, so work that finishes just at the deadline still counts as
    // done.
    return Done();
}

void ConfirmNextDialog() {
    // The timer fires once the event loop runs again, which is inside the modal dialog. It must
    // therefore be queued before the action that blocks on that dialog. If no modal window is open
    // by then, nothing is clicked.
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            if (auto* ok = dialog->findChild<QPushButton*>("OkButton")) ok->click();
    });
}

namespace {

// Lets queued updates (a finished worker's report, a redraw) run.
void Settle() { WaitUntil([] { return false; }, 20); }

}  // namespace

int OpenThroughDialog(TBrevantForm& Form, const std::string& FileName) {
    (void)FileName;  // the installed prompts answer the file choice
    QTimer::singleShot(0, [&Form] { Form.OpenSignalForm().OkButton()->click(); });
    Form.Action("OpenFileAction")->trigger();
    Settle();
    // Counts all rows, so 1 means success only when the list was empty before.
    return Form.SlotSelectionList().topLevelItemCount();
}

const TChartSeries* ShowSpectrum(TBrevantForm& Form) {
    Form.Action("DisplaySpectrumAction")->trigger();
    Settle();
    return Form.DualChartsForm().LeftSpectrumChart().FindSeries("LeftSpectrumChart_Slot0");
}

const TChartSeries* ComputeAveraged(TBrevantForm& Form) {
    Form.Action("AveragedSpectrumAction")->trigger();
    ConfirmNextDialog();
    Form.Action("NavAverageSpectrumAction")->trigger();
    if (!WaitUntil([&Form] { return !Form.Processing().AverageRunning(); })) return nullptr;
    Settle();
    // Same series name as in ShowSpectrum, so a pointer fetched there should not be kept across
    // this step.
    return Form.DualChartsForm().LeftSpectrumChart().FindSeries("LeftSpectrumChart_Slot0");
}

bool ComputeCross(TBrevantForm& Form, TTransfer& Result) {
    Form.Action("CrossSpectralAction")->trigger();
    ConfirmNextDialog();
    Form.Action("NavAverageSpectrumAction")->trigger();
    if (!WaitUntil([&Form] { return !Form.Processing().CrossSpectrumRunning(); })) return false;
    Settle();
    const TCrossAnalyzer& cross = Form.Processing().CrossSpectrumList().Items(0)->CrossAnalyzer();
    const TVec& input = cross.InputSpectrum();
    const int lines = input.Length();
    if (lines < 2 || cross.CrossSpectrum().Length() != lines) return false;
    int best = 1;
    for (int k = 1; k < lines; ++k)
        if (input.Values()[k] > input.Values()[best]) best = k;
    const TCplx s = cross.CrossSpectrum().CValues()[best];
    // Cross spectrum divided by input spectrum gives the transfer function: its magnitude is the
    // gain between the channels and its angle the phase shift.
    const std::complex<double> h = std::complex<double>(s.Re, s.Im) / double(input.Values()[best]);
    Result.Frequency = best * SamplingFrequency / 2 / lines;
    Result.Magnitude = std::abs(h);
    Result.Phase = std::arg(h);
    return true;
}

}  // namespace brevant_journey
