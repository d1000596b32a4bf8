"""Reference table of the variable-ratio converter at constant ratios:
tests/data/dsp/multirate/variable_rate.txt.

poly: scipy.signal.resample_poly(x, up, down) of the three-tone signal x below, with our
own long low-pass (firwin, 40 zero crossings each side of the centre, Kaiser window beta
12, cutoff at the lower of the two Nyquist frequencies; resample_poly gives it the gain
up), so that its error in the pass band lies far below the converter's ripple. resample_poly is zero-phase: output k is the
band-limited input at time k·down/up. The script checks the table against the tones'
exact values at those times before writing it.
Row: poly <name> up down first <values of outputs first .. first + count - 1>

Run: /usr/bin/python3 tools/dsp/multirate/variable_rate_reference.py
"""
import os
import sys

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_rows import header, vec  # noqa: E402

OUT = os.path.join(os.path.dirname(__file__), '..', '..', '..', 'tests', 'data', 'dsp', 'multirate',
                   'variable_rate.txt')
TONES = [(1.0, 0.021, 0.0), (0.6, 0.13, 0.4), (0.3, 0.27, 1.0)]  # amplitude, cycles per input sample, phase
LENGTH = 3000
FIRST, COUNT = 600, 96


def tones(t):
    return sum(a * np.sin(2 * np.pi * f * t + p) for a, f, p in TONES)


def main():
    rows = header(__doc__)
    x = tones(np.arange(LENGTH))
    for name, up, down in [('r147_160', 147, 160), ('r3_2', 3, 2), ('r2_3', 2, 3)]:
        rate = max(up, down)
        h = signal.firwin(2 * 40 * rate + 1, 1.0 / rate, window=('kaiser', 12.0))
        y = signal.resample_poly(x, up, down, window=h)
        k = np.arange(FIRST, FIRST + COUNT)
        want = tones(k * down / up)
        err = np.max(np.abs(y[k] - want))
        assert err < 1e-5, (name, err)
        rows.append(f'poly {name} {up} {down} {FIRST} ' + vec(y[k]))
    with open(OUT, 'w') as f:
        f.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    main()
