// The parts of the complex arc sine, arc cosine and arc tangent, and ln |z| next to the
// unit circle, that the element kernels and the scalar complex functions share, in any
// floating-point type T. The inverse functions take a point w given directly or as a
// quotient w = (u, v) / (u² + v²) (the reciprocal 1/z has u = x, v = −y; i/z has
// u = y, v = x); the quotient forms take the digits that cancel next to the branch
// points and poles from u and v, not from a rounded w.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace kernels::arc_parts {

// Beyond this magnitude the inverse functions take their asymptotic forms (1e18 in single
// precision, where the sums of magnitudes in the direct forms would overflow sooner).
inline constexpr double ArcLarge = 1e150;
template <class T>
inline constexpr T ArcLargeOf = sizeof(T) == sizeof(float) ? T(1e18) : T(ArcLarge);

template <class T>
struct ArcSinCos {
    T asinRe, acosRe, m;  // arcsin's and arccos's real parts and |Im arcsin|, for x, y >= 0
};

// For w = x + iy with x, y >= 0 and omx = 1 − x (formed by the caller without
// cancellation): the algorithm of Hull, Fairgrieve and Tang. With f = |w + 1|/2,
// g = |w − 1|/2 and h = f + g: arcsin's real part is arcsin(x/h), m = ln(h + √(h² − 1));
// h − 1 and the quantities under the roots are rewritten so that nothing nearly equal is
// subtracted.
template <class T>
ArcSinCos<T> Core(T x, T y, T omx) {
    const T r = std::hypot(x + 1, y);  // |w + 1|
    const T s = std::hypot(omx, y);    // |w − 1|
    const T h = T(0.5) * (r + s);
    const T ratio = x / h;
    const T apx = h + x;
    ArcSinCos<T> p;
    if (ratio <= T(0.6417)) {
        p.asinRe = std::asin(ratio);
        p.acosRe = std::acos(ratio);
    } else {
        const T d = omx >= 0 ? std::sqrt(T(0.5) * apx * (y * y / (r + (x + 1)) + (s + omx)))
                             : y * std::sqrt(T(0.5) * (apx / (r + (x + 1)) + apx / (s - omx)));
        p.asinRe = std::atan(x / d);
        p.acosRe = std::atan(d / x);
    }
    if (omx > 0) {
        // h − 1 = y²·q; its root with h + 1 is y·√(q·(h + 1)), which keeps tiny y.
        const T q = T(0.5) * (1 / (r + (x + 1)) + 1 / (s + omx));
        p.m = std::log1p(y * y * q + y * std::sqrt(q * (h + 1)));
    } else {
        const T hm1 = T(0.5) * (y * y / (r + (x + 1)) + (s - omx));
        p.m = std::log1p(hm1 + std::sqrt(hm1 * (h + 1)));
    }
    return p;
}

// The asymptotic forms for |w| = n beyond ArcLargeOf<T>, given ln n.
template <class T>
ArcSinCos<T> Large(T x, T y, T lnMagnitude) {
    return {std::atan2(x, y), std::atan2(y, x), lnMagnitude + std::numbers::ln2_v<T>};
}

// The parts at w = (x, y), x, y >= 0.
template <class T>
ArcSinCos<T> Direct(T x, T y) {
    if (x > ArcLargeOf<T> || y > ArcLargeOf<T>) return Large(x, y, std::log(std::hypot(x, y)));
    return Core(x, y, 1 - x);
}

// The parts at w = (|u|, |v|) / (u² + v²), (u, v) not (0, 0).
template <class T>
ArcSinCos<T> OfQuotient(T u, T v) {
    const T au = std::fabs(u), av = std::fabs(v);
    const T n = std::hypot(au, av);  // 1 / |w|
    if (n < 1 / ArcLargeOf<T>) return Large(au, av, -std::log(n));
    const T x = au / n / n, y = av / n / n;
    // 1 − x = (u² + v² − |u|) / (u² + v²), with |u|·(|u| − 1) + v² next to the unit
    // circle, where 1 − x cancels.
    const T omx = n > T(0.25) && n < 4 ? std::fma(au, au - 1, av * av) / n / n : 1 - x;
    return Core(x, y, omx);
}

// The sign s of Im arcsin at w = (a, b): the sign of b, for b = ±0 that of −a.
template <class T>
T ArcSinSign(T a, T b) {
    if (b > 0) return 1;
    if (b < 0) return -1;
    if (b == 0) return a > 0 ? -1 : (a < 0 ? 1 : 0);
    return b;  // NaN
}

// 0.25·ln(1 + p / h²) for p >= 0, h >= 0: by log1p, and where the quotient is large (h
// next to a pole, h² perhaps below the range) as the difference of the logarithms.
template <class T>
T LogQuotient(T p, T h) {
    const T h2 = h * h;
    if (h2 > T(1e-4) * p) return T(0.25) * std::log1p(p / h2);
    return T(0.25) * std::log(p + h2) - T(0.5) * std::log(h);
}

// The arc tangent (0.5·atan2(2x, 1 − x² − y²), 0.25·ln((x² + (y + 1)²) / (x² + (y − 1)²)))
// at w = (x, y): 1 − x² − y² with the larger square taken from 1 first, and the imaginary
// part, odd in y, formed for |y| (for y < 0 the quotient would add to −1 inside log1p
// next to −i).
template <class T>
std::pair<T, T> ArcTanDirect(T x, T y) {
    T a = std::fabs(x), b = std::fabs(y);
    if (a < b) std::swap(a, b);
    const T ay = std::fabs(y);
    return {T(0.5) * std::atan2(2 * x, std::fma(-b, b, (1 - a) * (1 + a))),
            std::copysign(LogQuotient(4 * ay, std::hypot(x, ay - 1)), y)};
}

// u² + v² − 1 from the exact squares (the rounded square and its fused remainder) with 1
// taken from the larger square first: its digits survive next to the unit circle.
template <class T>
T SquaresMinusOne(T u, T v) {
    T a = std::fabs(u), b = std::fabs(v);
    if (a < b) std::swap(a, b);
    const T ha = a * a, hb = b * b;
    return ((ha - 1) + hb) + (std::fma(a, a, -ha) + std::fma(b, b, -hb));
}

// ln |(u, v)| where u² + v² = Squares lies next to the unit circle (the function returns
// false elsewhere, where ln of the magnitude keeps its digits): 0.5·log1p(u² + v² − 1).
inline bool LnMagnitudeNearOne(double u, double v, double Squares, double& Ln) {
    if (!(Squares > 0.5 && Squares < 2)) return false;
    Ln = 0.5 * std::log1p(SquaresMinusOne(u, v));
    return true;
}

// The arc tangent at w = (u, v) / (u² + v²) for u, v within [1e-75, 1e75] in magnitude
// (the caller takes the direct form of a rounded w elsewhere): with q = u² + v²,
// 1 − |w|² = (q − 1)/q and x² + (|y| − 1)² = (u² + (q − |v|)²)/q², so
// (0.5·atan2(2u, q − 1), ±0.25·log1p(4|v|q / (u² + (q − |v|)²))).
template <class T>
std::pair<T, T> ArcTanOfQuotient(T u, T v) {
    const T av = std::fabs(v);
    const T q = u * u + v * v;
    const T d = std::fma(av, av - 1, u * u);  // q − |v|
    return {T(0.5) * std::atan2(2 * u, SquaresMinusOne(u, v)), std::copysign(LogQuotient(4 * av * q, std::hypot(u, d)), v)};
}

}  // namespace kernels::arc_parts
