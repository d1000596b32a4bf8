// Probability mass (PDF), distribution function (CDF) and inverse distribution function
// (CDFInv) of the discrete distributions. Conventions in numeric/distributions/detail/distributions.h.
//
// The inverses walk the support from its lowest point, adding masses until the running
// sum reaches the probability; the count reached is returned as a sample. Where a member
// allows slack, a sum within eps of the probability counts as reached. A walk whose
// masses no longer change the sum ends there (at the upper end of a bounded support).
#pragma once

#include "numeric/distributions/detail/distributions.h"
#include "numeric/core/types.h"

// Bernoulli: 1 with probability p, else 0.
TSample BernoulliPDF(int x, TSample p);
TSample BernoulliCDF(int x, TSample p);
TSample BernoulliCDFInv(TSample y, TSample p);
// Binomial: successes in n trials of success probability p.
TSample BinomPDF(int x, int n, TSample p);
TSample BinomCDF(int x, int n, TSample p);
TSample BinomCDFInv(TSample y, int n, TSample p);
// Geometric: failures before the first success of probability p.
TSample GeometricPDF(int x, TSample p);
TSample GeometricCDF(int x, TSample p);
TSample GeometricCDFInv(TSample y, TSample p);
// Hypergeometric: marked items among N drawn without replacement from a population of M
// holding K marked ones.
TSample HypGeometricPDF(int x, int M, int K, int N);
TSample HypGeometricCDF(int x, int M, int K, int N);
TSample HypGeometricCDFInv(TSample p, int M, int K, int N);
// Logarithmic series on 1, 2, ...
TSample LogarithmicPDF(int x, TSample p);
TSample LogarithmicCDF(int x, TSample p);
TSample LogarithmicCDFInv(TSample y, TSample p);
// Negative binomial: failures before the R-th success of probability P (R need not be
// a whole number).
TSample NegBinomPDF(int x, TSample R, TSample P);
TSample NegBinomCDF(int x, TSample R, TSample P);
TSample NegBinomCDFInv(TSample y, TSample R, TSample P);
// Poisson with mean lambda; the distribution function takes a real point.
TSample PoissonPDF(int x, TSample lambda);
TSample PoissonCDF(TSample x, TSample lambda);
TSample PoissonCDFInv(TSample p, TSample lambda);
// Discrete uniform on 1 .. N.
TSample UniformDPDF(int x, int N);
TSample UniformDCDF(int x, int N);
TSample UniformDCDFInv(TSample p, int N);
// Zipf on 1 .. N with exponent s.
TSample ZipfPDF(int x, TSample s, int N);
TSample ZipfCDF(int x, TSample s, int N);
TSample ZipfCDFInv(TSample p, TSample s, int N);

namespace distributions {

// The double-precision forms of the functions above.
double BernoulliPDF(int x, double p);
double BernoulliCDF(int x, double p);
double BernoulliCDFInv(double y, double p);
double BinomPDF(int x, int n, double p);
double BinomCDF(int x, int n, double p);
double BinomCDFInv(double y, int n, double p);
double GeometricPDF(int x, double p);
double GeometricCDF(int x, double p);
double GeometricCDFInv(double y, double p);
double HypGeometricPDF(int x, int M, int K, int N);
double HypGeometricCDF(int x, int M, int K, int N);
double HypGeometricCDFInv(double p, int M, int K, int N);
double LogarithmicPDF(int x, double p);
double LogarithmicCDF(int x, double p);
double LogarithmicCDFInv(double y, double p);
double NegBinomPDF(int x, double R, double P);
double NegBinomCDF(int x, double R, double P);
double NegBinomCDFInv(double y, double R, double P);
double PoissonPDF(int x, double lambda);
double PoissonCDF(double x, double lambda);
double PoissonCDFInv(double p, double lambda);
double UniformDPDF(int x, int N);
double UniformDCDF(int x, int N);
double UniformDCDFInv(double p, int N);
double ZipfPDF(int x, double s, int N);
double ZipfCDF(int x, double s, int N);
double ZipfCDFInv(double p, double s, int N);
// The normaliser Σ_{k=1..N} k^(−s) of the Zipf distribution, and its mass with the
// normaliser supplied (for callers that evaluate many points of one distribution).
double ZipfNorm(int N, double s);
double ZipfPDF(int x, double s, int N, double norm);

}  // namespace distributions
