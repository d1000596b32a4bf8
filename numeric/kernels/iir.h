// Streaming IIR filters in transposed direct form II. The state lives in a byte
// buffer that the caller owns: ask the size with the GetStateSize companion,
// allocate that many bytes, init the state in it, and release it by releasing the
// buffer (there is no free routine). A new state starts from a zero delay line and
// keeps it between calls, so consecutive blocks filter as one stream.
//
// Biquad cascade: taps hold six coefficients per section, b0 b1 b2 a0 a1 a2; each
// section computes a0·y[n] = b0·x[n] + b1·x[n−1] + b2·x[n−2] − a1·y[n−1] − a2·y[n−2]
// and feeds the next.
// Direct form of order N: taps hold the numerator b0 .. bN, then the denominator
// a0 .. aN (N + 1 each); a0·y[n] = Σ b[k]·x[n−k] − Σ_{k≥1} a[k]·y[n−k]. Order 0 is a
// plain gain b0/a0.
// Every a0 must be non-zero (StsDivByZeroErr otherwise); the coefficients are divided
// by it at init.
#pragma once

#include <cstdint>
#include <type_traits>

#include "numeric/kernels/detail/element.h"
#include "numeric/kernels/status.h"

namespace kernels {

template <Element T>
struct IirState;

// StsIirOrderErr for numSections < 1.
template <Element T>
Status IirGetStateSizeBiquad(int numSections, int* bufferSize);
template <Element T>
Status IirInitBiquad(IirState<T>** state, const T* taps, int numSections, uint8_t* buffer);

// StsIirOrderErr for order < 0.
template <Element T>
Status IirGetStateSize(int order, int* bufferSize);
template <Element T>
Status IirInit(IirState<T>** state, const T* taps, int order, uint8_t* buffer);

// Filters len samples; src == dst is allowed.
template <Element T>
Status Iir(const T* src, T* dst, int len, IirState<T>* state);

// One sample.
template <Element T>
Status IirOne(std::type_identity_t<T> src, T* dst, IirState<T>* state);

}  // namespace kernels
