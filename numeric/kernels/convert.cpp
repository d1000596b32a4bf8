#include "numeric/kernels/convert.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include "numeric/kernels/detail/target_clones.h"
#include "numeric/kernels/wide_loops.h"
#ifdef WAVEMIRE_HAVE_TARGET_CLONES
#include <immintrin.h>
#define WAVEMIRE_HAVE_AVX2_PATHS 1
#endif

namespace kernels {

namespace {

// ---- Saturating float-to-integer conversion, written so that the loops vectorise -------
//
// The element rule is FloatToIntSaturate's: round by the mode, clamp to the bounds of the
// destination, NaN to the destination's NaN value. The bounds are integers held exactly
// in the work type, and after the clamp every cast is in range. The test suite checks
// the kernels against FloatToIntSaturate over the edge values of every type.

template <class Int>
struct TargetLimits {
    static constexpr int64_t Lo = std::numeric_limits<Int>::lowest();
    static constexpr int64_t Hi = std::numeric_limits<Int>::max();
    static constexpr int64_t NanValue = 0;
    using Cast = int32_t;  // the vector units convert to 32-bit lanes, then narrow
};
template <>
struct TargetLimits<uint32_t> {
    static constexpr int64_t Lo = 0;
    static constexpr int64_t Hi = 4294967295LL;
    static constexpr int64_t NanValue = 4294967295LL;
    using Cast = uint32_t;
};
template <>
struct TargetLimits<Int24> {
    static constexpr int64_t Lo = Int24Min;
    static constexpr int64_t Hi = Int24Max;
    static constexpr int64_t NanValue = 0;
    using Cast = int32_t;
};

template <class F>
inline constexpr int MantissaBits = std::numeric_limits<F>::digits;

// Whether F holds every integer of the target's range and rounds it by adding
// 2^(digits-1). Single precision does for 24 bits and less; for the 32-bit targets the
// work is done in double precision, which is exact for every float.
template <class F, class Int>
inline constexpr bool HoldsRange = TargetLimits<Int>::Hi < (int64_t{1} << (MantissaBits<F> - 1));

template <class F, class Int>
using WorkType = std::conditional_t<HoldsRange<F, Int>, F, double>;

// Nearest integer with halves to even in the default rounding environment, exact for
// |x| <= 2^(digits-1), where the sum with 2^(digits-1) has no fraction bits left. Above
// that the result stays above 2^(digits-1), beyond every bound it is clamped to.
template <class F>
inline F RoundHalfEven(F x) {
    constexpr F big = static_cast<F>(int64_t{1} << (MantissaBits<F> - 1));
    return std::copysign((std::fabs(x) + big) - big, x);
}

template <TIntRounding Mode, class F, class Int>
inline typename TargetLimits<Int>::Cast SaturateOne(F x) {
    using L = TargetLimits<Int>;
    using Cast = typename L::Cast;
    using W = WorkType<F, Int>;
    constexpr W lo = static_cast<W>(L::Lo);
    constexpr W hi = static_cast<W>(L::Hi);
    W v = static_cast<W>(x);
    if constexpr (Mode == TIntRounding::Round) v = RoundHalfEven(v);
    // Written so that every step is a select the vector units do without branches:
    // NaN fails the first test and lands on the lower bound, then is replaced as an
    // integer.
    v = v > lo ? v : lo;
    v = v < hi ? v : hi;
    const Cast r = static_cast<Cast>(v);
    return x != x ? static_cast<Cast>(L::NanValue) : r;
}

inline void StoreInt24(Int24& d, int32_t v) {
    d.Bytes[0] = static_cast<uint8_t>(v);
    d.Bytes[1] = static_cast<uint8_t>(v >> 8);
    d.Bytes[2] = static_cast<uint8_t>(v >> 16);
}

inline int32_t LoadInt24(const Int24& s) {
    const uint32_t u = uint32_t{s.Bytes[0]} | uint32_t{s.Bytes[1]} << 8 | uint32_t{s.Bytes[2]} << 16;
    return static_cast<int32_t>(u << 8) >> 8;
}

// Four 24-bit values fill three 32-bit words; whole groups go that way, the rest byte
// by byte. The values are already within 24 bits (or their low 24 bits are wanted).
void PackInt24(const int32_t* src, Int24* dst, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const auto a = static_cast<uint32_t>(src[i]), b = static_cast<uint32_t>(src[i + 1]);
        const auto c = static_cast<uint32_t>(src[i + 2]), d = static_cast<uint32_t>(src[i + 3]);
        // Stored as one 8-byte and one 4-byte word, straight from registers.
        const uint64_t first = ((a & 0xFFFFFF) | b << 24) | uint64_t{(b >> 8 & 0xFFFF) | c << 16} << 32;
        const uint32_t last = (c >> 16 & 0xFF) | d << 8;
        auto* out = reinterpret_cast<unsigned char*>(dst + i);
        std::memcpy(out, &first, sizeof first);
        std::memcpy(out + sizeof first, &last, sizeof last);
    }
    for (; i < n; ++i) StoreInt24(dst[i], src[i]);
}

void UnpackInt24(const Int24* src, int32_t* dst, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const auto* in = reinterpret_cast<const unsigned char*>(src + i);
        uint64_t first;
        uint32_t w[3];
        std::memcpy(&first, in, sizeof first);
        std::memcpy(&w[2], in + sizeof first, sizeof w[2]);
        w[0] = static_cast<uint32_t>(first);
        w[1] = static_cast<uint32_t>(first >> 32);
        dst[i] = static_cast<int32_t>(w[0] << 8) >> 8;
        dst[i + 1] = static_cast<int32_t>((w[0] >> 24 | w[1] << 8) << 8) >> 8;
        dst[i + 2] = static_cast<int32_t>((w[1] >> 16 | w[2] << 16) << 8) >> 8;
        dst[i + 3] = static_cast<int32_t>(w[2]) >> 8;
    }
    for (; i < n; ++i) dst[i] = LoadInt24(src[i]);
}

