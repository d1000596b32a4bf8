#include "visual/common/chart_handling.h"

#include "dsp/components/string_stream_list.h"
#include "numeric/core/utils.h"
#include "platform/exceptions.h"
#include "visual/chart/chart_stream.h"
#include "visual/series/analysis_chart.h"

TChartHandling::TChartHandling(int aChartCount) : FCharts(aChartCount > 0 ? aChartCount : 0, nullptr), FVisible(FCharts.size()) {}

void TChartHandling::SetSlotCount(int Value) {
    if (Value < 0) Value = 0;
    if (Value == FSlotCount) return;
    for (auto& row : FVisible) row.assign(Value, 1);
    FSlotCount = Value;
}

void TChartHandling::SaveToStream(TStream& Dst) const {
    WriteInteger(Dst, ChartCount());
    WriteInteger(Dst, FSlotCount);
    for (const auto& row : FVisible) Dst.WriteBuffer(row.data(), static_cast<int64_t>(row.size()));
    TStringStreamList list;
    for (TCustomChart* chart : FCharts) {
        if (chart == nullptr) {
            list.Add("");
            continue;
        }
        // Marks belong to the data shown now: a loaded chart starts without them.
        if (auto* analysis = dynamic_cast<TAnalysisChart*>(chart)) {
            analysis->ClearMarks();
            analysis->DeactivateMarkingTools();
        }
        const int line = list.Add(chart->Name());
        ChartToStream(*chart, list.Streams(line), 0);
    }
    list.SaveToStream(Dst);
}

void TChartHandling::LoadFromStream(TStream& Src) {
    const int32_t chartCount = ReadInteger(Src);
    const int32_t slotCount = ReadInteger(Src);
    // Checked against what the stream holds before any row is allocated.
    if (chartCount < 0 || slotCount < 0 || static_cast<int64_t>(chartCount) * slotCount > Src.Remaining())
        throw EReadError(platform_messages::ReadError);
    FCharts.resize(chartCount, nullptr);
    FVisible.resize(chartCount, std::vector<uint8_t>(FSlotCount, 1));
    SetSlotCount(slotCount);
    for (auto& row : FVisible) {
        Src.ReadBuffer(row.data(), static_cast<int64_t>(row.size()));
        for (auto& flag : row) flag = flag != 0;
    }
    TStringStreamList list;
    list.LoadFromStream(Src);
    for (int i = 0; i < ChartCount() && i < list.Count(); ++i) {
        TCustomChart* chart = FCharts[i];
        if (chart == nullptr || list.Streams(i).Size() == 0) continue;
        chart->Title().SetText("");
        TMemoryStream& block = list.Streams(i);
        block.SetPosition(0);
        ChartFromStream(*chart, block);
        if (auto* analysis = dynamic_cast<TAnalysisChart*>(chart))
            if (TDSPTeeCollectionBase* items = analysis->DspCollection()) items->LocateSeries();
    }
}

void SaveSingleChart(TCustomChart& Chart, TStream& Dst) {
    TChartHandling handling(1);
    handling.SetChart(0, &Chart);
    handling.SaveToStream(Dst);
}

void LoadSingleChart(TCustomChart& Chart, TStream& Src) {
    TChartHandling handling(1);
    handling.SetChart(0, &Chart);
    handling.LoadFromStream(Src);
}
