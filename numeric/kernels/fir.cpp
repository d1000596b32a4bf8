#include "numeric/kernels/fir.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "numeric/kernels/wide_loops.h"

namespace kernels {

template <Element T>
struct FirState {
    bool MultiRate = false;
    int TapsLen = 0;
    int Up = 1, UpPhase = 0, Down = 1, DownPhase = 0;
    // Single rate: the taps reversed. Multi-rate: the polyphase branches one after
    // the other, each reversed (branch r holds taps r, r + Up, r + 2·Up, ...).
    std::vector<T> Taps;
    std::vector<int> BranchStart, BranchLen;
    // The most recent input samples, oldest first.
    std::vector<T> History;
    // History followed by the current block.
    std::vector<T> Work;
};

namespace {

constexpr int Chunk = 256;

// Σ a[i]·b[i] in four interleaved partial sums, combined in a fixed order, so the
// result does not depend on where a block boundary fell.
template <Element T>
T Dot(const T* a, const T* b, int n) {
    T s0 = detail::ZeroOf<T>(), s1 = s0, s2 = s0, s3 = s0;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        s0 = detail::MulAdd(s0, a[i], b[i]);
        s1 = detail::MulAdd(s1, a[i + 1], b[i + 1]);
        s2 = detail::MulAdd(s2, a[i + 2], b[i + 2]);
        s3 = detail::MulAdd(s3, a[i + 3], b[i + 3]);
    }
    for (; i < n; ++i) s0 = detail::MulAdd(s0, a[i], b[i]);
    return detail::Plus(detail::Plus(s0, s1), detail::Plus(s2, s3));
}

// Single rate over the work buffer: dst[i] = Σ_j rtaps[j]·work[i + j]. Outputs are
// formed in chunks, tap by tap, so the inner loop runs over contiguous samples;
// each output is summed in tap order, the same order as FirOne.
template <Element T>
void SingleRateBlock(const T* rtaps, int tapsLen, const T* work, T* dst, int n) {
    T acc[Chunk];
    for (int i0 = 0; i0 < n; i0 += Chunk) {
        const int c = std::min(Chunk, n - i0);
        const T* w = work + i0;
        for (int i = 0; i < c; ++i) acc[i] = detail::Times(rtaps[0], w[i]);
        int j = 1;
        // Four taps per pass over the chunk, still added one after the other.
        for (; j + 4 <= tapsLen; j += 4) {
            const T h0 = rtaps[j], h1 = rtaps[j + 1], h2 = rtaps[j + 2], h3 = rtaps[j + 3];
            const T* wj = w + j;
            for (int i = 0; i < c; ++i) {
                T a = detail::MulAdd(acc[i], h0, wj[i]);
                a = detail::MulAdd(a, h1, wj[i + 1]);
                a = detail::MulAdd(a, h2, wj[i + 2]);
                acc[i] = detail::MulAdd(a, h3, wj[i + 3]);
            }
        }
        for (; j < tapsLen; ++j) {
            const T h = rtaps[j];
            const T* wj = w + j;
            for (int i = 0; i < c; ++i) acc[i] = detail::MulAdd(acc[i], h, wj[i]);
        }
        std::copy(acc, acc + c, dst + i0);
    }
}

// Real taps: outputs in register blocks. Each pass over the taps forms K vectors of W
// consecutive outputs at once in independent accumulators, which stay in registers, so
// a tap costs one broadcast and K loads, multiplies and adds. Every output is still
// summed in tap order (h0·x first, then + h1·x, ...), exactly as SingleRateBlock and
// FirOne sum it, so the blocking changes only the speed. Returns how many of the n
// outputs it formed (a multiple of W); the caller forms the rest.
template <class T, int Bytes, int K>
inline int SingleRateRegisterBlocks(const T* rtaps, int tapsLen, const T* work, T* dst, int n) {
    typedef T V __attribute__((vector_size(Bytes)));
    constexpr int W = static_cast<int>(Bytes / sizeof(T));
    int i = 0;
    for (; i + K * W <= n; i += K * W) {
        const T* w = work + i;
        V acc[K];
#pragma GCC unroll 16
        for (int k = 0; k < K; ++k) {
            V x;
            std::memcpy(&x, w + k * W, sizeof(V));
            acc[k] = x * rtaps[0];
        }
        for (int j = 1; j < tapsLen; ++j) {
            const T h = rtaps[j];
            const T* wj = w + j;
#pragma GCC unroll 16
            for (int k = 0; k < K; ++k) {
                V x;
                std::memcpy(&x, wj + k * W, sizeof(V));
                acc[k] = acc[k] + x * h;
            }
        }
#pragma GCC unroll 16
        for (int k = 0; k < K; ++k) std::memcpy(dst + i + k * W, &acc[k], sizeof(V));
    }
    for (; i + W <= n; i += W) {
        const T* w = work + i;
        V acc;
        std::memcpy(&acc, w, sizeof(V));
        acc = acc * rtaps[0];
        for (int j = 1; j < tapsLen; ++j) {
            V x;
            std::memcpy(&x, w + j, sizeof(V));
            acc = acc + x * rtaps[j];
        }
        std::memcpy(dst + i, &acc, sizeof(V));
    }
    return i;
}

#if defined(__x86_64__) && defined(__GNUC__)
// Eight 256-bit accumulators: enough independent sums to keep both adders busy.
template <class T>
__attribute__((target("avx2"), flatten)) int SingleRateAvx2(const T* rtaps, int tapsLen, const T* work, T* dst,
                                                             int n) {
    return SingleRateRegisterBlocks<T, 32, 8>(rtaps, tapsLen, work, dst, n);
}

// Eight 512-bit accumulators (the processor may run each as two 256-bit halves).
inline bool HasAvx512() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx512f") != 0);
    return has;
}