// 24-bit data goes through a small buffer of 32-bit values, so the arithmetic vectorises.
constexpr int Int24Block = 256;

template <TIntRounding Mode, class F, class Int>
void SaturateLoop(const F* src, Int* dst, int n) {
    if constexpr (std::is_same_v<Int, Int24>) {
        int32_t wide[Int24Block];
        for (int done = 0; done < n; done += Int24Block) {
            const int m = std::min(Int24Block, n - done);
            for (int i = 0; i < m; ++i) wide[i] = SaturateOne<Mode, F, Int24>(src[done + i]);
            PackInt24(wide, dst + done, m);
        }
    } else {
        for (int i = 0; i < n; ++i) dst[i] = static_cast<Int>(SaturateOne<Mode, F, Int>(src[i]));
    }
}

#ifdef __SSE2__
// Single precision to 16 bits, the busiest conversion of the sample formats. Compilers do
// not find the saturating pack for it, so it is spelt out: NaN masked to 0, clamped above
// (the conversion gives the lowest 32-bit integer beyond its range), converted (to
// nearest with halves to even in the default environment, or toward zero), and packed
// with signed saturation, which also takes care of the lower bound. Load4 gives four
// single-precision values from an element index. Returns how many elements it did; the
// plain loop does the rest.
template <TIntRounding Mode, class Load4>
int SaturateSingleToInt16Vector(Load4 load4, int16_t* dst, int n) {
    const __m128 hi = _mm_set1_ps(32767.0f);
    auto convert = [&](__m128 x) {
        x = _mm_and_ps(x, _mm_cmpord_ps(x, x));
        x = _mm_min_ps(x, hi);
        return Mode == TIntRounding::Round ? _mm_cvtps_epi32(x) : _mm_cvttps_epi32(x);
    };
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i a = convert(load4(i));
        const __m128i b = convert(load4(i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packs_epi32(a, b));
    }
    return i;
}

template <TIntRounding Mode>
int SaturateVector(const float* src, int16_t* dst, int n) {
    return SaturateSingleToInt16Vector<Mode>([src](int i) { return _mm_loadu_ps(src + i); }, dst, n);
}

