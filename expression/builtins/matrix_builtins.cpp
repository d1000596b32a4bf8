/*
 * Adapts the expression engine's matrix words to the TRix and TVec routines of the numeric
 * library. Each table row ties a name and an argument count to a body, and registration walks that
 * table once per engine. A body checks the kinds in E.Args, converts sizes through SizeOf and
 * bounds them with CheckElements where it allocates from them, calls the library and leaves its
 * answer in E.Res, in some cases with further matrices or vectors in the output arguments.
 * Factorisations work on a TCopy and build their answer in a local or pooled object first, so a
 * routine that throws leaves E.Res untouched.
 */
#include "expression/builtins/matrix_builtins.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>

#include "expression/builtins/detail/operands.h"
#include "expression/builtins/detail/registration.h"
#include "expression/engine/rix_expression.h"
#include "platform/text.h"

using namespace builtins_detail;

namespace {

void SetDouble(TExprRec& E, double Value) {
    PrepareResult(E.Res, vtDoubleValue);
    E.Res.SetDoubleValue(Value);
}
void SetComplex(TExprRec& E, const TCplx& Value) {
    PrepareResult(E.Res, vtComplexValue);
    E.Res.SetComplexValue(Value);
}
// Drops the old value before the logical kind is defined; the value can only be stored once the
// kind stands.
void SetLogical(TExprRec& E, bool Value) {
    E.Res.Undefine();
    E.Res.DefineLogical();
    E.Res.SetLogicalValue(Value);
}

// Returns the argument's own matrix, not a copy: a body that hands it to an in-place routine would
// change the caller's variable, which is what TCopy prevents. The code relies on
// RaiseUnsupportedTypes not returning, since the next line reads the record as a matrix.
TRix& MatrixArg(TExprRec& E, int Index = 0) {
    if (E.Args[size_t(Index)]->ValueType() != vtMatrixValue) RaiseUnsupportedTypes(E, {Index});
    return *E.Args[size_t(Index)]->MatrixValue();
}
TVec& VectorArg(TExprRec& E, int Index = 0) {
    if (E.Args[size_t(Index)]->ValueType() != vtVectorValue) RaiseUnsupportedTypes(E, {Index});
    return *E.Args[size_t(Index)]->VectorValue();
}
// Accepts a real scalar only; a complex number is refused even when its imaginary part is zero,
// because the test looks at the kind and not at the value.
double DoubleArg(TExprRec& E, int Index = 0) {
    if (E.Args[size_t(Index)]->ValueType() != vtDoubleValue) RaiseUnsupportedTypes(E, {Index});
    return E.Args[size_t(Index)]->DoubleValue();
}

// A size or order from the text: rounded, halves to even; beyond the int range raises.
int SizeOf(double x, const std::string& Name) {
    // With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    const double r = std::nearbyint(x);
    // NaN needs its own test because both range comparisons are false for it, and converting it to
    // int would be undefined. Negative values pass: diag and rixIntPower use this for signed
    // numbers too.
    if (std::isnan(r) || r > double(INT_MAX) || r < double(INT_MIN))
        throw ERixParseError(Name + ": the count is beyond the largest length!");
    return int(r);
}
// Bounds the element count, which must fit an int. The product is formed in 64 bits, so two
// int-sized factors cannot overflow it: 50000 by 50000 gives 2500000000, above 2147483647, and
// raises. Zero or negative sizes are not judged here and go on to the library routine.
void CheckElements(int64_t MatrixRows, int64_t Cols, const std::string& Name) {
    if (MatrixRows > 0 && Cols > 0 && MatrixRows * Cols > INT_MAX)
        throw ERixParseError(Name + ": the count is beyond the largest length!");
}

// The factorisations return at once for a matrix without elements and leave their output
// matrices as they were (the results of an earlier evaluation): those become the factors
// of that matrix, without elements too.
bool HasNoElements(const TRix& x) { return x.Rows() == 0 || x.Cols() == 0; }

// A copy of a matrix argument from the pool, for the routines that work in place.
class TCopy {
public:
    explicit TCopy(const TRix& Src) { FCopy->Assign(Src); }
    // Const on the wrapper does not reach the matrix, so a const TCopy still yields a matrix that
    // the library may overwrite.
    TRix& operator*() const { return *FCopy; }

private:
    // The matrix is borrowed for the lifetime of the TCopy, so references taken from it must not
    // outlive the body.
    TPooled<TRix> FCopy;
};

// ===== Constructors =========================================================================

void EyeBody(TExprRec& E) {
    // Only a mixed pair gets this message; two arguments of the same wrong kind are refused by
    // DoubleArg below.
    if (E.ArgCount == 2 && E.Args[0]->ValueType() != E.Args[1]->ValueType())
        throw ERixParseError("Eye function expects two integer params!");
    const int rows = SizeOf(DoubleArg(E), "eye");
    // With one argument the matrix is square: eye(3) is 3 x 3, eye(3,5) is 3 x 5.
    const int cols = E.ArgCount == 2 ? SizeOf(DoubleArg(E, 1), "eye") : rows;
    CheckElements(rows, cols, "eye");
    ResultMatrix(E).Eye(rows, cols, false);
}
void HankelBody(TExprRec& E) { ResultMatrix(E).Hankel(VectorArg(E)); }
void ToeplitzBody(TExprRec& E) { ResultMatrix(E).Toeplitz(VectorArg(E)); }
void KacBody(TExprRec& E) {
    const int n = SizeOf(DoubleArg(E), "kac");
    // The order is n + 1, and the addition is done in 64 bits because n may be INT_MAX, where an
    // int sum would overflow. The largest n that passes is 46339, as 46340 squared is 2147395600
    // while 46341 squared exceeds INT_MAX.
    CheckElements(int64_t(n) + 1, int64_t(n) + 1, "kac");
    ResultMatrix(E).Kac(n);
}
void PasclBody(TExprRec& E) {
    const int n = SizeOf(DoubleArg(E), "pascl");
    CheckElements(n, n, "pascl");
    ResultMatrix(E).Pascl(n);
}
void VanderMondeBody(TExprRec& E) {
    const int cols = SizeOf(DoubleArg(E), "vandermonde");
    if (E.Args[1]->ValueType() != vtVectorValue)
        throw ERixParseError("Vandermonde functions second parameter must be a vector!");
    const TVec& x = *E.Args[1]->VectorValue();
    // One row per element of x: three elements and cols = 4 make 12 elements to check.
    CheckElements(x.Length(), cols, "vandermonde");
    ResultMatrix(E).VanderMonde(cols, x);
}
void KronBody(TExprRec& E) {
    const TVec& a = VectorArg(E);
    if (E.Args[1]->ValueType() != vtVectorValue) throw ERixParseError("Kron functions second parameter must be a vector!");
    const TVec& b = *E.Args[1]->VectorValue();
    // Two vectors of 50000 elements each would already be refused, although each one is small by
    // itself.
    CheckElements(a.Length(), b.Length(), "kron");
    ResultMatrix(E).Kron(a, b);
}

// ===== Factorisations and solvers ===========================================================

void CholeskyBody(TExprRec& E) {
    // The factorization overwrites the copy and is then thrown away; only its success flag becomes
    // the result.
    const TCopy copy(MatrixArg(E));
    const bool ok = (*copy).Cholesky();
    SetLogical(E, ok);
}

// The result follows the matrix: complex storage gives a complex determinant through the output
// parameter, real storage a double. The type is passed as mtGeneral, so no structure is detected
// first.
void DeterminantBody(TExprRec& E) {
    const TCopy copy(MatrixArg(E));
    if ((*copy).Complex()) {
        TCplx d;
        (*copy).Determinant(d, mtGeneral);
        SetComplex(E, d);
    } else {
        const double d = (*copy).Determinant(mtGeneral);
        SetDouble(E, d);
    }
}

// The input is copied before any output argument changes kind, so the eigenvalues still come from
// the original data if the same variable stands as input and output. With one argument only the
// values are computed, using the detected matrix type.
void EigBody(TExprRec& E) {
    const TCopy copy(MatrixArg(E));
    TPooled<TVec> values;
    if (E.ArgCount == 1) {
        const TRixType type = (*copy).DetectRixType(false);
        (*copy).Eig(*values, type);
    } else {
        TValueRec& l = *E.Args[1];
        // The record has to hold a matrix before MatrixValue can supply the target for the
        // vectors.
        l.SetValueType(vtMatrixValue);
        TRix* right = nullptr;
        if (E.ArgCount == 3) {
            E.Args[2]->SetValueType(vtMatrixValue);
            right = E.Args[2]->MatrixValue();
        }
        if ((*copy).DetectRixType(false) == mtSymmetric) (*copy).EigSym(*values, *l.MatrixValue());
        else (*copy).Eig(*values, l.MatrixValue(), right);
    }
    ResultVector(E).Assign(*values);
}

// Asks for singular values alone with one argument, and for U and V as well with three. As in
// EigBody, the copy comes before the output arguments change kind.
void SvdBody(TExprRec& E) {
    const TCopy copy(MatrixArg(E));
    TPooled<TVec> values;
    if (E.ArgCount == 1) {
        (*copy).SVD(*values);
    } else {
        E.Args[1]->SetValueType(vtMatrixValue);
        E.Args[2]->SetValueType(vtMatrixValue);
        // Sizes are read from the copy, as the argument itself may have been turned into an output
        // by now.
        const TRix& x = *copy;
        if (HasNoElements(x)) {
            // U is Rows x min(Rows, Cols), V Cols x min(Rows, Cols).
            E.Args[1]->MatrixValue()->Size(x.Rows(), 0, x.Complex());
            // For a 5 x 0 input the smaller side is 0, so U becomes 5 x 0 and V 0 x 0; without
            // this step both would keep the shape of an earlier evaluation.
            E.Args[2]->MatrixValue()->Size(x.Cols(), 0, x.Complex());
        }
        (*copy).SVD(E.Args[1]->MatrixValue(), *values, E.Args[2]->MatrixValue(), true);
    }
    ResultVector(E).Assign(*values);
}

// The solution takes the kind of b: a vector b gives a vector, a matrix b a matrix. The singular
// values go to s in both cases.
void SvdSolveBody(TExprRec& E) {
    const TCopy copy(MatrixArg(E));
    TValueRec& b = *E.Args[1];
    // s becomes a vector first, also when b or the tolerance is refused after.
    TValueRec& s = *E.Args[2];
    s.SetValueType(vtVectorValue);
    // Tolerance used when the call has three arguments; a fourth argument replaces it.
    double threshold = 1e-9;
    if (E.ArgCount == 4) {
        if (E.Args[3]->ValueType() != vtDoubleValue)
            throw ERixParseError("svdsolve: fourth parameter (Tol) must be a real number!");
        threshold = E.Args[3]->DoubleValue();
    }
    // Past this point b is a vector or a matrix, so the else branch below may treat it as a matrix
    // without another test.
    if (b.ValueType() != vtVectorValue && b.ValueType() != vtMatrixValue) RaiseUnsupportedTypes(E, {1});
    if (b.ValueType() == vtVectorValue) {
        TPooled<TVec> x;
        (*copy).SVDSolve(*b.VectorValue(), *x, *s.VectorValue(), TSample(threshold));
        ResultVector(E).Assign(*x);
    } else {
        TPooled<TRix> x;
        (*copy).SVDSolve(*b.MatrixValue(), *x, *s.VectorValue(), TSample(threshold));
        ResultMatrix(E).Assign(*x);
    }
}

// Returns L and writes Q and R into the arguments. Unlike eig and svd, which convert their output
// arguments, this body requires the second and third to hold matrices already and raises
// otherwise.
void LqrBody(TExprRec& E) {
    const TCopy copy(MatrixArg(E));
    if (E.Args[1]->ValueType() != vtMatrixValue) throw ERixParseError("LQR functions second parameter must be a matrix!");
    if (E.Args[2]->ValueType() != vtMatrixValue) throw ERixParseError("LQR functions third parameter must be a matrix!");
    TPooled<TRix> l;
    const TRix& x = *copy;
    if (HasNoElements(x)) {
        // Q is Rows x Cols; R (Rows >= Cols: Cols x Cols) and L are empty.
        E.Args[1]->MatrixValue()->Size(x.Rows(), x.Cols(), x.Complex());
        E.Args[2]->MatrixValue()->Size(0, 0, x.Complex());
    }
    (*copy).LQR(&*l, E.Args[1]->MatrixValue(), E.Args[2]->MatrixValue(), true);
    ResultMatrix(E).Assign(*l);
}

// ===== Statistics and norms =================================================================

template <void (TRix::*F)(TVec&) const>
void RowColBody(TExprRec& E) {
    // The member function is a template argument, so each instantiation is a plain function that
    // fits the table's Body field, with no lookup at run time.
    const TRix& m = MatrixArg(E);
    TPooled<TVec> out;
    (m.*F)(*out);
    ResultVector(E).Assign(*out);
}

template <double (TRix::*F)() const>
void NormBody(TExprRec& E) { SetDouble(E, (MatrixArg(E).*F)()); }

// The library returns a complex number for either storage; for a real matrix only its real part is
// kept, so the result stays a double.
void TraceBody(TExprRec& E) {
    const TRix& m = MatrixArg(E);
    const TCplx t = m.Trace();
    if (m.Complex()) SetComplex(E, t);
    else SetDouble(E, t.Re);
}

// ===== Reshaping ============================================================================

// The in-place turn also takes matrices that are not square.
void Rotate90Body(TExprRec& E) {
    const TRix& m = MatrixArg(E);
    TRix& res = ResultMatrix(E);
    // The result doubles as the working copy, so the turn leaves the argument alone and needs no
    // pooled matrix.
    res.Assign(m);
    res.Rotate90();
}
void FlipVerBody(TExprRec& E) { ResultMatrix(E).FlipVer(MatrixArg(E)); }
void FlipHorBody(TExprRec& E) { ResultMatrix(E).FlipHor(MatrixArg(E)); }
void ZScoreBody(TExprRec& E) { ResultMatrix(E).ZScore(MatrixArg(E)); }

// Without a second argument the diagonal is kept. With one, only the word diag keeps it, in any
// letter case: 'DIAG' keeps it, while any other string, such as 'none', leaves it out.
template <bool Upper>
void TriangleBody(TExprRec& E) {
    const TRix& m = MatrixArg(E);
    bool diagonal = true;
    if (E.ArgCount == 2) {
        if (E.Args[1]->ValueType() != vtString) throw ERixParseError("UpperTriangle second parameter must be string!");
        diagonal = LowerCaseAscii(E.Args[1]->StringValue()) == "diag";
    }
    if (Upper) ResultMatrix(E).UpperTriangle(m, true, diagonal);
    else ResultMatrix(E).LowerTriangle(m, true, diagonal);
}

void DiagBody(TExprRec& E) {
    if (E.Args[1]->ValueType() != vtDoubleValue)
        throw ERixParseError("Diag functions second parameters needs to be an integer!");
    const TRix& m = MatrixArg(E);
    // The index is rounded and keeps its sign, so k = -1 reaches the library as -1.
    ResultVector(E).Diag(&m, SizeOf(E.Args[1]->DoubleValue(), "diag"));
}

// ===== Matrix functions =====================================================================

void RixIntPowerBody(TExprRec& E) {
    const TRix& m = MatrixArg(E);
    if (E.Args[1]->ValueType() != vtDoubleValue)
        throw ERixParseError("rixintpower second parameter must be an integer!");
    // The exponent is rounded to an int, so 2.5 acts as 2; a negative one is passed on as it is.
    ResultMatrix(E).RixIntPower(m, SizeOf(E.Args[1]->DoubleValue(), "rixIntPower"));
}
void RixSqrtBody(TExprRec& E) {
    const TCopy copy(MatrixArg(E));
    TPooled<TRix> out;
    out->RixSqrt(*copy, mtGeneral);
    ResultMatrix(E).Assign(*out);
}
void RixPowerBody(TExprRec& E) {
    const TRix& m = MatrixArg(E);
    if (E.Args[1]->ValueType() != vtDoubleValue)
        throw ERixParseError("rixintpower second parameter must be a real number!");
    // Both arguments are checked before this, so a refused call costs no copy.
    const TCopy copy(m);
    const TRixType type = (*copy).DetectRixType(false);
    TPooled<TRix> out;
    // The exponent goes in unrounded, unlike in RixIntPowerBody, and the type found above is
    // passed along with it.
    out->RixPower(*copy, E.Args[1]->DoubleValue(), type);
    ResultMatrix(E).Assign(*out);
}

// One callable form of a word. A name that takes different argument counts has one row per count,
// and those rows may share a body that branches on E.ArgCount, so adding a row means checking that
// its body handles the new count.
struct TMatrixRow {
    const char* Name;
    int ArgCount;
    TExprFunc Body;
    const char* Help;
    // The trailing arguments the body writes (no declared results: only deconv and the
    // statistics functions declare theirs).
    int Written = 0;
};

// The last number counts written arguments from the end: 2 for eig with three arguments marks l
// and r, 1 for svdsolve with three marks s. Rows without it write no argument, except the
// four-argument svdsolve, whose output is not the last one and is marked during registration.
const TMatrixRow MatrixRows[] = {
    {"cholesky", 1, CholeskyBody, "cholesky(x): true when x is positive definite (Cholesky factorization succeeds)"},
    {"determinant", 1, DeterminantBody, "determinant(x): determinant of a matrix"},
    {"eig", 1, EigBody, "eig(x): eigenvalues of a matrix"},
    {"eig", 2, EigBody, "eig(x,l): eigenvalues of a matrix, left eigenvectors in l", 1},
    {"eig", 3, EigBody, "eig(x,l,r): eigenvalues of a matrix, left and right eigenvectors in l and r", 2},
    {"eye", 1, EyeBody, "eye(n): n x n identity matrix"},
    {"eye", 2, EyeBody, "eye(r,c): r x c matrix with ones on the main diagonal"},
    {"hankel", 1, HankelBody, "hankel(c): Hankel matrix of the first column c"},
    {"toeplitz", 1, ToeplitzBody, "toeplitz(r): symmetric Toeplitz matrix of the first row r"},
    {"kac", 1, KacBody, "kac(n): (n+1) x (n+1) Kac (Clement) matrix"},
    {"pascl", 1, PasclBody, "pascl(n): n x n Pascal matrix"},
    {"vandermonde", 2, VanderMondeBody, "vandermonde(cols,x): Vandermonde matrix of x with cols columns"},
    {"kron", 2, KronBody, "kron(a,b): Kronecker product of two vectors"},
    {"LQR", 3, LqrBody, "LQR(x,Q,R): LQR factorization of x, Q and R into the second and third parameter", 2},
    {"meanrows", 1, RowColBody<&TRix::MeanRows>, "meanrows(x): mean of each row"},
    {"meancols", 1, RowColBody<&TRix::MeanCols>, "meancols(x): mean of each column"},
    {"sumcols", 1, RowColBody<&TRix::SumCols>, "sumcols(x): sum of each column"},
    {"sumrows", 1, RowColBody<&TRix::SumRows>, "sumrows(x): sum of each row"},
    {"stddevcols", 1, RowColBody<&TRix::StdDevCols>, "stddevcols(x): standard deviation of each column"},
    {"stddevrows", 1, RowColBody<&TRix::StdDevRows>, "stddevrows(x): standard deviation of each row"},
    {"norm1", 1, NormBody<&TRix::Norm1>, "norm1(x): largest column sum of magnitudes"},
    {"normfro", 1, NormBody<&TRix::NormFro>, "normfro(x): Frobenius norm"},
    {"norminf", 1, NormBody<&TRix::NormInf>, "norminf(x): largest row sum of magnitudes"},
    {"rotate90", 1, Rotate90Body, "rotate90(x): matrix rotated 90 degrees clockwise"},
    {"flipver", 1, FlipVerBody, "flipver(x): matrix with the row order reversed"},
    {"fliphor", 1, FlipHorBody, "fliphor(x): matrix with each row reversed"},
    {"rixIntPower", 2, RixIntPowerBody, "rixIntPower(x,n): matrix to the integer power n"},
    {"rixsqrt", 2, RixSqrtBody, "rixsqrt(x,n): square root of a matrix"},
    {"rixPower", 2, RixPowerBody, "rixPower(x,r): matrix to the real power r"},
    {"svd", 1, SvdBody, "svd(x): singular values of a matrix"},
    {"svd", 3, SvdBody, "svd(x,u,v): singular values of a matrix, the singular vectors in u and v", 2},
    {"svdsolve", 3, SvdSolveBody, "svdsolve(a,b,s): least-squares solution of a*x = b, singular values in s", 1},
    {"svdsolve", 4, SvdSolveBody,
     "svdsolve(a,b,s,tol): least-squares solution of a*x = b below the threshold tol, singular values in s", 0},
    {"uppertriangle", 1, TriangleBody<true>, "uppertriangle(x): upper triangle of a matrix, diagonal included"},
    {"uppertriangle", 2, TriangleBody<true>, "uppertriangle(x,'diag'): upper triangle, the diagonal with 'diag'"},
    {"lowertriangle", 1, TriangleBody<false>, "lowertriangle(x): lower triangle of a matrix, diagonal included"},
    {"lowertriangle", 2, TriangleBody<false>, "lowertriangle(x,'diag'): lower triangle, the diagonal with 'diag'"},
    {"trace", 1, TraceBody, "trace(x): sum of the main diagonal"},
    {"zscore", 1, ZScoreBody, "zscore(x): each column minus its mean, divided by its standard deviation"},
    {"diag", 2, DiagBody, "diag(x,k): the k-th diagonal of a matrix"},
};

}  // namespace

void RegisterMatrixBuiltIns(TRixExpression& Engine) {
    for (const TMatrixRow& row : MatrixRows)
        RegisterFunction(Engine, row.Name, row.ArgCount, row.Body, 0, row.Written, row.Help);
    // svdsolve(a, b, s, tol) writes its third argument.
    int index = 0;
    // Must follow the loop, since the word can be found only once it is registered. The mask has
    // one bit per argument, and 0x4 is bit 2, the third argument s; a trailing count of 1 would
    // have marked tol instead.
    if (Engine.WordList().Find("svdsolve", index)) Engine.WordList()[index]->SetWrittenArgs(4, 0x4);
}

// Built from the same table as the registration, so a new row shows up in both.
std::vector<TBuiltInName> MatrixBuiltInNames() { return NamesOf(MatrixRows); }
