#!/usr/bin/python3
"""Random sweep of the F distribution (FPDF, FCDF, FCDFInv) where the beta function behind
it has huge parameters: both degrees of freedom from 1e5 to 1e9 with x within some tens of
widths of 1, and one of them up to 2^31 - 1 with the other from 1 to 100.

Oracle: mpmath at 60 digits. FCDF(x; n1, n2) = I_w(n1/2, n2/2) with w = n1*x/(n2 + n1*x)
formed exactly from the double x; I_w(a, b) is summed as x^a (1-x)^b/(a B(a, b))
2F1(a+b, 1; a+1; x) on the side of the mean where that series falls from its first term
(the smaller tail then comes directly), the other tail as 1 minus it; where the series of
both tails take millions of terms (huge a and b, w next to the mean) the smaller tail comes
from tanh-sinh quadrature of the density instead. The density is
exp(a ln r + (a-1) ln x - (a+b) ln(1 + r x) - ln B(a, b)), r = n1/n2, with ln B from
loggamma. A quantile is the root of the oracle's tail (Newton's steps in ln x from scipy's
value); the check of our inverse takes the oracle's tail at our x against p.

    f_distribution_sweep.py points N SEED > points.txt   N random points of each function
    f_distribution_sweep.py check points.txt ours.txt     relative misses (ours.txt: one value
                                                          a line, from a throwaway driver)
    f_distribution_sweep.py table points.txt ours.txt     rows for tests/data/numeric/distributions/f_distribution_sweep.txt:
                                                          every miss beyond 1e-11 (the inverse's
                                                          round trip beyond 1e-9), a spread of 60 (20 a function)
                                                          and the fixed points below

A row is "<Name> <x or p> <n1> <n2> <expected>"; FCDF rows carry the upper tail after the
lower one, so that a test can check the value relative to the smaller tail. Run with
/usr/bin/python3 from the repository root.
"""
import math
import random
import sys

import mpmath as mp
from scipy import stats

mp.mp.dps = 60
INT_MAX = 2**31 - 1


def series(a, b, w, terms=10**8):
    """I_w(a, b) for w below the mean a/(a+b)-ish, where the series falls from the start;
    None where it has not settled after the given number of terms. mpmath's own sum where
    w lies well below 1 (beyond about 0.8 it turns the series around instead)."""
    scale = mp.exp(a * mp.log(w) + b * mp.log1p(-w) - mp.log(a) - (mp.loggamma(a) + mp.loggamma(b) -
                   mp.loggamma(a + b)))
    if w < 0.75:
        try:
            return scale * mp.hyp2f1(a + b, 1, a + 1, w, maxterms=terms)
        except mp.libmp.NoConvergence:
            pass
    c = a + b
    term, total, k = mp.mpf(1), mp.mpf(1), 0
    while True:
        term *= (c + k) * w / (a + 1 + k)
        total += term
        k += 1
        if term < total * mp.mpf(10) ** -(mp.mp.dps + 2) and (c + k) * w < a + 1 + k:
            break
        if k >= terms:
            return None
    return scale * total


def tails(x, n1, n2):
    """(lower, upper) of the F distribution at x. Next to the mean of a very lopsided pair the
    series of the smaller tail takes millions of terms where that of the other takes
    thousands (its terms rise before they fall); the other then serves where the smaller
    tail keeps its digits in 1 minus it."""
    x, a, b = mp.mpf(x), mp.mpf(n1) / 2, mp.mpf(n2) / 2
    if x == 0:
        return mp.mpf(0), mp.mpf(1)
    w, wc = n1 * x / (n2 + n1 * x), n2 / (n2 + n1 * x)
    below = w < (a + 1) / (a + b + 2)
    t = series(a, b, w, 2 * 10**4) if below else series(b, a, wc, 2 * 10**4)
    if t is not None:
        return (t, 1 - t) if below else (1 - t, t)
    t = series(b, a, wc, 2 * 10**4) if below else series(a, b, w, 2 * 10**4)
    if t is not None and t < 1 - mp.mpf(10) ** -20:
        return (1 - t, t) if below else (t, 1 - t)
    t = quad_tail(a, b, w) if below else quad_tail(b, a, wc)
    return (t, 1 - t) if below else (1 - t, t)


