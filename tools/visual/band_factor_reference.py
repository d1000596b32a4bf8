#!/usr/bin/python3
# Reference values for the filter design editor's band edits: the linear factor of a stop
# band's attenuation (10^(-dB/20)) and of a pass band's ripple ((1 - 10^(-dB/20)) / 2), and
# the pass-band factor of the 6 dB ripple limit. Prints the rows that
# tests/visual/editors/test_fir_design_form.cpp holds.
import numpy as np

rows = [("stop", 60.0), ("stop", 2.0), ("stop", 300.0), ("pass", 0.1), ("pass", 6.0), ("pass", 1e-10)]
for kind, db in rows:
    r = 10.0 ** (-db / 20.0)
    factor = r if kind == "stop" else (1.0 - r) / 2.0
    print(f'    {{{str(kind == "stop").lower()}, {db!r}, {factor!r}}},')
