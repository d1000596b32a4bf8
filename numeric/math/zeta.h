// Series functions of the Dirichlet family (eta, lambda, beta, the Riemann zeta
// function), the Lerch transcendent and the harmonic numbers.
//
// Arguments and results are samples; the sums run in double precision in both builds.
#pragma once

#include "numeric/core/types.h"

// η(z), λ(z) and ζ(z) from n terms of Borwein's accelerated series (the expression
// language passes n = 64); the pole of λ and ζ at z = 1 gives CINF, and a count whose
// weights leave the double range (n from about 400 on) gives NaN.
TCplx DirichletEta(const TCplx& z, int n);
TCplx DirichletLambda(const TCplx& z, int n);
TCplx RiemannZeta(const TCplx& z, int n);
// Dirichlet's β(z) from 65 fixed binomial weights.
TCplx DirichletBeta(const TCplx& z);
// Φ(z, s, a) = Σ_{k≥0} z^k/(a + k)^s (a term with a + k = 0 is left out), for finite z ≤ 1
// (s > 1 at z = 1, s > 0 at z = −1); below z = −1, where the series diverges, the value of
// its integral (continued in s). NaN elsewhere, and for a < 0 unless s = 0 (Power of a
// negative base). Summed where that settles soon, else from its integral.
TSample Lerch(TSample z, TSample s, TSample a);
// Σ_{k=1..n} k^(−m) and Σ_{k=1..n} 1/k; 0 for n ≤ 0.
TSample GenHarmonic(int n, TSample m);
TSample Harmonic(int n);

namespace special {

double Lerch(double z, double s, double a);
// Σ_{k=1..n} k^(−m) in long double (GenHarmonic before its rounding to a sample); 0 for n ≤ 0.
long double PowerSum(int n, double m);
// Σ_{k=1..n} (k/n)^p = n^(−p)·PowerSum(n, −p) for p ≥ 16, where the plain sum leaves even
// the long double range (the largest term is 1).
long double TopPowerSum(int n, double p);

}  // namespace special
