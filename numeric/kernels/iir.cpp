/*
 * Builds recursive filters inside a byte buffer of the caller and runs blocks or single samples
 * through them. The size functions and Place both rely on StateBytes, so a buffer of the reported
 * size holds the layout that init makes in it. Init stores the coefficients already divided by a0;
 * Iir and IirOne then advance the same delay line, so their calls can be mixed within one stream.
 * Since filtering changes the state, two threads must not run one state at the same time.
 */
#include "numeric/kernels/iir.h"

#include <algorithm>
#include <memory>
#include <new>

#include "numeric/kernels/arith.h"

namespace kernels {

// The record sits in the caller's buffer and its two pointers lead into that same buffer, so the
// bytes cannot be copied or moved elsewhere and used there.
template <Element T>
struct IirState {
    bool Biquad;
    int Count;  // sections, or the order of the direct form
    // Biquad: b0 b1 b2 a1 a2 per section. Direct form: b0 .. bN, then a1 .. aN.
    // All divided by a0.
    T* Coeffs;
    // Two values per section, or N values.
    T* Delay;
};

namespace {

constexpr int Slack = 64;  // room to align the record and the arrays inside the buffer

// Counted in 64 bits so that a huge order reaches the limit in ReportSize instead of wrapping. One
// biquad section of double with 8-byte pointers takes 24 + 7·8 + 128 = 208 bytes.
template <Element T>
long long StateBytes(long long coeffs, long long delay) {
    return static_cast<long long>(sizeof(IirState<T>)) + (coeffs + delay) * static_cast<long long>(sizeof(T)) +
           2 * Slack;
}

template <Element T>
Status ReportSize(long long bytes, int* bufferSize) {
    if (bufferSize == nullptr) return StsNullPtrErr;
    if (bytes > 0x7FFFFFFF) return StsSizeErr;
    *bufferSize = static_cast<int>(bytes);
    return StsNoErr;
}

template <Element T>
bool IsZero(const T& x) {
    if constexpr (IsComplex<T>)
        return x.Re == 0 && x.Im == 0;
    else
        return x == 0;
}

template <Element T>
T Divide(const T& x, const T& a0) {
    if constexpr (IsComplex<T>) {
        // Smith's quotient, scaled near the ends of the range: |a0|² itself would leave
        // it for a large or small a0.
        RealOf<T> qr, qi;
        detail::CplxDivide(x.Re, x.Im, a0.Re, a0.Im, qr, qi);
        return TCplx(qr, qi);
    } else {
        return x / a0;
    }
}

// Places the record and its two arrays inside the caller's buffer.
template <Element T>
IirState<T>* Place(uint8_t* buffer, bool biquad, int count, int coeffs, int delay) {
    void* p = buffer;
    std::size_t room = StateBytes<T>(coeffs, delay);
    // std::align moves p up to the next suitable address and takes the skipped bytes off room.
    // Each of the two alignments here skips less than one Slack, which StateBytes has added twice.
    p = std::align(alignof(IirState<T>), sizeof(IirState<T>), p, room);
    auto* s = new (p) IirState<T>{biquad, count, nullptr, nullptr};
    void* q = static_cast<uint8_t*>(p) + sizeof(IirState<T>);
    room -= sizeof(IirState<T>);
    q = std::align(alignof(T), (coeffs + delay) * sizeof(T), q, room);
    s->Coeffs = static_cast<T*>(q);
    // The delay line follows the last coefficient directly, which lets the one fill below clear
    // both arrays.
    s->Delay = s->Coeffs + coeffs;
    std::fill(s->Coeffs, s->Coeffs + coeffs + delay, detail::ZeroOf<T>());
    return s;
}

// y = b0·x + d0; d0 = b1·x − a1·y + d1; d1 = b2·x − a2·y
template <Element T>
inline T BiquadStep(const T* c, T* d, const T& x) {
    const T y = detail::MulAdd(d[0], c[0], x);
    // d[0] has to be updated before d[1], because it takes the old d[1]. With b0 = 1, a1 = −0.5
    // and the rest 0, the input 1, 0 gives y = 1, leaves d[0] = 0.5, and then gives y = 0.5.
    d[0] = detail::Minus(detail::MulAdd(d[1], c[1], x), detail::Times(c[3], y));
    d[1] = detail::Minus(detail::Times(c[2], x), detail::Times(c[4], y));
    return y;
}

// G consecutive sections over a block, their states held in locals.
template <Element T, int G>
void BiquadGroup(const T* coeffs, T* delay, const T* in, T* out, int len) {
    // The arithmetic must stay the same as in BiquadStep, since a stream may pass through both. in
    // may equal out: in[i] is read before out[i] is written.
    T c[G][5], d0[G], d1[G];
    for (int g = 0; g < G; ++g) {
        for (int j = 0; j < 5; ++j) c[g][j] = coeffs[5 * g + j];
        d0[g] = delay[2 * g];
        d1[g] = delay[2 * g + 1];
    }
    for (int i = 0; i < len; ++i) {
        T x = in[i];
        for (int g = 0; g < G; ++g) {
            const T y = detail::MulAdd(d0[g], c[g][0], x);
            d0[g] = detail::Minus(detail::MulAdd(d1[g], c[g][1], x), detail::Times(c[g][3], y));
            d1[g] = detail::Minus(detail::Times(c[g][2], x), detail::Times(c[g][4], y));
            x = y;
        }
        out[i] = x;
    }
    // Without this write-back the next block would start from the old delay values.
    for (int g = 0; g < G; ++g) {
        delay[2 * g] = d0[g];
        delay[2 * g + 1] = d1[g];
    }
}

template <Element T>
inline T DirectStep(const T* b, const T* a, T* d, int order, const T& x) {
    // Order 0 has no delay entry to read. a points at a1, so a[i] belongs with b[i + 1], and the
    // ascending loop reads each d[i + 1] before it is overwritten.
    const T y = order > 0 ? detail::MulAdd(d[0], b[0], x) : detail::Times(b[0], x);
    for (int i = 0; i + 1 < order; ++i)
        d[i] = detail::Minus(detail::MulAdd(d[i + 1], b[i + 1], x), detail::Times(a[i], y));
    if (order > 0) d[order - 1] = detail::Minus(detail::Times(b[order], x), detail::Times(a[order - 1], y));
    return y;
}

}  // namespace

template <Element T>
Status IirGetStateSizeBiquad(int numSections, int* bufferSize) {
    if (numSections < 1) return StsIirOrderErr;
    return ReportSize<T>(StateBytes<T>(5LL * numSections, 2LL * numSections), bufferSize);
}

template <Element T>
Status IirGetStateSize(int order, int* bufferSize) {
    if (order < 0) return StsIirOrderErr;
    return ReportSize<T>(StateBytes<T>(2LL * order + 1, order), bufferSize);
}

template <Element T>
Status IirInitBiquad(IirState<T>** state, const T* taps, int numSections, uint8_t* buffer) {
    if (state == nullptr || taps == nullptr || buffer == nullptr) return StsNullPtrErr;
    *state = nullptr;
    int size;
    // The size is not used here; the call repeats the tests of the section count and of the
    // largest size.
    if (const Status st = IirGetStateSizeBiquad<T>(numSections, &size); st != StsNoErr) return st;
    // All a0 are tested before Place writes, so a refused call leaves the buffer as it was.
    for (int k = 0; k < numSections; ++k)
        if (IsZero(taps[6 * k + 3])) return StsDivByZeroErr;
    IirState<T>* s = Place<T>(buffer, true, numSections, 5 * numSections, 2 * numSections);
    for (int k = 0; k < numSections; ++k) {
        const T* t = taps + 6 * k;
        T* c = s->Coeffs + 5 * k;
        // The stored section leaves a0 out: taps 2 4 2 2 1 0.5 become 1 2 1 0.5 0.25.
        c[0] = Divide(t[0], t[3]);
        c[1] = Divide(t[1], t[3]);
        c[2] = Divide(t[2], t[3]);
        c[3] = Divide(t[4], t[3]);
        c[4] = Divide(t[5], t[3]);
    }
    *state = s;
    return StsNoErr;
}

template <Element T>
Status IirInit(IirState<T>** state, const T* taps, int order, uint8_t* buffer) {
    if (state == nullptr || taps == nullptr || buffer == nullptr) return StsNullPtrErr;
    *state = nullptr;
    int size;
    if (const Status st = IirGetStateSize<T>(order, &size); st != StsNoErr) return st;
    // For order 2 the taps are b0 b1 b2 a0 a1 a2, so a0 is at 3; a1 moves from taps[4] to
    // Coeffs[3].
    const T& a0 = taps[order + 1];
    if (IsZero(a0)) return StsDivByZeroErr;
    IirState<T>* s = Place<T>(buffer, false, order, 2 * order + 1, order);
    for (int k = 0; k <= order; ++k) s->Coeffs[k] = Divide(taps[k], a0);
    for (int k = 1; k <= order; ++k) s->Coeffs[order + k] = Divide(taps[order + 1 + k], a0);
    *state = s;
    return StsNoErr;
}

template <Element T>
Status Iir(const T* src, T* dst, int len, IirState<T>* state) {
    if (src == nullptr || dst == nullptr || state == nullptr) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    if (len == 0) return StsNoErr;
    IirState<T>& s = *state;
    if (s.Biquad) {
        // Up to four sections at a time over the whole block: the first group reads
        // src, the others work in place on dst. Within a group every sample passes
        // the sections in order, and the sections' recursions overlap in the pipeline.
        const T* in = src;
        int k = 0;
        // Seven sections run as groups of 4, 2 and 1. Setting in = dst after a group makes the
        // next one filter its output.
        for (; k + 4 <= s.Count; k += 4, in = dst) BiquadGroup<T, 4>(s.Coeffs + 5 * k, s.Delay + 2 * k, in, dst, len);
        for (; k + 2 <= s.Count; k += 2, in = dst) BiquadGroup<T, 2>(s.Coeffs + 5 * k, s.Delay + 2 * k, in, dst, len);
        for (; k < s.Count; ++k, in = dst) BiquadGroup<T, 1>(s.Coeffs + 5 * k, s.Delay + 2 * k, in, dst, len);
    } else {
        const T* b = s.Coeffs;
        const T* a = s.Coeffs + s.Count + 1;
        for (int i = 0; i < len; ++i) dst[i] = DirectStep(b, a, s.Delay, s.Count, src[i]);
    }
    return StsNoErr;
}

// type_identity_t keeps src out of the deduction of T, so T comes from dst and state and a plain
// constant converts to it.
template <Element T>
Status IirOne(std::type_identity_t<T> src, T* dst, IirState<T>* state) {
    if (dst == nullptr || state == nullptr) return StsNullPtrErr;
    IirState<T>& s = *state;
    T x = src;
    if (s.Biquad) {
        for (int k = 0; k < s.Count; ++k) x = BiquadStep(s.Coeffs + 5 * k, s.Delay + 2 * k, x);
    } else {
        x = DirectStep(s.Coeffs, s.Coeffs + s.Count + 1, s.Delay, s.Count, x);
    }
    *dst = x;
    return StsNoErr;
}

// The template bodies are visible only in this source, so another element type needs its own line
// below.
#define WAVEMIRE_IIR(T)                                                   \
    template Status IirGetStateSizeBiquad<T>(int, int*);                  \
    template Status IirInitBiquad<T>(IirState<T>**, const T*, int, uint8_t*); \
    template Status IirGetStateSize<T>(int, int*);                        \
    template Status IirInit<T>(IirState<T>**, const T*, int, uint8_t*);   \
    template Status Iir<T>(const T*, T*, int, IirState<T>*);              \
    template Status IirOne<T>(T, T*, IirState<T>*);
WAVEMIRE_IIR(double)
WAVEMIRE_IIR(float)
WAVEMIRE_IIR(TCplx)
#undef WAVEMIRE_IIR

}  // namespace kernels
