#!/usr/bin/python3
"""Reference tables of the IIR design routines, from scipy.signal.

Writes tests/data/dsp/design/iir_design_reference.txt. Every row is one case: its kind and words
first, then the numbers; a vector is written as its count followed by its values (complex
values as re im pairs).
  proto   <family> N rp rs | nz z | np p | k
  tf2zpk  | nnum num | nden den | nz z | np p | k   (num padded at its end to den's length)
  tf2ss   | n num | n den | A (n-1)^2 | B | C | D
  ss2zpk  | n | A n*n | B | C | D | nz z | k   (random stable systems)
  zpk2tf  | nz z | np p | k | num | den
  design  <family> <btype> <analog> N rp rs | nW W | nz z | np p | k
  order   <family> <btype> <analog> rp rs | nE edges | N | nW Wn
"""
import sys
import os
import numpy as np
from scipy import signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from iir_order_formulas import raw_order  # noqa: E402
from reference_rows import header, num, vec  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), '..', '..', '..', 'tests', 'data', 'dsp', 'design', 'iir_design_reference.txt')
rng = np.random.default_rng(20240528)


rows = header(__doc__)

# Prototypes, orders 1-12.
for N in range(1, 13):
    for fam, rp, rs in (('butter', 0, 0), ('cheby1', 1.5, 0), ('cheby2', 0, 45), ('ellip', 0.5, 50),
                        ('ellip', 3, 30), ('bessel', 0, 0)):
        if fam == 'butter':
            z, p, k = signal.buttap(N)
        elif fam == 'cheby1':
            z, p, k = signal.cheb1ap(N, rp)
        elif fam == 'cheby2':
            z, p, k = signal.cheb2ap(N, rs)
        elif fam == 'ellip':
            z, p, k = signal.ellipap(N, rp, rs)
        else:
            z, p, k = signal.besselap(N, norm='phase')
        rows.append(f'proto {fam} {N} {num(rp)} {num(rs)} {vec(z, True)} {vec(p, True)} {num(k)}')

# Transfer function to zeros, poles and gain (numerator padded at its end).
for nd, nn in ((3, 3), (4, 2), (5, 1), (6, 6), (2, 1)):
    for _ in range(3):
        den = np.round(rng.normal(size=nd), 3)
        den[0] = abs(den[0]) + 0.5
        n_ = np.round(rng.normal(size=nn), 3)
        padded = np.concatenate([n_, np.zeros(nd - nn)])
        z, p, k = signal.tf2zpk(padded, den)
        rows.append(f'tf2zpk {vec(n_)} {vec(den)} {vec(z, True)} {vec(p, True)} {num(k)}')

# Transfer function to state space (controller canonical form).
for n in (2, 3, 5, 7):
    for _ in range(2):
        den = np.round(rng.normal(size=n), 3)
        den[0] = abs(den[0]) + 0.5
        n_ = np.round(rng.normal(size=n), 3)
        A, B, C, D = signal.tf2ss(n_, den)
        rows.append(f'tf2ss {vec(n_)} {vec(den)} {vec(np.ravel(A))} '
                    f'{vec(np.ravel(B))} {vec(np.ravel(C))} {num(np.ravel(D)[0] if np.size(D) else 0)}')

# Zeros of random stable state-space systems, orders 1-8, with and without feed-through.
for n in range(1, 9):
    for with_d in (False, True):
        M = rng.normal(size=(n, n))
        A = M - (np.max(np.real(np.linalg.eigvals(M))) + 0.5) * np.eye(n)
        B = rng.normal(size=(n, 1))
        C = rng.normal(size=(1, n))
        D = np.array([[rng.normal() if with_d else 0.0]])
        # ss2zpk by way of ss2tf, with the numerator's rounding-level leading terms removed
        b, a = signal.ss2tf(A, B, C, D)
        b = np.atleast_1d(np.ravel(b))
        b = b[np.argmax(np.abs(b) > 1e-10 * np.max(np.abs(b))):]
        z, k = np.roots(b), b[0]
        rows.append(f'ss2zpk {n} {vec(np.ravel(A))} {vec(np.ravel(B))} {vec(np.ravel(C))} '
                    f'{num(D[0, 0])} {vec(z, True)} {num(k)}')

