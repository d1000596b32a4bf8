// Runs an element loop compiled for the widest vector unit the processor offers.
//
//     RunWide([&] { for (...) ...; });
//
// The body is inlined twice, into a baseline copy and into an AVX2 copy, and the AVX2
// copy runs when the processor has it. Both copies compute the same values: the build is
// ISO C++ (no floating-point contraction), so the wider unit changes only the speed.
// Loops inside the body that write an array which may be the very same array as an
// input (never a partly overlapping one) carry `#pragma GCC ivdep`.
#pragma once

namespace kernels::wide {

#if defined(__x86_64__) && defined(__GNUC__)
inline bool HasAvx2() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
    return has;
}

// The 512-bit foundation (floating-point lanes).
inline bool HasAvx512() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx512f") != 0);
    return has;
}

// The 512-bit foundation with the byte/word, double/quad-word and 128/256-bit forms the
// integer packing and narrowing kernels use.
inline bool HasAvx512Integer() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx512f") != 0 &&
                             __builtin_cpu_supports("avx512bw") != 0 && __builtin_cpu_supports("avx512dq") != 0 &&
                             __builtin_cpu_supports("avx512vl") != 0);
    return has;
}

template <class Body>
__attribute__((target("avx2"), flatten)) void RunAvx2(const Body& body) {
    body();
}

template <class Body>
__attribute__((flatten)) void RunBaseline(const Body& body) {
    body();
}

template <class Body>
inline void RunWide(const Body& body) {
    if (HasAvx2())
        RunAvx2(body);
    else
        RunBaseline(body);
}
#else
inline bool HasAvx2() { return false; }
inline bool HasAvx512() { return false; }
inline bool HasAvx512Integer() { return false; }

template <class Body>
inline void RunWide(const Body& body) {
    body();
}
#endif

}  // namespace kernels::wide
