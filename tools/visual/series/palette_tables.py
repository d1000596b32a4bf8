#!/usr/bin/python3
"""Colour tables of the grid series' palette, written independently of the C++ code with
numpy, for the cases the palette test reads (tests/data/visual/series/palette_tables.txt).

Each case starts with a line "case NAME" followed by its settings as key=value pairs; then
one line per table entry: index, upper value bound (17 significant digits) and colour as
0xAARRGGBB. Entries are built as the palette describes them: segments of linearly
interpolated channels (rounded half to even, low 8 bits kept), rainbows through the sum of
two pure colours, most colours below and above, clip-off colours at the ends.

Run: /usr/bin/python3 tools/visual/series/palette_tables.py > tests/data/visual/series/palette_tables.txt
"""
import numpy as np

WHITE, BLACK, NAVY, NONE = 0xFFFFFFFF, 0xFF000000, 0xFF000080, 0x00FFFFFF
RED, GREEN, BLUE, YELLOW = 0xFFFF0000, 0xFF008000, 0xFF0000FF, 0xFFFFFF00
PURE = {"bcRed": 0xFFFF0000, "bcGreen": 0xFF00FF00, "bcBlue": 0xFF0000FF}

DEFAULTS = dict(steps=500, min=0.0, max=1.0, bottom=WHITE, top=NAVY, mid=NONE, bottommost=BLACK, topmost=WHITE,
                usebottommost=0, usetopmost=0, balancemid=0.0, bottomtomid=0, midtotop=0, bottomtotop=0,
                rbottom="bcBlue", rmid="bcGreen", rtop="bcRed", clipbottom=NONE, cliptop=NONE)


