// LU factorisation and linear solving by matrix type, on LAPACK.
//
// Layout. TRix stores by rows and LAPACK reads by columns, so the factor step hands
// LAPACK the transpose of Self, in which it sees Self itself: Rix is the transpose of
// Self, factorised in place (OrigRix its unfactorised copy), and the solve step passes
// the operation, the triangle of TriangleForm and the norm as they are. The right-hand
// sides are kept in the column layout while LAPACK works on them (a vector is its own
// column; a matrix is transposed).
//
// Band storage. A band matrix of order n = Cols with ku = SuperDiag and kl = SubDiag
// keeps element (r, c) at row ku + r - c, column c of Self (Rows = ku + kl + 1). Its
// transpose is LAPACK's band array with leading dimension Rows, holding diagonal ku - k
// in array row k:
// - general: DGBTRF needs kl further rows for the fill-in in front, so the band is
//   placed from row kl of an array with 2·kl + ku + 1 rows;
// - symmetric positive definite: the upper form ('U', kd = ku) reads array rows 0..ku,
//   exactly where the layout keeps the main and upper diagonals; the lower form ('L',
//   kd = kl) reads the main diagonal in its first row, so it starts ku rows further on.
//   Both the one-triangle layouts (ku = 0 or kl = 0) and the full symmetric one
//   (ku = kl) therefore solve correctly.
//
// The floating point of this platform has no extended precision: LAPACK runs under the
// library's default control word, and there is nothing to switch around the calls.
#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "numeric/core/controller.h"
#include "numeric/kernels/lapack/lapack.h"
#include "numeric/matrix/lapack_data.h"
#include "numeric/matrix/rix.h"
#include "numeric/matrix/detail/factor_by_type.h"
#include "numeric/matrix/detail/rix_column_layout.h"
#include "numeric/vector/vec.h"
#include "numeric/intvec/vecint.h"
#include "platform/exceptions.h"

