"""What the compressed-WAV fixture scripts share: running the encoders and decoders, sox's
decoding of a file, and the 64-bit FNV-1a hash the tests compare decoded values by."""
import os
import subprocess

import numpy as np


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def sox_decode(path, tmp):
    """sox's decoding of path as 16-bit values (all channels interleaved)."""
    raw = os.path.join(tmp, "decoded.s16")
    run("sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-L", raw)
    return np.fromfile(raw, dtype="<i2")


def fnv1a64(data):
    h = 0xcbf29ce484222325
    for b in data:
        h ^= b
        h = (h * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return h
