// The AVX2 half of the vector mathematics (vmath_wide_avx2.cpp), called by the functions of
// detail/vmath_wide.h once wide_math::Available() has found AVX2 and FMA; nothing else calls
// it. Same arguments, no result.
//
// Its file is compiled for AVX2 as a whole (-mavx2) rather than through target("avx2")
// attributes: clang 14 decides how a 256-bit vector argument is passed by the translation
// unit's target, not the function's, so without AVX2 for the whole file it passed the
// library's arguments in memory while the library takes them in registers (a two-argument
// function such as pow or atan2 then got its first argument twice).
#pragma once

namespace kernels::wide_math::avx2 {

#define WAVEMIRE_AVX2_DECLARE(Name)                     \
    void Name(const double* src, double* dst, int len); \
    void Name(const float* src, float* dst, int len);
WAVEMIRE_AVX2_DECLARE(Exp)
WAVEMIRE_AVX2_DECLARE(Log)
WAVEMIRE_AVX2_DECLARE(Log10)
WAVEMIRE_AVX2_DECLARE(Cbrt)
WAVEMIRE_AVX2_DECLARE(Sin)
WAVEMIRE_AVX2_DECLARE(Cos)
WAVEMIRE_AVX2_DECLARE(Tan)
WAVEMIRE_AVX2_DECLARE(Asin)
WAVEMIRE_AVX2_DECLARE(Acos)
WAVEMIRE_AVX2_DECLARE(Atan)
WAVEMIRE_AVX2_DECLARE(Sinh)
WAVEMIRE_AVX2_DECLARE(Cosh)
WAVEMIRE_AVX2_DECLARE(Tanh)
WAVEMIRE_AVX2_DECLARE(Asinh)
WAVEMIRE_AVX2_DECLARE(Acosh)
WAVEMIRE_AVX2_DECLARE(Atanh)
WAVEMIRE_AVX2_DECLARE(Erf)
WAVEMIRE_AVX2_DECLARE(Erfc)
WAVEMIRE_AVX2_DECLARE(CplxExp)
#undef WAVEMIRE_AVX2_DECLARE

void Atan2(const double* y, const double* x, double* dst, int len);
void Atan2(const float* y, const float* x, float* dst, int len);
void Pow(const double* a, const double* b, double* dst, int len);
void Pow(const float* a, const float* b, float* dst, int len);
void Pow(const double* a, double b, double* dst, int len);
void Pow(const float* a, float b, float* dst, int len);

}  // namespace kernels::wide_math::avx2
