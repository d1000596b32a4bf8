// The recorder's displays: the display and stream actions, the analyser settings by display,
// the channel box and the series check marks, a picture of the main window with a display
// up, and time-signal charts that draw the recorded stream without a join in it.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "apps/tallowin/audio/signal_core_audio_in.h"
#include "apps/tallowin/displays/bicoherence_charts_form.h"
#include "apps/tallowin/recording/recording_analysis.h"
#include "apps/tallowin/shell/recorder_displays.h"
#include "dsp/analysers/analysis_lists.h"
#include "dsp/analysers/bispectrum.h"
#include "dsp/analysers/spectrogram.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "signalio/audio/signal_timer.h"
#include "tests/apps/tallowin/displays/bicoherence_fixture.h"
#include "tests/apps/tallowin/shell/shell_test_support.h"
#include "visual/controls/rix_dialog.h"
#include "visual/chart/chart_series.h"
#include "dsp/multirate/rate_converter.h"
#include "visual/displays/cross_spectrum_charts_form.h"
#include "visual/displays/dual_charts_form.h"
#include "visual/displays/orbital_form.h"
#include "visual/displays/spectrogram_charts_form.h"
#include "visual/displays/spectrogram_dialogs.h"
#include "visual/displays/spectrogram_scaling.h"
#include "visual/displays/surface_plot_editor.h"
#include "visual/slots/slots_to_chart_form.h"
#include "visual/series/color_palette.h"
#include "visual/series/grid_series.h"
#include "visual/series/analysis_chart.h"
#include "visual/series/chart_items.h"

