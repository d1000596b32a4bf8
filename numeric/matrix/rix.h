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

#include "numeric/core/korvane.h"
#include "platform/geometry.h"

class TVec;

// Transforms the eigenvalues D in place; Params are the function's parameters.
using TRixFunction = void (*)(TVec& D, std::span<const TCplx> Params);

class TEigBalancing;

class TStringList;

class TRix : public TDenseKorvane {
    // Published besides the base's: AutoRixType, Balance, Cols, ConditionNumber,
    // RefineSolution, Rows, LeadingCols, SuperDiag, SubDiag, TriangleForm, TriangleUnit (no
    // defaults: always written).
    WAVEMIRE_PUBLISHED(TRix)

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
    // A stream's Length is not applied: a matrix takes its shape from the Rows and Cols
    // and the values block that the stream holds after it (through the Length setter,
    // every stored matrix whose shape differs from the receiving one's would be refused).
    void LoadStreamedLength(int Value) override { (void)Value; }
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
    const TSample* PValues(int Row, int Col) const { return FSData + SDataIndex(Row, Col); }
    TSample* PValues(int Row, int Col) { return FSData + SDataIndex(Row, Col); }
    const TCplx* PCValues(int Row, int Col) const { return FCData + CDataIndex(Row, Col); }
    TCplx* PCValues(int Row, int Col) { return FCData + CDataIndex(Row, Col); }
    // Element (Row, Col) of the current range, no checks.
    const TSample& Values(int Row, int Col) const { return Values1D()[Row * FLeadingCols + Col]; }
    TSample& Values(int Row, int Col) { return Values1D()[Row * FLeadingCols + Col]; }
    const TCplx& CValues(int Row, int Col) const { return CValues1D()[Row * FLeadingCols + Col]; }
    TCplx& CValues(int Row, int Col) { return CValues1D()[Row * FLeadingCols + Col]; }
    const TSample& operator()(int Row, int Col) const { return Values(Row, Col); }
    TSample& operator()(int Row, int Col) { return Values(Row, Col); }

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
    // (with TriangleUnit), its own operation applied and the other operand's not, and the
    // product overwrites Self (Beta is not used). AutoRixType on an operand runs its
    // DetectRixType(False), which sets its TriangleForm, and the detected type replaces
    // the declared one unless that would leave a requested operation unapplied. An empty
    // operand gives a 0 x 0 Self.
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

    // ===== LU factorisation and linear solving (rix_lu.cpp) =====
    // Triangular factors of a square Self by type into Dst (row layout): mtGeneral gives
    // the unit lower L below the diagonal and U on and above it (P: LAPACK's pivots,
    // counted from 1); the positive definite types the Cholesky factor in the triangle
    // TriangleForm names (the other triangle keeps Self's values); mtSymmetric the
    // Bunch-Kaufman factors and pivots; mtTriangle a copy of Self (P zeros). P may be null.
    // A failed factorisation leaves Info and RixError.
    TRix& LU(TRix& Dst, TVecInt* P, TRixType RixType);
    // Factor step: Rix receives the factors in LAPACK's column layout (for mtBandGeneral
    // the band array of Cols rows and 2·SubDiag + SuperDiag + 1 columns), OrigRix a copy of
    // the unfactorised Rix when RefineSolution, pipiv the pivots. Band types read Self in
    // band storage: Cols is the order, Rows = SuperDiag + SubDiag + 1 stored diagonals.
    // Numerical failures only set Info and RixError.
    TRix& LUSolve(TRixType RixType, TRix& Rix, TRix& OrigRix, TVecInt& pipiv);
    // Solve step: op(Self)·X = B from the products of the factor step (X may be B). With
    // RefineSolution the solution is refined (ForwError, BackError of the first
    // right-hand side); with ConditionNumber the reciprocal condition estimate goes to
    // ConditionNr. A numerical failure raises "LUSolve: " + RixError.
    TRix& LUSolve(const TVec& B, TVec& X, TRixType RixType, TRixOperation Operation, const TRix& Rix,
                  const TRix& OrigRix, const TVecInt& pipiv);
    TRix& LUSolve(const TRix& B, TRix& X, TRixType RixType, TRixOperation Operation, const TRix& Rix,
                  const TRix& OrigRix, const TVecInt& pipiv);
    // Both steps with pooled factors; a failed factorisation leaves X untouched and only
    // sets Info and RixError.
    TRix& LUSolve(const TVec& B, TVec& X, TRixType RixType, TRixOperation Operation);
    TRix& LUSolve(const TRix& B, TRix& X, TRixType RixType, TRixOperation Operation);

    // ===== QR and LQ decompositions and least squares (rix_qr.cpp) =====
    // m x n Self. m >= n: Self·P = Q·R (QR; with P column pivoting, else none); m < n:
    // Self = L·Q (LQ). Minimized gives the economy-size factors (Q m x n and R n x n, or
    // L m x m and Q m x n), otherwise the full ones (Q m x m and R m x n, or L m x n and
    // Q n x n). The factor not used by the case is emptied. Any of L, Q, R, P may be null;
    // P's entries on entry steer the pivoting (a nonzero entry moves that column to the
    // front; zeros leave the choice free) and on return hold 0-based column indices:
    // column j of Q·R is column P[j] of Self.
    TRix& LQR(TRix* L, TRix* Q, TRix* R, bool Minimized);
    TRix& LQR(TRix* L, TRix* Q, TRix* R, TVecInt* P, bool Minimized);
    // Economy-size QR (m >= n: Q, R) or LQ (m < n: L, Q) without pivoting; the factor
    // the case does not produce is left as it is.
    TRix& LMinQR(TRix* L, TRix* Q, TRix* R);
    // Least squares (m >= n) or minimum norm (m < n) solution of op(Self)·X = B. X keeps
    // n solution rows for opNone, m otherwise; R (may be null) receives the triangular
    // factor of the factorised copy. A rank-deficient system leaves Info > 0.
    TRix& LQRSolve(const TVec& B, TVec& X, TRix* R, TRixOperation Op);
    TRix& LQRSolve(const TRix& B, TRix& X, TRix* R, TRixOperation Op);
    // The rank-revealing form: columns whose condition estimate exceeds 1/rcond count as
    // dependent. Returns the effective rank; R receives the upper triangle of the complete
    // orthogonal factorisation.
    int LQRSolve(const TVec& B, TVec& X, double rcond, TRix* R, TRixOperation Op);
    int LQRSolve(const TRix& B, TRix& X, double rcond, TRix* R, TRixOperation Op);