// Double precision narrowed to single first.
template <TIntRounding Mode>
int SaturateViaSingleVector(const double* src, int16_t* dst, int n) {
    auto narrowFour = [src](int i) {
        return _mm_movelh_ps(_mm_cvtpd_ps(_mm_loadu_pd(src + i)), _mm_cvtpd_ps(_mm_loadu_pd(src + i + 2)));
    };
    return SaturateSingleToInt16Vector<Mode>(narrowFour, dst, n);
}
#endif

#ifdef WAVEMIRE_HAVE_AVX2_PATHS
// The same steps eight lanes wide. The 256-bit pack works within 128-bit halves, so the
// quarters are put back in order afterwards.
template <TIntRounding Mode>
__attribute__((target("avx2"))) inline __m256i SaturateToInt32Avx2(__m256 x) {
    x = _mm256_and_ps(x, _mm256_cmp_ps(x, x, _CMP_ORD_Q));
    x = _mm256_min_ps(x, _mm256_set1_ps(32767.0f));
    return Mode == TIntRounding::Round ? _mm256_cvtps_epi32(x) : _mm256_cvttps_epi32(x);
}

__attribute__((target("avx2"))) inline void StorePackedInt16Avx2(int16_t* dst, __m256i a, __m256i b) {
    const __m256i packed = _mm256_packs_epi32(a, b);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_permute4x64_epi64(packed, 0xD8));
}

template <TIntRounding Mode>
__attribute__((target("avx2"))) int SaturateVectorAvx2(const float* src, int16_t* dst, int n) {
    int i = 0;
    for (; i + 16 <= n; i += 16)
        StorePackedInt16Avx2(dst + i, SaturateToInt32Avx2<Mode>(_mm256_loadu_ps(src + i)),
                             SaturateToInt32Avx2<Mode>(_mm256_loadu_ps(src + i + 8)));
    return i;
}

__attribute__((target("avx2"))) inline __m256 NarrowEightAvx2(const double* src) {
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(_mm256_loadu_pd(src))),
                                _mm256_cvtpd_ps(_mm256_loadu_pd(src + 4)), 1);
}

template <TIntRounding Mode>
__attribute__((target("avx2"))) int SaturateViaSingleVectorAvx2(const double* src, int16_t* dst, int n) {
    int i = 0;
    for (; i + 16 <= n; i += 16)
        StorePackedInt16Avx2(dst + i, SaturateToInt32Avx2<Mode>(NarrowEightAvx2(src + i)),
                             SaturateToInt32Avx2<Mode>(NarrowEightAvx2(src + i + 8)));
    return i;
}
#endif

#ifdef WAVEMIRE_HAVE_AVX2_PATHS
// Sixteen lanes: NaN lanes are zeroed by the masked conversion, the rest clamped above
// as before; two vectors are packed with signed saturation (which takes care of the
// lower bound: beyond the 32-bit range the conversion gives the lowest integer) and the
// 128-bit quarters put back in order.
#define WAVEMIRE_AVX512 __attribute__((target("avx512f,avx512bw,avx512dq,avx512vl")))

// GCC 12 takes the undefined pass-through operand of the 512-bit intrinsics for an
// uninitialised value.
#pragma GCC diagnostic push
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

template <TIntRounding Mode>
WAVEMIRE_AVX512 inline __m512i SaturateToInt32Avx512(__m512 x) {
    const __mmask16 ordered = _mm512_cmp_ps_mask(x, x, _CMP_ORD_Q);
    x = _mm512_min_ps(x, _mm512_set1_ps(32767.0f));
    return Mode == TIntRounding::Round ? _mm512_maskz_cvtps_epi32(ordered, x) : _mm512_maskz_cvttps_epi32(ordered, x);
}

WAVEMIRE_AVX512 inline void StorePackedInt16Avx512(int16_t* dst, __m512i a, __m512i b) {
    const __m512i packed = _mm512_packs_epi32(a, b);
    const __m512i order = _mm512_set_epi64(7, 5, 3, 1, 6, 4, 2, 0);
    _mm512_storeu_si512(dst, _mm512_permutexvar_epi64(order, packed));
}