def quad_tail(a, b, w):
    """I_w(a, b) by tanh-sinh quadrature of the density from w down, for huge a and b (where
    both series take millions of terms): pieces of 1/4, 1/2, 1, 2, ... times the scale on
    which the density falls at w (its width next to the mean), until it has fallen far
    beyond any digit (the logarithm of the density is concave: it falls at least as fast
    further down)."""
    ln_beta = mp.loggamma(a) + mp.loggamma(b) - mp.loggamma(a + b)
    ln_f = lambda t: (a - 1) * mp.log(t) + (b - 1) * mp.log1p(-t) - ln_beta
    slope = (a - 1) / w - (b - 1) / (1 - w)
    scale = min(mp.sqrt(w * (1 - w) / (a + b)), 1 / abs(slope))
    top, pts = ln_f(w), [w]
    k = mp.mpf(0.25)
    while pts[-1] > 0 and ln_f(pts[-1]) > top - (mp.mp.dps + 10) * mp.log(10):
        pts.append(max(w - k * scale, mp.mpf(0)))
        k *= 2
    # scaled to 1 at w: mpmath's quad ends on an absolute error
    return mp.exp(top) * mp.quad(lambda t: mp.exp(ln_f(t) - top) if t > 0 else mp.mpf(0), pts[::-1])


def density(x, n1, n2):
    x, a, b = mp.mpf(x), mp.mpf(n1) / 2, mp.mpf(n2) / 2
    r = mp.mpf(n1) / n2
    return mp.exp(a * mp.log(r) + (a - 1) * mp.log(x) - (a + b) * mp.log1p(r * x) -
                  (mp.loggamma(a) + mp.loggamma(b) - mp.loggamma(a + b)))


def quantile(p, n1, n2):
    """x with lower tail p (p <= 1/2) or upper tail 1 - p (p > 1/2): Newton's steps on the
    logarithm of that tail in ln x from scipy's value, inside a bracket whose geometric
    middle serves where a step leaves it."""
    p = mp.mpf(p)
    upper = p > 0.5
    goal = 1 - p if upper else p
    dist = stats.f(n1, n2)
    start = float(dist.isf(float(goal)) if upper else dist.ppf(float(goal)))
    x = mp.mpf(start) if math.isfinite(start) and start > 0 else mp.mpf(1)
    lo, hi = mp.mpf(0), mp.inf  # tail(lo) on the goal's one side, tail(hi) on the other
    for _ in range(200):
        t = tails(x, n1, n2)[1 if upper else 0]
        if t == goal:
            return x
        # the lower tail rises with x, the upper one falls
        if (t < goal) != upper:
            lo = x
        else:
            hi = x
        # in ln x: d ln(tail)/d ln x = -+x f(x)/tail
        slope = x * density(x, n1, n2) / t
        nxt = x * mp.exp((mp.log(goal) - mp.log(t)) / (-slope if upper else slope))
        if not lo < nxt < hi:
            nxt = mp.sqrt(lo * hi) if lo > 0 and hi < mp.inf else (x * 1e10 if hi == mp.inf else x / 1e10)
        if abs(nxt / x - 1) < mp.mpf(10) ** -40 or not mp.mpf(10) ** -330 < nxt < mp.mpf(10) ** 330:
            return nxt  # (beyond the doubles the caller drops it)
        x = nxt
    raise RuntimeError("no quantile")


def dfs(rng):
    """Both from 1e5 to 1e9, or one up to 2^31 - 1 and the other from 1 to 100."""
    if rng.random() < 0.5:
        return int(10 ** rng.uniform(5, 9)), int(10 ** rng.uniform(5, 9))
    big, small = int(10 ** rng.uniform(5, math.log10(INT_MAX))), int(round(10 ** rng.uniform(0, 2)))
    return (big, small) if rng.random() < 0.5 else (small, big)


def point(rng, n1, n2):
    """x: within some tens of widths of the bulk, at times exactly 1."""
    if rng.random() < 0.1:
        return 1.0
    if min(n1, n2) >= 1e5:
        width = math.sqrt(2 / n1 + 2 / n2)
        return 1 + rng.choice([-1, 1]) * 10 ** rng.uniform(-3, math.log10(40)) * width
    # one df small: F is about chi2_n1/n1 (n2 huge) or n2/chi2_n2 (n1 huge)
    k = min(n1, n2)
    c = k * 10 ** rng.uniform(-2, 0.7) if rng.random() < 0.8 else k + rng.uniform(-8, 30) * math.sqrt(2 * k)
    c = max(c, k * 1e-3)
    return c / k if n2 > n1 else k / c


