#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "apps/brevant/open_signal_form.h"
#include "apps/brevant/signal_generator_unit_form.h"
#include "dsp/analysers/analysis_lists.h"
#include "dsp/analysers/cross_spectrum.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "platform/component_stream.h"
#include "platform/streams.h"
#include "signalio/reader/signal_read.h"
#include "signalio/reader/signal_read_list.h"
#include "apps/brevant/tour/journey.h"
#include "tests/apps/brevant/brevant_form_rig.h"
#include "visual/chart/chart_series.h"
#include "visual/controls/position_panel.h"
#include "visual/controls/qt_user_prompts.h"
#include "dsp/analysers/spectrogram.h"
#include "visual/displays/dual_charts_form.h"
#include "visual/displays/orbital_form.h"
#include "visual/displays/plot3d.h"
#include "visual/displays/spectrogram_charts_form.h"
#include "visual/displays/spectrogram_processing.h"
#include "visual/common/chart_handling.h"
#include "visual/series/analysis_chart.h"
#include "visual/tools/axis_scale_tool.h"
#include "visual/tools/chart_actions.h"
#include "visual/tools/spectrum_mark_tool.h"
#include "visual/tools/tool_lookups.h"

namespace {
namespace test_brevant_form {

namespace fs = std::filesystem;

// The desktop shows each title as the program gives it: nothing adds the program's name to it
// again (the platform appends Qt's application display name to every window's title once one
// is set), and the message boxes carry the program's title.
TEST(BrevantForm, EveryTitleCarriesTheProgramsNameOnce) {
    TBrevantFormRig rig;
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    EXPECT_EQ(rig.F().windowTitle().count("Brevant"), 1) << rig.F().windowTitle().toStdString();
    TQtUserPrompts boxes;
    QString boxTitle;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxTitle = box->windowTitle();
            box->accept();
        }
    });
    poll.start(10);
    boxes.ShowMessage("A message");
    EXPECT_EQ(boxTitle.toStdString(), "Wavemire - Brevant");
}

// The splash window is shown before the main window and stays above it (the desktop keeps
// the main window, shown later, beneath it) until it closes after three seconds.
TEST(BrevantForm, TheSplashStaysAboveTheMainWindowForThreeSeconds) {
    TPromptsScope prompts;
    TBrevantApp app;
    TBrevantForm form(app);
    form.show();
    QPointer<QWidget> splash;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "SplashForm") splash = w;
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_TRUE(splash->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_LE((splash->geometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center())
                  .manhattanLength(),
              2);
    // A modal window meanwhile is not covered: the splash steps aside until it is answered,
    // and comes back then. The splash's clock stands still meanwhile (it has not run: no
    // event loop ran since the window was made), so the splash is there to come back however
    // long this machine takes; then its three seconds run from the start.
    QTimer* timer = form.findChild<QTimer*>("SplashTimer");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 3000);
    timer->stop();
    QDialog message;
    message.setModal(true);
    bool hidden = false;
    QTimer::singleShot(0, &message, [&] {
        hidden = splash && !splash->isVisible();
        message.accept();
    });
    message.exec();
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(splash && splash->isVisible());
    QElapsedTimer since;
    since.start();
    timer->start();
    EXPECT_TRUE(WaitFor([&] { return splash.isNull(); }, 20000));
    EXPECT_GE(since.elapsed(), 3000);
}

