#!/usr/bin/python3
"""Times scipy.signal.iirfilter(output='zpk') for the designs of bench/bench_filter_design.cpp."""
import timeit
from scipy import signal

cases = {
    'ellip order 8 bandpass': lambda: signal.iirfilter(8, [0.2, 0.4], rp=1, rs=60, btype='bandpass', ftype='ellip',
                                                       output='zpk'),
    'butter order 20 lowpass': lambda: signal.iirfilter(20, 0.3, btype='lowpass', ftype='butter', output='zpk'),
}
for name, f in cases.items():
    n, t = timeit.Timer(f).autorange()
    print(f'{name}: {t / n * 1e6:.1f} us per design')
