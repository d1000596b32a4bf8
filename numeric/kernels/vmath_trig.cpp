#include "numeric/kernels/vmath_trig.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "numeric/kernels/arith.h"
#include "numeric/kernels/vmath.h"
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

// ---- Complex data: element functions in double precision --------------------------------

constexpr double HalfPiD = std::numbers::pi / 2;
constexpr double Ln2D = std::numbers::ln2;
// Below this |t| cosh t and sinh t are finite doubles.
constexpr double HyperbolicFinite = 709;
// Beyond this |t| the quotient forms have reached their limits to every double digit.
constexpr double QuotientLimit = 20;
// Beyond this magnitude the inverse functions take their asymptotic forms.
constexpr double ArcLarge = 1e150;

struct C2 {
    double re, im;
};

inline C2 In(const TCplx& z) { return {z.Re, z.Im}; }
inline TCplx Out(const C2& z) { return TCplx(static_cast<R>(z.re), static_cast<R>(z.im)); }

// The circular functions of one part a and the hyperbolic functions of the other part b
// of an element (a = x, b = y for the circular members; a = y, b = x for the hyperbolic
// ones).
struct TParts {
    double a, b;
    double s, c;    // sin a, cos a
    double sh, ch;  // sinh b, cosh b (infinite beyond HyperbolicFinite)
};

// f·cosh b (Sinh = false) or f·sinh b (Sinh = true), finite wherever the product is.
template <bool Sinh>
inline double TimesHyperbolic(double f, const TParts& p) {
    const double at = std::fabs(p.b);
    if (!(at > HyperbolicFinite)) return f * (Sinh ? p.sh : p.ch);
    const bool negate = Sinh && p.b < 0;
    if (f == 0) return negate ? -f : f;
    const double h = std::exp(0.5 * at);
    const double v = f * (0.5 * h) * h;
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
        const double e = 2 * std::exp(-std::fabs(p.b));
        return {p.s * p.c * e * e, p.b > 0 ? 1.0 : -1.0};
    }
    const double d = p.c * p.c + p.sh * p.sh;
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
inline bool Guarded(const TParts& p, double& e) {
    if (!(std::fabs(p.b) > QuotientLimit)) return false;
    e = 2 * std::exp(-std::fabs(p.b));
    return true;
}
inline TCplx SecC(const TParts& p) {
    double e;
    if (Guarded(p, e)) return Out({p.c * e, (p.b > 0 ? e : -e) * p.s});
    return Reciprocal(Out(CosC(p)));
}
inline TCplx CscC(const TParts& p) {
    double e;
    if (Guarded(p, e)) return Out({p.s * e, (p.b > 0 ? -e : e) * p.c});
    return Reciprocal(Out(SinC(p)));
}
inline TCplx SechC(const TParts& p) {
    double e;
    if (Guarded(p, e)) return Out({p.c * e, (p.b > 0 ? -e : e) * p.s});
    return Reciprocal(Out(CoshC(p)));
}
inline TCplx CschC(const TParts& p) {
    double e;
    if (Guarded(p, e)) return Out({(p.b > 0 ? e : -e) * p.c, -e * p.s});
    return Reciprocal(Out(SinhC(p)));
}

// Elements per block of the complex forward functions (stack temporaries).
constexpr int TrigBlock = 128;

// dst[i] := f(parts of src[i]): the circular functions of one part and the hyperbolic
// functions of the other, a block at a time through the vector library where it runs.
// Hyperbolic = true takes a = y, b = x.
template <class F>
Status MapComplexParts(const TCplx* src, TCplx* dst, int len, bool Hyperbolic, F f) {
    if (const Status s = Checked(src, dst, len); s != StsNoErr) return s;
    alignas(64) double a[TrigBlock], b[TrigBlock], sa[TrigBlock], ca[TrigBlock], shb[TrigBlock], chb[TrigBlock];
    for (int start = 0; start < len; start += TrigBlock) {
        const int n = len - start < TrigBlock ? len - start : TrigBlock;
        for (int k = 0; k < n; ++k) {
            const double x = src[start + k].Re, y = src[start + k].Im;
            a[k] = Hyperbolic ? y : x;
            b[k] = Hyperbolic ? x : y;
        }
        if (!(wide_math::Sin(a, sa, n) && wide_math::Cos(a, ca, n) && wide_math::Sinh(b, shb, n) &&
              wide_math::Cosh(b, chb, n))) {
            for (int k = 0; k < n; ++k) {
                sa[k] = std::sin(a[k]);
                ca[k] = std::cos(a[k]);
                shb[k] = std::sinh(b[k]);
                chb[k] = std::cosh(b[k]);
            }
        }
        for (int k = 0; k < n; ++k) dst[start + k] = f(TParts{a[k], b[k], sa[k], ca[k], shb[k], chb[k]});
    }
    return StsNoErr;
}

