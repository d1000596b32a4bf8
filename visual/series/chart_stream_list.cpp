/*
 * Reads and writes a chart through a numbered memory stream of the list, with the stream at
 * position 0 before the transfer and again after it.
 */
#include "visual/series/chart_stream_list.h"

#include "visual/chart/chart_stream.h"

namespace chart_stream_list {

// Leaves a stream at its start however the block's reading or writing ends.
class TRewind {
public:
    explicit TRewind(TStream& S) : FStream(S) { FStream.SetPosition(0); }
    ~TRewind() { FStream.SetPosition(0); }
    TRewind(const TRewind&) = delete;
    TRewind& operator=(const TRewind&) = delete;

private:
    TStream& FStream;
};

}  // namespace chart_stream_list

const TClassInfo& TChartStreamList::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TChartStreamList>(
        "TChartStreamList", &TStringStreamList::StaticClassInfo(), [](TPropertyBuilder<TChartStreamList>&) {});
    return info;
}

void TChartStreamList::SaveChart(int aIndex, TCustomChart& Chart) {
    TMemoryStream& stream = Streams(aIndex);
    // Declared before the write so that the block starts at byte 0.
    const chart_stream_list::TRewind rewind(stream);
    ChartToStream(Chart, stream, 0);
}

void TChartStreamList::LoadChart(int aIndex, TCustomChart& Chart) {
    // Fetched before the title is cleared, so an index outside the lines raises with the chart
    // untouched.
    TMemoryStream& stream = Streams(aIndex);
    Chart.Title().SetText(std::string());
    const chart_stream_list::TRewind rewind(stream);
    ChartFromStream(Chart, stream);
}
