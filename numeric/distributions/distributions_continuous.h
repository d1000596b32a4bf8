// Density (PDF), distribution function (CDF) and inverse distribution function (CDFInv)
// of the continuous distributions. Conventions in numeric/distributions/detail/distributions.h.
#pragma once

#include "numeric/distributions/detail/distributions.h"
#include "numeric/core/types.h"

// Beta(a, b) on [0, 1].
TSample BetaPDF(TSample x, TSample a, TSample b);
TSample BetaCDF(TSample x, TSample a, TSample b);
TSample BetaCDFInv(TSample p, TSample a, TSample b);
// Bose-Einstein: density proportional to x^s/(e^(x−mu) − 1) on x ≥ 0 (mu ≤ 0, s > −1, s > 0
// at mu = 0); the distribution function is the share of the mass below x.
TSample BoseEinsteinPDF(TSample x, TSample mu, TSample s);
TSample BoseEinsteinCDF(TSample x, TSample mu, TSample s);
// Cauchy with location m and scale b (no distribution function).
TSample CauchyPDF(TSample x, TSample m, TSample b);
TSample CauchyCDFInv(TSample p, TSample m, TSample b);
// Chi-square with Nu degrees of freedom.
TSample ChiSquarePDF(TSample x, int Nu);
TSample ChiSquareCDF(TSample x, int Nu);
TSample ChiSquareCDFInv(TSample p, int Nu);
// Erlang with k phases of rate lambda.
TSample ErlangPDF(TSample x, int k, TSample lambda);
TSample ErlangCDF(TSample x, int k, TSample lambda);
TSample ErlangCDFInv(TSample p, int k, TSample lambda);
// Exponential with mean mu.
TSample ExpPDF(TSample x, TSample mu);
TSample ExpCDF(TSample x, TSample mu);
TSample ExpCDFInv(TSample p, TSample mu);
// Fatigue life (Birnbaum-Saunders) with location mu, shape gamma and scale beta.
TSample FatigueLifePDF(TSample x, TSample mu, TSample gamma, TSample beta);
TSample FatigueLifeCDF(TSample x, TSample mu, TSample gamma, TSample beta);
TSample FatigueLifeCDFInv(TSample p, TSample mu, TSample gamma, TSample beta);
// Fisher's F with Nu1 and Nu2 degrees of freedom.
TSample FPDF(TSample x, int Nu1, int Nu2);
TSample FCDF(TSample x, int Nu1, int Nu2);
TSample FCDFInv(TSample p, int Nu1, int Nu2);
// Fermi-Dirac: density proportional to x^s/(e^(x−mu) + 1) on x ≥ 0 (any mu, s > −1); the
// distribution function is the share of the mass below x.
TSample FermiDiracPDF(TSample x, TSample mu, TSample s);
TSample FermiDiracCDF(TSample x, TSample mu, TSample s);
// Gamma with shape a and scale b.
TSample GammaPDF(TSample x, TSample a, TSample b);
TSample GammaCDF(TSample x, TSample a, TSample b);
TSample GammaCDFInv(TSample p, TSample a, TSample b);
// Generalised extreme value with shape k, location mu and scale sigma.
TSample GenExtValuePDF(TSample x, TSample k, TSample mu, TSample sigma);
TSample GenExtValueCDF(TSample x, TSample k, TSample mu, TSample sigma);
TSample GenExtValueCDFInv(TSample p, TSample k, TSample mu, TSample sigma);
// Generalised Pareto with shape k, location mu and scale sigma.
TSample GenParetoPDF(TSample x, TSample k, TSample mu, TSample sigma);
TSample GenParetoCDF(TSample x, TSample k, TSample mu, TSample sigma);
TSample GenParetoCDFInv(TSample p, TSample k, TSample mu, TSample sigma);
// Gumbel of the minimum (minimum = true) or of the maximum.
TSample GumbelPDF(TSample x, TSample mu, TSample beta, bool minimum);
TSample GumbelCDF(TSample x, TSample mu, TSample beta, bool minimum);
TSample GumbelCDFInv(TSample p, TSample mu, TSample beta, bool minimum);
// Inverse chi-square with Nu degrees of freedom.
TSample InverseChiSquarePDF(TSample x, int Nu);
TSample InverseChiSquareCDF(TSample x, int Nu);
TSample InverseChiSquareCDFInv(TSample p, int Nu);
// Inverse Gaussian with mean mu and shape lambda.
TSample InverseGaussianPDF(TSample x, TSample mu, TSample lambda);
TSample InverseGaussianCDF(TSample x, TSample mu, TSample lambda);
TSample InverseGaussianCDFInv(TSample p, TSample mu, TSample lambda);
// Johnson's bounded (SB) and unbounded (UB) systems.
TSample JohnsonSBPDF(TSample x, TSample gamma, TSample delta, TSample lambda, TSample xi);
TSample JohnsonSBCDF(TSample x, TSample gamma, TSample delta, TSample lambda, TSample xi);
TSample JohnsonSBCDFInv(TSample p, TSample gamma, TSample delta, TSample lambda, TSample xi);
TSample JohnsonUBPDF(TSample x, TSample gamma, TSample delta, TSample lambda, TSample xi);
TSample JohnsonUBCDF(TSample x, TSample gamma, TSample delta, TSample lambda, TSample xi);
TSample JohnsonUBCDFInv(TSample p, TSample gamma, TSample delta, TSample lambda, TSample xi);
// Laplace with location m and scale b.
TSample LaplacePDF(TSample x, TSample m, TSample b);
TSample LaplaceCDF(TSample x, TSample m, TSample b);
TSample LaplaceCDFInv(TSample p, TSample m, TSample b);
// Logistic with location m and scale b.
TSample LogisticPDF(TSample x, TSample m, TSample b);
TSample LogisticCDF(TSample x, TSample m, TSample b);
TSample LogisticCDFInv(TSample p, TSample m, TSample b);
// Log-normal: ln x is normal with mean mu and deviation sigma.
TSample LogNormalPDF(TSample x, TSample mu, TSample sigma);
TSample LogNormalCDF(TSample x, TSample mu, TSample sigma);
TSample LogNormalCDFInv(TSample p, TSample mu, TSample sigma);
// Log-Weibull (Gumbel of the maximum) with location a and scale b.
TSample LogWeibullPDF(TSample x, TSample a, TSample b);
TSample LogWeibullCDF(TSample x, TSample a, TSample b);
TSample LogWeibullCDFInv(TSample p, TSample a, TSample b);
// Maxwell with scale a.
TSample MaxwellPDF(TSample x, TSample a);
TSample MaxwellCDF(TSample x, TSample a);
TSample MaxwellCDFInv(TSample p, TSample a);
// Normal with mean mu and deviation sigma.
TSample NormalPDF(TSample x, TSample mu, TSample sigma);
TSample NormalCDF(TSample x, TSample mu, TSample sigma);
TSample NormalCDFInv(TSample p, TSample mu, TSample sigma);
// Pareto with shape a and scale (lower end) b.
TSample ParetoPDF(TSample x, TSample a, TSample b);
TSample ParetoCDF(TSample x, TSample a, TSample b);
TSample ParetoCDFInv(TSample p, TSample a, TSample b);
// Power function distribution on [0, 1/beta] with exponent alpha.
TSample PowerPDF(TSample x, TSample alpha, TSample beta);
TSample PowerCDF(TSample x, TSample alpha, TSample beta);
TSample PowerCDFInv(TSample p, TSample alpha, TSample beta);
// Rayleigh with scale b.
TSample RayleighPDF(TSample x, TSample b);
TSample RayleighCDF(TSample x, TSample b);
TSample RayleighCDFInv(TSample p, TSample b);
// Student's t with Nu degrees of freedom.
TSample StudentPDF(TSample x, int Nu);
TSample StudentCDF(TSample x, int Nu);
TSample StudentCDFInv(TSample p, int Nu);
// Triangular on [a, b] with mode c.
TSample TriangularPDF(TSample x, TSample a, TSample b, TSample c);
TSample TriangularCDF(TSample x, TSample a, TSample b, TSample c);
TSample TriangularCDFInv(TSample p, TSample a, TSample b, TSample c);
// Uniform on [a, b] (no inverse).
TSample UniformPDF(TSample x, TSample a, TSample b);
TSample UniformCDF(TSample x, TSample a, TSample b);
// Weibull with F(x) = 1 − exp(−a·x^b).
TSample WeibullPDF(TSample x, TSample a, TSample b);
TSample WeibullCDF(TSample x, TSample a, TSample b);
TSample WeibullCDFInv(TSample p, TSample a, TSample b);

