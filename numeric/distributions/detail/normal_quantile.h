// The standard normal distribution function and quantile, shared by the scalar and the
// block forms.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "numeric/distributions/detail/normal_cdf_coefficients.h"

namespace distributions::detail {

// Φ(z), the standard normal distribution function, in two forms (coefficients and their
// derivation in detail/normal_cdf_coefficients.h):
//   |z| < 0.7:  Φ(z) = 1/2 + z·S(z²);
//   w = |z|:    Φ(−w) = exp(−w²/2)·A/(w + K(w)), Φ(w) = 1 − Φ(−w).
// K is the tail of the continued fraction of the Mills ratio: from w = 1 on it is a small
// part of w + K, so the rounding errors of its rational form hardly reach Φ. w² is carried
// exactly as p + e (p rounded): exp(−p/2) is then the C library's exp of an exact argument,
// and exp(−e/2) = 1 − e/2 goes into the denominator. This keeps Φ within about 3 ulps of
// the exact value down to the subnormal results, in both tails.

// c[0] + c[1]·x + ... by Estrin's scheme (a shallow tree instead of Horner's chain);
// Powers = {x, x², x⁴, x⁸}.
template <int First, int Count, int N>
inline double Estrin(const double (&c)[N], const double (&Powers)[4]) {
    if constexpr (Count == 1) {
        return c[First];
    } else {
        constexpr int Half = static_cast<int>(std::bit_floor(static_cast<unsigned>(Count - 1)));
        return Estrin<First, Half>(c, Powers) +
               Powers[std::countr_zero(static_cast<unsigned>(Half))] * Estrin<First + Half, Count - Half>(c, Powers);
    }
}
template <int N>
inline double Estrin(const double (&c)[N], double x) {
    static_assert(N <= 16);
    const double x2 = x * x, x4 = x2 * x2;
    const double powers[4] = {x, x2, x4, x4 * x4};
    return Estrin<0, N>(c, powers);
}

inline constexpr double NormalCentreEnd = 0.7;
// Φ(z) for |z| < NormalCentreEnd.
inline double NormalCentreCDF(double z) { return 0.5 + z * Estrin(NormalCentre, z * z); }

// Φ(−w) = exp(Exponent)·Factor for NormalCentreEnd ≤ w ≤ 40.
struct TNormalTail {
    double Exponent, Factor;
};
inline TNormalTail NormalTail(double w) {
    const double p = w * w;
    // e = w² − p exactly (Dekker's product on 26-bit halves of w).
    const double wh = std::bit_cast<double>(std::bit_cast<uint64_t>(w) & 0xFFFFFFFFF8000000u);
    const double wl = w - wh;
    const double e = ((wh * wh - p) + 2 * wh * wl) + wl * wl;
    const double k = Estrin(NormalTailP, w) / Estrin(NormalTailQ, w);
    // A/((w + k)·(1 + e/2)) = A·exp(−e/2)/(w + k) far below an ulp (|e| ≤ ulp(p)/2).
    return {-p / 2, NormalTailScale / (w + (k + (w + k) * (e / 2)))};
}
// Φ(z) from the tail form's exp(Exponent) for w = |z| (z clamped to [−40, 40]).
inline double NormalCDFFromTail(double z, double Exp, double Factor) {
    const double r = Exp * Factor;
    return z > 0 ? 1 - r : r;
}
// z clamped to ±40, beyond which Φ is 0 or 1 in double precision (NaN passes unchanged).
inline double ClampNormalArgument(double z) { return z < -40 ? -40 : z > 40 ? 40 : z; }

inline double StandardNormalCDF(double z) {
    z = ClampNormalArgument(z);
    const double w = std::fabs(z);
    if (w < NormalCentreEnd) return NormalCentreCDF(z);
    const TNormalTail t = NormalTail(w);
    return NormalCDFFromTail(z, std::exp(t.Exponent), t.Factor);
}

// The block form: Φ(z) = erfc(t)/2 with t = −z/√2, the erfcs a block at a time through
// the vector maths (the scalar form's rational function does not vectorise at this
// build's flags, and was slower a value at a time than the vector erfc). Rounding t would
// cost about z²·eps relative in the lower tail (erfc's condition number grows as 2t²:
// 1e-13 at z = −30), so t is kept as the pair Hi + Lo, Hi rounded and Lo its error, and
// to first order in Lo
//     erfc(Hi + Lo) = erfc(Hi)·(1 − g(Hi)·Lo),  g(h) = 2·exp(−h²)/(√π·erfc(h)).
// The correction is at most about 2h²·eps relative, so g needs few digits: the bound
// g(h) ≈ h + √(h² + 4/π) is exact at 0 and within 0.18/h² relative for large h, which
// leaves the correction's error below 1e-17 relative everywhere. Where Hi ≤ 0 (z ≥ 0)
// erfc is at least 1 and flat: no correction. z is clamped to ±40, beyond which Φ is 0
// or 1 in double precision (NaN passes unchanged).
struct TNormalErfcArgument {
    double Hi, Lo;
};
inline TNormalErfcArgument NormalErfcArgument(double z) {
    // 1/√2 = High + Low, High with 26 significant bits; −z = wh + wl likewise. wh·High
    // is then exact, and the sum with the small products splits exactly into Hi + Lo
    // (Fast2Sum). Only plain arithmetic: the loop of the block form vectorises.
    constexpr double High = 0x1.6a09e6p-1;
    constexpr double Low = 0x1.9fcef32422cbfp-27;
    z = ClampNormalArgument(z);
    const double w = -z;
    const double wh = std::bit_cast<double>(std::bit_cast<uint64_t>(w) & 0xFFFFFFFFF8000000u);
    const double wl = w - wh;
    const double a = wh * High;
    const double b = wh * Low + wl * High + wl * Low;
    const double hi = a + b;
    return {hi, b - (hi - a)};
}
// Φ from the argument pair and erfc(Hi).
inline double NormalCDFFromErfc(const TNormalErfcArgument& t, double ErfcHi) {
    constexpr double FourOverPi = 1.2732395447351628;
    const double h = t.Hi > 0 ? t.Hi : 0;
    const double g = h + std::sqrt(h * h + FourOverPi);
    return (ErfcHi - ErfcHi * (t.Hi > 0 ? g * t.Lo : 0)) / 2;
}

// Φ⁻¹(p) for 0 < p < 1, with q = 1 − p given separately (exactly where the caller has
// it), by the rational approximations of M. J. Wichura, "Algorithm AS 241: The
// percentage points of the normal distribution" (1988): relative accuracy about 1e-16
// down to the smallest probabilities.
inline double StandardNormalQuantile(double p, double q) {
    const double s = p - 0.5;
    if (std::fabs(s) <= 0.425) {
        const double r = 0.180625 - s * s;
        return s *
               (((((((2.5090809287301226727e+3 * r + 3.3430575583588128105e+4) * r + 6.7265770927008700853e+4) * r +
                    4.5921953931549871457e+4) * r + 1.3731693765509461125e+4) * r + 1.9715909503065514427e+3) * r +
                 1.3314166789178437745e+2) * r + 3.3871328727963666080e+0) /
               (((((((5.2264952788528545610e+3 * r + 2.8729085735721942674e+4) * r + 3.9307895800092710610e+4) * r +
                    2.1213794301586595867e+4) * r + 5.3941960214247511077e+3) * r + 6.8718700749205790830e+2) * r +
                 4.2313330701600911252e+1) * r + 1.0);
    }
    double r = std::sqrt(-std::log(s < 0 ? p : q));
    double x;
    if (r <= 5) {
        r -= 1.6;
        x = (((((((7.74545014278341407640e-4 * r + 2.27238449892691845833e-2) * r + 2.41780725177450611770e-1) * r +
                 1.27045825245236838258e+0) * r + 3.64784832476320460504e+0) * r + 5.76949722146069140550e+0) * r +
              4.63033784615654529590e+0) * r + 1.42343711074968357734e+0) /
            (((((((1.05075007164441684324e-9 * r + 5.47593808499534494600e-4) * r + 1.51986665636164571966e-2) * r +
                 1.48103976427480074590e-1) * r + 6.89767334985100004550e-1) * r + 1.67638483018380384940e+0) * r +
              2.05319162663775882187e+0) * r + 1.0);
    } else {
        r -= 5;
        x = (((((((2.01033439929228813265e-7 * r + 2.71155556874348757815e-5) * r + 1.24266094738807843860e-3) * r +
                 2.65321895265761230930e-2) * r + 2.96560571828504891230e-1) * r + 1.78482653991729133580e+0) * r +
              5.46378491116411436990e+0) * r + 6.65790464350110377720e+0) /
            (((((((2.04426310338993978564e-15 * r + 1.42151175831644588870e-7) * r + 1.84631831751005468180e-5) * r +
                 7.86869131145613259100e-4) * r + 1.48753612908506148525e-2) * r + 1.36929880922735805310e-1) * r +
              5.99832206555887937690e-1) * r + 1.0);
    }
    return s < 0 ? -x : x;
}

}  // namespace distributions::detail
