// The normal density exp(−z²/2)/(sigma·√(2π)), z = (x − mu)/sigma, where the double steps of
// that formula leave the normal numbers: an exponential below DBL_MIN (subnormal, or flushed
// to 0) holds few digits or none, and a subnormal sigma·√(2π) few, which the division then
// carries into a result that may well lie in the normal range (a small sigma magnifies a
// tiny exponential: at sigma = 1e-310 the density 30 standard deviations out is near 1e-115).
#pragma once

#include <cfloat>
#include <cmath>
#include <numbers>

namespace distributions::detail {

// Whether the exponential e = exp(−z²/2) or the divisor sigma·√(2π) lies below the normal
// numbers (a NaN lies nowhere).
inline bool NormalDensityLeavesRange(double e, double divisor) { return e < DBL_MIN || divisor < DBL_MIN; }

// The density in long double, whose range holds the exponential and the divisor, rounded
// once to double. z² is carried to about twice the long double's digits (the division's
// remainder and the square's rounding error taken separately into a second factor), so the
// exponential of −z²/2 loses nothing to the rounding of z even where z²/2 is near 1400.
inline double NormalDensityWide(double x, double mu, double sigma) {
    using L = long double;
    const L sqrt2pi = std::sqrt(2 * std::numbers::pi_v<L>);
    // x − mu as dHi + dLo exactly.
    const L dHi = L(x) - L(mu);
    const L back = dHi - L(x);
    const L dLo = (L(x) - (dHi - back)) - (L(mu) + back);
    const L s = sigma;
    const L z = dHi / s;
    if (std::isinf(z) || std::isnan(z)) return std::isnan(z) ? NAN : 0.0;
    // (x − mu)/sigma = z + r.
    const L r = (std::fma(-z, s, dHi) + dLo) / s;
    // z² = p + pe + 2·z·r, up to r², below the long double's reach.
    const L p = z * z;
    const L pe = std::fma(z, z, -p);
    const L main = std::exp(-p / 2);
    if (main == 0) return 0.0;
    return static_cast<double>(main * std::exp(-(pe + 2 * z * r) / 2) / (s * sqrt2pi));
}

}  // namespace distributions::detail
