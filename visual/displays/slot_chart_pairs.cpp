/*
 * Builds pairs of analysis charts stacked one above the other, each with its own tool bar, and
 * keeps their series in step with a list of slots. AddSpectrumChart and AddSignalChart fill one
 * FBars entry per chart index, and AddPanel then joins two finished entries into a panel. A change
 * of display runs through PrepareSwitch, which matches the chart items to the slots and clears
 * them, then ShowPanel and DrawAllSlots, and FinishSwitch, which points the shared actions at the
 * new charts. The tool bars work in two directions: user choices are pushed into the charts by
 * handlers, while the update methods copy chart state back into the boxes. Both directions meet in
 * the state kept in FBars, FCharts and ActiveDisplay.
 */
#include "visual/displays/slot_chart_pairs.h"

#include <QAction>
#include <QComboBox>
#include <QLayout>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>
#include <string>
#include <utility>

#include "dsp/spectrum/normalization.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "platform/user_prompts.h"
#include "visual/chart/chart_axis.h"
#include "visual/chart/chart_series.h"
#include "visual/common/chart_tool_settings.h"
#include "visual/common/spectrum_chart_settings.h"
#include "visual/series/analysis_chart.h"
#include "visual/series/fast_line_series.h"
#include "visual/slots/slot_list.h"
#include "visual/slots/slots_to_chart_form.h"
#include "visual/tools/axis_scale_tool.h"
#include "visual/tools/chart_actions.h"
#include "visual/controls/flow_tool_bar.h"

namespace {
namespace slot_chart_pairs {

// An action of the tool bars that updates itself first and then lets the form follow its
// state (the boxes it enables).
template <class TAction>
class TFollowedAction : public TAction {
public:
    using TAction::TAction;
    // Optional: it is assigned once the tool bar is complete, and an update that comes before that
    // simply skips it.
    std::function<void(bool Checked)> AfterUpdate;

protected:
    // The base class has to go first, because it may change the checked state that is handed to
    // AfterUpdate.
    void UpdateTarget() override {
        TAction::UpdateTarget();
        if (AfterUpdate) AfterUpdate(this->isChecked());
    }
};

// The order of Items carries meaning: the handlers cast the chosen index straight to an enum or a
// mode number, so an entry inserted or moved here must be matched there.
QComboBox* NewBox(QToolBar& Bar, const QString& Name, const QString& Hint, const QStringList& Items) {
    auto* box = new QComboBox(&Bar);
    box->setObjectName(Name);
    box->setToolTip(Hint);
    box->addItems(Items);
    box->setCurrentIndex(0);
    Bar.addWidget(box);
    return box;
}

// The object must stay a TIdleAction, although it is returned as a QAction: AddSpectrumChart casts
// the measuring actions back with static_cast to set their OnUpdate.
QAction* NewCheckAction(QToolBar& Bar, const QString& Name, const QString& Caption, const QString& Hint) {
    auto* action = new TIdleAction(Caption, &Bar);
    action->setObjectName(Name);
    action->setCheckable(true);
    action->setToolTip(Hint);
    action->setStatusTip(Hint);
    Bar.addAction(action);
    return action;
}

// A user's choice in a box (never the form's own setting of it) runs Handler with the item.
void OnChoice(QComboBox* Box, std::function<void(int Index)> Handler) {
    // activated is emitted for user input only, unlike currentIndexChanged, so refreshing a box
    // from the chart does not run the handler again. Handler is captured by value because the
    // connection outlives this call and lasts as long as the box.
    QObject::connect(Box, &QComboBox::activated, [Handler](int Index) { ShowErrors([&] { Handler(Index); }); });
}

// What every chart of the forms holds besides its slot series: the marks' point series and
// a peak-holding scale of the left axis, which scales only an axis that does not scale
// itself.
void PrepareChart(TAnalysisChart& Chart, TComponent* Owner, const char* Name, const char* Title, int UpperMargin,
                  int LowerMargin, bool DataIsSpectrum) {
    Chart.SetName(Name);
    Chart.Title().SetText(Title);
    Chart.Legend().SetVisible(false);
    auto* points = new TPointSeries(&Chart);
    points->SetTitle("Marks");
    points->SetShowInLegend(false);
    // Each mark is labelled with its value (the mark tool gives the text), drawn transparent.
    points->Marks().SetVisible(true);
    points->Marks().SetTransparent(true);
    Chart.AddSeries(points);
    Chart.LeftAxis().SetAutomatic(false);
    // The tool belongs to Owner and not to the chart, so it is released together with FOwner's
    // other components.
    auto* scale = new TAxisScaleTool(Owner);
    scale->SetAxis(&Chart.LeftAxis());
    scale->SetParentChart(&Chart);
    scale->SetAxisScaleMode(amPeakHold);
    scale->SetUpperMargin(UpperMargin);
    scale->SetLowerMargin(LowerMargin);
    scale->SetDataIsSpectrum(DataIsSpectrum);
}

// Returns null for a number outside the collection, and also for a slot that has not been drawn on
// this chart yet, since DrawChartSeries creates the series on first use. Callers have to test the
// result.
TChartSeries* ItemSeries(const TAnalysisChart& Chart, int SlotNumber) {
    TDSPTeeCollectionBase* items = Chart.DspCollection();
    if (!items || SlotNumber < 0 || SlotNumber >= items->Count()) return nullptr;
    return items->Items(SlotNumber)->Series();
}

}  // namespace slot_chart_pairs
}  // namespace

