#!/usr/bin/python3
"""Random sweep of the Fourier and cosine transforms of vectors, ranges and matrices
over the whole range of their sizes.

Writes tests/data/numeric/fft/fft_sweep.txt, one transform per line:
    <op> <rows> <cols> <a> <b> <c> <d> <m> <s> <offset> <rms> <count> {<k> <re> <im>}...
The input is generated, exactly in both precisions, from the integers on the line:
    re[i] = ((a*i + b) mod m - m div 2) * 2^s,   im[i] = ((c*i + d) mod m - m div 2) * 2^s
for i = 0 .. (its number of values) - 1 (im only for complex inputs). <rows> is 0 for a
vector of <cols> values; otherwise the input is a <rows> x <cols> matrix, row by row.
What the input holds (a signal, a half spectrum, a packed spectrum) is the op's:

  cfft       TVec.FFT of a complex vector (numpy/scipy fft)
  cifft      TVec.IFFT of a complex vector, scaled by 1/n (ifft)
  cifftns    the same with NoScale (n * ifft)
  rifft      TVec.IFFT of a real vector: the complex inverse of the values taken with
             zero imaginary parts (ifft)
  rfft       TVec.FFTFromReal of a real vector, CCS: bins 0 .. n div 2 (rfft)
  rfftce     TVec.FFT of a real vector with conjugate extension: all n bins (fft)
  rfftpack   TVec.FFTFromReal in pack storage: R0 R1 I1 R2 I2 ... (R(n/2) last, even n)
  rfftperm   the same in perm storage: R0 R(n/2) R1 I1 ... for even n, as pack for odd
  irfft      TVec.IFFTToReal of n div 2 + 1 complex values (the input's re, im),
             FFTOddLength = n odd: irfft(X, n) (imaginary parts of bin 0 and of the
             Nyquist bin play no part)
  irfftns    the same with NoScale (n * irfft)
  irfftpack  TVec.IFFTToReal of n real values read as a pack spectrum
  irfftperm  the same in perm storage
  dct, idct  TVec.DCT / TVec.IDCT: orthonormal DCT-II and its inverse (scipy.fft.dct,
             idct with norm='ortho')
  fft1d      TRix.FFT1D of a complex matrix: every row transformed
  fft1dre    TRix.FFT1D of a real matrix: every row's conjugate-extended spectrum
  fft1dfr    TRix.FFT1DFromReal of a real matrix, CCS: rows of cols div 2 + 1 bins
  fft1dpack, fft1dperm
             TRix.FFT1DFromReal in pack and perm storage: every row in the format
  ifft1d     TRix.IFFT1D of a complex matrix, scaled by 1/cols
  fft2d      TRix.FFT2D of a complex matrix (fft2)
  fft2dre    TRix.FFT2D of a real matrix (fft2)
  ifft2d     TRix.IFFT2D of a complex matrix, scaled by 1/(rows*cols) (ifft2)
  ifft2dns   the same with NoScale (rows * cols * ifft2)
  fft2dfr    TRix.FFT2DFromReal of a real matrix, CCS: (rows + 2) x (cols div 2 + 1)
             complex values in the two-dimensional CCS layout (see ccs2d below)
  fft2dpack, fft2dperm
             TRix.FFT2DFromReal in pack and perm storage: rows x cols reals
<offset> places the input at element <offset> of a longer vector and the output at
element <offset> + 1 of a longer one, through the range forms of TDenseKorvane (0: the
whole-vector forms). <rms> is the root mean square of the whole expected output (the
unit of the tolerance); then <count> sampled output values, each "<k> <re> <im>" with
k the index of a complex value (a real value for real outputs, whose im is 0), counted
over the whole output (row by row for matrices).

The oracle is scipy.fft in long double (numpy's pocketfft in extended precision). An
op ending in "@d" marks a row whose input a single-precision sample cannot hold.

    /usr/bin/python3 tools/numeric/fft/fft_sweep.py            # the committed table
    /usr/bin/python3 tools/numeric/fft/fft_sweep.py N SEED FILE
                                                           # N random rows per op
Run from the repository root.
"""
import os
import sys
import math
import random

import numpy as np
import scipy.fft as sf

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_common import run_sweep  # noqa: E402

