#!/usr/bin/python3
"""Poles of the Bessel prototypes of orders 1-50 to 30 digits, from mpmath.

The roots of the reverse Bessel polynomial θ_N (exact integer coefficients by
θ_n = (2n - 1)·θ_(n-1) + s²·θ_(n-2)), found with mpmath's polyroots at 80 digits and
multiplied by 2/((2N)!/N!)^(1/N). Writes tests/data/dsp/design/bessel_poles_reference.txt:
  bessel N | np p
"""
import os
import sys
import mpmath

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_rows import header, write_rows  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), '..', '..', '..', 'tests', 'data', 'dsp', 'design',
                   'bessel_poles_reference.txt')
mpmath.mp.dps = 80


def theta(n):
    older, old = [1], [1, 1]
    if n == 0:
        return older
    for k in range(2, n + 1):
        nxt = [0] * (k + 1)
        for i, c in enumerate(older):
            nxt[i] += c
        for i, c in enumerate(old):
            nxt[i + 1] += (2 * k - 1) * c
        older, old = old, nxt
    return old


def poles(n):
    roots = mpmath.polyroots(theta(n), maxsteps=2000, extraprec=2000)
    product = mpmath.mpf(1)
    for k in range(n + 1, 2 * n + 1):
        product *= k
    factor = 2 / product ** (mpmath.mpf(1) / n)
    return sorted((r * factor for r in roots), key=lambda z: (float(z.imag), float(z.real)))


def main():
    rows = header(__doc__)
    for n in range(1, 51):
        p = poles(n)
        rows.append(f'bessel {n} {len(p)} ' + ' '.join(f'{mpmath.nstr(z.real, 30)} {mpmath.nstr(z.imag, 30)}'
                                                        for z in p))
    write_rows(OUT, rows)


if __name__ == '__main__':
    main()
