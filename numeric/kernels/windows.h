// Window functions multiplied into a block of samples in place. A complex sample is
// multiplied by the real window value in both parts. All windows are symmetric over
// the len samples (n = 0 .. len - 1, denominator N = len - 1):
//   WinHann      w[n] = 0.5 - 0.5·cos(2πn/N)
//   WinHamming   w[n] = 0.54 - 0.46·cos(2πn/N)
//   WinBartlett  w[n] = 2n/N for n <= N/2, 2 - 2n/N above
//   WinBlackman  w[n] = (alpha + 1)/2 - 0.5·cos(2πn/N) - (alpha/2)·cos(4πn/N)
//                (alpha = -0.16 gives the classical 0.42, 0.5, 0.08 weights)
// Blocks of fewer than 3 samples are refused with StsSizeErr and left unchanged.
#pragma once

#include "numeric/kernels/detail/element.h"
#include "numeric/kernels/status.h"

namespace kernels {

template <Element T>
Status WinHann(T* srcDst, int len);
template <Element T>
Status WinHamming(T* srcDst, int len);
template <Element T>
Status WinBartlett(T* srcDst, int len);
template <Element T>
Status WinBlackman(T* srcDst, int len, double alpha);

}  // namespace kernels
