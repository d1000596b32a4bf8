/*
 * Shows one analyser's bicoherence matrix in three ways: a colour map, a map with a slice at each
 * of two frequencies, and a 3D surface of a box on a map. UpdateDisplay picks the analyser by slot
 * and redraws; SwitchDisplay moves the wanted panel into its host and the single map series onto
 * that panel's chart. DrawColorMap fetches the matrix into FBicoherence, from which the f1 slice
 * is cut, while the f2 slice goes back to the analyser and the surface fetches afresh. Columns
 * stand for f1 and rows for f2.
 */
#include "apps/tallowin/displays/bicoherence_charts_form.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "apps/tallowin/displays/bicoherence_layout.h"
#include "apps/tallowin/displays/bicoherence_traces.h"
#include "dsp/analysers/bispectrum.h"
#include "dsp/pipeline/spectrum.h"
#include "numeric/core/errors.h"
#include "numeric/vector/vec.h"
#include "platform/float_format.h"
#include "platform/float_int.h"
#include "platform/geometry.h"
#include "platform/user_prompts.h"
#include "visual/chart/action_updates.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_axis.h"
#include "visual/chart/chart_editor.h"
#include "visual/chart/chart_series.h"
#include "visual/chart/chart_tools.h"
#include "visual/common/chart_handling.h"
#include "visual/common/chart_tool_settings.h"
#include "visual/displays/plot3d.h"
#include "visual/displays/spectrogram_scaling.h"
#include "visual/displays/surface_plot_editor.h"
#include "visual/series/analysis_chart.h"
#include "visual/series/chart_items.h"
#include "visual/series/color_palette.h"
#include "visual/series/draw_vector.h"
#include "visual/series/fast_line_series.h"
#include "visual/series/grid_series.h"
#include "visual/slots/slot_list.h"
#include "visual/tools/axis_scale_tool.h"
#include "visual/tools/chart_actions.h"
#include "visual/tools/color_band_tool.h"
#include "visual/tools/spectrum_mark_tool.h"

namespace {
namespace bicoherence_charts_form {

using namespace bicoherence_layout;

template <class TChartClass>
TChartClass* NewChart(TComponent* Owner, const char* Name) {
    auto* chart = new TChartClass(Owner);
    chart->SetName(Name);
    chart->Legend().SetVisible(false);
    return chart;
}

// Later code finds a line by its chart and axis, so an axis should not get a second one.
void AddLine(TComponent* Owner, TChart& Chart, TChartAxis& Axis) {
    auto* line = new TColorLineTool(Owner);
    line->SetAxis(&Axis);
    line->SetParentChart(&Chart);
}

void AddScaleTool(TComponent* Owner, TChart& Chart, TChartAxis& Axis) {
    auto* tool = new TAxisScaleTool(Owner);
    tool->SetAxis(&Axis);
    tool->SetAxisScaleMode(amPeakHold);
    tool->SetDataIsSpectrum(true);
    tool->SetParentChart(&Chart);
}

// The fetched matrix's frame; no analyser gives one without resolution (no rows, columns
// or block).
TBicoherenceFrame FrameOf(const TBiSpectrumAnalyzer* A, const TRix& M) {
    if (!A) return {};
    return {A->BandWidthL(), A->HzRes(), M.Rows(), M.Cols()};
}

// The surface's stretch X / Y: one that is no positive number counts as none.
double AspectOf(double XScale, double YScale) {
    // A YScale of 0 divides to infinity or NaN, which the test turns into 1; DrawSurface can then
    // divide by the result.
    const double k = XScale / YScale;
    return std::isfinite(k) && k > 0 ? k : 1;
}


}  // namespace bicoherence_charts_form
}  // namespace

using namespace bicoherence_charts_form;