// Sixteen single-precision values from an element index: loaded, or narrowed from
// double precision.
WAVEMIRE_AVX512 inline __m512 LoadSixteenAvx512(const float* src) { return _mm512_loadu_ps(src); }

WAVEMIRE_AVX512 inline __m512 LoadSixteenAvx512(const double* src) {
    const __m256 a = _mm512_cvtpd_ps(_mm512_loadu_pd(src));
    const __m256 b = _mm512_cvtpd_ps(_mm512_loadu_pd(src + 8));
    return _mm512_insertf32x8(_mm512_castps256_ps512(a), b, 1);
}

template <TIntRounding Mode, class F>
WAVEMIRE_AVX512 int SaturateVectorAvx512(const F* src, int16_t* dst, int n) {
    int i = 0;
    for (; i + 32 <= n; i += 32)
        StorePackedInt16Avx512(dst + i, SaturateToInt32Avx512<Mode>(LoadSixteenAvx512(src + i)),
                               SaturateToInt32Avx512<Mode>(LoadSixteenAvx512(src + i + 16)));
    return i;
}

// 16-bit integers widened: sign-extended to 32 bits, then converted (exactly).
WAVEMIRE_AVX512 int WidenInt16Avx512(const int16_t* src, float* dst, int n) {
    int i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m512i a = _mm512_cvtepi16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)));
        const __m512i b = _mm512_cvtepi16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i + 16)));
        _mm512_storeu_ps(dst + i, _mm512_cvtepi32_ps(a));
        _mm512_storeu_ps(dst + i + 16, _mm512_cvtepi32_ps(b));
    }
    return i;
}

WAVEMIRE_AVX512 int WidenInt16Avx512(const int16_t* src, double* dst, int n) {
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m512i a = _mm512_cvtepi16_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)));
        _mm512_storeu_pd(dst + i, _mm512_cvtepi32_pd(_mm512_castsi512_si256(a)));
        _mm512_storeu_pd(dst + i + 8, _mm512_cvtepi32_pd(_mm512_extracti32x8_epi32(a, 1)));
    }
    return i;
}

#pragma GCC diagnostic pop
#undef WAVEMIRE_AVX512
#endif

template <class F, class Int>
void SaturateRun(const F* src, Int* dst, int n, TIntRounding mode) {
    if constexpr (std::is_same_v<F, float> && std::is_same_v<Int, int16_t>) {
        const bool trunc = mode == TIntRounding::Trunc;
        int done = 0;
#ifdef WAVEMIRE_HAVE_AVX2_PATHS
        if (wide::HasAvx512Integer())
            done = trunc ? SaturateVectorAvx512<TIntRounding::Trunc>(src, dst, n)
                         : SaturateVectorAvx512<TIntRounding::Round>(src, dst, n);
        if (wide::HasAvx2())
            done += trunc ? SaturateVectorAvx2<TIntRounding::Trunc>(src + done, dst + done, n - done)
                          : SaturateVectorAvx2<TIntRounding::Round>(src + done, dst + done, n - done);
#endif
#ifdef __SSE2__
        done += trunc ? SaturateVector<TIntRounding::Trunc>(src + done, dst + done, n - done)
                      : SaturateVector<TIntRounding::Round>(src + done, dst + done, n - done);
#endif
        src += done;
        dst += done;
        n -= done;
    }
    if (mode == TIntRounding::Trunc)
        SaturateLoop<TIntRounding::Trunc>(src, dst, n);
    else
        SaturateLoop<TIntRounding::Round>(src, dst, n);
}

template <TIntRounding Mode, class Int>
void ViaSingleLoop(const double* src, Int* dst, int n) {
    for (int i = 0; i < n; ++i)
        dst[i] = static_cast<Int>(SaturateOne<Mode, float, Int>(static_cast<float>(src[i])));
}