namespace {

using factor_by_type::UploOf;

using rix_layout::TransposeInPlace;
using rix_layout::TransposeInto;

char DiagOf(bool Unit) { return Unit ? 'U' : 'N'; }
char TransOf(TRixOperation Op) { return Op == opNone ? 'N' : Op == opTran ? 'T' : 'C'; }
std::string Text(int k) { return std::to_string(k); }

bool IsBandType(TRixType Type) { return Type == mtBandSymmPosDef || Type == mtBandHermPosDef || Type == mtBandGeneral; }
bool IsBandPosDef(TRixType Type) { return Type == mtBandSymmPosDef || Type == mtBandHermPosDef; }

void FillZero(TVecInt& V) { std::fill(V.IValues(), V.IValues() + V.Length(), 0); }

// Band widths, and the stored diagonals against Rows: the general band must hold exactly
// SubDiag + SuperDiag + 1 of them. A positive definite band is read as one triangle:
// LAPACK checks that the upper one (and a lower one stored from the first row) fits in
// Rows; a lower triangle stored below SuperDiag upper diagonals needs all of them there.
void CheckBandShape(const TRix& A, TRixType Type) {
    if (A.SubDiag() < 0 || A.SuperDiag() < 0) RaiseKorvaneError("SubDiag < 0 or SuperDiag < 0");
    const int64_t stored = int64_t(A.SubDiag()) + A.SuperDiag() + 1;
    if (Type == mtBandGeneral && stored != A.Rows()) RaiseKorvaneError("SubDiag+SuperDiag+1 <> Rows");
    if (Type != mtBandGeneral && A.TriangleForm() != tfUpper && A.SuperDiag() > 0 && stored > A.Rows())
        RaiseKorvaneError("SubDiag+SuperDiag+1 <> Rows");
}

// How LAPACK reads the band of a positive definite band matrix (see the file comment).
struct TBandPosDef {
    char Uplo;
    int Kd;
    int Offset;  // first array row LAPACK reads
};
TBandPosDef BandPosDefOf(const TRix& A) {
    if (A.TriangleForm() == tfUpper) return {'U', A.SuperDiag(), 0};
    return {'L', A.SubDiag(), A.SuperDiag()};
}

int BandGeneralLeading(const TRix& A) { return 2 * A.SubDiag() + A.SuperDiag() + 1; }

// The shape of the factor array the factor step makes from A for the type: A's
// transpose, or the band-general array with room for the fill-in.
void FactorShape(const TRix& A, TRixType Type, int& Rows, int& Cols) {
    Rows = A.Cols();
    Cols = Type == mtBandGeneral ? BandGeneralLeading(A) : A.Rows();
}

// The number of pivots the solve step reads for the type (0: none).
int PivotCount(const TRix& A, TRixType Type) {
    switch (Type) {
        case mtSymmetric:
        case mtGeneral:
            return A.Rows();
        case mtBandGeneral:
            return A.Cols();
        default:
            return 0;
    }
}

// The norm the condition estimate of a dense type is given: Norm1 or NormInf of A.
double DenseNorm(const TRix& A, bool One) { return One ? A.Norm1() : A.NormInf(); }

// The same norms of the matrix a real band array holds. A positive definite band
// matrix is symmetric: its stored triangle (the one LAPACK reads) stands for both, and
// both norms agree.
double BandNorm(const TRix& A, TRixType Type, bool One) {
    const int n = A.Cols(), ku = A.SuperDiag();
    const bool symmetric = IsBandPosDef(Type);
    int firstRow = 0, lastRow = A.Rows() - 1;
    if (symmetric) {
        const TBandPosDef b = BandPosDefOf(A);
        firstRow = b.Uplo == 'U' ? ku - b.Kd : ku;
        lastRow = b.Uplo == 'U' ? ku : ku + b.Kd;
    }
    std::vector<double> sums(size_t(n), 0.0);
    for (int k = firstRow; k <= lastRow; ++k)
        for (int c = 0; c < n; ++c) {
            const int r = c + k - ku;
            if (r < 0 || r >= n) continue;
            const double v = std::fabs(double(A.Values(k, c)));
            if (symmetric) {
                sums[size_t(c)] += v;
                if (r != c) sums[size_t(r)] += v;
            } else {
                sums[size_t(One ? c : r)] += v;
            }
        }
    double norm = 0;
    for (double s : sums) {
        if (std::isnan(s)) return s;  // as LAPACK's own norms: NaN wins
        norm = std::max(norm, s);
    }
    return norm;
}

// What the solve step leaves in the matrix's result fields.
struct TSolveOutcome {
    int Info = 0;
    std::string Error;
    bool Refined = false;
    double ForwError = 0;
    double BackError = 0;
    bool Estimated = false;
    double Rcond = 0;
};

// Solves, refines and estimates for real data. X holds the nrhs right-hand sides in the
// column layout (n values each) and receives the solutions; Bcol holds the right-hand
// sides in the same layout (read only when refining).
TSolveOutcome SolveReal(const TRix& A, TRixType Type, TRixOperation Operation, const TRix& Rix,
                        const TRix& OrigRix, const TVecInt& Pivots, TKorvane& X, const TKorvane* Bcol, int nrhs) {
    TSolveOutcome out;
    const bool band = IsBandType(Type);
    const int n = band ? A.Cols() : A.Rows();
    const char uplo = UploOf(A.TriangleForm());
    const char diag = DiagOf(A.TriangleUnit());
    const char trans = TransOf(Operation);
    const int* piv = PivotCount(A, Type) > 0 ? Pivots.IValues() : nullptr;
    const TBandPosDef pb = BandPosDefOf(A);
    const int kl = A.SubDiag(), ku = A.SuperDiag();
    const int ldab = Rix.Cols();  // leading dimension of every factor array

    TLapackArray<double> x(X);
    const TLapackInput<double> factors(Rix);
    double* xd = x.Data();
    const double* f = factors.Data();
    int info = 0;
    const auto fail = [&](const std::string& Message) {
        out.Info = info;
        out.Error = Message + Text(info);
        x.Store(X);
        return out;
    };

    switch (Type) {
        case mtSymmPosDef:
        case mtHermPosDef:
            kernels::dpotrs(uplo, n, nrhs, f, n, xd, n, info);
            if (info != 0) return fail("Erorr at inverse:");
            break;
        case mtSymmetric:
            kernels::dsytrs(uplo, n, nrhs, f, n, piv, xd, n, info);
            if (info != 0) return fail("Bunch-Kauffman: Erorr at solve: ");
            break;
        case mtTriangle:
            kernels::dtrtrs(uplo, trans, diag, n, nrhs, f, n, xd, n, info);
            if (info != 0) return fail("Triangle: Erorr at solve:");
            break;
        case mtGeneral:
            kernels::dgetrs(trans, n, nrhs, f, n, piv, xd, n, info);
            if (info != 0) return fail("LU solve: Erorr at solve: ");
            break;
        case mtBandSymmPosDef:
        case mtBandHermPosDef:
            kernels::dpbtrs(pb.Uplo, n, pb.Kd, nrhs, f + pb.Offset, ldab, xd, n, info);
            if (info != 0) return fail("Erorr at inverse:");
            break;
        default:  // mtBandGeneral
            kernels::dgbtrs(trans, n, kl, ku, nrhs, f, ldab, piv, xd, n, info);
            if (info != 0) return fail("Erorr at inverse: ");
            break;
    }

    const bool refine = A.RefineSolution() && nrhs > 0;
    const bool estimate = A.ConditionNumber() != cnNone;
    if (refine || estimate) {
        // work: 4n for the estimators, 3n for the refinements, then ferr and berr.
        TLapackWork<double> work(size_t(4) * n + 2 * size_t(nrhs));
        double* w = work.Data();
        double* ferr = w + size_t(4) * n;
        double* berr = ferr + nrhs;
        TVecInt* iworkVec = nullptr;
        CreateIt(iworkVec);
        TFreeItGuard guard(iworkVec);
        iworkVec->Size(std::max(n, 1), prInt32);
        int* iw = iworkVec->IValues();

        if (refine) {
            const TLapackInput<double> b(*Bcol);
            const double* bd = b.Data();
            if (Type == mtTriangle) {
                kernels::dtrrfs(uplo, trans, diag, n, nrhs, f, n, bd, n, xd, n, ferr, berr, w, iw, info);
                if (info != 0) return fail("Triangle: Erorr at refine solution: ");
            } else {
                const TLapackInput<double> orig(OrigRix);
                const double* o = orig.Data();
                switch (Type) {
                    case mtSymmPosDef:
                    case mtHermPosDef:
                        kernels::dporfs(uplo, n, nrhs, o, n, f, n, bd, n, xd, n, ferr, berr, w, iw, info);
                        if (info != 0) return fail("Bunch-Kauffman: Erorr at refine solution: ");
                        break;
                    case mtSymmetric:
                        kernels::dsyrfs(uplo, n, nrhs, o, n, f, n, piv, bd, n, xd, n, ferr, berr, w, iw, info);
                        if (info != 0) return fail("Bunch-Kauffman: Erorr at refine solution: ");
                        break;
                    case mtGeneral:
                        kernels::dgerfs(trans, n, nrhs, o, n, f, n, piv, bd, n, xd, n, ferr, berr, w, iw, info);
                        if (info != 0) return fail("LU: Erorr at refine solution: ");
                        break;
                    case mtBandSymmPosDef:
                    case mtBandHermPosDef:
                        kernels::dpbrfs(pb.Uplo, n, pb.Kd, nrhs, o + pb.Offset, ldab, f + pb.Offset, ldab, bd, n,
                                        xd, n, ferr, berr, w, iw, info);
                        if (info != 0) return fail("Bunch-Kauffman: Erorr at refine solution: ");
                        break;
                    default:  // mtBandGeneral: the unfactorised band starts at row kl of the copy
                        kernels::dgbrfs(trans, n, kl, ku, nrhs, o + kl, ldab, f, ldab, piv, bd, n, xd, n, ferr,
                                        berr, w, iw, info);
                        if (info != 0) return fail("Erorr at refine solution: ");
                        break;
                }
            }
            out.Refined = true;
            out.ForwError = ferr[0];
            out.BackError = berr[0];
        }

        if (estimate) {
            const bool one = A.ConditionNumber() == cnNorm1;
            const char norm = one ? '1' : 'I';
            double rcond = 0;
            switch (Type) {
                case mtSymmPosDef:
                case mtHermPosDef:
                    kernels::dpocon(uplo, n, f, n, DenseNorm(A, one), rcond, w, iw, info);
                    if (info != 0) return fail("Bunch-Kauffman: Erorr at condition number estimate: ");
                    break;
                case mtSymmetric:
                    kernels::dsycon(uplo, n, f, n, piv, DenseNorm(A, one), rcond, w, iw, info);
                    if (info != 0) return fail("Bunch-Kauffman: Erorr at condition number estimate: ");
                    break;
                case mtTriangle:
                    kernels::dtrcon(norm, uplo, diag, n, f, n, rcond, w, iw, info);
                    if (info != 0) return fail("Triangle: Erorr at condition number estimate: ");
                    break;
                case mtGeneral:
                    kernels::dgecon(norm, n, f, n, DenseNorm(A, one), rcond, w, iw, info);
                    if (info != 0) return fail("LU: Erorr at condition number estimate: ");
                    break;
                case mtBandSymmPosDef:
                case mtBandHermPosDef:
                    kernels::dpbcon(pb.Uplo, n, pb.Kd, f + pb.Offset, ldab, BandNorm(A, Type, one), rcond, w, iw,
                                    info);
                    if (info != 0) return fail("Bunch-Kauffman: Erorr at condition number estimate: ");
                    break;
                default:  // mtBandGeneral
                    kernels::dgbcon(norm, n, kl, ku, f, ldab, piv, BandNorm(A, Type, one), rcond, w, iw, info);
                    if (info != 0) return fail("Band general: Erorr at condition number estimate: ");
                    break;
            }
            out.Estimated = true;
            out.Rcond = rcond;
        }
    }
    x.Store(X);
    return out;
}

// The complex solve step: no complex LAPACK routine is served on this platform, so
// every type ends in a refusal or in the missing-core error of its entry point.
[[noreturn]] void SolveComplex(const TRix& A, TRixType Type, TRixOperation Operation, int nrhs) {
    const int n = IsBandType(Type) ? A.Cols() : A.Rows();
    const char uplo = UploOf(A.TriangleForm());
    int info = 0;
    switch (Type) {
        case mtSymmPosDef:
            RaiseKorvaneError("Complex symmetric positive definite matrix type not supported. Use general!");
        case mtBandSymmPosDef:
            RaiseKorvaneError("Eig: Complex band symmetric positive definite matrix type not supported. Use general!");
        case mtHermPosDef:
            kernels::zpotrs(uplo, n, nrhs, nullptr, n, nullptr, n, info);
            break;
        case mtSymmetric:
            kernels::zsytrs(uplo, n, nrhs, nullptr, n, nullptr, nullptr, n, info);
            break;
        case mtHermitian:
            kernels::zhetrs(uplo, n, nrhs, nullptr, n, nullptr, nullptr, n, info);
            break;
        case mtTriangle:
            kernels::ztrtrs(uplo, TransOf(Operation), DiagOf(A.TriangleUnit()), n, nrhs, nullptr, n, nullptr, n,
                            info);
            break;
        case mtGeneral:
            kernels::zgetrs(TransOf(Operation), n, nrhs, nullptr, n, nullptr, nullptr, n, info);
            break;
        case mtBandHermPosDef:
            kernels::zpbtrs(uplo, n, A.SuperDiag(), nrhs, nullptr, A.Rows(), nullptr, n, info);
            break;
        default:
            kernels::zgbtrs(TransOf(Operation), n, A.SubDiag(), A.SuperDiag(), nrhs, nullptr, A.Rows(), nullptr,
                            nullptr, n, info);
            break;
    }
    kernels::RaiseMissingCoreError();  // not reached: the entry points above raise
}

}  // namespace

