/*
 * Holds the points of chart series and draws them as lines, reduced fast lines or pointers, with
 * marks beside the points. AddXY fills the X and Y lists and, where needed, the colours and
 * labels; DrawSeries then finds the visible index range FFirst to FLast, draws the values and puts
 * the marks over them. Clicked reads the range left by the last drawing. Values become pixels
 * through the series' custom axes or the chart's standard ones, shifted by the depth offset. Which
 * list holds the positions depends on FYMandatory: X for an upright series, Y for a horizontal
 * one. Changes reach the screen through Repaint, which invalidates the chart the series is on.
 */
#include "visual/chart/chart_series.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QPainter>

#include "platform/float_format.h"
#include "platform/float_int.h"
#include "visual/chart/detail/qt_text.h"

namespace {

const std::vector<std::string> TreatNullsNames = {"tnDontPaint", "tnSkip", "tnIgnore"};
const std::vector<std::string> PointerStyleNames = {"psRectangle",  "psCircle", "psTriangle", "psDownTriangle",
                                                    "psCross",      "psDiagCross", "psStar",  "psDiamond",
                                                    "psSmallDot",   "psNothing"};

}  // namespace

// ---------------------------------------------------------------------------
// Value lists.

void TChartValueList::SetCount(int Value) {
    // A negative count is taken as 0. Growing the list appends zeros, shrinking it drops values
    // from the end.
    FValues.resize(static_cast<size_t>(std::max(0, Value)));
    FModified = true;
}

void TChartValueList::SetValue(int Index, double Value) {
    // at() throws std::out_of_range for an index outside the list; a negative one turns into a
    // huge size_t and is caught the same way.
    FValues.at(static_cast<size_t>(Index)) = Value;
    FModified = true;
}

void TChartValueList::Add(double Value) {
    FValues.push_back(Value);
    FModified = true;
}

void TChartValueList::Clear() {
    FValues.clear();
    FModified = true;
}

void TChartValueList::Recalc() const {
    // The range is worked out only when somebody asks for it after a change, so adding many points
    // costs no pass over the list for each of them.
    if (!FModified) return;
    FModified = false;
    // The smallest positive value belongs to the old contents too; MinPositive finds it again when
    // asked.
    FPositiveKnown = false;
    // The common case in one pass the compiler vectorises: comparisons skip NaN by
    // themselves, and an infinite extreme (or no value at all) sends the list to the
    // exact pass below, which leaves out every value that is not finite.
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The range starts inside out, so the first ordinary value replaces both ends. The values 3,
    // NaN, 5 give 3 and 5 here; 1, infinity, 2 leave hi infinite and go on to the exact pass,
    // which gives 1 and 2.
    double lo = inf, hi = -inf;
    for (double v : FValues) {
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    if (std::isfinite(lo) && std::isfinite(hi)) {
        FMin = lo, FMax = hi;
        return;
    }
    bool any = false;
    lo = hi = 0;
    for (double v : FValues) {
        if (!std::isfinite(v)) continue;
        if (!any) {
            lo = hi = v, any = true;
        } else {
            lo = std::min(lo, v), hi = std::max(hi, v);
        }
    }
    // Values of which none is finite have no range: NaN, which the axes leave out. An empty
    // list answers 0 as before (a series without points is passed over by count).
    if (!any && !FValues.empty()) lo = hi = std::numeric_limits<double>::quiet_NaN();
    FMin = lo, FMax = hi;
}

double TChartValueList::MinValue() const {
    Recalc();
    return FMin;
}

double TChartValueList::MaxValue() const {
    Recalc();
    return FMax;
}

// Only a logarithmic axis asks for it: it has a pass of its own.
double TChartValueList::MinPositive() const {
    // Recalc has to run before the flag is read: it clears FPositiveKnown when the values have
    // changed.
    Recalc();
    if (!FPositiveKnown) {
        // Zero stands for "none found yet": -1, 0, 5, 2 answer 2, and a list without a positive
        // finite value answers 0, which the caller must be ready for.
        double pos = 0;
        for (double v : FValues)
            if (std::isfinite(v) && v > 0 && (pos == 0 || v < pos)) pos = v;
        FMinPositive = pos;
        FPositiveKnown = true;
    }
    return FMinPositive;
}

// ---------------------------------------------------------------------------
// Marks.

const TClassInfo& TSeriesMarks::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TSeriesMarks>("TSeriesMarks", nullptr, [](TPropertyBuilder<TSeriesMarks>& p) {
            p.Boolean("Visible", &TSeriesMarks::Visible, &TSeriesMarks::SetVisible, false);
            p.Integer("ArrowLength", &TSeriesMarks::ArrowLength, &TSeriesMarks::SetArrowLength, 8);
            p.Boolean("Transparent", &TSeriesMarks::Transparent, &TSeriesMarks::SetTransparent, false);
            p.Object("Arrow", [](TSeriesMarks& m) -> TChartPen& { return m.FArrow; });
        });
    return info;
}

void TSeriesMarks::SetVisible(bool Value) {
    FVisible = Value;
    Changed();
}

void TSeriesMarks::SetTransparent(bool Value) {
    FTransparent = Value;
    Changed();
}

void TSeriesMarks::SetArrowLength(int Value) {
    FArrowLength = Value;
    Changed();
}

void TSeriesMarks::Assign(const TPersistent& Source) {
    const auto* s = dynamic_cast<const TSeriesMarks*>(&Source);
    // A source of another class is left to the base class. From a TSeriesMarks the plain fields
    // are copied directly instead of through the setters, which would report a change for each of
    // them.
    if (!s) return TChartAttribute::Assign(Source);
    FVisible = s->FVisible;
    FTransparent = s->FTransparent;
    FArrowLength = s->FArrowLength;
    FArrow.Assign(s->FArrow);
    Changed();
}

// ---------------------------------------------------------------------------
// Series.

