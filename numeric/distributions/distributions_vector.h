// The vector forms of the distribution functions: NamePDF(X, parameters, Res),
// NameCDF(X, parameters, Res) and NameCDFInv(P, parameters, Res) size Res like the
// argument (same length, real) and set Res[i] to the scalar function at the argument's
// i-th element, with the same parameters. Res may be the argument itself.
//
// - Where the scalar point is an integer, the element is rounded to it (truncated for
//   PoissonPDF); a NaN element gives NaN, and elements beyond the integer range take its
//   nearest end. UniformDPDF and UniformDCDF read real points: a point that is not a
//   whole number has no mass, and the distribution function takes its floor.
// - A complex argument raises EKorvaneException with " X.Complex = true " (PDF and CDF
//   forms; ": X.Complex = true " for ZipfPDF and ZipfCDF), " P.Complex = true " (inverse
//   forms) or " Y.Complex = true " (BinomCDFInv, GeometricCDFInv, NegBinomCDFInv) before
//   Res is touched. The forms without that guard (FPDF, JohnsonSBPDF, JohnsonSBCDF,
//   JohnsonUBPDF, JohnsonUBCDF, MaxwellCDFInv, NormalPDF, ParetoPDF, ParetoCDF,
//   ParetoCDFInv, RayleighCDFInv, WeibullPDF, WeibullCDF, WeibullCDFInv) read the real
//   parts of a complex argument.
// - ExpPDF and ExpCDF raise "mu <= 0", UniformPDF and UniformCDF " A >=B ", also before
//   Res is touched; the scalar forms return a value there.
// - Invalid parameters otherwise give NaN elements, exactly as the scalar forms do.
#pragma once

#include "numeric/vector/vec.h"

