// The element types the signal and matrix kernels are written for, and the plain
// arithmetic they use on them. Complex arithmetic here runs in the precision of the
// element (no extended intermediates), so that the loops can vectorise.
#pragma once

#include <concepts>

#include "numeric/core/types.h"

namespace kernels {

// Real kernel elements: both precisions are available in either build.
template <class T>
concept RealElement = std::same_as<T, double> || std::same_as<T, float>;

// Every kernel element: the two real types and the complex sample of the build.
template <class T>
concept Element = RealElement<T> || std::same_as<T, TCplx>;

// The real type under an element: itself for a real element, TSample for TCplx.
template <class T>
struct RealOfT {
    using type = T;
};
template <>
struct RealOfT<TCplx> {
    using type = TSample;
};
template <class T>
using RealOf = typename RealOfT<T>::type;

template <class T>
inline constexpr bool IsComplex = std::same_as<T, TCplx>;

namespace detail {

inline double Plus(double a, double b) { return a + b; }
inline float Plus(float a, float b) { return a + b; }
inline TCplx Plus(const TCplx& a, const TCplx& b) { return TCplx(a.Re + b.Re, a.Im + b.Im); }

inline double Minus(double a, double b) { return a - b; }
inline float Minus(float a, float b) { return a - b; }
inline TCplx Minus(const TCplx& a, const TCplx& b) { return TCplx(a.Re - b.Re, a.Im - b.Im); }

inline double Times(double a, double b) { return a * b; }
inline float Times(float a, float b) { return a * b; }
inline TCplx Times(const TCplx& a, const TCplx& b) {
    return TCplx(a.Re * b.Re - a.Im * b.Im, a.Re * b.Im + a.Im * b.Re);
}
inline TCplx Times(const TCplx& a, TSample b) { return TCplx(a.Re * b, a.Im * b); }

// acc + a·b
template <class T>
inline T MulAdd(const T& acc, const T& a, const T& b) {
    return Plus(acc, Times(a, b));
}

template <class T>
inline T ZeroOf() {
    if constexpr (IsComplex<T>)
        return TCplx(0, 0);
    else
        return T(0);
}

// A real value as an element (zero imaginary part for complex elements).
template <class T>
inline T FromReal(RealOf<T> x) {
    if constexpr (IsComplex<T>)
        return TCplx(x, 0);
    else
        return x;
}

}  // namespace detail
}  // namespace kernels
