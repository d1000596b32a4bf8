/*
 * Draws the signals of the listed slots stacked on one chart over a common time axis, with a band
 * that marks either the analysed frame or the selection to average. Samples come from the signal
 * browsers through DrawNavigationChart; positions and selections go the other way, from mouse,
 * band lines and dialog through MoveSelected or SetSelection into the slots and their readers.
 * FMode decides which of the two a gesture changes. The constructor finds or makes the band, but
 * zoom, scroll and line drags have an effect here only after ConnectEvents.
 */
#include "apps/brevant/navigation_chart.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "apps/brevant/detail/form_helpers.h"
#include "apps/brevant/file_navigation_form.h"
#include "apps/brevant/processing_hub.h"
#include "dsp/analysers/analysis_lists.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "platform/float_int.h"
#include "platform/user_prompts.h"
#include "signalio/browse/signal_browse.h"
#include "signalio/reader/signal_read.h"
#include "signalio/reader/signal_read_list.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_editor.h"
#include "visual/chart/chart_tools.h"
#include "visual/series/signal_series.h"
#include "visual/slots/slot_list.h"
#include "visual/controls/flow_tool_bar.h"

namespace {

// A drag of more pixels than this in X or Y is a zoom or a scroll; up to it, a click.
constexpr int ClickPixels = 2;
// The shortest frame an end-line drag leaves, all channels together.
constexpr int MinimumFrameSamples = 8;

using brevant_detail::Channels;
using brevant_detail::FileExists;

// Length counts the samples of all channels together, so it is divided by the channel count first:
// 8192 samples in 2 channels at 44100 Hz make 4096 / 44100, about 0.093 s. Without a usable
// sampling frequency the frame gets no width.
double FrameDuration(const TSignalRead& Reader) {
    const double fs = Reader.SamplingFrequency();
    return fs > 0 ? double(Reader.Length() / Channels(Reader)) / fs : 0;
}

// Gives a sample index per channel, rounded to the nearest: 0.1 s at 44100 Hz is 4410.
int64_t TimeToSample(double Time, double Fs) {
    return FloatToIntIndefinite<int64_t>(Time * Fs, TIntRounding::Round);
}

}  // namespace

