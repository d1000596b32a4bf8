/*
 * Shows spectrograms as a waterfall, as colour maps with or without cursor charts, and as a 3D
 * surface. The constructor builds the charts, tools, plot and panels once; SwitchDisplay then
 * takes one panel into the owner's window and parks the others under a hidden widget.
 * UpdateDisplay picks the current slot's spectrogram out of the list, and RedrawActive sends it to
 * the drawing methods of the active display. One colour map series is shared and moves between the
 * map charts, so it is looked up through Series1 rather than kept. The cursor lines hold the
 * chosen time and frequency: the spectrum and trace drawings read their values, so the lines must
 * be moved before those are called. Drags and clicks skip their redraw while Busy answers true,
 * because a worker may be filling the spectrogram.
 */
#include "visual/displays/spectrogram_charts_form.h"

#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>
#include <QMouseEvent>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include "dsp/analysers/spectrogram.h"
#include "dsp/pipeline/signal.h"
#include "numeric/core/errors.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "platform/float_format.h"
#include "platform/float_int.h"
#include "platform/geometry.h"
#include "platform/user_prompts.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_axis.h"
#include "visual/chart/chart_tools.h"
#include "visual/common/chart_handling.h"
#include "visual/common/chart_tool_settings.h"
#include "visual/displays/plot3d.h"
#include "visual/displays/spectrogram_dialogs.h"
#include "visual/displays/spectrogram_scaling.h"
#include "visual/displays/spectrogram_traces.h"
#include "visual/displays/surface_plot_editor.h"
#include "visual/series/analysis_chart.h"
#include "visual/series/chart_items.h"
#include "visual/series/color_palette.h"
#include "visual/series/draw_vector.h"
#include "visual/series/fast_line_series.h"
#include "visual/series/grid_series.h"
#include "visual/series/signal_series.h"
#include "visual/slots/slot_list.h"
#include "visual/tools/axis_scale_tool.h"
#include "visual/tools/color_band_tool.h"
#include "visual/tools/signal_mark_tool.h"

namespace spectrogram_charts_form {

TChart* NewChart(TComponent* Owner, const char* Name) {
    auto* chart = new TChart(Owner);
    chart->SetName(Name);
    chart->Legend().SetVisible(false);
    return chart;
}

TSpectrumChart* NewSpectrumChart(TComponent* Owner, const char* Name) {
    auto* chart = new TSpectrumChart(Owner);
    chart->SetName(Name);
    chart->Legend().SetVisible(false);
    chart->Title().SetText("Frequency spectrum");
    return chart;
}

TSignalChart* NewSignalChart(TComponent* Owner, const char* Name) {
    auto* chart = new TSignalChart(Owner);
    chart->SetName(Name);
    chart->Legend().SetVisible(false);
    chart->BottomAxis().Title().SetText("Time [s]");
    return chart;
}

// The line is tied to one axis of one chart, and FindColorLineTool later finds it again by that
// same pair. With one line per axis the lookup stays unambiguous.
void AddLine(TComponent* Owner, TChart& Chart, TChartAxis& Axis) {
    auto* line = new TColorLineTool(Owner);
    line->SetAxis(&Axis);
    line->SetParentChart(&Chart);
}

// q of the surface's grid: a stretch that is no positive number counts as none.
double AspectOf(double XScale, double YScale) {
    // A zero YScale gives an infinity or a NaN here, not a trap, and the test below turns both
    // into 1. Scales of 2.5 and 0.5 give 5; 2.5 and 0 give 1. DrawSurface divides by the result,
    // so it must stay above zero.
    const double q = XScale / YScale;
    return std::isfinite(q) && q > 0 ? q : 1;
}

}  // namespace spectrogram_charts_form

using namespace spectrogram_charts_form;

