/*
 * Shared ground for tools that mark positions on a data series with a cursor. It keeps two records
 * of the marks: the component's list from ComponentMarks, and what is on display, held in step by
 * the mark series and FShownMarks. Switching the cursor on changes the look of the series' axes,
 * and RestoreAxes puts it back once the component has no marks left. Before each draw ChartEvent
 * ties the mark series to the marked series' axes, then either replays the pointer position or
 * draws the marks. Mouse presses are only recorded; the release is passed on, and ClickAt tells
 * whether the two made a click.
 */
#include "visual/tools/cursor_mark_tool.h"

#include <algorithm>
#include <cmath>

#include <limits>
#include <vector>

#include "dsp/routines/signal_search.h"
#include "platform/float_int.h"
#include "visual/series/signal_series.h"

namespace cursor_mark_tool {

// The line separator of chart texts.
constexpr char LineBreak = '\r';

}  // namespace cursor_mark_tool

const TClassInfo& TCursorMarkTool::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TCursorMarkTool>(
        "TCursorMarkTool", &TTeeCustomToolSeries::StaticClassInfo(), [](TPropertyBuilder<TCursorMarkTool>& p) {
            p.Component("MarkSeries", &TCursorMarkTool::MarkSeries, &TCursorMarkTool::SetMarkSeries);
            // No stream default: every stored tool says whether its cursor is on.
            p.Boolean("CursorActive", &TCursorMarkTool::CursorActive, &TCursorMarkTool::SetCursorActive);
            p.Boolean("DoubleClickClear", &TCursorMarkTool::DoubleClickClear, &TCursorMarkTool::SetDoubleClickClear,
                      true);
        });
    return info;
}

TCursorMarkTool::TCursorMarkTool(TComponent* AOwner) : TTeeCustomToolSeries(AOwner) {}

// The mark series can outlive the tool, and its text callback captures this tool, so it must be
// taken off here.
TCursorMarkTool::~TCursorMarkTool() { UnhookMarkSeries(); }

// Leaves FMarkSeries pointing at the old series; SetMarkSeries relies on HookMarkSeries to replace
// it straight afterwards.
void TCursorMarkTool::UnhookMarkSeries() {
    if (!FMarkSeries) return;
    FMarkSeries->OnGetMarkText = nullptr;
    RemoveFreeNotification(FMarkSeries);
}

void TCursorMarkTool::HookMarkSeries(TChartSeries* Value) {
    FMarkSeries = Value;
    if (!FMarkSeries) return;
    FMarkSeries->OnGetMarkText = [this](TChartSeries*, int Index, std::string& Text) { GetMarkText(Index, Text); };
    FreeNotification(FMarkSeries);
}

// The old series is released before the new one is hooked, so only one series asks this tool for
// its mark texts. Null just lets go of the old one.
void TCursorMarkTool::SetMarkSeries(TChartSeries* Value) {
    if (Value == FMarkSeries) return;
    UnhookMarkSeries();
    HookMarkSeries(Value);
}

void TCursorMarkTool::Notification(TComponent* AComponent, TOperation Operation) {
    TTeeCustomToolSeries::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove || AComponent != FMarkSeries) return;
    // Withdraws the depth that AddMarkPoint gave the series. This and the callback need the
    // pointer, so it is cleared last.
    if (auto* discrete = dynamic_cast<TSignalDiscreteSeries*>(FMarkSeries)) discrete->TargetZOrder = -1;
    FMarkSeries->OnGetMarkText = nullptr;
    FMarkSeries = nullptr;
}

TChartAxis* TCursorMarkTool::HorizAxis() const { return FSeries ? FSeries->GetHorizAxis() : nullptr; }

TChartAxis* TCursorMarkTool::VertAxis() const { return FSeries ? FSeries->GetVertAxis() : nullptr; }

