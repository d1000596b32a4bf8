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
// Iteration limit of the series and continued fractions; reaching it gives NaN.
inline constexpr int MaxIterations = 1000000;

double Binomial(int n, int k);
double Beta(double x, double y);
double GammaSer(double a, double x);
double GammaFrac(double a, double x);
double IGamma(double a, double x);
double JGamma(double a, double x);
// The same with ln Gamma(a) supplied, for callers that evaluate many points of one a.
double IGamma(double a, double x, double lnGammaA);
double JGamma(double a, double x, double lnGammaA);
std::complex<double> GammaSer(double a, std::complex<double> z);
std::complex<double> GammaFrac(double a, std::complex<double> z);
std::complex<double> IGamma(double a, std::complex<double> z);
std::complex<double> JGamma(double a, std::complex<double> z);

double BetaIncomplete(double x, double a, double b);
// ln Gamma(a + b) − ln Gamma(a) − ln Gamma(b), and BetaIncomplete with it supplied.
double LnBetaNorm(double a, double b);
double BetaIncomplete(double x, double a, double b, double lnNorm);
// 1 − I_x(a, b) without the cancellation of the subtraction; y must be 1 − x (given
// separately so that callers holding an exact 1 − x lose nothing).
double BetaIncompleteComplement(double x, double y, double a, double b);

double Erf(double x);
double Erfc(double x);
double ErfInv(double y);
// The x with Erf(x) = sign·(1 − q), 0 ≤ q ≤ 1, from the exact complement q
// (NormalCDFInv passes 2p for p < 0.5, so tiny probabilities keep their digits).
double ErfInvFromComplement(double q, int sign);

}  // namespace special
