/*
 * Evaluates linear convolutions and correlations term by term, and estimates when a transform
 * would cost less. The convolutions clear the destination and then accumulate one scaled copy of
 * an operand per element of the other, so their order of work is clear first, add after.
 * Correlations go through CrossCorr, which clips the requested lags to those with terms, picks
 * scaled additions or dot products by the number of lags, and hands the raw sums to CorrNormalize.
 * CorrelationTerms supplies the overlap length both to the cost estimate and to the unbiased
 * divisor. No state is kept between calls.
 */
#include "numeric/kernels/convolve.h"

#include <algorithm>
#include <cmath>

namespace kernels {

namespace {

// d[k] += s · v[k], k < n, for every mix of real and complex that the convolution
// meets. The complex loops spell out the parts so that they vectorise.
inline void Axpy(double s, const double* v, double* d, int n) {
    for (int k = 0; k < n; ++k) d[k] += s * v[k];
}
inline void Axpy(float s, const float* v, float* d, int n) {
    for (int k = 0; k < n; ++k) d[k] += s * v[k];
}
// The parts of s are copied to locals because s is a reference: a write through d could otherwise
// be taken to change it, forcing a reload in each step.
inline void Axpy(const TCplx& s, const TCplx* v, TCplx* d, int n) {
    const TSample sr = s.Re, si = s.Im;
    for (int k = 0; k < n; ++k) {
        const TSample vr = v[k].Re, vi = v[k].Im;
        d[k].Re += sr * vr - si * vi;
        d[k].Im += sr * vi + si * vr;
    }
}
inline void Axpy(TSample s, const TCplx* v, TCplx* d, int n) {
    for (int k = 0; k < n; ++k) {
        d[k].Re += s * v[k].Re;
        d[k].Im += s * v[k].Im;
    }
}
inline void Axpy(const TCplx& s, const TSample* v, TCplx* d, int n) {
    const TSample sr = s.Re, si = s.Im;
    for (int k = 0; k < n; ++k) {
        d[k].Re += sr * v[k];
        d[k].Im += si * v[k];
    }
}

// The count is 64-bit because xLen + hLen - 1 can exceed the range of int.
template <class D>
inline void ZeroRun(D* d, int64_t n) {
    for (int64_t k = 0; k < n; ++k) d[k] = detail::ZeroOf<D>();
}

[[maybe_unused]] inline bool IsZeroScale(double s) { return s == 0; }
[[maybe_unused]] inline bool IsZeroScale(float s) { return s == 0; }
// The sum of magnitudes is 0 only when both parts are zero, of either sign. A NaN part compares
// unequal to 0, so it is not skipped and reaches the result.
inline bool IsZeroScale(const TCplx& s) { return std::fabs(s.Re) + std::fabs(s.Im) == 0; }

// Complex data: for each i, dst[i .. i + hLen - 1] += x[i] · h, by scaled addition,
// which leaves dst alone for a zero x[i].
template <class A, class B>
Status ConvolveComplexDirect(const A* x, int xLen, const B* h, int hLen, TCplx* dst) {
    if (xLen < 0 || hLen < 0) return StsSizeErr;
    // Empty operands return before the pointer test, so they may be null, and before the clearing,
    // which would otherwise write hLen - 1 or xLen - 1 zeros.
    if (xLen == 0 || hLen == 0) return StsNoErr;
    if (x == nullptr || h == nullptr || dst == nullptr) return StsNullPtrErr;
    ZeroRun(dst, int64_t(xLen) + hLen - 1);
    for (int i = 0; i < xLen; ++i)
        if (!IsZeroScale(x[i])) Axpy(x[i], h, dst + i, hLen);
    return StsNoErr;
}

template <class A, class B, class D>
Status ConvolveDirect(const A* x, int xLen, const B* h, int hLen, D* dst) {
    if (xLen < 0 || hLen < 0) return StsSizeErr;
    if (xLen == 0 || hLen == 0) return StsNoErr;
    if (x == nullptr || h == nullptr || dst == nullptr) return StsNullPtrErr;
    // Clearing must come first, since the rows overlap and accumulate. With x = {1, 2} and h = {3,
    // 4, 5}, the first row gives 3, 4, 5, 0 and the second adds 6, 8, 10 from dst[1], leaving 3,
    // 10, 13, 10.
    ZeroRun(dst, int64_t(xLen) + hLen - 1);
    // The shorter operand scales, the longer one runs in the inner loop.
    if (xLen <= hLen)
        for (int i = 0; i < xLen; ++i) Axpy(x[i], h, dst + i, hLen);
    else
        for (int j = 0; j < hLen; ++j) Axpy(h[j], x, dst + j, xLen);
    return StsNoErr;
}

// The real overloads return their argument, so CrossCorr can conjugate any element type with the
// same line.
inline double Conjugate(double v) { return v; }
inline float Conjugate(float v) { return v; }
inline TCplx Conjugate(const TCplx& v) { return TCplx(v.Re, -v.Im); }

// Σ_{i < n} conj(a[i]) · b[i] with four partial sums.
template <RealElement T>
T ConjDot(const T* a, const T* b, int n) {
    // Separate sums let the additions proceed in parallel; the rounding can therefore differ from
    // a strict left-to-right sum.
    T s[4] = {0, 0, 0, 0};
    int i = 0;
    for (; i + 4 <= n; i += 4)
        for (int k = 0; k < 4; ++k) s[k] += a[i + k] * b[i + k];
    // The up to three values left over go into the first partial sum.
    for (; i < n; ++i) s[0] += a[i] * b[i];
    return (s[0] + s[1]) + (s[2] + s[3]);
}
inline TCplx ConjDot(const TCplx* a, const TCplx* b, int n) {
    TSample re[2] = {0, 0}, im[2] = {0, 0};
    int i = 0;
    for (; i + 2 <= n; i += 2)
        for (int k = 0; k < 2; ++k) {
            const TCplx& p = a[i + k];
            const TCplx& q = b[i + k];
            // This is conj(p) · q in parts: p = 1 + 2i and q = 3 + 4i give 3 + 8 = 11 and 4 - 6 =
            // -2.
            re[k] += p.Re * q.Re + p.Im * q.Im;
            im[k] += p.Re * q.Im - p.Im * q.Re;
        }
    for (; i < n; ++i) {
        re[0] += a[i].Re * b[i].Re + a[i].Im * b[i].Im;
        im[0] += a[i].Re * b[i].Im - a[i].Im * b[i].Re;
    }
    return TCplx(re[0] + re[1], im[0] + im[1]);
}

}  // namespace

Status Convolve(const double* x, int xLen, const double* h, int hLen, double* dst) {
    return ConvolveDirect(x, xLen, h, hLen, dst);
}
Status Convolve(const float* x, int xLen, const float* h, int hLen, float* dst) {
    return ConvolveDirect(x, xLen, h, hLen, dst);
}
Status Convolve(const TCplx* x, int xLen, const TCplx* h, int hLen, TCplx* dst) {
    return ConvolveComplexDirect(x, xLen, h, hLen, dst);
}
Status Convolve(const TSample* x, int xLen, const TCplx* h, int hLen, TCplx* dst) {
    return ConvolveComplexDirect(x, xLen, h, hLen, dst);
}
Status Convolve(const TCplx* x, int xLen, const TSample* h, int hLen, TCplx* dst) {
    return ConvolveComplexDirect(x, xLen, h, hLen, dst);
}

bool PreferTransformConvolution(double products, int64_t L) {
    // Keeps the logarithm away from zero and negative lengths. For L = 1024 the threshold below is
    // 5 · 1024 · 10 = 51200 products.
    if (L < 1) return false;
    const double l = static_cast<double>(L);
    return products >= 5.0 * l * std::log2(l);
}

int ConvolutionTransformLength(int64_t L) {
    // Starting at 2 sets the minimum; L = 5 passes 4 and stops at 8.
    int64_t p = 2;
    while (p < L) p *= 2;
    return p > (int64_t(1) << 30) ? 0 : static_cast<int>(p);
}

int64_t CorrelationTerms(int aLen, int bLen, int64_t m) {
    // The index i must satisfy both i < aLen and i + m < bLen. With aLen = 4, bLen = 3 and m = -2,
    // i runs from 2 up to 4, giving 2 terms; lags without overlap are clamped to 0.
    const int64_t hi = std::min<int64_t>(aLen, int64_t(bLen) - m);
    const int64_t lo = std::max<int64_t>(0, -m);
    return std::max<int64_t>(0, hi - lo);
}

double CorrelationProducts(int aLen, int bLen, int64_t lowLag, int64_t count) {
    // Only the lags -(aLen - 1) .. bLen - 1 have terms.
    const int64_t first = std::max<int64_t>(lowLag, 1 - int64_t(aLen));
    // Clipping bounds the loop by aLen + bLen - 1 lags however large count is.
    const int64_t last = std::min<int64_t>(lowLag + count - 1, int64_t(bLen) - 1);
    double products = 0;
    for (int64_t m = first; m <= last; ++m) products += static_cast<double>(CorrelationTerms(aLen, bLen, m));
    return products;
}

template <Element T>
Status CorrNormalize(T* dst, int dstLen, int aLen, int bLen, int64_t lowLag, CorrNorm norm) {
    if (dstLen < 0 || aLen < 0 || bLen < 0) return StsSizeErr;
    if (dstLen == 0 || norm == CorrNorm::None) return StsNoErr;
    if (dst == nullptr) return StsNullPtrErr;
    using R = RealOf<T>;
    for (int n = 0; n < dstLen; ++n) {
        const int64_t terms = norm == CorrNorm::Biased ? aLen : CorrelationTerms(aLen, bLen, lowLag + n);
        // A lag without terms keeps its value instead of being divided by zero.
        if (terms == 0) continue;
        const R d = static_cast<R>(terms);
        if constexpr (IsComplex<T>) {
            dst[n].Re /= d;
            dst[n].Im /= d;
        } else {
            dst[n] /= d;
        }
    }
    return StsNoErr;
}

template <Element T>
Status CrossCorr(const T* a, int aLen, const T* b, int bLen, T* dst, int dstLen, int64_t lowLag, CorrNorm norm) {
    if (aLen < 0 || bLen < 0 || dstLen < 0) return StsSizeErr;
    if (dstLen == 0) return StsNoErr;
    if (dst == nullptr || (aLen > 0 && a == nullptr) || (bLen > 0 && b == nullptr)) return StsNullPtrErr;
    // Needed by the additions below, and it also gives the lags without terms, or an empty
    // operand, their 0.
    ZeroRun(dst, dstLen);
    if (aLen == 0 || bLen == 0) return StsNoErr;
    // The lags n (0 .. dstLen - 1) that have terms.
    const int64_t nFirst = std::max<int64_t>(0, 1 - int64_t(aLen) - lowLag);
    // With aLen = 4, bLen = 3, lowLag = -5 and dstLen = 10, nFirst is 2 and nLast is 7, which are
    // the lags -3 to 2.
    const int64_t nLast = std::min<int64_t>(dstLen - 1, int64_t(bLen) - 1 - lowLag);
    if (nFirst > nLast) return StsNoErr;
    // Comparing the lag count with the shorter operand favours the form with the longer inner
    // loop.
    if (nLast - nFirst + 1 >= std::min(aLen, bLen)) {
        // Many lags: each a[i] scales the stretch of b that meets it.
        for (int i = 0; i < aLen; ++i) {
            const int64_t base = int64_t(i) + lowLag;  // b index of lag n = 0
            // Lag n pairs a[i] with b[base + n], so these limits keep that index within 0 .. bLen
            // - 1 as well as n within the useful lags.
            const int64_t lo = std::max<int64_t>(nFirst, -base);
            const int64_t hi = std::min<int64_t>(nLast + 1, int64_t(bLen) - base);
            if (lo >= hi) continue;
            // The offset is summed before it meets b because base alone can be negative.
            Axpy(Conjugate(a[i]), b + (base + lo), dst + lo, static_cast<int>(hi - lo));
        }
    } else {
        // Few lags: one dot product each.
        for (int64_t n = nFirst; n <= nLast; ++n) {
            const int64_t m = lowLag + n;
            const int64_t lo = std::max<int64_t>(0, -m);
            const int64_t hi = std::min<int64_t>(aLen, int64_t(bLen) - m);
            // A negative lag starts a at -m and b at 0; a positive one starts a at 0 and b at m.
            dst[n] = ConjDot(a + lo, b + (lo + m), static_cast<int>(hi - lo));
        }
    }
    return CorrNormalize(dst, dstLen, aLen, bLen, lowLag, norm);
}

template <Element T>
Status AutoCorr(const T* src, int len, T* dst, int dstLen, CorrNorm norm) {
    // Starting at lag 0 makes dst[k] the value at lag k.
    return CrossCorr(src, len, src, len, dst, dstLen, 0, norm);
}

// The header only declares these templates, so the element types that callers can link against are
// those instantiated here.
#define WAVEMIRE_CORRELATION(T)                                                          \
    template Status CrossCorr<T>(const T*, int, const T*, int, T*, int, int64_t, CorrNorm); \
    template Status AutoCorr<T>(const T*, int, T*, int, CorrNorm);                        \
    template Status CorrNormalize<T>(T*, int, int, int, int64_t, CorrNorm);
WAVEMIRE_CORRELATION(double)
WAVEMIRE_CORRELATION(float)
WAVEMIRE_CORRELATION(TCplx)
#undef WAVEMIRE_CORRELATION

}  // namespace kernels
