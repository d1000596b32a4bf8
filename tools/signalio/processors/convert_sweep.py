#!/usr/bin/python3
"""Random sweep of the copying jobs (TFileConvert, TFileScale, TFileFunction, TFileSignalCut)
against a numpy transcription of their rules: the source values as stored, the reader's
ScaleFactor, the expression on the interleaved block, the selection and Channel, and the
writer's sample conversion into the destination's format (truncation, saturation, the
single-precision step of the 8- and 16-bit formats, 128 added to 8-bit WAV data).

Every source is written here with struct (WAV of every sample format, .dat of every
precision, .bin, .dbn, .dbl and .raw with their .header), the job runs through a C++ driver
that takes one job a line, and every destination is read back here byte by byte.

  convert_sweep.py DRIVER FOLDER COUNT SEED [single]   random sweep, prints the faults
  convert_sweep.py --table                              writes the table for the test

The driver runs the lines "class src dst scale expr start stop channel srcprec prec extra"
(tab-separated) of $SWEEP_JOBS and writes "status<TAB>dst exists" lines to $SWEEP_OUT.
"""
import os
import struct
import subprocess
import sys

import numpy as np

(prDouble, prSingle, prInteger, prCardinal, prSmallInt, prWord, prShortInt, prByte, prMuLaw, prALaw,
 prInt24) = range(11)
BYTES = [8, 4, 4, 4, 2, 2, 1, 1, 1, 1, 3]
INT_RANGE = {prInteger: (-2**31, 2**31 - 1), prCardinal: (0, 2**32 - 1), prSmallInt: (-32768, 32767),
             prWord: (0, 65535), prShortInt: (-128, 127), prByte: (0, 255), prInt24: (-2**23, 2**23 - 1)}
WAV_PRECISIONS = [prDouble, prSingle, prInteger, prSmallInt, prByte, prInt24]
WAV_MESSAGE = ("Unsupported wav format: Precision <> prDouble (64), prInteger (32), prSingle(32), "
               "prInt24 (24), prSmallInt (16),  prByte (8)!")


# ---- G.711 as the ITU software tools define it (one's complement magnitude) -----------

def mulaw_encode(x16):
    x16 = int(x16)
    mag = ((~x16) if x16 < 0 else x16) >> 2
    b = min(mag + 33, 0x1FFF)
    seg = b.bit_length() - 6
    code = ~((seg << 4) | ((b >> (seg + 1)) & 0xF)) & 0x7F
    return code if x16 < 0 else code | 0x80


def mulaw_decode(c):
    u = ~c & 0xFF
    seg, man = (u >> 4) & 7, u & 0xF
    mag = (((man << 3) + 0x84) << seg) - 0x84
    return -mag if u & 0x80 else mag


def alaw_encode(x16):
    x16 = int(x16)
    mag = ((~x16) if x16 < 0 else x16) >> 4
    if mag < 16:
        code = mag
    else:
        seg = mag.bit_length() - 4
        code = (seg << 4) | ((mag >> (seg - 1)) & 0xF)
    if x16 >= 0:
        code |= 0x80
    return code ^ 0x55


def alaw_decode(c):
    c ^= 0x55
    seg, man = (c >> 4) & 7, c & 0xF
    mag = (man << 4) + 8 if seg == 0 else ((man << 4) + 0x108) << (seg - 1)
    return mag if c & 0x80 else -mag


# ---- stored values ---------------------------------------------------------------------

def decode(raw, prec):
    """Stored bytes to float64 as the reader sees them (before the TSample step)."""
    if prec == prDouble:
        return np.frombuffer(raw, '<f8').astype(float)
    if prec == prSingle:
        return np.frombuffer(raw, '<f4').astype(float)
    if prec == prInt24:
        b = np.frombuffer(raw, np.uint8).reshape(-1, 3).astype(np.int64)
        v = b[:, 0] | (b[:, 1] << 8) | (b[:, 2] << 16)
        return np.where(v >= 2**23, v - 2**24, v).astype(float)
    if prec in (prMuLaw, prALaw):
        f = mulaw_decode if prec == prMuLaw else alaw_decode
        return np.array([f(c) for c in raw], float)
    dt = {prInteger: '<i4', prCardinal: '<u4', prSmallInt: '<i2', prWord: '<u2', prShortInt: 'i1', prByte: 'u1'}[prec]
    return np.frombuffer(raw, dt).astype(float)


