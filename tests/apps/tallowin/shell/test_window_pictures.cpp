// The recorder's main window at the sizes users run it at, on each of its main displays
// during a recording: pictures of every combination, and the charts' own layout checked;
// and the window of a first start on the screens users have, whole: every tool bar item
// shown and no text cut.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QToolBar>
#include <QToolButton>

#include "apps/tallowin/shell/recorder_displays.h"
#include "tests/apps/tallowin/shell/shell_test_support.h"
#include "tests/visual/controls/window_layout_checks.h"
#include "visual/common/window_placement.h"

namespace {
namespace test_window_pictures {

struct TWindowSize {
    int Width, Height;
};
constexpr TWindowSize WindowSizes[] = {{640, 480}, {1024, 768}, {1920, 1080}};

// The least plot a chart keeps at the smallest size: room for a few labels along each axis.
constexpr int MinPlotWidth = 100, MinPlotHeight = 40;
// What a chart's plot has at the size of a first start.
constexpr int FirstStartPlotWidth = 600, FirstStartPlotHeight = 150;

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

// Every visible item of the main window's own tool bars stands whole on its bar, none left
// to the bar's extension menu. (The display forms' chart bars are theirs to lay out.)
void ExpectToolBarsWhole(QMainWindow& Window) {
    for (QToolBar* bar : Window.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        if (!bar->isVisibleTo(&Window)) continue;
        SCOPED_TRACE("tool bar " + bar->objectName().toStdString());
        for (QToolButton* b : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            if (b->objectName() == "qt_toolbar_ext_button") {
                EXPECT_FALSE(b->isVisibleTo(bar)) << "extension button shown";
            }
        }
        for (QAction* a : bar->actions()) {
            if (!a->isVisible() || a->isSeparator()) continue;
            QWidget* w = bar->widgetForAction(a);
            EXPECT_TRUE(w && w->isVisibleTo(bar) && bar->rect().contains(w->geometry()))
                << "\"" << a->text().toStdString() << "\" not whole on the bar";
        }
    }
}

// Every one-line text Window shows (status panels included) fits its label.
void ExpectLabelsWhole(QWidget& Window) {
    for (QLabel* label : Window.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&Window) || label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText)
            continue;
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << "\"" << label->text().toStdString() << "\" cut";
    }
}

// A first start (no settings) on the screens users have, during a recording: the window at
// the size the start-up gives it there shows each display, its charts with room, every tool
// bar item and every text whole.
TEST(RecorderWindowPictures, FirstStartOnCommonScreens) {
    const QString pictures = QDir::homePath() + "/pictures";
    QDir().mkpath(pictures);
    for (const TWindowSize& screen : {TWindowSize{1280, 1024}, TWindowSize{1920, 1080}}) {
        TShellRig rig;
        rig.Launch();
        const QRect placed =
            FirstStartPlacement(QRect(0, 0, screen.Width, screen.Height), rig.Form().FirstStartLeastSize());
        rig.Form().resize(placed.size());
        TRecorderDisplays& d = rig.Form().Displays();
        rig.Form().SetFirstRun(false);
        rig.Form().StartActionExecute();
        ASSERT_TRUE(rig.Form().Recording());
        for (const TDisplayCase& c : Displays) {
            (c.Energy ? d.SignalEnergyAction() : d.RawSignalAction())->trigger();
            d.DisplayAction(c.Display)->trigger();
            // A block has been written: the recording's text holds every file's size.
            ASSERT_TRUE(audio_test::WaitUntil([&] { return rig.Form().StatusText().contains("Energy"); }));
            audio_test::Spin(1000);
            const QString name = QString("%1/tallowin_first_start_%2_%3x%4.png")
                                     .arg(pictures)
                                     .arg(c.Name)
                                     .arg(screen.Width)
                                     .arg(screen.Height);
            SCOPED_TRACE(name.toStdString());
            EXPECT_TRUE(rig.Form().grab().save(name));
            window_checks::ExpectOneDisplayPanel(*rig.Form().findChild<QWidget*>("DisplayPanel"));
            window_checks::ExpectStatusPanelsApart(rig.Form());
            window_checks::ExpectChartsReadable(rig.Form(), FirstStartPlotWidth, FirstStartPlotHeight);
            ExpectToolBarsWhole(rig.Form());
            ExpectLabelsWhole(rig.Form());
        }
        rig.Form().StopActionExecute();
    }
}

}  // namespace test_window_pictures
}  // namespace
