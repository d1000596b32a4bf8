// The orbital (X-Y) display: for every visible slot the path of a complex signal in the
// plane, and a reference circle. A slot's complex signal is either two channels taken
// together (real part one channel, imaginary part the next) or one real channel completed
// to its analytic signal by a Hilbert transformer.
//
// The form itself is never shown: its panel (tool bar and chart) is moved into the owner's
// window by SwitchDisplay. Signals come either from the owner through OnGetData, or from
// the slot's file through Recompute, which prepares the slot's entry of SignalList.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "numeric/vector/vec.h"
#include "platform/persistent.h"
#include "visual/common/chart_handling.h"
#include "visual/common/data_display.h"

class QAction;
class QScrollBar;
class TComponent;
class TSignal;
class TSignalChart;
class TSignalDemux;
class TSignalPolarSeries;
class TSignalRateConverter;
class TSignalRead;
class TSlotList;
class TSlotsToChartForm;
class TChartActionCopyWMF;
class TChartActionSave;
class TChartActionPrint;
class TChartActionEditor;
class TChartEditor;
class TRixFloatEdit;

class TOrbitalAnalysisForm {
public:
    TOrbitalAnalysisForm();
    ~TOrbitalAnalysisForm();
    TOrbitalAnalysisForm(const TOrbitalAnalysisForm&) = delete;
    TOrbitalAnalysisForm& operator=(const TOrbitalAnalysisForm&) = delete;

    // The owner's slots; referenced, not owned.
    TSlotList* Slots = nullptr;
    TChartHandling& Charts() { return FCharts; }
    TGetAnalysisEvent OnGetData;
    TNotifyEvent OnSeriesVisibilityChanged;

    TSignalChart& Chart() const { return *FChart; }
    TSignalChart* UpperChart() const { return FChart; }
    // The reference circle's series, found by its name (a loaded chart block brings its own)
    // and made again when the chart has none.
    TSignalPolarSeries& CircleSeries();
    // The Hilbert transformer's taps.
    const TVec& H() const { return FH; }
    // The prepared orbit signal of each slot.
    int SignalCount() const { return static_cast<int>(FSignals.size()); }
    TSignal& SignalList(int Index) const { return *FSignals[Index]; }
    TSignalRateConverter& SignalRateConverter() const { return *FRateConverter; }

    QWidget* Panel() const { return FPanel; }
    QAction* SeriesAction() const { return FSeriesAction; }
    TChartActionCopyWMF* CopyAction() const { return FCopyAction; }
    TChartActionSave* SaveAction() const { return FSaveAction; }
    TChartActionPrint* PrintAction() const { return FPrintAction; }
    TChartActionEditor* EditAction() const { return FEditAction; }
    TChartEditor& ChartEditor() const { return *FChartEditor; }
    QAction* ResetPeakScaleAction() const { return FResetPeakScaleAction; }
    QAction* TwoChannelAction() const { return FTwoChannelAction; }
    QAction* InterpolationAction() const { return FInterpolationAction; }
    QAction* CircleAction() const { return FCircleAction; }
    // The circle's radius: 0 to 1E308 (the largest sample value in the single build), shown
    // with all its digits.
    TRixFloatEdit* RadiusEdit() const { return FRadiusEdit; }
    QScrollBar* WindowSizeBar() const { return FWindowSizeBar; }
    // The bar's place on the tool bar: an owner that supplies live signals shows it.
    QAction* WindowSizeBarAction() const { return FWindowSizeBarAction; }
    // Takes the two-channel action's handler away: toggling the action then only changes its
    // check mark, which the drawing reads. An owner that supplies live signals does so, as
    // the handler recomputes every slot from its file.
    void DetachTwoChannelAction();

    // Moves the panel into aParent and prepares the chart for the slots, then draws them.
    void SwitchDisplay(TDataDisplay aDisplay, QWidget* aParent);
    // Draws every visible slot and clears the others' series; then UpdateTools.
    void UpdateSeries();
    void UpdateTools();
    void ActivateSlotOnAllCharts(int SlotNumber);
    void SwitchSeriesVisible(int SlotNumber, bool Visible);
    // Prepares the slot's orbit signal from its file and draws it.
    void Recompute(int SlotIdx);
    void DrawSlotSeries(int SlotIdx);
    void DrawCircle();
    // The radius back to 0, then the current slot drawn again (which raises the radius to
    // its largest amplitude and a tenth).
    void ResetPeakScale();
    // The series chooser on the orbit chart: the selected slots ticked where they are shown;
    // confirmed changes go through SwitchSeriesVisible and the legend follows its box.
    void ChooseSeries();
    // The chooser: the program's one, handed over at start-up; a form used on its own makes
    // its own at first use.
    TSlotsToChartForm& SeriesChooser();
    void SetSeriesChooser(TSlotsToChartForm* Value);
    // The radius increment of the circle for axis maxima F: a "nice" step.
    static double NiceRadiusStep(double F);

private:
    void SizeSignalList(int Count);
    TSignalPolarSeries* SeriesNamed(const std::string& Name) const;
    TSignalPolarSeries* SlotSeries(int SlotIdx, bool Create);
    // Clears the slot's series: emptied and deactivated, so its legend entry shows it off.
    void ClearSlotSeries(int SlotIdx);
    // The owner's signal of a slot, or null when it has none.
    TSignal* OwnerSignal(int SlotIdx) const;
    // Raises the radius edit to 1.1 × the largest finite amplitude of Orbit.
    void RaiseRadius(const TVec& Orbit);
    // The radius typed; a text that is no number counts as 0 when AsZero, else raises the
    // conversion error.
    double Radius(bool AsZero) const;
    void RecomputeAll();

    TChartHandling FCharts{1};
    TVec FH;
    std::unique_ptr<TComponent> FOwner;  // owns the chart, reader, demultiplexers and converter
    TSignalChart* FChart;
    TSignalRead* FSignalRead;
    TSignalDemux* FDemux[2];
    TSignalRateConverter* FRateConverter;
    std::vector<std::unique_ptr<TSignal>> FSignals;
    std::unique_ptr<TSlotsToChartForm> FChooser;
    QPointer<TSlotsToChartForm> FSharedChooser;
    // Work space of Recompute and the drawing, kept so that a redraw of a long signal does
    // not take fresh memory each time.
    TVec FHilbert, FRe, FIm, FOrbit, FFiltered;

    // An owner's window that goes before the form takes the panel with it; the form then
    // only goes, and must not draw again.
    QPointer<QWidget> FPanel;
    QAction* FSeriesAction;
    TChartActionCopyWMF* FCopyAction;
    TChartActionSave* FSaveAction;
    TChartActionPrint* FPrintAction;
    TChartActionEditor* FEditAction;
    TChartEditor* FChartEditor;
    QAction* FWindowSizeBarAction;
    QAction* FResetPeakScaleAction;
    QAction* FTwoChannelAction;
    QMetaObject::Connection FTwoChannelHandler;
    QAction* FInterpolationAction;
    QAction* FCircleAction;
    TRixFloatEdit* FRadiusEdit;
    QScrollBar* FWindowSizeBar;
};
