/*
 * Runs four rearrangements of complex elements through one shared loop, PairMap, which checks the
 * arguments and hands both parts of each element to a small lambda that writes the result.
 */
#include "numeric/kernels/conj.h"

#include "numeric/kernels/wide_loops.h"

namespace kernels {
namespace {

using R = TSample;

// dst pairs := (sr·a + si·b, ...) as chosen by F, over interleaved parts.
template <class F>
Status PairMap(const TCplx* src, TCplx* dst, int len, F f) {
    if (src == nullptr || dst == nullptr) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    const R* s = reinterpret_cast<const R*>(src);
    R* d = reinterpret_cast<R*>(dst);
    // Vectorising without overlap checks relies on src and dst being the same array or wholly
    // apart.
    wide::RunWide([&] {
#pragma GCC ivdep
        for (int i = 0; i < len; ++i) {
            // Both parts are copied before f writes: in place, re = -b would otherwise destroy the
            // a that im still needs.
            const R a = s[2 * i], b = s[2 * i + 1];
            f(a, b, d[2 * i], d[2 * i + 1]);
        }
    });
    return StsNoErr;
}

}  // namespace

Status Conj(const TCplx* src, TCplx* dst, int len) {
    return PairMap(src, dst, len, [](R a, R b, R& re, R& im) { re = a, im = -b; });
}
Status MulI(const TCplx* src, TCplx* dst, int len) {
    return PairMap(src, dst, len, [](R a, R b, R& re, R& im) { re = -b, im = a; });
}
Status Flip(const TCplx* src, TCplx* dst, int len) {
    return PairMap(src, dst, len, [](R a, R b, R& re, R& im) { re = b, im = a; });
}
Status FlipConj(const TCplx* src, TCplx* dst, int len) {
    return PairMap(src, dst, len, [](R a, R b, R& re, R& im) { re = b, im = -a; });
}

}  // namespace kernels
