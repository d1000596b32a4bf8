#!/usr/bin/env python3
"""Random sweep of WAV files against the signal reader and writer.

Reading: draws WAV files over the range such files hold (8/16/24/32-bit integer, 32/64-bit
float, plain and extensible tags, 1 to 70 channels, 1 Hz to 384 kHz and odd rates, 0, 1,
odd and prime frame counts, odd-sized extra chunks with pad bytes before and after "data",
data sizes larger than the file, 0 and 0xFFFFFFFF, data cut inside a frame) with struct,
scipy.io.wavfile, the wave module, sox and sndfile-convert (including A-law, mu-law, IMA
and MS ADPCM and GSM 6.10), and compares what the reader delivers, block by block with a
random block length, with an independent decode: numpy on the chunk bytes, scipy.io.wavfile
and sox's own decoders for the compressed data. 8-bit data reads reduced by 128; nothing is
normalised.

Writing: writes random samples in every WAV precision, channel count and rate through the
writer and reads the files back with scipy.io.wavfile, sox and sndfile-info.

Both directions run a small driver program linked against the signal library (built by
hand in the build folder; not part of the tree):
  driver read <wav> <block frames> <out.f64>   prints "OK <channels> <rate> <precision>
      <frames> <descriptions>" or "ERR <message>" and writes the values as float64;
  driver write <wav> <precision> <channels> <rate> <in.f64> <block frames>.

Usage: wav_sweep.py <driver> <work folder> [count] [seed] [single]
       wav_sweep.py table <work folder>
       wav_sweep.py fuzz <driver> <folder of a sweep's files> <count> <seed>
The first form prints every mismatch; the second writes tests/data/signalio/reader/wav_sweep.txt,
small files as hex with the values they read as (the cases that showed faults, and a
spread of hand-laid and tool-written ones), which the reader test reads without Python.
"""
import os
import struct
import subprocess
import sys
import wave

import numpy as np
from scipy.io import wavfile

PR = {"double": 0, "single": 1, "integer": 2, "smallint": 4, "byte": 7, "int24": 10}
GUID_TAIL = bytes([0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71])


def chunk(cid, body, pad=True):
    b = cid + struct.pack("<I", len(body)) + body
    if pad and len(body) & 1:
        b += b"\0"
    return b


def fmt_body(tag, ch, rate, bits, container, ext_sub=None, valid=None, mask=0, extra=b""):
    align = ch * container
    b = struct.pack("<HHIIHH", tag, ch, rate, (align * rate) & 0xFFFFFFFF, align & 0xFFFF, bits)
    if tag == 0xFFFE:
        b += struct.pack("<HHI", 22, valid if valid is not None else bits, mask)
        b += struct.pack("<I", ext_sub) + GUID_TAIL
    elif extra is not None:
        b += struct.pack("<H", len(extra)) + extra
    return b


def random_values(rng, kind, n):
    """Sample values of a kind: (numpy array of stored values, dtype text)."""
    if kind == "u8":
        return rng.integers(0, 256, n).astype(np.uint8)
    if kind == "s16":
        v = rng.integers(-32768, 32768, n).astype(np.int16)
    elif kind == "s24":
        v = rng.integers(-(1 << 23), 1 << 23, n).astype(np.int32)
    elif kind == "s32":
        v = rng.integers(-(1 << 31), 1 << 31, n, dtype=np.int64).astype(np.int32)
    elif kind == "f32":
        v = (rng.standard_normal(n) * 10.0 ** rng.uniform(-40, 38, n)).astype(np.float32)
    else:
        v = rng.standard_normal(n) * 10.0 ** rng.uniform(-300, 300, n)
    if n >= 4:  # the ends of the range
        if kind in ("s16", "s24", "s32"):
            lo, hi = {"s16": (-32768, 32767), "s24": (-(1 << 23), (1 << 23) - 1), "s32": (-(1 << 31), (1 << 31) - 1)}[kind]
            v[0], v[1] = lo, hi
        elif kind in ("f32", "f64"):
            v[0], v[1], v[2] = np.inf, -np.inf, np.nan
    return v


