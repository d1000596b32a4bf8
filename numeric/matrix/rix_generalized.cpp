// Generalised eigenproblems, Schur factorisations with selection, the Gauss-Markov and
// equality-constrained least-squares problems and the generalised SVD.
//
// The LAPACK routines these need are not served on this platform. Every method runs its
// argument checks in order, sizes the outputs its callers read, and then raises the
// missing-core EKorvaneException (the same text for real and complex data). The rows
// that say so return early, without raising, for an empty Self.
#include <memory>

#include "numeric/matrix/eig_balancing.h"
#include "numeric/core/errors.h"
#include "numeric/kernels/lapack/lapack.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"

namespace {

// Checks the arguments of the generalised matrix problems and shapes their outputs, but computes
// no values: a call that gets past its checks and any early return ends in the missing-core
// exception. Checks come before sizing, so a refused argument leaves the outputs as they were, and
// their order decides which message a doubly wrong call gets. Optional outputs are pointers, with
// null meaning not wanted, and the short overloads pass nulls to the long ones. Emptiness is
// tested on a 64-bit product, because 65536 x 65536 would wrap to zero in 32 bits.
bool IsEmpty(const TRix& A) { return int64_t(A.Rows()) * A.Cols() == 0; }

// Condition numbers need the selection callback of Self's kind.
template <class TReal, class TComplex>
bool SelectMissing(const TRix& A, const TVec* rconde, const TVec* rcondv, TReal Select, TComplex cSelect) {
    // Asking for either condition vector is enough to need a callback. Only the one matching A's
    // kind counts, so a complex A given just Select is still reported as missing one. The callback
    // types are template parameters because the standard and generalised Schur forms use different
    // signatures.
    const bool requested = rconde != nullptr || rcondv != nullptr;
    const bool given = A.Complex() ? cSelect != nullptr : Select != nullptr;
    return requested && !given;
}

void SizeLike(TRix* M, const TRix& A) {
    if (M != nullptr) M->Size(A.Rows(), A.Cols(), A.Complex());
}

// Condition numbers are real even for complex data, hence the fixed false.
void SizeReal(TVec* V, int Length) {
    if (V != nullptr) V->Size(Length, false);
}

}  // namespace

// ---- eigenproblems --------------------------------------------------------------------------

TRix& TRix::Eig(TVec& D, TBalanceType /*Balance*/, TEigBalancing* BInfo, TVec* rconde, TVec* rcondv, TRix* VL,
                TRix* VR) {
    if (!FQuadratic) RaiseKorvaneError("Quadratic = False");
    if (VL == this) RaiseKorvaneError("TRix.Eig: VL = Self");
    if (VR == this) RaiseKorvaneError("TRix.Eig: VR = Self");
    // Cleared only after the checks, so a call refused above does not reach this reset.
    FRixError.clear();
    // An empty matrix has no eigenvalues: D is emptied, while the vectors, condition numbers and
    // BInfo keep what they held.
    if (IsEmpty(*this)) {
        D.Size(0);
        return *this;
    }
    // Declared outside the branch so that the substitute lives until the method is left, and is
    // released when the exception unwinds. BInfo can then be used below without a null test.
    std::unique_ptr<TEigBalancing> temporary;
    if (BInfo == nullptr) {
        temporary = std::make_unique<TEigBalancing>();
        BInfo = temporary.get();
    }
    SizeLike(VL, *this);
    SizeLike(VR, *this);
    SizeReal(rcondv, FCols);
    SizeReal(rconde, FCols);
    BInfo->lscale.Size(FCols);
    kernels::RaiseMissingCoreError();
}

TRix& TRix::EigSchure(TVec& D, TRix* VS, TRix* /*T*/, TSelectTwoFunction /*Select*/,
                      TSelectOneFunctionC /*cSelect*/) {
    if (!FQuadratic) RaiseKorvaneError("TRix.EigSchure: Quadratic = False");
    FRixError.clear();
    // Comes after the square test, so a 0 x 3 matrix is expected to be refused by that test and
    // not to return here.
    if (IsEmpty(*this)) {
        D.Size(0);
        return *this;
    }
    SizeLike(VS, *this);
    kernels::RaiseMissingCoreError();
}

