// TRix: the dense matrix, rows and columns laid over the storage of TDenseKorvane row
// after row. Length = Rows * Cols; element (r, c) is element r * LeadingCols + c of the
// current range; a complex matrix has Rows * Cols complex elements.
//
// Sizing: Size(ARows, ACols, AComplex). A pooled matrix keeps its pool block while the
// values fit in it; a matrix outside the pools gets an own block of the needed
// capacity. The values survive only when the capacity does not change.
//
// Windows: SetSubRange(Index, Len) makes the matrix a 1 x Len window on its own
// storage; SetFullRange gives the rows and columns back. A window's capacity cannot be
// changed (the sizing that would need it raises "IsSubRange = True!").
//
// The class is declared in topic sections; each topic's operations live in their own
// rix_<topic>.cpp. Add a new topic as a new section with its own file.
#pragma once

#include <initializer_list>
#include <span>

#include "numeric/korvane.h"

class TRix : public TDenseKorvane {
public:
    // ===== Construction, kind and pools (rix_core.cpp) =====
    static constexpr TKorvaneType PoolKind = mvTRix;
    TRix();
    ~TRix() override;
    std::string ClassName() const override { return "TRix"; }
    // Matrix-cache element count of the owning pool; 0 outside the pools.
    int PoolElementCount() const override;

    // ===== Shape (rix_core.cpp) =====
    // Always real.
    TRix& Size(int ARows, int ACols) { return Size(ARows, ACols, false); }
    // Sets the shape; nothing (no event) when rows, columns and kind are unchanged.
    TRix& Size(int ARows, int ACols, bool AComplex);
    TRix& Size(const TKorvaneBase& Src) { return Size(Src, Src.IsComplex()); }
    // Like a matrix Src; from any other container only when its length equals Length
    // (rows and columns kept, AComplex applied).
    TRix& Size(const TKorvaneBase& Src, bool AComplex) override;
    int Rows() const { return FRows; }
    void SetRows(int Value) { Size(Value, FCols, FComplex); }
    int Cols() const { return FCols; }
    void SetCols(int Value) { Size(FRows, Value, FComplex); }
    int LeadingCols() const { return FCols; }
    void SetLeadingCols(int Value) { SetCols(Value); }
    bool Quadratic() const { return FQuadratic; }
    // Refuses any value but Length: "TRix: Length can not be set. Use Size!".
    void SetLength(int Value) override;
    void SetActualSize(int Value) override;
    // Row * Cols + Col, no checks.
    int IndexOf(int Row, int Col) const { return Row * FCols + Col; }

    // ===== Element addressing (rix_core.cpp) =====
    using TKorvaneSample::CDataIndex;
    using TKorvaneSample::SDataIndex;
    using TKorvane::CValues;
    using TKorvane::Values;
    int SDataIndex(int Row, int Col) const { return FDataOffset + Row * FLeadingCols + Col; }
    int CDataIndex(int Row, int Col) const { return FCDataOffset + Row * FLeadingCols + Col; }
    TSample* PValues(int Row, int Col) const { return SData + SDataIndex(Row, Col); }
    TCplx* PCValues(int Row, int Col) const { return CData + CDataIndex(Row, Col); }
    // Element (Row, Col) of the current range, no checks.
    TSample& Values(int Row, int Col) const { return Values1D()[Row * FLeadingCols + Col]; }
    TCplx& CValues(int Row, int Col) const { return CValues1D()[Row * FLeadingCols + Col]; }
    TSample& operator()(int Row, int Col) const { return Values(Row, Col); }

