// The recorder's main window at the sizes users run it at, on each of its main displays
// during a recording: pictures of every combination, and the charts' own layout checked.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>

#include "apps/tallowin/shell/recorder_displays.h"
#include "tests/apps/tallowin/shell/shell_test_support.h"
#include "tests/visual/controls/window_layout_checks.h"

namespace {
namespace test_window_pictures {

struct TWindowSize {
    int Width, Height;
};
constexpr TWindowSize WindowSizes[] = {{640, 480}, {1024, 768}, {1920, 1080}};

// The least plot a chart keeps at the smallest size: room for a few labels along each axis.
constexpr int MinPlotWidth = 100, MinPlotHeight = 40;

struct TDisplayCase {
    const char* Name;
    TDataDisplay Display;
    bool Energy;
};
const TDisplayCase Displays[] = {
    {"signal", rdSignal, false},       {"spectrum", rdSpectrum, false},     {"spectrogram", rdSpectrogram, false},
    {"bicoherence", rdBicoherence, false}, {"energy", rdSignal, true},
};

TEST(RecorderWindowPictures, EveryDisplayAtEverySize) {
    TShellRig rig;
    rig.Launch();
    TRecorderDisplays& d = rig.Form().Displays();
    rig.Form().SetFirstRun(false);
    rig.Form().StartActionExecute();
    ASSERT_TRUE(rig.Form().Recording());
    const QString pictures = QDir::homePath() + "/pictures";
    QDir().mkpath(pictures);
    for (const TDisplayCase& c : Displays) {
        (c.Energy ? d.SignalEnergyAction() : d.RawSignalAction())->trigger();
        d.DisplayAction(c.Display)->trigger();
        audio_test::Spin(1500);
        for (const TWindowSize& s : WindowSizes) {
            rig.Form().resize(s.Width, s.Height);
            audio_test::Spin(300);
            const QString name = QString("%1/tallowin_%2_%3x%4.png").arg(pictures).arg(c.Name).arg(s.Width).arg(s.Height);
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(rig.Form().grab().save(name));
            window_checks::ExpectOneDisplayPanel(*rig.Form().findChild<QWidget*>("DisplayPanel"));
            window_checks::ExpectStatusPanelsApart(rig.Form());
            window_checks::ExpectChartsReadable(rig.Form(), MinPlotWidth, MinPlotHeight);
        }
    }
    rig.Form().StopActionExecute();
}

}  // namespace test_window_pictures
}  // namespace
