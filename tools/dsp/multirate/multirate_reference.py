"""Reference table of the rate-change components: tests/data/dsp/multirate/multirate.txt.

taps: the half-band design, scipy.signal.remez(N, [0, 0.25, 0.75, 1], [1, 0], fs=2) at
the length the cascade designs, and the final-stage design, firwin(N, cutoff,
window=('kaiser', kaiser_beta(-20 log10 ripple)), scale=False, fs=2) with the window's
two end points 0 as the windows routine makes them, both with a tiny first and last tap
dropped. cascade: given taps run stage by stage with
scipy.signal.upfirdn (decimation: upfirdn(h, x, 1, 2); interpolation: upfirdn(2h, x, 2,
1)), each stage cut to its input length times its rate change, numpy abs where the
signal is rectified. resample: scipy.signal.resample_poly(x, 147, 160) of a tone.
hilbert: |scipy.signal.hilbert(x)| of an AM tone.

Run: /usr/bin/python3 tools/dsp/multirate/multirate_reference.py
"""
import os
import sys

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_rows import header, num, vec  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), '..', '..', '..', 'tests', 'data', 'dsp', 'multirate', 'multirate.txt')
TINY = 2.220446049250313e-14


def test_signal(n):
    i = np.arange(n)
    return np.sin(0.05 * i) + 0.5 * np.cos(0.31 * i + 0.2)


def drop_tiny(h):
    return h[1:-1] if abs(h[0]) < TINY else h


def half_band(n):
    return drop_tiny(signal.remez(n, [0, 0.25, 0.75, 1], [1, 0], fs=2))


def final_stage(n, ripple, cutoff):
    # firwin's Kaiser window with its two end points 0, as the windows routine makes it.
    w = signal.get_window(('kaiser', signal.kaiser_beta(-20 * np.log10(ripple))), n, fftbins=False)
    w[0] = w[-1] = 0
    return drop_tiny(signal.firwin(n, cutoff, window='boxcar', scale=False, fs=2) * w)


def decimate(x, half, final, stages, envelope=0, filter_only=False):
    """The decimator's cascade; envelope is the power of two where it rectifies."""
    for k in range(stages):
        if envelope == 2 ** k:
            x = np.abs(x)
        last = k == stages - 1
        h = final if last else half
        down = 1 if last and filter_only else 2
        x = signal.upfirdn(h, x, 1, down)[: len(x) // down]
    if envelope == 2 ** stages:
        x = np.abs(x)
    return x


def interpolate(x, half, final, stages, half_band_first=False):
    for k in range(stages):
        h = final if k == 0 else half
        up = 1 if k == 0 and half_band_first else 2
        gain = 1 if k == 0 and half_band_first else 2
        y = signal.upfirdn(gain * h, x, up, 1)[: len(x) * up]
        x = np.concatenate([y, np.zeros(len(x) * up - len(y), dtype=y.dtype)])  # a one-tap filter's tail
    return x


def main():
    rows = header(__doc__)
    # Designed taps at the lengths the cascade picks (ripple, half-band length, final
    # length, audio final length).
    for ripple, nh, nf, na in [(1e-4, 19, 101, 201), (1e-3, 13, 73, 145)]:
        rows.append(f'taps half {num(ripple)} ' + vec(half_band(nh)))
        rows.append(f'taps final {num(ripple)} ' + vec(final_stage(nf, ripple, 0.5)))
        rows.append(f'taps audio {num(ripple)} ' + vec(final_stage(na, ripple, 0.5 - 0.1 / 4)))

    # The cascades with fixed taps given to the components.
    half = half_band(23)
    final = final_stage(31, 1e-3, 0.5)
    rows.append('given half ' + vec(half))
    rows.append('given final ' + vec(final))
    x = test_signal(256)
    for name, kw in [('decim8', dict(stages=3)),
                     ('decim8env1', dict(stages=3, envelope=1)),
                     ('decim8env2', dict(stages=3, envelope=2)),
                     ('decim8env8', dict(stages=3, envelope=8)),
                     ('decim4halfband', dict(stages=3, filter_only=True)),
                     ('decim8lastfilter', dict(stages=3, filter_only=True)),
                     ('decim1env1', dict(stages=0, envelope=1))]:
        rows.append(f'cascade {name} ' + vec(decimate(x - 0.2, half, final, **kw)))
    x = test_signal(64)
    rows.append('cascade interp4 ' + vec(interpolate(x, half, final, 2)))
    rows.append('cascade interp4halfband ' + vec(interpolate(x, half, final, 3, half_band_first=True)))
    rows.append('cascade interp2 ' + vec(interpolate(x, half, final, 1)))

    with open(OUT, 'w') as f:
        f.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    main()
