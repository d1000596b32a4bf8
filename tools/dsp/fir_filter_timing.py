"""Per-sample time of scipy.signal.lfilter for the FIR benchmark's goal
(bench/bench_dsp_routines.cpp): 64 and 512 taps over 4096-sample blocks, carrying the
filter state from block to block as the streaming state does.

Run: /usr/bin/python3 tools/dsp/fir_filter_timing.py
"""
import time

import numpy as np
from scipy import signal

BLOCK = 4096


def main():
    rng = np.random.default_rng(1)
    x = rng.uniform(-1, 1, BLOCK)
    for taps in (64, 512):
        h = rng.uniform(-1, 1, taps)
        zi = np.zeros(taps - 1)
        best = float("inf")
        for _ in range(7):
            t0 = time.perf_counter()
            for _ in range(50):
                _, zi = signal.lfilter(h, 1, x, zi=zi)
            best = min(best, (time.perf_counter() - t0) / (50 * BLOCK))
        print(f"lfilter {taps} taps: {best * 1e9:.2f} ns per sample")


if __name__ == "__main__":
    main()