const TClassInfo& TChartSeries::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TChartSeries>(
        "TChartSeries", &TComponent::StaticClassInfo(), [](TPropertyBuilder<TChartSeries>& p) {
            p.Boolean("Active", &TChartSeries::Active, &TChartSeries::SetActive, true);
            p.String("Title", &TChartSeries::Title, &TChartSeries::SetTitle);
            p.Integer("SeriesColor", &TChartSeries::SeriesColor, &TChartSeries::SetSeriesColor);
            p.Boolean("ColorEachPoint", &TChartSeries::ColorEachPoint, &TChartSeries::SetColorEachPoint, false);
            p.Boolean("ShowInLegend", &TChartSeries::ShowInLegend, &TChartSeries::SetShowInLegend, true);
            p.Enumeration("TreatNulls", &TChartSeries::TreatNulls, &TChartSeries::SetTreatNulls, TreatNullsNames,
                          tnDontPaint);
            p.String("ValueFormat", &TChartSeries::ValueFormat, &TChartSeries::SetValueFormat, "#,##0.###");
            p.Object("Marks", [](TChartSeries& s) -> TSeriesMarks& { return s.FMarks; });
            // Custom axes by their number on the chart (-1: the standard ones).
            p.Integer(
                "HorizAxisIndex",
                +[](const TChartSeries& s) {
                    // An axis pointer means nothing outside its chart, so the property is the
                    // axis' number there. A series on no chart answers -1 even when it has a
                    // custom axis.
                    return s.FCustomHorizAxis && s.FContext ? s.FContext->AxisIndex(s.FCustomHorizAxis) : -1;
                },
                +[](TChartSeries& s, int v) {
                    // The number can be looked up only while the series is on a chart. Read before
                    // that, the property clears the custom axis, so the series has to join its
                    // chart first.
                    s.SetCustomHorizAxis(s.FContext ? s.FContext->AxisByIndex(v) : nullptr);
                },
                -1);
            p.Integer(
                "VertAxisIndex",
                +[](const TChartSeries& s) {
                    return s.FCustomVertAxis && s.FContext ? s.FContext->AxisIndex(s.FCustomVertAxis) : -1;
                },
                +[](TChartSeries& s, int v) {
                    s.SetCustomVertAxis(s.FContext ? s.FContext->AxisByIndex(v) : nullptr);
                },
                -1);
        });
    return info;
}

TChartSeries::TChartSeries(TComponent* AOwner) : TComponent(AOwner) {
    // A new series is upright: X holds the positions and is taken as ascending until AddXY meets
    // one that goes back.
    FX.SetOrder(loAscending);
    FMarks.OnChange = [this] { Repaint(); };
}

TChartSeries::~TChartSeries() {
    // The tools that follow a series clear its handlers when told it goes.
    ReleaseFreeNotifies();
    if (FContext) FContext->RemoveSeries(this);
}

void TChartSeries::BeforeDestruction() {
    if (FContext) FContext->RemoveSeries(this);
}

void TChartSeries::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
}

// The chart's AddSeries and RemoveSeries call back here when they start the move, so each
// side takes its step once: the series leaves its old chart off any chart (that chart then
// sees a series no longer its own and does not call back), and joins the new one after.
void TChartSeries::SetParentChart(TPlotContext* AChart) {
    // This test also ends the calls back and forth: when AddSeries calls here again with the chart
    // just stored in FContext, there is nothing left to do.
    if (AChart == FContext) return;
    if (TPlotContext* old = FContext) {
        FContext = nullptr;
        old->RemoveSeries(this);
    }
    FContext = AChart;
    if (AChart) AChart->AddSeries(this);
}

void TChartSeries::Repaint() {
    // Off any chart there is nothing to redraw, so the properties can be set before the series
    // joins one.
    if (FContext) FContext->Invalidate();
}

void TChartSeries::SetActive(bool Value) {
    FActive = Value;
    Repaint();
}

void TChartSeries::SetTitle(const std::string& Value) {
    FTitle = Value;
    Repaint();
}

// Copies the settings only: the points, their labels and own colours, and the event handlers stay
// as they are in this series.
void TChartSeries::Assign(const TPersistent& Source) {
    const auto* s = dynamic_cast<const TChartSeries*>(&Source);
    if (!s) return TComponent::Assign(Source);
    SetTitle(s->FTitle);
    SetSeriesColor(s->SeriesColor());
    FColorEachPoint = s->FColorEachPoint;
    FShowInLegend = s->FShowInLegend;
    FTreatNulls = s->FTreatNulls;
    FValueFormat = s->FValueFormat;
    FMarks.Assign(s->FMarks);
    // Custom axes belong to a chart: another chart's would be foreign here.
    if (s->FContext == FContext) {
        SetCustomHorizAxis(s->FCustomHorizAxis);
        SetCustomVertAxis(s->FCustomVertAxis);
    }
    SetActive(s->FActive);
    Repaint();
}

void TChartSeries::SetSeriesColor(TColor Value) {
    FColor = Value;
    Repaint();
}

void TChartSeries::SetColorEachPoint(bool Value) {
    FColorEachPoint = Value;
    Repaint();
}

void TChartSeries::SetShowInLegend(bool Value) {
    FShowInLegend = Value;
    Repaint();
}

void TChartSeries::SetTreatNulls(TTreatNulls Value) {
    FTreatNulls = Value;
    Repaint();
}

void TChartSeries::SetValueFormat(const std::string& Value) {
    FValueFormat = Value;
    Repaint();
}

void TChartSeries::SetCustomHorizAxis(TChartAxis* Value) {
    FCustomHorizAxis = Value;
    Repaint();
}

void TChartSeries::SetCustomVertAxis(TChartAxis* Value) {
    FCustomVertAxis = Value;
    Repaint();
}

TChartAxis* TChartSeries::GetHorizAxis() const {
    // A custom axis wins over the chart's bottom axis. The answer is null for a series with
    // neither a custom axis nor a chart, and the callers here test for that; GetVertAxis works the
    // same way with the left axis.
    if (FCustomHorizAxis) return FCustomHorizAxis;
    return FContext ? FContext->AxisByIndex(akBottom) : nullptr;
}

