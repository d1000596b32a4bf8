#!/usr/bin/python3
"""Random sweep of the signal generator's lines and sounds.
Rows (vectors as count then values):
  impulse <label> FS Length blocks P1 .. P5 | nY y
    periodic trapezoid: T = P1 + P2 + P3 + P4 s, theta = 360 n / (FS T) mod 360, rise r = 360 P3/T,
    width w = 360 P1/T, fall d = 360 P4/T: P5 theta/r, P5, P5 (1 - (theta - r - w)/d) or 0; pulses shorter
    than a sample, than a block, or longer than several blocks; y over all blocks.
  mix <label> FS Length blocks | nL lines (kind P1 .. P7 each; kind 0 sine, 1 square, 2 constant,
    3 impulse, 4 unit impulse, 100 + k operator k) | nY y
    a sound of function lines and operators in postfix order, evaluated as the generator reduces it:
    the first operator line combines the one or two lines before it. Sine |P3| sin(2 pi P1 n/FS + P2 deg),
    square P4 +- P3 by theta = P2 + 360 P1 n/FS mod 360 below 180, constant P1, unit impulse Length/2
    at the first sample of every block.
  noise <gauss|uniform> <continuous|seeded> <real|complex> FS Length blocks P1 P2 | D mean_tol var_lo var_hi rho
    centre
    noise lines over blocks: every value (both parts of complex ones) drawn from N(P1, |P2|) or
    U(min, max of P1, P2). D: the Kolmogorov-Smirnov distance allowed at a false-alarm chance of
    1e-6 (scipy.stats.kstwo); the sample mean within mean_tol of P1 (or the centre), the sample variance
    between var_lo and var_hi (chi-square and normal approximations at 1e-6; below 1000 uniform values
    only the range bounds it), and every normalised
    autocorrelation at lags 1..16 below rho (a flat spectrum: white noise). A seeded (non-continuous)
    line repeats its block, so only its first block counts.
Usage: generator_sweep.py [count per kind] [seed] [output file]
"""
import os
import sys

import numpy as np
from scipy import stats

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
from reference_rows import header, num, sweep_arguments, vec, write_rows  # noqa: E402

COUNT, rng, OUT = sweep_arguments(12, 'generator/generator_sweep.txt')
ALPHA = 1e-6


def log_uniform(lo, hi):
    return float(np.exp(rng.uniform(np.log(lo), np.log(hi))))


def length():
    return int(rng.choice([1, 2, 3, 7, 16, 31, 64, 97, int(rng.integers(1, 200))]))


def impulse(fs, n, p):
    T = p[0] + p[1] + p[2] + p[3]
    theta = np.mod(360.0 * n / fs / T, 360.0)
    r, w, d = 360 * p[2] / T, 360 * p[0] / T, 360 * p[3] / T
    with np.errstate(divide='ignore', invalid='ignore'):
        rise = p[4] * theta / r
        fall = p[4] * (1 - (theta - r - w) / d)
    return np.where(theta < r, rise, np.where(theta < r + w, p[4], np.where(theta >= r + w + d, 0.0, fall)))


def impulse_case(label):
    fs = log_uniform(1, 1e5)
    L = length()
    blocks = int(rng.integers(1, 5))
    span = L * blocks / fs  # the time generated
    # Durations: below one sample, within a block, across blocks; some parts 0.
    p = [span * log_uniform(1e-3, 3) if rng.uniform() < 0.8 else 0.0 for _ in range(4)]
    if sum(p) <= 0:
        return None
    amp = float(rng.choice([1.0, -2.5, log_uniform(1e-30, 1e30)]))
    p.append(amp)
    y = impulse(fs, np.arange(L * blocks), p)
    # Skip draws whose samples fall within rounding of a vertical edge (no rise or no fall).
    T = sum(p[:4])
    theta = np.mod(360.0 * np.arange(L * blocks) / fs / T, 360.0)
    for edge in (360 * p[2] / T, 360 * (p[2] + p[0]) / T, 360 * (p[2] + p[0] + p[3]) / T):
        if np.any((np.abs(theta - edge) < 1e-9 * 360) & (theta > 0)):
            return None
    return f'impulse {label} {num(fs)} {L} {blocks} {" ".join(num(x) for x in p)} {vec(y)}'


