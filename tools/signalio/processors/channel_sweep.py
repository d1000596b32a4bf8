#!/usr/bin/python3
"""Random sweep of the channel jobs whose values the component rules fix:
TFileCrossCorrelation (an FIR filter with the caller's kernel: scipy.signal.lfilter, value
by value), and TFileRateConverter, TFileModulator, TFileDemodulator, TFileNarrowBandpass and
TFileEnvelopeDetector, whose filters are designed to a ripple: sources are sums of tones
(an AM tone for the envelope) inside the pass band, and the written signal must be the
tones the rules move them to (rate factor, carrier, sub band, envelope), each with its
amplitude, fitted by least squares over the part of the output past the filters' start
and before the zero-padded end.

  channel_sweep.py DRIVER FOLDER COUNT SEED [single] [--short] [-v]
      random sweep, prints the faults (--short: sources of 1 to 3000 frames, which must
      run or be refused cleanly, leaving nothing behind)
  channel_sweep.py --table                              writes the table for the test

The table (tests/data/signalio/processors/channel_sweep.txt) holds cases whose sources the
C++ test makes itself: tones of the listed frequencies with amplitude 0.2 + 0.1 ((i + c) mod 7)
and phase 0.3 (i + 1) + 0.7 c for tone i of channel c (for the envelope: the carrier fc at
phase 0.7 c, modulated by fm with depth 0.1 + 0.1 (c mod 7)), and for the cross-correlation
integer sources with scipy's values of the whole output.

The driver is the one of convert_sweep.py.
"""
import os
import struct
import sys

import numpy as np
from scipy.signal import lfilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from convert_sweep import run, write_table  # noqa: E402


def write_dat(path, x, fs):
    frames, channels = x.shape
    with open(path, 'wb') as f:
        f.write(struct.pack('<idiii', frames * channels, float(fs), 0, 0, channels) + x.astype('<f8').tobytes())


def read_dat(path):
    blob = open(path, 'rb').read()
    n, fs, p, cplx, ch = struct.unpack('<idiii', blob[:24])
    assert p == 0 and cplx == 0
    return fs, np.frombuffer(blob[24:24 + 8 * n], '<f8').reshape(-1, ch)


def tone_fit(y, freqs, dc=False):
    """Least-squares amplitudes of tones at freqs (cycles per sample) in y, and the rms of
    what they leave."""
    n = np.arange(len(y))
    cols = [np.ones(len(y))] if dc else []
    for f in freqs:
        cols += [np.cos(2 * np.pi * f * n), np.sin(2 * np.pi * f * n)]
    a = np.stack(cols, 1)
    c, *_ = np.linalg.lstsq(a, y, rcond=None)
    rest = y - a @ c
    k = 1 if dc else 0
    amps = [np.hypot(c[k + 2 * i], c[k + 2 * i + 1]) for i in range(len(freqs))]
    return (c[0] if dc else None), amps, np.sqrt(np.mean(rest ** 2))


def long_enough(frames, narrow, transbw):
    """Frames that keep the filters' delay and start within the first half of the source:
    they grow with the inverse of the narrowest band (a fraction of the source rate)."""
    return int(min(max(frames, 800 / narrow / np.sqrt(transbw)), 400000))


