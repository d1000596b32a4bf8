#!/usr/bin/python3
# Reference values for the time-signal analyser editor's statistics (the "Info" page):
# mean, sample standard deviation, extremes, peak about the mean, RMS, crest factor and the
# bias-corrected skewness and excess kurtosis, from numpy and scipy. Prints the table that
# tests/visual/editors/test_time_ana_form.cpp holds.
import numpy as np
from scipy import stats

data = np.array([1.0, 4.0, 2.0, 8.0, 5.0, 7.0, -3.0, 0.5])
mean = data.mean()
std = data.std(ddof=1)
mn, mx = data.min(), data.max()
peak = max(abs(mean - mn), abs(mx - mean))
rms = np.sqrt(np.mean(data ** 2))
values = {
    "RMS": rms,
    "Peak": peak,
    "CREST": peak / std,
    "StdDev": std,
    "Mean": mean,
    "Kurtosis": stats.kurtosis(data, bias=False),
    "Skewness": stats.skew(data, bias=False),
    "Min": mn,
    "Max": mx,
}
for name, v in values.items():
    print(f'    {{"{name}", {v!r}}},')
