#!/usr/bin/python3
"""Random sweep of the statistics and normalising jobs (TFileStats, TFileNormalize) against
numpy in extended precision: Max, Min, Mean, RMS and StdDev of every channel (of the
selection, of Channel), the normalising scale and the written samples.

Sources of every sample format are written with the helpers of convert_sweep.py:
1 to 300000 samples, 1..8 channels, rates 1 Hz..384 kHz, values over the whole range,
full scale, tiny, constant, all zero, a large offset with a small spread, NaN and INF in
float files, values near the end of the double range.

  stats_sweep.py DRIVER FOLDER COUNT SEED [single]   random sweep, prints the faults
  stats_sweep.py --table                              writes the table for the test

The driver runs the lines "class src dst start stop channel srcprec prec" (tab-separated) of
$SWEEP_JOBS and writes "status<TAB>count | max.. | min.. | mean.. | rms.. | std.. [| scale
mean]<TAB>dst exists" lines to $SWEEP_OUT.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import convert_sweep as cj  # noqa: E402
from convert_sweep import (prDouble, prSingle, prInteger, prCardinal, prSmallInt, prWord, prShortInt, prByte,  # noqa: E402
                                prMuLaw, prALaw, prInt24, INT_RANGE, WAV_PRECISIONS)

LD = np.longdouble
TOP = {prInteger: (2147483647.0, 0.0), prCardinal: (2147483647.0, 2147483647.0), prShortInt: (127.0, 0.0),
       prByte: (127.0, 127.0), prInt24: (8388608.0, 0.0), prSmallInt: (32767.0, 0.0), prMuLaw: (32767.0, 0.0),
       prALaw: (32767.0, 0.0), prWord: (32767.0, 32767.0)}
NOT_FINITE = 'The source holds values that are not finite (NaN or INF): %s !'


def source_values(rng, prec, n):
    """Codes of a format, drawn by kind: the whole range, full scale, tiny, constant, zero,
    an offset with a small spread, and for the float formats NaN/INF and huge values."""
    kind = rng.choice(['range', 'range', 'full', 'tiny', 'constant', 'zero', 'offset', 'huge', 'special'])
    if prec in (prMuLaw, prALaw) or (prec in INT_RANGE and kind in ('tiny', 'huge', 'special', 'range')):
        if kind == 'full' and prec in INT_RANGE:
            lo, hi = INT_RANGE[prec]
            return rng.choice([lo, hi], n).astype(float), kind
        return np.asarray(cj.random_codes(rng, prec, n), float), kind
    if prec in INT_RANGE:
        lo, hi = INT_RANGE[prec]
        if kind == 'full':
            return rng.choice([lo, hi], n).astype(float), kind
        if kind == 'constant':
            return np.full(n, float(rng.integers(lo, hi + 1))), kind
        if kind == 'zero':
            return np.zeros(n), kind
        mid = float(rng.integers(lo + 2, hi - 1))
        return np.clip(mid + rng.integers(-1, 2, n), lo, hi).astype(float), kind
    f32 = prec == prSingle
    big = 3.4e38 if f32 else 1.797e308
    if kind == 'range':
        v = np.asarray(cj.random_codes(rng, prec, n), float)
    elif kind == 'full':
        v = rng.choice([-1.0, 1.0], n) * rng.uniform(0.9, 1.0, n)
    elif kind == 'tiny':
        v = rng.uniform(-1, 1, n) * (1e-40 if f32 else 10.0 ** rng.uniform(-323, -300))
    elif kind == 'constant':
        v = np.full(n, float(rng.choice([1.0, -3.5, 1e30, 0.1, 1e-300 if not f32 else 1e-30])))
    elif kind == 'zero':
        v = np.zeros(n)
    elif kind == 'offset':
        v = 1e4 + rng.normal(0, 1e-3, n)
    elif kind == 'huge':
        v = rng.choice([-1.0, 1.0], n) * rng.uniform(0.5, 1.0, n) * big
        if rng.uniform() < 0.5:
            v = np.abs(v)  # one sign: a sum beyond the range, a finite mean
    else:
        v = rng.uniform(-1, 1, n)
        k = int(rng.integers(1, 4))
        v[rng.integers(0, n, k)] = rng.choice([np.nan, np.inf, -np.inf], k)
    if f32:
        with np.errstate(over='ignore'):
            v = v.astype(np.float32).astype(float)
    return v, kind


def draw_case(rng, k, folder, job=None, max_frames=None):
    src_ext = rng.choice(['.wav'] * 3 + ['.dat'] * 4 + ['.bin', '.dbn'])
    if src_ext == '.wav':
        src_prec = int(rng.choice(WAV_PRECISIONS))
    elif src_ext == '.dat':
        src_prec = int(rng.integers(0, 11))
    else:
        src_prec = prSingle if src_ext == '.bin' else prDouble
    channels = 1 if src_ext in ('.bin', '.dbn') else int(rng.choice([1, 1, 2, 2, 3, 4, 5, 7, 8]))
    size = rng.choice(['tiny', 'small', 'mid', 'big'], p=[0.2, 0.3, 0.35, 0.15])
    frames = int({'tiny': rng.integers(1, 5), 'small': rng.integers(5, 200), 'mid': rng.integers(200, 20000),
                  'big': rng.integers(20000, 300000 // channels)}[size])
    if max_frames:
        frames = min(frames, max_frames)
    fs = int(np.exp(rng.uniform(0, np.log(384000))))
    cols, kinds = [], []
    for _ in range(channels):
        v, kind = source_values(rng, src_prec, frames)
        cols.append(v)
        kinds.append(kind)
    codes = np.stack(cols, 1).ravel()
    src = os.path.join(folder, 'src%d%s' % (k, src_ext))
    cj.write_source(src, src_ext, src_prec, channels, fs, codes)
    job = job or str(rng.choice(['TFileStats', 'TFileNormalize']))
    start, stop = 0, -1
    if rng.uniform() < 0.25:
        cut = rng.choice(['inside', 'tostart', 'toend', 'atend', 'beyond', 'empty', 'past'])
        a, b = sorted(int(x) for x in rng.integers(0, frames + 1, 2))
        start, stop = {'inside': (a, b), 'tostart': (0, b), 'toend': (a, -1), 'atend': (frames, -1),
                       'beyond': (a, frames + 7), 'empty': (a, a), 'past': (frames + 1, -1)}[cut]
    pick = int(rng.integers(-1, channels + 1)) if rng.uniform() < 0.3 else -1
    if job == 'TFileStats':
        dst_ext, prec = str(rng.choice(['.txt', '.wav', '.dat'])), int(rng.integers(0, 11))
    else:
        dst_ext = str(rng.choice(['.wav', '.dat', '.dat']))
        prec = int(rng.choice(WAV_PRECISIONS)) if dst_ext == '.wav' and rng.uniform() < 0.9 else \
            int(rng.integers(0, 11))
    srcprec = int(rng.uniform() < 0.2)
    dst = os.path.join(folder, 'out%d' % k, 'dst' + dst_ext)
    return dict(job=job, src=src, src_ext=src_ext, src_prec=src_prec, channels=channels, fs=fs, codes=codes,
                kinds=kinds, start=start, stop=stop, pick=pick, srcprec=srcprec, prec=prec, dst=dst,
                dst_ext=dst_ext)


def job_line(c):
    return '\t'.join([c['job'], c['src'], c['dst'], str(c['start']), str(c['stop']), str(c['pick']),
                      str(c['srcprec']), str(c['prec'])])


def selected(c, single):
    """The samples the job sums, as TSample values in float64: frames x channels."""
    x = cj.decode(cj.stored_bytes(c['codes'], c['src_prec']), c['src_prec'])
    if c['src_ext'] == '.wav' and c['src_prec'] == prByte:
        x = x - 128
    with np.errstate(over='ignore'):
        x = x.astype(np.float32 if single else float).astype(float)
    frames = len(x) // c['channels']
    x = x.reshape(frames, c['channels'])
    end = frames if c['stop'] == -1 else min(frames, c['stop'])
    x = x[c['start']:end]
    return x[:, [c['pick']]] if c['pick'] >= 0 else x


def dst_precision(c):
    return c['src_prec'] if c['srcprec'] else c['prec']


def refusal(c):
    frames = len(c['codes']) // c['channels']
    if c['start'] > frames:
        return 'The start of the selection is beyond the end of the file!'
    if c['pick'] >= c['channels']:
        return 'Channel %d is beyond the channels of the source (%d)!' % (c['pick'], c['channels'])
    if (frames if c['stop'] == -1 else min(frames, c['stop'])) - c['start'] < 1:
        return 'The selection holds no samples: %s !' % c['src']
    return None


def oracle(x):
    """numpy's statistics of each column in extended precision (StdDev of one sample: 0)."""
    n = len(x)
    with np.errstate(invalid='ignore', over='ignore'):
        xl = x.astype(LD)
        mean = xl.sum(0) / n
        mean = np.where(np.isfinite(mean), mean + (xl - mean).sum(0) / n, mean)
        rms = np.sqrt((xl * xl).sum(0) / n)
        std = np.sqrt(((xl - mean) ** 2).sum(0) / (n - 1)) if n > 1 else np.where(np.isfinite(mean), 0, np.nan)
        std = np.where(np.isfinite(mean), std, np.nan)
    return dict(max=x.max(0), min=x.min(0), mean=mean.astype(float), rms=rms.astype(float),
                std=std.astype(float), meanl=mean)