def fewer_channels(c, frames):
    """At most 400000 source values: long sources get fewer channels."""
    c['channels'] = max(1, min(c['channels'], 400000 // frames))
    c['pick'] = min(c['pick'], c['channels'] - 1)
    return c['channels']


def draw_case(rng, k, folder, short=False):
    job = str(rng.choice(['TFileCrossCorrelation', 'TFileRateConverter', 'TFileModulator', 'TFileDemodulator',
                          'TFileNarrowBandpass', 'TFileEnvelopeDetector']))
    channels = int(rng.choice([1, 1, 2, 3, 5, 8]))
    fs = float(rng.choice([1.0, 8000.0, 44100.0, 48000.0, 384000.0, float(int(np.exp(rng.uniform(0, 12.8))))]))
    ripple = float(rng.choice([1e-5, 1e-5, 1e-3, 1e-7]))
    transbw = float(rng.choice([0.05, 0.05, 0.1, 0.2]))
    pick = int(rng.integers(-1, channels)) if rng.uniform() < 0.3 else -1
    frames = int(rng.integers(4000, 60000))
    c = dict(job=job, channels=channels, fs=fs, pick=pick, ripple=ripple, transbw=transbw, seed=k)
    extra = 'ripple=%r;transbw=%r' % (ripple, transbw)
    if job == 'TFileCrossCorrelation':
        frames = int(rng.choice([1, 2, 3, 17, 100, 1000, 5000, 65537, 200000 // channels]))
        taps = rng.uniform(-1, 1, int(rng.integers(1, 65)))
        c['taps'] = taps
        x = rng.uniform(-1, 1, (frames, channels))
        extra = 'taps=' + ','.join(repr(float(t)) for t in taps)
    elif job == 'TFileEnvelopeDetector':
        factor = int(rng.choice([1, 2, 4, 8, 16, 3, 5, 32]))  # the decimator takes the power of two at or above
        # Carrier well inside the Hilbert band, the modulation well inside the output band.
        fc = rng.uniform(0.15, 0.35)
        fm = rng.uniform(0.05, 0.3) / pow2(factor) * (1 - 2 * transbw)
        # ... and the side bands fc +- fm inside the Hilbert band too.
        fm = min(fm, 0.8 * (min(fc, 0.5 - fc) - transbw / 2))
        depth = rng.uniform(0.1, 0.8, channels)
        frames = long_enough(frames, 0.5 / pow2(factor), transbw)
        channels = fewer_channels(c, frames)
        depth = depth[:channels]
        n = np.arange(frames)[:, None]
        x = (1 + depth * np.cos(2 * np.pi * fm * n)) * np.sin(2 * np.pi * fc * n + rng.uniform(0, 6, channels))
        c.update(factor=factor, fm=fm, fc=fc, depth=depth)
        extra += ';factor=%d' % factor
    else:
        if job == 'TFileRateConverter':
            factor = float(rng.choice([2.0 ** rng.integers(-6, 7), rng.choice([1.5, 3.0, 0.75, 0.3, 0.6, 5.0, 1.0]),
                                       np.exp(rng.uniform(np.log(0.02), np.log(50)))]))
            top = 0.45 * min(1.0, factor) * (1 - 2 * transbw)
            band = (0.05 * top, top)
            move = lambda f: f / factor
            narrow = 0.5 * min(1.0, factor)
            extra += ';factor=%r' % factor
            c['factor'] = factor
        elif job == 'TFileModulator':
            factor = float(rng.choice([2.0, 4.0, 3.0, 8.0, 2.5]))
            carrier = float(rng.uniform(0, factor / 2 - 0.5))
            band = (0.25 * transbw + 0.02, 0.5 - 0.25 * transbw - 0.02)
            move = lambda f: (f + carrier) / factor
            narrow = 0.5
            extra += ';factor=%r;carrier=%r' % (factor, carrier)
            c.update(factor=factor, carrier=carrier)
        else:
            w = float(np.exp(rng.uniform(np.log(0.01), np.log(0.2))))
            s = float(rng.choice([0.0, rng.uniform(0.01, 0.5 - w - 0.01)]))
            lo, hi = (s + w * (0.1 + transbw), s + w * (0.9 - transbw)) if s > 0 else (0.01 * w, w * (1 - 2 * transbw))
            band = (lo, hi)
            narrow = w
            if job == 'TFileDemodulator':
                move = lambda f: (f - s) / (2 * w)
            else:
                move = lambda f: f
            extra += ';sbf=%r;sbw=%r' % (s, w)
            c.update(sbf=s, sbw=w)
        freqs = np.sort(rng.uniform(band[0], band[1], 3))
        amps = rng.uniform(0.1, 1, (3, channels))
        frames = long_enough(frames, narrow, transbw)
        channels = fewer_channels(c, frames)
        amps = amps[:, :channels]
        n = np.arange(frames)[:, None]
        x = sum(amps[i] * np.sin(2 * np.pi * freqs[i] * n + rng.uniform(0, 6, channels)) for i in range(3))
        c.update(freqs=freqs, amps=amps, out_freqs=np.array([move(f) for f in freqs]))
    if short:
        # Short sources: the run must end cleanly either way, no values are fitted.
        frames = min(frames, int(np.exp(rng.uniform(0, np.log(3000)))))
        x = x[:frames]
    c['short'] = short
    c['frames'] = frames
    c['x'] = x
    c['src'] = os.path.join(folder, 'src%d.dat' % k)
    c['dst'] = os.path.join(folder, 'out%d' % k, 'dst.dat')
    write_dat(c['src'], x, fs)
    c['line'] = '\t'.join([job, c['src'], c['dst'], '1.0', '', '0', '-1', str(c['pick']), '0', '0', extra])
    return c


def pow2(k):
    return 1 << (int(k) - 1).bit_length()


def rate_of(c):
    if c['job'] == 'TFileRateConverter':
        return c['factor']
    if c['job'] == 'TFileModulator':
        return c['factor']
    if c['job'] == 'TFileDemodulator':
        return 1.0 if c['sbw'] <= 0 or c['sbf'] + c['sbw'] >= 0.5 else 2 * c['sbw']
    if c['job'] == 'TFileEnvelopeDetector':
        return 1.0 / pow2(c['factor'])
    return 1.0


def check(c, status, exists, single):
    if status != 'OK':
        faults = ['run failed: ' + status]
        if exists:
            faults.append('a destination is left behind')
        return faults, None
    fs, y = read_dat(c['dst'])
    chans = [c['pick']] if c['pick'] >= 0 else list(range(c['channels']))
    faults = []
    if y.shape[1] != len(chans):
        return ['%d channels, expected %d' % (y.shape[1], len(chans))], None
    r = rate_of(c)
    if not np.isclose(fs, c['fs'] * r, rtol=1e-6 if single else 1e-12):
        faults.append('rate %r, expected %r' % (fs, c['fs'] * r))
    eps = 2e-6 if single else 1e-13
    if c['job'] == 'TFileCrossCorrelation':
        want = lfilter(c['taps'], [1.0], c['x'][:, chans], axis=0)
        if y.shape != want.shape:
            return faults + ['shape %r, expected %r' % (y.shape, want.shape)], None
        err = np.max(np.abs(y - want)) / (np.sum(np.abs(c['taps'])) + 1e-300)
        if err > eps * 10:
            faults.append('largest difference %.3g of the kernel sum' % err)
        return faults, err
    frames = c['frames']
    if c['short'] and c['job'] != 'TFileCrossCorrelation':
        return faults, None
    # The output covers the source in whole zero-padded blocks: at least the source's
    # length at the new rate.
    if len(y) < int(frames * r) - 1:
        faults.append('%d frames written, expected at least %d' % (len(y), int(frames * r)))
    # Fitted over the second half of the source's length at the new rate: past the filters'
    # delay and start (the sources are long enough for that) and before the source's end.
    m = int(frames * r)
    a, b = m // 2, m
    worst = 0
    for j, ch in enumerate(chans):
        seg = y[a:b, j]
        if c['job'] == 'TFileEnvelopeDetector':
            dc, amps, rest = tone_fit(seg, [c['fm'] * pow2(c['factor'])], dc=True)
            errs = [abs(dc - 1), abs(amps[0] - c['depth'][ch]), rest]
        else:
            dc, amps, rest = tone_fit(seg, c['out_freqs'])
            errs = [abs(amps[i] - c['amps'][i, ch]) for i in range(3)] + [rest]
        worst = max(worst, max(errs))
    return faults, worst


def tolerance(c, single):
    # The filters are designed to the ripple: a few ripples per stage, the
    # Hilbert transformer's and the decimator's for the envelope.
    return 20 * c['ripple'] + (2e-5 if single else 1e-9)


def main():
    driver, folder, count, seed = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    single = 'single' in sys.argv[5:]
    os.makedirs(folder, exist_ok=True)
    rng = np.random.default_rng(seed)
    short = '--short' in sys.argv
    cases = [draw_case(rng, k, folder, short) for k in range(count)]
    results = run(driver, folder, [c['line'] for c in cases])
    bad = 0
    for k, c in enumerate(cases):
        if k >= len(results):
            print('case %d: driver stopped' % k)
            bad += 1
            continue
        status = results[k][0]
        if short and status.startswith('RUN ') and results[k][1] == '0':
            print('case %d refused: %s (%d frames)' % (k, status, c['frames']))
            continue
        faults, err = check(c, status, results[k][1] == '1', single)
        tol = tolerance(c, single)
        if err is not None and c['job'] != 'TFileCrossCorrelation' and err > tol:
            faults.append('error %.3g above %.3g' % (err, tol))
        desc = {key: c[key] for key in ('job', 'channels', 'frames', 'fs', 'pick', 'ripple', 'transbw', 'factor',
                                         'carrier', 'sbf', 'sbw', 'fm') if key in c}
        if faults:
            bad += 1
            print('case %d %r: %s' % (k, desc, '; '.join(faults)))
        elif '-v' in sys.argv and err is not None:
            print('case %d ok err %.3g %r' % (k, err, desc))
    print('%d of %d cases wrong' % (bad, len(cases)))


def table_amps(channels):
    return np.array([[0.2 + 0.1 * ((i + c) % 7) for c in range(channels)] for i in range(3)])


def table():
    rng = np.random.default_rng(20261215)
    folder = '/tmp/channel_table'
    os.makedirs(folder, exist_ok=True)
    rows, counts = [], {}
    k = 0
    while len(rows) < 40:
        c = draw_case(rng, k, folder)
        k += 1
        job = c['job']
        if counts.get(job, 0) >= 7 or (job != 'TFileCrossCorrelation' and c['frames'] * c['channels'] > 150000):
            continue
        counts[job] = counts.get(job, 0) + 1
        head = [job, str(c['channels']), str(c['fs']), str(c['pick']), c['line'].split('\t')[-1]]
        if job == 'TFileCrossCorrelation':
            frames = int(rng.integers(1, 60))
            n = np.arange(frames, dtype=np.int64)[:, None]
            ch = np.arange(c['channels'], dtype=np.int64)[None, :]
            x = ((n * n * 7 + n * 7919 + ch * 104729 + k * 31) % 201 - 100).astype(float)
            chans = [c['pick']] if c['pick'] >= 0 else list(range(c['channels']))
            y = lfilter(c['taps'], [1.0], x[:, chans], axis=0)
            rows.append('\t'.join(head + [str(k), str(frames), ' '.join(repr(float(v)) for v in y.ravel())]))
            continue
        tol = 20 * c['ripple']
        if job == 'TFileEnvelopeDetector':
            tones = [c['fc'], c['fm']]
            out = [c['fm'] * pow2(c['factor'])]
        else:
            tones = list(c['freqs'])
            out = list(c['out_freqs'])
        rows.append('\t'.join(head + [str(c['frames']), repr(rate_of(c)), ' '.join(repr(float(f)) for f in tones),
                                       ' '.join(repr(float(f)) for f in out), repr(tol)]))
    write_table('channel_sweep.txt', '# job channels fs channel settings, then frames rate_factor source_tones '
                'output_tones tolerance\n# (cross-correlation: seed frames scipy_values), tab-separated', rows)

if __name__ == '__main__':
    if sys.argv[1:] == ['--table']:
        table()
    else:
        main()
