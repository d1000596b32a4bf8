// The two-chart displays of both main windows: left and right time signal (rdSignal), left
// and right spectrum (rdSpectrum, and the averaged spectrum on the same panel), and a
// spectrum over its time signal (rdSignalSpectrum). The form is never shown: SwitchDisplay
// moves the display's panel into the owner's window and draws every slot shown on its two
// charts from the components the owner hands out through OnGetData.
//
// Charts by index (the order of the stored chart handling): 0 LeftSignalChart,
// 1 RightSignalChart, 2 LeftSpectrumChart, 3 RightSpectrumChart, 4 SpectrumChart,
// 5 SignalChart.
#pragma once

#include "visual/displays/slot_chart_pairs.h"

class TDualChChartsForm : public TSlotChartPairs {
public:
    TDualChChartsForm();

    // Shows rdSignal, rdSpectrum, rdSignalSpectrum or rdAveragedSpectrum inside aParent;
    // any other display only clears every chart and keeps every panel on its page.
    void SwitchDisplay(TDataDisplay aDataDisplay, QWidget* aParent);
    void UpdateTools() override;

    TSignalChart& LeftSignalChart() const { return *FLeftSignal; }
    TSignalChart& RightSignalChart() const { return *FRightSignal; }
    TSpectrumChart& LeftSpectrumChart() const { return *FLeftSpectrum; }
    TSpectrumChart& RightSpectrumChart() const { return *FRightSpectrum; }
    TSpectrumChart& SpectrumChart() const { return *FSpectrum; }
    TSignalChart& SignalChart() const { return *FSignal; }
    TChartPairPanel& SignalPanel() const { return *Panel(0); }
    TChartPairPanel& SpectrumPanel() const { return *Panel(1); }
    TChartPairPanel& SignalSpectrumPanel() const { return *Panel(2); }

protected:
    int UpperIndex(TDataDisplay Display) const override;
    int LowerIndex(TDataDisplay Display) const override;
    TSignalDataType DataTypeOf(int ChartIndex) const override;

private:
    TSignalChart* FLeftSignal;
    TSignalChart* FRightSignal;
    TSpectrumChart* FLeftSpectrum;
    TSpectrumChart* FRightSpectrum;
    TSpectrumChart* FSpectrum;
    TSignalChart* FSignal;
};