// The order of the parts matters: lines, band and hooks need the charts, and DesignCharts needs
// the charts and FPlot3D. FOwner is made in the initialiser list because the charts and tools are
// created with it as their owner.
TBicoherenceChartsForm::TBicoherenceChartsForm(QWidget* Parent)
    : QWidget(Parent), FOwner(std::make_unique<TComponent>(nullptr)), FVerticalSpectrum(std::make_unique<TSpectrum>(nullptr)) {
    TComponent* owner = FOwner.get();
    FPeriodogram = NewChart<TChart>(owner, "PeriodogramChart");
    FColorScale = NewChart<TChart>(owner, "ColorScaleChart1");
    FColorScale->BottomAxis().Title().SetText("Color Scale");
    FPeriodogram2 = NewChart<TChart>(owner, "PeriodogramChart2");
    FSpectrum = NewChart<TSpectrumChart>(owner, "SpectrumChart");
    FBicoherenceChart = NewChart<TSpectrumChart>(owner, "BicoherenceChart");
    FBicoherenceChart->BottomAxis().Title().SetText("Frequency [Hz]");
    FPeriodogram3 = NewChart<TChart>(owner, "PeriodogramChart3");
    for (TChart* c : {FPeriodogram, FPeriodogram2, FPeriodogram3}) {
        c->BottomAxis().Title().SetText("Frequency [Hz]");
        c->LeftAxis().Title().SetText("Frequency [Hz]");
    }
    // The four navigation lines: f1 on the map and the f2 slice's axis, f2 on the map and
    // the f1 slice's axis.
    AddLine(owner, *FPeriodogram2, FPeriodogram2->BottomAxis());
    AddLine(owner, *FPeriodogram2, FPeriodogram2->LeftAxis());
    AddLine(owner, *FBicoherenceChart, FBicoherenceChart->BottomAxis());
    AddLine(owner, *FSpectrum, FSpectrum->LeftAxis());
    // The box on the third map chooses the block that DrawSurface shows; ResetColorBox gives it
    // its edges later.
    auto* band = new TSignalColorBandTool(owner);
    band->SetParentChart(FPeriodogram3);
    band->SetTransparency(50);
    for (TChart* c : {FPeriodogram2, FPeriodogram3}) {
        // The slices share the maps' frequency axes, so a zoom or scroll of either map is carried
        // over to them.
        c->OnZoom = [this, c](TObject*) { SyncZoom(*c); };
        c->OnScroll = [this, c](TObject*) { SyncZoom(*c); };
        c->OnUndoZoom = [this](TObject*) { UndoZoomSync(); };
    }

    FCharts = std::make_unique<TChartHandling>(6);
    // A chart's place in this array is its index in FCharts; reordering changes what each index
    // means.
    TChart* places[] = {FPeriodogram, FColorScale, FPeriodogram2, FSpectrum, FBicoherenceChart, FPeriodogram3};
    for (int i = 0; i < 6; ++i) FCharts->SetChart(i, places[i]);

    // A hidden parking place: SwitchDisplay makes the panels not on display its children, and a
    // hidden parent keeps them off the screen.
    FHome = new QWidget(this);
    FHome->hide();
    FPlot3D = new TPlot3D(FHome);
    FPlot3D->SetMagnification(1.1);
    FPlot3D->SetMouseAction(maRotAndZoom);
    FPlot3D->SetViewAngles(75, 15);
    FPlot3D->XAxis().SetLabelFormat("0.#Hz");
    FPlot3D->YAxis().SetLabelFormat("0.#Hz");
    FPlot3D->ZAxis().SetScaleFactor(0.5);
    FTraceList = new QListWidget(FHome);
    FTraceList->setObjectName("TraceListBox");
    FSurfaceResample = new QComboBox(FHome);
    FSurfaceResample->setObjectName("SurfaceResampleBox");
    // The order counts: DrawSurface takes index 1 as peak and anything else as average.
    FSurfaceResample->addItems({"Average", "Peak"});
    // Connected after the items are added: the first item moves the index from -1 to 0, and the
    // signal would draw a surface while the form is half built.
    connect(FSurfaceResample, &QComboBox::currentIndexChanged, this, [this] {
        FPlot3D->ResetPeakScale();
        ShowErrors([this] { DrawSurface(); });
        FPlot3D->ResetPeakScale();
    });
    DesignCharts();

    // The context holds functions instead of values, so the analyser and the matrix are looked up
    // at the moment of use and a change of slot is seen.
    FTraces = std::make_unique<TBicoherenceTraces>(TBicoherenceTraces::TContext{
        [this] { return static_cast<TCustomChart*>(FPeriodogram2); },
        [this] { return static_cast<TCustomChart*>(FBicoherenceChart); },
        [this] { return FTraceList; },
        [this] { return static_cast<const TBiSpectrumAnalyzer*>(CurrentBispectrum()); },
        [this]() -> const TRix& { return FBicoherence; },
        [this](double& Frequency) {
            // Frequency is written when the map's f2 line exists; with false it stays as it was.
            TColorLineTool* line = FindColorLineTool(*FPeriodogram2, &FPeriodogram2->LeftAxis());
            if (line) Frequency = line->Value();
            return line != nullptr;
        },
    });
    BuildPanels();
    for (TChart* c : {FPeriodogram2, FPeriodogram3}) c->Widget()->installEventFilter(this);
}

