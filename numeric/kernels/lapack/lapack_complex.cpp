// The complex LAPACK entry points. This platform serves no complex LAPACK routine: each
// entry raises the missing-core error at once and reads and writes none of its arguments.
// Some name themselves in the message, the others raise the generic text.
#include "numeric/kernels/lapack/lapack.h"

namespace kernels {

// ---- named -------------------------------------------------------------------------------------

void zgelsd(int, int, int, TCplx*, int, TCplx*, int, double*, double, int&, TCplx*, int, double*, int*, int&) {
    // The string becomes part of the visible text: MissingCoreMessage puts it between "Function "
    // and " not yet implemented: ", so this call reports "Function zgelsd not yet implemented: "
    // followed by the generic text. Nothing ties the literal to the C++ function name, so renaming
    // one leaves the other as it is.
    RaiseMissingCoreError("zgelsd");
}
// Its message has always spelt it this way.
void zgesdd(char, int, int, TCplx*, int, double*, TCplx*, int, TCplx*, int, TCplx*, int, double*, int*, int&) {
    // The literal differs from the entry point's name in its fifth letter, so code or a log search
    // that matches on the message needs zgessd, not zgesdd.
    RaiseMissingCoreError("zgessd");
}
// info keeps the value the caller gave it, because the raise comes before any write. A caller has
// to rely on the exception; a test of info after the call is not reached.
void zpotrf(char, int, TCplx*, int, int&) { RaiseMissingCoreError("zpotrf"); }
void zsytrf(char, int, TCplx*, int, int*, TCplx*, int, int&) { RaiseMissingCoreError("zsytrf"); }
// The unnamed parameters still form the signature: their types, their order and the const on
// pointed-to data must match the declaration in lapack.h. A differing list would define a second
// overload and leave the declared one without a body, which shows up only when linking.
void zpotrs(char, int, int, const TCplx*, int, TCplx*, int, int&) { RaiseMissingCoreError("zpotrs"); }
void zsytrs(char, int, int, const TCplx*, int, const int*, TCplx*, int, int&) { RaiseMissingCoreError("zsytrs"); }
void zpocon(char, int, const TCplx*, int, double, double&, TCplx*, double*, int&) {
    RaiseMissingCoreError("zpocon");
}
// Unlike zpocon, this list has no rwork: the estimators for symmetric and Hermitian indefinite
// factors need only complex workspace.
void zsycon(char, int, const TCplx*, int, const int*, double, double&, TCplx*, int&) {
    RaiseMissingCoreError("zsycon");
}
void zhecon(char, int, const TCplx*, int, const int*, double, double&, TCplx*, int&) {
    RaiseMissingCoreError("zhecon");
}
void zporfs(char, int, int, const TCplx*, int, const TCplx*, int, const TCplx*, int, TCplx*, int, double*,
            double*, TCplx*, double*, int&) {
    RaiseMissingCoreError("zporfs");
}
void zsyrfs(char, int, int, const TCplx*, int, const TCplx*, int, const int*, const TCplx*, int, TCplx*, int,
            double*, double*, TCplx*, double*, int&) {
    RaiseMissingCoreError("zsyrfs");
}
void zherfs(char, int, int, const TCplx*, int, const TCplx*, int, const int*, const TCplx*, int, TCplx*, int,
            double*, double*, TCplx*, double*, int&) {
    RaiseMissingCoreError("zherfs");
}
void zpotri(char, int, TCplx*, int, int&) { RaiseMissingCoreError("zpotri"); }
void zsytri(char, int, TCplx*, int, const int*, TCplx*, int&) { RaiseMissingCoreError("zsytri"); }
// This factorization names itself while zgetrs, which solves with its factors, raises the generic
// text. A caller that factors first therefore gets the message with the name.
void zgetrf(int, int, TCplx*, int, int*, int&) { RaiseMissingCoreError("zgetrf"); }
void zgecon(char, int, const TCplx*, int, double, double&, TCplx*, double*, int&) {
    RaiseMissingCoreError("zgecon");
}
void zgerfs(char, int, int, const TCplx*, int, const TCplx*, int, const int*, const TCplx*, int, TCplx*, int,
            double*, double*, TCplx*, double*, int&) {
    RaiseMissingCoreError("zgerfs");
}
// A workspace query (lwork = -1) raises as well, so a caller that first asks for the best size
// fails on the query, before it allocates anything.
void zgetri(int, TCplx*, int, const int*, TCplx*, int, int&) { RaiseMissingCoreError("zgetri"); }

// ---- generic -----------------------------------------------------------------------------------

void zhetrf(char, int, TCplx*, int, int*, TCplx*, int, int&) { RaiseMissingCoreError(); }
// The text of this group is the same for each routine in it, so the message alone does not tell
// which one was called; the call stack does.
void zhetrs(char, int, int, const TCplx*, int, const int*, TCplx*, int, int&) { RaiseMissingCoreError(); }
// Empty matrices raise too: with m or n equal to 0 there is no early return as in LAPACK, so
// callers must handle that case before the call.
void zgeqrf(int, int, TCplx*, int, TCplx*, TCplx*, int, int&) { RaiseMissingCoreError(); }
void zungqr(int, int, int, TCplx*, int, const TCplx*, TCplx*, int, int&) { RaiseMissingCoreError(); }
void zgelqf(int, int, TCplx*, int, TCplx*, TCplx*, int, int&) { RaiseMissingCoreError(); }
void zunglq(int, int, int, TCplx*, int, const TCplx*, TCplx*, int, int&) { RaiseMissingCoreError(); }
void zgels(char, int, int, int, TCplx*, int, TCplx*, int, TCplx*, int, int&) { RaiseMissingCoreError(); }
void zhetrd(char, int, TCplx*, int, double*, double*, TCplx*, TCplx*, int, int&) { RaiseMissingCoreError(); }
void zungtr(char, int, TCplx*, int, const TCplx*, TCplx*, int, int&) { RaiseMissingCoreError(); }
// work is double here although z is complex, because the tridiagonal matrix given by d and e is
// real.
void zsteqr(char, int, double*, double*, TCplx*, int, double*, int&) { RaiseMissingCoreError(); }
void zpteqr(char, int, double*, double*, TCplx*, int, double*, int&) { RaiseMissingCoreError(); }
void zgehrd(int, int, int, TCplx*, int, TCplx*, TCplx*, int, int&) { RaiseMissingCoreError(); }
void zunghr(int, int, int, TCplx*, int, const TCplx*, TCplx*, int, int&) { RaiseMissingCoreError(); }
// ilo and ihi stay unset by this call, so there is no balanced range to pass on to zgehrd or
// zgebak.
void zgebal(char, int, TCplx*, int, int&, int&, double*, int&) { RaiseMissingCoreError(); }
void zgebak(char, char, int, int, int, const double*, int, TCplx*, int, int&) { RaiseMissingCoreError(); }
// The eigenvalues have one complex array here, where dhseqr takes the two real arrays wr and wi.
void zhseqr(char, char, int, int, int, TCplx*, int, TCplx*, TCplx*, int, TCplx*, int, int&) {
    RaiseMissingCoreError();
}
void ztrsyl(char, char, int, int, int, const TCplx*, int, const TCplx*, int, TCplx*, int, double&, int&) {
    RaiseMissingCoreError();
}
void ztrtrs(char, char, char, int, int, const TCplx*, int, TCplx*, int, int&) { RaiseMissingCoreError(); }
void ztrcon(char, char, char, int, const TCplx*, int, double&, TCplx*, double*, int&) { RaiseMissingCoreError(); }
// x is const, unlike in zgerfs: for triangular systems LAPACK only estimates the error bounds and
// does not refine the solution.
void ztrrfs(char, char, char, int, int, const TCplx*, int, const TCplx*, int, const TCplx*, int, double*, double*,
            TCplx*, double*, int&) {
    RaiseMissingCoreError();
}
void ztrtri(char, char, int, TCplx*, int, int&) { RaiseMissingCoreError(); }
void zgetrs(char, int, int, const TCplx*, int, const int*, TCplx*, int, int&) { RaiseMissingCoreError(); }
void zpbtrf(char, int, int, TCplx*, int, int&) { RaiseMissingCoreError(); }
void zpbtrs(char, int, int, int, const TCplx*, int, TCplx*, int, int&) { RaiseMissingCoreError(); }
void zpbcon(char, int, int, const TCplx*, int, double, double&, TCplx*, double*, int&) { RaiseMissingCoreError(); }
void zpbrfs(char, int, int, int, const TCplx*, int, const TCplx*, int, const TCplx*, int, TCplx*, int, double*,
            double*, TCplx*, double*, int&) {
    RaiseMissingCoreError();
}
void zgbtrf(int, int, int, int, TCplx*, int, int*, int&) { RaiseMissingCoreError(); }
void zgbtrs(char, int, int, int, int, const TCplx*, int, const int*, TCplx*, int, int&) { RaiseMissingCoreError(); }
void zgbrfs(char, int, int, int, int, const TCplx*, int, const TCplx*, int, const int*, const TCplx*, int, TCplx*,
            int, double*, double*, TCplx*, double*, int&) {
    RaiseMissingCoreError();
}
void zgbcon(char, int, int, int, const TCplx*, int, const int*, double, double&, TCplx*, double*, int&) {
    RaiseMissingCoreError();
}
// This entry has no real counterpart in lapack.h.
void zgeev(char, char, int, TCplx*, int, TCplx*, TCplx*, int, TCplx*, int, TCplx*, int, double*, int&) {
    RaiseMissingCoreError();
}

}  // namespace kernels
