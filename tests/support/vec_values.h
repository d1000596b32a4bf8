// Building vectors and matrices from value lists and reading their stored values back,
// for the tests of the copy and conversion topics.
#pragma once

#include <initializer_list>
#include <vector>

#include "numeric/core/korvane.h"
#include "numeric/vector/vec.h"

// The stored values of the current range: Length values, or 2·Length (re, im pairs)
// for complex data.
inline std::vector<double> StoredValues(const TKorvane& v) {
    const int n = v.Complex() ? 2 * v.Length() : v.Length();
    return std::vector<double>(v.Values(), v.Values() + n);
}

// Sets v to the given stored values (re, im pairs when complex).
inline void SetStored(TKorvane& v, const std::vector<double>& values) {
    for (size_t i = 0; i < values.size(); ++i) v.Values()[i] = static_cast<TSample>(values[i]);
}

// v := the values, real or complex as the list is.
inline TVec& Set(TVec& v, std::initializer_list<TSample> values) {
    v.Size(static_cast<int>(values.size()), false);
    int i = 0;
    for (TSample x : values) v.Values()[i++] = x;
    return v;
}
inline TVec& Set(TVec& v, std::initializer_list<TCplx> values) {
    v.Size(static_cast<int>(values.size()), true);
    int i = 0;
    for (const TCplx& z : values) v.CValues()[i++] = z;
    return v;
}

inline void SetVector(TVec& v, const std::vector<double>& values, bool complex = false) {
    v.Size(static_cast<int>(complex ? values.size() / 2 : values.size()), complex);
    SetStored(v, values);
}