// ---- LU ----------------------------------------------------------------------------------

TRix& TRix::LU(TRix& Dst, TVecInt* P, TRixType RixType) {
    FRixError.clear();
    if (int64_t(FRows) * FCols == 0) return *this;
    if (!FQuadratic) RaiseKorvaneError("Quadratic = False");
    if (FAutoRixType) RixType = DetectRixType(false);
    const int n = FRows;
    if (P != nullptr) P->Size(n, prInt32);
    // Dst := transpose of Self, before the type is checked. Self as Dst is transposed only
    // for a type that is then factorised: a refused call (complex data end in the missing
    // complex factorisations) leaves Self as it was.
    const bool refused =
        RixType > mtGeneral || (!FComplex && RixType == mtHermitian) || (FComplex && RixType != mtTriangle);
    if (&Dst != this) {
        if (RixType != mtTriangle) TransposeInto(*this, Dst);
    } else if (!refused && RixType != mtTriangle) {
        TransposeInPlace(Dst);
    }
    if (RixType > mtGeneral) RaiseKorvaneError("RixType not supported");
    if (!FComplex && RixType == mtHermitian) RaiseKorvaneError("LU: Hermitian and not complex!");

    if (RixType == mtTriangle) {
        // Nothing to factorise: the triangle is its own factor.
        if (&Dst != this) Dst.Copy(*this);
        if (P != nullptr) FillZero(*P);
        return *this;
    }

    TVecInt* scratch = nullptr;
    if (P == nullptr) CreateIt(scratch);
    TFreeItGuard guard(scratch);
    TVecInt& pivots = P != nullptr ? *P : scratch->Size(n, prInt32);
    const char uplo = UploOf(FTriangleForm);

    if (FComplex) {
        finfo = factor_by_type::Factor(RixType, uplo, n, n, Dst.CValues(), pivots.IValues());
        return *this;
    }

    TLapackArray<double> a(Dst);
    const int info = factor_by_type::Factor(RixType, uplo, n, n, a.Data(), pivots.IValues());
    if (info > 0) FRixError = factor_by_type::Failure(RixType, info);
    if (P != nullptr && (RixType == mtSymmPosDef || RixType == mtHermPosDef)) FillZero(*P);
    finfo = info;
    a.Store(Dst);
    TransposeInPlace(Dst);
    return *this;
}