// The chart is owned by FOwner, while the actions, the menu and the tool bar have Qt parents and
// go with them.
TNavigationChart::TNavigationChart(TNavigationContext& Context, QWidget* Parent)
    : QWidget(Parent), FContext(Context), FOwner(std::make_unique<TComponent>(nullptr)) {
    setObjectName("NavigationPanel");
    FChart = new TChart(FOwner.get());
    FChart->SetName("NavigationChart");
    FChart->SetView3D(false);
    FChart->Legend().SetVisible(false);
    FChart->Title().SetVisible(false);
    FChart->Zoom().SetDirection(tzdHorizontal);
    // A move of up to two pixels is a click, from three on a zoom.
    FChart->Zoom().SetMinimumPixels(ClickPixels + 1);
    FChart->LeftAxis().SetVisible(false);
    FChart->BottomAxis().SetAxisValuesFormat("#,##0.###s");
    FChart->LeftAxis().SetAutomatic(false);
    FChart->LeftAxis().SetMinMax(0, 1);

    // Searches FChart for its parts, so the chart must exist by now.
    ChartLoaded();

    FToolBar = new TFlowToolBar(this);
    FToolBar->setObjectName("NavigationToolBar");
    FPeakScale = FToolBar->addAction("Peak scale");
    FPeakScale->setObjectName("NavigationPeakScale");
    FPeakScale->setCheckable(true);
    FPeakScale->setChecked(true);
    FPeakScale->setToolTip("Scales all series to common range on the overview chart");
    // The triggered signal comes from the user's click; setChecked above does not raise it, so
    // nothing is drawn during construction.
    connect(FPeakScale, &QAction::triggered, this, [this] { ShowErrors([this] { DrawNavigationChart(); }); });

    FChartModeGroup = new QActionGroup(this);
    FChartModeGroup->setExclusive(true);
    auto* modeMenu = new QMenu(this);
    const char* modeNames[] = {"Selected", "Linked", "All"};
    const char* modeObjects[] = {"NavSelectedAction", "NavLinkedAction", "NavAllAction"};
    // The mode value also indexes the two name arrays and FChartModes, so the modes have to run
    // from 0 without gaps, in the order of the names.
    for (int m = ncmSelected; m <= ncmAll; ++m) {
        QAction* a = modeMenu->addAction(modeNames[m]);
        a->setObjectName(modeObjects[m]);
        a->setCheckable(true);
        a->setChecked(m == ncmSelected);
        FChartModeGroup->addAction(a);
        FChartModes[m] = a;
        // The mode is captured by value, because the loop variable is gone when the user clicks.
        connect(a, &QAction::triggered, this,
                [this, m] { ShowErrors([this, m] { SetNavChartMode(static_cast<TNavChartMode>(m)); }); });
    }
    FChartModeButton = new QToolButton(FToolBar);
    FChartModeButton->setObjectName("NavChartModeButton");
    FChartModeButton->setText("Selected");
    FChartModeButton->setMenu(modeMenu);
    FChartModeButton->setPopupMode(QToolButton::InstantPopup);
    FToolBar->addWidget(FChartModeButton);

    FCopy = new TChartActionCopy(this);
    FSave = new TChartActionSave(this);
    FPrint = new TChartActionPrint(this);
    auto* editor = new TChartActionEdit(this);
    for (TChartAction* a : std::initializer_list<TChartAction*>{FCopy, FSave, FPrint, editor}) {
        a->SetChart(FChart);
        FToolBar->addAction(a);
    }
    FEditor = editor;
    FToolBar->addSeparator();
    FZoomScroll = FToolBar->addAction("Zoom and scroll");
    FZoomScroll->setObjectName("NavZoomScrollAction");
    FAverageSelection = FToolBar->addAction("Average selection");
    FAverageSelection->setObjectName("NavAverageSelectionAction");
    FAverageSelection->setToolTip("Select signal section by holding shift and dragging. Double click for all.");
    // These two are in no action group; SetNavigationMode keeps exactly one of them checked by
    // setting both.
    for (QAction* a : {FZoomScroll, FAverageSelection}) a->setCheckable(true);
    FZoomScroll->setChecked(true);
    connect(FZoomScroll, &QAction::triggered, this, [this] {
        ShowErrors([this] { SetNavigationMode(nmZoomScroll); });
        // Qt toggles a checkable action before it reports the click. Clicking the mode already
        // active unchecks it, SetNavigationMode returns early, and this line puts the mark back
        // from FMode. It also undoes the mark when no slot is current.
        FZoomScroll->setChecked(FMode == nmZoomScroll);
    });
    connect(FAverageSelection, &QAction::triggered, this, [this] {
        ShowErrors([this] { SetNavigationMode(nmAverageSelection); });
        FAverageSelection->setChecked(FMode == nmAverageSelection);
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FToolBar);
    layout->addWidget(FChart->Widget(), 1);
    FChart->Widget()->installEventFilter(this);
    // Runs after each drawing of the chart, so the dotted rectangle lies on top of the series.
    FChart->OnAfterDraw = [this](TObject*) { DrawRubberBand(); };
}

// The body runs before the members are destroyed, while the chart is still there. With the filter
// gone, events of the chart's widget during the teardown no longer reach this object.
TNavigationChart::~TNavigationChart() {
    if (FChart && FChart->Widget()) FChart->Widget()->removeEventFilter(this);
}

void TNavigationChart::AddComputeAction(QAction* Action) { FToolBar->addAction(Action); }

bool TNavigationChart::PeakScale() const { return FPeakScale->isChecked(); }

// Returns null for an index out of range, including -1 for no slot. Callers test the pointer, and
// test the index against the slot list separately, since the two lists have their own counts.
TSignalRead* TNavigationChart::LiveReader(int SlotIndex) const {
    TSignalReadList& list = FContext.NavProcessing().SignalReadList();
    return SlotIndex >= 0 && SlotIndex < list.Count() ? list.Items(SlotIndex) : nullptr;
}

TSignalRead* TNavigationChart::CurrentReader() const {
    return LiveReader(FContext.NavSlots().CurrentSlotIndex());
}

// Takes the series, cursor and band by name from the chart, and makes the cursor and the band if
// they are absent. Parts that are found keep their settings; only new ones are set up here.
void TNavigationChart::ChartLoaded() {
    // The overview series likewise: the loaded ones, in their order, are the chart's.
    FSeries.clear();
    // The growing size supplies the next number: NavigationSeries0, NavigationSeries1 and so on.
    // The first gap, or a component of another type, ends the search.
    while (auto* series = dynamic_cast<TSignalHighLowSeries*>(
               FChart->FindComponent("NavigationSeries" + std::to_string(FSeries.size()))))
        FSeries.push_back(series);
    FCursor = dynamic_cast<TCursorTool*>(FChart->FindComponent("NavigationCursor"));
    if (!FCursor) {
        FCursor = new TCursorTool(FChart);
        FCursor->SetName("NavigationCursor");
        FCursor->SetFollowMouse(false);
        FCursor->Pen().SetColor(clRed);
        FCursor->SetParentChart(FChart);
        FCursor->SetActive(false);
    }
    FBand = dynamic_cast<TColorBandTool*>(FChart->FindComponent("NavigationBand"));
    if (!FBand) {
        FBand = new TColorBandTool(FChart);
        FBand->SetName("NavigationBand");
        FBand->SetAxis(&FChart->BottomAxis());
        FBand->SetParentChart(FChart);
        FBand->SetTransparency(60);
        FBand->Gradient().SetVisible(true);
        FBand->Gradient().SetDirection(gdTopBottom);
        FBand->Gradient().SetStartColor(clSilver);
        FBand->Gradient().SetMidColor(clWhite);
        FBand->Gradient().SetEndColor(clSilver);
        FBand->SetResizeStart(true);
        FBand->SetResizeEnd(true);
    }
    // The lines' own handlers have to be taken before AttachLineDrags(true) replaces them. Taken
    // afterwards, FBaseStartDrag would be the wrapper that calls FBaseStartDrag, and so itself
    // without end.
    FBaseStartDrag = FBand->StartLine().OnDragLine;
    FBaseEndDrag = FBand->EndLine().OnDragLine;
}

void TNavigationChart::ConnectEvents() {
    FChart->OnZoom = [this](TObject*) { Zoomed(true); };
    // A scroll does not prepare playback here; NavMouseUp does that when the button is released
    // after the drag.
    FChart->OnScroll = [this](TObject*) { Zoomed(false); };
    FChart->OnUndoZoom = [this](TObject*) { Unzoomed(); };
    AttachLineDrags(true);
}

// Detaching gives the lines back their own handlers, so that code can place the band without its
// own change being taken for a drag by the user. Each detach needs an attach after it.
void TNavigationChart::AttachLineDrags(bool Attach) {
    TColorLineTool& start = FBand->StartLine();
    TColorLineTool& end = FBand->EndLine();
    if (!Attach) {
        start.OnDragLine = FBaseStartDrag;
        end.OnDragLine = FBaseEndDrag;
        return;
    }
    start.OnDragLine = [this](TColorLineTool* L) {
        // The line's own handler goes first, so StartLineDragged reads the line values after it
        // has run.
        if (FBaseStartDrag) FBaseStartDrag(L);
        ShowErrors([this] { StartLineDragged(); });
    };
    end.OnDragLine = [this](TColorLineTool* L) {
        if (FBaseEndDrag) FBaseEndDrag(L);
        ShowErrors([this] { EndLineDragged(); });
    };
}

// ---------------------------------------------------------------------------------
// Modes

void TNavigationChart::SetNavChartMode(TNavChartMode Value) {
    // The mark and the button text are set even when the mode stays the same; only a real change
    // goes on to open files.
    FChartModes[Value]->setChecked(true);
    FChartModeButton->setText(FChartModes[Value]->text());
    if (Value == FChartMode) return;
    FChartMode = Value;
    OpenOverviews();
}

// Does nothing without a current slot. FMode changes before the context is told and before the
// band is placed, so that whatever they call already sees the new mode.
void TNavigationChart::SetNavigationMode(TNavigationMode Value) {
    TSlotItem* current = FContext.NavSlots().CurrentSlot();
    if (Value == FMode || !current || !FBand) return;
    FMode = Value;
    FZoomScroll->setChecked(Value == nmZoomScroll);
    FAverageSelection->setChecked(Value == nmAverageSelection);
    if (Value == nmZoomScroll) {
        FChart->Zoom().SetAllow(true);
        // Returns the reader to the position stored in the slot. This must precede ShowFrameBand,
        // which takes the reader's position and gives it to the selected slots.
        if (TSignalRead* r = CurrentReader()) r->SetRecordPosition(current->RecordPosition());
        FContext.NavModeChanged(Value);
        ShowFrameBand();
        TSpectrumAnalyzerList& live = FContext.NavProcessing().SpectrumAnalyzerList();
        const int index = FContext.NavSlots().CurrentSlotIndex();
        if (index < live.Count()) {
            live.Items(index)->Stats().SetAveraging(avNone);
            live.Items(index)->ResetAveraging();
        }
    } else {
        FBand->SetActive(true);
        FContext.NavModeChanged(Value);
        ShowSelectionBand();
    }
    FContext.NavUpdateStatusBar();
}

// ---------------------------------------------------------------------------------
// Overviews and drawing

void TNavigationChart::OpenOverviews() {
    TSlotList& slotList = FContext.NavSlots();
    const std::vector<int> listed = NavigationSlots();
    // A slot whose file does not exist is passed over, and the others still open.
    for (int s : listed)
        if (s >= 0 && s < slotList.Count() && FileExists(slotList.Items(s)->FileName()))
            FContext.NavProcessing().ExecuteOpenfile(s);
    // A reused overview is opened without a build, so no end of a build reloads it: the
    // whole records are loaded here.
    Reload();
    if (!listed.empty()) ShowBand(listed.front());
}

// Goes back to the whole record in each listed browser that is open and not being built. Those
// still being built are left alone, and DrawNavigationChart then waits for them.
void TNavigationChart::Reload() {
    TSignalBrowseList& builders = FContext.NavProcessing().SignalBrowseList();
    for (int s : NavigationSlots()) {
        if (s < 0 || s >= builders.Count()) continue;
        TSignalBrowse& b = *builders.Items(s);
        if (!b.UpdateInProgress() && b.SignalFile().FileIsOpen()) b.LoadFullRecord();
    }
    DrawNavigationChart();
}

// Works in two passes: the first matches the number, colours and titles of the series to the
// listed slots, the second fills them and stacks them upwards. Series i belongs to listed slot i
// throughout.
void TNavigationChart::DrawNavigationChart() {
    const std::vector<int> listed = NavigationSlots();
    TSignalBrowseList& builders = FContext.NavProcessing().SignalBrowseList();
    TSlotList& slotList = FContext.NavSlots();
    // One unfinished browser stops the whole drawing and leaves the previous picture, as a slot's
    // height in the stack depends on the data of those below it.
    for (int s : listed)
        if (s >= 0 && s < builders.Count() && builders.Items(s)->UpdateInProgress()) return;
    if (listed.empty() || listed.front() < 0) {
        for (TSignalHighLowSeries* series : FSeries) series->Clear();
        FChart->Invalidate();
        return;
    }
    const int count = static_cast<int>(listed.size());
    // Surplus series go from the back, so the remaining names still count up from 0 without a gap,
    // as the search in ChartLoaded requires.
    while (static_cast<int>(FSeries.size()) > count) {
        delete FSeries.back();
        FSeries.pop_back();
    }
    while (static_cast<int>(FSeries.size()) < count) {
        auto* series = new TSignalHighLowSeries(FOwner.get());
        // Named before it is added, so the current size is the number of the new series.
        series->SetName("NavigationSeries" + std::to_string(FSeries.size()));
        series->SetParentChart(FChart);
        FSeries.push_back(series);
    }
    for (int i = 0; i < count; ++i) {
        TSignalHighLowSeries& series = *FSeries[static_cast<size_t>(i)];
        series.Clear();
        const TSlotItem* slot = listed[i] < slotList.Count() ? slotList.Items(listed[i]) : nullptr;
        if (!slot) continue;
        series.SetSeriesColor(slot->Color());
        series.Pen().SetColor(slot->Color());
        for (TChartPen* edge : {&series.HighPen(), &series.LowPen()}) edge->SetColor(slot->Color());
        series.SetTitle(slot->Name());
        series.SetShowInLegend(count > 1);
    }
    // The record start of the first listed slot serves for all the series, which puts them on one
    // time axis; it is 0 if that file is not open.
    const TSignalBrowse* first = listed.front() < builders.Count() ? builders.Items(listed.front()) : nullptr;
    const double t0 = first && first->SignalFile().FileIsOpen() ? first->RecordTimePosition() : 0;
    const bool peakScale = PeakScale();
    double s = 0;
    TVec channel;
    // Runs backwards while s grows from 0, so the last listed slot lies at the bottom and the
    // first at the top.
    for (int i = count - 1; i >= 0; --i) {
        const int slotIndex = listed[static_cast<size_t>(i)];
        if (slotIndex < 0 || slotIndex >= builders.Count() || slotIndex >= slotList.Count()) continue;
        TSignalBrowse& b = *builders.Items(slotIndex);
        if (!b.SignalFile().FileIsOpen()) continue;
        const int ch = slotList.Items(slotIndex)->Channel();
        // The slot's channel may lie beyond the channels this browser has values for; the slot
        // then takes no room in the stack.
        if (b.ChannelMax().Length() <= ch || b.ChannelMin().Length() <= ch) continue;
        const double mx = b.ChannelMax().Values()[ch], mn = b.ChannelMin().Values()[ch];
        // Leaves a tenth of the range free on both sides: a channel from -1 to 1 gets the band
        // from -1.2 to 1.2.
        double lo = mn - 0.1 * (mx - mn), hi = mx + 0.1 * (mx - mn);
        // A constant channel would get a band of height 0 (and "Peak scale" a division by
        // 0): it gets a band of height 1 around its value.
        if (!(hi > lo)) {
            lo = mn - 0.5;
            hi = mn + 0.5;
        }
        const int channels = std::max(b.ChannelCount(), 1);
        const TVec& data = b.Data();
        // Counts the interleaved samples of this channel, rounding up: 10 values, channel 1 of 2
        // give (10 - 1 + 1) / 2 = 5, at places 1, 3, 5, 7 and 9. Too little data can make it
        // negative, hence the limit to 0 below.
        const int n = channels > 0 ? (data.Length() - ch + channels - 1) / channels : 0;
        channel.Size(std::max(n, 0));
        for (int k = 0; k < n; ++k) {
            const double v = data.Values()[ch + k * channels];
            // With peak scale each band is 1000 high: for the band from -1.2 to 1.2 and s at 1000,
            // the value 0 lands at 1.2 * 1000 / 2.4 + 1000 = 1500. Without it the signal keeps its
            // own scale and is only shifted, so 0 lands at s + 1.2.
            channel.Values()[k] = static_cast<TSample>(peakScale ? (v - lo) * 1000 / (hi - lo) + s : v + s - lo);
        }
        // Raised after the samples are placed, so the next slot starts where this band ends.
        s += peakScale ? 1000 : std::fabs(hi - lo);
        TSignalHighLowSeries& series = *FSeries[static_cast<size_t>(i)];
        if (b.IsOverview()) {
            series.AddHighLowValues(channel, t0, b.Dt());
        } else {
            series.AddLineValues(channel, t0, b.Dt());
        }
    }
    // With no slot drawn s is 0: the axis keeps that pair and the chart draws its own
    // range around it.
    FChart->LeftAxis().SetMinMax(0, s);
    FChart->Invalidate();
}

// Gives all browsers, not just the listed ones, the new width in pixels as their span limit. A
// browser being built gets the limit but no update, and then the redraw is left out as well.
void TNavigationChart::ChartResized() {
    TSignalBrowseList& builders = FContext.NavProcessing().SignalBrowseList();
    bool busy = false;
    for (int i = 0; i < builders.Count(); ++i) {
        TSignalBrowse& b = *builders.Items(i);
        b.SetSpanLimit(std::max(FChart->Width(), 1));
        if (b.UpdateInProgress())
            busy = true;
        else if (b.SignalFile().FileIsOpen())
            b.SpanUpdate();
    }
    if (FContext.NavSlots().CurrentSlot() && !busy) DrawNavigationChart();
}

// Passes the visible time range to the listed browsers, then redraws from their new data. The
// start is held at 0 but the span is not cut: a range from -0.5 to 1.5 s becomes 2 s from 0.
void TNavigationChart::Zoomed(bool PreparePlayback) {
    TSignalBrowseList& builders = FContext.NavProcessing().SignalBrowseList();
    const double lo = FChart->BottomAxis().Minimum(), hi = FChart->BottomAxis().Maximum();
    for (int s : NavigationSlots()) {
        if (s < 0 || s >= builders.Count()) continue;
        TSignalBrowse& b = *builders.Items(s);
        if (b.UpdateInProgress() || !b.SignalFile().FileIsOpen()) continue;
        b.SetSpanTime(hi - lo);
        b.SetRecordTimePosition(std::max(lo, 0.0));
    }
    DrawNavigationChart();
    if (PreparePlayback) this->PreparePlayback();
}

void TNavigationChart::Unzoomed() {
    Reload();
    PreparePlayback();
}

void TNavigationChart::PreparePlayback() {
    if (OnPreparePlaybackSection) OnPreparePlaybackSection();
}

// ---------------------------------------------------------------------------------
// The band and moves

void TNavigationChart::ShowBand(int SlotIndex) {
    if (FMode == nmZoomScroll)
        ShowFrameBand(SlotIndex);
    else
        ShowSelectionBand(SlotIndex);
}

void TNavigationChart::ShowFrameBand() { ShowFrameBand(FContext.NavSlots().CurrentSlotIndex()); }

// Does more than show: through MoveToTime it places the selected slots at this reader's time.
// Passing false leaves out the new analysis.
void TNavigationChart::ShowFrameBand(int SlotIndex) {
    TSignalRead* r = LiveReader(SlotIndex);
    if (!r || SlotIndex >= FContext.NavSlots().Count()) return;
    MoveToTime(SlotIndex, false, r->RecordTimePosition());
}

void TNavigationChart::ShowSelectionBand() { ShowSelectionBand(FContext.NavSlots().CurrentSlotIndex()); }

// Hands the slot's selection to the readers of the selected slots, then places the band from it.
// The slots themselves are not written, so a stop of -1 stays in the slot.
void TNavigationChart::ShowSelectionBand(int SlotIndex) {
    TSlotList& slotList = FContext.NavSlots();
    TSlotItem* current = SlotIndex >= 0 && SlotIndex < slotList.Count() ? slotList.Items(SlotIndex) : nullptr;
    TSignalRead* r = LiveReader(SlotIndex);
    if (!current || !r) return;
    for (int s : FContext.NavSelectedSlots()) {
        TSignalRead* each = LiveReader(s);
        if (!each) continue;
        each->SetSelectionStart(current->SelectionStart());
        // A negative stop is resolved for each reader separately, as the files may differ in
        // length.
        each->SetSelectionStop(current->SelectionStop() < 0 ? each->RecordLength() : current->SelectionStop());
    }
    const double fs = r->SamplingFrequency();
    if (fs <= 0) return;
    // Sample positions become times for the band: a start of 44100 at 44100 Hz is drawn at 1 s.
    const int64_t stop = current->SelectionStop() < 0 ? r->RecordLength() : current->SelectionStop();
    AttachLineDrags(false);
    FBand->SetStartValue(double(current->SelectionStart()) / fs);
    FBand->SetEndValue(double(stop) / fs);
    AttachLineDrags(true);
}

void TNavigationChart::MoveToTime(int SlotIndex, bool Update, double Time) {
    MoveSelected(SlotIndex, Update, [Time](TSignalRead& R) { R.SetRecordTimePosition(Time); });
}

// Gives the slots the same sample number, not the same time: position 44100 is 1 s at 44100 Hz but
// 0.5 s at 88200 Hz. MoveToTime is the one that keeps slots of different rates together in time.
void TNavigationChart::MoveToSample(int64_t Position, int SlotIndex, bool Update) {
    MoveSelected(SlotIndex, Update, [Position](TSignalRead& R) { R.SetRecordPosition(Position); });
}

// The common path for moves of the frame: Place sets each selected reader, the slot records the
// result, and the band and dialog follow the reader of SlotIndex. Update asks for a new analysis
// of each moved slot.
void TNavigationChart::MoveSelected(int SlotIndex, bool Update, const std::function<void(TSignalRead&)>& Place) {
    AttachLineDrags(false);
    TSlotList& slotList = FContext.NavSlots();
    for (int s : FContext.NavSelectedSlots()) {
        TSignalRead* r = LiveReader(s);
        if (!r || s >= slotList.Count()) continue;
        Place(*r);
        // Read back from the reader, so the slot holds the position the reader reports, not the
        // one requested.
        slotList.Items(s)->SetRecordPosition(r->RecordPosition());
        if (Update) FContext.NavUpdateSlotAnalysis(s);
    }
    if (TSignalRead* r = LiveReader(SlotIndex)) {
        if (FDialog) FDialog->UpdateDisplay(r);
        FBand->SetStartValue(r->RecordTimePosition());
        FBand->SetEndValue(r->RecordTimePosition() + FrameDuration(*r));
    }
    FContext.NavUpdateStatusBar();
    AttachLineDrags(true);
    FContext.NavSlotsMoved();
}

// Stores the selection in the selected slots and in their readers, with the same sample numbers
// for each. Bounds in the wrong order are exchanged: 500 and 200 become 200 to 500. The band is
// not moved here.
void TNavigationChart::SetSelection(int64_t Start, int64_t Stop) {
    TSlotList& slotList = FContext.NavSlots();
    // A stop of -1 is the end of the file, not a position to order by.
    if (Stop >= 0 && Start > Stop) std::swap(Start, Stop);
    for (int s : FContext.NavSelectedSlots()) {
        if (s < 0 || s >= slotList.Count()) continue;
        slotList.Items(s)->SetSelectionStart(Start);
        slotList.Items(s)->SetSelectionStop(Stop);
        if (TSignalRead* r = LiveReader(s)) {
            r->SetSelectionStart(Start);
            r->SetSelectionStop(Stop);
        }
    }
}

// In zoom mode a drag of the end line changes the frame length; in averaging mode it changes the
// selection.
void TNavigationChart::EndLineDragged() {
    TSignalRead* current = CurrentReader();
    if (!current) return;
    const double a = FBand->StartLine().Value(), b = FBand->EndLine().Value();
    // The end line can be dragged past the start line, so the two values are put in order first.
    const double lo = std::min(a, b), hi = std::max(a, b);
    TSlotList& slotList = FContext.NavSlots();
    if (FMode == nmZoomScroll) {
        for (int s : FContext.NavSelectedSlots()) {
            TSignalRead* r = LiveReader(s);
            if (!r || s >= slotList.Count()) continue;
            const int channels = Channels(*r);
            // A band of 0.1 s on a stereo file at 44100 Hz gives 4410 * 2 = 8820 samples. The
            // product stays in 64 bits until it is limited to what SetLength takes as an int.
            const int64_t frame = std::max<int64_t>(TimeToSample(hi - lo, r->SamplingFrequency()) * channels,
                                                    MinimumFrameSamples);
            r->SetLength(static_cast<int>(std::min<int64_t>(frame, INT32_MAX)));
            // Taken from the reader after SetLength and stored per channel: 8820 / 2 = 4410.
            slotList.Items(s)->SetSamplesToAnalyze(r->Length() / channels);
        }
        // Follows the loop, so the analysis it asks for uses the new lengths; it also draws the
        // band anew from the current reader.
        MoveToTime(slotList.CurrentSlotIndex(), true, lo);
        UpdateNavigationDialog();
    } else {
        const double fs = current->SamplingFrequency();
        SetSelection(TimeToSample(lo, fs), TimeToSample(hi, fs));
    }
    FContext.NavUpdateStatusBar();
}

void TNavigationChart::StartLineDragged() {
    TSignalRead* current = CurrentReader();
    if (!current) return;
    if (FMode == nmZoomScroll) {
        // Moves the frame without changing its length: MoveSelected places the end line at the new
        // start plus the frame's duration.
        MoveToTime(FContext.NavSlots().CurrentSlotIndex(), true, FBand->StartLine().Value());
        UpdateNavigationDialog();
    } else {
        const double fs = current->SamplingFrequency();
        SetSelection(TimeToSample(FBand->StartLine().Value(), fs), TimeToSample(FBand->EndLine().Value(), fs));
    }
    FContext.NavUpdateStatusBar();
}

// ---------------------------------------------------------------------------------
// Mouse

bool TNavigationChart::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched != FChart->Widget()) return QWidget::eventFilter(Watched, Event);
    const auto shiftOf = [](const QMouseEvent* E) {
        TShiftState s = 0;
        if (E->modifiers() & Qt::ShiftModifier) s |= ssShift;
        if (E->modifiers() & Qt::ControlModifier) s |= ssCtrl;
        // On a release Qt no longer lists the button in buttons() and names it in button(); during
        // a move it is the reverse. Both are joined so that the left button shows in either case.
        if ((E->buttons() | E->button()) & Qt::LeftButton) s |= ssLeft;
        return s;
    };
    const auto buttonOf = [](Qt::MouseButton B) {
        return B == Qt::LeftButton ? mbLeft : B == Qt::RightButton ? mbRight : B == Qt::MiddleButton ? mbMiddle : mbNone;
    };
    switch (Event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(Event);
            const QPoint p = e->position().toPoint();
            ShowErrors([&] { NavMouseDown(buttonOf(e->button()), shiftOf(e), p.x(), p.y()); });
            break;
        }
        // Qt sends this in place of the second press, so NavMouseDown does not run for it, but a
        // release still follows.
        case QEvent::MouseButtonDblClick:
            ShowErrors([&] { NavDoubleClick(); });
            break;
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(Event);
            const QPoint p = e->position().toPoint();
            ShowErrors([&] { NavMouseMove(shiftOf(e), p.x(), p.y()); });
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(Event);
            const QPoint p = e->position().toPoint();
            ShowErrors([&] { NavMouseUp(buttonOf(e->button()), shiftOf(e), p.x(), p.y()); });
            break;
        }
        case QEvent::Resize:
            // The filter runs before the widget has dealt with its resize. The zero timer puts the
            // work off until control returns to the event loop, and is dropped if this object is
            // destroyed first.
            QTimer::singleShot(0, this, [this] { ShowErrors([this] { ChartResized(); }); });
            break;
        default:
            break;
    }
    return false;
}

