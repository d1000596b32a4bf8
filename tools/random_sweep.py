#!/usr/bin/python3
"""Parameter sweep of the seeded random fills of numeric/kernels/random.h and of the random
built-ins of the expression language.

For every row (a generator, its parameters and a fixed seed) the table holds the points
x_j at fixed quantiles of the stated distribution and the distribution function F(x_j)
there (scipy.stats), and the bound on the Kolmogorov-Smirnov distance at those points.

One case per line:
    Uniform  low high  seed  n  bound  x_1 F_1 ... x_m F_m   uniform values in low .. high
    Gauss    mean sd   seed  n  bound  x_1 F_1 ... x_m F_m   normal values, deviation |sd|
    ExprRandom   -1 1        seed n bound ...   "random" (uniform in -1 .. 1), the runtime
                                                 generator's seed set to seed
    ExprRandomg  0 1         seed n bound ...   "randomg" (standard normal)
    ExprRandg    mu sigma    seed n bound ...   "randg(mu, sigma)": standard normal, whatever
                                                 mu and sigma are (its arguments are not read)
    UniformPoint / GaussPoint  a b seed n                     a distribution of one point
                                                             (high = low, or sd = 0): every
                                                             value is that point
A name ending in "@d" marks a row whose parameters a single-precision sample cannot hold
(or resolve: the spacing of the samples there is coarse against the spread), so the
single build skips it.

The bound: by the Dvoretzky-Kiefer-Wolfowitz inequality with Massart's constant,
P(sup |F_n - F| > e) <= 2 exp(-2 n e^2); e = sqrt(ln(2 / alpha) / (2 n)) with the
false-alarm rate alpha = 1e-9 per row. The fills draw 32-bit words, so F_n is that of a
discrete distribution: the Gaussian's Box-Muller transform truncates the tails beyond
|z| = sqrt(-2 ln 2^-33) = 6.77, far outside the quantiles used here.

    random_sweep.py > tests/data/random_sweep.txt

Run with /usr/bin/python3 from the repository root.
"""
import math

from scipy import stats

N = 20000
ALPHA = 1e-9
QUANTILES = [1e-3, 0.01, 0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.95, 0.99, 0.999]

# (name, a, b): Uniform low, high; Gauss mean, deviation.
ROWS = [
    ("Uniform", -1.0, 1.0),
    ("Uniform", 0.0, 1.0),
    ("Uniform", -7.5, -2.25),
    ("Uniform", 1e-30, 3e-30),
    ("Uniform", -3e38, 3e38),
    ("Uniform", 1e6, 1.5e6),
    ("Uniform@d", 1e-300, 2e-300),
    ("Uniform@d", -1e300, 1e300),
    ("Uniform@d", 1e300, 1.7e308),
    # the width high - low overflows to INF; the values must still lie between the bounds
    ("Uniform@d", -1e308, 1e308),
    ("Uniform@d", -1.7976931348623157e308, 1.7976931348623157e308),
    ("Uniform@d", 1e12, 1e12 + 1),
    ("Gauss", 0.0, 1.0),
    ("Gauss", 5.0, 10.0),
    ("Gauss", -3.0, -2.0),
    ("Gauss", 0.0, 1e-30),
    ("Gauss", 0.0, 1e30),
    ("Gauss", 1e6, 1e3),
    ("Gauss@d", 0.0, 1e-300),
    ("Gauss@d", 0.0, 1e300),
    ("Gauss@d", -1e300, 1e299),
    ("Gauss@d", 1e12, 1e-2),
    ("ExprRandom", -1.0, 1.0),
    ("ExprRandomg", 0.0, 1.0),
    ("ExprRandg", 0.0, 1.0),
    ("ExprRandg", 5.0, 10.0),
    ("ExprRandg", -3.0, -0.5),
    ("ExprRandg", 0.0, 1e-300),
    ("ExprRandg", 0.0, 1e300),
    ("ExprRandg", -1e300, 1e299),
    ("ExprRandg", 1e12, 1e-2),
]
POINT_ROWS = [
    ("UniformPoint", 2.5, 2.5),
    ("UniformPoint", 0.0, 0.0),
    ("UniformPoint@d", 1e300, 1e300),
    ("GaussPoint", 4.0, 0.0),
    ("GaussPoint", -1e30, 0.0),
    ("GaussPoint@d", 1e-300, 0.0),
]


def distribution(name, a, b):
    if name == "ExprRandg":
        return stats.norm(loc=0.0, scale=1.0)
    if name.startswith("Uniform") or name == "ExprRandom":
        # the width b - a overflows: the same distribution through the halved bounds
        class Wide:
            def ppf(self, q):
                return a * (1 - q) + b * q

            def cdf(self, x):
                return min(1.0, max(0.0, (x / 2 - a / 2) / (b / 2 - a / 2)))
        if math.isfinite(b - a):
            return stats.uniform(loc=a, scale=b - a)
        return Wide()
    return stats.norm(loc=a, scale=abs(b))


def main():
    bound = math.sqrt(math.log(2 / ALPHA) / (2 * N))
    print("# generator a b seed n bound, then x_j F(x_j) at the quantiles", QUANTILES)
    print("# written by tools/random_sweep.py (scipy.stats)")
    seed = 1
    for name, a, b in ROWS:
        d = distribution(name, a, b)
        cells = []
        for q in QUANTILES:
            x = float(d.ppf(q))
            cells += [repr(x), repr(float(d.cdf(x)))]
        print(name, repr(a), repr(b), seed, N, repr(bound), " ".join(cells))
        seed = (seed * 2654435761 + 12345) % 2**32 or 1
    for name, a, b in POINT_ROWS:
        print(name, repr(a), repr(b), seed, 1000)
        seed = (seed * 2654435761 + 12345) % 2**32 or 1


if __name__ == "__main__":
    main()