TRix& TRix::EigSchure(TVec& /*D*/, TRix* VS, TRix* /*T*/, TVec* rconde, TVec* rcondv, TSelectTwoFunction Select,
                      TSelectOneFunctionC cSelect) {
    if (!FQuadratic) RaiseKorvaneError("Quadratic = False");
    // Stands before the empty test, so even an empty Self is refused when condition numbers are
    // requested without a callback. EigSchureGen tests in the opposite order.
    if (SelectMissing(*this, rconde, rcondv, Select, cSelect))
        RaiseKorvaneError(
            "TRix.EigSchure: When condition numbers are requested, the Select function parameter may not be nil!");
    FRixError.clear();
    // D is left alone here, whereas the form without condition numbers sets its length to zero.
    if (IsEmpty(*this)) return *this;
    SizeLike(VS, *this);
    kernels::RaiseMissingCoreError();
}

TRix& TRix::EigGen(const TRix& B, TVec& /*DAlpha*/, TVec& DBeta, TBalanceType /*Balance*/, TEigBalancing* /*BInfo*/,
                   TVec* rconde, TVec* rcondv, TRix* VL, TRix* VR) {
    if (!FQuadratic) RaiseKorvaneError("TRix.EigGen: A.Quadratic = False");
    if (!B.Quadratic()) RaiseKorvaneError("TRix.EigGen: B.Quadratic = False");
    // Together with the two square tests, equal row counts make both matrices the same order.
    // Their kinds are not compared here, as they are in EigSchureGen.
    if (B.Rows() != FRows) RaiseKorvaneError("TRix.EigGen: B.Rows <> A.Rows");
    if (VL == this) RaiseKorvaneError("TRix.EigGen: VL = Self");
    if (VR == this) RaiseKorvaneError("TRix.EigGen: VR = Self");
    if (&B == this) RaiseKorvaneError("TRix.EigGen: A = B");
    // Only DBeta is emptied; DAlpha and the optional outputs stay as they were.
    if (IsEmpty(*this)) {
        DBeta.Size(0);
        return *this;
    }
    SizeLike(VL, *this);
    SizeLike(VR, *this);
    SizeReal(rcondv, FCols);
    SizeReal(rconde, FCols);
    kernels::RaiseMissingCoreError();
}

TRix& TRix::EigGen(const TRix& B, TVec& /*DAlpha*/, TVec& DBeta, TRix* VL, TRix* VR) {
    // The aliasing tests come first in this form, so a non-square Self passed as B is reported as
    // A = B. The longer form would report the shape instead.
    if (VL == this) RaiseKorvaneError("TRix.EigGen: VL = Self");
    if (VR == this) RaiseKorvaneError("TRix.EigGen: VR = Self");
    if (&B == this) RaiseKorvaneError("TRix.EigGen: A = B");
    if (!FQuadratic) RaiseKorvaneError("TRix.EigGen: A.Quadratic = False");
    if (!B.Quadratic()) RaiseKorvaneError("TRix.EigGen: B.Quadratic = False");
    if (FRows != B.Rows()) RaiseKorvaneError("TRix.EigGen: A.Rows <> B.Rows");
    if (IsEmpty(*this)) {
        DBeta.Size(0);
        return *this;
    }
    SizeLike(VL, *this);
    SizeLike(VR, *this);
    kernels::RaiseMissingCoreError();
}

// The null pointers ask for no eigenvectors, and SizeLike skips them.
TRix& TRix::EigGen(const TRix& B, TVec& DAlpha, TVec& DBeta) { return EigGen(B, DAlpha, DBeta, nullptr, nullptr); }

TRix& TRix::EigSchureGen(const TRix& B, TVec& /*DAlpha*/, TVec& DBeta, TRix* VL, TRix* VR, TRix* /*S*/,
                         TRix* /*T*/, TVec* rconde, TVec* rcondv, TSelectThreeFunction Select,
                         TSelectTwoFunctionC cSelect) {
    if (!FQuadratic) RaiseKorvaneError("TRix.EigSchureGen: A.Quadratic = False");
    if (!B.Quadratic()) RaiseKorvaneError("TRix.EigSchureGen: B.Quadratic = False");
    if (B.Rows() != FRows) RaiseKorvaneError("TRix.EigSchureGen: B.Rows <> A.Rows");
    if (B.Complex() != FComplex) RaiseKorvaneError("TRix.EigSchureGen: A.Complex <> B.Complex");
    if (VL == this) RaiseKorvaneError("TRix.EigSchureGen: VL = Self");
    if (VR == this) RaiseKorvaneError("TRix.EigSchureGen: VR = Self");
    if (&B == this) RaiseKorvaneError("TRix.EigSchureGen: A = B");
    if (IsEmpty(*this)) {
        DBeta.Size(0);
        return *this;
    }
    // Reached only for a non-empty Self. rconde and rcondv serve just as a sign that condition
    // numbers are wanted; neither is sized.
    if (SelectMissing(*this, rconde, rcondv, Select, cSelect))
        RaiseKorvaneError(
            "TRix.EigSchureGen: When condition numbers are requested, the Select function parameter may not be "
            "nil!");
    SizeLike(VL, *this);
    SizeLike(VR, *this);
    kernels::RaiseMissingCoreError();
}