def encode(v, prec, single, wave_bytes=False, rounding='trunc'):
    """The writer's conversion of TSample values v (rnTrunc, or rnRound with rounding
    'round': halves to even) to stored codes (as float64 for the integer formats, the
    stored float for the float formats)."""
    v = np.asarray(v, np.float32 if single else float)
    if prec == prDouble:
        return v.astype(float)
    if prec == prSingle:
        with np.errstate(over='ignore'):
            return v.astype(np.float32).astype(float)
    if wave_bytes:
        # 8-bit WAV data: 128 added before the unsigned conversion, taken off on reading.
        return encode(v + v.dtype.type(128), prByte, single, rounding=rounding) - 128
    if prec in (prMuLaw, prALaw):
        f = mulaw_encode if prec == prMuLaw else alaw_encode
        s = v.astype(np.float32).astype(float)
        r = np.where(np.isnan(s), 0, np.clip(np.round(s), -32768, 32767))  # halves to even
        d = mulaw_decode if prec == prMuLaw else alaw_decode
        return np.array([d(f(int(x))) for x in r], float)
    lo, hi = INT_RANGE[prec]
    # 8- and 16-bit codes go through single precision first; 32- and 24-bit straight.
    s = v.astype(np.float32).astype(float) if prec in (prSmallInt, prWord, prShortInt, prByte) else v.astype(float)
    nan_value = hi if prec == prCardinal else 0
    with np.errstate(invalid='ignore'):
        t = np.trunc(s) if rounding == 'trunc' else np.rint(s)
        return np.where(np.isnan(s), nan_value, np.clip(t, lo, hi))


def stored_bytes(codes, prec):
    if prec == prDouble:
        return np.asarray(codes, '<f8').tobytes()
    if prec == prSingle:
        return np.asarray(codes, '<f4').tobytes()
    if prec == prInt24:
        c = np.asarray(codes, np.int64) & 0xFFFFFF
        return np.stack([c & 255, (c >> 8) & 255, c >> 16], 1).astype(np.uint8).tobytes()
    if prec in (prMuLaw, prALaw):
        return bytes(int(c) for c in codes)
    dt = {prInteger: '<i4', prCardinal: '<u4', prSmallInt: '<i2', prWord: '<u2', prShortInt: 'i1', prByte: 'u1'}[prec]
    return np.asarray(codes).astype(dt).tobytes()


def random_codes(rng, prec, n):
    """Source codes of a format: random over the whole range with its ends; float formats
    add full scale, beyond full scale, NaN, INF, tiny and just-below-integer values."""
    if prec in (prMuLaw, prALaw):
        return rng.integers(0, 256, n)
    if prec in INT_RANGE:
        lo, hi = INT_RANGE[prec]
        c = rng.integers(lo, hi + 1, n)
        k = min(n, 4)
        c[rng.integers(0, n, k)] = rng.choice([lo, hi, 0, lo + 1, hi - 1], k)
        return c
    special = np.array([0.0, -0.0, 1.0, -1.0, 0.99999999, -0.99999999, 0.9999999999, 127.99999999, 128.0,
                        -128.5, 255.5, 32767.0, 32767.9999, 32768.0, -32768.0, -32768.9999, -32769.0, 65535.5,
                        8388607.5, 8388608.0, -8388609.0, 2147483647.0, 2147483647.5, 2147483648.0,
                        -2147483648.0, -2147483649.0, 4294967295.5, 4294967296.0, 1e10, -1e10, 1e30, -1e30,
                        3.5e38, -3.5e38, 1e300, 1e-30, -1e-30, 1e-310, 5e-324, np.nan, np.inf, -np.inf])
    kind = rng.integers(0, 3)
    if kind == 0:
        v = rng.uniform(-1, 1, n)
    elif kind == 1:
        v = rng.uniform(-40000, 40000, n)
    else:
        v = np.sign(rng.uniform(-1, 1, n)) * 10.0 ** rng.uniform(-40, 40, n)
    k = int(min(n, rng.integers(0, 12)))
    v[rng.integers(0, n, k)] = rng.choice(special, k)
    if prec == prSingle:
        with np.errstate(over='ignore'):
            v = v.astype(np.float32).astype(float)
    return v