TBicoherenceChartsForm::~TBicoherenceChartsForm() {
    // The program's editor outlives the form: it lets go of the plot and of the redraw.
    if (FSurfaceEditor) FSurfaceEditor->Release(*FPlot3D);
    // The part before the charts it draws on, the charts before the spectrum they show.
    FTraces.reset();
    FCharts.reset();
    FOwner.reset();
}

// Runs once, from the constructor. Its call of Series1 finds no grid yet and so creates the map
// series, on FPeriodogram2; SwitchDisplay moves it on from there.
void TBicoherenceChartsForm::DesignCharts() {
    TComponent* owner = FOwner.get();
    // The f1 slice runs up the side of the map: its amplitude grows towards the map.
    FSpectrum->BottomAxis().SetInverted(true);
    // DrawF1Slice draws into series 0 of FSpectrum, so this one must stay the first.
    auto* vertical = new THorizLineSeries(owner);
    vertical->SetName("VerticalSpectrumSeries");
    vertical->SetParentChart(FSpectrum);
    AddScaleTool(owner, *FSpectrum, FSpectrum->BottomAxis());
    AddScaleTool(owner, *FBicoherenceChart, FBicoherenceChart->LeftAxis());
    auto* marks = new TSpectrumMarkTool(owner);
    marks->SetParentChart(FBicoherenceChart);
    marks->SetMarkMode(mmSingle);
    marks->SetDoubleClickClear(true);
    marks->SetAmpltFormat("0.00#");
    marks->SetFreqFormat("0.00#");

    TRixGridSeries& map = Series1();
    map.SetPixelResampleMethod(pdsAverage);
    map.SetPixelResample(true);
    map.SetLegendItemsCount(11);
    TColorPalette& palette = map.ColorPalette();
    palette.SetBottomColor(clWhite);
    palette.SetTopColor(clBlue);
    palette.SetPaletteSteps(1000);
    palette.SetPaletteStyle(palAuto);

    // The colour legend under the first map, drawn after every paint of that map.
    auto* legend = new TRixGridSeries(owner);
    legend->SetName("GridSeries");
    legend->SetLegendItemsCount(11);
    legend->SetParentChart(FColorScale);
    FColorScale->LeftAxis().SetVisible(false);
    FPeriodogram->OnAfterDraw = [this](TObject*) { DrawColorLegend(); };

    TColorPalette& surface = FPlot3D->ColorPalette();
    surface.SetMidColor(clWhite);
    surface.SetTopColor(clWhite);
    surface.SetBottomColor(clNavy);
    surface.SetPaletteSteps(130);
    surface.Rainbow().SetMidToTop(true);
}

// The first grid series of each chart is taken. While the map series hangs on another chart,
// FPeriodogram has none and the legend is left as it was.
void TBicoherenceChartsForm::DrawColorLegend() {
    TRixGridSeries* legend = nullptr;
    for (int i = 0; i < FColorScale->SeriesCount() && !legend; ++i)
        legend = dynamic_cast<TRixGridSeries*>(FColorScale->Series(i));
    TRixGridSeries* map = nullptr;
    for (int i = 0; i < FPeriodogram->SeriesCount() && !map; ++i)
        map = dynamic_cast<TRixGridSeries*>(FPeriodogram->Series(i));
    if (legend && map) legend->SeriesToLegend(map, cslHorizontal);
}

// Without a slot list the index is -1, which UpdateDisplay turns into no analyser.
int TBicoherenceChartsForm::SlotIdx() const { return FSlots ? FSlots->CurrentSlotIndex() : -1; }

// Searches the three maps, since SwitchDisplay moves the one series between them; FColorScale is
// left out because its grid is the legend. If none is found, a new one is made on FPeriodogram2,
// so callers need no null check. Use the reference at once and do not store it.
TRixGridSeries& TBicoherenceChartsForm::Series1() {
    // Looked up every time: loading the charts' settings replaces their series.
    for (TChart* c : {FPeriodogram, FPeriodogram2, FPeriodogram3})
        for (int i = 0; i < c->SeriesCount(); ++i)
            if (auto* grid = dynamic_cast<TRixGridSeries*>(c->Series(i))) return *grid;
    auto* grid = new TRixGridSeries(FOwner.get());
    grid->SetParentChart(FPeriodogram2);
    return *grid;
}

