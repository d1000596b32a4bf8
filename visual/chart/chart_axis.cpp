/*
 * Turns values into pixels and back for one chart axis, and paints its grid, line, ticks, labels
 * and title. Two ranges are kept: the pair as stored by the setters, and the drawn pair that
 * SetRange derives from it and that the conversions read. A pass needs the range adjusted from the
 * series first, then the pixel extent set, then SizeLabels to choose the labels, and only after
 * their placement the drawing, which reads the finished layout and the axis line's position.
 * Setters end in Changed, which asks the context to invalidate.
 */
#include "visual/chart/chart_axis.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include "platform/float_format.h"
#include "platform/float_int.h"
#include "visual/chart/detail/crisp_lines.h"
#include "visual/chart/detail/qt_text.h"

namespace {

using chart_detail::TCrispLines;

// Pixels beyond this distance from the plot are held there: painters take ints and a
// far-off point only has to lie outside.
constexpr double PixelLimit = 1e6;

// Listed in the order of the enumerators of TAxisLabelStyle; keep the two in step when a style is
// added.
const std::vector<std::string> LabelStyleNames = {"talAuto", "talNone", "talValue"};

bool IsFinite(double V) { return std::isfinite(V); }


}  // namespace

const TClassInfo& TChartAxis::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TChartAxis>("TChartAxis", nullptr, [](TPropertyBuilder<TChartAxis>& p) {
            // Streamed on its own: the ends' flags follow as they were.
            p.Boolean("Automatic", &TChartAxis::Automatic, +[](TChartAxis& a, bool v) { a.FAutomatic = v; }, true);
            p.Boolean("AutomaticMinimum", &TChartAxis::AutomaticMinimum, &TChartAxis::SetAutomaticMinimum, true);
            p.Boolean("AutomaticMaximum", &TChartAxis::AutomaticMaximum, &TChartAxis::SetAutomaticMaximum, true);
            // The stored ends, as SetMinMax gave them.
            p.Double("Minimum", [](const TChartAxis& a) { return a.FMinimumValue; }, &TChartAxis::SetMinimum);
            // Minimum and Maximum are set one after the other, so the drawn range is worked out
            // from a half-updated pair in between. From a stored 0, 0, a Minimum of 5 draws 0..5
            // while 5 and 0 stay stored, and a Maximum of 10 then gives 5..10.
            p.Double("Maximum", [](const TChartAxis& a) { return a.FMaximumValue; }, &TChartAxis::SetMaximum);
            p.Double("Increment", &TChartAxis::Increment, &TChartAxis::SetIncrement);
            p.Boolean("Logarithmic", &TChartAxis::Logarithmic, &TChartAxis::SetLogarithmic, false);
            p.Double("LogarithmicBase", &TChartAxis::LogarithmicBase, &TChartAxis::SetLogarithmicBase)
                .Stored(+[](const TChartAxis& a) { return a.FLogarithmicBase != 10; })
                .ResetWith([](TChartAxis& a) { a.SetLogarithmicBase(10); });
            p.Boolean("Inverted", &TChartAxis::Inverted, &TChartAxis::SetInverted, false);
            // Visible by default except the depth axis.
            p.Boolean("Visible", &TChartAxis::Visible, &TChartAxis::SetVisible)
                .Stored(+[](const TChartAxis& a) { return a.FVisible != (a.FKind != akDepth); })
                .ResetWith([](TChartAxis& a) { a.SetVisible(a.FKind != akDepth); });
            p.Double("PositionPercent", &TChartAxis::PositionPercent, &TChartAxis::SetPositionPercent);
            p.Double("StartPosition", &TChartAxis::StartPosition, &TChartAxis::SetStartPosition);
            p.Double("EndPosition", &TChartAxis::EndPosition, &TChartAxis::SetEndPosition)
                .Stored(+[](const TChartAxis& a) { return a.FEndPosition != 100; })
                .ResetWith([](TChartAxis& a) { a.SetEndPosition(100); });
            p.Object("Title", [](TChartAxis& a) -> TChartText& { return a.FTitle; });
            p.Enumeration("LabelStyle", &TChartAxis::LabelStyle, &TChartAxis::SetLabelStyle, LabelStyleNames, talAuto);
            p.String("AxisValuesFormat", &TChartAxis::AxisValuesFormat, &TChartAxis::SetAxisValuesFormat);
            p.Integer("LabelsSeparation", &TChartAxis::LabelsSeparation, &TChartAxis::SetLabelsSeparation, 10);
            p.Boolean("OtherSide", &TChartAxis::OtherSide, &TChartAxis::SetOtherSide, false);
            p.Boolean("LabelsVisible", &TChartAxis::LabelsVisible, &TChartAxis::SetLabelsVisible, true);
            p.Object("Grid", [](TChartAxis& a) -> TChartPen& { return a.FGrid; });
            p.Object("AxisPen", [](TChartAxis& a) -> TChartPen& { return a.FAxisPen; });
            // Streamed while shown (then with its visibility, which is off at creation).
            p.Object("MinorGrid", [](TChartAxis& a) -> TChartPen& { return a.FMinorGrid; })
                .Stored(+[](const TChartAxis& a) { return a.FMinorGrid.Visible(); });
            p.Integer("MinorTickCount", &TChartAxis::MinorTickCount, &TChartAxis::SetMinorTickCount, 3);
            p.Boolean("MinorTicksVisible", &TChartAxis::MinorTicksVisible, &TChartAxis::SetMinorTicksVisible, true);
        });
    return info;
}