# ---- files -----------------------------------------------------------------------------

def write_source(path, ext, prec, channels, fs, codes):
    raw = stored_bytes(codes, prec)
    if ext == '.wav':
        bits = 8 * BYTES[prec]
        data = raw  # 8-bit codes are the stored unsigned bytes
        tag = 3 if prec in (prSingle, prDouble) else 1
        align = channels * BYTES[prec]
        fmt = struct.pack('<HHIIHHH', tag, channels, fs, align * fs, align, bits, 0)
        body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(data)) + data
        if len(data) & 1:
            body += b'\0'
        blob = b'RIFF' + struct.pack('<I', len(body)) + body
    elif ext == '.dat':
        blob = struct.pack('<idiii', len(codes), float(fs), prec, 0, channels) + raw
    elif ext == '.bin':
        blob = struct.pack('<if', len(codes), len(codes) / fs) + raw
    elif ext == '.dbn':
        blob = struct.pack('<id', len(codes), len(codes) / fs) + raw
    else:  # .dbl, .raw
        blob = raw
        with open(path[:-len(ext)] + '.header', 'w') as h:
            h.write('Sampling frequency = %.15g\r\nNumber of channels = %d\r\nPrecision = %d\r\nComplex = false\r\n'
                    % (fs, channels, prec))
    with open(path, 'wb') as f:
        f.write(blob)


def read_destination(path, ext, prec, channels_hint):
    """(channels, rate, stored values as float64) of a written destination."""
    blob = open(path, 'rb').read()
    if ext == '.wav':
        pos, ch, fs, bits, tag, data = 12, 0, 0, 0, 0, b''
        while pos + 8 <= len(blob):
            cid, size = blob[pos:pos + 4], struct.unpack('<I', blob[pos + 4:pos + 8])[0]
            body = blob[pos + 8:pos + 8 + size]
            if cid == b'fmt ':
                tag, ch, fs, _, _, bits = struct.unpack('<HHIIHH', body[:16])
            elif cid == b'data':
                data = body
            pos += 8 + size + (size & 1)
        p = {8: prByte, 16: prSmallInt, 24: prInt24, 32: prSingle if tag == 3 else prInteger, 64: prDouble}[bits]
        v = decode(data, p)
        if p == prByte:
            v = v - 128
        return ch, fs, v, p
    if ext == '.dat':
        n, fs, p, cplx, ch = struct.unpack('<idiii', blob[:24])
        return ch, fs, decode(blob[24:24 + n * BYTES[p]], p), p
    if ext in ('.bin', '.dbn'):
        f, size = ('<if', 8) if ext == '.bin' else ('<id', 12)
        n, dur = struct.unpack(f, blob[:size])
        return 1, n / dur if dur else 0, decode(blob[size:], prSingle if ext == '.bin' else prDouble), None
    if ext in ('.dbl', '.raw', '.pcm'):
        p = prDouble if ext == '.dbl' else prec
        return channels_hint, None, decode(blob, p), p
    text = blob.decode('latin-1').split('\r\n')

    def num(s):
        s = s.strip()
        return float({'NAN': 'nan', 'INF': 'inf', '-INF': '-inf'}.get(s.upper(), s.replace(',', '.')))
    if ext == '.sfs':
        n = int(text[0])
        return 1, n / num(text[1]) if num(text[1]) else 0, np.array([num(s) for s in text[3:3 + n]]), None
    if ext == '.asc':
        rows = [s.split('\t') for s in text if s]
        return 1, None, np.array([num(r[1]) for r in rows]), None
    rows = [s.split('\t') for s in text if s]  # .txt
    return len(rows[0]) if rows else 0, None, np.array([num(x) for r in rows for x in r]), None


