#include "visual/common/chart_handling.h"

#include "dsp/components/string_stream_list.h"
#include "numeric/core/utils.h"
#include "platform/exceptions.h"
#include "visual/chart/chart_stream.h"
#include "visual/series/analysis_chart.h"

TChartHandling::TChartHandling(int aChartCount) : FCharts(aChartCount > 0 ? aChartCount : 0), FVisible(FCharts.size()) {}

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
    for (const auto& place : FCharts) {
        TCustomChart* chart = place.Get();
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
    // Every place of the handler takes a row of SlotCount flags: a slot count not even one
    // row of the bytes left could hold is refused before anything is allocated.
    if (chartCount < 0 || slotCount < 0 || slotCount > Src.Remaining()) throw EReadError(platform_messages::ReadError);
    SetSlotCount(slotCount);
    // Rows of places the handler does not have are read and dropped. A block that ends
    // early keeps the rows read so far.
    std::vector<uint8_t> row(slotCount);
    for (int c = 0; slotCount > 0 && c < chartCount; ++c) {
        if (Src.Remaining() < slotCount) throw EReadError(platform_messages::ReadError);
        Src.ReadBuffer(row.data(), static_cast<int64_t>(row.size()));
        if (c >= ChartCount()) continue;
        for (int s = 0; s < slotCount; ++s) FVisible[c][s] = row[s] != 0;
    }
    TStringStreamList list;
    list.LoadFromStream(Src);
    for (int i = 0; i < ChartCount() && i < chartCount && i < list.Count(); ++i) {
        TCustomChart* chart = FCharts[i].Get();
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
