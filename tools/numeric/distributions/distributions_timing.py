#!/usr/bin/python3
"""Times scipy.special on the values bench/bench_distributions.cpp uses, in ns per
value (vectorised calls over the whole array, best of several runs). The numbers are
copied into the benchmark's comments; run with /usr/bin/python3.
"""
import timeit
import numpy as np
from scipy import special as sp

N = 1000
i = np.arange(N)
x = -6 + 12 * (i + 0.5) / N          # NormalCDF points
p = (i + 0.5) / N                    # probabilities of the inverses
GAMMA_A, GAMMA_B = 2.5, 1.5
BETA_A, BETA_B = 2.0, 5.0

cases = {
    "NormalCDF (ndtr)": lambda: sp.ndtr(x),
    "NormalCDFInv (ndtri)": lambda: sp.ndtri(p),
    "GammaCDFInv (gammaincinv*b)": lambda: GAMMA_B * sp.gammaincinv(GAMMA_A, p),
    "BetaCDFInv (betaincinv)": lambda: sp.betaincinv(BETA_A, BETA_B, p),
}
for name, f in cases.items():
    reps = 200
    best = min(timeit.repeat(f, number=reps, repeat=5)) / reps / N * 1e9
    print(f"{name:30s} {best:8.1f} ns/value")

# The block form over 10^6 values (bench/bench_distributions_vector.cpp): ndtr on the
# standardised points into a preallocated result, best of several runs.
M = 1000000
z = np.random.default_rng(1).normal(0.0, 2.0, M)
out = np.empty(M)
reps = 5
best = min(timeit.repeat(lambda: sp.ndtr(z, out=out), number=reps, repeat=7)) / reps / M * 1e9
print(f"{'NormalCDF 1e6 block (ndtr)':30s} {best:8.2f} ns/value")
