#include "visual/series/fast_line_series.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "visual/chart/chart_editor.h"
#include "visual/chart/chart_registry.h"
#include "visual/series/detail/column_reduction.h"
#include "visual/series/detail/fast_line_series_editor.h"

const TClassInfo& TRixFastLineSeries::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TRixFastLineSeries>(
        "TRixFastLineSeries", &TCustomLineSeries::StaticClassInfo(), [](TPropertyBuilder<TRixFastLineSeries>& p) {
            using S = TRixFastLineSeries;
            p.Boolean("PixelDownSample", &S::PixelDownSample, &S::SetPixelDownSample, true);
        });
    return info;
}

TRixFastLineSeries::TRixFastLineSeries(TComponent* AOwner) : TCustomLineSeries(AOwner), FPenColor(FLinePen.Color()) {
    // The pen and the series keep one colour whichever of the two is set (the series'
    // colour follows a new pen colour, not other changes of the pen, so a series not yet
    // coloured still gets its colour from the chart). A stream holds both colours as they
    // were: while it is read each keeps its own.
    FLinePen.OnChange = [this] {
        if (FLinePen.Color() != FPenColor) {
            FPenColor = FLinePen.Color();
            if (FPenColor != SeriesColor() && !Loading()) TChartSeries::SetSeriesColor(FPenColor);
        }
        Repaint();
    };
}

void TRixFastLineSeries::Assign(const TPersistent& Source) {
    if (const auto* s = dynamic_cast<const TRixFastLineSeries*>(&Source)) FPixelDownSample = s->FPixelDownSample;
    TCustomLineSeries::Assign(Source);
}

int TRixFastLineSeries::PenMargin() const {
    const int w = FLinePen.Width();
    return w - (w - 2) / 2;
}

void TRixFastLineSeries::CalcHorizMargins(int& LeftMargin, int& RightMargin) const {
    TCustomLineSeries::CalcHorizMargins(LeftMargin, RightMargin);
    LeftMargin += PenMargin(), RightMargin += PenMargin();
}

void TRixFastLineSeries::CalcVerticalMargins(int& TopMargin, int& BottomMargin) const {
    TCustomLineSeries::CalcVerticalMargins(TopMargin, BottomMargin);
    TopMargin += PenMargin(), BottomMargin += PenMargin();
}

void TRixFastLineSeries::DrawValues(QPainter& P) {
    using namespace column_reduction;
    const int count = std::min(FX.Count(), FY.Count());
    const int first = std::max(0, FFirst), last = std::min(FLast, count - 1);
    const TChartAxis* h = GetHorizAxis();
    const TChartAxis* v = GetVertAxis();
    if (first > last || !h || !v || !FLinePen.Draws()) return;
    const int w = std::abs(h->IAxisSize());
    const int n = last - first + 1;
    // Equal index buckets are unequal pixel widths on a logarithmic axis: every point there.
    const bool everyPoint = !FPixelDownSample || h->Logarithmic() || w <= 0;
    int a = std::max(0, first - 1);
    if (!everyPoint && w < n / 3.0) {
        const int bucket = n / w;
        a = bucket * (first / bucket);
    }
    // Three points more than the visible ones carry the line beyond the plot's edges.
    const int l = std::max(0, std::min(n + 3, count - a));
    const double* x = FX.Data() + a;
    const double* y = FY.Data() + a;
    bool reduced = false;
    if (!everyPoint && w < l / 3.0) {
        if (FEquidistantXSample == eqsXEquidistant) {
            reduced = Reduce(y, l, l / w, rdMaxMin, FValues);
            if (reduced) ColumnPositions(x[0], x[l - 1], static_cast<int>(FValues.size() / 2), 2, FPositions);
        } else {
            ReduceWithPositions(x, y, l, w, FEquidistantXSample, FValues, FPositions);
            reduced = true;
        }
    }
    const QPoint depth = DepthOffset();
    FPoints.clear();
    const auto add = [&](double X, double Y) {
        if (std::isfinite(X) && std::isfinite(Y))
            FPoints.emplace_back(h->CalcPosValue(X) + depth.x(), v->CalcPosValue(Y) + depth.y());
    };
    if (reduced)
        for (size_t i = 0; i < FValues.size(); ++i) add(FPositions[i], FValues[i]);
    else
        // The points as the work vectors hold them, in the sample type.
        for (int i = 0; i < l; ++i) add(static_cast<TSample>(x[i]), static_cast<TSample>(y[i]));
    if (FPoints.empty()) return;
    P.setPen(FLinePen.ToQPen());
    if (FPoints.size() == 1)
        P.drawPoint(FPoints[0]);
    else
        P.drawPolyline(FPoints.data(), static_cast<int>(FPoints.size()));
}

void RegisterFastLineSeries() {
    RegisterTeeSeries<TRixFastLineSeries>("Rix Fast Line", "Ostrel Research");
    RegisterChartEditorForm("TRixFastLineSeriesEditor", CreateFastLineSeriesEditor);
}

void UnRegisterFastLineSeries() {
    UnRegisterTeeSeries("TRixFastLineSeries");
    UnRegisterChartEditorForm("TRixFastLineSeriesEditor");
}
