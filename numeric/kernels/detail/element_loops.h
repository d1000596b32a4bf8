// The element loops the kernels are written with: the argument checks of a kernel, then
// one loop over the elements. `Map`, `Map2` and the complex forms run compiled for the
// widest vector unit (wide_loops.h); their destination may be the very same array as a
// source, never a partly overlapping one. `Each` and `Each2` are plain loops for bodies
// that do not vectorise (calls into the C library, branches).
#pragma once

#include "numeric/core/types.h"
#include "numeric/kernels/status.h"
#include "numeric/kernels/wide_loops.h"

namespace kernels::loops {

using R = TSample;

// dst[i] := f(src[i]).
template <class S, class D, class F>
Status Map(const S* src, D* dst, int len, F f) {
    if (AnyNull(src, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    if (len == 0) return StsNoErr;
    wide::RunWide([&] {
#pragma GCC ivdep
        for (int i = 0; i < len; ++i) dst[i] = f(src[i]);
    });
    return StsNoErr;
}

// dst[i] := f(a[i], b[i]).
template <class A, class B, class D, class F>
Status Map2(const A* a, const B* b, D* dst, int len, F f) {
    if (AnyNull(a, b, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    if (len == 0) return StsNoErr;
    wide::RunWide([&] {
#pragma GCC ivdep
        for (int i = 0; i < len; ++i) dst[i] = f(a[i], b[i]);
    });
    return StsNoErr;
}

// f(src[i], dst[i]) in a plain loop, for bodies that do not vectorise.
template <class S, class D, class F>
Status Each(const S* src, D* dst, int len, F f) {
    if (const Status s = Checked(src, dst, len); s != StsNoErr) return s;
    for (int i = 0; i < len; ++i) f(src[i], dst[i]);
    return StsNoErr;
}

// f(a[i], b[i], dst[i]) in a plain loop.
template <class A, class B, class D, class F>
Status Each2(const A* a, const B* b, D* dst, int len, F f) {
    if (AnyNull(a, b, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    for (int i = 0; i < len; ++i) f(a[i], b[i], dst[i]);
    return StsNoErr;
}

// d[2i], d[2i + 1] := the parts body(i, re, im) gives, for i < len. Without ivdep where
// d may be a partly overlapping view of a source (a real source of a complex result).
template <bool Ivdep, class Body>
void WriteParts(R* d, int len, Body body) {
    wide::RunWide([&] {
        const auto one = [&](int i) {
            R re, im;
            body(i, re, im);
            d[2 * i] = re;
            d[2 * i + 1] = im;
        };
        if constexpr (Ivdep) {
#pragma GCC ivdep
            for (int i = 0; i < len; ++i) one(i);
        } else {
            for (int i = 0; i < len; ++i) one(i);
        }
    });
}

// Two complex arrays: f(ar, ai, br, bi, dr, di) for element i of a and b.
template <class F>
Status ComplexMap2(const TCplx* a, const TCplx* b, TCplx* dst, int len, F f) {
    if (AnyNull(a, b, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    const R* x = Reals(a);
    const R* y = Reals(b);
    WriteParts<true>(Reals(dst), len, [&](int i, R& re, R& im) { f(x[2 * i], x[2 * i + 1], y[2 * i], y[2 * i + 1], re, im); });
    return StsNoErr;
}

// A complex array a with a real array b: f(ar, ai, b, dr, di).
template <class F>
Status ComplexRealMap2(const TCplx* a, const R* b, TCplx* dst, int len, F f) {
    if (AnyNull(a, b, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    const R* x = Reals(a);
    WriteParts<true>(Reals(dst), len, [&](int i, R& re, R& im) { f(x[2 * i], x[2 * i + 1], b[i], re, im); });
    return StsNoErr;
}

// One complex array: f(sr, si, dr, di).
template <class F>
Status ComplexMap(const TCplx* src, TCplx* dst, int len, F f) {
    if (AnyNull(src, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    const R* x = Reals(src);
    WriteParts<true>(Reals(dst), len, [&](int i, R& re, R& im) { f(x[2 * i], x[2 * i + 1], re, im); });
    return StsNoErr;
}

// A real array written into a complex one: f(s, dr, di).
template <class F>
Status RealToComplexMap(const R* src, TCplx* dst, int len, F f) {
    if (AnyNull(src, dst)) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    WriteParts<false>(Reals(dst), len, [&](int i, R& re, R& im) { f(src[i], re, im); });
    return StsNoErr;
}

}  // namespace kernels::loops
