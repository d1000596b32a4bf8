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
};
constexpr TWindowSize WindowSizes[] = {{640, 480}, {1024, 768}, {1920, 1080}};

struct TDisplayCase {
    const char* Name;
    const char* Action;
    bool Compute;
};
const TDisplayCase Displays[] = {
    {"signal", "DisplaySignalAction", false},
    {"spectrum", "DisplaySpectrumAction", false},
    {"averaged", "AveragedSpectrumAction", true},
    {"cross", "CrossSpectralAction", true},
    {"spectrogram", "SpectrogramAction", true},
    {"orbital", "OrbitalAnalysisAction", false},
};

// The least plot a chart keeps at the smallest size: room for a few labels along each axis.
constexpr int MinPlotWidth = 100, MinPlotHeight = 40;

void Settle() { QTest::qWait(30); }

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
        }
    }
}

}  // namespace test_window_pictures
}  // namespace
