/*
 * Draws time signals and spectra on three panels of two charts, picked by the display asked for.
 * The chart indices fixed in the constructor tie the code together: UpperIndex turns a display
 * into its upper chart, LowerIndex takes the next one, and DataTypeOf tells which kind of data a
 * chart needs. SwitchDisplay works between PrepareSwitch and FinishSwitch, moving the panel first
 * and drawing the slots afterwards, while UpdateTools goes by ActiveDisplay to refresh the tool
 * bars of the pair on show.
 */
#include "visual/displays/dual_charts_form.h"

#include <QAction>
#include <QComboBox>

#include "visual/series/analysis_chart.h"
#include "visual/tools/chart_actions.h"

TDualChChartsForm::TDualChChartsForm() : TSlotChartPairs(6) {
    FLeftSignal = &AddSignalChart(0, "LeftSignalChart", "Left channel time signal", true,
                                  {"ActiveSignalMarkingActionTSU", "ComboBoxTSU", "ComplexPartUCombo"});
    FRightSignal = &AddSignalChart(1, "RightSignalChart", "Right channel time signal", false,
                                   {"ActiveSignalMarkingActionTSB", "ComboBoxTSB", "ComplexPartBCombo"});
    FLeftSpectrum = &AddSpectrumChart(2, "LeftSpectrumChart", true, {"FSU", "FSU", "ReportAction", true, false, false});
    FRightSpectrum = &AddSpectrumChart(3, "RightSpectrumChart", false,
                                       {"FSB", "FSB", "BottomChartSSReportAction", true, false, false});
    FSpectrum = &AddSpectrumChart(4, "SpectrumChart", true, {"SS", "", nullptr, false, false, true});
    FSignal = &AddSignalChart(5, "SignalChart", "Time signal", false,
                              {"ActiveSignalMarkingSSAction", "ValueMarkingModeSSBox", "ComplexSignalSSBox"});
    FSpectrum->Legend().SetVisible(true);
    FSignal->Legend().SetVisible(true);
    // SignalPanel(), SpectrumPanel() and SignalSpectrumPanel() read panels 0, 1 and 2, so these
    // calls must keep this order.
    AddPanel("Time signal", "SignalPanel", 0, 1);
    AddPanel("Frequency spectrum", "SpectrumPanel", 2, 3);
    AddPanel("Signal/Spectrum", "SignalSpectrumPanel", 4, 5);
}

int TDualChChartsForm::UpperIndex(TDataDisplay Display) const {
    switch (Display) {
        case rdSignal:
            return 0;
        case rdSpectrum:
        case rdAveragedSpectrum:
            return 2;
        case rdSignalSpectrum:
            return 4;
        default:
            return -1;
    }
}

int TDualChChartsForm::LowerIndex(TDataDisplay Display) const {
    const int upper = UpperIndex(Display);
    // Works only while each pair holds neighbouring indices: rdSignalSpectrum gives 4 and so 5. A
    // display without charts stays at -1 rather than becoming 0.
    return upper < 0 ? -1 : upper + 1;
}

TSignalDataType TDualChChartsForm::DataTypeOf(int ChartIndex) const {
    // Charts 2, 3 and 4 are spectra and 0, 1 and 5 time signals, so rdSignalSpectrum needs
    // different data in its upper and lower chart.
    return ChartIndex >= 2 && ChartIndex <= 4 ? sdtSpectrum : sdtSignal;
}

void TDualChChartsForm::SwitchDisplay(TDataDisplay aDataDisplay, QWidget* aParent) {
    PrepareSwitch(aDataDisplay);
    const auto showFilters = [this](bool Visible) {
        for (int c : {2, 3}) {
            Bar(c).FilterModeAction->setVisible(Visible);
            Bar(c).FilterMarkedPeaksAction->setVisible(Visible);
        }
    };
    // rdAveragedSpectrum shares charts 2 and 3 with rdSpectrum, so the filter buttons are hidden
    // on every switch and turned on again for rdSpectrum alone.
    showFilters(false);
    Bar(2).ConfidenceAction->setVisible(false);
    Bar(3).ConfidenceAction->setVisible(false);
    const auto showComplexPart = [this](int ChartIndex) {
        // The box takes the chart's part number as its index, so its entries must stand in the
        // order of those numbers.
        Bar(ChartIndex).ComplexPartBox->setCurrentIndex(Bar(ChartIndex).SignalChart()->ComplexSignalPart());
    };
    switch (aDataDisplay) {
        case rdSignal:
            ShowPanel(&SignalPanel(), aParent);
            showComplexPart(0);
            showComplexPart(1);
            break;
        case rdSpectrum:
        case rdAveragedSpectrum:
            ShowPanel(&SpectrumPanel(), aParent);
            break;
        case rdSignalSpectrum:
            ShowPanel(&SignalSpectrumPanel(), aParent);
            showComplexPart(5);
            break;
        default:
            break;
    }
    // Slot by slot, the upper chart before the lower one.
    const int upper = UpperIndex(aDataDisplay);
    if (upper >= 0) {
        for (int slot = 0; slot < Charts().SlotCount(); ++slot) {
            DrawChartSeries(slot, upper);
            DrawChartSeries(slot, upper + 1);
        }
    }
    if (aDataDisplay == rdSpectrum) showFilters(true);
    FinishSwitch();
}

void TDualChChartsForm::UpdateTools() {
    switch (ActiveDisplay) {
        case rdSignal:
            UpdateSignalBar(0);
            UpdateSignalBar(1);
            break;
        case rdSignalSpectrum:
            UpdateSpectrumBar(4);
            UpdateSignalBar(5);
            break;
        case rdSpectrum:
        case rdAveragedSpectrum:
            UpdateSpectrumBar(2);
            UpdateSpectrumBar(3);
            RefreshConfidence(2);
            RefreshConfidence(3);
            break;
        default:
            break;
    }
    FireSeriesVisibilityChanged();
}