# ---- the rules -------------------------------------------------------------------------

EXPRESSIONS = [('', None), ('x*2', lambda x, F: x * F(2)), ('x+0.5', lambda x, F: x + F(0.5)),
               ('-x', lambda x, F: -x), ('x*x', lambda x, F: x * x), ('x/4', lambda x, F: x / F(4)),
               ('abs(x)', lambda x, F: np.abs(x)), ('sqrt(x)', lambda x, F: np.sqrt(x)), ('x/0', lambda x, F: x / F(0))]


def expected(src_codes, src_prec, src_ext, channels, scale, expr, start, stop, pick, dst_prec, single,
             wave_bytes=False):
    """Expected stored destination values (None for no output) and the message of a refusal."""
    F = np.float32 if single else np.float64
    x = decode(stored_bytes(src_codes, src_prec), src_prec)
    if src_ext == '.wav' and src_prec == prByte:
        x = x - 128
    with np.errstate(over='ignore', invalid='ignore'):
        x = x.astype(F)
        s = F(scale)
        if s == 0 or np.isnan(s):
            s = F(1)
        x = x * s
        f = dict(EXPRESSIONS)[expr]
        if f:
            x = f(x, F)
    frames = len(src_codes) // channels
    x = x.reshape(frames, channels)
    end = frames if stop == -1 else min(frames, stop)
    x = x[start:end]
    if pick >= 0:
        x = x[:, [pick]]
    return encode(x.ravel(), dst_prec, single, wave_bytes)


