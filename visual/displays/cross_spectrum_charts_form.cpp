/*
 * Fills the two spectrum charts of one panel and shows them for rdCrossSpectral alone.
 * SwitchDisplay works between PrepareSwitch and FinishSwitch, and the indices 0 and 1 given to the
 * charts in the constructor name them in Bar, DrawAllSlots and UpdateSpectrumBar.
 */
#include "visual/displays/cross_spectrum_charts_form.h"

#include <QAction>

#include "visual/series/analysis_chart.h"
#include "visual/tools/chart_actions.h"

TCrossSpectrumChartsForm::TCrossSpectrumChartsForm() : TSlotChartPairs(2) {
    FLeftSpectrum =
        &AddSpectrumChart(0, "LeftSpectrumChart", true, {"FSU", "FSU", "ReportAction", false, true, false});
    FRightSpectrum =
        &AddSpectrumChart(1, "RightSpectrumChart", false, {"FSB", "FSB", "BottomChartSSReportAction", false, true, false});
    AddPanel("Frequency spectrum", "SpectrumPanel", 0, 1);
}

void TCrossSpectrumChartsForm::SwitchDisplay(TDataDisplay ScreenIndex, QWidget* aParent) {
    PrepareSwitch(ScreenIndex);
    const auto showFilters = [this](bool Visible) {
        for (int c : {0, 1}) {
            Bar(c).FilterModeAction->setVisible(Visible);
            Bar(c).FilterMarkedPeaksAction->setVisible(Visible);
        }
    };
    // The filter buttons start hidden on every switch and come back only once both charts are
    // drawn, so another display leaves them hidden.
    showFilters(false);
    if (ScreenIndex == rdCrossSpectral) {
        ShowPanel(&SpectrumPanel(), aParent);
        DrawAllSlots(0);
        DrawAllSlots(1);
        showFilters(true);
    }
    FinishSwitch();
}

void TCrossSpectrumChartsForm::UpdateTools() {
    if (ActiveDisplay == rdCrossSpectral) {
        UpdateSpectrumBar(0);
        UpdateSpectrumBar(1);
    }
    FireSeriesVisibilityChanged();
}
