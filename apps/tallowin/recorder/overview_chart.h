// The navigation chart at the top of the recorder's main window: one lane per input
// channel, each showing its overview buffer (raw samples, then (maximum, minimum) pairs),
// centred in its lane between two grey lane lines. Its colour bands mark the time
// sections.
//
// Drawing is called after every block. While the overview holds raw samples or level-1
// pairs (a bounded amount) the lane is drawn anew. Once it holds level-2 pairs, which grow
// with the recording, only the pairs new since the last block are appended, and the lane
// keeps at most two values (one pair) per pixel of the chart's width: when it holds more
// points than that, neighbouring points are merged, so a block costs the same after a
// minute and after a day of recording.
#pragma once

#include <vector>

#include "numeric/core/types.h"

class TCustomChart;
class TSignalBrowseBuffer;

// Sets the navigation chart up: no legend, no 3-D, no zoom or panning, hidden left, right
// and top axes and title, the bottom axis in seconds, no antialiasing, and the two lane
// series (high-low signal series).
void SetupOverviewChart(TCustomChart& Chart);

// Ensures the chart has a tool at Index (adding grey colour lines that cannot be dragged
// while it has too few); a colour line there gets Value on the left axis. Any other tool
// at that position is left alone.
void PlaceOverviewLine(TCustomChart& Chart, int Index, double Value);

// Whether the chart's first lane holds points: a recording is there to be saved or cut.
bool OverviewHoldsPoints(const TCustomChart& Chart);

// The lane height of a capture precision: 1.1 x its full scale (2 for floating-point
// samples, 2^bits for integers). Any other precision raises EKorvaneException
// "Precision not supported for the Overview chart: " and the precision's description.
float OverviewLaneHeight(TPrecision Precision);

class TOverviewDrawing {
public:
    // Draws Buffers[i] into series i, as long as the chart has one, and scales the left
    // axis to all lanes.
    void Draw(TCustomChart& Chart, const std::vector<const TSignalBrowseBuffer*>& Buffers, TPrecision Precision);
    // Forgets what was drawn: the next Draw draws every lane anew.
    void Reset() { FLanes.clear(); }

private:
    struct TLane {
        bool Appending = false;  // the series holds the level-2 pairs drawn so far
        int DrawnValues = 0;     // level-2 values (two per pair) drawn so far
        int PairsPerPoint = 1;   // pairs merged into each point of the series
    };
    // The level-2 pairs from Lane.DrawnValues on into Series, merged as the header says.
    static void AppendPairs(TLane& Lane, const TSignalBrowseBuffer& Buffer, class TSignalHighLowSeries& Series,
                            double Offset, int MaxPoints);

    std::vector<TLane> FLanes;
};
