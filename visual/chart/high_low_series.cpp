#include "visual/chart/high_low_series.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

const TClassInfo& THighLowSeries::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<THighLowSeries>(
        "THighLowSeries", &TChartSeries::StaticClassInfo(), [](TPropertyBuilder<THighLowSeries>& p) {
            p.Object("HighPen", [](THighLowSeries& s) -> TChartPen& { return s.FHighPen; });
            p.Object("LowPen", [](THighLowSeries& s) -> TChartPen& { return s.FLowPen; });
        });
    return info;
}

THighLowSeries::THighLowSeries(TComponent* AOwner) : TChartSeries(AOwner) {
    FHighPen.SetVisible(false);
    FLowPen.SetVisible(false);
    FHighPen.OnChange = [this] { Repaint(); };
    FLowPen.OnChange = [this] { Repaint(); };
}

int THighLowSeries::AddHighLow(double X, double High, double Low) {
    FLow.Add(Low);
    return AddXY(X, High);
}

void THighLowSeries::ClearHighLow() {
    FLow.Clear();
    Clear();
}

double THighLowSeries::MinYValue() const { return std::min(FY.MinValue(), FLow.MinValue()); }
double THighLowSeries::MaxYValue() const { return std::max(FY.MaxValue(), FLow.MaxValue()); }

void THighLowSeries::DrawValues(QPainter& P) {
    const int n = std::min({FX.Count(), FY.Count(), FLow.Count()});
    if (n == 0 || FFirst > FLast) return;
    const int a = std::max(0, FFirst - 1), b = std::min(n - 1, FLast + 1);
    std::vector<QPoint> highs, lows;
    for (int i = a; i <= b; ++i) {
        const double x = FX.Value(i), hi = FY.Value(i), lo = FLow.Value(i);
        if (!std::isfinite(x) || !std::isfinite(hi) || !std::isfinite(lo)) continue;
        const int px = CalcXPos(i), yh = CalcYPosValue(hi), yl = CalcYPosValue(lo);
        P.setPen(ToQColor(ValueColor(i)));
        P.drawLine(px, yh, px, yl);
        highs.emplace_back(px, yh);
        lows.emplace_back(px, yl);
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
