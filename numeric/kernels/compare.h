// Tolerance comparison of two arrays of values, the rule of the containers' equality
// tests.
//
// Each pair x (of a) and y (of b) is compared. NaN equals NaN and an infinity equals an
// infinity of either sign; neither equals a finite value. Finite values:
// - absolute comparison: |x - y| <= tolerance, or exactly equal when tolerance <= 0;
// - relative comparison: |x - y| <= tolerance · S, S the larger of |x| and |y| after each
//   magnitude below zeroTolerance is taken as 0, and S = 1 when both are.
// Complex data are compared as their real and imaginary parts in turn.
#pragma once

#include "numeric/kernels/detail/element.h"

namespace kernels {

// True when all len pairs are equal (len <= 0: true).
template <RealElement T>
bool AllEqual(const T* a, const T* b, int len, double tolerance, bool relative, double zeroTolerance);

}  // namespace kernels
