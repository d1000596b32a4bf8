/*
 * Draws each channel's overview buffer as a band in its own lane of one chart, with lanes stacked
 * upwards on a hidden left axis. SetupOverviewChart must run first, since Draw fills the series it
 * finds and creates none. Draw then either redraws a lane whole or hands it to AppendPairs, which
 * continues from the progress kept in FLanes. That progress describes what the series already
 * holds, so the two must be cleared together.
 */
#include "apps/tallowin/recorder/overview_chart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "apps/tallowin/recorder/browse_buffer.h"
#include "numeric/core/controller.h"
#include "numeric/core/errors.h"
#include "numeric/vector/vec.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_tools.h"
#include "visual/series/signal_series.h"

// Call it once per chart: a second call would add two more series and so two more lanes.
void SetupOverviewChart(TCustomChart& Chart) {
    Chart.Legend().SetVisible(false);
    Chart.SetView3D(false);
    Chart.Zoom().SetAllow(false);
    Chart.SetAllowPanning(false);
    // Hidden but still in use: Draw sets its range, and the lane lines take their positions from
    // it.
    Chart.LeftAxis().SetVisible(false);
    Chart.RightAxis().SetVisible(false);
    Chart.TopAxis().SetVisible(false);
    Chart.BottomAxis().SetAxisValuesFormat("#,##0.###s");
    Chart.Title().SetVisible(false);
    Chart.SetAntialiasing(false);
    // One series is made per colour, and Draw stops at the last series, so this array sets how
    // many channels can be shown.
    const TColor colours[] = {clNavy, clMaroon};
    for (TColor colour : colours) {
        auto* series = new TSignalHighLowSeries(&Chart);
        series->Pen().SetColor(colour);
        series->SetSeriesColor(colour);
        // The band's fill leaves out columns narrower than a pixel: the lines along its
        // edges keep a quiet stretch of the recording visible.
        for (TChartPen* edge : {&series->HighPen(), &series->LowPen()}) {
            edge->SetColor(colour);
            edge->SetVisible(true);
        }
        series->SetParentChart(&Chart);
    }
}

// The series count is tested first, so Series(0) is not asked for on a chart that has none.
bool OverviewHoldsPoints(const TCustomChart& Chart) { return Chart.SeriesCount() > 0 && Chart.Series(0)->Count() > 0; }

void PlaceOverviewLine(TCustomChart& Chart, int Index, double Value) {
    while (Chart.ToolCount() <= Index) {
        auto* line = new TColorLineTool(&Chart);
        line->Pen().SetColor(clGray);
        line->SetAllowDrag(false);
        line->SetParentChart(&Chart);
    }
    if (auto* line = dynamic_cast<TColorLineTool*>(Chart.Tools(Index))) {
        line->SetAxis(&Chart.LeftAxis());
        line->SetValue(Value);
    }
}

// The extra tenth leaves a margin around a full-scale signal: 16-bit samples span 65536 and get a
// lane of about 72090.
float OverviewLaneHeight(TPrecision Precision) {
    double scale = 0;
    switch (Precision) {
        case prDouble:
        case prSingle: scale = 2; break;
        case prInteger: scale = 4294967296.0; break;
        case prSmallInt: scale = 65536; break;
        case prShortInt: scale = 256; break;
        case prInt24: scale = 16777216; break;
        default:
            RaiseKorvaneError(std::string("Precision not supported for the Overview chart: ") + PrecisionName(Precision));
    }
    return static_cast<float>(scale * 1.1);
}

