// The AVX2 half of the vector mathematics: the loops around glibc's vector math library.
// This file alone is compiled for AVX2 (see detail/vmath_wide_avx2.h); it includes nothing
// that could give the program an AVX2 copy of a shared inline function.
#include "numeric/kernels/detail/vmath_wide_avx2.h"
#include "numeric/kernels/detail/vmath_wide_lanes.h"

#if defined(__x86_64__) && defined(WAVEMIRE_HAVE_LIBMVEC)

#ifndef __AVX2__
#error "vmath_wide_avx2.cpp is compiled for AVX2 (-mavx2)"
#endif

#include <immintrin.h>

// glibc's vector math library (libmvec), AVX2 variants: four doubles or eight floats,
// taken and returned in AVX registers.
extern "C" {
// The names follow the x86 vector function ABI: d for AVX2, N for unmasked, then the lane count
// and one v for each vector argument. So _ZGVdN8vv_powf is powf on two vectors of eight floats. C
// linkage keeps these names unmangled, as the linker needs them.
__m256d _ZGVdN4v_exp(__m256d);
__m256d _ZGVdN4v_log(__m256d);
__m256d _ZGVdN4v_log10(__m256d);
__m256d _ZGVdN4v_cbrt(__m256d);
__m256d _ZGVdN4v_sin(__m256d);
__m256d _ZGVdN4v_cos(__m256d);
__m256 _ZGVdN8v_expf(__m256);
__m256 _ZGVdN8v_logf(__m256);
__m256 _ZGVdN8v_log10f(__m256);
__m256 _ZGVdN8v_cbrtf(__m256);
__m256 _ZGVdN8v_sinf(__m256);
__m256 _ZGVdN8v_cosf(__m256);
// Declares the double and float forms together, pasting an f on the second: tan gives _ZGVdN4v_tan
// and _ZGVdN8v_tanf.
#define WAVEMIRE_MVEC_UNARY(name) \
    __m256d _ZGVdN4v_##name(__m256d); \
    __m256 _ZGVdN8v_##name##f(__m256);
WAVEMIRE_MVEC_UNARY(tan)
WAVEMIRE_MVEC_UNARY(asin)
WAVEMIRE_MVEC_UNARY(acos)
WAVEMIRE_MVEC_UNARY(atan)
WAVEMIRE_MVEC_UNARY(sinh)
WAVEMIRE_MVEC_UNARY(cosh)
WAVEMIRE_MVEC_UNARY(tanh)
WAVEMIRE_MVEC_UNARY(asinh)
WAVEMIRE_MVEC_UNARY(acosh)
WAVEMIRE_MVEC_UNARY(atanh)
WAVEMIRE_MVEC_UNARY(erf)
WAVEMIRE_MVEC_UNARY(erfc)
#undef WAVEMIRE_MVEC_UNARY
__m256d _ZGVdN4vv_atan2(__m256d, __m256d);
__m256 _ZGVdN8vv_atan2f(__m256, __m256);
__m256d _ZGVdN4vv_pow(__m256d, __m256d);
__m256 _ZGVdN8vv_powf(__m256, __m256);
}

