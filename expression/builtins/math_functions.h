// Mathematical functions of one argument: logarithms, the reciprocal, inverse and
// hyperbolic trigonometric functions, ceil and floor, the gamma function and its
// logarithm, angle conversion, phase and sign, expj and the Cartesian/polar conversions.
//
// A real argument stays real (NaN or an infinity outside a function's real domain); the
// complex results come from complex arguments or from the functions that are complex by
// definition (expj, carttopolar, polartocart). Vectors and matrices go through one
// whole-array call of the numeric core, except gamma, lngamma, arg and the polar
// conversions, which apply the scalar routine to each element.
#pragma once

class TRixExpression;

void RegisterMathFunctions(TRixExpression& Engine);
