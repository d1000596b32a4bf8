#!/usr/bin/python3
"""Row sorts of matrices by one column: the row orders the stated rule gives.

Writes tests/data/numeric/matrix/rix_reorder_sweep.txt. Rule: real keys are the column's values,
complex keys |Re| + |Im| (rounded in the sample precision); ascending or descending, NaN keys
after all others ascending and before all others descending; equal complex keys ordered by
phase quadrant (1: Re < 0, Im < 0; 2: Re >= 0, Im < 0; 3: Re >= 0, Im >= 0; 4: Re < 0,
Im >= 0; smaller real part first in 1 and 2, larger in 3 and 4; descending the exact reverse);
whatever is still equal keeps its order. Real ascending orders are checked against numpy's
stable argsort as well.

Rows:
  sort asc|desc real|complex [double] | rows cols col | keys (rows values, or rows Re Im pairs) | order
    order[r] = the row of the input that lands at row r. "double": the single build would order
    differently (values it cannot hold, or keys its rounding makes equal), double build only.
  range asc|desc real|complex raise|keep | rows cols col
    a column at or beyond the ends: "raise" when the sort must refuse it (non-empty matrix).
"""
import math
import os
import random
import sys

import numpy as np

OUT = os.path.join(os.path.dirname(__file__), '..', '..', '..', 'tests', 'data', 'numeric', 'matrix', 'rix_reorder_sweep.txt')


def quadrant(re, im):
    if im < 0:
        return 1 if re < 0 else 2
    return 4 if re < 0 else 3


def order(keys, values, descending):
    """Stable order of positions by the rule; values are (re, im) pairs or None."""
    n = len(keys)
    nan = [i for i in range(n) if math.isnan(keys[i])]
    num = [i for i in range(n) if not math.isnan(keys[i])]

    def key(i):
        if values is None:
            return (keys[i],)
        re, im = values[i]
        q = quadrant(re, im)
        return (keys[i], q, re if q <= 2 else -re)

    num = sorted(num, key=key, reverse=descending)  # Python keeps ties in order also reversed
    return nan + num if descending else num + nan


def keys_of(vals, complex_, dtype):
    if not complex_:
        return [float(dtype(v)) for v in vals]
    with np.errstate(over='ignore', invalid='ignore'):
        return [float(dtype(abs(dtype(re))) + dtype(abs(dtype(im)))) for re, im in vals]


def fits_single(vals, complex_):
    flat = [x for p in vals for x in p] if complex_ else vals
    with np.errstate(over='ignore'):
        return all(math.isnan(x) or float(np.float32(x)) == x for x in flat)


def fmt(x):
    if math.isnan(x):
        return 'nan'
    if math.isinf(x):
        return 'inf' if x > 0 else '-inf'
    if x == 0:
        return '-0' if math.copysign(1, x) < 0 else '0'
    return repr(float(x))


# Pools of values: small sets make ties; special values at both ends.
TIES = [0.0, -0.0, 1.0, -1.0, 2.0, -2.0, 0.5, 3.0]
SPECIAL = [0.0, -0.0, 1.0, -1.0, math.inf, -math.inf, math.nan, 2.0 ** -140, -2.0 ** -149, 2.0 ** 120,
           -1.5 * 2.0 ** 127]
DOUBLE_ONLY = [1e300, -1e300, 5e-324, -5e-324, 2.2250738585072014e-308, 0.1, 0.1 + 2 ** -56, 1e-310,
               1.7976931348623157e308]


def draw(rng, pool, complex_):
    if complex_:
        return (rng.choice(pool), rng.choice(pool))
    return rng.choice(pool)


def main():
    rng = random.Random(20261215)
    lines = [l.rstrip() for l in __doc__.strip().splitlines()]
    lines = ['# ' + l if l else '#' for l in lines]
    shapes = [(0, 0), (0, 3), (3, 0), (1, 1), (1, 5), (2, 1), (5, 1), (7, 3), (40, 2), (2, 300), (300, 2),
              (300, 300), (64, 9), (17, 17)]
    pools = [('ties', TIES), ('special', SPECIAL), ('double', DOUBLE_ONLY + TIES)]
    count = 0
    for rows, cols in shapes:
        for complex_ in (False, True):
            for desc in (False, True):
                for pname, pool in pools:
                    if rows == 0 or cols == 0:
                        continue
                    if rows * cols > 5000 and pname != 'special':
                        continue
                    col = rng.randrange(cols)
                    vals = [draw(rng, pool, complex_) for _ in range(rows)]
                    if complex_ and pname == 'ties' and rows >= 4:
                        # equal |Re| + |Im| on every quadrant boundary, with signed zeros
                        fixed = [(-1.0, -0.0), (-1.0, 0.0), (0.0, -1.0), (-0.0, -1.0), (1.0, -0.0), (-0.0, 1.0),
                                 (0.5, -0.5), (-0.5, 0.5), (-0.0, -0.0), (0.0, 0.0)]
                        for k, v in enumerate(fixed[:rows]):
                            vals[rng.randrange(rows)] = v
                    k64 = keys_of(vals, complex_, np.float64)
                    o64 = order(k64, vals if complex_ else None, desc)
                    if not complex_ and not desc:
                        assert o64 == list(np.argsort(np.array(k64), kind='stable')), 'numpy disagrees'
                    single = fits_single(vals, complex_)
                    if single:
                        k32 = keys_of(vals, complex_, np.float32)
                        single = order(k32, vals if complex_ else None, desc) == o64
                    flat = [x for p in vals for x in p] if complex_ else vals
                    lines.append(' '.join(['sort', 'desc' if desc else 'asc', 'complex' if complex_ else 'real'] +
                                          ([] if single else ['double']) + [str(rows), str(cols), str(col)] + [fmt(x) for x in flat] +
                                          [str(i) for i in o64]))
                    count += 1
    for rows, cols in [(0, 0), (0, 4), (4, 0), (1, 1), (3, 5), (300, 2)]:
        for complex_ in (False, True):
            for desc in (False, True):
                for col in sorted({-1, 0, cols - 1, cols, cols + 7, -2147483648, 2147483647}):
                    if rows * cols > 0 and 0 <= col < cols:
                        continue
                    verdict = 'raise' if rows * cols > 0 else 'keep'
                    lines.append(f"range {'desc' if desc else 'asc'} {'complex' if complex_ else 'real'} {verdict} "
                                 f"{rows} {cols} {col}")
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, 'w') as f:
        f.write('\n'.join(lines) + '\n')
    print(count, 'sort rows;', os.path.getsize(OUT), 'bytes', file=sys.stderr)


if __name__ == '__main__':
    main()