// Called when the cursor is switched on with no marks shown. With marks shown the axes may already
// have the marking look, and saving that would make it the state to return to.
void TCursorMarkTool::BackupAxes() {
    TChartAxis* h = HorizAxis();
    TChartAxis* v = VertAxis();
    if (!h || !v) return;
    FLabelsSeparationBackup = h->LabelsSeparation();
    FBottomGridBackup = h->Grid().Visible() ? 1 : 0;
    FLeftGridBackup = v->Grid().Visible() ? 1 : 0;
    FMinorTicksBackup = h->MinorTicksVisible() ? 1 : 0;
}

void TCursorMarkTool::SetCursorActive(bool Value) {
    if (Value != FCursorActive) {
        FCursorActive = Value;
        Repaint();
        if (FSeries && HorizAxis() && VertAxis()) {
            if (Value) {
                // The axis shows every marked position, and the grid stands at them.
                if (FShownMarks.Count() == 0) BackupAxes();
                HorizAxis()->SetLabelsSeparation(0);
                HorizAxis()->Grid().SetVisible(true);
                VertAxis()->Grid().SetVisible(false);
                HorizAxis()->SetMinorTicksVisible(false);
                if (FMarkSeries) FMarkSeries->SetActive(true);
            } else {
                // Also covers a tool without a mark series, which the block below passes over.
                RestoreAxes();
            }
        }
    }
    // Runs even if the cursor was off already, so setting it off again clears the display and
    // restores the axes once the component's marks are gone. The component's own marks are not
    // touched.
    if (!FCursorActive && FMarkSeries) {
        EmptyShownMarks();
        RestoreAxes();
    }
}

void TCursorMarkTool::RestoreAxes() {
    // Counts the component's marks, not the shown ones: while any remain, the axes keep the
    // marking look even with the cursor off.
    if (MarkedPeakCount() != 0) return;
    TChartAxis* h = HorizAxis();
    TChartAxis* v = VertAxis();
    if (!h || !v) return;
    // A negative backup stands for no saved separation, and 10 is used. For the switches below,
    // any value but 0 means visible.
    h->SetLabelsSeparation(FLabelsSeparationBackup >= 0 ? FLabelsSeparationBackup : 10);
    h->Grid().SetVisible(FBottomGridBackup != 0);
    h->SetMinorTicksVisible(FMinorTicksBackup != 0);
    v->Grid().SetVisible(FLeftGridBackup != 0);
}

void TCursorMarkTool::AddAxisTitleBreak() {
    TChartAxis* h = HorizAxis();
    if (!h || h->LabelStyle() != talAuto) return;
    const std::string& title = h->Title().Text();
    // Looking at the last character keeps repeated calls from adding more than one break; an empty
    // title stays empty.
    if (title.empty() || title.back() == cursor_mark_tool::LineBreak) return;
    h->Title().SetText(title + cursor_mark_tool::LineBreak);
}

// Does not ask for the label style, so the break is also removed if the style has changed since it
// was added.
void TCursorMarkTool::RemoveAxisTitleBreak() {
    TChartAxis* h = HorizAxis();
    if (!h) return;
    std::string title = h->Title().Text();
    if (title.empty() || title.back() != cursor_mark_tool::LineBreak) return;
    title.pop_back();
    h->Title().SetText(title);
}

// Puts every second label one line lower, so that close neighbours do not run into each other:
// labels 0 and 2 stay on the first line, label 1 starts with a break.
std::string TCursorMarkTool::StaggeredLabel(int Index, const std::string& Text) {
    return Index % 2 == 1 ? cursor_mark_tool::LineBreak + Text : Text;
}

// Point i of the mark series belongs to entry i of FShownMarks, so the two are emptied together.
void TCursorMarkTool::EmptyShownMarks() {
    if (FMarkSeries) FMarkSeries->Clear();
    FShownMarks.Clear();
}

int TCursorMarkTool::MarkedPeakCount() const {
    const TMarkList* marks = ComponentMarks();
    return marks ? marks->Count() : 0;
}

