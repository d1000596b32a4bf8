"""How the reference scripts of tools/dsp/ write numbers: a row holds its kind and words
first, then the numbers; a vector is its count followed by its values (complex values as
re im pairs)."""
import numpy as np


def num(x):
    return repr(float(x))


def vec(values, complex_values=False):
    values = np.atleast_1d(np.asarray(values))
    out = [str(len(values))]
    for v in values:
        out += [num(np.real(v)), num(np.imag(v))] if complex_values else [num(v)]
    return ' '.join(out)


def log_uniform(rng, lo, hi):
    """A value drawn log-uniformly from [lo, hi]."""
    return float(np.exp(rng.uniform(np.log(lo), np.log(hi))))


def edge_near_ends(rng, lo, hi, share, middle):
    """A band edge as a fraction of FS/2: with chance share within [lo, hi] of 0, with chance
    share as near Nyquist, else uniform over middle (a pair)."""
    r = rng.uniform()
    if r < share:
        return log_uniform(rng, lo, hi)
    if r < 2 * share:
        return 1 - log_uniform(rng, lo, hi)
    return float(rng.uniform(*middle))


def header(doc):
    """The script's docstring as the table's comment lines."""
    return ['# ' + line.strip() for line in doc.splitlines()[1:] if line.strip()]


def sweep_arguments(count, table):
    """The command line of a sweep script: [count] [seed] [output file], the file by default
    tests/data/dsp/<folder>/<table> (table names the folder). Returns the count, a random generator of the seed and the path."""
    import os
    import sys
    count = int(sys.argv[1]) if len(sys.argv) > 1 else count
    seed = int(sys.argv[2]) if len(sys.argv) > 2 else 20261214
    out = sys.argv[3] if len(sys.argv) > 3 else os.path.join(os.path.dirname(__file__), '..', 'tests', 'data',
                                                              'dsp', table)
    return count, np.random.default_rng(seed), out


def draw_cases(make, count):
    """The rows of count cases: make() gives a case's rows (or its one row as a string), or
    nothing when its draw is discarded (then drawn again)."""
    rows = []
    written = 0
    while written < count:
        got = make()
        if got:
            rows += [got] if isinstance(got, str) else got
            written += 1
    return rows


def numbered(case):
    """A make() for draw_cases that hands case its number: case(0), case(1), ..."""
    import itertools
    counter = itertools.count()
    return lambda: case(next(counter))


def write_rows(path, rows):
    """Writes the table's lines, making its folder when needed."""
    import os
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write('\n'.join(rows) + '\n')


def write_sweep(path, doc, count, *makes, legend=None):
    """Writes a sweep's table: the docstring's comment lines, the legend line when given, then
    count cases of each make() in turn (as draw_cases draws them). Returns the lines."""
    rows = header(doc) + ([legend] if legend else [])
    for make in makes:
        rows += draw_cases(make, count)
    write_rows(path, rows)
    return rows
