// The factorisation of a dense matrix by its type (see detail/factor_by_type.h).
#include "numeric/matrix/detail/factor_by_type.h"

#include <cstddef>

#include "numeric/kernels/lapack/lapack.h"
#include "numeric/matrix/lapack_data.h"

namespace factor_by_type {

namespace {

// The Bunch-Kaufman factorisations take work of this many elements per row.
constexpr int WorkPerRow = 32;

}  // namespace

// A zero result means success and a positive one is the step to hand to Failure; LAPACK uses
// negative values for an invalid argument, which Failure has no text for.
int Factor(TRixType Type, char Uplo, int Rows, int Cols, double* A, int* Pivots) {
    int info = 0;
    switch (Type) {
        case mtSymmPosDef:
        case mtHermPosDef:
            kernels::dpotrf(Uplo, Rows, A, Rows, info);
            break;
        case mtSymmetric:
        case mtHermitian: {
            // For Rows = 100 this is 3200 doubles, the same length dsytrf is told; the scratch
            // goes back when the case's block ends.
            TLapackWork<double> work(size_t(WorkPerRow) * Rows);
            kernels::dsytrf(Uplo, Rows, A, Rows, Pivots, work.Data(), WorkPerRow * Rows, info);
            break;
        }
        default:
            // The Fortran interface takes addresses, so Rows serves as both row count and leading
            // dimension.
            dgetrf_(&Rows, &Cols, A, &Rows, Pivots, &info);
            break;
    }
    return info;
}

int Factor(TRixType Type, char Uplo, int Rows, int Cols, TCplx* A, int* Pivots) {
    int info = 0;
    switch (Type) {
        case mtSymmPosDef:
        case mtHermPosDef:
            kernels::zpotrf(Uplo, Rows, A, Rows, info);
            break;
        // Complex symmetric (A equals its transpose) and Hermitian (A equals its conjugate
        // transpose) differ, so unlike the real overload each needs its own routine.
        case mtSymmetric:
            kernels::zsytrf(Uplo, Rows, A, Rows, Pivots, nullptr, WorkPerRow * Rows, info);
            break;
        case mtHermitian:
            kernels::zhetrf(Uplo, Rows, A, Rows, Pivots, nullptr, WorkPerRow * Rows, info);
            break;
        default:
            kernels::zgetrf(Rows, Cols, A, Rows, Pivots, info);
            break;
    }
    return info;
}

std::string Failure(TRixType Type, int Info) {
    // LAPACK counts from 1, so Info = 3 names U(3,3), the third diagonal element.
    const std::string k = std::to_string(Info);
    switch (Type) {
        case mtSymmPosDef:
        case mtHermPosDef:
        case mtBandSymmPosDef:
        case mtBandHermPosDef:
            return "Cholesky: leading minor of order " + k + " is not positive definite";
        case mtSymmetric:
        case mtHermitian:
            return "Bunch Kauffman: singular at D(" + k + "," + k + ") = 0";
        default:
            return "LU factorization: U(" + k + "," + k + ") = 0 (singular)";
    }
}

}  // namespace factor_by_type