TChartAxis* TChartSeries::GetVertAxis() const {
    if (FCustomVertAxis) return FCustomVertAxis;
    return FContext ? FContext->AxisByIndex(akLeft) : nullptr;
}

bool TChartSeries::AssociatedToAxis(const TChartAxis& Axis) const { return &Axis == GetHorizAxis(); }

// Makes Y the list of positions and X the list of values. The visible range is then searched along
// the vertical axis and AddXY checks the order of Y. The values already held are not looked at, so
// this belongs before the first point is added.
void TChartSeries::SetHorizontal() {
    FYMandatory = false;
    FX.SetOrder(loNone);
    FY.SetOrder(FPositionOrder);
}

void TChartSeries::SetPositionOrder(TChartListOrder Value) {
    FPositionOrder = Value;
    // Sets the order without sorting or checking, so points already held must be in that order.
    // FPositionOrder remembers it for Clear to restore.
    NotMandatoryValueList().SetOrder(Value);
}

int TChartSeries::AddXY(double X, double Y, TColor AColor) {
    TChartValueList& positions = NotMandatoryValueList();
    const double position = FYMandatory ? X : Y;
    // One position below its predecessor ends the ascending order for the whole list: after 1, 3,
    // 2 it is loNone, and drawing takes in all points instead of searching for the visible ones.
    // Equal positions keep the order. It stays lost until Clear or another call sets it again.
    if (positions.Order() == loAscending && positions.Count() > 0 && position < positions.Value(positions.Count() - 1))
        positions.SetOrder(loNone);
    FX.Add(X);
    FY.Add(Y);
    // Colours are stored only once some point has one of its own. If the first three points have
    // none and the fourth is red, the list grows to four entries here: three of clTeeColor,
    // meaning the series colour, and the red one. An empty list lets the line series draw whole
    // polylines at once.
    if (AColor != clTeeColor || !FColors.empty()) {
        FColors.resize(static_cast<size_t>(FY.Count()), clTeeColor);
        FColors.back() = AColor;
    }
    Repaint();
    return FY.Count() - 1;
}

int TChartSeries::AddXY(double X, double Y, const std::string& ALabel, TColor AColor) {
    if (!ALabel.empty() || !FLabels.empty()) {
        // The point itself is not added yet, so FY.Count() is the index it will get. With two
        // points held without labels, the list is padded to two empty texts and the new label
        // lands at index 2. This must therefore come before the call of AddXY below.
        FLabels.resize(static_cast<size_t>(FY.Count()));
        FLabels.push_back(ALabel);
        if (!ALabel.empty()) ++FLabelled;
    }
    return AddXY(X, Y, AColor);
}

const std::string& TChartSeries::Labels(int Index) const {
    static const std::string none;
    // The label list may be shorter than the point list, or empty, so an index past its end is an
    // ordinary case and gives the empty text. That text is static because the result is a
    // reference.
    if (Index < 0 || Index >= static_cast<int>(FLabels.size())) return none;
    return FLabels[static_cast<size_t>(Index)];
}

void TChartSeries::Clear() {
    FLabels.clear();
    FLabelled = 0;
    FX.Clear();
    FY.Clear();
    // An unsorted point may have set the positions to loNone; the empty list gets back the order
    // chosen for the series.
    NotMandatoryValueList().SetOrder(FPositionOrder);
    FColors.clear();
    Repaint();
}

TColor TChartSeries::ValueColor(int Index) const {
    // Both a missing entry and clTeeColor mean that the point has no colour of its own.
    if (Index >= 0 && Index < static_cast<int>(FColors.size()) && FColors[static_cast<size_t>(Index)] != clTeeColor)
        return FColors[static_cast<size_t>(Index)];
    return SeriesColor();
}

void TChartSeries::SetValueColor(int Index, TColor AColor) {
    if (Index < 0 || Index >= Count()) return;
    // The list may be empty or end before Index, so it is filled up to the number of points. From
    // then on it is no longer empty, and TCustomLineSeries draws segment by segment.
    FColors.resize(static_cast<size_t>(Count()), clTeeColor);
    FColors[static_cast<size_t>(Index)] = AColor;
    Repaint();
}

double TChartSeries::MinXValue() const { return FX.MinValue(); }
double TChartSeries::MaxXValue() const { return FX.MaxValue(); }
double TChartSeries::MinYValue() const { return FY.MinValue(); }
double TChartSeries::MaxYValue() const { return FY.MaxValue(); }

void TChartSeries::RefreshSeries() {
    // For values changed behind the lists' backs: their cached ranges are thrown away and worked
    // out afresh at the next question.
    for (TChartValueList* list : FValuesLists) list->SetModified(true);
    Repaint();
}

void TChartSeries::PositionsWritten(bool Ascending) {
    // The caller's word is taken without a check. If Ascending is true while the positions are not
    // sorted, the binary searches for the visible points and the pixel columns give wrong indexes.
    // A series whose positions were not meant to ascend keeps its order.
    if (FPositionOrder == loAscending) NotMandatoryValueList().SetOrder(Ascending ? loAscending : loNone);
}

void TChartSeries::CalcFirstLastVisibleIndex() {
    // X and Y are separate lists and may differ in length for a while; only indexes that both have
    // are points.
    const int n = std::min(FX.Count(), FY.Count());
    FFirst = 0;
    FLast = n - 1;
    const TChartAxis* axis = FYMandatory ? GetHorizAxis() : GetVertAxis();
    const TChartValueList& positions = FYMandatory ? FX : FY;
    // Without an axis or an ascending order nothing can be searched, and the range stays the whole
    // series. For no points it is 0 to -1, over which the drawing loops do not run.
    if (n == 0 || !axis || positions.Order() != loAscending) return;
    const double* x = positions.Data();
    const double lo = axis->Minimum(), hi = axis->Maximum();
    // First point at or after the axis' minimum, last at or before its maximum.
    FFirst = static_cast<int>(std::lower_bound(x, x + n, lo) - x);
    FLast = static_cast<int>(std::upper_bound(x, x + n, hi) - x) - 1;
    // With positions 0, 10, 20, 30, an axis from 12 to 25 gives the range 2 to 2. An axis from 12
    // to 18 falls between two points: the searches give 2 and 1, which are widened to 1 and 2.
    if (FFirst > FLast) {
        // Nothing inside: keep the neighbours so a line crossing the range still draws.
        FFirst = std::max(0, FFirst - 1);
        FLast = std::min(n - 1, FLast + 1);
    }
}

