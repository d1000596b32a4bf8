/*
 * Stores sampled signals in chart series and draws them as a line, a filled band between highs and
 * lows, or stems with markers. The fill methods pick one real part of complex data, store it and
 * record whether it is a line or high-low pairs. At each draw the band series weighs that kind,
 * the mode and the pixel width of the visible samples to choose between line and band. Both ways
 * reduce dense data into member work vectors and then into pixel points, so these buffers belong
 * to the current draw alone. The free functions at the end check the series' class and forward to
 * the fill methods.
 */
#include "visual/series/signal_series.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "numeric/core/controller.h"
#include "numeric/core/errors.h"
#include "numeric/vector/vec.h"
#include "platform/float_int.h"
#include "visual/chart/chart_editor.h"
#include "visual/chart/chart_registry.h"
#include "visual/series/detail/column_reduction.h"
#include "visual/series/detail/signal_series_editor.h"
#include "visual/series/draw_vector.h"

namespace signal_series {

const std::vector<std::string> DataTypeNames = {"ssdHighLow", "ssdLine"};
const std::vector<std::string> ModeNames = {"ssmHighLow", "ssmLine", "ssmAuto"};
const std::vector<std::string> PartNames = {"cspReal", "cspImaginary", "cspMagnitude"};

// The bucket size of the visible range First .. Last reduced to Pixels buckets (as
// TVec::PixelDownSample sizes them: the count div the width, 1 for no width).
int BucketSize(int First, int Last, int Pixels) { return Pixels < 1 ? 1 : (Last - First + 1) / Pixels; }

}  // namespace signal_series

// A real source is copied whatever Part says: its magnitude keeps the sign (-3 stays -3) and its
// imaginary part is the data themselves, not zeros.
void ComplexSignalPartOf(const TVec& Src, TComplexSignalPart Part, TVec& Dst) {
    if (!Src.Complex())
        Dst.Copy(Src);
    else if (Part == cspImaginary)
        Dst.ImagPart(Src);
    else if (Part == cspMagnitude)
        Dst.Mag(Src);
    else
        Dst.RealPart(Src);
}

// ---------------------------------------------------------------------------
// High-low series.

const TClassInfo& TSignalHighLowSeries::StaticClassInfo() {
    using namespace signal_series;
    // Built once, on the first call, and shared from then on; asking for the parent's info as an
    // argument makes sure that one exists first.
    static const TClassInfo info = TClassInfo::Make<TSignalHighLowSeries>(
        "TSignalHighLowSeries", &THighLowSeries::StaticClassInfo(), [](TPropertyBuilder<TSignalHighLowSeries>& p) {
            using S = TSignalHighLowSeries;
            p.Enumeration("SeriesDataType", &S::SeriesDataType, &S::SetSeriesDataType, DataTypeNames, ssdLine);
            p.Enumeration("SeriesMode", &S::SeriesMode, &S::SetSeriesMode, ModeNames, ssmAuto);
            p.Enumeration("ComplexSignalPart", &S::ComplexSignalPart, &S::SetComplexSignalPart, PartNames, cspReal);
            p.Boolean("PixelDownSample", &S::PixelDownSample, &S::SetPixelDownSample, true);
            p.Enumeration("EquidistantXSample", &S::EquidistantXSample, &S::SetEquidistantXSample,
                          column_reduction::EquidistantSampleNames(), eqsXEquidistant);
            p.Boolean("ZMiddleDepth", &S::ZMiddleDepth, &S::SetZMiddleDepth, false);
            // Handed out by reference, so edits land in the series' own pen, whose OnChange
            // repaints.
            p.Object("Pen", [](S& s) -> TChartPen& { return s.FPen; });
        });
    return info;
}

TSignalHighLowSeries::TSignalHighLowSeries(TComponent* AOwner) : THighLowSeries(AOwner) {
    HighBrush().SetStyle(bsSolid);
    // The handler captures this, so it belongs to this one object; carried over to another series'
    // pen it would repaint the wrong series.
    FPen.OnChange = [this] { Repaint(); };
}