def normalization(x, prec):
    """(refusal message or None, scale in extended precision, mapped mean)."""
    st = oracle(x)
    if not (np.isfinite(st['mean']).all() and np.isfinite(x).all()):
        return NOT_FINITE, None, None
    top, nm = TOP.get(prec, (0.0, 0.0))
    # The spread from the mean as a double (the statistic the job reports and maps).
    m = st['mean'].astype(LD)
    d = max(np.abs(x.max(0).astype(LD) - m).max(), np.abs(m - x.min(0)).max())
    return None, (LD(top) / d if top > 0 and d > 0 else LD(1)), nm


def written(x, mean, scale, nm, prec, single, wave):
    """The stored values of the normalised samples: (x - mean) * scale + nm in double, the
    samples whose product leaves the range in extended precision, then the writer's step."""
    with np.errstate(over='ignore', invalid='ignore'):
        y = (x - np.asarray(mean, float)) * float(scale)
        wide = ((x.astype(LD) - np.asarray(mean, float).astype(LD)) * LD(scale)).astype(float)
        y = np.where(np.isfinite(y), y, wide) + nm
    return cj.encode(y.ravel(), prec, single, wave)


def parse(status):
    msg, stats = status.split('\t')
    parts = [p.split() for p in stats.split('|')]
    r = dict(count=int(parts[0][0]), max=np.array(parts[1], float), min=np.array(parts[2], float),
             mean=np.array(parts[3], float), rms=np.array(parts[4], float), std=np.array(parts[5], float))
    if len(parts) > 6:
        r['scale'], r['nmean'] = float(parts[6][0]), float(parts[6][1])
    return msg, r