// AContext may be null: Changed and CalcMinMax test it, and DrawGrid then draws nothing. The
// callbacks capture this, so the axis must stay at its address for as long as its title and pens
// can report edits.
TChartAxis::TChartAxis(TPlotContext* AContext, TAxisKind AKind)
    : FContext(AContext), FKind(AKind), FHorizontal(AKind == akTop || AKind == akBottom) {
    auto changed = [this] { Changed(); };
    FTitle.OnChange = changed;
    FGrid.OnChange = changed;
    FAxisPen.OnChange = changed;
    FMinorGrid.OnChange = changed;
    // Set directly rather than through SetVisible, so building an axis does not invalidate the
    // chart.
    if (AKind == akDepth) FVisible = false;
}

void TChartAxis::Changed() {
    if (FContext) FContext->Invalidate();
}

// Only a custom axis can be turned; for the other kinds the direction follows from the kind and
// the call does nothing.
void TChartAxis::SetHorizontal(bool Value) {
    if (FKind != akCustom) return;
    FHorizontal = Value;
    Changed();
}

void TChartAxis::SetAutomatic(bool Value) {
    FAutomatic = FAutomaticMinimum = FAutomaticMaximum = Value;
    Changed();
}

void TChartAxis::SetAutomaticMinimum(bool Value) {
    FAutomaticMinimum = Value;
    Changed();
}

void TChartAxis::SetAutomaticMaximum(bool Value) {
    FAutomaticMaximum = Value;
    Changed();
}

// Clears the automatic flags first, otherwise the next AdjustMaxMin would replace the pair by the
// series' extremes. The pair is stored unordered and unchecked; SetRange repairs only its own
// copies.
void TChartAxis::SetMinMax(double AMin, double AMax) {
    FAutomatic = FAutomaticMinimum = FAutomaticMaximum = false;
    FMinimumValue = AMin;
    FMaximumValue = AMax;
    SetRange(AMin, AMax);
    Changed();
}

// Unlike SetMinMax this leaves the automatic flags alone, so on an axis with an automatic minimum
// the value is drawn only until the next adjustment.
void TChartAxis::SetMinimum(double Value) {
    FMinimumValue = Value;
    SetRange(Value, FMaximumValue);
    Changed();
}

void TChartAxis::SetMaximum(double Value) {
    FMaximumValue = Value;
    SetRange(FMinimumValue, Value);
    Changed();
}

// Without a context the result is false and both arguments keep what the caller put in them.
bool TChartAxis::CalcMinMax(double& AMin, double& AMax) const {
    return FContext && FContext->SeriesRange(*this, AMin, AMax);
}