TSpectrogramChartsForm::TSpectrogramChartsForm(QWidget* Parent)
    : QWidget(Parent),
      FOwner(std::make_unique<TComponent>(nullptr)),
      FCursorSignal(std::make_unique<TSignal>(nullptr)) {
    // The charts, lines and band made below take this component as owner, not the widget. That is
    // what lets the destructor free them at a chosen point by resetting FOwner.
    TComponent* owner = FOwner.get();
    FWaterfall = NewChart(owner, "WaterfallChart");
    FWaterfall->Title().SetText("Waterfall");
    FWaterfall->SetView3D(true);
    FWaterfall->BottomAxis().Title().SetText("Frequency [Hz]");
    FWaterfall->DepthAxis().Title().SetText("Time [s]");
    FWaterfall->LeftAxis().Title().SetText("Amplitude");
    FPeriodogram = NewChart(owner, "PeriodogramChart");
    FColorScale = NewChart(owner, "ColorScaleChart1");
    FPeriodogram2 = NewChart(owner, "PeriodogramChart2");
    FSpectrum = NewSpectrumChart(owner, "SpectrumChart");
    FSignal = NewSignalChart(owner, "SignalChart");
    FPeriodogram3 = NewChart(owner, "PeriodogramChart3");
    FPeriodogram4 = NewChart(owner, "PeriodogramChart4");
    FPeriodogram5 = NewChart(owner, "PeriodogramChart5");
    // The second copy of the cursor layout: its map with the same two charts beside and below it.
    FSpectrum1 = NewSpectrumChart(owner, "SpectrumChart1");
    FSignal1 = NewSignalChart(owner, "SignalChart1");
    FChart4 = NewChart(owner, "Chart4");
    FChart1 = NewChart(owner, "Chart1");
    FChart3 = NewChart(owner, "Chart3");
    // The colour scales under the maps show only their bar along the bottom axis.
    for (TChart* c : {FColorScale, FChart1, FChart3}) {
        c->BottomAxis().Title().SetText("Color Scale");
        c->LeftAxis().SetVisible(false);
    }
    for (TChart* c : {FPeriodogram, FPeriodogram2, FPeriodogram3, FPeriodogram4, FChart4, FPeriodogram5}) {
        c->BottomAxis().Title().SetText("Time [s]");
        c->LeftAxis().Title().SetText("Frequency [Hz]");
    }
    // Each cursor layout's four lines: time on the map and the signal chart, frequency on
    // the map and the side spectrum.
    for (auto [map, spectrum, signal] : {std::tuple{FPeriodogram2, FSpectrum, FSignal}, std::tuple{FPeriodogram5, FSpectrum1, FSignal1}}) {
        // The order of the tools does not matter to the lookups, but the axes do: ConnectLines
        // pairs bottom axis with bottom axis for time and left axis with left axis for frequency.
        AddLine(owner, *map, map->BottomAxis());
        AddLine(owner, *map, map->LeftAxis());
        AddLine(owner, *spectrum, spectrum->LeftAxis());
        AddLine(owner, *signal, signal->BottomAxis());
    }
    auto* band = new TSignalColorBandTool(owner);
    band->SetParentChart(FPeriodogram3);
    band->SetTransparency(50);
    // Zooming or scrolling a map with cursors carries its range to the charts beside it.
    for (TChart* c : {FPeriodogram2, FPeriodogram3, FPeriodogram5}) {
        c->OnZoom = [this](TObject*) { SyncZoom(); };
        c->OnScroll = [this](TObject*) { SyncZoom(); };
        c->OnUndoZoom = [this](TObject*) { UndoZoomSync(); };
    }

    FCharts = std::make_unique<TChartHandling>(6);
    // The position in this array is the chart's index in FCharts, so reordering it renumbers the
    // charts for whoever addresses them by index. The loop bound and the size given to
    // TChartHandling have to grow along with it.
    TChart* places[] = {FPeriodogram, FColorScale, FPeriodogram2, FSpectrum, FSignal, FPeriodogram3};
    for (int i = 0; i < 6; ++i) FCharts->SetChart(i, places[i]);

    // Parking place for whatever is not on show: a child of a hidden widget stays invisible
    // whatever its own state, and it still has a parent to delete it.
    FHome = new QWidget(this);
    FHome->hide();
    FPlot3D = new TPlot3D(FHome);
    FPlot3D->SetMagnification(1.1);
    FPlot3D->SetMouseAction(maRotAndZoom);
    FPlot3D->SetViewAngles(75, 15);
    FPlot3D->XAxis().SetLabelFormat("0.###s");
    FPlot3D->XAxis().SetScaleFactor(2.5);
    FPlot3D->XAxis().SetTickCount(5);
    FPlot3D->YAxis().SetLabelFormat("0.###Hz");
    FPlot3D->ZAxis().SetScaleFactor(0.5);
    FTraceList = new QListWidget(FHome);
    FTraceList->setObjectName("TraceListBox");
    FListBox1 = new QListWidget(FHome);
    FListBox1->setObjectName("ListBox1");
    FSurfaceResample = new QComboBox(FHome);
    FSurfaceResample->setObjectName("SurfaceResampleBox");
    // The order of the entries carries meaning: DrawSurface takes index 1 as peak resampling and
    // any other index as average.
    FSurfaceResample->addItems({"Average", "Peak"});
    // Connected after addItems on purpose. Filling an empty combo box selects its first entry and
    // emits this signal, which would run DrawSurface while the form is still half built.
    connect(FSurfaceResample, &QComboBox::currentIndexChanged, this, [this] {
        FPlot3D->ResetPeakScale();
        DrawSurface();
        FPlot3D->ResetPeakScale();
    });
    DesignCharts();

    // The helper gets questions to ask, not values. The map's palette belongs to a series that may
    // be replaced, and the slot list and spectrogram list can change after construction, so each
    // is fetched at the moment of use. The callbacks follow the field order of TContext, and as
    // they capture this, the helper must go before the form does.
    FScaling = std::make_unique<TSpectrogramScaling>(TSpectrogramScaling::TContext{
        [this] { return &Series1().ColorPalette(); },
        [this] { return &FPlot3D->ColorPalette(); },
        [this] { return CurrentSpectrogram(); },
        [this] { return FSlots ? FSlots->CurrentSlot() : nullptr; },
        [this] { return FSpectrogramList; },
        [this] { return Busy && Busy(); },
        [this] { RedrawActive(); },
    });
    FTraces = std::make_unique<TSpectrogramTraces>(TSpectrogramTraces::TContext{
        [this] { return static_cast<TCustomChart*>(FPeriodogram2); },
        [this] { return static_cast<TCustomChart*>(FSignal); },
        [this] { return FTraceList; },
        [this] { return CurrentSpectrogram(); },
        [this](double& Frequency) {
            // Frequency is written only when the map has a frequency line; otherwise the caller's
            // value is left alone and the answer is false.
            TColorLineTool* line = FindColorLineTool(*FPeriodogram2, &FPeriodogram2->LeftAxis());
            if (line) Frequency = line->Value();
            return line != nullptr;
        },
        [this](TSpectrogram& Spectrogram) {
            // True means the wizard ran without being cancelled, so the caller can tell a finished
            // choice from an abandoned one.
            TAddTraceForm& wizard = AddTraceWizard();
            wizard.Execute(Spectrogram);
            return !wizard.Cancel();
        },
        [this] {
            if (OnRecomputeSpectrogram) OnRecomputeSpectrogram(nullptr);
        },
        [this] { return Busy && Busy(); },
    });
    BuildPanels();
    // The filter watches the three maps that react to clicks; resizes matter for the first and the
    // last of them, as eventFilter checks.
    for (TChart* c : {FPeriodogram2, FPeriodogram3, FPeriodogram5}) c->Widget()->installEventFilter(this);
}

