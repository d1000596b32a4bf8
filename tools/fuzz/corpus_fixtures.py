#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets (tests/fuzz/corpus/<target>/).

Each seed is a valid input or an input that once exposed a fault; the bytes are made
here with struct from the stream format, independently of the library. The first byte
of most inputs selects the target's variant (object kind, byte order, separator).
Usage: corpus_fixtures.py [root]
"""
import os
import re
import struct
import sys

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
corpus = os.path.join(os.path.abspath(root), "tests", "fuzz", "corpus")

PR_DOUBLE, PR_SINGLE, PR_INTEGER, PR_SMALLINT, PR_BYTE = 0, 1, 2, 4, 7


def floats(values, big=False):
    return struct.pack((">" if big else "<") + "%df" % len(values), *values)


def caption(text):
    raw = text.encode("cp1252")
    return struct.pack("<i", len(raw)) + raw


def vec_stream(values, complex_=False, precision=PR_SINGLE, version=510, tag=0, cap="", big=False, length=None):
    n = len(values) // (2 if complex_ else 1) if length is None else length
    header = [1.0 if complex_ else 0.0, n, 0, 1, precision, version, 8, tag, 64019 if version > 104 else 0, 0, 0]
    out = floats(header, big)
    if version > 104:
        out += caption(cap)
    fmt = {PR_SINGLE: "f", PR_DOUBLE: "d", PR_INTEGER: "i", PR_SMALLINT: "h", PR_BYTE: "B"}[precision]
    out += struct.pack((">" if big else "<") + fmt * len(values), *values)
    return out


def rix_stream(rows, cols, values, complex_=False, precision=PR_SINGLE, tag=0, cap=""):
    header = [0.0] * 26
    header[0], header[1], header[2] = (1.0 if complex_ else 0.0), rows, cols
    header[6], header[9], header[15], header[16], header[17], header[18] = 2, precision, 8, 510, tag, 64019
    fmt = {PR_SINGLE: "f", PR_DOUBLE: "d"}[precision]
    return floats(header) + caption(cap) + struct.pack("<" + fmt * len(values), *values)


def vecint_stream(values, precision=PR_INTEGER, big=False):
    header = [0, len(values), 0, 1, precision, 510, 0, 3, 64019, 0, 0]
    fmt = {PR_INTEGER: "i", PR_SMALLINT: "h", PR_BYTE: "B"}[precision]
    return floats(header, big) + caption("iv") + struct.pack((">" if big else "<") + fmt * len(values), *values)


def write(target, name, data):
    folder = os.path.join(corpus, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("latin-1"))


# Vector streams (first byte: variant 0 real, 1 complex, 2 window of 4 reals, +4 big-endian).
write("vec_stream", "real_single", b"\x00" + vec_stream([1, 2, 3], tag=5, cap="ab"))
write("vec_stream", "complex_double_big", b"\x05" + vec_stream([1, -1, 2, -2], True, PR_DOUBLE, big=True))
write("vec_stream", "legacy_v103", b"\x00" + vec_stream([1, 2, 3, 0, 0], version=103, length=3))
write("vec_stream", "small_int", b"\x01" + vec_stream([7, -8], precision=PR_SMALLINT, cap="\xe9"))
# Once failed: a window of 4 reals took Complex from a stream of 3 complex values before
# refusing its length.
write("vec_stream", "window_complex3", b"\x02" + vec_stream([1, 2, 3, 4, 5, 6], True))
write("vec_stream", "length_beyond_header", b"\x00" + vec_stream([0] * 4, precision=PR_BYTE, length=16777218))

# Matrix streams (first byte: bit 0 big-endian, bit 1 complex before).
write("rix_stream", "real_2x3", b"\x00" + rix_stream(2, 3, [1, 2, 3, 4, 5, 6], cap="M"))
write("rix_stream", "complex_1x2_double", b"\x02" + rix_stream(1, 2, [1, 2, 3, 4], True, PR_DOUBLE))
# Once failed: 0 rows and 2147483520 columns were accepted.
write("rix_stream", "zero_rows_huge_cols", b"\x00" + rix_stream(0, 2147483520.0, []))

# Integer vector streams (first byte: bit 0 big-endian, then the width).
write("vecint_stream", "integer", b"\x00" + vecint_stream([1, -2, 70000]))
write("vecint_stream", "smallint_big", b"\x03" + vecint_stream([300, -300], PR_SMALLINT, big=True))
write("vecint_stream", "byte_into_int8", b"\x04" + vecint_stream([0, 255, 7], PR_BYTE))

# Vector lists (first byte: bit 0 windows on the rows of a 2 x 2 matrix).
three = [vec_stream([1, 2]), vec_stream([3, 4, 5]), vec_stream([6])]
write("veclist_stream", "three", b"\x00" + struct.pack("<i", 3) + b"".join(three))
# Once failed: the third vector's identifier is wrong; the first two had been replaced.
damaged = bytearray(three[2])
damaged[32:36] = struct.pack("<f", 64018)
write("veclist_stream", "third_refused", b"\x00" + struct.pack("<i", 3) + three[0] + three[1] + bytes(damaged))
write("veclist_stream", "windows_other_length", b"\x01" + struct.pack("<i", 3) + b"".join(three))

# Number text (first byte: bit 0 comma separator, then the delimiter of the reader).
numbers = {
    # Once failed: the library's own texts of the largest doubles did not read back.
    "largest": "1.79769313486232E308", "largest_p1": "2E308", "largest_exact": "1.7976931348623157e308",
    # Once failed: the names of infinity were read as imaginary units.
    "inf": "inf", "minus_inf": "-inf", "infinity": "Infinity", "inf_complex": "inf+2i",
    "complex": "3+2i", "comma": "1,5", "nan": "nan", "subnormal": "4.9E-324", "list": "1;;2;3+i",
}
for name, text in numbers.items():
    write("number_text", name, "\x00" + text)
write("number_text", "comma_separator", "\x01" + "-1,5e-3-2,5i")

for name, text in {"plain": "123", "lowest": " -2147483648", "beyond": "2147483648", "plus": "+7",
                   "blank": "", "fraction": "1.5"}.items():
    write("integer_text", name, text)
# Once failed: leading tabs were skipped like spaces (the real numbers skip only spaces).
write("integer_text", "leading_tabs", "    " + "\t" * 12 + "10")

# Vector text (bytes: variant, Index, ListIndex, Len + 1; then the lines).
write("vec_text", "whole_complex", b"\x08\x00\x00\x00" + b"1\r\n2+3i\r\n1.7976931348623157e308\r\n")
write("vec_text", "range_window", b"\x02\x00\x00\x03" + b"1\r\n2\r\n")
# Once failed: the integer lines changed the vector before the refused line.
write("vec_text", "int_refused_line", b"\x08\x00\x00\x00" + b"7\r\n1.5\r\n9")

# Matrix text (bytes: delimiter and variant, ListIndex, ListLen, Row, Col; then the text).
write("rix_text", "rows", b"\x10\x00\x00\x00\x00" + b"1,2,3\r\n4,5,6\r\n")
write("rix_text", "refused_line", b"\x11\x00\x00\x00\x00" + b"1;2\r\n3;x")
# Once failed: a text of delimiters and line breaks needed several times the result's memory.
write("rix_text", "blank_lines", b"\x10\x00\x00\x00\x00" + b"," * 600 + b"\n" * 600)
write("rix_text", "block", b"\x08\x00\x02\x00\x00" + b"1,2\r\n3,4i\r\n")

for name, data in {"singles": b"\x01" + floats([1.5, -2, float("nan"), float("inf")]),
                   "int24_big": b"\x1a" + bytes([0x80, 0, 1, 0x7f, 0xff, 0xff]),
                   "doubles": b"\x00" + struct.pack("<2d", 1e308, -5e-324),
                   "ansi": b"\x07" + caption("caf\xe9 \u20ac")}.items():
    write("sample_conversions", name, data)

write("codepage", "utf8", "h\u00e9llo \u20ac".encode("utf-8"))
write("codepage", "high_bytes", bytes(range(0x80, 0x100)))

# Signal files (first byte: the format, 0 .dat .. 10 .txt, +0x80 a side file from the next
# four bytes for the headerless formats), seeded with the signal-file fixtures.
fixtures = os.path.join(os.path.abspath(root), "tests", "data", "signalio", "reader")
formats = [".dat", ".sgl", ".bin", ".wav", ".sfs", ".asc", ".dbn", ".dbl", ".raw", ".pcm", ".txt"]
for name in ["two_records.dat", "records.sgl", "one_record.bin", "ours_68.wav", "chunks.wav", "ext_float.wav",
             "ima_mono.wav", "gsm_mono.wav", "ms_stereo.wav", "signal.sfs", "signal.asc", "two_records.dbn",
             "matrix.txt"]:
    with open(os.path.join(fixtures, name), "rb") as f:
        data = f.read()
    write("signal_read", name.replace(".", "_"), bytes([formats.index(os.path.splitext(name)[1])]) + data)
write("signal_read", "raw_header", bytes([0x80 | 8, 100, 1, 4, 1]) + struct.pack("<8h", *range(8)))
write("signal_read", "dbl_header", bytes([0x80 | 7, 0, 2, 0, 0]) + struct.pack("<4d", 1, 2, 3, 4))

# Expression texts: the seeds of the expression target's own mutation driver, read from
# its source so that both runs start from the same texts.
def c_strings(block):
    out = []
    for literal in re.findall(r'"((?:[^"\\]|\\.)*)"', block):
        text, k = "", 0
        while k < len(literal):
            ch = literal[k]
            if ch != "\\":
                text, k = text + ch, k + 1
            elif literal[k + 1] in "01234567":
                digits = re.match(r"[0-7]{1,3}", literal[k + 1:]).group()
                text, k = text + chr(int(digits, 8)), k + 1 + len(digits)
            else:
                text, k = text + {"n": "\n", "t": "\t", "r": "\r"}.get(literal[k + 1], literal[k + 1]), k + 2
        out.append(text)
    return out


# Section files of the recorder: a count, then per section two doubles, a name length and
# the name in code page 1252.
def section_file(sections, count=None):
    out = struct.pack("<i", len(sections) if count is None else count)
    for start, stop, name in sections:
        out += struct.pack("<ddi", start, stop, len(name)) + name
    return out


write("section_file", "two", section_file([(1000.0, 2000.0, b"/d/Signal_0.wav"), (3600123.4, 3605123.4, b"/d/Caf\xe9_1.wav")]))
write("section_file", "empty", section_file([]))
write("section_file", "count_beyond_bytes", section_file([(0.0, 1.0, b"a")], count=2))
write("section_file", "unassigned_bytes", section_file([(0.0, 1.0, bytes([0x81, 0x8d, 0x8f, 0x90, 0x9d]))]))


# Chart-handling blocks: the first byte picks the handler's place count (1 + byte % 3); then
# Int32 chart count, Int32 slot count, a row of slot-count bytes per chart, and the
# string-stream list (Int32 byte count of the names, each ending CR LF, then per line an
# Int32 size and its bytes; the places hold no charts, so the blocks are only carried).
def chart_handling(places, rows, names, blocks, charts=None, slots=None):
    out = bytes([places - 1])
    out += struct.pack("<ii", len(rows) if charts is None else charts, len(rows[0]) if rows and slots is None else (slots or 0))
    for row in rows:
        out += bytes(row)
    text = b"".join(n + b"\r\n" for n in names)
    out += struct.pack("<i", len(text)) + text
    for block in blocks:
        out += struct.pack("<i", len(block)) + block
    return out


write("chart_handling", "two_places", chart_handling(2, [[1, 0, 1], [0, 1, 1]], [b"Upper", b"Lower"], [b"\0TPF0", b""]))
write("chart_handling", "more_places_in_block", chart_handling(1, [[1], [0], [1]], [b"", b"", b""], [b"", b"", b""]))
write("chart_handling", "no_slots", chart_handling(3, [[], [], []], [b"a", b"b", b"c"], [b"x", b"y", b"z"], slots=0))
write("chart_handling", "counts_beyond_bytes", chart_handling(2, [[1, 1]], [b"a"], [b""], charts=1000, slots=1000))


with open(os.path.join(os.path.abspath(root), "tests", "fuzz", "fuzz_expression.cpp")) as f:
    source = f.read()
block = re.search(r"std::vector<std::string> seeds = \{(.*?)\n    \};", source, re.S).group(1)
block = "\n".join(line for line in block.split("\n") if not line.strip().startswith("//"))
for k, text in enumerate(c_strings(block)):
    write("expression", "seed_%02d" % k, text)
