#!/usr/bin/python3
"""Golden bytes of the recorder's own files, for tests/apps/tallowin/.

Writes tests/data/apps/tallowin/recorder_files_golden.txt. Run with Debian's interpreter:
    /usr/bin/python3 tools/apps/recorder_files_reference.py

Every stream is assembled here from the layout alone, with struct.pack:
  - the configuration file's first three blocks: Int32 556, the slot list (Int32 count,
    then 968-byte records; a new state has none), then the state's template stream
    (Int32 class-name length, the name, "TPF0", class name and empty component name as
    short strings, every stored property that differs from its declared default, the
    binary "RixDataValues", a 0 ending the properties and a 0 ending the children).
    Integer, Boolean and enumeration properties without a declared default are always
    written; ExclusiveHW (False), FilterAtt (120), RecordingDevice (-1), ZoomSpectrumAtt
    (120) and ChannelCount (2) are left out at those values, floating-point properties
    at 0 and strings when empty. Single-precision settings are written as doubles.
  - the section file: Int32 count, then per section Start and Stop (IEEE doubles, ms),
    Int32 name length and the name in code page 1252.

File format (one case a line):
  bytes <name> <hex>
"""

import os
import struct
import sys

# The component stream's pieces, built from its layout by the component tables' script.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dsp", "components"))
from component_stream_reference import binary, integer, prop, ss, tag, template_stream, utf8  # noqa: E402

# The folders the test gives the state before saving (the real ones depend on the home).
TEMPORARY_DIR = "/scratch/Work/"
STORAGE_DIR = "/scratch/Documents/"


def boolean(v):
    return tag("vaTrue" if v else "vaFalse")


def double(v):
    return tag("vaDouble") + struct.pack("<d", v)


def single(v):
    """A single-precision setting: its float value, written as a double."""
    return double(struct.unpack("<f", struct.pack("<f", v))[0])


def ident(name):
    return tag("vaIdent") + ss(name)


def default_state_props():
    props = [
        ("StoreRawSignal", boolean(True)),
        ("StoreEnvelope", boolean(True)),
        ("StoreEnergy", boolean(True)),
        ("RawBufferLength", integer(4000)),
        ("EnvelopeBufferLength", integer(2000)),
        ("EnergyBufferLength", integer(2000)),
        ("RawSpectrogramCount", integer(1024)),
        ("EnvelopeSpectrogramCount", integer(512)),
        ("EnergySpectrogramCount", integer(512)),
        ("RawSpectrogramStep", single(15)),
        ("EnvelopeSpectrogramStep", single(500)),
        ("EnergySpectrogramStep", single(500)),
        ("SpectrogramWindowType", ident("wtHanning")),
        ("SpectrogramWindowLength", integer(1024)),
        ("SamplingFrequency", single(48000)),
        ("SamplingFrequencyHW", single(48000)),
        ("Dynamics", ident("prSingle")),
        ("DynamicsHW", ident("asp32f")),
        ("DisplayUpdateFreq", single(10)),
        ("LoopbackHW", boolean(False)),
        ("WaterfallSliceCount", integer(8)),
        ("WaterfallSliceFrequency", single(0.5)),
        ("SpectrogramScreenUpdateFrequency", single(1)),
        ("SpectrogramSliceCount", integer(100)),
        ("SpectrogramSliceFrequency", single(20)),
        ("ZoomSpectrumEnabled", boolean(True)),
        ("ZoomSpectrumStop", single(4000)),
        ("ZoomSpectrumResolution", single(1)),
        ("ZoomSpectrumExtResolution", boolean(False)),
        ("TemporaryDir", utf8(TEMPORARY_DIR)),
        ("StorageDir", utf8(STORAGE_DIR)),
        ("RecordingTimer", boolean(False)),
        ("RecordingTimerStart", double(13.0 / 24)),
        ("RecordingTimerStop", double(14.0 / 24)),
        ("FirstTime", boolean(True)),
    ]
    return [prop(name, value) for name, value in props] + [prop("RixDataValues", binary(b""))]


def section_file(sections):
    out = struct.pack("<i", len(sections))
    for start, stop, name in sections:
        data = name.encode("cp1252")
        out += struct.pack("<ddi", start, stop, len(data)) + data
    return out


def main():
    cases = [
        ("sav_version", struct.pack("<i", 556)),
        ("sav_default_blocks", struct.pack("<i", 0) + template_stream("TRecorderAppState", default_state_props())),
        # A later time than single precision can place to the sample, and a name with a
        # character of the code page's upper half.
        ("section_two", section_file([(1000.0, 2000.0, "/scratch/Documents/Signal_0.wav"),
                                      (3600123.4, 3605123.4, "/scratch/Documents/Caf\u00e9_1.wav")])),
    ]
    data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data", "apps", "tallowin")
    path = os.path.normpath(os.path.join(data, "recorder_files_golden.txt"))
    with open(path, "w") as f:
        f.write("# Made by tools/apps/recorder_files_reference.py; do not edit.\n")
        for name, data_bytes in cases:
            f.write("bytes %s %s\n" % (name, data_bytes.hex()))
    print("wrote %d cases to %s" % (len(cases), path))


if __name__ == "__main__":
    main()
