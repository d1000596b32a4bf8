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

namespace {

// Phase order of complex values without trigonometry: quadrant 1 (Re < 0, Im < 0),
// 2 (Re >= 0, Im < 0), 3 (Re >= 0, Im >= 0), 4 (Re < 0, Im >= 0); within quadrants 1 and 2
// the smaller real part comes first, within 3 and 4 the larger. A negative zero counts as
// zero, so -1 - 0i lies in quadrant 4 next to -1 + 0i.
bool PhaseBefore(const TCplx& a, const TCplx& b) {
    const auto quadrant = [](const TCplx& z) { return z.Im < 0 ? (z.Re < 0 ? 1 : 2) : (z.Re < 0 ? 4 : 3); };
    const int qa = quadrant(a), qb = quadrant(b);
    if (qa != qb) return qa < qb;
    return qa <= 2 ? a.Re < b.Re : a.Re > b.Re;
}

}  // namespace

Status SortIndexByKeys(const TSample* keys, const TCplx* values, int32_t* index, int len, bool descending) {
    if (len > 1 && values == nullptr) return StsNullPtrErr;
    if (descending)
        return SortPositions(keys, index, len, true, [&](int32_t a, int32_t b) {
            return keys[a] > keys[b] || (keys[a] == keys[b] && PhaseBefore(values[b], values[a]));
        });
    return SortPositions(keys, index, len, false, [&](int32_t a, int32_t b) {
        return keys[a] < keys[b] || (keys[a] == keys[b] && PhaseBefore(values[a], values[b]));
    });
}

template Status SortIndexByKeys<double>(const double*, int32_t*, int, bool);
template Status SortIndexByKeys<float>(const float*, int32_t*, int, bool);

}  // namespace kernels
