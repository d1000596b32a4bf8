/*
 * Does element-by-element arithmetic on arrays of doubles, floats and complex samples: array with
 * array, array with a single value, and reciprocals with a floor. Most functions only choose a
 * small lambda and hand it to a loop template, whose Status they return; those that loop or
 * recount the length themselves check pointers and length first. Mind the operand order: Sub gives
 * b − a and Div gives b / a, while SubCRev and DivCRev put the value first, as value − src and
 * value / src. Nothing is kept between calls.
 */
#include "numeric/kernels/arith.h"

#include <cmath>

#include "numeric/kernels/detail/element_loops.h"

namespace kernels {
namespace {

using R = TSample;
using loops::Map;
using loops::Map2;

// Complex addition and subtraction work part by part: 2·len reals.
template <class F>
Status PartWise(const TCplx* a, const TCplx* b, TCplx* dst, int len, F f) {
    // Checked here, before the arrays are reinterpreted as reals and the length is doubled. A null
    // pointer is reported ahead of a negative length.
    if (AnyNull(a, b, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    return Map2(Reals(a), Reals(b), Reals(dst), 2 * len, f);
}

// The parameters are auto so that the same four lambdas serve the double, float and part-wise
// complex loops.
constexpr auto Plus = [](auto x, auto y) { return x + y; };
constexpr auto Minus = [](auto x, auto y) { return x - y; };
constexpr auto Times = [](auto x, auto y) { return x * y; };
// The dividend is the first argument, which is why Div passes b before a. A zero divisor follows
// floating-point rules and gives an infinity or a NaN, not an error status.
constexpr auto Over = [](auto x, auto y) { return x / y; };

// A lambda, not a function: passed as a function pointer it would not be inlined into
// the loop, which then would not vectorise.
constexpr auto CTimes = [](R ar, R ai, R br, R bi, R& re, R& im) {
    // The inputs arrive by value, so writing re cannot disturb the line after it. (1 + 2i)·(3 +
    // 4i) gives 3 − 8 = −5 and 4 + 6 = 10.
    re = ar * br - ai * bi;
    im = ar * bi + ai * br;
};

}  // namespace

// ---- Vector with vector -----------------------------------------------------------

Status Add(const double* a, const double* b, double* dst, int len) { return Map2(a, b, dst, len, Plus); }
Status Add(const float* a, const float* b, float* dst, int len) { return Map2(a, b, dst, len, Plus); }
Status Add(const TCplx* a, const TCplx* b, TCplx* dst, int len) { return PartWise(a, b, dst, len, Plus); }
// A real addend touches only the real part; the imaginary part is copied through.
Status Add(const TCplx* a, const R* b, TCplx* dst, int len) {
    return loops::ComplexRealMap2(a, b, dst, len, [](R ar, R ai, R x, R& re, R& im) {
        re = ar + x;
        im = ai;
    });
}

// The second array is the minuend: a = 1 and b = 5 give 4. The arguments are exchanged in the call
// because Minus subtracts its second argument from its first.
Status Sub(const double* a, const double* b, double* dst, int len) {
    return Map2(b, a, dst, len, Minus);
}
Status Sub(const float* a, const float* b, float* dst, int len) { return Map2(b, a, dst, len, Minus); }
Status Sub(const TCplx* a, const TCplx* b, TCplx* dst, int len) { return PartWise(b, a, dst, len, Minus); }
// Here b is the complex operand, and the mixed loop takes the complex array first. The result is
// still b − a, so the imaginary part keeps its sign.
Status Sub(const R* a, const TCplx* b, TCplx* dst, int len) {
    return loops::ComplexRealMap2(b, a, dst, len, [](R br, R bi, R x, R& re, R& im) {
        re = br - x;
        im = bi;
    });
}
// Now the complex array is the one subtracted, so its imaginary part changes sign: a = 2 + 3i and
// b = 10 give 8 − 3i.
Status Sub(const TCplx* a, const R* b, TCplx* dst, int len) {
    return loops::ComplexRealMap2(a, b, dst, len, [](R ar, R ai, R x, R& re, R& im) {
        re = x - ar;
        im = -ai;
    });
}

Status Mul(const double* a, const double* b, double* dst, int len) { return Map2(a, b, dst, len, Times); }
Status Mul(const float* a, const float* b, float* dst, int len) { return Map2(a, b, dst, len, Times); }
// Unlike addition, a complex product mixes the parts, so it cannot run as a loop over 2·len reals.
Status Mul(const TCplx* a, const TCplx* b, TCplx* dst, int len) { return loops::ComplexMap2(a, b, dst, len, CTimes); }
// Scales both parts directly. Treating x as x + 0i would add products with 0, which turn into NaN
// where a part is infinite.
Status Mul(const TCplx* a, const R* b, TCplx* dst, int len) {
    return loops::ComplexRealMap2(a, b, dst, len, [](R ar, R ai, R x, R& re, R& im) {
        re = ar * x;
        im = ai * x;
    });
}

// The second array is divided by the first: a = 2 and b = 6 give 3.
Status Div(const double* a, const double* b, double* dst, int len) { return Map2(b, a, dst, len, Over); }
Status Div(const float* a, const float* b, float* dst, int len) { return Map2(b, a, dst, len, Over); }
Status Div(const TCplx* a, const TCplx* b, TCplx* dst, int len) {
    // The loop receives b first, so nr and ni are the numerator and dr and di the denominator.
    return loops::ComplexMap2(b, a, dst, len, [](R nr, R ni, R dr, R di, R& re, R& im) {
        detail::CplxDivide(nr, ni, dr, di, re, im);
    });
}
// A real divisor divides each part by itself and needs no complex division.
Status Div(const R* a, const TCplx* b, TCplx* dst, int len) {
    return loops::ComplexRealMap2(b, a, dst, len, [](R br, R bi, R x, R& re, R& im) {
        re = br / x;
        im = bi / x;
    });
}
// With a complex divisor the real numerator enters as x + 0i, since the quotient generally has an
// imaginary part.
Status Div(const TCplx* a, const R* b, TCplx* dst, int len) {
    return loops::ComplexRealMap2(a, b, dst, len, [](R ar, R ai, R x, R& re, R& im) {
        detail::CplxDivide(x, R(0), ar, ai, re, im);
    });
}

// ---- Vector with value -------------------------------------------------------------

Status AddC(const double* src, double value, double* dst, int len) {
    return Map(src, dst, len, [value](double x) { return x + value; });
}
Status AddC(const float* src, float value, float* dst, int len) {
    return Map(src, dst, len, [value](float x) { return x + value; });
}
Status AddC(const TCplx* src, TCplx value, TCplx* dst, int len) {
    const R vr = value.Re, vi = value.Im;
    return loops::ComplexMap(src, dst, len, [vr, vi](R sr, R si, R& re, R& im) {
        re = sr + vr;
        im = si + vi;
    });
}
Status AddC(const TCplx* src, R value, TCplx* dst, int len) {
    return loops::ComplexMap(src, dst, len, [value](R sr, R si, R& re, R& im) {
        re = sr + value;
        im = si;
    });
}
// The real source has no imaginary part, so each result takes that of the value. dst receives len
// complex elements, twice as many reals as src holds.
Status AddC(const R* src, TCplx value, TCplx* dst, int len) {
    const R vr = value.Re, vi = value.Im;
    return loops::RealToComplexMap(src, dst, len, [vr, vi](R s, R& re, R& im) {
        re = s + vr;
        im = vi;
    });
}

// The value is the minuend: value 10 and element 3 give 7. To subtract a constant from the
// elements, add its negative with AddC.
Status SubCRev(const double* src, double value, double* dst, int len) {
    return Map(src, dst, len, [value](double x) { return value - x; });
}
Status SubCRev(const float* src, float value, float* dst, int len) {
    return Map(src, dst, len, [value](float x) { return value - x; });
}
Status SubCRev(const TCplx* src, TCplx value, TCplx* dst, int len) {
    const R vr = value.Re, vi = value.Im;
    return loops::ComplexMap(src, dst, len, [vr, vi](R sr, R si, R& re, R& im) {
        re = vr - sr;
        im = vi - si;
    });
}
Status SubCRev(const TCplx* src, R value, TCplx* dst, int len) {
    return loops::ComplexMap(src, dst, len, [value](R sr, R si, R& re, R& im) {
        re = value - sr;
        // Negation turns an imaginary part of +0 into −0, where computing 0 − 0 would leave +0.
        im = -si;
    });
}
Status SubCRev(const R* src, TCplx value, TCplx* dst, int len) {
    const R vr = value.Re, vi = value.Im;
    return loops::RealToComplexMap(src, dst, len, [vr, vi](R s, R& re, R& im) {
        re = vr - s;
        im = vi;
    });
}

Status MulC(const double* src, double value, double* dst, int len) {
    return Map(src, dst, len, [value](double x) { return x * value; });
}
Status MulC(const float* src, float value, float* dst, int len) {
    return Map(src, dst, len, [value](float x) { return x * value; });
}
Status MulC(const TCplx* src, TCplx value, TCplx* dst, int len) {
    const R vr = value.Re, vi = value.Im;
    return loops::ComplexMap(src, dst, len, [vr, vi](R sr, R si, R& re, R& im) { CTimes(sr, si, vr, vi, re, im); });
}
// Multiplying by a real scales both parts alike, so the array runs through the real MulC as 2·len
// numbers: 3 complex elements become 6 reals. The checks come first because the array is
// reinterpreted and its length doubled.
Status MulC(const TCplx* src, R value, TCplx* dst, int len) {
    if (AnyNull(src, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    return MulC(Reals(src), value, Reals(dst), 2 * len);
}
Status MulC(const R* src, TCplx value, TCplx* dst, int len) {
    const R vr = value.Re, vi = value.Im;
    return loops::RealToComplexMap(src, dst, len, [vr, vi](R s, R& re, R& im) {
        re = s * vr;
        im = s * vi;
    });
}

// The value is the dividend: value 1 gives plain reciprocals, and an element of 0 then gives an
// infinity.
Status DivCRev(const double* src, double value, double* dst, int len) {
    return Map(src, dst, len, [value](double x) { return value / x; });
}
Status DivCRev(const float* src, float value, float* dst, int len) {
    return Map(src, dst, len, [value](float x) { return value / x; });
}
Status DivCRev(const TCplx* src, TCplx value, TCplx* dst, int len) {
    const R vr = value.Re, vi = value.Im;
    return loops::ComplexMap(src, dst, len, [vr, vi](R sr, R si, R& re, R& im) {
        detail::CplxDivide(vr, vi, sr, si, re, im);
    });
}
// The elements are the divisors and are complex, so even a real value needs the full division,
// entered as value + 0i.
Status DivCRev(const TCplx* src, R value, TCplx* dst, int len) {
    return loops::ComplexMap(src, dst, len, [value](R sr, R si, R& re, R& im) {
        detail::CplxDivide(value, R(0), sr, si, re, im);
    });
}
Status DivCRev(const R* src, TCplx value, TCplx* dst, int len) {
    const R vr = value.Re, vi = value.Im;
    return loops::RealToComplexMap(src, dst, len, [vr, vi](R s, R& re, R& im) {
        re = vr / s;
        im = vi / s;
    });
}

// ---- Reciprocals with a floor on the magnitude --------------------------------------

namespace {

template <class T>
Status RealThresholdInv(const T* src, T* dst, int len, T level) {
    // Written as a negated comparison so that a NaN level, like zero or a negative one, switches
    // the floor off and leaves plain reciprocals.
    if (!(level > 0)) return Map(src, dst, len, [](T x) { return T(1) / x; });
    const T up = T(1) / level;
    return Map(src, dst, len, [level, up](T x) {
        // Computed for every element, also where the floor replaces it, so that the last line only
        // selects between two ready values. The infinity that x = 0 gives is dropped there.
        const T inv = T(1) / x;
        // |x| < level: the reciprocal of ±level, with the sign of x (0 counts as positive).
        const T floor = x < 0 ? -up : up;
        // With level 0.5, an x of 0.1 gives 2, −0.1 gives −2, 0 gives 2 and 4 gives 0.25. A NaN
        // fails the comparisons and comes out as NaN.
        return (x < level && x > -level) ? floor : inv;
    });
}

}  // namespace

Status ThresholdLTInv(const double* src, double* dst, int len, double level) {
    return RealThresholdInv(src, dst, len, level);
}
Status ThresholdLTInv(const float* src, float* dst, int len, float level) {
    return RealThresholdInv(src, dst, len, level);
}
// The complex form measures closeness to zero by the magnitude, not part by part, so a floored
// result keeps the direction of the true reciprocal. As in the real form, a level that is not
// above 0 turns the floor off.
Status ThresholdLTInv(const TCplx* src, TCplx* dst, int len, R level) {
    if (AnyNull(src, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    const R* x = Reals(src);
    R* d = Reals(dst);
    const bool floored = level > 0;
    for (int i = 0; i < len; ++i) {
        // Both parts are read before either is written, so dst may be the same array as src.
        const R re = x[2 * i], im = x[2 * i + 1];
        if (floored) {
            // std::hypot avoids the overflow and underflow that squaring the parts could cause.
            const R mag = std::hypot(re, im);
            if (mag < level) {
                // Raised to magnitude level along its phase: 1/z' = conj(z) / (|z|·level).
                if (mag == 0) {
                    // Zero has no phase to keep, so it is treated as the positive real number
                    // level. This also keeps the division by mag below from meeting 0.
                    d[2 * i] = R(1) / level;
                    d[2 * i + 1] = 0;
                } else {
                    // With level 1 and z = 0.3 + 0.4i, mag is 0.5 and k is 2, which gives 0.6 −
                    // 0.8i: magnitude 1, that is 1 / level.
                    const R k = R(1) / (mag * level);
                    d[2 * i] = re * k;
                    d[2 * i + 1] = -im * k;
                }
                continue;
            }
        }
        R qr, qi;
        // Reached with the floor off, with a magnitude of at least level, or with a NaN magnitude,
        // which fails the comparison above. The result is the plain reciprocal 1 / z.
        detail::CplxDivide(R(1), R(0), re, im, qr, qi);
        d[2 * i] = qr;
        d[2 * i + 1] = qi;
    }
    return StsNoErr;
}

}  // namespace kernels
