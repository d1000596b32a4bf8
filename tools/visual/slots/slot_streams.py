#!/usr/bin/env python3
"""Writes the golden slot streams (tests/data/visual/slots/) and the seeds of the slot-list
fuzz target (tests/fuzz/corpus/slot_list/), made with struct from the record layout alone.

The record: '<256pii256piiiiiiiiddid388x' (968 bytes, zero-filled short strings and
reserved bytes); a slot whose positions pass the Int32 range or whose path is longer than
255 bytes carries the extension in the reserved bytes: '8sqqqH354s' after the 580 bytes.
Colours are stored as 0x00BBGGRR.
Usage: slot_streams.py [root]
"""
import os
import struct
import sys

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", ".."))
data = os.path.join(root, "tests", "data", "visual", "slots")
corpus = os.path.join(root, "tests", "fuzz", "corpus", "slot_list")

RECORD = "<256pii256piiiiiiiiddid388x"
WIDE = "<256pii256piiiiiiiiddid8sqqqH354s"
INT32_MAX = 2**31 - 1
OM_CUSTOM_SAMPLES, OM_FIFTY_PERCENT = 1, 3


def color_ref(r, g, b):
    return (b << 16) | (g << 8) | r


def slot(name=b"", channel=0, record=0, path=b"", samples=2048, per_frame=512, start=0, stop=-1, position=0,
         method=OM_FIFTY_PERCENT, frames=1000, overlap_samples=1024, percent=50.0, scale=1.0, color=0, bw_start=0.0):
    wide = any(v != max(-2**31, min(INT32_MAX, v)) for v in (start, stop, position)) or len(path) > 255
    sat = [max(-2**31, min(INT32_MAX, v)) for v in (start, stop, position)]
    fields = [name, channel, record, path if len(path) <= 255 else b"", samples, per_frame, *sat, method, frames,
              overlap_samples, percent, scale, color, bw_start]
    if not wide:
        out = struct.pack(RECORD, *fields)
    else:
        long_path = path if len(path) > 255 else b""
        out = struct.pack(WIDE, *fields, b"SLOTEXT1", start, stop, position, len(long_path), long_path)
    assert len(out) == 968
    return out


def int_list(values):
    return struct.pack("<i%di" % len(values), len(values), *values)


def selection(name, values):
    text = name.encode("utf-16-le")
    return struct.pack("<i", len(text)) + text + int_list(values)


DEFAULT = slot()
FULL = slot(name="Mic \u00fc left".encode("cp1252"), channel=1, record=2, path="/data/Gr\u00fc\u00dfe/run 7.wav".encode(),
            samples=4096, per_frame=256, start=1000, stop=90000, position=1234, method=OM_CUSTOM_SAMPLES, frames=64,
            overlap_samples=300, percent=37.5, scale=0.125, color=color_ref(166, 202, 240), bw_start=12.5)
WIDE_SLOT = slot(name=b"wide", path=("/data/" + "long folder name/" * 17 + "take.wav").encode(), start=3000000000,
                 stop=5000000000, position=-4000000000, color=color_ref(0, 0, 128))
# Doubles that single precision cannot hold exactly.
PRECISE = slot(name=b"precise", percent=33.3, scale=0.1, bw_start=1e-3)
SLOT_LIST = struct.pack("<i", 3) + slot(color=color_ref(0, 0, 255)) + FULL + WIDE_SLOT
SELECTIONS = struct.pack("<i", 2) + selection("ab", [0, 5, 31]) + selection("", [])
# N = 3: the odd last byte of the name is dropped.
ODD_SELECTION = struct.pack("<i", 1) + struct.pack("<i", 3) + b"a\x00b" + int_list([7])

GOLDEN = {
    "slot_default.bin": DEFAULT,
    "slot_full.bin": FULL,
    "slot_wide.bin": WIDE_SLOT,
    "slot_precise.bin": PRECISE,
    "slot_list.bin": SLOT_LIST,
    "selection_list.bin": SELECTIONS,
    "selection_odd.bin": ODD_SELECTION,
}

# Seeds: the first byte picks the reader (0 slot list, 1 selection list, 2 one slot record,
# 3 integer list).
SEEDS = {
    "slot_list": b"\x00" + SLOT_LIST,
    "slot_list_empty": b"\x00" + struct.pack("<i", 0),
    "selection_list": b"\x01" + SELECTIONS,
    "selection_odd": b"\x01" + ODD_SELECTION,
    "slot_wide": b"\x02" + WIDE_SLOT,
    "slot_full": b"\x02" + FULL,
    "integer_list": b"\x03" + int_list([3, -1, 2**31 - 1]),
}


def write(folder, name, content):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(content)


for name, content in GOLDEN.items():
    write(data, name, content)
for name, content in SEEDS.items():
    write(corpus, name, content)
