// The spectrogram of the current slot shown four ways: a waterfall of spectrum slices, a
// colour map, a colour map with a spectrum cursor, a time cursor and peak traces, and a
// 3-D surface of a time-frequency box chosen on a colour map. The main form moves one of
// its panels into its own display area (SwitchDisplay) and redraws it from a list of
// spectrograms (UpdateDisplay) once the worker has finished with them.
//
// Each panel has its tool bar. The actions are the form's children, found by their names:
// "CopyAction", "SaveAction", "PrintAction", "EditAction", "SwapColorsAction",
// "SharpContrastAction", "SpectrogramPeakScaleAction" (bound to the shown chart),
// "AmplitudeRangeAction", "AutoPeakScaleAction", "AutoPeakScaleExtAction",
// "LogSpectrogramAction", "LogSpectrumExtAction", "NavigatingLinesAction",
// "SpectrogramVisibleAction", the trace list's "AddTraceAction", "DeleteTraceAction",
// "ClearAllTracesAction", "NormalizeFreqAction", "SaveTraceAction", the waterfall's
// "WaterfallEditAction", "WaterfallPeakScaleAction", "LogWaterfallAction", and the
// surface's "SurfaceCopyAction", "SurfaceSaveAction", "SurfacePrintAction", "SurfaceEditAction",
// "SurfacePeakScaleAction", "SurfaceSwapColorsAction", "ResetColorBoxAction",
// "AutoPeakScaleSurfaceAction". The palette menus are "PaletteMenu", "PaletteMenu2",
// "PaletteMenu3" (the colour maps) and "SurfacePaletteMenu"; the colour-balance bars
// "ColorBalanceBar", "ColorBalanceExtBar", "ColorBalanceSurfaceBar", "SurfaceScrollBar", the dual
// display's "ColorBalanceDualBar" and "ColorBalanceDualBar2" and the second cursor display's
// "ColorBalanceSignalBar"; the resample boxes "PixelResampleBox", "PixelResampleBox2",
// "PixelResampleBox3" (second cursor display) and "SurfaceResampleBox".
//
// The colour range is the part TSpectrogramScaling, the peak traces the part
// TSpectrogramTraces; the form hands both what they need.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "numeric/core/types.h"
#include "visual/common/data_display.h"
#include "visual/displays/color_map_controls.h"

class QAction;
class TAddTraceForm;
class TSpectrogramScalingForm;
class QComboBox;
class QListWidget;
class QScrollBar;
class QSpinBox;
class QToolBar;
class TChartAction;
class TIdleAction;
class TSurfacePlotEditor;
class TChart;
class TChartAxis;
class TChartHandling;
class TChartSeries;
class TCustomChart;
class TPlot3D;
class TRixGridSeries;
class TSignal;
class TSignalChart;
class TSlotList;
class TSpectrumChart;
class TSpectrumTeeItem;
class TSpectrogram;
class TSpectrogramList;
class TSpectrogramScaling;
class TSpectrogramTraces;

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

    // The dialogs the form opens: the program's own, made once at start-up and handed over
    // here; a form used on its own makes its own at first use.
    TSurfacePlotEditor& SurfaceEditor();
    void SetSurfaceEditor(TSurfacePlotEditor* Value);
    TSpectrogramScalingForm& ScalingDialog();
    void SetScalingDialog(TSpectrogramScalingForm* Value);
    TAddTraceForm& AddTraceWizard();
    void SetAddTraceWizard(TAddTraceForm* Value);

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
    // The four time and frequency lines on or off ("Navigating lines").
    void SetNavigatingLines(bool Value);

    TChart& WaterfallChart() const { return *FWaterfall; }
    TChart& PeriodogramChart() const { return *FPeriodogram; }
    TChart& ColorScaleChart1() const { return *FColorScale; }
    TChart& PeriodogramChart2() const { return *FPeriodogram2; }
    TSpectrumChart& SpectrumChart() const { return *FSpectrum; }
    TSignalChart& SignalChart() const { return *FSignal; }
    TChart& PeriodogramChart3() const { return *FPeriodogram3; }
    // The dual display: two colour-map layouts, PeriodogramChart4 over its colour scale Chart1
    // and Chart4 over its colour scale Chart3.
    TChart& PeriodogramChart4() const { return *FPeriodogram4; }
    TChart& Chart1() const { return *FChart1; }
    TChart& Chart4() const { return *FChart4; }
    TChart& Chart3() const { return *FChart3; }
    // The second cursor display: PeriodogramChart5 with SpectrumChart1 beside it, SignalChart1
    // and ListBox1 below, made as the cursor display's charts and list are; this form draws
    // nothing into them.
    TChart& PeriodogramChart5() const { return *FPeriodogram5; }
    TSpectrumChart& SpectrumChart1() const { return *FSpectrum1; }
    TSignalChart& SignalChart1() const { return *FSignal1; }
    QListWidget& ListBox1() const { return *FListBox1; }
    TPlot3D& Plot3D() const { return *FPlot3D; }
    // The shared colour-map series: the first grid series of PeriodogramChart2, 3 or the
    // first map, made on PeriodogramChart2 when none has one.
    TRixGridSeries& Series1();
    QListWidget& TraceListBox() const { return *FTraceList; }
    QComboBox& SurfaceResampleBox() const { return *FSurfaceResample; }