namespace {
namespace test_recorder_displays {

void StartRecording(TShellRig& Rig) {
    Rig.Form().SetFirstRun(false);
    Rig.Form().StartActionExecute();
    ASSERT_TRUE(Rig.Form().Recording());
}

// A recording whose device gives its frames a block at a time as the recorder takes them:
// however slowly this machine runs the displays, the stream reaches them whole (the
// capture drops nothing) and is the fixture's, not the silence the device gives past its
// end. The returned feed is to be stepped from the wait's condition.
core_audio_test::TBlockFeed StartFedRecording(TShellRig& Rig) {
    Rig.Limit = std::make_unique<audio_test::TCaptureLimit>(0);
    StartRecording(Rig);
    return core_audio_test::TBlockFeed{Rig.Form().SignalCoreIn(), *Rig.Limit};
}

// The series of Chart that draw something.
int DrawnSeries(TCustomChart& Chart) {
    int drawn = 0;
    for (int i = 0; i < Chart.SeriesCount(); ++i)
        if (Chart.Series(i)->Count() > 0) ++drawn;
    return drawn;
}

// Whether both charts of the display draw a series for each of the two channels.
bool BothChartsDrawBothChannels(TRecorderDisplays& d) {
    return d.TopChart() && d.BottomChart() && DrawnSeries(*d.TopChart()) == 2 && DrawnSeries(*d.BottomChart()) == 2;
}

// Both charts of the display draw a series for each of the two channels, once the
// recording has brought enough for them (however long that takes here).
void ExpectBothChartsDrawBothChannels(TRecorderDisplays& d) {
    audio_test::WaitUntil([&] { return BothChartsDrawBothChannels(d); });
    for (TCustomChart* chart : {d.TopChart(), d.BottomChart()}) {
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(DrawnSeries(*chart), 2) << chart->Name();
    }
}

TEST(RecorderDisplays, ActionsSwitchStreamsAnalysersAndCheckMarks) {
    struct TCase {
        const char* Name;
        std::function<void(TShellRig&)> Run;
    };
    const TCase cases[] = {
        {"Energy stops the display timer while recording, Raw starts it",
         [](TShellRig& Rig) {
             StartRecording(Rig);
             TRecorderDisplays& d = Rig.Form().Displays();
             EXPECT_TRUE(Rig.Form().RawSignalTimer().Enabled());
             EXPECT_TRUE(d.SignalEnergyAction()->isEnabled());
             d.SignalEnergyAction()->trigger();
             EXPECT_EQ(d.ActiveSignalAnalysis(), ssEnergy);
             EXPECT_FALSE(Rig.Form().RawSignalTimer().Enabled());
             d.RawSignalAction()->trigger();
             EXPECT_TRUE(Rig.Form().RawSignalTimer().Enabled());
         }},
        {"Envelope and Energy wait for the first Start",
         [](TShellRig& Rig) {
             EXPECT_FALSE(Rig.Form().Displays().SignalEnvelopeAction()->isEnabled());
             EXPECT_FALSE(Rig.Form().Displays().SignalEnergyAction()->isEnabled());
         }},
        {"analyser settings on a spectrogram display give the message and open nothing",
         [](TShellRig& Rig) {
             TRecorderDisplays& d = Rig.Form().Displays();
             int opened = 0;
             d.RunDialog = [&](TRixDialog&) { ++opened; };
             d.DisplayAction(rdSpectrogram)->trigger();
             d.SpectrumAnalyzerEditActionExecute();
             EXPECT_EQ(opened, 0);
             EXPECT_EQ(Rig.Prompts->Messages,
                       std::vector<std::string>{"Live spectrum analyzer settings not available for the spectrogram!"});
         }},
        {"unlinked, channel 1's analyser changes alone; linked, both end equal",
         [](TShellRig& Rig) {
             StartRecording(Rig);
             TRecorderDisplays& d = Rig.Form().Displays();
             TRecordingAnalysis& live = Rig.Form().Analysis();
             d.SlotSelectionBox().setCurrentIndex(1);
             double typed = 0;
             d.RunDialog = [&](TRixDialog& Dialog) {
                 auto* edited = dynamic_cast<TSpectrumAnalyzer*>(Dialog.Source());
                 ASSERT_EQ(edited, &live.RawSpectrum(1));
                 edited->SetSidelobeAtt(typed);
             };
             const double before = live.RawSpectrum(0).SidelobeAtt();
             typed = before + 17;
             d.LinkChannelsAction()->setChecked(false);
             d.SpectrumAnalyzerEditActionExecute();
             EXPECT_EQ(live.RawSpectrum(0).SidelobeAtt(), before);
             EXPECT_EQ(live.RawSpectrum(1).SidelobeAtt(), before + 17);
             typed = before + 31;
             d.LinkChannelsAction()->setChecked(true);
             d.SpectrumAnalyzerEditActionExecute();
             EXPECT_EQ(live.RawSpectrum(0).SidelobeAtt(), before + 31);
             EXPECT_EQ(live.RawSpectrum(1).SidelobeAtt(), before + 31);
             // The kept settings follow, so the next run starts from them.
             EXPECT_EQ(d.RawSpcList().Items(0)->SidelobeAtt(), before + 31);
         }},
        {"settings loaded after a run reach the run's analysers",
         [](TShellRig& Rig) {
             TRecorderDisplays& d = Rig.Form().Displays();
             const double before = d.RawSpcList().Items(0)->SidelobeAtt();
             d.RawSpcList().Items(0)->SetSidelobeAtt(before + 23);
             Rig.Form().SaveConfiguration(Rig.Path("run.sav"));
             d.RawSpcList().Items(0)->SetSidelobeAtt(before);
             StartRecording(Rig);
             Rig.Form().StopActionExecute();
             EXPECT_EQ(Rig.Form().Analysis().RawSpectrum(0).SidelobeAtt(), before);
             Rig.Form().LoadConfiguration(Rig.Path("run.sav"));
             EXPECT_EQ(Rig.Form().Analysis().RawSpectrum(0).SidelobeAtt(), before + 23);
             EXPECT_EQ(d.CurrentAnalyzer(0), &Rig.Form().Analysis().RawSpectrum(0));
         }},
        {"switching from a spectrogram to Time signals empties the raw spectrogram",
         [](TShellRig& Rig) {
             TRecorderDisplays& d = Rig.Form().Displays();
             d.DisplayAction(rdSpectrogram)->trigger();
             StartRecording(Rig);
             auto filled = [&] { return Rig.Form().Analysis().RawSpectrogram(0).Count() > 0; };
             ASSERT_TRUE(audio_test::WaitUntil(filled));
             d.DisplayAction(rdSignal)->trigger();
             EXPECT_EQ(Rig.Form().Analysis().RawSpectrogram(0).Count(), 0);
             EXPECT_EQ(Rig.Form().Analysis().RawSpectrogram(1).Count(), 0);
             // Back on the spectrogram it fills afresh.
             d.DisplayAction(rdSpectrogram)->trigger();
             EXPECT_TRUE(audio_test::WaitUntil(filled));
         }},
        {"the series check marks follow the channel box",
         [](TShellRig& Rig) {
             TRecorderDisplays& d = Rig.Form().Displays();
             for (int slot : {0, 1}) {
                 d.SlotSelectionBox().setCurrentIndex(slot);
                 EXPECT_TRUE(d.TopChartSeriesAction()->isChecked()) << slot;
                 EXPECT_TRUE(d.BottomChartSeriesAction()->isChecked()) << slot;
             }
             d.Charts().SwitchSeriesVisible(1, 1, false);
             EXPECT_FALSE(d.BottomChartSeriesAction()->isChecked());
             EXPECT_TRUE(d.TopChartSeriesAction()->isChecked());
             d.SlotSelectionBox().setCurrentIndex(0);
             EXPECT_TRUE(d.BottomChartSeriesAction()->isChecked());
             d.SlotSelectionBox().setCurrentIndex(1);
             EXPECT_FALSE(d.BottomChartSeriesAction()->isChecked());
         }},
        {"with a zoom band the raw displays take the run's zoomed signal, at extended resolution its window",
         [](TShellRig& Rig) {
             TRecorderDisplays& d = Rig.Form().Displays();
             TRecordingAnalysis& a = Rig.Form().Analysis();
             for (const bool extended : {false, true}) {
                 Rig.State().SetZoomSpectrumEnabled(true);
                 Rig.State().SetZoomSpectrumExtResolution(extended);
                 Rig.State().SetZoomSpectrumStart(900);
                 Rig.State().SetZoomSpectrumStop(1100);
                 Rig.Form().ConfigureNetwork();
                 TAnalysis* signal = nullptr;
                 d.GetChartData(0, signal, sdtSignal);
                 EXPECT_EQ(signal, &a.RawDisplaySignal(0));
                 EXPECT_EQ(signal, extended ? &a.ExtendedBuffer(0) : &a.RawDisplaySignal(0));
                 EXPECT_NE(signal, a.RawSignals().Items(0));
             }
         }},
        {"the orbital display's two-channel action only changes its check mark, which the drawing reads",
         [](TShellRig& Rig) {
             TRecorderDisplays& d = Rig.Form().Displays();
             TOrbitalAnalysisForm& orbital = d.OrbitalCharts();
             d.DisplayAction(rdOrbital)->trigger();
             core_audio_test::TBlockFeed feed = StartFedRecording(Rig);
             ASSERT_TRUE(audio_test::WaitUntil([&] {
                 feed.Step();
                 return Rig.Form().Network().RawBytesWritten() > 0;
             }));
             orbital.TwoChannelAction()->trigger();
             EXPECT_TRUE(orbital.TwoChannelAction()->isChecked());
             // No orbit was prepared from the file being recorded.
             EXPECT_EQ(orbital.SignalRateConverter().Input(), nullptr);
             EXPECT_TRUE(Rig.Prompts->Messages.empty()) << Rig.Prompts->Messages.front();
             // The next drawing joins the two channels.
             orbital.UpdateSeries();
             EXPECT_TRUE(orbital.SignalList(0).Data().Complex());
             Rig.Form().StopActionExecute();
         }},
        {"a spectrogram display's colour range follows the current channel's raw spectrogram",
         [](TShellRig& Rig) {
             StartRecording(Rig);
             TRecorderDisplays& d = Rig.Form().Displays();
             TRecordingAnalysis& a = Rig.Form().Analysis();
             const TColorPalette& palette = d.SpectroCharts().Series1().ColorPalette();
             d.SignalEnvelopeAction()->trigger();
             // The envelope's spectrograms in decibels, the raw ones linear: the range of the
             // floating-point format, 1 at the top.
             for (int c = 0; c < 2; ++c) a.EnvelopeSpectrogram(c).SetLogarithmic(true);
             d.DisplayAction(rdSpectrogram)->trigger();
             EXPECT_FALSE(palette.AutoMaxMin());
             EXPECT_DOUBLE_EQ(palette.MaxValue(), 1);
             // The raw ones in decibels: 0 dB at the top, whichever stream is shown.
             for (int c = 0; c < 2; ++c) {
                 a.EnvelopeSpectrogram(c).SetLogarithmic(false);
                 a.RawSpectrogram(c).SetLogarithmic(true);
             }
             d.DisplayAction(rdSpectrogram2)->trigger();
             EXPECT_DOUBLE_EQ(palette.MaxValue(), 0);
             Rig.Form().StopActionExecute();
         }},
        {"Start joins the display group, leaves the display up and locks Load settings",
         [](TShellRig& Rig) {
             TRecorderDisplays& d = Rig.Form().Displays();
             d.DisplayAction(rdSpectrum)->trigger();
             StartRecording(Rig);
             EXPECT_TRUE(Rig.Form().StartAction()->isChecked());
             EXPECT_FALSE(d.DisplayAction(rdSpectrum)->isChecked());
             EXPECT_EQ(d.ActiveDisplay(), rdSpectrum);
             EXPECT_NE(d.TopChart(), nullptr);
             // Leaving Start's check mark for a display keeps the configuration locked.
             d.DisplayAction(rdSignal)->trigger();
             EXPECT_FALSE(Rig.Form().LoadSettingsAction()->isEnabled());
             Rig.Form().StopActionExecute();
             EXPECT_TRUE(Rig.Form().LoadSettingsAction()->isEnabled());
         }},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        TShellRig rig;
        rig.Launch();
        rig.Prompts->Messages.clear();
        k.Run(rig);
    }
}

// One series chooser, one surface editor, one scaling dialog and one add-trace wizard for the
// program, made at start-up: every display form opens those.
TEST(RecorderDisplays, TheDisplayFormsOpenTheProgramsOwnDialogs) {
    TShellRig rig;
    rig.Launch();
    TRecorderDisplays& d = rig.Form().Displays();
    auto count = [](auto* Kind) {
        using T = std::remove_pointer_t<decltype(Kind)>;
        int n = 0;
        for (QWidget* w : QApplication::allWidgets()) n += dynamic_cast<T*>(w) != nullptr;
        return n;
    };
    TSlotsToChartForm& chooser = d.Charts().SeriesChooser();
    EXPECT_EQ(&d.CrossCharts().SeriesChooser(), &chooser);
    EXPECT_EQ(&d.OrbitalCharts().SeriesChooser(), &chooser);
    EXPECT_EQ(count(static_cast<TSlotsToChartForm*>(nullptr)), 1);

    d.DisplayAction(rdSpectrogramSurface)->trigger();
    d.SpectroCharts().findChild<QAction*>("SurfaceEditAction")->trigger();
    d.DisplayAction(rdBicoherenceSurface)->trigger();
    d.BicoherenceCharts().findChild<QAction*>("SurfaceEditAction")->trigger();
    EXPECT_EQ(count(static_cast<TSurfacePlotEditor*>(nullptr)), 1);
    EXPECT_EQ(&d.SpectroCharts().SurfaceEditor(), &d.BicoherenceCharts().SurfaceEditor());
    EXPECT_EQ(d.SpectroCharts().SurfaceEditor().SurfacePlot(), &d.BicoherenceCharts().Plot3D());
    d.SpectroCharts().SurfaceEditor().close();

    int scalingDialogs = 0;
    QTimer::singleShot(0, [&] {
        scalingDialogs = count(static_cast<TSpectrogramScalingForm*>(nullptr));
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    d.DisplayAction(rdSpectrogram)->trigger();
    d.SpectroCharts().findChild<QAction*>("AmplitudeRangeAction")->trigger();
    EXPECT_EQ(scalingDialogs, 1);
    d.SpectroCharts().AddTraceWizard();
    EXPECT_EQ(count(static_cast<TAddTraceForm*>(nullptr)), 1);
    rig.Close();
}

TEST(RecorderDisplays, MenusCarryTheirEntriesInOrder) {
    TShellRig rig;
    rig.Launch();
    const std::vector<std::pair<std::string, std::string>> menus = {
        {"&File",
         "Save As...|-|Edit selections...|Clear selections|Save all selections|-|Save settings...|Save settings As...|"
         "Load settings...|-|E&xit"},
        {"&Recording", "Start|Pause|Stop|Save As...|-|Settings..."},
        {"&Analysis",
         "Time signals|Frequency spectrums|Time signal and frequency spectrum|-|Spectrogram|Spectrogram analyzer|"
         "Spetrogram surface|-|Cross-spectrum analysis|Orbital analysis|-|Bicoherence|Bicoherence analysis|"
         "Bicoherence surface|-|Spectrum analyzer settings...|Link channel settings|Reset averaging|-|"
         "Display configuration..."},
        {"&Stream", "Raw signal|Energy|Envelope|-|Clear buffers"},
        {"&Help", "About...|Customization..."},
    };
    const QList<QAction*> bar = rig.Form().menuBar()->actions();
    ASSERT_EQ(size_t(bar.size()), menus.size());
    for (size_t m = 0; m < menus.size(); ++m) {
        EXPECT_EQ(bar[int(m)]->text().toStdString(), menus[m].first);
        std::string entries;
        for (QAction* a : bar[int(m)]->menu()->actions())
            entries += (entries.empty() ? "" : "|") + (a->isSeparator() ? std::string("-") : a->text().toStdString());
        EXPECT_EQ(entries, menus[m].second);
    }
}

TEST(RecorderDisplays, PictureOfTheMainWindowWithADisplayUp) {
    TShellRig rig;
    rig.Launch();
    rig.Form().resize(1100, 800);
    rig.Form().Displays().DisplayAction(rdSignalSpectrum)->trigger();
    StartRecording(rig);
    ASSERT_TRUE(audio_test::WaitUntil([&] { return BothChartsDrawBothChannels(rig.Form().Displays()); }));
    const QString pictures = QDir::tempPath() + "/recorder_shell_pictures";
    QDir().mkpath(pictures);
    const QImage picture = rig.Form().grab().toImage();
    EXPECT_TRUE(picture.save(pictures + "/main_window_signal_spectrum.png"));
    // Both charts of the display draw both channels: the spectrum and the time signal.
    TRecorderDisplays& d = rig.Form().Displays();
    ExpectBothChartsDrawBothChannels(d);
    rig.Form().StopActionExecute();
}

// The envelope and energy histories grow by a block at a time: the time signal charts
// redraw from them as they do from the raw samples.
TEST(RecorderDisplays, EnvelopeAndEnergyTimeSignalsRedrawDuringARecording) {
    TShellRig rig;
    rig.Launch();
    TRecorderDisplays& d = rig.Form().Displays();
    d.DisplayAction(rdSignal)->trigger();
    StartRecording(rig);
    for (QAction* stream : {d.SignalEnvelopeAction(), d.SignalEnergyAction()}) {
        SCOPED_TRACE(stream->text().toStdString());
        stream->trigger();
        for (TCustomChart* chart : {d.TopChart(), d.BottomChart()})
            for (int i = 0; chart && i < chart->SeriesCount(); ++i) chart->Series(i)->Clear();
        ExpectBothChartsDrawBothChannels(d);
    }
    rig.Form().StopActionExecute();
}

// The display ticks fetch the newest raw samples for the displays that show them: the
// orbits redraw from them without the spectra being taken; a spectrogram shows none of them
// and nothing is fetched; the time signals take them and their spectra.
TEST(RecorderDisplays, DisplayTicksFetchOnlyForTheDisplaysOfTheFetchedSamples) {
    TShellRig rig;
    rig.Launch();
    rig.State().SetZoomSpectrumEnabled(false);
    TRecorderDisplays& d = rig.Form().Displays();
    TRecordingAnalysis& live = rig.Form().Analysis();
    d.DisplayAction(rdOrbital)->trigger();
    core_audio_test::TBlockFeed feed = StartFedRecording(rig);
    const uint64_t spectra = live.RawSpectrum(0).UpdateCount();
    ASSERT_TRUE(audio_test::WaitUntil([&] {
        feed.Step();
        return live.RawSignals().Items(0)->Data().Length() == rig.State().RawBufferLength();
    }));
    EXPECT_EQ(live.RawSpectrum(0).UpdateCount(), spectra);
    d.DisplayAction(rdSpectrogram)->trigger();
    for (int c = 0; c < 2; ++c) live.RawSignals().Items(c)->Data().Size(0, false);
    // Two more blocks and half a second of ticks.
    const int64_t until = rig.Form().SignalCoreIn().ElapsedSamples() + 2 * int64_t(rig.Form().SignalCoreIn().InputDataLength());
    ASSERT_TRUE(audio_test::WaitUntil([&] {
        feed.Step();
        return rig.Form().SignalCoreIn().ElapsedSamples() >= until;
    }));
    audio_test::Spin(500);
    EXPECT_GT(live.RawSpectrogram(0).Count(), 0);
    for (int c = 0; c < 2; ++c) EXPECT_EQ(live.RawSignals().Items(c)->Data().Length(), 0) << c;
    EXPECT_EQ(live.RawSpectrum(0).UpdateCount(), spectra);
    d.DisplayAction(rdSignal)->trigger();
    EXPECT_TRUE(audio_test::WaitUntil([&] {
        feed.Step();
        return live.RawSpectrum(0).UpdateCount() > spectra && live.RawSignals().Items(0)->Data().Length() > 0;
    }));
    rig.Form().StopActionExecute();
}

// Channel 0 a 200 Hz tone at 0.501, channel 1 the rig's 440 Hz at 0.25: both inside every
// zoomed band below.
float JoinFixture(int64_t I, int C) {
    return C == 0 ? float(0.501 * std::sin(2 * M_PI * 200 * double(I) / 48000)) : ShellFixture(I, C);
}

// The largest distance of a drawn series from the tone of frequency F and amplitude A at the
// phase that fits it best (least squares), and that amplitude's error.
struct TToneFit {
    double Worst = 0, AmplitudeError = 0;
};
TToneFit FitTone(const TChartSeries& S, double F, double A) {
    double ss = 0, sc = 0, cc = 0, ys = 0, yc = 0;
    for (int i = 0; i < S.Count(); ++i) {
        const double w = 2 * M_PI * F * S.XValues().Value(i), y = S.YValues().Value(i);
        ss += std::sin(w) * std::sin(w), sc += std::sin(w) * std::cos(w), cc += std::cos(w) * std::cos(w);
        ys += y * std::sin(w), yc += y * std::cos(w);
    }
    const double det = ss * cc - sc * sc, a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    TToneFit fit;
    fit.AmplitudeError = std::abs(std::hypot(a, b) - A);
    for (int i = 0; i < S.Count(); ++i) {
        const double w = 2 * M_PI * F * S.XValues().Value(i);
        fit.Worst = std::max(fit.Worst, std::abs(S.YValues().Value(i) - a * std::sin(w) - b * std::cos(w)));
    }
    return fit;
}

// What the time-signal charts draw during a recording is the tone, whole, at every point of
// every redraw: the samples the display ticks fetch between the blocks (their zoomed band
// once its filters have settled), or the band the blocks feed at the extended resolution,
// whose window spans more than a block.
TEST(RecorderDisplays, TimeSignalChartsDrawTheStreamWithoutJoins) {
    struct TCase {
        const char* Name;
        bool Zoom, Extended;
        int RawBufferLength;
    };
    const TCase cases[] = {{"raw samples", false, false, 4000},
                           {"zoomed band of the fetched samples", true, false, 4000},
                           {"zoomed band of the whole stream", true, true, 8000}};
    const double amplitudes[] = {0.501, 0.25}, frequencies[] = {200, 440};
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        TShellRig rig(JoinFixture);
        rig.Launch();
        TRecorderAppState& state = rig.State();
        state.SetZoomSpectrumEnabled(k.Zoom);
        state.SetZoomSpectrumExtResolution(k.Extended);
        state.SetZoomSpectrumStart(0);
        state.SetZoomSpectrumStop(4000);
        state.SetRawBufferLength(k.RawBufferLength);
        TRecorderDisplays& d = rig.Form().Displays();
        d.DisplayAction(rdSignal)->trigger();
        core_audio_test::TBlockFeed feed = StartFedRecording(rig);
        // The series of each channel on the upper chart.
        auto* chart = dynamic_cast<TAnalysisChart*>(d.TopChart());
        ASSERT_NE(chart, nullptr);
        ASSERT_GE(chart->DspCollection()->Count(), 2);
        const TChartSeries* series[2];
        for (int c = 0; c < 2; ++c) {
            series[c] = chart->DspCollection()->Items(c)->Series();
            ASSERT_NE(series[c], nullptr);
        }
        // Every redraw once the stream is three blocks old (the band's filters start with it),
        // whenever it comes.
        const int64_t settled = 3 * int64_t(rig.Form().SignalCoreIn().InputDataLength());
        std::vector<double> last;
        int redraws = 0;
        auto checkRedraw = [&] {
            if (rig.Form().SignalCoreIn().ElapsedSamples() < settled) return;
            std::vector<double> now(series[0]->YValues().Data(), series[0]->YValues().Data() + series[0]->Count());
            if (now.empty() || now == last) return;
            last = now;
            ++redraws;
            for (int c = 0; c < 2; ++c) {
                const TToneFit fit = FitTone(*series[c], frequencies[c], amplitudes[c]);
                EXPECT_LT(fit.Worst, 1e-4) << "channel " << c << ", redraw " << redraws << " of " << series[c]->Count()
                                           << " points";
                EXPECT_LT(fit.AmplitudeError, 1e-4) << "channel " << c << ", redraw " << redraws;
            }
        };
        const bool enough = audio_test::WaitUntil(
            [&] {
                feed.Step();
                checkRedraw();
                return redraws >= 6;
            },
            60000);
        EXPECT_TRUE(enough) << redraws << " redraws";
        EXPECT_EQ(rig.Form().SignalCoreIn().SamplesDropped(), 0);
        rig.Form().StopActionExecute();
    }
}

TEST(RecorderDisplays, BicoherenceDisplayShowsTheRunsBispectrum) {
    TShellRig rig;
    rig.Launch();
    TRecorderDisplays& d = rig.Form().Displays();
    TBicoherenceChartsForm& form = d.BicoherenceCharts();
    d.DisplayAction(rdBicoherence2)->trigger();
    EXPECT_EQ(d.ActiveDisplay(), rdBicoherence2);
    ASSERT_NE(d.TopChart(), nullptr);
    EXPECT_EQ(d.TopChart(), form.CurrentSpcChart());
    EXPECT_EQ(d.BottomChart(), nullptr);
    StartRecording(rig);
    // Blocks feed the bispectra while the display is up and the form draws the current
    // channel's from them.
    audio_test::WaitUntil([&] { return form.CurrentBispectrum() != nullptr && form.Bicoherence().Rows() > 0; });
    EXPECT_NE(form.CurrentBispectrum(), nullptr);
    EXPECT_GT(form.Bicoherence().Rows(), 0);
    // Other streams hand the form no list: it keeps nothing of the run.
    d.SignalEnergyAction()->trigger();
    d.UpdateDisplays();
    EXPECT_EQ(form.CurrentBispectrum(), nullptr);
    rig.Form().StopActionExecute();
}

// Channel 0 carries quadratic phase coupling: tones at f1 and f2 and one at f1 + f2 whose
// phase is the sum of theirs, while a tone at f4 and one at f4 + f2 take phases of their
// own; every quarter second all phases are drawn afresh. The other channel keeps the
// rig's tone.
constexpr double CoupledF1 = 312.5, CoupledF2 = 187.5, UncoupledF4 = 781.25;

float CoupledFixture(int64_t I, int C) {
    if (C != 0) return ShellFixture(I, C);
    constexpr int64_t Segment = 12000;
    static const std::vector<std::array<double, 4>> phases = [] {
        bicoherence_fixture::TUniform u;
        std::vector<std::array<double, 4>> p(48000 * 20 / Segment + 1);
        for (auto& s : p)
            for (double& v : s) v = 2 * M_PI * u.Next();
        return p;
    }();
    const std::array<double, 4>& p = phases[size_t(I / Segment)];
    const double w = 2 * M_PI * double(I) / 48000;
    return float(0.18 * (std::cos(w * CoupledF1 + p[0]) + std::cos(w * CoupledF2 + p[1]) +
                         std::cos(w * (CoupledF1 + CoupledF2) + p[0] + p[1]) + std::cos(w * UncoupledF4 + p[2]) +
                         std::cos(w * (UncoupledF4 + CoupledF2) + p[3])));
}

// A recording switched to the bicoherence map: the current channel's analyser has
// averaged the run's frames and the map the form draws shows the coupled pair, not the
// uncoupled one.
TEST(RecorderDisplays, BicoherenceMapOfARecordingShowsThePhaseCoupling) {
    TShellRig rig(CoupledFixture);
    rig.Launch();
    TRecorderDisplays& d = rig.Form().Displays();
    TBicoherenceChartsForm& form = d.BicoherenceCharts();
    core_audio_test::TBlockFeed feed = StartFedRecording(rig);
    d.DisplayAction(rdBicoherence)->trigger();
    audio_test::WaitUntil([&] {
        feed.Step();
        return form.CurrentBispectrum() && form.CurrentBispectrum()->Stats().Averaged() > 50;
    });
    EXPECT_EQ(rig.Form().SignalCoreIn().SamplesDropped(), 0);
    const TBiSpectrumAnalyzer* a = form.CurrentBispectrum();
    ASSERT_NE(a, nullptr);
    EXPECT_GT(a->Stats().Averaged(), 50u);
    ASSERT_GT(a->Length(), 0);
    const TRix& m = form.Bicoherence();
    ASSERT_EQ(m.Rows(), a->Length() / 2);
    ASSERT_EQ(m.Cols(), a->Length());
    // The map's cell of (f1, f2): row f2, column f1, both from the band's start.
    auto cell = [&](double F1, double F2) {
        const long r = std::lround((F2 - a->BandWidthL()) / a->HzRes());
        const long c = std::lround((F1 - a->BandWidthL()) / a->HzRes());
        return size_t(r) * size_t(m.Cols()) + size_t(c);
    };
    size_t peak = 0;
    for (size_t i = 1; i < size_t(m.Rows()) * size_t(m.Cols()); ++i)
        if (m.Values()[i] > m.Values()[peak]) peak = i;
    EXPECT_EQ(peak, cell(CoupledF1, CoupledF2));
    EXPECT_GT(m.Values()[cell(CoupledF1, CoupledF2)], 0.6);
    EXPECT_LT(m.Values()[cell(UncoupledF4, CoupledF2)], 0.25);
    rig.Form().StopActionExecute();
}

}  // namespace test_recorder_displays
}  // namespace