    // ===== Reordering and transposition (rix_reorder.cpp) =====
    // Self := SrcRix with its rows in reverse order / with every row reversed;
    // "Self = SrcRix" when SrcRix is Self. Without arguments: the same in place.
    TRix& FlipVer(const TRix& SrcRix);
    TRix& FlipVer();
    TRix& FlipHor(const TRix& SrcRix);
    TRix& FlipHor();
    // Self := the square Rix turned 90 degrees clockwise: Self(r, c) = Rix(n - 1 - c, r).
    // "Rix = Self"; a Rix that is not square is refused with "Rix.Rows <> Rix.Cols".
    TRix& Rotate90(const TRix& Rix);
    // In place. A row or column vector only changes its shape (the storage stays as it
    // is); a square matrix is transposed where it stands; other shapes go through a
    // pooled copy.
    TRix& Transp();
    // Conjugate transposition in place (a real matrix is transposed).
    TRix& Adjung();
    // Self := X conjugate-transposed; "X = Self". Self takes X's Quadratic flag.
    TRix& Adjung(const TRix& X);
    // Reorders the rows so that column Col ascends / descends. Complex columns are
    // ordered by |Re| + |Im|, equal keys by phase (from -pi upward; the descending order
    // is the reverse). NaN keys go after all numbers (ascending) or before them
    // (descending). Rows with equal keys keep their order. A Col outside 0 .. Cols - 1
    // raises EKorvaneRangeError "TRix.SortAscend: Col out of range" (SortDescend alike).
    TRix& SortAscend(int Col);
    TRix& SortDescend(int Col);

    // ===== Band storage (rix_band.cpp) =====
    // The band layout. A band matrix of order n with ku = SuperDiag diagonals above and
    // kl = SubDiag diagonals below the main diagonal is stored as a (ku + kl + 1) x n
    // matrix: the dense element (r, c) lies at band element (ku + r - c, c). Row 0 holds
    // the outermost super-diagonal, row ku the main diagonal and row ku + kl the outermost
    // sub-diagonal; positions that belong to no element (the top-left corner of the
    // super-diagonal rows, the bottom-right corner of the sub-diagonal rows) hold 0.
    //
    // This is the array ab of scipy.linalg.solve_banded((kl, ku), ab, b), where
    // ab[ku + i - j, j] == a[i, j]. The positive definite band types (mtBandSymmPosDef,
    // mtBandHermPosDef) keep the same layout and read one triangle of it:
    // - the upper form (TriangleForm = tfUpper, kd = SuperDiag) reads band rows 0 .. ku,
    //   the main diagonal last: scipy's solveh_banded(ab[0 : ku + 1], b, lower=False);
    // - the lower form (tfLower, kd = SubDiag) reads band rows ku .. ku + kl, the main
    //   diagonal first: solveh_banded(ab[ku : ku + kl + 1], b, lower=True).
    // So a matrix packed with one triangle only (kl = 0, or ku = 0) is already in the
    // form that solveh_banded expects.
    //
    // For LAPACK: the transpose of the band matrix is LAPACK's column-major band array
    // with leading dimension Rows; band row k is LAPACK's band row k + 1 (1-based).
    // Unlike the dense types, a band matrix keeps the meaning of its triangles under this
    // view: tfUpper is uplo 'U' and tfLower is uplo 'L'. DPBTRF/DPBTRS/DPBCON/DPBRFS
    // with uplo 'U' read the array from its start; with uplo 'L' they must be given the
    // array from band row ku on (element offset SuperDiag in every column, ldab = Rows),
    // because LAPACK's lower form starts with the main diagonal. DGBTRF/DGBTRS take the
    // band rows below kl extra rows of fill-in space (ldab = 2·kl + ku + 1).
    //
    // Packs Self into Dst: ku and kl are the largest c - r and r - c over the non-zero
    // elements (at least 0); Dst.SuperDiag := ku, Dst.SubDiag := kl, Dst is sized
    // (ku + kl + 1) x Self.Cols with Self's complexity. A rectangular Self is packed with
    // its own column count. Raises "(SuperDiag+SubDiag)*Cols > MaxElemCount" (the main
    // diagonal's row is not counted) before anything changes. Dst may be Self.
    void DenseToBanded(TRix& Dst, int MaxElemCount) const;
    // Self := the real n x n matrix of the band matrix Src (n = Src.Cols), read with
    // Src's SuperDiag and SubDiag (band rows 0 .. SuperDiag + SubDiag). Raises "A.Complex =
    // True" for complex Src and "SubDiag+SuperDiag+1 <> Rows" when Src holds fewer rows
    // than that. Src may be Self.
    void BandedToDense(const TRix& Src);

