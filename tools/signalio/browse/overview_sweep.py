#!/usr/bin/python3
"""Sweep of the overview files (.peak, .peakk) over random .dat signals.

The reference is a numpy transcription of the build: every record is read in blocks of
I*I*max(C, 16) values (Fr = that div C frames; only the frames the record holds are
reduced); per channel and block, level 1 is the pixel reduction of the block to
Fr' div I columns of Fr' div (Fr' div I) frames each (the last column the rest; two
frames or fewer per column copy the block), stored as (maximum, minimum) pairs; level 2
reduces those values again to len div (2 I) columns and keeps the column maxima and minima
as pairs. Complex data is reduced part by part. A column holding a NaN gives NaN. Values
are stored in the signal's precision (integer codes rounded half to even and saturated;
the float build reads every value as float32 first). The channel range (ChannelMax,
ChannelMin) is the per-channel extreme of the coarsest non-empty overview record, NaNs
left out (NaN only when the channel holds nothing else).

  overview_sweep.py make <dir> <cases> <seed>   random .dat files and <dir>/cases.txt
  overview_sweep.py make-wav <dir> <cases> <seed>  random WAVs (8, 16, 24, 32-bit, float)
  overview_sweep.py check <dir> <d|s>           compares <dir>/result.txt with the reference
  overview_sweep.py table <dir>                 the committed fixtures and table
  overview_sweep.py spans <dir> <seed>          random span reads of the cases (spans.txt)
  overview_sweep.py check-spans <dir>           compares <dir>/spans_result.txt (double build)

Span reads: "<file> <Increment> <SpanLimit> <SpanLength> <RecordPosition>" per line; the
driver answers "span <file> <IsOverview> <RecordPosition> values..." (or "error <file> ...").
The reference picks the level (full data below L*I, the first overview up to L*I*I, else the
second) and reads C*S values from frame p div C*C, or C*2*(S div I^k) values of the overview
from frame 2*((p div I^k) div C*C), of record 0 (zeros past the record's end).

The C++ side (a throwaway driver) builds the overviews of every case, non-threaded, and
writes result.txt: "case <name> <peak file> <peakk file>" then "max ..." and "min ..."
(complex: re im pairs). The committed test re-reads the fixtures that `table` writes under
tests/data/signalio/browse/overview_sweep/ and compares with overview_sweep.txt.
"""
import os
import struct
import sys

import numpy as np

# TPrecision ordinal -> (numpy dtype of storage, integer?)
PRECISIONS = {
    0: ("<f8", False), 1: ("<f4", False), 2: ("<i4", True), 3: ("<u4", True), 4: ("<i2", True),
    5: ("<u2", True), 6: ("<i1", True), 7: ("<u1", True), 8: ("mulaw", True), 9: ("alaw", True),
    10: ("int24", True),
}
INT_RANGE = {2: (-2**31, 2**31 - 1), 3: (0, 2**32 - 1), 4: (-32768, 32767), 5: (0, 65535),
             6: (-128, 127), 7: (0, 255), 10: (-2**23, 2**23 - 1)}


def mulaw(code):
    """ITU-T G.711 mu-law code -> 16-bit linear value."""
    u = ~code & 0xFF
    mag = ((((u & 0x0F) << 3) + 0x84) << ((u >> 4) & 7)) - 0x84
    return -mag if u & 0x80 else mag


def alaw(code):
    """ITU-T G.711 A-law code -> 16-bit linear value."""
    a = code ^ 0x55
    e, m = (a >> 4) & 7, a & 0x0F
    mag = (m << 4) + 8 if e == 0 else ((m << 4) + 0x108) << (e - 1)
    return mag if a & 0x80 else -mag


LAW = {"mulaw": [mulaw(c) for c in range(256)], "alaw": [alaw(c) for c in range(256)]}
# Linear value -> code (of the two codes of mu-law zero, the positive one).
CODE = {k: {v: c for c, v in sorted(enumerate(t), key=lambda cv: -cv[0])} for k, t in LAW.items()}