void TCursorMarkTool::ClearMarks() {
    // Unbound items reach here too (the chart clears before every save): without a
    // component only what the tool shows goes.
    if (TMarkList* marks = ComponentMarks()) marks->Clear();
    EmptyShownMarks();
    RemoveAxisTitleBreak();
}

// A series that throws counts as having no value under the pointer. Only X is tested for being
// finite; a caller that needs Y must test it itself, as AddMarkPoint does.
bool TCursorMarkTool::CursorValues(int X, int Y, double& XValue, double& YValue) const {
    if (!FSeries) return false;
    try {
        FSeries->GetCursorValues(X, Y, XValue, YValue);
    } catch (const std::exception&) {
        return false;
    }
    return std::isfinite(XValue);
}

void TCursorMarkTool::AddMarkPoint(const TMarkRecord& Mark, double X, double Y, const std::string& Label) {
    // Returning before either list is touched keeps their indexes matched.
    if (!FMarkSeries || !std::isfinite(X) || !std::isfinite(Y)) return;
    // The order is counted from the other end: with 3 series and a marked series at ZOrder 0, the
    // target is 3 - 1 - 0 = 2.
    if (auto* discrete = dynamic_cast<TSignalDiscreteSeries*>(FMarkSeries); discrete && FSeries) {
        // Marks sit at the depth of the marked series in a 3-D view.
        if (Context()) discrete->TargetZOrder = Context()->SeriesCount() - 1 - FSeries->ZOrder;
    }
    FMarkSeries->AddXY(X, Y, Label);
    FShownMarks.Add(Mark);
}

// Sorts indexes rather than points, so that one order serves both the series and FShownMarks. X
// values 30, 10, 20 give the order 1, 2, 0. The sort is stable, so marks with equal X keep their
// sequence, and an order already sorted leaves the series alone.
void TCursorMarkTool::SortShownMarks() {
    if (!FMarkSeries) return;
    const int n = std::min(FMarkSeries->Count(), FShownMarks.Count());
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
    const TChartValueList& xs = FMarkSeries->XValues();
    std::stable_sort(order.begin(), order.end(), [&](int A, int B) { return xs[A] < xs[B]; });
    if (std::is_sorted(order.begin(), order.end())) return;
    struct TPoint {
        double X, Y;
        std::string Label;
    };
    // The points are copied out first, because xs refers to the series' own list, which Clear
    // empties.
    std::vector<TPoint> points;
    TMarkList marks;
    for (int i : order) {
        points.push_back({xs[i], FMarkSeries->YValues()[i], FMarkSeries->Labels(i)});
        marks.Add(FShownMarks.Values(i));
    }
    FMarkSeries->Clear();
    for (const TPoint& p : points) FMarkSeries->AddXY(p.X, p.Y, p.Label);
    FShownMarks.Assign(marks);
}

// Rebuilds the list without the entry, under the same sort type. An index outside the list removes
// nothing.
void TCursorMarkTool::DeleteMark(TMarkList& Marks, int Index) {
    TMarkList kept(Marks.SortType());
    for (int i = 0; i < Marks.Count(); ++i)
        if (i != Index) kept.Add(Marks.Values(i));
    Marks.Assign(kept);
}

