#!/usr/bin/python3
"""Random sweep of the linear-system conversions and transformations against scipy.signal.

Draws systems of orders 1-30 (poles near the imaginary axis or the unit circle, gains from
1e-12 to 1e12, as many zeros as poles or fewer, leading and trailing zero coefficients) and
writes their responses at points on the imaginary axis or the unit circle. Responses, not
state-space bases, are compared: a state-space form is not unique. Rows (vectors as count
then values, complex as re im pairs; x the points, h the responses there):
  zpk  <domain> | nZ z | nP p | K | nX x | nH h | tf tol                 (zpk2tf, zpk2ss, ss2zpk)
  tf   <domain> | nN num | nD den | nX x | nH h | tol                    (tf2zpk, tf2ss; num padded at its end)
  ss   | n | A by rows | B | C | D | zero count | nX x | nH h | tol    (zeros of a dense system)
  sslp <kind> Wo Bw | nZ z | nP p | K | nX x | nH h                      (lp2lp/lp2hp/lp2bp/lp2bs on zpk)
  bil  FS | nZ z | nP p | K | nX x | nH h                                (bilinear_zpk)
  dlp  <kind> Fp F1 F2 | nZ z | nP p | K | nX x | nH |h|                  (Constantinides substitutions)
The tf tolerance of a zpk row is ten times the relative error of scipy's own zpk2tf at
the points (at least 1e-9): a high-order polynomial cannot hold its clustered roots better.
The tolerance of tf rows is likewise scipy's relative error of tf2zpk (at least 1e-9).
scipy's ss2zpk passes through the transfer function and loses high orders: dense systems
are checked against C·(xI - A)⁻¹·B + D (numpy's solve), with the tolerance ten times the
error of the zeros that scipy.linalg.eigvals finds as finite eigenvalues of the pencil
([A B; C D], diag(1, .., 1, 0)) with the first non-zero Markov parameter as gain. The digital substitutions are checked against their formula:
|H_new(x)| = |H(M(x))|/|H(M(V))| with M(x) = N(x)/D(x) the substitution and V the
reference point of the gain.
Usage: systems_sweep.py [count per kind] [seed] [output file]
"""
import os
import sys
import warnings
import numpy as np
from scipy import linalg, signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_rows import edge_near_ends, log_uniform as draw_log_uniform, header, num, sweep_arguments, vec  # noqa: E402

COUNT, rng, OUT = sweep_arguments(40, 'design/systems_sweep.txt')


def log_uniform(lo, hi):
    return draw_log_uniform(rng, lo, hi)


def order():
    return int(rng.integers(1, 31)) if rng.uniform() < 0.4 else int(rng.integers(1, 9))


def roots(n, digital, stable=True):
    """n roots closed under conjugation: pairs and reals, some near the axis or circle."""
    out = []
    while len(out) < n:
        near = rng.uniform() < 0.3
        if digital:
            r = 1 - log_uniform(1e-6, 1e-2) if near else rng.uniform(0.05, 0.95)
            if not stable:
                r = r if rng.uniform() < 0.5 else 1 / r
            theta = rng.uniform(0, np.pi)
        else:
            r = log_uniform(1e-2, 1e2)
            theta = np.pi / 2 - log_uniform(1e-6, 1e-2) if near else rng.uniform(0, np.pi / 2)
            theta = theta if stable or rng.uniform() < 0.5 else np.pi - theta
            theta += np.pi / 2
        if len(out) + 2 <= n and rng.uniform() < 0.7:
            v = r * np.exp(1j * theta)
            out += [v, np.conj(v)]
        else:
            out.append(float(r * (np.cos(theta) if not digital else np.sign(np.cos(theta)) or 1)))
    return np.array(out, dtype=complex)


def gain():
    return log_uniform(1e-12, 1e12) * (1 if rng.uniform() < 0.7 else -1)


def points(digital, p):
    if digital:
        th = np.concatenate([np.linspace(0, np.pi, 7), np.angle(p[np.abs(np.imag(p)) > 0][:2]) + 1e-3])
        return np.exp(1j * th)
    scale = np.abs(p) if len(p) else np.array([1.0])
    w = np.concatenate([np.geomspace(0.01 * scale.min(), 100 * scale.max(), 7), np.abs(np.imag(p[:2])) * 1.001])
    return 1j * w


def respond(z, p, k, x):
    return np.array([k * np.prod(v - z) / np.prod(v - p) for v in x])


def rel_err(got, ref):
    e = float(np.max(np.abs(got - ref) / np.maximum(np.abs(ref), 1e-300)))
    return e if np.isfinite(e) else 0.0


