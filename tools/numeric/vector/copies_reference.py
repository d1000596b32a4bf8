#!/usr/bin/python3
"""Writes tests/data/numeric/vector/copies_reference.txt: reference values of the real/complex
conversions and of the down- and up-sampling copies, from numpy.

Run with Debian's interpreter: /usr/bin/python3 tools/numeric/vector/copies_reference.py

Records (values are repr() of doubles; complex data as re, im pairs):
  parts <re0 im0 re1 im1 ...>   complex input z
  real / imag / power / phase / abs <values>
                                z.real, z.imag, abs(z)**2, np.angle(z), abs(z)
  expj_in <omega...>            real input w
  expj <re im ...>              np.exp(1j*w)
  polar_ampl <a...>, polar_phase <p...>
  cart <re im ...>              a*np.exp(1j*p)
  down <complex> <factor> <phase> <srcindex> <len>, then "src" and "out":
                                out = src[srcindex+phase : srcindex+len : factor]
  up <complex> <factor> <phase> <srcindex> <len> <index> <selflen>, then "src" and
  "out" (the whole destination, first filled with 7.5, len -1 meaning as many source
  elements as cover the rest of it):
                                y = zeros(len*factor); y[phase::factor] =
                                src[srcindex:srcindex+len]; out[index:index+len*factor] = y
Inputs are exact in single precision.
"""
import os
import numpy as np

rng = np.random.default_rng(117110)


def exact(v):
    # Values with few significant bits, exact as float32.
    return np.round(np.asarray(v) * 64.0) / 64.0


def cvalues(z):
    out = []
    for c in np.atleast_1d(z):
        out += [c.real, c.imag]
    return out


def fmt(tag, values):
    return tag + " " + " ".join(repr(float(v)) for v in values)


lines = []

# Parts of a complex vector: random values plus the cases on the axes and the
# quadrant boundaries.
special = [3 + 4j, -1 + 0j, 0 - 1j, 0 + 0j, -2.5 + 0j, 0 + 2j, -1 - 1j, 1 - 1j, -3 + 0.5j]
z = np.concatenate([np.array(special), exact(rng.uniform(-8, 8, 23)) + 1j * exact(rng.uniform(-8, 8, 23))])
lines.append(fmt("parts", cvalues(z)))
lines.append(fmt("real", z.real))
lines.append(fmt("imag", z.imag))
lines.append(fmt("power", np.abs(z) ** 2))
lines.append(fmt("phase", np.angle(z)))
lines.append(fmt("abs", np.abs(z)))

# The unit phasor.
w = np.concatenate([np.float32([0.0, np.pi / 2, np.pi, -np.pi / 2, 100.0, -7.25]).astype(np.float64),
                    exact(rng.uniform(-10, 10, 15))])
lines.append(fmt("expj_in", w))
lines.append(fmt("expj", cvalues(np.exp(1j * w))))

# Polar to Cartesian.
a = exact(rng.uniform(0, 5, 17))
p = exact(rng.uniform(-4, 4, 17))
lines.append(fmt("polar_ampl", a))
lines.append(fmt("polar_phase", p))
lines.append(fmt("cart", cvalues(a * np.exp(1j * p))))


def source(n, cplx):
    x = exact(rng.uniform(-4, 4, n))
    if cplx:
        return x + 1j * exact(rng.uniform(-4, 4, n))
    return x


def flat(x, cplx):
    return cvalues(x) if cplx else list(x)


# Down-sampling: (complex, factor, phase, srcindex, len, srclen).
for cplx, factor, phase, srcindex, ln, srclen in [
        (0, 3, 1, 0, 9, 9), (0, 3, 0, 2, 12, 15), (0, 1, 0, 1, 5, 7), (0, 4, 3, 1, 16, 20),
        (1, 2, 1, 0, 8, 8), (1, 3, 2, 3, 9, 14), (1, 5, 0, 0, 10, 10)]:
    src = source(srclen, cplx)
    out = src[srcindex + phase: srcindex + ln: factor]
    lines.append(fmt("down", [cplx, factor, phase, srcindex, ln]))
    lines.append(fmt("src", flat(src, cplx)))
    lines.append(fmt("out", flat(out, cplx)))

# Up-sampling: (complex, factor, phase, srcindex, len, index, selflen).
for cplx, factor, phase, srcindex, ln, index, selflen in [
        (0, 3, 2, 0, 2, 0, 6), (0, 2, 0, 1, 3, 2, 9), (0, 1, 0, 0, 4, 0, 4), (0, 3, 0, 0, -1, 0, 9),
        (0, 4, 1, 2, -1, 1, 9), (1, 2, 1, 0, 3, 1, 8), (1, 3, 0, 1, -1, 0, 6), (1, 5, 4, 0, 2, 0, 12)]:
    room = selflen - index
    n = room // factor if ln == -1 else ln
    src = source(srcindex + n + 2, cplx)
    y = np.zeros(n * factor, dtype=src.dtype)
    y[phase::factor] = src[srcindex: srcindex + n]
    out = np.full(selflen, 7.5, dtype=src.dtype)
    out[index: index + n * factor] = y
    lines.append(fmt("up", [cplx, factor, phase, srcindex, ln, index, selflen]))
    lines.append(fmt("src", flat(src, cplx)))
    lines.append(fmt("out", flat(out, cplx)))

path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests", "data", "numeric", "vector", "copies_reference.txt")
with open(path, "w") as f:
    f.write("# numpy " + np.__version__ + "; written by tools/numeric/vector/copies_reference.py\n")
    f.write("\n".join(lines) + "\n")
print("wrote", os.path.normpath(path))