// Gives the charts the settings they need once, at construction. The calls to DesignCursorCharts
// and Series1 also create the trace and map series on their first use, so what is set here lands
// on the same series the drawing methods later find.
void TSpectrogramChartsForm::DesignCharts() {
    TComponent* owner = FOwner.get();
    // The waterfall's amplitude axis is fixed: its tool holds the peaks of the slices, so
    // the scale does not jump with every slice.
    AddPeakHoldTool(*FWaterfall, FWaterfall->LeftAxis(), true);
    FWaterfall->LeftAxis().SetAutomatic(false);
    DesignCursorCharts(*FSpectrum, *FSignal, "CursorTrace", "MarkSeries");
    CursorTraceSeries();  // the trace of the first copy draws the form's cursor signal
    DesignCursorCharts(*FSpectrum1, *FSignal1, "CursorTrace1", "MarkSeries1");

    // No map series exists on the first pass, so this call makes it on FPeriodogram2.
    // SwitchDisplay later moves this one series, palette and all, to the chart on show.
    TRixGridSeries& map = Series1();
    map.SetPixelResampleMethod(pdsAverage);
    map.SetPixelResample(true);
    map.SetLegendItemsCount(11);
    TColorPalette& palette = map.ColorPalette();
    palette.SetMidColor(clRed);
    palette.Rainbow().SetBottomToMid(true);
    palette.Rainbow().SetMidToTop(true);
    palette.SetUseTopMostColor(true);
    palette.SetUseBottomMostColor(true);
    palette.SetColorBalance(-0.03);
    palette.SetColorBalanceMid(-0.03);
    palette.SetSharpContrast(false);
    palette.SetTopClipOffColor(clNone);
    palette.SetBottomClipOffColor(clNone);
    palette.SetBottomColor(clWhite);
    palette.SetTopColor(clBlue);
    palette.SetPaletteSteps(1000);
    palette.SetPaletteStyle(palAuto);

    // The colour legend under the first map, drawn after every paint of that map.
    auto* legend = new TRixGridSeries(owner);
    legend->SetName("GridSeries");
    legend->SetLegendItemsCount(11);
    TColorPalette& legendPalette = legend->ColorPalette();
    legendPalette.SetTopColor(clWhite);
    legendPalette.SetBottomColor(clNavy);
    legendPalette.SetPaletteSteps(51);
    legendPalette.SetColorBalance(-0.5);
    legendPalette.SetUseMidColor(false);
    legend->SetParentChart(FColorScale);
    // The legend copies the map's colours, so it is refreshed from the map's own paint event. A
    // palette change that repaints the map then reaches the legend without a separate call.
    for (TChart* c : {FPeriodogram, FChart4, FPeriodogram4}) c->OnAfterDraw = [this](TObject*) { DrawColorLegend(); };

    TColorPalette& surface = FPlot3D->ColorPalette();
    surface.SetMidColor(clWhite);
    surface.SetTopColor(clWhite);
    surface.SetBottomColor(clNavy);
    surface.SetPaletteSteps(130);
    surface.Rainbow().SetMidToTop(true);
}

// The Spectrum flag tells the tool what kind of data the axis carries: callers pass true for
// spectrum amplitudes and false for the signal chart's amplitude.
void TSpectrogramChartsForm::AddPeakHoldTool(TChart& Chart, TChartAxis& Axis, bool Spectrum) {
    auto* tool = new TAxisScaleTool(FOwner.get());
    tool->SetAxis(&Axis);
    tool->SetAxisScaleMode(amPeakHold);
    tool->SetDataIsSpectrum(Spectrum);
    tool->SetParentChart(&Chart);
}

// Runs once per copy of the cursor layout. The names must differ between the copies, since the
// series are made under one common owner and are told apart by name.
void TSpectrogramChartsForm::DesignCursorCharts(TSpectrumChart& Spectrum, TSignalChart& Signal,
                                                const char* TraceName, const char* MarksName) {
    // The side spectrum's amplitude grows towards the map; both amplitudes hold their peaks.
    Spectrum.BottomAxis().SetInverted(true);
    AddPeakHoldTool(Spectrum, Spectrum.BottomAxis(), true);
    AddPeakHoldTool(Signal, Signal.LeftAxis(), false);

    // Marks on the cursor trace: free style, cleared by a double click.
    auto* marks = new TPointSeries(FOwner.get());
    marks->SetName(MarksName);
    marks->SetShowInLegend(false);
    // Each mark is labelled with its value, drawn transparent.
    marks->Marks().SetVisible(true);
    marks->Marks().SetTransparent(true);
    marks->SetParentChart(&Signal);
    auto* markTool = new TSignalMarkTool(FOwner.get());
    markTool->SetParentChart(&Signal);
    // TraceSeriesOf makes the trace series if the chart has none yet, so the mark tool has a
    // series to work on before any spectrogram has been drawn.
    markTool->SetSeries(&TraceSeriesOf(Signal, TraceName));
    markTool->SetMarkSeries(marks);
    markTool->SetMarkMode(tmFreeStyle);
    markTool->SetDoubleClickClear(true);
    markTool->SetTimeFormat("0.00#");
    markTool->SetAmpltFormat("0.00#");
    markTool->SetCursorActive(true);
    // The marks carry texts: the axes keep their numbers rather than take those as labels.
    Signal.BottomAxis().SetLabelStyle(talValue);
    Signal.LeftAxis().SetLabelStyle(talValue);
}

// Takes the first grid series on the scale chart and the first one on FPeriodogram, found by type
// on each call because series can be replaced or moved. While the shared map series sits on
// another chart the second search finds nothing and the legend is left as it was.
void TSpectrogramChartsForm::DrawColorLegend() {
    TRixGridSeries* legend = nullptr;
    for (int i = 0; i < FColorScale->SeriesCount() && !legend; ++i)
        legend = dynamic_cast<TRixGridSeries*>(FColorScale->Series(i));
    TRixGridSeries* map = nullptr;
    for (int i = 0; i < FPeriodogram->SeriesCount() && !map; ++i)
        map = dynamic_cast<TRixGridSeries*>(FPeriodogram->Series(i));
    if (legend && map) legend->SeriesToLegend(map, cslHorizontal);
}