void TOverviewDrawing::AppendPairs(TLane& Lane, const TSignalBrowseBuffer& Buffer, TSignalHighLowSeries& Series,
                                   double Offset, int MaxPoints) {
    const TVec& pairs = Buffer.Data();
    const double step = Buffer.SamplingFrequency() > 0 ? 1 / Buffer.SamplingFrequency() : 0;
    TChartValueList& xs = Series.XValues();
    TChartValueList& highs = Series.HighValues();
    TChartValueList& lows = Series.LowValues();
    const int n = pairs.Length() & ~1;
    // Starts after the values handled by the last call, so the cost of a block depends on the new
    // pairs.
    for (int v = Lane.DrawnValues; v < n; v += 2) {
        const int pair = v / 2;
        const double hi = pairs.Values()[v] + Offset, lo = pairs.Values()[v + 1] + Offset;
        // A pair whose index is a multiple of PairsPerPoint opens a new point, others widen the
        // last one. With 2 pairs per point, pair 6 opens point 3 and pair 7 joins it.
        if (pair % Lane.PairsPerPoint == 0) {
            xs.Add(pair * step);
            highs.Add(hi);
            lows.Add(lo);
        } else {
            const int last = highs.Count() - 1;
            highs.Data()[last] = std::max(highs.Data()[last], hi);
            lows.Data()[last] = std::min(lows.Data()[last], lo);
        }
    }
    Lane.DrawnValues = n;
    // More points than pixels: merge neighbours, so each point covers twice the pairs.
    while (highs.Count() > MaxPoints) {
        const int count = highs.Count();
        const int merged = (count + 1) / 2;
        // Merging in place works because the source index 2 * j is never below j, so no value is
        // overwritten before it is read.
        for (int j = 0; j < merged; ++j) {
            // An odd count leaves the last point without a partner, so it merges with itself. Five
            // single-pair points become three, the last holding pair 4 alone; pair 5 then joins
            // it, as 5 % 2 is not 0.
            const int a = 2 * j, b = std::min(2 * j + 1, count - 1);
            xs.Data()[j] = xs.Data()[a];
            highs.Data()[j] = std::max(highs.Data()[a], highs.Data()[b]);
            lows.Data()[j] = std::min(lows.Data()[a], lows.Data()[b]);
        }
        xs.SetCount(merged);
        highs.SetCount(merged);
        lows.SetCount(merged);
        Lane.PairsPerPoint *= 2;
    }
    xs.SetModified(true);
    highs.SetModified(true);
    lows.SetModified(true);
}

void TOverviewDrawing::Draw(TCustomChart& Chart, const std::vector<const TSignalBrowseBuffer*>& Buffers,
                            TPrecision Precision) {
    // Comes first so that an unsupported precision raises before the lanes or the chart are
    // touched.
    const float h = OverviewLaneHeight(Precision);
    if (FLanes.size() < Buffers.size()) FLanes.resize(Buffers.size());
    // The lower bound matters for a chart without width: with a limit of 0 the merge loop in
    // AppendPairs would never end, as one point merges into one.
    const int maxPoints = std::max({Chart.ChartRect().width(), Chart.Width(), 2});
    for (int i = 0; i < static_cast<int>(Buffers.size()) && i < Chart.SeriesCount(); ++i) {
        auto* series = dynamic_cast<TSignalHighLowSeries*>(Chart.Series(i));
        const TSignalBrowseBuffer* buffer = Buffers[static_cast<size_t>(i)];
        if (!series || !buffer) continue;
        // The lane's centre. With h = 2.2, lane 1 is centred at 3.3 and its grey lines lie at 2.31
        // and 4.29.
        const double offset = h / 2 + h * i;
        PlaceOverviewLine(Chart, 2 * i, h * i + 0.05 * h);
        TLane& lane = FLanes[static_cast<size_t>(i)];
        series->SetSeriesMode(ssmAuto);
        if (buffer->OverviewLevel() >= 2) {
            // A fresh lane, or an overview that started again: draw the pairs from the first.
            if (!lane.Appending || buffer->Data().Length() < lane.DrawnValues) {
                series->ClearHighLow();
                lane = TLane();
                lane.Appending = true;
            }
            series->SetSeriesDataType(ssdHighLow);
            AppendPairs(lane, *buffer, *series, offset, maxPoints);
            series->Repaint();
        } else {
            // Forgetting the progress makes a later switch to level-2 pairs clear the series and
            // start from the first pair.
            lane = TLane();
            TVec* copy = nullptr;
            TFreeItGuard guard(copy);
            CreateIt(copy);
            // The offset is added to a copy, because the buffer's own samples must stay as
            // recorded.
            copy->Copy(buffer->Data());
            if (copy->Length() > 0) copy->Offset(static_cast<TSample>(offset));
            const double step = buffer->SamplingFrequency() > 0 ? 1 / buffer->SamplingFrequency() : 0;
            if (buffer->IsOverview())
                series->AddHighLowValues(*copy, 0, step);
            else
                series->AddLineValues(*copy, 0, step);
        }
        PlaceOverviewLine(Chart, 2 * i + 1, h * (i + 1) - 0.05 * h);
    }
    Chart.LeftAxis().SetAutomatic(false);
    Chart.LeftAxis().SetMinMax(0, h * static_cast<double>(Buffers.size()));
}
