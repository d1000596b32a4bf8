#!/usr/bin/env python3
"""Writes the signal-file fixtures of tests/signalio and the values they must read as.

Binary and text layouts are made here with struct and plain text; WAV files with
scipy.io.wavfile.write (uint8, int16, int32, float32, float64), the wave module (24-bit),
struct (our own 68-byte layout and odd chunk orders), sox (extensible 24-bit with three
channels, and the compressed codecs) and sndfile-convert (extensible float). The expected
values come from independent readers: scipy.io.wavfile.read (8-bit = scipy - 128, 24-bit =
scipy // 256, the rest equal) and sox's own decoders for compressed data (stored beside
each fixture as raw 16-bit little-endian values, "<name>.s16").

Output: tests/data/signalio/reader/<fixtures> and tests/data/signalio/reader/expected.txt, one line per
fixture: "<file> <channels> <sampling frequency> <precision> <values ...>" (complex values
as real and imaginary pairs).
Usage: reader_fixtures.py [root]   (needs numpy, scipy, sox and sndfile-convert)
"""
import os
import struct
import subprocess
import sys
import tempfile
import wave

import numpy as np
from scipy.io import wavfile

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "..")
out = os.path.join(os.path.abspath(root), "tests", "data", "signalio", "reader")
os.makedirs(out, exist_ok=True)

PR = {"double": 0, "single": 1, "integer": 2, "cardinal": 3, "smallint": 4, "word": 5, "shortint": 6, "byte": 7,
      "int24": 10}
expected = []


def path(name):
    return os.path.join(out, name)


