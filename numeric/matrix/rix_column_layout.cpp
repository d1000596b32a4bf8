/*
 * Transposes matrices, into another matrix or within their own object, and lends out a pivot
 * buffer kept for each thread.
 */
#include "numeric/matrix/detail/rix_column_layout.h"

#include <algorithm>
#include <vector>

#include "numeric/core/controller.h"
#include "numeric/kernels/matrix_kernels.h"

namespace rix_layout {

void TransposeInto(const TRix& Src, TRix& Dst) {
    Dst.Size(Src.Cols(), Src.Rows(), Src.Complex());
    if (Src.Complex())
        kernels::TransposeMatrix(Src.CValues(), Src.Cols(), Dst.CValues(), Dst.Cols(), Src.Rows(), Src.Cols());
    else
        kernels::TransposeMatrix(Src.Values(), Src.Cols(), Dst.Values(), Dst.Cols(), Src.Rows(), Src.Cols());
}

void TransposeInPlace(TRix& M) {
    if (M.Rows() == M.Cols()) {
        if (M.Complex())
            kernels::TransposeSquareMatrix(M.CValues(), M.Cols(), M.Rows());
        else
            kernels::TransposeSquareMatrix(M.Values(), M.Cols(), M.Rows());
        return;
    }
    // A rectangular shape changes with the transpose (2 x 3 becomes 3 x 2), so the result is built
    // in a temporary and copied back.
    TRix* t = nullptr;
    CreateIt(t);
    TFreeItGuard guard(t);
    TransposeInto(M, *t);
    M.Copy(*t);
}

// Later calls on the same thread share this buffer and may move it when it grows; n = 0 still
// gives one element.
int* ThreadPivots(int n) {
    thread_local std::vector<int> pivots;
    if (pivots.size() < size_t(std::max(n, 1))) pivots.resize(size_t(std::max(n, 1)));
    return pivots.data();
}

}  // namespace rix_layout
