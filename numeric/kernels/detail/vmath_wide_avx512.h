// The AVX-512 half of the vector mathematics (vmath_wide_avx512.cpp): the functions that
// run with eight doubles or sixteen floats a vector where the processor has AVX-512F,
// called by the functions of detail/vmath_wide.h once wide_math::Avx512Available() has
// found it; nothing else calls it. Same arguments, no result. Compiled for AVX-512 as a
// whole file, for the reason given in detail/vmath_wide_avx2.h.
#pragma once

namespace kernels::wide_math::avx512 {

void Sin(const double* src, double* dst, int len);
void Sin(const float* src, float* dst, int len);
void Cos(const double* src, double* dst, int len);
void Cos(const float* src, float* dst, int len);
void Exp(const double* src, double* dst, int len);
void Exp(const float* src, float* dst, int len);
void Sqrt(const double* src, double* dst, int len);
void Sqrt(const float* src, float* dst, int len);

}  // namespace kernels::wide_math::avx512