TEST(BrevantForm, CaptionAndDisplayActionFollowTheDisplay) {
    TBrevantFormRig rig;
    WriteSine(rig.Dir("tone.wav"), 4000);
    rig.Open(rig.Dir("tone.wav"));
    struct TCase {
        TDataDisplay Display;
        const char* Caption;
        const char* CheckedAction;  // null: no display action is checked
        bool Compute;
    };
    const TCase cases[] = {
        {rdSpectrum, "Wavemire - Brevant (64) - Frequency analysis", "DisplaySpectrumAction", false},
        {rdSignal, "Wavemire - Brevant (64) - Time signal analysis", "DisplaySignalAction", false},
        {rdSignalSpectrum, "Wavemire - Brevant (64) - Frequency and Time signal analysis",
         "DisplaySignalAndFrequencyAction", false},
        {rdAveragedSpectrum, "Wavemire - Brevant (64) - Averaged frequency analysis", nullptr, true},
        {rdOrbital, "Wavemire - Brevant (64) - Orbital X-Y chart analysis", "OrbitalAnalysisAction", false},
        {rdCrossSpectral, "Wavemire - Brevant (64) - Cross spectral analysis", "CrossSpectralAction", true},
        {rdSpectrogram, "Wavemire - Brevant (64) - Spectrogram", "SpectrogramAction", true},
        {rdBasicDigitalFilter, "Wavemire - Brevant (64) - Basic digital filter designer", "PlainAndSimpleDFAction",
         false},
        // The generator display keeps the caption it found.
        {rdSignalGenerator, "Wavemire - Brevant (64) - Basic digital filter designer", nullptr, true},
    };
    const char* displayActions[] = {"DisplaySignalAction",     "DisplaySpectrumAction", "DisplaySignalAndFrequencyAction",
                                    "AveragedSpectrumAction",  "SpectrogramAction",     "SpectrogramAnalysisAction",
                                    "SpectrogramSurfaceAction", "OrbitalAnalysisAction", "CrossSpectralAction",
                                    "PlainAndSimpleDFAction",  "SignalGeneratorAnaAction"};
    for (const TCase& c : cases) {
        rig.F().SetActiveDisplay(c.Display);
        EXPECT_EQ(rig.F().windowTitle().toStdString(), c.Caption) << c.Display;
        for (const char* name : displayActions)
            EXPECT_EQ(rig.F().Action(name)->isChecked(), c.CheckedAction && std::string(name) == c.CheckedAction)
                << c.Display << " " << name;
        EXPECT_EQ(rig.F().Action("NavAverageSpectrumAction")->isEnabled(), c.Compute) << c.Display;
    }
    // Chosen in the menu, as a user does: the averaged spectrum's and the generator's items
    // carry no check; a second click on the shown display's item keeps its check.
    for (const char* name : displayActions) {
        SCOPED_TRACE(name);
        const std::string n = name;
        const bool checks = n != "AveragedSpectrumAction" && n != "SignalGeneratorAnaAction";
        QAction* a = rig.F().Action(name);
        EXPECT_EQ(a->isCheckable(), checks);
        for (int click = 0; click < 2; ++click) {
            a->trigger();
            for (const char* other : displayActions)
                EXPECT_EQ(rig.F().Action(other)->isChecked(), checks && n == other) << other << " click " << click;
        }
    }
    EXPECT_TRUE(rig.Prompts->Messages.empty());
}

// Every item of the main menu carries an accelerator letter, none twice in one menu; the
// captions read as they are.
TEST(BrevantForm, EveryMenuItemHasAnAcceleratorOfItsOwn) {
    TBrevantFormRig rig;
    std::function<void(QMenu&)> check = [&](QMenu& Menu) {
        SCOPED_TRACE(Menu.title().toStdString());
        std::set<QChar> letters;
        for (QAction* a : Menu.actions()) {
            if (a->isSeparator()) continue;
            const QString text = a->text();
            const int at = text.indexOf(QLatin1Char('&'));
            ASSERT_GE(at, 0) << text.toStdString();
            ASSERT_LT(at + 1, text.size()) << text.toStdString();
            EXPECT_EQ(text.indexOf(QLatin1Char('&'), at + 1), -1) << text.toStdString();
            EXPECT_TRUE(letters.insert(text[at + 1].toLower()).second) << text.toStdString();
            if (a->menu()) check(*a->menu());
        }
    };
    const QList<QAction*> menus = rig.F().menuBar()->actions();
    ASSERT_EQ(menus.size(), 7);
    for (QAction* m : menus) {
        ASSERT_TRUE(m->menu());
        check(*m->menu());
    }
    EXPECT_EQ(rig.F().Action("OpenFileAction")->text().remove(QLatin1Char('&')).toStdString(),
              "Open uncompressed file...");
    EXPECT_EQ(rig.F().Action("ConvertAndOpenAction")->text().toStdString(), "Decom&press and open file...");
    EXPECT_EQ(rig.F().Action("FileSettingsAction")->text().remove(QLatin1Char('&')).toStdString(),
              "Connfiguration...");
}

