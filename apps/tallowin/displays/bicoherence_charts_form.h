// The bicoherence the recorder's bispectrum analysers compute from each channel's raw
// signal, shown three ways: a colour map of the whole matrix with its colour legend
// (rdBicoherence); the map with two navigation lines, the bicoherence along f1 at the
// horizontal line's f2, the bicoherence along f2 at the vertical line's f1 and a list of
// stored traces (rdBicoherence2); and a map with a selection box whose contents are drawn
// as a 3-D surface (rdBicoherenceSurface). The matrix has f2 in its rows and f1 in its
// columns, both from the band's lower edge in steps of the frequency resolution; its
// values run from 0 to 1.
//
// The main form never shows this form as a window: SwitchDisplay moves one of its three
// panels into the main window, UpdateDisplay redraws it from the bispectrum analysers
// after every block, SetMinMax fixes the map's colour range, and Charts is the block of
// six charts the configuration keeps.
//
// The actions are the form's children, found by their names: "CopyAction", "SaveAction",
// "PrintAction", "EditAction", "SwapColorsAction", "SharpContrastAction",
// "SpectrogramPeakScaleAction" (all bound to the shown map), "AutoPeakScaleAction",
// "LogSpectrogramAction",
// "NavigatingLinesAction", "SpectrogramVisibleAction", the trace list's "AddTraceAction",
// "DeleteTraceAction", "ClearAllTracesAction", "SaveTraceAction", and the surface's
// "SurfaceCopyAction", "SurfaceSaveAction", "SurfacePrintAction", "SurfaceEditAction",
// "SurfacePeakScaleAction", "SurfaceSharpContrastAction",
// "SurfaceSwapColorsAction", "ResetColorBoxAction", "AutoPeakScaleSurfaceAction".
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QPointer>
#include <QWidget>

#include "numeric/matrix/rix.h"
#include "platform/component_reference.h"
#include "visual/common/data_display.h"
#include "visual/displays/color_map_controls.h"

class QAction;
class QComboBox;
class QListWidget;
class QScrollBar;
class QToolBar;
class TBiSpectrumAnalyzer;
class TBiSpectrumAnalyzerList;
class TBicoherenceTraces;
class TChart;
class TChartAction;
class TChartHandling;
class TChartSeries;
class TComponent;
class TCustomChart;
class TIdleAction;
class TPlot3D;
class TRixGridSeries;
class TSlotList;
class TSpectrum;
class TSpectrumChart;
class TSurfacePlotEditor;

class TBicoherenceChartsForm : public QWidget {
public:
    explicit TBicoherenceChartsForm(QWidget* Parent = nullptr);
    ~TBicoherenceChartsForm() override;

    // Kept for the owner; the form does not call it.
    std::function<void(void* Sender)> OnRecomputeSpectrogram;
    // PeriodogramChart, ColorScaleChart1, PeriodogramChart2, SpectrumChart,
    // BicoherenceChart, PeriodogramChart3.
    TChartHandling& Charts() const { return *FCharts; }
    TSlotList* Slots() const { return FSlots; }
    void SetSlots(TSlotList* Value) { FSlots = Value; }
    // The slot list's current slot index; -1 without a slot list.
    int SlotIdx() const;
    TDataDisplay ActiveDisplay() const { return FActiveDisplay; }
    void SetActiveDisplay(TDataDisplay Value) { FActiveDisplay = Value; }
    TBicoherenceTraces& Traces() const { return *FTraces; }
    // The analyser of the current slot after the last UpdateDisplay; null without one and
    // once the owner has freed it (the form keeps it between recordings).
    TBiSpectrumAnalyzer* CurrentBispectrum() const { return FCurrentBispectrum.Get(); }
    // The matrix fetched for the last drawing (rows f2, columns f1).
    const TRix& Bicoherence() const { return FBicoherence; }

    void SwitchDisplay(TDataDisplay ScreenIndex, QWidget* aParent);
    // The current slot's analyser of the list (null: none) redrawn on the active display.
    void UpdateDisplay(TBiSpectrumAnalyzerList* SpectrogramList, TDataDisplay ActiveDisplay);
    // The map's colour range fixed to 0 .. 1 (-160 .. 0 dB while the maps show decibels).
    void SetMinMax();
    // "Log": the colour maps show 20 · log10 of the bicoherence (a value below 1e-8 at
    // -160 dB) and the map palette's limits are converted with them, as the spectrogram
    // maps' "Log" converts theirs; the slices, traces and surface stay linear.
    bool LogMap() const { return FLogMap; }
    void SetLogMap(bool Value);
    // "Display type not supported!" outside the three bicoherence displays.
    TCustomChart* CurrentSpcChart() const;

