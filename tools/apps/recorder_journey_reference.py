#!/usr/bin/python3
"""Reference values of the recorder's envelope and energy files for the recording journey
of tests/apps/tallowin/recording/.

Writes tests/data/apps/tallowin/recorder_journey.txt. Run with Debian's interpreter:
    /usr/bin/python3 tools/apps/recorder_journey_reference.py

The journey captures a 20 s stereo fixture at 48000 Hz: channel 0 is 0.5 sin(2 pi 1000 t),
channel 1 0.25 sin(2 pi 440 t), stored either as 16-bit codes (round(x 32767), halves away
from zero) or as 32-bit floats. Values are in full-scale units (a code divided by 32767);
a recording in 16-bit integers holds them times 32767.

  - envelope <fixture> <ch0> <ch1>: the mean absolute value per channel, which the
    envelope (high-pass filtered, rectified, low-pass filtered and decimated) settles to
    once its filters have: 0.5 x 2/pi and 0.25 x 2/pi for a whole number of periods.
  - energy <fixture> <k> <ch0> <ch1>: the RMS of frames 2048 k .. 2048 k + 2047.
  - rawframe <fixture> <start> <peak line> <peak> <sum>: the raw spectrogram's spectrum of
    channel 0's 1024 samples from <start>: the frame times the periodic Hanning window
    (0.5 - 0.5 cos(2 pi n / 1024)) scaled by 2 / (1024 mean(window)), zero padded to 2048,
    the magnitudes of lines 0 .. 1023 of its transform (numpy.fft.rfft): the line of the
    largest, the largest and the sum of all.
"""

import math
import os

import numpy as np

RATE = 48000
SECONDS = 20
FRAME = 2048
ENERGY_FRAMES = 100  # about 4.3 s, more than a journey records


def sines(amplitude, frequency):
    # The C library's sine, as the test's fixture uses: numpy's vectorised sine may differ
    # by an ulp, which moves a sample lying on a rounding edge to the next 16-bit code.
    return np.array([amplitude * math.sin(2 * math.pi * frequency * i / RATE) for i in range(RATE * SECONDS)])


def signal():
    return np.stack([sines(0.5, 1000), sines(0.25, 440)])


def fixtures():
    x = signal()
    scaled = x * 32767
    codes = np.sign(scaled) * np.floor(np.abs(scaled) + 0.5)
    return {"s16": codes / 32767, "f32": x.astype(np.float32).astype(np.float64)}


def main():
    fixture = fixtures()
    lines = ["# Made by tools/apps/recorder_journey_reference.py; do not edit."]
    for name, v in fixture.items():
        lines.append("envelope %s %.17g %.17g" % (name, np.abs(v[0]).mean(), np.abs(v[1]).mean()))
    for name, v in fixture.items():
        frames = v[:, : ENERGY_FRAMES * FRAME].reshape(2, ENERGY_FRAMES, FRAME)
        rms = np.sqrt(np.mean(frames * frames, axis=2))
        for k in range(ENERGY_FRAMES):
            lines.append("energy %s %d %.17g %.17g" % (name, k, rms[0, k], rms[1, k]))
    window = 0.5 - 0.5 * np.cos(2 * np.pi * np.arange(1024) / 1024)
    window *= 2 / (1024 * window.mean())
    for start in (0, 720, 4320):
        frame = fixture["s16"][0, start : start + 1024] * window
        spectrum = np.abs(np.fft.rfft(frame, 2048))[:1024]
        lines.append("rawframe s16 %d %d %.17g %.17g" % (start, spectrum.argmax(), spectrum.max(), spectrum.sum()))
    data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data", "apps", "tallowin")
    path = os.path.normpath(os.path.join(data, "recorder_journey.txt"))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote %d rows to %s" % (len(lines) - 1, path))


if __name__ == "__main__":
    main()