TEST(BrevantForm, WithEverySlotHoldingAFileOpenRefusesAndChangesNothing) {
    TBrevantFormRig rig;
    WriteSine(rig.Dir("full.wav"), 2000);
    for (int i = 0; i < rig.Slots().Count(); ++i) rig.Slots().Items(i)->SetFileName(rig.Dir("full.wav"));
    rig.F().RefreshSlots();
    ASSERT_EQ(rig.Rows(), 32);
    rig.Prompts->Confirm = true;
    rig.Prompts->Answer = rig.Dir("other.wav");
    rig.F().Action("OpenFileAction")->trigger();
    EXPECT_EQ(rig.Prompts->Messages, std::vector<std::string>{"No more free slots!"});
    EXPECT_EQ(rig.Prompts->MessageKinds, std::vector<TMessageKind>{TMessageKind::mkError});
    EXPECT_TRUE(rig.Prompts->LastRequest.Filter.empty()) << "no file was asked for";
    EXPECT_EQ(rig.Rows(), 32);
    for (int i = 0; i < rig.Slots().Count(); ++i) EXPECT_EQ(rig.Slots().Items(i)->FileName(), rig.Dir("full.wav"));
}

TEST(BrevantForm, ASlotWhoseFileWasDeletedLeavesTheListAndKeepsItsSettings) {
    TBrevantFormRig rig;
    WriteSine(rig.Dir("a.wav"), 2000);
    WriteSine(rig.Dir("b.wav"), 2000);
    rig.Open(rig.Dir("a.wav"));
    rig.Open(rig.Dir("b.wav"));
    rig.Slots().Items(0)->SetScaleFactor(3);
    const std::string name = rig.Slots().Items(0)->Name();
    ASSERT_EQ(rig.Rows(), 2);
    fs::remove(rig.Dir("a.wav"));
    rig.F().RefreshSlots();
    ASSERT_EQ(rig.Rows(), 1);
    EXPECT_EQ(rig.F().SlotSelectionList().topLevelItem(0)->text(2).toStdString(), rig.Dir("b.wav"));
    EXPECT_EQ(rig.F().SlotSelectionList().topLevelItem(0)->text(0).toStdString(), "1");
    EXPECT_FALSE(rig.Slots().Items(0)->HasValidData());
    EXPECT_TRUE(rig.Slots().Items(1)->HasValidData());
    EXPECT_EQ(rig.Slots().Items(0)->Name(), name);
    EXPECT_EQ(rig.Slots().Items(0)->ScaleFactor(), 3);
    EXPECT_EQ(rig.Slots().CurrentSlotIndex(), 1);
    // The slot went into its live reader: the reader is empty and the slot names no file.
    EXPECT_EQ(rig.Slots().Items(0)->FileName(), "");
    EXPECT_EQ(rig.F().Processing().SignalReadList().Items(0)->FileName(), "");
    EXPECT_EQ(rig.F().Processing().SignalReadList().Items(0)->Length(), 0);
    EXPECT_EQ(rig.F().FirstFreeSlot(), 0);
}

TEST(BrevantForm, EditingTheCurrentAnalyserCopiesItsSettingsToTheOtherSelectedSlots) {
    TBrevantFormRig rig;
    for (const char* f : {"s0.wav", "s1.wav", "s2.wav", "s3.wav"}) {
        WriteSine(rig.Dir(f), 4096);
        rig.Open(rig.Dir(f));
    }
    rig.F().SetActiveDisplay(rdSpectrum);
    rig.SelectRows({0, 1, 2});
    ASSERT_EQ(rig.Slots().CurrentSlotIndex(), 0);
    TSpectrumAnalyzerList& live = rig.F().Processing().SpectrumAnalyzerList();
    live.Items(0)->SetWindow(wtBlackman);
    live.Items(0)->SetZeroPadding(8);
    live.Items(0)->ParamUpdate(nullptr);
    for (int s : {1, 2}) {
        EXPECT_EQ(live.Items(s)->Window(), wtBlackman) << s;
        EXPECT_EQ(live.Items(s)->ZeroPadding(), 8) << s;
    }
    EXPECT_NE(live.Items(3)->Window(), wtBlackman) << "a slot outside the selection keeps its settings";
    EXPECT_NE(live.Items(3)->ZeroPadding(), 8);
}