TRix& TRix::EigSchureGen(const TRix& B, TVec& DAlpha, TVec& DBeta, TSelectThreeFunction Select,
                         TSelectTwoFunctionC cSelect) {
    // With both condition vectors null, SelectMissing is satisfied even when the two callbacks are
    // null.
    return EigSchureGen(B, DAlpha, DBeta, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, Select, cSelect);
}

// ---- symmetric-definite generalised eigenproblems -------------------------------------------

TRix& TRix::EigSymGen(const TRix& B, TVec& D, TRix* V, TEigGenType /*EigGenType*/) {
    if (B.Rows() != FRows) RaiseKorvaneError("B.Rows <> Rows");
    if (B.Cols() != FCols) RaiseKorvaneError("B.Cols <> Cols");
    // B's shape already equals Self's, so this one test establishes that both are square.
    if (!FQuadratic) RaiseKorvaneError("not Quadratic");
    if (&B == this) RaiseKorvaneError("B = A");
    if (V == this) RaiseKorvaneError("V = A");
    // There is no early return for an empty Self, which therefore also ends in the exception. V
    // was only compared with Self and is not sized, unlike in the interval and index forms.
    D.Size(FCols);
    kernels::RaiseMissingCoreError();
}

TRix& TRix::EigSymGen(const TRix& B, TVec& D, TEigGenType EigGenType) { return EigSymGen(B, D, nullptr, EigGenType); }

TRix& TRix::EigSymGen(const TRix& B, TVec& D, TSample Minimum, TSample Maximum, TRix* V, TIntegerArray& /*VInfo*/,
                      TSample /*Tolerance*/, TEigGenType /*EigGenType*/) {
    if (B.Rows() != FRows) RaiseKorvaneError("TRix.EigSymGen: B.Rows <> Rows");
    if (B.Cols() != FCols) RaiseKorvaneError("TRix.EigSymGen: B.Cols <> Cols");
    if (B.Complex() != FComplex) RaiseKorvaneError("TRix.EigSymGen: B.Complex <> A.Complex");
    // Equal bounds are refused too, so the interval must have a positive width.
    if (Minimum >= Maximum) RaiseKorvaneError("TRix.EigSymGen: Minimum >= Maximum");
    if (!FQuadratic) RaiseKorvaneError("TRix.EigSymGen: A not Quadratic");
    if (&B == this) RaiseKorvaneError("TRix.EigSymGen: B = A");
    if (V == this) RaiseKorvaneError("TRix.EigSymGen: V = A");
    // The number of eigenvalues inside the interval is not known beforehand, so D and V get room
    // for all FCols of them.
    D.Size(FCols);
    if (V != nullptr) V->Size(FCols, FCols, FComplex);
    kernels::RaiseMissingCoreError();
}

TRix& TRix::EigSymGen(const TRix& B, TVec& D, TSample Minimum, TSample Maximum, TSample Tolerance,
                      TEigGenType EigGenType) {
    // Takes the place of the VInfo argument and is discarded on return.
    TIntegerArray info;
    return EigSymGen(B, D, Minimum, Maximum, nullptr, info, Tolerance, EigGenType);
}

TRix& TRix::EigSymGen(const TRix& B, TVec& D, int LowerRange, int UpperRange, TRix* V, TIntegerArray& /*VInfo*/,
                      TSample /*Tolerance*/, TEigGenType /*EigGenType*/) {
    if (B.Rows() != FRows) RaiseKorvaneError("EigSymGen: B.Rows <> Rows");
    if (B.Cols() != FCols) RaiseKorvaneError("EigSymGen: B.Cols <> Cols");
    if (B.Complex() != FComplex) RaiseKorvaneError("EigSymGen: B.Complex <> A.Complex");
    if (!FQuadratic) RaiseKorvaneError("EigSymGen: A not Quadratic");
    if (&B == this) RaiseKorvaneError("EigSymGen: B = A");
    if (V == this) RaiseKorvaneError("EigSymGen: V = A");
    // The indices are 1-based and inclusive. With 5 rows, 2 to 4 passes, while 0 to 4, 4 to 2 and
    // 2 to 6 are refused; an empty Self has no valid range at all.
    if (!(1 <= LowerRange && LowerRange <= UpperRange && UpperRange <= FRows))
        RaiseKorvaneError("TRix.EigSymGen: (1 <= LowerRange <= UpperRange <= Rows) required!");
    // Sized to the full order, not to UpperRange - LowerRange + 1.
    D.Size(FCols);
    if (V != nullptr) V->Size(FCols, FCols, FComplex);
    kernels::RaiseMissingCoreError();
}

