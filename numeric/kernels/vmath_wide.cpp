#include "numeric/kernels/vmath_wide.h"

#if defined(__x86_64__) && defined(__GNUC__) && defined(WAVEMIRE_HAVE_LIBMVEC)

#include <immintrin.h>

// glibc's vector math library (libmvec), AVX2 variants: four doubles or eight floats.
extern "C" {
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
}

namespace kernels::wide_math {
namespace {

using VecD = __m256d (*)(__m256d);
using VecS = __m256 (*)(__m256);

template <VecD F>
__attribute__((target("avx2"))) void MapD(const double* src, double* dst, int len) {
    int i = 0;
    for (; i + 4 <= len; i += 4) _mm256_storeu_pd(dst + i, F(_mm256_loadu_pd(src + i)));
    if (i < len) {
        alignas(32) double block[4] = {0, 0, 0, 0};
        for (int k = 0; i + k < len; ++k) block[k] = src[i + k];
        _mm256_store_pd(block, F(_mm256_load_pd(block)));
        for (int k = 0; i + k < len; ++k) dst[i + k] = block[k];
    }
}

template <VecS F>
__attribute__((target("avx2"))) void MapS(const float* src, float* dst, int len) {
    int i = 0;
    for (; i + 8 <= len; i += 8) _mm256_storeu_ps(dst + i, F(_mm256_loadu_ps(src + i)));
    if (i < len) {
        alignas(32) float block[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        for (int k = 0; i + k < len; ++k) block[k] = src[i + k];
        _mm256_store_ps(block, F(_mm256_load_ps(block)));
        for (int k = 0; i + k < len; ++k) dst[i + k] = block[k];
    }
}

#ifndef WAVEMIRE_SINGLE
// Four complex elements: the parts are split into x and y lanes, then recombined.
__attribute__((target("avx2"))) void CplxExpD(const double* src, double* dst, int len) {
    for (int i = 0; i < len; i += 4) {
        const int n = len - i < 4 ? len - i : 4;
        alignas(32) double x[4] = {0, 0, 0, 0}, y[4] = {0, 0, 0, 0};
        for (int k = 0; k < n; ++k) {
            x[k] = src[2 * (i + k)];
            y[k] = src[2 * (i + k) + 1];
        }
        const __m256d vy = _mm256_load_pd(y);
        const __m256d e = _ZGVdN4v_exp(_mm256_load_pd(x));
        _mm256_store_pd(x, _mm256_mul_pd(e, _ZGVdN4v_cos(vy)));
        _mm256_store_pd(y, _mm256_mul_pd(e, _ZGVdN4v_sin(vy)));
        for (int k = 0; k < n; ++k) {
            dst[2 * (i + k)] = x[k];
            dst[2 * (i + k) + 1] = y[k];
        }
    }
}

#else
__attribute__((target("avx2"))) void CplxExpS(const float* src, float* dst, int len) {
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

#endif

}  // namespace

bool Available() {
    static const bool ok =
        (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("fma") != 0);
    return ok;
}

#define WAVEMIRE_WIDE_MAP(Name, FD, FS)                                                           \
    bool Name(const double* src, double* dst, int len) { return Available() && (MapD<FD>(src, dst, len), true); } \
    bool Name(const float* src, float* dst, int len) { return Available() && (MapS<FS>(src, dst, len), true); }
WAVEMIRE_WIDE_MAP(Exp, _ZGVdN4v_exp, _ZGVdN8v_expf)
WAVEMIRE_WIDE_MAP(Log, _ZGVdN4v_log, _ZGVdN8v_logf)
WAVEMIRE_WIDE_MAP(Log10, _ZGVdN4v_log10, _ZGVdN8v_log10f)
WAVEMIRE_WIDE_MAP(Cbrt, _ZGVdN4v_cbrt, _ZGVdN8v_cbrtf)
#undef WAVEMIRE_WIDE_MAP

bool CplxExp(const TSample* src, TSample* dst, int len) {
    if (!Available()) return false;
#ifdef WAVEMIRE_SINGLE
    CplxExpS(src, dst, len);
#else
    CplxExpD(src, dst, len);
#endif
    return true;
}

}  // namespace kernels::wide_math

#else

namespace kernels::wide_math {

bool Available() { return false; }
bool Exp(const double*, double*, int) { return false; }
bool Exp(const float*, float*, int) { return false; }
bool Log(const double*, double*, int) { return false; }
bool Log(const float*, float*, int) { return false; }
bool Log10(const double*, double*, int) { return false; }
bool Log10(const float*, float*, int) { return false; }
bool Cbrt(const double*, double*, int) { return false; }
bool Cbrt(const float*, float*, int) { return false; }
bool CplxExp(const TSample*, TSample*, int) { return false; }

}  // namespace kernels::wide_math

#endif