TEST(BrevantForm, LeavingTheGeneratorDisplayStopsItsPlayback) {
    TBrevantFormRig rig;
    rig.F().SetActiveDisplay(rdSignalGenerator);
    rig.F().SignalGeneratorForm().StartPlayback();
    ASSERT_TRUE(rig.F().SignalGeneratorForm().Playing());
    rig.F().SetActiveDisplay(rdSpectrum);
    EXPECT_FALSE(rig.F().SignalGeneratorForm().Playing());
    EXPECT_EQ(rig.F().windowTitle().toStdString(), "Wavemire - Brevant (64) - Frequency analysis");
}

// A stereo file of 60000 frames at 30 kHz: every position in seconds has more digits than
// the status bar shows.
TEST(BrevantForm, StatusBarTexts) {
    TBrevantFormRig rig;
    const std::string file = rig.Dir("stereo.wav");
    WriteWav(file, {std::vector<double>(60000, 0.1), std::vector<double>(60000, -0.1)}, 30000);
    rig.Open(file);
    rig.F().SetActiveDisplay(rdSignal);
    const TSignalRead& live = *rig.F().Processing().SignalReadList().Items(0);
    EXPECT_EQ(rig.Status(0), live.FormatDescription());
    EXPECT_FALSE(rig.Status(0).empty());
    struct TCase {
        int64_t Sample;
        const char* Text;
    };
    const TCase moves[] = {
        {0, "Position = 0[s], 0[sample], Window = 0.06826667[s], 2048[samples]"},
        {1, "Position = 0.00003333333[s], 1[sample], Window = 0.06826667[s], 2048[samples]"},
        {10000, "Position = 0.3333333[s], 10000[sample], Window = 0.06826667[s], 2048[samples]"},
    };
    for (const TCase& c : moves) {
        rig.F().Navigation().MoveToSample(c.Sample, 0, true);
        EXPECT_EQ(rig.Status(1), c.Text) << c.Sample;
    }
    // The averaged display selects: the whole file, then 10000 .. 40000. Frames of 512
    // samples start every 256 samples while a start lies inside the selection (the last
    // one zero-padded): 60000 / 256 and 30000 / 256, rounded up.
    rig.F().SetActiveDisplay(rdAveragedSpectrum);
    ASSERT_EQ(rig.F().NavigationMode(), nmAverageSelection);
    EXPECT_EQ(rig.Status(1), "Selected = 2[s], Frames = 235, Overlapp = 50[%], Window = 0.01706667[s], 512[samples]");
    rig.Slots().Items(0)->SetSelectionStart(10000);
    rig.Slots().Items(0)->SetSelectionStop(40000);
    rig.F().UpdateStatusBar();
    EXPECT_EQ(rig.Status(1), "Selected = 1[s], Frames = 118, Overlapp = 50[%], Window = 0.01706667[s], 512[samples]");
    // The frame count is a number like the others: from eight digits on it goes to the
    // exponent form (12,500,000 frames of 256 samples past the start).
    rig.Slots().Items(0)->SetSelectionStop(10000 + int64_t(256) * 12500000);
    rig.F().UpdateStatusBar();
    EXPECT_EQ(rig.Status(1),
              "Selected = 106666.7[s], Frames = 1.25E7, Overlapp = 50[%], Window = 0.01706667[s], 512[samples]");
}

TEST(BrevantForm, OverviewProgressTexts) {
    TBrevantFormRig rig;
    TRixPositionPanel& panel = rig.F().ProgressPanel();
    rig.F().OverviewProgress(nullptr, peInit);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.Caption().toStdString(), "Creating peak file 0%");
    EXPECT_EQ(panel.SliderMax(), 100);
    rig.F().OverviewProgress(nullptr, peCleanUp);
    EXPECT_FALSE(panel.isVisible());
}