template <class T>
__attribute__((target("avx512f"), flatten)) int SingleRateAvx512(const T* rtaps, int tapsLen, const T* work, T* dst,
                                                                  int n) {
    return SingleRateRegisterBlocks<T, 64, 8>(rtaps, tapsLen, work, dst, n);
}
#endif

// Six 128-bit accumulators for the baseline instruction set (16 vector registers).
template <class T>
int SingleRateBaseline(const T* rtaps, int tapsLen, const T* work, T* dst, int n) {
    return SingleRateRegisterBlocks<T, 16, 6>(rtaps, tapsLen, work, dst, n);
}

template <Element T>
void SingleRate(const T* rtaps, int tapsLen, const T* work, T* dst, int n) {
    int done = 0;
    if constexpr (RealElement<T>) {
#if defined(__x86_64__) && defined(__GNUC__)
        if (HasAvx512())
            done = SingleRateAvx512(rtaps, tapsLen, work, dst, n);
        else if (wide::HasAvx2())
            done = SingleRateAvx2(rtaps, tapsLen, work, dst, n);
        else
#endif
            done = SingleRateBaseline(rtaps, tapsLen, work, dst, n);
    }
    if (done < n) SingleRateBlock(rtaps, tapsLen, work + done, dst + done, n - done);
}

long long FloorDiv(long long a, long long b) {
    const long long q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

}  // namespace

template <Element T>
Status FirInitSingleRate(FirState<T>** state, const T* taps, int tapsLen) {
    if (state == nullptr || taps == nullptr) return StsNullPtrErr;
    *state = nullptr;
    if (tapsLen < 1) return StsFirLenErr;
    try {
        auto* s = new FirState<T>;
        s->TapsLen = tapsLen;
        s->Taps.assign(taps, taps + tapsLen);
        std::reverse(s->Taps.begin(), s->Taps.end());
        s->History.assign(tapsLen - 1, detail::ZeroOf<T>());
        *state = s;
    } catch (const std::bad_alloc&) {
        return StsMemAllocErr;
    }
    return StsNoErr;
}

template <Element T>
Status FirInitMultiRate(FirState<T>** state, const T* taps, int tapsLen, int upFactor, int upPhase, int downFactor,
                        int downPhase) {
    if (state == nullptr || taps == nullptr) return StsNullPtrErr;
    *state = nullptr;
    if (tapsLen < 1) return StsFirLenErr;
    if (upFactor < 1 || downFactor < 1) return StsFirMRFactorErr;
    if (upPhase < 0 || upPhase >= upFactor || downPhase < 0 || downPhase >= downFactor) return StsFirMRPhaseErr;
    try {
        auto* s = new FirState<T>;
        s->MultiRate = true;
        s->TapsLen = tapsLen;
        s->Up = upFactor;
        s->UpPhase = upPhase;
        s->Down = downFactor;
        s->DownPhase = downPhase;
        s->Taps.reserve(tapsLen);
        s->BranchStart.resize(upFactor);
        s->BranchLen.resize(upFactor);
        for (int r = 0; r < upFactor; ++r) {
            const int count = r < tapsLen ? (tapsLen - r + upFactor - 1) / upFactor : 0;
            s->BranchStart[r] = static_cast<int>(s->Taps.size());
            s->BranchLen[r] = count;
            for (int t = count - 1; t >= 0; --t) s->Taps.push_back(taps[r + t * upFactor]);
        }
        // Output m of a block reads input samples down to index −⌈tapsLen/up⌉.
        s->History.assign((tapsLen + upFactor - 1) / upFactor, detail::ZeroOf<T>());
        *state = s;
    } catch (const std::bad_alloc&) {
        return StsMemAllocErr;
    }
    return StsNoErr;
}