using namespace slot_chart_pairs;

// Takes both widgets as children. They are in no layout; resizeEvent alone gives them their
// places.
TChartPairPanel::TChartPairPanel(QWidget* Upper, QWidget* Lower, QWidget* Parent)
    : QWidget(Parent), FUpper(Upper), FLower(Lower) {
    FUpper->setParent(this);
    FLower->setParent(this);
}

void TChartPairPanel::resizeEvent(QResizeEvent* Event) {
    QWidget::resizeEvent(Event);
    const int w = width(), h = height();
    // Rounding down leaves the odd pixel to the upper widget: a height of 401 gives 200 below and
    // 201 above, so the two parts meet without a gap.
    const int lower = h / 2;
    FUpper->setGeometry(0, 0, w, h - lower);
    FLower->setGeometry(0, h - lower, w, lower);
}

// Both casts give null when the entry holds the other kind of chart or none yet. The spectrum and
// signal methods below dereference the result, so they may be called only with an index of the
// matching kind.
TSpectrumChart* TChartBar::SpectrumChart() const { return dynamic_cast<TSpectrumChart*>(Chart); }
TSignalChart* TChartBar::SignalChart() const { return dynamic_cast<TSignalChart*>(Chart); }

// The order matters: FOwner must exist before the chart editor, and FPages and the editor before
// the action sets, which use FPages as parent and share the one editor. FBars gets its full size
// here, and tool bar handlers later keep references to its entries, so it must not be resized
// afterwards.
TSlotChartPairs::TSlotChartPairs(int ChartCount)
    : FOwner(std::make_unique<TComponent>(nullptr)), FOwnCharts(ChartCount), FBars(ChartCount) {
    FPages = new QTabWidget;
    FPages->hide();
    FChartEditor = new TChartEditor(FOwner.get());
    FChartEditor->SetTitle("Editing chart...");
    MakeActionSet(FUpperActions, true);
    MakeActionSet(FLowerActions, false);
}

TSlotChartPairs::~TSlotChartPairs() {
    FChooser.reset();
    // The charts' widgets live in the panels: they go with the charts.
    FOwner.reset();
    // ShowPanel may have moved a panel to a foreign parent, so deleting FPages alone would not
    // reach it. If that parent has already destroyed the panel, the QPointer is null and delete
    // does nothing.
    for (const QPointer<TChartPairPanel>& panel : FPanels) delete panel.data();
    // This also deletes the actions from MakeActionSet, which are children of FPages.
    delete FPages.data();
}

// Creates one set for each half, shared by the tool bars of all charts in that half. The actions
// have no chart yet; FinishSwitch assigns it whenever the display changes.
void TSlotChartPairs::MakeActionSet(TChartActionSet& Set, bool Upper) {
    QObject* parent = FPages.data();
    Set.Copy = new TChartActionCopyWMF(parent);
    Set.Save = new TChartActionSave(parent);
    Set.Save->setToolTip("Save Chart");
    Set.Save->setStatusTip("Save Chart");
    Set.Print = new TChartActionPrint(parent);
    Set.Print->setToolTip("Print preview Chart");
    Set.Print->setStatusTip("Print preview Chart");
    Set.Edit = new TChartActionEditor(parent);
    Set.Edit->setToolTip("Edit Chart");
    Set.Edit->setStatusTip("Edit Chart");
    Set.Edit->SetChartEditor(FChartEditor);
    Set.PeakScaleReset = new TPeakScaleResetAction(parent);
    Set.SeriesSelection = new QAction("Series selection", parent);
    Set.SeriesSelection->setToolTip("Select series to draw on the chart");
    Set.SeriesSelection->setStatusTip("Select series to draw on the chart");
    const char* names[] = {"ChartActionCopyWMF",        "ChartActionSave",       "ChartActionPrint",
                           "UpperChartSSActionEditor", "PeakScaleResetAction", "SeriesSelectionActionU"};
    const char* lowerNames[] = {"CopyBottomSSChart",         "SaveBottomSSChart",           "PrintBottomSSChart",
                                "BottomChartSSActionEditor", "PeakScaleResetSSBottomAction", "SeriesSelectionActionB"};
    // The order here must match both name arrays, since the loop below pairs them by position.
    QAction* actions[] = {Set.Copy, Set.Save, Set.Print, Set.Edit, Set.PeakScaleReset, Set.SeriesSelection};
    for (int i = 0; i < 6; ++i) actions[i]->setObjectName(Upper ? names[i] : lowerNames[i]);
    // Only the half is captured. ChooseSeries looks up the chart when the action is triggered, so
    // one action serves whichever display is active then.
    QObject::connect(Set.SeriesSelection, &QAction::triggered,
                     [this, Upper] { ShowErrors([this, Upper] { ChooseSeries(Upper); }); });
}