TEST(BrevantForm, DeleteFileRemovesTheSelectedFilesAndTheOverviewsOnly) {
    for (const bool yes : {false, true}) {
        TBrevantFormRig rig;
        for (const char* f : {"keep.wav", "gone1.wav", "gone2.wav"}) WriteSine(rig.Dir(f), 3000);
        rig.Open(rig.Dir("keep.wav"));
        rig.Open(rig.Dir("gone1.wav"));
        rig.Open(rig.Dir("gone2.wav"));
        const std::vector<std::string> others = {rig.Repository() + "notes.txt", rig.Repository() + "old.dat",
                                                 rig.Dir("keep.wav.peak.txt")};
        for (const std::string& f : others) std::ofstream(f) << "x";
        std::vector<std::string> overviews;
        for (const fs::directory_entry& e : fs::directory_iterator(rig.Repository()))
            if (e.path().filename().string().find(".peak") != std::string::npos) overviews.push_back(e.path());
        ASSERT_FALSE(overviews.empty());
        rig.SelectRows({1, 2});
        rig.Prompts->Confirms = {yes};
        rig.F().Action("FileDeleteAction")->trigger();
        EXPECT_EQ(rig.Prompts->Questions, std::vector<std::string>{"Are you sure you want to delete selected files?"});
        EXPECT_TRUE(fs::exists(rig.Dir("keep.wav")));
        for (const char* f : {"gone1.wav", "gone2.wav"}) EXPECT_EQ(fs::exists(rig.Dir(f)), !yes) << f;
        for (const std::string& f : overviews) EXPECT_EQ(fs::exists(f), !yes) << f;
        for (const std::string& f : others) EXPECT_TRUE(fs::exists(f)) << f;
        EXPECT_EQ(rig.Rows(), yes ? 1 : 3);
        EXPECT_EQ(rig.Slots().Items(0)->FileName(), rig.Dir("keep.wav"));
    }
}

