#include "numeric/kernels/powers.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>

#include "numeric/kernels/arc_parts.h"
#include "numeric/kernels/arith.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/kernels/vmath.h"
#include "numeric/kernels/detail/element_loops.h"
#include "numeric/kernels/detail/vmath_wide.h"

namespace kernels {
namespace {

using R = TSample;

// ---- Complex powers, element by element in double precision --------------------------

struct C2 {
    double re, im;
};

const TCplx NaNPair(std::numeric_limits<R>::quiet_NaN(), std::numeric_limits<R>::quiet_NaN());

// ln b; ln |b| keeps its digits next to the unit circle, where a large exponent shows them.
inline C2 LnOf(double x, double y) {
    double m;
    if (!arc_parts::LnMagnitudeNearOne(x, y, x * x + y * y, m)) m = std::log(std::hypot(x, y));
    return {m, std::atan2(y, x)};
}
// ln of a real base: real for a positive (or NaN) base, principal for a negative one.
inline C2 LnOfReal(double b) { return b < 0 ? C2{std::log(-b), std::numbers::pi} : C2{std::log(b), 0}; }

// e^re·(cos im, sin im). Far from 0, e^re is applied in two halves: e^re alone may overflow
// (or lose digits below the normal numbers) where a part of the result is still in range.
// A factor of exactly 0 (sin 0) gives a part of 0, not INF·0.
inline TCplx ExpOf(const C2& p) {
    const double c = std::cos(p.im), s = std::sin(p.im);
    if (std::fabs(p.re) < 700) {
        const double e = std::exp(p.re);
        return TCplx(static_cast<R>(e * c), static_cast<R>(e * s));
    }
    const double h = std::exp(p.re / 2);
    const auto part = [h](double f) { return static_cast<R>(f == 0 && !std::isnan(h) ? f : h * f * h); };
    return TCplx(part(c), part(s));
}

// e·L for a complex exponent, and both parts of L scaled for a real one.
inline C2 Times(double er, double ei, const C2& l) { return {er * l.re - ei * l.im, er * l.im + ei * l.re}; }
inline C2 Scaled(double e, const C2& l) { return {e * l.re, e * l.im}; }

inline bool IsZero(const TCplx& z) { return z.Re == 0 && z.Im == 0; }

// A zero base raised to er + i·ei (not both 0).
inline TCplx ZeroBase(double er, double ei) {
    if (ei != 0 || std::isnan(er)) return NaNPair;
    return er > 0 ? TCplx(0, 0) : TCplx(std::numeric_limits<R>::infinity(), 0);
}

// b^e for every combination of a complex or real base and exponent.
inline TCplx PowCC(const TCplx& b, const TCplx& e) {
    if (IsZero(e)) return TCplx(1, 0);
    if (IsZero(b)) return ZeroBase(e.Re, e.Im);
    return ExpOf(Times(e.Re, e.Im, LnOf(b.Re, b.Im)));
}
inline TCplx PowCR(const TCplx& b, R e) {
    if (e == 0) return TCplx(1, 0);
    if (IsZero(b)) return ZeroBase(e, 0);
    return ExpOf(Scaled(e, LnOf(b.Re, b.Im)));
}
inline TCplx PowRC(R b, const TCplx& e) {
    if (IsZero(e)) return TCplx(1, 0);
    if (b == 0) return ZeroBase(e.Re, e.Im);
    const C2 l = LnOfReal(b);
    return ExpOf(b < 0 ? Times(e.Re, e.Im, l) : Scaled(l.re, {e.Re, e.Im}));
}

using loops::Each;
using loops::Each2;

// ---- Integer powers ---------------------------------------------------------------------

// Elements per block of the integer powers (stack temporaries).
constexpr int Block = 256;

inline unsigned AbsOf(int n) { return n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n); }

template <class T>
void Reciprocals(T* x, int n) {
    if constexpr (std::is_same_v<T, TCplx>)
        ThresholdLTInv(x, x, n, R(0));
    else
        Inv(x, x, n);
}

// r := c^n for one block (r and c of n elements; c is overwritten). The first factor is
// copied rather than multiplied into 1: 1·c would turn an infinite part of c into NaN.
template <class T>
void SquareAndMultiply(T* r, T* c, int count, unsigned n) {
    if (n == 0) Set<T>(detail::FromReal<T>(1), r, count);
    bool first = true;
    while (n > 0) {
        if (n & 1u) {
            if (first)
                Copy<T>(c, r, count);
            else
                Mul<T>(c, r, count);
            first = false;
            n -= 1;
        } else {
            Sqr(c, c, count);
            n /= 2;
        }
    }
}

inline bool IsZeroOf(R x) { return x == 0; }
inline bool IsZeroOf(const TCplx& z) { return IsZero(z); }
inline bool IsFiniteOf(R x) { return std::isfinite(x); }
inline bool IsFiniteOf(const TCplx& z) { return std::isfinite(z.Re) && std::isfinite(z.Im); }

// x^−n (n > 0) of one element as (1/x)^n: where x^n overflows, 1/x^n would be 0 (or NaN
// for complex parts) although the power may still be a subnormal number.
template <class T>
T PowerOfReciprocal(T x, unsigned n) {
    T r;
    Reciprocals(&x, 1);
    SquareAndMultiply(&r, &x, 1, n);
    return r;
}

template <class T>
Status IntPowerOf(const T* src, T* dst, int len, int n) {
    if (const Status s = Checked(src, dst, len); s != StsNoErr) return s;
    alignas(64) T c[Block];
    alignas(64) T r[Block];
    for (int start = 0; start < len; start += Block) {
        const int count = len - start < Block ? len - start : Block;
        Copy<T>(src + start, c, count);
        SquareAndMultiply(r, c, count, AbsOf(n));
        if (n < 0) {
            Reciprocals(r, count);
            for (int i = 0; i < count; ++i) {
                const T& x = src[start + i];
                if (!IsFiniteOf(x) || (IsFiniteOf(r[i]) && !IsZeroOf(r[i]))) continue;
                if (!IsZeroOf(x))
                    r[i] = PowerOfReciprocal(x, AbsOf(n));
                else if constexpr (std::is_same_v<T, TCplx>)
                    r[i] = TCplx(std::numeric_limits<R>::infinity(), 0);  // as a zero base of the powers
            }
        }
        Copy<T>(r, dst + start, count);
    }
    return StsNoErr;
}

}  // namespace