# Guarantees: extremes exact; mean within 1e-12 of the largest magnitude; RMS within 1e-12
# relative; StdDev within 1e-11 relative plus 1e-13 of the largest magnitude.
def stats_faults(got, st, x):
    faults = []
    with np.errstate(invalid='ignore'):
        top = np.where(np.isfinite(x), np.abs(x), 0).max(0) if len(x) else 0
    for name, tol in (('max', lambda w: 0 * w), ('min', lambda w: 0 * w), ('mean', lambda w: 1e-12 * top),
                      ('rms', lambda w: 1e-12 * np.abs(w)), ('std', lambda w: 1e-11 * np.abs(w) + 1e-13 * top)):
        g, w = got[name], st[name]
        if len(g) != len(w):
            faults.append('%s: %d channels, expected %d' % (name, len(g), len(w)))
            continue
        with np.errstate(invalid='ignore', over='ignore'):
            ok = (g == w) | (np.isnan(g) & np.isnan(w)) | (np.abs(g - w) <= tol(w))
        if not ok.all():
            i = int(np.nonzero(~ok)[0][0])
            faults.append('%s[%d] %r expected %r' % (name, i, g[i], w[i]))
    return faults


def check(c, status, exists, single):
    msg, got = parse(status)
    want = refusal(c)
    if want is None and c['job'] == 'TFileNormalize':
        x = selected(c, single)
        want, scale, nm = normalization(x, dst_precision(c))
        if want is None and c['dst_ext'] == '.wav' and dst_precision(c) not in WAV_PRECISIONS:
            want = cj.WAV_MESSAGE
        want = want % c['src'] if want == NOT_FINITE else want
    if want is not None:
        faults = [] if want in msg else ['expected refusal "%s", got "%s"' % (want, msg)]
        if exists:
            faults.append('a destination is left behind')
        return faults
    if msg != 'OK':
        return ['run failed: ' + msg]
    x = selected(c, single)
    st = oracle(x)
    faults = stats_faults(got, st, x)
    if got['count'] != len(x):
        faults.append('count %d, expected %d' % (got['count'], len(x)))
    if c['job'] == 'TFileStats':
        if exists:
            faults.append('the statistics job wrote a file')
        return faults
    prec = dst_precision(c)
    # The scale is top / d: it carries the mean's error relative to the spread d.
    d = LD(TOP.get(prec, (1.0, 0))[0]) / scale
    rtol = float(1e-12 + 2e-12 * np.where(np.isfinite(x), np.abs(x), 0).max() / d) if d > 0 else 0
    if not np.isclose(got['scale'], float(scale), rtol=rtol, atol=0) and got['scale'] != float(scale):
        faults.append('scale %r expected %r' % (got['scale'], float(scale)))
    if got['nmean'] != nm:
        faults.append('mapped mean %r expected %r' % (got['nmean'], nm))
    if not exists:
        return faults + ['no destination written']
    wave = c['dst_ext'] == '.wav' and prec == prByte
    ch, fs, out, p = cj.read_destination(c['dst'], c['dst_ext'], prec, x.shape[1])
    # Exactly the rule applied with the job's own statistics (extended scale from its d).
    _, own_scale, _ = own_normalization(got, prec)
    exp = written(x, got['mean'], own_scale, nm, prec, single, wave)
    if len(out) != len(exp):
        return faults + ['%d values written, expected %d' % (len(out), len(exp))]
    same = (out == exp) | (np.isnan(out) & np.isnan(exp))
    if not same.all():
        i = int(np.nonzero(~same)[0][0])
        faults.append('%d values differ, first at %d: got %r expected %r' % ((~same).sum(), i, out[i], exp[i]))
    return faults