def channels(c):
    return np.array([(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF], dtype=np.int64)


def rnd(x):
    return int(np.round(np.float64(x)))


class Table:
    def __init__(self, steps):
        self.values = np.zeros(steps)
        self.colors = np.zeros(steps, dtype=np.int64)

    def linear(self, first, n, start_value, value_range, start, delta, reversed_=False):
        for i in range(n):
            k = first + i
            if k < 0 or k >= len(self.values):
                continue
            if n < 2:
                self.values[k] = start_value
                ch = start
            else:
                self.values[k] = np.float64(start_value) + i * np.float64(value_range) / (n - 1)
                f = (n - 1 - i) if reversed_ else i
                ch = [start[c] + rnd(np.float64(delta[c]) * f / (n - 1)) for c in range(3)]
            self.colors[k] = 0xFF000000 | ((ch[0] & 0xFF) << 16) | ((ch[1] & 0xFF) << 8) | (ch[2] & 0xFF)

    def rainbow(self, first, n, split, bottom, top, start_value, value_range):
        b, t = channels(bottom), channels(top)
        n1 = min(max(rnd(n * split), 0), max(n, 0))
        self.linear(first, n1, start_value, split * value_range, b, t)
        self.linear(first + n1, n - n1, start_value + split * value_range, value_range - split * value_range, t, b,
                    True)


def build(s):
    steps, lo, hi = s["steps"], s["min"], s["max"]
    bottom, top, mid = s["bottom"], s["top"], s["mid"]
    use_mid = mid != NONE
    if s["bottomtomid"]:
        bottom, mid = PURE[s["rbottom"]], PURE[s["rmid"]]
    if s["midtotop"]:
        mid, top = PURE[s["rmid"]], PURE[s["rtop"]]
    if s["bottomtotop"]:
        bottom, top = PURE[s["rbottom"]], PURE[s["rtop"]]
    cb, cm, ct = channels(bottom), channels(mid), channels(top)
    rng = np.float64(hi) - np.float64(lo)
    t_ = Table(steps)
    bm = s["balancemid"]
    b = 0.25 + bm / 4 if s["usebottommost"] else 0.0
    t = 0.25 - bm / 4 if s["usetopmost"] else 0.0
    most = s["usebottommost"] or s["usetopmost"]
    index, v = 0, np.float64(lo)
    bmc = channels(s["bottommost"])
    n = rnd(steps * b)
    t_.linear(index, n, v, b * rng, bmc, cb - bmc)
    index += n
    v = lo + b * rng
    if use_mid:
        f1 = (1 - b - t) / 2 if most else 0.5 + bm / 2
        f2 = f1 if most else 1 - f1
        n1 = rnd(steps * f1)
        if s["bottomtomid"]:
            t_.rainbow(index, n1, 0.5, bottom, mid, v, f1 * rng)
        else:
            t_.linear(index, n1, v, f1 * rng, cb, cm - cb)
        index += n1
        v += f1 * rng
        n2 = rnd(steps * f2)
        if s["midtotop"]:
            t_.rainbow(index, n2, 0.5, mid, top, v, f2 * rng)
        else:
            t_.linear(index, n2, v, f2 * rng, cm, ct - cm)
        index += n2
        v += f2 * rng
    elif not most:
        if s["bottomtotop"]:
            t_.rainbow(0, steps, 0.5 + bm / 2, bottom, top, np.float64(lo), rng)
        else:
            t_.linear(0, steps, np.float64(lo), rng, cb, ct - cb)
        index, v = steps, lo + rng
    else:
        f = 1 - b - t
        n = rnd(steps * f)
        if s["bottomtotop"]:
            t_.rainbow(index, n, 0.5, bottom, top, v, f * rng)
        else:
            t_.linear(index, n, v, f * rng, cb, ct - cb)
        index += n
        v += f * rng
    tmc = channels(s["topmost"])
    t_.linear(index, rnd(steps * t), v, t * rng, ct, tmc - ct)
    if s["clipbottom"] != NONE:
        t_.colors[0] = 0xFF000000 | (s["clipbottom"] & 0xFFFFFF)
    if s["cliptop"] != NONE:
        t_.colors[steps - 1] = 0xFF000000 | (s["cliptop"] & 0xFFFFFF)
    return t_


CASES = [
    ("defaults_51", dict(steps=51, min=-20.0, max=80.0)),
    ("four_segments_1000", dict(steps=1000, min=0.0, max=1.0, mid=GREEN, usebottommost=1, usetopmost=1)),
    ("four_segments_balanced", dict(steps=1000, min=0.0, max=1.0, mid=GREEN, usebottommost=1, usetopmost=1,
                                    balancemid=0.4)),
    ("mid_balanced", dict(steps=200, min=-1.0, max=3.0, mid=YELLOW, balancemid=-0.3)),
    ("rainbow_bottom_to_top", dict(steps=101, min=0.0, max=10.0, bottomtotop=1, balancemid=0.2)),
    ("rainbow_through_mid", dict(steps=120, min=5.0, max=6.0, mid=RED, bottomtomid=1, midtotop=1)),
    ("rainbow_with_most", dict(steps=77, min=0.0, max=1.0, bottomtotop=1, usetopmost=1, rbottom="bcGreen",
                               rtop="bcBlue")),
    ("bottom_most_only", dict(steps=33, min=1.0, max=2.0, usebottommost=1, bottommost=RED)),
    ("clip_off", dict(steps=51, min=0.0, max=100.0, clipbottom=BLUE, cliptop=RED)),
]


def main():
    print("# Colour tables of the grid series' palette, from tools/visual/series/palette_tables.py")
    for name, over in CASES:
        s = dict(DEFAULTS)
        s.update(over)
        settings = " ".join(f"{k}={v}" if isinstance(v, str) else
                            (f"{k}=0x{v:08X}" if isinstance(v, int) and v > 0xFFFF else f"{k}={v!r}")
                            for k, v in s.items())
        print(f"case {name} {settings}")
        t = build(s)
        for i in range(len(t.values)):
            print(f"{i} {t.values[i]:.17g} 0x{t.colors[i]:08X}")


if __name__ == "__main__":
    main()