// A refill puts the mode back to automatic, so a mode chosen earlier has to be set again
// afterwards. The false passed to DrawVector stores the samples unreduced: the reduction is left
// to the draw, where it can follow the zoom.
void TSignalHighLowSeries::AddLineValues(const TVec& Src, double Offset, double Step) {
    FSeriesDataType = ssdLine;
    FSeriesMode = ssmAuto;
    if (!Src.Complex()) {
        DrawVector(Src, *this, static_cast<TSample>(Offset), static_cast<TSample>(Step), false);
        return;
    }
    TVec* part = nullptr;
    CreateIt(part);
    TFreeItGuard guard(part);
    // Only the chosen part reaches the series, so showing another part of the same complex data
    // takes a new fill.
    ComplexSignalPartOf(Src, FComplexSignalPart, *part);
    DrawVector(*part, *this, static_cast<TSample>(Offset), static_cast<TSample>(Step), false);
}

// The common end of the two high-low fills. The list order counts: highs first, lows second. Both
// callers pass vectors of equal length.
void TSignalHighLowSeries::FillHighLow(const TVec& High, const TVec& Low, double Offset, double Step) {
    FSeriesDataType = ssdHighLow;
    FSeriesMode = ssmAuto;
    DrawVectorList({&High, &Low}, *this, static_cast<TSample>(Offset), static_cast<TSample>(Step));
}

void TSignalHighLowSeries::AddHighLowValues(const TVec& Src, double Offset, double Step) {
    TVec* part = nullptr;
    TVec* high = nullptr;
    TVec* low = nullptr;
    CreateIt(part, high, low);
    TFreeItGuard guard(part, high, low);
    // Real pairs are read where they are: an overview holds a pair per pixel column of
    // whole records, and a copy of it cost as much as the split.
    const TVec* pairsOf = &Src;
    if (Src.Complex()) {
        ComplexSignalPartOf(Src, FComplexSignalPart, *part);
        pairsOf = part;
    }
    // Values alternate high, low: {5, 1, 7, 2} gives highs {5, 7} and lows {1, 2}. An odd last
    // value has no partner and is dropped, so five values also make two pairs. Step is therefore
    // the distance between pairs, not between values of Src.
    const int pairs = pairsOf->Length() / 2;
    high->Size(pairs);
    low->Size(pairs);
    const TSample* s = pairsOf->Values();
    for (int k = 0; k < pairs; ++k) high->Values()[k] = s[2 * k], low->Values()[k] = s[2 * k + 1];
    FillHighLow(*high, *low, Offset, Step);
}

void TSignalHighLowSeries::AddHighValues(const TVec& High, double Low, double Offset, double Step) {
    TVec* high = nullptr;
    TVec* low = nullptr;
    CreateIt(high, low);
    TFreeItGuard guard(high, low);
    ComplexSignalPartOf(High, FComplexSignalPart, *high);
    // Sized only now, because the length of high is known once the part has been extracted into
    // it.
    low->Size(high->Length());
    low->SetVal(static_cast<TSample>(Low));
    FillHighLow(*high, *low, Offset, Step);
}

// Line data keep nothing in the lows, so their extremes are the highs' in every mode.
double TSignalHighLowSeries::MinYValue() const {
    // The draw pads missing lows with zeros; if these counted, a line running between 5 and 7
    // would stretch the axis down to 0.
    return FSeriesMode == ssmLine || FSeriesDataType == ssdLine ? FY.MinValue() : THighLowSeries::MinYValue();
}

double TSignalHighLowSeries::MaxYValue() const {
    return FSeriesMode == ssmLine || FSeriesDataType == ssdLine ? FY.MaxValue() : THighLowSeries::MaxYValue();
}

void TSignalHighLowSeries::Assign(const TPersistent& Source) {
    THighLowSeries::Assign(Source);
    // A source of another class passes through the base assignment alone and leaves the mode as it
    // was.
    if (const auto* s = dynamic_cast<const TSignalHighLowSeries*>(&Source)) FSeriesMode = s->FSeriesMode;
}

