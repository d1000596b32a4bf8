// Run-time selected copies of plain loops: a function marked WIDE_VECTOR_CLONES is
// compiled for the baseline and for AVX2, and the loader picks the copy the processor
// runs (GCC's and clang's target_clones).
//
// Not under ThreadSanitizer: the loader runs the copies' resolvers before the
// sanitizer's runtime is ready, and the program stops at load. GCC also inlines every
// call into each copy (flatten), so that helpers are compiled for AVX2 too; clang does
// not take flatten together with target_clones, and inlines the small helpers anyway.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define WAVEMIRE_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define WAVEMIRE_THREAD_SANITIZER 1
#endif
#endif

#if defined(__x86_64__) && defined(__GNUC__) && !defined(WAVEMIRE_THREAD_SANITIZER)
#define WAVEMIRE_HAVE_TARGET_CLONES 1
#define WIDE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#if defined(__clang__)
#define WIDE_VECTOR_CLONES_FLATTEN WIDE_VECTOR_CLONES
#else
#define WIDE_VECTOR_CLONES_FLATTEN __attribute__((target_clones("avx2", "default"), flatten))
#endif
#else
#define WIDE_VECTOR_CLONES
#define WIDE_VECTOR_CLONES_FLATTEN
#endif