namespace distributions {

// The double-precision forms of the functions above, for the other distributions.
double BetaPDF(double x, double a, double b);
double BetaCDF(double x, double a, double b);
double BetaCDFInv(double p, double a, double b);
double BoseEinsteinPDF(double x, double mu, double s);
double BoseEinsteinCDF(double x, double mu, double s);
double CauchyPDF(double x, double m, double b);
double CauchyCDFInv(double p, double m, double b);
double ChiSquarePDF(double x, int Nu);
double ChiSquareCDF(double x, int Nu);
double ChiSquareCDFInv(double p, int Nu);
double ErlangPDF(double x, int k, double lambda);
double ErlangCDF(double x, int k, double lambda);
double ErlangCDFInv(double p, int k, double lambda);
double ExpPDF(double x, double mu);
double ExpCDF(double x, double mu);
double ExpCDFInv(double p, double mu);
double FatigueLifePDF(double x, double mu, double gamma, double beta);
double FatigueLifeCDF(double x, double mu, double gamma, double beta);
double FatigueLifeCDFInv(double p, double mu, double gamma, double beta);
double FPDF(double x, int Nu1, int Nu2);
double FCDF(double x, int Nu1, int Nu2);
double FCDFInv(double p, int Nu1, int Nu2);
double FermiDiracPDF(double x, double mu, double s);
double FermiDiracCDF(double x, double mu, double s);
double GammaPDF(double x, double a, double b);
double GammaCDF(double x, double a, double b);
double GammaCDFInv(double p, double a, double b);
double GenExtValuePDF(double x, double k, double mu, double sigma);
double GenExtValueCDF(double x, double k, double mu, double sigma);
double GenExtValueCDFInv(double p, double k, double mu, double sigma);
double GenParetoPDF(double x, double k, double mu, double sigma);
double GenParetoCDF(double x, double k, double mu, double sigma);
double GenParetoCDFInv(double p, double k, double mu, double sigma);
double GumbelPDF(double x, double mu, double beta, bool minimum);
double GumbelCDF(double x, double mu, double beta, bool minimum);
double GumbelCDFInv(double p, double mu, double beta, bool minimum);
double InverseChiSquarePDF(double x, int Nu);
double InverseChiSquareCDF(double x, int Nu);
double InverseChiSquareCDFInv(double p, int Nu);
double InverseGaussianPDF(double x, double mu, double lambda);
double InverseGaussianCDF(double x, double mu, double lambda);
double InverseGaussianCDFInv(double p, double mu, double lambda);
double JohnsonSBPDF(double x, double gamma, double delta, double lambda, double xi);
double JohnsonSBCDF(double x, double gamma, double delta, double lambda, double xi);
double JohnsonSBCDFInv(double p, double gamma, double delta, double lambda, double xi);
double JohnsonUBPDF(double x, double gamma, double delta, double lambda, double xi);
double JohnsonUBCDF(double x, double gamma, double delta, double lambda, double xi);
double JohnsonUBCDFInv(double p, double gamma, double delta, double lambda, double xi);
double LaplacePDF(double x, double m, double b);
double LaplaceCDF(double x, double m, double b);
double LaplaceCDFInv(double p, double m, double b);
double LogisticPDF(double x, double m, double b);
double LogisticCDF(double x, double m, double b);
double LogisticCDFInv(double p, double m, double b);
double LogNormalPDF(double x, double mu, double sigma);
double LogNormalCDF(double x, double mu, double sigma);
double LogNormalCDFInv(double p, double mu, double sigma);
double LogWeibullPDF(double x, double a, double b);
double LogWeibullCDF(double x, double a, double b);
double LogWeibullCDFInv(double p, double a, double b);
double MaxwellPDF(double x, double a);
double MaxwellCDF(double x, double a);
double MaxwellCDFInv(double p, double a);
double NormalPDF(double x, double mu, double sigma);
double NormalCDF(double x, double mu, double sigma);
double NormalCDFInv(double p, double mu, double sigma);
double ParetoPDF(double x, double a, double b);
double ParetoCDF(double x, double a, double b);
double ParetoCDFInv(double p, double a, double b);
double PowerPDF(double x, double alpha, double beta);
double PowerCDF(double x, double alpha, double beta);
double PowerCDFInv(double p, double alpha, double beta);
double RayleighPDF(double x, double b);
double RayleighCDF(double x, double b);
double RayleighCDFInv(double p, double b);
double StudentPDF(double x, int Nu);
double StudentCDF(double x, int Nu);
double StudentCDFInv(double p, int Nu);
double TriangularPDF(double x, double a, double b, double c);
double TriangularCDF(double x, double a, double b, double c);
double TriangularCDFInv(double p, double a, double b, double c);
double UniformPDF(double x, double a, double b);
double UniformCDF(double x, double a, double b);
double WeibullPDF(double x, double a, double b);
double WeibullCDF(double x, double a, double b);
double WeibullCDFInv(double p, double a, double b);

}  // namespace distributions
