// Long double constants and the angle reduction the scalar and the complex maths share.
#pragma once

#include <cmath>

namespace long_double_math {

using LD = long double;

inline constexpr LD PiL = 3.14159265358979323846264338327950288L;
inline constexpr LD HalfPiL = 1.57079632679489661923132169163975144L;
inline constexpr LD TwoPiL = 6.28318530717958647692528676655900577L;
inline constexpr LD LnPiL = 1.14472988584940017414342735135305871L;
inline constexpr LD Sqrt2PiL = 2.50662827463100050241576528481104525L;
inline constexpr LD LnSqrt2PiL = 0.918938533204672741780329736405617640L;
inline constexpr LD Ln2L = 0.693147180559945309417232121458176568L;
inline constexpr LD Log2EL = 1.44269504088896340735992468100189214L;

// The angle of the point (x, y) in (-pi, pi]: a y of -0 counts as +0, so the negative
// real axis gives pi from either zero.
template <class T>
T ArcTan2Of(T y, T x) {
    return std::atan2(y == 0 ? T(0) : y, x);
}

// e^x by the real Exp's split of 2^t, and the hyperbolic sine and cosine formed from it,
// (e - 1/e)/2 and (e + 1/e)/2, all in long double (scalar_math.cpp). The sine takes the
// library's sinh of x next to 0, where e - 1/e cancels.
LD ExpSplitL(LD x);
LD SinhOfExpL(LD x);
LD CoshOfExpL(LD x);

// The real Exp and Ln of a double as the numeric core forms them in the double build: the
// value in long double, rounded once. The double-precision special functions and
// distributions, which compute in double in both builds, take their written e^x and ln x
// from these.
inline double CoreExp(double x) { return static_cast<double>(ExpSplitL(x)); }
inline double CoreLn(double x) { return static_cast<double>(std::log(static_cast<LD>(x))); }

// x reduced to about [-pi, pi] by whole turns.
inline LD FixAngleL(LD x) { return x - std::nearbyint(x / TwoPiL) * TwoPiL; }

}  // namespace long_double_math