void TBicoherenceChartsForm::SetMinMax() {
    // Bicoherence lies between 0 and 1, and the palette is fixed to that; on the decibel map the
    // lower end is the floor, as 0 has no logarithm. AutoMaxMin being false also makes
    // SwitchDisplay hide the peak actions.
    TColorPalette& palette = Series1().ColorPalette();
    palette.SetAutoMaxMin(false);
    palette.SetMinValue(FLogMap ? AmplitudeToDecibel(SpectrogramAmplitudeFloor) : 0);
    palette.SetMaxValue(FLogMap ? AmplitudeToDecibel(1) : 1);
}

void TBicoherenceChartsForm::SetLogMap(bool Value) {
    // This exit matters: converting the limits a second time would take decibels for amplitudes.
    if (Value == FLogMap) return;
    FLogMap = Value;
    TColorPalette& palette = Series1().ColorPalette();
    if (Value) {
        // The limits are converted together with the scale, so the range goes on covering the same
        // values. A lower limit of 0 goes in as the floor, having no finite decibel value.
        palette.SetMinValue(AmplitudeToDecibel(palette.MinValue() == 0 ? SpectrogramAmplitudeFloor : palette.MinValue()));
        palette.SetMaxValue(AmplitudeToDecibel(palette.MaxValue()));
    } else {
        palette.SetMinValue(DecibelToAmplitude(palette.MinValue()));
        palette.SetMaxValue(DecibelToAmplitude(palette.MaxValue()));
    }
    RedrawActive();
}

// Throws for a display other than the three, whereas RedrawActive ignores one.
TCustomChart* TBicoherenceChartsForm::CurrentSpcChart() const {
    switch (FActiveDisplay) {
        case rdBicoherence: return FPeriodogram;
        case rdBicoherence2: return FPeriodogram2;
        case rdBicoherenceSurface: return FPeriodogram3;
        default: throw EKorvaneException("Display type not supported!");
    }
}

QWidget* TBicoherenceChartsForm::PanelOf(TDataDisplay Display) const {
    switch (Display) {
        case rdBicoherence: return FPeriodogramPanel;
        case rdBicoherence2: return FPeriodogramPanel2;
        case rdBicoherenceSurface: return FSurfacePanel;
        default: throw EKorvaneException("Display type not supported!");
    }
}

void TBicoherenceChartsForm::SwitchDisplay(TDataDisplay ScreenIndex, QWidget* aParent) {
    // Asked for first: an unsupported display throws here, before a panel has moved or
    // FActiveDisplay has changed.
    QWidget* panel = PanelOf(ScreenIndex);
    TRixGridSeries& series = Series1();
    FActiveDisplay = ScreenIndex;
    for (QWidget* p : {FPeriodogramPanel, FPeriodogramPanel2, FSurfacePanel})
        if (p != panel) p->setParent(FHome);
    panel->setParent(aParent);
    if (aParent && aParent->layout()) aParent->layout()->addWidget(panel);
    // In Qt setParent hides a widget, so the panel has to be shown again.
    panel->show();
    auto* chart = static_cast<TChart*>(CurrentSpcChart());
    // The surface's map keeps its axes: a zoom of it stays.
    if (ScreenIndex != rdBicoherenceSurface) {
        chart->BottomAxis().SetAutomatic(true);
        chart->LeftAxis().SetAutomatic(true);
    }
    // The series carries its matrix to the new chart. The plain map relies on that, as no branch
    // below redraws it.
    series.SetParentChart(chart);
    PointActionsAt(ScreenIndex);
    if (ScreenIndex == rdBicoherence2) {
        ConnectLines();
        DrawF2Slice();
        DrawF1Slice();
    } else if (ScreenIndex == rdBicoherenceSurface) {
        // Dragging the box or one of its edges redraws the surface alone; the map under it stays.
        if (TSignalColorBandTool* band = FindColorBandTool(*FPeriodogram3)) {
            band->OnDragBox = [this](TObject*) { ShowErrors([this] { DrawSurface(); }); };
            band->OnDragLine = [this](TColorLineTool*, TLineBorder) { ShowErrors([this] { DrawSurface(); }); };
        }
        if (FSurfaceResample->currentIndex() < 0) FSurfaceResample->setCurrentIndex(0);
        DrawColorMap();
        // The box first: a surface drawn before it would show the box the display had last.
        ResetColorBox();
        DrawSurface();
    }
    // A fixed colour range leaves nothing to hold or reset.
    TColorPalette& palette = series.ColorPalette();
    if (!palette.AutoMaxMin()) {
        palette.SetPaletteScale(ppsAuto);
        for (QAction* a : {static_cast<QAction*>(FAutoPeakAction), static_cast<QAction*>(FAutoPeakSurfaceAction),
                           static_cast<QAction*>(FMapPeakScaleAction)})
            a->setVisible(false);
    }
}