// ---- factor step ---------------------------------------------------------------------------

TRix& TRix::LUSolve(TRixType RixType, TRix& Rix, TRix& OrigRix, TVecInt& pipiv) {
    finfo = 0;
    FRixError.clear();
    if (&Rix == this) RaiseKorvaneError("Rix = Self");
    if (&OrigRix == this) RaiseKorvaneError("OrigRix = Self");
    if (&OrigRix == &Rix) RaiseKorvaneError("OrigRix = Rix");
    // A band array cannot be classified by the dense tests: band types keep their type.
    if (FAutoRixType && !IsBandType(RixType)) RixType = DetectRixType(false);
    if (RixType > mtBandGeneral) RaiseKorvaneError("RixType not supported");
    if (IsBandType(RixType)) CheckBandShape(*this, RixType);
    if (int64_t(FRows) * FCols == 0) {
        Rix.Size(0, 0, FComplex);
        return *this;
    }

    if (RixType == mtBandGeneral) {
        // The transposed band goes below kl rows of room for the fill-in.
        const int kl = FSubDiag;
        Rix.Size(FCols, BandGeneralLeading(*this), FComplex);
        Rix.SetZero();
        for (int k = 0; k < FRows; ++k)
            for (int c = 0; c < FCols; ++c) {
                if (FComplex)
                    Rix.CValues(c, kl + k) = CValues(k, c);
                else
                    Rix.Values(c, kl + k) = Values(k, c);
            }
    } else {
        TransposeInto(*this, Rix);
    }
    if (FRefineSolution) OrigRix.Copy(Rix);

    const char uplo = UploOf(FTriangleForm);
    const bool square = RixType == mtSymmPosDef || RixType == mtHermPosDef || RixType == mtSymmetric ||
                        RixType == mtHermitian;
    if (square && !FQuadratic) RaiseKorvaneError("Quadratic = False");
    const int pivotCount = RixType == mtBandGeneral ? FCols : 2 * std::max(FRows, FCols);
    // Real Hermitian data are refused below without a pivot; complex ones reach their
    // factorisation with one.
    if (RixType == mtSymmetric || RixType == mtGeneral || RixType == mtBandGeneral ||
        (RixType == mtHermitian && FComplex))
        pipiv.Size(pivotCount, prInt32);
    int info = 0;

    if (FComplex) {
        TCplx* a = Rix.CValues();
        switch (RixType) {
            case mtSymmPosDef:
                RaiseKorvaneError("Eig: Complex symmetric positive definite matrix type not supported. Use general!");
            case mtBandSymmPosDef:
                RaiseKorvaneError(
                    "Eig: Complex band symmetric positive definite matrix type not supported. Use general!");
            case mtTriangle:
                break;
            case mtGeneral:
                kernels::zgetrf(FCols, FRows, a, FCols, pipiv.IValues(), info);
                break;
            case mtBandHermPosDef: {
                const TBandPosDef b = BandPosDefOf(*this);
                kernels::zpbtrf(b.Uplo, FCols, b.Kd, a + b.Offset, FRows, info);
                break;
            }
            case mtBandGeneral:
                kernels::zgbtrf(FCols, FCols, FSubDiag, FSuperDiag, a, Rix.Cols(), pipiv.IValues(), info);
                break;
            default:
                info = factor_by_type::Factor(RixType, uplo, FRows, FCols, a, pipiv.IValues());
                break;
        }
        finfo = info;
        return *this;
    }

    if (RixType == mtHermitian) RaiseKorvaneError("Hermitian solve: not complex!");
    if (RixType == mtTriangle) return *this;

    TLapackArray<double> a(Rix);
    double* d = a.Data();
    switch (RixType) {
        case mtBandSymmPosDef:
        case mtBandHermPosDef: {
            const TBandPosDef b = BandPosDefOf(*this);
            kernels::dpbtrf(b.Uplo, FCols, b.Kd, d + b.Offset, FRows, info);
            break;
        }
        case mtBandGeneral:  // the order is Cols
            kernels::dgbtrf(FCols, FCols, FSubDiag, FSuperDiag, d, Rix.Cols(), pipiv.IValues(), info);
            break;
        default:
            info = factor_by_type::Factor(RixType, uplo, FRows, FCols, d, pipiv.IValues());
            break;
    }
    if (info > 0) FRixError = factor_by_type::Failure(RixType, info);
    finfo = info;
    a.Store(Rix);
    return *this;
}

