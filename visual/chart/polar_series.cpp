/*
 * Places points around the centre of the plot and draws them as a path with rings and pointers. X
 * gives the offset to the right of the centre and Y the offset upwards, each scaled by its own
 * axis to its own radius. PlotCircle finds the area, CircleRect shifts it by the depth offset, and
 * centre, point positions, rings and clipping follow from that. DrawValues paints the rings first,
 * then the path and the pointers clipped to the ellipse.
 */
#include "visual/chart/polar_series.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QPainter>
#include <QRegion>

#include "platform/float_format.h"
#include "platform/float_int.h"

namespace {

// Ranges below this are taken as zero: every point then sits at the centre.
constexpr double TinyRange = 1000 * std::numeric_limits<double>::min();
// Rings beyond this count are not drawn (an increment far below the range).
constexpr int MaxRings = 1000;

// Pixel offset from the centre of Value on Axis scaled to Radius pixels: the axis'
// minimum at the centre, its maximum (its minimum when inverted) at the edge.
int RadialOffset(const TChartAxis* Axis, double Value, int Radius) {
    if (!Axis) return 0;
    const double lo = Axis->Minimum(), hi = Axis->Maximum(), range = hi - lo;
    // Written as a negation so that a NaN range is caught too; range < TinyRange would be false
    // for NaN and let it through to the division.
    if (!(range >= TinyRange)) return 0;
    // Values under the minimum are not cut off but go to the other side of the centre. On an axis
    // from 0 to 10 with radius 100, 5 gives 50 and -5 gives -50; inverted, 2 gives 80.
    const double v = Axis->Inverted() ? hi - Value : Value - lo;
    return FloatToIntSaturate<int>(Radius * v / range, TIntRounding::Round);
}

}  // namespace

const TClassInfo& TCustomPolarSeries::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TCustomPolarSeries>(
        "TCustomPolarSeries", &TChartSeries::StaticClassInfo(), [](TPropertyBuilder<TCustomPolarSeries>& p) {
            p.Object("LinePen", [](TCustomPolarSeries& s) -> TChartPen& { return s.FLinePen; });
            p.Object("CirclePen", [](TCustomPolarSeries& s) -> TChartPen& { return s.FCirclePen; });
            p.Object("Pointer", [](TCustomPolarSeries& s) -> TSeriesPointer& { return s.FPointer; });
            p.Boolean("CloseCircle", &TCustomPolarSeries::CloseCircle, &TCustomPolarSeries::SetCloseCircle, true);
            p.Boolean("Circled", &TCustomPolarSeries::Circled, &TCustomPolarSeries::SetCircled, false);
            p.Boolean("CircleLabels", &TCustomPolarSeries::CircleLabels, &TCustomPolarSeries::SetCircleLabels,
                      false);
            p.Double("RadiusIncrement", &TCustomPolarSeries::RadiusIncrement,
                     &TCustomPolarSeries::SetRadiusIncrement);
        });
    return info;
}

TCustomPolarSeries::TCustomPolarSeries(TComponent* AOwner) : TChartSeries(AOwner) {
    // Orbits run back and forth: no list is ordered.
    SetPositionOrder(loNone);
    FLinePen.OnChange = [this] { Repaint(); };
    FCirclePen.OnChange = [this] { Repaint(); };
}

// A stream holds the line pen's colour itself: while it is read the series colour leaves
// the pen alone.
void TCustomPolarSeries::SetSeriesColor(TColor Value) {
    TChartSeries::SetSeriesColor(Value);
    if (!Loading()) FLinePen.SetColor(Value);
}

void TCustomPolarSeries::Assign(const TPersistent& Source) {
    TChartSeries::Assign(Source);
    const auto* s = dynamic_cast<const TCustomPolarSeries*>(&Source);
    if (!s) return;
    FLinePen.Assign(s->FLinePen);
    FCirclePen.Assign(s->FCirclePen);
    FPointer.Assign(s->FPointer);
    // The fields are written directly to avoid a repaint for each; the increment needs no new
    // check, as it passed the source's setter.
    FCloseCircle = s->FCloseCircle;
    FCircled = s->FCircled;
    FCircleLabels = s->FCircleLabels;
    FRadiusIncrement = s->FRadiusIncrement;
    Repaint();
}

void TCustomPolarSeries::SetCloseCircle(bool Value) {
    FCloseCircle = Value;
    Repaint();
}

void TCustomPolarSeries::SetCircled(bool Value) {
    FCircled = Value;
    Repaint();
}