    // ===== Special matrices (rix_special.cpp) =====
    // Every form but Diag sizes Self itself.
    // ARows x ACols zeros with 1 (1 + 0i) on the first min(ARows, ACols) diagonal places.
    TRix& Eye(int ARows, int ACols, bool AComplex);
    // Writes Vec into diagonal k of the existing Self (k > 0 above, k < 0 below the main
    // diagonal); nothing else changes. In this order (EKorvaneException): "Vec.Length = 0"
    // (with ConditionCheck on; off, an empty Vec does nothing), "(((n + k) > fCols) or (n >
    // fRows))" (k >= 0) and "(((n - k) > fRows) or (n > fCols))" (k < 0), both always,
    // "Vec.Complex <> Complex" (with ConditionCheck on; off, a real Self takes the real
    // parts, a complex Self zero imaginary parts).
    TRix& Diag(const TVec& Vec, int k);
    // The real (n + 1) x (n + 1) Kac matrix: Self(i + 1, i) = i + 1, Self(i, i + 1) = n - i.
    // The diagonals are a pooled ramp 1 .. n written by Diag (-1) and, reversed, Diag (+1):
    // with ConditionCheck, Kac(0) raises Diag's "Vec.Length = 0"; a negative n raises the
    // vector's "TVec.Length can not be smaller than zero!" (n = -1) or the sizing's error.
    TRix& Kac(int n);
    // Self(i, j) := Vec1[i] · Vec2[j]; complex when either vector is.
    TRix& Kron(const TVec& Vec1, const TVec& Vec2);
    // (FirstCol.Length + 1) x FirstRow.Length: Self(r, c) := FirstRow[c - r] on and above
    // the diagonal, FirstCol[r - c - 1] below it (FirstCol holds the first column under
    // element (0, 0)). "FirstRow.Complex <> FirstCol.Complex" (EKorvaneException).
    TRix& Toeplitz(const TVec& FirstRow, const TVec& FirstCol);
    // n x n, Self(r, c) := FirstRow[|r - c|] (complex values are not conjugated).
    TRix& Toeplitz(const TVec& FirstRow);
    // n x n, Self(r, c) := FirstColumn[r + c] for r + c < n, 0 below the anti-diagonal.
    TRix& Hankel(const TVec& FirstColumn);
    // Order x Order, Self(i, j) := the binomial coefficient (i + j over i), real.
    TRix& Pascl(int Order);

    // ===== Element ranges, permutations and adopted storage (rix_elements.cpp) =====
    using TKorvane::SetVal;
    using TKorvane::SetZero;
    // The rectangle Row..ToRow x Col..ToCol (inclusive) := 0 or Value; a complex Value
    // first makes a real Self complex (zero imaginary parts). The rectangle must lie inside
    // Self (EKorvaneRangeError, in this order: "(Row < 0) or (Col < 0)", "Row > ToRow",
    // "Col > ToCol", "ToRows >= Rows", "ToCols >= Cols"); with ConditionCheck off an
    // empty rectangle (ToRow < Row or ToCol < Col) is not checked and changes nothing.
    TRix& SetZero(int Row, int Col, int ToRow, int ToCol);
    TRix& SetVal(TSample Value, int Row, int Col, int ToRow, int ToCol);
    TRix& SetVal(const TCplx& Value, int Row, int Col, int ToRow, int ToCol);
    // Swap two rows / columns. Indexes are checked always (EKorvaneRangeError): "i < 0",
    // "j < 0", then "i >= FRows" / "j >= FRows" ("i >= fCols" / "j >= fCols"). An empty
    // matrix or i = j changes nothing.
    TRix& RowExchange(int i, int j);
    TRix& ColExchange(int i, int j);
    // Self sized like Src, then Self[PermuteIdx[k], :] := Src[k, :] (RowPermute) or
    // Self[:, PermuteIdx[k]] := Src[:, k] (ColPermute). EKorvaneRangeError:
    // "PermuteIdx.Length <> Src.Rows" / "PermuteIdx.Length <> Src.Cols" before any copy,
    // "rowIdx >= Src.Rows", "rowIdx < 0" / "colIdx >= Src.Cols", "colIdx < 0" per entry
    // (entries before a bad one stay written). Src may be Self.
    TRix& RowPermute(const TRix& Src, const TVecInt& PermuteIdx);
    TRix& ColPermute(const TRix& Src, const TVecInt& PermuteIdx);
    // In place rotation by 90 degrees clockwise: Self becomes Cols x Rows with
    // B(r, c) = A(Rows - 1 - c, r).
    TRix& Rotate90();
    // Self becomes an ARows x ACols view (complex when IsComplex) of the caller's array
    // AArray, which must hold ARows · ACols elements (a complex element takes two samples);
    // Self's own storage is released first. The array stays the caller's: Self neither
    // resizes nor frees it (IsSubRange is True). Refused before anything changes
    // (EKorvaneInvalidArgument): "TRix.Adopt: (ARows < 0) or (ACols < 0)", "TRix.Adopt:
    // AArray = nil" (a null array with elements); EOutOfMemory "Korvane: Out of memory!"
    // for more samples than a length can count.
    void Adopt(void* AArray, int ARows, int ACols, bool IsComplex);
    // Forgets the storage without freeing it: Self is left empty and real.
    void Disown();
    // Hands out the adopted array with its shape and complexity, then as Disown(). A
    // matrix that holds no adopted array keeps its storage and raises EKorvaneException
    // "TRix.Disown: no adopted storage".
    void Disown(void*& AArray, int& ARows, int& ACols, bool& IsComplex);

    // ===== Statistics (rix_stats.cpp) =====
    // Self := Src with every column turned into its z-scores (x - column mean) · (1 /
    // column standard deviation); complex Src: "TRix.ZScore: Src.Complex = true".
    TRix& ZScore(const TRix& Src);
    // Result := the sample standard deviation of every column (Cols values) or of every
    // row (Rows values), NaN where fewer than two values; complex data are refused
    // ("TRix.StdDevCols: Complex = true", "TRix.StdRows: Complex = true").
    void StdDevCols(TVec& Result) const;
    void StdDevRows(TVec& Result) const;

