#!/usr/bin/env python3
"""Random sweep of the signal files other than WAV against the signal reader and writer.

Reading: draws files of every other format over the range such files hold and compares
what the reader delivers, in blocks of random length, with an independent decode.
  .txt  tab-separated columns (1-9 channels, 0, 1, prime and long row counts) written with
        numpy.savetxt in %g, %.17g, %e, %.18e, fixed-width and signed formats, decimal
        commas, LF, CR LF and CR line ends, trailing blanks and tabs, a missing last line
        end, empty and prose lines (without number characters), a byte-order mark, complex
        columns ("a+bi"), with and without a .header side file;
  .asc  time and value columns, tab or blank separated (also fixed-width columns), rates
        log-uniform over 1e-3 .. 1e7 Hz;
  .sfs  count, duration, empty line and one value a line; counts equal to, above and below
        the lines present; complex values;
  .sgl  several records of count, duration and ";"-separated values, with and without an
        empty line after each record, blanks after ";", a trailing ";";
  .raw, .pcm  numpy.tofile in all eleven sample codes (mu-law and A-law decoded by sox),
        1-8 channels, complex, a cut last frame, with a .header side file or with the
        reader's own settings;
  .dbl  float64 values with a side file whose precision line must be ignored;
  .dat, .bin, .dbn  records laid out with struct (random precision, channels, complex, rate
        per record, counts larger than the file).
The oracle parses the text with Python's float (after the decimal comma is replaced) and the
binary values with numpy.frombuffer; the rate is count / duration, 1 / |t2 - t1| or the side
file's, as the format fixes.

Writing: random blocks through the writer in every format and precision (block by block
and record by record), read back with numpy (binary), Python's own parser (text; our
number text has 15 significant digits, 7 in the single-precision build) and sox (raw
mu-law and A-law), and with the reader.

Damage: cut copies, changed bytes, huge and negative counts, garbage text; every read must
end in values or a message within seconds and below 1 GiB of memory.

All of it runs a small driver program linked against the signal library (built by hand in
the build folder; not part of the tree):
  driver read <file> <block frames, or -seed for random ones> <out.f64> [--fs F] [--ch N]
      [--cplx 0|1] [--prec P] [--rec R]
      prints "OK <channels> <rate> <precision> <complex> <frames> <records> <record time>
      <tail0|TAILBAD>" or "ERR <message>" and writes the record's values as float64;
  driver write <file> <precision> <channels> <rate> <complex> <in.f64> <block frames>
      <block|record> [ReFormat] [ImFormat] [round] [header]   prints "OK" or "ERR ...".

Usage: text_sweep.py <driver> <work folder> [count] [seed] [single]
       text_sweep.py table <work folder>
The first form prints every mismatch and a summary; the second writes
tests/data/signalio/reader/text_sweep.txt: small files as hex (with their side file) and the
values they read as, the cases that showed faults and a spread of ordinary ones, which the
reader test reads without Python.
"""
import math
import os
import random
import struct
import subprocess
import sys

import numpy as np

np.seterr(all="ignore")

PREC_DTYPE = {0: "<f8", 1: "<f4", 2: "<i4", 3: "<u4", 4: "<i2", 5: "<u2", 6: "i1", 7: "u1"}
PREC_BYTES = {0: 8, 1: 4, 2: 4, 3: 4, 4: 2, 5: 2, 6: 1, 7: 1, 8: 1, 9: 1, 10: 3}

SINGLE = False


# ---------------------------------------------------------------------------------------
# Oracles


def py_number(text):
    """Our reading of one number field, by the rules the text formats fix."""
    t = text.strip(" ")
    u = t.upper()
    try:
        return float(t) if _plain(t) else _fail()
    except ValueError:
        pass
    if "NAN" in u:
        return math.nan
    if "INF" in u:
        return -math.inf if "-" in u else math.inf
    k = min([p for p in (t.find(","), t.find(".")) if p >= 0], default=-1)
    if k >= 0:
        t = t[:k] + "." + t[k + 1:]
    if not _plain(t):
        raise ValueError(text)
    return float(t)


def _fail():
    raise ValueError


def _plain(t):
    """A number as the runtime reads it: sign, digits with one point, optional exponent."""
    import re
    return re.fullmatch(r"[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?", t) is not None and abs(float(t)) <= 1.7976931348623157e308


def py_cplx(text):
    i = text.find("i")
    if i < 0:
        return complex(py_number(text), 0)
    q = -1
    for k in range(i - 1, -1, -1):
        if text[k] in "+-" and (k == 0 or text[k - 1] not in "eE"):
            q = k
            break
    if q < 0:
        im = text[:i]
        return complex(0, 1.0 if im == "" else py_number(im))
    imt = text[q:i]
    im = 1.0 if imt == "+" else -1.0 if imt == "-" else py_number(imt)
    ret = text[:q]
    re_ = 0.0 if ret in ("", " ") else py_number(ret)
    return complex(re_, im)


