// Zeros and poles as lists of double-precision complex values: the filter-design routines
// read the caller's vectors into such lists, transform them and write them back, so that
// the single-precision build rounds only the final values.
#pragma once

#include <complex>
#include <vector>

#include "numeric/core/types.h"

class TVec;

namespace design_detail {

using TComplex = std::complex<double>;
using TRootList = std::vector<TComplex>;

// The values of a real or complex vector.
TRootList ReadRoots(const TVec& V);
// V := the values, complex.
void WriteRoots(const TRootList& Roots, TVec& V);
// ∏(x - r) over the list (1 for an empty list).
TComplex ProductOfDifferences(const TComplex& x, const TRootList& Roots);
// The roots of the polynomial with the given coefficients (highest power first): by
// PolyRoots, except complex ones of degree 2 and above (which its eigen-solver does not
// take): those by the closed form of degree 2 and the Aberth-Ehrlich iteration above.
TRootList PolynomialRoots(const std::vector<TComplex>& Coeff);
// Coefficients (highest power first, leading 1) of ∏(x - r).
std::vector<TComplex> PolynomialOfRoots(const TRootList& Roots);

}  // namespace design_detail