    // ===== Norms, trace, triangles and comparison (rix_norms.cpp) =====
    // The largest column / row sum of magnitudes; NaN for an empty matrix, and NaN when
    // a sum is NaN.
    double Norm1() const;
    double NormInf() const;
    // The square root of the sum of squared magnitudes; NaN for an empty matrix.
    double NormFro() const;
    // The sum of the elements (i, i), i < min(Rows, Cols); 0 for an empty matrix.
    TCplx Trace() const;
    // Self (sized like Rix) := the lower (upper) triangle of Rix, the diagonal with it when
    // Diagonal. ZeroUpper (ZeroLower) zeroes the rest of Self: the elements above (below)
    // the diagonal, and the diagonal when it was not copied; otherwise they keep what
    // Self held after sizing. With ConditionCheck: EKorvaneInvalidArgument
    // "TRix.LowerTriangle: Rix = Self" ("TRix.UpperTriangle: ...").
    TRix& LowerTriangle(const TRix& Rix, bool ZeroUpper, bool Diagonal);
    TRix& UpperTriangle(const TRix& Rix, bool ZeroLower, bool Diagonal);
    // The same without sizing Self: only the block that Self and Rix share is copied
    // (the zeroing covers all of Self). Rix must have Self's complexity:
    // "TRix.LowerTriangle: Rix.Complex <> Complex" ("TRix.UpperTriangle: ...").
    TRix& CopyLowerTriangle(const TRix& Rix, bool ZeroUpper, bool Diagonal);
    TRix& CopyUpperTriangle(const TRix& Rix, bool ZeroLower, bool Diagonal);
    // False when Rows, Cols or Complex differ; otherwise every pair of values (real and
    // imaginary parts apart) must agree: NaN with NaN, an infinity with an infinity of
    // either sign; cmpAbsolute: |x - y| <= Tolerance (exactly equal for Tolerance <= 0);
    // cmpRelative: |x - y| <= Tolerance · max(|x|, |y|), each magnitude below Self's
    // ZeroTolerance taken as 0 and the maximum as 1 when both are. With ConditionCheck,
    // Rix = Self raises "Invalid params: X is equal to Self".
    bool Equal(const TRix& Rix, double Tolerance) const { return Equal(Rix, Tolerance, cmpAbsolute); }
    bool Equal(const TRix& Rix, double Tolerance, TCompare Compare) const;

    // ===== Assembly, blocks and sizes (rix_assembly.cpp) =====
    // A list of matrices is a span (or a braced list) of pointers; the matrices may
    // include Self, which is then read as it was before the call.
    using TRixList = std::span<const TRix* const>;
    using TRixTargets = std::span<TRix* const>;
    // Self := the matrices one below the other (all of Src[0]'s complexity and column
    // count: "Src[0].Complex <> Src[i].Complex", "Src[0].Cols <> Src[i].Cols") / side by
    // side ("Src[0].Complex <> Src[i].Complex", "Src[0].Rows <> Src[i].Rows"). An empty
    // list gives an empty real Self.
    TRix& ConcatVert(TRixList Src);
    TRix& ConcatVert(std::initializer_list<const TRix*> Src) { return ConcatVert(TRixList(Src.begin(), Src.size())); }
    TRix& ConcatHorz(TRixList Src);
    TRix& ConcatHorz(std::initializer_list<const TRix*> Src) { return ConcatHorz(TRixList(Src.begin(), Src.size())); }
    // The same into the existing Self from (DestRow, DestCol), without resizing:
    // "Complex <> Src[i].Complex", "DestCol + Src[i].Cols > Cols" and "Too many rows!"
    // (ConcatHorz: "DestRow + Src[i].Rows > Rows", "Too many columns!"); a negative
    // position raises "(DestRow < 0) or (DestCol < 0)". Nothing is written before the
    // checks pass.
    TRix& ConcatVert(int DestRow, int DestCol, TRixList Src);
    TRix& ConcatVert(int DestRow, int DestCol, std::initializer_list<const TRix*> Src) {
        return ConcatVert(DestRow, DestCol, TRixList(Src.begin(), Src.size()));
    }
    TRix& ConcatHorz(int DestRow, int DestCol, TRixList Src);
    TRix& ConcatHorz(int DestRow, int DestCol, std::initializer_list<const TRix*> Src) {
        return ConcatHorz(DestRow, DestCol, TRixList(Src.begin(), Src.size()));
    }
    // Self := the block matrix of ARows x ACols blocks given row by row. Every block
    // must have the row count of the blocks in its block row and the column count of the
    // blocks in its block column, and all of Src[0]'s complexity; the refusals raise
    // EKorvaneInvalidArgument with "TRix.Concat: ..." texts, whatever ConditionCheck.
    // Concat(0, 0, {}) clears Self.
    TRix& Concat(int ARows, int ACols, TRixList Src);
    TRix& Concat(int ARows, int ACols, std::initializer_list<const TRix*> Src) {
        return Concat(ARows, ACols, TRixList(Src.begin(), Src.size()));
    }
    // Copies consecutive blocks of Self into the ARows x ACols matrices of Dst, given row
    // by row; each keeps its size and takes Self's complexity. A block row starts below
    // the previous one by the height of that row's last block; every block row starts
    // again at column 0. "(ARows*ACols) <> (High(Dst)+1)"; a block that does not fit
    // raises "Size mismatch: a.Rows+RowOffset > fRows" or "Size mismatch:
    // a.Cols+ColOffset > fCols" (the blocks before it are already filled).
    void Split(int ARows, int ACols, TRixTargets Dst) const;
    void Split(int ARows, int ACols, std::initializer_list<TRix*> Dst) const {
        Split(ARows, ACols, TRixTargets(Dst.begin(), Dst.size()));
    }
    // Resizing keeps the top-left overlap; every other element becomes 0.
    // With ConditionCheck: EKorvaneRangeError "Rix.Resize: Row <= 0" / "Rix.Resize: Col <= 0"
    // (0 x 0 is allowed).
    TRix& Resize(int NewRows, int NewCols);
    // Self := Src resized. With ConditionCheck: EKorvaneInvalidArgument "TRix.Resize: Src =
    // Self", EKorvaneRangeError "TRix.Resize: NewRows <= 0" / "TRix.Resize: NewCols <= 0".
    TRix& Resize(const TRix& Src, int NewRows, int NewCols);
    // Self (NewCols x NewRows) := the transpose of Src resized to NewRows x NewCols;
    // messages as Resize with "TRix.ResizeAndTranspose: ".
    TRix& ResizeAndTranspose(const TRix& Src, int NewRows, int NewCols);
    // Len elements of Vec from VecIndex into Self's storage from (Row, Col), row after
    // row. Refused, whatever ConditionCheck: "Vec.Complex <> Complex", a range outside
    // Vec (the X range error), a start outside Self (the Self range error) and "(StartPos
    // +VecIndex + Len) > Rix.Cols*Rix.Rows"; with ConditionCheck also "Vec.Length = 0".
    TRix& CopyVec(const TVec& Vec, int VecIndex, int Len, int Row, int Col);
    // Self := Vec folded into NrRows rows (empty Vec: 0 x 0). "NrRows <= 0" always;
    // with ConditionCheck "Vec.Length mod NrRows <> 0" (unchecked, the elements past the
    // last whole row are left out).
    TRix& CopyVec(const TVec& Vec, int NrRows);
    // Two-dimensional arrays: Rows rows of Cols elements (a complex matrix gives 2·Cols
    // samples per row of a T2DSampleArray, real and imaginary parts in turn).
    using TKorvane::CopyFromArray;
    using TKorvane::CopyToArray;
    using TKorvane::SizeToArray;
    void SizeToArray(T2DSampleArray& Dst) const;
    void SizeToArray(T2DCplxArray& Dst) const;
    // A real matrix cannot fill a T2DCplxArray: Dst is sized, then "ValidateCplxArrayIndexes:
    // Self must be Complex" (unless it has no rows).
    void CopyToArray(T2DSampleArray& Dst) const;
    void CopyToArray(T2DCplxArray& Dst) const;
    // Length(Src) x Length(Src[0]), real / complex.
    void SizeFromArray(const T2DSampleArray& Src);
    void SizeFromArray(const T2DCplxArray& Src);
    // Sized from the array, then filled; rows of differing length are refused before
    // Self changes: "Length(Src[0]) <> Length(Src[i])".
    void CopyFromArray(const T2DSampleArray& Src);
    void CopyFromArray(const T2DCplxArray& Src);
    // A matrix from the calling thread's pool; give it back with FreeToCache.
    static TRix* CreateFromCache();
    // EKorvaneRangeError unless Row .. ToRow x Col .. ToCol lies inside the matrix:
    // "(Row < 0) or (Col < 0)", "Row > ToRow", "Col > ToCol", "ToRows >= Rows",
    // "ToCols >= Cols", tested in this order.
    void CheckRegion(int Row, int Col, int ToRow, int ToCol) const;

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