void TBicoherenceChartsForm::UpdateDisplay(TBiSpectrumAnalyzerList* SpectrogramList, TDataDisplay ActiveDisplay) {
    FActiveDisplay = ActiveDisplay;
    const int idx = SlotIdx();
    // A missing list or a slot outside it gives a null analyser, and the drawing methods then
    // clear what they show instead of keeping the old data.
    FCurrentBispectrum.Set(SpectrogramList && idx >= 0 && idx < SpectrogramList->Count() ? SpectrogramList->Items(idx)
                                                                                          : nullptr);
    RedrawActive();
}

void TBicoherenceChartsForm::RedrawActive() {
    // The map comes first because DrawF1Slice reads the matrix that DrawColorMap has just fetched;
    // the other way round, the slice would show the previous data.
    switch (FActiveDisplay) {
        case rdBicoherence: DrawColorMap(); break;
        case rdBicoherence2:
            DrawColorMap();
            DrawF2Slice();
            DrawF1Slice();
            break;
        case rdBicoherenceSurface:
            DrawColorMap();
            DrawSurface();
            break;
        default: break;
    }
}

void TBicoherenceChartsForm::DrawColorMap() {
    TRixGridSeries& series = Series1();
    TBiSpectrumAnalyzer* a = CurrentBispectrum();
    // An analyser that has computed nothing yet has no resolution to place its matrix by.
    if (a && a->HzRes() > 0)
        a->BiAnalyzer().GetFullSpectrum(FBicoherence, false);
    else
        FBicoherence.Size(0, 0);
    // This return also covers a missing analyser, whose matrix was sized to 0 by 0 above: beyond
    // it, a is not null.
    if (FBicoherence.Rows() == 0 || FBicoherence.Cols() == 0) {
        series.SetMatrix(TRix());
        series.Update();
        return;
    }
    series.SetMatrix(FBicoherence);
    if (FLogMap) {
        TRix& m = series.EditMatrix();
        TSample* v = m.PValues(0, 0);
        // The values are taken as one run starting at (0, 0). The row count is widened before the
        // product, which would otherwise overflow a 32-bit int for a matrix of 50000 by 50000 (2.5
        // billion values).
        const int64_t n = int64_t(m.Rows()) * m.Cols();
        // A value of no bicoherence (0) shows at the floor, not at minus infinity.
        for (int64_t i = 0; i < n; ++i)
            v[i] = static_cast<TSample>(v[i] >= SpectrogramAmplitudeFloor ? AmplitudeToDecibel(v[i])
                                                                            : AmplitudeToDecibel(SpectrogramAmplitudeFloor));
    }
    // Cell k lies at BandWidthL + k * HzRes on both axes: from 10 Hz in steps of 0.5 Hz, cell 20
    // is at 20 Hz.
    series.SetXOffset(a->BandWidthL());
    series.SetYOffset(a->BandWidthL());
    series.SetXStep(a->HzRes());
    series.SetYStep(a->HzRes());
    series.SetShowInLegend(false);
    series.Update();
}

// Draws the values along f1 at the f2 of the map's line. Unlike the f1 slice it does not read
// FBicoherence: the analyser is given the frequency and stepped, and the chart draws it as input
// 0.
void TBicoherenceChartsForm::DrawF2Slice() {
    TSpectrumTeeCollection& items = FBicoherenceChart->Spectrums();
    // Item 0 and its series are made once and used again, so redraws do not pile up traces.
    TSpectrumTeeItem* item = items.Count() > 0 ? items.Items(0) : items.Add();
    TBiSpectrumAnalyzer* a = CurrentBispectrum();
    if (!a) {
        if (item->Series()) item->Series()->Clear();
        return;
    }
    if (!item->Series()) {
        auto* series = new TRixFastLineSeries(FOwner.get());
        series->SetName("CursorTrace");
        series->SetTitle("Cursor trace");
        series->SetParentChart(FBicoherenceChart);
        item->SetSeries(series);
    }
    TColorLineTool* line = FindColorLineTool(*FPeriodogram2, &FPeriodogram2->LeftAxis());
    // The resolution test is written as a negation, so that NaN counts as no resolution too.
    if (!line || !line->Active() || !(a->HzRes() > 0)) {
        item->Series()->Clear();
        return;
    }
    item->SetInput(a);
    FBicoherenceChart->Title().SetText("Frequency = " + FormatFloatGeneral(line->Value(), 7, 0) + "[Hz]");
    // The frequency has to be set before the step and the drawing, or the chart would show the
    // slice of the frequency set before.
    a->BiAnalyzer().SetFrequency(line->Value());
    a->DisplayStep();
    FBicoherenceChart->DrawInput(0);
}

