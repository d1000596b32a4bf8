#include "numeric/kernels/sort.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace kernels {

namespace {

template <class T>
struct KeyOf;
template <>
struct KeyOf<double> {
    using type = uint64_t;
};
template <>
struct KeyOf<float> {
    using type = uint32_t;
};

// Below this length a comparison sort is faster than the counting passes.
constexpr int RadixThreshold = 512;

// The bits of a number as an unsigned key whose unsigned order is the number's order
// (negative numbers: all bits inverted; others: the sign bit set). Descending keys are
// the complement, which reverses the order exactly.
template <class U>
inline U OrderedKey(U bits, bool descending) {
    constexpr U sign = U(1) << (8 * sizeof(U) - 1);
    const U key = (bits & sign) ? ~bits : (bits | sign);
    return descending ? U(~key) : key;
}

template <class U>
inline U BitsFromKey(U key, bool descending) {
    constexpr U sign = U(1) << (8 * sizeof(U) - 1);
    if (descending) key = ~key;
    return (key & sign) ? (key & ~sign) : U(~key);
}

// Least-significant-digit radix sort of n numbers (no NaN) by 8-bit digits. The
// numbers are turned into keys in place, sorted between the array and a buffer of the
// same size, and turned back. Digits that every key shares are skipped. Returns false
// (and changes nothing) when the buffer cannot be had.
template <class T>
bool RadixSort(T* a, int n, bool descending) {
    using U = typename KeyOf<T>::type;
    constexpr int Digits = sizeof(U);
    std::unique_ptr<U[]> buffer(new (std::nothrow) U[static_cast<size_t>(n)]);
    if (!buffer) return false;
    U* keys = reinterpret_cast<U*>(a);
    static_assert(sizeof(U) == sizeof(T));

    // One pass for the keys and the counts of every digit.
    std::unique_ptr<uint32_t[]> counts(new (std::nothrow) uint32_t[Digits * 256]());
    if (!counts) return false;
    for (int i = 0; i < n; ++i) {
        U bits;
        std::memcpy(&bits, a + i, sizeof bits);
        const U key = OrderedKey(bits, descending);
        keys[i] = key;
        for (int d = 0; d < Digits; ++d) ++counts[d * 256 + ((key >> (8 * d)) & 0xFF)];
    }

    U* src = keys;
    U* dst = buffer.get();
    for (int d = 0; d < Digits; ++d) {
        uint32_t* c = counts.get() + d * 256;
        const U first = (src[0] >> (8 * d)) & 0xFF;
        if (c[first] == static_cast<uint32_t>(n)) continue;  // one digit value: nothing moves
        uint32_t offset = 0;
        for (int b = 0; b < 256; ++b) {
            const uint32_t k = c[b];
            c[b] = offset;
            offset += k;
        }
        const int shift = 8 * d;
        for (int i = 0; i < n; ++i) {
            const U key = src[i];
            dst[c[(key >> shift) & 0xFF]++] = key;
        }
        std::swap(src, dst);
    }
    if (src != keys) std::memcpy(keys, src, static_cast<size_t>(n) * sizeof(U));
    for (int i = 0; i < n; ++i) {
        const U bits = BitsFromKey(keys[i], descending);
        std::memcpy(a + i, &bits, sizeof bits);
    }
    return true;
}

template <class T>
void SortNumbers(T* a, int n, bool descending) {
    if (n < 2) return;
    if (n >= RadixThreshold && RadixSort(a, n, descending)) return;
    // The comparison sort orders -0 and +0 like the keys above do.
    if (descending)
        std::sort(a, a + n, [](T x, T y) { return x > y || (x == y && !std::signbit(x) && std::signbit(y)); });
    else
        std::sort(a, a + n, [](T x, T y) { return x < y || (x == y && std::signbit(x) && !std::signbit(y)); });
}

template <class T>
Status Sort(T* srcDst, int len, bool descending) {
    if (len < 0) return StsSizeErr;
    if (len == 0) return StsNoErr;
    if (!srcDst) return StsNullPtrErr;
    const int numbers = PartitionNaN<T>(srcDst, nullptr, len, !descending);
    SortNumbers(descending ? srcDst + (len - numbers) : srcDst, numbers, descending);
    return StsNoErr;
}

}  // namespace

template <RealElement T>
int PartitionNaN(T* srcDst, int32_t* index, int len, bool toEnd) {
    int numbers = 0;
    if (toEnd) {
        int w = 0;
        for (int i = 0; i < len; ++i) {
            if (std::isnan(srcDst[i])) continue;
            if (w != i) {
                std::swap(srcDst[w], srcDst[i]);
                if (index) std::swap(index[w], index[i]);
            }
            ++w;
        }
        numbers = w;
    } else {
        int w = len - 1;
        for (int i = len - 1; i >= 0; --i) {
            if (std::isnan(srcDst[i])) continue;
            if (w != i) {
                std::swap(srcDst[w], srcDst[i]);
                if (index) std::swap(index[w], index[i]);
            }
            --w;
        }
        numbers = len - 1 - w;
    }
    return numbers;
}

template <RealElement T>
Status SortAscend(T* srcDst, int len) {
    return Sort(srcDst, len, false);
}

template <RealElement T>
Status SortDescend(T* srcDst, int len) {
    return Sort(srcDst, len, true);
}

template Status SortAscend<double>(double*, int);
template Status SortAscend<float>(float*, int);
template Status SortDescend<double>(double*, int);
template Status SortDescend<float>(float*, int);
template int PartitionNaN<double>(double*, int32_t*, int, bool);
template int PartitionNaN<float>(float*, int32_t*, int, bool);

}  // namespace kernels
