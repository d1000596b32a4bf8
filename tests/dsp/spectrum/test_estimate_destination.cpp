// The estimate into a caller's vector equals the analyzer's own estimate and the
// transform of the windowed frame.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "spectrum_test_support.h"

namespace {
namespace test_estimate_destination {

// The DFT of Frame·Window (in double), lines 0..N/2.
std::vector<std::complex<double>> WindowedDft(const std::vector<double>& Frame, const TVec& Window, int Padded) {
    const int n = static_cast<int>(Frame.size());
    std::vector<std::complex<double>> X(static_cast<size_t>(Padded / 2 + 1));
    for (int k = 0; k <= Padded / 2; ++k) {
        std::complex<double> s = 0;
        // The sum stops at the frame's end because the padding adds zeros, while the angle is
        // divided by the padded length: 100 samples padded to 256 give 129 lines from 100 terms
        // each.
        for (int i = 0; i < n; ++i)
            s += Frame[i] * static_cast<double>(Window.Values()[i]) * std::polar(1.0, -TwoPiD * k * i / Padded);
        X[k] = s;
    }
    return X;
}

TEST(EstimateDestination, EqualsTheOwnPathAndTheWindowedTransform) {
    struct TCase {
        int N, ZeroPadding;
        TSignalWindowType Window;
    };
    for (const TCase& c : {TCase{64, 1, wtHanning}, TCase{256, 1, wtRectangular}, TCase{100, 2, wtHanning},
                           TCase{1024, 1, wtBlackman}}) {
        const std::string trace = "N " + std::to_string(c.N) + " ZeroPadding " + std::to_string(c.ZeroPadding);
        TAnalyzerRig rig;
        rig.A->SetWindow(c.Window);
        rig.A->SetZeroPadding(c.ZeroPadding);
        // The reference sum does not subtract the mean, so the analyzer must not do so either.
        rig.A->SetDCDump(false);
        const std::vector<double> x = Tones(c.N, 1000, {{1.0, 62.5, 0.3}, {0.25, 190, 1.1}, {0.5, 0, 0}});
        rig.Run(x, 1000);
        // For 100 samples and a factor of 2 this is 128 * 2 = 256; the other cases are powers of
        // two and keep their length.
        const int padded = CeilPowerOfTwoForTest(c.N) * c.ZeroPadding;
        // The window is read after Run, when it has been built for this frame length.
        const std::vector<std::complex<double>> ref = WindowedDft(x, rig.A->WindowData(), padded);
        double top = 0;
        for (const auto& v : ref) top = std::max(top, std::abs(v));
        // The tolerance follows the largest line, since rounding in a transform spreads over the
        // lines and small ones cannot be held to their own size.
        const double tol = SpectrumTolerance() * top;

        // The analyzer's own path keeps the half spectrum (lines 0..N/2-1).
        const TVec& own = rig.A->ComplexSpectrum();
        ASSERT_EQ(own.Length(), padded / 2) << trace;
        for (int k = 0; k < padded / 2; ++k) {
            ASSERT_NEAR(own.CValues()[k].Re, ref[k].real(), tol) << trace << " own line " << k;
            ASSERT_NEAR(own.CValues()[k].Im, ref[k].imag(), tol) << trace << " own line " << k;
        }

        // Into a destination: lines 0..N/2, same values.
        TVec dst;
        // The first argument is the frame's own length, yet the result has the padded number of
        // lines, so zero padding still applies on top of it.
        rig.A->EstimateSpectrum(c.N, &dst);
        ASSERT_EQ(dst.Length(), padded / 2 + 1) << trace;
        ASSERT_TRUE(dst.Complex()) << trace;
        // Runs one line further than the loop above and so also checks the Nyquist line, which the
        // analyzer's own spectrum leaves out.
        for (int k = 0; k <= padded / 2; ++k) {
            ASSERT_NEAR(dst.CValues()[k].Re, ref[k].real(), tol) << trace << " destination line " << k;
            ASSERT_NEAR(dst.CValues()[k].Im, ref[k].imag(), tol) << trace << " destination line " << k;
        }
    }
}

}  // namespace test_estimate_destination
}  // namespace
