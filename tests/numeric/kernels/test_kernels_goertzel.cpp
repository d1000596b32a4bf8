#include <gtest/gtest.h>

#include <complex>
#include <numbers>
#include <vector>

#include "numeric/kernels/goertzel.h"
#include "tests/support/kernel_reference.h"

namespace {
namespace test_kernels_goertzel {

using namespace kernels;
namespace ref = kernel_reference;

namespace {


// The spectrum value from the Goertzel result: X(f) = G·e^{−i2πfN}.
std::complex<double> Spectrum(const TCplx& g, double f, int n) {
    return ref::AsComplex(g) * std::exp(std::complex<double>(0, -2 * std::numbers::pi * f * n));
}

template <class T>
void CheckAtNonIntegerBins(const std::string& prefix) {
    const auto x = ref::Get<T>(prefix + "_x");
    const auto f = ref::Get<double>(prefix + "_f");
    const auto want = ref::Exact(prefix + "_y");
    const int n = static_cast<int>(x.size());
    std::vector<std::complex<double>> one, two;
    for (size_t k = 0; k < f.size(); ++k) {
        TCplx g;
        ASSERT_EQ(Goertz(x.data(), n, &g, f[k]), StsNoErr);
        one.push_back(Spectrum(g, f[k], n));
    }
    for (size_t k = 0; k + 1 < f.size(); k += 2) {
        TCplx g[2];
        ASSERT_EQ(GoertzTwo(x.data(), n, g, &f[k]), StsNoErr);
        two.push_back(Spectrum(g[0], f[k], n));
        two.push_back(Spectrum(g[1], f[k + 1], n));
    }
    EXPECT_TRUE(ref::Close(one, want, ref::Tol)) << prefix;
    EXPECT_TRUE(ref::Close(two, want, ref::Tol)) << prefix;
}

}  // namespace

TEST(KernelGoertzel, EqualsTheDtftAtNonIntegerBins) {
    CheckAtNonIntegerBins<TSample>("g");
    CheckAtNonIntegerBins<TCplx>("gc");
}

TEST(KernelGoertzel, RefusedArguments) {
    const TSample r[3] = {1, 2, 3};
    const TCplx c[3] = {TCplx(1, 0), TCplx(0, 1), TCplx(1, 1)};
    TCplx g(7, 7), pair[2];
    EXPECT_EQ(Goertz(r, 3, &g, 0.5), StsRelFreqErr);
    EXPECT_EQ(Goertz(r, 3, &g, -0.01), StsRelFreqErr);
    EXPECT_EQ(Goertz(c, 3, &g, 1.0), StsRelFreqErr);
    EXPECT_TRUE(g == TCplx(7, 7));
    EXPECT_EQ(Goertz(c, 3, &g, 0.75), StsNoErr);
    EXPECT_EQ(Goertz(r, 0, &g, 0.1), StsSizeErr);
    const double f[2] = {0.1, 0.5};
    EXPECT_EQ(GoertzTwo(r, 3, pair, f), StsRelFreqErr);
    EXPECT_EQ(GoertzTwo(c, 3, pair, f), StsNoErr);
}

}  // namespace test_kernels_goertzel
}  // namespace
