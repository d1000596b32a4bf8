// Sample skewness and excess kurtosis about a given mean and standard deviation.
#include <cmath>

#include "numeric/core/korvane_family.h"
#include "numeric/kernels/vector_steps.h"

using korvane_family::TTempVec;

namespace {

// Σ z^Power (Power 3 or 4) over the n values at X, z = (x - AMean)/AStdDev: the
// standardized values are written into a pooled temporary, raised to the power (the
// fourth power as the square of the square) and summed by the vector's own Sum.
double StandardizedPowerSum(const TSample* X, int n, TSample AMean, TSample AStdDev, int Power) {
    const TTempVec z(n, false);
    TSample* zv = z.Reals();
    for (int i = 0; i < n; ++i) {
        const TSample d = X[i] - AMean;
        // A difference beyond the range (values near both ends of it): formed from halves.
        zv[i] = std::isinf(d) && std::isfinite(X[i]) && std::isfinite(AMean)
                    ? (X[i] * TSample(0.5) - AMean * TSample(0.5)) / (AStdDev * TSample(0.5))
                    : d / AStdDev;
    }
    if (Power == 3) {
        for (int i = 0; i < n; ++i) zv[i] = zv[i] * zv[i] * zv[i];
    } else {
        for (int i = 0; i < n; ++i) zv[i] *= zv[i];
        for (int i = 0; i < n; ++i) zv[i] *= zv[i];
    }
    return z->Sum();
}

}  // namespace

TSample TDenseKorvane::Skewness(TSample AMean, TSample AStdDev) const { return Skewness(AMean, AStdDev, 0, FLength); }

TSample TDenseKorvane::Skewness(TSample AMean, TSample AStdDev, int Index, int Len) const {
    ValidateParams(Index, Len);
    if (FComplex) throw EKorvaneInvalidArgument("TKorvane.Skewness: Complex vector is not allowed");
    if (Len <= 2) return NaN;
    if (AStdDev == 0) return INF;
    const double s = StandardizedPowerSum(PValues1D(Index), Len, AMean, AStdDev, 3);
    const double n = Len;
    return static_cast<TSample>(s * n / ((n - 1) * (n - 2)));
}

TSample TDenseKorvane::Kurtosis(TSample AMean, TSample AStdDev) const { return Kurtosis(AMean, AStdDev, 0, FLength); }

TSample TDenseKorvane::Kurtosis(TSample AMean, TSample AStdDev, int Index, int Len) const {
    ValidateParams(Index, Len);
    if (FComplex) throw EKorvaneInvalidArgument("TKorvane.Kurtosis: Complex vector is not allowed");
    if (Len <= 3) return NaN;
    if (AStdDev == 0) return INF;
    const double s = StandardizedPowerSum(PValues1D(Index), Len, AMean, AStdDev, 4);
    const double n = Len;
    return static_cast<TSample>((s * n * (n + 1) / (n - 1) - 3 * (n - 1) * (n - 1)) / ((n - 2) * (n - 3)));
}
