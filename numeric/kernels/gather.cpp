/*
 * Copies elements between contiguous and scattered layouts, picking positions by a fixed stride,
 * an index list or a mask in which values above zero select. The routines share no state and
 * report bad arguments through a returned Status before touching elements. Index values are used
 * as given, so a caller holding an unverified list can run FirstIndexOutside first. CountSelected
 * applies the same mask test as the packing routines, and so gives the packed length.
 */
#include "numeric/kernels/gather.h"

namespace kernels {

namespace {

// Size is tested before pointers, and null pointers pass when len is 0, so an empty call succeeds.
template <class... P>
Status CheckArgs(int len, const P*... pointers) {
    if (len < 0) return StsSizeErr;
    if (len > 0 && ((pointers == nullptr) || ...)) return StsNullPtrErr;
    return StsNoErr;
}

}  // namespace

template <Element T>
Status CopyFromStrided(const T* src, int srcStep, T* dst, int len) {
    if (const Status s = CheckArgs(len, src, dst); s != StsNoErr) return s;
    if (srcStep < 1) return StsStepErr;
    if (srcStep == 1) {
        for (int i = 0; i < len; ++i) dst[i] = src[i];
        return StsNoErr;
    }
    const T* p = src;
    for (int i = 0; i < len; ++i, p += srcStep) dst[i] = *p;
    return StsNoErr;
}

template <Element T>
Status GatherByIndex(const T* src, const int32_t* indexes, T* dst, int len) {
    if (const Status s = CheckArgs(len, src, indexes, dst); s != StsNoErr) return s;
    for (int i = 0; i < len; ++i) dst[i] = src[indexes[i]];
    return StsNoErr;
}

// With duplicate indexes the later element wins, because the loop runs in ascending order.
template <Element T>
Status ScatterByIndex(const T* src, const int32_t* indexes, T* dst, int len) {
    if (const Status s = CheckArgs(len, src, indexes, dst); s != StsNoErr) return s;
    for (int i = 0; i < len; ++i) dst[indexes[i]] = src[i];
    return StsNoErr;
}

template <Element T>
Status PackByMask(const T* src, const int32_t* mask, T* dst, int len, int* count) {
    // The count is required even for len 0, and is zeroed before the other checks so a failed call
    // reports 0.
    if (!count) return StsNullPtrErr;
    *count = 0;
    if (const Status s = CheckArgs(len, src, mask, dst); s != StsNoErr) return s;
    int k = 0;
    for (int i = 0; i < len; ++i) {
        // Written always, kept only when selected: no branch to mispredict.
        const T v = src[i];
        // Mask {0, 1, 0, 1} over {a, b, c, d} writes a, then b over it, then c, then d over that,
        // giving {b, d} and k = 2. An unselected value can remain just past the packed ones, so
        // dst may need room beyond the count.
        dst[k] = v;
        k += mask[i] > 0;
    }
    *count = k;
    return StsNoErr;
}

// Unselected positions of dst keep their old values; src is read only as far as the number of
// selected entries.
template <Element T>
Status UnpackByMask(const T* src, const int32_t* mask, T* dst, int len) {
    if (const Status s = CheckArgs(len, src, mask, dst); s != StsNoErr) return s;
    int k = 0;
    for (int j = 0; j < len; ++j)
        if (mask[j] > 0) dst[j] = src[k++];
    return StsNoErr;
}

template <Element T>
Status MergeByMask(const T* selected, const T* others, const int32_t* mask, T* dst, int len) {
    // CheckArgs is not used here because selected or others may be null when the mask takes
    // nothing from it.
    if (len < 0) return StsSizeErr;
    if (len > 0 && (!mask || !dst)) return StsNullPtrErr;
    int s = 0, o = 0;
    for (int j = 0; j < len; ++j) dst[j] = mask[j] > 0 ? selected[s++] : others[o++];
    return StsNoErr;
}

int CountSelected(const int32_t* mask, int len) {
    int n = 0;
    for (int i = 0; i < len; ++i) n += mask[i] > 0;
    return n;
}

int FirstIndexOutside(const int32_t* indexes, int len, int limit) {
    // One branch-free pass over the whole list; the position is searched only when it
    // found a fault.
    const uint32_t ulimit = limit > 0 ? static_cast<uint32_t>(limit) : 0u;
    int bad = 0;
    // The unsigned cast turns a negative index into a huge value, so one comparison covers both
    // ends: with limit 4, −1 becomes 4294967295 and fails. A limit of 0 or less rejects every
    // index.
    for (int i = 0; i < len; ++i) bad |= static_cast<uint32_t>(indexes[i]) >= ulimit;
    if (!bad) return -1;
    for (int i = 0; i < len; ++i)
        if (static_cast<uint32_t>(indexes[i]) >= ulimit) return i;
    return -1;
}

// The template bodies live in this source file, so an element type used elsewhere needs its
// instantiation here to link.
#define WAVEMIRE_GATHER_INSTANCES(T)                                                     \
    template Status CopyFromStrided<T>(const T*, int, T*, int);                          \
    template Status GatherByIndex<T>(const T*, const int32_t*, T*, int);                 \
    template Status ScatterByIndex<T>(const T*, const int32_t*, T*, int);                \
    template Status PackByMask<T>(const T*, const int32_t*, T*, int, int*);              \
    template Status UnpackByMask<T>(const T*, const int32_t*, T*, int);                  \
    template Status MergeByMask<T>(const T*, const T*, const int32_t*, T*, int);

WAVEMIRE_GATHER_INSTANCES(double)
WAVEMIRE_GATHER_INSTANCES(float)
WAVEMIRE_GATHER_INSTANCES(TCplx)
#undef WAVEMIRE_GATHER_INSTANCES

}  // namespace kernels
