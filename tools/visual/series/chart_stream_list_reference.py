#!/usr/bin/python3
"""Golden chart block for tests/visual/series/test_chart_stream_list.cpp, built with struct
from the stream layout (tools/visual/chart_block_bytes.py): flag 0, the chart titled
"Streams", then one series of each class of the series folder, each written with the
properties that differ from their declared defaults, inherited ones first:

- "Series1", a TRixFastLineSeries in red: its line pen follows the colour; PixelDownSample off.
- "Series2", a TRixGridSeries in blue with XStep 0.5; its palette has 51 steps and a colour
  balance of -0.5 from the series' creation (the palette's own defaults are 500 and 0).
- "Series3", a TSignalHighLowSeries in green drawn as a line (SeriesMode ssmLine); its
  high and low lines are shown, as from creation.
- "Series4", a TSignalDiscreteSeries in navy with its origin used, at 2.
- "Series5", a TSignalPolarSeries in red (its line pen follows), circled.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from chart_block_bytes import FALSE, TRUE, block, colour, double, ident, int8, prop, utf8  # noqa: E402

RED, BLUE, GREEN, NAVY = (colour(c) for c in (0xFFFF0000, 0xFF0000FF, 0xFF008000, 0xFF000080))

children = [
    ("TRixFastLineSeries", "Series1",
     prop("SeriesColor", RED) + prop("LinePen.Color", RED) + prop("PixelDownSample", FALSE)),
    ("TRixGridSeries", "Series2",
     prop("SeriesColor", BLUE) + prop("XStep", double(0.5)) + prop("ColorPalette.PaletteSteps", int8(51))
     + prop("ColorPalette.ColorBalance", double(-0.5))),
    ("TSignalHighLowSeries", "Series3",
     prop("SeriesColor", GREEN) + prop("SeriesMode", ident("ssmLine"))),
    ("TSignalDiscreteSeries", "Series4",
     prop("SeriesColor", NAVY) + prop("UseYOrigin", TRUE) + prop("YOrigin", double(2.0))),
    ("TSignalPolarSeries", "Series5",
     prop("SeriesColor", RED) + prop("LinePen.Color", RED) + prop("Circled", TRUE)),
]
data = block("TChart", prop("Title.Text", utf8("Streams")), children)

folder = sys.argv[1] if len(sys.argv) > 1 else "tests/data/visual/series"
name = folder + "/chart_stream_list_block.bin"
with open(name, "wb") as f:
    f.write(data)
print(len(data), "bytes written to", name)
