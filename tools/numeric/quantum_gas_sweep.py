#!/usr/bin/python3
"""Random sweep of the Bose-Einstein and Fermi-Dirac energy distributions.

Density x^s/(e^(x-mu) -+ 1)/N on x >= 0 with N its integral over [0, inf); the distribution
function is the share of N below x. The oracle integrates t^s/(e^(t-mu) -+ 1) at 40 digits
with mpmath (tanh-sinh, broken at the places where the integrand bends: the bend of the
Bose-Einstein form at t = -mu, the step of the Fermi-Dirac form at t = mu, the peak and x),
once from 0 to x and once from x to inf, so that both tails keep their relative digits; the
sum of the two must agree with Gamma(s+1)*|Li_(s+1)(-+e^mu)| (mpmath polylog; for Fermi-Dirac
with mu > 200, where polylog does not end, with the integral over [0, inf) not split at x) to
1e-25, or the point is dropped.

    quantum_gas_sweep.py points N SEED > points.txt     random points with their values
    quantum_gas_sweep.py points N SEED large > ...      s from 100 to 1e4 (Fermi-Dirac mu
                                                        also out to +-3e4), points next to the peak
    quantum_gas_sweep.py table points.txt ours.txt [K]  rows for tests/data/quantum_gas_sweep.txt
                                                        (a spread of K, 200 by default; the rows
                                                        of a large run are appended to the table)

A row is "<Name> <x> <mu> <s> <expected>" (Name = BoseEinsteinPDF, ..., FermiDiracCDF);
ours.txt holds our value for each line of points.txt, one a line (written by a throwaway
driver). The table keeps every point where ours misses by more than 2e-14 relative and a
spread of the others. Run with /usr/bin/python3 from the repository root.
"""
import math
import random
import sys

import mpmath as mp

mp.mp.dps = 40


def g(bose, mu):
    if bose:
        return lambda t: 1 / mp.expm1(t - mu)
    return lambda t: 1 / (mp.exp(t - mu) + 1)


def breaks(bose, mu, s, lo, hi):
    """Points inside (lo, hi) where the integrand changes its shape."""
    pts = {1}
    if bose and mu < 0:
        m = -mu
        for f in (1e-3, 1e-2, 0.1, 0.3, 1, 3, 10, 100, 1e3):
            pts.add(m * f)
    if not bose and mu > 0:
        for d in (-40, -10, -3, 0, 3, 10, 40):
            pts.add(mu + d)
    peak = max(s, 0) + max(mu, 0)
    sd = math.sqrt(abs(s) + 1)
    for k in (-8, -3, 0, 3, 8, 20):
        pts.add(peak + k * sd)
    for k in (50, 200):
        pts.add(peak + k * sd + 60)
    return [mp.mpf(p) for p in sorted(pts) if lo < p < hi]


def head(bose, mu, s, e):
    """The integral over [0, e], e within 1e-3 of the nearest singularity of g: with
    t^s*g(t) = t^(p-1)*h(t), h smooth, and t = e*w^(1/p), it is e^p/p * int_0^1 h(e*w^(1/p)) dw."""
    if bose and mu == 0:
        p, h = s, lambda t: t / mp.expm1(t) if t != 0 else mp.mpf(1)
    else:
        p, h = s + 1, g(bose, mu)
    scale = h(e)
    return mp.power(e, p) / p * scale * mp.quad(lambda w: h(e * mp.power(w, 1 / p)) / scale, [0, 1])


def integral(bose, mu, s, lo, hi):
    mu, s = mp.mpf(mu), mp.mpf(s)
    gg = g(bose, mu)
    f = lambda t: mp.power(t, s) * gg(t)
    total = mp.mpf(0)
    lo = mp.mpf(lo)
    if lo == 0:
        radius = min(-mu, 1) if bose and mu < 0 else 1
        e = min(mp.mpf(hi), mp.mpf(1e-3) * radius)
        total += head(bose, mu, s, e)
        if e == hi:
            return total
        lo = e
    pts = [lo] + breaks(bose, float(mu), float(s), float(lo), hi) + [mp.inf if hi == math.inf else mp.mpf(hi)]
    # geometric points across wide gaps, so that t^s and the bend next to 0 are resolved
    full = [pts[0]]
    for p in pts[1:]:
        while p != mp.inf and p / full[-1] > 100:
            full.append(full[-1] * 100)
        full.append(p)
    # Each piece in u = ln t (t^s is then smooth), scaled to about 1 first: mpmath's quad
    # ends on an absolute error.
    # The last piece, beyond every bend, stays in t.
    F = lambda u: mp.exp(u) * f(mp.exp(u))
    for a, b in zip(full[:-1], full[1:]):
        if b == mp.inf:
            scale = max(f(a), f(a + 1))
            total += scale * mp.quad(lambda t: f(t) / scale, [a, mp.inf])
            continue
        ua, ub = mp.log(a), mp.log(b)
        scale = max(F(u) for u in (ua, (ua + ub) / 2, ub))
        total += scale * mp.quad(lambda u: F(u) / scale, [ua, ub])
    return total