    // ===== Element-wise forms and row reductions (rix_row_reductions.cpp) =====
    using TKorvane::CumSum;
    // Self[i] := 1 / Self[i]; with Threshold, elements smaller in magnitude than Threshold
    // count as Threshold (sign or phase kept); from SrcRix Self is sized like SrcRix.
    TRix& InvElem();
    TRix& InvElem(TSample Threshold);
    TRix& InvElem(const TRix& SrcRix, TSample Threshold);
    // Element-wise square and principal square root, in place or from Rix (sized like
    // Rix; Rix = Self raises "Sqr: X = Self" / "Sqrt: X = Self" with ConditionCheck on).
    TRix& SqrElem();
    TRix& SqrElem(const TRix& Rix);
    TRix& SqrtElem();
    TRix& SqrtElem(const TRix& Rix);
    // Dst (Rows values, complex like Self) := the sum of every row; zeros for a matrix
    // without columns, empty for one without rows.
    void SumRows(TVec& Dst) const;
    // Result := the mean of every row (NaN for a matrix without columns).
    void MeanRows(TVec& Result) const;
    // Element (r, c) := the sum of the elements (0, c) .. (r, c), in place or from Rix
    // (Self sized like Rix; Rix = Self raises EKorvaneInvalidArgument "Rix = Self").
    TRix& CumSum();
    TRix& CumSum(const TRix& Rix);

    // ===== Two-dimensional filter (rix_filter2d.cpp) =====
    // Filters the SrcRect region of the real Src with the real Kernel into the DstRect
    // region of Self (Right and Bottom exclusive); the rest of Self keeps its values.
    // Orientation: the kernel is applied flipped, as a convolution, and KernelAnchor names
    // the element of the flipped kernel over the output position. With kh x kw the
    // kernel's size and (ax, ay) the anchor, for 0 <= y < SrcRect.Height and
    // 0 <= x < SrcRect.Width:
    //   Self(DstRect.Top + y, DstRect.Left + x) = sum over i < kh, j < kw of
    //     Kernel(kh-1-i, kw-1-j) * Src(SrcRect.Top + y + i - ay, SrcRect.Left + x + j - ax)
    // (with anchor (0, 0) and SrcRect at (0, 0) this is the "valid" part of the full 2-D
    // convolution; a symmetric kernel reads the same either way). Buffer (may be null:
    // a pooled one is used) is the filter's byte work area and only grows.
    // With Src's ConditionCheck on, EKorvaneInvalidArgument "TRix.Filter2D: ..." for a
    // complex Src, Kernel or Self, rectangles of different or non-positive sizes, a region
    // wider or taller than Src minus the kernel, a SrcRect corner outside Src, an empty
    // Kernel, an anchor outside the Kernel, a DstRect larger than Self; and then for
    // every rectangle that would read outside Src (the region with the kernel's reach
    // around it) or write outside Self. Src = Self and Kernel = Self are refused always.
    // A negative status of the filter raises "TRix.Filter2D: ippiFilterd_C1R: " + its text.
    TRix& Filter2D(const TRix& Src, const TRix& Kernel, const TRect& SrcRect, const TRect& DstRect,
                   const TPoint& KernelAnchor, TVecInt* Buffer = nullptr);
    // Self := the SrcRect.Height x SrcRect.Width result (real), DstRect at (0, 0).
    TRix& Filter2D(const TRix& Src, const TRix& Kernel, const TRect& SrcRect, const TPoint& KernelAnchor,
                   TVecInt* Buffer = nullptr);
    // The interior: anchor (X, Y) = (Kernel.Cols div 2, Kernel.Rows div 2) and a border of
    // X + 1 columns and Y + 1 rows left out on every side of Src.
    TRix& Filter2D(const TRix& Src, const TRix& Kernel, TVecInt* Buffer = nullptr);

