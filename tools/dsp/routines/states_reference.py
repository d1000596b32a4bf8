"""Reference table of the filter states: tests/data/dsp/routines/dsp_states.txt.

FIR filtering against scipy.signal.lfilter and upfirdn, biquad sections against sosfilt,
the delay-compensated FIR against lfilter of the signal followed by len(h) zeros, and the
running median against numpy's median of the zero-prefixed input. The inputs are the
formulas of dsp_signals.py.

Run: /usr/bin/python3 tools/dsp/routines/states_reference.py
"""
import os
import sys

import numpy as np
from scipy import signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from dsp_signals import interleaved, test_signal, test_signal_cplx, test_taps, test_taps_cplx  # noqa: E402
from reference_common import table_row  # noqa: E402

N = 300
TAPS = 17
SOS = np.array([[0.2, 0.4, 0.2, 1.0, -0.5, 0.3], [1.0, -1.2, 0.8, 2.0, -0.9, 0.25]])


def main():
    lines = ["# kind | output values (complex: re, im pairs)"]
    x, xc = test_signal(N), test_signal_cplx(N)
    h, hc = test_taps(TAPS), test_taps_cplx(TAPS)
    table_row(lines, ["fir_real"], signal.lfilter(h, 1, x))
    table_row(lines, ["fir_cplx_data"], interleaved(signal.lfilter(h, 1, xc)))
    table_row(lines, ["fir_cplx_taps"], interleaved(signal.lfilter(hc, 1, x)))
    table_row(lines, ["fir_cplx_both"], interleaved(signal.lfilter(hc, 1, xc)))
    table_row(lines, ["fir_up2_down3"], signal.upfirdn(h, x, 2, 3)[:200])
    table_row(lines, ["iir_sos"], signal.sosfilt(SOS / SOS[:, 3:4], x))
    table_row(lines, ["iir_sos_cplx"], interleaved(signal.sosfilt(SOS / SOS[:, 3:4], xc)))
    padded = np.concatenate([x, np.zeros(TAPS)])
    table_row(lines, ["fir_delay_compensated"], signal.lfilter(h, 1, padded)[TAPS // 2: TAPS // 2 + N])
    prefixed = np.concatenate([np.zeros(4), x])
    table_row(lines, ["median5"], [np.median(prefixed[i:i + 5]) for i in range(N)])
    out = os.path.join(os.path.dirname(__file__), "..", "..", "..", "tests", "data", "dsp", "routines", "dsp_states.txt")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
