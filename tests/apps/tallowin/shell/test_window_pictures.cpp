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
#include "visual/chart/chart.h"
#include "tests/apps/tallowin/shell/shell_test_support.h"
#include "tests/visual/controls/window_layout_checks.h"
#include "visual/common/window_placement.h"
#include "visual/controls/status_panel.h"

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

// Every one-line text Window shows fits its label. The status panels keep their set widths
// (200, 400 and 100 pixels): a longer text ends in "..." there, whole in the tool tip.
void ExpectLabelsWhole(QWidget& Window) {
    for (QLabel* label : Window.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&Window) || label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText)
            continue;
        if (auto* panel = dynamic_cast<TStatusPanel*>(label)) {
            EXPECT_EQ(panel->width(), panel->PanelWidth()) << "\"" << label->text().toStdString() << "\"";
            continue;
        }
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
            << "\"" << label->text().toStdString() << "\" cut";
    }
}

// Every display the recorder's menus offer, and the energy stream on the first; the main ones
// on every screen, the others on the smaller screen, where room is least. A side chart beside
// a map (the analysers' frequency spectrum) is narrower than the first start's plots, with
// room for its scale all the same.
struct TFirstStartCase {
    const char* Name;
    TDataDisplay Display;
    bool Energy;
    bool EveryScreen;
    int PlotWidth;
};
constexpr int SideChartPlotWidth = 240;
const TFirstStartCase EveryDisplay[] = {
    {"signal", rdSignal, false, true, FirstStartPlotWidth},
    {"spectrum", rdSpectrum, false, true, FirstStartPlotWidth},
    {"signal_spectrum", rdSignalSpectrum, false, false, FirstStartPlotWidth},
    {"spectrogram", rdSpectrogram, false, true, FirstStartPlotWidth},
    {"spectrogram_analyzer", rdSpectrogram2, false, false, SideChartPlotWidth},
    {"spectrogram_surface", rdSpectrogramSurface, false, false, FirstStartPlotWidth},
    {"orbital", rdOrbital, false, false, FirstStartPlotWidth},
    {"cross_spectrum", rdCrossSpectral, false, false, FirstStartPlotWidth},
    {"bicoherence", rdBicoherence, false, true, FirstStartPlotWidth},
    {"bicoherence_analysis", rdBicoherence2, false, false, SideChartPlotWidth},
    {"bicoherence_surface", rdBicoherenceSurface, false, false, FirstStartPlotWidth},
    {"energy", rdSignal, true, true, FirstStartPlotWidth},
};

// Every bar and chart a person sees in Window, and every panel of its display area, has room
// on both sides: none squeezed to nothing by its neighbours.
void ExpectNothingCollapsed(QWidget& Window, QWidget& Area) {
    for (QWidget* w : Window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&Window)) continue;
        const bool panel = qobject_cast<QToolBar*>(w) || TChart::FromWidget(w) || w->parentWidget() == &Area;
        if (!panel) continue;
        EXPECT_TRUE(w->width() > 0 && w->height() > 0)
            << w->metaObject()->className() << " \"" << w->objectName().toStdString() << "\" is " << w->width() << "x"
            << w->height();
    }
}

// A first start (no settings) on the screens users have, during a recording: the window at
// the size the start-up gives it there shows each display whole (its bars and charts with
// room), every tool bar item and every text whole.
TEST(RecorderWindowPictures, FirstStartOnCommonScreens) {
    const QString pictures = QDir::homePath() + "/pictures";
    QDir().mkpath(pictures);
    const TWindowSize Screens[] = {{1280, 1024}, {1920, 1080}};
    for (const TWindowSize& screen : Screens) {
        TShellRig rig;
        rig.Launch();
        const QRect placed =
            FirstStartPlacement(QRect(0, 0, screen.Width, screen.Height), rig.Form().FirstStartLeastSize());
        rig.Form().resize(placed.size());
        TRecorderDisplays& d = rig.Form().Displays();
        rig.Form().SetFirstRun(false);
        rig.Form().StartActionExecute();
        ASSERT_TRUE(rig.Form().Recording());
        for (const TFirstStartCase& c : EveryDisplay) {
            if (!c.EveryScreen && &screen != &Screens[0]) continue;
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
            QWidget& area = *rig.Form().findChild<QWidget*>("DisplayPanel");
            window_checks::ExpectOneDisplayPanel(area);
            ExpectNothingCollapsed(rig.Form(), area);
            window_checks::ExpectStatusPanelsApart(rig.Form());
            window_checks::ExpectChartsReadable(rig.Form(), c.PlotWidth, FirstStartPlotHeight);
            ExpectToolBarsWhole(rig.Form());
            ExpectLabelsWhole(rig.Form());
        }
        rig.Form().StopActionExecute();
    }
}

}  // namespace test_window_pictures
}  // namespace