def to_bytes(kind, v):
    if kind == "s24":
        u = v.astype(np.int64) & 0xFFFFFF
        return np.stack([u & 0xFF, (u >> 8) & 0xFF, (u >> 16) & 0xFF], axis=1).astype(np.uint8).tobytes()
    return v.astype({"u8": "<u1", "s16": "<i2", "s32": "<i4", "f32": "<f4", "f64": "<f8"}[kind]).tobytes()


def expected_of(kind, v):
    if kind == "u8":
        return v.astype(np.float64) - 128
    return v.astype(np.float64)


KINDS = {  # kind: (bits, container bytes, float, precision)
    "u8": (8, 1, False, PR["byte"]), "s16": (16, 2, False, PR["smallint"]), "s24": (24, 3, False, PR["int24"]),
    "s32": (32, 4, False, PR["integer"]), "f32": (32, 4, True, PR["single"]), "f64": (64, 8, True, PR["double"]),
}


def draw_rate(rng):
    r = rng.random()
    if r < 0.15:
        return int(rng.choice([1, 2, 3, 7, 8000, 11025, 22050, 44100, 48000, 96000, 192000, 384000]))
    return int(np.exp(rng.uniform(0, np.log(384000))))


def draw_frames(rng):
    r = rng.random()
    if r < 0.1:
        return 0
    if r < 0.2:
        return 1
    if r < 0.3:
        return int(rng.choice([2, 3, 97, 1009, 4099]))
    return int(np.exp(rng.uniform(0, np.log(6000))))


def draw_channels(rng):
    r = rng.random()
    if r < 0.5:
        return int(rng.integers(1, 3))
    if r < 0.9:
        return int(rng.integers(3, 9))
    return int(rng.choice([11, 17, 32, 70]))


EXTRA = [b"LIST", b"fact", b"cue ", b"bext", b"JUNK", b"PAD ", b"smpl"]


def struct_case(rng, name, max_bytes=400000):
    """A WAV laid out by hand: the stored values, the bytes, and what the reader must say."""
    kind = str(rng.choice(list(KINDS)))
    bits, container, is_float, prec = KINDS[kind]
    ch = draw_channels(rng)
    rate = draw_rate(rng)
    frames = draw_frames(rng)
    if ch * container * frames > max_bytes:
        frames = max_bytes // (ch * container)
    v = random_values(rng, kind, frames * ch)
    data = to_bytes(kind, v)
    style = str(rng.choice(["plain", "plain", "ext", "ext_short_valid", "fmt18", "fmt_extra"]))
    tag = 3 if is_float else 1
    if style.startswith("ext"):
        valid = bits - 4 if style == "ext_short_valid" and bits > 8 else None
        fmt = fmt_body(0xFFFE, ch, rate, bits, container, ext_sub=tag, valid=valid, mask=int(rng.integers(0, 1 << 18)))
    elif style == "fmt18":
        fmt = fmt_body(tag, ch, rate, bits, container, extra=b"")
    elif style == "fmt_extra":
        fmt = fmt_body(tag, ch, rate, bits, container, extra=b"\x01\x02\x03")  # odd chunk: a pad byte follows
    else:
        fmt = fmt_body(tag, ch, rate, bits, container, extra=None)
    before = [chunk(bytes(rng.choice(EXTRA)), rng.integers(0, 256, int(rng.integers(0, 40))).astype(np.uint8).tobytes())
              for _ in range(int(rng.integers(0, 3)))]
    after = [chunk(bytes(rng.choice(EXTRA)), rng.integers(0, 256, int(rng.integers(0, 40))).astype(np.uint8).tobytes())
             for _ in range(int(rng.integers(0, 3)))]
    size_mode = str(rng.choice(["exact"] * 6 + ["truncated", "zero", "ones", "cut_frame"]))
    fmt_first = rng.random() < 0.9
    body_fmt = chunk(b"fmt ", fmt)
    present = data
    expect_frames = frames
    if size_mode in ("zero", "ones", "truncated", "cut_frame"):
        after = []  # the samples run to the end of the file
    if size_mode == "truncated":
        size_field = len(data) + int(rng.integers(1, 1 << 20))
    elif size_mode == "zero":
        size_field = 0
    elif size_mode == "ones":
        size_field = 0xFFFFFFFF
    elif size_mode == "cut_frame" and frames > 0:
        cut = int(rng.integers(1, ch * container + 1)) if ch * container > 1 else 0
        present = data[:len(data) - cut]
        size_field = len(data)
        expect_frames = len(present) // (ch * container)
    else:
        size_field = len(data)
        size_mode = "exact"
    if size_mode == "zero" and not fmt_first:
        fmt_first = True
    data_chunk = b"data" + struct.pack("<I", size_field) + present
    if size_mode == "exact" and len(present) & 1:
        data_chunk += b"\0"
    parts = [body_fmt] + before if fmt_first else before + [body_fmt]
    if not fmt_first and size_mode != "exact":
        parts = before + [body_fmt]
    body = b"WAVE" + b"".join(parts) + data_chunk + b"".join(after)
    riff_mode = rng.random()
    riff = len(body) if riff_mode < 0.8 else (0 if riff_mode < 0.9 else 0xFFFFFFFF)
    if size_field == 0 and size_mode == "exact" and after:
        riff = len(body)  # an empty chunk with chunks after it is told apart by the RIFF size
    blob = b"RIFF" + struct.pack("<I", riff) + body
    exp = expected_of(kind, v)[:expect_frames * ch]
    desc = f"{kind} ch={ch} rate={rate} frames={frames} style={style} size={size_mode} fmtfirst={fmt_first} riff={riff}"
    return blob, dict(ch=ch, rate=rate, prec=prec, values=exp, desc=desc)


