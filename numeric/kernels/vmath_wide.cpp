/*
 * Chooses at run time between AVX-512 loops, AVX2 loops and no vector loop at all, and reports
 * through its bool result whether dst was filled. Each entry point consults a processor check made
 * once and then remembered, hands its arguments on unchanged to avx512:: or avx2::, and returns
 * true; on false it has called no loop, so the caller must compute the values. RunOn differs in
 * that the caller names the unit. A build without x86-64, a GNU-compatible compiler or the libmvec
 * macro gets the second half instead, where the same functions all return false, so callers need
 * no conditional code of their own.
 */
#include "numeric/kernels/detail/vmath_wide.h"

#include "numeric/kernels/detail/vmath_wide_avx2.h"
#include "numeric/kernels/detail/vmath_wide_avx512.h"
#include "numeric/kernels/wide_loops.h"

#if defined(__x86_64__) && defined(__GNUC__) && defined(WAVEMIRE_HAVE_LIBMVEC)

namespace kernels::wide_math {

// The answer is worked out on the first call and kept in a function-local static, whose
// initialisation C++ makes thread-safe; later calls only read it. A processor with AVX2 but no FMA
// counts as unavailable.
bool Available() {
    // The comma operator runs __builtin_cpu_init first, since __builtin_cpu_supports needs it when
    // the call comes from code that runs before constructors.
    static const bool ok =
        (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("fma") != 0);
    return ok;
}

namespace {

// The 512-bit foundation, which the library's AVX-512 variants take their vectors in.
bool Avx512Available() {
    // Including Available() means that true here implies AVX2 and FMA as well, and the && asks
    // HasAvx512 only once those are present.
    static const bool ok = Available() && wide::HasAvx512();
    return ok;
}

}  // namespace

// Each function runs its AVX2 loop where the processor has AVX2 and FMA.
#define WAVEMIRE_WIDE_MAP(Name)                                     \
    bool Name(const double* src, double* dst, int len) {            \
        return Available() && (avx2::Name(src, dst, len), true);    \
    }                                                               \
    bool Name(const float* src, float* dst, int len) {              \
        return Available() && (avx2::Name(src, dst, len), true);    \
    }
// These run their AVX-512 loop where the processor has AVX-512F as well: the library's
// AVX-512 variants give the values of its AVX2 ones, bit for bit, and take twice the
// elements a step.
#define WAVEMIRE_WIDER_MAP(Name)                                                          \
    bool Name(const double* src, double* dst, int len) {                                  \
        if (Avx512Available()) return avx512::Name(src, dst, len), true;                  \
        return Available() && (avx2::Name(src, dst, len), true);                          \
    }                                                                                     \
    bool Name(const float* src, float* dst, int len) {                                    \
        if (Avx512Available()) return avx512::Name(src, dst, len), true;                  \
        return Available() && (avx2::Name(src, dst, len), true);                          \
    }
// The order tried is AVX-512, then AVX2, then false. In both forms the comma runs the loop and
// then yields true; in the last one && skips the loop when Available() is false, leaving dst
// untouched. RunOnUnit below offers these same three functions.
WAVEMIRE_WIDER_MAP(Exp)
WAVEMIRE_WIDER_MAP(Sin)
WAVEMIRE_WIDER_MAP(Cos)
#undef WAVEMIRE_WIDER_MAP

bool Sqrt(const double* src, double* dst, int len) {
    // Sqrt has no AVX2 route, so it can return false on a processor where Available() is true. A
    // caller has to test this result rather than rely on Available().
    return Avx512Available() && (avx512::Sqrt(src, dst, len), true);
}
bool Sqrt(const float* src, float* dst, int len) {
    return Avx512Available() && (avx512::Sqrt(src, dst, len), true);
}
// These take the AVX2 loop even where AVX-512 is present. For CplxExp len counts complex elements,
// so len = 3 reads six values and writes six.
WAVEMIRE_WIDE_MAP(Log)
WAVEMIRE_WIDE_MAP(Log10)
WAVEMIRE_WIDE_MAP(Cbrt)
WAVEMIRE_WIDE_MAP(Tan)
WAVEMIRE_WIDE_MAP(Asin)
WAVEMIRE_WIDE_MAP(Acos)
WAVEMIRE_WIDE_MAP(Atan)
WAVEMIRE_WIDE_MAP(Sinh)
WAVEMIRE_WIDE_MAP(Cosh)
WAVEMIRE_WIDE_MAP(Tanh)
WAVEMIRE_WIDE_MAP(Asinh)
WAVEMIRE_WIDE_MAP(Acosh)
WAVEMIRE_WIDE_MAP(Atanh)
WAVEMIRE_WIDE_MAP(Erf)
WAVEMIRE_WIDE_MAP(Erfc)
WAVEMIRE_WIDE_MAP(CplxExp)
#undef WAVEMIRE_WIDE_MAP

bool Atan2(const double* y, const double* x, double* dst, int len) {
    // The order is y before x, as in the C library's atan2; both arrays have the same type, so a
    // swap would compile unnoticed.
    return Available() && (avx2::Atan2(y, x, dst, len), true);
}
bool Atan2(const float* y, const float* x, float* dst, int len) {
    return Available() && (avx2::Atan2(y, x, dst, len), true);
}
bool Pow(const double* a, const double* b, double* dst, int len) {
    return Available() && (avx2::Pow(a, b, dst, len), true);
}
bool Pow(const float* a, const float* b, float* dst, int len) {
    return Available() && (avx2::Pow(a, b, dst, len), true);
}
bool Pow(const double* a, double b, double* dst, int len) {
    // One exponent serves all elements here; the overload is chosen by b being a value and not a
    // pointer.
    return Available() && (avx2::Pow(a, b, dst, len), true);
}
bool Pow(const float* a, float b, float* dst, int len) {
    return Available() && (avx2::Pow(a, b, dst, len), true);
}

namespace {

// Runs the named unit or nothing: asking for Avx512 on a processor with only AVX2 gives false, not
// AVX2 values, so a true result tells the caller which loop filled dst.
template <class T>
bool RunOnUnit(TWideUnit Unit, TWideFunction Function, const T* src, T* dst, int len) {
    // The conditional picks which check applies; a unit other than Avx512 is treated as AVX2, here
    // and in the cases below.
    if (Unit == TWideUnit::Avx512 ? !Avx512Available() : !Available()) return false;
    switch (Function) {
        case TWideFunction::Sin:
            Unit == TWideUnit::Avx512 ? avx512::Sin(src, dst, len) : avx2::Sin(src, dst, len);
            return true;
        case TWideFunction::Cos:
            Unit == TWideUnit::Avx512 ? avx512::Cos(src, dst, len) : avx2::Cos(src, dst, len);
            return true;
        case TWideFunction::Exp:
            Unit == TWideUnit::Avx512 ? avx512::Exp(src, dst, len) : avx2::Exp(src, dst, len);
            return true;
    }
    // Reached only for a function value outside the three cases, with dst unwritten.
    return false;
}

}  // namespace

// The two overloads give the template, which is local to this file, a callable form for double and
// for float.
bool RunOn(TWideUnit Unit, TWideFunction Function, const double* src, double* dst, int len) {
    return RunOnUnit(Unit, Function, src, dst, len);
}
bool RunOn(TWideUnit Unit, TWideFunction Function, const float* src, float* dst, int len) {
    return RunOnUnit(Unit, Function, src, dst, len);
}

}  // namespace kernels::wide_math

