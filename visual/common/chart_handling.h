// Which slot shows on which chart of a display form, and the form's charts themselves: the
// block both programs keep in their configuration files for every display form.
//
// Block (little-endian): Int32 ChartCount, Int32 SlotCount, ChartCount rows of SlotCount
// bytes (1: the slot's series is shown on that chart), then a string-stream list with one
// line per chart place in place order, named after the chart and holding its chart block.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component_reference.h"
#include "visual/chart/chart.h"

class TStream;

class TChartHandling {
public:
    // ChartCount places, all empty; no slots. A negative count makes none.
    explicit TChartHandling(int aChartCount);

    int ChartCount() const { return static_cast<int>(FCharts.size()); }
    // The chart at a place (not owned; null until set, and again once the chart is
    // released). Indexes are the caller's to keep within ChartCount and SlotCount.
    TCustomChart* GetChart(int ChartIndex) const { return FCharts[ChartIndex].Get(); }
    void SetChart(int ChartIndex, TCustomChart* Value) { FCharts[ChartIndex].Set(Value); }
    int SlotCount() const { return FSlotCount; }
    // A different count resizes every row and shows every slot on every chart; the
    // current count changes nothing.
    void SetSlotCount(int Value);
    bool GetVisible(int ChartIndex, int SlotIndex) const { return FVisible[ChartIndex][SlotIndex] != 0; }
    void SetVisible(int ChartIndex, int SlotIndex, bool Value) { FVisible[ChartIndex][SlotIndex] = Value ? 1 : 0; }

    // The charts' marks are cleared and their marking tools switched off first. An empty
    // place writes a line with no name and no block, so that line i stays place i's.
    void SaveToStream(TStream& Dst) const;
    // Counts that cannot fit the bytes left raise EReadError before anything changes; a
    // stream ending early raises EReadError with what was read so far kept. A stream of
    // another chart count sets the rows and charts of the places both have, touching no
    // other. Each place holding a chart reads its line's block (title text cleared first;
    // a missing or empty line leaves the chart as it was) and binds its items to their
    // series.
    void LoadFromStream(TStream& Src);

private:
    std::vector<TComponentReference<TCustomChart>> FCharts;
    std::vector<std::vector<uint8_t>> FVisible;
    int FSlotCount = 0;
};

// One chart as a chart-handling block with one place and no slots.
void SaveSingleChart(TCustomChart& Chart, TStream& Dst);
void LoadSingleChart(TCustomChart& Chart, TStream& Src);
