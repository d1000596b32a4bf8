/*
 * Turns a failed transform's status into an exception, and hands zero-spreading and conjugate
 * mirroring to the vector kernels.
 */
#include "numeric/fft/transform_frame.h"

#include <string>

#include "numeric/kernels/vector_steps.h"

namespace transform_frame {

void RaiseTransformError(const char* Prefix, int Status) { throw Exception(Prefix + DftiStatusToStr(Status)); }

void SpreadWithZeros(const TSample* Src, int N, TSample* Dst) {
    int dstLen = 0, phase = 0;
    kernels::SampleUp(Src, N, Dst, &dstLen, 2, &phase);
}

void MirrorConjugates(TCplx* X, int N) {
    if (N <= 2) return;
    // For N = 8 this fills X[5..7] from X[3..1]; for N = 7, X[4..6].
    kernels::ConjFlip(X + 1, X + N / 2 + 1, (N + 1) / 2 - 1);
}

}  // namespace transform_frame