// Gives -1 without a slot list, so callers must be ready for a negative index.
int TSlotChartPairs::SlotIdx() const { return Slots ? Slots->CurrentSlotIndex() : -1; }

// The chart follows from ActiveDisplay through UpperIndex, where a negative index means that the
// display has no upper chart and yields null.
TAnalysisChart* TSlotChartPairs::UpperChart() const {
    const int index = UpperIndex(ActiveDisplay);
    return index < 0 ? nullptr : FBars[index].Chart;
}

TAnalysisChart* TSlotChartPairs::LowerChart() const {
    const int index = LowerIndex(ActiveDisplay);
    return index < 0 ? nullptr : FBars[index].Chart;
}

// Bar.Upper must be set before this call, because it decides which shared action set goes on the
// tool bar. Part starts without a parent and gets one when AddPanel puts it into a panel.
QToolBar* TSlotChartPairs::NewBar(TChartBar& Bar, const QString& Name) {
    Bar.Part = new QWidget;
    Bar.Part->setObjectName(Name + "Part");
    Bar.Bar = new TFlowToolBar(Bar.Part);
    Bar.Bar->setObjectName(Name + "ToolBar");
    AddActionSet(*Bar.Bar, Bar.Upper);
    return Bar.Bar;
}

// The same QAction objects are added to several tool bars, so a change to one, such as disabling
// it, shows on every bar of that half.
void TSlotChartPairs::AddActionSet(QToolBar& Bar, bool Upper) {
    const TChartActionSet& set = Upper ? FUpperActions : FLowerActions;
    for (QAction* action : {set.SeriesSelection, static_cast<QAction*>(set.Copy), static_cast<QAction*>(set.Save),
                            static_cast<QAction*>(set.Print), static_cast<QAction*>(set.Edit),
                            static_cast<QAction*>(set.PeakScaleReset)})
        Bar.addAction(action);
}

// Call this once, after NewBar and after Bar.Chart is set, as it lays out both. A chart without a
// widget leaves only the tool bar, plus the memo if one is wanted.
void TSlotChartPairs::PlaceChart(TChartBar& Bar, bool Memo) {
    auto* layout = new QVBoxLayout(Bar.Part);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Bar.Bar);
    auto* chart = static_cast<TChart*>(Bar.Chart);
    QWidget* chartWidget = chart->Widget();
    if (!Memo) {
        if (chartWidget) layout->addWidget(chartWidget, 1);
        return;
    }
    // The report memo right of the chart, hidden with its splitter handle until asked for.
    auto* splitter = new QSplitter(Qt::Horizontal, Bar.Part);
    if (chartWidget) splitter->addWidget(chartWidget);
    Bar.ReportMemo = new QPlainTextEdit(splitter);
    Bar.ReportMemo->setReadOnly(true);
    Bar.ReportMemo->hide();
    splitter->addWidget(Bar.ReportMemo);
    // Only the first splitter pane has a stretch factor, so extra width goes to the chart while
    // the memo keeps its size.
    splitter->setStretchFactor(0, 1);
    layout->addWidget(splitter, 1);
}

