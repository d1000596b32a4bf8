// The distribution statistics built-ins: (AMean, AVariance, ASkewness, AKurtosis) =
// NormalStat(Mu, Sigma) and 36 more, one per distribution of the distribution built-ins
// except Bose-Einstein and Fermi-Dirac. The compiler turns the multi-result form into a
// call whose last four arguments are the result variables (declared as written, so only
// variables may stand there). The inputs must be real scalars (integer inputs rounded with
// halves to even); the numbers are the numeric library's, NaN where it computes none, and
// the call's own value is the logical true.
#pragma once

#include <vector>

#include "expression/builtins/distribution_builtins.h"

class TRixExpression;

void RegisterStatisticsBuiltIns(TRixExpression& Engine);
std::vector<TBuiltInName> StatisticsBuiltInNames();