// The journey: a first start (which loads the build's defaults), a stereo file opened through
// the file selection dialog, its spectrum, the averaged and the cross spectrum; then settings
// a user changes, a close and a second start in the same process, which finds everything as
// it was left and writes the same file at its close.
TEST(BrevantJourney, StereoToneThroughTheAnalysesAndBackAfterARestart) {
    namespace journey = brevant_journey;
    TClearConfig clear;
    const TBuildDefaults defaults(TBrevantApp().DefaultsFileName());
    TBrevantFormRig rig;
    const std::string file = rig.Dir("journey.wav");
    journey::WriteStereoTone(file);

    rig.Prompts->Confirm = true;
    rig.Prompts->Answer = file;
    ASSERT_EQ(journey::OpenThroughDialog(rig.F(), file), 1);
    EXPECT_EQ(rig.F().SlotSelectionList().topLevelItem(0)->text(2).toStdString(), file);

    const TChartSeries* series = journey::ShowSpectrum(rig.F());
    EXPECT_EQ(rig.F().windowTitle().toStdString(), "Wavemire - Brevant (64) - Frequency analysis");
    ASSERT_TRUE(series && series->Count() > 0);
    journey::TPeak peak = journey::SeriesPeak(*series);
    EXPECT_NEAR(peak.Frequency, 1000, 1e-6);
    EXPECT_NEAR(peak.Amplitude, 0.5, 1e-3);
    rig.F().grab().save(BrevantPictureFolder() + "/brevant_main_window_spectrum.png");

    // Averaged over the whole file: 512-sample frames, half overlapped, on the worker.
    const TChartSeries* averaged = journey::ComputeAveraged(rig.F());
    EXPECT_EQ(rig.F().NavigationMode(), nmAverageSelection);
    ASSERT_TRUE(averaged && averaged->Count() > 0);
    peak = journey::SeriesPeak(*averaged);
    EXPECT_NEAR(peak.Frequency, 1000, 1e-6);
    EXPECT_NEAR(peak.Amplitude, 0.5, 1e-2);
    rig.F().grab().save(BrevantPictureFolder() + "/brevant_main_window_averaged.png");

    journey::TTransfer transfer;
    ASSERT_TRUE(journey::ComputeCross(rig.F(), transfer));
    EXPECT_NEAR(transfer.Frequency, 1000, 1e-6);
    EXPECT_NEAR(transfer.Magnitude, 0.5, 1e-3);
    EXPECT_NEAR(transfer.Phase, -2 * M_PI * 1000 * 3 / 32000, 1e-3);
    rig.F().grab().save(BrevantPictureFolder() + "/brevant_main_window_cross.png");

    // What a user changes: the slot's window and zero padding, and a chart's series. The
    // display is not part of the configuration: the window closes on the one a start shows.
    TSpectrumAnalyzer& live = *rig.F().Processing().SpectrumAnalyzerList().Items(0);
    live.SetWindow(wtBlackman);
    live.SetZeroPadding(4);
    rig.F().DualChartsForm().SwitchSeriesVisible(0, 3, false);
    rig.F().Action("DisplaySignalAction")->trigger();
    rig.F().close();
    const std::string saved = rig.F().ConfigFileName();
    ASSERT_TRUE(fs::exists(saved));
    const std::string firstClose = FileBytes(saved);
    // The orbital form's block ends the file; a start does not read it back.
    const auto orbitalBlock = [](TBrevantForm& Form) {
        TMemoryStream block;
        Form.OrbitalForm().Charts().SaveToStream(block);
        return static_cast<size_t>(block.Size());
    };
    const std::string firstReadBack = firstClose.substr(0, firstClose.size() - orbitalBlock(rig.F()));
    rig.Form.reset();
    rig.App.reset();

    TBrevantApp app;
    TBrevantForm again(app);
    again.show();
    TBrevantFormRig::WaitForOverviews(again);
    EXPECT_TRUE(rig.Prompts->Messages.empty()) << rig.Prompts->Messages.front();
    EXPECT_EQ(again.ConfigFileName(), saved);
    EXPECT_EQ(app.State().Slots().Items(0)->FileName(), file);
    ASSERT_EQ(again.SlotSelectionList().topLevelItemCount(), 1);
    const TSpectrumAnalyzer& restored = *again.Processing().SpectrumAnalyzerList().Items(0);
    EXPECT_EQ(restored.Window(), wtBlackman);
    EXPECT_EQ(restored.ZeroPadding(), 4);
    EXPECT_FALSE(again.DualChartsForm().Charts().GetVisible(3, 0));
    EXPECT_TRUE(again.DualChartsForm().Charts().GetVisible(2, 0));
    // The orbital form's flags are not read back: the restored slot is not on its chart.
    const TChartHandling& orbital = again.OrbitalForm().Charts();
    EXPECT_FALSE(orbital.SlotCount() > 0 && orbital.GetVisible(0, 0));
    // Closed untouched, the restarted window writes the bytes the first close wrote, up to
    // the orbital form's block, but for the analysers' counts of averaged spectra, which
    // the configuration stores as they stand: the first run averaged the tone, the second
    // has averaged nothing yet.
    again.close();
    const std::string secondClose = FileBytes(saved);
    std::string secondReadBack = secondClose.substr(0, secondClose.size() - orbitalBlock(again));
    const std::string count = std::string("\x0eStats.Averaged") + char(vaInt8);
    for (size_t at = firstReadBack.find(count); at != std::string::npos; at = firstReadBack.find(count, at + 1))
        if (secondReadBack.compare(at, count.size(), count) == 0) secondReadBack[at + count.size()] = firstReadBack[at + count.size()];
    ASSERT_EQ(secondReadBack.size(), firstReadBack.size());
    const auto differs = std::mismatch(firstReadBack.begin(), firstReadBack.end(), secondReadBack.begin());
    EXPECT_TRUE(secondReadBack == firstReadBack)
        << "the second close differs from the first at byte " << (differs.first - firstReadBack.begin());

    // The restored charts work as the first start's: each holds its "Marks" series and its
    // peak-holding scale of the left axis; a click marks the tone, and the scale takes the
    // axis to the spectrum again.
    again.show();
    TDualChChartsForm& dual = again.DualChartsForm();
    for (int c = 0; c < 6; ++c) {
        TCustomChart& chart = *dual.Charts().GetChart(c);
        std::vector<const TChartSeries*> marks;
        for (int i = 0; i < chart.SeriesCount(); ++i)
            if (dynamic_cast<const TPointSeries*>(chart.Series(i))) marks.push_back(chart.Series(i));
        ASSERT_EQ(marks.size(), 1u) << c;
        EXPECT_EQ(marks[0]->Title(), "Marks") << c;
        EXPECT_FALSE(marks[0]->ShowInLegend()) << c;
        int scales = 0;
        for (int i = 0; i < chart.ToolCount(); ++i)
            if (const auto* scale = dynamic_cast<const TAxisScaleTool*>(chart.Tools(i))) {
                ++scales;
                EXPECT_EQ(scale->AxisScaleMode(), amPeakHold) << c;
                EXPECT_EQ(scale->Axis(), &chart.LeftAxis()) << c;
            }
        EXPECT_EQ(scales, 1) << c;
    }
    ASSERT_NE(journey::ShowSpectrum(again), nullptr);
    TSpectrumChart& spectrum = dual.LeftSpectrumChart();
    TAxisScaleTool* scale = tool_lookups::FirstTool<TAxisScaleTool>(spectrum);
    ASSERT_NE(scale, nullptr);
    spectrum.LeftAxis().SetMinMax(0, 0.01);
    scale->Reset();
    (void)spectrum.Widget()->grab();
    EXPECT_GT(spectrum.LeftAxis().Maximum(), 0.5);
    dual.Bar(2).SpectrumMarkAction->trigger();
    TSpectrumMarkTool* marker = tool_lookups::FirstTool<TSpectrumMarkTool>(spectrum);
    ASSERT_TRUE(marker && marker->CursorActive());
    ASSERT_NE(marker->MarkSeries(), nullptr);
    const QRect plot = spectrum.ChartRect();
    const QPoint tone(spectrum.BottomAxis().CalcPosValue(1000), plot.top() + plot.height() / 2);
    QTest::mouseMove(spectrum.Widget(), tone + QPoint(1, 0));
    QTest::mouseMove(spectrum.Widget(), tone);
    QTest::mouseClick(spectrum.Widget(), Qt::LeftButton, Qt::NoModifier, tone);
    ASSERT_GT(marker->MarkSeries()->Count(), 0);
    EXPECT_NEAR(marker->MarkSeries()->XValues()[0], 1000, 0.5);
    again.grab().save(BrevantPictureFolder() + "/brevant_main_window_restarted.png");

    // Saved again, the restored state writes what it read.
    const std::string second = rig.Dir("second.sav"), third = rig.Dir("third.sav");
    again.SaveConfiguration(second);
    ASSERT_TRUE(again.LoadConfiguration(second));
    again.SaveConfiguration(third);
    EXPECT_TRUE(FileBytes(second) == FileBytes(third)) << "a save after a load differs from the file loaded";
}

}  // namespace test_brevant_form
}  // namespace

