"""The raw (unrounded) order estimates of the IIR families from their band edges, ripple and
attenuation; None for bandstop, whose edges scipy moves by a search first."""
import numpy as np
from scipy.special import ellipk


def raw_order(fam, bt, edges, rp, rs, analog):
    e = np.array(edges, float)
    if not analog:
        e = np.tan(np.pi * e / 2)
    if bt == 'lowpass':
        wa = e[1] / e[0]
    elif bt == 'highpass':
        wa = e[1] / e[0]
    elif bt == 'bandpass':
        s1, p1, p2, s2 = e
        wa = min(abs((s1 ** 2 - p1 * p2) / (s1 * (p1 - p2))), abs((s2 ** 2 - p1 * p2) / (s2 * (p1 - p2))))
    else:
        return None
    gs, gp = 10 ** (0.1 * rs) - 1, 10 ** (0.1 * rp) - 1
    if fam == 'butter':
        return np.log10(gs / gp) / (2 * np.log10(wa))
    if fam in ('cheby1', 'cheby2'):
        return np.arccosh(np.sqrt(gs / gp)) / np.arccosh(wa)
    from scipy.special import ellipk
    k, k1 = 1 / wa, np.sqrt(gp / gs)
    return ellipk(k ** 2) * ellipk(1 - k1 ** 2) / (ellipk(1 - k ** 2) * ellipk(k1 ** 2))