def zpk_case():
    digital = rng.uniform() < 0.5
    n = order()
    nz = n if rng.uniform() < 0.4 else int(rng.integers(0, n + 1))
    p = roots(n, digital, stable=rng.uniform() < 0.8)
    z = roots(nz, digital, stable=rng.uniform() < 0.5)
    if nz and z[-1].imag == 0 and rng.uniform() < 0.3:
        z[-1] = 0
    k = gain()
    x = points(digital, p)
    h = signal.freqz_zpk(z, p, k, worN=np.angle(x))[1] if digital else signal.freqs_zpk(z, p, k, np.imag(x))[1]
    b, a = signal.zpk2tf(z, p, k)
    b = np.concatenate([np.zeros(len(a) - len(b)), b])
    tol = max(1e-9, 10 * rel_err(np.polyval(b, x) / np.polyval(a, x), h))
    return (f'zpk {"digital" if digital else "analog"} {vec(z, True)} {vec(p, True)} {num(k)} '
            f'{vec(x, True)} {vec(h, True)} {num(tol)}')


def tf_case():
    digital = rng.uniform() < 0.5
    n = order()
    a = np.real(np.poly(roots(n, digital))) * log_uniform(1e-3, 1e3)
    nb = int(rng.integers(1, n + 2))
    b = np.real(np.poly(roots(nb - 1, digital, stable=False))) * gain() if nb > 1 else np.array([gain()])
    if rng.uniform() < 0.2:
        b = np.concatenate([np.zeros(int(rng.integers(1, 3))), b])[: n + 1]
    if rng.uniform() < 0.2:
        b = np.concatenate([b[: max(1, len(b) - 2)], [0.0, 0.0]])[: n + 1]
    padded = np.concatenate([b, np.zeros(len(a) - len(b))])
    x = points(digital, np.roots(a))
    h = np.polyval(padded, x) / np.polyval(a, x)
    z, p, k = signal.tf2zpk(padded, a)
    tol = max(1e-9, 10 * rel_err(respond(z, p, k, x), h))
    return f'tf {"digital" if digital else "analog"} {vec(b)} {vec(a)} {vec(x, True)} {vec(h, True)} {num(tol)}'


def ss_case():
    """A dense system: poles in real blocks in a random basis, C orthogonal to B, AB, ...
    up to the relative degree r (D = 0 unless r = 0)."""
    n = order()
    digital = rng.uniform() < 0.5
    p = roots(n, digital)
    blocks = np.zeros((n, n))
    i = 0
    while i < n:
        if p[i].imag != 0:
            blocks[i:i + 2, i:i + 2] = [[p[i].real, p[i].imag], [-p[i].imag, p[i].real]]
            i += 2
        else:
            blocks[i, i] = p[i].real
            i += 1
    T = rng.standard_normal((n, n)) + 3 * np.eye(n)
    A = T @ blocks @ np.linalg.inv(T)
    B = rng.standard_normal(n)
    r = int(rng.integers(0, min(n, 4) + 1))
    C = rng.standard_normal(n)
    if r > 1:
        q, _ = np.linalg.qr(np.array([np.linalg.matrix_power(A, j) @ B for j in range(r - 1)]).T)
        C -= q @ (q.T @ C)
    C *= gain()
    # A feed-through far below C·B puts one zero near infinity; the zeros come from a
    # standard eigenproblem whose norm that zero sets, so it is kept within 1e-8 of C·B.
    D = float(C @ B) * log_uniform(1e-8, 1e4) * (1 if rng.uniform() < 0.5 else -1) if r == 0 else 0.0
    x = points(digital, p)
    h = np.array([C @ np.linalg.solve(v * np.eye(n) - A, B) + D for v in x])
    # The zeros as the finite generalised eigenvalues of the system pencil.
    M = np.block([[A, B[:, None]], [C[None, :], np.array([[D]])]])
    N = np.diag(np.r_[np.ones(n), 0.0])
    ev = linalg.eigvals(M, N)
    nz = n if r == 0 else n - r
    zs = ev[np.argsort(np.where(np.isfinite(ev), np.abs(ev), np.inf))][:nz]
    k = D if r == 0 else C @ np.linalg.matrix_power(A, r - 1) @ B
    tol = max(1e-9, 10 * rel_err(respond(zs, p, k, x), h))
    return (f'ss {n} {" ".join(num(v) for v in A.ravel())} {" ".join(num(v) for v in B)} '
            f'{" ".join(num(v) for v in C)} {num(D)} {nz} {vec(x, True)} {vec(h, True)} {num(tol)}')


def prototype():
    n = int(rng.integers(1, 13))
    kind = ('buttap', 'cheb1ap', 'cheb2ap', 'ellipap')[rng.integers(4)]
    if kind == 'buttap':
        return signal.buttap(n)
    if kind == 'cheb1ap':
        return signal.cheb1ap(n, log_uniform(0.01, 3))
    if kind == 'cheb2ap':
        return signal.cheb2ap(n, log_uniform(20, 80))
    return signal.ellipap(min(n, 8), log_uniform(0.1, 3), log_uniform(30, 80))


