// What the mark tool tests share: a shown analysis chart with a line series for the marked
// component and a point series for the marks, the pointer driven through QTest at pixels
// computed through the chart's axes, and the points of a series.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QTest>
#include <QWidget>

#include "visual/chart/chart_series.h"
#include "visual/series/analysis_chart.h"

namespace mark_tool_test {

template <class TChartKind, class TTool>
struct TMarkChart {
    TChartKind Chart{nullptr};
    TFastLineSeries Line{nullptr};
    TPointSeries Marks{nullptr};
    TTool Tool{nullptr};

    TMarkChart() {
        Chart.Legend().SetVisible(false);
        Chart.SetAntialiasing(false);
        Line.SetName("Line");
        Marks.SetName("Marks");
        Line.SetParentChart(&Chart);
        Marks.SetParentChart(&Chart);
        Marks.Marks().SetVisible(true);
        Tool.SetSeries(&Line);
        Tool.SetMarkSeries(&Marks);
        Tool.SetParentChart(&Chart);
    }
    ~TMarkChart() {
        Tool.SetParentChart(nullptr);
        Marks.SetParentChart(nullptr);
        Line.SetParentChart(nullptr);
    }
    // Shows the widget at Width x Height and lays it out by one paint.
    void Show(int Width = 640, int Height = 400) {
        QWidget* w = Chart.Widget();
        w->resize(Width, Height);
        w->show();
        Paint();
    }
    void Paint() { (void)Chart.Widget()->grab(); }
    // The pixel of X on the bottom axis, in the middle of the plot's height, with the
    // pointer resting there. The axis shows the candidate marks' texts, whose room changes
    // the plot's width: the pointer is moved to X until the layout under it settles.
    QPoint At(double X) {
        QPoint p = Pixel(X);
        for (int i = 0; i < 3; ++i) {
            Move(p);
            Paint();
            if (Pixel(X) == p) break;
            p = Pixel(X);
        }
        return p;
    }
    QPoint Pixel(double X) {
        const QRect r = Chart.ChartRect();
        return QPoint(Chart.BottomAxis().CalcPosValue(X), r.top() + r.height() / 2);
    }
    // The pointer reaches P from elsewhere: a move to where the pointer already is (as
    // the last test left it) sends no event.
    void Move(QPoint P) {
        QTest::mouseMove(Chart.Widget(), P + QPoint(P.x() > 0 ? -1 : 1, 0));
        QTest::mouseMove(Chart.Widget(), P);
    }
    void Click(QPoint P, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
        Move(P);
        QTest::mouseClick(Chart.Widget(), Qt::LeftButton, Modifiers, P);
    }
    // What a window system delivers: a click, then the second press as a double click and
    // its release (QTest's double click alone sends no release).
    void DoubleClick(QPoint P) {
        Click(P);
        QTest::mouseDClick(Chart.Widget(), Qt::LeftButton, Qt::NoModifier, P);
        QTest::mouseRelease(Chart.Widget(), Qt::LeftButton, Qt::NoModifier, P);
    }
};

inline std::vector<double> XValues(const TChartSeries& Series) {
    return std::vector<double>(Series.XValues().Data(), Series.XValues().Data() + Series.Count());
}

inline std::vector<std::string> AxisLabels(const TChartAxis& Axis) {
    std::vector<std::string> texts;
    for (const TAxisLabel& l : Axis.LabelLayout().Labels) texts.push_back(l.Text.toStdString());
    return texts;
}

}  // namespace mark_tool_test