// ---- Inverse functions --------------------------------------------------------------

// The sign s of the complex number y − i·x: the sign of y, for y = ±0 that of −x.
inline double ArcSinSign(double x, double y) {
    if (y > 0) return 1;
    if (y < 0) return -1;
    if (y == 0) return x > 0 ? -1 : (x < 0 ? 1 : 0);
    return y;  // NaN
}

// Real parts of arcsin and arccos and the magnitude m of the imaginary part, for x, y >= 0
// (the algorithm of Hull, Fairgrieve and Tang). With f = |z + 1|/2, g = |z − 1|/2 and
// h = f + g: arcsin's real part is arcsin(x/h), m = ln(h + √(h² − 1)); h − 1 and the
// quantities under the roots are rewritten so that nothing nearly equal is subtracted.
struct ArcParts {
    double asinRe, acosRe, m;
};
inline ArcParts ArcSinParts(double x, double y) {
    if (x > ArcLarge || y > ArcLarge) {
        const double t = std::atan2(x, y);
        return {t, HalfPiD - t, std::log(std::hypot(x, y)) + Ln2D};
    }
    const double r = std::hypot(x + 1, y);  // |z + 1|
    const double s = std::hypot(x - 1, y);  // |z − 1|
    const double h = 0.5 * (r + s);
    const double ratio = x / h;
    const double apx = h + x;
    ArcParts p;
    if (ratio <= 0.6417) {
        p.asinRe = std::asin(ratio);
        p.acosRe = std::acos(ratio);
    } else if (x <= 1) {
        const double d = std::sqrt(0.5 * apx * (y * y / (r + (x + 1)) + (s + (1 - x))));
        p.asinRe = std::atan(x / d);
        p.acosRe = std::atan(d / x);
    } else {
        const double d = y * std::sqrt(0.5 * (apx / (r + (x + 1)) + apx / (s + (x - 1))));
        p.asinRe = std::atan(x / d);
        p.acosRe = std::atan(d / x);
    }
    if (x < 1) {
        // h − 1 = y²·q; its root with h + 1 is y·√(q·(h + 1)), which keeps tiny y.
        const double q = 0.5 * (1 / (r + (x + 1)) + 1 / (s + (1 - x)));
        p.m = std::log1p(y * y * q + y * std::sqrt(q * (h + 1)));
    } else {
        const double hm1 = 0.5 * (y * y / (r + (x + 1)) + (s + (x - 1)));
        p.m = std::log1p(hm1 + std::sqrt(hm1 * (h + 1)));
    }
    return p;
}

inline C2 ArcSinC(C2 z) {
    if (std::isnan(z.re) || std::isnan(z.im)) return {z.re + z.im, z.re + z.im};
    const ArcParts p = ArcSinParts(std::fabs(z.re), std::fabs(z.im));
    return {z.re < 0 ? -p.asinRe : p.asinRe, ArcSinSign(z.re, z.im) * p.m};
}
inline C2 ArcCosC(C2 z) {
    if (std::isnan(z.re) || std::isnan(z.im)) return {z.re + z.im, z.re + z.im};
    const ArcParts p = ArcSinParts(std::fabs(z.re), std::fabs(z.im));
    return {z.re < 0 ? std::numbers::pi - p.acosRe : p.acosRe, 0.0 - ArcSinSign(z.re, z.im) * p.m};
}