// Only listens: the event is handed on to the base class, whose answer of false lets the chart
// still handle the press, release or resize itself. Swallowing presses here would take zooming and
// line dragging away from the maps.
bool TSpectrogramChartsForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonPress) {
        const QPoint p = static_cast<QMouseEvent*>(Event)->position().toPoint();
        ColorMapMouseDown(p.x(), p.y());
    } else if (Event->type() == QEvent::MouseButtonRelease) {
        const auto* e = static_cast<QMouseEvent*>(Event);
        ColorMapMouseUp(e->button(), e->position().toPoint().x(), e->position().toPoint().y());
    } else if (Event->type() == QEvent::Resize &&
               (Watched == FPeriodogram2->Widget() || Watched == FPeriodogram5->Widget())) {
        FitSignalPanel();
    }
    return QWidget::eventFilter(Watched, Event);
}

// Keeps each signal chart's holder in step with the width of the map above it, so that time runs
// over the same stretch in both. The holders are tested because a resize may arrive before they
// exist.
void TSpectrogramChartsForm::FitSignalPanel() {
    if (FSignalHolder) FSignalHolder->setFixedWidth(FPeriodogram2->Widget()->width() + 2);
    if (FSignalHolder1) FSignalHolder1->setFixedWidth(FPeriodogram5->Widget()->width() + 2);
}

// Time goes from the map's bottom axis to the signal's bottom axis, frequency from the map's left
// axis to the spectrum's left axis. The amplitude axes are left out, as their scale belongs to the
// peak hold tools.
void TSpectrogramChartsForm::SyncZoom() {
    FSignal->BottomAxis().SetMinMax(FPeriodogram2->BottomAxis().Minimum(), FPeriodogram2->BottomAxis().Maximum());
    FSpectrum->LeftAxis().SetMinMax(FPeriodogram2->LeftAxis().Minimum(), FPeriodogram2->LeftAxis().Maximum());
}

// Setting the axes back to automatic drops the fixed range SyncZoom gave them; without it the side
// charts would stay zoomed after the map is back at full range.
void TSpectrogramChartsForm::UndoZoomSync() {
    FSignal->BottomAxis().SetAutomatic(true);
    FSpectrum->LeftAxis().SetAutomatic(true);
}

// The handlers keep the partner pointers found at this moment, so this has to run again whenever
// the tools are replaced; SwitchDisplay does so on each entry to the cursor display. A frequency
// line redraws the trace over time, a time line redraws the spectrum. While the worker is busy the
// partner line still moves, but the redraw is skipped.
void TSpectrogramChartsForm::ConnectLines() {
    TColorLineTool* mapTime = FindColorLineTool(*FPeriodogram2, &FPeriodogram2->BottomAxis());
    TColorLineTool* mapFreq = FindColorLineTool(*FPeriodogram2, &FPeriodogram2->LeftAxis());
    TColorLineTool* signalTime = FindColorLineTool(*FSignal, &FSignal->BottomAxis());
    TColorLineTool* spectrumFreq = FindColorLineTool(*FSpectrum, &FSpectrum->LeftAxis());
    // A dragged line moves its partner; the worker's spectrogram is read only once it is let go.
    auto follow = [this](TColorLineTool* Line, TColorLineTool* Partner, void (TSpectrogramChartsForm::*Redraw)()) {
        if (!Line) return;
        Line->OnDragLine = [this, Partner, Redraw](TColorLineTool* Sender) {
            if (Partner) Partner->SetValue(Sender->Value());
            if (!(Busy && Busy())) ShowErrors([this, Redraw] { (this->*Redraw)(); });
        };
    };
    follow(mapFreq, spectrumFreq, &TSpectrogramChartsForm::DrawCursorTrace);
    follow(spectrumFreq, mapFreq, &TSpectrogramChartsForm::DrawCursorTrace);
    follow(mapTime, signalTime, &TSpectrogramChartsForm::DrawSpectrumAtTimeLine);
    follow(signalTime, mapTime, &TSpectrogramChartsForm::DrawSpectrumAtTimeLine);
}

TSpectrogramChartsForm::~TSpectrogramChartsForm() {
    // The program's editor outlives the form: it lets go of the plot and of the redraw.
    if (FSurfaceEditor) FSurfaceEditor->Release(*FPlot3D);
    // The parts go before the charts they draw on.
    FTraces.reset();
    FScaling.reset();
    FCharts.reset();
    // The charts before the cursor-trace signal their item draws.
    FOwner.reset();
}

// The -1 without a slot list is what UpdateDisplay relies on: its range test then yields no
// spectrogram.
int TSpectrogramChartsForm::SlotIdx() const { return FSlots ? FSlots->CurrentSlotIndex() : -1; }

// Answers the pointer stored by UpdateDisplay and does not ask the list again, so a change of slot
// shows here after the next UpdateDisplay. It can be null.
TSpectrogram* TSpectrogramChartsForm::CurrentSpectrogram() const { return FCurrentSpectrogram; }

TRixGridSeries& TSpectrogramChartsForm::Series1() {
    // Looked up every time: loading the charts' settings replaces their series.
    for (TChart* c : {FPeriodogram2, FPeriodogram3, FPeriodogram})
        for (int i = 0; i < c->SeriesCount(); ++i)
            if (auto* grid = dynamic_cast<TRixGridSeries*>(c->Series(i))) return *grid;
    // Reached when none of the three charts holds a grid series. The new one starts with the
    // series' own defaults; its palette and resampling are set in DesignCharts.
    auto* grid = new TRixGridSeries(FOwner.get());
    grid->SetParentChart(FPeriodogram2);
    return *grid;
}

void TSpectrogramChartsForm::SetSlicesCount(int Value) {
    // A request of 1 becomes 2 and one of 100 becomes 64. The loop at the end then takes surplus
    // series off the back of the waterfall, while a raised count is filled up later by AddSlice,
    // one series per call.
    FSlicesCount = std::clamp(Value, 2, 64);
    if (FSlicesEdit) {
        // Without the blocker, writing the clamped number into the edit would emit its change
        // signal and could lead straight back into this method.
        const QSignalBlocker quiet(FSlicesEdit);
        FSlicesEdit->setValue(FSlicesCount);
    }
    while (FWaterfall->SeriesCount() > FSlicesCount) delete FWaterfall->Series(FWaterfall->SeriesCount() - 1);
}