def sslp_case():
    z, p, k = prototype()
    kind = ('lp', 'hp', 'bp', 'bs')[rng.integers(4)]
    wo, bw = log_uniform(1e-2, 1e3), 0.0
    if kind in ('bp', 'bs'):
        bw = wo * log_uniform(1e-3, 10)
    f = {'lp': lambda: signal.lp2lp_zpk(z, p, k, wo), 'hp': lambda: signal.lp2hp_zpk(z, p, k, wo),
         'bp': lambda: signal.lp2bp_zpk(z, p, k, wo, bw), 'bs': lambda: signal.lp2bs_zpk(z, p, k, wo, bw)}[kind]
    z2, p2, k2 = f()
    x = 1j * np.concatenate([wo * np.geomspace(1e-2, 1e2, 7), [wo * 1.01, wo + bw / 2]])
    h = signal.freqs_zpk(z2, p2, k2, np.imag(x))[1]
    return (f'sslp {kind} {num(wo)} {num(bw)} {vec(z, True)} {vec(p, True)} {num(k)} '
            f'{vec(x, True)} {vec(h, True)}')


def bil_case():
    z, p, k = prototype()
    wo = log_uniform(1e-2, 1e2)
    z, p, k = signal.lp2lp_zpk(z, p, k, wo)
    fs = log_uniform(0.1, 1e3)
    z2, p2, k2 = signal.bilinear_zpk(z, p, k, fs)
    th = np.concatenate([np.linspace(0, np.pi * 0.999, 7), [2 * np.arctan(wo / (2 * fs))]])
    h = signal.freqz_zpk(z2, p2, k2, worN=th)[1]
    return f'bil {num(fs)} {vec(z, True)} {vec(p, True)} {num(k)} {vec(np.exp(1j * th), True)} {vec(h, True)}'


def substitution(kind, fp, f1, f2):
    """N, D (highest power first) and the reference point of the gain."""
    tp = np.pi * fp
    if kind == 'lp':
        w = np.pi * f1
        al = np.sin((tp - w) / 2) / np.sin((tp + w) / 2)
        return [1, -al], [-al, 1], 1
    if kind == 'hp':
        w = np.pi * f1
        al = -np.cos((tp + w) / 2) / np.cos((tp - w) / 2)
        return [-1, -al], [al, 1], -1
    w1, w2 = np.pi * f1, np.pi * f2
    al = np.cos((w2 + w1) / 2) / np.cos((w2 - w1) / 2)
    if kind == 'bp':
        kk = np.tan(tp / 2) / np.tan((w2 - w1) / 2)
        a1, a2 = 2 * al * kk / (kk + 1), (kk - 1) / (kk + 1)
        w0 = 2 * np.arctan(np.sqrt(np.tan(w1 / 2) * np.tan(w2 / 2)))
        return [-1, a1, -a2], [a2, -a1, 1], np.exp(1j * w0)
    kk = np.tan((w2 - w1) / 2) * np.tan(tp / 2)
    a1, a2 = 2 * al / (1 + kk), (1 - kk) / (1 + kk)
    return [1, -a1, a2], [a2, -a1, 1], 1


def band_edge():
    return edge_near_ends(rng, 1e-3, 0.05, 0.2, (0.05, 0.95))


def dlp_case():
    kind = ('lp', 'hp', 'bp', 'bs')[rng.integers(4)]
    fp = band_edge()
    n = int(rng.integers(1, 11))
    family = rng.integers(3)
    if family == 0:
        z, p, k = signal.butter(n, fp, output='zpk')
    elif family == 1:
        z, p, k = signal.cheby1(n, log_uniform(0.05, 3), fp, output='zpk')
    else:
        z, p, k = signal.ellip(min(n, 6), log_uniform(0.1, 3), log_uniform(30, 80), fp, output='zpk')
    f1, f2 = sorted([band_edge(), band_edge()])
    if kind in ('bp', 'bs') and f2 - f1 < 1e-3:
        return None
    N, D, V = substitution(kind, fp, f1, f2)
    th = np.pi * np.concatenate([np.linspace(0, 1, 9), [f1, f2]])
    xs = np.exp(1j * th)
    mag = np.abs(respond(z, p, k, [np.polyval(N, v) / np.polyval(D, v) for v in xs]))
    ref = np.abs(respond(z, p, k, [np.polyval(N, V) / np.polyval(D, V)]))[0]
    if not np.all(np.isfinite(mag)) or ref == 0:
        return None
    return (f'dlp {kind} {num(fp)} {num(f1)} {num(f2)} {vec(z, True)} {vec(p, True)} {num(k)} '
            f'{vec(xs, True)} {vec(mag / ref)}')


def main():
    warnings.simplefilter('ignore')
    rows = header(__doc__)
    for make in (zpk_case, tf_case, ss_case, sslp_case, bil_case, dlp_case):
        made = 0
        while made < COUNT:
            row = make()
            if row is not None:
                rows.append(row)
                made += 1
    with open(OUT, 'w') as f:
        f.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    main()
