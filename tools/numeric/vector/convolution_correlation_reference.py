#!/usr/bin/python3
"""Writes tests/data/numeric/vector/convolution_correlation_reference.txt: reference values of the convolution,
the correlations, the Hilbert transform, skewness and kurtosis, running sums, sums of
squares and ranges (numpy, scipy), and the
first values of the seeded random generator as its documentation describes it.

Run with Debian's interpreter: /usr/bin/python3 tools/numeric/vector/convolution_correlation_reference.py

Inputs are not stored: every signal is made by the formula of gen() below, which the
test repeats (its values are multiples of 1/32, exact in single precision). A record
names its inputs; the record "at" that follows holds (index, re, im) triples of chosen
result values, and "scale" is the largest magnitude of the whole result.

  conv <xc> <hc> <xlen> <xseed> <hlen> <hseed>    numpy.convolve(x, h)
  acorr <c> <n> <seed> <lags> <norm>              lags 0 .. lags-1 of
                                                  numpy.correlate(x, x, 'full')
  xcorr <c1> <c2> <n1> <seed1> <n2> <seed2> <hilag> <lolag> <norm>
                                                  lags lolag .. hilag of
                                                  numpy.correlate(v2, v1, 'full')
                                                  (lag m at index m + n1 - 1; 0
                                                  outside), i.e. sum conj(v1[i]) v2[i+m]
     norm: 0 none, 1 biased (divided by n1), 2 unbiased (divided by the number of
     products at that lag)
  hilbert <n> <seed>, then "at" with every value    numpy.conj(scipy.signal.hilbert(x))
  moments <n> <seed> <mean> <std> <skew> <kurt>   numpy.mean, numpy.std(ddof=1),
                                                  scipy.stats.skew/kurtosis(bias=False)
  cumsum <c> <n> <seed>                           numpy.cumsum(x)
  sumsq <c> <n> <seed> <index> <len> <value>      numpy.sum(abs(x[index:index+len])**2)
                                                  (len -1: to the end)
  range <n> <seed> <index> <len> <value>          numpy.ptp(x[index:index+len])
  uniform <seed> <low> <high> <values...>         the generator's first values
  gauss <seed> <mean> <std> <values...>
"""
import math
import os

import numpy as np
import scipy
import scipy.signal
import scipy.stats


def gen(n, seed, cplx):
    i = np.arange(n, dtype=np.int64)

    def part(s):
        return ((i * i * 31 + i * 7919 + s * 104729) % 251 - 125) / 32.0

    re = part(seed)
    return re + 1j * part(seed + 1) if cplx else re


def sampled(L, count=24):
    idx = set(range(min(L, 3))) | set(range(max(L - 3, 0), L))
    if L > 0:
        idx |= set(int(k) for k in np.linspace(0, L - 1, count))
    return sorted(idx)


lines = []


def at(values, idx):
    words = []
    for k in idx:
        v = complex(values[k])
        words += [str(k), repr(v.real), repr(v.imag)]
    lines.append("at " + " ".join(words))
    lines.append("scale " + repr(float(np.max(np.abs(values))) if len(values) else 0.0))


# Convolution: both sides of the 5·L·log2(L) rule in every real/complex mix.
for xc, hc, xlen, xseed, hlen, hseed in [
    (0, 0, 40, 3, 7, 4),        # direct
    (0, 0, 3000, 5, 40, 6),     # direct: 120000 < 5·3039·log2(3039)
    (0, 0, 1500, 7, 90, 8),     # transform: 135000 >= 5·1589·log2(1589)
    (0, 0, 1000, 9, 1000, 10),  # transform of length 2048
    (0, 0, 1, 11, 1, 12),       # L = 1: transform of length 2
    (1, 1, 4, 13, 3, 14),       # direct
    (1, 1, 1000, 15, 1000, 16),  # transform
    (1, 0, 300, 17, 50, 18),    # transform: 15000 >= 5·349·log2(349)
    (0, 1, 200, 19, 30, 20),    # direct
    (1, 0, 9, 21, 5, 22),       # direct
    (0, 1, 600, 23, 600, 24),   # transform
]:
    x = gen(xlen, xseed, xc)
    h = gen(hlen, hseed, hc)
    y = np.convolve(x, h)
    lines.append(f"conv {xc} {hc} {xlen} {xseed} {hlen} {hseed}")
    at(y, sampled(len(y)))


def corr_terms(n1, n2, m):
    return max(0, min(n1, n2 - m) - max(0, -m))


def xcorr(v1, v2, lolag, hilag, norm):
    n1, n2 = len(v1), len(v2)
    full = np.correlate(v2, v1, 'full')  # index m + n1 - 1 holds lag m
    out = []
    for m in range(lolag, hilag + 1):
        k = m + n1 - 1
        c = full[k] if 0 <= k < len(full) else 0.0
        if norm == 1:
            c = c / n1
        elif norm == 2:
            t = corr_terms(n1, n2, m)
            c = c / t if t else 0.0
        out.append(c)
    return np.array(out, dtype=complex)