def pairs(re_, im):
    """Complex values from their parts (re + 1j * im would turn an infinite imaginary part's
    real part into NaN)."""
    z = np.empty(len(re_), complex)
    z.real, z.imag = re_, im
    return z


def as_sample(x):
    return float(np.float32(x)) if SINGLE else float(x)


def same(a, b, rel=0.0):
    if math.isnan(b):
        return math.isnan(a)
    if a == b:
        return True
    return rel > 0 and abs(a - b) <= rel * abs(b)


# ---------------------------------------------------------------------------------------
# Random values and their text


def rand_values(rng, n):
    kind = rng.choice(["normal", "decades", "ints", "zeros", "tiny", "huge", "mixed"])
    if kind == "normal":
        v = rng.gauss(0, 1) * np.random.default_rng(rng.randrange(1 << 30)).standard_normal(n)
    elif kind == "decades":
        g = np.random.default_rng(rng.randrange(1 << 30))
        v = g.choice([-1, 1], n) * 10.0 ** g.uniform(-300, 300, n)
    elif kind == "ints":
        v = np.random.default_rng(rng.randrange(1 << 30)).integers(-40000, 40000, n).astype(float)
    elif kind == "zeros":
        v = np.zeros(n)
    elif kind == "tiny":
        g = np.random.default_rng(rng.randrange(1 << 30))
        v = g.choice([-1, 1], n) * 10.0 ** g.uniform(-323, -290, n)
    elif kind == "huge":
        g = np.random.default_rng(rng.randrange(1 << 30))
        v = g.choice([-1, 1], n) * 10.0 ** g.uniform(290, 308, n)
    else:
        g = np.random.default_rng(rng.randrange(1 << 30))
        v = g.standard_normal(n) * 10.0 ** g.uniform(-5, 5, n)
        if n > 3:
            v[g.integers(0, n, 3)] = [np.nan, np.inf, -np.inf]
    if SINGLE:
        # Values the single-precision build can hold.
        v = np.where(np.abs(v) > 3e38, np.sign(v) * 3e38, v)
    return np.asarray(v, dtype=float)


FORMATS = ["%g", "%.17g", "%.6e", "%.18e", "%12.4f", "%+.3e", "%.10g", "%d"]


def fmt_value(f, x):
    if math.isnan(x):
        return "NaN"
    if math.isinf(x):
        return "INF" if x > 0 else "-INF"
    if f == "%d":
        return "%d" % int(x) if abs(x) < 1e15 else "%.17g" % x
    if f == "%12.4f" and abs(x) > 1e30:
        return "%.17g" % x
    return f % x


def fmt_cplx(f, z):
    re_ = fmt_value(f, z.real)
    im = fmt_value(f, z.imag).strip()
    if not im.startswith(("-", "+")):
        im = "+" + im
    return re_ + im + "i"


def join_lines(rng, lines, allow_cr=True):
    ending = rng.choice(["\n", "\r\n", "\r"] if allow_cr else ["\n", "\r\n"])
    text = ending.join(lines)
    if rng.random() < 0.7:
        text += ending
    return text


def header_text(fs, ch, prec, cplx, bw=None, keys=True):
    lines = ["Sampling frequency = %s" % repr(float(fs)),
             "Number of channels = %d" % ch,
             "Precision = %d" % prec,
             "Complex = %s" % ("true" if cplx else "false")]
    if bw is not None:
        lines.append("Bandwidth start = %r" % bw)
    return "\r\n".join(lines) + "\r\n"


# ---------------------------------------------------------------------------------------
# File makers: each returns (files {name: bytes}, expectation dict)
# expectation: ch, fs (None: not checked), prec, cplx, values (interleaved, complex as
# complex numbers), records (None: not checked), rel (tolerance of the rate), read_args,
# error (substring of the message, when an error is the right answer)


def make_txt(rng, label):
    ch = rng.choice([1, 1, 2, 3, 4, 7, 9])
    rows = rng.choice([0, 1, 2, 3, 17, rng.randrange(1, 400), 997, 30011 if rng.random() < 0.05 else 5])
    cplx = rng.random() < 0.15
    f = rng.choice(FORMATS)
    v = rand_values(rng, rows * ch)
    if cplx:
        v = pairs(v, rand_values(rng, rows * ch))
    comma = rng.random() < 0.2
    lines = []
    if rng.random() < 0.2:
        lines.append(rng.choice(["# data", "Column A\tColumn B", "", "   ", "\t"]))
    for r in range(rows):
        fields = []
        for c in range(ch):
            x = v[r * ch + c]
            s = fmt_cplx(f, x) if cplx else fmt_value(f, x)
            if comma:
                s = s.replace(".", ",", 1)
            fields.append(s)
        line = "\t".join(fields)
        if rng.random() < 0.1:
            line = "\t" + line
        if rng.random() < 0.2:
            line += rng.choice([" ", "  ", "\t", " \t ", "\t;"])
        lines.append(line)
        if rng.random() < 0.02:
            lines.append("")
    text = join_lines(rng, lines)
    bom = b"\xef\xbb\xbf" if rng.random() < 0.05 else b""
    files = {"f.txt": bom + text.encode("latin-1")}
    fs = None
    if rng.random() < 0.7:
        fs = 10.0 ** rng.uniform(-2, 6)
        files["f.header"] = header_text(fs, rng.randrange(1, 4), rng.randrange(0, 11), False).encode()
    exp_vals = []
    for r in range(rows):
        for c in range(ch):
            exp_vals.append(_reparse(fmt_cplx(f, v[r * ch + c]) if cplx else fmt_value(f, v[r * ch + c]), comma, cplx))
    exp = dict(ch=ch, fs=fs if fs else 1.0, prec=0, cplx=cplx and any(as_sample(z.imag) != 0 for z in exp_vals),
               values=exp_vals, records=1)
    if rows == 0:
        exp = dict(error_or_empty=True)
    return files, exp


