#!/usr/bin/python3
"""Writes tests/data/numeric/vector/stats_reference.txt, the reference table of
tests/numeric/vector/test_stats.cpp and tests/numeric/vector/test_scaled_sums.cpp.

Run with Debian's interpreter: /usr/bin/python3 tools/numeric/vector/stats_reference.py

Rows: an operation and the operand names, then the count n of the numbers that follow
and the numbers (a complex value as its re, im pair); an input row counts elements. "input <name>" rows hold the
operands ("input <name> r|c n ..."); every other row holds numpy's or scipy's result.

Every operand value is exactly representable in single precision (the script checks
this), so both builds start from the very same numbers. The long operands ("rlong",
"clong") are not listed: they follow the integer rule of long_values() below, which the
test reproduces exactly.

Empty operands are not in the table: there the library gives its own empty values (sum 0,
mean 0, product 1, NaN extremes and norms), which numpy does not share.
"""
import numpy as np
import scipy.stats

OUT = "tests/data/numeric/vector/stats_reference.txt"
rows = []


def f32_exact(v):
    v = np.asarray(v)
    parts = [v.real, v.imag] if np.iscomplexobj(v) else [v]
    for p in parts:
        assert np.array_equal(p.astype(np.float32).astype(np.float64), p), "operand not single-exact"


def nums(values):
    values = np.atleast_1d(np.asarray(values))
    out = []
    if np.iscomplexobj(values):
        for z in values:
            out += [z.real, z.imag]
    else:
        out = list(values)
    return out


def emit(op, names, values):
    v = nums(values)
    rows.append(f"{op} {names} {len(v)} " + " ".join(repr(float(x)) for x in v))


def emit_input(name, values):
    f32_exact(values)
    kind = "c" if np.iscomplexobj(values) else "r"
    rows.append(f"input {name} {kind} {len(values)} " + " ".join(repr(float(x)) for x in nums(values)))


def long_values(n, salt):
    """(k*7919 + salt*104729) mod 1000 - 500, over 64: multiples of 1/64 within +-8."""
    k = np.arange(n, dtype=np.int64)
    return ((k * 7919 + salt * 104729) % 1000 - 500) / 64.0


rng = np.random.default_rng(20240611)


def single_exact_normal(n, scale):
    return np.round(rng.normal(0.0, scale, n) * 4096) / 4096


ra = single_exact_normal(11, 3.0)
ra[7] = ra.max()  # a tie of the largest value: the first one counts
rb = single_exact_normal(11, 2.0)
rc = single_exact_normal(11, 1.0)
rneg = -np.abs(single_exact_normal(6, 5.0)) - 1
rodd = np.array([3.0, 1.0, 2.0])
reven = np.array([4.0, 1.0, 3.0, 2.0])
# Values far from zero with a unit spread: the standard deviation must not cancel away.
roff = 16777000.0 + np.arange(7.0)
rsmall = np.array([1.5, -0.5, 2.0, 0.75, -1.25])
ca = single_exact_normal(8, 2.0) + 1j * single_exact_normal(8, 2.0)
cb = single_exact_normal(8, 1.5) + 1j * single_exact_normal(8, 1.5)
cc = single_exact_normal(8, 1.0) + 1j * single_exact_normal(8, 1.0)
csmall = np.array([1.5 + 0.5j, -0.5 + 1.0j, 0.25 - 1.0j, 2.0 + 0.0j])
rlong = long_values(5000, 1)
rlong2 = long_values(5000, 2)
clong = long_values(3000, 3) + 1j * long_values(3000, 4)

reals = {"ra": ra, "rb": rb, "rneg": rneg, "rodd": rodd, "reven": reven, "roff": roff, "rsmall": rsmall,
         "rlong": rlong}
complexes = {"ca": ca, "cb": cb, "csmall": csmall, "clong": clong}

for name, v in list(reals.items()) + list(complexes.items()) + [("rc", rc), ("cc", cc)]:
    if name in ("rlong", "clong"):
        f32_exact(v)
        continue
    emit_input(name, v)
f32_exact(rlong2)

# ---- one real operand ----
for name, x in reals.items():
    m = np.mean(x)
    emit("Sum", name, [np.sum(x)])
    emit("Mean", name, [m])
    emit("StdDev", name, [np.std(x, ddof=1)])
    emit("Median", name, [np.median(x)])
    emit("Max", name, [np.max(x), np.argmax(x)])
    emit("Min", name, [np.min(x), np.argmin(x)])
    emit("NormL1", name, [np.linalg.norm(x, 1)])
    emit("NormL2", name, [np.linalg.norm(x, 2)])
    emit("NormC", name, [np.linalg.norm(x, np.inf)])
    emit("RMS", name, [np.sqrt(np.mean(x * x))])
    if len(x) <= 11:
        emit("ZScore", name, scipy.stats.zscore(x, ddof=1))
        emit("Product", name, [np.prod(x)])
        emit("CumSum", name, np.cumsum(x))

# ---- two real operands ----
for a, b in [("ra", "rb"), ("rlong", "rlong2")]:
    x = ra if a == "ra" else rlong
    y = rb if b == "rb" else rlong2
    emit("DotProd", f"{a} {b}", [np.dot(x, y)])
    emit("NormDiffL1", f"{a} {b}", [np.linalg.norm(x - y, 1)])
    emit("NormDiffL2", f"{a} {b}", [np.linalg.norm(x - y, 2)])
    emit("NormDiffC", f"{a} {b}", [np.linalg.norm(x - y, np.inf)])
    emit("NormDiffL2Rel", f"{a} {b}", [np.linalg.norm(x - y, 2) / np.linalg.norm(x, 2)])