def encode(values, prec):
    dt, _ = PRECISIONS[prec]
    if dt in LAW:
        return bytes(CODE[dt][int(v)] for v in values)
    if dt == "int24":
        v = np.asarray(values, dtype=np.int64)
        b = v.astype("<i4").tobytes()
        return b"".join(b[4 * k:4 * k + 3] for k in range(len(v)))
    return np.asarray(values).astype(dt).tobytes()


def decode(data, prec, count):
    dt, _ = PRECISIONS[prec]
    if dt in LAW:
        return np.array([LAW[dt][b] for b in data[:count]], dtype=np.float64)
    if dt == "int24":
        raw = np.frombuffer(data[:3 * count], dtype=np.uint8).reshape(-1, 3).astype(np.int64)
        v = raw[:, 0] | (raw[:, 1] << 8) | (raw[:, 2] << 16)
        return np.where(v >= 2**23, v - 2**24, v).astype(np.float64)
    return np.frombuffer(data[:np.dtype(dt).itemsize * count], dtype=dt).astype(np.float64)


def value_bytes(prec):
    dt, _ = PRECISIONS[prec]
    return 3 if dt == "int24" else 1 if dt in LAW else np.dtype(dt).itemsize


def dat_record(values, fs, prec, cplx, ch):
    """values: float64 array (complex: re im pairs flattened), interleaved."""
    return struct.pack("<idiii", len(values) // (2 if cplx else 1), fs, prec, int(cplx), ch) + encode(values, prec)


def read_dat(name):
    data = open(name, "rb").read()
    at, records = 0, []
    while at + 24 <= len(data):
        n, fs, prec, cplx, ch = struct.unpack_from("<idiii", data, at)
        at += 24
        count = n * (2 if cplx else 1)
        vals = decode(data[at:], prec, count)
        at += count * value_bytes(prec)
        records.append((fs, prec, bool(cplx), ch, vals))
    return records


def store(x, prec, single):
    """What a value reads back as after the build stores it in prec (x in the working type)."""
    if single:
        x = x.astype(np.float32).astype(np.float64)
    if not PRECISIONS[prec][1]:
        return x.astype(np.float32).astype(np.float64) if prec == 1 else x
    if PRECISIONS[prec][0] in LAW:
        return x  # extremes of values on the code grid
    lo, hi = INT_RANGE[prec]
    r = np.rint(x)
    return np.clip(r, lo, hi)


def pixel(x, width, keep):
    """keep: 'mm' (max, min pairs), 'max', 'min'."""
    n = len(x)
    c = n // width if width >= 1 else 0
    if c <= 2:
        return x.copy()
    cols = [x[k:k + c] for k in range(0, n, c)]
    out = []
    for col in cols:
        hi = np.nan if np.isnan(col).any() else col.max()
        lo = np.nan if np.isnan(col).any() else col.min()
        if keep == "mm":
            out += [hi, lo]
        elif keep == "max":
            out.append(hi)
        else:
            out.append(lo)
    return np.array(out, dtype=np.float64)


def reduce_channel(x, inc):
    w2 = pixel(x, len(x) // inc, "mm")
    width = len(w2) // (2 * inc)
    hi = pixel(w2, width, "max")
    lo = pixel(w2, width, "min")
    l2 = np.empty(2 * len(hi))
    l2[0::2], l2[1::2] = hi, lo
    return w2, l2


def reference(name, inc, single):
    """Per record: (fs1, fs2, prec, cplx, ch, level1 values, level2 values) as stored."""
    out = []
    for fs, prec, cplx, ch, vals in read_dat(name):
        work = vals.astype(np.float32).astype(np.float64) if single else vals
        parts = 2 if cplx else 1
        frames = len(work) // (parts * ch)
        x = work[:frames * parts * ch].reshape(frames, ch, parts)
        fr = (inc * inc * max(ch, 16)) // ch
        l1_blocks, l2_blocks = [], []
        for start in range(0, max(frames, 1), fr):
            block = x[start:start + fr]
            per1, per2 = [], []
            for c in range(ch):
                p1, p2 = [], []
                for part in range(parts):
                    a, b = reduce_channel(block[:, c, part], inc)
                    p1.append(a)
                    p2.append(b)
                per1.append(np.stack(p1, axis=-1))
                per2.append(np.stack(p2, axis=-1))
            l1_blocks.append(np.stack(per1, axis=1).reshape(-1))
            l2_blocks.append(np.stack(per2, axis=1).reshape(-1))
        l1 = store(np.concatenate(l1_blocks), prec, single)
        l2 = store(np.concatenate(l2_blocks), prec, single)
        out.append((fs / inc, fs / (inc * inc), prec, cplx, ch, l1, l2))
    return out


def channel_range(ref, signal_records, single):
    """From record 0 of the coarsest non-empty overview (else the signal)."""
    fs1, fs2, prec, cplx, ch, l1, l2 = ref[0]
    parts = 2 if cplx else 1
    vals = l2 if len(l2) else l1 if len(l1) else signal_records[0][4]
    if single:
        vals = vals.astype(np.float32).astype(np.float64)
    if len(vals) == 0:
        return None
    v = vals.reshape(-1, ch, parts)
    with np.errstate(all="ignore"):
        import warnings
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            hi = np.nanmax(v, axis=0).reshape(-1)
            lo = np.nanmin(v, axis=0).reshape(-1)
    return hi, lo


def random_values(rng, prec, count):
    if PRECISIONS[prec][0] in LAW:
        return np.array([LAW[PRECISIONS[prec][0]][c] for c in rng.integers(0, 256, size=count)], dtype=np.float64)
    if PRECISIONS[prec][1]:
        lo, hi = INT_RANGE[prec]
        kind = rng.integers(3)
        if kind == 0:
            v = rng.integers(lo, hi, size=count, endpoint=True)
        elif kind == 1:
            v = rng.integers(max(lo, -100), min(hi, 100), size=count, endpoint=True)
        else:
            v = rng.choice([lo, hi, lo + 1, hi - 1, 0], size=count)
        return v.astype(np.float64)
    scale = 10.0 ** rng.uniform(-30, 30) if prec == 0 else 10.0 ** rng.uniform(-20, 20)
    v = rng.standard_normal(count) * scale
    if count and rng.random() < 0.4:
        specials = [np.nan, np.inf, -np.inf, 0.0, -0.0,
                    np.finfo(np.float32).max, -np.finfo(np.float32).max, np.finfo(np.float64).max]
        k = rng.integers(1, 4)
        for _ in range(k):
            v[rng.integers(count)] = specials[rng.integers(len(specials) if prec == 0 else 7)]
        if rng.random() < 0.3:
            v[0] = np.nan  # a NaN first: the channel range must not depend on where it stands
    if prec == 1:
        v = v.astype(np.float32).astype(np.float64)
    return v


# WAV inputs: (bits, format tag) -> the precision the reader reports and the overview keeps
# (8-bit data is read as -128 .. 127 and kept as prShortInt).
WAV_KINDS = {(8, 1): 6, (16, 1): 4, (24, 1): 10, (32, 1): 2, (32, 3): 1}


def wav_file(values, ch, bits, tag, rate):
    """values: the numbers the reader delivers, interleaved."""
    if bits == 8:
        data = (np.asarray(values) + 128).astype("<u1").tobytes()
    elif bits == 24:
        data = encode(values, 10)
    elif tag == 3:
        data = np.asarray(values).astype("<f4").tobytes()
    else:
        data = np.asarray(values).astype("<i2" if bits == 16 else "<i4").tobytes()
    align = ch * bits // 8
    fmt = struct.pack("<HHIIHH", tag, ch, rate, rate * align, align, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    if len(data) % 2:
        body += b"\0"
    return b"RIFF" + struct.pack("<I", len(body)) + body


def make_wav(folder, cases, seed):
    """Random WAVs; each also gets a .dat twin holding the values as read (for the reference)."""
    rng = np.random.default_rng(seed)
    os.makedirs(folder, exist_ok=True)
    lines = []
    for k in range(cases):
        inc = int(rng.choice([1, 2, 3, 5, 7, 20, 31]))
        ch = int(rng.choice([1, 2, 3, 5, 6, 8, 16]))
        bits, tag = list(WAV_KINDS)[int(rng.integers(len(WAV_KINDS)))]
        prec = WAV_KINDS[(bits, tag)]
        frames = int(rng.choice([1, 2, 3, int(rng.integers(4, 500)), int(rng.integers(500, 60000))]))
        vals = random_values(rng, prec, frames * ch) if prec != 6 else \
            rng.choice([-128, 127, 0, -1, int(rng.integers(-128, 128))], size=frames * ch).astype(np.float64)
        if prec == 1:
            vals[~np.isfinite(vals)] = 0.5
        rate = int(rng.choice([8000, 44100, 48000]))
        name = "wave%03d.wav" % k
        open(os.path.join(folder, name), "wb").write(wav_file(vals, ch, bits, tag, rate))
        open(os.path.join(folder, name + ".twin"), "wb").write(dat_record(vals, float(rate), prec, False, ch))
        lines.append("%s %d" % (name, inc))
    open(os.path.join(folder, "cases.txt"), "w").write("\n".join(lines) + "\n")


def make(folder, cases, seed):
    rng = np.random.default_rng(seed)
    os.makedirs(folder, exist_ok=True)
    lines = []
    for k in range(cases):
        inc = int(rng.choice([1, 2, 3, 4, 5, 7, 10, 13, 20, 31]))
        nrec = int(rng.choice([1, 1, 1, 2, 3]))
        body = b""
        for r in range(nrec):
            ch = int(rng.choice([1, 2, 3, 4, 5, 6, 7, 8, 16, 17]))
            prec = int(rng.choice(list(PRECISIONS)))
            cplx = bool(rng.random() < 0.15) and not PRECISIONS[prec][1]
            size = rng.choice(["empty", "tiny", "small", "mid", "big"], p=[0.05, 0.15, 0.3, 0.35, 0.15])
            frames = {"empty": lambda: 0,
                      "tiny": lambda: int(rng.integers(1, 5)),
                      "small": lambda: int(rng.integers(5, 200)),
                      "mid": lambda: int(rng.integers(200, 20000)),
                      "big": lambda: int(rng.integers(20000, 300000))}[size]()
            if ch * frames > 600000:
                frames = 600000 // ch + 1
            vals = random_values(rng, prec, frames * ch * (2 if cplx else 1))
            fs = float(rng.choice([8000.0, 44100.0, 48000.0, 1.0, 12345.678]))
            body += dat_record(vals, fs, prec, cplx, ch)
        name = "case%03d.dat" % k
        open(os.path.join(folder, name), "wb").write(body)
        lines.append("%s %d" % (name, inc))
    open(os.path.join(folder, "cases.txt"), "w").write("\n".join(lines) + "\n")


def parse_results(folder):
    res, cur = {}, None
    for line in open(os.path.join(folder, "result.txt")):
        f = line.split()
        if not f:
            continue
        if f[0] == "case":
            cur = f[1]
            res[cur] = {"peak": f[2], "peakk": f[3]}
        elif f[0] == "error":
            res[f[1]] = {"error": line}
        elif f[0] in ("max", "min"):
            res[cur][f[0]] = np.array([float(v) for v in f[1:]])
    return res


def same(a, b):
    return len(a) == len(b) and bool(np.all((a == b) | (np.isnan(a) & np.isnan(b))))


def check(folder, build):
    single = build == "s"
    res = parse_results(folder)
    bad = 0
    for line in open(os.path.join(folder, "cases.txt")):
        name, inc = line.split()
        inc = int(inc)
        r = res.get(name)
        path = os.path.join(folder, name)
        if r is None or "error" in r:
            print("FAIL", name, "no result" if r is None else r["error"].strip())
            bad += 1
            continue
        if name.endswith(".wav"):
            path = path + ".twin"
        ref = reference(path, inc, single)
        got1, got2 = read_dat(r["peak"]), read_dat(r["peakk"])
        problems = []
        if len(got1) != len(ref) or len(got2) != len(ref):
            problems.append("records %d %d want %d" % (len(got1), len(got2), len(ref)))
        for k, (fs1, fs2, prec, cplx, ch, l1, l2) in enumerate(ref):
            if k >= len(got1) or k >= len(got2):
                break
            for lvl, got, fsw, want in ((1, got1[k], fs1, l1), (2, got2[k], fs2, l2)):
                gfs, gprec, gcplx, gch, gv = got
                if (gprec, gcplx, gch) != (prec, cplx, ch) or abs(gfs - fsw) > 1e-12 * fsw:
                    problems.append("rec %d level %d header %s want %s" % (k, lvl, (gfs, gprec, gcplx, gch),
                                                                          (fsw, prec, cplx, ch)))
                elif not same(gv, want):
                    d = np.flatnonzero(~((gv == want) | (np.isnan(gv) & np.isnan(want)))) if len(gv) == len(
                        want) else None
                    problems.append("rec %d level %d values (len %d want %d) first diff %s" % (
                        k, lvl, len(gv), len(want), None if d is None or not len(d) else
                        (int(d[0]), gv[d[0]], want[d[0]])))
        rng_ref = channel_range(ref, read_dat(path), single)
        if rng_ref is not None and "max" in r:
            if not same(r["max"], rng_ref[0]) or not same(r["min"], rng_ref[1]):
                problems.append("range %s %s want %s %s" % (r["max"][:4], r["min"][:4], rng_ref[0][:4],
                                                            rng_ref[1][:4]))
        if problems:
            bad += 1
            print("FAIL", name, "inc", inc, "; ".join(problems[:3]))
    print("cases with faults:", bad)
    return bad


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    elif sys.argv[1] == "make-wav":
        make_wav(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]))
    elif sys.argv[1] == "check":
        sys.exit(1 if check(sys.argv[2], sys.argv[3]) else 0)


# The committed fixtures: small files that hold what the sweep found wrong (a NaN as the
# first value of a channel) and a spread of the layouts that matter: column counts that do
# not divide the block, several blocks, a short last block, multi-record files whose records
# differ in precision and channel count, complex data, full-scale integers, an empty record,
# one frame. Values are float32-exact (or integers) so that one table serves both builds.
def fixtures():
    rng = np.random.default_rng(20261214)

    def floats(count, scale):
        return (rng.standard_normal(count) * scale).astype(np.float32).astype(np.float64)

    def ints(prec, count):
        lo, hi = INT_RANGE[prec]
        v = rng.integers(lo, hi, size=count, endpoint=True).astype(np.float64)
        v[:4] = [lo, hi, lo, hi][:min(4, count)]
        return v

    nan_first = floats(3 * 701, 1.0)
    nan_first[0] = np.nan          # channel 0 starts with NaN
    nan_first[3 * 350 + 1] = np.nan  # channel 1 has one in the middle
    cplx = floats(2 * 2 * 517, 100.0)
    cplx[0] = np.nan               # the real part of channel 0 starts with NaN
    cplx[9] = np.inf
    return [
        ("nan_first.dat", 5, [(nan_first, 8000.0, 1, False, 3)]),
        ("three_channels_i20.dat", 20, [(ints(4, 3 * 5000), 44100.0, 4, False, 3)]),
        ("records.dat", 3, [(ints(2, 2 * 1000), 48000.0, 2, False, 2),
                            (floats(5 * 333, 1e30), 1000.0, 0, False, 5),
                            (np.zeros(0), 1000.0, 0, False, 1),
                            (ints(10, 7), 12345.678, 10, False, 7)]),
        ("complex.dat", 4, [(cplx, 8000.0, 1, True, 2)]),
        ("full_scale.dat", 7, [(ints(3, 1 * 3001), 8000.0, 3, False, 1),
                               (ints(6, 17 * 100), 8000.0, 6, False, 17)]),
    ]


def table(root):
    out_dir = os.path.join(root, "tests", "data", "signalio", "browse", "overview_sweep")
    os.makedirs(out_dir, exist_ok=True)
    rows = ["# " + line.strip() for line in __doc__.splitlines()[1:] if line.strip()]
    rows.append("# overview <file> <increment> <record> <level> <count> values; range <file> max|min <count> values")
    for name, inc, records in fixtures():
        path = os.path.join(out_dir, name)
        with open(path, "wb") as f:
            for vals, fs, prec, cplx, ch in records:
                f.write(dat_record(vals, fs, prec, cplx, ch))
        ref = reference(path, inc, False)
        for k, (fs1, fs2, prec, cplx, ch, l1, l2) in enumerate(ref):
            for lvl, v in ((1, l1), (2, l2)):
                rows.append("overview %s %d %d %d %d %s" % (name, inc, k, lvl, len(v), " ".join(repr(float(x)) for x in v)))
        hi, lo = channel_range(ref, read_dat(path), False)
        for word, v in (("max", hi), ("min", lo)):
            rows.append("range %s %s %d %s" % (name, word, len(v), " ".join(repr(float(x)) for x in v)))
    with open(os.path.join(root, "tests", "data", "signalio", "browse", "overview_sweep.txt"), "w") as f:
        f.write("\n".join(rows) + "\n")


def spans(folder, seed):
    rng = np.random.default_rng(seed)
    lines = []
    for line in open(os.path.join(folder, "cases.txt")):
        name, inc = line.split()
        inc = int(inc)
        recs = read_dat(os.path.join(folder, name))
        if recs[0][2]:
            continue
        frames = len(recs[0][4]) // recs[0][3]
        for _ in range(4):
            lim = int(rng.choice([1, 2, 5, 20]))
            span = int(rng.choice([1, 2, max(1, lim * inc - 1), lim * inc, lim * inc * inc, lim * inc * inc + 1,
                                   int(rng.integers(1, max(2, frames)))]))
            pos = int(rng.integers(0, max(1, frames * recs[0][3])))
            lines.append("%s %d %d %d %d" % (name, inc, lim, span, pos))
    open(os.path.join(folder, "spans.txt"), "w").write("\n".join(lines) + "\n")


def check_spans(folder):
    results = [line.split() for line in open(os.path.join(folder, "spans_result.txt"))]
    bad = 0
    for case, r in zip(open(os.path.join(folder, "spans.txt")), results):
        name, inc, lim, span, pos = case.split()
        inc, lim, span, pos = int(inc), int(lim), int(span), int(pos)
        if r[0] == "error":
            print("FAIL", case.strip(), " ".join(r[2:]))
            bad += 1
            continue
        fs1, fs2, prec, cplx, c, l1, l2 = reference(os.path.join(folder, name), inc, False)[0]
        level = 0 if span < lim * inc else 1 if span <= lim * inc * inc else 2
        if level == 0:
            length, at, vals = c * span, pos // c * c, read_dat(os.path.join(folder, name))[0][4]
        else:
            step = inc if level == 1 else inc * inc
            length, at, vals = c * 2 * (span // step), 2 * ((pos // step) // c * c), (l1 if level == 1 else l2)
        want = np.zeros(length)
        part = vals[at * c:at * c + length]
        want[:len(part)] = part
        got = np.array([float(v) for v in r[4:]])
        if int(r[2]) != (level > 0) or not same(got, want):
            print("FAIL", case.strip(), "level", level, "got", len(got), got[:4], "want", len(want), want[:4])
            bad += 1
    print("span reads with faults:", bad)
    return bad


if __name__ == "__main__" and sys.argv[1] == "spans":
    spans(sys.argv[2], int(sys.argv[3]))
if __name__ == "__main__" and sys.argv[1] == "check-spans":
    sys.exit(1 if check_spans(sys.argv[2]) else 0)
if __name__ == "__main__" and sys.argv[1] == "table":
    table(sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "..", ".."))