    // ===== Settings and results of the solvers (rix_core.cpp) =====
    const std::string& RixError() const { return FRixError; }
    int Info() const { return finfo; }
    bool RefineSolution() const { return FRefineSolution; }
    // Also sets BackError and ForwError to 0.
    void SetRefineSolution(bool Value);
    TSample BackError() const { return FBackError; }
    TSample ForwError() const { return FForwError; }
    TConditionNumber ConditionNumber() const { return FConditionNumber; }
    void SetConditionNumber(TConditionNumber Value) { FConditionNumber = Value; }
    TSample ConditionNr() const { return FConditionNr; }
    TTriangleForm TriangleForm() const { return FTriangleForm; }
    void SetTriangleForm(TTriangleForm Value) { FTriangleForm = Value; }
    bool TriangleUnit() const { return FTriangleUnit; }
    void SetTriangleUnit(bool Value) { FTriangleUnit = Value; }
    TBalanceType Balance() const { return FBalance; }
    void SetBalance(TBalanceType Value) { FBalance = Value; }
    bool AutoRixType() const { return FAutoRixType; }
    void SetAutoRixType(bool Value) { FAutoRixType = Value; }
    int SuperDiag() const { return FSuperDiag; }
    void SetSuperDiag(int Value) { FSuperDiag = Value; }
    int SubDiag() const { return FSubDiag; }
    void SetSubDiag(int Value) { FSubDiag = Value; }

    // ===== Windows (rix_core.cpp) =====
    using TKorvaneBase::SetSubRange;
    // A 1 x Len window on the matrix's own storage ("Subrange is blocked!" after
    // DisableSubrange; Len = -1 always means Length - Index).
    void SetSubRange(int Index, int Len) override;
    // Back to full range: rows, columns and the complex flag restored.
    void SetFullRange() override;

    // ===== Copies and assignment (rix_core.cpp) =====
    // "TRix.Assign: Src = Self"; the shared fields, and from a TRix its shape, values
    // and solver settings.
    void Assign(const TPersistent& Src) override;

    // ===== Housekeeping (rix_core.cpp) =====
    // Back to a fresh pooled matrix: ends a window, 0 x 0 real, solver defaults,
    // capacity cut to the pools' matrix element count. Raises nothing.
    void Reset() override;
    void Clear() override { Size(0, 0, false); }
    // Returns Self to its pool, or frees it. A release path: faults are reported.
    void FreeToCache() override;

    // ===== Matrix products (rix_products.cpp) =====
    // Self := Alfa · op1(Rix1) · op2(Rix2) + Beta · Self, then Alfa := 1 and Beta := 0
    // (real products use the real parts). The declared types choose the BLAS product: a
    // symmetric (real) or Hermitian (complex) operand is read from one triangle (the one
    // TriangleForm names; a Hermitian one from the opposite triangle) and the operations
    // are not applied; a triangular operand is read from the triangle TriangleForm names
    // (with TriangleUnit), its own operation applied and the other operand's not. AutoRixType
    // on an operand replaces its declared type by the detected one, unless that would
    // leave a requested operation unapplied. An empty operand gives a 0 x 0 Self.
    TRix& Mul(const TRix& Rix1, const TRix& Rix2);
    TRix& Mul(const TRix& Rix1, const TRix& Rix2, TRixOperation Operation1, TRixOperation Operation2);
    TRix& Mul(const TRix& Rix1, const TRix& Rix2, TRixType Rix1Type, TRixType Rix2Type,
              TRixOperation Operation1 = opNone, TRixOperation Operation2 = opNone);
    // Self(i, j) := Vec1[i] · Vec2[j]; Alfa and Beta are neither used nor reset.
    TRix& TensorProd(const TVec& Vec1, const TVec& Vec2);
    // Self(i, j) += Alfa · Vec1[i] · Vec2[j], or Alfa · conj(Vec1[i]) · Vec2[j] for complex
    // data with ConjVec2; Self keeps its size (it becomes complex for complex vectors).
    TRix& AddTensorProd(const TVec& Vec1, const TVec& Vec2, bool ConjVec2);
    // Self := Rix1 · Rix2 element by element, shaped like Rix1.
    TRix& MulElem(const TRix& Rix1, const TRix& Rix2);
    // Self[i] := Base[i] ^ Exponent[i], shaped like Base; complex when either is, and then
    // a zero exponent gives exactly 1.
    TRix& PowerRix(const TRix& Base, const TRix& Exponent);

