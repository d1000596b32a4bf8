#!/usr/bin/python3
"""Reference values of the recorder's statistics and overview stages, for tests/apps/tallowin/.

Writes tests/data/apps/tallowin/recorder_stats.txt. Run with Debian's interpreter:
    /usr/bin/python3 tools/apps/recorder_stats_reference.py

  - stat <name> <value>: the statistic of one frame of 64 samples
    x[i] = sin(0.37 i) + 0.5 cos(0.011 i) + 0.25 i / 64 (numpy and scipy; the deviation is
    the sample deviation, skewness and kurtosis the bias-corrected estimates, the kurtosis
    the excess).
  - overview <spanlimit> <increment> <block> <blocks> <level2 values> <sum> <weighted sum>:
    the level-2 pairs after feeding <blocks> blocks of <block> samples of
    s[i] = sin(0.37 i) + 0.5 cos(0.011 i): level-1 pairs are (max, min) of every
    <increment> samples, level-2 pairs (max, min) of every <increment> level-1 values; the
    weighted sum weighs value j by cos(0.1 j).
"""

import os

import numpy as np
from scipy import stats


def frame():
    i = np.arange(64, dtype=np.float64)
    return np.sin(0.37 * i) + 0.5 * np.cos(0.011 * i) + 0.25 * i / 64


def stat_rows():
    x = frame()
    m = x.mean()
    s = x.std(ddof=1)
    peak = max(abs(m - x.min()), abs(x.max() - m))
    return [
        ("ssRMS", np.sqrt(np.mean(x * x))),
        ("ssPeak", peak),
        ("ssStdDev", s),
        ("ssCrest", peak / s),
        ("ssMean", m),
        ("ssKurtosis", stats.kurtosis(x, fisher=True, bias=False)),
        ("ssSkewness", stats.skew(x, bias=False)),
        ("ssMax", x.max()),
        ("ssMin", x.min()),
    ]


def pairs(values, increment):
    whole = len(values) // increment * increment
    frames = values[:whole].reshape(-1, increment)
    return np.column_stack([frames.max(axis=1), frames.min(axis=1)]).ravel()


def overview_row(span_limit, increment, block, blocks):
    i = np.arange(block * blocks, dtype=np.float64)
    s = np.sin(0.37 * i) + 0.5 * np.cos(0.011 * i)
    level2 = pairs(pairs(s, increment), increment)
    weights = np.cos(0.1 * np.arange(len(level2)))
    return (span_limit, increment, block, blocks, len(level2), level2.sum(), (level2 * weights).sum())


def main():
    lines = ["# Made by tools/apps/recorder_stats_reference.py; do not edit."]
    for name, v in stat_rows():
        lines.append("stat %s %.17g" % (name, v))
    for row in [(2000, 40, 4096, 40), (2000, 40, 1000, 130), (500, 8, 333, 90)]:
        lines.append("overview " + " ".join("%.17g" % v for v in overview_row(*row)))
    data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data", "apps", "tallowin")
    path = os.path.normpath(os.path.join(data, "recorder_stats.txt"))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote %d rows to %s" % (len(lines) - 1, path))


if __name__ == "__main__":
    main()
