/*
 * Both extended-precision results widen the argument before the arithmetic, and the two integer
 * conversions differ only in the rounding mode.
 */
#include "expression/wrappers/scalar_routines.h"

#include <cmath>

#include "platform/float_int.h"

long double Sqrt(double X) { return std::sqrt(static_cast<long double>(X)); }

long double Sqr(double X) { return static_cast<long double>(X) * X; }

int64_t Trunc(double X) { return FloatToIntIndefinite<int64_t>(X, TIntRounding::Trunc); }

int64_t Round(double X) { return FloatToIntIndefinite<int64_t>(X, TIntRounding::Round); }
