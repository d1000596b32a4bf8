#!/usr/bin/python3
"""Fixtures of the file-processor tests and the values numpy expects from each job.

Writes tests/data/signalio/processors/*.wav and expected.txt (one line per case: a name,
then the values, channels interleaved). Run from the repository root."""
import os
import struct

import numpy as np

OUT = os.path.join(os.path.dirname(__file__), '..', '..', '..', 'tests', 'data', 'signalio', 'processors')
rng = np.random.default_rng(20261214)


def wav(name, data, rate, tag, bits):
    """data: frames x channels; tag 1 (PCM integers) or 3 (IEEE float)."""
    frames, channels = data.shape
    if tag == 1:
        raw = data.astype('<i2').tobytes()
    else:
        raw = data.astype('<f4').tobytes()
    block = channels * bits // 8
    fmt = struct.pack('<HHIIHH', tag, channels, rate, rate * block, block, bits)
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'data' + struct.pack('<I', len(raw)) + raw
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(b'RIFF' + struct.pack('<I', len(body)) + body)


lines = []


def expect(name, values):
    lines.append(name + ' ' + ' '.join(repr(float(v)) for v in np.asarray(values).ravel()))


# 16-bit stereo: noise over the whole range, the extremes included.
s16 = rng.integers(-32768, 32768, size=(2000, 2)).astype(np.int64)
s16[0] = (-32768, 32767)
s16[1] = (32767, -32768)
wav('s16_stereo.wav', s16, 8000, 1, 16)

# float32 stereo with fractions and values beyond the 16-bit range.
f32 = (rng.standard_normal((1500, 2)) * 30000).astype(np.float32)
f32[0] = (-1.5, 1.5)
f32[1] = (40000.25, -40000.75)
f32[2] = (9000000.5, -9000000.5)
wav('f32_stereo.wav', f32, 11025, 3, 32)

x = f32.astype(np.float64)
# The writer truncates toward zero, then saturates to the integer range.
expect('f32_to_s16', np.clip(np.trunc(x), -32768, 32767))
expect('f32_to_s24', np.clip(np.trunc(x), -8388608, 8388607))
expect('s16_times2', s16 * 2)
expect('s16_cut_100_600', s16[100:600])
expect('s16_cut_100_end', s16[100:])
expect('s16_channel1', s16[:, 1])

# Statistics: noise, a channel of only negative values, a large offset with small noise.
st = np.empty((5000, 3), dtype=np.float32)
st[:, 0] = rng.standard_normal(5000) * 3 + 0.25
st[:, 1] = -1 - rng.random(5000) * 100
st[:, 2] = 1e4 + 1e-3 * rng.standard_normal(5000)
wav('stats_f32.wav', st, 1000, 3, 32)
sd = st.astype(np.float64)
expect('stats_max', sd.max(axis=0))
expect('stats_min', sd.min(axis=0))
expect('stats_mean', sd.mean(axis=0))
expect('stats_rms', np.sqrt(np.mean(sd ** 2, axis=0)))
expect('stats_std', sd.std(axis=0, ddof=1))
expect('stats_cut_mean', sd[1000:3000].mean(axis=0))
expect('stats_cut_std', sd[1000:3000].std(axis=0, ddof=1))

# Multiplexing: three mono float32 files of 700 frames, a shorter one (450 frames, not a
# multiple of the 64-frame block) and one at another rate.
mux = (rng.standard_normal((700, 3)) * 1000).astype(np.float32)
for i, name in enumerate('abc'):
    wav('mux_' + name + '.wav', mux[:, i:i + 1], 11025, 3, 32)
short = (rng.standard_normal((450, 1)) * 1000).astype(np.float32)
wav('mux_short.wav', short, 11025, 3, 32)
wav('mux_rate.wav', mux[:, :1], 8000, 3, 32)
md = mux.astype(np.float64)
expect('mux_stack', np.stack([md[:, 0], md[:, 1], md[:, 2]], axis=1))
expect('mux_short', np.stack([md[:450, 0], short[:, 0].astype(np.float64), md[:450, 2]], axis=1))


# Integration and differentiation, once and twice, over a stereo file at 100 Hz: the loop
# of the formulas with zero states, y[n] = y[n-1] + Dt/6 (x[n-2] + 4 x[n-1] + x[n]) and
# y[n] = (x[n] - x[n-2]) / (2 Dt), applied twice with a fresh state for the second pass.
def integrate(x, dt):
    y = np.zeros_like(x)
    prev, x1, x2 = 0.0, 0.0, 0.0
    for n in range(len(x)):
        prev = prev + dt / 6 * (x2 + 4 * x1 + x[n])
        y[n] = prev
        x2, x1 = x1, x[n]
    return y


def differentiate(x, dt):
    y = np.zeros_like(x)
    x1, x2 = 0.0, 0.0
    for n in range(len(x)):
        y[n] = (x[n] - x2) / (2 * dt)
        x2, x1 = x1, x[n]
    return y


t = np.arange(301) / 100.0
idf = np.empty((301, 2), dtype=np.float32)
idf[:, 0] = np.sin(2 * np.pi * 3 * t) + 0.1 * rng.standard_normal(301)
idf[:, 1] = 0.5 + t * t
wav('intdiff_f32.wav', idf, 100, 3, 32)
idd = idf.astype(np.float64)
for name, once in (('inOnce', integrate), ('diffOnce', differentiate)):
    twice = name.replace('Once', 'Twice')
    expect('intdiff_' + name, np.stack([once(idd[:, c], 0.01) for c in range(2)], axis=1))
    expect('intdiff_' + twice, np.stack([once(once(idd[:, c], 0.01), 0.01) for c in range(2)], axis=1))

with open(os.path.join(OUT, 'expected.txt'), 'w') as f:
    f.write('# written by tools/signalio/processors/processor_fixtures.py\n')
    f.write('\n'.join(lines) + '\n')
