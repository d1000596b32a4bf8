// The complete elliptic integral of the first kind as the filter designs need it: of a
// parameter given in double precision, and of a parameter 1 - x close to 1 (where the
// sample type would round 1 - x to 1 and give an infinite K).
#pragma once

namespace design_detail {

// K(m) by EllipComplete's default tolerance (2.220446049250313e-16 in both builds).
double CompleteK(double m);
// K(1 - x) for 0 <= x <= 1: for x below 1e-6 by its expansion ln(4/√x)·(1 + x/4) - x/4.
double CompleteKComplement(double x);

}  // namespace design_detail
