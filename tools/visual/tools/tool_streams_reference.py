#!/usr/bin/python3
"""Golden chart blocks for tests/visual/tools/test_tool_streams.cpp, built with struct from
the stream layout: a flag byte, "TPF0", the chart's class and (empty) name, the properties
that differ from their defaults (none here), then the series and tools as named children,
each followed by its (empty) child list.

Both charts hold a fast-line series "Line" (the first palette colour, red) and a point
series "Marks" (the second, green). Tools refer to series by name (an identifier value)
and to their axis by number (left is 0).

Spectrum chart: a spectrum mark tool "SpectrumMarks" on Line, marks in Marks, harmonic
marking; an axis-scale tool "AxisScale" on the left axis in peak hold with margins 20 and 5
over a spectrum; a colour box "ColorBox" from 1 to 2.5 and from -3 to 4, half transparent,
with its left edge line active.

Signal chart: a signal mark tool "SignalMarks" on Line, marks in Marks, marking zero
crossings.

Every stored tool carries the properties without a stream default: the mark tools' cursor
switch (on after construction), their number formats ("0.00#", stored as they differ from
the empty text) and the spectrum tool's ConfMarksOnly; the colour box its four edge switches.

The blocks "..._defaults_left_out.bin" hold the same charts as they were written while those
properties declared the values above as stream defaults and were left out; they must still
load.
"""
import struct
import sys

VA_INT8, VA_INT32, VA_IDENT, VA_FALSE, VA_TRUE, VA_UTF8, VA_DOUBLE = 2, 4, 7, 8, 9, 20, 21
END = b"\x00"


def short(s):
    b = s.encode()
    return struct.pack("<B", len(b)) + b


def prop(name, value):
    return short(name) + value


def utf8(s):
    b = s.encode()
    return struct.pack("<Bi", VA_UTF8, len(b)) + b


def ident(s):
    return struct.pack("<B", VA_IDENT) + short(s)


def double(v):
    return struct.pack("<Bd", VA_DOUBLE, v)


def int8(v):
    return struct.pack("<Bb", VA_INT8, v)


def color(argb):
    return struct.pack("<Bi", VA_INT32, struct.unpack("<i", struct.pack("<I", argb))[0])


TRUE = struct.pack("<B", VA_TRUE)
FALSE = struct.pack("<B", VA_FALSE)
RED, GREEN = 0xFFFF0000, 0xFF008000


def child(class_name, name, props):
    return short(class_name) + short(name) + b"".join(props) + END + END


def block(chart_class, children):
    return struct.pack("<B", 0) + b"TPF0" + short(chart_class) + short("") + END + b"".join(children) + END


series = [
    child("TFastLineSeries", "Line", [prop("SeriesColor", color(RED)), prop("LinePen.Color", color(RED))]),
    child("TPointSeries", "Marks", [prop("SeriesColor", color(GREEN))]),
]
marked = [prop("Series", ident("Line")), prop("MarkSeries", ident("Marks"))]


def charts(carried):
    """The two blocks; carried: whether the properties without a stream default are in them."""
    def only(props):
        return props if carried else []
    spectrum = block("TSpectrumChart", series + [
        child("TSpectrumMarkTool", "SpectrumMarks", marked + only([prop("CursorActive", TRUE)]) + [
            prop("MarkMode", ident("mmHarmonic")),
        ] + only([
            prop("AmpltFormat", utf8("0.00#")),
            prop("PhaseFormat", utf8("0.00#")),
            prop("FreqFormat", utf8("0.00#")),
            prop("ConfMarksOnly", FALSE),
        ])),
        child("TAxisScaleTool", "AxisScale", [
            prop("AxisID", int8(0)),
            prop("AxisScaleMode", ident("amPeakHold")),
            prop("UpperMargin", int8(20)),
            prop("LowerMargin", int8(5)),
            prop("DataIsSpectrum", TRUE),
        ]),
        child("TSignalColorBandTool", "ColorBox", [
            prop("LeftValue", double(1.0)),
            prop("RightValue", double(2.5)),
            prop("BottomValue", double(-3.0)),
            prop("TopValue", double(4.0)),
            prop("Transparency", int8(50)),
            prop("LeftResize", TRUE),
        ] + only([
            prop("RightResize", FALSE),
            prop("TopResize", FALSE),
            prop("BottomResize", FALSE),
        ])),
    ])
    signal = block("TSignalChart", series + [
        child("TSignalMarkTool", "SignalMarks", marked + only([
            prop("CursorActive", TRUE),
            prop("AmpltFormat", utf8("0.00#")),
            prop("TimeFormat", utf8("0.00#")),
        ]) + [
            prop("MarkMode", ident("tmZeroCrossing")),
        ]),
    ])
    return spectrum, signal


folder = sys.argv[1] if len(sys.argv) > 1 else "tests/data/visual/tools"
spectrum, signal = charts(True)
old_spectrum, old_signal = charts(False)
for name, data in (("spectrum_tools_block.bin", spectrum), ("signal_tools_block.bin", signal),
                   ("spectrum_tools_block_defaults_left_out.bin", old_spectrum),
                   ("signal_tools_block_defaults_left_out.bin", old_signal)):
    with open(folder + "/" + name, "wb") as f:
        f.write(data)
    print(len(data), "bytes written to", folder + "/" + name)