// Creates the chart and its mark tool, registers the chart under Index, builds the tool bar and
// finally connects the handlers. The handlers come last because they use boxes and actions that
// must exist by then.
TSpectrumChart& TSlotChartPairs::AddSpectrumChart(int Index, const char* Name, bool Upper,
                                                 const TSpectrumBarNames& Names) {
    auto* chart = new TSpectrumChart(FOwner.get());
    PrepareChart(*chart, FOwner.get(), Name, "Frequency spectrum", 20, 5, true);
    chart->BottomAxis().Title().SetText("Frequency [Hz]");
    auto* marks = new TSpectrumMarkTool(FOwner.get());
    marks->SetParentChart(chart);
    marks->SetCursorActive(false);
    marks->SetDoubleClickClear(true);
    marks->SetMarkMode(mmSingle);
    marks->SetMarkType(mtAmplt);
    marks->SetAmpltFormat("0.00#");
    marks->SetPhaseFormat("0.00#");
    marks->SetFreqFormat("0.00#");
    marks->SetLabelHeaders(true);
    // Each newly marked peak reports back through the index, so AfterMarkPeak can reapply the
    // normalization of the current slot.
    chart->OnAfterMarkPeak = [this, Index](TObject*) { ShowErrors([this, Index] { AfterMarkPeak(Index); }); };
    FCharts->SetChart(Index, chart);

    TChartBar& bar = FBars[Index];
    bar.Chart = chart;
    bar.Upper = Upper;
    QToolBar& tb = *NewBar(bar, Name);
    const QString box = Names.BoxSuffix, act = Names.ActionSuffix;
    auto* log = new TFollowedAction<TLogarithmicYAxisAction>(&tb);
    log->setObjectName("LogarithmicYAxisAction" + act);
    log->setText("Log");
    log->SetChart(chart);
    tb.addAction(log);
    bar.LogAction = log;
    bar.LogRangeBox = NewBox(tb, "LogRange" + box + "Box", "Range of the logarithmic Y axis",
                             {"30", "45", "60", "90", "120", "150", "200", "350"});
    auto* mark = new TFollowedAction<TActiveSpectrumMarkingAction>(&tb);
    mark->setObjectName("ActiveSpectrumMarkingAction" + act);
    mark->SetChart(chart);
    tb.addAction(mark);
    bar.SpectrumMarkAction = mark;
    bar.PeakMarkModeBox = NewBox(tb, "PeakMarkMode" + box + "Box", "Peak marking mode",
                                 {"Single peak", "Harmonics", "Sidebands", "Modes", "Free style"});
    bar.MarksDisplayBox =
        NewBox(tb, "MarksDisplay" + box + "Box", "Information displayed with marks", {"Amplitude", "Phase", "Amplt&Phase"});
    bar.FilterModeAction = new TFilterModeAction(&tb);
    bar.FilterModeAction->setObjectName("FilterModeAction" + act);
    bar.FilterMarkedPeaksAction = new TFilterMarkedPeaksAction(&tb);
    bar.FilterMarkedPeaksAction->setObjectName("FilterMarkedPeaksAction" + act);
    for (TSpectrumChartAction* a : {static_cast<TSpectrumChartAction*>(bar.FilterModeAction),
                                    static_cast<TSpectrumChartAction*>(bar.FilterMarkedPeaksAction)}) {
        a->SetChart(chart);
        tb.addAction(a);
    }
    bar.MeasureFreqAction = NewCheckAction(tb, "MeasureFreqAction" + act, "Measure frequency",
                                           "First peak marked will have frequency normalized to 1");
    bar.MeasureAmpltAction = NewCheckAction(tb, "MeasureAmpltAction" + act, "MeasureAmpltAction",
                                            "First peak marked will have amplitude set to 1");
    // Created only when the names ask for it. Later code therefore tests the pointer before using
    // this box, as it does for the confidence and report actions.
    if (Names.CrossSpectrum)
        bar.CrossSpectrumBox = NewBox(tb, "CrossSpectrum" + box + "Box", "Cross analysis spectrum",
                                      {"Input spectrum E(X)", "Output spectrum E(Y)", "Cross spectrum E(X*Y)",
                                       "Coherence", "Transfer function E(Y/X)"});
    // One box offers two lists: the first five entries are spectrum types and the remaining four
    // are phase modes. The handler below and UpdateSpectrumBar both depend on that split.
    bar.SpectrumTypeBox = NewBox(tb, "SpectrumType" + box + "Box", "Defines spectrum type",
                                 {"Amplitude", "RMS", "Power", Names.ChartFourSpelling ? "Peak to Peak" : "Peak to peak",
                                  "Real cepstrum", "Phase", Names.ChartFourSpelling ? "Unwrapp phase" : "Unwrapped phase",
                                  "Delay [s]", "Delay [samples]"});
    if (Names.Confidence)
        bar.ConfidenceAction = NewCheckAction(tb, "ConfidenceAction" + act, "Confidence inervals",
                                              "Display confidence intervals around the active slot series");
    if (Names.ReportAction) {
        bar.ReportAction = NewCheckAction(tb, Names.ReportAction, "Report", "Report");
        bar.ReportAction->setVisible(false);
    }
    // The memo is created under the same condition as the report action, so the handler that shows
    // it has a memo to work on.
    PlaceChart(bar, Names.ReportAction != nullptr);

    // While marking is off, the marking boxes and the peak filters rest; while "Log" is off,
    // its range.
    mark->AfterUpdate = [&bar](bool Checked) {
        for (QWidget* w : {static_cast<QWidget*>(bar.PeakMarkModeBox), static_cast<QWidget*>(bar.MarksDisplayBox)})
            w->setEnabled(Checked);
        bar.FilterModeAction->setEnabled(Checked);
        bar.FilterMarkedPeaksAction->setEnabled(Checked);
    };
    // These handlers hold a reference to the FBars entry instead of copying its pointers, so the
    // entry must keep its address for as long as the tool bar lives.
    log->AfterUpdate = [&bar](bool Checked) { bar.LogRangeBox->setEnabled(Checked); };
    OnChoice(bar.LogRangeBox, [this, chart, &bar](int Item) {
        // The span is set before the reset, so that the peak-holding axis starts over with the new
        // range instead of keeping the one held for the old span.
        SetChartLogSpan(*chart, static_cast<TLogSpan>(Item));
        ResetPeakScale(bar);
    });
    OnChoice(bar.PeakMarkModeBox, [chart](int Item) { SetChartMarkMode(*chart, static_cast<TSpectrumMarkMode>(Item)); });
    OnChoice(bar.MarksDisplayBox, [chart](int Item) { SetChartMarkType(*chart, static_cast<TSpectrumMarkType>(Item)); });
    // Index 4, "Real cepstrum", is passed on as spectrum type 4, while index 6, the unwrapped
    // phase, becomes phase mode 6 - 5 = 1. Adding a spectrum type means moving the limit of 5 in
    // both branches.
    OnChoice(bar.SpectrumTypeBox, [chart](int Item) {
        if (Item < 5)
            SetChartSpectrumType(*chart, static_cast<TSpectrumType>(Item));
        else
            SetChartPhaseMode(*chart, Item - 5);
    });
    if (bar.CrossSpectrumBox)
        OnChoice(bar.CrossSpectrumBox,
                 [chart](int Item) { SetChartCrossTransform(*chart, static_cast<TCrossTransform>(Item)); });
    auto* freq = static_cast<TIdleAction*>(bar.MeasureFreqAction);
    auto* amplt = static_cast<TIdleAction*>(bar.MeasureAmpltAction);
    // The check mark follows the analyzer on each update, so it also changes when another slot
    // becomes current.
    freq->OnUpdate = [this, Index](TIdleAction*) { UpdateMeasure(Index, true); };
    amplt->OnUpdate = [this, Index](TIdleAction*) { UpdateMeasure(Index, false); };
    // triggered is used and not toggled: the setChecked call in UpdateMeasure emits only toggled,
    // so refreshing the check mark does not start a new measurement.
    QObject::connect(freq, &QAction::triggered, [this, Index] { ShowErrors([this, Index] { MeasureFrequency(Index); }); });
    QObject::connect(amplt, &QAction::triggered, [this, Index] { ShowErrors([this, Index] { MeasureAmplitude(Index); }); });
    if (bar.ConfidenceAction)
        QObject::connect(bar.ConfidenceAction, &QAction::triggered,
                         [this, Index] { ShowErrors([this, Index] { RefreshConfidence(Index); }); });
    // Here toggled is right, since the memo should also follow a check state that is set from
    // code.
    if (bar.ReportAction)
        QObject::connect(bar.ReportAction, &QAction::toggled, [&bar](bool Checked) { bar.ReportMemo->setVisible(Checked); });
    return *chart;
}

