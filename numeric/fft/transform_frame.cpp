#include "numeric/fft/transform_frame.h"

#include <string>

#include "numeric/kernels/vector_steps.h"

namespace transform_frame {

void RaiseTransformError(const char* Prefix, int Status) { throw Exception(Prefix + DftiStatusToStr(Status)); }

void MirrorConjugates(TCplx* X, int N) {
    if (N <= 2) return;
    kernels::ConjFlip(X + 1, X + N / 2 + 1, (N + 1) / 2 - 1);
}

}  // namespace transform_frame
