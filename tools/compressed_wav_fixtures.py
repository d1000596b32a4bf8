#!/usr/bin/env python3
"""Writes compressed WAV files of every kind the reader decodes, as sox, ffmpeg and
libsndfile write them, and what they decode to.

Each file holds one tone per channel (channel c at 500 + 250 c Hz, 8000 Hz sampling) and is
long enough to cross the converter's first buffer: mu-law and A-law 1100 frames (past
frame 1024), IMA and Microsoft ADPCM 9000 frames mono and 4600 stereo, GSM 6.10 21000
frames (66 blocks of 320).

The expected values are sox's decoding of each file; libsndfile's decoding (sndfile-convert
to 16-bit PCM) must give the same values, or the script stops. Both decoders give whole
codec blocks, so an ADPCM or GSM file decodes to more frames than were encoded.

Output in tests/data/compressed_wav/ (read by tests/signalio/reader/ and tests/apps/brevant/):
- the files, named <codec>_<writer>_<channels>.wav, "ext" after the writer for a file in
  the extensible format (format tag 0xFFFE);
- decoded.txt, one line per file:
  "<file> <channels> <decoded frames> <fnv1a64 of the decoded values> <tone of channel 0 in Hz>"
  with the 64-bit FNV-1a hash of the decoded values as 16-bit little-endian bytes.
Usage: compressed_wav_fixtures.py [root]   (needs numpy, scipy, sox, ffmpeg, sndfile-programs)
"""
import os
import struct
import sys
import tempfile

import numpy as np
from scipy.io import wavfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from codec_decoding import fnv1a64, run, sox_decode  # noqa: E402

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
out = os.path.join(os.path.abspath(root), "tests", "data", "compressed_wav")
os.makedirs(out, exist_ok=True)

RATE = 8000


def tone(c):
    return 500 + 250 * c


def source(frames, channels):
    t = np.arange(frames)
    cols = [12000 * np.sin(2 * np.pi * tone(c) * t / RATE) for c in range(channels)]
    return np.round(np.stack(cols, axis=1)).astype(np.int16)


SOX = {"ulaw": "u-law", "alaw": "a-law", "ima": "ima-adpcm", "ms": "ms-adpcm", "gsm": "gsm-full-rate"}
FFMPEG = {"ulaw": "pcm_mulaw", "alaw": "pcm_alaw", "ima": "adpcm_ima_wav", "ms": "adpcm_ms", "gsm": "gsm_ms"}
SNDFILE = {"ulaw": "-ulaw", "alaw": "-alaw", "ima": "-ima-adpcm", "ms": "-ms-adpcm", "gsm": "-gsm610"}


def encode(codec, writer, extensible, src, dst, tmp):
    if writer == "sox":
        run("sox", src, "-D", "-e", SOX[codec], dst)
    elif writer == "ffmpeg":
        run("ffmpeg", "-loglevel", "error", "-y", "-i", src, "-c:a", FFMPEG[codec],
            "-fflags", "+bitexact", "-flags:a", "+bitexact", dst)
    else:
        # libsndfile writes the extensible format for the ".wavex" extension.
        target = os.path.join(tmp, "x.wavex") if extensible else dst
        run("sndfile-convert", SNDFILE[codec], src, target)
        if extensible:
            os.replace(target, dst)


def format_tag(path):
    data = open(path, "rb").read()
    i = data.index(b"fmt ")
    return struct.unpack("<H", data[i + 8:i + 10])[0]


def sndfile_decode(path, tmp):
    pcm = os.path.join(tmp, "sndfile.wav")
    run("sndfile-convert", "-pcm16", path, pcm)
    return wavfile.read(pcm)[1].reshape(-1).astype("<i2")


# codec, writer, channels, extensible
FILES = [
    ("ulaw", "sox", 1, False), ("ulaw", "ffmpeg", 2, False), ("ulaw", "sndfile", 3, False),
    ("ulaw", "ffmpeg", 7, True), ("ulaw", "sndfile", 1, True),
    ("alaw", "sox", 2, False), ("alaw", "ffmpeg", 1, False), ("alaw", "sndfile", 5, False),
    ("alaw", "sndfile", 4, True), ("alaw", "ffmpeg", 6, True),
    ("ima", "sox", 1, False), ("ima", "ffmpeg", 2, False), ("ima", "sndfile", 2, False),
    ("ms", "sox", 2, False), ("ms", "ffmpeg", 1, False), ("ms", "sndfile", 1, False),
    ("gsm", "sox", 1, False), ("gsm", "ffmpeg", 1, False), ("gsm", "sndfile", 1, False),
]


def frames_for(codec, channels):
    if codec in ("ulaw", "alaw"):
        return 1100
    if codec == "gsm":
        return 21000
    return 9000 if channels == 1 else 4600


rows = []
with tempfile.TemporaryDirectory() as tmp:
    for codec, writer, channels, extensible in FILES:
        name = "%s_%s%s_%d.wav" % (codec, writer, "ext" if extensible else "", channels)
        path = os.path.join(out, name)
        src = os.path.join(tmp, "src.wav")
        wavfile.write(src, RATE, source(frames_for(codec, channels), channels))
        encode(codec, writer, extensible, src, path, tmp)
        if (format_tag(path) == 0xFFFE) != extensible:
            sys.exit("%s: the writer did not write the format asked for" % name)
        decoded = sox_decode(path, tmp)
        if not np.array_equal(decoded, sndfile_decode(path, tmp)):
            sys.exit("%s: sox and libsndfile decode it differently" % name)
        rows.append("%s %d %d %016x %d" % (name, channels, len(decoded) // channels,
                                          fnv1a64(decoded.astype("<i2").tobytes()), tone(0)))
        print("%-24s %6d bytes, %6d frames" % (name, os.path.getsize(path), len(decoded) // channels))

with open(os.path.join(out, "decoded.txt"), "w") as f:
    f.write("# made by tools/compressed_wav_fixtures.py: file, channels, decoded frames, "
            "FNV-1a 64 of sox's decoding, tone of channel 0 in Hz\n")
    for row in rows:
        f.write(row + "\n")
