#include "visual/chart/chart_axis.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QFontMetrics>
#include <QPainter>

#include "platform/float_format.h"
#include "platform/float_int.h"

namespace {

// Pixels beyond this distance from the plot are held there: painters take ints and a
// far-off point only has to lie outside.
constexpr double PixelLimit = 1e6;
// No axis draws more labels than this, whatever its increment.
constexpr int MaxLabels = 1000;

const std::vector<std::string> LabelStyleNames = {"talAuto", "talNone", "talValue"};

bool IsFinite(double V) { return std::isfinite(V); }

// The round step (1, 2 or 5 times a power of ten) at or above Step.
double RoundStep(double Step) {
    if (!(Step > 0) || !IsFinite(Step)) return Step > 0 ? std::numeric_limits<double>::max() : 1;
    const double p = std::pow(10.0, std::floor(std::log10(Step)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= Step * (1 - 1e-12)) return m * p;
    return 10 * p;
}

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
            p.Double("Maximum", [](const TChartAxis& a) { return a.FMaximumValue; }, &TChartAxis::SetMaximum);
            p.Double("Increment", &TChartAxis::Increment, &TChartAxis::SetIncrement);
            p.Boolean("Logarithmic", &TChartAxis::Logarithmic, &TChartAxis::SetLogarithmic, false);
            p.Double("LogarithmicBase", &TChartAxis::LogarithmicBase, &TChartAxis::SetLogarithmicBase)
                .Stored(+[](const TChartAxis& a) { return a.FLogarithmicBase != 10; });
            p.Boolean("Inverted", &TChartAxis::Inverted, &TChartAxis::SetInverted, false);
            // Visible by default except the depth axis.
            p.Boolean("Visible", &TChartAxis::Visible, &TChartAxis::SetVisible)
                .Stored(+[](const TChartAxis& a) { return a.FVisible != (a.FKind != akDepth); });
            p.Double("PositionPercent", &TChartAxis::PositionPercent, &TChartAxis::SetPositionPercent);
            p.Double("StartPosition", &TChartAxis::StartPosition, &TChartAxis::SetStartPosition);
            p.Double("EndPosition", &TChartAxis::EndPosition, &TChartAxis::SetEndPosition)
                .Stored(+[](const TChartAxis& a) { return a.FEndPosition != 100; });
            p.Object("Title", [](TChartAxis& a) -> TChartText& { return a.FTitle; });
            p.Enumeration("LabelStyle", &TChartAxis::LabelStyle, &TChartAxis::SetLabelStyle, LabelStyleNames, talAuto);
            p.String("AxisValuesFormat", &TChartAxis::AxisValuesFormat, &TChartAxis::SetAxisValuesFormat);
            p.Integer("LabelsSeparation", &TChartAxis::LabelsSeparation, &TChartAxis::SetLabelsSeparation, 10);
            p.Boolean("OtherSide", &TChartAxis::OtherSide, &TChartAxis::SetOtherSide, false);
            p.Boolean("LabelsVisible", &TChartAxis::LabelsVisible, &TChartAxis::SetLabelsVisible, true);
            p.Object("Grid", [](TChartAxis& a) -> TChartPen& { return a.FGrid; });
            p.Object("AxisPen", [](TChartAxis& a) -> TChartPen& { return a.FAxisPen; });
            p.Integer("MinorTickCount", &TChartAxis::MinorTickCount, &TChartAxis::SetMinorTickCount, 3);
        });
    return info;
}

TChartAxis::TChartAxis(TPlotContext* AContext, TAxisKind AKind)
    : FContext(AContext), FKind(AKind), FHorizontal(AKind == akTop || AKind == akBottom) {
    auto changed = [this] { Changed(); };
    FTitle.OnChange = changed;
    FGrid.OnChange = changed;
    FAxisPen.OnChange = changed;
    if (AKind == akDepth) FVisible = false;
}

void TChartAxis::Changed() {
    if (FContext) FContext->Invalidate();
}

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