QPoint TChartSeries::DepthOffset() const {
    if (!FContext) return QPoint(0, 0);
    // Each slot lies further right and further up, and up is negative on the screen: ZOrder 2 with
    // a step of 5 gives (10, -10).
    const int d = ZOrder * FContext->SeriesDepthStep();
    return QPoint(d, -d);
}

int TChartSeries::CalcXPosValue(double Value) const {
    const TChartAxis* a = GetHorizAxis();
    // The depth offset is added after the axis has made the pixel. XScreenToValue takes it off
    // again before asking the axis, so the two must change together. Without an axis both answer
    // 0.
    return a ? a->CalcPosValue(Value) + DepthOffset().x() : 0;
}

int TChartSeries::CalcYPosValue(double Value) const {
    const TChartAxis* a = GetVertAxis();
    return a ? a->CalcPosValue(Value) + DepthOffset().y() : 0;
}

int TChartSeries::CalcXPos(int ValueIndex) const { return CalcXPosValue(FX.Value(ValueIndex)); }
int TChartSeries::CalcYPos(int ValueIndex) const { return CalcYPosValue(FY.Value(ValueIndex)); }

double TChartSeries::XScreenToValue(int ScreenX) const {
    const TChartAxis* a = GetHorizAxis();
    return a ? a->CalcPosPoint(ScreenX - DepthOffset().x()) : 0;
}

double TChartSeries::YScreenToValue(int ScreenY) const {
    const TChartAxis* a = GetVertAxis();
    return a ? a->CalcPosPoint(ScreenY - DepthOffset().y()) : 0;
}

void TChartSeries::GetCursorValues(int X, int Y, double& XValue, double& YValue) const {
    XValue = XScreenToValue(X);
    YValue = YScreenToValue(Y);
}

int TChartSeries::Clicked(int X, int Y) const {
    const int n = std::min(FX.Count(), FY.Count());
    // Off a chart, or without points, nothing can be hit; -1 is the answer for a miss throughout.
    if (!FContext || n == 0) return -1;
    const int tolerance = 3;
    QPoint prev;
    // Walks the range found by the last drawing, so the answer fits what is on the screen. The
    // first point or segment within the tolerance wins.
    for (int i = std::max(0, FFirst); i <= std::min(FLast, n - 1); ++i) {
        const QPoint p(CalcXPos(i), CalcYPos(i));
        if (std::abs(p.x() - X) <= tolerance && std::abs(p.y() - Y) <= tolerance) return i;
        // The first point of the range has no segment behind it, and prev is not set yet.
        if (i > FFirst) {
            // Near the segment from the previous point.
            const double dx = p.x() - prev.x(), dy = p.y() - prev.y();
            const double len2 = dx * dx + dy * dy;
            // Two points on the same pixel have no direction to project on, and dividing by their
            // length of 0 must not happen.
            if (len2 > 0) {
                // The place along the segment nearest to the click, from 0 at the previous point
                // to 1 at this one; clamping keeps it between the ends. From (0, 0) to (10, 0) a
                // click at (7, 2) gives t = 70 / 100 = 0.7 and a squared distance of 4, within 9,
                // so the nearer end, point i, is answered.
                const double t = std::clamp(((X - prev.x()) * dx + (Y - prev.y()) * dy) / len2, 0.0, 1.0);
                const double ex = prev.x() + t * dx - X, ey = prev.y() + t * dy - Y;
                if (ex * ex + ey * ey <= tolerance * tolerance) return t < 0.5 ? i - 1 : i;
            }
        }
        prev = p;
    }
    return -1;
}

std::string TChartSeries::LegendString(int LegendIndex) const {
    (void)LegendIndex;
    return FTitle.empty() ? Name() : FTitle;
}

void TChartSeries::DrawLegendSymbol(QPainter& P, const QRect& Rect) const {
    P.setPen(Qt::black);
    P.setBrush(ToQColor(SeriesColor()));
    // With a one-pixel pen drawRect reaches one pixel beyond the width and height given, so the
    // rectangle is made smaller to keep the outline inside.
    P.drawRect(Rect.adjusted(0, 0, -1, -1));
}

std::string TChartSeries::MarkText(int ValueIndex) const {
    std::string text = FormatFloat(FValueFormat, FY.Value(ValueIndex));
    // The handler is called after formatting, with the finished text at hand; what it leaves in
    // text is the answer.
    if (OnGetMarkText) OnGetMarkText(const_cast<TChartSeries*>(this), ValueIndex, text);
    return text;
}

void TChartSeries::DrawSeries(QPainter& P) {
    // An inactive series keeps its points but draws nothing, and its handlers are not called
    // either.
    if (!FActive || !FContext) return;
    // Has to come first: DrawValues, DrawMarks and later Clicked all rely on FFirst and FLast. A
    // handler in OnDrawValues takes the place of DrawValues, while the marks still follow it.
    CalcFirstLastVisibleIndex();
    if (OnDrawValues)
        OnDrawValues(*this, P);
    else
        DrawValues(P);
    if (FMarks.Visible()) DrawMarks(P);
    if (OnAfterDrawValues) OnAfterDrawValues(this);
}

void TChartSeries::DrawValues(QPainter& P) { (void)P; }

