// Conversion between dense matrices and the band layout (see numeric/matrix/rix.h).
#include <cstdint>

#include "numeric/core/controller.h"
#include "numeric/matrix/rix.h"

namespace {

// A complex element counts as non-zero when either part does (the squared magnitude of
// a tiny element could round to 0).
bool NonZero(TSample X) { return X != 0; }
bool NonZero(const TCplx& X) { return X.Re != 0 || X.Im != 0; }

// ku = the largest c - r, kl = the largest r - c over the non-zero elements, both at
// least 0.
template <class T>
void BandWidths(const T* a, int rows, int cols, int& ku, int& kl) {
    ku = 0;
    kl = 0;
    for (int r = 0; r < rows; ++r) {
        const T* row = a + int64_t(r) * cols;
        for (int c = 0; c < cols; ++c)
            if (NonZero(row[c])) {
                if (c - r > ku) ku = c - r;
                if (r - c > kl) kl = r - c;
            }
    }
}

template <class T>
void Pack(const T* a, int rows, int cols, int ku, T* band) {
    for (int r = 0; r < rows; ++r) {
        const T* row = a + int64_t(r) * cols;
        for (int c = 0; c < cols; ++c)
            if (NonZero(row[c])) band[int64_t(ku + r - c) * cols + c] = row[c];
    }
}

}  // namespace

void TRix::DenseToBanded(TRix& Dst, int MaxElemCount) const {
    if (&Dst == this) {
        // Packed from a copy, so that Self can receive its own band form.
        TRix* copy = nullptr;
        CreateIt(copy);
        TFreeItGuard guard(copy);
        copy->Copy(*this);
        copy->DenseToBanded(Dst, MaxElemCount);
        return;
    }
    int ku = 0, kl = 0;
    if (FComplex)
        BandWidths(CValues1D(), FRows, FCols, ku, kl);
    else
        BandWidths(Values1D(), FRows, FCols, ku, kl);
    if ((int64_t(ku) + kl) * FCols > MaxElemCount) RaiseKorvaneError("(SuperDiag+SubDiag)*Cols > MaxElemCount");
    Dst.SetSuperDiag(ku);
    Dst.SetSubDiag(kl);
    Dst.Size(ku + kl + 1, FCols, FComplex);
    Dst.SetZero();
    if (FLength == 0) return;
    if (FComplex)
        Pack(CValues1D(), FRows, FCols, ku, Dst.CValues1D());
    else
        Pack(Values1D(), FRows, FCols, ku, Dst.Values1D());
}

void TRix::BandedToDense(const TRix& Src) {
    if (Src.Complex()) RaiseKorvaneError("A.Complex = True");
    const int ku = Src.SuperDiag();
    const int kl = Src.SubDiag();
    // Band rows beyond SuperDiag + SubDiag are not read; fewer rows than that would be
    // read past the storage.
    if (int64_t(ku) + kl + 1 > Src.Rows()) RaiseKorvaneError("SubDiag+SuperDiag+1 <> Rows");
    if (&Src == this) {
        TRix* copy = nullptr;
        CreateIt(copy);
        TFreeItGuard guard(copy);
        copy->Copy(Src);
        copy->SetSuperDiag(ku);
        copy->SetSubDiag(kl);
        BandedToDense(*copy);
        return;
    }
    const int n = Src.Cols();
    Size(n, n, false);
    SetZero();
    const TSample* band = Src.Values1D();
    TSample* a = Values1D();
    // The last band row in 64 bits: negative widths name none, also where their sum
    // would leave the integer range.
    const int64_t last = int64_t(ku) + kl;
    for (int64_t k = 0; k <= last; ++k) {
        // Band row k holds the diagonal r - c = k - ku.
        const int64_t shift = k - ku;
        for (int c = 0; c < n; ++c) {
            const int64_t r = c + shift;
            if (r >= 0 && r < n) a[r * n + c] = band[k * n + c];
        }
    }
}
