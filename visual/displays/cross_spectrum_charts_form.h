// The cross-spectral display (rdCrossSpectral) of both main windows: two spectrum charts,
// one above the other, each showing for every slot one result of the slot's cross-spectrum
// analyser (input, output or cross spectrum, coherence, transfer function) chosen on the
// chart's tool bar. Like the dual-chart form it is never shown: SwitchDisplay moves its
// panel into the owner's window.
//
// Charts by index: 0 LeftSpectrumChart (upper), 1 RightSpectrumChart (lower).
#pragma once

#include "visual/displays/slot_chart_pairs.h"

class TCrossSpectrumChartsForm : public TSlotChartPairs {
public:
    TCrossSpectrumChartsForm();

    // Shows the panel inside aParent for rdCrossSpectral; any other display only clears
    // both charts and keeps the panel on its page.
    void SwitchDisplay(TDataDisplay ScreenIndex, QWidget* aParent);
    void UpdateTools() override;

    TSpectrumChart& LeftSpectrumChart() const { return *FLeftSpectrum; }
    TSpectrumChart& RightSpectrumChart() const { return *FRightSpectrum; }
    TChartPairPanel& SpectrumPanel() const { return *Panel(0); }

protected:
    int UpperIndex(TDataDisplay Display) const override { return Display == rdCrossSpectral ? 0 : -1; }
    int LowerIndex(TDataDisplay Display) const override { return Display == rdCrossSpectral ? 1 : -1; }
    TSignalDataType DataTypeOf(int) const override { return sdtSpectrum; }

private:
    TSpectrumChart* FLeftSpectrum;
    TSpectrumChart* FRightSpectrum;
};
