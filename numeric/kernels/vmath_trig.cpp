#include "numeric/kernels/vmath_trig.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "numeric/kernels/arc_parts.h"
#include "numeric/kernels/arith.h"
#include "numeric/kernels/complex_parts.h"
#include "numeric/kernels/vmath.h"
#include "numeric/kernels/ulps.h"
#include "numeric/kernels/detail/vmath_wide.h"

namespace kernels {
namespace {

using R = TSample;

// ---- Real data --------------------------------------------------------------------------

// The vector library's function where it runs, else the C library's, element by element.
template <class T, class F>
Status MapReal(const T* src, T* dst, int len, bool (*wide)(const T*, T*, int), F f) {
    if (const Status s = Checked(src, dst, len); s != StsNoErr) return s;
    if (len == 0 || wide(src, dst, len)) return StsNoErr;
    for (int i = 0; i < len; ++i) dst[i] = f(src[i]);
    return StsNoErr;
}

// A function followed by 1/x in place, or 1/x followed by a function.
template <class T>
Status ThenInverse(Status first, T* dst, int len) {
    return first == StsNoErr ? Inv(dst, dst, len) : first;
}
template <class T, class G>
Status InverseThen(const T* src, T* dst, int len, G g) {
    const Status s = Inv(src, dst, len);
    return s == StsNoErr ? g(static_cast<const T*>(dst), dst, len) : s;
}

// ---- Complex data: element functions in the sample type ----------------------------------

using W = R;
constexpr W HalfPiW = std::numbers::pi_v<W> / 2;
// Below this |t| cosh t and sinh t are finite.
constexpr W HyperbolicFinite = sizeof(W) == sizeof(double) ? W(709) : W(89);
// Beyond this |t| the quotient forms have reached their limits to every digit.
constexpr W QuotientLimit = 20;
constexpr W ArcLarge = arc_parts::ArcLargeOf<W>;

struct C2 {
    W re, im;
};

inline C2 In(const TCplx& z) { return {z.Re, z.Im}; }
inline TCplx Out(const C2& z) { return TCplx(z.re, z.im); }

// The circular functions of one part a and the hyperbolic functions of the other part b
// of an element (a = x, b = y for the circular members; a = y, b = x for the hyperbolic
// ones).
struct TParts {
    W a, b;
    W s, c;    // sin a, cos a
    W sh, ch;  // sinh b, cosh b (infinite beyond HyperbolicFinite)
};

// f·cosh b (Sinh = false) or f·sinh b (Sinh = true), finite wherever the product is.
template <bool Sinh>
inline W TimesHyperbolic(W f, const TParts& p) {
    const W at = std::fabs(p.b);
    if (!(at > HyperbolicFinite)) return f * (Sinh ? p.sh : p.ch);
    const bool negate = Sinh && p.b < 0;
    if (f == 0) return negate ? -f : f;
    const W h = std::exp(W(0.5) * at);
    const W v = f * (W(0.5) * h) * h;
    return negate ? -v : v;
}

inline C2 SinC(const TParts& p) { return {TimesHyperbolic<false>(p.s, p), TimesHyperbolic<true>(p.c, p)}; }
inline C2 CosC(const TParts& p) { return {TimesHyperbolic<false>(p.c, p), TimesHyperbolic<true>(-p.s, p)}; }
inline C2 SinhC(const TParts& p) { return {TimesHyperbolic<true>(p.c, p), TimesHyperbolic<false>(p.s, p)}; }
inline C2 CoshC(const TParts& p) { return {TimesHyperbolic<false>(p.c, p), TimesHyperbolic<true>(p.s, p)}; }

// (sin a·cos a / d, sinh b·cosh b / d), d = cos² a + sinh² b: the tangent of a + ib
// with (re, im), the hyperbolic tangent of b + ia with the parts exchanged.
inline C2 TangentQuotient(const TParts& p) {
    if (std::fabs(p.b) > QuotientLimit) {
        const W e = 2 * std::exp(-std::fabs(p.b));
        return {p.s * p.c * e * e, p.b > 0 ? W(1) : W(-1)};
    }
    const W d = p.c * p.c + p.sh * p.sh;
    return {p.s * p.c / d, p.sh * p.ch / d};
}
inline C2 TanC(const TParts& p) { return TangentQuotient(p); }
inline C2 TanhC(const TParts& p) {
    const C2 q = TangentQuotient(p);
    return {q.im, q.re};
}

// The complex reciprocal of the sample type (the element rule of Inv).
inline TCplx Reciprocal(const TCplx& z) {
    R qr, qi;
    detail::CplxDivide(R(1), R(0), z.Re, z.Im, qr, qi);
    return TCplx(qr, qi);
}

// The reciprocals of Cos, Sin, Cosh and Sinh: the quotient of the rounded function where
// that is finite, 2e^(−|b|) times the unit factor beyond QuotientLimit.
inline bool Guarded(const TParts& p, W& e) {
    if (!(std::fabs(p.b) > QuotientLimit)) return false;
    e = 2 * std::exp(-std::fabs(p.b));
    return true;
}
inline TCplx SecC(const TParts& p) {
    W e;
    if (Guarded(p, e)) return Out({p.c * e, (p.b > 0 ? e : -e) * p.s});
    return Reciprocal(Out(CosC(p)));
}
inline TCplx CscC(const TParts& p) {
    W e;
    if (Guarded(p, e)) return Out({p.s * e, (p.b > 0 ? -e : e) * p.c});
    return Reciprocal(Out(SinC(p)));
}
inline TCplx SechC(const TParts& p) {
    W e;
    if (Guarded(p, e)) return Out({p.c * e, (p.b > 0 ? -e : e) * p.s});
    return Reciprocal(Out(CoshC(p)));
}
inline TCplx CschC(const TParts& p) {
    W e;
    if (Guarded(p, e)) return Out({(p.b > 0 ? e : -e) * p.c, -e * p.s});
    return Reciprocal(Out(SinhC(p)));
}

// Elements per block of the complex forward functions (stack temporaries).
constexpr int TrigBlock = 128;

// ---- Complex data: the compositions of whole-vector steps ------------------------------

// The composition keeps its digits in a part that is finite and within four units in the
// last place of the guarded element formula's part.
inline bool Keeps(W composed, W guarded) { return WithinFourUlps(composed, guarded); }
inline TCplx Chosen(const TCplx& composed, const TCplx& guarded) {
    return Keeps(composed.Re, guarded.Re) && Keeps(composed.Im, guarded.Im) ? composed : guarded;
}

// The parts of the compositions for one element: the circular functions of the one part a
// (or of 2a) and the hyperbolic ones of the other part b (or of 2b) from the exponential:
// E = e^b, R = 1/E, sinh b = (E − R)·0.5, cosh b = (E + R)·0.5.
struct TSteps {
    W s, c;    // sin, cos
    W sh, ch;  // the sinh/cosh step
};

// Sin, Cos, Sinh and Cosh as products of the steps; Tan and Tanh as the quotient by
// d = cos 2a + cosh 2b (the tangent of a + ib is (sin 2a, sinh 2b)/d, the hyperbolic
// tangent of b + ia the same with the parts exchanged).
inline TCplx SinS(const TSteps& t) { return TCplx(t.s * t.ch, t.c * t.sh); }
inline TCplx CosS(const TSteps& t) { return TCplx(t.c * t.ch, -t.s * t.sh); }
inline TCplx SinhS(const TSteps& t) { return TCplx(t.sh * t.c, t.ch * t.s); }
inline TCplx CoshS(const TSteps& t) { return TCplx(t.ch * t.c, t.sh * t.s); }
inline C2 QuotientS(const TSteps& t, W inverseD) { return {t.s * inverseD, t.sh * inverseD}; }

// dst[i] := the composition's value where it keeps its digits, else the guarded element
// formula's. Doubled = true takes the steps of 2a and 2b and the reciprocal 1/d
// (Tan, Tanh and their reciprocals); Compose(steps, 1/d) and Guard(parts) give the two
// values. Hyperbolic = true takes a = y, b = x.
template <class Compose, class Guard>
Status MapComposed(const TCplx* src, TCplx* dst, int len, bool Hyperbolic, bool Doubled, Compose compose,
                   Guard guard) {
    if (const Status s = Checked(src, dst, len); s != StsNoErr) return s;
    alignas(64) W a[TrigBlock], b[TrigBlock], sa[TrigBlock], ca[TrigBlock], shb[TrigBlock], chb[TrigBlock];
    alignas(64) W a2[TrigBlock], b2[TrigBlock], e[TrigBlock], r[TrigBlock], inv[TrigBlock];
    for (int start = 0; start < len; start += TrigBlock) {
        const int n = len - start < TrigBlock ? len - start : TrigBlock;
        for (int k = 0; k < n; ++k) {
            const W x = src[start + k].Re, y = src[start + k].Im;
            a[k] = Hyperbolic ? y : x;
            b[k] = Hyperbolic ? x : y;
            a2[k] = Doubled ? a[k] * W(2) : a[k];
            b2[k] = Doubled ? b[k] * W(2) : b[k];
        }
        // The guarded formula's parts.
        if (!(wide_math::Sin(a, sa, n) && wide_math::Cos(a, ca, n) && wide_math::Sinh(b, shb, n) &&
              wide_math::Cosh(b, chb, n))) {
            for (int k = 0; k < n; ++k) {
                sa[k] = std::sin(a[k]);
                ca[k] = std::cos(a[k]);
                shb[k] = std::sinh(b[k]);
                chb[k] = std::cosh(b[k]);
            }
        }
        // The composition's steps: sin and cos, then the sinh/cosh step, then 1/d.
        alignas(64) W s2[TrigBlock], c2[TrigBlock];
        Sin(a2, s2, n);
        Cos(a2, c2, n);
        Exp(b2, e, n);
        Inv(e, r, n);
        for (int k = 0; k < n; ++k) {
            const W sh = (e[k] - r[k]) * W(0.5), ch = (e[k] + r[k]) * W(0.5);
            e[k] = sh;
            r[k] = ch;
            inv[k] = c2[k] + ch;
        }
        if (Doubled) Inv(inv, inv, n);
        for (int k = 0; k < n; ++k) {
            const TCplx composed = compose(TSteps{s2[k], c2[k], e[k], r[k]}, inv[k]);
            dst[start + k] = Chosen(composed, guard(TParts{a[k], b[k], sa[k], ca[k], shb[k], chb[k]}));
        }
    }
    return StsNoErr;
}

// ---- Inverse functions --------------------------------------------------------------

using arc_parts::ArcSinSign;

// Arc sine and arc cosine at w = (a, b) from the parts at (|a|, |b|).
inline C2 ArcSinFrom(const arc_parts::ArcSinCos<W>& p, W a, W b) {
    return {a < 0 ? -p.asinRe : p.asinRe, ArcSinSign(a, b) * p.m};
}
inline C2 ArcCosFrom(const arc_parts::ArcSinCos<W>& p, W a, W b) {
    return {a < 0 ? std::numbers::pi_v<W> - p.acosRe : p.acosRe, W(0) - ArcSinSign(a, b) * p.m};
}

inline C2 ArcSinC(C2 z) {
    if (std::isnan(z.re) || std::isnan(z.im)) return {z.re + z.im, z.re + z.im};
    return ArcSinFrom(arc_parts::Direct(std::fabs(z.re), std::fabs(z.im)), z.re, z.im);
}
inline C2 ArcCosC(C2 z) {
    if (std::isnan(z.re) || std::isnan(z.im)) return {z.re + z.im, z.re + z.im};
    return ArcCosFrom(arc_parts::Direct(std::fabs(z.re), std::fabs(z.im)), z.re, z.im);
}

inline C2 ArcTanC(C2 z) {
    const W x = z.re, y = z.im;
    if (std::fabs(x) > ArcLarge || std::fabs(y) > ArcLarge) {
        const W h = std::hypot(x, y);
        return {std::copysign(HalfPiW, x), y / h / h};
    }
    const auto [re, im] = arc_parts::ArcTanDirect(x, y);
    return {re, im};
}

// i·z and −i·z in the sample type.
inline TCplx MulI(const TCplx& z) { return TCplx(-z.Im, z.Re); }
inline TCplx MulMinusI(const TCplx& z) { return TCplx(z.Im, -z.Re); }

inline TCplx ArcSinE(const TCplx& z) { return Out(ArcSinC(In(z))); }
inline TCplx ArcCosE(const TCplx& z) { return Out(ArcCosC(In(z))); }
inline TCplx ArcTanE(const TCplx& z) { return Out(ArcTanC(In(z))); }
inline TCplx ArcSinhE(const TCplx& z) { return MulMinusI(ArcSinE(MulI(z))); }
inline TCplx ArcCoshE(const TCplx& z) { return MulI(ArcCosE(z)); }
inline TCplx ArcTanhE(const TCplx& z) { return MulMinusI(ArcTanE(MulI(z))); }

// The inverse functions of w = (u, v) / (u² + v²), w = 1/z = (x, −y) / |z|² or
// i/z = (y, x) / |z|², with the zero signs of Smith's quotient (a zero part of 1/z takes
// the sign of the other part of z). They take the parts that cancel next to the branch
// points and poles from z itself. A zero or non-finite z takes the rounded reciprocal, as
// does the arc tangent of a z whose larger part lies outside [0.25, 4] (where w is not
// next to its poles and 4|v|(u² + v²) could leave the range).
inline bool Quotient(const TCplx& z) {
    return std::isfinite(z.Re) && std::isfinite(z.Im) && (z.Re != 0 || z.Im != 0);
}
inline bool ArcTanQuotient(const TCplx& z) {
    const W m = std::max(std::fabs(z.Re), std::fabs(z.Im));
    return m >= W(0.25) && m <= 4;
}
// (u, v) of 1/z.
inline C2 ReciprocalParts(const TCplx& z) {
    C2 w{z.Re, -z.Im};
    if (z.Im == 0) w.im = std::copysign(W(0), z.Re);
    if (z.Re == 0) w.re = std::copysign(W(0), z.Im);
    return w;
}
// (u, v) of i/z = i·(1/z).
inline C2 IReciprocalParts(const TCplx& z) {
    const C2 w = ReciprocalParts(z);
    return {-w.im, w.re};
}
inline TCplx ArcSinOfQuotient(C2 w) { return Out(ArcSinFrom(arc_parts::OfQuotient(w.re, w.im), w.re, w.im)); }
inline TCplx ArcCosOfQuotient(C2 w) { return Out(ArcCosFrom(arc_parts::OfQuotient(w.re, w.im), w.re, w.im)); }
inline TCplx ArcTanOfQuotient(C2 w) {
    const auto [re, im] = arc_parts::ArcTanOfQuotient(w.re, w.im);
    return Out({re, im});
}

inline TCplx ArcCscE(const TCplx& z) {
    return Quotient(z) ? ArcSinOfQuotient(ReciprocalParts(z)) : ArcSinE(Reciprocal(z));
}
inline TCplx ArcSecE(const TCplx& z) {
    return Quotient(z) ? ArcCosOfQuotient(ReciprocalParts(z)) : ArcCosE(Reciprocal(z));
}
inline TCplx ArcCotE(const TCplx& z) {
    return Quotient(z) && ArcTanQuotient(z) ? ArcTanOfQuotient(ReciprocalParts(z)) : ArcTanE(Reciprocal(z));
}
inline TCplx ArcCschE(const TCplx& z) {
    return Quotient(z) ? MulMinusI(ArcSinOfQuotient(IReciprocalParts(z))) : ArcSinhE(Reciprocal(z));
}
inline TCplx ArcSechE(const TCplx& z) {
    return Quotient(z) ? MulI(ArcCosOfQuotient(ReciprocalParts(z))) : ArcCoshE(Reciprocal(z));
}
inline TCplx ArcCothE(const TCplx& z) {
    return Quotient(z) && ArcTanQuotient(z) ? MulMinusI(ArcTanOfQuotient(IReciprocalParts(z)))
                                            : ArcTanhE(Reciprocal(z));
}

}  // namespace

// ---- The members ---------------------------------------------------------------------------

#define WAVEMIRE_REAL_LIBRARY(Name, Wide, Fn)                                              \
    Status Name(const double* src, double* dst, int len) {                                 \
        return MapReal(src, dst, len, wide_math::Wide, [](double v) { return std::Fn(v); }); \
    }                                                                                      \
    Status Name(const float* src, float* dst, int len) {                                   \
        return MapReal(src, dst, len, wide_math::Wide, [](float v) { return std::Fn(v); });  \
    }
WAVEMIRE_REAL_LIBRARY(Sin, Sin, sin)
WAVEMIRE_REAL_LIBRARY(Cos, Cos, cos)
WAVEMIRE_REAL_LIBRARY(Tan, Tan, tan)
WAVEMIRE_REAL_LIBRARY(ArcSin, Asin, asin)
WAVEMIRE_REAL_LIBRARY(ArcCos, Acos, acos)
WAVEMIRE_REAL_LIBRARY(ArcTan, Atan, atan)
WAVEMIRE_REAL_LIBRARY(Sinh, Sinh, sinh)
WAVEMIRE_REAL_LIBRARY(Cosh, Cosh, cosh)
WAVEMIRE_REAL_LIBRARY(Tanh, Tanh, tanh)
WAVEMIRE_REAL_LIBRARY(ArcSinh, Asinh, asinh)
WAVEMIRE_REAL_LIBRARY(ArcCosh, Acosh, acosh)
WAVEMIRE_REAL_LIBRARY(ArcTanh, Atanh, atanh)
#undef WAVEMIRE_REAL_LIBRARY

// Reciprocal members of real data: the function, then 1/x; inverse reciprocal members:
// 1/x, then the inverse.
#define WAVEMIRE_REAL_RECIPROCAL(Name, Fn)                                                          \
    Status Name(const double* src, double* dst, int len) { return ThenInverse(Fn(src, dst, len), dst, len); } \
    Status Name(const float* src, float* dst, int len) { return ThenInverse(Fn(src, dst, len), dst, len); }
WAVEMIRE_REAL_RECIPROCAL(Cot, Tan)
WAVEMIRE_REAL_RECIPROCAL(Sec, Cos)
WAVEMIRE_REAL_RECIPROCAL(Csc, Sin)
WAVEMIRE_REAL_RECIPROCAL(Coth, Tanh)
#undef WAVEMIRE_REAL_RECIPROCAL

// Sech and Csch of real data: 1/cosh and 1/sinh through the vector library, except where
// cosh and sinh overflow while their reciprocals are still subnormal numbers (the reciprocal
// comes out 0 for a finite x): there 2e^(-|x|) (with the sign of x for Csch).
namespace {

constexpr int HyperbolicChunk = 256;

template <bool Odd, class T>
Status ReciprocalHyperbolic(const T* src, T* dst, int len, Status (*f)(const T*, T*, int)) {
    if (const Status s = Checked(src, dst, len); s != StsNoErr) return s;
    T x[HyperbolicChunk];
    for (int i = 0; i < len; i += HyperbolicChunk) {
        const int n = std::min(HyperbolicChunk, len - i);
        std::copy(src + i, src + i + n, x);  // src may be dst
        ThenInverse(f(x, dst + i, n), dst + i, n);
        for (int k = 0; k < n; ++k) {
            if (dst[i + k] != 0 || !std::isfinite(x[k])) continue;
            const T e = 2 * std::exp(-std::fabs(x[k]));
            dst[i + k] = Odd ? std::copysign(e, x[k]) : e;
        }
    }
    return StsNoErr;
}

}  // namespace

Status Sech(const double* src, double* dst, int len) { return ReciprocalHyperbolic<false>(src, dst, len, Cosh); }
Status Sech(const float* src, float* dst, int len) { return ReciprocalHyperbolic<false>(src, dst, len, Cosh); }
Status Csch(const double* src, double* dst, int len) { return ReciprocalHyperbolic<true>(src, dst, len, Sinh); }
Status Csch(const float* src, float* dst, int len) { return ReciprocalHyperbolic<true>(src, dst, len, Sinh); }

#define WAVEMIRE_REAL_INVERSE_RECIPROCAL(Name, Fn)                                                 \
    Status Name(const double* src, double* dst, int len) {                                        \
        return InverseThen(src, dst, len, [](const double* s, double* d, int n) { return Fn(s, d, n); }); \
    }                                                                                             \
    Status Name(const float* src, float* dst, int len) {                                          \
        return InverseThen(src, dst, len, [](const float* s, float* d, int n) { return Fn(s, d, n); });   \
    }
WAVEMIRE_REAL_INVERSE_RECIPROCAL(ArcCot, ArcTan)
#undef WAVEMIRE_REAL_INVERSE_RECIPROCAL

// The other inverse reciprocal members of real data: 1/x, then the inverse function, as
// for ArcCot, with two exceptions. Next to |x| = 1 the rounded reciprocal costs arcsec,
// arccsc, arcoth and arsech most of their digits: where the inverse function's condition
// at 1/x is above about 2 (1 < |x| < 1.25 for arcsec and arcoth, 1 < |x| < 1.09 for arccsc,
// 0.75 < x < 1 for arsech) the value is also formed from x itself, and that value stands
// wherever the composition is more than 4 units in the last place away from it; elsewhere
// the composition stays within a unit or two. Where 1/x overflows (a subnormal x), arsech
// and arcsch are ln 2 - ln|x|, as they are to every digit long before that, not INF;
// arsech of a negative x stays NaN, outside its domain.
namespace {

constexpr int ReciprocalChunk = 256;

template <class T>
T ArcSecOf(T x) {
    const T a = std::fabs(x);
    return std::atan2(std::sqrt((a - 1) * (a + 1)), x < 0 ? T(-1) : T(1));
}
template <class T>
T ArcCscOf(T x) {
    const T a = std::fabs(x);
    return std::atan2(x < 0 ? T(-1) : T(1), std::sqrt((a - 1) * (a + 1)));
}
template <class T>
T ArcCothOf(T x) {
    return std::copysign(T(0.5) * std::log1p(2 / (std::fabs(x) - 1)), x);
}
template <class T>
T ArcSechOf(T x) {
    const T c = 1 - x;
    return std::log1p((std::sqrt(c * (1 + x)) + c) / x);
}
template <class T>
T LnTwoOver(T x) {
    return std::copysign(std::numbers::ln2_v<T> - std::log(std::fabs(x)), x);
}

// 1 < |x| < Bound.
template <class T, int BoundPercent>
bool NextToOne(T x) {
    const T a = std::fabs(x);
    return a > 1 && a < T(BoundPercent) / 100;
}
template <class T>
bool ReciprocalOverflows(T x) {
    return x != 0 && std::isinf(T(1) / x);
}

// dst := Inverse(1/src); elements for which Own(x) holds take Form(x) instead where the
// composition is not within 4 units in the last place of it. src may be dst: each run of
// elements is copied aside first.
template <class T, class Own, class Form>
Status ReciprocalThen(const T* src, T* dst, int len, Status (*Inverse)(const T*, T*, int), Own own, Form form) {
    if (const Status s = Checked(src, dst, len); s != StsNoErr) return s;
    T x[ReciprocalChunk];
    for (int i = 0; i < len; i += ReciprocalChunk) {
        const int n = std::min(ReciprocalChunk, len - i);
        std::copy(src + i, src + i + n, x);
        Inv(x, dst + i, n);
        Inverse(dst + i, dst + i, n);
        for (int k = 0; k < n; ++k) {
            if (!own(x[k])) continue;
            const T guarded = form(x[k]);
            if (!WithinFourUlps(dst[i + k], guarded)) dst[i + k] = guarded;
        }
    }
    return StsNoErr;
}

template <class T>
Status ArcSecOfReal(const T* src, T* dst, int len) {
    return ReciprocalThen(src, dst, len, ArcCos, NextToOne<T, 125>, ArcSecOf<T>);
}
template <class T>
Status ArcCscOfReal(const T* src, T* dst, int len) {
    return ReciprocalThen(src, dst, len, ArcSin, NextToOne<T, 109>, ArcCscOf<T>);
}
template <class T>
Status ArcCothOfReal(const T* src, T* dst, int len) {
    return ReciprocalThen(src, dst, len, ArcTanh, NextToOne<T, 125>, ArcCothOf<T>);
}
template <class T>
Status ArcSechOfReal(const T* src, T* dst, int len) {
    return ReciprocalThen(
        src, dst, len, ArcCosh, [](T x) { return (x > T(0.75) && x < 1) || (x > 0 && ReciprocalOverflows(x)); },
        [](T x) { return x < T(0.5) ? LnTwoOver(x) : ArcSechOf(x); });
}
template <class T>
Status ArcCschOfReal(const T* src, T* dst, int len) {
    return ReciprocalThen(src, dst, len, ArcSinh, ReciprocalOverflows<T>, LnTwoOver<T>);
}

}  // namespace

#define WAVEMIRE_REAL_RECIPROCAL_INVERSE(Name)                                                          \
    Status Name(const double* src, double* dst, int len) { return Name##OfReal(src, dst, len); } \
    Status Name(const float* src, float* dst, int len) { return Name##OfReal(src, dst, len); }
WAVEMIRE_REAL_RECIPROCAL_INVERSE(ArcSec)
WAVEMIRE_REAL_RECIPROCAL_INVERSE(ArcCsc)
WAVEMIRE_REAL_RECIPROCAL_INVERSE(ArcCoth)
WAVEMIRE_REAL_RECIPROCAL_INVERSE(ArcSech)
WAVEMIRE_REAL_RECIPROCAL_INVERSE(ArcCsch)
#undef WAVEMIRE_REAL_RECIPROCAL_INVERSE

// Complex data: the compositions of whole-vector steps. The composition's value stands
// where it keeps its digits; elsewhere (the sinh/cosh step cancels for small |b| and
// overflows for large |b|, INF·0 gives NaN parts, 1/d loses digits next to the poles) the
// guarded element formula's value stands.
namespace {
inline TCplx TanS(const TSteps& t, W inverseD) { return Out(QuotientS(t, inverseD)); }
inline TCplx TanhS(const TSteps& t, W inverseD) {
    const C2 q = QuotientS(t, inverseD);
    return TCplx(q.im, q.re);
}
template <TCplx (*F)(const TSteps&)>
TCplx Plain(const TSteps& t, W) { return F(t); }
template <TCplx (*F)(const TSteps&)>
TCplx ReciprocalOf(const TSteps& t, W) { return Reciprocal(F(t)); }
template <TCplx (*F)(const TSteps&, W)>
TCplx ReciprocalOfQuotient(const TSteps& t, W inverseD) { return Reciprocal(F(t, inverseD)); }
}  // namespace

Status Sin(const TCplx* src, TCplx* dst, int len) {
    return MapComposed(src, dst, len, false, false, Plain<SinS>, [](const TParts& p) { return Out(SinC(p)); });
}
Status Cos(const TCplx* src, TCplx* dst, int len) {
    return MapComposed(src, dst, len, false, false, Plain<CosS>, [](const TParts& p) { return Out(CosC(p)); });
}
Status Tan(const TCplx* src, TCplx* dst, int len) {
    return MapComposed(src, dst, len, false, true, TanS, [](const TParts& p) { return Out(TanC(p)); });
}
Status Cot(const TCplx* src, TCplx* dst, int len) {
    return MapComposed(src, dst, len, false, true, ReciprocalOfQuotient<TanS>,
                       [](const TParts& p) { return Reciprocal(Out(TanC(p))); });
}
Status Sec(const TCplx* src, TCplx* dst, int len) {
    return MapComposed(src, dst, len, false, false, ReciprocalOf<CosS>, SecC);
}
Status Csc(const TCplx* src, TCplx* dst, int len) {
    return MapComposed(src, dst, len, false, false, ReciprocalOf<SinS>, CscC);
}
Status Sinh(const TCplx* src, TCplx* dst, int len) {
    return MapComposed(src, dst, len, true, false, Plain<SinhS>, [](const TParts& p) { return Out(SinhC(p)); });
}
Status Cosh(const TCplx* src, TCplx* dst, int len) {
    return MapComposed(src, dst, len, true, false, Plain<CoshS>, [](const TParts& p) { return Out(CoshC(p)); });
}
Status Tanh(const TCplx* src, TCplx* dst, int len) {
    return MapComposed(src, dst, len, true, true, TanhS, [](const TParts& p) { return Out(TanhC(p)); });
}
Status Coth(const TCplx* src, TCplx* dst, int len) {
    return MapComposed(src, dst, len, true, true, ReciprocalOfQuotient<TanhS>,
                       [](const TParts& p) { return Reciprocal(Out(TanhC(p))); });
}
Status Sech(const TCplx* src, TCplx* dst, int len) {
    return MapComposed(src, dst, len, true, false, ReciprocalOf<CoshS>, SechC);
}
Status Csch(const TCplx* src, TCplx* dst, int len) {
    return MapComposed(src, dst, len, true, false, ReciprocalOf<SinhS>, CschC);
}

// The inverse functions of complex data: the compositions of whole-vector steps. The
// composition's value stands where it keeps its digits; elsewhere (next to the branch
// points and poles, where its differences cancel; for large |z|, where its squares
// overflow) the guarded element formula's value stands.
namespace {

// arcsin w = arcsin β + i·s·ln(α + √(α² − 1)) with A = √((x + 1)² + y²)/2,
// B = √((x − 1)² + y²)/2, α = A + B, β = A − B and s the sign of y − i·x, w = x + iy.
void ArcSinSteps(const TCplx* w, TCplx* out, int n) {
    alignas(64) W p[TrigBlock], A[TrigBlock], B[TrigBlock], alpha[TrigBlock], beta[TrigBlock], c[TrigBlock];
    PowerSpectrum(w, p, n);
    for (int k = 0; k < n; ++k) {
        const W t = w[k].Re * W(2), q = p[k] + W(1);
        A[k] = q + t;
        B[k] = q - t;
    }
    Sqrt(A, A, n);
    Sqrt(B, B, n);
    for (int k = 0; k < n; ++k) {
        const W a = W(0.5) * A[k], b = W(0.5) * B[k];
        alpha[k] = a + b;
        beta[k] = a - b;
    }
    ArcSin(beta, beta, n);
    for (int k = 0; k < n; ++k) {
        c[k] = alpha[k];
        alpha[k] = alpha[k] * alpha[k] - W(1);
    }
    Sqrt(alpha, alpha, n);
    for (int k = 0; k < n; ++k) alpha[k] = alpha[k] + c[k];
    Ln(alpha, alpha, n);
    for (int k = 0; k < n; ++k) out[k] = TCplx(beta[k], alpha[k] * ArcSinSign(w[k].Re, w[k].Im));
}

// arctan w = 0.5·atan2(2x, 1 − p) + i·0.25·ln((1 + p + 2y)/(1 + p − 2y)), p = x² + y².
void ArcTanSteps(const TCplx* w, TCplx* out, int n) {
    alignas(64) W p[TrigBlock], u[TrigBlock], v[TrigBlock], x2[TrigBlock], re[TrigBlock], q[TrigBlock];
    PowerSpectrum(w, p, n);
    for (int k = 0; k < n; ++k) {
        u[k] = p[k] + W(1);
        v[k] = W(1) - p[k];
        x2[k] = w[k].Re * W(2);
    }
    ArcTan2(x2, v, re, n);
    for (int k = 0; k < n; ++k) {
        const W y2 = w[k].Im * W(2);
        q[k] = (u[k] + y2) / (u[k] - y2);
    }
    Ln(q, q, n);
    for (int k = 0; k < n; ++k) out[k] = TCplx(W(0.5) * re[k], W(0.25) * q[k]);
}

enum class TArcBase { Sin, Tan };
constexpr W HalfPiStep = std::numbers::pi_v<W> / 2;

// dst[i] := Post(Base(Pre(src[i]))) where that keeps its digits, else Guard(src[i]).
template <class Pre, class Post, class Guard>
Status MapArcComposed(const TCplx* src, TCplx* dst, int len, TArcBase base, Pre pre, Post post, Guard guard) {
    if (const Status s = Checked(src, dst, len); s != StsNoErr) return s;
    TCplx w[TrigBlock], out[TrigBlock];
    for (int start = 0; start < len; start += TrigBlock) {
        const int n = len - start < TrigBlock ? len - start : TrigBlock;
        for (int k = 0; k < n; ++k) w[k] = pre(src[start + k]);
        if (base == TArcBase::Sin)
            ArcSinSteps(w, out, n);
        else
            ArcTanSteps(w, out, n);
        for (int k = 0; k < n; ++k) {
            const TCplx z = src[start + k];  // src may be dst
            dst[start + k] = Chosen(post(out[k]), guard(z));
        }
    }
    return StsNoErr;
}

inline TCplx AsIs(const TCplx& z) { return z; }
// π/2 − w (the constant π/2 + 0i less w).
inline TCplx HalfPiLess(const TCplx& w) { return TCplx(HalfPiStep - w.Re, W(0) - w.Im); }
inline TCplx ArcCoshPost(const TCplx& w) { return MulI(HalfPiLess(w)); }

}  // namespace

Status ArcSin(const TCplx* src, TCplx* dst, int len) {
    return MapArcComposed(src, dst, len, TArcBase::Sin, AsIs, AsIs, ArcSinE);
}
Status ArcCos(const TCplx* src, TCplx* dst, int len) {
    return MapArcComposed(src, dst, len, TArcBase::Sin, AsIs, HalfPiLess, ArcCosE);
}
Status ArcTan(const TCplx* src, TCplx* dst, int len) {
    return MapArcComposed(src, dst, len, TArcBase::Tan, AsIs, AsIs, ArcTanE);
}
Status ArcSinh(const TCplx* src, TCplx* dst, int len) {
    return MapArcComposed(src, dst, len, TArcBase::Sin, MulI, MulMinusI, ArcSinhE);
}
Status ArcCosh(const TCplx* src, TCplx* dst, int len) {
    return MapArcComposed(src, dst, len, TArcBase::Sin, AsIs, ArcCoshPost, ArcCoshE);
}
Status ArcTanh(const TCplx* src, TCplx* dst, int len) {
    return MapArcComposed(src, dst, len, TArcBase::Tan, MulI, MulMinusI, ArcTanhE);
}
Status ArcCot(const TCplx* src, TCplx* dst, int len) {
    return MapArcComposed(src, dst, len, TArcBase::Tan, Reciprocal, AsIs, ArcCotE);
}
Status ArcSec(const TCplx* src, TCplx* dst, int len) {
    return MapArcComposed(src, dst, len, TArcBase::Sin, Reciprocal, HalfPiLess, ArcSecE);
}
Status ArcCsc(const TCplx* src, TCplx* dst, int len) {
    return MapArcComposed(src, dst, len, TArcBase::Sin, Reciprocal, AsIs, ArcCscE);
}
Status ArcCoth(const TCplx* src, TCplx* dst, int len) {
    return MapArcComposed(src, dst, len, TArcBase::Tan, [](const TCplx& z) { return MulI(Reciprocal(z)); },
                          MulMinusI, ArcCothE);
}
Status ArcSech(const TCplx* src, TCplx* dst, int len) {
    return MapArcComposed(src, dst, len, TArcBase::Sin, Reciprocal, ArcCoshPost, ArcSechE);
}
Status ArcCsch(const TCplx* src, TCplx* dst, int len) {
    return MapArcComposed(src, dst, len, TArcBase::Sin, [](const TCplx& z) { return MulI(Reciprocal(z)); },
                          MulMinusI, ArcCschE);
}

// ---- Two-argument and paired functions ---------------------------------------------------

template <class T>
static Status ArcTan2Of(const T* y, const T* x, T* dst, int len) {
    if (AnyNull(y, x, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    if (len == 0 || wide_math::Atan2(y, x, dst, len)) return StsNoErr;
    for (int i = 0; i < len; ++i) dst[i] = std::atan2(y[i], x[i]);
    return StsNoErr;
}
Status ArcTan2(const double* y, const double* x, double* dst, int len) { return ArcTan2Of(y, x, dst, len); }
Status ArcTan2(const float* y, const float* x, float* dst, int len) { return ArcTan2Of(y, x, dst, len); }

template <class T>
static Status Paired(const T* src, T* first, T* second, int len, Status (*f)(const T*, T*, int),
                     Status (*g)(const T*, T*, int)) {
    if (AnyNull(src, first, second)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    f(src, first, len);
    g(src, second, len);
    return StsNoErr;
}
Status SinCos(const double* src, double* sinDst, double* cosDst, int len) {
    return Paired<double>(src, sinDst, cosDst, len, Sin, Cos);
}
Status SinCos(const float* src, float* sinDst, float* cosDst, int len) {
    return Paired<float>(src, sinDst, cosDst, len, Sin, Cos);
}

// Both from the exponential: E = e^x, R = 1/E, sinh = (E - R)/2, cosh = (E + R)/2. Two
// values of these steps are plainly wrong and take the library's function instead: a
// sinh of 0 for a tiny x that is not 0 (E - R cancels), and an infinity where the value
// is finite (e^x or 1/e^x overflows a little before sinh and cosh do).
template <class T>
static Status SinhCoshOf(const T* src, T* sinhDst, T* coshDst, int len) {
    if (AnyNull(src, sinhDst, coshDst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    T e[ReciprocalChunk], r[ReciprocalChunk];
    for (int i = 0; i < len; i += ReciprocalChunk) {
        const int n = std::min(ReciprocalChunk, len - i);
        Exp(src + i, e, n);
        Inv(e, r, n);
        for (int k = 0; k < n; ++k) {
            const T x = src[i + k];
            T sinh = (e[k] - r[k]) * T(0.5);
            T cosh = (e[k] + r[k]) * T(0.5);
            if ((sinh == 0 && x != 0) || std::isinf(sinh)) sinh = std::sinh(x);
            if (std::isinf(cosh)) cosh = std::cosh(x);
            sinhDst[i + k] = sinh;
            coshDst[i + k] = cosh;
        }
    }
    return StsNoErr;
}
Status SinhCosh(const double* src, double* sinhDst, double* coshDst, int len) {
    return SinhCoshOf(src, sinhDst, coshDst, len);
}
Status SinhCosh(const float* src, float* sinhDst, float* coshDst, int len) {
    return SinhCoshOf(src, sinhDst, coshDst, len);
}

}  // namespace kernels
