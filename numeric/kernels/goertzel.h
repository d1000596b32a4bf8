// Goertzel evaluation of the spectrum of a block at one or two frequencies.
// For N = len samples and ω = 2π·relFreq the result is the value of the Goertzel
// recursion after the last sample:
//   G = Σ_{n=0}^{N−1} x[n]·e^{iω(N−n)} = e^{iωN}·X(relFreq)
// where X(f) = Σ x[n]·e^{−i2πfn} is the discrete-time Fourier transform; multiply by
// e^{−iωN} to get X itself. relFreq must lie in 0 .. 0.5 for real data and 0 .. 1
// for complex data (upper ends excluded), else StsRelFreqErr. The recursion runs in
// double precision for both builds.
#pragma once

#include "numeric/kernels/detail/element.h"
#include "numeric/kernels/status.h"

namespace kernels {

Status Goertz(const TSample* src, int len, TCplx* val, double relFreq);
Status Goertz(const TCplx* src, int len, TCplx* val, double relFreq);

// Two frequencies in one pass: val[k] for relFreq[k], k = 0, 1.
Status GoertzTwo(const TSample* src, int len, TCplx val[2], const double relFreq[2]);
Status GoertzTwo(const TCplx* src, int len, TCplx val[2], const double relFreq[2]);

// Any number of frequencies in one pass over the samples: val[k] for relFreq[k],
// k < count. Each value is the one Goertz gives for its frequency (the same operations
// in the same order); the recursions of up to 16 frequencies run side by side in vector
// lanes, so a sample is read once for them all.
Status GoertzMany(const TSample* src, int len, TCplx* val, const double* relFreq, int count);
Status GoertzMany(const TCplx* src, int len, TCplx* val, const double* relFreq, int count);

}  // namespace kernels