void TCustomPolarSeries::SetRadiusIncrement(double Value) {
    // Infinity is greater than 0, so it needs the isfinite test. Unusable values become 0, which
    // Rings reads as no rings.
    FRadiusIncrement = std::isfinite(Value) && Value > 0 ? Value : 0;
    Repaint();
}

void TCustomPolarSeries::SetCircleLabels(bool Value) {
    FCircleLabels = Value;
    Repaint();
}

QRect TCustomPolarSeries::PlotCircle() const {
    if (!Context()) return QRect();
    const QRect r = Context()->ChartRect();
    if (!FCircled) return r;
    const int side = std::min(r.width(), r.height());
    // Centres the square in the plot: 300 by 200 pixels at (10, 20) gives side 200 at (60, 20). An
    // odd spare pixel falls to the right or bottom.
    return QRect(r.left() + (r.width() - side) / 2, r.top() + (r.height() - side) / 2, side, side);
}

QRect TCustomPolarSeries::CircleRect() const { return PlotCircle().translated(DepthOffset()); }

// Works on the unshifted PlotCircle, so the centre it gives leaves out the depth offset that
// CircleXCenter includes. Axes are compared by address; for one that is not this series' own, the
// result is false and both outputs stay untouched.
bool TCustomPolarSeries::RadialExtent(const TChartAxis& Axis, int& Centre, int& Radius) const {
    if (!Context()) return false;
    // Centre and radii as CircleXCenter, XRadius and their vertical twins have them.
    const QRect c = PlotCircle();
    if (&Axis == GetHorizAxis()) {
        Centre = c.left() + c.width() / 2, Radius = c.width() / 2;
        return true;
    }
    if (&Axis == GetVertAxis()) {
        Centre = c.top() + c.height() / 2, Radius = c.height() / 2;
        return true;
    }
    return false;
}

int TCustomPolarSeries::CircleXCenter() const {
    const QRect r = CircleRect();
    // Not the same as QRect::center(), which works from the last pixel: for left 60 and width 200
    // this gives 160, center() 159.
    return r.left() + r.width() / 2;
}

int TCustomPolarSeries::CircleYCenter() const {
    const QRect r = CircleRect();
    return r.top() + r.height() / 2;
}

int TCustomPolarSeries::CalcXPos(int ValueIndex) const {
    return CircleXCenter() + RadialOffset(GetHorizAxis(), FX.Value(ValueIndex), XRadius());
}

int TCustomPolarSeries::CalcYPos(int ValueIndex) const {
    // Subtracted because screen rows count downwards, so larger values stand higher.
    return CircleYCenter() - RadialOffset(GetVertAxis(), FY.Value(ValueIndex), YRadius());
}

// The sign of the base class's result is dropped: -3 comes back as 3.
double TCustomPolarSeries::XScreenToValue(int ScreenX) const { return std::abs(TChartSeries::XScreenToValue(ScreenX)); }

double TCustomPolarSeries::YScreenToValue(int ScreenY) const { return std::abs(TChartSeries::YScreenToValue(ScreenY)); }

void TCustomPolarSeries::DrawLegendSymbol(QPainter& P, const QRect& Rect) const {
    DrawLineSymbol(P, Rect, FLinePen, SeriesColor());
}

// Both radii of a ring come from the horizontal axis' range, so the rings do not follow the scale
// of the vertical axis.
std::vector<TCustomPolarSeries::TRing> TCustomPolarSeries::Rings() const {
    std::vector<TRing> rings;
    const TChartAxis* axis = GetHorizAxis();
    if (!axis || FRadiusIncrement <= 0) return rings;
    const double lo = axis->Minimum(), range = axis->Maximum() - lo;
    // Checked before the loop, this also bounds its length: a tiny increment gives no rings at all
    // rather than the first 1000.
    if (!(range >= TinyRange) || range / FRadiusIncrement > MaxRings) return rings;
    const int cx = CircleXCenter(), cy = CircleYCenter();
    // The strict comparison leaves out a ring at the maximum, where DrawRings already has the
    // outer circle. A range of 10 with increment 2.5 gives rings at 2.5, 5 and 7.5; with radius
    // 100 they lie at 25, 50 and 75 pixels.
    for (int k = 1; k * FRadiusIncrement < range; ++k) {
        const double v = k * FRadiusIncrement;
        const int rx = FloatToIntSaturate<int>(XRadius() * v / range), ry = FloatToIntSaturate<int>(YRadius() * v / range);
        // The label shows the axis value, not the distance: with a minimum of 5 the first of those
        // rings reads 7.5. It sits just right of the ring, slightly above the centre line.
        rings.push_back({lo + v, rx, ry, QPoint(cx + rx + 2, cy - 2),
                         FCircleLabels ? FormatFloat(ValueFormat(), lo + v) : std::string()});
    }
    return rings;
}

