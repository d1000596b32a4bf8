// Everything in which the two builds differ beyond the width of TSample, in one table.
// Tests take their tolerances from here too.
//
// The table is chosen by TSample (the one place the build's compile definition is read
// is numeric/core/types.h). Code that differs between the builds asks the table, with
// `if constexpr (TPrecisionTraits::Single)` or with a value from it; the element
// kernels, which sit below this header, use overloads on the element type instead.
#pragma once

#include <limits>

#include "numeric/core/types.h"

template <class Sample>
struct TPrecisionTable;

template <>
struct TPrecisionTable<float> {
    static constexpr bool Single = true;
    static constexpr const char* Name = "single";
    // The stream format that holds a sample as it stands.
    static constexpr TPrecision SamplePrecision = prSingle;
    // Elements per preallocated pool block and objects per pool cache: the recorder
    // creates every temporary on request.
    static constexpr int PoolElementCount = 0;
    static constexpr int PoolObjectCount = 0;
    // Relative tolerance of results checked against a double-precision oracle.
    static constexpr double Tolerance = 1e-5;
    static constexpr double FftTolerance = 1e-5;
    // Special functions and distributions work in double precision in both builds;
    // here only the final rounding to a sample is left.
    static constexpr double SpecialTolerance = 1e-6;
    static constexpr double DistributionTolerance = 1e-6;
    // Eigen-decompositions and the matrix functions built on them, relative to the norm
    // of the matrix: LAPACK's double results narrowed, then products in single precision.
    static constexpr double EigenTolerance = 2e-5;

    // Default tolerance of IsEqual: ten times the machine epsilon, one unit in the last
    // place above it.
    static constexpr double CompareTolerance = 1.192093e-6;
    // ZeroTolerance of a new vector or matrix: one unit in the last place above the
    // machine epsilon (2^-23 + 2^-46).
    static constexpr float ZeroTolerance = 1.1920930376163597e-07f;
    // Significant digits of the one-line display texts of vectors and matrices.
    static constexpr int DisplayDigits = 4;
    // Significant digits of a sample written as text by default.
    static constexpr int TextDigits = 7;
};

template <>
struct TPrecisionTable<double> {
    static constexpr bool Single = false;
    static constexpr const char* Name = "double";
    static constexpr TPrecision SamplePrecision = prDouble;
    static constexpr int PoolElementCount = 4196;
    static constexpr int PoolObjectCount = 60;
    static constexpr double Tolerance = 1e-13;
    static constexpr double FftTolerance = 1e-12;
    static constexpr double SpecialTolerance = 1e-12;
    static constexpr double DistributionTolerance = 1e-10;
    static constexpr double EigenTolerance = 1e-10;

    static constexpr double CompareTolerance = 2.220446049250313e-15;
    // The machine epsilon, 2^-52.
    static constexpr double ZeroTolerance = 2.220446049250313e-16;
    static constexpr int DisplayDigits = 8;
    static constexpr int TextDigits = 15;
};

struct TPrecisionTraits : TPrecisionTable<TSample> {
    // Relative tolerance of LAPACK results against a double-precision oracle: the LAPACK
    // layer computes in double precision in both builds.
    static constexpr double LapackTolerance = 1e-12;
    // Smallest positive difference between 1 and the next sample value.
    static constexpr double Epsilon = std::numeric_limits<TSample>::epsilon();
};