void BetaPDF(const TVec& X, TSample a, TSample b, TVec& Res);
void BetaCDF(const TVec& X, TSample a, TSample b, TVec& Res);
void BetaCDFInv(const TVec& P, TSample a, TSample b, TVec& Res);
void BinomPDF(const TVec& X, int n, TSample p, TVec& Res);
void BinomCDF(const TVec& X, int n, TSample p, TVec& Res);
void BinomCDFInv(const TVec& Y, int n, TSample p, TVec& Res);
void BoseEinsteinPDF(const TVec& X, TSample mu, TSample s, TVec& Res);
void CauchyPDF(const TVec& X, TSample m, TSample b, TVec& Res);
void CauchyCDFInv(const TVec& P, TSample m, TSample b, TVec& Res);
void ChiSquarePDF(const TVec& X, int Nu, TVec& Res);
void ChiSquareCDF(const TVec& X, int Nu, TVec& Res);
void ChiSquareCDFInv(const TVec& P, int Nu, TVec& Res);
void ErlangPDF(const TVec& X, int k, TSample lambda, TVec& Res);
void ErlangCDF(const TVec& X, int k, TSample lambda, TVec& Res);
void ErlangCDFInv(const TVec& P, int k, TSample lambda, TVec& Res);
void ExpPDF(const TVec& X, TSample mu, TVec& Res);
void ExpCDF(const TVec& X, TSample mu, TVec& Res);
void ExpCDFInv(const TVec& P, TSample mu, TVec& Res);
void FatigueLifePDF(const TVec& X, TSample mu, TSample gamma, TSample beta, TVec& Res);
void FatigueLifeCDF(const TVec& X, TSample mu, TSample gamma, TSample beta, TVec& Res);
void FatigueLifeCDFInv(const TVec& P, TSample mu, TSample gamma, TSample beta, TVec& Res);
void FPDF(const TVec& X, int Nu1, int Nu2, TVec& Res);
void FCDF(const TVec& X, int Nu1, int Nu2, TVec& Res);
void GammaPDF(const TVec& X, TSample a, TSample b, TVec& Res);
void GammaCDF(const TVec& X, TSample a, TSample b, TVec& Res);
void GammaCDFInv(const TVec& P, TSample a, TSample b, TVec& Res);
void GeometricPDF(const TVec& X, TSample p, TVec& Res);
void GeometricCDF(const TVec& X, TSample p, TVec& Res);
void GeometricCDFInv(const TVec& Y, TSample p, TVec& Res);
void GumbelCDF(const TVec& X, TSample mu, TSample beta, bool minimum, TVec& Res);
void GumbelCDFInv(const TVec& P, TSample mu, TSample beta, bool minimum, TVec& Res);
void HypGeometricPDF(const TVec& X, int M, int K, int N, TVec& Res);
void HypGeometricCDF(const TVec& X, int M, int K, int N, TVec& Res);
void HypGeometricCDFInv(const TVec& P, int M, int K, int N, TVec& Res);
void InverseGaussianPDF(const TVec& X, TSample mu, TSample lambda, TVec& Res);
void InverseGaussianCDF(const TVec& X, TSample mu, TSample lambda, TVec& Res);
void InverseGaussianCDFInv(const TVec& P, TSample mu, TSample lambda, TVec& Res);
void JohnsonSBPDF(const TVec& X, TSample gamma, TSample delta, TSample lambda, TSample xi, TVec& Res);
void JohnsonSBCDF(const TVec& X, TSample gamma, TSample delta, TSample lambda, TSample xi, TVec& Res);
void JohnsonSBCDFInv(const TVec& P, TSample gamma, TSample delta, TSample lambda, TSample xi, TVec& Res);
void JohnsonUBPDF(const TVec& X, TSample gamma, TSample delta, TSample lambda, TSample xi, TVec& Res);
void JohnsonUBCDF(const TVec& X, TSample gamma, TSample delta, TSample lambda, TSample xi, TVec& Res);
void JohnsonUBCDFInv(const TVec& P, TSample gamma, TSample delta, TSample lambda, TSample xi, TVec& Res);
void LaplacePDF(const TVec& X, TSample m, TSample b, TVec& Res);
void LaplaceCDF(const TVec& X, TSample m, TSample b, TVec& Res);
void LaplaceCDFInv(const TVec& P, TSample m, TSample b, TVec& Res);
void LogisticPDF(const TVec& X, TSample m, TSample b, TVec& Res);
void LogisticCDF(const TVec& X, TSample m, TSample b, TVec& Res);
void LogisticCDFInv(const TVec& P, TSample m, TSample b, TVec& Res);
void LogNormalPDF(const TVec& X, TSample mu, TSample sigma, TVec& Res);
void LogNormalCDF(const TVec& X, TSample mu, TSample sigma, TVec& Res);
void LogNormalCDFInv(const TVec& P, TSample mu, TSample sigma, TVec& Res);
void LogWeibullPDF(const TVec& X, TSample a, TSample b, TVec& Res);
void LogWeibullCDF(const TVec& X, TSample a, TSample b, TVec& Res);
void LogWeibullCDFInv(const TVec& P, TSample a, TSample b, TVec& Res);
void MaxwellPDF(const TVec& X, TSample a, TVec& Res);
void MaxwellCDF(const TVec& X, TSample a, TVec& Res);
void MaxwellCDFInv(const TVec& P, TSample a, TVec& Res);
void NegBinomPDF(const TVec& X, TSample R, TSample P, TVec& Res);
void NegBinomCDF(const TVec& X, TSample R, TSample P, TVec& Res);
void NegBinomCDFInv(const TVec& Y, TSample R, TSample P, TVec& Res);
void NormalPDF(const TVec& X, TSample mu, TSample sigma, TVec& Res);
void NormalCDF(const TVec& X, TSample mu, TSample sigma, TVec& Res);
void NormalCDFInv(const TVec& P, TSample mu, TSample sigma, TVec& Res);
void ParetoPDF(const TVec& X, TSample a, TSample b, TVec& Res);
void ParetoCDF(const TVec& X, TSample a, TSample b, TVec& Res);
void ParetoCDFInv(const TVec& P, TSample a, TSample b, TVec& Res);
void PoissonPDF(const TVec& X, TSample lambda, TVec& Res);
void PoissonCDF(const TVec& X, TSample lambda, TVec& Res);
void PoissonCDFInv(const TVec& P, TSample lambda, TVec& Res);
void PowerPDF(const TVec& X, TSample alpha, TSample beta, TVec& Res);
void PowerCDF(const TVec& X, TSample alpha, TSample beta, TVec& Res);
void PowerCDFInv(const TVec& P, TSample alpha, TSample beta, TVec& Res);
void RayleighPDF(const TVec& X, TSample b, TVec& Res);
void RayleighCDF(const TVec& X, TSample b, TVec& Res);
void RayleighCDFInv(const TVec& P, TSample b, TVec& Res);
void StudentPDF(const TVec& X, int Nu, TVec& Res);
void StudentCDF(const TVec& X, int Nu, TVec& Res);
void StudentCDFInv(const TVec& P, int Nu, TVec& Res);
void TriangularPDF(const TVec& X, TSample a, TSample b, TSample c, TVec& Res);
void TriangularCDF(const TVec& X, TSample a, TSample b, TSample c, TVec& Res);
void TriangularCDFInv(const TVec& P, TSample a, TSample b, TSample c, TVec& Res);
void UniformPDF(const TVec& X, TSample a, TSample b, TVec& Res);
void UniformCDF(const TVec& X, TSample a, TSample b, TVec& Res);
void UniformDPDF(const TVec& X, int N, TVec& Res);
void UniformDCDF(const TVec& X, int N, TVec& Res);
void UniformDCDFInv(const TVec& P, int N, TVec& Res);
void WeibullPDF(const TVec& X, TSample a, TSample b, TVec& Res);
void WeibullCDF(const TVec& X, TSample a, TSample b, TVec& Res);
void WeibullCDFInv(const TVec& P, TSample a, TSample b, TVec& Res);
void ZipfPDF(const TVec& X, TSample s, int N, TVec& Res);
void ZipfCDF(const TVec& X, TSample s, int N, TVec& Res);
void ZipfCDFInv(const TVec& P, TSample s, int N, TVec& Res);
