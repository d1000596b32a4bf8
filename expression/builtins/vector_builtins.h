// The vector and signal built-ins: cumulative sums and differences, integration, the
// DCT and the Fourier transforms, the Hilbert transform, autocorrelation, per-vector
// statistics (median, the norms, sumofsqr), sorting, the generators zeros, ones and
// primes, and the polynomial functions polyeval, polyroots, polycoeff and deconv.
//
// Each body reads the kinds of its arguments itself and hands the work to the numeric
// library. Matrices are worked row by row where a vector routine applies. Counts, sizes
// and lags from the text are rounded with halves to even and checked before anything is
// allocated: a negative lag is refused, a lag beyond the length gives an empty result,
// sizes beyond the library's 32-bit lengths raise.
#pragma once

#include <vector>

#include "expression/builtins/distribution_builtins.h"

class TRixExpression;

void RegisterVectorBuiltIns(TRixExpression& Engine);
std::vector<TBuiltInName> VectorBuiltInNames();
