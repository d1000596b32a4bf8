#!/usr/bin/python3
"""Golden byte strings of the component streams, for tests/dsp/components/.

Writes tests/data/dsp/components/component_stream_golden.txt. Run with Debian's interpreter:
    /usr/bin/python3 tools/dsp/components/component_stream_reference.py

Every stream is assembled here from the layout alone, with struct.pack:
  - the template stream: a signed 32-bit little-endian class-name length, the name in
    code page 1252, then the body: "TPF0", class name and (empty) component name as
    short strings, the properties (short-string name, tag byte, value), a 0 ending them
    and a 0 ending the child components;
  - tags: vaList 1, vaInt8/16/32 2/3/4, vaExtended 5, vaString 6, vaIdent 7,
    vaFalse/True 8/9, vaBinary 10, vaSet 11, vaLString 12, vaNil 13, vaCollection 14,
    vaUTF8String 20, vaDouble 21;
  - a vector's "DataValues" block holds the vector's own stream (11 single-precision
    header values, the caption, the values), which differs between the double build
    "d" and the single build "s" (sample size and stored precision);
  - the named-block list: text length, names each followed by CR LF, then per block a
    4-byte size and the bytes; the template set: owner class name, selected index, list.

File format (one case a line):
  bytes <name> <hex>
"""

import math
import os
import struct

VA = dict(vaNull=0, vaList=1, vaInt8=2, vaInt16=3, vaInt32=4, vaExtended=5, vaString=6, vaIdent=7,
          vaFalse=8, vaTrue=9, vaBinary=10, vaSet=11, vaLString=12, vaNil=13, vaCollection=14,
          vaUTF8String=20, vaDouble=21)
SAMPLE_BYTES = {"d": 8, "s": 4}
PRECISION = {"d": 0, "s": 1}  # prDouble, prSingle: the build's own sample format
VERSION = 510
IDENT = 64019


def ss(text):
    data = text.encode("ascii")
    assert len(data) <= 255
    return struct.pack("<B", len(data)) + data


def ansi(text):
    data = text.encode("cp1252")
    return struct.pack("<i", len(data)) + data


def tag(name):
    return struct.pack("<B", VA[name])


def integer(v):
    if -128 <= v <= 127:
        return tag("vaInt8") + struct.pack("<b", v)
    if -32768 <= v <= 32767:
        return tag("vaInt16") + struct.pack("<h", v)
    return tag("vaInt32") + struct.pack("<i", v)


def extended(v):
    """The 10-byte extended layout of a finite, normal double."""
    sign = 0x8000 if math.copysign(1.0, v) < 0 else 0
    if v == 0:
        return tag("vaExtended") + struct.pack("<QH", 0, sign)
    m, e = math.frexp(abs(v))
    mantissa = int(m * 2 ** 64)
    assert mantissa == m * 2 ** 64
    return tag("vaExtended") + struct.pack("<QH", mantissa, (e - 1 + 16383) | sign)


def utf8(text):
    data = text.encode("utf-8")
    return tag("vaUTF8String") + struct.pack("<i", len(data)) + data


def binary(data):
    return tag("vaBinary") + struct.pack("<i", len(data)) + data


def prop(name, value):
    return ss(name) + value


def vector_stream(build, values):
    header = [0.0, float(len(values)), 0.0, 1.0, float(PRECISION[build]), float(VERSION),
              float(SAMPLE_BYTES[build]), 0.0, float(IDENT), 0.0, 0.0]
    fmt = "<%d%s" % (len(values), "d" if build == "d" else "f")
    return struct.pack("<11f", *header) + struct.pack("<i", 0) + struct.pack(fmt, *values)


def vector_props(name, build, values):
    """A vector held by a component: its published values (none declares a default, so
    they are written whatever they hold; an empty caption is left out), then its values
    block."""
    return [
        prop(name + ".Length", integer(len(values))),
        prop(name + ".ConditionCheck", tag("vaTrue")),
        prop(name + ".Tag", integer(0)),
        prop(name + ".DataValues", binary(vector_stream(build, values))),
    ]


def body(class_name, props):
    return b"TPF0" + ss(class_name) + ss("") + b"".join(props) + b"\x00" + b"\x00"


def template_stream(class_name, props):
    return ansi(class_name) + body(class_name, props)


# The test component of tests/dsp/components/component_test_classes.h with every
# property away from its default.
VECTOR = [1.5, -2.0, 0.25]


