// Calling a numeric library routine with the real scalar arguments of a built-in: each
// argument becomes the routine's parameter type (an int rounded with halves to even, NaN,
// infinities and values beyond the int range giving the integer indefinite, a bool by the
// language's truth rule, a sample unchanged).
#pragma once

#include <cmath>
#include <tuple>
#include <type_traits>
#include <utility>

#include "numeric/core/types.h"
#include "platform/float_int.h"

namespace builtins_detail {

// The language's truth rule: greater than zero or NaN.
inline bool IsTrue(double x) { return x > 0 || std::isnan(x); }

// An integer argument: rounded, halves to even; NaN, infinities and values beyond the int
// range give the integer indefinite, the lowest int.
inline int RoundedInt(double x) { return FloatToIntIndefinite<int>(x, TIntRounding::Round); }

template <class T>
T ArgumentAs(double x) {
    using TBare = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<TBare, int>)
        return RoundedInt(x);
    else if constexpr (std::is_same_v<TBare, bool>)
        return IsTrue(x);
    else
        return static_cast<TBare>(x);
}

// The type a parameter of a scalar routine takes in the library's vector form: double
// parameters become samples, integers and flags stay.
template <class T>
using TVectorParam = std::conditional_t<std::is_same_v<T, double>, TSample, T>;

// The first Count parameter types of F's signature, as a tuple.
template <class F>
struct TSignature : TSignature<std::remove_cv_t<F>> {};
template <class R, class... Ps>
struct TSignature<R (*)(Ps...)> {
    using TResult = R;
    using TParams = std::tuple<Ps...>;
    static constexpr int Count = int(sizeof...(Ps));
};

template <class F, int I>
using TParamOf = std::tuple_element_t<size_t(I), typename TSignature<F>::TParams>;

}  // namespace builtins_detail
