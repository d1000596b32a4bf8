#include "numeric/kernels/fir.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <numeric>
#include <utility>
#include <vector>

#include "numeric/kernels/wide_loops.h"

namespace kernels {

// One class of multi-rate outputs: output k sums, for every partial sum s of Dot, the
// taps Taps[s][t] times the samples Samples[s][t][k], in t order; the four sums are
// then combined as Dot combines them. Each output thus equals Dot over its branch bit
// for bit (a tap left out because it is zero adds +0 or −0 to a partial sum that is
// never −0, which changes nothing while the samples are finite).
template <class T>
struct OutputClass {
    const T* Taps[4];
    const T* const* Samples[4];
    int Count[4];
};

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

    // Multi-rate, real elements: the taps of every branch grouped by the partial sum of
    // the per-output dot product they enter (see Dot), each group in the order the taps
    // are added; Index is the tap's place in the reversed branch. Lean leaves out the
    // taps that are exactly zero.
    struct Group {
        std::vector<T> Taps;
        std::vector<int> Index;
    };
    std::vector<std::array<Group, 4>> Full, Lean;
    bool HasZeroTap = false;
    // Scratch of a block call, kept so that a call allocates nothing once the state has
    // seen a block of its length: the work buffer split into its Down/gcd phases, the
    // sample pointers of the classes of outputs, each class's branch, first sample and
    // description (Up/gcd of them), and one class's outputs before they are spread.
    std::vector<T> Phases;
    std::vector<const T*> Pointers;
    std::vector<int> ClassBranch, ClassFirst;
    std::vector<OutputClass<T>> Classes;
    std::vector<T> Outputs;
    // Up-sampling by two: both classes' taps over the samples they share (see SharedPair).
    std::vector<T> SharedTaps[2];
};

// Samples past the end of the work buffer that the shared pair kernel may read (as zeros).
constexpr int WorkPad = 3;