TCustomChart* TSpectrogramChartsForm::CurrentSpcChart() const {
    switch (FActiveDisplay) {
        case rdWaterfall: return FWaterfall;
        case rdSpectrogram: return FPeriodogram;
        case rdSpectrogram2: return FPeriodogram2;
        case rdSpectrogramSurface: return FPeriodogram3;
        case rdSpectrogramDual: return FPeriodogram4;
        case rdSpectrogramSignal: return FPeriodogram5;
        default: throw EKorvaneException("Display type not supported!");
    }
}

// Maps a display to its panel and throws for a display the form does not have, so callers get a
// usable choice or an exception, not a fallback panel.
QWidget* TSpectrogramChartsForm::PanelOf(TDataDisplay Display) const {
    switch (Display) {
        case rdWaterfall: return FWaterfallPanel;
        case rdSpectrogram: return FPeriodogramPanel;
        case rdSpectrogram2: return FPeriodogramPanel2;
        case rdSpectrogramSurface: return FSurfacePanel;
        case rdSpectrogramDual: return FDualPanel;
        case rdSpectrogramSignal: return FSignalPanel;
        default: throw EKorvaneException("Display type not supported!");
    }
}

void TSpectrogramChartsForm::SwitchDisplay(TDataDisplay ScreenIndex, QWidget* aParent) {
    // Asked first, before any state changes: an unsupported display throws here and leaves the
    // active display and the shown panel as they were.
    QWidget* panel = PanelOf(ScreenIndex);
    FActiveDisplay = ScreenIndex;
    for (QWidget* p : {FWaterfallPanel, FPeriodogramPanel, FPeriodogramPanel2, FSurfacePanel, FDualPanel, FSignalPanel})
        if (p != panel) p->setParent(FHome);
    // Qt hides a widget when its parent changes, which is why show() must come after the move.
    // Adding it to the parent's layout, if there is one, lets the panel fill the window; with a
    // null parent it becomes a window of its own.
    panel->setParent(aParent);
    if (aParent && aParent->layout()) aParent->layout()->addWidget(panel);
    panel->show();
    switch (ScreenIndex) {
        case rdSpectrogram:
        case rdSpectrogram2: {
            // The cast holds because both displays of this branch map to plain TChart objects in
            // CurrentSpcChart. Automatic axes drop a zoom left from the last visit, so the whole
            // map is visible.
            TChart* chart = static_cast<TChart*>(CurrentSpcChart());
            chart->BottomAxis().SetAutomatic(true);
            chart->LeftAxis().SetAutomatic(true);
            Series1().SetParentChart(chart);
            break;
        }
        // The surface's map keeps its axes: a zoom or a stored range of it stays.
        case rdSpectrogramSurface: Series1().SetParentChart(FPeriodogram3); break;
        default: break;
    }
    PointActionsAt(ScreenIndex);
    if (ScreenIndex == rdSpectrogram2) {
        // The lines are connected before the drawings so that a drag works at once. Both drawings
        // read the positions the lines already have, and so bring back the cursor from the last
        // visit.
        ConnectLines();
        DrawCursorTrace();
        DrawSpectrumAtTimeLine();
    } else if (ScreenIndex == rdSpectrogramSurface) {
        if (TSignalColorBandTool* band = FindColorBandTool(*FPeriodogram3)) {
            band->OnDragBox = [this](TObject*) { DrawSurface(); };
            band->OnDragLine = [this](TColorLineTool*, TLineBorder) { DrawSurface(); };
        }
        if (FSurfaceResample->currentIndex() < 0) FSurfaceResample->setCurrentIndex(0);
        DrawColorMap();
        // The box first: a surface drawn before it would show the box the display had last.
        ResetColorBox();
        DrawSurface();
    }
}

// Picks the entry with the same index as the current slot. A null list, no slot (-1) or an index
// past the end gives a null spectrogram, which the drawing methods take as a request to empty
// their charts. Panels are not moved here; that is left to SwitchDisplay.
void TSpectrogramChartsForm::UpdateDisplay(TSpectrogramList* SpectrogramList, TDataDisplay ActiveDisplay) {
    FSpectrogramList = SpectrogramList;
    FActiveDisplay = ActiveDisplay;
    const int idx = SlotIdx();
    FCurrentSpectrogram = SpectrogramList && idx >= 0 && idx < SpectrogramList->Count() ? SpectrogramList->Items(idx) : nullptr;
    RedrawActive();
}

// Draws for the active display without looking up the spectrogram again. On the waterfall each
// call uses up one slice, so a repeated call is not neutral there as it is for the maps.
void TSpectrogramChartsForm::RedrawActive() {
    switch (FActiveDisplay) {
        case rdWaterfall: AddSlice(); break;
        case rdSpectrogram: DrawColorMap(); break;
        case rdSpectrogram2:
            if (FCurrentSpectrogram) {
                // A trace-only update hands the work to the traces helper and spares the map and
                // cursor charts a redraw. The flag is cleared straight away, so the next update
                // draws in full again.
                if (FCurrentSpectrogram->TraceOnly()) {
                    FTraces->TakeOver();
                    FCurrentSpectrogram->SetTraceOnly(false);
                } else {
                    DrawColorMap();
                    DrawCursorTrace();
                    DrawSpectrumAtTimeLine();
                }
                if (FIsTallowin) FTraces->RefreshAmplitudes();
            } else {
                DrawColorMap();
                ClearCursorCharts();
            }
            break;
        case rdSpectrogramSurface:
            DrawColorMap();
            DrawSurface();
            break;
        default: break;
    }
}

