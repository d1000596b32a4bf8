#!/usr/bin/python3
"""Writes tests/data/numeric/fft/fft_reference.txt: inputs and numpy.fft results of the FFT
descriptor tests, with real spectra laid out in the CCS, Pack and Perm formats.

Run with Debian's interpreter: /usr/bin/python3 tools/numeric/fft/fft_reference.py

File format, one record per line:
  case <kind> <n0> <n1> <count>     kind: complex1d real1d complex2d real2d
                                          complexbatch realbatch
                                    n0: row length, n1: rows (1 for 1-D),
                                    count: transforms in a batch (1 otherwise)
  in <values>                       signal; complex values interleaved (re im)
  out <layout> <values>             layout: dft (complex spectrum, interleaved),
                                    ccs, pack, perm (real spectra)
Inputs are multiples of 1/1024 in [-1, 1], exact in single precision.
"""
import os
import numpy as np

rng = np.random.default_rng(20240611)


def signal(shape, complex_values):
    def draw():
        return np.round(rng.uniform(-1.0, 1.0, size=shape) * 1024.0) / 1024.0
    return draw() + 1j * draw() if complex_values else draw()


def interleave(z):
    z = np.asarray(z, dtype=complex).ravel()
    out = np.empty(2 * z.size)
    out[0::2] = z.real
    out[1::2] = z.imag
    return out


# One-dimensional layouts of the spectrum z (bins 0 .. n/2) of n real values.
def ccs1d(z, n):
    return interleave(z[: n // 2 + 1])


def pack1d(z, n):
    out = [z[0].real]
    for k in range(1, (n - 1) // 2 + 1):
        out += [z[k].real, z[k].imag]
    if n % 2 == 0:
        out.append(z[n // 2].real)
    return np.array(out)


def perm1d(z, n):
    if n % 2 != 0:
        return pack1d(z, n)
    out = [z[0].real, z[n // 2].real] if n > 1 else [z[0].real]
    for k in range(1, n // 2):
        out += [z[k].real, z[k].imag]
    return np.array(out[:n])


def layout2d(z, m, n, fmt):
    """z = rfft2 of an m x n real array (m x (n//2 + 1))."""
    even = n % 2 == 0
    last = n // 2 - 1 if even else (n - 1) // 2
    if fmt == "ccs":
        a = np.zeros((m + 2, 2 * (n // 2 + 1)))
        for k in range(1, last + 1):
            a[:m, 2 * k] = z[:, k].real
            a[:m, 2 * k + 1] = z[:, k].imag
        col = ccs1d(z[:, 0], m)
        a[: col.size, 0] = col
        if even:
            col = ccs1d(z[:, n // 2], m)
            a[: col.size, n] = col
        return a
    a = np.zeros((m, n))
    positions_like_ccs = fmt == "perm" and even
    for k in range(1, last + 1):
        re = 2 * k if positions_like_ccs else 2 * k - 1
        a[:, re] = z[:, k].real
        a[:, re + 1] = z[:, k].imag
    vertical = pack1d if fmt == "pack" else perm1d
    a[:, 0] = vertical(z[:, 0], m)
    if even:
        a[:, n - 1 if fmt == "pack" else 1] = vertical(z[:, n // 2], m)
    return a


def fmt_values(values):
    return " ".join(repr(float(v)) for v in np.asarray(values).ravel())


def main():
    lines = []

    def case(kind, n0, n1, count, x, outs):
        lines.append(f"case {kind} {n0} {n1} {count}")
        lines.append("in " + fmt_values(interleave(x) if np.iscomplexobj(x) else x))
        for name, values in outs:
            lines.append(f"out {name} " + fmt_values(values))

    for n in [1, 2, 3, 4, 5, 7, 8, 12, 16, 17, 31, 64, 97, 128]:
        x = signal(n, True)
        case("complex1d", n, 1, 1, x, [("dft", interleave(np.fft.fft(x)))])
        x = signal(n, False)
        z = np.fft.rfft(x)
        case("real1d", n, 1, 1, x, [("ccs", ccs1d(z, n)), ("pack", pack1d(z, n)), ("perm", perm1d(z, n))])

    for m, n in [(4, 6), (3, 5), (8, 4), (1, 7)]:
        x = signal((m, n), True)
        case("complex2d", n, m, 1, x, [("dft", interleave(np.fft.fft2(x)))])

    for m, n in [(4, 6), (5, 6), (3, 7), (4, 5), (8, 8), (2, 2), (1, 4), (3, 1), (5, 9)]:
        x = signal((m, n), False)
        z = np.fft.rfft2(x)
        case("real2d", n, m, 1, x, [(f, layout2d(z, m, n, f)) for f in ("ccs", "pack", "perm")])

    for rows, n in [(3, 8), (4, 7), (2, 1)]:
        x = signal((rows, n), True)
        case("complexbatch", n, 1, rows, x, [("dft", interleave(np.fft.fft(x, axis=1)))])
        x = signal((rows, n), False)
        z = np.fft.rfft(x, axis=1)
        outs = []
        for name, f in (("ccs", ccs1d), ("pack", pack1d), ("perm", perm1d)):
            outs.append((name, np.concatenate([f(z[r], n) for r in range(rows)])))
        case("realbatch", n, 1, rows, x, outs)

    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tests", "data", "numeric", "fft", "fft_reference.txt")
    with open(path, "w") as f:
        f.write("# numpy " + np.__version__ + "; written by tools/numeric/fft/fft_reference.py\n")
        f.write("\n".join(lines) + "\n")
    print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