# Zeros, poles and gain to transfer function.
for nz_, np_ in ((0, 1), (1, 2), (2, 2), (3, 5), (4, 4)):
    p = []
    while len(p) < np_:
        if np_ - len(p) >= 2 and rng.random() < 0.6:
            c = complex(-abs(rng.normal()), rng.normal())
            p += [c, c.conjugate()]
        else:
            p.append(-abs(rng.normal()))
    z = []
    while len(z) < nz_:
        if nz_ - len(z) >= 2 and rng.random() < 0.5:
            c = complex(rng.normal(), rng.normal())
            z += [c, c.conjugate()]
        else:
            z.append(rng.normal())
    k = rng.normal()
    b, a = signal.zpk2tf(z, p, k)
    b = np.concatenate([np.zeros(len(a) - len(np.atleast_1d(b))), np.atleast_1d(b)])
    rows.append(f'zpk2tf {vec(z, True)} {vec(p, True)} {num(k)} {vec(b)} {vec(a)}')

# Designs: 5 families x 4 band types x analog/digital x orders 1-8.
families = ('butter', 'cheby1', 'cheby2', 'ellip', 'bessel')
btypes = ('lowpass', 'highpass', 'bandpass', 'bandstop')
for fam in families:
    for bt in btypes:
        for analog in (0, 1):
            for N in range(1, 9):
                rp = (0.5, 1.0, 3.0)[N % 3]
                rs = (30.0, 45.0, 60.0)[(N + 1) % 3]
                if analog:
                    lo = round(float(rng.uniform(0.2, 3.0)), 3)
                    W = [lo] if bt in ('lowpass', 'highpass') else [lo, round(lo * float(rng.uniform(1.3, 4)), 3)]
                else:
                    lo = round(float(rng.uniform(0.05, 0.7)), 3)
                    W = [lo] if bt in ('lowpass', 'highpass') else [lo, round(float(rng.uniform(lo + 0.08, 0.95)), 3)]
                z, p, k = signal.iirfilter(N, W if len(W) > 1 else W[0], rp=rp, rs=rs, btype=bt,
                                           analog=bool(analog), ftype=fam, output='zpk')
                rows.append(f'design {fam} {bt} {analog} {N} {num(rp)} {num(rs)} {vec(W)} '
                            f'{vec(z, True)} {vec(p, True)} {num(k)}')


# Order estimates; cases whose raw estimate lies near an integer are left out.
orders = {'butter': signal.buttord, 'cheby1': signal.cheb1ord, 'cheby2': signal.cheb2ord, 'ellip': signal.ellipord}
for fam, fn in orders.items():
    for bt in btypes:
        for analog in (0, 1):
            written = 0
            while written < 6:
                rp = round(float(rng.uniform(0.2, 3)), 2)
                rs = round(float(rng.uniform(25, 80)), 1)
                if analog:
                    base = float(rng.uniform(0.5, 5))
                    steps = np.cumsum(rng.uniform(0.15, 0.8, 3)) * base
                    pts = [round(x, 4) for x in [base] + list(base + steps)]
                else:
                    pts = sorted(round(float(x), 4) for x in rng.uniform(0.05, 0.95, 4))
                    if min(np.diff(pts)) < 0.03:
                        continue
                if bt == 'lowpass':
                    edges, wp, ws = pts[:2], pts[0], pts[1]
                elif bt == 'highpass':
                    edges, wp, ws = pts[:2], pts[1], pts[0]
                elif bt == 'bandpass':
                    edges, wp, ws = pts, [pts[1], pts[2]], [pts[0], pts[3]]
                else:
                    edges, wp, ws = pts, [pts[0], pts[3]], [pts[1], pts[2]]
                raw = raw_order(fam, bt, edges, rp, rs, analog)
                margin = 1e-3 if bt == 'bandstop' else 1e-6
                if raw is not None and abs(raw - round(raw)) < margin:
                    continue
                N, wn = fn(wp, ws, rp, rs, analog=bool(analog))
                if bt == 'bandstop':
                    # scipy's edge search stops at xtol 1e-5: keep clear of order boundaries
                    N2, _ = fn([wp[0] + 2e-4, wp[1] - 2e-4], ws, rp, rs, analog=bool(analog))
                    N3, _ = fn([wp[0] - 2e-4, wp[1] + 2e-4], ws, rp, rs, analog=bool(analog))
                    if N2 != N or N3 != N:
                        continue
                rows.append(f'order {fam} {bt} {analog} {num(rp)} {num(rs)} {vec(edges)} {N} '
                            f'{vec(np.atleast_1d(wn))}')
                written += 1

with open(OUT, 'w') as f:
    f.write('\n'.join(rows) + '\n')
print(OUT, len(rows), 'rows')