void TChartSeries::DrawMarks(QPainter& P) {
    const int n = std::min(FX.Count(), FY.Count());
    const QFontMetrics fm = P.fontMetrics();
    // The plot area the series is drawn in (shifted to its depth slot in 3-D).
    const QRect area = FContext->ChartRect().translated(DepthOffset());
    // Bounded: marks of more points than pixels cannot be read anyway.
    const int limit = std::max(1, FContext->ChartRect().width());
    const int arrow = FMarks.ArrowLength();
    int drawn = 0;
    // The counter goes up for skipped points too, so the limit bounds the steps of the loop as
    // well as the marks drawn.
    for (int i = std::max(0, FFirst); i <= std::min(FLast, n - 1) && drawn < limit; ++i, ++drawn) {
        if (!std::isfinite(FY.Value(i))) continue;
        const int x = CalcXPos(i), y = CalcYPos(i);
        // A point off the plot gets no mark: moved in, the mark would point at nothing.
        if (!area.contains(x, y)) continue;
        const QStringList lines = chart_detail::TextLines(MarkText(i));
        int w = 0;
        for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
        const int h = fm.height() * static_cast<int>(lines.size());
        // The box (its outline one pixel past Width x Height) stands above the point, below
        // it where the top of the plot is too near, and is moved in from the sides, so that
        // no mark is cut at the plot's edge.
        const int bw = w + 4, bh = h + 2;
        // Centred on the point: x = 100 and w = 40 give a box from 78, 44 wide. If the plot ends
        // at 110, left becomes 110 - 44 = 66. The inner max keeps the bounds of clamp in order
        // when the box is wider than the plot; it then starts at the left edge.
        const int left = std::clamp(x - w / 2 - 2, area.left(), std::max(area.left(), area.right() - bw));
        int top = y - arrow - bh;
        bool below = false;
        // For y = 10, an arrow of 8 and bh = 16 the top would be -14. Under a plot top of 0 the
        // box goes below the point, at 18, if 10 + 8 + 16 = 34 is still inside the plot. With no
        // room on either side it is set against the top edge.
        if (top < area.top()) {
            below = y + arrow + bh <= area.bottom();
            top = below ? y + arrow : area.top();
        }
        if (FMarks.Arrow().Draws()) {
            P.setPen(FMarks.Arrow().ToQPen());
            // The arrow ends at the side of the box that faces the point: its top when the box is
            // below, its bottom when it is above.
            P.drawLine(x, y, x, below ? top : top + bh);
        }
        const QRect box(left, top, bw, bh);
        P.setPen(Qt::black);
        if (!FMarks.Transparent()) {
            P.setBrush(QColor(255, 255, 224));
            P.drawRect(box);
        }
        // drawText places the baseline, not the top of the letters, so the ascent is added to each
        // line's top.
        for (int k = 0; k < lines.size(); ++k)
            P.drawText(box.left() + 2, box.top() + 1 + fm.ascent() + k * fm.height(), lines[k]);
    }
}

// ---------------------------------------------------------------------------
// Lines.

const TClassInfo& TCustomLineSeries::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TCustomLineSeries>(
        "TCustomLineSeries", &TChartSeries::StaticClassInfo(), [](TPropertyBuilder<TCustomLineSeries>& p) {
            p.Object("LinePen", [](TCustomLineSeries& s) -> TChartPen& { return s.FLinePen; });
        });
    return info;
}

TCustomLineSeries::TCustomLineSeries(TComponent* AOwner) : TChartSeries(AOwner) {
    FLinePen.OnChange = [this] { Repaint(); };
}

void TCustomLineSeries::Assign(const TPersistent& Source) {
    // The pen comes after the base class, which sets the series colour: copied last, the source's
    // pen keeps its own colour even if setting the series colour has changed it.
    TChartSeries::Assign(Source);
    if (const auto* s = dynamic_cast<const TCustomLineSeries*>(&Source)) FLinePen.Assign(s->FLinePen);
}

// A stream holds the line pen's colour itself, after the series colour: while it is read
// the series colour leaves the pen alone.
void TCustomLineSeries::SetSeriesColor(TColor Value) {
    TChartSeries::SetSeriesColor(Value);
    if (!Loading()) FLinePen.SetColor(Value);
}

void TChartSeries::DrawLineSymbol(QPainter& P, const QRect& Rect, const TChartPen& Pen, TColor Colour) {
    // Width and style come from the pen, the colour from the caller, so the symbol can show the
    // series colour while the pen has another.
    QPen pen = Pen.ToQPen();
    pen.setColor(ToQColor(Colour));
    P.setPen(pen);
    const int y = Rect.top() + Rect.height() / 2;
    P.drawLine(Rect.left(), y, Rect.right(), y);
}

void TCustomLineSeries::DrawLegendSymbol(QPainter& P, const QRect& Rect) const {
    DrawLineSymbol(P, Rect, FLinePen, SeriesColor());
}

namespace {

// Points of a polyline, split where a value is not finite (a gap).
void DrawPolylineWithGaps(QPainter& P, const std::vector<QPoint>& Points, const std::vector<bool>& Valid) {
    size_t start = 0;
    while (start < Points.size()) {
        while (start < Points.size() && !Valid[start]) ++start;
        size_t end = start;
        while (end < Points.size() && Valid[end]) ++end;
        // A valid point between two gaps has no segment to show it, so it is drawn as a dot. With
        // the flags true, true, false, true the first two points make a line and the fourth a dot.
        if (end - start == 1)
            P.drawPoint(Points[start]);
        else if (end > start)
            P.drawPolyline(Points.data() + start, static_cast<int>(end - start));
        start = end;
    }
}

}  // namespace