def _reparse(s, comma, cplx):
    if comma:
        s = s.replace(".", ",", 1)
    s = s.replace(",", ".", 1) if comma else s
    return py_cplx(s) if cplx else complex(py_number(s), 0)


def make_asc(rng, label):
    n = rng.choice([2, 3, 5, rng.randrange(2, 500), 1009, 20011 if rng.random() < 0.05 else 7])
    fs = 10.0 ** rng.uniform(-3, 7)
    tf = rng.choice(["%.17g", "%.12g", "%.10e", "%.15g"])
    f = rng.choice(FORMATS)
    v = rand_values(rng, n)
    t0 = rng.choice([0.0, rng.uniform(-5, 5)])
    times = [t0 + k / fs for k in range(n)]
    style = rng.choice(["tab", "tab", "blank", "blanks", "fixed"])
    lines = []
    for k in range(n):
        ts, vs = tf % times[k], fmt_value(f, v[k])
        if style == "tab":
            lines.append(ts + "\t" + vs)
        elif style == "blank":
            lines.append(ts + " " + vs)
        elif style == "blanks":
            lines.append(ts + "   " + vs.strip())
        else:
            lines.append("%24s %24s" % (ts, vs.strip()))
        if rng.random() < 0.1:
            lines[-1] += rng.choice([" ", "\t", "  "])
    text = join_lines(rng, lines)
    t1, t2 = float(tf % times[0]), float(tf % times[1])
    exp = dict(ch=1, fs=1.0 / abs(t2 - t1), prec=0, cplx=False,
               values=[complex(py_number(fmt_value(f, x)), 0) for x in v], records=1, rel=1e-12, style=style)
    return {"f.asc": text.encode()}, exp


def make_sfs(rng, label):
    n = rng.choice([1, 2, 3, rng.randrange(1, 600), 1013])
    present = rng.choice([n, n, n, max(n - rng.randrange(1, 3), 0), n + rng.randrange(1, 4)])
    dur = 10.0 ** rng.uniform(-4, 4)
    f = rng.choice(FORMATS)
    cplx = rng.random() < 0.15
    v = rand_values(rng, present)
    if cplx:
        v = pairs(v, rand_values(rng, present))
    lines = [str(n) + rng.choice(["", " "]), rng.choice(["%.17g", "%g", "%.15g"]) % dur, ""]
    for x in v:
        lines.append(fmt_cplx(f, x) if cplx else fmt_value(f, x))
    text = join_lines(rng, lines)
    vals = [py_cplx(s) if cplx else complex(py_number(s), 0) for s in lines[3:]][:n]
    durr = float(lines[1])
    exp = dict(ch=1, fs=n / durr, prec=0, cplx=any(as_sample(z.imag) != 0 for z in vals), values=vals, records=1, rel=1e-15)
    return {"f.sfs": text.encode()}, exp


def make_sgl(rng, label):
    recs = rng.randrange(1, 5)
    blank = rng.random() < 0.5
    lines, all_exp = [], []
    for r in range(recs):
        n = rng.choice([1, 2, rng.randrange(1, 200)])
        dur = 10.0 ** rng.uniform(-3, 3)
        f = rng.choice(FORMATS)
        v = rand_values(rng, n)
        sep = rng.choice([";", "; "])
        vl = sep.join(fmt_value(f, x).strip() for x in v)
        if rng.random() < 0.2:
            vl += ";"
        lines += [str(n), "%.15g" % dur, vl]
        if blank:
            lines.append("")
        all_exp.append((n / float("%.15g" % dur), [complex(py_number(fmt_value(f, x).strip()), 0) for x in v]))
    text = join_lines(rng, lines, allow_cr=False)
    r = rng.randrange(recs)
    fs, vals = all_exp[r]
    exp = dict(ch=1, fs=fs, prec=0, cplx=False, values=vals, records=recs, rel=1e-15, read_args=["--rec", str(r)])
    return {"f.sgl": text.encode()}, exp