void TSpectrogramChartsForm::AddSlice() {
    TChartSeries* slice;
    if (FWaterfall->SeriesCount() < FSlicesCount) {
        auto* series = new TSignalHighLowSeries(FOwner.get());
        // The colour alternates with the number of series already there: the first gets red, the
        // second the other colour. It has to be worked out before SetParentChart, which raises
        // that count.
        series->SetSeriesColor(FWaterfall->SeriesCount() % 2 ? static_cast<TColor>(0xFF8080FFu) : clRed);
        series->SetZMiddleDepth(true);
        series->SetParentChart(FWaterfall);
        slice = series;
    } else {
        // With the waterfall full, the last series is reused for the new slice and moved to the
        // front, so the number of series stays at FSlicesCount. The pointer is taken before the
        // move, because afterwards the last index names another series.
        slice = FWaterfall->Series(FWaterfall->SeriesCount() - 1);
        FWaterfall->MoveSeries(FWaterfall->SeriesCount() - 1, 0);
    }
    const TSpectrogram* spc = FCurrentSpectrogram;
    if (!spc || spc->Count() == 0) return;
    const TStaticSpectrumAnalyzer& first = *spc->Spectrum(0);
    // The first value is drawn at the lower band edge and each further one a bin width along, so
    // the axis reads in hertz even for a band that does not start at zero.
    DrawHighValues(first.Amplt(), *slice, 0, first.BandWidthL(), first.HzRes());
}

void TSpectrogramChartsForm::DrawColorMap() {
    TRixGridSeries& series = Series1();
    const TSpectrogram* spc = FCurrentSpectrogram;
    if (!spc || spc->Count() == 0) {
        series.SetMatrix(TRix());
        series.Update();
        // Forgetting the last feed makes the next one copy the whole matrix; otherwise it might
        // try to shift columns that have just been thrown away.
        FMapFeed = {};
        return;
    }
    FeedColorMap(series, *spc);
    series.SetXOffset(0);
    // Row r stands for BandWidthL + r * HzRes and column c for c * SpectralDt. With a lower edge
    // of 100 Hz and a 2 Hz step row 5 lies at 110 Hz; with 0.1 s between spectra column 30 lies at
    // 3 s.
    series.SetYOffset(spc->Spectrum(0)->BandWidthL());
    series.SetYStep(spc->Spectrum(0)->HzRes());
    series.SetXStep(spc->SpectralDt());
    series.SetShowInLegend(false);
}

void TSpectrogramChartsForm::FeedColorMap(TRixGridSeries& Series, const TSpectrogram& Spc) {
    // The map's matrix is the spectrogram's CopyAmpltMap. While the spectrogram only
    // stores its newest spectrum into its full ring (dropping its oldest) or merges a run
    // into its newest, and every spectrum has the matrix's length, the matrix's columns move
    // on by the spectra dropped and the new and the newest kept ones are copied in; any
    // other change copies it whole.
    TRix& m = Series.EditMatrix();
    const int count = Spc.Count(), rows = m.Rows();
    // Number of spectra dropped from the front since the last feed. A negative value, or one that
    // leaves no old column to keep, rules out the shortcut.
    const int64_t moved = Spc.FirstSerial() - FMapFeed.FirstSerial;
    bool follows = FMapFeed.Series == &Series && FMapFeed.Source == &Spc && FMapFeed.Revision == Spc.Revision() &&
                   !m.IsComplex() && rows > 0 && m.Cols() == count && moved >= 0 && moved < count;
    // The copy below reads rows values from each spectrum without a check of its own, so one of a
    // different length forces the full copy.
    for (int j = 0; follows && j < count; ++j) follows = Spc.Spectrum(j)->Length() == rows;
    if (follows) {
        // Example: 5 spectra and the first serial going from 10 to 12 give moved = 2 and kept = 3.
        // Columns 2 to 4 slide to 0 to 2, then columns 2, 3 and 4 are written.
        const int kept = count - static_cast<int>(moved);
        if (moved > 0)
            for (int r = 0; r < rows; ++r) {
                TSample* row = m.PValues(r, 0);
                // Source and target overlap within the row whenever more columns are kept than
                // dropped, which memmove allows and memcpy does not.
                std::memmove(row, row + moved, static_cast<size_t>(kept) * sizeof(TSample));
            }
        TSample* values = m.PValues(0, 0);
        // Starts at the newest kept column, not the first new one, because a run may have been
        // merged into that spectrum since the last feed. With moved = 0 just the last column is
        // rewritten.
        for (int j = kept - 1; j < count; ++j) {
            const TSample* a = Spc.Spectrum(j)->Amplt().Values();
            for (int r = 0; r < rows; ++r) values[static_cast<std::ptrdiff_t>(r) * count + j] = a[r];
        }
    } else {
        Spc.CopyAmpltMap(m);
    }
    Series.Update();
    // Recorded after either path, so the next call compares against what the matrix now holds.
    FMapFeed = {&Series, &Spc, Spc.Revision(), Spc.FirstSerial()};
}

void TSpectrogramChartsForm::ClearCursorCharts() {
    // A spectrum of a spectrogram no longer shown must not draw itself here again.
    TSpectrumTeeCollection& items = FSpectrum->Spectrums();
    // Every item is detached, not just the first, before the curves are cleared; an item still
    // attached could fill its series again when its spectrum notifies.
    for (int i = 0; i < items.Count(); ++i) items.Items(i)->SetInput(nullptr);
    // The spectrum and the cursor trace go; the marks and the traces' curves stay.
    if (TChartSeries* spectrum = SpectrumItem().Series()) spectrum->Clear();
    CursorTraceSeries().Clear();
}

// Item 0 is the chart's one spectrum item in use here, made when missing. A series already on the
// chart is adopted before a new one is made, so series brought in by loaded settings are not
// doubled.
TSpectrumTeeItem& TSpectrogramChartsForm::SpectrumItem() {
    TSpectrumTeeCollection& items = FSpectrum->Spectrums();
    TSpectrumTeeItem* item = items.Count() > 0 ? items.Items(0) : items.Add();
    if (!item->Series()) {
        // Frequency runs up the left axis, as on the map beside it.
        TChartSeries* series = FSpectrum->SeriesCount() > 0 ? FSpectrum->Series(0) : nullptr;
        if (!series) {
            series = new THorizLineSeries(FOwner.get());
            series->SetName("SpectrumSeries");
            series->SetParentChart(FSpectrum);
        }
        item->SetSeries(series);
    }
    return *item;
}