void TSignalHighLowSeries::DrawValues(QPainter& P) {
    // Values written into X and the highs alone leave lows that match nothing: zeros.
    TChartValueList& lows = LowValues();
    // DrawEnvelope reads the lows up to the last visible index without a check of its own, so
    // their count must match the highs' before it runs.
    if (lows.Count() != FY.Count()) {
        lows.SetCount(FY.Count());
        std::fill(lows.Data(), lows.Data() + lows.Count(), 0.0);
    }
    const int n = std::min(FX.Count(), FY.Count());
    // Without data n is 0 and last becomes -1, so the test below returns before any value is read.
    const int first = std::max(0, FFirst), last = std::min(FLast, n - 1);
    const TChartAxis* axis = GetHorizAxis();
    if (first > last || !axis) return;
    // The pixels the visible data span.
    const double range = axis->Maximum() - axis->Minimum();
    const double span = (FX.Value(last) - FX.Value(first)) * std::abs(axis->IAxisSize()) / range;
    // An axis of zero range makes the span infinite or NaN, which counts as no width; a huge
    // finite span saturates instead of overflowing the int. One visible point, or X values that
    // all coincide, also give 0.
    const int pixels = std::isfinite(span) ? FloatToIntSaturate<int>(span, TIntRounding::Round) : 0;
    const int count = last - first + 1;
    // In automatic mode a line gives way to the band beyond four samples per pixel: 800 pixels
    // keep the line up to 3200 samples. High-low data take the band in every mode.
    if (FSeriesDataType == ssdLine && (FSeriesMode != ssmAuto || pixels >= count / 4.0))
        DrawLine(P, first, last, pixels);
    else
        DrawEnvelope(P, first, last, pixels);
}

void TSignalHighLowSeries::DrawLine(QPainter& P, int First, int Last, int Pixels) {
    using namespace signal_series;
    using namespace column_reduction;
    if (!FPen.Draws()) return;
    const int count = Last - First + 1;
    const double* x = FX.Data();
    const double* y = FY.Data();
    const TChartAxis& h = *GetHorizAxis();
    const TChartAxis& v = *GetVertAxis();
    const QPoint depth = DepthOffset();
    FPoints.clear();
    bool reduced = false;
    // Each bucket leaves two values, so reducing pays only from two samples per pixel upwards.
    if (FPixelDownSample && Pixels >= 1 && Pixels <= count / 2.0) {
        if (FEquidistantXSample == eqsXEquidistant) {
            // 3000 samples over 800 pixels give buckets of 3 (3000 / 800, truncated), hence 1000
            // buckets and 2000 values, a maximum and a minimum each. That is why the size is
            // halved and 2 is passed for the positions. When Reduce returns false, the loop over
            // the visible samples below takes over.
            reduced = Reduce(y + First, count, BucketSize(First, Last, Pixels), rdMaxMin, FHighs);
            if (reduced) ColumnPositions(x[First], x[Last], static_cast<int>(FHighs.size()) / 2, 2, FPositions);
        } else {
            // Columns of equal X width (or the downsampled rule) are cut by the positions.
            ReduceWithPositions(x + First, y + First, count, Pixels, FEquidistantXSample, FHighs, FPositions);
            reduced = true;
        }
    }
    if (reduced) {
        for (size_t i = 0; i < FHighs.size(); ++i)
            FPoints.emplace_back(h.CalcPosValue(FPositions[i]) + depth.x(), v.CalcPosValue(FHighs[i]) + depth.y());
    } else {
        // Every visible point: the line stops at the last sample in view.
        for (int i = First; i <= Last; ++i)
            if (std::isfinite(x[i]) && std::isfinite(y[i]))  // as the work vectors hold them
                FPoints.emplace_back(CalcXPosValue(static_cast<TSample>(x[i])), CalcYPosValue(static_cast<TSample>(y[i])));
    }
    P.setPen(FPen.ToQPen());
    // A polyline through one point has no segment to draw, so a lone sample becomes a dot.
    if (FPoints.size() == 1)
        P.drawPoint(FPoints[0]);
    else
        P.drawPolyline(FPoints.data(), static_cast<int>(FPoints.size()));
}