void TChartAxis::SetMinMax(double AMin, double AMax) {
    FAutomatic = FAutomaticMinimum = FAutomaticMaximum = false;
    FMinimumValue = AMin;
    FMaximumValue = AMax;
    SetRange(AMin, AMax);
    Changed();
}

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

bool TChartAxis::CalcMinMax(double& AMin, double& AMax) const {
    return FContext && FContext->SeriesRange(*this, AMin, AMax);
}

void TChartAxis::AdjustMaxMin() {
    double cmin = 0, cmax = 0;
    const bool found = (FAutomaticMinimum || FAutomaticMaximum) && CalcMinMax(cmin, cmax);
    SetSeriesRange(found, cmin, cmax);
}

void TChartAxis::SetSeriesRange(bool Found, double SeriesMin, double SeriesMax) {
    double lo = FMinimumValue, hi = FMaximumValue;
    if (Found) {
        if (FAutomaticMinimum) lo = SeriesMin;
        if (FAutomaticMaximum) hi = SeriesMax;
    } else if (FAutomaticMinimum && FAutomaticMaximum) {
        lo = hi = 0;
    }
    SetRange(lo, hi);
}

// The drawn range from a stored pair: finite, ordered, never empty, positive on a log axis.
void TChartAxis::SetRange(double AMin, double AMax) {
    if (!IsFinite(AMin)) AMin = IsFinite(AMax) ? AMax : 0;
    if (!IsFinite(AMax)) AMax = AMin;
    if (AMin > AMax) std::swap(AMin, AMax);
    if (FLogarithmic) {
        const double b = FLogarithmicBase;
        if (!(AMax > 0)) AMin = 1, AMax = b;
        if (!(AMin > 0)) AMin = AMax / (b * b * b);
        if (AMin == AMax || !(AMin > 0)) {
            AMin = AMax / b;
            if (!(AMin > 0)) AMin = AMax, AMax = AMin * b;
        }
        if (!IsFinite(AMax)) AMax = std::numeric_limits<double>::max();
        if (!(AMin < AMax)) AMin = AMax / b;
    } else if (AMin == AMax) {
        double d = std::fabs(AMin) * 0.1;
        if (!(d > 0) || AMin - d == AMin) d = AMin == 0 ? 1 : std::fabs(AMin) * 0.1;
        if (!(d > 0)) d = 1;
        double lo = AMin - d, hi = AMax + d;
        if (!IsFinite(hi)) hi = AMax, lo = AMin - 2 * d;
        if (!IsFinite(lo)) lo = AMin, hi = AMax + 2 * d;
        if (!(lo < hi)) lo = AMin - 1, hi = AMax + 1;  // denormal values
        AMin = lo, AMax = hi;
    }
    IMinimum = AMin;
    IMaximum = AMax;
}

void TChartAxis::SetIncrement(double Value) {
    FIncrement = IsFinite(Value) && Value > 0 ? Value : 0;
    Changed();
}

void TChartAxis::SetLogarithmic(bool Value) {
    FLogarithmic = Value;
    SetRange(FMinimumValue, FMaximumValue);
    Changed();
}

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

void TChartAxis::SetPixelExtent(int AStart, int AEnd) {
    IStartPos = AStart;
    IEndPos = std::max(AStart, AEnd);
}

double TChartAxis::ScaleOf(double Value) const {
    if (!FLogarithmic) return Value;
    if (!(Value > 0)) return -std::numeric_limits<double>::infinity();
    return std::log(Value) / std::log(FLogarithmicBase);
}

double TChartAxis::UnscaleOf(double Scaled) const {
    return FLogarithmic ? std::pow(FLogarithmicBase, Scaled) : Scaled;
}

double TChartAxis::CalcPosValueF(double Value) const {
    const double smin = ScaleOf(IMinimum), smax = ScaleOf(IMaximum);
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
    if (std::isnan(pos)) pos = FHorizontal != FInverted ? IStartPos : IEndPos;
    return std::clamp(pos, -PixelLimit, PixelLimit);
}

