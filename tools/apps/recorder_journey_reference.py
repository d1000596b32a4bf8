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
"""

import os

import numpy as np

RATE = 48000
SECONDS = 20
FRAME = 2048
ENERGY_FRAMES = 100  # about 4.3 s, more than a journey records


def signal():
    i = np.arange(RATE * SECONDS, dtype=np.float64)
    return np.stack([0.5 * np.sin(2 * np.pi * 1000 * i / RATE), 0.25 * np.sin(2 * np.pi * 440 * i / RATE)])


def fixtures():
    x = signal()
    scaled = x * 32767
    codes = np.sign(scaled) * np.floor(np.abs(scaled) + 0.5)
    return {"s16": codes / 32767, "f32": x.astype(np.float32).astype(np.float64)}


def main():
    lines = ["# Made by tools/apps/recorder_journey_reference.py; do not edit."]
    for name, v in fixtures().items():
        lines.append("envelope %s %.17g %.17g" % (name, np.abs(v[0]).mean(), np.abs(v[1]).mean()))
    for name, v in fixtures().items():
        frames = v[:, : ENERGY_FRAMES * FRAME].reshape(2, ENERGY_FRAMES, FRAME)
        rms = np.sqrt(np.mean(frames * frames, axis=2))
        for k in range(ENERGY_FRAMES):
            lines.append("energy %s %d %.17g %.17g" % (name, k, rms[0, k], rms[1, k]))
    data = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "data", "apps", "tallowin")
    path = os.path.normpath(os.path.join(data, "recorder_journey.txt"))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote %d rows to %s" % (len(lines) - 1, path))


if __name__ == "__main__":
    main()