namespace {

constexpr int Chunk = 256;
// The inputs of one pass of the block filter over a long block (see Fir).
constexpr int PassInputs = 1 << 15;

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
        if (wide::HasAvx512())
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

// The K vectors of W outputs of class c from output i on, four partial sums each, into r.
template <class T, int Bytes, int K, class V>
inline void ClassBlock(const OutputClass<T>& c, int i, V* r) {
    constexpr int W = static_cast<int>(Bytes / sizeof(T));
    V acc[4][K];
#pragma GCC unroll 4
    for (int s = 0; s < 4; ++s) {
#pragma GCC unroll 16
        for (int k = 0; k < K; ++k) acc[s][k] = V{};
        const T* h = c.Taps[s];
        const T* const* x = c.Samples[s];
        for (int t = 0; t < c.Count[s]; ++t) {
            const T ht = h[t];
            const T* xt = x[t] + i;
#pragma GCC unroll 16
            for (int k = 0; k < K; ++k) {
                V v;
                std::memcpy(&v, xt + k * W, sizeof(V));
                acc[s][k] = acc[s][k] + v * ht;
            }
        }
    }
#pragma GCC unroll 16
    for (int k = 0; k < K; ++k) r[k] = (acc[0][k] + acc[1][k]) + (acc[2][k] + acc[3][k]);
}

// Forms outputs in register blocks: K vectors of W outputs, four partial sums each.
// Returns how many of the n outputs it formed (a multiple of W).
template <class T, int Bytes, int K>
inline int MultiRateRegisterBlocks(const OutputClass<T>& c, T* out, int n) {
    typedef T V __attribute__((vector_size(Bytes)));
    constexpr int W = static_cast<int>(Bytes / sizeof(T));
    int i = 0;
    for (; i + K * W <= n; i += K * W) {
        V r[K];
        ClassBlock<T, Bytes, K>(c, i, r);
#pragma GCC unroll 16
        for (int k = 0; k < K; ++k) std::memcpy(out + i + k * W, &r[k], sizeof(V));
    }
    return i;
}

// out[0 .. 2W) := a0, b0, a1, b1, ... (two vectors of W lanes interleaved).
template <class T, class V, int W, int... Lane>
inline void StoreInterleaved(const V& a, const V& b, T* out, std::integer_sequence<int, Lane...>) {
    const V low = __builtin_shufflevector(a, b, (Lane / 2 + (Lane % 2) * W)...);
    const V high = __builtin_shufflevector(a, b, (W / 2 + Lane / 2 + (Lane % 2) * W)...);
    std::memcpy(out, &low, sizeof(V));
    std::memcpy(out + W, &high, sizeof(V));
}

// Two classes at once whose outputs alternate (up-sampling by two: out[2k] of class c0,
// out[2k + 1] of class c1), stored interleaved. Returns how many outputs of each class
// it formed (a multiple of W).
template <class T, int Bytes, int K>
inline int MultiRatePairBlocks(const OutputClass<T>& c0, const OutputClass<T>& c1, T* out, int n) {
    typedef T V __attribute__((vector_size(Bytes)));
    constexpr int W = static_cast<int>(Bytes / sizeof(T));
    int i = 0;
    for (; i + K * W <= n; i += K * W) {
        V r0[K], r1[K];
        ClassBlock<T, Bytes, K>(c0, i, r0);
        ClassBlock<T, Bytes, K>(c1, i, r1);
#pragma GCC unroll 16
        for (int k = 0; k < K; ++k)
            StoreInterleaved<T, V, W>(r0[k], r1[k], out + 2 * (i + k * W), std::make_integer_sequence<int, W>());
    }
    return i;
}

// Outputs from .. n − 1 of class c, output i at out[i·stride].
template <class T>
void MultiRateTail(const OutputClass<T>& c, T* out, int stride, int from, int n) {
    for (int i = from; i < n; ++i) {
        T acc[4];
        for (int s = 0; s < 4; ++s) {
            T a = T(0);
            for (int t = 0; t < c.Count[s]; ++t) a = a + c.Taps[s][t] * c.Samples[s][t][i];
            acc[s] = a;
        }
        out[static_cast<size_t>(i) * stride] = (acc[0] + acc[1]) + (acc[2] + acc[3]);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
template <class T>
__attribute__((target("avx2"), flatten)) int MultiRateAvx2(const OutputClass<T>& c, T* out, int n) {
    return MultiRateRegisterBlocks<T, 32, 2>(c, out, n);
}

template <class T>
__attribute__((target("avx512f"), flatten)) int MultiRateAvx512(const OutputClass<T>& c, T* out, int n) {
    return MultiRateRegisterBlocks<T, 64, 4>(c, out, n);
}

template <class T>
__attribute__((target("avx2"), flatten)) int MultiRatePairAvx2(const OutputClass<T>& c0, const OutputClass<T>& c1,
                                                                T* out, int n) {
    return MultiRatePairBlocks<T, 32, 2>(c0, c1, out, n);
}

template <class T>
__attribute__((target("avx512f"), flatten)) int MultiRatePairAvx512(const OutputClass<T>& c0,
                                                                     const OutputClass<T>& c1, T* out, int n) {
    return MultiRatePairBlocks<T, 64, 4>(c0, c1, out, n);
}
#endif

template <class T>
void MultiRateOutputs(const OutputClass<T>& c, T* out, int n) {
    int done = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (wide::HasAvx512())
        done = MultiRateAvx512(c, out, n);
    else if (wide::HasAvx2())
        done = MultiRateAvx2(c, out, n);
    else
#endif
        done = MultiRateRegisterBlocks<T, 16, 1>(c, out, n);
    MultiRateTail(c, out, 1, done, n);
}

// Up-sampling by two from one phase (Up = 2·Down): the outputs of both classes at index k
// read the same run of samples, class 1's taps Shift (0 or 1) samples after class 0's. One
// pass over the samples serves both: the sample at offset d (from class 0's first) meets
// tap d of class 0 and tap d − Shift of class 1, each added to the partial sum of its place
// modulo 4, in increasing order, as ClassBlock adds them. Offsets outside a class's taps (and its last
// count mod 4 taps, added afterwards to partial sum 0 as Dot adds them) hold zero taps:
// for finite samples their products are ±0, which leave a partial sum as it was (it starts
// at +0 and is never −0 after), so the outputs are ClassBlock's bit for bit.
template <class T>
struct SharedPair {
    const T* First;       // class 0's first sample for output 0
    const T* Taps[2];     // the classes' taps at offsets 0 .. Span − 1, Span a multiple of 4
    int Span;
    const T* Rest[2];     // the classes' last taps (fewer than four) and their first samples
    const T* RestFirst[2];
    int RestCount[2];
};

// Stores the outputs interleaved, class 0 first. Returns how many outputs of each class it
// formed (a multiple of W).
template <class T, int Bytes, int K, int Shift>
inline int SharedPairBlocks(const SharedPair<T>& c, T* out, int n) {
    typedef T V __attribute__((vector_size(Bytes)));
    constexpr int W = static_cast<int>(Bytes / sizeof(T));
    int i = 0;
    for (; i + K * W <= n; i += K * W) {
        V a[4][K], b[4][K];
#pragma GCC unroll 4
        for (int g = 0; g < 4; ++g)
#pragma GCC unroll 16
            for (int k = 0; k < K; ++k) a[g][k] = b[g][k] = V{};
        const T* x = c.First + i;
        for (int u = 0; u < c.Span; u += 4) {
#pragma GCC unroll 4
            for (int o = 0; o < 4; ++o) {
                const T ha = c.Taps[0][u + o], hb = c.Taps[1][u + o];
#pragma GCC unroll 16
                for (int k = 0; k < K; ++k) {
                    V v;
                    std::memcpy(&v, x + u + o + k * W, sizeof(V));
                    a[o][k] = a[o][k] + v * ha;
                    b[(o - Shift) & 3][k] = b[(o - Shift) & 3][k] + v * hb;
                }
            }
        }
        V r[2][K];
        // The last taps into partial sum 0, then the four sums combined.
        auto finish = [&](V(&acc)[4][K], int q) {
            for (int t = 0; t < c.RestCount[q]; ++t) {
                const T h = c.Rest[q][t];
                const T* xt = c.RestFirst[q] + t + i;
#pragma GCC unroll 16
                for (int k = 0; k < K; ++k) {
                    V v;
                    std::memcpy(&v, xt + k * W, sizeof(V));
                    acc[0][k] = acc[0][k] + v * h;
                }
            }
#pragma GCC unroll 16
            for (int k = 0; k < K; ++k) r[q][k] = (acc[0][k] + acc[1][k]) + (acc[2][k] + acc[3][k]);
        };
        finish(a, 0);
        finish(b, 1);
#pragma GCC unroll 16
        for (int k = 0; k < K; ++k)
            StoreInterleaved<T, V, W>(r[0][k], r[1][k], out + 2 * (i + k * W), std::make_integer_sequence<int, W>());
    }
    return i;
}

template <class T, int Bytes, int K>
inline int SharedPairDispatch(const SharedPair<T>& c, int Shift, T* out, int n) {
    return Shift == 0 ? SharedPairBlocks<T, Bytes, K, 0>(c, out, n) : SharedPairBlocks<T, Bytes, K, 1>(c, out, n);
}

#if defined(__x86_64__) && defined(__GNUC__)
template <class T>
__attribute__((target("avx2"), flatten)) int SharedPairAvx2(const SharedPair<T>& c, int Shift, T* out, int n) {
    return SharedPairDispatch<T, 32, 1>(c, Shift, out, n);
}

template <class T>
__attribute__((target("avx512f"), flatten)) int SharedPairAvx512(const SharedPair<T>& c, int Shift, T* out, int n) {
    return SharedPairDispatch<T, 64, 2>(c, Shift, out, n);
}
#endif

// n outputs of each of two alternating classes: out[2k] of c0, out[2k + 1] of c1.
template <class T>
void MultiRatePairOutputs(const OutputClass<T>& c0, const OutputClass<T>& c1, T* out, int n) {
    int done = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (wide::HasAvx512())
        done = MultiRatePairAvx512(c0, c1, out, n);
    else if (wide::HasAvx2())
        done = MultiRatePairAvx2(c0, c1, out, n);
    else
#endif
        done = MultiRatePairBlocks<T, 16, 1>(c0, c1, out, n);
    MultiRateTail(c0, out, 2, done, n);
    MultiRateTail(c1, out + 1, 2, done, n);
}

// True when every value is finite: v − v is 0 for a finite v and NaN otherwise, and a sum
// of such terms is 0 only when all are. Four independent sums, so the additions overlap.
template <class T>
bool AllFinite(const T* x, int n) {
    typedef T V __attribute__((vector_size(32)));
    constexpr int W = static_cast<int>(32 / sizeof(T));
    V acc[4] = {};
    int i = 0;
    for (; i + 4 * W <= n; i += 4 * W)
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k) {
            V v;
            std::memcpy(&v, x + i + k * W, sizeof(V));
            acc[k] = acc[k] + (v - v);
        }
    for (; i + W <= n; i += W) {
        V v;
        std::memcpy(&v, x + i, sizeof(V));
        acc[0] = acc[0] + (v - v);
    }
    const V all = (acc[0] + acc[1]) + (acc[2] + acc[3]);
    T s = T(0);
    for (int k = 0; k < W; ++k) s = s + all[k];
    for (; i < n; ++i) s = s + (x[i] - x[i]);
    return s == T(0);
}

// The outputs of two alternating classes from one phase through SharedPairBlocks (the
// samples finite), those past its blocks through the classes' tails. Class q's first
// sample is hist + ⌊e_q/Up⌋ − count_q + 1 with e_1 = e_0 + Down: when ⌊e/Up⌋ stays, class
// 1's branch is Down further on and has the same count or one fewer; when it steps by
// one, the branch is Down earlier with the same count or one more. Either way class 1
// starts 0 or 1 sample after class 0.
template <class T>
void SharedPairOutputs(FirState<T>& s, const int* branch, const int* first, const OutputClass<T>* classes,
                       const T* work, T* dst, int n) {
    int count[2], main[2];
    for (int q = 0; q < 2; ++q) {
        count[q] = s.BranchLen[branch[q]];
        main[q] = count[q] / 4 * 4;
    }
    const int shift = first[1] - first[0];
    const int span = (std::max(main[0], shift + main[1]) + 3) / 4 * 4;
    SharedPair<T> c;
    c.First = work + first[0];
    c.Span = span;
    for (int q = 0; q < 2; ++q) {
        const T* rtaps = s.Taps.data() + s.BranchStart[branch[q]];
        std::vector<T>& taps = s.SharedTaps[q];
        taps.assign(span, T(0));
        std::copy(rtaps, rtaps + main[q], taps.begin() + (q == 0 ? 0 : shift));
        c.Taps[q] = taps.data();
        c.Rest[q] = rtaps + main[q];
        c.RestFirst[q] = work + first[q] + main[q];
        c.RestCount[q] = count[q] - main[q];
    }
    int done = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    if (wide::HasAvx512())
        done = SharedPairAvx512(c, shift, dst, n);
    else if (wide::HasAvx2())
        done = SharedPairAvx2(c, shift, dst, n);
    else
#endif
        done = SharedPairDispatch<T, 16, 1>(c, shift, dst, n);
    MultiRateTail(classes[0], dst, 2, done, n);
    MultiRateTail(classes[1], dst + 1, 2, done, n);
}

// The multi-rate outputs of one block of real elements (see Fir): outputs whose index
// is congruent modulo Up/g (g = gcd(Up, Down)) use the same branch and read samples
// Down/g apart, so each such class is formed as a vectorised single-rate filter over
// one phase of the work buffer.
template <class T>
void MultiRateReal(FirState<T>& s, const T* work, int workLen, T* dst, int outLen) {
    const int g = std::gcd(s.Up, s.Down);
    const int mStep = s.Up / g, xStep = s.Down / g;
    // Whether every sample of the block is finite, found once when first asked.
    int finite = -1;
    auto allFinite = [&] {
        if (finite < 0) finite = AllFinite(work, workLen) ? 1 : 0;
        return finite == 1;
    };
    const auto& groups = s.HasZeroTap && allFinite() ? s.Lean : s.Full;
    // Phase p holds work[p], work[p + xStep], ...
    const int phaseLen = (workLen + xStep - 1) / xStep;
    const T* phase0 = work;
    if (xStep > 1) {
        s.Phases.resize(static_cast<size_t>(phaseLen) * xStep);
        T* ph = s.Phases.data();
        for (int q = 0; q < xStep; ++q)
            for (int i = q, j = 0; i < workLen; i += xStep, ++j) ph[static_cast<size_t>(q) * phaseLen + j] = work[i];
        phase0 = ph;
    }
    const int hist = static_cast<int>(s.History.size());
    const int perClass = outLen / mStep;
    // Each class's branch and first sample; the classes' sample pointers, all in one array
    // (sized first: it must not move).
    s.ClassBranch.resize(mStep);
    s.ClassFirst.resize(mStep);
    s.Classes.resize(mStep);
    int* branch = s.ClassBranch.data();
    int* first = s.ClassFirst.data();
    size_t total = 0;
    for (int rho = 0; rho < mStep; ++rho) {
        const long long e = static_cast<long long>(rho) * s.Down + s.DownPhase - s.UpPhase;
        const long long qb = FloorDiv(e, s.Up);
        branch[rho] = static_cast<int>(e - qb * s.Up);
        first[rho] = static_cast<int>(hist + qb - s.BranchLen[branch[rho]] + 1);
        for (int q = 0; q < 4; ++q) total += groups[branch[rho]][q].Index.size();
    }
    s.Pointers.resize(total);
    const T** p = s.Pointers.data();
    OutputClass<T>* classes = s.Classes.data();
    for (int rho = 0; rho < mStep; ++rho) {
        const int r = branch[rho];
        const int base = first[rho];
        OutputClass<T>& c = classes[rho];
        for (int q = 0; q < 4; ++q) {
            const auto& grp = groups[r][q];
            c.Taps[q] = grp.Taps.data();
            c.Samples[q] = p;
            c.Count[q] = static_cast<int>(grp.Index.size());
            for (const int i : grp.Index) {
                const int at = base + i;
                *p++ = phase0 + static_cast<size_t>(at % xStep) * phaseLen + at / xStep;
            }
        }
    }
    if (mStep == 2 && s.BranchLen[branch[0]] > 0 && s.BranchLen[branch[1]] > 0) {
        if (xStep == 1 && allFinite()) {
            SharedPairOutputs(s, branch, first, classes, work, dst, perClass);
            return;
        }
        MultiRatePairOutputs(classes[0], classes[1], dst, perClass);
        return;
    }
    for (int rho = 0; rho < mStep; ++rho) {
        T* out = dst + rho;
        if (s.BranchLen[branch[rho]] == 0) {
            for (int k = 0; k < perClass; ++k) out[static_cast<size_t>(k) * mStep] = T(0);
        } else if (mStep == 1) {
            MultiRateOutputs(classes[rho], out, perClass);
        } else {
            s.Outputs.resize(perClass);
            MultiRateOutputs(classes[rho], s.Outputs.data(), perClass);
            for (int k = 0; k < perClass; ++k) out[static_cast<size_t>(k) * mStep] = s.Outputs[k];
        }
    }
}

// Groups a branch's reversed taps by the partial sum of Dot they enter.
template <class T>
void GroupBranch(const T* rtaps, int count, bool lean, std::array<typename FirState<T>::Group, 4>& groups) {
    const int main = count / 4 * 4;
    for (int i = 0; i < count; ++i) {
        if (lean && rtaps[i] == T(0)) continue;
        auto& grp = groups[i < main ? i % 4 : 0];
        grp.Taps.push_back(rtaps[i]);
        grp.Index.push_back(i);
    }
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
        if constexpr (RealElement<T>) {
            s->Full.resize(upFactor);
            s->Lean.resize(upFactor);
            for (int r = 0; r < upFactor; ++r) {
                const T* branch = s->Taps.data() + s->BranchStart[r];
                GroupBranch(branch, s->BranchLen[r], false, s->Full[r]);
                GroupBranch(branch, s->BranchLen[r], true, s->Lean[r]);
            }
            s->HasZeroTap = std::find(taps, taps + tapsLen, T(0)) != taps + tapsLen;
            // Up-sampling by two forms both classes from one run of taps (SharedPairOutputs),
            // at most the longer branch and a shift long.
            if (upFactor / std::gcd(upFactor, downFactor) == 2) {
                const int longest = *std::max_element(s->BranchLen.begin(), s->BranchLen.end());
                for (std::vector<T>& t : s->SharedTaps) t.reserve(static_cast<size_t>(longest) + 8);
            }
        }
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
    // A long block goes through in passes of PassInputs inputs or so, so that the work
    // buffer (history and inputs) stays small enough for the cache instead of being a copy
    // of the whole block, a fresh buffer of tens of megabytes for a long block that would be
    // filled and faulted in page by page. Each output is the same sum of the same products
    // wherever a pass ends. Not in place: a pass would overwrite inputs of the next one.
    const int passIters = std::max(1, PassInputs / s.Down);
    const long long outLen = static_cast<long long>(numIters) * s.Up;
    if (numIters > passIters && (dst + outLen <= src || src + inLen <= dst)) {
        for (int done = 0; done < numIters; done += passIters) {
            const int m = std::min(passIters, numIters - done);
            const Status status = Fir(src + static_cast<size_t>(done) * s.Down, dst + static_cast<size_t>(done) * s.Up,
                                      m, state);
            if (status != StsNoErr) return status;
        }
        return StsNoErr;
    }
    const int n = static_cast<int>(inLen);
    try {
        if (static_cast<int>(s.Work.size()) < hist + n + WorkPad) s.Work.resize(hist + n + WorkPad);
    } catch (const std::bad_alloc&) {
        return StsMemAllocErr;
    }
    T* work = s.Work.data();
    std::copy(s.History.begin(), s.History.end(), work);
    std::copy(src, src + n, work + hist);  // src may be dst: read it all before writing
    std::fill(work + hist + n, work + hist + n + WorkPad, detail::ZeroOf<T>());

    if (!s.MultiRate) {
        SingleRate(s.Taps.data(), s.TapsLen, work, dst, n);
    } else if constexpr (RealElement<T>) {
        MultiRateReal(s, work, hist + n, dst, numIters * s.Up);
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
Status FirSlidingSums(const T* reversedTaps, int tapsLen, const T* src, T* dst, int n) {
    if (tapsLen < 1) return StsFirLenErr;
    if (n < 0) return StsSizeErr;
    if (n == 0) return StsNoErr;
    if (reversedTaps == nullptr || src == nullptr || dst == nullptr) return StsNullPtrErr;
    SingleRate(reversedTaps, tapsLen, src, dst, n);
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
    template Status FirSlidingSums<T>(const T*, int, const T*, T*, int);                 \
    template void FirFree<T>(FirState<T>*);
WAVEMIRE_FIR(double)
WAVEMIRE_FIR(float)
WAVEMIRE_FIR(TCplx)
#undef WAVEMIRE_FIR

}  // namespace kernels