// With Shift in averaging mode a press starts a selection, unless the left button hits a line of
// the band, which is then left to its own drag. Without Shift the chart may zoom as usual.
void TNavigationChart::NavMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Stored in both modes, since NavMouseUp measures the movement from here.
    FPressX = X;
    FPressY = Y;
    if (FMode != nmAverageSelection) return;
    if (!(Shift & ssShift)) {
        FChart->Zoom().SetAllow(true);
        return;
    }
    FChart->Zoom().SetAllow(false);
    const bool onLine = Button == mbLeft && (FBand->StartLine().Clicked(X, Y) || FBand->EndLine().Clicked(X, Y));
    if (!onLine) {
        FSelecting = true;
        FDragX = X;
    }
}

// The selection follows the pointer as it moves, while the band stays put until NavMouseUp; the
// dotted rectangle shows the range meanwhile.
void TNavigationChart::NavMouseMove(TShiftState Shift, int X, int Y) {
    (void)Shift, (void)Y;
    if (!FSelecting) return;
    FDragX = X;
    SetSelectionFromPixels(FPressX, X);
    FContext.NavUpdateStatusBar();
    FChart->Invalidate();
}

void TNavigationChart::SetSelectionFromPixels(int X0, int X1) {
    TSignalRead* current = CurrentReader();
    if (!current) return;
    const double fs = current->SamplingFrequency();
    const TChartAxis& axis = FChart->BottomAxis();
    // Pixels become times on the bottom axis and then samples at the current reader's rate. A drag
    // from right to left needs no care here, since SetSelection orders the bounds.
    SetSelection(TimeToSample(axis.CalcPosPoint(X0), fs), TimeToSample(axis.CalcPosPoint(X1), fs));
}