TSignalChart& TSlotChartPairs::AddSignalChart(int Index, const char* Name, const char* Title, bool Upper,
                                             const TSignalBarNames& Names) {
    auto* chart = new TSignalChart(FOwner.get());
    // The lone signal chart under a spectrum keeps tighter margins than the paired ones.
    const int margin = std::string(Name) == "SignalChart" ? 5 : 10;
    PrepareChart(*chart, FOwner.get(), Name, Title, margin, margin, false);
    chart->BottomAxis().Title().SetText("Time [s]");
    chart->BottomAxis().SetAxisValuesFormat("#,##0.###s");
    auto* marks = new TSignalMarkTool(FOwner.get());
    marks->SetParentChart(chart);
    marks->SetCursorActive(false);
    marks->SetDoubleClickClear(true);
    marks->SetMarkMode(tmMaximum);
    marks->SetAmpltFormat("0.00#");
    marks->SetTimeFormat("0.00#");
    FCharts->SetChart(Index, chart);

    TChartBar& bar = FBars[Index];
    bar.Chart = chart;
    bar.Upper = Upper;
    QToolBar& tb = *NewBar(bar, Name);
    auto* mark = new TFollowedAction<TActiveSignalMarkingAction>(&tb);
    mark->setObjectName(Names.MarkAction);
    mark->setToolTip("Enables value marking cursor.");
    mark->setStatusTip("Enables value marking cursor.");
    mark->SetChart(chart);
    tb.addAction(mark);
    bar.SignalMarkAction = mark;
    bar.ValueMarkingBox = NewBox(tb, Names.ValueMarkingBox, "Value marking mode",
                                 {"Maximum", "Minimum", "Zero crossing", "Free style"});
    bar.ComplexPartBox = NewBox(tb, Names.ComplexPartBox, "Complex part", {"Real", "Imaginary", "Magnitude"});
    // A widget in a tool bar is shown and hidden through its action, not directly. NewBox returns
    // only the box, so the action is taken as the last one on the bar, which must happen before
    // anything else is added.
    bar.ComplexPartPlace = tb.actions().back();
    PlaceChart(bar, false);
    mark->AfterUpdate = [&bar](bool Checked) { bar.ValueMarkingBox->setEnabled(Checked); };
    OnChoice(bar.ValueMarkingBox,
             [chart](int Item) { SetSignalChartMarkMode(*chart, static_cast<TSignalMarkMode>(Item)); });
    OnChoice(bar.ComplexPartBox, [chart](int Item) {
        chart->SetComplexSignalPart(static_cast<TComplexSignalPart>(Item));
        chart->DrawAllValues();
    });
    return *chart;
}

// Both bars must already have been built, because their Part widgets move into the panel here.
// FPanels and FPanelPages grow together, so that an index names a panel and its home page in
// PrepareSwitch.
TChartPairPanel* TSlotChartPairs::AddPanel(const QString& Tab, const char* Name, int Upper, int Lower) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new TChartPairPanel(FBars[Upper].Part, FBars[Lower].Part, page);
    panel->setObjectName(Name);
    layout->addWidget(panel);
    FPages->addTab(page, Tab);
    FPanels.emplace_back(panel);
    FPanelPages.push_back(page);
    return panel;
}