def scipy_case(rng, name, folder):
    kind = str(rng.choice(["u8", "s16", "s32", "f32", "f64"]))
    ch = draw_channels(rng)
    rate = draw_rate(rng)
    frames = draw_frames(rng)
    v = random_values(rng, kind, frames * ch).reshape(frames, ch)
    p = os.path.join(folder, name)
    wavfile.write(p, rate, v if ch > 1 else v[:, 0])
    return p, dict(ch=ch, rate=rate, prec=KINDS[kind][3], values=expected_of(kind, v.reshape(-1)),
                   desc=f"scipy {kind} ch={ch} rate={rate} frames={frames}")


def wave_case(rng, name, folder):
    kind = str(rng.choice(["u8", "s16", "s24", "s32"]))
    ch = draw_channels(rng)
    rate = draw_rate(rng)
    frames = draw_frames(rng)
    v = random_values(rng, kind, frames * ch)
    p = os.path.join(folder, name)
    with wave.open(p, "wb") as w:
        w.setnchannels(ch)
        w.setsampwidth(KINDS[kind][1])
        w.setframerate(rate)
        w.writeframes(to_bytes(kind, v))
    return p, dict(ch=ch, rate=rate, prec=KINDS[kind][3], values=expected_of(kind, v),
                   desc=f"wave {kind} ch={ch} rate={rate} frames={frames}")


SOX_ENC = {  # name: sox output options, precision, compressed
    "s8u": (["-e", "unsigned-integer", "-b", "8"], PR["byte"], False),
    "s16": (["-e", "signed-integer", "-b", "16"], PR["smallint"], False),
    "s24": (["-e", "signed-integer", "-b", "24"], PR["int24"], False),
    "s32": (["-e", "signed-integer", "-b", "32"], PR["integer"], False),
    "f32": (["-e", "floating-point", "-b", "32"], PR["single"], False),
    "f64": (["-e", "floating-point", "-b", "64"], PR["double"], False),
    "ulaw": (["-e", "u-law"], PR["smallint"], True),
    "alaw": (["-e", "a-law"], PR["smallint"], True),
    "ima": (["-e", "ima-adpcm"], PR["smallint"], True),
    "ms": (["-e", "ms-adpcm"], PR["smallint"], True),
    "gsm": (["-e", "gsm-full-rate"], PR["smallint"], True),
}