template <class Int>
void ViaSingleRun(const double* src, Int* dst, int n, TIntRounding mode) {
    if constexpr (std::is_same_v<Int, int16_t>) {
        const bool trunc = mode == TIntRounding::Trunc;
        int done = 0;
#ifdef WAVEMIRE_HAVE_AVX2_PATHS
        if (wide::HasAvx512Integer())
            done = trunc ? SaturateVectorAvx512<TIntRounding::Trunc>(src, dst, n)
                         : SaturateVectorAvx512<TIntRounding::Round>(src, dst, n);
        if (wide::HasAvx2())
            done += trunc ? SaturateViaSingleVectorAvx2<TIntRounding::Trunc>(src + done, dst + done, n - done)
                          : SaturateViaSingleVectorAvx2<TIntRounding::Round>(src + done, dst + done, n - done);
#endif
#ifdef __SSE2__
        done += trunc ? SaturateViaSingleVector<TIntRounding::Trunc>(src + done, dst + done, n - done)
                      : SaturateViaSingleVector<TIntRounding::Round>(src + done, dst + done, n - done);
#endif
        src += done;
        dst += done;
        n -= done;
    }
    if (mode == TIntRounding::Trunc)
        ViaSingleLoop<TIntRounding::Trunc>(src, dst, n);
    else
        ViaSingleLoop<TIntRounding::Round>(src, dst, n);
}

template <class S, class D>
void WidenLoop(const S* src, D* dst, int n) {
#ifdef WAVEMIRE_HAVE_AVX2_PATHS
    if constexpr (std::is_same_v<S, int16_t> && std::is_floating_point_v<D>) {
        if (wide::HasAvx512Integer()) {
            const int done = WidenInt16Avx512(src, dst, n);
            src += done;
            dst += done;
            n -= done;
        }
    }
#endif
    if constexpr (std::is_same_v<S, Int24>) {
        int32_t wide[Int24Block];
        for (int done = 0; done < n; done += Int24Block) {
            const int m = std::min(Int24Block, n - done);
            UnpackInt24(src + done, wide, m);
            for (int i = 0; i < m; ++i) dst[done + i] = static_cast<D>(wide[i]);
        }
    } else {
        for (int i = 0; i < n; ++i) dst[i] = static_cast<D>(src[i]);
    }
}

// ---- Byte swaps -----------------------------------------------------------------------

template <class U>
inline U ByteSwap(U v) {
    if constexpr (sizeof(U) == 2)
        return static_cast<U>(__builtin_bswap16(v));
    else if constexpr (sizeof(U) == 4)
        return __builtin_bswap32(v);
    else
        return __builtin_bswap64(v);
}

// Swaps units of sizeof(U) bytes from src into dst (which may be the same memory).
template <class U>
void SwapUnits(const void* src, void* dst, int n) {
    const auto* s = static_cast<const unsigned char*>(src);
    auto* d = static_cast<unsigned char*>(dst);
    for (int i = 0; i < n; ++i) {
        U v;
        std::memcpy(&v, s + static_cast<size_t>(i) * sizeof(U), sizeof(U));
        v = ByteSwap(v);
        std::memcpy(d + static_cast<size_t>(i) * sizeof(U), &v, sizeof(U));
    }
}

// ---- G.711 ----------------------------------------------------------------------------
// Sign and magnitude use the one's complement of negative inputs, so -1 and 0 share a
// magnitude and the code table is symmetric around -1/2.

inline int OnesMagnitude(int16_t x) { return x < 0 ? ~static_cast<int>(x) : static_cast<int>(x); }

inline uint8_t MuLawEncode(int16_t x) {
    // 14-bit magnitude plus the bias of 33, clipped to 13 bits.
    int biased = (OnesMagnitude(x) >> 2) + 33;
    if (biased > 0x1FFF) biased = 0x1FFF;
    const int exponent = std::bit_width(static_cast<unsigned>(biased)) - 6;  // biased >= 33
    const int mantissa = (biased >> (exponent + 1)) & 0x0F;
    const int code = ~((exponent << 4) | mantissa) & 0x7F;
    return static_cast<uint8_t>(x < 0 ? code : code | 0x80);
}