void TSlotChartPairs::PrepareSwitch(TDataDisplay Display) {
    const int count = Slots ? Slots->Count() : 0;
    for (int c = 0; c < FCharts->ChartCount(); ++c) {
        // Items are added and removed at the end only, so the remaining ones keep their slot
        // number. With five items and three slots, items 4 and 3 are deleted and 0 to 2 stay.
        TDSPTeeCollectionBase& items = *FBars[c].Chart->DspCollection();
        while (items.Count() < count) items.Add();
        while (items.Count() > count) items.Delete(items.Count() - 1);
    }
    FCharts->SetSlotCount(count);
    // Set before FinishSwitch runs, as UpperChart and LowerChart choose their charts by it.
    ActiveDisplay = Display;
    for (size_t i = 0; i < FPanels.size(); ++i) {
        TChartPairPanel* panel = FPanels[i].data();
        // Skips panels that were destroyed along with their host or are already at home. The
        // others return to their page, so ShowPanel must be called after this method, not before.
        if (!panel || panel->parentWidget() == FPanelPages[i]) continue;
        panel->setParent(FPanelPages[i]);
        FPanelPages[i]->layout()->addWidget(panel);
    }
    for (int slot = 0; slot < count; ++slot) {
        for (int c = 0; c < FCharts->ChartCount(); ++c)
            FBars[c].Chart->DspCollection()->Items(slot)->SetCaption(Slots->Items(slot)->Name());
        // Slots are cleared on all charts, including those the new display does not show, so
        // hidden charts hold no input from the previous display.
        for (int c = 0; c < FCharts->ChartCount(); ++c) ClearChartSeries(slot, c);
    }
}

void TSlotChartPairs::ShowPanel(TChartPairPanel* Panel, QWidget* aParent) {
    if (!Panel || !aParent) return;
    Panel->setParent(aParent);
    if (aParent->layout()) aParent->layout()->addWidget(Panel);
    // Qt hides a widget when its parent changes, so the panel has to be shown explicitly.
    Panel->show();
}

// Slots switched off for this chart are visited too; DrawChartSeries clears them instead of
// drawing.
void TSlotChartPairs::DrawAllSlots(int ChartIndex) {
    for (int slot = 0; slot < FCharts->SlotCount(); ++slot) DrawChartSeries(slot, ChartIndex);
}

void TSlotChartPairs::FinishSwitch() {
    TAnalysisChart* upper = UpperChart();
    TAnalysisChart* lower = LowerChart();
    // The shared actions take the charts of the new display. A half without a chart gets null,
    // which releases the chart of the previous display.
    for (auto [set, chart] : {std::pair{&FUpperActions, upper}, std::pair{&FLowerActions, lower}}) {
        for (TChartAction* action : {static_cast<TChartAction*>(set->Copy), static_cast<TChartAction*>(set->Save),
                                     static_cast<TChartAction*>(set->Print), static_cast<TChartAction*>(set->Edit),
                                     static_cast<TChartAction*>(set->PeakScaleReset)})
            action->SetChart(chart);
    }
    if (lower) AttachPointSeriesToCursor(*lower);
    if (upper) AttachPointSeriesToCursor(*upper);
    UpdateTools();
}

// Empties and deactivates the series but keeps the object in its item, so a later DrawChartSeries
// can reuse it. A number without an item is ignored.
void TSlotChartPairs::ClearChartSeries(int SlotNumber, int ChartIndex) {
    TAnalysisChart& chart = *FBars[ChartIndex].Chart;
    TDSPTeeCollectionBase& items = *chart.DspCollection();
    if (SlotNumber < 0 || SlotNumber >= items.Count()) return;
    TDSPTeeItem& item = *items.Items(SlotNumber);
    if (TChartSeries* series = item.Series()) {
        series->Clear();
        series->SetActive(false);
    }
    item.SetInput(nullptr);
    chart.DeactivateMarkingTools();
}

// Shows a slot on one chart: checks the visibility flag, asks OnGetData for the component, binds
// it to the slot's item and has it send its data. A slot that is switched off, or for which no
// component is supplied, is cleared.
void TSlotChartPairs::DrawChartSeries(int SlotNumber, int ChartIndex) {
    // Both counts are checked because the slot list may have changed since PrepareSwitch last
    // passed its size to FCharts.
    if (!Slots || SlotNumber < 0 || SlotNumber >= Slots->Count() || SlotNumber >= FCharts->SlotCount()) return;
    if (!FCharts->GetVisible(ChartIndex, SlotNumber)) {
        ClearChartSeries(SlotNumber, ChartIndex);
        return;
    }
    // The owner sets the answer on every call; one that does not leaves it null here
    // rather than pointing anywhere.
    TAnalysis* component = nullptr;
    if (OnGetData) OnGetData(SlotNumber, component, DataTypeOf(ChartIndex));
    if (!component) {
        ClearChartSeries(SlotNumber, ChartIndex);
        return;
    }
    const TSlotItem& slot = *Slots->Items(SlotNumber);
    if (!slot.HasValidData()) return;
    TAnalysisChart& chart = *FBars[ChartIndex].Chart;
    TDSPTeeCollectionBase& items = *chart.DspCollection();
    if (SlotNumber >= items.Count()) return;
    TDSPTeeItem& item = *items.Items(SlotNumber);
    item.SetInput(component);
    TChartSeries* series = item.Series();
    if (!series) {
        // Created on the first draw and reused afterwards. The name joins chart and slot, for
        // example "SignalChart_Slot2", which keeps the slots of a chart apart.
        auto* line = new TRixFastLineSeries(&chart);
        line->SetName(chart.Name() + "_Slot" + std::to_string(SlotNumber));
        chart.AddSeries(line);
        item.SetSeries(line);
        series = line;
    }
    series->SetActive(true);
    series->SetSeriesColor(slot.Color());
    if (item.Caption().empty()) item.SetCaption(slot.Name());
    // Must come last: the notification should find the item with its input and series already in
    // place.
    component->UpdateNotify();
}

