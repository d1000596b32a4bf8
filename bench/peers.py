"""The peers some benchmarks are compared with, timed in the same run as the benchmarks:
scipy and numpy (Debian's packages, which setup.sh installs) doing the same operation on
data of the same size and precision. Each figure is the median of several timeit
repeats, in nanoseconds per call.

bench/summary.py imports it; run alone it prints the figures:
    python3 bench/peers.py [d|s]
"""
import statistics
import sys
import timeit

import numpy as np
from scipy import signal, special

REPEATS = 5


def median_ns(call, min_seconds=0.02):
    """The median time of call over REPEATS repeats, each of enough calls to take min_seconds."""
    number = 1
    while timeit.timeit(call, number=number) < min_seconds and number < 1 << 20:
        number *= 4
    call()  # warm: first touch of the buffers, the library's own set-up
    times = timeit.repeat(call, number=number, repeat=REPEATS)
    return statistics.median(times) / number * 1e9, (max(times) - min(times)) / statistics.median(times)


def lfilter_block(taps, dtype):
    """scipy.signal.lfilter over one 4096-sample block, the state carried from block to block
    (as bench_signal_filter's stage runs)."""
    rng = np.random.default_rng(1)
    x = rng.uniform(-1, 1, 4096).astype(dtype)
    h = rng.uniform(-1, 1, taps).astype(dtype)
    state = {"zi": np.zeros(taps - 1, dtype=dtype)}

    def call():
        _, state["zi"] = signal.lfilter(h, 1, x, zi=state["zi"])
    return call


def resample_block(up, down, dtype, n=65536):
    """scipy.signal.resample_poly(x, up, down) over one block of n samples of noise (as
    bench_multirate's rate changes run)."""
    x = np.random.default_rng(1).uniform(-1, 1, n).astype(dtype)
    return lambda: signal.resample_poly(x, up, down)


def damped_sine(dtype):
    """numpy's sin(x)*exp(-x/10)+sqrt(abs(x)) over the 10^6 values of bench_expression_builtins
    (a ramp from 0 to 100)."""
    x = np.linspace(0, 100, 1000000).astype(dtype)
    return lambda: np.sin(x) * np.exp(-x / 10) + np.sqrt(np.abs(x))


def points(lo, hi, n=1000):
    """The points of bench_distributions: n midpoints of [lo, hi]."""
    i = np.arange(n)
    return lo + (hi - lo) * (i + 0.5) / n


def distributions(dtype):
    """scipy.special on the 1000 points of bench_distributions, and ndtr into a preallocated
    result over the 10^6 values of bench_distributions_vector."""
    x, p = points(-6, 6).astype(dtype), points(0, 1).astype(dtype)
    z = np.random.default_rng(1).normal(0.0, 2.0, 1000000).astype(dtype)
    out = np.empty_like(z)
    return {
        "ndtr_1000": lambda: special.ndtr(x),
        "ndtri_1000": lambda: special.ndtri(p),
        "gammaincinv_1000": lambda: 1.5 * special.gammaincinv(2.5, p),
        "betaincinv_1000": lambda: special.betaincinv(2.0, 5.0, p),
        "ndtr_1e6": lambda: special.ndtr(z, out=out),
    }


def designs():
    """scipy.signal.iirfilter(..., output='zpk') for the designs of bench_dsp_filter_design."""
    return {
        "iirfilter_ellip8_bandpass": lambda: signal.iirfilter(8, [0.2, 0.4], rp=1, rs=60, btype="bandpass",
                                                              ftype="ellip", output="zpk"),
        "iirfilter_butter20_lowpass": lambda: signal.iirfilter(20, 0.3, btype="lowpass", ftype="butter",
                                                               output="zpk"),
    }


def measure(precision):
    """Every peer at the precision ('d' or 's'): name -> (ns per call, spread of the repeats)."""
    dtype = np.float64 if precision == "d" else np.float32
    calls = {
        "lfilter_64": lfilter_block(64, dtype),
        "lfilter_512": lfilter_block(512, dtype),
        "resample_poly_1_64": resample_block(1, 64, dtype),
        "resample_poly_147_160": resample_block(147, 160, dtype),
        "resample_poly_147_160_1e7": resample_block(147, 160, dtype, 10000000),
        "damped_sine_1e6": damped_sine(dtype),
        **distributions(dtype),
        **designs(),
    }
    return {name: median_ns(call) for name, call in calls.items()}


if __name__ == "__main__":
    for name, (ns, spread) in measure(sys.argv[1] if len(sys.argv) > 1 else "d").items():
        print(f"{name:30s} {ns:14.1f} ns  (spread {spread:.0%})")
