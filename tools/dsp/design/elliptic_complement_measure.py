#!/usr/bin/python3
"""How many digits K(k1'^2) keeps in the elliptic prototype's target ratio, against mpmath.

k1 = εp/εs, k1' = √(1 - k1²) rounded to double, then K(k1'²) by the complete integral of
the rounded parameter (as the prototype's step 4 writes it), beside K(1 - k1²) by the
expansion ln(4/√x)·(1 + x/4) - x/4 for x = k1² < 1e-6 (what the code took before), both
against mpmath's K(1 - k1²) at 50 digits. Prints the relative errors over a range of pass
ripples and stop attenuations. Measurement only; nothing is written.
"""
import math
import mpmath
from scipy import special

mpmath.mp.dps = 50
worst_written = worst_expansion = 0.0
print(f"{'Rp':>5} {'Rs':>5} {'k1':>10} {'K(k1p^2)':>10} {'expansion':>10}")
for rp in (0.01, 0.1, 0.5, 1.0, 3.0):
    for rs in (20, 40, 60, 80, 100, 120, 140):
        ep = math.sqrt(10 ** (0.1 * rp) - 1)
        es = math.sqrt(10 ** (0.1 * rs) - 1)
        k1 = ep / es
        k1p = math.sqrt(1 - k1 * k1)
        if not (0 < k1p < 1):
            continue
        exact = mpmath.ellipk(1 - mpmath.mpf(k1) ** 2)
        written = special.ellipk(k1p * k1p)
        x = k1 * k1
        expansion = (math.log(4 / math.sqrt(x)) * (1 + x / 4) - x / 4) if x < 1e-6 else special.ellipk(1 - x)
        e1 = float(abs(written - exact) / exact)
        e2 = float(abs(expansion - exact) / exact)
        worst_written = max(worst_written, e1)
        worst_expansion = max(worst_expansion, e2)
        print(f"{rp:5} {rs:5} {k1:10.3g} {e1:10.2g} {e2:10.2g}")
print(f"largest relative error: K(k1'^2) {worst_written:.2g}, expansion {worst_expansion:.2g}")