// Shows the stored spectrum nearest to the time line on the side chart. Without a line nothing
// changes; without a spectrogram the item is detached and the curve emptied.
void TSpectrogramChartsForm::DrawSpectrumAtTimeLine() {
    TColorLineTool* line = FindColorLineTool(*FPeriodogram2, &FPeriodogram2->BottomAxis());
    if (!line) return;
    TSpectrumTeeItem& item = SpectrumItem();
    TSpectrogram* spc = FCurrentSpectrogram;
    if (!spc) {
        item.SetInput(nullptr);
        item.Series()->Clear();
        return;
    }
    // With 0.5 s between spectra a line at 3 s picks spectrum 6.
    const int i = FloatToIntIndefinite<int>(line->Value() / spc->SpectralDt());
    if (i < 0 || i >= spc->Count()) return;  // outside the stored spectra: left as it was
    TStaticSpectrumAnalyzer& s = *spc->Spectrum(i);
    // The item is attached first, then the spectrum notifies, and the item draws in answer to
    // that. In the other order the new spectrum would notify before this chart listens to it.
    item.SetInput(&s);
    s.UpdateNotify();
}

// Finds or makes item 0 and its series. Name and title are applied just when the series is made
// here, so a series already tied to the item keeps its own.
TChartSeries& TSpectrogramChartsForm::TraceSeriesOf(TSignalChart& Chart, const char* Name) {
    TSignalTeeCollection& items = Chart.Signals();
    TSignalTeeItem* item = items.Count() > 0 ? items.Items(0) : items.Add();
    if (!item->Series()) {
        auto* series = new TRixFastLineSeries(FOwner.get());
        series->SetName(Name);
        series->SetTitle("Cursor trace");
        series->SetParentChart(&Chart);
        item->SetSeries(series);
    }
    return *item->Series();
}

TChartSeries& TSpectrogramChartsForm::CursorTraceSeries() {
    TChartSeries& series = TraceSeriesOf(*FSignal, "CursorTrace");
    // Item 0 exists at this point because TraceSeriesOf has just made sure of it. The input is set
    // when missing and otherwise left, so another signal attached to the item is not replaced.
    TSignalTeeItem* item = FSignal->Signals().Items(0);
    if (!item->Input()) item->SetInput(FCursorSignal.get());
    return series;
}

// Cuts the spectrogram along one frequency: one amplitude per stored spectrum goes into
// FCursorSignal, which the signal chart then draws as a signal over time.
void TSpectrogramChartsForm::DrawCursorTrace() {
    TChartSeries& series = CursorTraceSeries();
    const TSpectrogram* spc = FCurrentSpectrogram;
    TColorLineTool* line = FindColorLineTool(*FPeriodogram2, &FPeriodogram2->LeftAxis());
    if (!spc) {
        series.Clear();
        return;
    }
    // Here the series is also switched off, unlike in the case above; the activation at the end of
    // a successful draw switches it on again.
    if (!line || !line->Active() || spc->Count() == 0) {
        series.Clear();
        series.SetActive(false);
        return;
    }
    const double f = line->Value();
    const TStaticSpectrumAnalyzer& first = *spc->Spectrum(0);
    // The bin is counted from the lower band edge. With an edge of 100 Hz and a 2 Hz step a line
    // at 110 Hz gives bin 5.
    const int k = FloatToIntIndefinite<int>((f - first.BandWidthL()) / first.HzRes());
    if (k < 0 || k > first.Length() - 1) return;  // outside the spectrum: left as it was
    TSignal& signal = *FCursorSignal;
    signal.SetLength(spc->Count());
    // Bin k of every stored spectrum; a shorter one gives 0.
    TSample* trace = signal.Data().Values();
    for (int c = 0; c < spc->Count(); ++c) {
        const TVec& a = spc->Spectrum(c)->Amplt();
        trace[c] = k < a.Length() ? a[k] : 0;
    }
    const double fs = spc->SpectralSamplingFrequency();
    // The trace has one sample per spectrum, so its rate is the rate of spectra. Where that is not
    // positive it is taken from their spacing: 0.5 s apart gives 2 Hz.
    signal.SetSamplingFrequency(fs > 0 ? fs : 1 / spc->SpectralDt());
    FSignal->Title().SetText("Frequency = " + FormatFloatGeneral(f, 7, 0) + "[Hz]");
    FSignal->DrawInput(0);
    series.SetActive(true);
}

void TSpectrogramChartsForm::UpdateColorLines(double xValue, double yValue) {
    // The tuple types are spelled out for the signal and spectrum charts because a braced list
    // needs one element type, and their pointers would otherwise be deduced as a different one. A
    // chart without its line is passed over. The charts are not redrawn here; ColorMapMouseUp does
    // that afterwards.
    for (auto [chart, axis, value] : {std::tuple{FPeriodogram2, &FPeriodogram2->BottomAxis(), xValue},
                                      std::tuple<TChart*, TChartAxis*, double>{FSignal, &FSignal->BottomAxis(), xValue},
                                      std::tuple{FPeriodogram2, &FPeriodogram2->LeftAxis(), yValue},
                                      std::tuple<TChart*, TChartAxis*, double>{FSpectrum, &FSpectrum->LeftAxis(), yValue}})
        if (TColorLineTool* line = FindColorLineTool(*chart, axis)) line->SetValue(value);
}

// Remembers where the button went down, so that ColorMapMouseUp can tell a click from a drag.
void TSpectrogramChartsForm::ColorMapMouseDown(int X, int Y) {
    Peridogram2X = X;
    Peridogram2Y = Y;
}