void TNavigationChart::NavMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    (void)Button, (void)Shift;
    if (FMode == nmZoomScroll) {
        // Two pixels either way still count as a click; three in X or Y make it a drag, which the
        // chart's own zoom or scroll handles.
        if (std::abs(X - FPressX) > ClickPixels || std::abs(Y - FPressY) > ClickPixels) {
            PreparePlayback();
            return;
        }
        // The release of a dragged line must not count as a click too, or it would move the frame
        // a second time.
        if (FBand->StartLine().Dragging() || FBand->EndLine().Dragging()) return;
        const double t = FChart->BottomAxis().CalcPosPoint(X);
        if (FContext.NavPlaying())
            FContext.NavMovePlaybackCursor(t);
        else
            MoveToTime(FContext.NavSlots().CurrentSlotIndex(), true, t);
        return;
    }
    if (FSelecting) {
        // Cleared before the chart is redrawn, so DrawRubberBand leaves the rectangle out. The
        // zoom that NavMouseDown forbade is allowed again below.
        FSelecting = false;
        ShowSelectionBand();
        FChart->Zoom().SetAllow(true);
        FChart->Invalidate();
        FContext.NavUpdateStatusBar();
    } else {
        PreparePlayback();
    }
}

// Selects the whole record; ShowSelectionBand then turns the open end into each reader's record
// length.
void TNavigationChart::NavDoubleClick() {
    if (FMode != nmAverageSelection) return;
    SetSelection(0, -1);
    ShowSelectionBand();
    FContext.NavUpdateStatusBar();
}

