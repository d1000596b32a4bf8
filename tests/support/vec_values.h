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

inline void SetVector(TVec& v, const std::vector<double>& values, bool complex = false) {
    v.Size(static_cast<int>(complex ? values.size() / 2 : values.size()), complex);
    SetStored(v, values);
}