void TChartAxis::AdjustMaxMin() {
    double cmin = 0, cmax = 0;
    // The series are asked only when at least one end is automatic. With both ends fixed, found
    // stays false and SetSeriesRange uses the stored pair.
    const bool found = (FAutomaticMinimum || FAutomaticMaximum) && CalcMinMax(cmin, cmax);
    SetSeriesRange(found, cmin, cmax);
}

// Ends are taken one by one: with 0..50 stored, only the maximum automatic and series from 3 to
// 120, the result is 0..120. When nothing is found, a single automatic end falls back to its
// stored value. The stored pair is not written, so it comes back when the flags are cleared.
void TChartAxis::SetSeriesRange(bool Found, double SeriesMin, double SeriesMax) {
    double lo = FMinimumValue, hi = FMaximumValue;
    if (Found) {
        if (FAutomaticMinimum) lo = SeriesMin;
        if (FAutomaticMaximum) hi = SeriesMax;
    } else if (FAutomaticMinimum && FAutomaticMaximum) {
        // An equal pair lets SetRange pick the default span: -1..1 on a linear axis, 1 to the base
        // on a logarithmic one.
        lo = hi = 0;
    }
    SetRange(lo, hi);
}

// The drawn range from a stored pair: finite, ordered, never empty, positive on a log axis.
void TChartAxis::SetRange(double AMin, double AMax) {
    // A non-finite end takes the value of the other one, and two of them become 0, 0. This must
    // come before the ordering, since a comparison with NaN is false and would let it through.
    if (!IsFinite(AMin)) AMin = IsFinite(AMax) ? AMax : 0;
    if (!IsFinite(AMax)) AMax = AMin;
    if (AMin > AMax) std::swap(AMin, AMax);
    if (FLogarithmic) {
        const double b = FLogarithmicBase;
        // With no positive part there is nothing to show on a log scale, so one power of the base
        // from 1 is used. If only the minimum is unusable, three powers below the maximum are
        // shown: -5..1000 in base 10 becomes 1..1000.
        if (!(AMax > 0)) AMin = 1, AMax = b;
        if (!(AMin > 0)) AMin = AMax / (b * b * b);
        // Equal ends open one power downwards, 100..100 in base 10 becoming 10..100. The test for
        // a positive minimum also catches a division above that underflowed to 0; if dividing by
        // the base underflows as well, the range grows upwards instead.
        if (AMin == AMax || !(AMin > 0)) {
            AMin = AMax / b;
            if (!(AMin > 0)) AMin = AMax, AMax = AMin * b;
        }
        if (!IsFinite(AMax)) AMax = std::numeric_limits<double>::max();
        if (!(AMin < AMax)) AMin = AMax / b;
    } else if (AMin == AMax) {
        // A zero span is widened by a tenth of the value on both sides: 50 becomes 45..55. For 0 a
        // tenth is no width at all, so 1 is used.
        double d = std::fabs(AMin) * 0.1;
        if (!(d > 0) || AMin - d == AMin) d = AMin == 0 ? 1 : std::fabs(AMin) * 0.1;
        if (!(d > 0)) d = 1;
        double lo = AMin - d, hi = AMax + d;
        // Near the limits of double one side overflows; that end then stays at the value and the
        // other moves twice as far, keeping the width. For 1.7e308 the upper end would be
        // infinite, so the range becomes 1.36e308..1.7e308.
        if (!IsFinite(hi)) hi = AMax, lo = AMin - 2 * d;
        if (!IsFinite(lo)) lo = AMin, hi = AMax + 2 * d;
        if (!(lo < hi)) lo = AMin - 1, hi = AMax + 1;  // denormal values
        AMin = lo, AMax = hi;
    }
    IMinimum = AMin;
    IMaximum = AMax;
}

// Zero, negative and non-finite values are all stored as 0, which is also the initial state.
void TChartAxis::SetIncrement(double Value) {
    FIncrement = IsFinite(Value) && Value > 0 ? Value : 0;
    Changed();
}