void TNavigationChart::DrawRubberBand() {
    if (!FSelecting || !FChart->Canvas()) return;
    const QRect plot = FChart->ChartRect();
    QPainter& p = *FChart->Canvas();
    p.save();
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    // Spans the full height of the plot, as just the time range counts; the minimum and maximum
    // allow a drag to the left.
    p.drawRect(QRect(QPoint(std::min(FPressX, FDragX), plot.top()), QPoint(std::max(FPressX, FDragX), plot.bottom())));
    p.restore();
}

// ---------------------------------------------------------------------------------
// The navigation dialog

void TNavigationChart::UpdateNavigationDialog() {
    if (FDialog) FDialog->UpdateDisplay(CurrentReader());
    UpdateIncrements();
}

void TNavigationChart::UpdateIncrements() {
    TSignalRead* r = CurrentReader();
    if (!FDialog || !r) return;
    // The hop is the part of a frame that the next one does not overlap: 8192 samples in 2
    // channels with an overlap of 1024 give 4096 - 1024 = 3072, a step of about 0.07 s at 44100
    // Hz. At least 1 keeps the arrows working when the overlap fills the frame.
    const int64_t hop = std::max<int64_t>(r->Length() / Channels(*r) - r->OverlappingSamples(), 1);
    FDialog->PositionEdit()->setSingleStep(double(hop));
    if (r->SamplingFrequency() > 0) FDialog->TimeEdit()->setSingleStep(double(hop) / r->SamplingFrequency());
}