TRix& TRix::EigSymGen(const TRix& B, TVec& D, int LowerRange, int UpperRange, TSample Tolerance,
                      TEigGenType EigGenType) {
    TIntegerArray info;
    return EigSymGen(B, D, LowerRange, UpperRange, nullptr, info, Tolerance, EigGenType);
}

// ---- constrained least squares and the generalised SVD --------------------------------------

TRix& TRix::GLMSolve(const TRix& B, const TVec& D, TVec& X, TVec& Y) {
    if (FRows != B.Rows()) RaiseKorvaneError("TRix.GLMSolve: A.Rows <> B.Rows ");
    // B must supply at least the columns A lacks to span its rows: a 5 x 3 A needs 2 or more. When
    // A has no more rows than columns, this test excludes nothing.
    if (B.Cols() < FRows - FCols) RaiseKorvaneError("TRix.GLMSolve: B.Cols < (A.Rows - A.Cols )");
    if (FComplex != B.Complex()) RaiseKorvaneError("TRix.GLMSolve: A.Complex <> B.Complex");
    if (FComplex != D.Complex()) RaiseKorvaneError("TRix.GLMSolve: A.Complex <> D.Complex");
    // X has one element per column of A and Y one per column of B, matching the model D = A X + B
    // Y.
    X.Size(FCols, FComplex);
    Y.Size(B.Cols(), FComplex);
    kernels::RaiseMissingCoreError();
}

double TRix::LSESolve(const TRix& B, const TVec& C, const TVec& D, TVec& X) {
    if (FCols != B.Cols()) RaiseKorvaneError("TRix.LSESolve: A.Cols <> B.Cols");
    // The rows of A and B together must be able to determine all unknowns: 1 row in A and 3 in B
    // cannot fix 5. The next test keeps the constraints from outnumbering the unknowns.
    if (FRows + B.Rows() < B.Cols()) RaiseKorvaneError("TRix.LSESolve: B.Cols > (A.Rows + B.Rows)");
    if (B.Cols() < B.Rows()) RaiseKorvaneError("TRix.LSESolve: B.Rows > B.Cols");
    if (FComplex != B.Complex()) RaiseKorvaneError("TRix.LSESolve: A.Complex <> B.Complex");
    if (FComplex != C.Complex()) RaiseKorvaneError("TRix.LSESolve: A.Complex <> C.Complex");
    if (FComplex != D.Complex()) RaiseKorvaneError("TRix.LSESolve: A.Complex <> D.Complex");
    // C is the target for the rows of A, and D holds one constraint value for each row of B.
    if (C.Length() != FRows) RaiseKorvaneError("TRix.LSESolve: c.Length <> A.Rows");
    if (D.Length() != B.Rows()) RaiseKorvaneError("TRix.LSESolve: d.Length <> B.Rows");
    X.Size(FCols, FComplex);
    kernels::RaiseMissingCoreError();
}

int TRix::SVDGen(const TRix& B, TVec& C, TVec& S, TRix* U, TRix* V, TRix* Q) {
    if (FCols != B.Cols()) RaiseKorvaneError("TRix.SVDGen:  A.Cols <> B.Cols ");
    if (FComplex != B.Complex()) RaiseKorvaneError("TRix.SVDGen:  A.Complex <> B.Complex ");
    // Sized before the empty test, so a Self with 0 rows and 4 columns returns 0 with C and S of
    // length 4, and with U, V and Q untouched.
    C.Size(FCols);
    S.Size(FCols);
    if (FRows == 0 || FCols == 0) return 0;
    // Each factor is square: U follows the rows of Self, V the rows of B, and Q the column count
    // the two share.
    if (U != nullptr) U->Size(FRows, FRows, FComplex);
    if (V != nullptr) V->Size(B.Rows(), B.Rows(), FComplex);
    if (Q != nullptr) Q->Size(FCols, FCols, FComplex);
    kernels::RaiseMissingCoreError();
}

int TRix::SVDGen(const TRix& B, TVec& C, TVec& S) { return SVDGen(B, C, S, nullptr, nullptr, nullptr); }
