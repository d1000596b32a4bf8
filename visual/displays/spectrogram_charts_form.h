// The spectrogram of the current slot shown four ways: a waterfall of spectrum slices, a
// colour map, a colour map with a spectrum cursor, a time cursor and peak traces, and a
// 3-D surface of a time-frequency box chosen on a colour map. The main form moves one of
// its panels into its own display area (SwitchDisplay) and redraws it from a list of
// spectrograms (UpdateDisplay) once the worker has finished with them.
//
// The colour range is the part TSpectrogramScaling, the peak traces the part
// TSpectrogramTraces; the form hands both what they need.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QWidget>

#include "numeric/core/types.h"
#include "visual/common/data_display.h"

class QComboBox;
class QListWidget;
class TChart;
class TChartHandling;
class TCustomChart;
class TPlot3D;
class TRixGridSeries;
class TSlotList;
class TSpectrogram;
class TSpectrogramList;
class TSpectrogramScaling;
class TSpectrogramTraces;
class TVec;

class TSpectrogramChartsForm : public QWidget {
public:
    explicit TSpectrogramChartsForm(QWidget* Parent = nullptr);
    ~TSpectrogramChartsForm() override;

    bool IsTallowin() const { return FIsTallowin; }
    void SetIsTallowin(bool Value) { FIsTallowin = Value; }
    std::function<void(void* Sender)> OnRecomputeSpectrogram;
    // True while the owner's worker still fills the spectrograms: clicks, box drags and
    // "Log" then leave them alone.
    std::function<bool()> Busy;
    // PeriodogramChart, ColorScaleChart1, PeriodogramChart2, SpectrumChart, SignalChart,
    // PeriodogramChart3.
    TChartHandling& Charts() const { return *FCharts; }
    TSlotList* Slots() const { return FSlots; }
    void SetSlots(TSlotList* Value) { FSlots = Value; }
    // The slot list's current slot index; -1 without a slot list.
    int SlotIdx() const;
    TDataDisplay ActiveDisplay() const { return FActiveDisplay; }
    TSpectrogramScaling& Scaling() const { return *FScaling; }
    TSpectrogramTraces& Traces() const { return *FTraces; }

    // Slices kept by the waterfall; lowering it frees the series beyond it at once.
    int SlicesCount() const { return FSlicesCount; }
    void SetSlicesCount(int Value);

    void SwitchDisplay(TDataDisplay ScreenIndex, QWidget* aParent);
    void UpdateDisplay(TSpectrogramList* SpectrogramList, TDataDisplay ActiveDisplay);
    void SetMinMax(const TSpectrogram* Spc, TPrecision Precision);
    // "Display type not supported!" outside the six spectrogram displays.
    TCustomChart* CurrentSpcChart() const;
    void UpdateColorLines(double xValue, double yValue);

    // The surface of the colour box on PeriodogramChart3.
    void DrawSurface();
    // The colour box over the lower half of the band and the whole time.
    void ResetColorBox();
    // ".svg" and ".bmp"; any other extension raises "File format " + extension + "not supported!".
    void SaveSurface(const std::string& FileName);

    // A press and a release on a colour map with cursors: a release within 5 pixels of the
    // press moves the lines there.
    void ColorMapMouseDown(int X, int Y);
    void ColorMapMouseUp(Qt::MouseButton Button, int X, int Y);

    TChart& WaterfallChart() const { return *FWaterfall; }
    TChart& PeriodogramChart() const { return *FPeriodogram; }
    TChart& ColorScaleChart1() const { return *FColorScale; }
    TChart& PeriodogramChart2() const { return *FPeriodogram2; }
    TChart& SpectrumChart() const { return *FSpectrum; }
    TChart& SignalChart() const { return *FSignal; }
    TChart& PeriodogramChart3() const { return *FPeriodogram3; }
    TPlot3D& Plot3D() const { return *FPlot3D; }
    // The shared colour-map series: the first grid series of PeriodogramChart2, 3 or the
    // first map, made on PeriodogramChart2 when none has one.
    TRixGridSeries& Series1();
    QListWidget& TraceListBox() const { return *FTraceList; }
    QComboBox& SurfaceResampleBox() const { return *FSurfaceResample; }

private:
    TSpectrogram* CurrentSpectrogram() const;
    void RedrawActive();
    void AddSlice();
    void DrawColorMap();
    void DrawSpectrumAtTimeLine();
    void DrawCursorTrace();
    void ClearCursorCharts();
    QWidget* PanelOf(TDataDisplay Display) const;

    bool FIsTallowin = false;
    TSlotList* FSlots = nullptr;
    TDataDisplay FActiveDisplay = rdSpectrogram;
    TSpectrogramList* FSpectrogramList = nullptr;
    TSpectrogram* FCurrentSpectrogram = nullptr;
    int FSlicesCount = 4;
    int Peridogram2X = 0, Peridogram2Y = 0;

    // The components' owner: charts, series and tools go with it.
    std::unique_ptr<class TComponent> FOwner;
    TChart *FWaterfall, *FPeriodogram, *FColorScale, *FPeriodogram2, *FSpectrum, *FSignal, *FPeriodogram3;
    TChart *FPeriodogram4, *FPeriodogram5;
    TPlot3D* FPlot3D;
    std::unique_ptr<TVec> FCursorSignal;
    std::unique_ptr<TChartHandling> FCharts;
    std::unique_ptr<TSpectrogramScaling> FScaling;
    std::unique_ptr<TSpectrogramTraces> FTraces;
    QWidget *FHome, *FWaterfallPanel, *FPeriodogramPanel, *FPeriodogramPanel2, *FSurfacePanel, *FDualPanel,
        *FSignalPanel;
    QListWidget* FTraceList;
    QComboBox* FSurfaceResample;
};
