/*
 * Checks the list of frequency traces beside a spectrogram: showing, deleting, folding harmonics,
 * adding through a wizard, saving, and re-reading amplitudes. Each shown trace is kept in step in
 * four places: the trace list, one series in the frequency chart, one in the amplitude chart, and
 * a line in the list box. The object under test reaches the charts, the spectrogram, the wizard
 * and the recompute request through callbacks, which the fixture answers from plain fields and
 * counts. Selection goes through the list box's current row, so a test sets the row before it
 * deletes or saves.
 */
#include <gtest/gtest.h>

#include <QListWidget>
#include <memory>
#include <string>
#include <vector>

#include "dsp/analysers/spectrogram.h"
#include "dsp/analysers/traces.h"
#include "dsp/spectrum/peaks.h"
#include "signalio/reader/signal_read.h"
#include "tests/support/temp_dir.h"
#include "tests/visual/displays/test_spectrogram_charts_support.h"
#include "tests/visual/controls/recording_prompts.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_series.h"
#include "visual/displays/spectrogram_traces.h"

namespace {
namespace test_spectrogram_traces {

using test_spectrogram_charts_support::TGram;

// A trace of N values at a constant frequency, amplitude Amplt and, when Phases, phase 0.5.
std::unique_ptr<TTraceItem> Trace(double Freq, int N, double Amplt = 1, bool Phases = false) {
    auto item = std::make_unique<TTraceItem>();
    TTraceItem& t = *item;
    t.Freq().SetLength(N);
    t.Amplt().SetLength(N);
    for (int i = 0; i < N; ++i) t.Freq()[i] = static_cast<TSample>(Freq), t.Amplt()[i] = static_cast<TSample>(Amplt);
    // Without phases the phase vector stays empty, and that is what later makes a saved trace two
    // channels wide instead of three.
    if (Phases) {
        t.Phase().SetLength(N);
        for (int i = 0; i < N; ++i) t.Phase()[i] = 0.5f;
    }
    // Ten values a second, so neighbouring points lie 0.1 s apart on the time axis.
    t.SetSpectralSamplingFrequency(10);
    return item;
}

// The form's side: the colour map and the chart below it, the list box and the spectrogram.
struct TFixture {
    TChart freqChart{nullptr}, ampltChart{nullptr};
    QListWidget list;
    // Stays null in tests that only show, fold or delete; those that add traces or refresh
    // amplitudes must set it first.
    TSpectrogram* spc = nullptr;
    bool hasLine = true, finish = true, busy = false;
    double line = 0;
    int wizards = 0, recomputes = 0;
    std::function<void(TSpectrogram&)> wizard;
    // The callbacks are matched by position. The frequency line comes back through the reference
    // while the return value says whether there is one, and the wizard's return value says whether
    // it was finished or cancelled.
    TSpectrogramTraces traces{{
        [this] { return &freqChart; },
        [this] { return &ampltChart; },
        [this] { return &list; },
        [this] { return spc; },
        [this](double& F) {
            F = line;
            return hasLine;
        },
        [this](TSpectrogram& S) {
            ++wizards;
            if (wizard) wizard(S);
            return finish;
        },
        [this] { ++recomputes; },
        [this] { return busy; },
    }};