namespace {
namespace test_brevant_form {

TEST(BrevantForm, SeriesActionsSwitchTheSelectedSlotsOnTheDisplaysCharts) {
    TBrevantFormRig rig;
    for (const char* f : {"v0.wav", "v1.wav", "v2.wav"}) {
        WriteSine(rig.Dir(f), 4000);
        rig.Open(rig.Dir(f));
    }
    struct TCase {
        TDataDisplay Display;
        int Upper, Lower;
    };
    const TCase cases[] = {{rdSignal, 0, 1}, {rdSpectrum, 2, 3}, {rdSignalSpectrum, 4, 5}};
    for (const TCase& c : cases) {
        rig.F().SetActiveDisplay(c.Display);
        rig.SelectRows({0, 2});
        const TChartHandling& charts = rig.F().DualChartsForm().Charts();
        for (int chart = 0; chart < 6; ++chart)
            for (int s = 0; s < 3; ++s) ASSERT_TRUE(charts.GetVisible(chart, s));
        // Each click flips the check mark and the selected slots get it on the display's
        // upper chart only; a double click in the list flips both actions.
        QAction* top = rig.F().Action("TopChartSeriesAction");
        QAction* bottom = rig.F().Action("BottomChartSeriesAction");
        for (int click = 0; click < 2; ++click) {
            const bool before = top->isChecked();
            top->trigger();
            ASSERT_NE(top->isChecked(), before);
            for (int chart = 0; chart < 6; ++chart)
                for (int s = 0; s < 3; ++s) {
                    const bool expected = chart == c.Upper && s != 1 ? top->isChecked() : true;
                    EXPECT_EQ(charts.GetVisible(chart, s), expected) << c.Display << " chart " << chart << " slot " << s;
                }
        }
        const bool upperBefore = top->isChecked(), lowerBefore = bottom->isChecked();
        emit rig.F().SlotSelectionList().itemDoubleClicked(rig.F().SlotSelectionList().topLevelItem(0), 0);
        EXPECT_EQ(charts.GetVisible(c.Upper, 0), !upperBefore);
        EXPECT_EQ(charts.GetVisible(c.Lower, 0), !lowerBefore);
        EXPECT_TRUE(charts.GetVisible(c.Upper, 1));
        for (int s = 0; s < 3; ++s)
            for (int chart : {c.Upper, c.Lower}) rig.F().DualChartsForm().SwitchSeriesVisible(s, chart, true);
    }
}

}  // namespace test_brevant_form
}  // namespace

