#!/usr/bin/python3
"""Golden bytes of a mark stream of three marks (tests/dsp/pipeline/test_signal.cpp).

Record 0: three zero doubles and the count as a double; then Freq, Amplt, Phase, Time
of each mark, little-endian."""
import struct

marks = [(100.0, 1.0, 0.5, 0.01), (200.0, 0.5, -1.0, 0.02), (300.0, 0.25, 2.0, 0.03)]
data = struct.pack('<4d', 0.0, 0.0, 0.0, float(len(marks)))
for m in marks:
    data += struct.pack('<4d', *m)
assert len(data) == 128
for i in range(0, len(data), 16):
    print('    ' + ' '.join('0x%02x,' % b for b in data[i:i + 16]))
