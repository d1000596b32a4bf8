// Chart blocks kept by name: each line of the list holds one chart's settings, series and
// tools as a chart stream block (flag byte 0), so the configuration files can keep the
// charts of every display.
#pragma once

#include "dsp/components/string_stream_list.h"

class TCustomChart;

class TChartStreamList : public TStringStreamList {
    WAVEMIRE_PUBLISHED(TChartStreamList)
    TChartStreamList() = default;

    // Writes Chart's block over the start of stream aIndex (outside the lines: EListError).
    // The stream keeps its length: bytes past a shorter block stay and are never read.
    void SaveChart(int aIndex, TCustomChart& Chart);
    // Clears the chart's title text and reads the block of stream aIndex into the chart. A
    // damaged block raises EReadError and leaves the rest of the chart as it was. Binding
    // chart items to the new series is the caller's job.
    void LoadChart(int aIndex, TCustomChart& Chart);
};
