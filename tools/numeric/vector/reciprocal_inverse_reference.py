#!/usr/bin/python3
"""Reference table for the inverse reciprocal members of real data next to |x| = 1.

Writes tests/data/numeric/vector/reciprocal_inverse_reference.inc (run from the repository
root with /usr/bin/python3) and prints the figures behind the forms the code takes.

ArcSec, ArcCsc, ArcCoth, ArcSech and ArcCsch of real data are the inverse function of the
reciprocal 1/x rounded to the sample type. The script follows that composition with
mpmath, the reciprocal rounded to double or single and the inverse function correctly
rounded (the best the composition can do), and measures its error against mpmath's
value of the function of the exact x: next to |x| = 1 the rounded reciprocal costs
arcsec, arccsc, arcoth and arsech most of their digits. Where the inverse function's
condition at 1/x is above about 2 (1 < |x| < 1.25 for arcsec and arcoth, 1 < |x| < 1.09
for arccsc, 0.75 < x < 1 for arsech) the code also forms them from x and takes that value
wherever the composition lies more than 4 units in the last place from it; beyond these
bands, and for arcsch everywhere, the composition is within about a unit in the last place. Also printed: the condition at each band's
edge. The rows hold mpmath's values of the functions at arguments next to 1, in
both builds' sample types, and at subnormal arguments, where 1/x overflows.
"""
import math
import os
import random
import struct

import mpmath as mp

mp.mp.dps = 50
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "..", "tests", "data", "numeric", "vector",
                   "reciprocal_inverse_reference.inc")
random.seed(20261219)


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


FUNCS = {
    "ArcSec": mp.asec, "ArcCsc": mp.acsc, "ArcCoth": mp.acoth, "ArcSech": mp.asech, "ArcCsch": mp.acsch,
}
INNER = {"ArcSec": mp.acos, "ArcCsc": mp.asin, "ArcCoth": mp.atanh, "ArcSech": mp.acosh, "ArcCsch": mp.asinh}


def ulp(v, single):
    v = abs(v)
    if single:
        e = math.frexp(v)[1]
        return 2.0 ** max(e - 24, -149)
    return math.ulp(v)


def composition_error(name, x, single):
    """Error, in units of the last place, of the inverse function of the rounded 1/x."""
    r = 1 / x
    r = f32(r) if single else r
    got = INNER[name](mp.mpf(r))
    got = f32(float(got)) if single else float(got)
    want = float(FUNCS[name](mp.mpf(x)))
    if math.isinf(got) or math.isinf(want):
        return 0.0 if got == want else math.inf
    return abs(got - want) / ulp(want, single)


BANDS = {"ArcSec": (1.0, 1.25), "ArcCsc": (1.0, 1.09), "ArcCoth": (1.0, 1.25), "ArcSech": (0.75, 1.0),
         "ArcCsch": (1.0, 2.0)}
CONDITION = {  # t·f'(t)/f(t) of the inverse function f at t = 1/x
    "ArcSec": lambda t: t / (mp.sqrt(1 - t * t) * mp.acos(t)),
    "ArcCsc": lambda t: t / (mp.sqrt(1 - t * t) * mp.asin(t)),
    "ArcCoth": lambda t: t / ((1 - t * t) * mp.atanh(t)),
    "ArcSech": lambda t: t / (mp.sqrt(t * t - 1) * mp.acosh(t)),
}


def band(name):
    return BANDS[name]


def figures():
    for single in (False, True):
        for name in FUNCS:
            lo, hi = band(name)
            inside, outside = 0.0, 0.0
            for _ in range(3000):
                # next to 1 in the band (log-spaced distance), and anywhere beyond it
                d = 10 ** random.uniform(-7 if single else -15, math.log10(hi - lo))
                x = (1 - d if name == "ArcSech" else 1 + d)
                x = f32(x) if single else x
                if lo < abs(x) < hi:
                    inside = max(inside, composition_error(name, random.choice((1, -1)) * x
                                                           if name != "ArcSech" else x, single))
                y = 10 ** random.uniform(-30 if single else -300, math.log10(lo)) if name == "ArcSech" \
                    else 10 ** random.uniform(math.log10(hi), 30 if single else 300)
                y = f32(y) if single else y
                if name == "ArcCsch":
                    y = 10 ** random.uniform(-30 if single else -300, 30 if single else 300)
                    y = f32(y) if single else y
                outside = max(outside, composition_error(name, y, single))
            where = "x <= %g" % lo if name == "ArcSech" else ("everywhere" if name == "ArcCsch" else "|x| >= %g" % hi)
            if name in CONDITION:
                edge = lo if name == "ArcSech" else hi
                print("%s condition at the band's edge x = %g: %.3f" % (name, edge, CONDITION[name](1 / mp.mpf(edge))))
            print("%s %-7s 1/x rounded, then the inverse: up to %.3g units in the last place next to 1 (band %s),"
                  " up to %.2f %s" % ("single" if single else "double", name, inside, band(name), outside, where))


def rows():
    out = []
    for name in FUNCS:
        if name == "ArcCsch":
            continue
        for k in (3, 8, 12, 17, 22, 30, 40, 50):
            x = 1 - 2.0 ** -k if name == "ArcSech" else 1 + 2.0 ** -k
            for s in ((1,) if name == "ArcSech" else (1, -1)):
                v = s * x
                out.append((name, v, float(FUNCS[name](mp.mpf(v))), "" if k <= 22 else "@d"))
    # Subnormal arguments: 1/x overflows, the functions are finite.
    for name in ("ArcSech", "ArcCsch"):
        for v, tag in ((1e-310, "@d"), (-3e-320, "@d"), (4.9e-324, "@d"), (f32(1e-40), ""), (f32(1.5e-45), "")):
            if name == "ArcSech" and v < 0:
                continue
            out.append((name, v, float(FUNCS[name](mp.mpf(v))), tag))
    return out


def main():
    figures()
    with open(OUT, "w") as f:
        f.write("// Generated by tools/numeric/vector/reciprocal_inverse_reference.py (mpmath). Do not edit.\n")
        f.write("// {function, x, value, true when only the double build holds x}\n\n")
        f.write("const ReciprocalInverseCase ReciprocalInverseReference[] = {\n")
        for name, x, v, tag in rows():
            f.write("    {\"%s\", %r, %r, %s},\n" % (name, x, v, "true" if tag else "false"))
        f.write("};\n")


if __name__ == "__main__":
    main()