def own_normalization(got, prec):
    top, nm = TOP.get(prec, (0.0, 0.0))
    m = got['mean'].astype(LD)
    d = max(np.abs(got['max'].astype(LD) - m).max(), np.abs(m - got['min'].astype(LD)).max())
    return None, (LD(top) / d if top > 0 and d > 0 else LD(1)), nm


def main():
    cases, results = cj.sweep(draw_case, job_line, check, lambda c: '%s %s p%d ch%d n%d %s sel %d..%d pick %d -> %s '
                              'p%d srcprec %d' % (c['job'], c['src_ext'], c['src_prec'], c['channels'],
                                                  len(c['codes']) // c['channels'], ','.join(c['kinds']), c['start'],
                                                  c['stop'], c['pick'], c['dst_ext'], c['prec'], c['srcprec']))
    outcome = {}
    for c, (status, _) in zip(cases, results):
        key = c['job'] + (' ran' if status.startswith('OK') else ' refused')
        outcome[key] = outcome.get(key, 0) + 1
    print(', '.join('%s %d' % kv for kv in sorted(outcome.items())))


def expected_text(c, single):
    """The table's expectation for one build: "!message" for a refusal, else fields split
    by ";": count, max, min, mean, rms, std (one value per channel), and for the
    normalising job the scale with the mapped mean and the written values."""
    want = refusal(c)
    x = selected(c, single) if want is None else None
    if want is None and c['job'] == 'TFileNormalize':
        want, scale, nm = normalization(x, dst_precision(c))
        want = want % 'SRC' if want == NOT_FINITE else want
    if want is not None:
        return '!' + want.replace(c['src'], 'SRC')
    st = oracle(x)
    f = [str(len(x))] + [' '.join(repr(float(v)) for v in st[k]) for k in ('max', 'min', 'mean', 'rms', 'std')]
    if c['job'] == 'TFileNormalize':
        prec = dst_precision(c)
        out = written(x, st['mean'], scale, nm, prec, single, c['dst_ext'] == '.wav' and prec == prByte)
        f += ['%r %r' % (float(scale), nm), ' '.join(repr(float(v)) for v in out)]
    return ';'.join(f)


def table():
    """A small table for the C++ test: sources of at most 64 frames (a few of 600) given
    as the file's bytes, every kind of values, both jobs, every destination precision."""
    rng = np.random.default_rng(20261215)
    folder = '/tmp/stats_table'
    os.makedirs(folder, exist_ok=True)
    kinds = ['range', 'full', 'tiny', 'constant', 'zero', 'offset', 'huge', 'special']
    rows = []
    k = 0
    while len(rows) < 120:
        job = 'TFileStats' if len(rows) % 2 else 'TFileNormalize'
        c = draw_case(rng, k, folder, job, 64 if len(rows) % 10 != 3 else 600)
        k += 1
        if c['src_ext'] == '.wav' and c['src_prec'] not in WAV_PRECISIONS:
            continue
        # Every kind of values in turn (drawn again until channel 0 has it), at most 3 channels.
        if c['kinds'][0] != kinds[len(rows) % len(kinds)] or c['channels'] > 3:
            continue
        if c['dst_ext'] == '.wav' and dst_precision(c) not in WAV_PRECISIONS:
            c['dst_ext'] = '.dat'
        if job == 'TFileNormalize' and c['dst_ext'] == '.dat':
            c['srcprec'], c['prec'] = 0, (len(rows) // 2) % 11
        if len(rows) % 13 == 5:
            c['start'], c['stop'] = [(len(c['codes']) // c['channels'], -1), (2, 2), (0, 0)][len(rows) % 3]
        blob = open(c['src'], 'rb').read()
        rows.append('\t'.join([job, c['src_ext'], blob.hex(), c['dst_ext'], str(c['prec']), str(c['srcprec']),
                                str(c['start']), str(c['stop']), str(c['pick'])] +
                               [expected_text(c, single) for single in (False, True)]))
    cj.write_table('stats_sweep.txt', '# job src_ext src_bytes dst_ext precision source_precision start stop '
                   'channel expected_double expected_single (tab-separated; !message for a refusal, else '
                   'count;max;min;mean;rms;std[;scale mapped_mean;written values])', rows)


if __name__ == '__main__':
    if sys.argv[1:] == ['--table']:
        table()
    else:
        main()