def put(name, data):
    with open(path(name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("latin-1"))


def expect(name, channels, fs, precision, values, complex_=False):
    flat = []
    for v in values:
        if complex_:
            flat += [repr(float(np.real(v))), repr(float(np.imag(v)))]
        else:
            flat.append(repr(float(v)))
    expected.append("%s %d %s %d %d %s" % (name, channels, repr(float(fs)), precision, 1 if complex_ else 0,
                                           " ".join(flat)))


# ---- .dat: two records of different precision and channel count ------------------------
rec0 = [100, -200, 300, -400, 500, -600, 700, -800]  # 2 channels, 4 frames, int16
rec1 = [0.5 + 1j, -1.5 + 2j, 3 - 3j]  # 1 channel, complex, float64
dat = struct.pack("<idiii", len(rec0), 1000.0, PR["smallint"], 0, 2) + struct.pack("<8h", *rec0)
dat += struct.pack("<idiii", len(rec1), 250.5, PR["double"], 1, 1)
for z in rec1:
    dat += struct.pack("<dd", z.real, z.imag)
put("two_records.dat", dat)
expect("two_records.dat#0", 2, 1000.0, PR["smallint"], rec0)
expect("two_records.dat#1", 1, 250.5, PR["double"], rec1, True)
put("empty.dat", b"")

# ---- .bin and .dbn: one record each, and two for stepping ---------------------------------
binv = [0.25, -1.5, 2.0, 3.75, -4.5]
put("one_record.bin", struct.pack("<if", len(binv), 0.005) + struct.pack("<5f", *binv))
expect("one_record.bin", 1, len(binv) / float(np.float32(0.005)), PR["single"], binv)  # float32 duration
dbnv = [1.125, -2.25, 3.5, 1e-300]
dbn2 = [7.0, 8.0]
put("two_records.dbn", struct.pack("<id", len(dbnv), 0.5) + struct.pack("<4d", *dbnv) +
    struct.pack("<id", len(dbn2), 0.25) + struct.pack("<2d", *dbn2))
expect("two_records.dbn#0", 1, 8.0, PR["double"], dbnv)
expect("two_records.dbn#1", 1, 8.0, PR["double"], dbn2)


# ---- raw formats with their .header side file -------------------------------------------
def header(fs, channels, precision, complex_text, bandwidth=None):
    lines = ["Sampling frequency = %s" % fs, "Number of channels = %d" % channels, "Precision = %d" % precision,
             "Complex = %s" % complex_text]
    if bandwidth is not None:
        lines.append("Bandwidth start = %s" % bandwidth)
    return "\r\n".join(lines) + "\r\n"


rawv = [(1 + 2j), (-3 - 4j), (5 + 0j), (-32768 + 32767j)]  # 2 channels, 2 frames, complex int16
put("values.raw", b"".join(struct.pack("<hh", int(z.real), int(z.imag)) for z in rawv))
put("values.header", header("8000", 2, PR["smallint"], "TRUE ", bandwidth="100"))
expect("values.raw", 2, 8000.0, PR["smallint"], rawv, True)
pcmv = [2147483647, -2147483648, 0, 123456]
put("values.pcm", struct.pack("<4i", *pcmv))
dblv = [0.1, -0.2, 0.3, 1e10, -7.5, 2.5]
put("values.dbl", struct.pack("<6d", *dblv))
# values.pcm and values.dbl share one side file name each: "values.header" is taken by
# values.raw, so they live under other base names.
os.rename(path("values.pcm"), path("ints.pcm"))
put("ints.header", header("44100", 1, PR["integer"], "0"))
expect("ints.pcm", 1, 44100.0, PR["integer"], pcmv)
os.rename(path("values.dbl"), path("pairs.dbl"))
put("pairs.header", header("0", 2, PR["smallint"], "false"))  # rate 0 reads as 1 Hz; .dbl is always float64
expect("pairs.dbl", 2, 1.0, PR["double"], dblv)
put("noheader.raw", struct.pack("<3d", 1.0, 2.0, 3.0))

# ---- text formats -----------------------------------------------------------------------
put("signal.sfs", "6\r\n0.006\r\n\r\n1.5\r\n-2\r\n3e2\r\nNAN\r\n4,25\r\n-INF\r\n")
expect("signal.sfs", 1, 6 / 0.006, PR["double"], [1.5, -2, 300, float("nan"), 4.25, float("-inf")])
# Two records as the writer stores them, each followed by an empty line.
put("records.sgl", "3\r\n0.3\r\n1;2;3\r\n\r\n2\r\n0.5\r\n-1,5;2.5e1\r\n\r\n")
expect("records.sgl#0", 1, 10.0, PR["double"], [1, 2, 3])
expect("records.sgl#1", 1, 4.0, PR["double"], [-1.5, 25])
put("signal.asc", "Sx\tAmplt\r\n0\t1.5\r\n0.01\t-2\r\n0.02\t3,5\r\n0.03\t4\r\n")
expect("signal.asc", 1, 100.0, PR["double"], [1.5, -2, 3.5, 4])
put("blank.asc", "0 1.5\r\n0.01  -2\r\n0.02 3.5\r\n0.03 4\r\n")
expect("blank.asc", 1, 100.0, PR["double"], [1.5, -2, 3.5, 4])
put("matrix.txt", "\tcolumn data\r\n1,5\t2,5\tword\r\n3\t4\r\n\t\r\n-5\t6.25\r\n")
put("matrix.header", header("500", 7, PR["single"], "false"))  # the columns override the channel count
expect("matrix.txt", 2, 500.0, PR["double"], [1.5, 2.5, 3, 4, -5, 6.25])

# ---- WAV --------------------------------------------------------------------------------
frames = 1000
k = np.arange(frames)


def tone(scale, channels, n=frames):
    t = np.arange(n)
    cols = [scale * np.sin(2 * np.pi * (37 + 11 * c) * t / 1000.0 + c) for c in range(channels)]
    return np.stack(cols, axis=1)


def scipy_wav(name, data, rate=8000, transform=lambda v: v, precision=None):
    wavfile.write(path(name), rate, data)
    r, back = wavfile.read(path(name))
    back = back.reshape(len(back), -1)
    expect(name, back.shape[1], r, precision, [transform(v) for v in back.reshape(-1).tolist()])


scipy_wav("u8_mono.wav", np.clip(np.round(tone(120, 1) + 128), 0, 255).astype(np.uint8).reshape(-1), 8000,
          lambda v: int(v) - 128, PR["byte"])
scipy_wav("s16_stereo.wav", np.round(tone(30000, 2)).astype(np.int16), 44100, int, PR["smallint"])
scipy_wav("s32_stereo.wav", np.round(tone(2.0e9, 2, 100)).astype(np.int32), 48000, int, PR["integer"])
scipy_wav("f32_stereo.wav", tone(0.9, 2, 100).astype(np.float32), 48000, float, PR["single"])
scipy_wav("f64_mono.wav", tone(0.9, 1, 100).astype(np.float64).reshape(-1), 22050, float, PR["double"])

# 24-bit through the wave module; scipy reads it left-justified in int32.
s24 = np.round(tone(8000000, 2, 200)).astype(np.int32)
with wave.open(path("s24_stereo.wav"), "wb") as w:
    w.setnchannels(2)
    w.setsampwidth(3)
    w.setframerate(96000)
    w.writeframes(b"".join(int(v).to_bytes(4, "little", signed=True)[:3] for v in s24.reshape(-1)))
r, back = wavfile.read(path("s24_stereo.wav"))
expect("s24_stereo.wav", 2, r, PR["int24"], [int(v) // 256 for v in back.reshape(-1)])


def chunk(cid, body):
    return cid + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def fmt40(tag, channels, rate, bits):
    align = channels * bits // 8
    return struct.pack("<HHIIHHH", tag, channels, rate, rate * align, align, bits, 0) + bytes(22)


def riff(chunks):
    body = b"WAVE" + b"".join(chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


# Our own layout: a 40-byte "fmt " chunk, so the samples start at byte 68.
ours = np.array([-32768, 32767, 0, 1, -1, 1000], dtype="<i2")
put("ours_68.wav", riff([chunk(b"fmt ", fmt40(1, 2, 16000, 16)), chunk(b"data", ours.tobytes()),
                         chunk(b"LIST", b"INFO" + chunk(b"ICRD", b"2026-12-14") + chunk(b"ISFT", b"Unknown"))]))
expect("ours_68.wav", 2, 16000, PR["smallint"], ours.tolist())
# LIST before "fmt ", an odd chunk with its pad byte, "fact" and "PEAK" between format and data.
odd = np.array([10, -20, 30], dtype="<i2")
put("chunks.wav", riff([chunk(b"LIST", b"INFO" + chunk(b"ISFT", b"odd")), chunk(b"junk", b"xyz"),
                        chunk(b"fmt ", struct.pack("<HHIIHHH", 1, 1, 11025, 22050, 2, 16, 0)),
                        chunk(b"fact", struct.pack("<I", 3)),
                        chunk(b"PEAK", struct.pack("<IIfI", 1, 0, 30.0, 2)), chunk(b"data", odd.tobytes())]))
expect("chunks.wav", 1, 11025, PR["smallint"], odd.tolist())


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


with tempfile.TemporaryDirectory() as tmp:
    # Extensible 24-bit with three channels, from sox.
    src = os.path.join(tmp, "three.wav")
    wavfile.write(src, 32000, np.round(tone(30000, 3, 150)).astype(np.int16))
    run("sox", src, "-b", "24", path("ext24_three.wav"))
    r, back = wavfile.read(path("ext24_three.wav"))
    expect("ext24_three.wav", 3, r, PR["int24"], [int(v) // 256 for v in back.reshape(-1)])
    # Extensible float from sndfile-convert.
    fsrc = os.path.join(tmp, "float_src.wav")
    wavfile.write(fsrc, 48000, tone(0.5, 2, 120).astype(np.float32))
    run("sndfile-convert", "-float32", fsrc, os.path.join(tmp, "ext.wavex"))
    os.rename(os.path.join(tmp, "ext.wavex"), path("ext_float.wav"))
    r, back = wavfile.read(path("ext_float.wav"))
    expect("ext_float.wav", 2, r, PR["single"], back.reshape(-1).tolist())

    # Compressed data from sox; the expected values from sox's own decoder.
    speech = os.path.join(tmp, "speech_%d.wav")
    for channels in (1, 2):
        n = 2100
        t = np.arange(n)
        cols = [9000 * np.sin(2 * np.pi * (300 + 170 * c) * t / 8000.0) * (0.6 + 0.4 * np.sin(t / 97.0 + c))
                for c in range(channels)]
        wavfile.write(speech % channels, 8000, np.round(np.stack(cols, axis=1)).astype(np.int16))
    codecs = [("ima", ["-e", "ima-adpcm"]), ("ms", ["-e", "ms-adpcm"]), ("ulaw", ["-e", "u-law"]),
              ("alaw", ["-e", "a-law"]), ("gsm", ["-e", "gsm-full-rate"])]
    for name, enc in codecs:
        for channels in (1, 2):
            if name == "gsm" and channels == 2:
                continue  # GSM 6.10 in WAV is mono only
            target = "%s_%s.wav" % (name, "mono" if channels == 1 else "stereo")
            run("sox", speech % channels, *enc, path(target))
            run("sox", path(target), "-t", "raw", "-e", "signed", "-b", "16", "-L", path(target + ".s16"))

with open(path("expected.txt"), "w") as f:
    f.write("# made by tools/signalio/reader/reader_fixtures.py\n")
    for line in expected:
        f.write(line + "\n")
print("wrote", len(expected), "expected rows to", out)