    // The vertical lines to f1, the horizontal lines to f2.
    void UpdateColorLines(double F1, double F2);
    // The bicoherence along f1 at the horizontal line, and along f2 at the vertical line.
    void DrawF2Slice();
    void DrawF1Slice();
    // A press and a release on a colour map of the second or third panel: a click (not a
    // drag) moves the four lines there and redraws both slices.
    void ColorMapMouseDown(int X, int Y);
    void ColorMapMouseUp(Qt::MouseButton Button, int X, int Y);
    void SetNavigatingLines(bool Value);

    // The surface of the selection box on PeriodogramChart3.
    void DrawSurface();
    // The box over the whole band in f1 and the band's lower half in f2.
    void ResetColorBox();
    // ".svg" or ".wmf" writes a vector picture, ".bmp" a bitmap; any other extension raises
    // "File format " + extension + "not supported!".
    void SaveSurface(const std::string& FileName);

    TChart& PeriodogramChart() const { return *FPeriodogram; }
    TChart& ColorScaleChart1() const { return *FColorScale; }
    TChart& PeriodogramChart2() const { return *FPeriodogram2; }
    TSpectrumChart& SpectrumChart() const { return *FSpectrum; }
    TSpectrumChart& BicoherenceChart() const { return *FBicoherenceChart; }
    TChart& PeriodogramChart3() const { return *FPeriodogram3; }
    TPlot3D& Plot3D() const { return *FPlot3D; }
    TSpectrum& VerticalSpectrum() const { return *FVerticalSpectrum; }
    // The colour-map series: the first grid series of the three maps, made on
    // PeriodogramChart when none has one.
    TRixGridSeries& Series1();
    QListWidget& TraceListBox() const { return *FTraceList; }
    QComboBox& SurfaceResampleBox() const { return *FSurfaceResample; }
    // The surface's editor: the program's one, made once at start-up and handed over here;
    // a form used on its own makes its own at first use.
    TSurfacePlotEditor& SurfaceEditor();
    void SetSurfaceEditor(TSurfacePlotEditor* Value);

protected:
    // Presses and releases on the maps with lines, and the second map's resizes.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TRixGridSeries* CurrentGridSeries() const;
    void DesignCharts();
    void DrawColorLegend();
    void DrawColorMap();
    void RedrawActive();
    void ConnectLines();
    void SyncZoom(TChart& Map);
    void UndoZoomSync();
    void FitSlicePanel();
    QWidget* PanelOf(TDataDisplay Display) const;
    // The panels with their tool bars (bicoherence_tool_bars.cpp).
    void BuildPanels();
    void BuildPeriodogramPanel(const std::function<void(TPaletteMenuEntry)>& MapPalette);
    void BuildExtendedPanel();
    void BuildSurfacePanel(const std::function<void(TPaletteMenuEntry)>& MapPalette);
    TIdleAction* NewAction(const char* Name, const QString& Caption, const QString& Hint, bool Checkable = false,
                           bool Checked = false);
    void AddChartActions(QToolBar& Bar);
    void PointActionsAt(TDataDisplay ScreenIndex);
    void AskAndSaveSurface();
    void EditSurface();

    TSlotList* FSlots = nullptr;
    TDataDisplay FActiveDisplay = rdBicoherence;
    TComponentReference<TBiSpectrumAnalyzer> FCurrentBispectrum;
    TRix FBicoherence;
    int Peridogram2X = 0, Peridogram2Y = 0;

    // The components' owner: charts, series and tools go with it.
    std::unique_ptr<TComponent> FOwner;
    TChart *FPeriodogram, *FColorScale, *FPeriodogram2, *FPeriodogram3;
    TSpectrumChart *FSpectrum, *FBicoherenceChart;
    std::unique_ptr<TSpectrum> FVerticalSpectrum;
    TPlot3D* FPlot3D;
    std::unique_ptr<TChartHandling> FCharts;
    std::unique_ptr<TBicoherenceTraces> FTraces;
    QWidget *FHome, *FPeriodogramPanel, *FPeriodogramPanel2, *FSurfacePanel;
    QWidget* FSliceHolder = nullptr;
    QListWidget* FTraceList;
    QComboBox* FSurfaceResample;
    QComboBox *FResampleBox = nullptr, *FResampleBox2 = nullptr, *FResampleBox3 = nullptr, *FMarkModeBox = nullptr;
    QScrollBar *FBalanceBar = nullptr, *FBalanceExtBar = nullptr, *FBalanceSurfaceBar = nullptr,
               *FSurfaceScrollBar = nullptr;
    TChartAction *FCopyAction = nullptr, *FSaveAction = nullptr, *FPrintAction = nullptr, *FEditAction = nullptr,
                 *FMapPeakScaleAction = nullptr, *FSwapColorsAction = nullptr, *FSharpContrastAction = nullptr;
    TIdleAction *FAutoPeakAction = nullptr, *FAutoPeakSurfaceAction = nullptr;
    bool FLogMap = false;
    QPointer<TSurfacePlotEditor> FSurfaceEditor;
};