// Starts again from the stored pair, not the drawn one, so ends adjusted for the log scale are not
// lost: a stored -5..1000 draws 1..1000 while logarithmic and -5..1000 again afterwards. Automatic
// ends return with the next adjustment.
void TChartAxis::SetLogarithmic(bool Value) {
    FLogarithmic = Value;
    SetRange(FMinimumValue, FMaximumValue);
    Changed();
}

// The base has to exceed 1: ScaleOf divides by its logarithm, which is 0 for 1 and negative below
// it, turning the scale round.
void TChartAxis::SetLogarithmicBase(double Value) {
    FLogarithmicBase = IsFinite(Value) && Value > 1 ? Value : 10;
    Changed();
}

void TChartAxis::SetInverted(bool Value) {
    FInverted = Value;
    Changed();
}

void TChartAxis::SetVisible(bool Value) {
    FVisible = Value;
    Changed();
}

// Not limited to 0..100; only a non-finite value is replaced, by the default. The start and end
// positions follow the same rule.
void TChartAxis::SetPositionPercent(double Value) {
    FPositionPercent = IsFinite(Value) ? Value : 0;
    Changed();
}

void TChartAxis::SetStartPosition(double Value) {
    FStartPosition = IsFinite(Value) ? Value : 0;
    Changed();
}

void TChartAxis::SetEndPosition(double Value) {
    FEndPosition = IsFinite(Value) ? Value : 100;
    Changed();
}

void TChartAxis::SetLabelStyle(TAxisLabelStyle Value) {
    FLabelStyle = Value;
    Changed();
}

void TChartAxis::SetAxisValuesFormat(const std::string& Value) {
    FValuesFormat = Value;
    Changed();
}

void TChartAxis::SetLabelsSeparation(int Value) {
    FLabelsSeparation = std::max(0, Value);
    Changed();
}

void TChartAxis::SetOtherSide(bool Value) {
    FOtherSide = Value;
    Changed();
}

void TChartAxis::SetLabelsVisible(bool Value) {
    FLabelsVisible = Value;
    Changed();
}

void TChartAxis::SetMinorTickCount(int Value) {
    FMinorTickCount = std::clamp(Value, 0, 100);
    Changed();
}

void TChartAxis::SetMinorTicksVisible(bool Value) {
    FMinorTicksVisible = Value;
    Changed();
}

// An end before the start is raised to it, so the size is never negative, though it may be 0; the
// conversions handle that case.
void TChartAxis::SetPixelExtent(int AStart, int AEnd) {
    IStartPos = AStart;
    IEndPos = std::max(AStart, AEnd);
    FRadial = false;
}

void TChartAxis::SetRadialExtent(int Centre, int Radius) {
    const int r = std::max(0, Radius);
    SetPixelExtent(Centre - r, Centre + r);
    // Has to follow SetPixelExtent, which clears the flag.
    FRadial = true;
}

// In a radial layout the range is mirrored past the centre, at its low end here and at its high
// end in ViewMaximum when inverted. For 0..10 around centre 200 with radius 100, the view is
// -10..10 over pixels 100..300, so 0 falls on 200 and 10 on 300 of a horizontal axis. A mirrored
// end that overflows is held at the largest finite magnitude.
double TChartAxis::ViewMinimum() const {
    if (!FRadial || FLogarithmic || FInverted) return IMinimum;
    const double lo = IMinimum - (IMaximum - IMinimum);
    return std::isfinite(lo) ? lo : std::numeric_limits<double>::lowest();
}

double TChartAxis::ViewMaximum() const {
    if (!FRadial || FLogarithmic || !FInverted) return IMaximum;
    const double hi = IMaximum + (IMaximum - IMinimum);
    return std::isfinite(hi) ? hi : std::numeric_limits<double>::max();
}

// A value with no logarithm gives minus infinity instead of NaN, which CalcPosValueF places far
// beyond the low end.
double TChartAxis::ScaleOf(double Value) const {
    if (!FLogarithmic) return Value;
    if (!(Value > 0)) return -std::numeric_limits<double>::infinity();
    return std::log(Value) / std::log(FLogarithmicBase);
}

