"""Helpers shared by the reference-table scripts in tools/ (imported, not run)."""
import math
import random
import struct
import sys

import numpy as np


def fmt(x):
    """A number as it goes into a text table: the shortest repr of the double."""
    return repr(float(x))


def fmt_any(x):
    """fmt for any double: INF as 1e999 / -1e999 and NaN as +nan, which the C++ table
    reader takes for numbers (a word starting with a letter would end the row's numbers)."""
    x = float(x)
    if x != x:
        return "+nan"
    if x in (float("inf"), float("-inf")):
        return "1e999" if x > 0 else "-1e999"
    return repr(x)


def table_row(lines, words, *parts):
    """Appends a text-table row: the words, then every number of parts, arrays flattened
    row by row."""
    numbers = []
    for p in parts:
        numbers += [fmt(v) for v in np.atleast_1d(np.asarray(p, dtype=float)).flatten()]
    lines.append(" ".join(words + numbers))


def draw_eighths(rng, rows, cols, low=-16, high=16):
    """A rows x cols matrix of multiples of 1/8 in [low/8, high/8], drawn from rng."""
    return rng.integers(low, high + 1, size=(rows, cols)) / 8.0


def lit(v):
    """A number as a C++ literal (NaN and INFINITY by name)."""
    v = float(v)
    if v != v:
        return "NaN"
    if v == float("inf"):
        return "INFINITY"
    if v == float("-inf"):
        return "-INFINITY"
    return repr(v)


def ints(values):
    """A C++ initializer list of integers."""
    return "{" + ", ".join(str(int(v)) for v in values) + "}"


def write_sweep_table(path, script, lines):
    """Writes the rows of a sweep script's table under a line that names the script."""
    with open(path, "w") as f:
        f.write(f"# Written by {script}; see there for the row kinds.\n")
        f.write("\n".join(lines) + "\n")
    print("wrote", len(lines), "rows to", path)


def run_sweep(script, path, seed, fixed_rows, random_rows, count):
    """The command line of a sweep script: without arguments the committed table (the
    fixed rows and count random rows per op, drawn from seed), with "N SEED FILE" N
    random rows per op drawn from SEED into FILE."""
    if len(sys.argv) > 1:
        count, seed, path = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
        random.seed(seed)
        lines = random_rows(count)
    else:
        random.seed(seed)
        lines = fixed_rows() + random_rows(count)
    write_sweep_table(path, script, lines)


def f32(x):
    """x rounded to a single-precision float (INF beyond its range)."""
    try:
        return struct.unpack("f", struct.pack("f", x))[0]
    except OverflowError:
        return math.copysign(math.inf, x)


def to_float(v):
    """An mpmath value as a double, INF (with its sign) beyond the range."""
    try:
        return float(v)
    except OverflowError:
        import mpmath as mp
        return math.copysign(math.inf, float(mp.sign(v)))


def sgn():
    """+1 or -1, drawn from the random module."""
    return 1 if random.random() < 0.5 else -1


def logu(lo, hi):
    """Log-uniform over 10^lo .. 10^hi, drawn from the random module."""
    return 10 ** random.uniform(lo, hi)
