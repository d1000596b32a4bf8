// What a main window must hold at any size for a user to read it, checked through the
// widgets' geometry and the charts' own layout (after the window was painted): one display
// panel in the display area; status panels side by side inside the status bar; and every
// chart shown with a plot of some size, two labels or more on each scale, its axis labels
// apart from each other, from the other axes' labels and from the title, and inside the
// chart; and every tool bar showing all its items, none of them behind its extension button.
#pragma once

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QMainWindow>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <string>
#include <vector>

#include "visual/chart/chart.h"
#include "visual/controls/flow_tool_bar.h"
#include "visual/controls/status_panel.h"

namespace window_checks {

// The charts a person sees in Window.
inline std::vector<TChart*> ShownCharts(QWidget& Window) {
    std::vector<TChart*> charts;
    for (QWidget* w : Window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&Window) || w->width() <= 0 || w->height() <= 0) continue;
        TChart* c = TChart::FromWidget(w);
        if (c && c->Widget() == w) charts.push_back(c);
    }
    return charts;
}

// The axes a chart draws: left and bottom always, the others while a series is on them.
inline std::vector<TChartAxis*> DrawnAxes(TChart& Chart) {
    std::vector<TChartAxis*> axes;
    for (int i = 0; i < Chart.AxisCount(); ++i) {
        TChartAxis* a = Chart.AxisByIndex(i);
        if (!a || !a->Visible() || a->Kind() == akDepth) continue;
        bool used = a->Kind() == akLeft || a->Kind() == akBottom;
        for (int s = 0; s < Chart.SeriesCount(); ++s)
            used = used || Chart.Series(s)->GetHorizAxis() == a || Chart.Series(s)->GetVertAxis() == a;
        if (used) axes.push_back(a);
    }
    return axes;
}

inline std::string Describe(const TAxisLabel& L) {
    return "\"" + L.Text.toStdString() + "\" at " + std::to_string(L.Rect.x()) + "," + std::to_string(L.Rect.y()) +
           " " + std::to_string(L.Rect.width()) + "x" + std::to_string(L.Rect.height());
}

// Every shown chart's plot is at least MinPlotWidth wide and MinPlotHeight high (along its
// scales), each scale shows two labels at least, and the labels read.
inline void ExpectChartsReadable(QWidget& Window, int MinPlotWidth, int MinPlotHeight) {
    const std::vector<TChart*> charts = ShownCharts(Window);
    EXPECT_FALSE(charts.empty());
    const QFontMetrics fm(TCustomChart::TextFont());
    for (TChart* chart : charts) {
        SCOPED_TRACE("chart " + chart->Name() + " \"" + chart->Title().Text() + "\"");
        // A colour scale is a bar along its one axis: only the directions of the chart's
        // scales need the room.
        const std::vector<TChartAxis*> axes = DrawnAxes(*chart);
        bool horizontal = false, vertical = false;
        for (const TChartAxis* a : axes) (a->Horizontal() ? horizontal : vertical) = true;
        const QRect plot = chart->ChartRect();
        if (horizontal) {
            EXPECT_GE(plot.width(), MinPlotWidth);
        }
        if (vertical) {
            EXPECT_GE(plot.height(), MinPlotHeight);
        }
        const QRect bounds(0, 0, chart->Width(), chart->Height());
        // The title's row at the top, as the chart lays it out.
        const bool titled = chart->Title().Visible() && !chart->Title().Text().empty();
        const QRect title = titled ? QRect(0, 4, chart->Width(), fm.height()) : QRect();
        std::vector<TAxisLabel> placed;
        for (TChartAxis* axis : axes) {
            // A scale reads from two numbers at least.
            if (axis->LabelsVisible() && axis->LabelStyle() != talNone) {
                EXPECT_GE(axis->LabelLayout().Labels.size(), 2u) << "axis " << chart->AxisIndex(axis);
            }
            for (const TAxisLabel& label : axis->LabelLayout().Labels) {
                EXPECT_TRUE(bounds.contains(label.Rect)) << Describe(label) << " leaves the chart";
                EXPECT_FALSE(label.Rect.intersects(title)) << Describe(label) << " covers the title";
                for (const TAxisLabel& other : placed)
                    EXPECT_FALSE(label.Rect.intersects(other.Rect)) << Describe(label) << " covers " << Describe(other);
            }
            placed.insert(placed.end(), axis->LabelLayout().Labels.begin(), axis->LabelLayout().Labels.end());
        }
    }
}

// The display area holds one shown panel: the active display's.
inline void ExpectOneDisplayPanel(QWidget& Area) {
    int shown = 0;
    for (QObject* child : Area.children())
        if (auto* w = qobject_cast<QWidget*>(child); w && w->isVisibleTo(&Area)) ++shown;
    EXPECT_EQ(shown, 1) << "panels shown in the display area";
}

// The status panels stand side by side within the status bar, none drawn over another.
inline void ExpectStatusPanelsApart(QMainWindow& Window) {
    QStatusBar* bar = Window.statusBar();
    std::vector<QRect> panels;
    for (QObject* child : bar->children())
        if (auto* p = dynamic_cast<TStatusPanel*>(child); p && p->isVisibleTo(bar)) panels.push_back(p->geometry());
    EXPECT_EQ(panels.size(), 3u);
    for (size_t i = 0; i < panels.size(); ++i) {
        EXPECT_TRUE(QRect(QPoint(0, 0), bar->size()).contains(panels[i])) << "status panel " << i << " leaves the bar";
        for (size_t k = 0; k < i; ++k) EXPECT_FALSE(panels[i].intersects(panels[k])) << "status panels " << k << ", " << i;
    }
}

// Every tool bar a person sees in Window shows each of its visible items whole: none is left to
// the bar's extension menu (whose button stays hidden), and a bar that takes more rows where
// one is too narrow holds all of them within its bounds.
inline void ExpectToolBarsWhole(QWidget& Window) {
    for (QToolBar* bar : Window.findChildren<QToolBar*>()) {
        if (!bar->isVisibleTo(&Window)) continue;
        SCOPED_TRACE("tool bar " + bar->objectName().toStdString());
        for (QToolButton* b : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
            if (b->objectName() == "qt_toolbar_ext_button") {
                EXPECT_FALSE(b->isVisibleTo(bar)) << "extension button shown";
            }
        auto* flow = dynamic_cast<TFlowToolBar*>(bar);
        if (flow) {
            EXPECT_FALSE(flow->UnfoldButton().isVisibleTo(bar)) << "items folded away";
        }
        for (QAction* a : bar->actions()) {
            if (!a->isVisible() || a->isSeparator()) continue;
            QWidget* w = flow ? flow->ItemWidget(a) : bar->widgetForAction(a);
            const std::string item = "\"" + a->text().toStdString() + "\" (" + a->objectName().toStdString() + ")";
            EXPECT_TRUE(w && w->isVisibleTo(bar)) << item << " hidden";
            if (w) {
                EXPECT_TRUE(bar->rect().contains(w->geometry())) << item << " cut";
            }
        }
    }
}

}  // namespace window_checks