def sox_case(rng, name, folder):
    enc = str(rng.choice(list(SOX_ENC)))
    opts, prec, compressed = SOX_ENC[enc]
    ch = 1 if enc == "gsm" else draw_channels(rng)
    if enc in ("ima", "ms") and ch > 8:
        ch = 2
    rate = draw_rate(rng) if enc != "gsm" else 8000
    frames = max(draw_frames(rng), 1)
    src = os.path.join(folder, name + ".src.f64")
    (rng.uniform(-0.9, 0.9, frames * ch)).astype("<f8").tofile(src)
    p = os.path.join(folder, name)
    r = subprocess.run(["sox", "-t", "f64", "-r", str(rate), "-c", str(ch), src, "-t", "wav"] + opts + [p],
                       capture_output=True)
    if r.returncode != 0:
        return None, None
    # The reference decode: scipy for PCM and float, sox's decoder for compressed data.
    if compressed:
        raw = subprocess.run(["sox", p, "-t", "raw", "-e", "signed-integer", "-b", "16", "-"], capture_output=True).stdout
        exp = np.frombuffer(raw, "<i2").astype(np.float64)
    else:
        _, d = wavfile.read(p)
        exp = d.reshape(-1).astype(np.float64)
        if enc == "s8u":
            exp -= 128
        elif enc == "s24" and d.dtype == np.int32:
            exp = np.floor(exp / 256)
    return p, dict(ch=ch, rate=rate, prec=prec, values=exp, compressed=compressed,
                   desc=f"sox {enc} ch={ch} rate={rate} frames={frames}")


SNDFILE_ENC = {"pcmu8": PR["byte"], "pcm16": PR["smallint"], "pcm24": PR["int24"], "pcm32": PR["integer"],
               "float32": PR["single"], "float64": PR["double"], "ulaw": PR["smallint"], "alaw": PR["smallint"],
               "ima-adpcm": PR["smallint"], "ms-adpcm": PR["smallint"], "gsm610": PR["smallint"]}


def sndfile_case(rng, name, folder):
    enc = str(rng.choice(list(SNDFILE_ENC)))
    ch = 1 if enc == "gsm610" else draw_channels(rng)
    if enc in ("ima-adpcm", "ms-adpcm") and ch > 2:
        ch = 2
    rate = draw_rate(rng) if enc != "gsm610" else 8000
    frames = max(draw_frames(rng), 1)
    src = os.path.join(folder, name + ".src.wav")
    wavfile.write(src, rate, rng.uniform(-0.9, 0.9, (frames, ch)).astype(np.float32))
    p = os.path.join(folder, name)
    ext = str(rng.choice(["wav", "wavex"])) if enc not in ("ima-adpcm", "ms-adpcm", "gsm610") else "wav"
    target = p if ext == "wav" else p[:-4] + ".wavex"
    r = subprocess.run(["sndfile-convert", "-" + enc, src, target], capture_output=True)
    if r.returncode != 0 or not os.path.exists(target):
        return None, None
    if target != p:
        os.replace(target, p)
    raw = subprocess.run(["sox", p, "-t", "raw", "-e", "signed-integer", "-b", "32", "-"], capture_output=True)
    if raw.returncode != 0:
        return None, None
    compressed = enc in ("ulaw", "alaw", "ima-adpcm", "ms-adpcm", "gsm610")
    if compressed:
        raw = subprocess.run(["sox", p, "-t", "raw", "-e", "signed-integer", "-b", "16", "-"], capture_output=True).stdout
        exp = np.frombuffer(raw, "<i2").astype(np.float64)
    elif enc.startswith("float"):
        # sox carries samples as 32-bit integers: float data is decoded by scipy.
        exp = wavfile.read(p)[1].reshape(-1).astype(np.float64)
    else:
        bits = {"pcmu8": 8, "pcm16": 16, "pcm24": 24, "pcm32": 32}[enc]
        exp = np.frombuffer(raw.stdout, "<i4").astype(np.float64) / 2.0 ** (32 - bits)
    return p, dict(ch=ch, rate=rate, prec=SNDFILE_ENC[enc], values=exp, compressed=compressed,
                   desc=f"sndfile {enc} {ext} ch={ch} rate={rate} frames={frames}")


