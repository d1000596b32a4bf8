// Mean, variance, skewness and kurtosis of the probability distributions, for given
// parameters (the parameter roles are those of the distribution's PDF and CDF).
//
// Every procedure sets its four outputs to NaN first and then writes those it computes
// for valid parameters. A moment that is undefined, that is not computed for that
// distribution, or that lies beyond the bound its procedure tests stays NaN; where the
// mean or the variance of the Pareto or generalised extreme value distribution, or the
// Student variance, diverges it is INF. The kurtosis is the excess
// kurtosis, except for GenExtValueStat, StudentStat, TriangularStat and WeibullStat,
// whose kurtosis includes the 3.
#pragma once

#include "numeric/core/types.h"

void BetaStat(TSample a, TSample b, TSample& AMean, TSample& AVariance, TSample& ASkewness, TSample& AKurtosis);
void BernoulliStat(TSample p, TSample& AMean, TSample& AVariance, TSample& ASkewness, TSample& AKurtosis);
void BinomStat(int n, TSample p, TSample& AMean, TSample& AVariance, TSample& ASkewness, TSample& AKurtosis);
// The Cauchy distribution has no moments: all four are NaN.
void CauchyStat(TSample b, TSample m, TSample& AMean, TSample& AVariance, TSample& ASkewness, TSample& AKurtosis);
void ChiSquareStat(int Nu, TSample& AMean, TSample& AVariance, TSample& ASkewness, TSample& AKurtosis);
void ErlangStat(int k, TSample Lambda, TSample& AMean, TSample& AVariance, TSample& ASkewness, TSample& AKurtosis);
// The exponential distribution with mean Mu.
void ExponentStat(TSample Mu, TSample& AMean, TSample& AVariance, TSample& ASkewness, TSample& AKurtosis);
// Mean and variance (skewness and kurtosis are not computed).
void FatigueLifeStat(TSample mu, TSample gamma, TSample beta, TSample& AMean, TSample& AVariance,
                     TSample& ASkewness, TSample& AKurtosis);
void FStat(int Nu1, int Nu2, TSample& AMean, TSample& AVariance, TSample& ASkewness, TSample& AKurtosis);
void GammaStat(TSample a, TSample b, TSample& AMean, TSample& AVariance, TSample& ASkewness, TSample& AKurtosis);
// k ≠ 0 only.
void GenExtValueStat(TSample k, TSample mu, TSample sigma, TSample& AMean, TSample& AVariance,
                     TSample& ASkewness, TSample& AKurtosis);
// Mean and variance (skewness and kurtosis are not computed).
void GenParetoStat(TSample k, TSample mu, TSample sigma, TSample& AMean, TSample& AVariance,
                   TSample& ASkewness, TSample& AKurtosis);
void GeometricStat(TSample p, TSample& AMean, TSample& AVariance, TSample& ASkewness, TSample& AKurtosis);
// The Gumbel distribution of the minimum.
void GumbelStat(TSample mu, TSample beta, TSample& AMean, TSample& AVariance, TSample& ASkewness,
                TSample& AKurtosis);
void HypGeometricStat(int M, int K, int N, TSample& AMean, TSample& AVariance, TSample& ASkewness,
                      TSample& AKurtosis);
void InverseChiSquareStat(int Nu, TSample& AMean, TSample& AVariance, TSample& ASkewness, TSample& AKurtosis);
void InverseGaussianStat(TSample mu, TSample lambda, TSample& AMean, TSample& AVariance, TSample& ASkewness,
                         TSample& AKurtosis);
// Not computed: all four are NaN.
void JohnsonSBStat(TSample gamma, TSample delta, TSample lambda, TSample xi, TSample& AMean, TSample& AVariance,
                   TSample& ASkewness, TSample& AKurtosis);
void JohnsonUBStat(TSample gamma, TSample delta, TSample lambda, TSample xi, TSample& AMean, TSample& AVariance,
                   TSample& ASkewness, TSample& AKurtosis);
void LaplaceStat(TSample m, TSample b, TSample& AMean, TSample& AVariance, TSample& ASkewness, TSample& AKurtosis);
// Mean and variance (skewness and kurtosis are not computed).
void LogarithmicStat(TSample p, TSample& AMean, TSample& AVariance, TSample& ASkewness, TSample& AKurtosis);
void LogisticStat(TSample m, TSample b, TSample& AMean, TSample& AVariance, TSample& ASkewness, TSample& AKurtosis);
void LogNormalStat(TSample mu, TSample sigma, TSample& AMean, TSample& AVariance, TSample& ASkewness,
                   TSample& AKurtosis);
void LogWeibullStat(TSample a, TSample b, TSample& AMean, TSample& AVariance, TSample& ASkewness,
                    TSample& AKurtosis);
void MaxwellStat(TSample a, TSample& AMean, TSample& AVariance, TSample& ASkewness, TSample& AKurtosis);
void NegBinomStat(TSample R, TSample p, TSample& AMean, TSample& AVariance, TSample& ASkewness, TSample& AKurtosis);
void NormalStat(TSample Mu, TSample Sigma, TSample& AMean, TSample& AVariance, TSample& ASkewness,
                TSample& AKurtosis);
void ParetoStat(TSample a, TSample b, TSample& AMean, TSample& AVariance, TSample& ASkewness, TSample& AKurtosis);
void PoissonStat(TSample Lambda, TSample& AMean, TSample& AVariance, TSample& ASkewness, TSample& AKurtosis);
// Mean and variance (skewness and kurtosis are not computed).
void PowerStat(TSample alpha, TSample beta, TSample& AMean, TSample& AVariance, TSample& ASkewness,
               TSample& AKurtosis);
void RayleighStat(TSample b, TSample& AMean, TSample& AVariance, TSample& ASkewness, TSample& AKurtosis);
void StudentStat(int Nu, TSample& AMean, TSample& AVariance, TSample& ASkewness, TSample& AKurtosis);
void TriangularStat(TSample a, TSample b, TSample c, TSample& AMean, TSample& AVariance, TSample& ASkewness,
                    TSample& AKurtosis);
void UniformStat(TSample a, TSample b, TSample& AMean, TSample& AVariance, TSample& ASkewness, TSample& AKurtosis);
void UniformDStat(int N, TSample& AMean, TSample& AVariance, TSample& ASkewness, TSample& AKurtosis);
void WeibullStat(TSample a, TSample b, TSample& AMean, TSample& AVariance, TSample& ASkewness, TSample& AKurtosis);
// The mean only.
void ZipfStat(TSample s, int N, TSample& AMean, TSample& AVariance, TSample& ASkewness, TSample& AKurtosis);