namespace kernels::wide_math::avx2 {
namespace {

using VecD2 = __m256d (*)(__m256d, __m256d);
using VecS2 = __m256 (*)(__m256, __m256);

// Two arguments; a null b stands for the one exponent bValue in every lane.
template <VecD2 F>
void MapD2(const double* a, const double* b, double bValue, double* dst, int len) {
    // Broadcast once before the loop; the full blocks use it only when b is null.
    const __m256d bb = _mm256_set1_pd(bValue);
    int i = 0;
    // For len = 10 this handles i = 0 and 4 and leaves two elements for the block below. Loads and
    // stores are unaligned because callers promise no alignment. Each block is loaded in full
    // before it is stored, so dst may be the same array as a or b.
    for (; i + 4 <= len; i += 4)
        _mm256_storeu_pd(dst + i, F(_mm256_loadu_pd(a + i), b ? _mm256_loadu_pd(b + i) : bb));
    if (i < len) {
        // The remainder is copied to full-width buffers so that nothing is read or written past
        // the arrays' ends. Unused lanes hold 0 and bValue, and their results are dropped.
        alignas(32) double ba[4] = {0, 0, 0, 0}, bbk[4] = {bValue, bValue, bValue, bValue};
        for (int k = 0; i + k < len; ++k) {
            ba[k] = a[i + k];
            // With a null b the lanes keep bValue, matching the full blocks.
            if (b) bbk[k] = b[i + k];
        }
        // The aligned load and store require the alignas(32) above; ba serves as input and then as
        // result.
        _mm256_store_pd(ba, F(_mm256_load_pd(ba), _mm256_load_pd(bbk)));
        for (int k = 0; i + k < len; ++k) dst[i + k] = ba[k];
    }
}

// The float counterpart of MapD2 with eight lanes: len = 13 gives one full block and five elements
// through the padded one.
template <VecS2 F>
void MapS2(const float* a, const float* b, float bValue, float* dst, int len) {
    const __m256 bb = _mm256_set1_ps(bValue);
    int i = 0;
    for (; i + 8 <= len; i += 8)
        _mm256_storeu_ps(dst + i, F(_mm256_loadu_ps(a + i), b ? _mm256_loadu_ps(b + i) : bb));
    if (i < len) {
        alignas(32) float ba[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        alignas(32) float bbk[8];
        for (int k = 0; k < 8; ++k) bbk[k] = bValue;
        for (int k = 0; i + k < len; ++k) {
            ba[k] = a[i + k];
            if (b) bbk[k] = b[i + k];
        }
        _mm256_store_ps(ba, F(_mm256_load_ps(ba), _mm256_load_ps(bbk)));
        for (int k = 0; i + k < len; ++k) dst[i + k] = ba[k];
    }
}

// Four complex elements: the parts are split into x and y lanes, then recombined.
void CplxExpD(const double* src, double* dst, int len) {
    // There is no separate tail loop, since every block goes through the buffers: len = 6 runs
    // with n = 4 and then n = 2. A len of 0 or less does nothing.
    for (int i = 0; i < len; i += 4) {
        const int n = len - i < 4 ? len - i : 4;
        alignas(32) double x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0};
        for (int k = 0; k < n; ++k) {
            x[k] = src[2 * (i + k)];
            y[k] = src[2 * (i + k) + 1];
        }
        // y is held in a register because both the cosine and the sine need it, while the arrays x
        // and y are about to be overwritten with the results.
        const __m256d vy = _mm256_load_pd(y);
        const __m256d e = _ZGVdN4v_exp(_mm256_load_pd(x));
        // The exponential is computed once and scales both parts, e^x·cos y and e^x·sin y.
        _mm256_store_pd(x, _mm256_mul_pd(e, _ZGVdN4v_cos(vy)));
        _mm256_store_pd(y, _mm256_mul_pd(e, _ZGVdN4v_sin(vy)));
        for (int k = 0; k < n; ++k) {
            // Written only after the whole block has been read, so dst may be the same array as
            // src.
            dst[2 * (i + k)] = x[k];
            dst[2 * (i + k) + 1] = y[k];
        }
    }
}

// Same scheme as CplxExpD with eight pairs a block; len = 10 gives n = 8 and then n = 2.
void CplxExpS(const float* src, float* dst, int len) {
    for (int i = 0; i < len; i += 8) {
        const int n = len - i < 8 ? len - i : 8;
        alignas(32) float x[8] = {0, 0, 0, 0, 0, 0, 0, 0}, y[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        for (int k = 0; k < n; ++k) {
            x[k] = src[2 * (i + k)];
            y[k] = src[2 * (i + k) + 1];
        }
        const __m256 vy = _mm256_load_ps(y);
        const __m256 e = _ZGVdN8v_expf(_mm256_load_ps(x));
        _mm256_store_ps(x, _mm256_mul_ps(e, _ZGVdN8v_cosf(vy)));
        _mm256_store_ps(y, _mm256_mul_ps(e, _ZGVdN8v_sinf(vy)));
        for (int k = 0; k < n; ++k) {
            dst[2 * (i + k)] = x[k];
            dst[2 * (i + k) + 1] = y[k];
        }
    }
}

}  // namespace

// Each line names the double function and then the float one. No processor check is made on this
// side: the callers in vmath_wide.cpp must have seen Available() return true, since AVX2
// instructions fault on a processor that lacks them.
WAVEMIRE_LANES_MAP(Exp, _ZGVdN4v_exp, _ZGVdN8v_expf)
WAVEMIRE_LANES_MAP(Log, _ZGVdN4v_log, _ZGVdN8v_logf)
WAVEMIRE_LANES_MAP(Log10, _ZGVdN4v_log10, _ZGVdN8v_log10f)
WAVEMIRE_LANES_MAP(Cbrt, _ZGVdN4v_cbrt, _ZGVdN8v_cbrtf)
WAVEMIRE_LANES_MAP(Sin, _ZGVdN4v_sin, _ZGVdN8v_sinf)
WAVEMIRE_LANES_MAP(Cos, _ZGVdN4v_cos, _ZGVdN8v_cosf)
WAVEMIRE_LANES_MAP(Tan, _ZGVdN4v_tan, _ZGVdN8v_tanf)
WAVEMIRE_LANES_MAP(Asin, _ZGVdN4v_asin, _ZGVdN8v_asinf)
WAVEMIRE_LANES_MAP(Acos, _ZGVdN4v_acos, _ZGVdN8v_acosf)
WAVEMIRE_LANES_MAP(Atan, _ZGVdN4v_atan, _ZGVdN8v_atanf)
WAVEMIRE_LANES_MAP(Sinh, _ZGVdN4v_sinh, _ZGVdN8v_sinhf)
WAVEMIRE_LANES_MAP(Cosh, _ZGVdN4v_cosh, _ZGVdN8v_coshf)
WAVEMIRE_LANES_MAP(Tanh, _ZGVdN4v_tanh, _ZGVdN8v_tanhf)
WAVEMIRE_LANES_MAP(Asinh, _ZGVdN4v_asinh, _ZGVdN8v_asinhf)
WAVEMIRE_LANES_MAP(Acosh, _ZGVdN4v_acosh, _ZGVdN8v_acoshf)
WAVEMIRE_LANES_MAP(Atanh, _ZGVdN4v_atanh, _ZGVdN8v_atanhf)
WAVEMIRE_LANES_MAP(Erf, _ZGVdN4v_erf, _ZGVdN8v_erff)
WAVEMIRE_LANES_MAP(Erfc, _ZGVdN4v_erfc, _ZGVdN8v_erfcf)
#undef WAVEMIRE_LANES_MAP

void Atan2(const double* y, const double* x, double* dst, int len) { MapD2<_ZGVdN4vv_atan2>(y, x, 0, dst, len); }
// y takes the place of a and x that of b. The 0 is only a filler for bValue, since a non-null x
// supplies every lane that is kept.
void Atan2(const float* y, const float* x, float* dst, int len) { MapS2<_ZGVdN8vv_atan2f>(y, x, 0, dst, len); }
void Pow(const double* a, const double* b, double* dst, int len) { MapD2<_ZGVdN4vv_pow>(a, b, 0, dst, len); }
void Pow(const float* a, const float* b, float* dst, int len) { MapS2<_ZGVdN8vv_powf>(a, b, 0, dst, len); }
// The null pointer selects the broadcast exponent. With a = {2, 3, 4, 5, 6} and b = 2, the first
// four squares come from a full block and 36 from the padded one.
void Pow(const double* a, double b, double* dst, int len) { MapD2<_ZGVdN4vv_pow>(a, nullptr, b, dst, len); }
void Pow(const float* a, float b, float* dst, int len) { MapS2<_ZGVdN8vv_powf>(a, nullptr, b, dst, len); }
// len is passed on as a count of complex elements, not of doubles.
void CplxExp(const double* src, double* dst, int len) { CplxExpD(src, dst, len); }
void CplxExp(const float* src, float* dst, int len) { CplxExpS(src, dst, len); }

}  // namespace kernels::wide_math::avx2

#endif
