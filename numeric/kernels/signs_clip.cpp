/*
 * Computes signs, overwrites matching elements and limits values or magnitudes. The sign functions
 * share SignOf, and the Replace functions differ only in the predicate they give ReplaceWhere.
 * Real clipping is a comparison per element; complex clipping measures the magnitude with hypot
 * and leaves the rescaling to ToMagnitude, which deals with infinite, zero and subnormal
 * magnitudes before its general case.
 */
#include "numeric/kernels/signs_clip.h"

#include <cmath>
#include <limits>

#include "numeric/kernels/detail/element_loops.h"

namespace kernels {
namespace {

using R = TSample;

// NaN fails all three comparisons and is returned as it is; -0 equals 0 and gives +0.
inline R SignOf(R x) { return x > 0 ? R(1) : (x < 0 ? R(-1) : (x == 0 ? R(0) : x)); }
// The imaginary part decides only when the real part is ±0: (0, -3) gives -1 and (2, -3) gives 1.
// A NaN real part gives NaN.
inline R SignOf(const TCplx& z) { return z.Re == 0 ? SignOf(z.Im) : SignOf(z.Re); }

using loops::Each;

template <class T, class Match>
Status ReplaceWhere(T* srcDst, int len, const T& value, Match match) {
    if (srcDst == nullptr) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    for (int i = 0; i < len; ++i)
        if (match(srcDst[i])) srcDst[i] = value;
    return StsNoErr;
}

// z scaled to magnitude level along its phase; an infinite part counts as the direction.
inline TCplx ToMagnitude(const TCplx& z, R magnitude, R level) {
    // Parts of 1.5e308 have a magnitude of about 2.1e308, beyond double. The magnitude of a
    // quarter of any finite z is in range, so the recursion goes one level deep.
    if (std::isinf(magnitude) && std::isfinite(z.Re) && std::isfinite(z.Im)) {
        // finite parts whose magnitude is beyond the range: a quarter of z has the direction
        const TCplx quarter(std::ldexp(z.Re, -2), std::ldexp(z.Im, -2));
        return ToMagnitude(quarter, std::hypot(quarter.Re, quarter.Im), level);
    }
    if (std::isinf(magnitude)) {
        // A finite part counts as 0 beside an infinite one. With level 2, (INF, 5) becomes (2, 0)
        // and (INF, -INF) becomes about (1.414, -1.414).
        const R dx = std::isinf(z.Re) ? std::copysign(R(1), z.Re) : R(0);
        const R dy = std::isinf(z.Im) ? std::copysign(R(1), z.Im) : R(0);
        const R k = level / std::hypot(dx, dy);
        return TCplx(dx * k, dy * k);
    }
    // Zero has no phase and 0 / 0 would give NaN, so this test has to come before the division.
    if (magnitude == 0) return TCplx(level, 0);
    // The direction first (parts within [-1, 1]), then the level: a factor level /
    // magnitude would overflow for tiny z (giving NaN or INF parts) and underflow for
    // huge ones. A subnormal z is scaled up exactly first, so that its magnitude keeps
    // full precision.
    TCplx u = z;
    if (magnitude < std::numeric_limits<R>::min()) {
        // For double this is 53, which lifts even the smallest subnormal, 2^-1074, to 2^-1021 in
        // the normal range. Both parts grow by the same power of two, so the direction is
        // unchanged.
        constexpr int up = std::numeric_limits<R>::digits;
        u = TCplx(std::ldexp(z.Re, up), std::ldexp(z.Im, up));
        magnitude = std::hypot(u.Re, u.Im);
    }
    // For (3, 4) with magnitude 5 and level 10 the direction is (0.6, 0.8) and the result (6, 8).
    return TCplx(u.Re / magnitude * level, u.Im / magnitude * level);
}

}  // namespace

// ---- Signum ---------------------------------------------------------------------------------

Status Signum(const R* src, R* dst, int len) {
    return loops::Map(src, dst, len, [](R x) { return SignOf(x); });
}
Status Signum(const TCplx* src, TCplx* dst, int len) {
    return Each(src, dst, len, [](const TCplx& z, TCplx& d) { d = TCplx(SignOf(z), 0); });
}
Status Signum(const TCplx* src, R* dst, int len) {
    return Each(src, dst, len, [](const TCplx& z, R& d) { d = SignOf(z); });
}
Status Signum(const R* src, TCplx* dst, int len) {
    return Each(src, dst, len, [](R x, TCplx& d) { d = TCplx(SignOf(x), 0); });
}

// A zero in src clears the element, and a NaN in src makes it NaN.
Status MulBySignum(const R* src, R* srcDst, int len) {
    return loops::Map2(src, srcDst, srcDst, len, [](R x, R d) { return d * SignOf(x); });
}
Status MulBySignum(const TCplx* src, TCplx* srcDst, int len) {
    return Each(src, srcDst, len, [](const TCplx& z, TCplx& d) {
        const R s = SignOf(z);
        d = TCplx(d.Re * s, d.Im * s);
    });
}
Status MulBySignum(const TCplx* src, R* srcDst, int len) {
    return Each(src, srcDst, len, [](const TCplx& z, R& d) { d = d * SignOf(z); });
}
Status MulBySignum(const R* src, TCplx* srcDst, int len) {
    return Each(src, srcDst, len, [](R x, TCplx& d) {
        const R s = SignOf(x);
        d = TCplx(d.Re * s, d.Im * s);
    });
}

// ---- Replacement --------------------------------------------------------------------------

Status ReplaceNaN(R* srcDst, int len, R value) {
    return ReplaceWhere(srcDst, len, value, [](R x) { return std::isnan(x); });
}
Status ReplaceNaN(TCplx* srcDst, int len, TCplx value) {
    return ReplaceWhere(srcDst, len, value, [](const TCplx& z) { return std::isnan(z.Re) || std::isnan(z.Im); });
}
Status ReplaceInf(R* srcDst, int len, R value) {
    return ReplaceWhere(srcDst, len, value, [](R x) { return std::isinf(x); });
}
Status ReplaceInf(TCplx* srcDst, int len, TCplx value) {
    return ReplaceWhere(srcDst, len, value, [](const TCplx& z) { return std::isinf(z.Re) || std::isinf(z.Im); });
}
// A finite x within tol of a finite search, the difference formed in long double: it
// neither rounds across tol nor lets an infinite x match through an infinite tol.
inline bool Near(R x, R search, R tol) {
    return std::isfinite(x) && std::fabs(static_cast<long double>(x) - search) <= tol;
}

Status ReplaceNear(R* srcDst, int len, R search, R tol, R value) {
    return ReplaceWhere(srcDst, len, value, [=](R x) { return Near(x, search, tol); });
}
Status ReplaceNear(TCplx* srcDst, int len, R search, R tol, TCplx value) {
    // The comparison with 0 also accepts an imaginary part of -0.
    return ReplaceWhere(srcDst, len, value, [=](const TCplx& z) { return Near(z.Re, search, tol) && z.Im == 0; });
}
Status ReplaceNear(TCplx* srcDst, int len, TCplx search, R tol, TCplx value) {
    return ReplaceWhere(srcDst, len, value, [=](const TCplx& z) {
        // The tolerance applies to each part separately, so the matching region is a square: an
        // element off by tol in both parts matches although its distance is about 1.41 · tol.
        return Near(z.Re, search.Re, tol) && Near(z.Im, search.Im, tol);
    });
}

// ---- Clipping -------------------------------------------------------------------------------

Status ClipBelow(const R* src, R* dst, int len, R level) {
    // The order of the comparison keeps NaN: x < level is false for it, so x is returned.
    return loops::Map(src, dst, len, [level](R x) { return x < level ? level : x; });
}
Status ClipAbove(const R* src, R* dst, int len, R level) {
    return loops::Map(src, dst, len, [level](R x) { return x > level ? level : x; });
}
// With level 2, -5 becomes -2 and 1.5 stays.
Status ClipAbsAbove(const R* src, R* dst, int len, R level) {
    return Each(src, dst, len, [=](R x, R& d) { d = std::fabs(x) > level ? (x < 0 ? -level : level) : x; });
}
// With level 2, -0.5 becomes -2 and 0.5 becomes 2; values already at or beyond the level are
// copied.
Status ClipAbsBelow(const R* src, R* dst, int len, R level) {
    return Each(src, dst, len, [=](R x, R& d) { d = std::fabs(x) < level ? (x < 0 ? -level : level) : x; });
}
Status ClipBelow(const TCplx* src, TCplx* dst, int len, R level) {
    return Each(src, dst, len, [=](const TCplx& z, TCplx& d) {
        // hypot avoids overflow in the squares. A NaN magnitude fails the comparison and z is
        // copied unchanged, as is one of infinite magnitude.
        const R m = std::hypot(z.Re, z.Im);
        d = m < level ? ToMagnitude(z, m, level) : z;
    });
}
Status ClipAbove(const TCplx* src, TCplx* dst, int len, R level) {
    return Each(src, dst, len, [=](const TCplx& z, TCplx& d) {
        // An infinite magnitude exceeds a finite level, so this is the caller that needs the
        // infinite cases of ToMagnitude.
        const R m = std::hypot(z.Re, z.Im);
        d = m > level ? ToMagnitude(z, m, level) : z;
    });
}

}  // namespace kernels
