#!/usr/bin/python3
"""Order estimates that come out at 0 or below, from the estimate's own formulas in double
precision with numpy: the Butterworth order log10 G/(2·log10 WA) of a lowpass whose stop
edge (0.2) lies below its pass edge (0.3), its natural frequency W0·Wp with W0 =
WA/Gs^(1/(2N)) unwarped, and the order 0 that G = 1 gives every family (scipy's elliptic
integral for the elliptic formula). Prints the table that IirOrder.OrdersOfZeroAndBelowAreReturned
expects (tools/dsp/design/iir_order_below_one.txt)."""
import numpy as np
from scipy.special import ellipk

rows = []
wp, ws = np.tan(np.pi * 0.3 / 2), np.tan(np.pi * 0.2 / 2)
rp, rs = 1.0, 40.0
gs, gp = 10 ** (0.1 * rs) - 1, 10 ** (0.1 * rp) - 1
wa = ws / wp
raw = np.log10(gs / gp) / (2 * np.log10(wa))
n = int(np.ceil(raw))
w0 = wa / gs ** (1 / (2 * n))
rows.append(("butter inverted edges", raw, n, 2 / np.pi * np.arctan(w0 * wp)))
wa = np.tan(np.pi * 0.3 / 2) / np.tan(np.pi * 0.2 / 2)
g = (10 ** 0.3 - 1) / (10 ** 0.3 - 1)
rows.append(("butter G = 1", np.log10(g) / (2 * np.log10(wa)), None, None))
rows.append(("cheby G = 1", np.arccosh(np.sqrt(g)) / np.arccosh(wa), None, None))
k2, k12 = 1 / wa ** 2, g
rows.append(("ellip k1 = 1", ellipk(k2) * ellipk(1 - k12) / (ellipk(1 - k2) * ellipk(k12)), None, None))
for name, raw, n, f in rows:
    n = int(np.ceil(raw)) if n is None else n
    print(f"{name:24s} raw {raw:.17g} order {n}" + (f" natural {f:.17g}" if f is not None else ""))
