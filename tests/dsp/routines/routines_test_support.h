// Helpers shared by the tests of the signal routines.
#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "numeric/core/precision_traits.h"
#include "numeric/vector/vec.h"
#include "tests/support/korvane_test_support.h"

// Tolerance of a result checked against a double-precision oracle, relative to the
// larger of 1 and the expected magnitude.
inline double RoutineTolerance() { return TPrecisionTraits::Single ? 2e-5 : 1e-11; }

inline bool NearValue(double got, double expected, double tolerance = RoutineTolerance()) {
    return std::fabs(got - expected) <= tolerance * std::max(1.0, std::fabs(expected));
}

inline TVec& Ones(TVec& v, int n, bool complex = false) {
    v.Size(n, complex);
    v.SetVal(TSample(1));
    return v;
}

inline TVec& RealVec(TVec& v, const std::vector<double>& values) {
    v.Size(static_cast<int>(values.size()), false);
    for (size_t i = 0; i < values.size(); ++i) v.Values()[i] = static_cast<TSample>(values[i]);
    return v;
}

inline TVec& CplxVec(TVec& v, const std::vector<std::complex<double>>& values) {
    v.Size(static_cast<int>(values.size()), true);
    for (size_t i = 0; i < values.size(); ++i)
        v.CValues()[i] = TCplx(static_cast<TSample>(values[i].real()), static_cast<TSample>(values[i].imag()));
    return v;
}

inline std::complex<double> At(const TVec& v, int i) {
    return v.Complex() ? std::complex<double>(v.CValues()[i].Re, v.CValues()[i].Im)
                       : std::complex<double>(v.Values()[i], 0);
}

// Every element of got within tolerance of expected (complex or real), with the index
// of the first difference in the failure message.
inline ::testing::AssertionResult VecNear(const TVec& got, const std::vector<std::complex<double>>& expected,
                                          double tolerance = RoutineTolerance()) {
    if (got.Length() != static_cast<int>(expected.size()))
        return ::testing::AssertionFailure() << "length " << got.Length() << " expected " << expected.size();
    double scale = 1;
    for (const auto& e : expected) scale = std::max(scale, std::abs(e));
    for (int i = 0; i < got.Length(); ++i) {
        const std::complex<double> g = At(got, i);
        if (!(std::abs(g - expected[i]) <= tolerance * scale))
            return ::testing::AssertionFailure()
                   << "element " << i << ": " << g << " expected " << expected[i] << " (scale " << scale << ")";
    }
    return ::testing::AssertionSuccess();
}

inline std::vector<std::complex<double>> RealValues(const std::vector<double>& v) {
    return std::vector<std::complex<double>>(v.begin(), v.end());
}
