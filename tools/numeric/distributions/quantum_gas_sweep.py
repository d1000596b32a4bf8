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
    quantum_gas_sweep.py points N SEED fermi > ...      Fermi-Dirac with mu from 1e3 to 1e8
    quantum_gas_sweep.py wide N SEED > ...              mu <= -1/2, s from just above -1 to 1e7,
                                                        against the series oracle below
    quantum_gas_sweep.py wide N SEED near > ...         mu next to 0, s from 50 to 1e7
    quantum_gas_sweep.py table points.txt ours.txt [K]  rows for tests/data/numeric/distributions/quantum_gas_sweep.txt
                                                        (a spread of K, 200 by default; the rows
                                                        of a large run are appended to the table)

A row is "<Name> <x> <mu> <s> <expected>" (Name = BoseEinsteinPDF, ..., FermiDiracCDF);
ours.txt holds our value for each line of points.txt, one a line (written by a throwaway
driver). The table keeps every point where ours misses by more than 2e-14 relative and a
spread of the others (beyond 2e-14 where the logarithms inside are large: a quarter of
the test's tolerance there). Run with /usr/bin/python3 from the repository root.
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


def draw_fermi(rng):
    """Fermi-Dirac with the step far out: mu from 1e3 to 1e8, x next to the step or below it."""
    mu = 10 ** rng.uniform(3, 8)
    r = rng.random()
    s = -1 + 10 ** rng.uniform(-6, 0) if r < 0.2 else 10 ** rng.uniform(-3, 3)
    r = rng.random()
    x = mu + rng.uniform(-60, 60) if r < 0.5 else mu * 10 ** rng.uniform(-6, 0) if r < 0.8 else mu + 10 ** rng.uniform(1.8, 3)
    return "FermiDirac", float(x), float(mu), float(s)


def points(n, seed, large=False):
    rng = random.Random(seed)
    out = []
    while len(out) < n:
        name, x, mu, s = draw_fermi(rng) if large == "fermi" else draw(rng, large)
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


# The wide sweep: mu <= -1/2 on both forms, s up to 1e7, checked against the expansion
# 1/(e^(t-mu) -+ 1) = sum_k (+-1)^(k+1) e^(k(mu-t)), which gives both tails as sums of
# incomplete gamma functions, int_0^x t^s e^(-k(t-mu)) dt = e^(k mu) k^-(s+1) gamma(s+1, k x),
# whose terms fall at least like e^(k mu) (independent of the quadrature above).

def gamma_tails(a, x):
    """(gamma(a, x), Gamma(a, x)): the series of the lower one below x = a + 1, the
    continued fraction of the upper one above, the other as Gamma(a) minus it."""
    full = mp.gamma(a)
    if x == 0:
        return mp.mpf(0), full
    lead = mp.exp(a * mp.log(x) - x)
    if x < a + 1:
        term = total = 1 / a
        n = 0
        while term > total * mp.mpf(10) ** -(mp.mp.dps + 3):
            n += 1
            term *= x / (a + n)
            total += term
        lower = lead * total
        return lower, full - lower
    # Gamma(a, x) = lead / (x + 1 - a - 1(1-a)/(x + 3 - a - ...)), modified Lentz
    tiny = mp.mpf(10) ** -(10 * mp.mp.dps)
    b = x + 1 - a
    c, d = 1 / tiny, 1 / b
    h = d
    n = 0
    while True:
        n += 1
        an = -n * (n - a)
        b += 2
        d = an * d + b
        d = tiny if d == 0 else d
        c = b + an / c
        c = tiny if c == 0 else c
        d = 1 / d
        delta = d * c
        h *= delta
        if abs(delta - 1) < mp.mpf(10) ** -(mp.mp.dps + 3):
            break
    upper = lead * h
    return full - upper, upper


def series_tails(bose, mu, s, x):
    mu, s, x = mp.mpf(mu), mp.mpf(s), mp.mpf(x)
    lower = upper = mp.mpf(0)
    k = 1
    while True:
        c = mp.exp(k * mu - (s + 1) * mp.log(k)) * (1 if bose or k % 2 else -1)
        gl, gu = gamma_tails(s + 1, k * x)
        lower += c * gl
        upper += c * gu
        done = abs(c * gl) <= abs(lower) * mp.mpf(10) ** -(mp.mp.dps + 3) or lower == 0
        if done and abs(c * gu) <= abs(upper) * mp.mpf(10) ** -(mp.mp.dps + 3):
            return lower, upper
        k += 1


def wide_points(n, seed, near=False):
    """near: mu next to 0 (Bose-Einstein down to the subnormals and 0, Fermi-Dirac either
    side of 0) with s from 50 to 1e7, where k^-(s+1) makes the series short; x from 1 up."""
    rng = random.Random(seed)
    out = 0
    while out < n:
        bose = rng.random() < 0.5
        mu = -10 ** rng.uniform(math.log10(0.5), 8)
        r = rng.random()
        s = -1 + 10 ** rng.uniform(-12, 0) if r < 0.15 else 10 ** rng.uniform(-3, 7)
        if near:
            s = 10 ** rng.uniform(1.7, 7)
            mu = -10 ** rng.uniform(-320, math.log10(0.5)) if rng.random() < 0.9 else 0.0
            mu = mu if bose or rng.random() < 0.5 else -mu * 10 ** rng.uniform(0, 1)
        r = rng.random()
        if near and r >= 0.6:
            r = 0.9  # not the points below 1, where the series would take as many terms as 1/x
        if r < 0.6:
            x = (s + 1) + rng.uniform(-40, 40) * math.sqrt(s + 1)
            x = x if x > 0 else (s + 1) * 10 ** rng.uniform(-3, 0)
        elif r < 0.8:
            x = 10 ** rng.uniform(-300, 0) * (s + 1)
        else:
            x = (s + 1) * 10 ** rng.uniform(0, 1.5)
        with mp.workdps(50):
            lower, upper = series_tails(bose, mu, s, x)
            total = lower + upper
            ref = normaliser(bose, mu, s)
            if abs(total / ref - 1) > 1e-25:
                print("dropped", bose, x, mu, s, mp.nstr(total / ref - 1, 3), file=sys.stderr)
                continue
            d = mp.mpf(x) - mp.mpf(mu)
            pdf = mp.exp(s * mp.log(x) + (-mp.log(mp.expm1(d)) if bose else -mp.log1p(mp.exp(d)))) / total
            cdf = lower / total
        name = "BoseEinstein" if bose else "FermiDirac"
        for kind, v in (("PDF", pdf), ("CDF", cdf)):
            print(f"{name}{kind} {x!r} {mu!r} {s!r} {float(v)!r}", flush=True)
        out += 2


def table(points_file, ours_file, spread_rows=200):
    rows = [l.split() for l in open(points_file) if l.strip() and not l.startswith("#")]
    ours = [float(l) for l in open(ours_file) if l.strip()]
    keep, spread = [], []
    for r, o in zip(rows, ours):
        e = float(r[4])
        err = abs(o - e) / abs(e) if e != 0 else abs(o)
        # a quarter of the test's tolerance, which grows with the size of the logarithms
        x, mu, s = float(r[1]), float(r[2]), float(r[3])
        size = abs(s * math.log(x)) + x + abs(mu)
        if 0 < abs(e) < 2.2250738585072014e-308:
            continue  # a subnormal value keeps only some of its digits
        if not err <= max(2e-14, 2.220446049250313e-16 * size):
            keep.append(r)
            print("miss", " ".join(r), o, err, file=sys.stderr)
        else:
            spread.append(r)
    step = max(1, len(spread) // spread_rows)
    keep += spread[::step]
    # and a few more where -mu is next to or below the smallest normal double
    tiny = [r for r in spread if 0 < -float(r[2]) < 1e-290 and r not in keep]
    keep += tiny[:: max(1, len(tiny) // 12)]
    print("# function x mu s expected (generated by tools/numeric/distributions/quantum_gas_sweep.py)")
    for r in keep:
        print(" ".join(r))


if __name__ == "__main__":
    if sys.argv[1] == "wide":
        wide_points(int(sys.argv[2]), int(sys.argv[3]), len(sys.argv) > 4 and sys.argv[4] == "near")
    elif sys.argv[1] == "points":
        mode = sys.argv[4] if len(sys.argv) > 4 else ""
        points(int(sys.argv[2]), int(sys.argv[3]), "fermi" if mode == "fermi" else mode == "large")
    else:
        table(sys.argv[2], sys.argv[3], *[int(a) for a in sys.argv[4:5]])