// Works in three stages: the visible data become parallel highs, lows and positions, the finite
// entries become pixel points, and the fill is painted before the edge lines so that these stay on
// top.
void TSignalHighLowSeries::DrawEnvelope(QPainter& P, int First, int Last, int Pixels) {
    using namespace signal_series;
    using namespace column_reduction;
    const int count = Last - First + 1;
    const double* x = FX.Data();
    const double* high = FY.Data();
    const double* low = LowValues().Data();
    // Exactly the visible values into Pixels buckets, their positions from the first visible X.
    const int bucket = BucketSize(First, Last, Pixels);
    if (FSeriesDataType == ssdHighLow) {
        const bool reduce = FPixelDownSample && 2 * count >= Pixels;
        // The highs keep their maximum and the lows their minimum, so a bucket with highs 3, 5 and
        // lows 1, 2 becomes 5 and 1 and still covers its samples. Both calls must use the same
        // count and bucket, or the entries would no longer pair up. If the first returns false,
        // the values are taken unreduced.
        if (reduce && Reduce(high + First, count, bucket, rdMax, FHighs)) {
            Reduce(low + First, count, bucket, rdMin, FLows);
            ColumnPositions(x[First], x[Last], static_cast<int>(FHighs.size()), 1, FPositions);
        } else {
            // The visible values as the work vectors hold them, in the sample type.
            const auto held = [](const double* From, const double* To, std::vector<double>& Out) {
                Out.clear();
                for (const double* p = From; p != To; ++p) Out.push_back(static_cast<TSample>(*p));
            };
            held(high + First, high + Last + 1, FHighs);
            held(low + First, low + Last + 1, FLows);
            held(x + First, x + Last + 1, FPositions);
        }
    } else {
        // A line too dense to draw: each column's maximum is a high, its minimum a low. Data
        // inside half a pixel (no width) are not reduced, and their samples pair up the same
        // way: even ones the highs, odd ones the lows.
        Reduce(high + First, count, bucket, rdMaxMin, FLows);
        const size_t pairs = FLows.size() / 2;
        FHighs.resize(pairs);
        // Splits the pairs in place. {5, 1, 7, 2} gives highs {5, 7} and leaves {1, 2} at the
        // front of FLows, which is then cut to two. The high must be read first: at j = 0 the low
        // overwrites the very element the high comes from. Later writes at j stay behind the reads
        // at 2j and 2j + 1.
        for (size_t j = 0; j < pairs; ++j) FHighs[j] = FLows[2 * j], FLows[j] = FLows[2 * j + 1];
        FLows.resize(pairs);
        ColumnPositions(x[First], x[Last], static_cast<int>(pairs), 1, FPositions);
    }
    const TChartAxis& h = *GetHorizAxis();
    const TChartAxis& v = *GetVertAxis();
    QPoint depth = DepthOffset();
    // Moves the band half a depth step right and up, as pixel rows count downwards; a step of 15
    // shifts it by 7. Without a drawing context there is no step to halve.
    if (FZMiddleDepth && Context()) {
        const int half = Context()->SeriesDepthStep() / 2;
        depth += QPoint(half, -half);
    }
    FPoints.clear();
    FLowPoints.clear();
    for (size_t i = 0; i < FHighs.size(); ++i) {
        // An entry with one bad value is dropped from both edges, which keeps the two point lists
        // equally long. The band then joins the neighbours across the gap.
        if (!std::isfinite(FPositions[i]) || !std::isfinite(FHighs[i]) || !std::isfinite(FLows[i])) continue;
        const int px = h.CalcPosValue(FPositions[i]) + depth.x();
        FPoints.emplace_back(px, v.CalcPosValue(FHighs[i]) + depth.y());
        FLowPoints.emplace_back(px, v.CalcPosValue(FLows[i]) + depth.y());
    }
    if (FPoints.empty()) return;
    const size_t pairs = FPoints.size();
    // The band takes the colour of the second visible point, or of the first when it is
    // the only one.
    const TColor colour = ValueColor(Last > First ? First + 1 : First);
    // A colour of clNone leaves out the fill only; the high and low pens below still draw.
    if (pairs > 1 && colour != clNone) {
        // The point's colour replaces the brush's own and its pattern stays. A visible brush fills
        // without outlines, as these would show as seams between neighbours; a hidden one leaves
        // the quadrilaterals outlined with FPen.
        QBrush brush = HighBrush().ToQBrush();
        brush.setColor(ToQColor(colour));
        if (HighBrush().Draws())
            P.setPen(Qt::NoPen);
        else
            P.setPen(FPen.ToQPen());
        P.setBrush(HighBrush().Draws() ? brush : QBrush(Qt::NoBrush));
        // One quadrilateral per pair of neighbours; where the band has no area the pens
        // below still draw its edges.
        for (size_t i = 0; i + 1 < pairs; ++i) {
            // The corners run forward along the highs and back along the lows; any other order
            // would cross the sides.
            const QPoint quad[4] = {FPoints[i], FPoints[i + 1], FLowPoints[i + 1], FLowPoints[i]};
            P.drawPolygon(quad, 4);
        }
    }
    if (HighPen().Draws() && pairs > 1) {
        P.setPen(HighPen().ToQPen());
        P.drawPolyline(FPoints.data(), static_cast<int>(pairs));
    }
    if (LowPen().Draws() && pairs > 1) {
        P.setPen(LowPen().ToQPen());
        P.drawPolyline(FLowPoints.data(), static_cast<int>(pairs));
    }
}

