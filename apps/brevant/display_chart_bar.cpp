/*
 * Builds the spectrum and time signal charts and the tool bars that drive them. Each bar maker
 * attaches a marking tool to the chart, lets CommonBar add the shared actions, and then appends
 * its own actions and boxes. A choice in a box goes to the chart through a connected lambda, and
 * ShowChartSettings carries the chart's settings back into the boxes. Box entries and enumerators
 * are tied together by position alone.
 */
#include "apps/brevant/display_chart_bar.h"

#include <QComboBox>
#include <QLayout>
#include <QToolBar>

#include "platform/user_prompts.h"
#include "visual/tools/axis_scale_tool.h"
#include "visual/common/chart_tool_settings.h"
#include "visual/common/spectrum_chart_settings.h"
#include "visual/tools/chart_actions.h"
#include "visual/tools/signal_mark_tool.h"
#include "visual/tools/spectrum_mark_tool.h"
#include "visual/controls/flow_tool_bar.h"

namespace {

// The actions every chart bar starts with, bound to Chart, and the tool that holds the
// left axis's peak scale the reset action starts over.
TDisplayChartBar CommonBar(TComponent* Owner, TChart& Chart, bool Spectrum, const QString& EditorTitle,
                           QWidget* Parent) {
    auto* scale = new TAxisScaleTool(Owner);
    scale->SetParentChart(&Chart);
    scale->SetAxis(&Chart.LeftAxis());
    scale->SetAxisScaleMode(amPeakHold);
    scale->SetDataIsSpectrum(Spectrum);
    TDisplayChartBar b;
    b.Bar = new TFlowToolBar(Parent);
    b.Editor = new TChartEditor(Owner);
    b.Editor->SetTitle(EditorTitle.toStdString());
    b.Editor->SetChart(&Chart);
    b.Copy = new TChartActionCopyWMF(b.Bar);
    b.Save = new TChartActionSave(b.Bar);
    b.Print = new TChartActionPrint(b.Bar);
    b.Edit = new TChartActionEditor(b.Bar);
    // The edit action works through the editor, so the editor is created and bound to the chart
    // first.
    b.Edit->SetChartEditor(b.Editor);
    TChartAction* actions[] = {b.Copy, b.Save, b.Print, b.Edit};
    for (TChartAction* a : actions) {
        a->SetChart(&Chart);
        b.Bar->addAction(a);
    }
    // Kept out of the array above because it is not handled as a TChartAction there; it gets its
    // chart separately and follows the four shared actions.
    b.ResetPeakScale = new TPeakScaleResetAction(b.Bar);
    b.ResetPeakScale->SetChart(&Chart);
    b.Bar->addAction(b.ResetPeakScale);
    return b;
}

}  // namespace

TSpectrumChart* MakeSpectrumChart(TComponent* Owner) {
    auto* chart = new TSpectrumChart(Owner);
    chart->SetName("SpectrumChart");
    chart->Title().SetText("Frequency spectrum");
    chart->BottomAxis().Title().SetText("Frequency [Hz]");
    return chart;
}

TSignalChart* MakeSignalChart(TComponent* Owner) {
    auto* chart = new TSignalChart(Owner);
    chart->SetName("SignalChart");
    chart->Title().SetText("Time signal");
    chart->BottomAxis().Title().SetText("Time [s]");
    return chart;
}

void MovePanel(QWidget& Panel, QWidget* Parent) {
    if (!Parent) return;
    // Qt hides a widget when its parent changes, so show() is needed at the end. A null Parent
    // leaves the panel where it is, and a parent without a layout takes it without placing it.
    Panel.setParent(Parent);
    if (Parent->layout()) Parent->layout()->addWidget(&Panel);
    Panel.show();
}

TDisplayChartBar MakeSpectrumChartBar(TComponent* Owner, TSpectrumChart& Chart, const QString& EditorTitle,
                                      QWidget* Parent) {
    auto* tool = new TSpectrumMarkTool(Owner);
    tool->SetParentChart(&Chart);
    TDisplayChartBar b = CommonBar(Owner, Chart, true, EditorTitle, Parent);
    auto* log = new TLogarithmicYAxisAction(b.Bar);
    log->SetChart(&Chart);
    b.Bar->addAction(log);
    b.LogSpanBox = new QComboBox(b.Bar);
    // The position of an entry is cast to TLogSpan, so the texts must follow the enumerators'
    // order: picking "60" passes index 2.
    b.LogSpanBox->addItems({"30", "45", "60", "90", "120", "150", "200", "350"});
    b.LogSpanBox->setToolTip("Logarithmic span in dB");
    b.Bar->addWidget(b.LogSpanBox);
    auto* mark = new TActiveSpectrumMarkingAction(b.Bar);
    mark->SetChart(&Chart);
    b.Bar->addAction(mark);
    b.MarkModeBox = new QComboBox(b.Bar);
    // The same rule ties these texts to TSpectrumMarkMode: "Harmonic series" passes index 1.
    b.MarkModeBox->addItems(
        {"Single peak", "Harmonic series", "Modulation side bands", "Modulation modes", "Free style"});
    b.Bar->addWidget(b.MarkModeBox);
    // The lambdas keep this plain pointer, so the chart must outlive the boxes. The activated
    // signal comes only from a user's choice, so filling a box from code does not write back to
    // the chart.
    TSpectrumChart* chart = &Chart;
    QObject::connect(b.LogSpanBox, &QComboBox::activated, [chart](int Index) {
        ShowErrors([&] { SetChartLogSpan(*chart, static_cast<TLogSpan>(Index)); });
    });
    QObject::connect(b.MarkModeBox, &QComboBox::activated, [chart](int Index) {
        ShowErrors([&] { SetChartMarkMode(*chart, static_cast<TSpectrumMarkMode>(Index)); });
    });
    return b;
}

TDisplayChartBar MakeSignalChartBar(TComponent* Owner, TSignalChart& Chart, const QString& EditorTitle,
                                    QWidget* Parent) {
    auto* tool = new TSignalMarkTool(Owner);
    tool->SetParentChart(&Chart);
    TDisplayChartBar b = CommonBar(Owner, Chart, false, EditorTitle, Parent);
    auto* mark = new TActiveSignalMarkingAction(b.Bar);
    mark->SetChart(&Chart);
    b.Bar->addAction(mark);
    b.MarkModeBox = new QComboBox(b.Bar);
    // The order must match TSignalMarkMode, as the index is cast below: "Zero crossing" passes 2.
    b.MarkModeBox->addItems({"Maximum", "Minimum", "Zero crossing", "Free style"});
    b.Bar->addWidget(b.MarkModeBox);
    TSignalChart* chart = &Chart;
    QObject::connect(b.MarkModeBox, &QComboBox::activated, [chart](int Index) {
        ShowErrors([&] { SetSignalChartMarkMode(*chart, static_cast<TSignalMarkMode>(Index)); });
    });
    return b;
}

// Call this after the chart's settings change by other means than the boxes. A box the bar does
// not have is skipped.
void ShowChartSettings(const TDisplayChartBar& Bar, const TSpectrumChart& Chart) {
    if (Bar.LogSpanBox) ChartLogSpanToBox(Chart, *Bar.LogSpanBox);
    if (Bar.MarkModeBox) ChartMarkModeToBox(Chart, *Bar.MarkModeBox);
}

// A time signal has no logarithmic span, so only the marking mode is carried over.
void ShowChartSettings(const TDisplayChartBar& Bar, const TSignalChart& Chart) {
    if (Bar.MarkModeBox) SignalChartMarkModeToBox(Chart, *Bar.MarkModeBox);
}
