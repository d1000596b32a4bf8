#!/usr/bin/python3
"""K(m) of float parameters where an averaging stopped at the float epsilon (instead of
2.220446049250313e-16) returns a float one unit off: mpmath's K(m) at 40 digits, in double
and rounded to float. The parameters come from a scan of 2000 float values of m in [0, 1);
the table is what DesignHelpers.CompleteIntegralOfTheDesigns expects."""
import mpmath
import numpy as np

mpmath.mp.dps = 40
for m in (0.05752870813012123, 0.08954468369483948, 0.1000499278306961, 0.5882935523986816,
          0.6438212394714355, 0.6873430013656616):
    k = mpmath.ellipk(mpmath.mpf(m))
    print(f"{m!r} {float(k)!r} {float(np.float32(float(k)))!r}")
