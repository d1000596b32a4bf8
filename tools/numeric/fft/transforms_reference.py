#!/usr/bin/python3
"""Writes tests/data/numeric/fft/transforms_reference.txt: numpy.fft and scipy.fft results for the
transform tests of vectors and matrices (tests/numeric/test_transforms*.cpp).

Run with Debian's interpreter: /usr/bin/python3 tools/numeric/fft/transforms_reference.py

Inputs are not stored: they come from a generator that the tests repeat, a linear
congruential sequence s := (s * 1103515245 + 12345) mod 2^31 started at a seed,
each step giving the value ((s >> 8) mod 2049 - 1024) / 1024 (multiples of 1/1024
in [-1, 1], exact in single precision). Complex inputs take the values in pairs
(re, im), matrices row after row.

Vector records:
  vec <n> <seed complex> <seed real> <seed spectrum>
  <name> <K> then K entries            entries: "k re im" for complex outputs
                                       (fft, ifft, rfft), "j v" for real ones
  fft, ifft   numpy.fft.fft / ifft of the complex signal of n values
  rfft        numpy.fft.rfft of the real signal (bins 0 .. n/2)
  pack, perm  that spectrum in the Pack and Perm layouts (n values)
  irfft       numpy.fft.irfft(z, n) of the half spectrum z drawn from the spectrum
              seed (n/2 + 1 complex values; the imaginary parts of bin 0 and, for
              even n, of bin n/2 set to 0)
  dct, idct   scipy.fft.dct / idct (type 2, norm='ortho') of the real signal
Outputs of up to 17 entries list every entry; longer ones a fixed choice of entries
(both ends, around the middle, and six drawn at random). Values carry 15
significant digits.

Matrix records (every value, complex ones interleaved, row after row):
  rix <rows> <cols> <seed complex> <seed real>
  fft2, ifft2        numpy.fft.fft2 / ifft2 of the complex matrix
  fftrows, ifftrows  numpy.fft.fft / ifft of the complex matrix along its rows
  rfftrows           numpy.fft.rfft of the real matrix along its rows
  ccs2, pack2, perm2 numpy.fft.rfft2 of the real matrix in the two-dimensional
                     CCS ((rows + 2) x (2 (cols/2) + 2) reals), Pack and Perm layouts
"""
import sys
import os

import numpy as np
import scipy
import scipy.fft

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fft_reference import ccs1d, interleave, layout2d, pack1d, perm1d  # noqa: E402

pick_rng = np.random.default_rng(20250309)


def generated(seed, count):
    s = seed
    out = np.empty(count)
    for i in range(count):
        s = (s * 1103515245 + 12345) % 2**31
        out[i] = ((s >> 8) % 2049 - 1024) / 1024.0
    return out


def complex_values(seed, count):
    v = generated(seed, 2 * count)
    return v[0::2] + 1j * v[1::2]


def chosen(count):
    """Indices listed for an output of count entries."""
    if count <= 17:
        return list(range(count))
    h = count // 2
    fixed = {0, 1, 2, 3, h - 1, h, h + 1, count - 3, count - 2, count - 1}
    drawn = set(int(k) for k in pick_rng.choice(count, size=6, replace=False))
    return sorted(fixed | drawn)


def fmt(v):
    return "%.15g" % float(v)


def complex_line(name, z):
    ks = chosen(len(z))
    return f"{name} {len(ks)} " + " ".join(f"{k} {fmt(z[k].real)} {fmt(z[k].imag)}" for k in ks)


def real_line(name, x):
    js = chosen(len(x))
    return f"{name} {len(js)} " + " ".join(f"{j} {fmt(x[j])}" for j in js)


def full_line(name, values):
    a = np.asarray(values)
    if np.iscomplexobj(a):
        a = interleave(a)
    return name + " " + " ".join(fmt(v) for v in a.ravel())


def main():
    lines = []
    for n in [1, 2, 3, 4, 5, 7, 8, 16, 17, 31, 64, 97, 128, 1000, 1009, 1024, 4096, 4099]:
        seeds = (1000 + n, 2000 + n, 3000 + n)
        c = complex_values(seeds[0], n)
        r = generated(seeds[1], n)
        z = complex_values(seeds[2], n // 2 + 1)
        z[0] = z[0].real
        if n % 2 == 0:
            z[n // 2] = z[n // 2].real
        spectrum = np.fft.rfft(r)
        lines.append(f"vec {n} {seeds[0]} {seeds[1]} {seeds[2]}")
        lines.append(complex_line("fft", np.fft.fft(c)))
        lines.append(complex_line("ifft", np.fft.ifft(c)))
        lines.append(complex_line("rfft", spectrum))
        lines.append(real_line("pack", pack1d(spectrum, n)))
        lines.append(real_line("perm", perm1d(spectrum, n)))
        lines.append(real_line("irfft", np.fft.irfft(z, n)))
        lines.append(real_line("dct", scipy.fft.dct(r, type=2, norm="ortho")))
        lines.append(real_line("idct", scipy.fft.idct(r, type=2, norm="ortho")))

    for rows, cols in [(4, 6), (3, 5), (5, 8), (6, 7), (1, 4), (2, 9)]:
        seeds = (4000 + 100 * rows + cols, 5000 + 100 * rows + cols)
        c = complex_values(seeds[0], rows * cols).reshape(rows, cols)
        r = generated(seeds[1], rows * cols).reshape(rows, cols)
        z2 = np.fft.rfft2(r)
        lines.append(f"rix {rows} {cols} {seeds[0]} {seeds[1]}")
        lines.append(full_line("fft2", np.fft.fft2(c)))
        lines.append(full_line("ifft2", np.fft.ifft2(c)))
        lines.append(full_line("fftrows", np.fft.fft(c, axis=1)))
        lines.append(full_line("ifftrows", np.fft.ifft(c, axis=1)))
        lines.append(full_line("rfftrows", np.fft.rfft(r, axis=1)))
        for f in ("ccs", "pack", "perm"):
            lines.append(full_line(f + "2", layout2d(z2, rows, cols, f)))

    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests", "data", "numeric", "fft", "transforms_reference.txt")
    with open(path, "w") as f:
        f.write(f"# numpy {np.__version__}, scipy {scipy.__version__}; written by tools/numeric/fft/transforms_reference.py\n")
        f.write("\n".join(lines) + "\n")
    print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