// ---- Real powers ----------------------------------------------------------------------------

Status Pow(const double* src, double exponent, double* dst, int len) {
    if (const Status s = Checked(src, dst, len); s != StsNoErr) return s;
    if (len == 0 || wide_math::Pow(src, exponent, dst, len)) return StsNoErr;
    for (int i = 0; i < len; ++i) dst[i] = std::pow(src[i], exponent);
    return StsNoErr;
}
Status Pow(const float* src, float exponent, float* dst, int len) {
    if (const Status s = Checked(src, dst, len); s != StsNoErr) return s;
    if (len == 0 || wide_math::Pow(src, exponent, dst, len)) return StsNoErr;
    for (int i = 0; i < len; ++i) dst[i] = std::pow(src[i], exponent);
    return StsNoErr;
}

// ---- Complex powers --------------------------------------------------------------------------

Status Pow(const TCplx* base, R exponent, TCplx* dst, int len) {
    return Each(base, dst, len, [exponent](const TCplx& b, TCplx& d) { d = PowCR(b, exponent); });
}
Status Pow(const TCplx* base, TCplx exponent, TCplx* dst, int len) {
    return Each(base, dst, len, [exponent](const TCplx& b, TCplx& d) { d = PowCC(b, exponent); });
}
Status Pow(const R* base, TCplx exponent, TCplx* dst, int len) {
    return Each(base, dst, len, [exponent](R b, TCplx& d) { d = PowRC(b, exponent); });
}
Status Pow(TCplx base, const R* exponent, TCplx* dst, int len) {
    if (IsZero(base)) return Each(exponent, dst, len, [](R e, TCplx& d) { d = e == 0 ? TCplx(1, 0) : ZeroBase(e, 0); });
    const C2 l = LnOf(base.Re, base.Im);
    return Each(exponent, dst, len, [&l](R e, TCplx& d) { d = e == 0 ? TCplx(1, 0) : ExpOf(Scaled(e, l)); });
}
Status Pow(TCplx base, const TCplx* exponent, TCplx* dst, int len) {
    if (IsZero(base))
        return Each(exponent, dst, len, [](const TCplx& e, TCplx& d) { d = IsZero(e) ? TCplx(1, 0) : ZeroBase(e.Re, e.Im); });
    const C2 l = LnOf(base.Re, base.Im);
    return Each(exponent, dst, len,
                [&l](const TCplx& e, TCplx& d) { d = IsZero(e) ? TCplx(1, 0) : ExpOf(Times(e.Re, e.Im, l)); });
}
Status Pow(const TCplx* base, const TCplx* exponent, TCplx* dst, int len) {
    return Each2(base, exponent, dst, len, [](const TCplx& b, const TCplx& e, TCplx& d) { d = PowCC(b, e); });
}
Status Pow(const TCplx* base, const R* exponent, TCplx* dst, int len) {
    return Each2(base, exponent, dst, len, [](const TCplx& b, R e, TCplx& d) { d = PowCR(b, e); });
}
Status Pow(const R* base, const TCplx* exponent, TCplx* dst, int len) {
    return Each2(base, exponent, dst, len, [](R b, const TCplx& e, TCplx& d) { d = PowRC(b, e); });
}