def sine(fs, n, p):
    return abs(p[2]) * np.sin(2 * np.pi * p[0] * n / fs + np.deg2rad(p[1]))


class Unstable(Exception):
    """A reference value within rounding of a jump (square edge, rounding boundary, a divisor near 0),
    or beyond what a float build can hold or resolve."""


def square(fs, n, p):
    theta = np.mod(p[1] + 360 * p[0] * n / fs, 360)
    if np.any(np.minimum(np.abs(theta - 180), np.minimum(theta, 360 - theta)) < 1e-6):
        raise Unstable
    return np.where(theta < 180, p[3] + p[2], p[3] - p[2])


OPS = {0: np.add, 1: np.subtract, 2: np.multiply, 3: np.divide}
UNARY = {4: np.sin, 5: np.cos, 6: np.tan, 7: np.exp, 10: np.abs, 11: np.round, 12: np.trunc}


def evaluate(lines, fs, L, blocks):
    """The generator's reduction of a postfix sound, one block after the other."""
    out = []
    for b in range(blocks):
        n = np.arange(b * L, (b + 1) * L)
        stack = []
        for kind, p in lines:
            if kind == 0:
                stack.append(sine(fs, n, p))
            elif kind == 1:
                stack.append(square(fs, n, p))
            elif kind == 2:
                stack.append(np.full(L, p[0]))
            elif kind == 3:
                stack.append(impulse(fs, n, p))
            elif kind == 4:
                v = np.zeros(L)
                v[0] = L * 0.5
                stack.append(v)
            else:
                op = kind - 100
                if op in OPS:
                    b2 = stack.pop()
                    a = stack.pop()
                    if op == 3 and np.min(np.abs(b2)) < 1e-3 * max(np.max(np.abs(b2)), 1e-300):
                        raise Unstable
                    stack.append(OPS[op](a, b2))
                elif op == 13:
                    stack.append(np.maximum(np.minimum(stack.pop(), p[0]), p[1]))
                else:
                    x = stack.pop()
                    if op == 11 and np.any(np.abs(np.abs(x - np.floor(x)) - 0.5) < 1e-6 * np.maximum(1, np.abs(x))):
                        raise Unstable
                    if op == 12 and np.any(np.abs(x - np.round(x)) < 1e-6 * np.maximum(1, np.abs(x))):
                        raise Unstable
                    # sin and cos of large arguments keep few digits in float; exp outside -80 .. 50
                    # leaves the float range (at once or after the next operation).
                    if (op in (4, 5) and np.max(np.abs(x)) > 30) or (op == 7 and not -80 < np.min(x) <= np.max(x) < 50):
                        raise Unstable
                    stack.append(UNARY[op](x))
        assert len(stack) == 1
        out.append(stack[0])
    return np.concatenate(out)


def function_line():
    kind = int(rng.choice([0, 0, 1, 2, 3, 4]))
    fs_rel = rng.choice([log_uniform(1e-6, 0.49), 0.5 - log_uniform(1e-9, 1e-2), 0.0])
    if kind == 0:
        p = [fs_rel, rng.uniform(-720, 720), rng.choice([1.0, -0.5, log_uniform(1e-3, 1e3)])]
    elif kind == 1:
        p = [fs_rel, rng.uniform(-360, 360), rng.uniform(-3, 3), rng.uniform(-3, 3)]
    elif kind == 2:
        p = [rng.uniform(-4, 4)]
    elif kind == 3:
        p = [log_uniform(1e-3, 1) for _ in range(4)] + [rng.uniform(-2, 2)]
    else:
        p = []
    return kind, [float(x) for x in p] + [0.0] * (7 - len(p))