    // ===== Type detection (rix_type_detection.cpp) =====
    // mtGeneral for a matrix that is not square (nothing else changes). Otherwise the
    // triangle test sets TriangleForm (tfLower when nothing lies above the diagonal, else
    // tfUpper), then the exact symmetry (and, complex, Hermitian) tests decide; with
    // CheckPosDef a symmetric matrix is factorised to test positive definiteness.
    TRixType DetectRixType(bool CheckPosDef);

    // ===== Inversion and Cholesky factor (rix_inverse.cpp) =====
    // Inverts Self in place by its type (Inv() is Inv(mtGeneral)). Numerical failures do
    // not raise: they leave Info and RixError, and Self holds the partial factors.
    TRix& Inv();
    TRix& Inv(TRixType RixType);
    // A = L·L^T into the stored lower triangle (tfUpper) or A = U^T·U into the stored
    // upper one (tfLower); True when the factorisation succeeded.
    bool Cholesky();

    // ===== Element-wise arithmetic (rix_arith.cpp) =====
    // The element-wise forms of TKorvane stay visible beside the matrix product and inverse.
    using TKorvane::Mul;
    using TKorvane::Inv;
    // Self[i] := Self[i] · Rix[i] (the in-place Mul(Vec) of TKorvane).
    TRix& MulElem(const TRix& Rix);

    // ===== Fourier transforms of rows and planes (rix_fft.cpp) =====
    // 1D: every row (length Cols) transformed, as a batch of Rows transforms; 2D: the
    // two-dimensional transform of Rows x Cols. Spectra of real matrices follow
    // FFTStorageFormat. In CCS a row spectrum takes Cols/2 + 1 complex values, and a
    // 2-D spectrum of m x n values takes (m + 2) x (n/2 + 1) complex values (the
    // columns of row frequency 0 and n/2 stored down the column in CCS). Inverses
    // scale by 1/N (N = Cols for rows, Rows * Cols for planes) unless NoScale.
    // A real Self or Rix gives conjugate-extended row spectra.
    TRix& FFT1D();
    TRix& FFT1D(const TRix& Rix);
    TRix& FFT1DFromReal();
    TRix& FFT1DFromReal(const TRix& Rix);
    // A real Self or Rix is taken with zero imaginary parts.
    TRix& FFT2D();
    TRix& FFT2D(const TRix& Rix);
    // In place in CCS: the signal is the top-left (Rows - 2) x (Cols - 2) block
    // (Cols - 1 columns with FFTOddLength); every other value is zeroed first.
    TRix& FFT2DFromReal();
    TRix& FFT2DFromReal(const TRix& Rix);
    TRix& IFFT1D(bool NoScale);
    TRix& IFFT1D(const TRix& Rix, bool NoScale);
    TRix& IFFT2D(bool NoScale);
    TRix& IFFT2D(const TRix& Rix, bool NoScale);
    TRix& IFFT1DToReal(bool NoScale);
    TRix& IFFT1DToReal(const TRix& Rix, bool NoScale);
    TRix& IFFT2DToReal(bool NoScale);
    TRix& IFFT2DToReal(const TRix& Rix, bool NoScale);

    // ===== Block copies, transposition and filling (rix_windows.cpp) =====
    using TKorvane::Copy;
    // Copies the NrRows x NrCols block of Rix at (RixRow, RixCol) to Self at (Row, Col);
    // with Transpose the block lands transposed (NrCols x NrRows, Self(Row + j, Col + i)
    // := Rix(RixRow + i, RixCol + j)). Self is not resized. With ConditionCheck on, in
    // this order: "Rix.Complex <> Complex", negative indexes ("(RixRow < 0) or (RixCol <
    // 0)", "(Row < 0) or (Col < 0)"), the block against Rix ("RixRow + NrRows >
    // Rix.Rows", "RixCol + NrCols > Rix.Cols") and against Self ("Row + NrRows > Rows",
    // "Col + NrCols > Cols", the same texts with Transpose), "Rix = Self".
    TRix& Copy(const TRix& Rix, int RixRow, int RixCol, int Row, int Col, int NrRows, int NrCols, bool Transpose);
    // Self := the transpose of Rix (Rix = Self always raises "Rix = Self").
    TRix& Transp(const TRix& Rix);
    // Self := ARows x ACols (complex: Re, Im pairs) from A in row order. The array's
    // length is always tested ("Matrix size does not match array length!"), negative
    // dimensions with ConditionCheck on ("(ARows < 0) or (ACols < 0)").
    TRix& SetIt(int ARows, int ACols, bool AComplex, std::span<const double> A);
    TRix& SetIt(int ARows, int ACols, bool AComplex, std::initializer_list<double> A) {
        return SetIt(ARows, ACols, AComplex, std::span<const double>(A.begin(), A.size()));
    }

