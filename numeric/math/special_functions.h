// Gamma, beta and error functions: the binomial coefficient, the beta function, the
// regularised incomplete gamma functions (series, continued fraction, lower and upper,
// real and complex), the regularised incomplete beta function and the error function
// with its complement and inverse.
//
// Arguments and results are samples (TSample, TCplx); the work is done in double
// precision in both builds. The double-precision forms in namespace `special` are what
// the distributions build on.
#pragma once

#include <complex>

#include "numeric/core/types.h"

// The binomial coefficient n over k (an integral value; 0 for k < 0 or k > n).
TSample Binomial(int n, int k);
// B(x, y) = Gamma(x)·Gamma(y)/Gamma(x + y), signed for negative arguments.
TSample Beta(TSample x, TSample y);

// Series value of P(a, x) and continued-fraction value of Q(a, x); NaN for a NaN
// argument or when the iteration does not settle.
TSample GammaSer(TSample a, TSample x);
TSample GammaFrac(TSample a, TSample x);
TCplx GammaSer(TSample a, const TCplx& z);
TCplx GammaFrac(TSample a, const TCplx& z);
// The lower regularised incomplete gamma P(a, x) and the upper Q(a, x) = 1 − P(a, x).
TSample IGamma(TSample a, TSample x);
TSample JGamma(TSample a, TSample x);
TCplx IGamma(TSample a, const TCplx& z);
TCplx JGamma(TSample a, const TCplx& z);

// The regularised incomplete beta function I_x(a, b).
TSample BetaIncomplete(TSample x, TSample a, TSample b);

TSample Erf(TSample x);
TSample Erfc(TSample x);
// The x with Erf(x) = y; ±1 gives ±MaxValue, |y| > 1 raises "abs(y) > 0".
TSample ErfInv(TSample y);

namespace special {

// Smallest normal double and the relative spacing of doubles.
inline constexpr double FPMIN = 2.225073858507202e-308;
inline constexpr double EPS = 2.220446049250313e-16;
// The largest value the routines return in place of an infinity.
inline constexpr double MaxValue = 1.797693134862315e308;
// Iteration limit of the series and continued fractions; reaching it gives NaN (the
// argument ranges that would need that many terms are served by an asymptotic form).
inline constexpr int MaxIterations = 1000000;

double Binomial(int n, int k);
// Binomial's value from its two products for C(n, k): the one formed exactly in long double
// and the one formed in double as (n − b + 1)/b·r, b = 2 .. min(k, n − k), starting from r = n.
double BinomialOfProducts(long double exact, double written);
double Beta(double x, double y);

// ln(n!) − (n + 1/2)·ln n + n − ln √(2π), the error of Stirling's formula (n ≥ 0; 0 at n = 0,
// the limit the binomial masses need). The same value is ln Gamma(n) − (n − 1/2)·ln n + n − ln √(2π).
double StirlingError(double n);
// x·ln(x/m) + m − x, the deviance of x from m (x ≥ 0, m > 0), without the cancellation of
// the plain formula where x is close to m.
double Deviance(double x, double m);
// ln Gamma(z + h) − ln Gamma(z) for z > 0, z + h > 0, accurate also where both are huge.
double LnGammaDifference(double z, double h);
// The power terms shared by the incomplete functions and their densities, as logarithms:
// ln(x^a·e^(−x)/Gamma(a)) and ln(x^a·y^b/B(a, b)) with y = 1 − x given separately. Both keep
// their digits for shapes in the millions, where the sum of the separate logarithms cancels.
double LnGammaPowerTerm(double a, double x);
double LnBetaPowerTerm(double x, double y, double a, double b);

// The two tails of a distribution function, each to its own relative accuracy (the
// smaller one is computed directly, not as 1 minus the larger).
struct Tails {
    double lower, upper;
};
// P(a, x) and Q(a, x) for a > 0, x ≥ 0 (x may be INF).
Tails GammaTails(double a, double x);
// I_x(a, b) and 1 − I_x(a, b) for a, b > 0, 0 ≤ x ≤ 1, y = 1 − x.
Tails BetaTails(double x, double y, double a, double b);
// The same at a point given in long double, x + y = 1 to its precision: where x and y are formed
// from other values, their rounding to double would cost the tails up to a·eps/2 and b·eps/2.
Tails BetaTailsWide(long double x, long double y, double a, double b);

double GammaSer(double a, double x);
double GammaFrac(double a, double x);
// Legendre's continued fraction of the upper incomplete gamma without its prefactor:
// e^x·x^(−a)·Gamma(a, x) for x > 0 (any real a; it converges fast for x ≥ a + 1).
double GammaFraction(double a, double x);
double IGamma(double a, double x);
double JGamma(double a, double x);
std::complex<double> GammaSer(double a, std::complex<double> z);
std::complex<double> GammaFrac(double a, std::complex<double> z);
std::complex<double> IGamma(double a, std::complex<double> z);
std::complex<double> JGamma(double a, std::complex<double> z);

double BetaIncomplete(double x, double a, double b);

double Erf(double x);
double Erfc(double x);
double ErfInv(double y);

}  // namespace special