void TSpectrogramChartsForm::ColorMapMouseUp(Qt::MouseButton Button, int X, int Y) {
    // A release counts as a click when it is less than 5 pixels from the press in both directions:
    // from (100, 100), a release at (104, 97) moves the cursor and one at (105, 100) does not.
    // This keeps a zoom or a line drag from placing the cursor as well.
    if (Button != Qt::LeftButton || std::abs(X - Peridogram2X) >= 5 || std::abs(Y - Peridogram2Y) >= 5) return;
    // The worker's spectrogram is read only once the worker has let go of it.
    if (Busy && Busy()) return;
    ShowErrors([&] {
        // Pixels become axis values, and the lines take them before the two drawings, which read
        // their time and frequency from the lines.
        UpdateColorLines(FPeriodogram2->BottomAxis().CalcPosPoint(X), FPeriodogram2->LeftAxis().CalcPosPoint(Y));
        DrawSpectrumAtTimeLine();
        DrawCursorTrace();
    });
}

// Draws the part of the spectrogram inside the colour band's box as a 3D grid, thinned out to what
// the plot's resolution asks for. Without spectra or a band the grid is emptied.
void TSpectrogramChartsForm::DrawSurface() {
    // A box dragged while the worker fills the spectrogram waits for the next redraw.
    if (Busy && Busy()) return;
    const TSpectrogram* spc = FCurrentSpectrogram;
    TSignalColorBandTool* band = FindColorBandTool(*FPeriodogram3);
    if (!spc || !band || spc->Count() == 0) {
        FPlot3D->SetGridCols(0);
        FPlot3D->SetGridRows(0);
        FPlot3D->UpdateParams();
        return;
    }
    // A box never set (the display was entered before there were spectra) selects nothing:
    // the first spectra set it.
    if (band->LeftValue() == 0 && band->RightValue() == 0 && band->BottomValue() == 0 && band->TopValue() == 0)
        ResetColorBox();
    TRix src;
    spc->CopyAmpltMap(src, band->LeftValue(), band->RightValue(), band->BottomValue(), band->TopValue());
    const double r = FPlot3D->GridResolution();
    const double q = AspectOf(FPlot3D->XAxis().ScaleFactor(), FPlot3D->YAxis().ScaleFactor());
    // Splits about r * r points so that m / n comes near q. With r = 100 and q = 4, n is 50 and m
    // is 200, 10000 points in all. The test for n > 0 avoids a division by zero when the
    // resolution is very small.
    const int n = FloatToIntSaturate<int>(std::sqrt(r * r / q));
    const int m = n > 0 ? FloatToIntSaturate<int>(r * r / n) : 0;
    TRix dst;
    // The smaller of the two sizes is taken, so data is thinned out but not stretched: a box of 30
    // rows stays at 30 even when n is 50.
    dst.Size(std::min(n, src.Rows()), std::min(m, src.Cols()));
    if (dst.Rows() == 0 || dst.Cols() == 0) return;
    // The rectangle names its last column and row, not one past them, hence the - 1.
    src.PixelResample(dst, TRect{0, 0, src.Cols() - 1, src.Rows() - 1},
                      FSurfaceResample->currentIndex() == 1 ? pdsPeak : pdsAverage);
    FPlot3D->SetGridCols(dst.Cols());
    FPlot3D->SetGridRows(dst.Rows());
    // Row i of the grid runs along time (X), column j along frequency (Y).
    FPlot3D->GridMat.Copy(dst, 0, 0, 1, 1, dst.Rows(), dst.Cols(), true);
    // The plot's axes take the box's edges, so the labels give real seconds and hertz instead of
    // grid indexes.
    FPlot3D->XAxis().SetRangeMin(band->LeftValue());
    FPlot3D->XAxis().SetRangeMax(band->RightValue());
    FPlot3D->YAxis().SetRangeMin(band->BottomValue());
    FPlot3D->YAxis().SetRangeMax(band->TopValue());
    FPlot3D->UpdateParams();
}

// Puts the box over the whole time and the lower half of the band, and makes it resizable on all
// four sides. Without spectra it leaves the box alone, and DrawSurface calls here later if the box
// is still all zeros.
void TSpectrogramChartsForm::ResetColorBox() {
    TSignalColorBandTool* band = FindColorBandTool(*FPeriodogram3);
    const TSpectrogram* spc = FCurrentSpectrogram;
    if (!band || !spc || spc->Count() == 0) return;
    const TStaticSpectrumAnalyzer& first = *spc->Spectrum(0);
    // The lower half of the band: its middle lies above its lower edge.
    band->SetTopValue(first.BandWidthL() + (first.BandWidthH() - first.BandWidthL()) / 2);
    band->SetBottomValue(first.BandWidthL());
    band->SetLeftValue(0);
    band->SetRightValue(spc->SpectralSamplingTime());
    // In front of the map and the axes: behind the map's opaque image nobody would see it.
    band->SetDrawBehind(false);
    band->SetDrawBehindAxes(false);
    band->SetTransparency(50);
    band->SetLeftResize(true);
    band->SetRightResize(true);
    band->SetTopResize(true);
    band->SetBottomResize(true);
}

void TSpectrogramChartsForm::SaveSurface(const std::string& FileName) {
    // The suffix is lowered first, so "plot.SVG" is taken as ".svg". A name without a suffix
    // leaves a lone "." and ends in the exception, before anything is written.
    const std::string ext = "." + QFileInfo(QString::fromStdString(FileName)).suffix().toLower().toStdString();
    if (ext == ".svg")
        FPlot3D->CopyToWMF(FileName);
    else if (ext == ".bmp")
        FPlot3D->CopyToBMP(FileName);
    else
        throw EKorvaneException("File format " + ext + "not supported!");
}

// Passes the call on to the scaling helper, which the constructor makes and the destructor resets,
// so it is valid between those two.
void TSpectrogramChartsForm::SetMinMax(const TSpectrogram* Spc, TPrecision Precision) { FScaling->SetMinMax(Spc, Precision); }