// ---------------------------------------------------------------------------
// Discrete series.

const TClassInfo& TSignalDiscreteSeries::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalDiscreteSeries>(
        "TSignalDiscreteSeries", &TPointSeries::StaticClassInfo(), [](TPropertyBuilder<TSignalDiscreteSeries>& p) {
            using S = TSignalDiscreteSeries;
            p.Boolean("UseYOrigin", &S::UseYOrigin, &S::SetUseYOrigin, false);
            p.Double("YOrigin", &S::YOrigin, &S::SetYOrigin);
            p.Object("LinePen", [](S& s) -> TChartPen& { return s.FLinePen; });
        });
    return info;
}

TSignalDiscreteSeries::TSignalDiscreteSeries(TComponent* AOwner) : TPointSeries(AOwner) {
    FLinePen.OnChange = [this] { Repaint(); };
}

void TSignalDiscreteSeries::SetUseYOrigin(bool Value) {
    if (Value == FUseYOrigin) return;
    FUseYOrigin = Value;
    Repaint();
}

// The value is kept while UseYOrigin is off and takes effect on the stems and the axis range once
// that is switched on.
void TSignalDiscreteSeries::SetYOrigin(double Value) {
    if (Value == FYOrigin) return;
    FYOrigin = Value;
    Repaint();
}

// The foot of the stems, the same for every index: the origin's pixel when one is used, otherwise
// one pixel short of the axis end, moved by the series' depth. Without a vertical axis it is 0.
int TSignalDiscreteSeries::GetOriginPos(int ValueIndex) const {
    (void)ValueIndex;
    if (FUseYOrigin) return CalcYPosValue(FYOrigin);
    const TChartAxis* a = GetVertAxis();
    return a ? a->IEndPos - 1 + DepthOffset().y() : 0;
}

double TSignalDiscreteSeries::MinYValue() const {
    const double m = TPointSeries::MinYValue();
    // The origin joins the range so that the stems' feet stay in view: values 3 to 8 with origin 0
    // give 0 to 8, and with origin 10 they give 3 to 10.
    return FUseYOrigin ? std::min(m, FYOrigin) : m;
}

double TSignalDiscreteSeries::MaxYValue() const {
    const double m = TPointSeries::MaxYValue();
    return FUseYOrigin ? std::max(m, FYOrigin) : m;
}

void TSignalDiscreteSeries::Assign(const TPersistent& Source) {
    TPointSeries::Assign(Source);
    // For another class only the base assignment applies. The fields are written directly, past
    // the setters, so this part asks for no repaint.
    const auto* s = dynamic_cast<const TSignalDiscreteSeries*>(&Source);
    if (!s) return;
    FUseYOrigin = s->FUseYOrigin;
    FYOrigin = s->FYOrigin;
}

