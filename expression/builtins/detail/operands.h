// Small pieces shared by the operator and indexing built-ins: the numeric object of a
// value, formatted messages and the pooled temporaries the bodies borrow.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <type_traits>

#include "expression/engine/dispatch.h"
#include "expression/engine/rix_expression.h"
#include "expression/engine/rix_parse_error.h"
#include "numeric/core/controller.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"


namespace builtins_detail {

// The vector or matrix a value holds, as the element store both share.
inline TKorvane& Data(TValueRec& Value) {
    if (Value.ValueType() == vtMatrixValue) return *Value.MatrixValue();
    return *Value.VectorValue();
}

// printf-style message text.
inline std::string Printf(const char* Pattern, ...) {
    char text[256];
    va_list args;
    va_start(args, Pattern);
    std::vsnprintf(text, sizeof text, Pattern, args);
    va_end(args);
    return text;
}

// A vector or matrix from the calling thread's pool, given back when the scope ends
// (also when an exception passes).
template <class T>
class TPooled {
public:
    TPooled() : FGuard(FObject) { CreateIt(FObject); }
    TPooled(const TPooled&) = delete;
    TPooled& operator=(const TPooled&) = delete;
    T& operator*() const { return *FObject; }
    T* operator->() const { return FObject; }

private:
    T* FObject = nullptr;
    TFreeItGuard<T> FGuard;
};

// ===== One-argument families ===============================================================
// A function of one value: the real and complex scalar routines and the whole-array method
// of the numeric core, each bound as the variant of its kind.

using TArrayMethod = TKorvane& (TKorvane::*)(const TKorvane&);

template <TSample (*F)(TSample)>
void RealScalar(TExprRec& E) { E.Res.SetDoubleValue(F(TSample(E.Args[0]->DoubleValue()))); }

template <TCplx (*F)(const TCplx&)>
void ComplexScalar(TExprRec& E) { E.Res.SetComplexValue(F(E.Args[0]->ComplexValue())); }

using TInPlaceMethod = TKorvane& (TKorvane::*)();

// The in-place form of a whole-array method whose two forms give the same values and
// whose whole form raises nothing once its argument differs from Self; Has is false for
// the others. (A flag of its own: a member-function pointer compared in a constant
// expression is refused by some compilers under the sanitizers.)
template <TArrayMethod F>
struct TInPlaceForm {
    static constexpr bool Has = false;
};
template <TInPlaceMethod M>
struct TInPlaceFormOf {
    static constexpr bool Has = true;
    static constexpr TInPlaceMethod Form = M;
};
template <> struct TInPlaceForm<&TKorvane::Sin> : TInPlaceFormOf<&TKorvane::Sin> {};
template <> struct TInPlaceForm<&TKorvane::Cos> : TInPlaceFormOf<&TKorvane::Cos> {};
template <> struct TInPlaceForm<&TKorvane::Tan> : TInPlaceFormOf<&TKorvane::Tan> {};
template <> struct TInPlaceForm<&TKorvane::Exp> : TInPlaceFormOf<&TKorvane::Exp> {};
template <> struct TInPlaceForm<&TKorvane::Ln> : TInPlaceFormOf<&TKorvane::Ln> {};
template <> struct TInPlaceForm<&TKorvane::Sqr> : TInPlaceFormOf<&TKorvane::Sqr> {};
template <> struct TInPlaceForm<&TKorvane::Sqrt> : TInPlaceFormOf<&TKorvane::Sqrt> {};
template <> struct TInPlaceForm<&TKorvane::Abs> : TInPlaceFormOf<&TKorvane::Abs> {};

// The whole-array method into Res. A method with an in-place form writes the
// assignment's variable directly when it can, or works in place on a temporary
// argument of real data it takes over.
template <TArrayMethod F>
void WholeArray(TExprRec& E) {
    if constexpr (TInPlaceForm<F>::Has) {
        if (!E.WriteIntoTarget() && !Data(*E.Args[0]).Complex() && E.TakeOverArg(0)) {
            (Data(E.Res).*TInPlaceForm<F>::Form)();
            return;
        }
    }
    (Data(E.Res).*F)(Data(*E.Args[0]));
}

template <TSample (*R)(TSample), TCplx (*C)(const TCplx&), TArrayMethod A>
inline constexpr TDispatchTable9 MathTable = UnaryTable(RealScalar<R>, ComplexScalar<C>, WholeArray<A>, WholeArray<A>);

// Declares the variants given element-wise variants of the word Name (see
// TExprWord::AddElementWiseVariant); the word must be registered.
void MarkElementWise(TRixExpression& Engine, const char* Name, std::initializer_list<TExprFunc> Variants);
// The vector variant of a one-argument table.
constexpr TExprFunc VectorVariant(const TDispatchTable9& Table) { return Table[size_t(KindCell(vtVectorValue))]; }

// A one-argument function of the same kind as its argument whose vector variant works
// element by element on real data.
template <const TDispatchTable9& Table>
void DefineElementWiseFunction(TRixExpression& Engine, const char* Name, const char* Help) {
    Engine.DefineFunction(Name, DispatchUnary<Table>, 1, Help);
    MarkElementWise(Engine, Name, {VectorVariant(Table)});
}

// Res (vector or matrix) sized like Source, with real or complex data.
inline int SizeLike(TValueRec& Res, TValueRec& Source, bool Complex) {
    Data(Res).Size(Data(Source), Complex);
    return Data(Res).Length();
}

// Res filled element by element: Fn(element) of Source's elements, written as real data
// when Fn answers a number and as complex data when it answers a TCplx. Fn takes a double
// (real data) or a TCplx (complex data); data of the kind Fn does not take leave Res as it
// is, so the caller checks the kind first.
template <class Fn>
void EachElement(TValueRec& Res, TValueRec& Source, Fn&& f) {
    auto run = [&](const auto* p) {
        using TIn = std::conditional_t<std::is_same_v<std::decay_t<decltype(*p)>, TCplx>, TCplx, double>;
        using TOut = std::invoke_result_t<Fn&, TIn>;
        constexpr bool complexOut = std::is_same_v<TOut, TCplx>;
        const int n = SizeLike(Res, Source, complexOut);
        if constexpr (complexOut) {
            TCplx* out = Data(Res).CValues();
            for (int i = 0; i < n; ++i) out[i] = f(TIn(p[i]));
        } else {
            TSample* out = Data(Res).Values();
            for (int i = 0; i < n; ++i) out[i] = TSample(f(TIn(p[i])));
        }
    };
    const TKorvane& a = Data(Source);
    if (a.Complex()) {
        if constexpr (std::is_invocable_v<Fn&, TCplx>) run(a.CValues());
    } else {
        if constexpr (std::is_invocable_v<Fn&, double>) run(a.Values());
    }
}

// Calls F with a reader of Value's elements (by index; a scalar answers itself), chosen
// once for the kind and complex flag.
template <class F>
inline void WithReader(TValueRec& Value, F&& f) {
    switch (Value.ValueType()) {
        case vtDoubleValue: {
            const double x = Value.DoubleValue();
            f([x](int) { return x; });
            return;
        }
        case vtComplexValue: {
            const TCplx z = Value.ComplexValue();
            f([z](int) { return z; });
            return;
        }
        default: {
            const TKorvane& a = Data(Value);
            if (a.Complex()) {
                const TCplx* p = a.CValues();
                f([p](int i) { return p[i]; });
            } else {
                const TSample* p = a.Values();
                f([p](int i) { return double(p[i]); });
            }
        }
    }
}

// The operand whose shape an element-wise result of the pair takes: the matrix (the first
// of two), else the vector. Two arrays are checked first: "<Name>: Arguments have differ
// dimentions" for matrices of other rows or columns, "<Name>: Arguments have differ
// length" for other element counts.
inline TValueRec& PairShape(TValueRec& a, TValueRec& b, const std::string& Name) {
    const bool aArray = a.ValueType() >= vtVectorValue, bArray = b.ValueType() >= vtVectorValue;
    if (aArray && bArray) {
        if (a.ValueType() == vtMatrixValue && b.ValueType() == vtMatrixValue) {
            const TRix& m = *a.MatrixValue();
            const TRix& n = *b.MatrixValue();
            if (m.Rows() != n.Rows() || m.Cols() != n.Cols())
                throw ERixParseError(Name + ": Arguments have differ dimentions");
        } else if (Data(a).Length() != Data(b).Length()) {
            throw ERixParseError(Name + ": Arguments have differ length");
        }
    }
    return a.ValueType() == vtMatrixValue ? a : b.ValueType() == vtMatrixValue ? b : aArray ? a : b;
}

// Raises Message unless the argument (scalar or array) is real.
inline void RequireReal(TValueRec& Value, const char* Message) {
    if (Value.ValueType() == vtComplexValue || (Value.ValueType() >= vtVectorValue && Data(Value).Complex()))
        throw ERixParseError(Message);
}
// Raises Message unless the argument (scalar or array) is complex.
inline void RequireComplex(TValueRec& Value, const char* Message) {
    if (Value.ValueType() == vtDoubleValue || (Value.ValueType() >= vtVectorValue && !Data(Value).Complex()))
        throw ERixParseError(Message);
}

// Short names of the arithmetic kinds, for the dispatch tables.
inline constexpr TValueType D = vtDoubleValue, C = vtComplexValue, V = vtVectorValue, M = vtMatrixValue;

// A real or complex scalar as a complex number (the real one in the sample precision).
inline TCplx ComplexOf(const TValueRec& Value) {
    return Value.ValueType() == vtComplexValue ? Value.ComplexValue() : TCplx(TSample(Value.DoubleValue()), 0);
}

// The result of E made a vector or a matrix, for the body to fill.
inline TVec& ResultVector(TExprRec& E) {
    PrepareResult(E.Res, vtVectorValue);
    return *E.Res.VectorValue();
}
inline TRix& ResultMatrix(TExprRec& E) {
    PrepareResult(E.Res, vtMatrixValue);
    return *E.Res.MatrixValue();
}

// A variant that always refuses its arguments with Message.
template <const char* Message>
[[noreturn]] void Refuse(TExprRec&) { throw ERixParseError(Message); }

}  // namespace builtins_detail