for c, n, seed, lags, norm in [
    (0, 3, 30, 3, 0),
    (0, 50, 31, 20, 1),
    (0, 2000, 32, 2000, 2),   # transform
    (0, 2000, 33, 40, 0),     # direct
    (1, 37, 34, 37, 2),
    (1, 1500, 35, 900, 1),    # transform
    (1, 1500, 36, 10, 0),     # direct
]:
    x = gen(n, seed, c)
    lines.append(f"acorr {c} {n} {seed} {lags} {norm}")
    r = xcorr(x, x, 0, lags - 1, norm)
    at(r, sampled(len(r)))

for c1, c2, n1, s1, n2, s2, hi, lo, norm in [
    (0, 0, 20, 40, 12, 41, 30, -20, 0),      # lags beyond both ends
    (0, 0, 20, 42, 12, 43, 5, 5, 2),         # one lag
    (1, 1, 6, 44, 9, 45, 8, -5, 0),          # asymmetric complex case
    (1, 1, 6, 44, 9, 45, 8, -5, 1),
    (1, 1, 6, 44, 9, 45, 8, -5, 2),
    (1, 0, 25, 46, 40, 47, 10, -24, 2),
    (0, 1, 25, 48, 40, 49, 39, -3, 1),
    (0, 0, 1200, 50, 900, 51, 899, -1199, 2),   # transform, every lag
    (1, 1, 800, 52, 1000, 53, 700, -700, 0),    # transform
    (0, 1, 700, 54, 500, 55, 300, -650, 1),     # transform, mixed
    (1, 0, 1000, 56, 1000, 57, 3, -3, 2),       # direct, few lags
]:
    v1 = gen(n1, s1, c1)
    v2 = gen(n2, s2, c2)
    r = xcorr(v1, v2, lo, hi, norm)
    lines.append(f"xcorr {c1} {c2} {n1} {s1} {n2} {s2} {hi} {lo} {norm}")
    at(r, sampled(len(r)))

for n, seed in [(1, 60), (2, 61), (7, 62), (8, 63), (33, 64), (64, 65), (1000, 66)]:
    x = gen(n, seed, 0)
    y = np.conj(scipy.signal.hilbert(x))
    lines.append(f"hilbert {n} {seed}")
    at(y, range(n) if n <= 64 else sampled(n, 40))

for n, seed in [(4, 70), (5, 71), (10, 72), (57, 73), (400, 74)]:
    x = gen(n, seed, 0)
    lines.append("moments %d %d %r %r %r %r" % (
        n, seed, float(np.mean(x)), float(np.std(x, ddof=1)),
        float(scipy.stats.skew(x, bias=False)), float(scipy.stats.kurtosis(x, bias=False))))

for c, n, seed in [(0, 1, 80), (0, 50, 81), (1, 2, 82), (1, 45, 83)]:
    x = gen(n, seed, c)
    lines.append(f"cumsum {c} {n} {seed}")
    at(np.cumsum(x), range(n))


def stretch(x, index, length):
    return x[index:] if length == -1 else x[index:index + length]


for c, n, seed, index, length in [(0, 40, 84, 0, -1), (0, 40, 85, 7, 20), (1, 30, 86, 0, -1),
                                  (1, 30, 87, 29, 1)]:
    x = gen(n, seed, c)
    lines.append("sumsq %d %d %d %d %d %r" % (c, n, seed, index, length,
                                              float(np.sum(np.abs(stretch(x, index, length)) ** 2))))

for n, seed, index, length in [(40, 89, 0, -1), (40, 90, 11, 9), (40, 91, 35, -1), (1, 92, 0, -1)]:
    x = gen(n, seed, 0)
    lines.append("range %d %d %d %d %r" % (n, seed, index, length, float(np.ptp(stretch(x, index, length)))))


# The generator, written from its documentation.
M32 = 0xFFFFFFFF


def words(seed):
    s = seed & M32
    while True:
        old = s
        s = (s * 747796405 + 2891336453) & M32
        w = (((old >> ((old >> 28) + 4)) ^ old) * 277803737) & M32
        yield (w >> 22) ^ w


for seed, low, high in [(1, -1.0, 1.0), (123456789, 2.5, 7.0), (4294967295, -100.0, -99.0)]:
    g = words(seed)
    vals = [low + (high - low) * (next(g) / 2.0 ** 32) for _ in range(8)]
    lines.append("uniform %d %r %r %s" % (seed, low, high, " ".join(repr(v) for v in vals)))

for seed, mean, sd in [(1, 0.0, 1.0), (987654321, 3.0, 0.25)]:
    g = words(seed)
    vals = []
    for _ in range(8):
        u1 = (next(g) + 0.5) / 2.0 ** 32
        u2 = next(g) / 2.0 ** 32
        vals.append(mean + sd * (math.sqrt(-2.0 * math.log(u1)) * math.cos(2 * math.pi * u2)))
    lines.append("gauss %d %r %r %s" % (seed, mean, sd, " ".join(repr(v) for v in vals)))

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests", "data", "numeric", "vector", "convolution_correlation_reference.txt")
with open(out, "w") as f:
    f.write(f"# numpy {np.__version__}, scipy {scipy.__version__}; written by tools/numeric/vector/convolution_correlation_reference.py\n")
    f.write("\n".join(lines) + "\n")