    std::vector<double> FirstFrequencies() const {
        std::vector<double> f;
        for (int i = 0; i < traces.Traces().Count(); ++i) f.push_back(traces.Traces().Items(i)->Freq()[0]);
        return f;
    }
    std::vector<std::string> Names(const TChart& Chart) const {
        std::vector<std::string> n;
        for (int i = 0; i < Chart.SeriesCount(); ++i) n.push_back(Chart.Series(i)->Name());
        return n;
    }
    // The drawn frequency curve of trace Index.
    double DrawnFrequency(int Index) const {
        // The series is looked up by the caption of the trace's frequency vector, so the result
        // stays right after deletions have shifted the chart's indices; -1 means no such series.
        const TChartSeries* s = freqChart.FindSeries(traces.Traces().Items(Index)->Freq().Caption());
        return s ? s->YValues().Value(0) : -1;
    }
};

using TNames = std::vector<std::string>;

TEST(SpectrogramTraces, ShownTracesOwnTwoNamedSeriesAndALine) {
    TFixture f;
    // The temporary trace dies at the end of the statement, so ShowTrace must have taken over its
    // values before it returns.
    for (double hz : {100.0, 200.0, 300.0}) f.traces.ShowTrace(*Trace(hz, 4));
    // One counter numbers the series of both charts, so a trace takes two numbers in a row: the
    // second trace gets FreqSeries2 and AmpltSeries3.
    EXPECT_EQ(f.Names(f.freqChart), (TNames{"FreqSeries0", "FreqSeries2", "FreqSeries4"}));
    EXPECT_EQ(f.Names(f.ampltChart), (TNames{"AmpltSeries1", "AmpltSeries3", "AmpltSeries5"}));
    ASSERT_EQ(f.list.count(), 3);
    EXPECT_EQ(f.list.item(1)->text().toStdString(), "Freq = 200 [Hz]");
    EXPECT_EQ(f.freqChart.Series(1)->Title(), "Freq = 200 [Hz]");
    EXPECT_EQ(f.freqChart.Series(1)->SeriesColor(), f.ampltChart.Series(1)->SeriesColor());
    EXPECT_NE(f.freqChart.Series(0)->SeriesColor(), f.freqChart.Series(1)->SeriesColor());
    // Time runs along X at the trace's spectral step.
    EXPECT_NEAR(f.freqChart.Series(2)->XValues().Value(3), 0.3, 1e-6);
    EXPECT_DOUBLE_EQ(f.DrawnFrequency(2), 300);

    // Deleting the second removes exactly its two series; the others keep name and colour.
    const TColor third = f.freqChart.Series(2)->SeriesColor();
    // The current row is what DeleteSelected acts on.
    f.list.setCurrentRow(1);
    f.traces.DeleteSelected();
    EXPECT_EQ(f.Names(f.freqChart), (TNames{"FreqSeries0", "FreqSeries4"}));
    EXPECT_EQ(f.Names(f.ampltChart), (TNames{"AmpltSeries1", "AmpltSeries5"}));
    EXPECT_EQ(f.freqChart.Series(1)->SeriesColor(), third);
    EXPECT_EQ(f.list.item(1)->text().toStdString(), "Freq = 300 [Hz]");

    f.traces.ClearAll();
    EXPECT_EQ(f.freqChart.SeriesCount() + f.ampltChart.SeriesCount() + f.list.count(), 0);
    f.traces.ClearAll();  // nothing left: nothing happens
    f.traces.ShowTrace(*Trace(50, 2));
    // The counter goes on after clearing: three traces used 0 to 5, so the next series is 6 and no
    // name is used twice.
    EXPECT_EQ(f.Names(f.freqChart), (TNames{"FreqSeries6"}));
}

TEST(SpectrogramTraces, HarmonicsFoldOntoTheFundamentalAndBack) {
    // Ticking divides the traces by their harmonic number: 100/1, 200/2 and 300/3 all become 100.
    // Each trace must remember its own way back, since after the first is deleted the other two
    // still return to 200 and 300. A trace added while ticked is not folded and stays at 400 both
    // times.
    struct TCase {
        const char* Name;
        std::function<void(TFixture&)> Between;  // runs while ticked
        std::vector<double> Ticked, Unticked;
    } const cases[] = {
        {"plain", [](TFixture&) {}, {100, 100, 100}, {100, 200, 300}},
        {"ticked twice", [](TFixture& f) { f.traces.SetNormalized(true); }, {100, 100, 100}, {100, 200, 300}},
        {"first deleted", [](TFixture& f) { f.traces.DeleteTrace(0); }, {100, 100}, {200, 300}},
        {"trace added", [](TFixture& f) { f.traces.ShowTrace(*Trace(400, 4)); }, {100, 100, 100, 400},
         {100, 200, 300, 400}},
    };
    for (const auto& c : cases) {
        TFixture f;
        for (double hz : {100.0, 200.0, 300.0}) f.traces.ShowTrace(*Trace(hz, 4));
        f.traces.SetNormalized(true);
        c.Between(f);
        EXPECT_EQ(f.FirstFrequencies(), c.Ticked) << c.Name;
        f.traces.SetNormalized(false);
        EXPECT_EQ(f.FirstFrequencies(), c.Unticked) << c.Name;
        // The stored values alone are not enough; the drawn curves must have been brought back as
        // well.
        for (int i = 0; i < f.traces.Traces().Count(); ++i)
            EXPECT_DOUBLE_EQ(f.DrawnFrequency(i), c.Unticked[static_cast<size_t>(i)]) << c.Name;
        EXPECT_EQ(f.list.count(), f.traces.Traces().Count()) << c.Name;
        EXPECT_EQ(f.freqChart.SeriesCount(), f.traces.Traces().Count()) << c.Name;
    }
}

TEST(SpectrogramTraces, AddTraceRunsTheWizardAtTheFrequencyLine) {
    TGram gram(8, 10, 3);
    TFixture f;
    f.spc = gram.G;
    f.line = 40;
    // The wizard traces one peak: the form takes it over.
    f.wizard = [](TSpectrogram& S) {
        S.Trace().Add(*Trace(40, 3));
        S.Trace().Add(*Trace(80, 3));
    };
    f.traces.ShowTrace(*Trace(100, 3));
    f.traces.ShowTrace(*Trace(200, 3));
    // Folded on purpose: AddTrace must first undo it, so that old and new traces end up on the
    // same true frequencies.
    f.traces.SetNormalized(true);
    f.traces.AddTrace();
    EXPECT_EQ(f.wizards, 1);
    // The line's frequency is passed on as the spectrogram's single mark, in place before the
    // traces are taken.
    EXPECT_EQ(gram.G->Marks().Count(), 1);
    EXPECT_DOUBLE_EQ(gram.G->Marks().Values(0).Freq, 40);
    EXPECT_TRUE(gram.G->Trace().AmpltTrace());
    EXPECT_TRUE(gram.G->Trace().FreqTrace());
    EXPECT_EQ(gram.G->Peaks().Interpolation().Method(), imNone);
    EXPECT_FALSE(f.traces.Normalized());
    EXPECT_EQ(f.FirstFrequencies(), (std::vector<double>{100, 200, 40, 80}));
    // The spectrogram's own list is emptied once its traces are shown, so the next run does not
    // show them a second time.
    EXPECT_EQ(gram.G->Trace().Count(), 0);

    // Trace-only: nothing shown until the owner has recomputed the spectrogram.
    gram.G->SetTraceOnly(true);
    // The wizard runs again and adds two traces, yet the count shown stays at four; the only
    // effect is one request to recompute.
    f.traces.AddTrace();
    EXPECT_EQ(f.recomputes, 1);
    EXPECT_EQ(f.traces.Traces().Count(), 4);

    // Cancelled, busy or without a frequency line: nothing is shown or recomputed.
    const struct {
        const char* Name;
        bool Line, Finish, Busy;
        int Wizards;
    } refusals[] = {{"cancelled", true, false, false, 3}, {"busy", true, true, true, 2}, {"no line", false, true, false, 2}};
    // A cancelled run has still called the wizard, so its count rises from 2 to 3. Busy and the
    // missing line are refused before the wizard and leave it at 2. The spectrogram is still
    // trace-only, so a run that went through would show up as a second recompute.
    for (const auto& r : refusals) {
        f.wizards = 2;
        f.hasLine = r.Line, f.finish = r.Finish, f.busy = r.Busy;
        f.traces.AddTrace();
        EXPECT_EQ(f.wizards, r.Wizards) << r.Name;
        EXPECT_EQ(f.recomputes, 1) << r.Name;
        EXPECT_EQ(f.traces.Traces().Count(), 4) << r.Name;
    }
}

TEST(SpectrogramTraces, SavedTracesReadBackWithTwoOrThreeChannels) {
    TTempDir dir;
    TPromptsScope prompts;
    TGram gram(8, 10, 1);
    TFixture f;
    f.spc = gram.G;
    f.traces.ShowTrace(*Trace(100, 5, 0.25));
    f.traces.ShowTrace(*Trace(200, 5, 0.75, true));

    // No row is selected yet, so the call must end in the message.
    f.traces.SaveSelected();
    EXPECT_EQ(prompts->Messages, (std::vector<std::string>{"Please select one trace!"}));

    for (int row : {0, 1}) {
        const std::string file = dir("trace" + std::to_string(row) + ".dat");
        prompts->Confirm = true;
        prompts->Answer = file;
        f.list.setCurrentRow(row);
        f.traces.SaveSelected();
        EXPECT_EQ(prompts->LastRequest.Filter, "Double precision signal|*.dat");
        TSignalRead r(nullptr);
        r.SetFileName(file);
        r.OpenFile();
        const int channels = r.GetChannelCount();
        EXPECT_EQ(channels, row == 0 ? 2 : 3);
        // The file's sampling frequency is the trace's spectral rate, one sample frame for each
        // trace value.
        EXPECT_DOUBLE_EQ(r.SamplingFrequency(), 10);
        EXPECT_EQ(r.Precision(), prDouble);
        ASSERT_EQ(r.RecordLength(), 5);
        // The channels are interleaved, so five frames need 10 values for the first trace and 15
        // for the second.
        r.SetLength(5 * channels);
        r.SetRecordPosition(0);
        const double expected[] = {row == 0 ? 100.0 : 200.0, row == 0 ? 0.25 : 0.75, 0.5};
        // Only the last frame is compared. For the second trace that is index 4 * 3 + c, so 12, 13
        // and 14 hold frequency 200, amplitude 0.75 and phase 0.5; the first trace stops before
        // the phase.
        for (int c = 0; c < channels; ++c) EXPECT_DOUBLE_EQ(r.Data().Values()[4 * channels + c], expected[c]) << c;
    }
    // A cancelled choice writes nothing.
    prompts->Confirm = false;
    // A usable name is supplied although the choice is refused, so the missing file can only come
    // from the refusal.
    prompts->Answer = dir("none.dat");
    f.traces.SaveSelected();
    EXPECT_FALSE(std::filesystem::exists(dir("none.dat")));
}

TEST(SpectrogramTraces, AmplitudesFollowTheNearestBinAboveTheBandEdge) {
    // 10 Hz lines from 20 Hz on (stored line k is the input's line k + 2), three spectra.
    TGram gram(16, 10, 3, 20);
    ASSERT_EQ(gram.G->Count(), 3);
    ASSERT_DOUBLE_EQ(gram.G->Spectrum(0)->BandWidthL(), 20);
    struct TCase {
        double Freq;
        double Expected0;  // the amplitude read from the first spectrum
    } const cases[] = {
        {48, 5},     // nearest stored line 3 (Trunc of 48 / 10 would read line 4 + 2)
        {20, 2},     // the band's edge
        {-30, -1},   // below the band: left as it was
        {5000, -1},  // beyond the last line: left as it was
    };
    TFixture f;
    f.spc = gram.G;
    // The traces start with amplitude -1, which marks values that the refresh did not touch, and
    // their order matches the rows of the table.
    for (const auto& c : cases) f.traces.ShowTrace(*Trace(c.Freq, 3, -1));
    f.traces.RefreshAmplitudes();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TTraceItem& t = *f.traces.Traces().Items(static_cast<int>(i));
        EXPECT_DOUBLE_EQ(t.Amplt()[0], cases[i].Expected0) << cases[i].Freq;
        // Spectrum 2 holds 200 more.
        EXPECT_DOUBLE_EQ(t.Amplt()[2], cases[i].Expected0 < 0 ? -1 : cases[i].Expected0 + 200) << cases[i].Freq;
        // The drawn amplitude curve must follow the refreshed values, not just the stored trace.
        EXPECT_DOUBLE_EQ(f.ampltChart.Series(static_cast<int>(i))->YValues().Value(0), cases[i].Expected0);
    }
    // Normalised traces still read at the frequency they were traced at.
    f.traces.SetNormalized(true);
    f.traces.RefreshAmplitudes();
    EXPECT_DOUBLE_EQ(f.traces.Traces().Items(0)->Amplt()[0], 5);
}

}  // namespace test_spectrogram_traces
}  // namespace
