// The AVX-512 half of the vector mathematics: the loops around glibc's vector math
// library for the functions that gain from the wider vectors. This file alone is compiled
// for AVX-512F (see detail/vmath_wide_avx512.h); it includes nothing that could give the
// program an AVX-512 copy of a shared inline function.
#include "numeric/kernels/detail/vmath_wide_avx512.h"
#include "numeric/kernels/detail/vmath_wide_lanes.h"

#if defined(__x86_64__) && defined(WAVEMIRE_HAVE_LIBMVEC)

#ifndef __AVX512F__
#error "vmath_wide_avx512.cpp is compiled for AVX-512F (-mavx512f)"
#endif

#include <immintrin.h>

// glibc's vector math library (libmvec), AVX-512 variants: eight doubles or sixteen
// floats, taken and returned in 512-bit registers.
extern "C" {
__m512d _ZGVeN8v_sin(__m512d);
__m512d _ZGVeN8v_cos(__m512d);
__m512d _ZGVeN8v_exp(__m512d);
__m512 _ZGVeN16v_sinf(__m512);
__m512 _ZGVeN16v_cosf(__m512);
__m512 _ZGVeN16v_expf(__m512);
}

namespace kernels::wide_math::avx512 {
namespace {

// The square root instruction, exact at every width: the wider one only takes twice the
// elements in the same time on processors whose divider is the limit.
__m512d SqrtPd(__m512d v) { return _mm512_sqrt_pd(v); }
__m512 SqrtPs(__m512 v) { return _mm512_sqrt_ps(v); }

}  // namespace

WAVEMIRE_LANES_MAP(Sin, _ZGVeN8v_sin, _ZGVeN16v_sinf)
WAVEMIRE_LANES_MAP(Cos, _ZGVeN8v_cos, _ZGVeN16v_cosf)
WAVEMIRE_LANES_MAP(Exp, _ZGVeN8v_exp, _ZGVeN16v_expf)
WAVEMIRE_LANES_MAP(Sqrt, SqrtPd, SqrtPs)
#undef WAVEMIRE_LANES_MAP

}  // namespace kernels::wide_math::avx512

#endif
