// Reductions, shape queries, extrema and reordering of the expression language: "sum",
// "product", "min" and "max" (of one and of two arguments), "mean", "stddev", "rms",
// "kurtosis", "skewness", "length", "rows", "cols", "iscomplex", the transpose operator
// "'", "reverse", "rotate" and "ramp", with the dispatches of the family: DispatchReduce
// (one number from any value), DispatchReduceReal (one number from real vector or matrix
// data) and DispatchRamp.
#pragma once

class TRixExpression;

void RegisterReductionBuiltIns(TRixExpression& Engine);