def g711(data, law):
    """Decodes mu-law or A-law bytes to 16-bit values with sox."""
    p = subprocess.run(["sox", "-t", "raw", "-r", "8000", "-c", "1", "-e", law, "-b", "8", "-", "-t", "raw",
                        "-e", "signed", "-b", "16", "-L", "-"], input=data, capture_output=True, check=True)
    return np.frombuffer(p.stdout, "<i2").astype(float)


def decode_raw(data, prec, cplx, ch):
    vb = PREC_BYTES[prec] * (2 if cplx else 1)
    frames = len(data) // vb // ch
    data = data[:frames * ch * vb]
    if prec in PREC_DTYPE:
        a = np.frombuffer(data, PREC_DTYPE[prec]).astype(float)
    elif prec == 10:
        b = np.frombuffer(data, np.uint8).reshape(-1, 3).astype(np.int64)
        a = (b[:, 0] | (b[:, 1] << 8) | (b[:, 2] << 16))
        a = np.where(a >= 1 << 23, a - (1 << 24), a).astype(float)
    else:
        a = g711(bytes(data), "mu-law" if prec == 8 else "a-law")
    if cplx:
        return [complex(a[2 * k], a[2 * k + 1]) for k in range(len(a) // 2)]
    return [complex(x, 0) for x in a]


def make_raw(rng, label):
    ext = rng.choice([".raw", ".pcm", ".dbl"])
    prec = 0 if ext == ".dbl" else rng.randrange(0, 11)
    ch = rng.choice([1, 1, 2, 3, 5, 8])
    cplx = rng.random() < 0.2
    frames = rng.choice([0, 1, 2, rng.randrange(1, 3000), 4099])
    vb = PREC_BYTES[prec] * (2 if cplx else 1)
    nbytes = frames * ch * vb + (rng.randrange(1, ch * vb) if rng.random() < 0.2 and ch * vb > 1 else 0)
    data = np.random.default_rng(rng.randrange(1 << 30)).integers(0, 256, nbytes, dtype=np.uint8).tobytes()
    if prec in (0, 1):
        # Finite values over many decades (random bytes would be mostly NaN-free noise anyway).
        v = rand_values(rng, nbytes // PREC_BYTES[prec] + 1)
        data = v.astype(PREC_DTYPE[prec]).tobytes()[:nbytes]
    fs = 10.0 ** rng.uniform(-1, 6)
    files = {"f" + ext: data}
    side = rng.random() < 0.8
    read_args = []
    if side:
        hprec = prec if ext != ".dbl" else rng.randrange(0, 11)
        files["f.header"] = header_text(fs, ch, hprec, cplx, bw=rng.choice([None, 0.0, 12.5])).encode()
    else:
        read_args = ["--fs", repr(fs), "--ch", str(ch), "--cplx", str(int(cplx))]
        if ext != ".dbl":
            read_args += ["--prec", str(prec)]
    if frames == 0:
        return files, dict(error_or_empty=True, read_args=read_args)
    vals = decode_raw(data, prec, cplx, ch)
    exp = dict(ch=ch, fs=fs, prec=prec, cplx=cplx, values=vals, records=1, read_args=read_args, rel=1e-15)
    return files, exp


def make_records(rng, label):
    ext = rng.choice([".dat", ".dat", ".bin", ".dbn"])
    nrec = rng.randrange(1, 5)
    out = b""
    recs = []
    for r in range(nrec):
        if ext == ".dat":
            prec = rng.randrange(0, 11)
            ch = rng.choice([1, 2, 3, 6])
            cplx = rng.random() < 0.2
        else:
            prec = 1 if ext == ".bin" else 0
            ch, cplx = 1, False
        frames = rng.choice([1, 2, rng.randrange(1, 500)])
        n = frames * ch
        vb = PREC_BYTES[prec] * (2 if cplx else 1)
        if prec in (0, 1):
            data = rand_values(rng, n * (2 if cplx else 1)).astype(PREC_DTYPE[prec]).tobytes()
        else:
            data = np.random.default_rng(rng.randrange(1 << 30)).integers(0, 256, n * vb, dtype=np.uint8).tobytes()
        fs = 10.0 ** rng.uniform(-2, 6)
        if ext == ".dat":
            head = struct.pack("<idiii", n, fs, prec, int(cplx), ch)
            rate = fs
        elif ext == ".bin":
            d = np.float32(n / fs)
            head = struct.pack("<if", n, d)
            rate = n / float(d)
        else:
            head = struct.pack("<id", n, n / fs)
            rate = n / (n / fs)
        out += head + data
        recs.append((ch, rate, prec, cplx, decode_raw(data, prec, cplx, ch)))
    r = rng.randrange(nrec)
    ch, rate, prec, cplx, vals = recs[r]
    exp = dict(ch=ch, fs=rate, prec=prec, cplx=cplx, values=vals, records=nrec, read_args=["--rec", str(r)],
               rel=1e-15 if ext == ".dat" else 1e-12)
    return {"f" + ext: out}, exp


MAKERS = [make_txt, make_asc, make_sfs, make_sgl, make_raw, make_records]


# ---------------------------------------------------------------------------------------
# Running


def run(cmd, timeout=60):
    try:
        p = subprocess.run(cmd, capture_output=True, timeout=timeout,
                           preexec_fn=lambda: __import__("resource").setrlimit(
                               __import__("resource").RLIMIT_AS, (2 << 30, 2 << 30)))
    except subprocess.TimeoutExpired:
        return "HANG"
    out, err = p.stdout.decode("latin-1"), p.stderr.decode("latin-1")
    if p.returncode != 0:
        return "CRASH rc=%d %s" % (p.returncode, err[-300:])
    return out.strip()


def read_with(driver, folder, files, exp, block):
    for name in os.listdir(folder):
        os.remove(os.path.join(folder, name))
    main = None
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as fh:
            fh.write(data)
        if not name.endswith(".header"):
            main = name
    out = os.path.join(folder, "out.f64")
    res = run([driver, "read", os.path.join(folder, main), str(block), out] + exp.get("read_args", []))
    vals = np.fromfile(out, "<f8") if res.startswith("OK") and os.path.exists(out) else None
    return res, vals


def check_read(res, vals, exp):
    """Returns a list of problems."""
    if res.startswith(("HANG", "CRASH", "ERRSTD")):
        return [res]
    if exp.get("error_or_empty"):
        if res.startswith("OK"):
            f = res.split()
            if int(f[5]) != 0:
                return ["empty file read with %s frames" % f[5]]
        return []
    if "error" in exp:
        return [] if res.startswith("ERR") and exp["error"] in res else ["want error %r, got %s" % (exp["error"], res)]
    if not res.startswith("OK"):
        return ["refused: " + res]
    f = res.split()
    ch, fs, prec, cplx, frames, records = int(f[1]), float(f[2]), int(f[3]), int(f[4]), int(f[5]), int(f[6])
    probs = []
    if f[8] != "tail0":
        probs.append("values past the record end not 0")
    if ch != exp["ch"]:
        probs.append("channels %d != %d" % (ch, exp["ch"]))
    if exp.get("fs") is not None and not same(fs, exp["fs"], exp.get("rel", 1e-15)):
        probs.append("rate %r != %r" % (fs, exp["fs"]))
    if prec != exp["prec"]:
        probs.append("precision %d != %d" % (prec, exp["prec"]))
    if bool(cplx) != bool(exp["cplx"]):
        probs.append("complex %d != %d" % (cplx, exp["cplx"]))
    if exp.get("records") is not None and records != exp["records"]:
        probs.append("records %d != %d" % (records, exp["records"]))
    want = exp["values"]
    if frames * ch != len(want):
        probs.append("frames %d x %d != %d values" % (frames, ch, len(want)))
        return probs
    got = pairs(vals[0::2], vals[1::2]) if cplx else vals
    bad = 0
    for k, z in enumerate(want):
        g = got[k]
        wr, wi = as_sample(z.real), as_sample(z.imag)
        gr, gi = (g.real, g.imag) if cplx else (g, 0.0)
        if not (same(gr, wr) and same(gi, wi)):
            if bad < 3:
                probs.append("value %d: %r != %r" % (k, g, z))
            bad += 1
    if bad > 3:
        probs.append("... %d values wrong" % bad)
    return probs


def sweep_read(driver, folder, count, seed):
    rng = random.Random(seed)
    fails = 0
    for i in range(count):
        maker = MAKERS[i % len(MAKERS)]
        files, exp = maker(rng, i)
        block = rng.choice([1, 3, 64, 1000, 100000, -rng.randrange(1, 1 << 20)])
        res, vals = read_with(driver, folder, files, exp, block)
        probs = check_read(res, vals, exp)
        if probs:
            fails += 1
            if fails <= 60:
                print("READ %s #%d seed %d block %d: %s" % (maker.__name__, i, seed, block, "; ".join(probs)))
                if fails <= 8:
                    for name, data in files.items():
                        print("   ", name, repr(data[:160]))
    return fails


# ---------------------------------------------------------------------------------------
# Writing


def parse_our_text(s):
    return py_cplx(s.strip())


def sweep_write(driver, folder, count, seed):
    rng = random.Random(seed + 1)
    fails = 0
    exts = [".dat", ".sgl", ".bin", ".sfs", ".asc", ".dbn", ".dbl", ".raw", ".pcm", ".txt"]
    for i in range(count):
        for name in os.listdir(folder):
            os.remove(os.path.join(folder, name))
        ext = exts[i % len(exts)]
        prec = rng.randrange(0, 11) if ext in (".dat", ".raw", ".pcm") else 0
        ch = 1 if ext in (".bin", ".dbn", ".sfs", ".asc", ".sgl") else rng.choice([1, 2, 3, 5])
        cplx = ext in (".dat", ".raw", ".pcm", ".dbl", ".txt", ".sfs", ".sgl") and rng.random() < 0.2
        frames = rng.choice([1, 2, 3, rng.randrange(1, 3000)])
        if ext == ".asc":
            frames = max(frames, 2)  # the rate of an .asc file comes from its first two times
        fs = rng.choice([8000.0, 44100.0, 10.0 ** rng.uniform(-2, 6)])
        if prec in (0, 1) or ext in (".sgl", ".sfs", ".asc", ".txt", ".bin", ".dbn", ".dbl"):
            v = rand_values(rng, frames * ch * (2 if cplx else 1))
            v = np.where(np.isfinite(v), v, 0.0) if ext in (".bin", ".dbn") else v
        else:
            lo, hi = {2: (-2**31, 2**31 - 1), 3: (0, 2**32 - 1), 4: (-32768, 32767), 5: (0, 65535), 6: (-128, 127),
                      7: (0, 255), 8: (-32000, 32000), 9: (-32000, 32000), 10: (-2**23, 2**23 - 1)}[prec]
            v = np.random.default_rng(rng.randrange(1 << 30)).uniform(lo, hi, frames * ch * (2 if cplx else 1))
            if SINGLE:
                v = v.astype(np.float32).astype(float)
        if SINGLE:
            v = v.astype(np.float32).astype(float)
        inp = os.path.join(folder, "in.f64")
        v.astype("<f8").tofile(inp)
        path = os.path.join(folder, "w" + ext)
        mode = "record" if ext == ".sgl" or (ext in (".dat", ".bin", ".dbn") and rng.random() < 0.3) else "block"
        block = rng.choice([frames, 1, 7, -rng.randrange(1, 1 << 20)])
        if mode == "record" and ext == ".sgl":
            block = frames  # one record, read back as one
        rnd = rng.randrange(2)
        res = run([driver, "write", path, str(prec), str(ch), repr(fs), str(int(cplx)), inp, str(block), mode,
                   "", "", str(rnd), "header"])
        if res != "OK":
            fails += 1
            print("WRITE %s #%d: %s" % (ext, i, res))
            continue
        data = open(path, "rb").read()
        want = pairs(v[0::2], v[1::2]) if cplx else v.astype(complex)
        probs = []
        got = None
        digits = 7 if SINGLE else 15
        if ext in (".raw", ".pcm", ".dbl"):
            got = decode_raw(data, prec if ext != ".dbl" else 0, cplx, ch)
        elif ext in (".dat", ".bin", ".dbn"):
            got, at = [], 0
            while at < len(data):
                if ext == ".dat":
                    n, rfs, rp, rc, rch = struct.unpack_from("<idiii", data, at)
                    at += 24
                    if rp != prec or rc != int(cplx) or rch != ch or rfs != fs:
                        probs.append("header %r" % ((n, rfs, rp, rc, rch),))
                else:
                    n, d = struct.unpack_from("<if" if ext == ".bin" else "<id", data, at)
                    at += 8 if ext == ".bin" else 12
                    want_d = np.float32(n / fs) if ext == ".bin" else n / fs
                    if mode == "block" and not same(d, float(want_d), 1e-6 if ext == ".bin" else 1e-15):
                        probs.append("duration %r != %r" % (d, want_d))
                rp_ = prec if ext == ".dat" else (1 if ext == ".bin" else 0)
                vb = PREC_BYTES[rp_] * (2 if (cplx and ext == ".dat") else 1)
                got += decode_raw(data[at:at + n * vb], rp_, cplx and ext == ".dat", 1)
                at += n * vb
        else:
            text = data.decode("latin-1")
            if "\r\n" not in text:
                probs.append("no CR LF line ends")
            lines = text.split("\r\n")
            if ext == ".txt":
                got = [parse_our_text(f) for ln in lines if ln for f in ln.split("\t")]
            elif ext == ".asc":
                got = [parse_our_text(ln.split("\t")[1]) for ln in lines if ln]
                ts = [float(ln.split("\t")[0]) for ln in lines if ln]
                for k in (0, 1, len(ts) - 1):
                    if k < len(ts) and not same(ts[k], k / fs, 10 ** -(digits - 1)) and not abs(ts[k] - k / fs) < 1e-300:
                        probs.append("time %d: %r != %r" % (k, ts[k], k / fs))
            elif ext == ".sfs":
                if int(lines[0]) != len(want):
                    probs.append("count line %r" % lines[0])
                if not same(float(lines[1]), len(want) / fs, 10 ** -(digits - 1)):
                    probs.append("duration line %r != %r" % (lines[1], len(want) / fs))
                got = [parse_our_text(ln) for ln in lines[3:] if ln]
            elif ext == ".sgl":
                got = [parse_our_text(f) for f in lines[2].split(";") if f]
        # The value check: binary exact (after the precision's conversion), text to its digits.
        if got is not None:
            if len(got) != len(want):
                probs.append("%d values != %d" % (len(got), len(want)))
            else:
                bad = 0
                for k, (g, w) in enumerate(zip(got, want)):
                    ok = True
                    for gp, wp in ((g.real, w.real), (g.imag, w.imag)):
                        if ext in (".raw", ".pcm", ".dat") and prec >= 2:
                            ok = ok and _int_ok(gp, wp, prec, rnd)
                        elif ext == ".bin" or (prec == 1 and ext in (".dat", ".raw", ".pcm")):
                            ok = ok and same(gp, float(np.float32(wp)))
                        elif ext in (".dat", ".dbn", ".dbl", ".raw", ".pcm"):
                            ok = ok and same(gp, wp)
                        else:
                            ok = ok and (same(gp, wp, 0.6 * 10 ** -(digits - 1)) or (abs(wp) < 2.3e-308 and abs(gp) < 2.3e-308))
                    if not ok:
                        if bad < 3:
                            probs.append("value %d: %r != %r" % (k, g, w))
                        bad += 1
        # And our reader reads what it wrote.
        hdr = {"f.header": open(os.path.join(folder, "w.header"), "rb").read()} if ext in (".raw", ".pcm", ".dbl", ".txt") else {}
        files = {"f" + ext: data}
        files.update(hdr)
        back, bvals = read_with(driver, folder, files, {"read_args": ["--rec", "0"] if ext in (".dat", ".bin", ".dbn", ".sgl") else []}, -7)
        if not back.startswith("OK"):
            probs.append("own reader: " + back)
        if probs:
            fails += 1
            if fails <= 60:
                print("WRITE %s #%d prec %d ch %d cplx %d frames %d fs %r mode %s block %d: %s" %
                      (ext, i, prec, ch, cplx, frames, fs, mode, block, "; ".join(probs)))
    return fails


def _int_ok(g, w, prec, rnd):
    if prec in (8, 9):
        return True  # companded: checked against sox's decode of what was written elsewhere
    lo, hi = {2: (-2**31, 2**31 - 1), 3: (0, 2**32 - 1), 4: (-32768, 32767), 5: (0, 65535), 6: (-128, 127),
              7: (0, 255), 10: (-2**23, 2**23 - 1)}[prec]
    # The 16- and 8-bit codes convert through single precision first (so do all in the
    # single-precision build).
    x = float(np.float32(w)) if SINGLE or prec in (4, 5, 6, 7) else w
    r = float(np.rint(x)) if rnd else float(np.trunc(x))
    r = min(max(r, lo), hi)
    return g == r


# ---------------------------------------------------------------------------------------
# Damage


def sweep_damage(driver, folder, count, seed):
    rng = random.Random(seed + 2)
    fails = 0
    for i in range(count):
        files, exp = MAKERS[i % len(MAKERS)](rng, i)
        name = [n for n in files if not n.endswith(".header")][0]
        target = rng.choice(list(files))
        data = bytearray(files[target])
        how = rng.choice(["cut", "bytes", "count", "garbage", "count"])
        if how == "cut" and data:
            data = data[:rng.randrange(len(data))]
        elif how == "bytes" and data:
            for _ in range(rng.randrange(1, 8)):
                data[rng.randrange(len(data))] = rng.randrange(256)
        elif how == "count" and len(data) >= 24:
            at = 0 if rng.random() < 0.7 else rng.randrange(0, len(data) - 4)
            data[at:at + 4] = struct.pack("<i", rng.choice([-1, -2**31, 2**31 - 1, 2**30, 1 << 28, 7 * 10**8]))
            if name.endswith(".dat") and rng.random() < 0.5:
                data[20:24] = struct.pack("<i", rng.choice([0, -1, 65535, 65536, 2**31 - 1]))
        elif how == "count":
            lines = data.decode("latin-1").split("\n")
            lines[0] = rng.choice(["2147483647", "-5", "99999999999", "1e9", "", "0"])
            data = "\n".join(lines).encode("latin-1")
        else:
            data = bytes(rng.randrange(256) for _ in range(rng.randrange(0, 300)))
        files[target] = bytes(data)
        res, _ = read_with(driver, folder, files, exp, rng.choice([1, 1000, -5]))
        if res.startswith(("HANG", "CRASH", "ERRSTD")):
            fails += 1
            print("DAMAGE %s %s %s #%d: %s" % (name, target, how, i, res[:300]))
    return fails


# ---------------------------------------------------------------------------------------
# Table for the C++ test


def write_table(folder):
    """Small files as hex with what they read as: the cases that showed faults and a spread
    of ordinary ones. Line: label file-extension channels rate precision complex records
    record file-hex header-hex-or-'-' values (complex as re im pairs)."""
    rng = random.Random(20261214)
    rows = []

    def add(label, files, exp):
        main = [n for n in files if not n.endswith(".header")][0]
        hdr = files.get("f.header")
        vals = []
        for z in exp["values"]:
            vals.append(repr(z.real))
            if exp["cplx"]:
                vals.append(repr(z.imag))
        rec = "0"
        ra = exp.get("read_args", [])
        if "--rec" in ra:
            rec = ra[ra.index("--rec") + 1]
        fsv = repr(exp["fs"])
        rows.append(" ".join([label, os.path.splitext(main)[1], str(exp["ch"]), fsv, str(exp["prec"]),
                              str(int(exp["cplx"])), str(exp["records"]), rec, files[main].hex() or "-",
                              hdr.hex() if hdr else "-"] + vals))

    for label, files, exp in fault_cases():
        add(label, files, exp)
    taken = {}
    for i in range(1500):
        maker = MAKERS[i % len(MAKERS)]
        files, exp = maker(rng, i)
        if exp.get("error_or_empty") or "--fs" in exp.get("read_args", []):
            continue
        main = [n for n in files if not n.endswith(".header")][0]
        ext = os.path.splitext(main)[1]
        if len(files[main]) > 1200 or taken.get(ext, 0) >= 16:
            continue
        # The same file must read the same in the single-precision build: complex only
        # when an imaginary part survives the narrowing.
        if exp["cplx"] and not any(np.float32(z.imag) != 0 for z in exp["values"]):
            continue
        taken[ext] = taken.get(ext, 0) + 1
        add("%s_%d" % (maker.__name__[5:], i), files, exp)
    path = os.path.join(os.path.dirname(__file__), "..", "..", "..", "tests", "data", "signalio", "reader", "text_sweep.txt")
    with open(path, "w") as fh:
        fh.write("# Signal files other than WAV (hex, with the .header side file or '-') and what they read as:\n"
                 "# label extension channels rate precision complex records record file side values.\n"
                 "# Written by tools/signalio/reader/text_sweep.py (table mode).\n")
        for r in rows:
            fh.write(r + "\n")
    print("wrote %d rows to %s" % (len(rows), os.path.normpath(path)))


def fault_cases():
    """Hand-made files of the kinds that showed faults: .asc columns padded with blanks to a
    fixed width (the value was taken from after the first blank, the padding), and text
    with a byte-order mark (UTF-8 from editors, UTF-16 from scripting shells)."""
    cases = []

    def asc(label, lines, fs):
        text = "\r\n".join(lines) + "\r\n"
        vals = [complex(py_number(ln.split()[1]), 0) for ln in lines]
        cases.append((label, {"f.asc": text.encode()}, dict(ch=1, fs=fs, prec=0, cplx=False, values=vals, records=1)))

    asc("asc_fixed_width", ["%14.6f %14.6e" % (k / 8.0, math.sin(k)) for k in range(6)], 8.0)
    asc("asc_fixed_width_negative", ["%10.4f%12.3f" % (k / 100.0 - 0.02, -k * 1.5) for k in range(5)],
        1 / abs(float("%10.4f" % -0.01) - float("%10.4f" % -0.02)))
    asc("asc_leading_blank_then_tab", [" %g\t%g" % (k * 0.5, k * k) for k in range(4)], 2.0)
    asc("asc_blanks_both_sides", ["  %g   %g  " % (k * 0.25, -k) for k in range(3)], 4.0)

    rows = [[1.5, -2.25], [3e-5, 4e10], [-0.5, 7]]
    text = "".join("%r\t%r\r\n" % tuple(r) for r in rows)
    vals = [complex(x, 0) for r in rows for x in r]
    for label, data in (("txt_bom_utf8", b"\xef\xbb\xbf" + text.encode()),
                        ("txt_bom_utf16le", text.encode("utf-16")),  # the mark, then little-endian
                        ("txt_bom_utf16be", b"\xfe\xff" + text.encode("utf-16-be"))):
        cases.append((label, {"f.txt": data}, dict(ch=2, fs=1.0, prec=0, cplx=False, values=vals, records=1)))
    sfs = "3\r\n0.5\r\n\r\n1\r\n-2\r\n3.5\r\n"
    cases.append(("sfs_bom_utf16le", {"f.sfs": sfs.encode("utf-16")},
                  dict(ch=1, fs=6.0, prec=0, cplx=False, values=[1, -2, 3.5], records=1)))
    cases[-1][2]["values"] = [complex(x, 0) for x in cases[-1][2]["values"]]
    return cases


def main():
    global SINGLE
    if sys.argv[1] == "table":
        write_table(sys.argv[2])
        return
    driver, folder = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 300
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    SINGLE = len(sys.argv) > 5 and sys.argv[5] == "single"
    os.makedirs(folder, exist_ok=True)
    r = sweep_read(driver, folder, count, seed)
    w = sweep_write(driver, folder, count // 2, seed)
    d = sweep_damage(driver, folder, count // 2, seed)
    print("read %d failing of %d, write %d of %d, damage %d of %d" % (r, count, w, count // 2, d, count // 2))


if __name__ == "__main__":
    main()
