/*
 * Out-of-line members of Matrix. The Create forms settle which object the wrapper holds and, where
 * asked, its size; the others work on that object through Data(), which binds one if the wrapper
 * is empty.
 */
#include "expression/wrappers/matrix.h"

Matrix& Matrix::Create(bool FromObjectCache) {
    CreateFromCache(FromObjectCache);
    return *this;
}

Matrix& Matrix::Create(int aRows, int aCols) {
    CreateFromCache(false);
    // The flag is read from the object bound just above, so a held complex matrix stays complex.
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