// Applies the field the user changed, told by comparing Sender with the dialog's controls, to the
// selected slots, then brings the other fields and the band into line.
void TNavigationChart::NavigationDialogUpdate(QObject* Sender) {
    if (!FDialog) return;
    TSignalRead* current = CurrentReader();
    TSlotList& slotList = FContext.NavSlots();
    const int index = slotList.CurrentSlotIndex();
    if (!current || index < 0) return;
    // The setValue calls below change other fields of the dialog; with the callback in place they
    // would lead back into this method. It is put back on the normal way out and after an
    // exception.
    FDialog->SetOnUpdate(nullptr);
    const auto restore = [this] { FDialog->SetOnUpdate([this](QObject* S) { ShowErrors([&] { NavigationDialogUpdate(S); }); }); };
    try {
        const std::vector<int> selected = FContext.NavSelectedSlots();
        if (Sender == FDialog->OverlapSamplesEdit()) {
            for (int s : selected) {
                TSignalRead* r = LiveReader(s);
                if (!r || s >= slotList.Count()) continue;
                r->SetOverlappingSamples(FDialog->OverlapSamplesEdit()->value());
                // The percentage comes from each reader, because the same number of samples is a
                // different share of frames of different length.
                slotList.Items(s)->SetOverlappingPercent(static_cast<TSample>(r->OverlappingPercent()));
            }
            FDialog->OverlapPercentEdit()->setValue(FloatToIntIndefinite<int>(current->OverlappingPercent(), TIntRounding::Round));
        } else if (Sender == FDialog->OverlapPercentEdit()) {
            for (int s : selected) {
                TSignalRead* r = LiveReader(s);
                if (!r || s >= slotList.Count()) continue;
                r->SetOverlappingPercent(FDialog->OverlapPercentEdit()->value());
                slotList.Items(s)->SetOverlappingPercent(static_cast<TSample>(FDialog->OverlapPercentEdit()->value()));
            }
            FDialog->OverlapSamplesEdit()->setValue(current->OverlappingSamples());
        } else if (Sender == FDialog->PositionEdit()) {
            MoveToSample(static_cast<int64_t>(FDialog->PositionEdit()->value()), index, true);
        } else if (Sender == FDialog->TimeEdit()) {
            MoveToTime(index, true, FDialog->TimeEdit()->value());
        } else if (Sender == FDialog->SamplesBox()) {
            bool ok = false;
            const int samples = FDialog->SamplesBox()->currentText().toInt(&ok);
            // The text may be no number, in which case toInt clears ok; such input, zero and
            // negative counts change nothing.
            if (ok && samples > 0) {
                for (int s : selected) {
                    TSignalRead* r = LiveReader(s);
                    if (!r || s >= slotList.Count()) continue;
                    slotList.Items(s)->SetSamplesToAnalyze(samples);
                    // The box holds samples per channel while the reader counts all channels: 4096
                    // in stereo sets a length of 8192.
                    r->SetLength(Channels(*r) * samples);
                    r->Update();
                    FContext.NavUpdateSlotAnalysis(s);
                }
            }
        }
        UpdateIncrements();
        // Only the end line is moved next, so only its handler is set back first; AttachLineDrags
        // then installs both wrappers again.
        FBand->EndLine().OnDragLine = FBaseEndDrag;
        FBand->SetEndValue(FBand->StartValue() + FrameDuration(*current));
        AttachLineDrags(true);
        FContext.NavUpdateStatusBar();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}
