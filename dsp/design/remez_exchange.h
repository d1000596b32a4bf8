// The Remez exchange of the Parks-McClellan design: the linear-phase impulse response whose
// weighted error against a desired response on a dense frequency grid has the smallest
// maximum (the algorithm as published by McClellan, Parks and Rabiner, 1973).
#pragma once

#include <span>

#include "numeric/core/types.h"

class TVec;

// The pass limit of the exchange: a design stopped by it reports 51 iterations.
inline constexpr int RemezIterationLimit = 50;

// Designs H (length N, 3 .. 10000) from the grid frequencies Grid (cycles per sample,
// 0 .. 0.5), the desired values Des and the weights Wt, NGrid values each; Neg selects an
// antisymmetric impulse response. Returns the number of exchange passes and the final
// deviation in Dev; 51 when the limit stopped it, and also when the weighted error of the
// result exceeds Dev by more than 1 % somewhere on the grid (no optimum either). Des and Wt are rescaled in place. Raises
// EKorvaneException with an empty message for N = 0, "Too long/short filter specified!"
// outside 3 .. 10000 and "Grid too small for the filter length" when NGrid is below the
// number of extremal frequencies.
int RemezExchangeDesign(int N, bool Neg, int NGrid, TSample& Dev, TVec& H, std::span<double> Wt,
                        std::span<const double> Grid, std::span<double> Des);

// The number of extremal frequencies of a design of length N: the number of cosine terms
// plus one.
int RemezExtremalCount(int N, bool Neg);