// Cuts one column out of FBicoherence as last fetched, so the matrix must already be that of the
// current analyser. SliceColumn finds the column for the f1 of the map's line. With a lower band
// edge of 0 Hz and a resolution of 2 Hz, row 25 is drawn at f2 = 50 Hz.
void TBicoherenceChartsForm::DrawF1Slice() {
    TBiSpectrumAnalyzer* a = CurrentBispectrum();
    TChartSeries* series = FSpectrum->SeriesCount() > 0 ? FSpectrum->Series(0) : nullptr;
    if (!series) return;
    TColorLineTool* line = FindColorLineTool(*FPeriodogram2, &FPeriodogram2->BottomAxis());
    const TBicoherenceFrame frame = FrameOf(a, FBicoherence);
    if (!a || !(frame.HzRes > 0)) {
        series->Clear();
        return;
    }
    if (!line) return;
    const int c = SliceColumn(frame, line->Value());
    if (c < 0) return;  // outside the matrix: left as it was
    FVerticalSpectrum->Amplt().GetCol(FBicoherence, c);
    // Row r of the column is f2 = BandwidthL + r·HzRes, up the side of the map.
    DrawVector(FVerticalSpectrum->Amplt(), *series, static_cast<TSample>(frame.BandwidthL),
               static_cast<TSample>(frame.HzRes), false);
}

// Each frequency has two lines, one on the map and one on the slice that shares its axis; both are
// set here so that they agree. A chart without its line is passed over, and the redraw is left to
// the caller.
void TBicoherenceChartsForm::UpdateColorLines(double F1, double F2) {
    for (auto [chart, axis, value] :
         {std::tuple<TChart*, TChartAxis*, double>{FPeriodogram2, &FPeriodogram2->BottomAxis(), F1},
          std::tuple<TChart*, TChartAxis*, double>{FBicoherenceChart, &FBicoherenceChart->BottomAxis(), F1},
          std::tuple<TChart*, TChartAxis*, double>{FPeriodogram2, &FPeriodogram2->LeftAxis(), F2},
          std::tuple<TChart*, TChartAxis*, double>{FSpectrum, &FSpectrum->LeftAxis(), F2}})
        if (TColorLineTool* line = FindColorLineTool(*chart, axis)) line->SetValue(value);
}

void TBicoherenceChartsForm::ColorMapMouseDown(int X, int Y) {
    // Kept for ColorMapMouseUp, which needs the point of the press to tell a click from a drag.
    Peridogram2X = X;
    Peridogram2Y = Y;
}

void TBicoherenceChartsForm::ColorMapMouseUp(Qt::MouseButton Button, int X, int Y) {
    // A drag, such as one that zooms the map, leaves the lines where they are.
    if (Button != Qt::LeftButton || !IsClick(Peridogram2X, Peridogram2Y, X, Y)) return;
    ShowErrors([&] {
        // Pixels become frequencies through the map's current axes, so the point holds under a
        // zoom too. The lines move before the slices read them.
        UpdateColorLines(FPeriodogram2->BottomAxis().CalcPosPoint(X), FPeriodogram2->LeftAxis().CalcPosPoint(Y));
        DrawF2Slice();
        DrawF1Slice();
    });
}

