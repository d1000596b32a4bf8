#include "expression/wrappers/matrix.h"

Matrix& Matrix::Create(bool FromObjectCache) {
    CreateFromCache(FromObjectCache);
    return *this;
}

Matrix& Matrix::Create(int aRows, int aCols) {
    CreateFromCache(false);
    Data().Size(aRows, aCols, Data().Complex());
    return *this;
}

Matrix& Matrix::Create(int aRows, int aCols, bool aIsComplex) {
    CreateFromCache(false);
    Data().Size(aRows, aCols, aIsComplex);
    return *this;
}

Matrix& Matrix::Create(TRix* Src) {
    HoldObject(Src);
    return *this;
}

namespace {
template <class A>
A CopyOut(const TRix& M) {
    A result;
    const_cast<TRix&>(M).CopyToArray(result);
    return result;
}
}  // namespace

Matrix::operator TDoubleArray() const { return CopyOut<TDoubleArray>(Data()); }
Matrix::operator TSingleArray() const { return CopyOut<TSingleArray>(Data()); }
Matrix::operator T2DSampleArray() const { return CopyOut<T2DSampleArray>(Data()); }
Matrix::operator T2DCplxArray() const { return CopyOut<T2DCplxArray>(Data()); }

Matrix::operator VectorInt() const {
    VectorInt result;
    Data().CopyTo(result.Object(), rnRound);
    return result;
}

Matrix::Matrix(const T2DSampleArray& Src) { Data().CopyFromArray(Src); }
Matrix::Matrix(const T2DCplxArray& Src) { Data().CopyFromArray(Src); }

TCplx Matrix::Determinantc(TRixType RixType) const {
    TCplx result{0, 0};
    Data().Determinant(result, RixType);
    return result;
}

std::string Matrix::ValuesToText(const std::string& Delimiter, const std::string& ReFormat,
                                 const std::string& ImFormat) const {
    std::string text;
    Data().ValuesToText(text, Delimiter, ReFormat, ImFormat);
    return text;
}