// ---- solve step ----------------------------------------------------------------------------

namespace {

// The products of the factor step must fit Self before LAPACK reads them.
void CheckFactors(const TRix& A, TRixType Type, const TRix& Rix, const TRix& OrigRix, const TVecInt& Pivots) {
    int rows = 0, cols = 0;
    FactorShape(A, Type, rows, cols);
    if (Rix.Rows() != rows || Rix.Cols() != cols || Rix.Complex() != A.Complex())
        RaiseKorvaneError("Rix does not hold the factors of Self");
    if (A.RefineSolution() && Type != mtTriangle &&
        (OrigRix.Rows() != rows || OrigRix.Cols() != cols || OrigRix.Complex() != A.Complex()))
        RaiseKorvaneError("OrigRix does not hold the unfactorised Rix");
    if (Pivots.Length() < PivotCount(A, Type) || (PivotCount(A, Type) > 0 && Pivots.IntPrecision() != prInt32))
        RaiseKorvaneError("pipiv does not hold the pivots of Self");
}

// The type the solve step solves by, after the step's checks: RixError cleared, the type
// detected (AutoRixType) and refused where unsupported, and the factor step's products
// matched with Self.
TRixType SolveStepType(TRix& A, TRixType Type, std::string& RixError, const TRix& Rix, const TRix& OrigRix,
                       const TVecInt& Pivots) {
    RixError.clear();
    if (A.AutoRixType() && !IsBandType(Type)) Type = A.DetectRixType(false);
    if (Type > mtBandGeneral) RaiseKorvaneError("RixType not supported");
    if (IsBandType(Type)) CheckBandShape(A, Type);
    if (!A.Complex() && Type == mtHermitian) RaiseKorvaneError("Hermitian solve: not complex!");
    // Complex data read no factor: every complex type ends in its own refusal.
    if (!A.Complex()) CheckFactors(A, Type, Rix, OrigRix, Pivots);
    return Type;
}

}  // namespace

