// A chart's settings as one block of the binary component stream: a flag byte the caller
// chooses, then "TPF0", the chart's class name, an empty name, its published properties,
// and its series and tools as named child components (class name, name, properties, an
// empty child list), the list ending in a 0 byte. Points are not streamed: the displays
// draw them again. Reading skips properties and child classes it does not know.
#pragma once

#include <cstdint>

#include "platform/streams.h"
#include "visual/chart/chart.h"

void ChartToStream(TCustomChart& Chart, TStream& Stream, uint8_t Flag);
// Replaces the chart's settings, series and tools with the block's; properties the block
// does not hold take their defaults. The block is read into a fresh chart first: a
// damaged or truncated block raises EReadError and leaves the chart as it was. A loaded
// chart has its automatic repaint on.
void ChartFromStream(TCustomChart& Chart, TStream& Stream);