void TSignalDiscreteSeries::DrawValues(QPainter& P) {
    // Set before any position is calculated; a negative TargetZOrder leaves the order as it
    // stands.
    if (TargetZOrder >= 0) ZOrder = TargetZOrder;
    const int n = std::min(FX.Count(), FY.Count());
    const int first = std::max(0, FFirst), last = std::min(FLast, n - 1);
    // Shared by both passes, so a stem and its marker appear or vanish together; the colour clNone
    // hides a single point.
    const auto drawn = [this](int i) {
        return std::isfinite(FX.Value(i)) && std::isfinite(FY.Value(i)) && ValueColor(i) != clNone;
    };
    // The stems get a pass of their own before the markers, so that no stem crosses a neighbour's
    // marker.
    if (FLinePen.Draws()) {
        QPen pen = FLinePen.ToQPen();
        // Keeps the gaps of a dashed pen clear instead of filling them with the painter's
        // background colour.
        P.setBackgroundMode(Qt::TransparentMode);
        for (int i = first; i <= last; ++i) {
            if (!drawn(i)) continue;
            // The pen gives style and width only; its own colour yields to the point's.
            pen.setColor(ToQColor(ValueColor(i)));
            P.setPen(pen);
            const int x = CalcXPos(i);
            P.drawLine(x, CalcYPos(i), x, GetOriginPos(i));
        }
    }
    if (FPointer.Visible()) {
        for (int i = first; i <= last; ++i) {
            if (!drawn(i)) continue;
            // A handler can choose the marker of each point; without one they share the pointer's
            // style.
            const TSeriesPointerStyle style = OnGetPointerStyle ? OnGetPointerStyle(this, i) : FPointer.Style();
            FPointer.Draw(P, CalcXPos(i), CalcYPos(i), ValueColor(i), style);
        }
    }
}

// ---------------------------------------------------------------------------
// Polar series.

const TClassInfo& TSignalPolarSeries::StaticClassInfo() {
    // Publishes nothing beyond its parent; the entry gives the class its own name.
    static const TClassInfo info = TClassInfo::Make<TSignalPolarSeries>(
        "TSignalPolarSeries", &TCustomPolarSeries::StaticClassInfo(), [](TPropertyBuilder<TSignalPolarSeries>&) {});
    return info;
}

// ---------------------------------------------------------------------------
// Free operations and registration.

namespace signal_series {

TSignalHighLowSeries& HighLowSeries(TChartSeries& Series, const char* Operation) {
    auto* s = dynamic_cast<TSignalHighLowSeries*>(&Series);
    // This call must not return: s is null here and is dereferenced on the next line.
    if (!s) RaiseKorvaneError(std::string(Operation) + ": not (Series is TSignalHighLowSeries)");
    return *s;
}

}  // namespace signal_series

// The class is checked before any data are touched, so a wrong series raises with its contents
// unchanged.
void DrawHighValues(const TVec& High, TChartSeries& Series, double Low, double Offset, double Step) {
    signal_series::HighLowSeries(Series, "DrawHighValues").AddHighValues(High, Low, Offset, Step);
}

void DrawHighLowValues(const TVec& Src, TChartSeries& Series, double Offset, double Step) {
    signal_series::HighLowSeries(Series, "DrawHighLowValues").AddHighLowValues(Src, Offset, Step);
}

void RegisterSignalSeries() {
    RegisterTeeSeries<TSignalDiscreteSeries>("Signal Point", "Ostrel Research");
    RegisterTeeSeries<TSignalHighLowSeries>("Signal High-Low", "Ostrel Research");
    RegisterTeeSeries<TSignalPolarSeries>("Signal Polar", "Ostrel Research");
    RegisterChartEditorForm("TSignalDiscreteSeriesEditor", CreateSignalDiscreteSeriesEditor);
}

void UnRegisterSignalSeries() {
    // The names repeat those in the class infos above as plain text, so renaming a class there
    // means changing it here too.
    for (const char* name : {"TSignalDiscreteSeries", "TSignalHighLowSeries", "TSignalPolarSeries"})
        UnRegisterTeeSeries(name);
    UnRegisterChartEditorForm("TSignalDiscreteSeriesEditor");
}
