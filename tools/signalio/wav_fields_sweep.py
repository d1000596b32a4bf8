#!/usr/bin/env python3
"""Random sweep of the WAV header fields and of the writer's rounding at full scale: the
ground wav_sweep.py leaves uncovered.

Writing: every WAV precision with Rounding rnTrunc and rnRound, 1 to 13, 255 and 1000
channels (odd counts give odd data and a pad byte), 0, 1 and odd frame counts, rates with
fractions; the values sit at and around full scale (the ends of the range, +-1/2 LSB and
one step of the sample type either side, ties, beyond the range, NaN, INF, -0) or are
random fractions. The stored values must be the numpy transcription of the sample
conversion (convert_sweep.encode: 8- and 16-bit through single precision, truncation
or halves to even, saturation, NaN to 0, 128 added to 8-bit data). Every file is read
back by scipy.io.wavfile, Python's wave module (integer data), libsndfile's
sndfile-convert (to raw 32-bit integers or raw doubles) and our reader, and its header is
checked field by field by a strict walker written here (RIFF size, the 40-byte "fmt "
chunk and its zero tail, block align, byte rate, bits, data size, the pad byte, the LIST
chunk with ICRD and ISFT, nothing after) and by sndfile-info and soxi.

Reading: WAVs laid out with struct whose header fields other sweeps keep right: byte rates
of 0, all ones or random; block aligns too small for wBitsPerSample (read by the bits, as
sox, libsndfile and the wave module read them; the sweep checks that they do), bits below
the container (12 in 16, 20 in 24, 24 in 32); IEEE float in 1- to 3-byte containers
(refused: no other reader takes them); chunks before "fmt ", between the chunks and a
second "data" chunk after the first; bytes after the RIFF chunk; odd, short and long RIFF
sizes; "fmt " chunks longer than the 129 bytes kept; data sizes from 2^31 to 2^32 - 2
describing more than the file holds; and sparse files of more than 2^31 data bytes (read at
random positions near the end, against numpy on the bytes).

The driver is the one of wav_sweep.py with two more commands:
  driver write <wav> <precision> <channels> <rate> <in.f64> <block frames> [round]
  driver readat <wav> <position> <frames> <out.f64>   prints "OK <channels> <frames>"

Usage: wav_fields_sweep.py <driver> <work folder> [count] [seed] [single]
       wav_fields_sweep.py table <work folder>
The second form writes tests/data/signalio/reader/wav_fields.txt (reader rows: small files as hex
with the values or the message they give) and tests/data/signalio/writer/wav_rounding.txt (writer
rows: precision, rounding, channels, the values and what each build stores).
"""
import os
import struct
import subprocess
import sys
import wave

import numpy as np
from scipy.io import wavfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "processors"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "reader"))
from convert_sweep import encode, INT_RANGE, prByte, prDouble, prInt24, prInteger, prSingle, prSmallInt  # noqa: E402
from wav_sweep import GUID_TAIL, KINDS, PR, chunk, compare, draw_rate, expected_of, random_values, repo_root, \
    run_reader, sndfile_info_problems, sweep_command_line, table_row, to_bytes

BYTES = {prDouble: 8, prSingle: 4, prInteger: 4, prSmallInt: 2, prByte: 1, prInt24: 3}
WAV_RANGE = dict(INT_RANGE)
WAV_RANGE[prByte] = (-128, 127)  # as written and read back: 128 added on writing, taken off on reading


# ---------------------------------------------------------------------------------------
# Writing

