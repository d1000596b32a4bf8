/*
 * Compares two arrays pair by pair, widening each value to double, and stops at the first pair
 * that fails.
 */
#include "numeric/kernels/compare.h"

#include <cmath>

namespace kernels {

template <RealElement T>
bool AllEqual(const T* a, const T* b, int len, double tolerance, bool relative, double zeroTolerance) {
    for (int i = 0; i < len; ++i) {
        const double x = a[i], y = b[i];
        if (!std::isfinite(x) || !std::isfinite(y)) {
            if (std::isnan(x) ? !std::isnan(y) : !(std::isinf(x) && std::isinf(y))) return false;
            continue;
        }
        const double d = std::fabs(x - y);
        if (relative) {
            // The floor changes the scale only, never d: with x = 1e-9, y = 0, zeroTolerance 1e-6
            // and tolerance 1e-3, s becomes 1 and the pair is equal, while a scale of 1e-9 would
            // reject it.
            const double ax = std::fabs(x) < zeroTolerance ? 0.0 : std::fabs(x);
            const double ay = std::fabs(y) < zeroTolerance ? 0.0 : std::fabs(y);
            double s = ax > ay ? ax : ay;
            if (s == 0) s = 1;
            if (!(d <= tolerance * s)) return false;
        } else if (tolerance <= 0 ? x != y : !(d <= tolerance)) {
            return false;
        }
    }
    return true;
}

template bool AllEqual<double>(const double*, const double*, int, double, bool, double);
template bool AllEqual<float>(const float*, const float*, int, double, bool, double);

}  // namespace kernels