inline uint8_t ALawEncode(int16_t x) {
    const int magnitude = OnesMagnitude(x) >> 4;  // 11 bits
    int code;
    if (magnitude < 16) {
        code = magnitude;
    } else {
        const int segment = std::bit_width(static_cast<unsigned>(magnitude)) - 4;  // 1..7
        code = (segment << 4) | ((magnitude >> (segment - 1)) & 0x0F);
    }
    if (x >= 0) code |= 0x80;
    return static_cast<uint8_t>(code ^ 0x55);
}

constexpr std::array<int16_t, 256> MakeMuLawTable() {
    std::array<int16_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const int u = ~c & 0xFF;
        const int exponent = (u >> 4) & 0x07;
        const int mantissa = u & 0x0F;
        const int magnitude = (((mantissa << 3) + 0x84) << exponent) - 0x84;
        t[c] = static_cast<int16_t>((c & 0x80) ? magnitude : -magnitude);
    }
    return t;
}

constexpr std::array<int16_t, 256> MakeALawTable() {
    std::array<int16_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const int a = c ^ 0x55;
        const int segment = (a >> 4) & 0x07;
        const int mantissa = a & 0x0F;
        const int magnitude = segment == 0 ? (mantissa << 4) + 8 : ((mantissa << 4) + 0x108) << (segment - 1);
        t[c] = static_cast<int16_t>((a & 0x80) ? magnitude : -magnitude);
    }
    return t;
}

constexpr std::array<int16_t, 256> MuLawTable = MakeMuLawTable();
constexpr std::array<int16_t, 256> ALawTable = MakeALawTable();

template <class S, class Encode>
void EncodeLoop(const S* src, uint8_t* dst, int n, Encode encode) {
    for (int i = 0; i < n; ++i) {
        if constexpr (std::is_same_v<S, float>)
            dst[i] = encode(static_cast<int16_t>(SaturateOne<TIntRounding::Round, float, int16_t>(src[i])));
        else
            dst[i] = encode(src[i]);
    }
}

template <class D>
void DecodeLoop(const uint8_t* src, D* dst, int n, const std::array<int16_t, 256>& table) {
    for (int i = 0; i < n; ++i) dst[i] = static_cast<D>(table[src[i]]);
}

}  // namespace

// ---- Floating point to integer --------------------------------------------------------

WIDE_VECTOR_CLONES_FLATTEN
void Convert(const double* Src, int32_t* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const double* Src, uint32_t* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const double* Src, int16_t* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const double* Src, uint16_t* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const double* Src, int8_t* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const double* Src, uint8_t* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const double* Src, Int24* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const float* Src, int32_t* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const float* Src, uint32_t* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const float* Src, int16_t* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const float* Src, uint16_t* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const float* Src, int8_t* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const float* Src, uint8_t* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const float* Src, Int24* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }

WIDE_VECTOR_CLONES_FLATTEN
void ConvertViaSingle(const double* Src, int16_t* Dst, int n, TIntRounding Mode) { ViaSingleRun(Src, Dst, n, Mode); }
WIDE_VECTOR_CLONES_FLATTEN
void ConvertViaSingle(const double* Src, uint16_t* Dst, int n, TIntRounding Mode) { ViaSingleRun(Src, Dst, n, Mode); }
WIDE_VECTOR_CLONES_FLATTEN
void ConvertViaSingle(const double* Src, int8_t* Dst, int n, TIntRounding Mode) { ViaSingleRun(Src, Dst, n, Mode); }
WIDE_VECTOR_CLONES_FLATTEN
void ConvertViaSingle(const double* Src, uint8_t* Dst, int n, TIntRounding Mode) { ViaSingleRun(Src, Dst, n, Mode); }

void Convert(const int32_t* Src, Int24* Dst, int n) {
    int32_t wide[Int24Block];
    for (int done = 0; done < n; done += Int24Block) {
        const int m = std::min(Int24Block, n - done);
        for (int i = 0; i < m; ++i) {
            const int32_t v = Src[done + i];
            wide[i] = v < Int24Min ? Int24Min : v > Int24Max ? Int24Max : v;
        }
        PackInt24(wide, Dst + done, m);
    }
}

// ---- Between floating-point widths ----------------------------------------------------