def normaliser(bose, mu, s):
    mu, s = mp.mpf(mu), mp.mpf(s)
    # e^mu next to 1 needs the digits of mu
    digits = 40 + (int(-mp.log10(-mu)) if bose and 0 < -mu < 1 else 0)
    with mp.workdps(digits):
        z = mp.exp(mu) if bose else -mp.exp(mu)
        v = mp.gamma(s + 1) * mp.polylog(s + 1, z)
        return +(mp.re(v) if bose else -mp.re(v))


def draw(rng, large=False):
    bose = rng.random() < 0.5
    r = rng.random()
    if bose:
        if r < 0.1:
            mu = 0.0
        elif r < 0.2:
            mu = -10 ** rng.uniform(-323.3, -290)  # down to the subnormal doubles
        elif r < 0.6:
            mu = -10 ** rng.uniform(-300, 0)
        else:
            mu = -10 ** rng.uniform(-6, 3)
    else:
        mag = 0.0 if r < 0.05 else 10 ** rng.uniform(-12, 3) if r < 0.6 else 10 ** rng.uniform(-1, 3)
        mu = mag if rng.random() < 0.5 else -mag
        if large and rng.random() < 0.3:  # the step at t = mu far out, beyond or below the peak
            mu = rng.choice([-1, 1]) * 10 ** rng.uniform(3, 4.5)
    r = rng.random()
    if large:
        s = 10 ** rng.uniform(2, 4) if r < 0.9 else float(rng.choice([100, 1000, 10000]))
    elif r < 0.2:
        s = -1 + 10 ** rng.uniform(-6, 0)
    elif r < 0.3:
        s = float(rng.randint(0, 6))
    else:
        s = 10 ** rng.uniform(-3, 2)
    if bose and mu == 0 and s <= 0:
        s = 10 ** rng.uniform(-3, 1)
    r = rng.random()
    scale = max(s, 0) + max(mu, 0) + 1
    if large and r < 0.6:
        # next to the peak, within some tens of its width (beyond it the values leave the range)
        x = scale + rng.uniform(-40, 40) * math.sqrt(scale)
        if x <= 0:
            x = scale * 10 ** rng.uniform(-3, 0)
    elif r < 0.25:
        x = 10 ** rng.uniform(-300, 0)
    elif r < 0.8:
        x = scale * 10 ** rng.uniform(-3, 0.7)
    else:
        x = scale + rng.uniform(0, 1) * (40 + 10 * math.sqrt(abs(s)) + max(mu, 0)) * 4
    name = "BoseEinstein" if bose else "FermiDirac"
    return name, float(x), float(mu), float(s)


def points(n, seed, large=False):
    rng = random.Random(seed)
    out = []
    while len(out) < n:
        name, x, mu, s = draw(rng, large)
        bose = name == "BoseEinstein"
        lower = integral(bose, mu, s, 0, x)
        upper = integral(bose, mu, s, x, math.inf)
        total = lower + upper
        # mpmath's polylog does not end in reasonable time for -e^mu beyond about e^200:
        # there the integral over [0, inf) without the split at x serves as the check
        ref = integral(bose, mu, s, 0, math.inf) if not bose and mu > 200 else normaliser(bose, mu, s)
        if abs(total / ref - 1) > 1e-25:
            print("dropped", name, x, mu, s, mp.nstr(total / ref - 1, 3), file=sys.stderr)
            continue
        pdf = mp.power(x, s) * g(bose, mp.mpf(mu))(mp.mpf(x)) / total
        cdf = lower / total
        for kind, v in (("PDF", pdf), ("CDF", cdf)):
            out.append(f"{name}{kind} {x!r} {mu!r} {s!r} {float(v)!r}")
            print(out[-1], flush=True)


def table(points_file, ours_file, spread_rows=200):
    rows = [l.split() for l in open(points_file) if l.strip() and not l.startswith("#")]
    ours = [float(l) for l in open(ours_file) if l.strip()]
    keep, spread = [], []
    for r, o in zip(rows, ours):
        e = float(r[4])
        err = abs(o - e) / abs(e) if e != 0 else abs(o)
        if not err <= 2e-14:
            keep.append(r)
            print("miss", " ".join(r), o, err, file=sys.stderr)
        else:
            spread.append(r)
    step = max(1, len(spread) // spread_rows)
    keep += spread[::step]
    # and a few more where -mu is next to or below the smallest normal double
    tiny = [r for r in spread if 0 < -float(r[2]) < 1e-290 and r not in keep]
    keep += tiny[:: max(1, len(tiny) // 12)]
    print("# function x mu s expected (generated by tools/numeric/quantum_gas_sweep.py)")
    for r in keep:
        print(" ".join(r))


if __name__ == "__main__":
    if sys.argv[1] == "points":
        points(int(sys.argv[2]), int(sys.argv[3]), len(sys.argv) > 4 and sys.argv[4] == "large")
    else:
        table(sys.argv[2], sys.argv[3], *[int(a) for a in sys.argv[4:5]])
