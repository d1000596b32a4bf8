#include "numeric/kernels/convert.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

namespace kernels {

namespace {

// ---- Saturating float-to-integer conversion, written so that the loops vectorise -------
//
// The element rule is FloatToIntSaturate's: round by the mode, clamp to the bounds of the
// destination, NaN to the destination's NaN value. The bounds are integers held exactly
// in the work type, and after the clamp every cast is in range. The test suite checks the kernels against
// FloatToIntSaturate over the edge values of every type.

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

template <TIntRounding Mode, class F, class Int>
void SaturateLoop(const F* src, Int* dst, int n) {
    for (int i = 0; i < n; ++i) {
        const auto v = SaturateOne<Mode, F, Int>(src[i]);
        if constexpr (std::is_same_v<Int, Int24>)
            StoreInt24(dst[i], v);
        else
            dst[i] = static_cast<Int>(v);
    }
}

template <class F, class Int>
void SaturateRun(const F* src, Int* dst, int n, TIntRounding mode) {
    if (mode == TIntRounding::Trunc)
        SaturateLoop<TIntRounding::Trunc>(src, dst, n);
    else
        SaturateLoop<TIntRounding::Round>(src, dst, n);
}

template <class S, class D>
void WidenLoop(const S* src, D* dst, int n) {
    for (int i = 0; i < n; ++i) {
        if constexpr (std::is_same_v<S, Int24>)
            dst[i] = static_cast<D>(LoadInt24(src[i]));
        else
            dst[i] = static_cast<D>(src[i]);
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

void Convert(const double* Src, int32_t* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
void Convert(const double* Src, uint32_t* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
void Convert(const double* Src, int16_t* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
void Convert(const double* Src, uint16_t* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
void Convert(const double* Src, int8_t* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
void Convert(const double* Src, uint8_t* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
void Convert(const double* Src, Int24* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
void Convert(const float* Src, int32_t* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
void Convert(const float* Src, uint32_t* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
void Convert(const float* Src, int16_t* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
void Convert(const float* Src, uint16_t* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
void Convert(const float* Src, int8_t* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
void Convert(const float* Src, uint8_t* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }
void Convert(const float* Src, Int24* Dst, int n, TIntRounding Mode) { SaturateRun(Src, Dst, n, Mode); }

void Convert(const int32_t* Src, Int24* Dst, int n) {
    for (int i = 0; i < n; ++i) {
        int32_t v = Src[i];
        v = v < Int24Min ? Int24Min : v;
        v = v > Int24Max ? Int24Max : v;
        StoreInt24(Dst[i], v);
    }
}

// ---- Between floating-point widths ----------------------------------------------------

void Convert(const double* Src, float* Dst, int n) { WidenLoop(Src, Dst, n); }
void Convert(const float* Src, double* Dst, int n) { WidenLoop(Src, Dst, n); }

// ---- Widening integers --------------------------------------------------------------

void Convert(const int32_t* Src, double* Dst, int n) { WidenLoop(Src, Dst, n); }
void Convert(const uint32_t* Src, double* Dst, int n) { WidenLoop(Src, Dst, n); }
void Convert(const int16_t* Src, double* Dst, int n) { WidenLoop(Src, Dst, n); }
void Convert(const uint16_t* Src, double* Dst, int n) { WidenLoop(Src, Dst, n); }
void Convert(const int8_t* Src, double* Dst, int n) { WidenLoop(Src, Dst, n); }
void Convert(const uint8_t* Src, double* Dst, int n) { WidenLoop(Src, Dst, n); }
void Convert(const Int24* Src, double* Dst, int n) { WidenLoop(Src, Dst, n); }
void Convert(const int32_t* Src, float* Dst, int n) { WidenLoop(Src, Dst, n); }
void Convert(const uint32_t* Src, float* Dst, int n) { WidenLoop(Src, Dst, n); }
void Convert(const int16_t* Src, float* Dst, int n) { WidenLoop(Src, Dst, n); }
void Convert(const uint16_t* Src, float* Dst, int n) { WidenLoop(Src, Dst, n); }
void Convert(const int8_t* Src, float* Dst, int n) { WidenLoop(Src, Dst, n); }
void Convert(const uint8_t* Src, float* Dst, int n) { WidenLoop(Src, Dst, n); }
void Convert(const Int24* Src, float* Dst, int n) { WidenLoop(Src, Dst, n); }
void Convert(const int8_t* Src, int16_t* Dst, int n) { WidenLoop(Src, Dst, n); }
void Convert(const int16_t* Src, int32_t* Dst, int n) { WidenLoop(Src, Dst, n); }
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