void TSlotChartPairs::SwitchSeriesVisible(int SlotNumber, int ChartIndex, bool Visible) {
    if (!Slots || SlotNumber < 0 || SlotNumber >= FCharts->SlotCount() || ChartIndex < 0 ||
        ChartIndex >= FCharts->ChartCount())
        return;
    // The flag is stored first because DrawChartSeries reads it to decide between drawing and
    // clearing.
    FCharts->SetVisible(ChartIndex, SlotNumber, Visible);
    DrawChartSeries(SlotNumber, ChartIndex);
    UpdateTools();
}

// Changes only the visibility flags and draws nothing; the caller has to redraw, for example with
// DrawAllSlots.
void TSlotChartPairs::ActivateSlotOnAllCharts(int SlotNumber) {
    if (SlotNumber < 0 || SlotNumber >= FCharts->SlotCount()) return;
    for (int c = 0; c < FCharts->ChartCount(); ++c) FCharts->SetVisible(c, SlotNumber, true);
}

void TSlotChartPairs::UpdateSpectrumBar(int ChartIndex) {
    const TChartBar& bar = FBars[ChartIndex];
    TSpectrumChart& chart = *bar.SpectrumChart();
    ChartLogSpanToBox(chart, *bar.LogRangeBox);
    ChartMarkModeToBox(chart, *bar.PeakMarkModeBox);
    ChartMarkTypeToBox(chart, *bar.MarksDisplayBox);
    // The box shows whichever of its two lists applies: a spectrum type for an amplitude chart,
    // otherwise a phase mode.
    if (chart.SpectrumPart() == sppAmplt)
        ChartSpectrumTypeToBox(chart, *bar.SpectrumTypeBox);
    else
        ChartPhaseModeToBox(chart, *bar.SpectrumTypeBox);
    if (bar.CrossSpectrumBox) ChartCrossTransformToBox(chart, *bar.CrossSpectrumBox);
    // The mark tool and the normalization belong to the current slot, so both are set again here
    // after the slot has changed.
    BindSpectrumMarkTool(chart, SlotIdx());
    ApplyChartNormalization(chart, SlotIdx());
}

void TSlotChartPairs::UpdateSignalBar(int ChartIndex) {
    const TChartBar& bar = FBars[ChartIndex];
    TSignalChart& chart = *bar.SignalChart();
    SignalChartMarkModeToBox(chart, *bar.ValueMarkingBox);
    BindSignalMarkTool(chart, SlotIdx());
    bar.ComplexPartPlace->setVisible(chart.HasComplexData());
}

// Does nothing without a confidence action, a current slot or an analyzer. Otherwise it offers the
// action only when the analyzer has confidence limits, and redraws the slot with the resulting
// setting.
void TSlotChartPairs::RefreshConfidence(int ChartIndex) {
    const TChartBar& bar = FBars[ChartIndex];
    const int slot = SlotIdx();
    TSpectrumChart& chart = *bar.SpectrumChart();
    if (!bar.ConfidenceAction || slot < 0) return;
    TSpectrumAnalyzer* analyzer = GetChartAnalyzer(chart, slot);
    if (!analyzer) return;
    const bool limits = analyzer->Stats().ConfidenceLimitsPresent();
    bar.ConfidenceAction->setVisible(limits);
    // Unchecked before the state is read below, so a hidden action cannot leave the intervals
    // switched on.
    if (!limits) bar.ConfidenceAction->setChecked(false);
    chart.ConfidenceIntervalVisible = bar.ConfidenceAction->isChecked();
    chart.ConfidenceIntervalIndex = slot;
    chart.DrawDataValues(slot);
}

// The reset goes through the shared action, so it acts on the chart that FinishSwitch last
// assigned to this half.
void TSlotChartPairs::ResetPeakScale(const TChartBar& Bar) {
    (Bar.Upper ? FUpperActions : FLowerActions).PeakScaleReset->trigger();
}

void TSlotChartPairs::UpdateMeasure(int ChartIndex, bool Frequency) {
    const TChartBar& bar = FBars[ChartIndex];
    TSpectrumAnalyzer* analyzer = GetChartAnalyzer(*bar.SpectrumChart(), SlotIdx());
    // Without an analyzer the check mark stays as it was.
    if (!analyzer) return;
    if (Frequency)
        bar.MeasureFreqAction->setChecked(analyzer->Peaks().NormalizedFreq().Active());
    else
        bar.MeasureAmpltAction->setChecked(analyzer->Peaks().NormalizedAmplt().Active());
}