TRix& TRix::LUSolve(const TVec& B, TVec& X, TRixType RixType, TRixOperation Operation, const TRix& Rix,
                    const TRix& OrigRix, const TVecInt& pipiv) {
    if (int64_t(FRows) * FCols == 0) return *this;
    if (B.Complex() != FComplex) RaiseKorvaneError("B.Complex <> Complex");
    if (!IsBandType(RixType)) {
        if (!FQuadratic) RaiseKorvaneError("Quadratic = False");
        if (B.Length() != FRows) throw Exception("B.Length <> Rows");
    } else if (B.Length() != FCols) {
        throw Exception("B.Length <> Cols");
    }
    // The refinement reads the right-hand side after X was overwritten: keep it when X is B.
    TVec* kept = nullptr;
    if (FRefineSolution && &X == &B) CreateIt(kept);
    TFreeItGuard guard(kept);
    if (kept != nullptr) kept->Copy(B);
    if (&X != &B) X.Copy(B);

    RixType = SolveStepType(*this, RixType, FRixError, Rix, OrigRix, pipiv);

    if (FComplex) SolveComplex(*this, RixType, Operation, 1);
    const TSolveOutcome out =
        SolveReal(*this, RixType, Operation, Rix, OrigRix, pipiv, X, kept != nullptr ? kept : &B, 1);
    finfo = out.Info;
    FRixError = out.Error;
    if (out.Estimated) FConditionNr = static_cast<TSample>(out.Rcond);
    if (out.Info != 0) RaiseKorvaneError("LUSolve: " + FRixError);
    if (out.Refined) {
        FForwError = static_cast<TSample>(out.ForwError);
        FBackError = static_cast<TSample>(out.BackError);
    }
    return *this;
}