void TCustomPolarSeries::DrawRings(QPainter& P) const {
    // This pen governs the outer circle, the rings and their labels together.
    if (!FCirclePen.Draws()) return;
    P.setPen(FCirclePen.ToQPen());
    P.setBrush(Qt::NoBrush);
    P.drawEllipse(CircleRect());
    const QPoint centre(CircleXCenter(), CircleYCenter());
    for (const TRing& r : Rings()) {
        P.drawEllipse(centre, r.XRadius, r.YRadius);
        if (!r.Label.empty()) P.drawText(r.LabelAt, QString::fromStdString(r.Label));
    }
}

void TCustomPolarSeries::DrawValues(QPainter& P) {
    const int n = std::min(FX.Count(), FY.Count());
    P.save();
    // Drawn before the clip is set, so the outline and labels are not cut by it.
    DrawRings(P);
    // Through the chart's canvas clipping while the chart draws; on a painter of one's own directly.
    const QRect clipRect = CircleRect().adjusted(1, 1, -1, -1);
    TPlotContext& chart = *Context();
    // Remembered for the end, because only a clip set through the chart is taken off with
    // UnClipRectangle; the painter's own region goes with P.restore.
    const bool clip = chart.ClipPoints() && chart.Canvas() == &P;
    if (clip)
        chart.ClipEllipse(clipRect);
    else if (chart.ClipPoints())
        P.setClipRegion(QRegion(clipRect, QRegion::Ellipse));
    // With no points last becomes -1, and the loops below do not run.
    const int first = std::max(0, FFirst), last = std::min(FLast, n - 1);
    const auto isNull = [&](int i) { return !std::isfinite(FX.Value(i)) || !std::isfinite(FY.Value(i)); };
    if (FLinePen.Draws() && first <= last) {
        QPen pen = FLinePen.ToQPen();
        P.setPen(pen);
        const bool eachColour = ColorEachPoint() || !FColors.empty();
        bool haveStart = false, havePrev = false;
        QPoint start, prev;
        for (int i = first; i <= last; ++i) {
            if (isNull(i)) {
                // A null breaks the path unless nulls are skipped over.
                if (TreatNulls() != tnSkip) havePrev = false;
                continue;
            }
            const QPoint p(CalcXPos(i), CalcYPos(i));
            // The start is the first usable point of the whole range and survives breaks. For A,
            // B, null, C with nulls not skipped, A-B is drawn, C starts anew, and closing joins C
            // to A.
            if (!haveStart) start = p, haveStart = true;
            if (havePrev && p != prev) {
                // A segment takes the colour of the point it leads to; the closing line keeps the
                // colour last set.
                if (eachColour) pen.setColor(ToQColor(ValueColor(i))), P.setPen(pen);
                P.drawLine(prev, p);
            }
            prev = p;
            havePrev = true;
        }
        // A null at the end clears havePrev unless nulls are skipped, and then the path stays
        // open.
        if (FCloseCircle && havePrev && prev != start) P.drawLine(prev, start);
    }
    // Pointers come after the whole path so that no later segment crosses over them.
    if (FPointer.Visible()) {
        for (int i = first; i <= last; ++i) {
            if (isNull(i) && TreatNulls() != tnIgnore) continue;
            // A handler, when set, chooses the style point by point in place of the pointer's own.
            const TSeriesPointerStyle style = OnGetPointerStyle ? OnGetPointerStyle(this, i) : FPointer.Style();
            FPointer.Draw(P, CalcXPos(i), CalcYPos(i), ValueColor(i), style);
        }
    }
    // Taken off before P.restore, in reverse order of setting up.
    if (clip) chart.UnClipRectangle();
    P.restore();
}

const TClassInfo& TPolarSeries::StaticClassInfo() {
    // Adds no properties of its own; the published ones come through the parent's class info.
    static const TClassInfo info = TClassInfo::Make<TPolarSeries>(
        "TPolarSeries", &TCustomPolarSeries::StaticClassInfo(), [](TPropertyBuilder<TPolarSeries>&) {});
    return info;
}
