"""The first-order state-space bilinear transform with FS = 3, the roundings of the sample type
emulated step by step: a' := (t/2)·a stored in the sample type, T1 := 1 + a', T2 := 1 - a', then
A := T2 \\ T1 solved in double and stored. Prints rows a, A(float32), A(float64) for values whose
float32 result differs from forming 1 ± (t/2)·a in double and rounding once, and whose result does
not depend on whether t/2 is first rounded to the sample type nor on whether the solve divides or
multiplies by the reciprocal."""
import numpy as np

FS = 3.0
t = 1.0 / FS
h = t / 2


def steps(a, typ, half, reciprocal):
    a1 = typ(half * float(a))
    t1, t2 = typ(1 + float(a1)), typ(1 - float(a1))
    x = float(t1) * (1 / float(t2)) if reciprocal else float(t1) / float(t2)
    return typ(x)


def once(a, typ):
    t1, t2 = typ(1 + h * float(a)), typ(1 - h * float(a))
    return typ(float(t1) / float(t2))


rows = []
for k in range(1, 400):
    a = np.float32(-k / 16)
    for typ in (np.float32, np.float64):
        variants = {steps(a, typ, hh, rc) for hh in (h, float(typ(h))) for rc in (False, True)}
        if len(variants) != 1:
            break
    else:
        new32, new64 = steps(a, np.float32, h, False), steps(a, np.float64, h, False)
        if new32 != once(a, np.float32):
            rows.append((float(a), new32, new64))
for a, f, d in rows[:6]:
    print(f"{{{a!r}, {float(f).hex()}, {float(d).hex()}}},")