inline C2 ArcTanC(C2 z) {
    const double x = z.re, y = z.im;
    if (std::fabs(x) > ArcLarge || std::fabs(y) > ArcLarge) {
        const double h = std::hypot(x, y);
        return {std::copysign(HalfPiD, x), y / h / h};
    }
    return {0.5 * std::atan2(2 * x, (1 - x) * (1 + x) - y * y), 0.25 * std::log1p(4 * y / (x * x + (y - 1) * (y - 1)))};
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

// dst[i] := f(src[i]) for complex data.
template <class F>
Status MapComplex(const TCplx* src, TCplx* dst, int len, F f) {
    if (const Status s = Checked(src, dst, len); s != StsNoErr) return s;
    for (int i = 0; i < len; ++i) dst[i] = f(src[i]);
    return StsNoErr;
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
WAVEMIRE_REAL_RECIPROCAL(Sech, Cosh)
WAVEMIRE_REAL_RECIPROCAL(Csch, Sinh)
#undef WAVEMIRE_REAL_RECIPROCAL

#define WAVEMIRE_REAL_INVERSE_RECIPROCAL(Name, Fn)                                                 \
    Status Name(const double* src, double* dst, int len) {                                        \
        return InverseThen(src, dst, len, [](const double* s, double* d, int n) { return Fn(s, d, n); }); \
    }                                                                                             \
    Status Name(const float* src, float* dst, int len) {                                          \
        return InverseThen(src, dst, len, [](const float* s, float* d, int n) { return Fn(s, d, n); });   \
    }
WAVEMIRE_REAL_INVERSE_RECIPROCAL(ArcCot, ArcTan)
#undef WAVEMIRE_REAL_INVERSE_RECIPROCAL

// The other inverse reciprocal members of real data, each the inverse function of 1/x
// formed without rounding 1/x first: near |x| = 1 the rounded reciprocal costs arcsec,
// arccsc, arcoth and arsech most of their digits, and 1/x of a tiny x overflows. The
// values are those of the compositions (NaN outside the domain, arsech(-0) NaN).
namespace {

// Below this magnitude asinh(1/x) and acosh(1/x) equal ln 2 - ln|x| to every digit.
constexpr double ReciprocalHuge = 1e-300;

inline double ArcSecOf(double x) {
    const double a = std::fabs(x);
    return std::atan2(std::sqrt((a - 1) * (a + 1)), x < 0 ? -1.0 : 1.0);
}
inline double ArcCscOf(double x) {
    const double a = std::fabs(x);
    if (a >= 2) return std::asin(1 / x);
    return std::atan2(x < 0 ? -1.0 : 1.0, std::sqrt((a - 1) * (a + 1)));
}
inline double ArcCothOf(double x) { return std::copysign(0.5 * std::log1p(2 / (std::fabs(x) - 1)), x); }
inline double ArcSechOf(double x) {
    if (std::isnan(x) || std::signbit(x)) return std::numeric_limits<double>::quiet_NaN();
    if (x < ReciprocalHuge) return Ln2D - std::log(x);
    const double c = 1 - x;
    return std::log1p((std::sqrt(c * (1 + x)) + c) / x);
}
inline double ArcCschOf(double x) {
    const double a = std::fabs(x);
    if (a < ReciprocalHuge) return std::copysign(Ln2D - std::log(a), x);
    return std::asinh(1 / x);
}

template <class T, class F>
Status MapThroughDouble(const T* src, T* dst, int len, F f) {
    if (const Status s = Checked(src, dst, len); s != StsNoErr) return s;
    for (int i = 0; i < len; ++i) dst[i] = static_cast<T>(f(double(src[i])));
    return StsNoErr;
}

}  // namespace

#define WAVEMIRE_REAL_RECIPROCAL_INVERSE(Name, Of)                                                         \
    Status Name(const double* src, double* dst, int len) { return MapThroughDouble(src, dst, len, Of); } \
    Status Name(const float* src, float* dst, int len) { return MapThroughDouble(src, dst, len, Of); }
WAVEMIRE_REAL_RECIPROCAL_INVERSE(ArcSec, ArcSecOf)
WAVEMIRE_REAL_RECIPROCAL_INVERSE(ArcCsc, ArcCscOf)
WAVEMIRE_REAL_RECIPROCAL_INVERSE(ArcCoth, ArcCothOf)
WAVEMIRE_REAL_RECIPROCAL_INVERSE(ArcSech, ArcSechOf)
WAVEMIRE_REAL_RECIPROCAL_INVERSE(ArcCsch, ArcCschOf)
#undef WAVEMIRE_REAL_RECIPROCAL_INVERSE

// Complex data.
Status Sin(const TCplx* src, TCplx* dst, int len) {
    return MapComplexParts(src, dst, len, false, [](const TParts& p) { return Out(SinC(p)); });
}
Status Cos(const TCplx* src, TCplx* dst, int len) {
    return MapComplexParts(src, dst, len, false, [](const TParts& p) { return Out(CosC(p)); });
}
Status Tan(const TCplx* src, TCplx* dst, int len) {
    return MapComplexParts(src, dst, len, false, [](const TParts& p) { return Out(TanC(p)); });
}
Status Cot(const TCplx* src, TCplx* dst, int len) {
    return MapComplexParts(src, dst, len, false, [](const TParts& p) { return Reciprocal(Out(TanC(p))); });
}
Status Sec(const TCplx* src, TCplx* dst, int len) { return MapComplexParts(src, dst, len, false, SecC); }
Status Csc(const TCplx* src, TCplx* dst, int len) { return MapComplexParts(src, dst, len, false, CscC); }
Status Sinh(const TCplx* src, TCplx* dst, int len) {
    return MapComplexParts(src, dst, len, true, [](const TParts& p) { return Out(SinhC(p)); });
}
Status Cosh(const TCplx* src, TCplx* dst, int len) {
    return MapComplexParts(src, dst, len, true, [](const TParts& p) { return Out(CoshC(p)); });
}
Status Tanh(const TCplx* src, TCplx* dst, int len) {
    return MapComplexParts(src, dst, len, true, [](const TParts& p) { return Out(TanhC(p)); });
}
Status Coth(const TCplx* src, TCplx* dst, int len) {
    return MapComplexParts(src, dst, len, true, [](const TParts& p) { return Reciprocal(Out(TanhC(p))); });
}
Status Sech(const TCplx* src, TCplx* dst, int len) { return MapComplexParts(src, dst, len, true, SechC); }
Status Csch(const TCplx* src, TCplx* dst, int len) { return MapComplexParts(src, dst, len, true, CschC); }

Status ArcSin(const TCplx* src, TCplx* dst, int len) { return MapComplex(src, dst, len, ArcSinE); }
Status ArcCos(const TCplx* src, TCplx* dst, int len) { return MapComplex(src, dst, len, ArcCosE); }
Status ArcTan(const TCplx* src, TCplx* dst, int len) { return MapComplex(src, dst, len, ArcTanE); }
Status ArcSinh(const TCplx* src, TCplx* dst, int len) { return MapComplex(src, dst, len, ArcSinhE); }
Status ArcCosh(const TCplx* src, TCplx* dst, int len) { return MapComplex(src, dst, len, ArcCoshE); }
Status ArcTanh(const TCplx* src, TCplx* dst, int len) { return MapComplex(src, dst, len, ArcTanhE); }
Status ArcCot(const TCplx* src, TCplx* dst, int len) {
    return MapComplex(src, dst, len, [](const TCplx& z) { return ArcTanE(Reciprocal(z)); });
}
Status ArcSec(const TCplx* src, TCplx* dst, int len) {
    return MapComplex(src, dst, len, [](const TCplx& z) { return ArcCosE(Reciprocal(z)); });
}
Status ArcCsc(const TCplx* src, TCplx* dst, int len) {
    return MapComplex(src, dst, len, [](const TCplx& z) { return ArcSinE(Reciprocal(z)); });
}
Status ArcCoth(const TCplx* src, TCplx* dst, int len) {
    return MapComplex(src, dst, len, [](const TCplx& z) { return ArcTanhE(Reciprocal(z)); });
}
Status ArcSech(const TCplx* src, TCplx* dst, int len) {
    return MapComplex(src, dst, len, [](const TCplx& z) { return ArcCoshE(Reciprocal(z)); });
}
Status ArcCsch(const TCplx* src, TCplx* dst, int len) {
    return MapComplex(src, dst, len, [](const TCplx& z) { return ArcSinhE(Reciprocal(z)); });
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
Status SinhCosh(const double* src, double* sinhDst, double* coshDst, int len) {
    return Paired<double>(src, sinhDst, coshDst, len, Sinh, Cosh);
}
Status SinhCosh(const float* src, float* sinhDst, float* coshDst, int len) {
    return Paired<float>(src, sinhDst, coshDst, len, Sinh, Cosh);
}

}  // namespace kernels
