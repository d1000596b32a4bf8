#!/usr/bin/python3
"""Golden files of the signal writer and the overview fixtures.

Every golden file is laid out here with struct from the format descriptions (little-endian
fields, values stored as numbers, CR LF text), independently of the C++ writer; the
writer's tests write the same signals and compare byte for byte. The golden WAVs are also
read back with scipy.io.wavfile and sox, so the layout is one other readers accept.

The overview fixtures are mono and stereo 16-bit WAVs; their expected overviews are the
numpy reduction (max, min) of x.reshape(-1, I) per channel, interleaved over the channels,
and of x.reshape(-1, I*I) for the second level, stored as text beside them.

Usage: writer_fixtures.py [root]   (needs numpy, scipy and sox)
"""
import os
import struct
import subprocess
import sys
import warnings

import numpy as np
from scipy.io import wavfile

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
OUT = os.path.join(ROOT, "tests", "data", "signalio")

DATE = b"14/12/2026"
AUTHOR = b"Unknown"

# TPrecision ordinals.
PR = dict(double=0, single=1, integer=2, cardinal=3, smallint=4, word=5, shortint=6, byte=7, mulaw=8, alaw=9, int24=10)


def path(name):
    """The writer's golden files go beside the writer tests, the overview fixtures beside the
    overview tests, and the stereo one, which the writer tests read as well, one folder up."""
    if name.startswith("w_"):
        return os.path.join(OUT, "writer", name)
    return os.path.join(OUT, name) if name == "ov_stereo.wav" else os.path.join(OUT, "browse", name)


def put(name, data):
    with open(path(name), "wb") as f:
        f.write(data)


def chunk(cid, body):
    return cid + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def wav(tag, channels, rate, bits, data):
    align = channels * bits // 8
    fmt = struct.pack("<HHIIHHH", tag, channels, rate, rate * align, align, bits, 0) + bytes(22)
    info = chunk(b"LIST", b"INFO" + chunk(b"ICRD", DATE) + chunk(b"ISFT", AUTHOR))
    body = b"WAVE" + chunk(b"fmt ", fmt) + chunk(b"data", data) + info
    return b"RIFF" + struct.pack("<I", len(body)) + body


def int24(values):
    return b"".join(struct.pack("<i", v)[:3] for v in values)


# name, tag, bits, channels, values, stored bytes
STEREO_FLOATS = [0.5, -0.25, 0.125, 3.0, -1.5, 1024.75]
WAVS = [
    ("w_u8_mono.wav", 1, 8, 1, [-128, -1, 0, 1, 127], lambda v: bytes(x + 128 for x in v)),
    ("w_s16_stereo.wav", 1, 16, 2, [-32768, 32767, 0, 1, -1, 1000], lambda v: struct.pack("<6h", *v)),
    ("w_s24_stereo.wav", 1, 24, 2, [-8388608, 8388607, 0, 1, -1, 100000], int24),
    ("w_s32_stereo.wav", 1, 32, 2, [-2147483648, 1073741824, 0, 1, -1, 123456], lambda v: struct.pack("<6i", *v)),
    ("w_f32_stereo.wav", 3, 32, 2, STEREO_FLOATS, lambda v: struct.pack("<6f", *v)),
    ("w_f64_stereo.wav", 3, 64, 2, STEREO_FLOATS, lambda v: struct.pack("<6d", *v)),
]


def check_wav(name, channels, rate, values, bits):
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        r, data = wavfile.read(path(name))
    assert r == rate, name
    data = np.asarray(data).reshape(-1)
    if bits == 8:
        data = data.astype(np.int64) - 128
    elif bits == 24:
        data = data.astype(np.int64) // 256  # scipy returns 24-bit left-justified in int32
    assert np.array_equal(data.astype(np.float64), np.array(values, dtype=np.float64)), name
    out = subprocess.run(["sox", "--i", path(name)], capture_output=True, text=True, check=True)
    assert "Channels       : %d" % channels in out.stdout, out.stdout
    assert "Sample Rate    : %d" % rate in out.stdout, out.stdout
    frames = subprocess.run(["sox", "--i", "-s", path(name)], capture_output=True, text=True, check=True)
    assert int(frames.stdout) == len(values) // channels, name


def make_wavs():
    for name, tag, bits, channels, values, pack in WAVS:
        put(name, wav(tag, channels, 8000, bits, pack(values)))
        check_wav(name, channels, 8000, values, bits)


# ---- record and text formats ----------------------------------------------------------

def block(k, n):
    """Block k of the streamed record files: integers in -100..99."""
    return [((i * 7 + k * 13) % 200) - 100 for i in range(n)]


