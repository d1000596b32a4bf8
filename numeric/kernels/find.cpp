/*
 * Turns a comparison chosen at run time into a predicate type fixed at compile time, then makes
 * one pass over the data with it. Each public function checks its arguments and passes a generic
 * lambda to ForScalar or ForPairs; these select the predicate, wrap it as holds(i) and call the
 * lambda, which runs a loop from find_loops. The switch on the operator thus stays outside the
 * loops. Functions that report a count set it to 0 before the other checks, so a call refused by
 * those checks leaves 0 there.
 */
#include "numeric/kernels/find.h"

#include <cmath>
#include <limits>

#include "numeric/kernels/find_loops.h"

namespace kernels {

namespace {

// NaN is the one value that differs from itself. Compiler options that assume finite math would
// let this fold to false and break the NaN rules below.
template <class T>
inline bool IsNaN(T x) {
    return x != x;
}

template <class T>
inline bool IsInf(T x) {
    return std::fabs(x) == std::numeric_limits<T>::infinity();
}

// Calls f with the predicate x -> (x op b); the operator and the special cases of b
// are decided here, once per call.
template <class T, class F>
void WithScalarPredicate(Compare op, T b, F&& f) {
    // One case runs, and it calls f once. A new Compare value needs a case both here and in
    // WithPairPredicate.
    switch (op) {
        case Compare::Less:
            // The negated >= is deliberate: with x NaN and b = 1, x >= b is false, so the result
            // is true, whereas x < b would give false. LessEqual works the same way.
            f([b](T x) { return !(x >= b); });
            break;
        case Compare::LessEqual:
            f([b](T x) { return !(x > b); });
            break;
        case Compare::GreaterEqual:
            f([b](T x) { return x >= b; });
            break;
        case Compare::Greater:
            f([b](T x) { return x > b; });
            break;
        case Compare::Equal:
            // A plain x == b could not match a NaN b, and would tell +infinity from −infinity.
            // Since b is fixed for the call, its kind is tested once and each lambda keeps only
            // the test it needs.
            if (IsNaN(b))
                f([](T x) { return IsNaN(x); });
            else if (IsInf(b))
                f([](T x) { return IsInf(x); });
            else
                f([b](T x) { return x == b || IsNaN(x); });
            break;
        case Compare::NotEqual:
            // The three branches mirror Equal and must stay its exact complements.
            if (IsNaN(b))
                f([](T x) { return !IsNaN(x); });
            else if (IsInf(b))
                f([](T x) { return !IsInf(x); });
            else
                f([b](T x) { return !(x == b || IsNaN(x)); });
            break;
    }
}

// Equality with the special rules decided per element.
template <class T>
inline bool EqualElements(T x, T b) {
    // The order of the tests matters, as b's kind decides what a NaN x means: (NaN, 2) is equal,
    // (NaN, infinity) is not, and (NaN, NaN) is.
    return IsNaN(b) ? IsNaN(x) : IsInf(b) ? IsInf(x) : (x == b || IsNaN(x));
}

// Calls f with the predicate (x, b) -> (x op b).
template <class T, class F>
void WithPairPredicate(Compare op, F&& f) {
    // Here b changes with the index, so its special cases cannot be settled before the loop and
    // are tested for each pair.
    switch (op) {
        case Compare::Less:
            f([](T x, T b) { return !(x >= b); });
            break;
        case Compare::LessEqual:
            f([](T x, T b) { return !(x > b); });
            break;
        case Compare::GreaterEqual:
            f([](T x, T b) { return x >= b; });
            break;
        case Compare::Greater:
            f([](T x, T b) { return x > b; });
            break;
        case Compare::Equal:
            f([](T x, T b) { return EqualElements(x, b); });
            break;
        case Compare::NotEqual:
            f([](T x, T b) { return !EqualElements(x, b); });
            break;
    }
}

// Runs body(holds) with holds(i) = a[i] op b.
template <class T, class Body>
void ForScalar(const T* a, T b, Compare op, Body&& body) {
    // The predicate and the pointer are captured by value, so holds carries all it needs when the
    // loop takes it by value.
    WithScalarPredicate(op, b, [&](auto p) { body([a, p](int i) { return p(a[i]); }); });
}

// T is named explicitly in the call because WithPairPredicate has no argument to deduce it from.
template <class T, class Body>
void ForPairs(const T* a, const T* b, Compare op, Body&& body) {
    WithPairPredicate<T>(op, [&](auto p) { body([a, b, p](int i) { return p(a[i], b[i]); }); });
}

// The length is tested first, so a negative one gives StsSizeErr even with null pointers, and a
// length of 0 accepts null pointers.
template <class... P>
Status CheckArgs(int len, const P*... pointers) {
    if (len < 0) return StsSizeErr;
    if (len > 0 && ((pointers == nullptr) || ...)) return StsNullPtrErr;
    return StsNoErr;
}

}  // namespace

template <RealElement T>
Status FindMask(const T* a, T b, Compare op, int32_t* mask, int len) {
    if (const Status s = CheckArgs(len, a, mask); s != StsNoErr) return s;
    ForScalar(a, b, op, [&](auto holds) { find_loops::Mask(holds, mask, len); });
    return StsNoErr;
}

template <RealElement T>
Status FindMask(const T* a, const T* b, Compare op, int32_t* mask, int len) {
    if (const Status s = CheckArgs(len, a, b, mask); s != StsNoErr) return s;
    ForPairs(a, b, op, [&](auto holds) { find_loops::Mask(holds, mask, len); });
    return StsNoErr;
}

template <RealElement T>
Status FindIndexes(const T* a, T b, Compare op, int32_t* indexes, int len, int* count) {
    // Checked apart from CheckArgs because count is written even when len is 0, where CheckArgs
    // would let a null pass.
    if (!count) return StsNullPtrErr;
    *count = 0;
    if (const Status s = CheckArgs(len, a, indexes); s != StsNoErr) return s;
    // For a = {3, 1, 4}, Greater and b = 2, position 1 is written to indexes[1] and then
    // overwritten by 2, leaving {0, 2} and a count of 2.
    ForScalar(a, b, op, [&](auto holds) { *count = find_loops::Indexes(holds, indexes, len); });
    return StsNoErr;
}

template <RealElement T>
Status FindIndexes(const T* a, const T* b, Compare op, int32_t* indexes, int len, int* count) {
    if (!count) return StsNullPtrErr;
    *count = 0;
    if (const Status s = CheckArgs(len, a, b, indexes); s != StsNoErr) return s;
    ForPairs(a, b, op, [&](auto holds) { *count = find_loops::Indexes(holds, indexes, len); });
    return StsNoErr;
}

template <RealElement T>
Status FindAndSplit(const T* a, T b, Compare op, int32_t* mask, T* selected, T* others, int len,
                    int* selectedCount) {
    if (!selectedCount) return StsNullPtrErr;
    *selectedCount = 0;
    if (const Status s = CheckArgs(len, a, mask, selected, others); s != StsNoErr) return s;
    ForScalar(a, b, op,
              [&](auto holds) { *selectedCount = find_loops::Split(holds, a, mask, selected, others, len); });
    return StsNoErr;
}

template <RealElement T>
Status FindAndSplit(const T* a, const T* b, Compare op, int32_t* mask, T* selected, T* others, int len,
                    int* selectedCount) {
    if (!selectedCount) return StsNullPtrErr;
    *selectedCount = 0;
    if (const Status s = CheckArgs(len, a, b, mask, selected, others); s != StsNoErr) return s;
    // b only takes part in the decision; the values in both selected and others come from a.
    ForPairs(a, b, op,
             [&](auto holds) { *selectedCount = find_loops::Split(holds, a, mask, selected, others, len); });
    return StsNoErr;
}

template <RealElement T>
Status FindAndGather(const T* a, T b, Compare op, T* dst, int32_t* indexes, int len, int* count) {
    if (!count) return StsNullPtrErr;
    *count = 0;
    // indexes is left out of the check because it is optional; Gather has a separate loop for
    // null.
    if (const Status s = CheckArgs(len, a, dst); s != StsNoErr) return s;
    ForScalar(a, b, op, [&](auto holds) { *count = find_loops::Gather(holds, a, dst, indexes, len); });
    return StsNoErr;
}

template <RealElement T>
Status FindAndGather(const T* a, const T* b, Compare op, T* dst, int32_t* indexes, int len, int* count) {
    if (!count) return StsNullPtrErr;
    *count = 0;
    if (const Status s = CheckArgs(len, a, b, dst); s != StsNoErr) return s;
    ForPairs(a, b, op, [&](auto holds) { *count = find_loops::Gather(holds, a, dst, indexes, len); });
    return StsNoErr;
}

// The template bodies are in this source file, so callers elsewhere can link only against the
// element types instantiated here. A new function needs its line in this list.
#define WAVEMIRE_FIND_INSTANCES(T)                                                                     \
    template Status FindMask<T>(const T*, T, Compare, int32_t*, int);                                  \
    template Status FindMask<T>(const T*, const T*, Compare, int32_t*, int);                           \
    template Status FindIndexes<T>(const T*, T, Compare, int32_t*, int, int*);                         \
    template Status FindIndexes<T>(const T*, const T*, Compare, int32_t*, int, int*);                  \
    template Status FindAndSplit<T>(const T*, T, Compare, int32_t*, T*, T*, int, int*);                \
    template Status FindAndSplit<T>(const T*, const T*, Compare, int32_t*, T*, T*, int, int*);         \
    template Status FindAndGather<T>(const T*, T, Compare, T*, int32_t*, int, int*);                   \
    template Status FindAndGather<T>(const T*, const T*, Compare, T*, int32_t*, int, int*);

WAVEMIRE_FIND_INSTANCES(double)
WAVEMIRE_FIND_INSTANCES(float)
#undef WAVEMIRE_FIND_INSTANCES

}  // namespace kernels