int TChartAxis::CalcPosValue(double Value) const {
    return FloatToIntSaturate<int>(CalcPosValueF(Value), TIntRounding::Round);
}

double TChartAxis::CalcPosPoint(int Pixel) const { return CalcPosPointF(Pixel); }

double TChartAxis::CalcPosPointF(double Pixel) const {
    const double size = IEndPos - IStartPos;
    if (size <= 0) return IMinimum;
    double frac;
    if (FHorizontal)
        frac = FInverted ? (IEndPos - Pixel) / size : (Pixel - IStartPos) / size;
    else
        frac = FInverted ? (Pixel - IStartPos) / size : (IEndPos - Pixel) / size;
    const double smin = ScaleOf(IMinimum), smax = ScaleOf(IMaximum);
    const double span = smax - smin;
    const double s = IsFinite(span) ? smin + frac * span : smin + frac * smax - frac * smin;
    return UnscaleOf(s);
}

double TChartAxis::CalcIncrement() const {
    const int size = std::max(1, std::abs(IAxisSize()));
    const int labelSize = FHorizontal ? 60 : 20;
    const int slot = std::max(1, labelSize * (100 + FLabelsSeparation) / 100);
    const int maxLabels = std::clamp(size / slot, 1, MaxLabels);
    if (FLogarithmic) {
        const double decades = ScaleOf(IMaximum) - ScaleOf(IMinimum);
        return std::max(1.0, std::ceil(decades / maxLabels));
    }
    double span = IMaximum - IMinimum;
    if (!IsFinite(span)) span = std::numeric_limits<double>::max();
    double step = RoundStep(span / maxLabels);
    if (FIncrement > 0 && span / FIncrement <= maxLabels) step = FIncrement;
    return step;
}

std::vector<double> TChartAxis::LabelValues() const {
    std::vector<double> out;
    if (!FLabelsVisible || FLabelStyle == talNone) return out;
    const double step = CalcIncrement();
    if (!(step > 0) || !IsFinite(step)) return out;
    if (FLogarithmic) {
        const double e0 = std::ceil(ScaleOf(IMinimum) - 1e-9), e1 = std::floor(ScaleOf(IMaximum) + 1e-9);
        for (int i = 0; i <= MaxLabels && e0 + i * step <= e1; ++i) out.push_back(UnscaleOf(e0 + i * step));
        return out;
    }
    const double k0 = std::ceil(IMinimum / step);
    if (!IsFinite(k0 * step)) return out;
    for (int i = 0; i <= MaxLabels; ++i) {
        // A multiple of the step, not a sum of steps: the error stays within half a unit
        // in the last place, so 0.05 is labelled "0.05", never "0.0499999999999999".
        const double v = (k0 + i) * step;
        if (v > IMaximum + step * 1e-9 || !IsFinite(v)) break;
        out.push_back(std::fabs(v) < step * 1e-9 ? 0.0 : v);
    }
    return out;
}

std::string TChartAxis::LabelText(double Value) const { return FormatFloat(FValuesFormat, Value); }

int TChartAxis::SizeLabels(QPainter& P) const {
    if (!FVisible) return 0;
    const QFontMetrics fm = P.fontMetrics();
    int size = FTickLength + 2;
    if (FLabelsVisible && FLabelStyle != talNone) {
        if (FHorizontal) {
            size += fm.height();
        } else {
            int w = 0;
            const std::vector<double> values = LabelValues();
            for (double v : values) w = std::max(w, fm.horizontalAdvance(QString::fromStdString(LabelText(v))));
            size += w;
        }
    }
    if (FTitle.Visible() && !FTitle.Text().empty()) size += fm.height() + 2;
    return size;
}

