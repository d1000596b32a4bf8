// The main window at the sizes users run it at, on each of its main displays, with a stereo
// file in a slot: pictures of every combination, and the charts' own layout checked.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <string>

#include "apps/brevant/tour/journey.h"
#include "tests/apps/brevant/brevant_form_rig.h"
#include "tests/visual/controls/window_layout_checks.h"
#include "visual/displays/spectrogram_processing.h"

namespace {
namespace test_window_pictures {

struct TWindowSize {
    int Width, Height;
    // Whether every tool bar shows all its items at this size: from the least first-start
    // size on.
    bool ToolBarsWhole;
};
// The least size a first start gives, and the sizes a first start gives on screens of
// 1280 x 1024 and 1920 x 1080 (four fifths of each).
const TWindowSize WindowSizes[] = {{640, 480, false},
                                   {TBrevantForm::FirstStartSize.width(), TBrevantForm::FirstStartSize.height(), true},
                                   {1024, 819, true},
                                   {1536, 864, true},
                                   {1920, 1080, true}};

struct TDisplayCase {
    const char* Name;
    const char* Action;
    bool Compute;
    // Whether the display is checked in a window smaller than a first start's.
    bool Small;
};
const TDisplayCase Displays[] = {
    {"signal", "DisplaySignalAction", false, true},
    {"spectrum", "DisplaySpectrumAction", false, true},
    {"signal_spectrum", "DisplaySignalAndFrequencyAction", false, true},
    {"averaged", "AveragedSpectrumAction", true, true},
    {"cross", "CrossSpectralAction", true, true},
    {"spectrogram", "SpectrogramAction", true, true},
    {"spectrogram_analysis", "SpectrogramAnalysisAction", true, false},
    {"spectrogram_surface", "SpectrogramSurfaceAction", true, false},
    {"orbital", "OrbitalAnalysisAction", false, true},
    {"filter", "PlainAndSimpleDFAction", false, false},
    {"generator", "SignalGeneratorAnaAction", false, false},
};

// The least plot a chart keeps at the smallest size: room for a few labels along each axis.
constexpr int MinPlotWidth = 100, MinPlotHeight = 40;

// The layouts settle in a few rounds (a tool bar that takes another row asks its parent to
// lay out again): every round's requests are handled before the pictures are taken.
void Settle() {
    for (int round = 0; round < 10; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
    QTest::qWait(30);
}

TEST(BrevantWindowPictures, EveryDisplayAtEverySize) {
    TBrevantFormRig rig;
    const std::string file = rig.Dir("pictures.wav");
    brevant_journey::WriteStereoTone(file);
    rig.Open(file);
    for (const TDisplayCase& d : Displays) {
        rig.F().Action(d.Action)->trigger();
        if (d.Compute) {
            brevant_journey::ConfirmNextDialog();
            rig.F().Action("NavAverageSpectrumAction")->trigger();
            ASSERT_TRUE(WaitFor([&] {
                return !rig.F().Processing().AverageRunning() && !rig.F().Processing().CrossSpectrumRunning() &&
                       !rig.F().SpectrogramProcessing().Running();
            }));
        }
        for (const TWindowSize& s : WindowSizes) {
            if (!s.ToolBarsWhole && !d.Small) continue;
            rig.F().resize(s.Width, s.Height);
            Settle();
            const QString name = QString("%1/brevant_%2_%3x%4.png")
                                     .arg(BrevantPictureFolder())
                                     .arg(d.Name)
                                     .arg(s.Width)
                                     .arg(s.Height);
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(rig.F().grab().save(name));
            window_checks::ExpectOneDisplayPanel(rig.F().DisplayArea());
            window_checks::ExpectStatusPanelsApart(rig.F());
            window_checks::ExpectChartsReadable(rig.F(), MinPlotWidth, MinPlotHeight);
            if (s.ToolBarsWhole) window_checks::ExpectToolBarsWhole(rig.F());
        }
    }
}

// A first start (no stored values, the build's defaults) on screens of 1280 x 1024 and
// 1920 x 1080: the window as the start sizes it, on every display, with every tool bar item
// and every chart label shown.
TEST(BrevantWindowPictures, AFirstStartOnCommonScreens) {
    const QSize screens[] = {{1280, 1024}, {1920, 1080}};
    for (const QSize screen : screens) {
        TClearConfig clear;
        TPromptsScope prompts;
        TBrevantApp app;
        const TBuildDefaults build(app.DefaultsFileName());
        TBrevantForm form(app);
        EXPECT_TRUE(prompts->Messages.empty()) << prompts->Messages.front();
        const QRect start = TBrevantForm::FirstStartGeometry(QRect(QPoint(0, 0), screen));
        form.resize(start.size());
        form.show();
        for (const TDisplayCase& d : Displays) {
            form.Action(d.Action)->trigger();
            Settle();
            const QString name = QString("%1/brevant_first_start_%2x%3_%4.png")
                                     .arg(BrevantPictureFolder())
                                     .arg(screen.width())
                                     .arg(screen.height())
                                     .arg(d.Name);
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(form.grab().save(name));
            window_checks::ExpectOneDisplayPanel(form.DisplayArea());
            window_checks::ExpectStatusPanelsApart(form);
            window_checks::ExpectChartsReadable(form, MinPlotWidth, MinPlotHeight);
            window_checks::ExpectToolBarsWhole(form);
        }
    }
}

}  // namespace test_window_pictures
}  // namespace
