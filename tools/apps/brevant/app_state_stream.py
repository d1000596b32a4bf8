#!/usr/bin/env python3
"""Writes the golden stream of a fresh analyser application state
(tests/data/apps/brevant/app_state_fresh.bin), made with struct from the stream layouts:

  template stream: Int32 length and the class name, then the component body:
    "TPF0", class name and (empty) component name as short strings, the stored
    properties that differ from their defaults (name as a short string, then a tagged
    value), a 0 byte, a 0 byte;
  then the slot list (Int32 count, 968-byte records) and the selection list (Int32 0).

The state's folders are the fixed test folders the test makes (REPOSITORY, WORK).
Usage: app_state_stream.py [root]
"""
import os
import struct
import sys

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", ".."))
data = os.path.join(root, "tests", "data", "apps", "brevant")

REPOSITORY = "/tmp/wavemire_brevant_golden/peak/"
WORK = "/tmp/wavemire_brevant_golden/work/"

VA_INT8, VA_INT16, VA_INT32, VA_IDENT, VA_FALSE, VA_TRUE, VA_BINARY = 2, 3, 4, 7, 8, 9, 10
VA_UTF8, VA_DOUBLE = 20, 21


def short(text):
    b = text.encode("cp1252")
    return struct.pack("<B", len(b)) + b


def integer(v):
    if -128 <= v <= 127:
        return struct.pack("<Bb", VA_INT8, v)
    if -32768 <= v <= 32767:
        return struct.pack("<Bh", VA_INT16, v)
    return struct.pack("<Bi", VA_INT32, v)


def boolean(v):
    return struct.pack("<B", VA_TRUE if v else VA_FALSE)


def double(v):
    return struct.pack("<Bd", VA_DOUBLE, v)


def ident(name):
    return struct.pack("<B", VA_IDENT) + short(name)


def string(text):
    b = text.encode("utf-8")
    return struct.pack("<Bi", VA_UTF8, len(b)) + b


def prop(name, value):
    return short(name) + value


# TFileProcessingSettings: doubles at 0 and empty strings are left out; integers, Booleans
# and enumerations without a declared default are always written; Integration (default
# inOnce) is left out while it holds it.
SETTINGS = [
    ("ProcessingQuality", integer(0)),
    ("RateConversionFactor", double(0.1)),
    ("CenterFrequency", double(0.5)),
    ("Bandwidth", double(0.25)),
    ("FilterRipple", double(0.00001)),
    ("FilterTransBW", double(0.05)),
    ("FileFormat", ident("ffDat")),
    ("SourceFileFormat", boolean(True)),
    ("FilePrecision", ident("prDouble")),
    ("SourceFilePrecision", boolean(True)),
    ("ScaleFactor", double(1.0)),
    ("SelectionStart", integer(0)),
    ("SelectionStop", integer(-1)),
    ("ModulatorFactor", double(2.0)),
    ("ModulatorCenterFrequency", double(1.5)),
    ("GeneratorSamplingFrequency", double(44100.0)),
    ("GeneratorSampleCount", integer(1000000)),
    ("HeaderSamplingFrequency", double(44100.0)),
    ("HeaderChannelCount", integer(1)),
    ("HeaderPrecision", ident("prDouble")),
    ("HeaderComplex", boolean(True)),
    ("CrossCorrKernel", integer(0)),
    ("CrossCorrSelStart", integer(0)),
    ("CrossCorrSelStop", integer(0)),
    ("DestinationSlot", integer(0)),
    ("ProcessMode", ident("fpBatch")),
    ("RateConversionDstFSCustom", boolean(False)),
    ("NormalizationScale", boolean(False)),
]
STATE = [("FileProcessing." + n, v) for n, v in SETTINGS] + [
    ("SlotSelectionIndex", integer(-1)),
    ("FramesPerSecond", double(10.0)),
    ("PlaybackSpeed", double(1.0)),
    ("PlaybackFrequency", integer(44100)),
    ("Allow24bitPlayback", boolean(False)),
    # AmplifyToDynamicRange holds its declared default (True): left out.
    ("RepositoryPath", string(REPOSITORY)),
    ("WorkPath", string(WORK)),
    ("AggressiveThreading", boolean(False)),
    ("CpuCoreCount", integer(0)),
]


def component(class_name, props):
    body = b"TPF0" + short(class_name) + short("")
    body += b"".join(prop(n, v) for n, v in props)
    body += short("RixDataValues") + struct.pack("<Bi", VA_BINARY, 0)
    body += b"\x00\x00"
    name = class_name.encode("cp1252")
    return struct.pack("<i", len(name)) + name + body


def color_ref(r, g, b):
    return (b << 16) | (g << 8) | r


# The colours of slots 1 .. 17 (then black), as (red, green, blue).
SLOT_COLOURS = [(0, 0, 255), (0, 128, 0), (255, 0, 0), (255, 251, 240), (128, 0, 128), (0, 128, 128),
                (128, 128, 128), (192, 192, 192), (128, 128, 0), (0, 255, 0), (128, 0, 0), (255, 0, 255),
                (0, 255, 255), (192, 220, 192), (166, 202, 240), (160, 160, 164), (0, 0, 128)]


def slot(color):
    # A fresh slot: 2048 samples, 512 per frame, the whole file, fifty percent overlap.
    out = struct.pack("<256pii256piiiiiiiiddid388x", b"", 0, 0, b"", 2048, 512, 0, -1, 0, 3, 1000, 1024, 50.0, 1.0,
                      color, 0.0)
    assert len(out) == 968
    return out


def slots(count):
    out = struct.pack("<i", count)
    for i in range(count):
        out += slot(color_ref(*SLOT_COLOURS[i]) if i < len(SLOT_COLOURS) else 0)
    return out


FRESH = component("TLedrovaAppState", STATE) + slots(32) + struct.pack("<i", 0)

os.makedirs(data, exist_ok=True)
with open(os.path.join(data, "app_state_fresh.bin"), "wb") as f:
    f.write(FRESH)