def draw_case(rng, k, folder):
    src_ext = rng.choice(['.wav'] * 4 + ['.dat'] * 4 + ['.bin', '.dbn', '.dbl', '.raw'])
    if src_ext == '.wav':
        src_prec = int(rng.choice(WAV_PRECISIONS))
    elif src_ext == '.dat' or src_ext == '.raw':
        src_prec = int(rng.integers(0, 11))
    else:
        src_prec = {'.bin': prSingle, '.dbn': prDouble, '.dbl': prDouble}[src_ext]
    channels = 1 if src_ext in ('.bin', '.dbn') else int(rng.choice([1, 1, 2, 2, 3, 4, 5, 7, 8]))
    size = rng.choice(['tiny', 'small', 'mid', 'big'], p=[0.25, 0.35, 0.3, 0.1])
    frames = int({'tiny': rng.integers(1, 5), 'small': rng.integers(5, 200), 'mid': rng.integers(200, 20000),
                  'big': rng.integers(20000, 300000 // channels)}[size])
    fs = int(np.exp(rng.uniform(0, np.log(384000)))) if src_ext == '.wav' else \
        int(rng.choice([1, 3, 1000, 8192, 44100, 384000]))
    codes = random_codes(rng, src_prec, frames * channels)
    src = os.path.join(folder, 'src%d%s' % (k, src_ext))
    write_source(src, src_ext, src_prec, channels, fs, codes)
    job = rng.choice(['TFileConvert', 'TFileScale', 'TFileFunction', 'TFileSignalCut'])
    scale = 1.0
    if job == 'TFileScale' or rng.uniform() < 0.1:
        scale = float(rng.choice([0.0, np.nan, -1.0, 2.0, 0.5, 1e-3, 1e6, -3.75, 1e-30, 1e30, 32768.0]))
    expr = ''
    if job == 'TFileFunction' or rng.uniform() < 0.1:
        expr = str(rng.choice([e for e, _ in EXPRESSIONS[1:]]))
    start, stop = 0, -1
    if job == 'TFileSignalCut' or rng.uniform() < 0.15:
        cut = rng.choice(['inside', 'tostart', 'toend', 'atend', 'beyond', 'empty', 'reversed', 'zero'])
        a, b = sorted(rng.integers(0, frames + 1, 2))
        start, stop = {'inside': (a, b), 'tostart': (0, b), 'toend': (a, -1), 'atend': (frames, -1),
                       'beyond': (a, frames + int(rng.integers(1, 50))), 'empty': (a, a),
                       'reversed': (b, a), 'zero': (a, 0)}[cut]
        start, stop = int(start), int(stop)
    pick = int(rng.integers(-1, channels + 1)) if rng.uniform() < 0.3 else -1
    dst_ext = str(rng.choice(['.wav'] * 4 + ['.dat'] * 4 +
                             ['.bin', '.dbn', '.dbl', '.raw', '.pcm', '.asc', '.sfs', '.txt']))
    srcprec = int(rng.uniform() < 0.3)
    if dst_ext == '.wav':
        prec = int(rng.choice(WAV_PRECISIONS + [prCardinal])) if rng.uniform() < 0.9 else int(rng.integers(0, 11))
    else:
        prec = int(rng.integers(0, 11))
    if dst_ext in ('.asc', '.sfs', '.txt') and frames * channels > 30000:
        dst_ext = '.dat'
    dst = os.path.join(folder, 'out%d' % k, 'dst' + dst_ext)
    custom = float(np.exp(rng.uniform(0, np.log(384000)))) if rng.uniform() < 0.2 else None
    return dict(custom=custom, job=job, src=src, src_ext=src_ext, src_prec=src_prec, channels=channels, fs=fs,
                codes=codes, scale=scale, expr=expr, start=start, stop=stop, pick=pick, srcprec=srcprec, prec=prec,
                dst=dst, dst_ext=dst_ext)


def job_line(c):
    return '\t'.join([c['job'], c['src'], c['dst'], repr(c['scale']), c['expr'], str(c['start']), str(c['stop']),
                      str(c['pick']), str(c['srcprec']), str(c['prec']),
                      'fs=%r' % c['custom'] if c.get('custom') else ''])


def refusal(c, single):
    """The message the job must end with (None: it must run)."""
    frames = len(c['codes']) // c['channels']
    if c['start'] > frames:
        return 'The start of the selection is beyond the end of the file!'
    if c['pick'] >= c['channels']:
        return 'Channel %d is beyond the channels of the source (%d)!' % (c['pick'], c['channels'])
    if c['job'] == 'TFileSignalCut' and c['stop'] != -1:
        if c['stop'] - c['start'] < 1:
            return 'SelectionStop - SelectionStart < 1'
        if c['stop'] > frames:
            return 'SelectionStop > SRead.RecordLength'
    # A selection without a sample (stop 0, reversed, or a start at the end) is refused
    # rather than written as a block of padding.
    if (frames if c['stop'] == -1 else min(frames, c['stop'])) - c['start'] < 1:
        return 'The selection holds no samples: %s !' % c['src']
    dprec = c['src_prec'] if c['srcprec'] else c['prec']
    if c['dst_ext'] == '.wav' and dprec not in WAV_PRECISIONS:
        return WAV_MESSAGE
    return None


def check(c, status, exists, single):
    """Faults of one run, as text lines."""
    faults = []
    want = refusal(c, single)
    dprec = c['src_prec'] if c['srcprec'] else c['prec']
    if want is not None:
        if want not in status:
            faults.append('expected refusal "%s", got "%s"' % (want, status))
        if exists:
            faults.append('a destination is left behind after "%s"' % status)
        return faults
    if status != 'OK':
        faults.append('run failed: ' + status)
        return faults
    if not exists:
        return ['no destination written']
    ext = c['dst_ext']
    # .bin stores float32, .dbn, .dbl and the text formats the values as they stand.
    store = {'.bin': prSingle, '.dbn': prDouble, '.dbl': prDouble, '.asc': prDouble, '.sfs': prDouble,
             '.txt': prDouble}.get(ext, dprec)
    exp = expected(c['codes'], c['src_prec'], c['src_ext'], c['channels'], c['scale'], c['expr'], c['start'],
                   c['stop'], c['pick'], store, single, ext == '.wav' and store == prByte)
    out_channels = 1 if c['pick'] >= 0 else c['channels']
    ch, fs, got, p = read_destination(c['dst'], ext, dprec, out_channels)
    rate = c['custom'] if c.get('custom') else c['fs']
    if ext == '.wav' and fs != int(np.floor(rate + 0.5)):
        faults.append('rate %r, expected %r' % (fs, rate))
    # .bin sources keep their duration in float32.
    rtol = 1e-6 if single or (c['src_ext'] == '.bin' and not c.get('custom')) else 1e-12
    if ext in ('.dat', '.sfs') and not np.isclose(fs, rate, rtol=rtol):
        faults.append('rate %r, expected %r' % (fs, rate))
    if ext in ('.wav', '.dat', '.txt') and ch != out_channels:
        faults.append('channels %s, expected %d' % (ch, out_channels))
    if len(got) != len(exp):
        faults.append('%d values written, expected %d' % (len(got), len(exp)))
        return faults
    if ext in ('.asc', '.sfs', '.txt'):
        # The general form: 15 significant digits, 7 in the single-precision build.
        same = np.isclose(got, exp, rtol=6e-7 if single else 1e-14, atol=0, equal_nan=True) | (got == exp)
    else:
        same = (got == exp) | (np.isnan(got) & np.isnan(exp))
    if not same.all():
        i = np.nonzero(~same)[0]
        faults.append('%d values differ, first at %d: got %r expected %r' % (len(i), i[0], got[i[0]], exp[i[0]]))
    return faults


def run(driver, folder, lines):
    """(status, destination exists) of each job line, run by the driver in one process."""
    jobs, out = os.path.join(folder, 'jobs.txt'), os.path.join(folder, 'status.txt')
    with open(jobs, 'w') as f:
        for line in lines:
            f.write(line + '\n')
    env = dict(os.environ, SWEEP_JOBS=jobs, SWEEP_OUT=out)
    subprocess.run([driver, '--gtest_filter=ZzDriver.*'], env=env, stdout=subprocess.DEVNULL, check=False)
    lines = open(out).read().splitlines()
    return [tuple(l.rsplit('\t', 1)) for l in lines]


def sweep(draw, line, check, describe):
    """The random sweep of the command line DRIVER FOLDER COUNT SEED [single]: draws the
    cases, runs them through the driver and prints each wrong one; returns the cases and
    the driver's results."""
    driver, folder, count, seed = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    single = len(sys.argv) > 5 and sys.argv[5] == 'single'
    os.makedirs(folder, exist_ok=True)
    rng = np.random.default_rng(seed)
    cases = [draw(rng, k, folder) for k in range(count)]
    results = run(driver, folder, [line(c) for c in cases])
    bad = 0
    for k, c in enumerate(cases):
        if k >= len(results):
            print('case %d: driver stopped' % k)
            bad += 1
            continue
        status, exists = results[k]
        faults = check(c, status, exists == '1', single)
        if faults:
            bad += 1
            print('case %d %s: %s' % (k, describe(c), '; '.join(faults)))
    print('%d of %d cases wrong' % (bad, len(cases)))
    return cases, results


def main():
    sweep(draw_case, job_line, check, lambda c: '%s %s p%d ch%d n%d scale %r expr %r sel %d..%d pick %d -> %s p%d '
          'srcprec %d' % (c['job'], c['src_ext'], c['src_prec'], c['channels'], len(c['codes']) // c['channels'],
                          c['scale'], c['expr'], c['start'], c['stop'], c['pick'], c['dst_ext'], c['prec'],
                          c['srcprec']))


def write_table(name, header, rows):
    """Writes header and rows to tests/data/signalio/processors/name."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tests', 'data', 'signalio',
                        'processors', name)
    with open(path, 'w') as f:
        f.write(header + '\n')
        for r in rows:
            f.write(r + '\n')


def table():
    """A small table for the C++ test: sources of at most 24 frames given as the file's
    bytes, every destination format and precision, and the expected values of both builds
    (or the message of the refusal, SRC standing for the source's name)."""
    rng = np.random.default_rng(20261214)
    rows = []
    dests = [('.wav', p) for p in WAV_PRECISIONS + [prCardinal]] + [('.dat', p) for p in range(11)] + \
            [('.bin', 0), ('.dbn', 0), ('.raw', prSmallInt), ('.pcm', prInt24), ('.asc', 0), ('.sfs', 0), ('.txt', 0)]
    sources = [('.wav', p) for p in WAV_PRECISIONS] + [('.dat', p) for p in range(11)] + [('.bin', 1), ('.dbn', 0)]
    folder = '/tmp/convert_table'
    os.makedirs(folder, exist_ok=True)
    k = 0
    while len(rows) < 240:
        c = draw_case(rng, k, folder)
        k += 1
        # Every destination and source format in turn.
        c['dst_ext'], c['prec'] = dests[len(rows) % len(dests)]
        if c['dst_ext'] in ('.raw', '.pcm'):
            c['srcprec'] = 0  # the test writes the side file of the raw destination
        c['src_ext'], c['src_prec'] = sources[len(rows) % len(sources)]
        c['channels'] = 1 if c['src_ext'] in ('.bin', '.dbn') else min(c['channels'], 3)
        c['pick'] = min(c['pick'], c['channels'])
        frames = int(rng.integers(1, 25))
        c['codes'] = random_codes(rng, c['src_prec'], frames * c['channels'])
        if len(rows) % 7 == 3:  # the empty selections
            a = int(rng.integers(0, frames + 1))
            c['start'], c['stop'] = [(a, a), (frames, -1), (a, 0), (min(a + 1, frames), max(a - 1, 0))][len(rows) % 4]
        elif c['stop'] > frames or c['start'] >= frames or (c['stop'] != -1 and c['stop'] <= c['start']):
            c['start'], c['stop'] = min(c['start'], frames - 1), -1
        if c['pick'] >= c['channels'] and rng.uniform() < 0.7:
            c['pick'] = -1
        if c['src_ext'] == '.wav':
            c['fs'] = max(c['fs'], 1)
        write_source(c['src'], c['src_ext'], c['src_prec'], c['channels'], c['fs'], c['codes'])
        blob = open(c['src'], 'rb').read()
        exp = []
        for single in (False, True):
            msg = refusal(c, single)
            if msg is not None:
                exp.append('!' + msg.replace(c['src'], 'SRC'))
                continue
            ext = c['dst_ext']
            dprec = c['src_prec'] if c['srcprec'] else c['prec']
            store = {'.bin': prSingle, '.dbn': prDouble, '.dbl': prDouble, '.asc': prDouble, '.sfs': prDouble,
                     '.txt': prDouble}.get(ext, dprec)
            v = expected(c['codes'], c['src_prec'], c['src_ext'], c['channels'], c['scale'], c['expr'], c['start'],
                         c['stop'], c['pick'], store, single, ext == '.wav' and store == prByte)
            exp.append(' '.join(repr(float(x)) for x in v))
        out_channels = 1 if c['pick'] >= 0 else c['channels']
        rows.append('\t'.join([c['job'], c['src_ext'], blob.hex(), c['dst_ext'], str(c['prec']), str(c['srcprec']),
                                repr(c['scale']), c['expr'], str(c['start']), str(c['stop']), str(c['pick']),
                                str(out_channels)] + exp))
    write_table('convert_sweep.txt', '# job src_ext src_bytes dst_ext precision source_precision scale expression '
                'start stop channel out_channels expected_double expected_single (tab-separated; !message for a '
                'refusal)', rows)

if __name__ == '__main__':
    if sys.argv[1:] == ['--table']:
        table()
    else:
        main()