double TChartAxis::UnscaleOf(double Scaled) const {
    return FLogarithmic ? std::pow(FLogarithmicBase, Scaled) : Scaled;
}

// Finds the value's fraction of the view on the linear or log scale and lays it over the pixels.
// On a horizontal axis with 0..10 over 100..300, the value 2.5 has fraction 0.25 and lands on 150,
// or on 250 when inverted. A vertical axis counts from its end pixel, as pixels grow downwards,
// and gives 250 and 150. Values outside the range run on past the ends.
double TChartAxis::CalcPosValueF(double Value) const {
    const double smin = ScaleOf(ViewMinimum()), smax = ScaleOf(ViewMaximum());
    const double sv = ScaleOf(Value);
    double frac;
    if (std::isnan(sv)) {
        frac = -PixelLimit;
    } else if (std::isinf(sv)) {
        frac = sv > 0 ? PixelLimit : -PixelLimit;
    } else {
        const double span = smax - smin;
        // Halves keep a span of the whole double range finite.
        frac = IsFinite(span) ? (sv - smin) / span : (sv * 0.5 - smin * 0.5) / (smax * 0.5 - smin * 0.5);
    }
    const double size = IEndPos - IStartPos;
    double pos;
    if (FHorizontal)
        pos = FInverted ? IEndPos - frac * size : IStartPos + frac * size;
    else
        pos = FInverted ? IStartPos + frac * size : IEndPos - frac * size;
    // With a size of 0, an infinite fraction multiplies to NaN, which clamp would pass on. The
    // pixel of the low end is used instead: the start for a normal horizontal or an inverted
    // vertical axis.
    if (std::isnan(pos)) pos = FHorizontal != FInverted ? IStartPos : IEndPos;
    return std::clamp(pos, -PixelLimit, PixelLimit);
}

int TChartAxis::CalcPosValue(double Value) const {
    return FloatToIntSaturate<int>(CalcPosValueF(Value), TIntRounding::Round);
}

double TChartAxis::CalcPosPoint(int Pixel) const { return CalcPosPointF(Pixel); }

// Undoes the steps of CalcPosValueF: on a horizontal log axis of base 10 with 1..1000 over
// 100..300, pixel 200 is half way, 1.5 on the scale, about 31.6. The fraction is not clamped, so
// pixels outside the extent give values outside the range. An extent without size answers with the
// view's minimum instead of dividing by 0.
double TChartAxis::CalcPosPointF(double Pixel) const {
    const double size = IEndPos - IStartPos;
    if (size <= 0) return ViewMinimum();
    double frac;
    if (FHorizontal)
        frac = FInverted ? (IEndPos - Pixel) / size : (Pixel - IStartPos) / size;
    else
        frac = FInverted ? (Pixel - IStartPos) / size : (IEndPos - Pixel) / size;
    const double smin = ScaleOf(ViewMinimum()), smax = ScaleOf(ViewMaximum());
    const double span = smax - smin;
    // When the span overflows, the fraction is applied to the two ends separately, which keeps the
    // terms finite within the axis: half way between -1.7e308 and 1.7e308 comes out as 0.
    const double s = IsFinite(span) ? smin + frac * span : smin + frac * smax - frac * smin;
    return UnscaleOf(s);
}

std::string TChartAxis::LabelText(double Value) const { return FormatFloat(FValuesFormat, Value); }

int TChartAxis::SizeLabels(QPainter& P) {
    const QFontMetrics fm = P.fontMetrics();
    // Comes before the visibility test, so a hidden axis has its labels chosen too, and before the
    // measuring, which reads the chosen labels.
    ChooseLabels(fm);
    if (!FVisible) return 0;
    // The ticks plus a gap of 2 pixels. With ticks of 4, a font height of 15, one row of labels
    // and a one-line title, a horizontal axis takes 6 + 15 + 17 = 38 pixels.
    int size = FTickLength + 2;
    if (FHorizontal) {
        size += fm.height() * LabelRows();
        // The factor takes the title's row, or a row of its own.
        if (!FLayout.Factor.isEmpty() && !(FTitle.Visible() && !FTitle.Text().empty())) size += fm.height();
    } else {
        size += LabelsWidth(fm);
    }
    if (FTitle.Visible() && !FTitle.Text().empty())
        size += fm.height() * static_cast<int>(chart_detail::TextLines(FTitle.Text()).size()) + 2;
    return size;
}