def edge_values(rng, prec, single, n):
    """n values at and around full scale of prec, or random fractions."""
    if prec in WAV_RANGE:
        lo, hi = WAV_RANGE[prec]
        base = [lo - 1, lo - 0.5, lo, lo + 0.5, lo + 1.5, hi - 1.5, hi - 0.5, hi, hi + 0.5, hi + 1, 0.5, -0.5,
                1.5, -1.5, 2.5, -2.5, -0.0, 0.49999999, -0.49999999, 1e30, -1e30, np.nan, np.inf, -np.inf]
        t = np.float32 if single else np.float64
        steps = []
        for x in (lo - 0.5, lo, hi, hi + 0.5, 0.5, -0.5):
            x = t(x)
            steps += [np.nextafter(x, t(np.inf)), np.nextafter(x, t(-np.inf))]
        pool = np.array(base + [float(s) for s in steps])
        rand = rng.uniform(lo - 3, hi + 3, n)
        if rng.random() < 0.5:
            rand = np.round(rand) + rng.choice([0.5, -0.5, 0.25, 0.75, 0.0], n)
    else:
        pool = np.array([3.4028234663852886e38, 3.4028235677973366e38, 3.5e38, -3.5e38, 1e-45, 7e-46, 1.4e-45,
                         1.1754942e-38, 1e-310, 5e-324, 1e308, -0.0, np.nan, np.inf, -np.inf, 0.1, 1 / 3])
        rand = rng.standard_normal(n) * 10.0 ** rng.uniform(-50, 50, n)
    v = np.where(rng.random(n) < 0.6, rng.choice(pool, n), rand)
    if single:
        with np.errstate(over='ignore'):
            v = v.astype(np.float32).astype(float)
    return v


def stored_values(v, prec, single, rounding):
    """What a reader delivers of the file: the stored codes (8-bit less 128)."""
    return encode(v, prec, single, wave_bytes=prec == prByte, rounding=rounding)


def strict_header(blob, prec, ch, rate, frames):
    """Every field of the writer's layout, walked here: a list of problems."""
    p = []
    size = len(blob)
    if blob[:4] != b"RIFF" or blob[8:12] != b"WAVE":
        return ["no RIFF/WAVE"]
    if struct.unpack_from("<I", blob, 4)[0] != size - 8:
        p.append(f"RIFF size {struct.unpack_from('<I', blob, 4)[0]} != file size - 8 = {size - 8}")
    if blob[12:16] != b"fmt " or struct.unpack_from("<I", blob, 16)[0] != 40:
        p.append("fmt chunk not 40 bytes at 12")
    tag, nch, sps, avg, align, bits, cb = struct.unpack_from("<HHIIHHH", blob, 20)
    b = BYTES[prec]
    want = (3 if prec in (prSingle, prDouble) else 1, ch, rate, ch * b * rate, ch * b, 8 * b, 0)
    if (tag, nch, sps, avg, align, bits, cb) != want:
        p.append(f"fmt fields {(tag, nch, sps, avg, align, bits, cb)} != {want}")
    if blob[38:60] != bytes(22):
        p.append("fmt tail not zero")
    if blob[60:64] != b"data":
        p.append("no data chunk at 60")
    data = struct.unpack_from("<I", blob, 64)[0]
    if data != frames * ch * b:
        p.append(f"data size {data} != {frames * ch * b}")
    at = 68 + data
    if data & 1:
        if blob[at:at + 1] != b"\0":
            p.append("pad byte missing or not zero")
        at += 1
    if blob[at:at + 4] != b"LIST" or blob[at + 8:at + 12] != b"INFO":
        return p + ["no LIST/INFO after the data"]
    end = at + 8 + struct.unpack_from("<I", blob, at + 4)[0]
    k = at + 12
    ids = []
    while k + 8 <= end:
        cid, n = blob[k:k + 4], struct.unpack_from("<I", blob, k + 4)[0]
        ids.append(cid)
        if n & 1 and blob[k + 8 + n:k + 9 + n] != b"\0":
            p.append(f"{cid} not padded")
        k += 8 + n + (n & 1)
    if ids != [b"ICRD", b"ISFT"] or k != end:
        p.append(f"LIST holds {ids}, ends at {k} of {end}")
    if end != size:
        p.append(f"{size - end} bytes after the LIST chunk")
    return p


