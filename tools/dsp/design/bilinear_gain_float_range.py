#!/usr/bin/python3
"""Whether the bilinear transform's gain products prod(2·FS - p) stay in the float range.

Digital Butterworth band-pass designs (FS = 2, edges prewarped as 2·FS·tan(π·f/2)): the
analog band-pass poles by scipy, then the product prod(4 - p) once in complex64 (float
steps) and once in double. Prints order, edges, pole count, largest |p| and both products:
the float product is not finite from 40 roots mid-band and from 24 roots near Nyquist, so
the single build forms these products in double and rounds the gain once.
"""
import warnings

import numpy as np
from scipy import signal

warnings.simplefilter("ignore", RuntimeWarning)
print(f"{'N':>3} {'f1':>5} {'f2':>5} {'np':>3} {'max|p|':>8} {'float prod':>12} {'double prod':>12}")
for N, f1, f2 in ((8, 0.9, 0.95), (12, 0.99, 0.995), (20, 0.9, 0.95), (25, 0.5, 0.6)):
    w1, w2 = 4 * np.tan(np.pi * f1 / 2), 4 * np.tan(np.pi * f2 / 2)
    z, p, k = signal.buttap(N)
    z, p, k = signal.lp2bp_zpk(z, p, k, np.sqrt(w1 * w2), w2 - w1)
    single = np.prod((4 - p).astype(np.complex64))
    double = np.prod(4 - p)
    print(f"{N:3d} {f1:5} {f2:5} {len(p):3d} {np.max(abs(p)):8.3g} {abs(single):12.4g} {abs(double):12.4g}")
