// Vector and matrix values as the arrays of the LAPACK and BLAS routines.
//
// The routines work in double precision in both builds, on double or std::complex<double>
// elements (the element type E below). TLapackArray<E> presents the current range of a
// vector or matrix as Length() elements of E:
// - in the double build, an object that already holds E (a real object for double, a
//   complex one for std::complex<double>) is handed over as it is: no copy;
// - otherwise the values are copied into scratch storage from the calling thread's pool:
//   widened to double in the single build, and with zero imaginary parts when a real
//   object is read as complex.
// After a routine wrote into the array, Store narrows the values back into the object
// (nothing to do when the array is the object's own storage). TLapackWork<E> is scratch of
// a given element count. Scratch goes back when the object ends, also when an exception
// passes.
//
// Scratch comes from the calling thread's pool while a pooled block holds it. Larger
// scratch comes from a store of the thread's own that keeps its blocks for the next
// request: allocating and freeing them call by call made the C library grow and trim its
// heap on every call, with page faults each time (15 times the LAPACK time of a
// single-build LU solve of order 128).
#pragma once

#include <complex>
#include <concepts>

#include "numeric/core/korvane.h"

class TVec;

template <class E>
concept LapackElement = std::same_as<E, double> || std::same_as<E, std::complex<double>>;

namespace lapack_data_detail {
// Where a piece of scratch came from: a pooled vector, or a block of the thread's store.
struct TScratch {
    TVec* Pooled = nullptr;
    int Block = -1;
    bool Taken() const { return Pooled != nullptr || Block >= 0; }
};
// Takes scratch for Count elements of ElementBytes bytes; returns its first byte (aligned
// for the elements). Nothing is taken for Count 0 (null).
void* TakeScratch(TScratch& Holder, size_t Count, size_t ElementBytes);
// Gives the scratch back; faults go to the release-error handler.
void ReleaseScratch(TScratch& Holder) noexcept;
}  // namespace lapack_data_detail

// Writes the current range of X into Dst as X.Length() elements of E: widened, and with
// zero imaginary parts when a real X is read as complex. Real E needs a real X.
template <LapackElement E>
void LoadLapackValues(const TKorvane& X, E* Dst);

template <LapackElement E>
class TLapackWork {
public:
    explicit TLapackWork(size_t Count)
        : FData(static_cast<E*>(lapack_data_detail::TakeScratch(FHolder, Count, sizeof(E)))) {}
    ~TLapackWork() { lapack_data_detail::ReleaseScratch(FHolder); }
    TLapackWork(const TLapackWork&) = delete;
    TLapackWork& operator=(const TLapackWork&) = delete;
    E* Data() const { return FData; }

private:
    lapack_data_detail::TScratch FHolder;
    E* FData;
};

template <LapackElement E>
class TLapackArray {
public:
    static constexpr bool ComplexElement = std::same_as<E, std::complex<double>>;

    // The values of X's current range. With Load false the array is only sized: the
    // routine writes it before it reads it. Real E needs a real X.
    explicit TLapackArray(TKorvane& X, bool Load = true) : TLapackArray(X, Load, TAnyObject{}) {}
    ~TLapackArray() { lapack_data_detail::ReleaseScratch(FHolder); }
    TLapackArray(const TLapackArray&) = delete;
    TLapackArray& operator=(const TLapackArray&) = delete;

    const E* Data() const { return FData; }
    E* Data() { return FData; }
    // Element count (X.Length() when the array was made).
    int Count() const { return FCount; }
    // True when the array is a copy, not X's own storage.
    bool Copied() const { return FHolder.Taken(); }
    // Writes the array back into X's current range, which must still hold Count()
    // elements of E's kind; nothing to do when the array is X's own storage.
    void Store(TKorvane& X) const;

private:
    template <LapackElement> friend class TLapackInput;
    struct TAnyObject {};
    // Both kinds of array: the values of X's own storage or a copy of them. Only the
    // public constructor from a mutable X lets them be written.
    TLapackArray(const TKorvane& X, bool Load, TAnyObject);

    lapack_data_detail::TScratch FHolder;
    E* FData = nullptr;
    int FCount = 0;
};

// The values of X's current range as a routine's input: read, never written (X's own
// storage in the double build where the kinds agree, a copy otherwise).
template <LapackElement E>
class TLapackInput {
public:
    explicit TLapackInput(const TKorvane& X) : FArray(X, true, typename TLapackArray<E>::TAnyObject{}) {}
    const E* Data() const { return FArray.Data(); }
    int Count() const { return FArray.Count(); }

private:
    TLapackArray<E> FArray;
};

extern template void LoadLapackValues(const TKorvane& X, double* Dst);
extern template void LoadLapackValues(const TKorvane& X, std::complex<double>* Dst);
extern template class TLapackArray<double>;
extern template class TLapackArray<std::complex<double>>;
