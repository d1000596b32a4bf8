/*
 * Computes element-wise integer results: scaled and saturated arithmetic, truncating division, bit
 * operations, shifts, bit packing and thresholds. A positive scale divides the exact result by a
 * power of two, a negative one multiplies it. Most scaled operations pass ScaledMap a lambda that
 * gives the exact result of element i in a wider type, and ScaledMap picks the loop for the scale.
 * Sums and differences of 32-bit elements with scales 0 to 31 take a separate route in 32-bit
 * lanes, which has to agree with ScaledMap to the bit. Scaled division goes through ScaledQuotient
 * one element at a time.
 */
#include "numeric/kernels/int_arith.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

#include "numeric/kernels/wide_loops.h"
#include "platform/float_int.h"

namespace kernels {

namespace {

// The signed type every result of T is computed in without overflow (sums, differences
// and products of two elements).
template <class T>
using Wide = std::conditional_t<std::is_same_v<T, int32_t>, int64_t, int32_t>;

// Both limits are held in the wide type, so that Saturate compares and clamps before it narrows.
template <class T>
constexpr Wide<T> Lowest = std::numeric_limits<T>::lowest();
template <class T>
constexpr Wide<T> Highest = std::numeric_limits<T>::max();

// The largest right shift RoundShift takes: the wide results stay below 2^(bits-2) in
// magnitude, so a larger shift rounds every result to 0.
template <class T>
constexpr int MaxRightShift = std::is_same_v<T, int32_t> ? 62 : 30;
// A left shift this large saturates every non-zero value.
template <class T>
constexpr int MaxLeftShift = std::is_same_v<T, int32_t> ? 32 : 16;

// For uint8_t, −5 becomes 0 and 300 becomes 255.
template <class T>
inline T Saturate(Wide<T> v) {
    return static_cast<T>(std::min(std::max(v, Lowest<T>), Highest<T>));
}

// v · 2^-s rounded to nearest, halves to even (floor of v + 2^(s-1) - 1 + the parity of
// the truncated quotient); 1 <= s <= MaxRightShift.
template <class W>
inline W RoundShift(W v, int s) {
    // With s = 1, half is 0 and only the parity decides: 5 gives (5 + 0) >> 1 = 2, 7 gives (7 + 1)
    // >> 1 = 4, and −5, whose floor −3 is odd, gives (−5 + 1) >> 1 = −2.
    const W half = (W(1) << (s - 1)) - 1;
    return (v + half + ((v >> s) & 1)) >> s;
}

// The same for 64-bit values with |v| <= 2^62 and 1 <= s <= 61, through unsigned
// (logical) shifts of v + 2^62, which vector units have where they lack the 64-bit
// arithmetic shift. The offset adds the even number 2^(62-s) to the quotient.
inline int64_t RoundShiftOffset(int64_t v, int s) {
    // With |v| <= 2^62 the sum lies in 0 .. 2^63, so a logical shift does the work of an
    // arithmetic one. For v = −5, s = 1 the shifted value is 2^61 − 2, and taking off 2^61 leaves
    // −2.
    const uint64_t u = uint64_t(v) + (uint64_t(1) << 62);
    const uint64_t half = (uint64_t(1) << (s - 1)) - 1;
    return int64_t((u + half + ((u >> s) & 1)) >> s) - (int64_t(1) << (62 - s));
}

// Callers with a single source pass it twice. A null pointer is refused even for a length of 0.
// The callers test the returned status as a condition, which relies on StsNoErr being zero.
Status CheckArgs(const void* a, const void* b, const void* dst, int len) {
    if (a == nullptr || b == nullptr || dst == nullptr) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    return StsNoErr;
}

// dst[i] := the scaled, saturated value of exact(i), the wide result of element i.
// The loops read their bounds and pointers from locals: a closure member could alias
// the destination, which keeps a compiler from counting the iterations.
template <class T, class Exact>
void ScaledMap(T* dst, int len, int scale, const Exact& exact) {
    using W = Wide<T>;
    if (scale == 0) {
        wide::RunWide([=] {
            T* const d = dst;
            const int n = len;
            const Exact f = exact;
#pragma GCC ivdep
            for (int i = 0; i < n; ++i) d[i] = Saturate<T>(f(i));
        });
    } else if (scale > 0) {
        // The largest 32-bit product, (−2^31)² = 2^62, is exactly one half after a shift by 63 and
        // goes to the even 0.
        if (scale > MaxRightShift<T>) {
            std::fill(dst, dst + len, T(0));
            return;
        }
        if constexpr (std::is_same_v<W, int64_t>) {
            // Only scale 62 goes on to the general loop. There the offset would add 2^0 = 1 to the
            // quotient, an odd number, and the halves would round the wrong way.
            if (scale <= 61) {
                wide::RunWide([=] {
                    T* const d = dst;
                    const int n = len, s = scale;
                    const Exact f = exact;
#pragma GCC ivdep
                    for (int i = 0; i < n; ++i) d[i] = Saturate<T>(RoundShiftOffset(f(i), s));
                });
                return;
            }
        }
        wide::RunWide([=] {
            T* const d = dst;
            const int n = len, s = scale;
            const Exact f = exact;
#pragma GCC ivdep
            for (int i = 0; i < n; ++i) d[i] = Saturate<T>(RoundShift<W>(f(i), s));
        });
    } else {
        // Saturate first: a value beyond the type stays beyond it when multiplied.
        const int k = scale < -MaxLeftShift<T> ? MaxLeftShift<T> : -scale;
        wide::RunWide([=] {
            T* const d = dst;
            const int n = len;
            const Exact f = exact;
            // The clamped k keeps the product inside W: the extreme case −2^31 · 2^32 = −2^63 just
            // fits 64 bits. For int16_t, 3 at scale −14 gives 49152, which saturates to 32767.
            const W factor = W(1) << k;
#pragma GCC ivdep
            for (int i = 0; i < n; ++i) d[i] = Saturate<T>(static_cast<W>(Saturate<T>(f(i)) * factor));
        });
    }
}

// num · 2^-scale / den rounded to nearest, halves to even, saturated to T; den = 0
// saturates by the sign of num.
template <class T>
T ScaledQuotient(int64_t num, int64_t den, int scale) {
    if (den == 0) return num > 0 ? std::numeric_limits<T>::max() : num < 0 ? std::numeric_limits<T>::lowest() : T(0);
    // Zero has to leave here, because the branch for very negative scales below would saturate it
    // by a sign it does not have.
    if (num == 0) return T(0);
    __int128 n = num, d = den;
    if (scale > 0) {
        if (scale > 90) return T(0);  // |num| < 2^32: the quotient is far below 1/2
        d *= __int128(1) << scale;
    } else if (scale < 0) {
        // The elements are at most 2^31 in magnitude where they are negative and below that
        // otherwise, so a non-zero quotient is at least 2^−31. Times 2^65 it is 2^34 or more,
        // beyond every element type. The early returns also keep both 128-bit products from
        // overflowing.
        if (scale < -64) return (num > 0) == (den > 0) ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest();
        n *= __int128(1) << -scale;
    }
    // With a positive divisor the sign of n alone tells which way to round.
    if (d < 0) n = -n, d = -d;
    __int128 q = n / d;
    const __int128 r = n % d;  // same sign as n
    const __int128 twice = r < 0 ? -2 * r : 2 * r;
    // 7 / 2 gives q = 3 with twice = 2 = d, a tie on an odd q, so 4; 5 / 2 ties on the even 2 and
    // stays. −7 / 2 goes from −3 to −4.
    if (twice > d || (twice == d && (q & 1) != 0)) q += n < 0 ? -1 : 1;
    // The limits are tested at 128 bits, before narrowing: −2^31 / −1 = 2^31 becomes INT32_MAX.
    if (q < std::numeric_limits<T>::lowest()) return std::numeric_limits<T>::lowest();
    if (q > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
    return static_cast<T>(q);
}

// a + b (Difference false) or b - a (true) of 32-bit elements for 1 <= scale <= 31, in
// 32-bit lanes: the 33-bit exact result is never formed. It is 2h + r with
// h = floor(result / 2) and r its low bit, and h + r/2 is divided by 2^(scale-1) and
// rounded to nearest, halves to even. The comparisons are turned into masks by
// negation, which keeps the loop vectorisable.
template <bool Difference>
void RoundedHalves32(const int32_t* a, const int32_t* b, int32_t* dst, int len, int scale) {
    wide::RunWide([=] {
        const int32_t* const pa = a;
        const int32_t* const pb = b;
        int32_t* const d = dst;
        const int n = len, t = scale - 1;
        // At scale 31, t is 30, so half = 2^30 and the largest rem2, 2^31 − 1, still fit 32 bits.
        // A scale of 32 would not, hence the callers' limit.
        const int32_t mask = (int32_t(1) << t) - 1, half = int32_t(1) << t;
#pragma GCC ivdep
        for (int i = 0; i < n; ++i) {
            const int32_t x = pa[i], y = pb[i];
            // The wrapped result u and the sign of the exact one (u's sign, flipped on
            // overflow) give h = floor(result / 2) = that sign above the top 31 bits of u.
            const uint32_t ux = uint32_t(x), uy = uint32_t(y);
            uint32_t u, over;
            if constexpr (Difference) {
                u = uy - ux;
                // Only the top bit counts. A difference overflows when the operands have different
                // signs and the result does not have the sign of y, the number subtracted from.
                over = (uy ^ ux) & (uy ^ u);
            } else {
                u = uy + ux;
                // A sum overflows when its sign differs from the signs of both operands.
                over = (ux ^ u) & (uy ^ u);
            }
            // For x = y = INT32_MAX, u is 0xFFFFFFFE and the overflow bit is set, so the top bit
            // of h becomes 0 and h = 0x7FFFFFFF, half of the exact sum.
            const int32_t h = int32_t((u >> 1) | ((u ^ over) & 0x80000000u));
            const int32_t r = int32_t(u & 1u);
            const int32_t q = h >> t;
            // rem2 is the remainder of the exact result modulo 2^scale, and half is half of that
            // divisor.
            const int32_t rem2 = ((h & mask) << 1) | r;
            // Above one half the mask is all ones; on a tie it is q, whose low bit asks for a step
            // up only when q is odd. At scale 1 the result 5 has q = 2 and stays, 7 has q = 3 and
            // becomes 4.
            const int32_t up = -int32_t(rem2 > half) | (-int32_t(rem2 == half) & q);
            // INT32_MAX − INT32_MIN at scale 1 is 2147483647.5, a tie on an odd q. The last mask
            // holds it at INT32_MAX, where adding 1 would overflow. The lower end needs no such
            // test, as rounding only adds.
            d[i] = q + (up & 1 & -int32_t(q != INT32_MAX));
        }
    });
}

// a + b or b - a of 32-bit elements for 0 <= scale <= 31 in 32-bit lanes. Scale 0
// saturates through the overflow test of the wrapped result.
void SumOrDifference32(const int32_t* a, const int32_t* b, int32_t* dst, int len, int scale, bool difference) {
    if (scale == 0) {
        wide::RunWide([=] {
            const int32_t* const pa = a;
            const int32_t* const pb = b;
            int32_t* const d = dst;
            const int n = len;
            if (!difference) {
#pragma GCC ivdep
                for (int i = 0; i < n; ++i) {
                    // The sum is formed unsigned, where wrapping is defined; signed overflow would
                    // be undefined.
                    const uint32_t x = uint32_t(pa[i]), y = uint32_t(pb[i]), s = x + y;
                    const bool overflow = int32_t((x ^ s) & (y ^ s)) < 0;
                    // Operands that overflow share a sign, so pa[i] >> 31 is 0 or −1, and the xor
                    // turns it into INT32_MAX or INT32_MIN.
                    d[i] = overflow ? (pa[i] >> 31) ^ INT32_MAX : int32_t(s);
                }
            } else {
#pragma GCC ivdep
                for (int i = 0; i < n; ++i) {
                    const uint32_t x = uint32_t(pa[i]), y = uint32_t(pb[i]), s = y - x;
                    const bool overflow = int32_t((y ^ x) & (y ^ s)) < 0;
                    // An overflowing difference has the sign of b: INT32_MIN − 1 gives −1 ^
                    // INT32_MAX = INT32_MIN.
                    d[i] = overflow ? (pb[i] >> 31) ^ INT32_MAX : int32_t(s);
                }
            }
        });
        return;
    }
    if (difference)
        RoundedHalves32<true>(a, b, dst, len, scale);
    else
        RoundedHalves32<false>(a, b, dst, len, scale);
}

}  // namespace

// ---- Scaled arithmetic ---------------------------------------------------------------

template <IntElement T>
Status Add(const T* a, const T* b, T* dst, int len, int scale) {
    if (Status s = CheckArgs(a, b, dst, len)) return s;
    if constexpr (std::is_same_v<T, int32_t>) {
        // Negative scales and those above 31 go on to ScaledMap, which works in 64 bits for this
        // type.
        if (scale >= 0 && scale <= 31) {
            SumOrDifference32(a, b, dst, len, scale, false);
            return StsNoErr;
        }
    }
    ScaledMap(dst, len, scale, [=](int i) { return Wide<T>(a[i]) + Wide<T>(b[i]); });
    return StsNoErr;
}

template <IntElement T>
Status Sub(const T* a, const T* b, T* dst, int len, int scale) {
    if (Status s = CheckArgs(a, b, dst, len)) return s;
    if constexpr (std::is_same_v<T, int32_t>) {
        if (scale >= 0 && scale <= 31) {
            SumOrDifference32(a, b, dst, len, scale, true);
            return StsNoErr;
        }
    }
    // The first operand is the one subtracted: a = 3, b = 10 gives 7.
    ScaledMap(dst, len, scale, [=](int i) { return Wide<T>(b[i]) - Wide<T>(a[i]); });
    return StsNoErr;
}

template <IntElement T>
Status Mul(const T* a, const T* b, T* dst, int len, int scale) {
    if (Status s = CheckArgs(a, b, dst, len)) return s;
    // For int16_t, 300 · 300 = 90000 saturates to 32767 at scale 0 and gives 22500 at scale 2.
    ScaledMap(dst, len, scale, [=](int i) { return Wide<T>(a[i]) * Wide<T>(b[i]); });
    return StsNoErr;
}

template <IntElement T>
Status Div(const T* a, const T* b, T* dst, int len, int scale) {
    if (Status s = CheckArgs(a, b, dst, len)) return s;
    bool zero = false;
    for (int i = 0; i < len; ++i) {
        // The first operand is the divisor. It is tested before dst[i] is written, since dst may
        // be a itself.
        zero |= a[i] == 0;
        dst[i] = ScaledQuotient<T>(b[i], a[i], scale);
    }
    // A zero divisor does not stop the loop: dst is filled completely, with saturated values at
    // those positions, and the status reports it afterwards.
    return zero ? StsDivByZero : StsNoErr;
}

template <IntElement T>
Status AddC(const T* src, T value, T* dst, int len, int scale) {
    if (Status s = CheckArgs(src, src, dst, len)) return s;
    const Wide<T> v = value;
    ScaledMap(dst, len, scale, [=](int i) { return Wide<T>(src[i]) + v; });
    return StsNoErr;
}

template <IntElement T>
Status SubC(const T* src, T value, T* dst, int len, int scale) {
    if (Status s = CheckArgs(src, src, dst, len)) return s;
    const Wide<T> v = value;
    // Here the constant is subtracted from the source; SubCRev does the reverse. For uint8_t, 10 −
    // 20 saturates to 0 at scale 0.
    ScaledMap(dst, len, scale, [=](int i) { return Wide<T>(src[i]) - v; });
    return StsNoErr;
}

template <IntElement T>
Status SubCRev(const T* src, T value, T* dst, int len, int scale) {
    if (Status s = CheckArgs(src, src, dst, len)) return s;
    const Wide<T> v = value;
    ScaledMap(dst, len, scale, [=](int i) { return v - Wide<T>(src[i]); });
    return StsNoErr;
}

template <IntElement T>
Status MulC(const T* src, T value, T* dst, int len, int scale) {
    if (Status s = CheckArgs(src, src, dst, len)) return s;
    const Wide<T> v = value;
    ScaledMap(dst, len, scale, [=](int i) { return Wide<T>(src[i]) * v; });
    return StsNoErr;
}

template <IntElement T>
Status DivC(const T* src, T value, T* dst, int len, int scale) {
    if (Status s = CheckArgs(src, src, dst, len)) return s;
    // Unlike Div, a zero divisor is refused before anything is written.
    if (value == 0) return StsDivByZeroErr;
    for (int i = 0; i < len; ++i) dst[i] = ScaledQuotient<T>(src[i], value, scale);
    return StsNoErr;
}

// ---- Truncating division -----------------------------------------------------------

template <IntElement T>
Status DivCTrunc(const T* src, T value, T* dst, int len) {
    if (Status s = CheckArgs(src, src, dst, len)) return s;
    // An empty block returns before the test for zero, so it does not throw whatever the divisor.
    if (len == 0) return StsNoErr;
    if (value == 0) throw EDivByZero(platform_messages::DivByZero);
    if constexpr (std::is_same_v<T, int32_t>) {
        // −2^31 / −1 = 2^31 does not fit int32_t, and the plain division below would be undefined
        // for it. The divisor −1 therefore goes through IntDiv.
        if (value == -1) {
            for (int i = 0; i < len; ++i) dst[i] = IntDiv<int32_t>(src[i], -1);
            return StsNoErr;
        }
    }
    const int32_t v = value;
    // The quotient is cut towards zero, so −7 / 2 gives −3, and it is narrowed without saturation.
    for (int i = 0; i < len; ++i) dst[i] = static_cast<T>(int32_t(src[i]) / v);
    return StsNoErr;
}

template <IntElement T>
Status DivCRevTrunc(const T* src, T value, T* dst, int len) {
    if (Status s = CheckArgs(src, src, dst, len)) return s;
    const int32_t v = value;
    // The divisor changes with the element here, so IntDiv is called for each one.
    for (int i = 0; i < len; ++i) dst[i] = static_cast<T>(IntDiv<int32_t>(v, src[i]));
    return StsNoErr;
}

// ---- Absolute value ------------------------------------------------------------------

template <IntElement T>
Status Abs(const T* src, T* dst, int len) {
    if (Status s = CheckArgs(src, src, dst, len)) return s;
    if constexpr (std::is_same_v<T, uint8_t>) {
        // Bytes have no sign, so this is a copy. In place it is skipped, because memcpy does not
        // allow its ranges to overlap.
        if (src != dst && len > 0) std::memcpy(dst, src, size_t(len));
    } else {
        wide::RunWide([=] {
            const T* const p = src;
            T* const d = dst;
            const int n = len;
#pragma GCC ivdep
            for (int i = 0; i < n; ++i) {
                // The negation happens in the wide type: −32768 becomes 32768 and then saturates
                // to 32767.
                const Wide<T> v = p[i];
                d[i] = Saturate<T>(v < 0 ? -v : v);
            }
        });
    }
    return StsNoErr;
}

// ---- Bitwise operations --------------------------------------------------------------

namespace {

template <class T, class Op>
Status BitwiseMap(const T* a, const T* b, T* dst, int len, const Op& op) {
    if (Status s = CheckArgs(a, b, dst, len)) return s;
    wide::RunWide([=] {
        const T* const pa = a;
        const T* const pb = b;
        T* const d = dst;
        const int n = len;
        const Op f = op;
#pragma GCC ivdep
        // Small types are promoted to int inside the operation, and the cast brings the result
        // back to T.
        for (int i = 0; i < n; ++i) d[i] = static_cast<T>(f(pa[i], pb[i]));
    });
    return StsNoErr;
}

template <class T, class Op>
Status BitwiseMapC(const T* src, T* dst, int len, const Op& op) {
    if (Status s = CheckArgs(src, src, dst, len)) return s;
    wide::RunWide([=] {
        const T* const p = src;
        T* const d = dst;
        const int n = len;
        const Op f = op;
#pragma GCC ivdep
        for (int i = 0; i < n; ++i) d[i] = static_cast<T>(f(p[i]));
    });
    return StsNoErr;
}

}  // namespace

template <IntElement T>
Status And(const T* a, const T* b, T* dst, int len) {
    return BitwiseMap(a, b, dst, len, [](T x, T y) { return x & y; });
}
template <IntElement T>
Status Or(const T* a, const T* b, T* dst, int len) {
    return BitwiseMap(a, b, dst, len, [](T x, T y) { return x | y; });
}
template <IntElement T>
Status Xor(const T* a, const T* b, T* dst, int len) {
    return BitwiseMap(a, b, dst, len, [](T x, T y) { return x ^ y; });
}
template <IntElement T>
Status AndC(const T* src, T value, T* dst, int len) {
    return BitwiseMapC(src, dst, len, [value](T x) { return x & value; });
}
template <IntElement T>
Status OrC(const T* src, T value, T* dst, int len) {
    return BitwiseMapC(src, dst, len, [value](T x) { return x | value; });
}
template <IntElement T>
Status XorC(const T* src, T value, T* dst, int len) {
    return BitwiseMapC(src, dst, len, [value](T x) { return x ^ value; });
}
template <IntElement T>
Status Not(const T* src, T* dst, int len) {
    // For uint8_t, ~0x0F is 0xFFFFFFF0 as an int and narrows to 0xF0.
    return BitwiseMapC(src, dst, len, [](T x) { return ~x; });
}

// ---- Shifts --------------------------------------------------------------------------

template <IntElement T>
Status LShiftC(const T* src, int bits, T* dst, int len) {
    if (Status s = CheckArgs(src, src, dst, len)) return s;
    if (bits < 0) return StsBadArgErr;
    using U = std::make_unsigned_t<T>;
    // C++ leaves a shift by the operand's full width undefined, so these counts are answered here
    // with zeros.
    if (bits >= int(8 * sizeof(T))) {
        std::fill(dst, dst + len, T(0));
        return StsNoErr;
    }
    // Going through the unsigned type drops the sign extension and lets bits move into the sign:
    // the int16_t 0x4001 shifted by 1 is 0x8002, read as −32766.
    return BitwiseMapC(src, dst, len, [bits](T x) { return static_cast<U>(uint32_t(static_cast<U>(x)) << bits); });
}

template <IntElement T>
Status RShiftC(const T* src, int bits, T* dst, int len) {
    if (Status s = CheckArgs(src, src, dst, len)) return s;
    if (bits < 0) return StsBadArgErr;
    constexpr int width = 8 * sizeof(T);
    if constexpr (std::is_unsigned_v<T>) {
        if (bits >= width) {
            std::fill(dst, dst + len, T(0));
            return StsNoErr;
        }
    } else if (bits >= width) {
        bits = width - 1;  // every bit becomes the sign
    }
    // Signed values round down, unlike in DivCTrunc: −5 >> 1 is −3, while −5 divided by 2 there is
    // −2.
    return BitwiseMapC(src, dst, len, [bits](T x) { return x >> bits; });
}

// ---- Bit packing ---------------------------------------------------------------------

template <IntElement T>
Status BitPack(const T* src, int len, uint32_t* dst, int words) {
    if (src == nullptr || dst == nullptr) return StsNullPtrErr;
    // The product is taken in 64 bits so that a large word count cannot wrap. Spare words are
    // allowed.
    if (len < 0 || words < 0 || int64_t(words) * 32 < len) return StsSizeErr;
    const int full = len / 32;
    for (int w = 0; w < full; ++w) {
        uint32_t word = 0;
        const T* p = src + int64_t(w) * 32;
        // Element 32·w + k goes to bit k of word w, lowest bit first, and any non-zero element
        // sets it.
        for (int k = 0; k < 32; ++k) word |= uint32_t(p[k] != 0) << k;
        dst[w] = word;
    }
    // The remaining words are cleared before the last elements are ORed in. With len = 40 and
    // words = 3, words 1 and 2 become 0, then elements 32 .. 39 fill bits 0 .. 7 of word 1. When
    // len is a multiple of 32, the second loop does not run and dst[full] is not touched.
    for (int w = full; w < words; ++w) dst[w] = 0;
    for (int k = full * 32; k < len; ++k) dst[full] |= uint32_t(src[k] != 0) << (k % 32);
    return StsNoErr;
}

template <IntElement T>
Status BitUnpack(const uint32_t* src, int words, T* dst, int len) {
    if (src == nullptr || dst == nullptr) return StsNullPtrErr;
    if (len < 0 || words < 0 || int64_t(words) * 32 < len) return StsSizeErr;
    // Element 37 comes from word 1, bit 5. Each result is 0 or 1, so BitPack followed by this
    // turns non-zero values into 1.
    for (int k = 0; k < len; ++k) dst[k] = static_cast<T>((src[k / 32] >> (k % 32)) & 1u);
    return StsNoErr;
}

// ---- Thresholds ----------------------------------------------------------------------

namespace {

template <class T, class Rule>
Status ThresholdMap(const T* src, T* dst, int len, const Rule& rule) {
    if (Status s = CheckArgs(src, src, dst, len)) return s;
    wide::RunWide([=] {
        const T* const p = src;
        T* const d = dst;
        const int n = len;
        const Rule f = rule;
#pragma GCC ivdep
        // Elements are compared as 64-bit values, so a level outside the range of T still compares
        // correctly. The result is narrowed without saturation, so a level or value that gets
        // stored has to fit T.
        for (int i = 0; i < n; ++i) d[i] = static_cast<T>(f(int64_t(p[i])));
    });
    return StsNoErr;
}

}  // namespace

template <IntElement T>
Status ThresholdLT(const T* src, T* dst, int len, int32_t level) {
    const int64_t l = level;
    return ThresholdMap(src, dst, len, [l](int64_t x) { return x < l ? l : x; });
}

template <IntElement T>
Status ThresholdGT(const T* src, T* dst, int len, int32_t level) {
    const int64_t l = level;
    return ThresholdMap(src, dst, len, [l](int64_t x) { return x > l ? l : x; });
}

template <IntElement T>
Status ThresholdGTAbs(const T* src, T* dst, int len, int32_t level) {
    const int64_t l = level;
    return ThresholdMap(src, dst, len, [l](int64_t x) {
        // In 64 bits even −2^31 can be negated. With level 10, −25 becomes −10 and 7 stays.
        const int64_t m = x < 0 ? -x : x;
        return m > l ? (x < 0 ? -l : l) : x;
    });
}

template <IntElement T>
Status ThresholdLTAbs(const T* src, T* dst, int len, int32_t level) {
    const int64_t l = level;
    return ThresholdMap(src, dst, len, [l](int64_t x) {
        const int64_t m = x < 0 ? -x : x;
        // Zero takes the negative side: with level 5, 3 becomes 5, while −3 and 0 become −5.
        return m < l ? (x > 0 ? l : -l) : x;
    });
}

template <IntElement T>
Status ThresholdLTValGTVal(const T* src, T* dst, int len, int32_t ltLevel, int32_t ltValue, int32_t gtLevel,
                           int32_t gtValue) {
    const int64_t ll = ltLevel, lv = ltValue, gl = gtLevel, gv = gtValue;
    // The lower test comes first and wins if the two ranges overlap, and a replaced value is not
    // tested again. With 10 → 0 and 200 → 255, 5 gives 0, 50 stays and 220 gives 255.
    return ThresholdMap(src, dst, len, [=](int64_t x) { return x < ll ? lv : x > gl ? gv : x; });
}

// A new public template needs an entry here, or callers in other sources will not link.
#define WAVEMIRE_INT_ARITH(T)                                                             \
    template Status Add<T>(const T*, const T*, T*, int, int);                             \
    template Status Sub<T>(const T*, const T*, T*, int, int);                             \
    template Status Mul<T>(const T*, const T*, T*, int, int);                             \
    template Status Div<T>(const T*, const T*, T*, int, int);                             \
    template Status AddC<T>(const T*, T, T*, int, int);                                   \
    template Status SubC<T>(const T*, T, T*, int, int);                                   \
    template Status SubCRev<T>(const T*, T, T*, int, int);                                \
    template Status MulC<T>(const T*, T, T*, int, int);                                   \
    template Status DivC<T>(const T*, T, T*, int, int);                                   \
    template Status DivCTrunc<T>(const T*, T, T*, int);                                   \
    template Status DivCRevTrunc<T>(const T*, T, T*, int);                                \
    template Status Abs<T>(const T*, T*, int);                                            \
    template Status And<T>(const T*, const T*, T*, int);                                  \
    template Status Or<T>(const T*, const T*, T*, int);                                   \
    template Status Xor<T>(const T*, const T*, T*, int);                                  \
    template Status AndC<T>(const T*, T, T*, int);                                        \
    template Status OrC<T>(const T*, T, T*, int);                                         \
    template Status XorC<T>(const T*, T, T*, int);                                        \
    template Status Not<T>(const T*, T*, int);                                            \
    template Status LShiftC<T>(const T*, int, T*, int);                                   \
    template Status RShiftC<T>(const T*, int, T*, int);                                   \
    template Status BitPack<T>(const T*, int, uint32_t*, int);                            \
    template Status BitUnpack<T>(const uint32_t*, int, T*, int);                          \
    template Status ThresholdLT<T>(const T*, T*, int, int32_t);                           \
    template Status ThresholdGT<T>(const T*, T*, int, int32_t);                           \
    template Status ThresholdGTAbs<T>(const T*, T*, int, int32_t);                        \
    template Status ThresholdLTAbs<T>(const T*, T*, int, int32_t);                        \
    template Status ThresholdLTValGTVal<T>(const T*, T*, int, int32_t, int32_t, int32_t, int32_t);
WAVEMIRE_INT_ARITH(int32_t)
WAVEMIRE_INT_ARITH(int16_t)
WAVEMIRE_INT_ARITH(uint8_t)
#undef WAVEMIRE_INT_ARITH

}  // namespace kernels