void TCustomLineSeries::DrawValues(QPainter& P) {
    const int n = std::min(FX.Count(), FY.Count());
    if (n == 0 || FFirst > FLast) return;
    QPen pen = FLinePen.ToQPen();
    if (pen.style() == Qt::NoPen) return;
    // One point beyond each end of the visible range is taken along, so the line runs on to the
    // edge of the plot instead of stopping at the last point inside.
    const int a = std::max(0, FFirst - 1), b = std::min(n - 1, FLast + 1);
    std::vector<QPoint> points;
    std::vector<bool> valid;
    points.reserve(static_cast<size_t>(b - a + 1));
    valid.reserve(static_cast<size_t>(b - a + 1));
    for (int i = a; i <= b; ++i) {
        const bool ok = std::isfinite(FX.Value(i)) && std::isfinite(FY.Value(i));
        // With tnSkip the point is left out and its neighbours are joined. Otherwise it stays in
        // the list as invalid and makes a gap; the zeros stored for it below are not drawn.
        if (!ok && TreatNulls() == tnSkip) continue;
        points.emplace_back(ok ? CalcXPos(i) : 0, ok ? CalcYPos(i) : 0);
        valid.push_back(ok);
    }
    // With a single colour each unbroken run is one polyline, in which joins and dashes carry on
    // from segment to segment. Colours of single points need a pen for each segment.
    if (!ColorEachPoint() && FColors.empty()) {
        P.setPen(pen);
        DrawPolylineWithGaps(P, points, valid);
        return;
    }
    for (size_t k = 1; k < points.size(); ++k) {
        // A segment needs both its ends, so an invalid point takes away the segments on either
        // side of it.
        if (!valid[k] || !valid[k - 1]) continue;
        pen.setColor(ToQColor(ValueColor(a + static_cast<int>(k))));
        P.setPen(pen);
        P.drawLine(points[k - 1], points[k]);
    }
}

const TClassInfo& TLineSeries::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TLineSeries>(
        "TLineSeries", &TCustomLineSeries::StaticClassInfo(), [](TPropertyBuilder<TLineSeries>&) {});
    return info;
}

const TClassInfo& THorizLineSeries::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<THorizLineSeries>(
        "THorizLineSeries", &TCustomLineSeries::StaticClassInfo(), [](TPropertyBuilder<THorizLineSeries>&) {});
    return info;
}

// ---------------------------------------------------------------------------
// Fast lines: each pixel column of more than one point keeps its first, minimum, maximum
// and last point, so the polyline has at most four points per column whatever the count.

const TClassInfo& TFastLineSeries::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TFastLineSeries>(
        "TFastLineSeries", &TCustomLineSeries::StaticClassInfo(), [](TPropertyBuilder<TFastLineSeries>&) {});
    return info;
}

const TClassInfo& THorizFastLineSeries::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<THorizFastLineSeries>(
        "THorizFastLineSeries", &TFastLineSeries::StaticClassInfo(), [](TPropertyBuilder<THorizFastLineSeries>&) {});
    return info;
}

