// The simple filter display: an interactive FIR designer. Method 1 designs a band given by
// a centre and a width in bar units (152 units are half the sampling frequency) by the
// Kaiser method; method 2 sums 49 equal bands switched on and off. Either the filter's own
// impulse response (and so its frequency response) or the current slot's signal filtered
// with it is shown: the spectrum chart above, the signal chart below.
//
// The form is never shown itself: SwitchDisplay moves its panel into the main window. The
// taps (FilterImpulse's data, also through Taps()) are what the program hands the batch
// wizard as its predefined filter.
//
// Data, the slot signal given by Recompute, is held by reference: when that signal goes
// the display forgets it (real-data analysis then asks for a file again).
#pragma once

#include <QPointer>
#include <QSlider>
#include <memory>
#include <vector>

#include "apps/brevant/display_chart_bar.h"
#include "numeric/vector/vec.h"
#include "platform/component_reference.h"

class QCheckBox;
class QComboBox;
class QTabWidget;
class QWidget;
class TComponent;
class TSignal;
class TSignalChart;
class TSlotList;
class TSpectrumAnalyzer;
class TSpectrumChart;

// A horizontal track bar that also shows a selection range: the span from SelStart to
// SelEnd (in the bar's units, cut to its range) is drawn along the groove under the
// handle, with a mark at either end. SelEnd below SelStart shows no range.
class TRangeTrackBar : public QSlider {
public:
    explicit TRangeTrackBar(QWidget* Parent = nullptr);
    int SelStart() const { return FSelStart; }
    int SelEnd() const { return FSelEnd; }
    void SetSelection(int Start, int End);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    int FSelStart = 0;
    int FSelEnd = -1;
};

class TSimpleDigitalFilterForm {
public:
    TSimpleDigitalFilterForm();
    ~TSimpleDigitalFilterForm();
    TSimpleDigitalFilterForm(const TSimpleDigitalFilterForm&) = delete;
    TSimpleDigitalFilterForm& operator=(const TSimpleDigitalFilterForm&) = delete;

    // Moves the panel into aParent and keeps aSlots (not owned).
    void SwitchDisplay(QWidget* aParent, TSlotList* aSlots);
    // Keeps Signal as Data; with a slot list and a current slot, the first series of both
    // charts takes the slot's colour and the filter is redesigned.
    void Recompute(TSignal* Signal);
    // Designs the taps from the controls and analyses them.
    void Redesign();

    TSignal& FilterImpulse() const { return *FFilterImpulse; }
    // The designed taps: what the batch wizard's predefined filter gets.
    const TVec& Taps() const;
    TSignal& SignalImpulse() const { return *FSignalImpulse; }
    TSpectrumAnalyzer& SpectrumAnalyzer() const { return *FAnalyzer; }
    TSignal* Data() const { return FData.Get(); }
    double Ripple() const { return FRipple; }
    const std::vector<double>& Gains() const { return FGains; }
    TSlotList* Slots() const { return FSlots; }
    // The band the centre bar shows (bar units).
    int SelStart() const { return FSelStart; }
    int SelEnd() const { return FSelEnd; }

    QWidget* Panel() const { return FPanel; }
    QComboBox* AnalysisBox() const { return FAnalysisBox; }
    QComboBox* FilterTypeBox() const { return FFilterTypeBox; }
    QComboBox* AttenuationBox() const { return FAttenuationBox; }
    QTabWidget* Methods() const { return FMethods; }
    QSlider* BandwidthBar() const { return FBandwidthBar; }
    // The centre bar shows the designed band as its selection range.
    TRangeTrackBar* CenterBar() const { return FCenterBar; }
    QCheckBox* BandBox(int Index) const { return FBandBoxes[static_cast<size_t>(Index)]; }
    TSpectrumChart& SpectrumChart() const { return *FSpectrumChart; }
    TSignalChart& SignalChart() const { return *FSignalChart; }
    const TDisplayChartBar& SpectrumBar() const { return FSpectrumBar; }
    const TDisplayChartBar& SignalBar() const { return FSignalBar; }

private:
    void AnalyseFilter();
    void AnalysisChanged();
    void BandBoxClicked(int Index);

    std::unique_ptr<TComponent> FOwner;  // owns the signals, the analyser and the charts
    TSignal* FFilterImpulse;
    TSignal* FSignalImpulse;
    TSpectrumAnalyzer* FAnalyzer;
    TComponentReference<TSignal> FData;
    TSlotList* FSlots = nullptr;
    double FRipple = 1e-4;
    std::vector<double> FGains;
    int FSelStart = 0;
    int FSelEnd = 0;
    TSpectrumChart* FSpectrumChart;
    TSignalChart* FSignalChart;

    QPointer<QWidget> FPanel;
    QComboBox* FAnalysisBox;
    QComboBox* FFilterTypeBox;
    QComboBox* FAttenuationBox;
    QTabWidget* FMethods;
    QSlider* FBandwidthBar;
    TRangeTrackBar* FCenterBar;
    std::vector<QCheckBox*> FBandBoxes;
    TDisplayChartBar FSpectrumBar;
    TDisplayChartBar FSignalBar;
};