protected:
    // Presses and releases on the colour maps with cursors (the engine reports a click only
    // on release), and the map's resizes.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TSpectrogram* CurrentSpectrogram() const;
    // The grid series of CurrentSpcChart, or null.
    TRixGridSeries* CurrentGridSeries() const;
    // Designed settings of the charts, series and plot.
    void DesignCharts();
    // An axis-scale tool holding the peaks of Axis.
    void AddPeakHoldTool(TChart& Chart, TChartAxis& Axis, bool Spectrum);
    // A cursor layout's side spectrum and signal chart: the trace (TraceName) marked in free
    // style into MarksName.
    void DesignCursorCharts(TSpectrumChart& Spectrum, TSignalChart& Signal, const char* TraceName,
                            const char* MarksName);
    // The colour legend under PeriodogramChart, from that chart's grid series.
    void DrawColorLegend();
    // The panels with their tool bars (spectrogram_tool_bars.cpp).
    void BuildPanels();
    void BuildWaterfallPanel();
    void BuildCursorPanel(QAction* AmplitudeRange, const std::function<void(TPaletteMenuEntry)>& MapPalette);
    void BuildSurfacePanel(QAction* AmplitudeRange, const std::function<void(TPaletteMenuEntry)>& MapPalette);
    void AddChartActions(QToolBar& Bar);
    // A colour map's panel with its tool bar: the shared actions, a resample box, a
    // colour-balance bar, auto peak scale, "Log", a palette menu and "Amplitude range...".
    struct TMapPanelNames {
        const char *Panel, *ResampleBox, *BalanceBar, *AutoPeakAction, *LogAction, *PaletteMenu;
    };
    QToolBar* NewMapPanel(const TMapPanelNames& Names, QWidget*& Panel, QComboBox*& ResampleBox,
                          QScrollBar*& BalanceBar, QAction* AmplitudeRange,
                          const std::function<void(TPaletteMenuEntry)>& MapPalette);
    void BuildDualAndSignalPanels();
    QAction* NewLogAction(const char* Name);
    QAction* NewAction(const char* Name, const QString& Caption, const QString& Hint, bool Checkable = false,
                       bool Checked = false);
    // The shared actions and the panel's controls follow the display shown.
    void PointActionsAt(TDataDisplay ScreenIndex);
    void AskAndSaveSurface();
    void EditSurface();
    // The cursor display's lines follow each other when dragged; zooming its map carries
    // the range to the charts beside and below it.
    void ConnectLines();
    void SyncZoom();
    void UndoZoomSync();
    // The signal chart's panel as wide as the map above it.
    void FitSignalPanel();
    void RedrawActive();
    void AddSlice();
    void DrawColorMap();
    // The map's series filled from Spc as columns: only the spectra stored since the last
    // fill (and the newest before them, which a run may have grown) while the series still
    // holds the others, else all of them. A map not resampled to the pixels, or of spectra
    // of unequal lengths, is filled as the matrix.
    void FeedColorMap(TRixGridSeries& Series, const TSpectrogram& Spc);
    void DrawSpectrumAtTimeLine();
    // The side spectrum's first item, made when the chart has none, bound to the chart's first
    // series or, on a chart without one, to a new horizontal-line series.
    TSpectrumTeeItem& SpectrumItem();
    void DrawCursorTrace();
    // The series of a signal chart's first item, made ("Cursor trace", named Name) when it has none.
    TChartSeries& TraceSeriesOf(TSignalChart& Chart, const char* Name);
    // The cursor display's trace, drawing the form's cursor signal.
    TChartSeries& CursorTraceSeries();
    void ClearCursorCharts();
    QWidget* PanelOf(TDataDisplay Display) const;

    bool FIsTallowin = false;
    TSlotList* FSlots = nullptr;
    TDataDisplay FActiveDisplay = rdSpectrogram;
    TSpectrogramList* FSpectrogramList = nullptr;
    TSpectrogram* FCurrentSpectrogram = nullptr;
    int FSlicesCount = 4;
    int Peridogram2X = 0, Peridogram2Y = 0;
    // What the map's series was last filled from.
    struct TMapFeed {
        const TRixGridSeries* Series = nullptr;
        const TSpectrogram* Source = nullptr;
        uint64_t Revision = 0;
        int64_t FirstSerial = 0;
    };
    TMapFeed FMapFeed;

    // The components' owner: charts, series and tools go with it.
    std::unique_ptr<class TComponent> FOwner;
    TChart *FWaterfall, *FPeriodogram, *FColorScale, *FPeriodogram2, *FPeriodogram3;
    TSpectrumChart* FSpectrum;
    TSignalChart* FSignal;
    TSpectrumChart* FSpectrum1;
    TSignalChart* FSignal1;
    TChart *FPeriodogram4, *FPeriodogram5, *FChart1, *FChart4, *FChart3;
    TPlot3D* FPlot3D;
    // The cursor trace: bin k of every stored spectrum, the signal chart's first item.
    std::unique_ptr<TSignal> FCursorSignal;
    std::unique_ptr<TChartHandling> FCharts;
    std::unique_ptr<TSpectrogramScaling> FScaling;
    std::unique_ptr<TSpectrogramTraces> FTraces;
    QWidget *FHome, *FWaterfallPanel, *FPeriodogramPanel, *FPeriodogramPanel2, *FSurfacePanel, *FDualPanel,
        *FSignalPanel;
    QListWidget* FTraceList;
    QListWidget* FListBox1;
    QComboBox* FSurfaceResample;
    QWidget *FSignalHolder = nullptr, *FSignalHolder1 = nullptr;
    QSpinBox* FSlicesEdit = nullptr;
    QComboBox *FResampleBox = nullptr, *FResampleBox2 = nullptr, *FMarkModeBox = nullptr;
    QScrollBar *FBalanceBar = nullptr, *FBalanceExtBar = nullptr, *FBalanceSurfaceBar = nullptr,
               *FSurfaceScrollBar = nullptr;
    TChartAction *FCopyAction = nullptr, *FSaveAction = nullptr, *FPrintAction = nullptr, *FEditAction = nullptr,
                 *FMapPeakScaleAction = nullptr, *FSwapColorsAction = nullptr, *FSharpContrastAction = nullptr;
    std::vector<QAction*> FMapAutoPeakActions;
    QPointer<TSurfacePlotEditor> FSurfaceEditor;
    QPointer<TSpectrogramScalingForm> FScalingDialog;
    QPointer<TAddTraceForm> FAddTraceWizard;
};
