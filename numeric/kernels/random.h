// Seeded random values.
//
// The generator. Its whole state is one 32-bit word, the seed, which every call reads
// and advances, so a fill continues the sequence where the previous fill with the
// same word left it: two fills of n and m values equal one fill of n + m values. The
// word steps as a 32-bit linear congruential generator,
//     s := s · 747796405 + 2891336453 (mod 2^32),
// which visits all 2^32 words (any word, 0 included, is a valid state), and each step
// yields the permuted word (a xorshift, multiply, xorshift output permutation)
//     w := ((s >> ((s >> 28) + 4)) xor s) · 277803737 (mod 2^32);  w xor (w >> 22)
// of the word before the step. A yielded word w gives the unit value u = w / 2^32 in
// [0, 1).
//   Uniform:  low + (high − low) · u                     (one word per value;
//             low · (1 − u) + high · u where high − low overflows)
//   Gaussian: mean + stdDev · √(−2 ln u1) · cos(2π u2),  (two words per value)
//             u1 = (w1 + 1/2) / 2^32 in (0, 1), u2 the unit value of w2 (the
//             cosine half of the Box–Muller pair; the sine half is not used, so every
//             value takes exactly two words and fills stay continuous).
// Every value is computed in double precision and then rounded to the element type, so
// a float fill holds exactly the values of the double fill with the same seed, rounded.
#pragma once

#include <cstdint>

#include "numeric/kernels/detail/element.h"
#include "numeric/kernels/status.h"

namespace kernels {

// len uniform values between low and high from *seed, which is advanced.
template <RealElement T>
Status RandUniform(T* dst, int len, double low, double high, uint32_t* seed);

// len Gaussian values of the given mean and standard deviation from *seed, which is
// advanced.
template <RealElement T>
Status RandGauss(T* dst, int len, double mean, double stdDev, uint32_t* seed);


}  // namespace kernels