def run_reader(driver, path, block):
    out = path + ".out"
    r = subprocess.run([driver, "read", path, str(block), out], capture_output=True, text=True, timeout=60)
    lines = r.stdout.splitlines()
    if r.returncode != 0 or not lines:
        return dict(status="CRASH rc=%d %s" % (r.returncode, r.stderr[-300:]))
    head = lines[0].split(" ", 5)
    if head[0] != "OK":
        return dict(status=lines[0])
    vals = np.fromfile(out, "<f8") if os.path.exists(out) else np.zeros(0)
    return dict(status="OK", ch=int(head[1]), rate=float(head[2]), prec=int(head[3]), frames=int(head[4]),
                descr=head[5] if len(head) > 5 else "", values=vals, extra=lines[1:])


def compare(got, exp, single, compressed=False):
    """Empty string when the reader's values match the reference."""
    if got["status"] != "OK":
        return got["status"]
    problems = []
    if got["ch"] != exp["ch"]:
        problems.append(f"channels {got['ch']} != {exp['ch']}")
    if got["rate"] != exp["rate"]:
        problems.append(f"rate {got['rate']} != {exp['rate']}")
    if got["prec"] != exp["prec"]:
        problems.append(f"precision {got['prec']} != {exp['prec']}")
    if got["extra"]:
        problems.append(" ".join(got["extra"][:2]))
    e = exp["values"]
    g = got["values"]
    if compressed:
        # sox and libsndfile may count a codec's last partial block differently.
        n = min(len(e), len(g))
        if abs(len(e) - len(g)) > 1024 * exp["ch"]:
            problems.append(f"values {len(g)} vs reference {len(e)}")
        e, g = e[:n], g[:n]
    elif len(g) != len(e):
        problems.append(f"values {len(g)} != {len(e)}")
        n = min(len(e), len(g))
        e, g = e[:n], g[:n]
    if single:
        e = e.astype(np.float32).astype(np.float64)
    bad = ~((g == e) | (np.isnan(g) & np.isnan(e)))
    if bad.any():
        i = int(np.argmax(bad))
        problems.append(f"{int(bad.sum())} values differ, first at {i}: {g[i]!r} != {e[i]!r}")
    return "; ".join(problems)


def draw_block(rng, frames):
    r = rng.random()
    if r < 0.2:
        return 1 if frames < 3000 else 7
    if r < 0.5:
        return int(rng.choice([2, 3, 64, 1000, 4096]))
    return max(frames, 1)


def sweep_reader(driver, folder, count, rng, single):
    failures = []
    makers = [("struct", 0.45), ("scipy", 0.15), ("wave", 0.1), ("sox", 0.15), ("sndfile", 0.15)]
    names, weights = zip(*makers)
    for k in range(count):
        which = str(rng.choice(names, p=weights))
        name = f"r{k:05d}.wav"
        p = os.path.join(folder, name)
        if which == "struct":
            blob, exp = struct_case(rng, name)
            with open(p, "wb") as f:
                f.write(blob)
        elif which == "scipy":
            p, exp = scipy_case(rng, name, folder)
        elif which == "wave":
            p, exp = wave_case(rng, name, folder)
        elif which == "sox":
            p, exp = sox_case(rng, name, folder)
        else:
            p, exp = sndfile_case(rng, name, folder)
        if p is None:
            continue
        frames = len(exp["values"]) // max(exp["ch"], 1)
        block = draw_block(rng, frames)
        got = run_reader(driver, p, block)
        why = compare(got, exp, single, exp.get("compressed", False))
        if why:
            failures.append((p, exp["desc"], block, why))
            print(f"FAIL {p} [{exp['desc']} block={block}]: {why}", flush=True)
    return failures