// The same reduction serves both orientations: a "column" is one pixel of the axis the
// positions run along (across for a vertical series, up for a horizontal one), and the
// values are reduced to their first, extreme and last pixel on the other axis.
void TFastLineSeries::DrawValues(QPainter& P) {
    const int n = std::min(FX.Count(), FY.Count());
    if (n == 0 || FFirst > FLast) return;
    const QPen pen = FLinePen.ToQPen();
    if (pen.style() == Qt::NoPen) return;
    // One pen serves the whole line: the colours of single points play no part in this series.
    P.setPen(pen);
    const bool vertical = YMandatory();
    const int a = std::max(0, FFirst - 1), b = std::min(n - 1, FLast + 1);
    const TChartValueList& positions = NotMandatoryValueList();
    // Here x means the positions and y the values, also for a horizontal series, where they come
    // from Y and X. Only pixel() below turns them back into screen coordinates.
    const double* x = positions.Data();
    const double* y = MandatoryValueList().Data();
    const TChartAxis* ha = vertical ? GetHorizAxis() : GetVertAxis();  // along the positions
    const TChartAxis* va = vertical ? GetVertAxis() : GetHorizAxis();  // along the values
    const QPoint depth = DepthOffset();
    const int dx = vertical ? depth.x() : depth.y(), dy = vertical ? depth.y() : depth.x();
    auto pixel = [vertical](int Along, int Across) { return vertical ? QPoint(Along, Across) : QPoint(Across, Along); };
    std::vector<QPoint> points;
    // Reserves for whichever is less, one entry for each point or four for each pixel column with
    // some to spare. It only saves reallocations; the vector may still grow past it.
    points.reserve(static_cast<size_t>(std::min(b - a + 1, 4 * (std::abs(ha->IAxisSize()) + 4))));
    // No pixel has this number, so the next point always opens a new column.
    int column = std::numeric_limits<int>::min();
    int lo = 0, hi = 0, last = 0, firstY = 0;
    // True while the current column has points beyond its first. The first was stored when the
    // column began, so a column of one point needs no flush.
    bool open = false;
    // Pixels 50, 20, 80, 60 in one column leave 50 as stored by single and add 20, 80 and 60 here.
    // An extreme that is also the first or last point is not stored twice. The lowest goes before
    // the highest whatever their order in the data, as both lie on the same stroke.
    auto flush = [&] {
        if (!open) return;
        if (lo != firstY && lo != last) points.push_back(pixel(column, lo));
        if (hi != firstY && hi != last && hi != lo) points.push_back(pixel(column, hi));
        if (last != firstY) points.push_back(pixel(column, last));
        open = false;
    };
    // Draws what has been gathered and starts a new polyline. It serves for a break in the data
    // and, called once more at the end, for the last piece. Resetting column makes the next point
    // start afresh even if it falls on the same pixel column as before the break.
    auto gap = [&] {
        flush();
        if (points.size() > 1)
            P.drawPolyline(points.data(), static_cast<int>(points.size()));
        else if (points.size() == 1)
            P.drawPoint(points[0]);
        points.clear();
        column = std::numeric_limits<int>::min();
    };
    // One step: point i on its own, through the axes.
    auto single = [&](int i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) {
            // With tnSkip nothing is closed, so the next finite point is joined to the last one
            // before the hole.
            if (TreatNulls() != tnSkip) gap();
            return;
        }
        const int px = ha->CalcPosValue(x[i]) + dx;
        const int py = va->CalcPosValue(y[i]) + dy;
        // A further point of the same column only widens the extremes and becomes the last;
        // nothing is stored until the column closes.
        if (px == column) {
            lo = std::min(lo, py), hi = std::max(hi, py), last = py;
            open = true;
            return;
        }
        // The old column must be written out first: flush still uses its column, lo, hi and last,
        // which are replaced below.
        flush();
        points.push_back(pixel(px, py));
        column = px;
        lo = hi = last = firstY = py;
    };
    // Searching pays off only for many points to a pixel. On an axis of 500 pixels a spread below
    // 2000 indexes goes point by point, as do unsorted positions, in which a column has no single
    // run of indexes to find.
    if (positions.Order() != loAscending || b - a < 4 * std::abs(ha->IAxisSize())) {
        for (int i = a; i <= b; ++i) single(i);
        gap();
        return;
    }
    // Dense ascending positions: the points of one pixel column are found by searching the
    // positions and only their first, extreme and last values go through the axes.
    int lastCount = 1;
    for (int i = a; i <= b;) {
        if (!std::isfinite(x[i])) {
            single(i++);
            continue;
        }
        // The depth offset is left out: px is compared only with other pixels straight from the
        // axis, and single adds the offset itself.
        const int px = ha->CalcPosValue(x[i]);
        // The largest position still on this pixel (pixels may run against the values).
        const double edge = std::max(ha->CalcPosPointF(px + 0.5), ha->CalcPosPointF(px - 0.5));
        // The column's end, guessed from the last column's count (right at once for evenly
        // spaced data), else found by galloping on from the guess or searching back to i:
        // the search stays near the column instead of jumping across memory it would miss.
        int j = std::clamp(i + lastCount, i + 1, b + 1);
        // j is the guessed end, one past the column's last point. If the point there still belongs
        // to the column, the probes go to j + 1, j + 2, j + 4, j + 8 until one lies beyond the
        // edge, and the binary search runs only between the last two.
        if (j <= b && x[j] <= edge) {
            int below = j, above = j + 1;
            for (int stride = 1; above <= b && x[above] <= edge; stride *= 2)
                below = above, above = std::min(b + 1, j + 2 * stride);
            j = static_cast<int>(std::upper_bound(x + below, x + above, edge) - x);
        } else if (x[j - 1] > edge) {
            // The guess went too far, so the end lies between i and j.
            j = static_cast<int>(std::upper_bound(x + i, x + j, edge) - x);
        }
        while (j > i + 1 && ha->CalcPosValue(x[j - 1]) != px) --j;
        while (j <= b && ha->CalcPosValue(x[j]) == px) ++j;
        // The two loops above settle the end by the axis' own rounding, from which edge may differ
        // slightly. Point i is itself on px, so j ends at i + 1 or later and the outer loop moves
        // forward.
        lastCount = j - i;
        // One or two points have no extremes between first and last, so the scan would gain
        // nothing.
        if (j <= i + 2) {
            for (; i < j; ++i) single(i);
            continue;
        }
        // Four independent running extremes; v - v is 0 for a finite v and NaN otherwise,
        // so a sum of them tells whether the column holds a NaN or an infinity.
        double lo4[4] = {y[i], y[i], y[i], y[i]}, hi4[4] = {y[i], y[i], y[i], y[i]}, odd4[4] = {0, 0, 0, 0};
        int k = i;
        for (; k + 4 <= j; k += 4)
            for (int u = 0; u < 4; ++u) {
                const double v = y[k + u];
                lo4[u] = v < lo4[u] ? v : lo4[u];
                hi4[u] = v > hi4[u] ? v : hi4[u];
                odd4[u] += v - v;
            }
        // The up to three values left over from the groups of four go into the first set of
        // extremes.
        for (; k < j; ++k) {
            const double v = y[k];
            lo4[0] = v < lo4[0] ? v : lo4[0];
            hi4[0] = v > hi4[0] ? v : hi4[0];
            odd4[0] += v - v;
        }
        const double ymin = std::min({lo4[0], lo4[1], lo4[2], lo4[3]});
        const double ymax = std::max({hi4[0], hi4[1], hi4[2], hi4[3]});
        // The sum is exactly 0 when all values are finite, and a NaN in it stays to the end. Such
        // a column is done again point by point, so that single treats each hole as TreatNulls
        // asks.
        const bool bad = !(odd4[0] + odd4[1] + odd4[2] + odd4[3] == 0);
        if (bad) {
            for (; i < j; ++i) single(i);
            continue;
        }
        // First, lowest, highest, last: the column's stroke joins its neighbours.
        const int pmin = va->CalcPosValue(ymin) + dy, pmax = va->CalcPosValue(ymax) + dy;
        // Opens the column or joins the one already open, after which the extremes are widened and
        // the last point is added. However many points the column has, only four values go through
        // the value axis.
        single(i);
        lo = std::min({lo, pmin, pmax}), hi = std::max({hi, pmin, pmax});
        open = true;
        single(j - 1);
        i = j;
    }
    gap();
}

// ---------------------------------------------------------------------------
// Points.

const TClassInfo& TSeriesPointer::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TSeriesPointer>("TSeriesPointer", nullptr, [](TPropertyBuilder<TSeriesPointer>& p) {
            p.Boolean("Visible", &TSeriesPointer::Visible, &TSeriesPointer::SetVisible, true);
            p.Integer("HorizSize", &TSeriesPointer::HorizSize, &TSeriesPointer::SetHorizSize, 4);
            p.Integer("VertSize", &TSeriesPointer::VertSize, &TSeriesPointer::SetVertSize, 4);
            p.Enumeration("Style", &TSeriesPointer::Style, &TSeriesPointer::SetStyle, PointerStyleNames, psRectangle);
            p.Object("Pen", [](TSeriesPointer& s) -> TChartPen& { return s.FPen; });
        });
    return info;
}

void TSeriesPointer::SetVisible(bool Value) {
    FVisible = Value;
    Changed();
}

