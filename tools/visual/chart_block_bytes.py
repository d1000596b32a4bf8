"""The pieces of a chart block in the binary component format, shared by the scripts that
write golden chart blocks (tools/visual/chart/, tools/visual/series/): short strings,
tagged values and named properties, little-endian as the stream stores them."""
import struct

VA_NULL, VA_LIST, VA_INT8, VA_INT32, VA_IDENT, VA_FALSE, VA_TRUE = 0, 1, 2, 4, 7, 8, 9
VA_COLLECTION, VA_UTF8, VA_DOUBLE = 14, 20, 21
END = b"\x00"
FALSE = struct.pack("<B", VA_FALSE)
TRUE = struct.pack("<B", VA_TRUE)


def short(s):
    b = s.encode()
    return struct.pack("<B", len(b)) + b


def utf8(s):
    b = s.encode()
    return struct.pack("<Bi", VA_UTF8, len(b)) + b


def ident(s):
    return struct.pack("<B", VA_IDENT) + short(s)


def prop(name, value):
    return short(name) + value


def double(v):
    return struct.pack("<Bd", VA_DOUBLE, v)


def int32(v):
    return struct.pack("<Bi", VA_INT32, v)


def int8(v):
    return struct.pack("<Bb", VA_INT8, v)


def colour(argb):
    """A colour (0xAARRGGBB) as the signed 32-bit integer the stream holds."""
    return int32(struct.unpack("<i", struct.pack("<I", argb))[0])


def block(chart_class, chart_properties, children, flag=0):
    """A chart block: the flag byte, the chart's own properties, then each child (class
    name, name and properties) with its empty child list, and the list's end."""
    out = struct.pack("<B", flag) + b"TPF0" + short(chart_class) + short("") + chart_properties + END
    for cls, name, properties in children:
        out += short(cls) + short(name) + properties + END + END
    return out + END
