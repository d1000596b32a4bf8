// What the floating wrappers Vector (over TVec) and Matrix (over TRix) share: the
// properties read through the object, the element access that does not bind, the
// forwards of the methods common to vectors and matrices, and the members that add
// something to those forwards.
#pragma once

#include <cassert>
#include <span>
#include <type_traits>

#include "expression/wrappers/forward_lists.h"
#include "expression/wrappers/vector_int.h"
#include "expression/wrappers/wrapper_core.h"
#include "numeric/core/korvane.h"

template <class T>
class TFloatWrapper : public TWrapperCore<T> {
public:
    // ===== Properties =====
    int Length() const { return this->Data().Length(); }
    bool Complex() const { return this->Data().Complex(); }
    // Value Index of the current range (a complex element takes two). Neither binds an
    // object nor checks the index (asserted in debug builds): the wrapper must hold a
    // long enough object.
    TSample& operator[](int Index) const {
        assert(this->Held() && Index >= 0 && Index < StoredValues(*this->Held()));
        return this->Held()->Values()[Index];
    }
    // The address of real / complex element Index of the current range; no binding.
    TSample* PValues1D(int Index) const {
        assert(this->Held());
        return this->Held()->PValues1D(Index);
    }
    TCplx* PCValues1D(int Index) const {
        assert(this->Held());
        return this->Held()->PCValues1D(Index);
    }

    // ===== Forwarding methods =====
    WAVEMIRE_ELEMENTWISE_NAMES(WAVEMIRE_FORWARD_TO_DATA)
    WAVEMIRE_FLOAT_SHARED_NAMES(WAVEMIRE_FORWARD_TO_DATA)
    // The source-range form of ArcTanh under its second name.
    template <class... A>
    decltype(auto) Arctanh(A&&... a) const {
        return this->Data().ArcTanh(std::forward<A>(a)...);
    }

    // ===== Members that add something to the forward =====
    // (Vec, VecIndex, Index, Len) at lag 1; the other forms forward.
    template <class... A>
    decltype(auto) Difference(A&&... a) const {
        if constexpr (sizeof...(A) == 4)
            return this->Data().Difference(std::forward<A>(a)..., 1);
        else
            return this->Data().Difference(std::forward<A>(a)...);
    }
    // () and (Src): the library's default block size; the other forms forward.
    template <class... A>
    void BlockInit(A&&... a) const {
        if constexpr (sizeof...(A) == 0 ||
                      (sizeof...(A) == 1 && (!std::is_integral_v<std::remove_cvref_t<A>> && ...)))
            this->Data().BlockInit(std::forward<A>(a)..., DefaultBlockSize);
        else
            this->Data().BlockInit(std::forward<A>(a)...);
    }
    // The stream methods in little-endian byte order.
    void WriteHeader(TStream& DstStream, TPrecision Precision, TRounding Rounding) const {
        this->Data().WriteHeader(DstStream, Precision, Rounding, boLittleEndian);
    }
    void WriteValues(TStream& DstStream, TPrecision Precision, TRounding Rounding) const {
        this->Data().WriteValues(DstStream, Precision, Rounding, boLittleEndian);
    }
    TPrecision ReadHeader(TStream& SrcStream) const { return this->Data().ReadHeader(SrcStream, boLittleEndian); }
    int ReadValues(TStream& SrcStream, TPrecision Precision) const {
        return this->Data().ReadValues(SrcStream, Precision, boLittleEndian);
    }

    // The values rounded to nearest into a new VectorInt's object (CopyTo, rnRound).
    explicit operator VectorInt() const {
        VectorInt result;
        this->Data().CopyTo(result.Object(), rnRound);
        return result;
    }

    // The object of this wrapper (bound on first use), for the operators.
    T& Object() const { return this->Data(); }

protected:
    // A copy of the values in an array of type A (the object's CopyToArray).
    template <class A>
    A CopyOfValues() const {
        A result;
        this->Data().CopyToArray(result);
        return result;
    }
    static int StoredValues(const T& Obj) { return Obj.Length() * (Obj.Complex() ? 2 : 1); }
    // The object's own values of the current range: real values (both parts of complex
    // data), or complex elements, which real data refuse with Message.
    std::span<TSample> ValueView() const {
        T& obj = this->Data();
        return std::span<TSample>(obj.Values(), static_cast<size_t>(StoredValues(obj)));
    }
    std::span<TCplx> ComplexView(const char* Message) const {
        T& obj = this->Data();
        if (!obj.Complex()) RaiseKorvaneError(Message);
        return std::span<TCplx>(obj.CValues(), static_cast<size_t>(obj.Length()));
    }
};
