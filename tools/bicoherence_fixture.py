#!/usr/bin/python3
"""Reference bicoherence for the recorder's bicoherence display tests.

The fixture: 48 frames of 256 samples, each the sum of cosines at lines f1 = 20 and
f2 = 12, their sum line f1 + f2 with the summed random phases (quadratic phase coupling),
a tone at line 41 of its own random phase and a little uniform noise; the random numbers
come from the same 64-bit linear congruential generator as the test. Rectangular window,
every frame weighted alike. Prints, per line pair (f1, f2), the bicoherence
|sum X(f1) X(f2) conj X(f1 + f2)|^2 / (n sum |X(f1) X(f2) X(f1 + f2)|^2) of the n frames
and the pair where it peaks over f1, f2 >= 1 with f1 + f2 below half the frame.
"""
import numpy as np

N, FRAMES = 256, 48
F1, F2, F4 = 20, 12, 41
MASK = (1 << 64) - 1


class Uniform:
    def __init__(self):
        self.state = 0x2545F4914F6CDD1D

    def next(self):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) & MASK
        return (self.state >> 11) / 9007199254740992.0


def frames():
    u = Uniform()
    w = 2 * np.pi / N
    k = np.arange(N)
    for _ in range(FRAMES):
        p1, p2, p4 = (2 * np.pi * u.next() for _ in range(3))
        noise = np.array([0.05 * (u.next() - 0.5) for _ in range(N)])
        yield (np.cos(w * F1 * k + p1) + np.cos(w * F2 * k + p2) + np.cos(w * (F1 + F2) * k + p1 + p2) +
               np.cos(w * F4 * k + p4) + noise)


def main():
    X = np.array([np.fft.fft(x) for x in frames()])
    half = N // 2
    a, b = np.meshgrid(np.arange(half), np.arange(half), indexing="ij")
    ok = (a + b) < half
    s = a + b
    s[~ok] = 0
    prod = X[:, a] * X[:, b] * np.conj(X[:, s])
    bic = np.abs(prod.sum(axis=0)) ** 2 / (FRAMES * (np.abs(prod) ** 2).sum(axis=0))
    bic[~ok] = 0
    bic[0, :] = bic[:, 0] = 0
    peak = np.unravel_index(np.argmax(bic), bic.shape)
    print("peak f1 f2:", int(peak[0]), int(peak[1]), "value %.6f" % bic[peak])
    for f1, f2 in ((F1, F2), (F2, F1), (F4, F2)):
        print("f1 %d f2 %d: %.6f" % (f1, f2, bic[f1, f2]))


if __name__ == "__main__":
    main()