TRix& TRix::LUSolve(const TRix& B, TRix& X, TRixType RixType, TRixOperation Operation, const TRix& Rix,
                    const TRix& OrigRix, const TVecInt& pipiv) {
    if (int64_t(FRows) * FCols == 0) return *this;
    if (&B == this) RaiseKorvaneError("B = Self");
    if (&X == this) RaiseKorvaneError("X = Self");
    if (B.Complex() != FComplex) RaiseKorvaneError("B.Complex <> Complex");
    if (!IsBandType(RixType)) {
        if (!FQuadratic) RaiseKorvaneError("Quadratic = False");
        if (B.Rows() != FRows) RaiseKorvaneError("B.Rows <> Rows");
    } else if (B.Rows() != FCols) {
        RaiseKorvaneError("B.Rows <> Cols");
    }
    const int nrhs = B.Cols();
    // The right-hand sides in the column layout, for the refinement.
    TRix* bcol = nullptr;
    if (FRefineSolution) CreateIt(bcol);
    TFreeItGuard guard(bcol);
    if (bcol != nullptr) TransposeInto(B, *bcol);
    // X := transpose of B before the type is checked; B as X is transposed in place only
    // once the checks passed, so that a refused call leaves B as it was.
    if (&X != &B) {
        if (bcol != nullptr)
            X.Copy(*bcol);
        else
            TransposeInto(B, X);
    }

    RixType = SolveStepType(*this, RixType, FRixError, Rix, OrigRix, pipiv);
    if (FComplex) SolveComplex(*this, RixType, Operation, nrhs);
    if (&X == &B) TransposeInPlace(X);
    const TSolveOutcome out = SolveReal(*this, RixType, Operation, Rix, OrigRix, pipiv, X, bcol, nrhs);
    TransposeInPlace(X);
    finfo = out.Info;
    FRixError = out.Error;
    if (out.Estimated) FConditionNr = static_cast<TSample>(out.Rcond);
    if (out.Info != 0) RaiseKorvaneError("LUSolve: " + FRixError);
    if (out.Refined) {
        FForwError = static_cast<TSample>(out.ForwError);
        FBackError = static_cast<TSample>(out.BackError);
    }
    return *this;
}

// ---- both steps ------------------------------------------------------------------------------

namespace {

// The factor step into pooled objects, then the solve step when the factorisation worked.
template <class M>
TRix& FactorAndSolve(TRix& Self, const M& B, M& X, TRixType RixType, TRixOperation Operation) {
    TRix* rix = nullptr;
    TVecInt* pivots = nullptr;
    CreateIt(rix, pivots);
    TFreeItGuard guard(rix, pivots);
    // The unfactorised copy serves only the refinement; without it, an empty matrix that
    // neither step touches stands in.
    TRix* orig = nullptr;
    if (Self.RefineSolution()) CreateIt(orig);
    TFreeItGuard origGuard(orig);
    TRix unused;
    TRix& kept = orig != nullptr ? *orig : unused;
    Self.LUSolve(RixType, *rix, kept, *pivots);
    if (Self.Info() == 0) Self.LUSolve(B, X, RixType, Operation, *rix, kept, *pivots);
    return Self;
}

// The row-major Rows x Cols values of M into (ToColumns) and out of (FromColumns) the
// column layout of LAPACK, widened to and narrowed from double. They go in tiles of eight
// rows, each written in whole runs down its columns: row by row, the strided side would
// meet the cache's sets at one offset (a row of 512 doubles is 4 KiB) and take several
// times as long as the factorisation's own copy.
constexpr int LayoutTile = 8;

template <class From, class To>
void TransposeTiles(const From* Src, int SrcRows, int SrcCols, To* Dst) {
    for (int j0 = 0; j0 < SrcCols; j0 += LayoutTile)
        for (int i0 = 0; i0 < SrcRows; i0 += LayoutTile) {
            const int i1 = std::min(SrcRows, i0 + LayoutTile), j1 = std::min(SrcCols, j0 + LayoutTile);
            for (int j = j0; j < j1; ++j)
                for (int i = i0; i < i1; ++i)
                    Dst[size_t(j) * SrcRows + i] = static_cast<To>(Src[size_t(i) * SrcCols + j]);
        }
}

void ToColumns(const TRix& M, double* Dst) { TransposeTiles(M.Values(), M.Rows(), M.Cols(), Dst); }
void FromColumns(const double* Src, TRix& M) { TransposeTiles(Src, M.Cols(), M.Rows(), M.Values()); }

// Real general systems without refinement or condition estimate skip the pooled factor
// objects and the checks between the steps: the factor array is scratch that the thread
// keeps (on the stack up to order 8), so that a large order neither allocates nor touches
// fresh pages on every call. The LAPACK calls and the values they see are those of the two
// steps (the factor step's DGETRF on A in the column layout, then SolveReal's general
// case on the right-hand sides in the column layout; in the single build the factors are
// rounded to single precision between them, as Rix holds them there), so the solution is
// the same to the bit. Anything else, and a factorisation that fails (the factor step
// reports where), takes the two steps.
constexpr int SmallSystemOrder = 8;

bool DirectGeneralSystem(const TRix& A, int BRows, bool BComplex, TRixType Type) {
    const int n = A.Rows();
    return Type == mtGeneral && !A.AutoRixType() && !A.Complex() && !BComplex && A.Quadratic() && A.Cols() == n &&
           n >= 1 && BRows == n && !A.RefineSolution() && A.ConditionNumber() == cnNone &&
           int64_t(A.Length()) == int64_t(n) * n;
}

// Factorises A (n x n, in the column layout) in F and, when that worked, calls
// Solve(F, Pivots). Returns false, without calling Solve, when the factorisation failed.
template <class SolveStep>
bool FactorThenSolve(const TRix& A, double* F, int* Pivots, SolveStep& Solve) {
    int n = A.Rows(), info = 0;
    ToColumns(A, F);
    dgetrf_(&n, &n, F, &n, Pivots, &info);
    if (info != 0) return false;
    if constexpr (!std::is_same_v<TSample, double>)
        for (size_t i = 0; i < size_t(n) * n; ++i) F[i] = static_cast<TSample>(F[i]);
    Solve(static_cast<const double*>(F), static_cast<const int*>(Pivots));
    return true;
}

// The same with the factor array and the pivots in the thread's scratch. The scratch
// goes back before the caller falls back on the two steps.
template <class SolveStep>
bool FactorInScratch(const TRix& A, SolveStep&& Solve) {
    const int n = A.Rows();
    if (n <= SmallSystemOrder) {
        // From a cache line's start, so that a small matrix does not straddle two.
        alignas(64) double f[SmallSystemOrder * SmallSystemOrder];
        int pivots[SmallSystemOrder];
        return FactorThenSolve(A, f, pivots, Solve);
    }
    TLapackWork<double> f(size_t(n) * n);
    return FactorThenSolve(A, f.Data(), rix_layout::ThreadPivots(n), Solve);
}

// The outcome of a direct solve, as the solve step reports it in Self's Info and RixError.
TRix& DirectSolved(TRix& Self, int& Info, std::string& RixError, int SolveInfo) {
    Info = SolveInfo;
    RixError = SolveInfo != 0 ? "LU solve: Erorr at solve: " + Text(SolveInfo) : std::string();
    if (SolveInfo != 0) RaiseKorvaneError("LUSolve: " + RixError);
    return Self;
}

}  // namespace