# ---- one complex operand ----
for name, z in complexes.items():
    emit("Sumc", name, [np.sum(z)])
    emit("Meanc", name, [np.mean(z)])
    emit("NormL1", name, [np.linalg.norm(z, 1)])
    emit("NormL2", name, [np.linalg.norm(z, 2)])
    emit("NormC", name, [np.linalg.norm(z, np.inf)])
    emit("RMS", name, [np.sqrt(np.mean(np.abs(z) ** 2))])
    mags = np.abs(z)
    emit("Maxc", name, [z[np.argmax(mags)], np.argmax(mags)])
    emit("Minc", name, [z[np.argmin(mags)], np.argmin(mags)])
    # Deviations of the real and of the imaginary parts about the parts of the mean.
    emit("StdDevc", name, [complex(np.std(z.real, ddof=1), np.std(z.imag, ddof=1))])
    if len(z) <= 8:
        emit("Productc", name, [np.prod(z)])
        emit("CumSum", name, np.cumsum(z))

# ---- complex dot products: Self first, Vec second ----
emit("DotProdcConj", "ca cb", [np.vdot(cb, ca)])  # conj(Vec) . Self
emit("DotProdc", "ca cb", [np.dot(ca, cb)])
emit("DotProdc", "ra cb", [np.dot(ra[:8], cb)])
emit("DotProdc", "ca rb", [np.dot(ca, rb[:8])])
# Vec: clong reversed.
emit("DotProdcConj", "clong clongrev", [np.vdot(clong[::-1].copy(), clong)])
emit("NormDiffL1", "ca cb", [np.linalg.norm(ca - cb, 1)])
emit("NormDiffL2", "ca cb", [np.linalg.norm(ca - cb, 2)])
emit("NormDiffC", "ca cb", [np.linalg.norm(ca - cb, np.inf)])

# ---- scaled sums, accumulated products, normalization ----
s_r = 2.5
s_c = -1.25 + 0.5j
emit("AddScaled", "ra rb r", ra + s_r * rb)
emit("AddScaled", "ca cb r", ca + s_r * cb)
emit("AddScaled", "ca rb r", ca + s_r * rb[:8])
emit("AddScaled", "ra cb r", ra[:8] + s_r * cb)
emit("AddScaled", "ca cb c", ca + s_c * cb)
emit("AddScaled", "ca rb c", ca + s_c * rb[:8])
emit("AddScaled", "ra cb c", ra[:8] + s_c * cb)
emit("AddScaled", "ra rb c", ra + s_c * rb)
emit("AddProduct", "rc ra rb", rc + ra * rb)
emit("AddProduct", "cc ca cb", cc + ca * cb)
n_sub, n_div = 1.5, 4.0
n_csub, n_cdiv = 0.5 - 1.0j, 2.0 + 1.5j
emit("Normalize", "ra r r", (ra - n_sub) / n_div)
emit("Normalize", "ca r r", (ca - n_sub) / n_div)
emit("Normalize", "ca c c", (ca - n_csub) / n_cdiv)
emit("Normalize", "ca c r", (ca - n_csub) / n_div)
emit("Normalize", "ra c c", (ra - n_csub) / n_cdiv)
emit("Normalize", "ra c r", (ra - n_csub) / n_div)
emit("values", "scales", [s_r, s_c.real, s_c.imag, n_sub, n_div, n_csub.real, n_csub.imag, n_cdiv.real,
                         n_cdiv.imag])

# ---- matrices: the first 12 values of ra and rb as 4 x 3 and 3 x 4 (row-major) ----
m43 = np.concatenate([ra, rb[:1]]).reshape(4, 3)
emit_input("m43", m43.ravel())
emit("StdDevCols", "m43", np.std(m43, axis=0, ddof=1))
emit("StdDevRows", "m43", np.std(m43, axis=1, ddof=1))
emit("ZScoreCols", "m43", scipy.stats.zscore(m43, axis=0, ddof=1).ravel())

# ---- beyond the range of double intermediates (double build only; not single-exact) ----
# Each row: the operands, then mpmath's exact-rounded result.
import mpmath

mpmath.mp.prec = 300
w_sd = [1.6e308, -1.2e308, 0.0]
w_sd_mean = 6e307  # the deviation of -1.2e308 lies beyond the range
w_sd_ref = mpmath.sqrt(sum((mpmath.mpf(v) - w_sd_mean) ** 2 for v in w_sd) / (len(w_sd) - 1))
emit("WideStdDevAbout", "w", w_sd + [w_sd_mean, float(w_sd_ref)])
w_da = [1e200, 1e200, 3.0, 2.5e-300]
w_db = [1e200, -1e200, 4.0, 1e300]  # products overflowing with opposite signs
w_dot = sum(mpmath.mpf(x) * y for x, y in zip(w_da, w_db))
emit("WideDotProd", "w", w_da + w_db + [float(w_dot)])
w_col = [1.7e308, 1.6e308, -1.5e308, 1.0]  # a 4 x 1 column whose sum overflows
emit("WideMeanCols", "w", w_col + [float(sum(mpmath.mpf(v) for v in w_col) / len(w_col))])

with open(OUT, "w") as f:
    f.write(f"# numpy {np.__version__}, scipy {scipy.__version__}; written by tools/numeric/vector/stats_reference.py\n")
    for r in rows:
        f.write(r + "\n")
print(f"{len(rows)} rows -> {OUT}")