def sndfile_values(path, prec):
    """The values libsndfile reads (integer data through 32-bit integers, float data as doubles)."""
    raw = path + ".sf.raw"
    is_float = prec in (prSingle, prDouble)
    r = subprocess.run(["sndfile-convert", "-float64" if is_float else "-pcm32", path, raw], capture_output=True,
                       text=True)
    if r.returncode != 0:
        return None, r.stdout[-200:]
    if is_float:
        return np.fromfile(raw, "<f8"), ""
    return np.fromfile(raw, "<i4").astype(float) / 2.0 ** (32 - 8 * BYTES[prec]), ""


def differ(name, got, want):
    if len(got) != len(want):
        return [f"{name}: {len(got)} values != {len(want)}"]
    bad = ~((got == want) | (np.isnan(got) & np.isnan(want)))
    if bad.any():
        i = int(np.argmax(bad))
        return [f"{name}: {int(bad.sum())} values differ, first {i}: {got[i]!r} != {want[i]!r}"]
    return []


def check_written(driver, path, prec, ch, rate, frames, stored, single):
    with open(path, "rb") as f:
        blob = f.read()
    want_rate = int(round(rate))
    problems = strict_header(blob, prec, ch, want_rate, frames)
    try:
        srate, d = wavfile.read(path)
        sv = d.reshape(-1).astype(np.float64)
        if prec == prByte:
            sv -= 128
        elif prec == prInt24 and d.dtype == np.int32:
            sv = np.floor(sv / 256)
        problems += differ("scipy", sv, stored) + ([f"scipy rate {srate}"] if srate != want_rate else [])
    except Exception as e:  # noqa: BLE001 - any refusal is a finding
        problems.append(f"scipy: {e}")
    if prec not in (prSingle, prDouble):
        with wave.open(path) as w:
            raw = w.readframes(w.getnframes())
            if (w.getnchannels(), w.getframerate(), w.getnframes()) != (ch, want_rate, frames):
                problems.append(f"wave: {w.getnchannels()} ch {w.getframerate()} Hz {w.getnframes()} frames")
        kind = {prByte: "u8", prSmallInt: "s16", prInt24: "s24", prInteger: "s32"}[prec]
        if kind == "s24":
            b = np.frombuffer(raw, np.uint8).reshape(-1, 3).astype(np.int64)
            wv = (b[:, 0] | b[:, 1] << 8 | b[:, 2] << 16).astype(float)
            wv = np.where(wv >= 2 ** 23, wv - 2 ** 24, wv)
        else:
            wv = np.frombuffer(raw, {"u8": "u1", "s16": "<i2", "s32": "<i4"}[kind]).astype(float)
            wv = wv - 128 if kind == "u8" else wv
        problems += differ("wave", wv, stored)
    # sndfile-convert refuses files without frames, and float data whose peak is not a
    # normal number (NaN, INF, 0, subnormal); float data with a peak of 1 or more it
    # divides by the peak (its peak of doubles near the ends of the range strays: such
    # files, and those holding subnormals, are left to the other readers).
    peak = float(np.max(np.abs(stored))) if frames > 0 else 0.0
    is_float = prec in (prSingle, prDouble)
    tame = np.isfinite(stored).all() and peak >= 1e-30 and peak < 1e30 and \
        not ((stored != 0) & (np.abs(stored) < 1e-30)).any()
    if frames > 0 and (not is_float or tame):
        sv, err = sndfile_values(path, prec)
        want = stored / peak if is_float and peak >= 1 else stored
        problems += [f"sndfile-convert: {err}"] if sv is None else differ("sndfile", sv, want)
    problems += sndfile_info_problems(path)
    head = subprocess.run(["soxi", "-c", path], capture_output=True, text=True)
    if head.returncode != 0 or head.stdout.strip() != str(ch):
        problems.append(f"soxi: {head.stdout.strip()} {head.stderr.strip()[-120:]}")
    back = compare(run_reader(driver, path, max(1, frames // 3 + 1)),
                   dict(ch=ch, rate=want_rate, prec=prec, values=stored), single)
    if back:
        problems.append("read back: " + back)
    return problems


def draw_write_case(rng, single):
    prec = int(rng.choice(list(BYTES)))
    rounding = str(rng.choice(["trunc", "round"]))
    r = rng.random()
    ch = int(rng.integers(1, 14)) if r < 0.9 else int(rng.choice([255, 1000]))
    r = rng.random()
    frames = int(rng.choice([0, 1, 2, 3])) if r < 0.3 else int(rng.integers(4, max(5, 6000 // ch)))
    rate = float(draw_rate(rng)) + (float(rng.choice([0.5, 0.25, -0.25, 0.4999])) if rng.random() < 0.3 else 0.0)
    if prec == prByte and ch * rate > 2 ** 31:
        rate = 48000.0
    v = edge_values(rng, prec, single, frames * ch)
    return prec, rounding, ch, rate, frames, v


def sweep_writer(driver, folder, count, rng, single):
    bad = 0
    for k in range(count):
        prec, rounding, ch, rate, frames, v = draw_write_case(rng, single)
        src = os.path.join(folder, f"w{k:05d}.f64")
        v.astype("<f8").tofile(src)
        path = os.path.join(folder, f"w{k:05d}.wav")
        block = int(rng.choice([1, 7, 1000, max(frames, 1)]))
        args = [driver, "write", path, str(prec), str(ch), repr(rate), src, str(block)] + \
            (["round"] if rounding == "round" else [])
        r = subprocess.run(args, capture_output=True, text=True, timeout=120)
        desc = f"prec={prec} {rounding} ch={ch} rate={rate} frames={frames} block={block}"
        if r.stdout.strip() != "OK":
            problems = [r.stdout.strip() + r.stderr[-200:]]
        else:
            problems = check_written(driver, path, prec, ch, rate, frames,
                                     stored_values(v, prec, single, rounding), single)
        if problems:
            bad += 1
            print(f"WFAIL {path} [{desc}]: {'; '.join(problems)}", flush=True)
    return bad


# ---------------------------------------------------------------------------------------
# Reading

def fmt_fields(tag, ch, rate, avg, align, bits, ext_sub=None, valid=None, extra=None):
    b = struct.pack("<HHIIHH", tag, ch, rate, avg & 0xFFFFFFFF, align & 0xFFFF, bits)
    if ext_sub is not None:
        b += struct.pack("<HHI", 22, valid if valid is not None else bits, 0) + struct.pack("<I", ext_sub) + GUID_TAIL
    elif extra is not None:
        b += struct.pack("<H", len(extra)) + extra
    return b


def left_justified(values, bits, container):
    """Codes of `bits` bits stored left-justified in containers of `container` bytes."""
    shift = 8 * container - bits
    v = (np.asarray(values, np.int64) >> shift) << shift
    if container == 3:
        u = v & 0xFFFFFF
        return np.stack([u & 0xFF, (u >> 8) & 0xFF, (u >> 16) & 0xFF], 1).astype(np.uint8).tobytes(), v
    return v.astype({2: "<i2", 4: "<i4"}[container]).tobytes(), v


def read_case(rng, max_bytes=200000):
    """A WAV with one of the header oddities: (bytes, expectation)."""
    what = str(rng.choice(["avg", "small_align", "bits_below", "float_small", "order", "after", "riff",
                           "long_fmt", "described"]))
    kind = str(rng.choice(list(KINDS)))
    bits, container, is_float, prec = KINDS[kind]
    ch = int(rng.integers(1, 9)) if rng.random() < 0.9 else int(rng.choice([11, 17, 70]))
    rate = draw_rate(rng)
    frames = int(rng.choice([0, 1, 2, 3, 97])) if rng.random() < 0.3 else int(rng.integers(4, 2000))
    frames = min(frames, max_bytes // (ch * container))
    v = random_values(rng, kind, frames * ch)
    data = to_bytes(kind, v)
    values = expected_of(kind, v)
    tag = 3 if is_float else 1
    align = ch * container
    avg = align * rate
    fmt_tag, fmt_bits, ext = tag, bits, rng.random() < 0.3
    error = None
    before, between, after, tail = [], [], [], b""
    if what == "avg":
        avg = int(rng.choice([0, 0xFFFFFFFF, int(rng.integers(1, 1 << 32))]))
    elif what == "small_align":
        # wBitsPerSample right, nBlockAlign short of it: in whole samples, or not.
        if container > 1 and rng.random() < 0.8:
            align = ch * int(rng.integers(1, container))
        else:
            align = ch * container - 1
            if align == 0:
                error = "nBlockAlign is 0"
            elif align % ch:
                error = f"nBlockAlign {align} does not hold {ch} whole samples"
    elif what == "bits_below" and kind in ("s16", "s24", "s32"):
        fmt_bits = {"s16": 12, "s24": 20, "s32": 24}[kind]
        data, codes = left_justified(v, fmt_bits, container)
        values = codes.astype(float)
    elif what == "float_small":
        c = int(rng.integers(1, 4))
        fmt_tag, fmt_bits, align, ext = 3, 8 * c, ch * c, rng.random() < 0.3
        data = rng.integers(0, 256, frames * ch * c).astype(np.uint8).tobytes()
        avg = align * rate
        error = f"float samples of {c} bytes ({8 * c} bits) are not supported"
    elif what == "order":
        junk = [chunk(bytes(rng.choice([b"LIST", b"JUNK", b"fact", b"bext", b"id3 "])),
                      rng.integers(0, 256, int(rng.integers(0, 30))).astype(np.uint8).tobytes())
                for _ in range(int(rng.integers(1, 4)))]
        cut = int(rng.integers(0, len(junk) + 1))
        before, between = junk[:cut], junk[cut:]
        after = [chunk(b"data", rng.integers(0, 256, 10).astype(np.uint8).tobytes())]
    elif what == "after" and frames > 0:  # (an empty chunk ending the RIFF size with bytes after it
        # reads like a streaming writer's unfinished one: the samples run to the end)
        tail = rng.integers(0, 256, int(rng.integers(1, 200))).astype(np.uint8).tobytes()
    if ext:
        wbits = 8 * container if what == "bits_below" else fmt_bits
        fmt = fmt_fields(0xFFFE, ch, rate, avg, align, wbits, ext_sub=fmt_tag, valid=fmt_bits)
    elif what == "long_fmt":
        fmt = fmt_fields(fmt_tag, ch, rate, avg, align, fmt_bits, extra=bytes(int(rng.integers(114, 300))))
    else:
        fmt = fmt_fields(fmt_tag, ch, rate, avg, align, fmt_bits)
    data_field = len(data)
    if what == "described":
        data_field = int(rng.integers(1 << 31, (1 << 32) - 1))
        after = []
    data_chunk = b"data" + struct.pack("<I", data_field) + data + (b"\0" if len(data) & 1 and what != "described"
                                                                   else b"")
    body = b"WAVE" + b"".join(before) + chunk(b"fmt ", fmt) + b"".join(between) + data_chunk + b"".join(after)
    riff = len(body)
    if what == "riff":
        riff = int(rng.choice([len(body) + 1, len(body) - 3, len(body) + 1000, 4, 0x7FFFFFFF]))
    blob = b"RIFF" + struct.pack("<I", riff) + body + tail
    exp = dict(ch=ch, rate=rate, prec=prec, values=values,
               desc=f"{what} {kind} ch={ch} rate={rate} frames={frames} align={align} bits={fmt_bits} ext={ext}")
    if error is not None:
        exp["error"] = error
    return blob, exp


def others_agree(path, exp):
    """For a block align short of the bits: sox, libsndfile and the wave module must read
    what the bits lay out (the expectation); a list of disagreements."""
    out = []
    kind_bits = {PR["byte"]: 8, PR["smallint"]: 16, PR["int24"]: 24, PR["integer"]: 32}.get(exp["prec"])
    if kind_bits is None:
        return out
    r = subprocess.run(["sox", path, "-t", "raw", "-e", "signed-integer", "-b", "32", "-"], capture_output=True)
    sv = np.frombuffer(r.stdout, "<i4").astype(float) / 2.0 ** (32 - kind_bits)
    out += differ("sox", sv, exp["values"]) if r.returncode == 0 else ["sox: " + r.stderr.decode()[-100:]]
    sv, err = sndfile_values(path, exp["prec"])
    out += [f"sndfile: {err}"] if sv is None else differ("sndfile", sv, exp["values"])
    return out


def sweep_reader(driver, folder, count, rng, single):
    bad = 0
    for k in range(count):
        blob, exp = read_case(rng)
        path = os.path.join(folder, f"r{k:05d}.wav")
        with open(path, "wb") as f:
            f.write(blob)
        got = run_reader(driver, path, int(rng.choice([1, 3, 64, 100000])))
        if "error" in exp:
            why = "" if got["status"].startswith("ERR ") and got["status"].endswith(exp["error"]) else \
                f"wanted the message '{exp['error']}', got {got['status']}"
        else:
            why = compare(got, exp, single)
            if not why and "small_align" in exp["desc"] and len(exp["values"]) > 0:
                why = "; ".join(others_agree(path, exp))
        if why:
            bad += 1
            print(f"FAIL {path} [{exp['desc']}]: {why}", flush=True)
    return bad


def sweep_sparse(driver, folder, count, rng, single):
    """Files of more than 2^31 data bytes (to 2^32 frames), sparse on disk, read near their end."""
    bad = 0
    for k in range(count):
        kind = str(rng.choice(list(KINDS)))
        bits, container, is_float, prec = KINDS[kind]
        ch = int(rng.choice([1, 1, 2, 3, 5]))
        align = ch * container
        top = 0xFFFFFF00 // align  # the RIFF size stays below 4 GiB
        if top <= (1 << 31) // align:
            continue
        frames = int(rng.integers((1 << 31) // align + 1, top))
        fmt = fmt_fields(3 if is_float else 1, ch, 8000, 8000 * align, align, bits)
        head = b"RIFF" + struct.pack("<I", 4 + 24 + 8 + frames * align) + b"WAVE" + chunk(b"fmt ", fmt) + \
            b"data" + struct.pack("<I", frames * align)
        path = os.path.join(folder, f"sparse{k}.wav")
        with open(path, "wb") as f:
            f.write(head)
            f.truncate(len(head) + frames * align)
            pos = frames - int(rng.integers(1, 50))
            v = random_values(rng, kind, 64 * ch)
            f.seek(len(head) + pos * align)
            f.write(to_bytes(kind, v)[:(frames - pos) * align])
        n = 64
        out = path + ".out"
        r = subprocess.run([driver, "readat", path, str(pos), str(n), out], capture_output=True, text=True)
        want = np.zeros(n * ch)
        m = (frames - pos) * ch
        want[:m] = expected_of(kind, v)[:m]
        if single:
            want = want.astype(np.float32).astype(float)
        head_ok = r.stdout.split() == ["OK", str(ch), str(frames)]
        got = np.fromfile(out, "<f8") if head_ok else np.zeros(0)
        problems = ([] if head_ok else [r.stdout.strip()]) + differ("values", got, want)
        os.remove(path)
        if problems:
            bad += 1
            print(f"SFAIL {kind} ch={ch} frames={frames} pos={pos}: {'; '.join(problems)}", flush=True)
    return bad


# ---------------------------------------------------------------------------------------
# Tables for the tests

def write_tables(root, folder):
    rng = np.random.default_rng(20261215)
    lines = ["# WAV header oddities (hex) and the values they read as, or the message they raise:",
             "# label channels rate precision hex values  |  label ERR hex message",
             "# Written by tools/signalio/wav_fields_sweep.py (table mode)."]
    wanted = {"small_align": 8, "float_small": 4, "avg": 3, "bits_below": 3, "order": 3, "after": 2, "riff": 3,
              "long_fmt": 2, "described": 3}
    while any(wanted.values()):
        blob, exp = read_case(rng, max_bytes=120)
        what = exp["desc"].split()[0]
        if wanted.get(what, 0) == 0 or len(exp["values"]) > 40:
            continue
        if what == "small_align" and "error" not in exp and len(exp["values"]):
            path = os.path.join(folder, "t.wav")
            with open(path, "wb") as f:
                f.write(blob)
            assert not others_agree(path, exp), others_agree(path, exp)
        wanted[what] -= 1
        label = "_".join(exp["desc"].split()[:2]) + f"_{sum(1 for x in lines if not x.startswith('#'))}"
        if "error" in exp:
            lines.append(f"{label} ERR {blob.hex()} {exp['error']}")
        else:
            lines.append(table_row(label, blob, exp))
    with open(os.path.join(root, "tests", "data", "signalio", "reader", "wav_fields.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")

    rows = ["# Values written to WAV at and around full scale, and what each build stores (8-bit",
            "# less 128): precision rounding channels frames | values | double build | single build.",
            "# Written by tools/signalio/wav_fields_sweep.py (table mode)."]
    for prec in BYTES:
        for rounding in ("trunc", "round"):
            ch = {prDouble: 1, prSingle: 3, prInteger: 2, prSmallInt: 5, prByte: 3, prInt24: 3}[prec]
            pool = edge_values(np.random.default_rng(prec * 2 + (rounding == "round")), prec, False, 45)
            t = np.float32
            extra = []
            if prec in WAV_RANGE:
                lo, hi = WAV_RANGE[prec]
                for x in (lo - 0.5, lo, hi, hi + 0.5, 0.5, -0.5, 1.5, 2.5):
                    extra += [x, float(np.nextafter(x, np.inf)), float(np.nextafter(x, -np.inf)),
                              float(np.nextafter(t(x), t(np.inf))), float(np.nextafter(t(x), t(-np.inf)))]
                extra += [np.nan, np.inf, -np.inf, -0.0, 1e30, -1e30]
            v = np.concatenate([extra, pool]) if extra else pool
            v = v[:len(v) // ch * ch]
            d = stored_values(v, prec, False, rounding)
            s = stored_values(v, prec, True, rounding)
            rows.append(" ".join([str(prec), rounding, str(ch), str(len(v) // ch), "|"] + [repr(float(x)) for x in v] +
                                 ["|"] + [repr(float(x)) for x in d] + ["|"] + [repr(float(x)) for x in s]))
    with open(os.path.join(root, "tests", "data", "signalio", "writer", "wav_rounding.txt"), "w") as f:
        f.write("\n".join(rows) + "\n")


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "table":
        os.makedirs(sys.argv[2], exist_ok=True)
        write_tables(repo_root(), sys.argv[2])
        return
    driver, folder, count, rng, single = sweep_command_line()
    w = sweep_writer(driver, folder, count, rng, single)
    r = sweep_reader(driver, folder, count, rng, single)
    s = sweep_sparse(driver, folder, max(count // 50, 2), rng, single)
    print(f"writer: {w} of {count} files wrong; reader: {r} of {count} wrong; sparse: {s} wrong")


if __name__ == "__main__":
    main()
