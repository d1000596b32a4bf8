#!/usr/bin/python3
"""Writes the golden chart-handling block of the tests: two chart places holding the small
chart of the chart-stream tests (its block read from tests/data/visual/chart), three slots.

Layout: Int32 chart count, Int32 slot count, a row of slot-count bytes per chart (1 shown),
then the string-stream list: Int32 byte count of the names (code page 1252, each followed by
CR LF), then per line an Int32 size and the line's block."""
import os
import struct

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "visual")
with open(os.path.join(root, "chart", "small_chart_block.bin"), "rb") as f:
    chart_block = f.read()

names = ["Upper", "Lower"]
rows = [bytes([1, 0, 1]), bytes([0, 1, 1])]
text = b"".join(n.encode("cp1252") + b"\r\n" for n in names)
out = struct.pack("<ii", len(names), 3) + b"".join(rows)
out += struct.pack("<i", len(text)) + text
for _ in names:
    out += struct.pack("<i", len(chart_block)) + chart_block
with open(os.path.join(root, "common", "chart_handling_block.bin"), "wb") as f:
    f.write(out)