#else

namespace kernels::wide_math {

// Agrees with the stubs below: nothing is vectorised in this build, so each of them returns false
// without touching its arrays.
bool Available() { return false; }
bool Exp(const double*, double*, int) { return false; }
bool Exp(const float*, float*, int) { return false; }
bool Log(const double*, double*, int) { return false; }
bool Log(const float*, float*, int) { return false; }
bool Log10(const double*, double*, int) { return false; }
bool Log10(const float*, float*, int) { return false; }
bool Cbrt(const double*, double*, int) { return false; }
bool Cbrt(const float*, float*, int) { return false; }
bool CplxExp(const double*, double*, int) { return false; }
bool CplxExp(const float*, float*, int) { return false; }
#define WAVEMIRE_WIDE_NONE(Name)                               \
    bool Name(const double*, double*, int) { return false; } \
    bool Name(const float*, float*, int) { return false; }
WAVEMIRE_WIDE_NONE(Sin)
WAVEMIRE_WIDE_NONE(Cos)
WAVEMIRE_WIDE_NONE(Tan)
WAVEMIRE_WIDE_NONE(Asin)
WAVEMIRE_WIDE_NONE(Acos)
WAVEMIRE_WIDE_NONE(Atan)
WAVEMIRE_WIDE_NONE(Sinh)
WAVEMIRE_WIDE_NONE(Cosh)
WAVEMIRE_WIDE_NONE(Tanh)
WAVEMIRE_WIDE_NONE(Asinh)
WAVEMIRE_WIDE_NONE(Acosh)
WAVEMIRE_WIDE_NONE(Atanh)
WAVEMIRE_WIDE_NONE(Erf)
WAVEMIRE_WIDE_NONE(Erfc)
WAVEMIRE_WIDE_NONE(Sqrt)
#undef WAVEMIRE_WIDE_NONE
bool Atan2(const double*, const double*, double*, int) {
    return false;
}
bool Atan2(const float*, const float*, float*, int) {
    return false;
}
bool Pow(const double*, const double*, double*, int) {
    return false;
}
bool Pow(const float*, const float*, float*, int) {
    return false;
}
bool Pow(const double*, double, double*, int) {
    return false;
}
bool Pow(const float*, float, float*, int) {
    return false;
}
// Both units are refused here, including for Sin, Cos and Exp.
bool RunOn(TWideUnit, TWideFunction, const double*, double*, int) { return false; }
bool RunOn(TWideUnit, TWideFunction, const float*, float*, int) { return false; }

}  // namespace kernels::wide_math

#endif