// Ties the lines into two pairs, one per frequency, so that dragging either line of a pair moves
// the other and redraws that frequency's slice. The handlers keep pointers to the tools found now;
// if a tool is replaced, this has to run again.
void TBicoherenceChartsForm::ConnectLines() {
    TColorLineTool* mapF1 = FindColorLineTool(*FPeriodogram2, &FPeriodogram2->BottomAxis());
    TColorLineTool* mapF2 = FindColorLineTool(*FPeriodogram2, &FPeriodogram2->LeftAxis());
    TColorLineTool* sliceF1 = FindColorLineTool(*FBicoherenceChart, &FBicoherenceChart->BottomAxis());
    TColorLineTool* sideF2 = FindColorLineTool(*FSpectrum, &FSpectrum->LeftAxis());
    auto follow = [this](TColorLineTool* Line, TColorLineTool* Partner, void (TBicoherenceChartsForm::*Redraw)()) {
        if (!Line) return;
        // The partner is set before the redraw because the slices read the map's lines: with the
        // side line dragged to 40 Hz, DrawF2Slice takes 40 from the map's line.
        Line->OnDragLine = [this, Partner, Redraw](TColorLineTool* Sender) {
            if (Partner) Partner->SetValue(Sender->Value());
            ShowErrors([this, Redraw] { (this->*Redraw)(); });
        };
    };
    follow(mapF2, sideF2, &TBicoherenceChartsForm::DrawF2Slice);
    follow(sideF2, mapF2, &TBicoherenceChartsForm::DrawF2Slice);
    follow(mapF1, sliceF1, &TBicoherenceChartsForm::DrawF1Slice);
    follow(sliceF1, mapF1, &TBicoherenceChartsForm::DrawF1Slice);
}

// Does not redraw; an inactive f2 line on the map makes the next DrawF2Slice clear its trace.
void TBicoherenceChartsForm::SetNavigatingLines(bool Value) {
    for (auto [chart, axis] : {std::pair<TChart*, TChartAxis*>{FPeriodogram2, &FPeriodogram2->BottomAxis()},
                               std::pair<TChart*, TChartAxis*>{FPeriodogram2, &FPeriodogram2->LeftAxis()},
                               std::pair<TChart*, TChartAxis*>{FBicoherenceChart, &FBicoherenceChart->BottomAxis()},
                               std::pair<TChart*, TChartAxis*>{FSpectrum, &FSpectrum->LeftAxis()}})
        if (TColorLineTool* line = FindColorLineTool(*chart, axis)) line->SetActive(Value);
}

// Looks at the events without consuming them: the base class's answer is returned, so the charts
// go on handling their own mouse work.
bool TBicoherenceChartsForm::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::MouseButtonPress) {
        const QPoint p = static_cast<QMouseEvent*>(Event)->position().toPoint();
        ColorMapMouseDown(p.x(), p.y());
    } else if (Event->type() == QEvent::MouseButtonRelease) {
        const auto* e = static_cast<QMouseEvent*>(Event);
        ColorMapMouseUp(e->button(), e->position().toPoint().x(), e->position().toPoint().y());
    } else if (Event->type() == QEvent::Resize && Watched == FPeriodogram2->Widget()) {
        FitSlicePanel();
    }
    return QWidget::eventFilter(Watched, Event);
}

void TBicoherenceChartsForm::FitSlicePanel() {
    // The holder's width follows the map's on each resize: a map of 600 pixels gives 602. Before
    // the holder exists there is nothing to fit.
    if (FSliceHolder) FSliceHolder->setFixedWidth(FPeriodogram2->Widget()->width() + 2);
}

// The f2 slice shares the map's f1 axis and the side chart its f2 axis, so each takes the limits
// of one map axis. They stay fixed until UndoZoomSync or another zoom.
void TBicoherenceChartsForm::SyncZoom(TChart& Map) {
    FBicoherenceChart->BottomAxis().SetMinMax(Map.BottomAxis().Minimum(), Map.BottomAxis().Maximum());
    FSpectrum->LeftAxis().SetMinMax(Map.LeftAxis().Minimum(), Map.LeftAxis().Maximum());
}

void TBicoherenceChartsForm::UndoZoomSync() {
    FBicoherenceChart->BottomAxis().SetAutomatic(true);
    FSpectrum->LeftAxis().SetAutomatic(true);
}