int TChartAxis::LabelsWidth(const QFontMetrics& FM) const {
    int w = 0;
    for (const TAxisLabel& l : FLayout.Labels) w = std::max(w, TextWidth(FM, l.Text));
    return w;
}

// Along a horizontal axis a label extends by its width, along a vertical one by its height. Before
// placement the rectangle is empty and one font height stands in. Half is rounded up, so 25 gives
// 13.
int TChartAxis::Overhang(const QFontMetrics& FM) const {
    int e = 0;
    for (const TAxisLabel& l : FLayout.Labels)
        e = std::max(e, FHorizontal ? TextWidth(FM, l.Text) : l.Rect.height() > 0 ? l.Rect.height() : FM.height());
    return (e + 1) / 2;
}

void TChartAxis::DrawGrid(QPainter& P) const {
    if (!FVisible || !FContext) return;
    const QRect r = FContext->ChartRect();
    auto grid = [&](TCrispLines& Lines, const std::vector<double>& Values) {
        for (double v : Values) {
            const int p = CalcPosValue(v);
            if (FHorizontal)
                Lines.Vertical(p, r.top(), r.bottom());
            else
                Lines.Horizontal(p, r.left(), r.right());
        }
    };
    // The minor grid goes first so that the main grid lies over it where they cross.
    if (FMinorGrid.Draws()) {
        TCrispLines lines(P, FMinorGrid.ToQPen());
        grid(lines, FLayout.MinorTicks);
    }
    if (FGrid.Draws()) {
        TCrispLines lines(P, FGrid.ToQPen());
        grid(lines, FLayout.Ticks);
    }
}