WIDE_VECTOR_CLONES_FLATTEN
void Convert(const double* Src, float* Dst, int n) { WidenLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const float* Src, double* Dst, int n) { WidenLoop(Src, Dst, n); }

// ---- Widening integers --------------------------------------------------------------

WIDE_VECTOR_CLONES_FLATTEN
void Convert(const int32_t* Src, double* Dst, int n) { WidenLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const uint32_t* Src, double* Dst, int n) { WidenLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const int16_t* Src, double* Dst, int n) { WidenLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const uint16_t* Src, double* Dst, int n) { WidenLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const int8_t* Src, double* Dst, int n) { WidenLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const uint8_t* Src, double* Dst, int n) { WidenLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const Int24* Src, double* Dst, int n) { WidenLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const int32_t* Src, float* Dst, int n) { WidenLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const uint32_t* Src, float* Dst, int n) { WidenLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const int16_t* Src, float* Dst, int n) { WidenLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const uint16_t* Src, float* Dst, int n) { WidenLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const int8_t* Src, float* Dst, int n) { WidenLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const uint8_t* Src, float* Dst, int n) { WidenLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const Int24* Src, float* Dst, int n) { WidenLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const int8_t* Src, int16_t* Dst, int n) { WidenLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const int16_t* Src, int32_t* Dst, int n) { WidenLoop(Src, Dst, n); }
WIDE_VECTOR_CLONES_FLATTEN
void Convert(const Int24* Src, int32_t* Dst, int n) { WidenLoop(Src, Dst, n); }

// ---- Byte order -----------------------------------------------------------------------

void SwapBytes(int16_t* Data, int n) { SwapUnits<uint16_t>(Data, Data, n); }
void SwapBytes(uint16_t* Data, int n) { SwapUnits<uint16_t>(Data, Data, n); }
void SwapBytes(int32_t* Data, int n) { SwapUnits<uint32_t>(Data, Data, n); }
void SwapBytes(uint32_t* Data, int n) { SwapUnits<uint32_t>(Data, Data, n); }
void SwapBytes(float* Data, int n) { SwapUnits<uint32_t>(Data, Data, n); }
void SwapBytes(double* Data, int n) { SwapUnits<uint64_t>(Data, Data, n); }
void SwapBytes(const float* Src, float* Dst, int n) { SwapUnits<uint32_t>(Src, Dst, n); }
void SwapBytes(const double* Src, double* Dst, int n) { SwapUnits<uint64_t>(Src, Dst, n); }

void SwapBytes(Int24* Data, int n) {
    for (int i = 0; i < n; ++i) {
        const uint8_t first = Data[i].Bytes[0];
        Data[i].Bytes[0] = Data[i].Bytes[2];
        Data[i].Bytes[2] = first;
    }
}

// ---- G.711 companding -----------------------------------------------------------------

void LinToMuLaw(const int16_t* Src, uint8_t* Dst, int n) { EncodeLoop(Src, Dst, n, MuLawEncode); }
void LinToMuLaw(const float* Src, uint8_t* Dst, int n) { EncodeLoop(Src, Dst, n, MuLawEncode); }
void MuLawToLin(const uint8_t* Src, int16_t* Dst, int n) { DecodeLoop(Src, Dst, n, MuLawTable); }
void MuLawToLin(const uint8_t* Src, float* Dst, int n) { DecodeLoop(Src, Dst, n, MuLawTable); }
void LinToALaw(const int16_t* Src, uint8_t* Dst, int n) { EncodeLoop(Src, Dst, n, ALawEncode); }
void LinToALaw(const float* Src, uint8_t* Dst, int n) { EncodeLoop(Src, Dst, n, ALawEncode); }
void ALawToLin(const uint8_t* Src, int16_t* Dst, int n) { DecodeLoop(Src, Dst, n, ALawTable); }
void ALawToLin(const uint8_t* Src, float* Dst, int n) { DecodeLoop(Src, Dst, n, ALawTable); }

// ---- Bytes ----------------------------------------------------------------------------

void Copy(const uint8_t* Src, uint8_t* Dst, int n) {
    if (n > 0) std::memmove(Dst, Src, static_cast<size_t>(n));
}

}  // namespace kernels