// Turns the box into a block of the matrix, reduces the block to a grid of limited size and hands
// that to the plot. It fetches the matrix itself, since dragging the box calls it without
// DrawColorMap.
void TBicoherenceChartsForm::DrawSurface() {
    TBiSpectrumAnalyzer* a = CurrentBispectrum();
    TSignalColorBandTool* band = FindColorBandTool(*FPeriodogram3);
    // Without an analyser, a box or a resolution the plot is emptied, so that it does not go on
    // showing former data.
    auto empty = [this] {
        FPlot3D->SetGridCols(0);
        FPlot3D->SetGridRows(0);
        FPlot3D->UpdateParams();
    };
    if (!a || !band || !(a->HzRes() > 0)) return empty();
    a->BiAnalyzer().GetFullSpectrum(FBicoherence, false);
    // All four edges at 0 are taken as a box not placed yet.
    if (band->LeftValue() == 0 && band->RightValue() == 0 && band->BottomValue() == 0 && band->TopValue() == 0)
        ResetColorBox();
    const TBicoherenceBlock b = SurfaceBlock(FrameOf(a, FBicoherence), {band->LeftValue(), band->RightValue(),
                                                                         band->BottomValue(), band->TopValue()});
    // A box holding no whole row or column leaves the surface as it was.
    if (b.RowCount <= 0 || b.ColCount <= 0) return;
    TRix block;
    block.Size(b.RowCount, b.ColCount, false);
    block.Copy(FBicoherence, b.Row0, b.Col0, 0, 0, b.RowCount, b.ColCount, false);
    const double r = FPlot3D->GridResolution();
    const double k = AspectOf(FPlot3D->XAxis().ScaleFactor(), FPlot3D->YAxis().ScaleFactor());
    // The columns follow from the rows before these are held to the block.
    const int rowsFor = FloatToIntSaturate<int>(std::sqrt(r * r / k));
    const int rows = std::min(rowsFor, block.Rows());
    // A small r or a large stretch can bring rowsFor to 0 (r = 1 and k = 4 give 0.5); the test
    // prevents a division by it, and the surface then stays as it was.
    const int cols = rowsFor > 0 ? std::min(FloatToIntSaturate<int>(r * r / rowsFor), block.Cols()) : 0;
    if (rows <= 0 || cols <= 0) return;
    TRix dst;
    dst.Size(rows, cols, false);
    // The rectangle names the last column and row, not their counts, hence the - 1.
    block.PixelResample(dst, TRect{0, 0, block.Cols() - 1, block.Rows() - 1},
                        FSurfaceResample->currentIndex() == 1 ? pdsPeak : pdsAverage);
    // Row i of the grid runs along f1 (X), column j along f2 (Y).
    FPlot3D->SetGridCols(dst.Cols());
    FPlot3D->SetGridRows(dst.Rows());
    // The plot's grid size is set before the values go in. They are written from (1, 1) on in
    // GridMat, not from (0, 0).
    FPlot3D->GridMat.Copy(dst, 0, 0, 1, 1, dst.Rows(), dst.Cols(), true);
    // The axes take the box's edges, not the first and last frequency of the block, so the labels
    // agree with the box on the map.
    FPlot3D->XAxis().SetRangeMin(band->LeftValue());
    FPlot3D->XAxis().SetRangeMax(band->RightValue());
    FPlot3D->YAxis().SetRangeMin(band->BottomValue());
    FPlot3D->YAxis().SetRangeMax(band->TopValue());
    FPlot3D->UpdateParams();
}

// Puts the box back to the area that ResetBox gives for the analyser's band. Without an analyser
// there is no band to place it by, and it stays as it is.
void TBicoherenceChartsForm::ResetColorBox() {
    TSignalColorBandTool* band = FindColorBandTool(*FPeriodogram3);
    const TBiSpectrumAnalyzer* a = CurrentBispectrum();
    if (!band || !a) return;
    const TBicoherenceBox box = ResetBox(a->BandWidthL(), a->BandWidthH());
    band->SetTopValue(box.Top);
    band->SetBottomValue(box.Bottom);
    band->SetLeftValue(box.Left);
    band->SetRightValue(box.Right);
    // In front of the map and the axes: behind the map's opaque image nobody would see it.
    band->SetDrawBehind(false);
    band->SetDrawBehindAxes(false);
    band->SetTransparency(50);
    // All four edges can be dragged; SwitchDisplay ties the redraw of the surface to that.
    band->SetLeftResize(true);
    band->SetRightResize(true);
    band->SetTopResize(true);
    band->SetBottomResize(true);
}

void TBicoherenceChartsForm::SaveSurface(const std::string& FileName) {
    // The suffix after the last dot decides, in lower case: Plot.v2.SVG counts as .svg. A name
    // without a suffix ends in the exception.
    const std::string ext = "." + QFileInfo(QString::fromStdString(FileName)).suffix().toLower().toStdString();
    // The vector picture stands in for the metafile.
    if (ext == ".svg")
        FPlot3D->CopyToWMF(FileName);
    else if (ext == ".bmp")
        FPlot3D->CopyToBMP(FileName);
    else
        throw EKorvaneException("File format " + ext + "not supported!");
}
