// Real scalar mathematics: elementary, reciprocal and hyperbolic functions with their
// inverses, exponentials and logarithms, powers, the gamma family and factorials,
// rounding to 64-bit integers, remainders and angle wrapping, small integer functions,
// NaN and infinity tests, tolerant equality, and the factorial and prime tables.
//
// Nothing here raises a floating-point error: an argument outside a function's domain
// gives NaN and overflow gives an infinity. Intermediate results are formed in long
// double and rounded once on return.
#pragma once

#include <array>
#include <cstdint>

#include "numeric/core/types.h"

// Constants of the functions, held in the sample type.
inline constexpr TSample Pi = static_cast<TSample>(3.14159265358979323846L);
inline constexpr TSample TwoPi = static_cast<TSample>(6.28318530717958647693L);
inline constexpr TSample HalfPi = static_cast<TSample>(1.57079632679489661923L);
inline constexpr TSample Ln2 = static_cast<TSample>(0.69314718055994530942L);
inline constexpr TSample Ln10 = static_cast<TSample>(2.30258509299404568402L);
inline constexpr TSample Log2E = static_cast<TSample>(1.44269504088896340736L);
inline constexpr TSample Log10E = static_cast<TSample>(0.4342944819032518);
inline constexpr TSample LnPi = static_cast<TSample>(1.1447298858494002);
inline constexpr TSample Sqrt2Pi = static_cast<TSample>(2.5066282746310007);
inline constexpr TSample LnSqrt2Pi = static_cast<TSample>(0.9189385332046728);
inline constexpr TSample PiDiv180 = static_cast<TSample>(0.017453292519943295);
inline constexpr TSample InvPiDiv180 = static_cast<TSample>(57.29577951308232);
// Beyond this argument the hyperbolic functions take their limit values.
inline constexpr TSample HyperbolicGuard = static_cast<TSample>(5678.22249441322);

// k! for k = 0..30, each the previous entry times k, formed in long double and stored.
namespace scalar_math_detail {
constexpr std::array<double, 31> MakeFactorialTable() {
    std::array<double, 31> t{};
    t[0] = 1;
    for (int k = 1; k < 31; ++k) t[k] = static_cast<double>(static_cast<long double>(t[k - 1]) * k);
    return t;
}
}  // namespace scalar_math_detail
inline constexpr std::array<double, 31> FactorialTable = scalar_math_detail::MakeFactorialTable();

// The first 1000 primes, 2 .. 7919, in ascending order. Ready before first use from
// any thread (initialised on first call from a constant list).
const TIntegerArray& PrimeTable();

// Trigonometric functions (radians) and their reciprocals.
TSample Sin(TSample X);
TSample Cos(TSample X);
TSample Tan(TSample X);
TSample Cot(TSample X);
TSample Sec(TSample X);
TSample Csc(TSample X);

// Inverse trigonometric functions.
TSample ArcTan2(TSample Y, TSample X);  // angle of the point (X, Y), in (-pi, pi]
TSample ArcSin(TSample X);              // NaN for |X| > 1
TSample ArcCos(TSample X);              // NaN for |X| > 1
TSample ArcTan(TSample X);
TSample ArcCot(TSample X);  // in (0, pi)
TSample ArcSec(TSample X);
TSample ArcCsc(TSample X);

// Hyperbolic functions and their inverses.
TSample Sinh(TSample X);
TSample Cosh(TSample X);
TSample Tanh(TSample X);
TSample Coth(TSample X);
TSample Sech(TSample X);
TSample Csch(TSample X);
TSample ArcSinh(TSample X);
TSample ArcCosh(TSample X);
TSample ArcTanh(TSample X);
TSample ArcCoth(TSample X);
TSample ArcSech(TSample X);
TSample ArcCsch(TSample X);

// Exponentials and logarithms.
TSample Exp(TSample X);
TSample Exp2(TSample X);
TSample Exp10(TSample X);
TSample Ln(TSample X);
TSample Log2(TSample X);
TSample Log10(TSample X);
TSample LogN(TSample Base, TSample X);  // Ln(X) / Ln(Base)
TSample DegToRad(TSample X);
TSample RadToDeg(TSample X);

// Powers. Power gives 1 for Exponent = 0 (Base 0 included); for Base = 0, +INF when
// Exponent < 0 and 0 when Exponent > 0; otherwise e^(Exponent * ln Base), so a
// negative Base gives NaN.
double Power(double Base, double Exponent);
// X^N by repeated squaring; 1 / X^|N| for N < 0; 1 for N = 0.
double IntPower(double X, int N);
// sqrt(A^2 + B^2) without overflow.
TSample Pythag(TSample A, TSample B);

// The gamma family, on double in both builds.
double Gamma(double X);
double LnGamma(double X);  // ln |Gamma(X)|
int GammaSign(double X);   // -1 when X <= 0 and Trunc(|X|) is even, else 1
double Factorial(int N);   // NaN for N < 0, +INF for N > 170

// Rounding to 64-bit integers. NaN, infinities and values outside Int64 give the
// lowest Int64 (the integer indefinite).
int64_t Ceil(TSample X);
int64_t Floor(TSample X);
// X truncated toward zero; Frac receives X minus that integer.
int64_t TruncAndFrac(TSample X, double& Frac);

// X - Y * Trunc(X / Y): the result has the sign of X.
TSample Rem(TSample X, TSample Y);
// X moved by a whole number of turns into [-pi, pi].
TSample FixAngle(TSample X);
// -|A| when B < 0, else |A| (B = -0 counts as not negative).
TSample CopySign(TSample A, TSample B);
// X := Low when X < Low, else X := High when X > High.
void Limit(TSample& X, TSample Low, TSample High);

// Small integer functions.
inline int Min(int A, int B) { return A < B ? A : B; }
inline int Max(int A, int B) { return A > B ? A : B; }
inline int Sgn(int X) { return X > 0 ? 1 : (X < 0 ? -1 : 0); }
inline int Sgn(double X) { return X > 0 ? 1 : (X < 0 ? -1 : 0); }
int Gcd(int A, int B);
int Lcm(int A, int B);
// Smallest power of two >= N and never below 2. Defined up to N = 2^30; a larger N
// raises EIntOverflow (no power of two above it fits an int).
int CeilPowerOfTwo(int N);
// Largest power of two <= N; 1 for N <= 1.
int FloorPowerOfTwo(int N);
inline void Swap(int& A, int& B) { const int t = A; A = B; B = t; }
inline void Swap(double& A, double& B) { const double t = A; A = B; B = t; }
inline void Swap(float& A, float& B) { const float t = A; A = B; B = t; }

// Special values, by the bits of a double.
bool IsNan(double X);
bool IsInfinite(double X);  // +INF or -INF
bool IsNanOrInf(double X);

// Equality of the numeric core: NaN equals NaN, an infinity equals an infinity of
// either sign, finite values are equal when |X - Y| <= Tolerance.
bool IsEqual(TSample X, TSample Y, TSample Tolerance);
// As above with exact comparison of finite values.
bool IsEqual(TSample X, TSample Y);

// Clears the pending floating-point exception flags.
void ClearFPUExceptions();

// Absolute value of an integer. Like the other small integer functions it does not
// raise: the lowest integer, which has no positive counterpart, comes back unchanged.
inline int AbsInt(int X) { return X < 0 ? static_cast<int>(0u - static_cast<unsigned>(X)) : X; }