namespace {
namespace test_brevant_form {

// Compute on the spectrogram display: the window-parameters dialog, then the worker for
// the current slot, whose result the display form draws when the worker reports it.
TEST(BrevantJourney, SpectrogramComputesForTheCurrentSlot) {
    TBrevantFormRig rig;
    WriteSine(rig.Dir("sg.wav"), 16000, 8000);
    rig.Open(rig.Dir("sg.wav"));
    rig.F().Action("SpectrogramAction")->trigger();
    EXPECT_EQ(rig.F().NavigationMode(), nmAverageSelection);
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            if (auto* ok = dialog->findChild<QPushButton*>("OkButton")) ok->click();
    });
    rig.F().Action("NavAverageSpectrumAction")->trigger();
    ASSERT_TRUE(WaitFor([&] { return !rig.F().SpectrogramProcessing().Running(); }));
    QTest::qWait(20);
    EXPECT_GT(rig.F().SpectrogramProcessing().SpectrogramList().Items(0)->Count(), 1);
    EXPECT_TRUE(rig.Prompts->Messages.empty()) << rig.Prompts->Messages.front();
    rig.F().grab().save(BrevantPictureFolder() + "/brevant_main_window_spectrogram.png");
}

// The surface display chosen before anything was computed: "Compute" fills the surface with
// the colour box over the new spectrogram.
TEST(BrevantJourney, TheSurfaceShowsTheSpectrogramComputedOnIt) {
    TBrevantFormRig rig;
    WriteSine(rig.Dir("sg.wav"), 16000, 8000);
    rig.Open(rig.Dir("sg.wav"));
    rig.F().Action("SpectrogramSurfaceAction")->trigger();
    const TPlot3D& plot = rig.F().SpectrogramChartsForm().Plot3D();
    EXPECT_EQ(plot.GridCols(), 0);
    brevant_journey::ConfirmNextDialog();
    rig.F().Action("NavAverageSpectrumAction")->trigger();
    ASSERT_TRUE(WaitFor([&] { return !rig.F().SpectrogramProcessing().Running(); }));
    QTest::qWait(20);
    EXPECT_GT(plot.GridCols(), 1);
    EXPECT_GT(plot.GridRows(), 1);
    EXPECT_TRUE(rig.Prompts->Messages.empty()) << rig.Prompts->Messages.front();
    rig.F().grab().save(BrevantPictureFolder() + "/brevant_surface_computed_on_it.png");
}

// What the display forms get for a slot: each display's own analysis for the types it
// serves, and nil for everything else, whatever the caller's variable held before.
TEST(BrevantForm, GetDataAnswersEachDisplaysAnalysisAndNilOtherwise) {
    TBrevantFormRig rig;
    WriteSine(rig.Dir("d.wav"), 4000);
    rig.Open(rig.Dir("d.wav"));
    TProcessing& hub = rig.F().Processing();
    TAnalysis* const demux = hub.SignalDemuxList().Items(0);
    TAnalysis* const live = hub.SpectrumAnalyzerList().Items(0);
    TAnalysis* const averaged = hub.AveragedSpectrumList().Items(0);
    TAnalysis* const cross = hub.CrossSpectrumList().Items(0);
    struct TCase {
        TDataDisplay Display;
        int Slot;
        TSignalDataType Type;
        TAnalysis* Expected;
    };
    const TCase cases[] = {
        {rdSignal, 0, sdtSignal, demux},          {rdSpectrum, 0, sdtSpectrum, live},
        {rdSignalSpectrum, 0, sdtSignal, demux},  {rdSignal, -1, sdtSignal, nullptr},
        {rdAveragedSpectrum, 0, sdtSpectrum, averaged}, {rdAveragedSpectrum, 0, sdtSignal, nullptr},
        {rdCrossSpectral, 0, sdtSpectrum, cross}, {rdCrossSpectral, 0, sdtSignal, nullptr},
        {rdSpectrogram, 0, sdtSpectrum, nullptr}, {rdOrbital, 0, sdtSignal, nullptr},
        {rdSignal, 99, sdtSignal, nullptr},
    };
    for (const TCase& c : cases) {
        rig.F().SetActiveDisplay(c.Display);
        TAnalysis* dst = demux == c.Expected ? live : demux;  // something else than the answer
        rig.F().OnGetData(c.Slot, dst, c.Type);
        EXPECT_EQ(dst, c.Expected) << "display " << int(c.Display) << ", slot " << c.Slot << ", type " << int(c.Type);
    }
}

}  // namespace test_brevant_form
}  // namespace

