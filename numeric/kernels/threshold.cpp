/*
 * Replaces array elements beyond a level by fixed values: the four one-sided functions pass their
 * comparison as a lambda to one shared loop, while the two-sided one has a loop of its own.
 */
#include "numeric/kernels/threshold.h"

#include <cmath>

#include "numeric/kernels/wide_loops.h"

namespace kernels {
namespace {

using R = TSample;

// dst[i] := value where match(src[i]), else src[i]; the real loops vectorise.
template <class T, class Match>
Status Replace(const T* src, T* dst, int len, const T& value, Match match) {
    if (const Status s = Checked(src, dst, len); s != StsNoErr) return s;
    // The ivdep promise holds for separate arrays and for dst == src, since each step reads only
    // the element it writes; a shifted overlap would break it.
    wide::RunWide([&] {
#pragma GCC ivdep
        for (int i = 0; i < len; ++i) dst[i] = match(src[i]) ? value : src[i];
    });
    return StsNoErr;
}

}  // namespace

Status ThresholdLTVal(const R* src, R* dst, int len, R level, R value) {
    return Replace(src, dst, len, value, [level](R x) { return x < level; });
}

Status ThresholdLTVal(const TCplx* src, TCplx* dst, int len, R level, const TCplx& value) {
    // hypot avoids squaring the parts directly, which could overflow; (3, 4) compares as 5.
    return Replace(src, dst, len, value, [level](const TCplx& z) { return std::hypot(z.Re, z.Im) < level; });
}

Status ThresholdGTVal(const R* src, R* dst, int len, R level, R value) {
    return Replace(src, dst, len, value, [level](R x) { return x > level; });
}

Status ThresholdGTVal(const TCplx* src, TCplx* dst, int len, R level, const TCplx& value) {
    return Replace(src, dst, len, value, [level](const TCplx& z) { return std::hypot(z.Re, z.Im) > level; });
}

Status ThresholdLTValGTVal(const R* src, R* dst, int len, R ltLevel, R ltValue, R gtLevel, R gtValue) {
    if (const Status s = Checked(src, dst, len); s != StsNoErr) return s;
    wide::RunWide([&] {
#pragma GCC ivdep
        for (int i = 0; i < len; ++i) {
            const R x = src[i];
            // The lower test wins if the levels cross and x meets both. With levels -1 and 1, -2
            // becomes ltValue, 1 stays, and NaN fails both tests and is kept.
            dst[i] = x < ltLevel ? ltValue : (x > gtLevel ? gtValue : x);
        }
    });
    return StsNoErr;
}

}  // namespace kernels