# ----------------------------------------------------------------------------------
# Writing

WRITE_KINDS = [("u8", PR["byte"]), ("s16", PR["smallint"]), ("s24", PR["int24"]), ("s32", PR["integer"]),
               ("f32", PR["single"]), ("f64", PR["double"])]


def sndfile_info_problems(path):
    """The errors and warnings sndfile-info reports on the file at path (but an odd chunk size
    and a fact chunk)."""
    info = subprocess.run(["sndfile-info", path], capture_output=True, text=True).stdout
    return ["sndfile-info: " + line.strip() for line in info.splitlines()
            if ("***" in line or "arning" in line or "rror" in line) and "even number of bytes" not in line
            and "fact" not in line]


def sweep_writer(driver, folder, count, rng, single):
    failures = []
    for k in range(count):
        kind, prec = WRITE_KINDS[int(rng.integers(0, len(WRITE_KINDS)))]
        ch = draw_channels(rng)
        rate = draw_rate(rng)
        if rng.random() < 0.2:
            rate = float(rate) + float(rng.choice([0.25, 0.5, 0.49, -0.3]))
        frames = draw_frames(rng)
        v = random_values(rng, kind, frames * ch)
        stored = expected_of(kind, v)
        if single and kind in ("s32", "f64"):
            stored = stored.astype(np.float32).astype(np.float64)
            if kind == "s32":
                stored = np.clip(stored, -2147483648.0, 2147483647.0)
        src = os.path.join(folder, f"w{k:05d}.f64")
        stored.astype("<f8").tofile(src)
        p = os.path.join(folder, f"w{k:05d}.wav")
        block = draw_block(rng, frames)
        r = subprocess.run([driver, "write", p, str(prec), str(ch), repr(rate), src, str(block)], capture_output=True,
                           text=True, timeout=60)
        desc = f"{kind} ch={ch} rate={rate} frames={frames} block={block}"
        if r.stdout.strip() != "OK":
            failures.append((p, desc, r.stdout.strip() + r.stderr[-200:]))
            print(f"WFAIL {p} [{desc}]: {r.stdout.strip()} {r.stderr[-200:]}", flush=True)
            continue
        problems = []
        want_rate = int(round(rate))  # ties to even, as the writer rounds
        # scipy
        try:
            srate, d = wavfile.read(p)
            d = d.reshape(frames, -1) if d.ndim == 1 and frames > 0 else d
            if srate != want_rate:
                problems.append(f"scipy rate {srate} != {want_rate}")
            if d.size != frames * ch or (frames > 0 and d.shape != (frames, ch)):
                problems.append(f"scipy shape {d.shape} != {(frames, ch)}")
            else:
                sv = d.reshape(-1).astype(np.float64)
                if kind == "u8":
                    sv -= 128
                elif kind == "s24":
                    sv = np.floor(sv / 256)
                bad = ~((sv == stored) | (np.isnan(sv) & np.isnan(stored)))
                if bad.any():
                    i = int(np.argmax(bad))
                    problems.append(f"scipy {int(bad.sum())} values differ, first {i}: {sv[i]!r} != {stored[i]!r}")
        except Exception as e:  # noqa: BLE001 - any refusal is a finding
            problems.append(f"scipy: {e}")
        problems += sndfile_info_problems(p)
        # sox: the header, and the samples of integer data as 32-bit integers (sox carries
        # samples as such, so float data is only checked for its header)
        head = subprocess.run(["sox", "--i", p], capture_output=True, text=True)
        if head.returncode != 0:
            problems.append("sox --i: " + head.stderr[-200:])
        else:
            info = {ln.split(":", 1)[0].strip(): ln.split(":", 1)[1].strip() for ln in head.stdout.splitlines() if ":" in ln}
            if info.get("Channels") != str(ch) or info.get("Sample Rate") != str(want_rate):
                problems.append(f"sox --i: {info.get('Channels')} channels at {info.get('Sample Rate')}")
            if frames > 0 and not info.get("Duration", "").split("=")[1].strip().startswith(str(frames) + " samples"):
                problems.append(f"sox --i duration {info.get('Duration')}")
        if frames > 0 and kind not in ("f32", "f64"):
            raw = subprocess.run(["sox", p, "-t", "raw", "-e", "signed-integer", "-b", "32", "-"], capture_output=True)
            sv = np.frombuffer(raw.stdout, "<i4").astype(np.float64) / 2.0 ** (32 - KINDS[kind][0])
            if raw.returncode != 0:
                problems.append("sox: " + raw.stderr.decode()[-200:])
            elif len(sv) != len(stored):
                problems.append(f"sox {len(sv)} values != {len(stored)}")
            elif (sv != stored).any():
                problems.append("sox values differ")
        # and our own reader
        back = compare(run_reader(driver, p, draw_block(rng, frames)),
                       dict(ch=ch, rate=want_rate, prec=prec, values=stored), single)
        if back:
            problems.append("read back: " + back)
        if problems:
            failures.append((p, desc, "; ".join(problems)))
            print(f"WFAIL {p} [{desc}]: {'; '.join(problems)}", flush=True)
    return failures


