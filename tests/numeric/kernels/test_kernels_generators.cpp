/*
 * Checks the Tone and Triangle generators sample by sample against values computed directly from
 * the sample index. A helper cuts each signal into uneven blocks and hands the same phase variable
 * from call to call, so a phase that is stored wrongly at a block's end shows up as a jump in the
 * next block. Both the real and the complex form are run, with the phase set back to its start
 * between them. The last test covers the argument limits and the status that each refusal returns.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "numeric/kernels/generators.h"
#include "tests/support/kernel_reference.h"

namespace {
namespace test_kernels_generators {

using namespace kernels;
namespace ref = kernel_reference;

namespace {

constexpr double Pi = std::numbers::pi;

// Generates n samples in the given block lengths (the rest in one last block).
template <class T, class Gen>
std::vector<T> InBlocks(int n, std::vector<int> blocks, double& phase, Gen gen) {
    // The phase is taken by reference and passed on by address, so after the return the caller can
    // read where the generator stopped. With 1000 samples and blocks {1, 333, 7, 0, 250}, the
    // listed blocks cover 591 and a last one makes the other 409. A zero length in the list is a
    // real call that must succeed and leave the phase alone.
    std::vector<T> out(n);
    int done = 0;
    for (size_t b = 0; done < n; ++b) {
        const int len = b < blocks.size() ? std::min(blocks[b], n - done) : n - done;
        EXPECT_EQ(gen(out.data() + done, len, &phase), StsNoErr);
        done += len;
    }
    return out;
}

// The triangle of the definition: peak 1 at α = 0, trough −1 at α = π + h, linear
// in between, period 2π.
double TriangleReference(long double alpha, double h) {
    // fmod keeps the sign of its argument, so a negative angle needs one more period to land in
    // [0, 2π). The complex reference needs this when it passes α − π/2 with a small α.
    alpha = std::fmod(alpha, 2 * std::numbers::pi_v<long double>);
    if (alpha < 0) alpha += 2 * std::numbers::pi_v<long double>;
    // The falling leg is π + h long and the rising leg π − h, so h = 0 gives a symmetric triangle.
    // Both formulas meet at −1 where α = turn.
    const long double turn = Pi + h;
    if (alpha < turn) return static_cast<double>(1 - 2 * alpha / turn);
    return static_cast<double>(-1 + 2 * (alpha - turn) / (2 * std::numbers::pi_v<long double> - turn));
}

}  // namespace

TEST(KernelGenerators, ToneIsContinuousAcrossBlocks) {
    const int n = 1000;
    const double mag = 2.5, freq = 0.0123456789, phase0 = 1.1;
    std::vector<std::complex<double>> real, cplx;
    for (int i = 0; i < n; ++i) {
        // Each angle comes from the index i, not from a running sum, so the reference gathers no
        // error along the signal.
        const long double a = 2 * std::numbers::pi_v<long double> * freq * i + phase0;
        real.emplace_back(static_cast<double>(mag * std::cos(a)), 0);
        cplx.emplace_back(static_cast<double>(mag * std::cos(a)), static_cast<double>(mag * std::sin(a)));
    }
    const std::vector<int> blocks{1, 333, 7, 0, 250};
    double phase = phase0;
    const auto r = InBlocks<TSample>(n, blocks, phase, [&](TSample* d, int len, double* p) {
        return Tone(d, len, mag, freq, p);
    });
    EXPECT_TRUE(ref::Close(r, real, ref::Tol));
    // The phase must come back reduced to one period: freq·n is 12.3456789 turns, of which only
    // 0.3456789 count, giving about 1.1 + 2.172 = 3.272.
    const double expectedPhase = std::fmod(phase0 + 2 * Pi * std::fmod(freq * n, 1.0), 2 * Pi);
    EXPECT_NEAR(phase, expectedPhase, 1e-12);

    phase = phase0;
    const auto c = InBlocks<TCplx>(n, blocks, phase, [&](TCplx* d, int len, double* p) {
        return Tone(d, len, mag, freq, p);
    });
    EXPECT_TRUE(ref::Close(c, cplx, ref::Tol));
    EXPECT_NEAR(phase, expectedPhase, 1e-12);
}

TEST(KernelGenerators, TriangleFollowsItsDefinitionAcrossBlocks) {
    const int n = 500;
    const double mag = 1.5, freq = 0.0371, h = 0.7, phase0 = 5.9;
    std::vector<std::complex<double>> real, cplx;
    for (int i = 0; i < n; ++i) {
        const long double a = 2 * std::numbers::pi_v<long double> * freq * i + phase0;
        real.emplace_back(mag * TriangleReference(a, h), 0);
        // The imaginary part is the same triangle a quarter period later, as sine follows cosine.
        cplx.emplace_back(mag * TriangleReference(a, h), mag * TriangleReference(a - Pi / 2, h));
    }
    const std::vector<int> blocks{3, 100, 1, 211};
    double phase = phase0;
    const auto r = InBlocks<TSample>(n, blocks, phase, [&](TSample* d, int len, double* p) {
        return Triangle(d, len, mag, freq, h, p);
    });
    EXPECT_TRUE(ref::Close(r, real, ref::Tol));
    phase = phase0;
    const auto c = InBlocks<TCplx>(n, blocks, phase, [&](TCplx* d, int len, double* p) {
        return Triangle(d, len, mag, freq, h, p);
    });
    EXPECT_TRUE(ref::Close(c, cplx, ref::Tol));

    // A symmetric triangle at phase 0 starts at its peak; a negative complex frequency
    // runs the phase backwards.
    TSample peak[1];
    double p0 = 0;
    ASSERT_EQ(Triangle(peak, 1, 2.0, 0.25, 0.0, &p0), StsNoErr);
    EXPECT_EQ(peak[0], 2);
    TCplx back[4];
    p0 = 0;
    ASSERT_EQ(Triangle(back, 4, 1.0, -0.25, 0.0, &p0), StsNoErr);
    EXPECT_NEAR(back[1].Re, 0, ref::Tol);  // α = −π/2 ≡ 3π/2
    EXPECT_NEAR(back[1].Im, -1, ref::Tol);  // α − π/2 = π: the trough
    // Four steps of −1/4 turn make one whole turn, so the stored phase must be back near 0 and not
    // near ±2π.
    EXPECT_NEAR(p0, 0, 1e-12);
}

TEST(KernelGenerators, RefusedArguments) {
    TSample r[4];
    TCplx c[4];
    double phase = 0;
    struct Case { Status got, expected; };
    // The phase stays at the valid value 0 here, so each row has just one bad argument. The real
    // forms refuse negative frequencies, while the complex ones take them down to, but not
    // including, −1. The asymmetry 3.2 lies just beyond π.
    const Case cases[] = {
        {Tone(r, 4, 1, 0.6, &phase), StsToneFreqErr},
        {Tone(r, 4, 1, -0.1, &phase), StsToneFreqErr},
        {Tone(c, 4, 1, 1.0, &phase), StsToneFreqErr},
        {Triangle(r, 4, 1, 0.51, 0, &phase), StsTrnglFreqErr},
        {Triangle(c, 4, 1, -1.0, 0, &phase), StsTrnglFreqErr},
        {Triangle(r, 4, 1, 0.1, 3.2, &phase), StsTrnglAsymErr},
        {Tone(r, -1, 1, 0.1, &phase), StsSizeErr},
        {Tone(r, 4, 1, 0.1, nullptr), StsNullPtrErr},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].expected) << i;
    // The valid phase range is half open: 0 is accepted above, 2π is not. A refused call must also
    // leave the caller's phase as it was.
    for (double bad : {-0.1, 2 * Pi}) {
        phase = bad;
        EXPECT_EQ(Tone(r, 4, 1, 0.1, &phase), StsTonePhaseErr);
        EXPECT_EQ(Triangle(r, 4, 1, 0.1, 0, &phase), StsTrnglPhaseErr);
        EXPECT_EQ(phase, bad);
    }
}

}  // namespace test_kernels_generators
}  // namespace