def mix_case(label):
    fs = log_uniform(1, 1e5)
    L = length()
    blocks = int(rng.integers(1, 4))
    # A random postfix program: function lines pushed, operators applied while they can be.
    lines, depth = [], 0
    for _ in range(int(rng.integers(1, 6))):
        kind, p = function_line()
        if kind in (0, 1):
            p[0] *= fs  # frequency in Hz
        if kind == 3:
            p[:4] = [x * L / fs for x in p[:4]]  # durations around a block
        lines.append((kind, p))
        depth += 1
        while depth > 1 and rng.uniform() < 0.7 or (depth > 1 and len(lines) > 12):
            lines.append((100 + int(rng.integers(0, 4)), [0.0] * 7))
            depth -= 1
        if rng.uniform() < 0.3:
            op = int(rng.choice([4, 5, 10, 11, 12, 13, 7]))  # tan is left out: its poles amplify rounding
            lines.append((100 + op, [rng.uniform(0, 2), rng.uniform(-2, 0)] + [0.0] * 5))
    while depth > 1:
        lines.append((100 + int(rng.integers(0, 4)), [0.0] * 7))
        depth -= 1
    if len(lines) > 21:
        return None
    try:
        with np.errstate(all='ignore'):
            y = evaluate(lines, fs, L, blocks)
    except Unstable:
        return None
    if not np.all(np.isfinite(y)) or np.max(np.abs(y)) > 1e200:
        return None
    flat = []
    for kind, p in lines:
        flat += [kind] + p
    return f'mix {label} {num(fs)} {L} {blocks} {vec(flat)} {vec(y)}'


def noise_case():
    gauss = rng.uniform() < 0.5
    continuous = rng.uniform() < 0.5
    cplx = rng.uniform() < 0.3
    # Some 200,000 values: the variance is then held to about 1.6 %, the mean to 0.011 deviations.
    if continuous:
        L = int(rng.choice([1, 2, 7, 64, 1000, 4099]))
        blocks = int(np.ceil(200000 / L)) if L >= 7 else int(rng.choice([2, 5]))
    else:
        L, blocks = 200003, int(rng.choice([1, 2]))
    p1 = float(rng.choice([0.0, rng.uniform(-5, 5), log_uniform(1e-6, 1e6)]))
    scale = float(rng.choice([1.0, log_uniform(1e-6, 1e6)]))
    if gauss:
        p2 = scale * float(rng.choice([1, -1]))
    else:
        p2 = p1 + scale * float(rng.choice([1, -1]))
    # Seeded lines repeat one block: the statistics are those of one block.
    count = L * (blocks if continuous else 1) * (2 if cplx else 1)
    z = stats.norm.isf(ALPHA / 2)
    d = stats.kstwo.isf(ALPHA, count)
    if gauss:
        sigma2 = p2 * p2
        centre = p1
        var_lo = sigma2 * stats.chi2.ppf(ALPHA / 2, count - 1) / (count - 1)
        var_hi = sigma2 * stats.chi2.isf(ALPHA / 2, count - 1) / (count - 1)
    else:
        width = abs(p2 - p1)
        sigma2 = width * width / 12
        centre = (p1 + p2) / 2
        # The variance of a uniform sample variance: sigma^4 (mu4/sigma^4 - 1) / n, mu4/sigma^4 = 9/5.
        sd = sigma2 * np.sqrt(0.8 / count)
        var_lo, var_hi = sigma2 - z * sd, sigma2 + z * sd
        if count < 1000:  # the normal approximation does not hold: only the range bounds the variance
            var_lo, var_hi = 0.0, width * width / 4 * count / max(count - 1, 1)
    mean_tol = z * np.sqrt(sigma2 / count)
    rho = z / np.sqrt(count)
    kind = 'gauss' if gauss else 'uniform'
    mode = 'continuous' if continuous else 'seeded'
    part = 'complex' if cplx else 'real'
    return (f'noise {kind} {mode} {part} 1000 {L} {blocks} {num(p1)} {num(p2)} {num(d)} {num(mean_tol)} '
            f'{num(var_lo)} {num(var_hi)} {num(rho)} {num(centre)}')


def drawn(make, count):
    """count rows of make, each the first usable of up to 100 draws."""
    rows = []
    for i in range(count):
        for _ in range(100):
            r = make(i)
            if r:
                rows.append(r)
                break
    return rows


def main():
    rows = header(__doc__)
    rows += drawn(lambda i: impulse_case(f'i{i}'), COUNT)
    rows += drawn(lambda i: mix_case(f'm{i}'), 2 * COUNT)
    rows += drawn(lambda i: noise_case(), 2 * COUNT)
    write_rows(OUT, rows)


if __name__ == '__main__':
    main()