void TChartAxis::DrawGrid(QPainter& P) const {
    if (!FVisible || !FGrid.Draws() || !FContext) return;
    const QRect r = FContext->ChartRect();
    P.setPen(FGrid.ToQPen());
    for (double v : LabelValues()) {
        const int p = CalcPosValue(v);
        if (FHorizontal)
            P.drawLine(p, r.top(), p, r.bottom());
        else
            P.drawLine(r.left(), p, r.right(), p);
    }
}

void TChartAxis::DrawAxis(QPainter& P) const {
    if (!FVisible) return;
    const QFontMetrics fm = P.fontMetrics();
    // Which side the labels go: away from the plot, or across with OtherSide.
    const bool lowSide = (FKind == akLeft || FKind == akBottom || (FKind == akCustom)) != FOtherSide;
    if (FAxisPen.Draws()) {
        P.setPen(FAxisPen.ToQPen());
        if (FHorizontal)
            P.drawLine(IStartPos, PosAxis, IEndPos, PosAxis);
        else
            P.drawLine(PosAxis, IStartPos, PosAxis, IEndPos);
    }
    const int dir = FHorizontal ? (lowSide ? 1 : -1) : (lowSide ? -1 : 1);
    P.setPen(ToQColor(FAxisPen.Color()));
    const std::vector<double> values = LabelValues();
    for (double v : values) {
        const int p = CalcPosValue(v);
        const QString text = QString::fromStdString(LabelText(v));
        const int w = fm.horizontalAdvance(text);
        if (FHorizontal) {
            P.drawLine(p, PosAxis, p, PosAxis + dir * FTickLength);
            const int y = dir > 0 ? PosAxis + FTickLength + 1 + fm.ascent() : PosAxis - FTickLength - 1 - fm.descent();
            P.drawText(p - w / 2, y, text);
        } else {
            P.drawLine(PosAxis, p, PosAxis + dir * FTickLength, p);
            const int x = dir < 0 ? PosAxis - FTickLength - 2 - w : PosAxis + FTickLength + 2;
            P.drawText(x, p + fm.ascent() / 2 - 1, text);
        }
    }
    if (FMinorTickCount > 0 && values.size() >= 2 && !FLogarithmic) {
        const double step = values[1] - values[0];
        for (size_t i = 0; i + 1 < values.size(); ++i)
            for (int k = 1; k <= FMinorTickCount; ++k) {
                const int p = CalcPosValue(values[i] + step * k / (FMinorTickCount + 1));
                if (FHorizontal)
                    P.drawLine(p, PosAxis, p, PosAxis + dir * FTickLength / 2);
                else
                    P.drawLine(PosAxis, p, PosAxis + dir * FTickLength / 2, p);
            }
    }
    if (FTitle.Visible() && !FTitle.Text().empty()) {
        const QString t = QString::fromStdString(FTitle.Text());
        P.setPen(ToQColor(FTitle.FontColor()));
        const int mid = (IStartPos + IEndPos) / 2;
        const int labelRoom = FTickLength + 2 + (FHorizontal ? fm.height() : 0);
        if (FHorizontal) {
            const int y = dir > 0 ? PosAxis + labelRoom + fm.ascent() : PosAxis - labelRoom - fm.descent();
            P.drawText(mid - fm.horizontalAdvance(t) / 2, y, t);
        } else {
            int w = 0;
            for (double v : values) w = std::max(w, fm.horizontalAdvance(QString::fromStdString(LabelText(v))));
            const int x = dir < 0 ? PosAxis - FTickLength - 4 - w - fm.descent() : PosAxis + FTickLength + 4 + w + fm.ascent();
            P.save();
            P.translate(x, mid);
            P.rotate(dir < 0 ? -90 : 90);
            P.drawText(-fm.horizontalAdvance(t) / 2, 0, t);
            P.restore();
        }
    }
}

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
    FGrid.Assign(s->FGrid), FAxisPen.Assign(s->FAxisPen);
    FMinorTickCount = s->FMinorTickCount;
    Changed();
}