def make_records():
    # .dat streamed in three blocks of 1000 (prSmallInt, mono, 1000 Hz): one record of 3000.
    values = block(0, 1000) + block(1, 1000) + block(2, 1000)
    head = struct.pack("<idiii", 3000, 1000.0, PR["smallint"], 0, 1)
    put("w_stream.dat", head + struct.pack("<%dh" % len(values), *values))
    # The record AppendRecord adds: prInteger, two channels, 50 Hz, 4 frames.
    second = [10, -20, 30, -40, 50, -60, 70, -80]
    put("w_append.dat", head + struct.pack("<%dh" % len(values), *values) +
        struct.pack("<idiii", 8, 50.0, PR["integer"], 0, 2) + struct.pack("<8i", *second))
    # .bin at 1000 Hz, 2500 values in blocks of 1000, 1000 and 500: count 2500, 2.5 s.
    b = [(i % 50) * 0.25 - 5 for i in range(2500)]
    put("w_stream.bin", struct.pack("<if", 2500, 2.5) + struct.pack("<2500f", *b))
    # .dbn at 10 Hz, two blocks of 5: count 10, 1 s.
    d = [0.5, -1.25, 3, 100, -0.125, 7, 0, 1, 2, 4]
    put("w_stream.dbn", struct.pack("<id", 10, 1.0) + struct.pack("<10d", *d))
    # .dbl: the same ten values, raw.
    put("w_values.dbl", struct.pack("<10d", *d))
    # .raw / .pcm: prSmallInt stereo at 8000 Hz with the .header side file.
    raw = [-32768, 32767, 0, 1, -1, 1000]
    put("w_values.raw", struct.pack("<6h", *raw))
    put("w_values.pcm", struct.pack("<6h", *raw))
    put("w_values.header", b"Sampling frequency = 8000\r\nNumber of channels = 2\r\nPrecision = 4\r\n"
        b"Complex = false\r\nBandwidth start = 0\r\n")


def make_texts():
    # .sfs by two blocks of three values at 4 Hz: count 6, duration 1.5 after closing.
    put("w_blocks.sfs", b"6\r\n1.5\r\n\r\n0.5\r\n-1.25\r\n3\r\n100\r\n-0.125\r\n7\r\n")
    # .sgl: two records, 4 values at 8 Hz and 2 values at 4 Hz (both 0.5 s).
    put("w_records.sgl", b"4\r\n0.5\r\n0.5;-1.25;3;100\r\n2\r\n0.5\r\n-0.125;7\r\n")
    # .asc at 4 Hz in two blocks of two: the time column continues.
    put("w_blocks.asc", b"0\t0.5\r\n0.25\t-1.25\r\n0.5\t3\r\n0.75\t100\r\n")
    # .txt: three stereo frames.
    put("w_frames.txt", b"0.5\t-1.25\r\n3\t100\r\n-0.125\t7\r\n")


# ---- overview fixtures -----------------------------------------------------------------

INCREMENT = 20


def overview(x, width):
    """(max, min) of every `width` samples per channel, interleaved over the channels."""
    frames, channels = x.shape
    used = frames // width * width
    r = x[:used].reshape(-1, width, channels)
    hi, lo = r.max(axis=1), r.min(axis=1)  # buckets x channels
    pairs = np.stack([hi, lo], axis=1)  # buckets x 2 x channels
    return pairs.reshape(-1)  # per bucket: the maxima of all channels, then their minima


def make_overviews():
    rng = np.random.default_rng(27)
    rows = []
    for name, channels, frames in (("ov_mono.wav", 1, 16000), ("ov_stereo.wav", 2, 12000)):
        # Never reaching 0: a signal offset upward shows a range wrongly pulled to 0.
        x = (rng.integers(100, 20000, size=(frames, channels))).astype(np.int16)
        wavfile.write(path(name), 8000, x if channels > 1 else x[:, 0])
        first = overview(x.astype(np.int64), INCREMENT)
        second = overview(x.astype(np.int64), INCREMENT * INCREMENT)
        rows.append("%s first %s" % (name, " ".join(str(v) for v in first)))
        rows.append("%s second %s" % (name, " ".join(str(v) for v in second)))
        rows.append("%s max %s" % (name, " ".join(str(v) for v in x.max(axis=0))))
        rows.append("%s min %s" % (name, " ".join(str(v) for v in x.min(axis=0))))
    # 8-bit: values -128..127 as the reader delivers them.
    x8 = np.array([-128, -100, -1, 0, 5, 127, -60, 40] * 100, dtype=np.int64).reshape(-1, 1)
    wavfile.write(path("ov_u8.wav"), 8000, (x8[:, 0] + 128).astype(np.uint8))
    rows.append("ov_u8.wav first %s" % " ".join(str(v) for v in overview(x8, INCREMENT)))
    with open(path("overviews.txt"), "w") as f:
        f.write("# file level values (from numpy; see tools/signalio/writer_fixtures.py)\n")
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    make_wavs()
    make_records()
    make_texts()
    make_overviews()
