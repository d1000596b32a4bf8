// A series of (X, high, low) points: each point is a vertical bar from its low to its high
// value, and optional lines join the highs and the lows. The high brush (clear at first)
// fills the band between neighbouring points.
#pragma once

#include "visual/chart/chart_series.h"

class THighLowSeries : public TChartSeries {
    WAVEMIRE_PUBLISHED(THighLowSeries)
    explicit THighLowSeries(TComponent* AOwner);

    TChartValueList& HighValues() { return FY; }
    TChartValueList& LowValues() { return FLow; }
    const TChartValueList& LowValues() const { return FLow; }
    int AddHighLow(double X, double High, double Low);
    void ClearHighLow();
    // Lines through the highs and through the lows (black, shown at first).
    TChartPen& HighPen() { return FHighPen; }
    TChartPen& LowPen() { return FLowPen; }
    TChartBrush& HighBrush() { return FHighBrush; }

    double MinYValue() const override;
    double MaxYValue() const override;
    void Assign(const TPersistent& Source) override;

protected:
    void DrawValues(QPainter& P) override;

private:
    TChartValueList FLow{"Low"};
    TChartPen FHighPen, FLowPen;
    TChartBrush FHighBrush;
};