    // ===== Display resampling (rix_pixel.cpp) =====
    // Dst (used at its own size, made real) := the zoom rectangle of Self, inclusive on
    // all four sides (a rectangle given with Right < Left or Bottom < Top covers the
    // same elements), resampled to Dst's grid. Source row i of the rectangle goes to
    // destination row trunc(i * Dst.Rows / H), source column j to trunc(j * Dst.Cols / W)
    // (ramps of samples scaled by the factor, so in the build's precision). Pixels that
    // several elements fall into combine them by Mode: pdsPattern 1 where one is non-zero
    // (where the run's sum is non-zero with more than 100 columns per pixel), else 0; the
    // average modes their mean; the peak modes their maximum (a NaN is never taken; with
    // more than 100 columns per pixel a run holding one has a NaN maximum and adds
    // nothing). Enlarged rows and columns repeat their pixels. The
    // magnitude modes work on |Self|; the others on the real parts of a complex Self.
    // An empty Dst does nothing. EKorvaneException "ZoomRect.Left out of range!",
    // "ZoomRect.Right out of range!", "ZoomRect.Top out of range!", "ZoomRect.Bottom out
    // of range!" for a side outside the matrix. Dst may be Self.
    void PixelResample(TRix& Dst, const TRect& ZoomRect, TPixelDownSample Mode) const;
    // Factor = Pixels / max(Rows, Cols); Dst := ceil(Rows * Factor) x ceil(Cols * Factor)
    // zeros (real), element (r, c) combined into pixel (trunc(r * Factor), trunc(c *
    // Factor)): pdsPattern adds Factor^2 per non-zero element, the average modes add the
    // value (a sum, not a mean), the peak modes keep the largest value (pixels start at
    // 0). EKorvaneInvalidArgument "TRix.PixelDownSample: Pixels = 0" and
    // "TRix.PixelDownSample: Length = 0" (a 0 x 0 Self). Dst may be Self.
    void PixelDownSample(TRix& Dst, int Pixels, TPixelDownSample Mode) const;

    // ===== Setting elements from value lists (korvane_set_values.cpp) =====
    // The TKorvane forms with an element Index (storage order) stay visible beside the
    // sizing SetIt of the matrix.
    using TKorvane::SetIt;

    // ===== Eigenvalues, eigenvectors and Schur forms (rix_eigen.cpp) =====
    // Eigenvalues of a square Self by type: real and ascending for mtSymmetric and
    // mtHermitian, real and descending for the positive definite types, complex (WR + i·WI
    // in LAPACK's order) for mtTriangle and mtGeneral. With AutoRixType the detected type
    // is used. An empty Self sizes D to Rows zeros. A general matrix whose iteration does
    // not converge leaves Info > 0 and RixError "Failed to find eigenvalues!".
    TRix& Eig(TVec& D, TRixType RixType);
    // The main form. Symmetric types: D real, the eigenvectors in the columns of VL (and
    // of VR when given). General types with vfEig (DGEEV on Self): left eigenvectors in VL,
    // right ones in VR (either may be null, not both), stored by rows in the real-pair
    // encoding (row j = vector j; a complex pair j, j+1 keeps the real part in row j and
    // the imaginary part in row j+1), or with Expand as complex n x n matrices whose
    // column j is eigenvector j (an eigenvalue whose imaginary part is below 2^-52 in
    // magnitude counts as real: its row becomes column j; where the largest eigenvalue is
    // below 1 in magnitude, the limit is 2^-52 times it). D is sized (complex) before
    // VL = VR = null raises "VL or VR must be <> nil!". General types with vfSchur: LAPACK works on the transpose,
    // so read by rows VL holds T^T and VR (when given) Z^T, where Self^T = Z·T·Z^T with Z
    // orthogonal and T the real Schur form; hence Self = VR^T·VL·VR. The Schur form is
    // balanced by permutation only (a Balance with scaling drops the scaling), which
    // keeps Z orthogonal.
    TRix& Eig(TRix* VL, TVec& D, TRix* VR, TRixType RixType, TVectorForm VectorForm, bool Expand);
    // The general eigenproblem through DGEEV with expanded eigenvectors (column j of VL and
    // VR is left and right eigenvector j; either may be null). A failed iteration raises.
    void Eig(TVec& D, TRix* VL, TRix* VR);
    // Not available on this platform: each raises "Korvane: TRix.EigSym not implemented
    // for the targeted platform!".
    TRix& EigSym(TVec& D, TRix& V, double Minimum, double Maximum, double Tolerance);
    TRix& EigSym(TVec& D, TRix& V, int LowRange, int HighRange, double Tolerance);
    TRix& EigSym(TVec& D, int LowRange, int HighRange, double Tolerance);
    TRix& EigSym(TVec& D, TRix& V);
    TRix& EigSym(TVec& D, double Minimum, double Maximum, double Tolerance);