# ----------------------------------------------------------------------------------
# The table the reader test keeps: small files as hex with the values they hold

def table_row(label, blob, exp, single=False):
    vals = " ".join(repr(float(x)) for x in exp["values"])
    return f"{label} {exp['ch']} {exp['rate']} {exp['prec']} {blob.hex()} {vals}".rstrip()


def fixed_cases(folder):
    """The files that showed faults, made the way the tools that write them do."""
    rows = []
    # An empty recording: a "data" chunk of size 0 followed by the LIST chunk (the
    # writer's own layout) or a JUNK chunk, the RIFF size complete.
    for follower in (chunk(b"LIST", b"INFOICRD\x0a\0\0\x0014/12/2026ISFT\x07\0\0\0Unknown\0"),
                     chunk(b"JUNK", bytes(5))):
        for bits, prec, tag in ((16, PR["smallint"], 1), (32, PR["single"], 3), (8, PR["byte"], 1)):
            fmt = fmt_body(tag, 2, 44100, bits, bits // 8, extra=b"\0" * 24)[:40]
            body = b"WAVE" + chunk(b"fmt ", fmt) + b"data" + struct.pack("<I", 0) + follower
            rows.append(("empty_then_" + follower[:4].decode().strip().lower() + f"_{bits}",
                         b"RIFF" + struct.pack("<I", len(body)) + body,
                         dict(ch=2, rate=44100, prec=prec, values=np.zeros(0))))
    # Extensible files whose subformat is A-law or mu-law, as libsndfile writes them.
    rng = np.random.default_rng(7)
    for enc in ("alaw", "ulaw"):
        src = os.path.join(folder, enc + ".src.wav")
        wavfile.write(src, 8000, rng.uniform(-0.9, 0.9, (37, 2)).astype(np.float32))
        target = os.path.join(folder, enc + ".wavex")
        subprocess.run(["sndfile-convert", "-" + enc, src, target], check=True, capture_output=True)
        raw = subprocess.run(["sox", target, "-t", "raw", "-e", "signed-integer", "-b", "16", "-"],
                             capture_output=True, check=True).stdout
        with open(target, "rb") as f:
            blob = f.read()
        assert struct.unpack("<H", blob[20:22])[0] == 0xFFFE
        rows.append(("extensible_" + enc, blob, dict(ch=2, rate=8000, prec=PR["smallint"],
                                                      values=np.frombuffer(raw, "<i2").astype(np.float64))))
    return rows


def write_table(path, folder, rng, count):
    lines = ["# Small WAV files (hex) and the values they read as: label channels rate precision hex values.",
             "# Written by tools/signalio/reader/wav_sweep.py (table mode)."]
    for label, blob, exp in fixed_cases(folder):
        lines.append(table_row(label, blob, exp))
    for k in range(count):
        blob, exp = struct_case(rng, f"t{k}", max_bytes=160)
        label = "_".join(x.split("=")[-1] for x in exp["desc"].split()[:1] + exp["desc"].split()[4:6])
        lines.append(table_row(f"{label}_{k}", blob, exp))
    for k, maker in enumerate((scipy_case, wave_case)):
        for j in range(4):
            for _ in range(50):
                p, exp = maker(rng, f"t{k}_{j}.wav", folder)
                if len(exp["values"]) * 8 <= 200:
                    break
            with open(p, "rb") as f:
                lines.append(table_row(exp["desc"].split()[0] + f"_{exp['desc'].split()[1]}_{j}", f.read(), exp))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def fuzz(driver, folder, count, rng):
    """Damaged copies of the sweep's files (bytes of the header changed, the file cut, the
    data size set to 0, all ones or more than the file): every read ends in values or in a
    message, never in a crash, a hang or a huge allocation."""
    sources = sorted(f for f in os.listdir(folder) if f.endswith(".wav") and not f.startswith("z"))
    bad = 0
    for k in range(count):
        with open(os.path.join(folder, sources[int(rng.integers(0, len(sources)))]), "rb") as f:
            b = bytearray(f.read())
        for _ in range(int(rng.integers(1, 6))):
            how = rng.random()
            if how < 0.5 and len(b) > 0:
                b[int(rng.integers(0, min(len(b), 120)))] = int(rng.integers(0, 256))
            elif how < 0.7 and len(b) > 0:
                del b[int(rng.integers(0, len(b))):]
            else:
                at = b.find(b"data")
                if at >= 0 and at + 8 <= len(b):
                    b[at + 4:at + 8] = struct.pack("<I", int(rng.choice([0, 0xFFFFFFFF, 0x7FFFFFFF, len(b)])))
        p = os.path.join(folder, f"z{k:05d}.wav")
        with open(p, "wb") as f:
            f.write(b)
        try:
            got = run_reader(driver, p, int(rng.choice([1, 7, 4096])))
        except subprocess.TimeoutExpired:
            got = dict(status="HANG")
        if got["status"] not in ("OK",) and not got["status"].startswith("ERR "):
            bad += 1
            print(f"FUZZ {p}: {got['status']}", flush=True)
    print(f"fuzz: {bad} of {count} damaged files crashed or hung")


def repo_root():
    """The repository's top folder."""
    return os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")


def sweep_command_line():
    """The command line of a sweep through a driver: driver folder [count] [seed] ["single"].
    Makes the folder; returns the driver, the folder, the count, a random generator of the
    seed and whether the driver is the single build."""
    driver, folder = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 300
    seed = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    single = len(sys.argv) > 5 and sys.argv[5] == "single"
    os.makedirs(folder, exist_ok=True)
    return driver, folder, count, np.random.default_rng(seed), single


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "fuzz":
        fuzz(sys.argv[2], sys.argv[3], int(sys.argv[4]), np.random.default_rng(int(sys.argv[5])))
        return
    if len(sys.argv) > 1 and sys.argv[1] == "table":
        folder = sys.argv[2]
        os.makedirs(folder, exist_ok=True)
        write_table(os.path.join(repo_root(), "tests", "data", "signalio", "reader", "wav_sweep.txt"), folder,
                    np.random.default_rng(11), 90)
        return
    driver, folder, count, rng, single = sweep_command_line()
    rf = sweep_reader(driver, folder, count, rng, single)
    wf = sweep_writer(driver, folder, count // 2, rng, single)
    print(f"reader: {len(rf)} of {count} files wrong; writer: {len(wf)} of {count // 2} files wrong")


if __name__ == "__main__":
    main()
