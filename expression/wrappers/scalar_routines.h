// The scalar routines that come with the Vector and Matrix wrappers: square root and
// square in extended precision, and the two float-to-integer conversions of 64 bits.
//
// Round rounds to nearest with halves to even, Trunc toward zero. NaN, infinities and
// values outside the 64-bit range give the integer indefinite, -9223372036854775808,
// instead of an error (platform/float_int.h).
#pragma once

#include <cstdint>

long double Sqrt(double X);
// X·X, not rounded to double.
long double Sqr(double X);
int64_t Trunc(double X);
int64_t Round(double X);
