"""The raw (unrounded) order estimates of the IIR families from their band edges, ripple and
attenuation; None for bandstop, whose edges scipy moves by a search first."""
import numpy as np
from scipy import signal
from scipy.signal._filter_design import _ellipdeg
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


def ellip_meets_its_specification(N, rp, rs):
    """scipy's elliptic prototype keeps its ripple in the pass band and its attenuation in
    the stop band (it does not for high orders with small attenuations, whose poles lie
    within about 1e-7 of the axis)."""
    z, p, k = signal.ellipap(N, rp, rs)
    ep2, es2 = 10 ** (0.1 * rp) - 1, 10 ** (0.1 * rs) - 1
    edge = 1 / np.sqrt(_ellipdeg(N, ep2 / es2))
    _, hp = signal.freqs_zpk(z, p, k, 1 - np.geomspace(1e-12, 1, 4000))
    _, hs = signal.freqs_zpk(z, p, k, edge * (1 + np.geomspace(1e-12, 10, 4000)))
    db_p, db_s = 20 * np.log10(np.abs(hp)), 20 * np.log10(np.abs(hs))
    return db_p.max() < 1e-6 and db_p.min() > -rp - 1e-6 and db_s.max() < -rs + 1e-6


def analog_prototype(fam, N, rp, rs):
    """scipy's analog prototype (z, p, k) of the family; Bessel normalised by its phase."""
    if fam == 'butter':
        return signal.buttap(N)
    if fam == 'cheby1':
        return signal.cheb1ap(N, rp)
    if fam == 'cheby2':
        return signal.cheb2ap(N, rs)
    if fam == 'ellip':
        return signal.ellipap(N, rp, rs)
    return signal.besselap(N, norm='phase')