// Expects PosAxis, the pixel extent and the label rectangles to be up to date; it computes no
// layout itself.
void TChartAxis::DrawAxis(QPainter& P) const {
    if (!FVisible) return;
    const QFontMetrics fm = P.fontMetrics();
    // Which side the labels go: away from the plot, or across with OtherSide.
    const bool lowSide = (FKind == akLeft || FKind == akBottom || (FKind == akCustom)) != FOtherSide;
    if (FAxisPen.Draws()) {
        TCrispLines line(P, FAxisPen.ToQPen());
        if (FHorizontal)
            line.Horizontal(PosAxis, IStartPos, IEndPos);
        else
            line.Vertical(PosAxis, IStartPos, IEndPos);
    }
    // The pixel direction from the line towards the labels. The low side is below a horizontal
    // axis, where y grows, and left of a vertical one, where x shrinks. A left axis at 50 with
    // ticks of 4 thus spans 46..50.
    const int dir = FHorizontal ? (lowSide ? 1 : -1) : (lowSide ? -1 : 1);
    {
        // Ticks take only the colour of the axis pen, so they appear even when that pen does not
        // draw the line itself.
        TCrispLines ticks(P, QPen(ToQColor(FAxisPen.Color())));
        auto tick = [&](double Value, int Length) {
            const int p = CalcPosValue(Value);
            // The direction can be negative, so the two ends are put in order before drawing.
            const int a = std::min(PosAxis, PosAxis + dir * Length), b = std::max(PosAxis, PosAxis + dir * Length);
            if (FHorizontal)
                ticks.Vertical(p, a, b);
            else
                ticks.Horizontal(p, a, b);
        };
        for (double v : FLayout.Ticks) tick(v, FTickLength);
        if (FMinorTicksVisible)
            for (double v : FLayout.MinorTicks) tick(v, FTickLength / 2);
    }
    P.setPen(ToQColor(FAxisPen.Color()));
    for (const TAxisLabel& l : FLayout.Labels) {
        const QStringList lines = chart_detail::TextLines(l.Text);
        for (int k = 0; k < lines.size(); ++k) {
            // Each line centred on the label's position.
            const int x = l.Rect.left() + (l.Rect.width() - fm.horizontalAdvance(lines[k])) / 2;
            P.drawText(x, l.Rect.top() + fm.ascent() + k * fm.height(), lines[k]);
        }
    }
    if (!FLayout.Factor.isEmpty())
        P.drawText(FLayout.FactorRect.left(), FLayout.FactorRect.top() + fm.ascent(), FLayout.Factor);
    if (FTitle.Visible() && !FTitle.Text().empty()) {
        const QStringList lines = chart_detail::TextLines(FTitle.Text());
        const int n = static_cast<int>(lines.size());
        P.setPen(ToQColor(FTitle.FontColor()));
        const int mid = (IStartPos + IEndPos) / 2;
        // The distance the title keeps from a horizontal axis counts at least one row of labels,
        // even if none is shown. A vertical axis adds the width of its labels further down
        // instead.
        const int labelRoom = FTickLength + 2 + (FHorizontal ? fm.height() * std::max(1, LabelRows()) : 0);
        // Lines run away from the axis: the first one nearest to it.
        for (int k = 0; k < n; ++k) {
            const QString& t = lines[k];
            if (FHorizontal) {
                // The y given to drawText is the baseline, hence the ascent below the axis and the
                // descent above it. Above, the offset counts back from the last line so that the
                // text still reads downwards: of three lines, k = 0 lies two font heights further
                // out than k = 2.
                const int y = dir > 0 ? PosAxis + labelRoom + fm.ascent() + k * fm.height()
                                      : PosAxis - labelRoom - fm.descent() - (n - 1 - k) * fm.height();
                P.drawText(mid - fm.horizontalAdvance(t) / 2, y, t);
            } else {
                const int w = LabelsWidth(fm);
                const int x = dir < 0 ? PosAxis - FTickLength - 4 - w - fm.descent() - (n - 1 - k) * fm.height()
                                      : PosAxis + FTickLength + 4 + w + fm.ascent() + k * fm.height();
                // The origin moves to the middle of the axis before turning, so half the text's
                // advance centres it along the line. Saving and restoring keeps the rotation from
                // reaching the next line or later painting.
                P.save();
                P.translate(x, mid);
                P.rotate(dir < 0 ? -90 : 90);
                P.drawText(-fm.horizontalAdvance(t) / 2, 0, t);
                P.restore();
            }
        }
    }
}

// Copies the settings and the drawn range, but leaves the context, kind, direction, pixel extent
// and last layout as they are, so the target stays part of its own chart. The drawn range is taken
// over as it stands, without SetRange, as the source already holds a repaired one. A source that
// is not an axis is passed to the base class. A new setting has to be added here by hand.
void TChartAxis::Assign(const TPersistent& Source) {
    const auto* s = dynamic_cast<const TChartAxis*>(&Source);
    if (!s) return TPersistent::Assign(Source);
    FAutomatic = s->FAutomatic, FAutomaticMinimum = s->FAutomaticMinimum, FAutomaticMaximum = s->FAutomaticMaximum;
    FMinimumValue = s->FMinimumValue, FMaximumValue = s->FMaximumValue;
    IMinimum = s->IMinimum, IMaximum = s->IMaximum;
    FIncrement = s->FIncrement, FLogarithmic = s->FLogarithmic, FLogarithmicBase = s->FLogarithmicBase;
    FInverted = s->FInverted, FVisible = s->FVisible, FPositionPercent = s->FPositionPercent;
    FStartPosition = s->FStartPosition, FEndPosition = s->FEndPosition;
    FTitle.Assign(s->FTitle);
    FLabelStyle = s->FLabelStyle, FValuesFormat = s->FValuesFormat, FLabelsSeparation = s->FLabelsSeparation;
    FOtherSide = s->FOtherSide, FLabelsVisible = s->FLabelsVisible;
    FGrid.Assign(s->FGrid), FAxisPen.Assign(s->FAxisPen), FMinorGrid.Assign(s->FMinorGrid);
    FMinorTickCount = s->FMinorTickCount, FMinorTicksVisible = s->FMinorTicksVisible;
    Changed();
}