def full_component_props(with_data, build="d"):
    props = [
        prop("Small", integer(100)),
        prop("Medium", integer(1000)),
        prop("Large", integer(100000)),
        prop("Active", tag("vaFalse")),
        prop("Visible", tag("vaTrue")),
        prop("Window", tag("vaIdent") + ss("twHamming")),
        prop("Options", tag("vaSet") + ss("opMean") + ss("opLog") + ss("")),
        prop("Gain", tag("vaDouble") + struct.pack("<d", 2.5)),
        prop("Precise", extended(-1.25)),
        prop("Title", utf8("R\u00e9sum\u00e9")),
        prop("Stats.Averaging", integer(8)),
    ]
    if with_data:
        props += vector_props("Data", build, VECTOR)
    items = (tag("vaList") + prop("Value", integer(3)) + prop("Label", utf8("first")) + b"\x00" +
             tag("vaList") + prop("Value", integer(-300)) + b"\x00")
    props += [
        prop("Source", tag("vaIdent") + ss("Peer")),
        prop("Items", tag("vaCollection") + items + b"\x00"),
        prop("RixDataValues", binary(b"")),
    ]
    return props


def legacy_component_props():
    """Values in the tags the writer never uses: code-page strings, nil, a double read as
    an integer-valued float, an item order."""
    items = tag("vaCollection") + integer(0) + tag("vaList") + prop("Label", tag("vaString") + ss("x")) + b"\x00" + b"\x00"
    return [
        prop("Title", tag("vaLString") + struct.pack("<i", 5) + "caf\u00e9!".encode("cp1252")),
        prop("Stats.Averaging", integer(-5)),
        prop("Gain", integer(7)),
        prop("Precise", tag("vaDouble") + struct.pack("<d", 0.125)),
        prop("Source", tag("vaNil")),
        prop("Items", items),
        prop("Window", tag("vaIdent") + ss("TWHANNING")),
        prop("RixDataValues", binary(b"")),
    ]


def string_stream_list(names, blocks):
    text = b"".join(n.encode("cp1252") + b"\r\n" for n in names)
    out = struct.pack("<i", len(text)) + text
    for b in blocks:
        out += struct.pack("<i", len(b)) + b
    return out


def int_list(values):
    """A block of the test working list: a count and 32-bit integers."""
    return struct.pack("<i%di" % len(values), len(values), *values)


def main():
    cases = []
    for build in ("d", "s"):
        cases.append(("component_full_" + build,
                      template_stream("TTestComponent", full_component_props(True, build))))
    cases.append(("component_template", template_stream("TTestComponent", full_component_props(False))))
    cases.append(("component_defaults_template",
                  template_stream("TTestComponent", [prop("RixDataValues", binary(b""))])))
    cases.append(("component_legacy_tags", template_stream("TTestComponent", legacy_component_props())))
    # Two one-letter names, blocks of 3 and 0 bytes: 4 + 6 + (4 + 3) + (4 + 0) = 21 bytes.
    ssl = string_stream_list(["A", "B"], [b"xyz", b""])
    assert len(ssl) == 21
    cases.append(("string_stream_list", ssl))
    cases.append(("stream_templates",
                  ansi("TTemplateHolder") + struct.pack("<i", 1) +
                  string_stream_list(["low", "high"], [int_list([1, 2]), int_list([7, 8, 9])])))
    # A template set inside a component stream: the names as a list of strings, the
    # blocks as one binary property, then the index.
    blocks = int_list([1, 2]) + int_list([7, 8, 9])
    blocks_data = struct.pack("<i", 12) + int_list([1, 2]) + struct.pack("<i", 16) + int_list([7, 8, 9])
    assert len(blocks) == 28
    cases.append(("template_holder",
                  template_stream("TTemplateHolder", [
                      prop("Bands.Templates.Strings", tag("vaList") + utf8("low") + utf8("high") + b"\x00"),
                      prop("Bands.Templates.StreamBinaryData", binary(blocks_data)),
                      prop("Bands.TemplateIndex", integer(1)),
                      prop("RixDataValues", binary(b"")),
                  ])))

    data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests", "data")
    path = os.path.normpath(os.path.join(data, "dsp", "components", "component_stream_golden.txt"))
    with open(path, "w") as f:
        f.write("# Made by tools/dsp/components/component_stream_reference.py; do not edit.\n")
        for name, data_bytes in cases:
            f.write("bytes %s %s\n" % (name, data_bytes.hex()))
    print("wrote %d cases to %s" % (len(cases), path))


if __name__ == "__main__":
    main()