    // ===== Matrix functions, powers and the Sylvester equation (rix_matrix_functions.cpp) =====
    // Self := f(Src) through the eigen-decomposition of Src (SourceType as in Eig): Func
    // transforms the eigenvalues in place. Symmetric types give V·f(Λ)·V^H (complex when
    // an eigenvalue is negative); mtTriangle and mtGeneral give V·f(Λ)·V⁻¹ with the
    // complex V inverted in place by Inv, which ends in the missing-core error on this
    // platform. An empty Src leaves Self unchanged.
    TRix& RixFunction(TRix& Src, std::span<const TCplx> Params, TRixFunction Func, TRixType SourceType);
    TRix& RixPower(TRix& Src, double Exponent, TRixType SourceType);
    TRix& RixPower(TRix& Src, const TCplx& Exponent, TRixType SourceType);
    TRix& RixSqrt(TRix& Src, TRixType SourceType) { return RixPower(Src, 0.5, SourceType); }
    // Self := Src^Exponent by repeated products; a negative Exponent inverts the power in
    // place (Inv, mtGeneral or the detected type with AutoRixType); 0 gives the identity.
    TRix& RixIntPower(const TRix& Src, int Exponent);
    // Solves op(A)·X + s·X·op(B) = scale·C (s = +1 for siPlus, -1 for siMinus) for X into
    // Self with A and B in real Schur form (upper quasi-triangular; not checked); returns
    // scale (at most 1). Info holds LAPACK's code (1: A and B have close eigenvalues).
    double Sylvester(const TRix& A, const TRix& B, const TRix& C, TSign ASign, TRixOperation AOp,
                     TRixOperation BOp);

    // ===== Singular value decomposition (rix_svd.cpp) =====
    // Self = U·diag(S)·V^T for an m x n Self, k = min(m, n): S the k singular values in
    // descending order; U m x k and V n x k with MinSize, else m x m and n x n (both take
    // Self's complexity). U and V may be null: whichever is given is computed. SVD(S)
    // gives the singular values only. A failure does not raise: a decomposition that does
    // not converge leaves Info > 0 alone; a matrix holding an infinity or NaN is not
    // handed to LAPACK (Info = -4; S, U and V NaN). RixError is never touched. Complex
    // data end in the missing-core error.
    TRix& SVD(TVec& S);
    TRix& SVD(TRix* U, TVec& S, TRix* V, bool MinSize);
    // Least-squares (minimum-norm when rank deficient) solution of Self·X = B by the
    // singular value decomposition: singular values not above Threshold times the
    // largest count as zero (negative Threshold: machine precision). S receives the
    // singular values; returns the effective rank. X may be B for a vector; for a matrix
    // X = B raises "TRix.ResizeAndTranspose: Src = Self" when X's ConditionCheck is on.
    // A B without columns meets the transposition's "TRix.ResizeAndTranspose: NewCols <= 0"
    // with X's checks on; otherwise the solver's illegal-value report for no right-hand side.
    // Raises "TRix.SVDSolve: Failed to converge!" when the decomposition fails.
    int SVDSolve(const TVec& B, TVec& X, TVec& S, TSample Threshold);
    int SVDSolve(const TRix& B, TRix& X, TVec& S, TSample Threshold);

    // ===== Determinant (rix_determinant.cpp) =====
    // The determinant of a square Self from its general LU factorisation, for every dense
    // RixType, as a scaled running product that neither overflows nor underflows on the
    // way. AutoRixType detects the type first (TriangleForm); a band type raises
    // "RixType not supported". Info and RixError are those of the factorisation.
    TSample Determinant(TRixType RixType);
    void Determinant(TCplx& Result, TRixType RixType);

    // ===== Generalised eigenproblems and constrained least squares (rix_generalized.cpp) =====
    // The LAPACK routines behind these are not served on this platform: each method
    // checks its arguments, sizes its outputs and then raises the missing-core
    // EKorvaneException, for real and complex data alike. Where noted an empty Self
    // returns without raising. Null pointers stand for arguments not given.
    // Balanced eigenproblem with condition numbers; empty: D sized to 0.
    TRix& Eig(TVec& D, TBalanceType Balance, TEigBalancing* BInfo, TVec* rconde, TVec* rcondv, TRix* VL, TRix* VR);
    // Schur factorisation with eigenvalue selection; empty: D sized to 0 (the form with
    // condition numbers leaves D alone).
    TRix& EigSchure(TVec& D, TRix* VS, TRix* T, TSelectTwoFunction Select, TSelectOneFunctionC cSelect);
    TRix& EigSchure(TVec& D, TRix* VS, TRix* T, TVec* rconde, TVec* rcondv, TSelectTwoFunction Select,
                    TSelectOneFunctionC cSelect);
    // Generalised eigenproblem A·x = lambda·B·x (A = Self); empty: DBeta sized to 0.
    TRix& EigGen(const TRix& B, TVec& DAlpha, TVec& DBeta, TBalanceType Balance, TEigBalancing* BInfo, TVec* rconde,
                 TVec* rcondv, TRix* VL, TRix* VR);
    TRix& EigGen(const TRix& B, TVec& DAlpha, TVec& DBeta, TRix* VL, TRix* VR);
    TRix& EigGen(const TRix& B, TVec& DAlpha, TVec& DBeta);
    // Generalised Schur factorisation; empty: DBeta sized to 0.
    TRix& EigSchureGen(const TRix& B, TVec& DAlpha, TVec& DBeta, TRix* VL, TRix* VR, TRix* S, TRix* T, TVec* rconde,
                       TVec* rcondv, TSelectThreeFunction Select, TSelectTwoFunctionC cSelect);
    TRix& EigSchureGen(const TRix& B, TVec& DAlpha, TVec& DBeta, TSelectThreeFunction Select,
                       TSelectTwoFunctionC cSelect);
    // Symmetric-definite generalised eigenproblems: all eigenvalues, those in
    // (Minimum, Maximum], or those with indexes LowerRange .. UpperRange (from 1).
    TRix& EigSymGen(const TRix& B, TVec& D, TRix* V, TEigGenType EigGenType);
    TRix& EigSymGen(const TRix& B, TVec& D, TEigGenType EigGenType);
    TRix& EigSymGen(const TRix& B, TVec& D, TSample Minimum, TSample Maximum, TRix* V, TIntegerArray& VInfo,
                    TSample Tolerance, TEigGenType EigGenType);
    TRix& EigSymGen(const TRix& B, TVec& D, TSample Minimum, TSample Maximum, TSample Tolerance,
                    TEigGenType EigGenType);
    TRix& EigSymGen(const TRix& B, TVec& D, int LowerRange, int UpperRange, TRix* V, TIntegerArray& VInfo,
                    TSample Tolerance, TEigGenType EigGenType);
    TRix& EigSymGen(const TRix& B, TVec& D, int LowerRange, int UpperRange, TSample Tolerance,
                    TEigGenType EigGenType);
    // General Gauss-Markov linear model and equality-constrained least squares.
    TRix& GLMSolve(const TRix& B, const TVec& D, TVec& X, TVec& Y);
    double LSESolve(const TRix& B, const TVec& C, const TVec& D, TVec& X);
    // Generalised singular value decomposition; Rows = 0 or Cols = 0 returns 0.
    int SVDGen(const TRix& B, TVec& C, TVec& S, TRix* U, TRix* V, TRix* Q);
    int SVDGen(const TRix& B, TVec& C, TVec& S);