void TSlotChartPairs::MeasureFrequency(int ChartIndex) {
    const TChartBar& bar = FBars[ChartIndex];
    TSpectrumChart& chart = *bar.SpectrumChart();
    SetChartFreqNormalization(chart, SlotIdx(), bar.MeasureFreqAction->isChecked());
    // Only a lower chart starts its held scale over for a normalised frequency axis.
    TSpectrumAnalyzer* analyzer = GetChartAnalyzer(chart, SlotIdx());
    if (!bar.Upper && analyzer && analyzer->Peaks().NormalizedFreq().Active()) ResetPeakScale(bar);
}

void TSlotChartPairs::MeasureAmplitude(int ChartIndex) {
    const TChartBar& bar = FBars[ChartIndex];
    TSpectrumChart& chart = *bar.SpectrumChart();
    SetChartAmpltNormalization(chart, SlotIdx(), bar.MeasureAmpltAction->isChecked());
    TSpectrumAnalyzer* analyzer = GetChartAnalyzer(chart, SlotIdx());
    // Normalized amplitudes change the values on the left axis, so the held maximum has to start
    // over, on upper and lower charts alike. Switching the normalization off does not reset it.
    if (analyzer && analyzer->Peaks().NormalizedAmplt().Active()) ResetPeakScale(bar);
}

// A new mark can change the reference peak, so the normalization is applied again first, and the
// scale is reset only if amplitudes are normalized.
void TSlotChartPairs::AfterMarkPeak(int ChartIndex) {
    const TChartBar& bar = FBars[ChartIndex];
    TSpectrumAnalyzer* analyzer = ApplyChartNormalization(*bar.SpectrumChart(), SlotIdx());
    if (analyzer && analyzer->Peaks().NormalizedAmplt().Active()) ResetPeakScale(bar);
}

void TSlotChartPairs::FireSeriesVisibilityChanged() {
    if (OnSeriesVisibilityChanged) OnSeriesVisibilityChanged(nullptr);
}

// The chooser stays the caller's property, as the destructor releases only FChooser. Passing null
// returns to the form's own chooser.
void TSlotChartPairs::SetSeriesChooser(TSlotsToChartForm* Value) { FSharedChooser = Value; }

TSlotsToChartForm& TSlotChartPairs::SeriesChooser() {
    if (FSharedChooser) return *FSharedChooser;
    // Created on first use and then kept, so later calls get the same form.
    if (!FChooser) FChooser = std::make_unique<TSlotsToChartForm>();
    return *FChooser;
}

// Fills the chooser and returns the slot index for each row. Rows and slots differ as soon as the
// selection has gaps: with four slots and a selection of 0, 2 and 5, slot 5 is skipped and the
// result is {0, 2}, so row 1 stands for slot 2.
std::vector<int> FillSeriesChooser(TSlotsToChartForm& Chooser, const TSlotList& Slots, const TChartHandling& Charts,
                                   int ChartIndex) {
    Chooser.ListView->clear();
    std::vector<int> listed;
    for (int index : Slots.SelectedSlots()) {
        if (index < 0 || index >= Slots.Count() || index >= Charts.SlotCount()) continue;
        const TSlotItem& slot = *Slots.Items(index);
        Chooser.AddSlotRow(index, slot.Name(), slot.FileName(), Charts.GetVisible(ChartIndex, index));
        listed.push_back(index);
    }
    return listed;
}

// Lets the user pick the series of one half of the active display. Cancelling leaves visibility,
// legend and colors untouched.
void TSlotChartPairs::ChooseSeries(bool Upper) {
    const int chartIndex = Upper ? UpperIndex(ActiveDisplay) : LowerIndex(ActiveDisplay);
    const int pairedIndex = Upper ? LowerIndex(ActiveDisplay) : UpperIndex(ActiveDisplay);
    if (!Slots || chartIndex < 0) return;
    TSlotsToChartForm& chooser = SeriesChooser();
    TAnalysisChart& chart = *FBars[chartIndex].Chart;
    const std::vector<int> listed = FillSeriesChooser(chooser, *Slots, *FCharts, chartIndex);
    chooser.LegendBox->setChecked(chart.Legend().Visible());
    chooser.PairedColorsBox->setVisible(true);
    if (!chooser.Execute()) return;
    // Only rows whose check differs from the stored flag are switched, which avoids redrawing
    // series that did not change.
    for (int row = 0; row < static_cast<int>(listed.size()); ++row)
        if (chooser.RowChecked(row) != FCharts->GetVisible(chartIndex, listed[row]))
            SwitchSeriesVisible(listed[row], chartIndex, chooser.RowChecked(row));
    chart.Legend().SetVisible(chooser.LegendBox->isChecked());
    if (!chooser.PairedColorsBox->isChecked()) return;
    const TAnalysisChart& paired = *FBars[pairedIndex].Chart;
    // This has to follow the visibility changes, because DrawChartSeries gives a series its slot's
    // own color and would overwrite the copied one. Slots without a series on both charts are
    // skipped.
    for (int index : listed) {
        TChartSeries* own = ItemSeries(chart, index);
        const TChartSeries* other = ItemSeries(paired, index);
        if (own && other) own->SetSeriesColor(other->SeriesColor());
    }
}