def points(n, seed):
    rng = random.Random(seed)
    for _ in range(n):
        n1, n2 = dfs(rng)
        x = point(rng, n1, n2)
        lower, upper = tails(x, n1, n2)
        print(f"FPDF {x!r} {n1} {n2} {float(density(x, n1, n2))!r}")
        print(f"FCDF {x!r} {n1} {n2} {float(lower)!r} {float(upper)!r}")
        # a probability from the smaller tail, log-uniform down to 1e-300, or one half
        q = 10 ** rng.uniform(-300, math.log10(0.5)) if rng.random() < 0.9 else 0.5
        p = q if rng.random() < 0.5 else 1 - q
        x = quantile(p, n1, n2) if p < 1 else mp.mpf(0)
        if 1e-300 < x < 1e300:
            print(f"FCDFInv {p!r} {n1} {n2} {float(x)!r}")
        sys.stdout.flush()


def misses(points_file, ours_file):
    """Each point with its relative error: CDFs against the smaller tail, inverses by the
    oracle's tail at our x against the tail asked for."""
    rows = [l.split() for l in open(points_file) if l.strip() and not l.startswith("#")]
    ours = [float(l.split()[0]) for l in open(ours_file) if l.strip()]
    out = []
    for r, o in zip(rows, ours):
        name, v, n1, n2, e = r[0], float(r[1]), int(r[2]), int(r[3]), float(r[4])
        if name == "FCDF":
            # against the smaller tail; a value next to 1 carries half an ulp of 1 at least
            err = abs(o - e) / (max(e, 1e-300) if e <= 0.5 else max(float(r[5]), 2**-53 / 1e-12))
        elif name == "FCDFInv":
            if not (o > 0 and math.isfinite(o)):
                err = math.inf
            else:
                lo, up = tails(o, n1, n2)
                got, want = (up, 1 - mp.mpf(v)) if v > 0.5 else (lo, mp.mpf(v))
                err = float(abs(got / want - 1))
        else:
            err = abs(o - e) / abs(e) if e != 0 else abs(o)
        out.append((r, o, err))
    return out


def check(points_file, ours_file):
    worst = {}
    for r, o, err in misses(points_file, ours_file):
        if not err <= worst.get(r[0], (0,))[0]:
            worst[r[0]] = (err, r, o)
        if not err <= 1e-12:
            print("miss", " ".join(r), repr(o), err)
    for k, (err, r, o) in worst.items():
        print("worst", k, err, " ".join(r), repr(o))


# Points where the library was wrong once: n1*x beyond the doubles.
FIXED = [(1.7e308, 2, 1), (2.751015215759459e299, 1000000000, 499), (1e300, INT_MAX, INT_MAX)]


def fixed_rows():
    rows = []
    for x, n1, n2 in FIXED:
        lower, upper = tails(x, n1, n2)
        rows.append(f"FPDF {x!r} {n1} {n2} {float(density(x, n1, n2))!r}")
        rows.append(f"FCDF {x!r} {n1} {n2} {float(lower)!r} {float(upper)!r}")
    return rows


def table(points_file, ours_file, spread_rows=60):
    keep, spread = [], []
    for r, o, err in misses(points_file, ours_file):
        # a tenth of the test's tolerances (the inverse's through the slope of the tails)
        (keep if not err <= (1e-9 if r[0] == "FCDFInv" else 1e-11) else spread).append(r)
    for name in ("FPDF", "FCDF", "FCDFInv"):
        rows = [r for r in spread if r[0] == name]
        keep += rows[:: max(1, len(rows) // (spread_rows // 3))]
    print("# function x-or-p n1 n2 expected (generated by tools/numeric/distributions/f_distribution_sweep.py)")
    for r in keep:
        print(" ".join(r))
    for r in fixed_rows():
        print(r)


if __name__ == "__main__":
    if sys.argv[1] == "points":
        points(int(sys.argv[2]), int(sys.argv[3]))
    elif sys.argv[1] == "check":
        check(sys.argv[2], sys.argv[3])
    else:
        table(sys.argv[2], sys.argv[3], *[int(a) for a in sys.argv[4:5]])
