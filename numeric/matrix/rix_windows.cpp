// Block copies between matrices (with and without transposition), the transpose, and
// filling a matrix from a plain array in row order.
#include <cstdint>

#include "numeric/core/array_samples.h"
#include "numeric/kernels/matrix_kernels.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/matrix/rix.h"

TRix& TRix::Copy(const TRix& Rix, int RixRow, int RixCol, int Row, int Col, int NrRows, int NrCols,
                 bool Transpose) {
    if (FConditionCheck) {
        if (Rix.Complex() != FComplex) RaiseKorvaneError("Rix.Complex <> Complex");
        // A negative start would address values in front of either matrix.
        if (RixRow < 0 || RixCol < 0) RaiseKorvaneError("(RixRow < 0) or (RixCol < 0)");
        if (Row < 0 || Col < 0) RaiseKorvaneError("(Row < 0) or (Col < 0)");
        if (int64_t(RixRow) + NrRows > Rix.Rows()) RaiseKorvaneError("RixRow + NrRows > Rix.Rows");
        if (int64_t(RixCol) + NrCols > Rix.Cols()) RaiseKorvaneError("RixCol + NrCols > Rix.Cols");
        // A transposed block is NrCols x NrRows in Self.
        const int dstRows = Transpose ? NrCols : NrRows;
        const int dstCols = Transpose ? NrRows : NrCols;
        if (int64_t(Row) + dstRows > FRows) RaiseKorvaneError("Row + NrRows > Rows");
        if (int64_t(Col) + dstCols > FCols) RaiseKorvaneError("Col + NrCols > Cols");
        if (&Rix == this) RaiseKorvaneError("Rix = Self");
    }
    if (NrRows <= 0 || NrCols <= 0) return *this;
    if (Transpose) {
        if (FComplex)
            kernels::TransposeMatrix(Rix.PCValues(RixRow, RixCol), Rix.LeadingCols(), PCValues(Row, Col),
                                     LeadingCols(), NrRows, NrCols);
        else
            kernels::TransposeMatrix(Rix.PValues(RixRow, RixCol), Rix.LeadingCols(), PValues(Row, Col),
                                     LeadingCols(), NrRows, NrCols);
        return *this;
    }
    for (int k = 0; k < NrRows; ++k) {
        if (FComplex)
            kernels::Move(Rix.PCValues(RixRow + k, RixCol), PCValues(Row + k, Col), NrCols);
        else
            kernels::Move(Rix.PValues(RixRow + k, RixCol), PValues(Row + k, Col), NrCols);
    }
    return *this;
}

TRix& TRix::Transp(const TRix& Rix) {
    if (&Rix == this) throw EKorvaneInvalidArgument("Rix = Self");
    Size(Rix.Cols(), Rix.Rows(), Rix.Complex());
    FQuadratic = Rix.Quadratic();
    if (FLength == 0) return *this;
    if (FComplex)
        kernels::TransposeMatrix(Rix.PCValues(0, 0), Rix.LeadingCols(), PCValues(0, 0), LeadingCols(), Rix.Rows(),
                                 Rix.Cols());
    else
        kernels::TransposeMatrix(Rix.PValues(0, 0), Rix.LeadingCols(), PValues(0, 0), LeadingCols(), Rix.Rows(),
                                 Rix.Cols());
    return *this;
}

TRix& TRix::SetIt(int ARows, int ACols, bool AComplex, std::span<const double> A) {
    if (FConditionCheck && (ARows < 0 || ACols < 0))
        throw EKorvaneInvalidArgument("(ARows < 0) or (ACols < 0)");
    // With the checks off the values are read as the sizes say; only an array shorter
    // than that is still refused, since it would be read past its end.
    const int64_t count = int64_t(ARows) * ACols * (AComplex ? 2 : 1);
    const int64_t given = static_cast<int64_t>(A.size());
    if (FConditionCheck ? count != given : count > given)
        throw EKorvaneInvalidArgument("Matrix size does not match array length!");
    Size(ARows, ACols, AComplex);
    if (FLength == 0) return *this;
    StoreAsSamples(A.data(), Values(), static_cast<int>(count));
    return *this;
}
