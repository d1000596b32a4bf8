// Our LAPACK/BLAS error handler. LAPACK and BLAS report an illegal argument by calling
// XERBLA with the routine's name and the argument's position; the library's own handler
// prints and stops the program. Ours raises EKorvaneException with the report instead.
//
// How ours is the one that gets called: the routines live in shared libraries and reach
// XERBLA through their procedure linkage table, so the first definition in the process's
// global symbol scope wins, and the executable comes first in that scope. The numeric
// library's link interface (numeric/CMakeLists.txt) therefore
// - forces this object out of the static library (--undefined=xerbla_), since nothing
//   in our own code names xerbla_, and
// - exports xerbla_ from the executable's dynamic symbol table
//   (--export-dynamic-symbol=xerbla_), so the shared libraries bind to it.
// With the layers built as shared libraries, the shared numeric library holds it and comes
// before LAPACK and BLAS in the lookup order (they are its own dependencies).
// The test program checks this without naming xerbla_ itself: it looks the symbol up
// in the global scope and calls routines with illegal arguments.
//
// The exception unwinds through the LAPACK/BLAS frames. That is sound here: the
// routines check their arguments before they touch any data or allocate anything, call
// XERBLA and then return at once; the libraries carry unwind tables (.eh_frame).
#include "numeric/core/errors.h"
#include "numeric/kernels/lapack/lapack.h"

extern "C" void xerbla_(const char* srname, const int* info, size_t srname_len) {
    RaiseKorvaneError(kernels::IllegalValueMessage(srname, srname_len, info != nullptr ? *info : 0));
}
