#!/usr/bin/env python3
"""Writes the compressed-WAV fixtures of the converter tests and what they must decode to.

The sound is made here with numpy and encoded by sox's own encoders (without dither, so
that the files come out the same every time) (independent of
libsndfile, which the converter decodes with); the expected values come from sox's own
decoders and from the source itself.

Output in tests/data/signalio/formats/:
- speech_mono.s16, speech_stereo.s16: the source that tools/signalio/reader/reader_fixtures.py
  gave sox for the short fixtures of tests/data/signalio/reader/ (ima_, ms_, ulaw_, alaw_,
  gsm_ *.wav), raw 16-bit little-endian (sox dithered those, so they are taken as
  committed rather than made again);
- ima_long.wav (stereo IMA ADPCM, 20 blocks) and gsm_long.wav (GSM 6.10, 150 blocks):
  longer than one conversion buffer of the converter;
- ima_three.wav: IMA ADPCM with three channels, which libsndfile refuses;
- codec_oracle.txt, one line per fixture:
  "<file> <channels> <source frames> <decoded frames> <fnv1a64 of sox's decode> <rms error> <max error>"
  with the 64-bit FNV-1a hash of sox's decoded values (16-bit little-endian bytes), and
  the rms and largest error of sox's decode against the source over the source's frames
  (0 for files without a source here).
Usage: codec_fixtures.py [root]   (needs numpy, scipy and sox)
"""
import os
import sys
import tempfile

import numpy as np
from scipy.io import wavfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from codec_decoding import fnv1a64, run, sox_decode  # noqa: E402

root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "..")
root = os.path.abspath(root)
out = os.path.join(root, "tests", "data", "signalio", "formats")
reader_data = os.path.join(root, "tests", "data", "signalio", "reader")
os.makedirs(out, exist_ok=True)


def speech(n, channels):
    # The same sound as tools/signalio/reader/reader_fixtures.py gives sox.
    t = np.arange(n)
    cols = [9000 * np.sin(2 * np.pi * (300 + 170 * c) * t / 8000.0) * (0.6 + 0.4 * np.sin(t / 97.0 + c))
            for c in range(channels)]
    return np.round(np.stack(cols, axis=1)).astype(np.int16)


rows = []


def oracle(name, path, channels, source, tmp):
    decoded = sox_decode(path, tmp)
    frames = len(decoded) // channels
    if source is not None:
        n = source.size
        err = decoded[:n].astype(np.float64) - source.reshape(-1).astype(np.float64)
        rms, peak = float(np.sqrt(np.mean(err ** 2))), float(np.max(np.abs(err)))
        src_frames = source.shape[0]
    else:
        rms, peak, src_frames = 0.0, 0.0, 0
    rows.append("%s %d %d %d %016x %r %r" % (name, channels, src_frames, frames,
                                             fnv1a64(decoded.astype("<i2").tobytes()), rms, peak))


codecs = [("ima", "ima-adpcm"), ("ms", "ms-adpcm"), ("ulaw", "u-law"), ("alaw", "a-law"), ("gsm", "gsm-full-rate")]

with tempfile.TemporaryDirectory() as tmp:
    for channels in (1, 2):
        src = speech(2100, channels)
        label = "mono" if channels == 1 else "stereo"
        src.astype("<i2").tofile(os.path.join(out, "speech_%s.s16" % label))
        for name, enc in codecs:
            if name == "gsm" and channels == 2:
                continue  # GSM 6.10 in WAV is mono only
            target = "%s_%s.wav" % (name, label)
            oracle(target, os.path.join(reader_data, target), channels, src, tmp)

    # Longer than one conversion buffer of the converter (4096 source bytes): 20 stereo IMA
    # blocks of 505 frames, 150 GSM blocks of 320 frames.
    for name, enc, channels, frames in (("ima_long.wav", "ima-adpcm", 2, 20 * 505 - 100),
                                        ("gsm_long.wav", "gsm-full-rate", 1, 150 * 320 - 77)):
        src = speech(frames, channels)
        wav = os.path.join(tmp, "long.wav")
        wavfile.write(wav, 8000, src)
        run("sox", wav, "-D", "-e", enc, os.path.join(out, name))
        oracle(name, os.path.join(out, name), channels, src, tmp)

    three = speech(600, 3)
    wav = os.path.join(tmp, "three.wav")
    wavfile.write(wav, 8000, three)
    run("sox", wav, "-D", "-e", "ima-adpcm", os.path.join(out, "ima_three.wav"))
    oracle("ima_three.wav", os.path.join(out, "ima_three.wav"), 3, three, tmp)

with open(os.path.join(out, "codec_oracle.txt"), "w") as f:
    f.write("# made by tools/signalio/formats/codec_fixtures.py\n")
    for row in rows:
        f.write(row + "\n")
print("wrote", len(rows), "rows to", out)