// Moves K to the extreme the user most likely pointed at, since one pixel may cover many samples.
// With 1000 visible samples on 500 pixels, perPixel is 2 and half is 3, so K = 100 searches
// samples 97 to 102. Empty data or an unusable step leaves K as it was.
void TCursorMarkTool::SnapToExtreme(const TVec& Data, double Step, bool Maximum, int MinPerPixel, int& K) const {
    const int n = Data.Length();
    if (n == 0 || !UsableStep(Step)) return;
    K = std::clamp(K, 0, n - 1);
    const TChartAxis* axis = HorizAxis();
    int perPixel = 0;
    if (axis) {
        const double visible = std::nearbyint(std::abs(axis->Maximum() - axis->Minimum()) / Step);
        const int pixels = axis->IAxisSize();
        if (pixels > 0) perPixel = FloatToIntSaturate<int>(visible / pixels, TIntRounding::Trunc);
    }
    // The caller's minimum keeps a usable window when zoomed in so far that a pixel covers less
    // than one sample, or when there is no axis.
    perPixel = std::max(perPixel, MinPerPixel);
    const int half = FloatToIntSaturate<int>(1.5 * perPixel, TIntRounding::Round);
    // Taken before the nearest-extreme search moves K, so the window stays around the position
    // pointed at.
    const int start = K - half < 0 ? 0 : std::min(K - half, n - 1);
    // A window so wide that its length overflows is no window.
    const int width = half > std::numeric_limits<int>::max() / 2 ? 0 : std::min(2 * half, n - start);
    if (Maximum)
        FindNearestMaximum(Data, K);
    else
        FindNearestMinimum(Data, K);
    if (width <= 0) return;
    const TSample* v = Data.Values();
    int best = start;
    for (int i = start + 1; i < start + width; ++i)
        if (Maximum ? v[i] > v[best] : v[i] < v[best]) best = i;
    // The window's best sample replaces the nearest extreme only if it is strictly better. Among
    // equal samples in the window, the strict comparison above keeps the first.
    if (Maximum ? v[K] < v[best] : v[K] > v[best]) K = best;
}

// Compares exactly, with no tolerance: a position is found only if X comes out identical to the
// stored value.
bool TCursorMarkTool::MarkSeriesHasX(double X) const {
    if (!FMarkSeries) return false;
    const TChartValueList& xs = FMarkSeries->XValues();
    for (int i = 0; i < xs.Count(); ++i)
        if (xs[i] == X) return true;
    return false;
}

// Press and release must be on the same pixel, both with the left button; moving by a single pixel
// makes it a drag.
bool TCursorMarkTool::ClickAt(TMouseButton Button, int X, int Y) const {
    return X == FPressX && Y == FPressY && FCursorActive && Button == mbLeft && FPressButton == mbLeft;
}

void TCursorMarkTool::FollowSeries() {
    if (!FSeries || !FMarkSeries || !Context()) return;
    FMarkSeries->SetCustomHorizAxis(FSeries->CustomHorizAxis());
    FMarkSeries->SetCustomVertAxis(FSeries->CustomVertAxis());
    // Reordering is done only when both belong to the same chart, as Context speaks for this
    // tool's chart.
    if (FMarkSeries->ParentChart() == ParentChart()) Context()->BringSeriesToFront(FMarkSeries);
}

void TCursorMarkTool::ChartEvent(TChartToolEvent Event) {
    if (Event == cteBeforeDraw) {
        // Comes first, so that marks added below already belong to the axes of the marked series.
        FollowSeries();
        if (!FSeries || !FMarkSeries || !ComponentHasData()) return;
        if (FCursorActive)
            MouseMove(FPointerX, FPointerY);
        else
            DrawMarks();
    } else if (Event == cteAfterDraw) {
        AfterDraw();
    }
}

void TCursorMarkTool::ChartMouseEvent(TChartMouseEvent Kind, TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Without both series not even the press is recorded.
    if (!FSeries || !FMarkSeries) return;
    switch (Kind) {
        case cmeDown:
            FPressX = X;
            FPressY = Y;
            FPressShift = Shift;
            FPressButton = Button;
            FButtonHeld = true;
            break;
        case cmeMove:
            // The move's own state tells, also after a press another tool took.
            FButtonHeld = (Shift & (ssLeft | ssRight | ssMiddle)) != 0;
            FPointerX = X;
            FPointerY = Y;
            MouseMove(X, Y);
            break;
        case cmeUp:
            // Cleared before MouseUp, so that code run from there sees the button as released.
            FButtonHeld = false;
            MouseUp(Button, X, Y);
            break;
    }
}
