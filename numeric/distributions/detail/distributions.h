// What all probability distributions share: the constants of their guards, and the
// Newton and bisection iterations of the inverse distribution functions.
//
// Every distribution is a set of free functions NamePDF (density or mass), NameCDF and
// NameCDFInv (the point first, then the parameters). They take and return samples and
// compute in double precision in both builds; the double forms live in namespace
// `distributions`. A parameter outside its domain gives NaN (or the fixed value the
// function names); the only exception is "Failed to converge!" from a Newton inverse.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

#include "numeric/core/errors.h"
#include "numeric/core/types.h"

namespace distributions {

inline constexpr double DNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double DInf = std::numeric_limits<double>::infinity();
// 2^−52 and its square root 2^−26.
inline constexpr double Eps = 2.220446049250313e-16;
inline constexpr double SqrtEps = 1.4901161193847656e-08;
// The rounded square root some iterations use as their absolute limit.
inline constexpr double SqrtEpsLiteral = 1.4901161194e-8;
// The largest value returned in place of an infinity.
inline constexpr double MaxValue = 1.797693134862315e308;
// Steps of a Newton inverse before it gives up.
inline constexpr int MaxNewtonSteps = 100;

inline constexpr const char* FailedToConverge = "Failed to converge!";

// Newton iteration of an inverse distribution function. Step(x) moves x in place and
// returns the step it measures convergence by; the loop ends when that step is at most
// relTol·|x|, or absTol·min(1, |x|): below 1 the absolute limit shrinks with x, so that
// a root far below it is still found to the digits (a plain absolute limit stops the
// search as soon as the iterate falls under it). After MaxNewtonSteps steps it raises
// "Failed to converge!", also when the last step met the tolerance, and so does an
// iterate that left the finite numbers.
template <class Step>
double NewtonInverse(double x, double relTol, double absTol, Step step) {
    double c = 1;
    for (int steps = 0;; ++steps) {
        if (steps == MaxNewtonSteps || !std::isfinite(x)) RaiseKorvaneError(FailedToConverge);
        if (std::fabs(c) <= relTol * std::fabs(x) || std::fabs(c) <= absTol * std::min(1.0, std::fabs(x))) return x;
        c = step(x);
    }
}

// One point of a tail function G of a variable v > 0 that rises from 0: G(v), 1 − G(v),
// each to its own relative accuracy, and v·G'(v).
struct TailPoint {
    double lower, upper, slope;
};

// Solves G(v) = g for v, with h = 1 − g given separately, by Newton steps on ln G (or on
// ln(1 − G) where h is the smaller target) against u = ln v, kept inside a bracket
// [lo, hi] of u that every evaluation narrows, with bisection where a step would leave
// it. On the logarithms a power-law tail G ~ c·v^a is a straight line, so tiny
// probabilities and quantiles are reached in a few steps, and convergence is judged
// relative to v. `u` is the first guess; a root below e^lo gives 0 (it underflows).
// Below the normal numbers e^u rounds onto the coarse grid of the subnormals: there the
// tail is taken as measured at v itself (u := ln v), and the search ends on the grid, at
// v when a Newton step comes back to it, or at the nearer of two neighbouring ends of the
// bracket (steps on u alone would creep towards a root inside one grid cell); a step that
// would swing back to the bracket's other end halves the bracket instead.
// After MaxNewtonSteps evaluations it raises "Failed to converge!".
template <class Eval>
double TailInverse(double g, double h, double u, double lo, double hi, Eval eval) {
    const bool onLower = g <= h;
    const double floor = lo;
    double gridLo = DNaN, gridHi = DNaN, missLo = DInf, missHi = DInf;  // subnormal bracket ends
    u = std::clamp(u, lo, hi);
    for (int steps = 0; steps < MaxNewtonSteps; ++steps) {
        const double v = std::exp(u);
        const TailPoint t = eval(v);
        const double value = onLower ? t.lower : t.upper, target = onLower ? g : h;
        if (value == target) return v;
        const bool below = onLower ? t.lower < g : t.upper > h;  // v lies below the root
        const bool onGrid = v > 0 && v < std::numeric_limits<double>::min();
        if (onGrid) {
            u = std::log(v);
            (below ? gridLo : gridHi) = v;
            (below ? missLo : missHi) = std::fabs(std::log(value / target));
        }
        (below ? lo : hi) = u;
        // d ln G/du = slope/G and d ln(1 − G)/du = −slope/(1 − G).
        double next = DNaN;
        if (value > 0 && t.slope > 0) {
            const double r = std::log(value / target);
            next = onLower ? u - r * t.lower / t.slope : u + r * t.upper / t.slope;
        }
        bool newton = next > lo && next < hi;
        if (onGrid) {
            if (newton && std::exp(next) == v) return v;
            if (std::nextafter(gridLo, DInf) >= gridHi) return missLo <= missHi ? gridLo : gridHi;
            // A step onto the other measured end would only swing between the two; halve.
            if (newton && std::exp(next) == (below ? gridHi : gridLo)) newton = false;
        }
        const double tolerance = 4 * Eps * std::max(1.0, std::fabs(u));
        // Where the tail is so steep that the tolerance of u is worth more than 1e-9 of it, a
        // Newton step within the tolerance has converged also when it rests on the end of the
        // bracket that u has just become (no double of u lies nearer the root); halving the
        // bracket from there would walk away from the root.
        const bool settled = !newton && value > 0 && t.slope / value * tolerance > 1e-9 &&
                             std::fabs(next - u) <= tolerance;
        if (!newton && !settled) next = lo + (hi - lo) / 2;
        if (std::fabs(next - u) <= tolerance || hi - lo <= tolerance) return hi <= floor + tolerance ? 0 : std::exp(next);
        u = next;
    }
    RaiseKorvaneError(FailedToConverge);
}

// Inverse of an increasing distribution function by bisection between fixed bounds:
// NaN when p − CDF has no change of sign over [lo, hi]; at most
// Round(log2((hi − lo)/lo)) + 1 halvings, fewer once the bracket is narrower than width.
template <class Cdf>
double BisectionInverse(double p, double lo, double hi, double width, Cdf cdf) {
    if (std::isnan(p)) return DNaN;
    double d = p - cdf(hi);
    if (d * (p - cdf(lo)) > 0) return DNaN;
    const int halvings = static_cast<int>(std::nearbyint((std::log(hi - lo) - std::log(lo)) / std::log(2.0))) + 1;
    for (int i = 0; i < halvings; ++i) {
        double mid = (lo + hi) / 2;
        const double e = p - cdf(mid);
        if (e == 0) {
            lo = mid;
        } else if (e * d <= 0) {
            lo = mid;  // the root lies in [mid, hi]
            mid = hi;
        } else {
            d = e;  // the root lies in [lo, mid]
        }
        hi = mid;
        if (hi - lo < width) break;
    }
    return (lo + hi) / 2;
}

}  // namespace distributions