LD = np.longdouble


def primes_upto(n):
    sieve = bytearray([1]) * (n + 1)
    sieve[0:2] = b"\x00\x00"
    for i in range(2, int(n ** 0.5) + 1):
        if sieve[i]:
            sieve[i * i::i] = bytearray(len(sieve[i * i::i]))
    return [i for i in range(n + 1) if sieve[i]]


PRIMES = primes_upto(200000)


def random_length(lo=1, hi=1 << 20):
    """A length drawn from the kinds that exercise different FFT paths."""
    kind = random.random()
    if kind < 0.2:
        return min(hi, random.choice([1, 2, 3, 4, 5, 6, 7, 8, 9, 16]))
    if kind < 0.4:
        return 1 << random.randint(0, int(math.log2(hi)))
    if kind < 0.6:
        p = [q for q in PRIMES if q <= hi]
        return random.choice(p[-60:] + p[:200]) if random.random() < 0.3 else random.choice(p)
    if kind < 0.8:  # products of small primes
        n = 1
        while True:
            f = random.choice([2, 3, 5, 7, 11, 13])
            if n * f > hi:
                return max(n, lo)
            n *= f
            if random.random() < 0.15:
                return max(n, lo)
    return int(10 ** random.uniform(0, math.log10(hi)))


def values(count, a, b, m, s):
    i = np.arange(count, dtype=np.int64)
    return ((a * i + b) % m - m // 2).astype(LD) * LD(2) ** s


def draw_generator():
    m = random.choice([3, 7, 64, 255, 1000, 4093])
    return (random.randrange(1, 1 << 20), random.randrange(0, 1 << 20), random.randrange(1, 1 << 20),
            random.randrange(0, 1 << 20), m, random.randint(-12, 4))


def pack_layout(x, n, perm):
    """The n-value pack or perm layout of the half spectrum x (bins 0 .. n div 2)."""
    out = np.zeros(n, dtype=LD)
    out[0] = x[0].real
    even = n % 2 == 0
    if perm and even:
        if n > 1:
            out[1] = x[n // 2].real
        for k in range(1, n // 2):
            out[2 * k], out[2 * k + 1] = x[k].real, x[k].imag
        return out
    for k in range(1, (n - 1) // 2 + 1):
        out[2 * k - 1], out[2 * k] = x[k].real, x[k].imag
    if even:
        out[n - 1] = x[n // 2].real
    return out


def unpack_layout(p, n, perm):
    """The half spectrum (bins 0 .. n div 2) that the pack or perm values p hold."""
    x = np.zeros(n // 2 + 1, dtype=np.clongdouble)
    x[0] = p[0]
    even = n % 2 == 0
    if perm and even:
        if n > 1:
            x[n // 2] = p[1]
        for k in range(1, n // 2):
            x[k] = p[2 * k] + 1j * p[2 * k + 1]
        return x
    for k in range(1, (n - 1) // 2 + 1):
        x[k] = p[2 * k - 1] + 1j * p[2 * k]
    if even:
        x[n // 2] = p[n - 1]
    return x


def ccs2d(z, m, n):
    """The two-dimensional CCS layout of the full spectrum z (m x n) of a real m x n
    signal, as (m + 2) x (n div 2 + 1) complex values: columns 2k, 2k + 1 of the real
    view hold bin (r, k) in row r for 0 < k < n/2 (rows m and m + 1 zero); column 0 holds
    the column of bins (j, 0), j = 0 .. m div 2, in CCS down the column (Re in row 2j, Im
    in row 2j + 1), column n (even n) the same for bins (j, n/2); columns 1 and n + 1 are
    zero."""
    width = 2 * (n // 2 + 1)
    out = np.zeros((m + 2, width), dtype=LD)
    last = n // 2 - 1 if n % 2 == 0 else (n - 1) // 2
    for k in range(1, last + 1):
        out[:m, 2 * k] = z[:, k].real
        out[:m, 2 * k + 1] = z[:, k].imag

    def column(k, col):
        for j in range(m // 2 + 1):
            out[2 * j, col] = z[j, k].real
            out[2 * j + 1, col] = z[j, k].imag

    column(0, 0)
    if n % 2 == 0:
        column(n // 2, n)
    return out.reshape(-1)


def pack2d(z, m, n, perm):
    """The m x n pack or perm layout of the full spectrum z of a real m x n signal:
    every row in the format for bins 1 .. of the row, and the columns of row frequency
    0 (and n/2 for even n), conjugate-even down the column, in the same format down
    their column (column 0; column n - 1 in pack, column 1 in perm)."""
    out = np.zeros((m, n), dtype=LD)
    even = n % 2 == 0
    ccs_positions = perm and even
    last = n // 2 - 1 if even else (n - 1) // 2
    for k in range(1, last + 1):
        c = 2 * k if ccs_positions else 2 * k - 1
        out[:, c] = z[:, k].real
        out[:, c + 1] = z[:, k].imag
    out[:, 0] = pack_layout(z[: m // 2 + 1, 0], m, perm)
    if even and n > 1:
        out[:, 1 if perm else n - 1] = pack_layout(z[: m // 2 + 1, n // 2], m, perm)
    return out.reshape(-1)


# ---- one row ------------------------------------------------------------------------

VECTOR_OPS = ["cfft", "cifft", "cifftns", "rifft", "rfft", "rfftce", "rfftpack", "rfftperm", "irfft", "irfftns",
              "irfftpack", "irfftperm", "dct", "idct"]
RANGE_OPS = ["cfft", "cifft", "rfft", "rfftce", "rfftpack", "irfft", "irfftperm", "dct", "idct"]
MATRIX_OPS = ["fft1d", "fft1dre", "fft1dfr", "fft1dpack", "fft1dperm", "ifft1d", "fft2d", "fft2dre", "ifft2d",
              "ifft2dns", "fft2dfr", "fft2dpack", "fft2dperm"]


def expected(op, rows, cols, gen):
    a, b, c, d, m, s = gen
    n = cols
    count = n if rows == 0 else rows * cols
    re = values(count, a, b, m, s)
    im = values(count, c, d, m, s)
    z = re + 1j * im
    if rows == 0:
        if op == "cfft":
            return sf.fft(z)
        if op == "cifft":
            return sf.ifft(z)
        if op == "cifftns":
            return sf.ifft(z) * n
        if op == "rifft":
            return sf.ifft(re)
        if op == "rfft":
            return sf.rfft(re)
        if op == "rfftce":
            return sf.fft(re)
        if op in ("rfftpack", "rfftperm"):
            return pack_layout(sf.rfft(re), n, op == "rfftperm")
        if op in ("irfft", "irfftns"):
            h = n // 2 + 1
            x = sf.irfft(values(h, a, b, m, s) + 1j * values(h, c, d, m, s), n)
            return x * n if op == "irfftns" else x
        if op in ("irfftpack", "irfftperm"):
            return sf.irfft(unpack_layout(re, n, op == "irfftperm"), n)
        if op == "dct":
            return sf.dct(re, type=2, norm="ortho")
        if op == "idct":
            return sf.idct(re, type=2, norm="ortho")
        raise ValueError(op)
    zr = z.reshape(rows, cols)
    rr = re.reshape(rows, cols)
    if op == "fft1d":
        return sf.fft(zr, axis=1).reshape(-1)
    if op == "fft1dre":
        return sf.fft(rr, axis=1).reshape(-1)
    if op == "fft1dfr":
        return sf.rfft(rr, axis=1).reshape(-1)
    if op in ("fft1dpack", "fft1dperm"):
        spectra = sf.rfft(rr, axis=1)
        return np.concatenate([pack_layout(spectra[r], cols, op == "fft1dperm") for r in range(rows)])
    if op == "ifft1d":
        return sf.ifft(zr, axis=1).reshape(-1)
    if op == "fft2d":
        return sf.fft2(zr).reshape(-1)
    if op == "fft2dre":
        return sf.fft2(rr).reshape(-1)
    if op == "ifft2d":
        return sf.ifft2(zr).reshape(-1)
    if op == "ifft2dns":
        return (sf.ifft2(zr) * (rows * cols)).reshape(-1)
    if op == "fft2dfr":
        v = ccs2d(sf.fft2(rr), rows, cols)
        return v[0::2] + 1j * v[1::2]
    if op in ("fft2dpack", "fft2dperm"):
        return pack2d(sf.fft2(rr), rows, cols, op == "fft2dperm")
    raise ValueError(op)


def sample_indices(length):
    if length <= 24:
        return list(range(length))
    picks = {0, 1, 2, length - 3, length - 2, length - 1, length // 2 - 1, length // 2, length // 2 + 1}
    while len(picks) < 16:
        picks.add(random.randrange(length))
    return sorted(picks)


def fmt(v):
    return repr(float(v))


def make_row(op, rows, cols, offset, gen, mark=""):
    out = np.asarray(expected(op, rows, cols, gen))
    rms = float(np.sqrt(np.mean(np.abs(out.astype(np.clongdouble)) ** 2))) if out.size else 0.0
    idx = sample_indices(out.size)
    parts = [op + mark, rows, cols, *gen[:5], gen[5], offset, fmt(rms), len(idx)]
    for k in idx:
        v = complex(out[k]) if np.iscomplexobj(out) else complex(float(out[k]), 0.0)
        parts += [k, fmt(v.real), fmt(v.imag)]
    return " ".join(str(p) for p in parts)


def single_holds(gen):
    # The integers need at most 12 bits; the scale must stay well inside the single range.
    return -100 <= gen[5] <= 60


def random_rows(per_op):
    lines = []
    for op in VECTOR_OPS:
        for _ in range(per_op):
            n = random_length()
            if op in ("dct", "idct") and n > (1 << 16):
                n = random_length(1, 1 << 16)
            lines.append(make_row(op, 0, n, 0, draw_generator()))
    for op in RANGE_OPS:
        for _ in range(max(1, per_op // 3)):
            n = random_length(1, 1 << 14)
            lines.append(make_row(op, 0, n, random.randint(1, 7), draw_generator()))
    for op in MATRIX_OPS:
        for _ in range(max(2, per_op // 2)):
            shape = random.random()
            if shape < 0.2:
                r, c = 1, random_length(1, 4096)
            elif shape < 0.4:
                r, c = random_length(1, 4096), 1
            else:
                r, c = random_length(1, 300), random_length(1, 300)
            if op == "fft2dfr" and r * c > 1 << 16:
                r = max(1, (1 << 16) // c)
            lines.append(make_row(op, r, c, 0, draw_generator()))
    # Inputs far outside the single range: the transforms are linear, so the results
    # scale with them.
    for op in ["cfft", "rfft", "irfft", "dct"]:
        gen = list(draw_generator())
        gen[5] = random.choice([-1000, -600, 600, 950])
        lines.append(make_row(op, 0, random_length(1, 4096), 0, tuple(gen), "@d"))
    return lines


# Fixed points: the smallest sizes, the sizes at the ends of the range, the shapes that
# degenerate to one row or one column, and every op at a few lengths of each kind.
FIXED_LENGTHS = [1, 2, 3, 4, 5, 6, 7, 8, 16, 17, 1009, 4099, 65537, 100003, 1 << 20, 2 * 3 * 5 * 7 * 11 * 13]
FIXED_SHAPES = [(1, 1), (1, 2), (2, 1), (1, 7), (7, 1), (1, 1024), (1024, 1), (2, 2), (3, 4), (4, 3), (5, 6),
                (17, 9), (64, 100), (1, 4099), (4099, 1)]


def fixed_rows():
    lines = []
    for op in VECTOR_OPS:
        for n in FIXED_LENGTHS:
            if op in ("dct", "idct") and n > (1 << 17):
                continue
            if n > (1 << 17) and op not in ("cfft", "rfft", "irfft", "rfftpack", "cifft"):
                continue
            lines.append(make_row(op, 0, n, 0, draw_generator()))
    for op in RANGE_OPS:
        for n in [1, 2, 3, 4, 5, 16, 17, 1009]:
            lines.append(make_row(op, 0, n, random.randint(1, 7), draw_generator()))
    for op in MATRIX_OPS:
        for r, c in FIXED_SHAPES:
            lines.append(make_row(op, r, c, 0, draw_generator()))
    return lines


def main():
    run_sweep("tools/numeric/fft/fft_sweep.py", "tests/data/numeric/fft/fft_sweep.txt", 20261214, fixed_rows, random_rows, 4)


if __name__ == "__main__":
    main()
