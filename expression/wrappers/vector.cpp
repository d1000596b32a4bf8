/*
 * Binds, fills and lends the wrapped object: the Create overloads return the wrapper itself so
 * that calls can be chained, while the converting constructors copy their source into the object
 * that Data() supplies.
 */
#include "expression/wrappers/vector.h"

#include "numeric/core/errors.h"

Vector& Vector::Create(bool FromObjectCache) {
    CreateFromCache(FromObjectCache);
    return *this;
}

Vector& Vector::Create(int aLength) {
    CreateFromCache(false);
    Data().Size(aLength);
    return *this;
}

Vector& Vector::Create(int aLength, bool IsComplex) {
    CreateFromCache(false);
    Data().Size(aLength, IsComplex);
    return *this;
}

Vector& Vector::Create(TVec* Src) {
    HoldObject(Src);
    return *this;
}


// Both views are available on a const wrapper yet have writable elements, so writes reach every
// wrapper sharing the object.
Vector::operator std::span<TSample>() const { return ValueView(); }

Vector::operator std::span<TCplx>() const { return ComplexView("Vector to TCplxArray: Complex = false!"); }

Vector::Vector(const TVec& Src) { Data().Copy(Src); }
Vector::Vector(const TDoubleArray& Src) { Data().CopyFromArray(Src); }
Vector::Vector(const TSingleArray& Src) { Data().CopyFromArray(Src); }
Vector::Vector(const TCplxArray& Src) { Data().CopyFromArray(Src); }
Vector::Vector(const TVecInt& Src) { Data().Copy(Src); }
