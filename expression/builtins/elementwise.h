// The element-wise built-ins: classification (isnan, isinf, isinfnan), the complex parts
// (real, imag, cplx, conj, flip, norm), exponentials and the basic trigonometric
// functions, the error functions, cbrt, frac, fixAngle, round, trunc, sqrt, sqr, abs, the
// clamps threshBottom and threshTop, and the operators "-@", "+@", "%" and "!".
//
// The result has the argument's shape. Scalars use the scalar routines of the numeric
// core; every vector and matrix case is one whole-array call, except the classification
// tests and "!", which loop over the elements here.
#pragma once

class TRixExpression;

void RegisterElementwiseBuiltIns(TRixExpression& Engine);
