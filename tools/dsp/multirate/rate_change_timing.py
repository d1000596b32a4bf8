"""Input rate of scipy.signal.resample_poly for the rate-change benchmark's goals
(bench/bench_multirate.cpp): decimation by 64, and 48 to 44.1 kHz (147/160), over
65536-sample blocks of noise.

Run: /usr/bin/python3 tools/dsp/multirate/rate_change_timing.py
"""
import time

import numpy as np
from scipy import signal

BLOCK = 65536


def rate(up, down, x):
    best = float("inf")
    for _ in range(7):
        t0 = time.perf_counter()
        for _ in range(10):
            signal.resample_poly(x, up, down)
        best = min(best, (time.perf_counter() - t0) / 10)
    return BLOCK / best / 1e6


def main():
    x = np.random.default_rng(1).uniform(-1, 1, BLOCK)
    print(f"resample_poly 1/64: {rate(1, 64, x):.1f} Msamples/s input")
    print(f"resample_poly 147/160: {rate(147, 160, x):.1f} Msamples/s input")


if __name__ == "__main__":
    main()
