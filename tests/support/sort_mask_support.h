// Helpers of the sorting, gathering, window and mask tests: filling vectors from lists,
// reading them back, and comparing samples with NaN equal to NaN.
#pragma once

#include <cmath>
#include <cstring>
#include <vector>

#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "numeric/intvec/vecint.h"

inline void SetReals(TVec& V, const std::vector<double>& Values) {
    V.Size(static_cast<int>(Values.size()), false);
    for (size_t i = 0; i < Values.size(); ++i) V.Values()[i] = static_cast<TSample>(Values[i]);
}

inline void SetCplxs(TVec& V, const std::vector<TCplx>& Values) {
    V.Size(static_cast<int>(Values.size()), true);
    for (size_t i = 0; i < Values.size(); ++i) V.CValues()[i] = Values[i];
}

inline std::vector<TSample> Reals(const TKorvane& V) {
    const int n = V.Complex() ? 2 * V.Length() : V.Length();
    return n > 0 ? std::vector<TSample>(V.Values(), V.Values() + n) : std::vector<TSample>();
}

inline std::vector<TSample> Samples(std::initializer_list<double> Values) {
    std::vector<TSample> r;
    for (double v : Values) r.push_back(static_cast<TSample>(v));
    return r;
}

inline std::vector<TSample> Samples(const std::vector<double>& Values) {
    return std::vector<TSample>(Values.begin(), Values.end());
}

inline std::vector<int> Ints(const TVecInt& V) {
    std::vector<int> r;
    for (int i = 0; i < V.Length(); ++i) r.push_back(V.IValues()[i]);
    return r;
}

// Equal as samples: NaN equals NaN; zeros of either sign are equal.
inline bool SameSample(double Got, double Expected) {
    const TSample e = static_cast<TSample>(Expected);
    return std::isnan(Got) ? std::isnan(e) : Got == e;
}

inline bool SameCplx(const TCplx& Got, const TCplx& Expected) {
    return SameSample(Got.Re, Expected.Re) && SameSample(Got.Im, Expected.Im);
}

inline bool SameBits(TSample A, TSample B) { return std::memcmp(&A, &B, sizeof A) == 0; }

// Bit for bit (so -0 differs from +0), any NaN matching any NaN.
inline bool SameBitsOrNaN(TSample A, TSample B) { return std::isnan(B) ? std::isnan(A) : SameBits(A, B); }