template <Element T>
Status Fir(const T* src, T* dst, int numIters, FirState<T>* state) {
    if (src == nullptr || dst == nullptr || state == nullptr) return StsNullPtrErr;
    if (numIters < 0) return StsSizeErr;
    if (numIters == 0) return StsNoErr;
    FirState<T>& s = *state;
    const int hist = static_cast<int>(s.History.size());
    const long long inLen = static_cast<long long>(numIters) * s.Down;
    if (inLen + hist > 0x7FFFFFFF || static_cast<long long>(numIters) * s.Up > 0x7FFFFFFF) return StsSizeErr;
    const int n = static_cast<int>(inLen);
    try {
        if (static_cast<int>(s.Work.size()) < hist + n) s.Work.resize(hist + n);
    } catch (const std::bad_alloc&) {
        return StsMemAllocErr;
    }
    T* work = s.Work.data();
    std::copy(s.History.begin(), s.History.end(), work);
    std::copy(src, src + n, work + hist);  // src may be dst: read it all before writing

    if (!s.MultiRate) {
        SingleRate(s.Taps.data(), s.TapsLen, work, dst, n);
    } else {
        const int outLen = numIters * s.Up;
        for (int m = 0; m < outLen; ++m) {
            const long long e = static_cast<long long>(m) * s.Down + s.DownPhase - s.UpPhase;
            const long long qb = FloorDiv(e, s.Up);
            const int r = static_cast<int>(e - qb * s.Up);
            const int count = s.BranchLen[r];
            if (count == 0) {
                dst[m] = detail::ZeroOf<T>();
                continue;
            }
            // Branch r pairs its reversed taps with inputs qb − count + 1 .. qb.
            dst[m] = Dot(s.Taps.data() + s.BranchStart[r], work + hist + qb - count + 1, count);
        }
    }
    std::copy(work + n, work + n + hist, s.History.begin());
    return StsNoErr;
}

template <Element T>
Status FirOne(std::type_identity_t<T> src, T* dst, FirState<T>* state) {
    if (dst == nullptr || state == nullptr) return StsNullPtrErr;
    FirState<T>& s = *state;
    if (s.MultiRate) return StsContextMatchErr;
    const int hist = s.TapsLen - 1;
    const T* h = s.Taps.data();
    const T* x = s.History.data();
    // Same summation order as the block form: oldest sample first.
    T acc = hist > 0 ? detail::Times(h[0], x[0]) : detail::Times(h[0], src);
    for (int j = 1; j < hist; ++j) acc = detail::MulAdd(acc, h[j], x[j]);
    if (hist > 0) acc = detail::MulAdd(acc, h[hist], src);
    if (hist > 0) {
        std::copy(s.History.begin() + 1, s.History.end(), s.History.begin());
        s.History[hist - 1] = src;
    }
    *dst = acc;
    return StsNoErr;
}

template <Element T>
void FirFree(FirState<T>* state) {
    delete state;
}

#define WAVEMIRE_FIR(T)                                                                  \
    template struct FirState<T>;                                                         \
    template Status FirInitSingleRate<T>(FirState<T>**, const T*, int);                  \
    template Status FirInitMultiRate<T>(FirState<T>**, const T*, int, int, int, int, int); \
    template Status Fir<T>(const T*, T*, int, FirState<T>*);                             \
    template Status FirOne<T>(T, T*, FirState<T>*);                                      \
    template void FirFree<T>(FirState<T>*);
WAVEMIRE_FIR(double)
WAVEMIRE_FIR(float)
WAVEMIRE_FIR(TCplx)
#undef WAVEMIRE_FIR

}  // namespace kernels