    // ===== Rows and columns (rix_rowcol.cpp) =====
    // Column Col, rows Row .. Row+Len-1 := Vec[VecIndex .. VecIndex+Len-1]. Len = 0 or an
    // empty Self does nothing, before any test. With ConditionCheck on: "Vec = nil",
    // "Complex <> Vec.Complex", "(VecIndex < 0) or (Row < 0) or (Col < 0)", "(Row+Len) >
    // Rows", "Col > (Cols-1)", "VecIndex+ Len > Vec.Length".
    TRix& SetCol(const TDenseKorvane* Vec, int VecIndex, int Row, int Col, int Len);
    // Column Col := Vec (Vec.Length values from row 0). With ConditionCheck on:
    // "Complex <> Vec.Complex", "Vec.Length <> Vec.Rows", "Col < 0", "Col >= Cols".
    TRix& SetCol(const TDenseKorvane& Vec, int Col);
    // Row Row, columns Col .. Col+Len-1 := Vec[VecIndex ..]. Len = 0 or an empty Self
    // does nothing. With ConditionCheck on: "Vec = nil", "Complex <> Vec.Complex",
    // "(VecIndex < 0) or (Row < 0) or (Col < 0)", "Row > Rows-1", "(Col + Len) > Cols",
    // "VecIndex + Len > Vec.Length".
    TRix& SetRow(const TDenseKorvane* Vec, int VecIndex, int Row, int Col, int Len);
    // Row Row := Vec (Vec.Length values from column 0). With ConditionCheck on:
    // "Complex <> Vec.Complex", "Row < 0", "Row > Rows-1", "Vec.Length <> Cols".
    TRix& SetRow(const TDenseKorvane& Vec, int Row);
    // Dst := the sum of every column (Cols values; zeros for a matrix without rows).
    void SumCols(TVec& Dst) const;
    // Result := the mean of every column (NaN for a matrix without rows).
    void MeanCols(TVec& Result) const;
    // Sorts every row in place, in the order of TVec::SortAscend / SortDescend.
    TRix& SortAscend();
    TRix& SortDescend();
    // Self := Vec.Length x ACols, complex like Vec; column j := Vec^(ACols - 1 - j).
    TRix& VanderMonde(int ACols, const TVec& Vec);

protected:
    // ===== Pool hooks and kind change (rix_core.cpp) =====
    TSample* PoolRealBlock() const override;
    TCplx* PoolComplexBlock() const override;
    int32_t* PoolIntegerBlock() const override;
    // Becoming complex halves Cols, becoming real doubles it; the storage is kept.
    void ComplexChanged() override;

    // ---- fields ----
    std::string FRixError;
    bool FQuadratic = false;
    int finfo = 0;
    int FRows = 0;
    int FCols = 0;
    bool FRefineSolution = false;
    TSample FBackError = 0;
    TSample FForwError = 0;
    TConditionNumber FConditionNumber = cnNone;
    TSample FConditionNr = 0;
    TTriangleForm FTriangleForm = tfUpper;
    bool FTriangleUnit = false;
    TBalanceType FBalance = btFull;
    bool FAutoRixType = false;
    int FSuperDiag = 0;
    int FSubDiag = 0;
    int SRows = 0;
    int SCols = 0;
    int FLeadingCols = 0;
};
