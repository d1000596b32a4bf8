#!/usr/bin/python3
"""Golden byte strings of the decimator's and the rate converter's component streams,
for tests/dsp/multirate/test_stream_golden.cpp.

Writes tests/data/dsp/multirate/multirate_stream.txt. Run with Debian's interpreter:
    /usr/bin/python3 tools/dsp/multirate/multirate_stream_reference.py

The template stream layout (tags, short strings, the vector block) is the one of
component_stream_reference.py, whose helpers are used here. A signal's stream holds, in
this order: its data vector (its published values, then "Data.DataValues", here empty),
"Length", "SamplingFrequency"
(1 by default, written anyway), the class's published properties away from their
defaults in the order they are declared (base class first), an empty "RixDataValues"
block and the marks ("SignalBinaryData": record 0 of three zero doubles and the count,
here 0, as a double).

File format (one case a line):
  bytes <name>_<build> <hex>     build d (double samples) or s (single)
"""

import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "components"))
from component_stream_reference import binary, integer, prop, ss, tag, template_stream, vector_props  # noqa: E402


def double(v):
    return tag("vaDouble") + struct.pack("<d", v)


def boolean(v):
    return tag("vaTrue" if v else "vaFalse")


def signal_props(build, own):
    marks = struct.pack("<4d", 0.0, 0.0, 0.0, 0.0)
    return (vector_props("Data", build, []) +
            [prop("Length", integer(0)),
             prop("SamplingFrequency", double(1.0))] + own +
            [prop("RixDataValues", binary(b"")),
             prop("SignalBinaryData", binary(marks))])


# Decimator: Factor 32, EnvelopeFactor 4, Ripple 0.002, TransBW 0.25, ScaleFactor 3,
# AudioSignal and HalfBand on (ExternalTaps and LastStageFilterOnly keep their defaults).
DECIMATOR = [
    prop("AudioSignal", boolean(True)),
    prop("ScaleFactor", double(3.0)),
    prop("HalfBand", boolean(True)),
    prop("Ripple", double(0.002)),
    prop("Factor", integer(32)),
    prop("TransBW", double(0.25)),
    prop("EnvelopeFactor", integer(4)),
]

# Rate converter: Factor 0.75, Ripple 0.001, TransBW 0.2, ScaleFactor 2, AudioSignal off
# (its default is on, so False is written).
CONVERTER = [
    prop("Factor", double(0.75)),
    prop("Ripple", double(0.001)),
    prop("TransBW", double(0.2)),
    prop("ScaleFactor", double(2.0)),
    prop("AudioSignal", boolean(False)),
]


def main():
    cases = []
    for build in ("d", "s"):
        cases.append(("decimator_" + build, template_stream("TSignalDecimator", signal_props(build, DECIMATOR))))
        cases.append(("rate_converter_" + build,
                      template_stream("TSignalRateConverter", signal_props(build, CONVERTER))))
    data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests", "data", "dsp")
    path = os.path.normpath(os.path.join(data, "multirate", "multirate_stream.txt"))
    with open(path, "w") as f:
        f.write("# Made by tools/dsp/multirate/multirate_stream_reference.py; do not edit.\n")
        for name, data_bytes in cases:
            f.write("bytes %s %s\n" % (name, data_bytes.hex()))
    print("wrote %d cases to %s" % (len(cases), path))


if __name__ == "__main__":
    main()