TRix& TRix::LUSolve(const TVec& B, TVec& X, TRixType RixType, TRixOperation Operation) {
    if (!DirectGeneralSystem(*this, B.Length(), B.Complex(), RixType))
        return FactorAndSolve(*this, B, X, RixType, Operation);
    const int n = FRows;
    int info = 0;
    const bool factored = FactorInScratch(*this, [&](const double* F, const int* Pivots) {
        if (&X != &B) X.Copy(B);
        TLapackArray<double> x(X);
        kernels::dgetrs(TransOf(Operation), n, 1, F, n, Pivots, x.Data(), n, info);
        x.Store(X);
    });
    if (!factored) return FactorAndSolve(*this, B, X, RixType, Operation);
    return DirectSolved(*this, finfo, FRixError, info);
}

TRix& TRix::LUSolve(const TRix& B, TRix& X, TRixType RixType, TRixOperation Operation) {
    const int n = FRows, nrhs = B.Cols();
    // B or X being Self, and no right-hand side, are the two steps' to report or do.
    if (&B == this || &X == this || nrhs < 1 || int64_t(B.Length()) != int64_t(n) * nrhs ||
        !DirectGeneralSystem(*this, B.Rows(), B.Complex(), RixType))
        return FactorAndSolve(*this, B, X, RixType, Operation);
    int info = 0;
    const bool factored = FactorInScratch(*this, [&](const double* F, const int* Pivots) {
        TLapackWork<double> x(size_t(n) * nrhs);
        ToColumns(B, x.Data());  // before X is sized: X may be B
        X.Size(n, nrhs, false);
        kernels::dgetrs(TransOf(Operation), n, nrhs, F, n, Pivots, x.Data(), n, info);
        FromColumns(x.Data(), X);
    });
    if (!factored) return FactorAndSolve(*this, B, X, RixType, Operation);
    return DirectSolved(*this, finfo, FRixError, info);
}