    // ===== Binary streams (rix_stream.cpp) =====
    // The 26-value matrix header and the caption. Refused before anything is written:
    // Rows or Cols above 16777216, an unknown precision. (prDouble values in the
    // single-precision build are refused by WriteValues, after the header.)
    void WriteHeader(TStream& DstStream, TPrecision Precision, TRounding Rounding, TEndianness Endian) override;
    // Reads and checks the header and the caption, then sizes Self and sets the solver
    // settings, Tag and Caption. Nothing changes when it raises: "TRix: Error reading
    // stream!" for a short header, a negative count, more values than the storage
    // counts hold, or more than 16777216 values the stream does not hold (a stream that
    // ends inside fewer values is left to ReadValues), "Wrong file format!" for a wrong
    // identifier or a setting outside its range (both EKorvaneException), the platform's
    // read error (EReadError) for a stream that ends inside the caption.
    TPrecision ReadHeader(TStream& SrcStream, TEndianness Endian) override;
    // The Matrix Market array format: banner, creator and date comments, the size line,
    // then the elements column after column (complex: real and imaginary part), always
    // with "." as the decimal point.
    void SaveToMatrixMarketFile(const std::string& FileName) const;

    // ===== Text (rix_text.cpp) =====
    // Rows "x" Cols " (" then the values as TVec::RealValues / ComplexValues give them.
    std::string RealValues() const override;
    std::string ComplexValues() const override;
    // At most 25 rows and 5 columns: a header of column labels "[m]", then one line per
    // row labelled "[0i]" / "[i]" with the values right-aligned, "   ...." after rows
    // with columns left out and a last line "...    " when rows were left out; lines
    // end with CR LF.
    std::string ToolTip() const;
    // One line per row appended to AList, the values (formatted as in the vector text)
    // joined by Delimiter.
    void ValuesToStrings(TStringList& AList, const std::string& Delimiter, const std::string& ReFormat,
                         const std::string& ImFormat) const;
    // Rows Row .. Row+RowCount-1, columns Col .. Col+ColCount-1 to lines ListIndex, ...
    // (existing lines replaced, missing ones appended). "TRix.ValuesToStrings: (Row +
    // RowCount) > FRows", "TRix.ValuesToStrings: (Col + ColCount) > FCols", "(Row < 0)
    // or (Col < 0)". A negative RowCount writes no line, a negative ColCount empty lines.
    void ValuesToStrings(TStringList& AList, int ListIndex, int Row, int Col, int RowCount, int ColCount,
                         const std::string& Delimiter, const std::string& ReFormat,
                         const std::string& ImFormat) const;
    // The whole matrix or a block as one text, every row followed by CR LF.
    void ValuesToText(std::string& Text, const std::string& Delimiter, const std::string& ReFormat,
                      const std::string& ImFormat) const;
    void ValuesToText(std::string& Text, int Row, int Col, int RowCount, int ColCount, const std::string& Delimiter,
                      const std::string& ReFormat, const std::string& ImFormat) const;
    // Self := AList.Count x ColumnCount(AList, 0, Delimiter), real (complex when a value
    // has an imaginary part), and every line parsed. Both forms read the lines before
    // changing Self: a refused text leaves Self as it was.
    TRix& StringsToValues(const TStringList& AList, const std::string& Delimiter);
    // ListLen lines from ListIndex parsed into the block at (Row, Col); the block has
    // the column count of line ListIndex, and cells a shorter line does not reach are
    // 0. An error while a line is read is raised as "When reading line number " n " an
    // error occured: " message "."; a value beyond the column count is "k >
    // ARix.Cols-1". A non-zero imaginary part turns a real Self complex.
    TRix& StringsToValues(const TStringList& AList, int ListIndex, int ListLen, int Row, int Col,
                          const std::string& Delimiter);
    // Splits Text into lines (CR, LF or CR LF) and reads them with StringsToValues.
    TRix& TextToValues(const std::string& Text, const std::string& Delimiter);

protected:
    // ===== Pool hooks and kind change (rix_core.cpp) =====
    TSample* PoolRealBlock() const override;
    TCplx* PoolComplexBlock() const override;
    int32_t* PoolIntegerBlock() const override;
    // Becoming complex halves Cols, becoming real doubles it; the storage is kept.
    void ComplexChanged() override;
    // Transp (Conjugate false) and Adjung (true) in place (rix_reorder.cpp).
    TRix& TransposeSelf(bool Conjugate);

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

private:
    // The type handling of the factorisation that Determinant runs (see there).
    void CheckDeterminantType(TRixType RixType);
    // Reads ListLen lines from ListIndex as rows of Cols values without storing them
    // (raising the line-number message for a line that does not read); returns whether
    // any imaginary part is not 0.
    bool ScanLines(const TStringList& AList, int ListIndex, int ListLen, int Cols,
                   const std::string& Delimiter) const;
    // Reads those lines into the block at (Row, Col) of Self, as Self's kind; the cells a
    // short line does not reach become 0.
    void FillFromLines(const TStringList& AList, int ListIndex, int ListLen, int Row, int Col, int Cols,
                       const std::string& Delimiter);
};
