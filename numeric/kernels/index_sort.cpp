#include "numeric/kernels/index_sort.h"

#include <algorithm>
#include <cmath>

namespace kernels {

namespace {

// Stable sort of index by a comparison of positions; NaN keys go to the end
// (ascending) or the front (descending), keeping their order.
template <class T, class Less>
Status SortPositions(const T* keys, int32_t* index, int len, bool descending, Less less) {
    if (len < 0) return StsSizeErr;
    if (len <= 1) return StsNoErr;
    if (keys == nullptr || index == nullptr) return StsNullPtrErr;
    const auto isNumber = [keys](int32_t i) { return !std::isnan(keys[i]); };
    int32_t* numbers = index;
    int32_t* numbersEnd = index + len;
    if (descending) {
        numbers = std::stable_partition(index, index + len, [&](int32_t i) { return !isNumber(i); });
    } else {
        numbersEnd = std::stable_partition(index, index + len, isNumber);
    }
    std::stable_sort(numbers, numbersEnd, less);
    return StsNoErr;
}

}  // namespace

template <RealElement T>
Status SortIndexByKeys(const T* keys, int32_t* index, int len, bool descending) {
    if (descending)
        return SortPositions(keys, index, len, true, [keys](int32_t a, int32_t b) { return keys[a] > keys[b]; });
    return SortPositions(keys, index, len, false, [keys](int32_t a, int32_t b) { return keys[a] < keys[b]; });
}

Status SortIndexByKeys(const TSample* keys, const TCplx* values, int32_t* index, int len, bool descending) {
    if (len > 1 && values == nullptr) return StsNullPtrErr;
    const auto phase = [values](int32_t i) { return std::atan2(values[i].Im, values[i].Re); };
    if (descending)
        return SortPositions(keys, index, len, true, [&](int32_t a, int32_t b) {
            return keys[a] > keys[b] || (keys[a] == keys[b] && phase(a) > phase(b));
        });
    return SortPositions(keys, index, len, false, [&](int32_t a, int32_t b) {
        return keys[a] < keys[b] || (keys[a] == keys[b] && phase(a) < phase(b));
    });
}

template Status SortIndexByKeys<double>(const double*, int32_t*, int, bool);
template Status SortIndexByKeys<float>(const float*, int32_t*, int, bool);

}  // namespace kernels
