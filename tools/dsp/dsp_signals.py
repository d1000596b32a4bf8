"""The deterministic test signals of the signal-routine tables (imported, not run).

tests/dsp/routines/routines_signals.h builds the same signals from the same formulas,
so the tables need not hold their inputs."""
import numpy as np


def test_signal(n):
    """A real signal of two tones and a deterministic pseudo-noise."""
    k = np.arange(n, dtype=float)
    noise = ((np.arange(n) * 7919) % 101) / 101.0 - 0.5
    return np.sin(0.37 * k) + 0.25 * np.cos(1.3 * k + 0.2) + 0.1 * noise


def test_signal_cplx(n):
    k = np.arange(n, dtype=float)
    return test_signal(n) + 1j * (np.cos(0.11 * k) - 0.3 * np.sin(2.1 * k))


def test_taps(n):
    k = np.arange(n, dtype=float)
    return np.exp(-0.1 * k) * np.cos(0.5 * k)


def test_taps_cplx(n):
    k = np.arange(n, dtype=float)
    return test_taps(n) + 1j * np.exp(-0.2 * k) * np.sin(0.9 * k)


def interleaved(z):
    """Complex values as re, im, re, im, ..."""
    z = np.asarray(z, dtype=complex)
    return np.column_stack([z.real, z.imag]).flatten()