Status ExpFar(const TCplx* t, TCplx* dst, int len) {
    return Each(t, dst, len, [](const TCplx& x, TCplx& d) {
        // Only where e^Re t itself leaves the normal numbers of the sample type: elsewhere the
        // plain products are already as good as the halves.
        const R e = static_cast<R>(std::exp(double(x.Re)));
        if (std::isinf(e) || std::fabs(e) < std::numeric_limits<R>::min()) d = ExpOf({x.Re, x.Im});
    });
}

Status PowRealBase(R base, const TCplx* exponent, TCplx* dst, int len) {
    const double l = std::log(double(base));
    return Each(exponent, dst, len, [base, l](const TCplx& e, TCplx& d) {
        if (IsZero(e))
            d = TCplx(1, 0);
        else if (base == 0)
            d = ZeroBase(e.Re, e.Im);
        else
            d = ExpOf(Scaled(l, {e.Re, e.Im}));
    });
}

Status PowRealLog(const R* base, TCplx exponent, TCplx* dst, int len) {
    return Each(base, dst, len, [exponent](R b, TCplx& d) {
        if (IsZero(exponent))
            d = TCplx(1, 0);
        else if (b == 0)
            d = ZeroBase(exponent.Re, exponent.Im);
        else
            d = ExpOf(Scaled(std::log(double(b)), {exponent.Re, exponent.Im}));
    });
}

// ---- Integer powers ---------------------------------------------------------------------------

Status IntPower(const double* src, double* dst, int len, int n) { return IntPowerOf(src, dst, len, n); }
Status IntPower(const float* src, float* dst, int len, int n) { return IntPowerOf(src, dst, len, n); }
Status IntPower(const TCplx* src, TCplx* dst, int len, int n) { return IntPowerOf(src, dst, len, n); }

Status IntPowerPolar(const TCplx* src, TCplx* dst, int len, int n) {
    if (const Status s = Checked(src, dst, len); s != StsNoErr) return s;
    alignas(64) R magnitude[Block];
    alignas(64) R phase[Block];
    alignas(64) R power[Block];
    const R factor = static_cast<R>(n);
    for (int start = 0; start < len; start += Block) {
        const int count = len - start < Block ? len - start : Block;
        CartToPolar(src + start, magnitude, phase, count);
        SquareAndMultiply(power, magnitude, count, AbsOf(n));
        if (n < 0) Inv(power, power, count);
        MulC(phase, factor, phase, count);
        PolarToCart(power, phase, dst + start, count);
        for (int i = 0; i < count; ++i) {
            TCplx& d = dst[start + i];
            const TCplx& x = src[start + i];
            if (n < 0 && IsZero(x)) {
                d = TCplx(std::numeric_limits<R>::infinity(), 0);  // as a zero base of the powers
            } else if (n < 0 && power[i] == 0 && IsFiniteOf(x)) {
                // |x|^|n| overflowed: (1/|x|)^|n| may still be a subnormal number
                const R m = PowerOfReciprocal(static_cast<R>(std::hypot(x.Re, x.Im)), AbsOf(n));
                d = TCplx(m * std::cos(phase[i]), m * std::sin(phase[i]));
            } else if (std::isinf(power[i])) {
                // an infinite magnitude on an axis: the other part is 0, not INF·0
                const auto part = [&](R f) { return f == 0 ? f : power[i] * f; };
                d = TCplx(part(std::cos(phase[i])), part(std::sin(phase[i])));
            }
        }
    }
    return StsNoErr;
}

}  // namespace kernels
