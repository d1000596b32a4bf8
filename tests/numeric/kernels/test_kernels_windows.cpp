/*
 * Applies each window in place to constant real and complex blocks and compares the result, within
 * the build's tolerance, with reference values looked up by window name and length. One table of
 * function pointers drives both tests, so a window added there is also checked for symmetry and
 * for refusing short or null blocks. It needs matching reference entries for lengths 17 and 16.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numeric/kernels/windows.h"
#include "tests/support/kernel_reference.h"

namespace {
namespace test_kernels_windows {

using namespace kernels;
namespace ref = kernel_reference;

namespace {


// The name is also the middle of the reference key, as in win_hann_17, so it has to match the
// stored entries.
struct TWindowCase {
    const char* name;
    Status (*real)(TSample*, int);
    Status (*complex)(TCplx*, int);
};

// WinBlackman takes a third argument, which the table's function pointers have no room for, so
// these wrappers fix it. Each pair shares one name, and the type of the table field picks the real
// or the complex overload.
Status Blackman016(TSample* p, int n) { return WinBlackman(p, n, -0.16); }
Status Blackman016(TCplx* p, int n) { return WinBlackman(p, n, -0.16); }
Status Blackman03(TSample* p, int n) { return WinBlackman(p, n, 0.3); }
Status Blackman03(TCplx* p, int n) { return WinBlackman(p, n, 0.3); }

const TWindowCase Cases[] = {
    {"hann", WinHann<TSample>, WinHann<TCplx>},
    {"hamming", WinHamming<TSample>, WinHamming<TCplx>},
    {"bartlett", WinBartlett<TSample>, WinBartlett<TCplx>},
    {"blackman", Blackman016, Blackman016},
    {"blackman03", Blackman03, Blackman03},
};

}  // namespace

TEST(KernelWindows, MatchClosedFormsOnRealAndComplexData) {
    for (const TWindowCase& c : Cases) {
        // An odd length has a single middle sample, an even one two mirrored middle samples.
        for (int n : {17, 16}) {
            const std::string name = std::string("win_") + c.name + "_" + std::to_string(n);
            const auto w = ref::Exact(name);
            std::vector<TSample> real(n, TSample(3));
            ASSERT_EQ(c.real(real.data(), n), StsNoErr) << name;
            std::vector<std::complex<double>> want;
            for (const auto& v : w) want.push_back(3.0 * v);
            EXPECT_TRUE(ref::Close(real, want, TPrecisionTraits::Tolerance)) << name;

            // Both parts of a complex sample take the real window value.
            std::vector<TCplx> cplx(n, TCplx(1, -2));
            ASSERT_EQ(c.complex(cplx.data(), n), StsNoErr) << name;
            want.clear();
            for (const auto& v : w) want.push_back(v * std::complex<double>(1, -2));
            EXPECT_TRUE(ref::Close(cplx, want, TPrecisionTraits::Tolerance)) << name;
            // Mirrored samples must be exactly equal, with no tolerance, so both halves need
            // identical coefficients.
            for (int i = 0; i < n; ++i) EXPECT_TRUE(cplx[i] == cplx[n - 1 - i]) << name << " not symmetric at " << i;
        }
    }
}

TEST(KernelWindows, ShortBlocksAreRefusedUnchanged) {
    for (const TWindowCase& c : Cases) {
        TSample x[2] = {5, 6};
        EXPECT_EQ(c.real(x, 2), StsSizeErr) << c.name;
        EXPECT_EQ(x[0], 5);
        EXPECT_EQ(x[1], 6);
        // The length is valid here, so only the null pointer can cause the refusal.
        EXPECT_EQ(c.real(nullptr, 8), StsNullPtrErr) << c.name;
    }
}

}  // namespace test_kernels_windows
}  // namespace
