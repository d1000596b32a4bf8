/*
 * Draws points that have an X, a high and a low value as vertical bars, with an optional band and
 * optional joining lines. The highs are in the inherited FY and the lows in FLow, matched by
 * index, so adding and clearing must treat both lists alike. DrawValues first turns the usable
 * points into pixel positions, then paints band, bars and lines from those.
 */
#include "visual/chart/high_low_series.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

const TClassInfo& THighLowSeries::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<THighLowSeries>(
        "THighLowSeries", &TChartSeries::StaticClassInfo(), [](TPropertyBuilder<THighLowSeries>& p) {
            p.Object("HighPen", [](THighLowSeries& s) -> TChartPen& { return s.FHighPen; });
            p.Object("LowPen", [](THighLowSeries& s) -> TChartPen& { return s.FLowPen; });
            p.Object("HighBrush", [](THighLowSeries& s) -> TChartBrush& { return s.FHighBrush; });
        });
    return info;
}

THighLowSeries::THighLowSeries(TComponent* AOwner) : TChartSeries(AOwner) {
    AddValuesList(FLow);
    // Set before OnChange is connected, so it asks for no repaint during construction.
    FHighBrush.SetStyle(bsClear);
    FHighPen.OnChange = [this] { Repaint(); };
    FLowPen.OnChange = [this] { Repaint(); };
    FHighBrush.OnChange = [this] { Repaint(); };
}

int THighLowSeries::AddHighLow(double X, double High, double Low) {
    // The low goes in first, so whatever AddXY sets off already finds it in the list.
    FLow.Add(Low);
    return AddXY(X, High);
}

void THighLowSeries::ClearHighLow() {
    FLow.Clear();
    Clear();
}

// fmin and fmax pass over a list without range (NaN) and take the other one's.
double THighLowSeries::MinYValue() const { return std::fmin(FY.MinValue(), FLow.MinValue()); }
double THighLowSeries::MaxYValue() const { return std::fmax(FY.MaxValue(), FLow.MaxValue()); }

void THighLowSeries::Assign(const TPersistent& Source) {
    TChartSeries::Assign(Source);
    const auto* s = dynamic_cast<const THighLowSeries*>(&Source);
    if (!s) return;
    FHighPen.Assign(s->FHighPen);
    FLowPen.Assign(s->FLowPen);
    FHighBrush.Assign(s->FHighBrush);
}

void THighLowSeries::DrawValues(QPainter& P) {
    // The shortest list decides: with 5 highs but 4 lows, index 4 is left out.
    const int n = std::min({FX.Count(), FY.Count(), FLow.Count()});
    if (n == 0 || FFirst > FLast) return;
    // One neighbour on either side is included, so lines and band continue to the points just
    // outside the range. With FFirst 3, FLast 6 and 10 points, indices 2 to 7 are used.
    const int a = std::max(0, FFirst - 1), b = std::min(n - 1, FLast + 1);
    std::vector<QPoint> highs, lows;
    std::vector<int> index;
    for (int i = a; i <= b; ++i) {
        const double x = FX.Value(i), hi = FY.Value(i), lo = FLow.Value(i);
        if (!std::isfinite(x) || !std::isfinite(hi) || !std::isfinite(lo)) continue;
        const int px = CalcXPos(i);
        highs.emplace_back(px, CalcYPosValue(hi));
        lows.emplace_back(px, CalcYPosValue(lo));
        // Skipped points make positions and indices differ: after 0, 1, 3 the third bar must take
        // the colour of point 3.
        index.push_back(i);
    }
    // The band first, so the bars stand on top of it.
    if (FHighBrush.Draws()) {
        P.setPen(Qt::NoPen);
        P.setBrush(FHighBrush.ToQBrush());
        for (size_t k = 1; k < highs.size(); ++k) {
            // The corners run round the outline; listing both highs and then both lows from left
            // to right would cross the sides.
            const QPoint band[4] = {highs[k - 1], highs[k], lows[k], lows[k - 1]};
            P.drawPolygon(band, 4);
        }
    }
    for (size_t k = 0; k < highs.size(); ++k) {
        P.setPen(ToQColor(ValueColor(index[k])));
        P.drawLine(highs[k], lows[k]);
    }
    if (FHighPen.Draws() && highs.size() > 1) {
        P.setPen(FHighPen.ToQPen());
        P.drawPolyline(highs.data(), static_cast<int>(highs.size()));
    }
    if (FLowPen.Draws() && lows.size() > 1) {
        P.setPen(FLowPen.ToQPen());
        P.drawPolyline(lows.data(), static_cast<int>(lows.size()));
    }
}