void TSeriesPointer::SetHorizSize(int Value) {
    // These are half sizes, measured from the centre: 4 makes a pointer 8 pixels wide. Values
    // outside 0 to 1000 are moved to the nearer end.
    FHorizSize = std::clamp(Value, 0, 1000);
    Changed();
}

void TSeriesPointer::SetVertSize(int Value) {
    FVertSize = std::clamp(Value, 0, 1000);
    Changed();
}

void TSeriesPointer::SetStyle(TSeriesPointerStyle Value) {
    FStyle = Value;
    Changed();
}

void TSeriesPointer::Assign(const TPersistent& Source) {
    const auto* s = dynamic_cast<const TSeriesPointer*>(&Source);
    if (!s) return TChartAttribute::Assign(Source);
    FVisible = s->FVisible;
    FHorizSize = s->FHorizSize, FVertSize = s->FVertSize;
    FStyle = s->FStyle;
    FPen.Assign(s->FPen);
    Changed();
}

void TSeriesPointer::Draw(QPainter& P, int X, int Y, TColor AColor, TSeriesPointerStyle AStyle) {
    // The style is an argument, so a caller can choose one for each point; the pointer's own
    // FStyle is not read here.
    if (!FVisible || AStyle == psNothing) return;
    const int h = FHorizSize, v = FVertSize;
    P.setPen(FPen.ToQPen());
    P.setBrush(ToQColor(AColor));
    switch (AStyle) {
        case psCircle: P.drawEllipse(QPoint(X, Y), h, v); break;
        case psTriangle: {
            const QPoint t[3] = {{X - h, Y + v}, {X + h, Y + v}, {X, Y - v}};
            P.drawPolygon(t, 3);
            break;
        }
        case psDownTriangle: {
            const QPoint t[3] = {{X - h, Y - v}, {X + h, Y - v}, {X, Y + v}};
            P.drawPolygon(t, 3);
            break;
        }
        case psDiamond: {
            const QPoint t[4] = {{X, Y - v}, {X + h, Y}, {X, Y + v}, {X - h, Y}};
            P.drawPolygon(t, 4);
            break;
        }
        case psCross:
        case psDiagCross:
        case psStar: {
            // The crosses consist of lines alone, on which the brush has no effect, so the pen
            // takes the point's colour. The star is both crosses together: each of the two tests
            // below leaves out one of them.
            QPen pen = FPen.ToQPen();
            pen.setColor(ToQColor(AColor));
            P.setPen(pen);
            if (AStyle != psDiagCross) P.drawLine(X - h, Y, X + h, Y), P.drawLine(X, Y - v, X, Y + v);
            if (AStyle != psCross) P.drawLine(X - h, Y - v, X + h, Y + v), P.drawLine(X - h, Y + v, X + h, Y - v);
            break;
        }
        case psSmallDot: {
            // A plain pen in the point's colour replaces the pointer's pen, and the two sizes are
            // not used.
            P.setPen(ToQColor(AColor));
            P.drawPoint(X, Y);
            break;
        }
        // psRectangle ends up here. Twice the half size gives the full width and height about the
        // centre.
        default: P.drawRect(X - h, Y - v, 2 * h, 2 * v); break;
    }
}

const TClassInfo& TPointSeries::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TPointSeries>(
        "TPointSeries", &TChartSeries::StaticClassInfo(), [](TPropertyBuilder<TPointSeries>& p) {
            p.Object("Pointer", [](TPointSeries& s) -> TSeriesPointer& { return s.FPointer; });
        });
    return info;
}

void TPointSeries::DrawValues(QPainter& P) {
    const int n = std::min(FX.Count(), FY.Count());
    // Only the visible points are needed: unlike a line, a pointer does not lead on to a neighbour
    // outside the range.
    for (int i = std::max(0, FFirst); i <= std::min(FLast, n - 1); ++i) {
        if (!std::isfinite(FX.Value(i)) || !std::isfinite(FY.Value(i))) continue;
        // A handler decides the style of each point; psNothing from it leaves out that single
        // point.
        const TSeriesPointerStyle style = OnGetPointerStyle ? OnGetPointerStyle(this, i) : FPointer.Style();
        FPointer.Draw(P, CalcXPos(i), CalcYPos(i), ValueColor(i), style);
    }
}

int TPointSeries::Clicked(int X, int Y) const {
    const int n = std::min(FX.Count(), FY.Count());
    // The hit area is the rectangle of the pointer's half sizes, whatever its style, and the lines
    // between points do not count as they do in the base class.
    for (int i = std::max(0, FFirst); i <= std::min(FLast, n - 1); ++i)
        if (std::abs(CalcXPos(i) - X) <= FPointer.HorizSize() && std::abs(CalcYPos(i) - Y) <= FPointer.VertSize())
            return i;
    return -1;
}

void TPointSeries::CalcHorizMargins(int& LeftMargin, int& RightMargin) const {
    // Half a pointer and one pixel for its outline: a size of 4 asks for 5 pixels on each side. A
    // hidden pointer needs no room.
    LeftMargin = RightMargin = FPointer.Visible() ? FPointer.HorizSize() + 1 : 0;
}

void TPointSeries::Assign(const TPersistent& Source) {
    TChartSeries::Assign(Source);
    if (const auto* s = dynamic_cast<const TPointSeries*>(&Source)) FPointer.Assign(s->FPointer);
}

void TPointSeries::CalcVerticalMargins(int& TopMargin, int& BottomMargin) const {
    TopMargin = BottomMargin = FPointer.Visible() ? FPointer.VertSize() + 1 : 0;
}

void TPointSeries::DrawLegendSymbol(QPainter& P, const QRect& Rect) const {
    // Draw is not a const method, hence the cast; it reads the pointer's fields and changes none
    // of them.
    const_cast<TSeriesPointer&>(FPointer).Draw(P, Rect.center().x(), Rect.center().y(), SeriesColor(), FPointer.Style());
}
