#!/usr/bin/python3
"""Critical values of the chi-square test the uniformity test of the runtime generator's
Random(Range) applies (tests/platform/test_random.cpp).

Writes tests/data/platform/random_uniformity.txt, one case per line:
    range <Range> <bins> <draws> <critical>
The test draws <draws> values of Random(Range) from a fixed seed, sorts them into <bins>
equal-width classes (value·bins div Range; a class then holds floor or ceil of Range/bins
values, and its expected count follows that exactly) and requires the statistic to stay
below <critical>, the 1 - 1e-4 quantile of the chi-square law with bins - 1 degrees of
freedom (scipy.stats.chi2). Ranges: the smallest, odd ones, one past a power of two, and
the largest 2^31 - 1, where value·bins needs 64 bits.
Run with /usr/bin/python3 from the repository root.
"""
from scipy import stats

RANGES = [2, 3, 7, 1000, 65537, 2**30, 2**30 + 1, 2**31 - 1]
DRAWS = 200000

with open("tests/data/platform/random_uniformity.txt", "w") as out:
    out.write("# range Range bins draws critical (written by tools/platform/random_uniformity_reference.py)\n")
    for r in RANGES:
        bins = min(r, 64)
        out.write("range %d %d %d %r\n" % (r, bins, DRAWS, float(stats.chi2.ppf(1 - 1e-4, bins - 1))))
