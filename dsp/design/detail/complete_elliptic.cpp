/*
 * Evaluates K in the sample type, but switches to a double-precision logarithmic expansion where x
 * is positive and below 1e-6.
 */
#include "dsp/design/detail/complete_elliptic.h"

#include <cmath>

#include "numeric/math/elliptic.h"

namespace design_detail {

double CompleteK(double m) { return EllipComplete(static_cast<TSample>(m)); }

double CompleteKComplement(double x) {
    if (x > 0 && x < 1e-6) {
        const double l = std::log(4 / std::sqrt(x));
        return l * (1 + x / 4) - x / 4;
    }
    return CompleteK(1 - x);
}

}  // namespace design_detail
