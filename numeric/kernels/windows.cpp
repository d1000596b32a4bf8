#include "numeric/kernels/windows.h"

#include <cmath>
#include <numbers>

namespace kernels {
namespace {

// Multiplies the symmetric window w(n) into the block: the first half is computed
// and mirrored, so the window is exactly symmetric.
template <Element T, class Window>
Status ApplySymmetric(T* srcDst, int len, Window window) {
    if (srcDst == nullptr) return StsNullPtrErr;
    if (len < 3) return StsSizeErr;
    const double denominator = len - 1;
    for (int n = 0, m = len - 1; n <= m; ++n, --m) {
        const double w = window(n, denominator);
        const RealOf<T> wr = static_cast<RealOf<T>>(w);
        srcDst[n] = detail::Times(srcDst[n], wr);
        if (m != n) srcDst[m] = detail::Times(srcDst[m], wr);
    }
    return StsNoErr;
}

constexpr double TwoPi = 2 * std::numbers::pi;

}  // namespace

template <Element T>
Status WinHann(T* srcDst, int len) {
    return ApplySymmetric(srcDst, len, [](int n, double d) { return 0.5 - 0.5 * std::cos(TwoPi * n / d); });
}

template <Element T>
Status WinHamming(T* srcDst, int len) {
    return ApplySymmetric(srcDst, len, [](int n, double d) { return 0.54 - 0.46 * std::cos(TwoPi * n / d); });
}

template <Element T>
Status WinBartlett(T* srcDst, int len) {
    // Only the first half is evaluated, where the window rises as 2n/N.
    return ApplySymmetric(srcDst, len, [](int n, double d) { return 2.0 * n / d; });
}

template <Element T>
Status WinBlackman(T* srcDst, int len, double alpha) {
    return ApplySymmetric(srcDst, len, [alpha](int n, double d) {
        const double x = TwoPi * n / d;
        return (alpha + 1) / 2 - 0.5 * std::cos(x) - (alpha / 2) * std::cos(2 * x);
    });
}

#define WAVEMIRE_WINDOWS(T)                     \
    template Status WinHann<T>(T*, int);        \
    template Status WinHamming<T>(T*, int);     \
    template Status WinBartlett<T>(T*, int);    \
    template Status WinBlackman<T>(T*, int, double);
WAVEMIRE_WINDOWS(double)
WAVEMIRE_WINDOWS(float)
WAVEMIRE_WINDOWS(TCplx)
#undef WAVEMIRE_WINDOWS

}  // namespace kernels
