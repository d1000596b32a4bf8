#!/usr/bin/python3
"""Golden chart block for tests/visual/chart/test_chart_stream.cpp, built with struct
from the stream layout: a flag byte, "TPF0", the chart's class and (empty) name, the
properties that differ from their defaults, then the series and tools as named children.

The chart: title "Demo"; bottom axis fixed to 0 .. 10 and titled "Time"; a line series
"Series1" in red; a colour line "ColorLine1" on the bottom axis (axis number 3) at 2.5.

A second block adds one vertical custom axis fixed to 0 .. 50 (the first custom axis is
axis number 5, after left, right, top, bottom and depth), the series drawn against it and
a second colour line "ColorLine2" on it at 20.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from chart_block_bytes import END, FALSE, VA_COLLECTION, VA_LIST, colour, double, int8, prop, short, utf8  # noqa: E402

RED = colour(0xFFFF0000)

chart = (
    prop("Title.Text", utf8("Demo"))
    + prop("BottomAxis.Automatic", FALSE)
    + prop("BottomAxis.AutomaticMinimum", FALSE)
    + prop("BottomAxis.AutomaticMaximum", FALSE)
    # Minimum 0 is its default and is left out.
    + prop("BottomAxis.Maximum", double(10.0))
    + prop("BottomAxis.Title.Text", utf8("Time"))
)
series = short("TLineSeries") + short("Series1") + prop("SeriesColor", RED) + prop("LinePen.Color", RED)
tool = short("TColorLineTool") + short("ColorLine1") + prop("AxisID", int8(3)) + prop("Value", double(2.5))
block = (
    struct.pack("<B", 0)
    + b"TPF0" + short("TChart") + short("")
    + chart + END
    + series + END + END
    + tool + END + END
    + END
)

custom_axes = prop(
    "CustomAxes",
    struct.pack("<BB", VA_COLLECTION, VA_LIST)
    + prop("Axis.Automatic", FALSE)
    + prop("Axis.AutomaticMinimum", FALSE)
    + prop("Axis.AutomaticMaximum", FALSE)
    + prop("Axis.Maximum", double(50.0))
    + END
    + END,
)
series2 = (
    short("TLineSeries") + short("Series1") + prop("SeriesColor", RED) + prop("VertAxisIndex", int8(5))
    + prop("LinePen.Color", RED)
)
tool2 = short("TColorLineTool") + short("ColorLine2") + prop("AxisID", int8(5)) + prop("Value", double(20.0))
custom_block = (
    struct.pack("<B", 0)
    + b"TPF0" + short("TChart") + short("")
    + chart + custom_axes + END
    + series2 + END + END
    + tool + END + END
    + tool2 + END + END
    + END
)

folder = sys.argv[1] if len(sys.argv) > 1 else "tests/data/platform"
for name, data in (("small_chart_block.bin", block), ("custom_axis_chart_block.bin", custom_block)):
    with open(folder + "/" + name, "wb") as f:
        f.write(data)
    print(len(data), "bytes written to", folder + "/" + name)
