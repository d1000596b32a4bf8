// The loop the files around the vector mathematics library run a one-argument vector
// function with (vmath_wide_avx2.cpp, vmath_wide_avx512.cpp): whole vectors of the array,
// then the last few elements through one padded vector, so that a value does not depend
// on its position in the array.
//
// Each of those files is compiled for its own instruction set as a whole; the loop has
// internal linkage, so that every file keeps its own copy compiled for its own set and
// the linker never swaps in another file's copy.
#pragma once

namespace kernels::wide_math {
namespace {

// The vector type a function of one vector takes and returns (declared only).
template <class V>
V VectorOf(V (*)(V));

// dst[i] := F(src[i]) for len elements of T, as many at a time as F's vector holds.
template <class T, auto F>
void MapLanes(const T* src, T* dst, int len) {
    using V = decltype(VectorOf(F));
    constexpr int Lanes = int(sizeof(V) / sizeof(T));
    int i = 0;
    for (; i + Lanes <= len; i += Lanes) {
        V v;
        __builtin_memcpy(&v, src + i, sizeof v);
        v = F(v);
        __builtin_memcpy(dst + i, &v, sizeof v);
    }
    if (i < len) {
        alignas(sizeof(V)) T block[Lanes] = {};
        for (int k = 0; i + k < len; ++k) block[k] = src[i + k];
        V v;
        __builtin_memcpy(&v, block, sizeof v);
        v = F(v);
        __builtin_memcpy(block, &v, sizeof v);
        for (int k = 0; i + k < len; ++k) dst[i + k] = block[k];
    }
}

}  // namespace
}  // namespace kernels::wide_math

// The double and float Name of a file's instruction set over the vector functions FD and FS.
#define WAVEMIRE_LANES_MAP(Name, FD, FS)                                                          \
    void Name(const double* src, double* dst, int len) { MapLanes<double, FD>(src, dst, len); } \
    void Name(const float* src, float* dst, int len) { MapLanes<float, FS>(src, dst, len); }
