// Cosine transforms against scipy.fft.dct/idct with norm='ortho'
// (tests/data/numeric/kernels/dct_reference.txt, written by tools/numeric/kernels/dct_reference.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "numeric/kernels/fft/dct.h"
#include "numeric/kernels/status.h"
#include "numeric/core/precision_traits.h"
#include "numeric/core/types.h"
#include "tests/support/test_data.h"

namespace {
namespace test_kernel_dct {

using namespace kernels;

namespace {

using T = TSample;

// One reference case. Dct and Idct are both transforms of In itself; Idct is not the inverse of
// Dct, so each direction is checked on the same input.
struct DctCase {
    int N = 0;
    std::vector<double> In, Dct, Idct;
};

// Parses tagged lines: "case" appends an entry and reads its N, and the "in", "dct" and "idct"
// lines that follow fill that last entry. A value line therefore needs a "case" line before it.
// Other tags are skipped, and a file that can't be opened gives an empty list.
std::vector<DctCase> LoadDct() {
    std::vector<DctCase> cases;
    std::ifstream f(TestDataPath("numeric/kernels/dct_reference.txt"));
    std::string line;
    while (std::getline(f, line)) {
        std::istringstream s(line);
        std::string tag;
        s >> tag;
        std::vector<double> v;
        double x;
        if (tag == "case") {
            cases.emplace_back();
            s >> cases.back().N;
            continue;
        }
        while (s >> x) v.push_back(x);
        if (tag == "in") cases.back().In = v;
        else if (tag == "dct") cases.back().Dct = v;
        else if (tag == "idct") cases.back().Idct = v;
    }
    return cases;
}

// The tolerance is absolute for the whole vector, scaled by its largest magnitude but by no less
// than 1. For want = {3, -8, 0.5} the scale is 8, so even the 0.5 may be off by 8 * FftTolerance.
// A failed ASSERT leaves only this helper; the calling test goes on.
void ExpectClose(const T* got, const std::vector<double>& want, const std::string& what) {
    double scale = 1;
    for (double w : want) scale = std::max(scale, std::fabs(w));
    for (size_t i = 0; i < want.size(); ++i)
        ASSERT_NEAR(got[i], want[i], TPrecisionTraits::FftTolerance * scale) << what << " value " << i;
}

}  // namespace

// Forward and inverse, out of place and in place, at aligned and unaligned addresses.
TEST(KernelDct, MatchesScipyOrthonormal) {
    const auto cases = LoadDct();
    // Without a minimum count, a file that is absent or cut short would let the loops below pass
    // without checking anything.
    ASSERT_GE(cases.size(), 8u);
    for (const auto& c : cases) {
        for (DctDirection dir : {DctDirection::Forward, DctDirection::Inverse}) {
            const bool fwd = dir == DctDirection::Forward;
            DctSpec<T>* spec = nullptr;
            ASSERT_EQ(DctCreate(spec, c.N, dir), StsNoErr);
            const std::vector<double>& want = fwd ? c.Dct : c.Idct;
            for (int misalign : {0, 1}) {
                const std::string what = std::string(fwd ? "dct " : "idct ") + std::to_string(c.N) +
                                         (misalign ? " unaligned" : "");
                // The spare element leaves room for N values after a shift by one. The -9 fill
                // makes outputs that were never written show up in the comparison.
                std::vector<T> src(size_t(c.N) + 1), dst(size_t(c.N) + 1, T(-9));
                std::copy(c.In.begin(), c.In.end(), src.begin() + misalign);
                const std::vector<T> before = src;
                T* s = src.data() + misalign;
                T* d = dst.data() + misalign;
                ASSERT_EQ(fwd ? DctForward(spec, s, d) : DctInverse(spec, s, d), StsNoErr);
                ExpectClose(d, want, what + " out of place");
                EXPECT_TRUE(src == before) << what << ": the source changed";
                // The in-place call overwrites its input, so it comes last, after the check that
                // the out-of-place call left src as it was.
                ASSERT_EQ(fwd ? DctForward(spec, s) : DctInverse(spec, s), StsNoErr);
                ExpectClose(s, want, what + " in place");
            }
            DctFree(spec);
            // DctFree resets the caller's pointer as well as releasing the spec, which the
            // repeated free in StatusesOfMisuse relies on.
            EXPECT_EQ(spec, nullptr);
        }
    }
}

// Names double and float explicitly, so both instantiations run whatever TSample is. The round
// trip needs no reference data, and each precision has its own bound.
TEST(KernelDct, InverseUndoesForwardInBothPrecisions) {
    const int n = 50;
    std::vector<double> x(n), y(n), z(n);
    for (int i = 0; i < n; ++i) x[size_t(i)] = std::sin(0.3 * i * i) + 0.1 * i;
    DctSpec<double>* f = nullptr;
    DctSpec<double>* g = nullptr;
    ASSERT_EQ(DctCreate(f, n, DctDirection::Forward), StsNoErr);
    ASSERT_EQ(DctCreate(g, n, DctDirection::Inverse), StsNoErr);
    ASSERT_EQ(DctForward(f, x.data(), y.data()), StsNoErr);
    ASSERT_EQ(DctInverse(g, y.data(), z.data()), StsNoErr);
    for (int i = 0; i < n; ++i) EXPECT_NEAR(z[size_t(i)], x[size_t(i)], 1e-12);
    DctFree(f);
    DctFree(g);

    std::vector<float> xs(x.begin(), x.end()), ys(n), zs(n);
    DctSpec<float>* fs = nullptr;
    DctSpec<float>* gs = nullptr;
    ASSERT_EQ(DctCreate(fs, n, DctDirection::Forward), StsNoErr);
    ASSERT_EQ(DctCreate(gs, n, DctDirection::Inverse), StsNoErr);
    ASSERT_EQ(DctForward(fs, xs.data(), ys.data()), StsNoErr);
    ASSERT_EQ(DctInverse(gs, ys.data(), zs.data()), StsNoErr);
    // Compared with xs, not x, so that the narrowing from double doesn't count as transform error.
    for (int i = 0; i < n; ++i) EXPECT_NEAR(zs[size_t(i)], xs[size_t(i)], 1e-4);
    DctFree(fs);
    DctFree(gs);
}

TEST(KernelDct, StatusesOfMisuse) {
    DctSpec<T>* spec = nullptr;
    EXPECT_EQ(DctCreate(spec, 0, DctDirection::Forward), StsSizeErr);
    EXPECT_EQ(spec, nullptr);
    EXPECT_EQ(DctCreate(spec, -4, DctDirection::Inverse), StsSizeErr);
    T data[4] = {1, 2, 3, 4};
    // The cast is needed because T can't be deduced from a bare nullptr.
    EXPECT_EQ(DctForward(static_cast<const DctSpec<T>*>(nullptr), data), StsNullPtrErr);
    ASSERT_EQ(DctCreate(spec, 4, DctDirection::Forward), StsNoErr);
    // A spec is tied to the direction it was created for; using it the other way is refused.
    EXPECT_EQ(DctInverse(spec, data), StsContextMatchErr);
    EXPECT_EQ(DctForward(spec, nullptr, data), StsNullPtrErr);
    EXPECT_EQ(DctFree(spec), StsNoErr);
    EXPECT_EQ(DctFree(spec), StsNoErr) << "freeing null is fine";
}

// One spec serves several threads at once; each makes the plan its arrays need.
TEST(KernelDct, ConcurrentUseOfOneSpec) {
    const auto cases = LoadDct();
    const DctCase& c = cases.back();
    DctSpec<T>* spec = nullptr;
    ASSERT_EQ(DctCreate(spec, c.N, DctDirection::Forward), StsNoErr);
    // The workers only count failures, and the main thread asserts on the total after the joins.
    // Each wrong sample adds one, so one bad call can add up to N.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Threads 1 and 3 shift their arrays by one sample while 0 and 2 don't, so both
            // alignments use the spec at the same time.
            const int misalign = t % 2;
            std::vector<T> src(size_t(c.N) + 1), dst(size_t(c.N) + 1);
            std::copy(c.In.begin(), c.In.end(), src.begin() + misalign);
            for (int i = 0; i < 100; ++i) {
                if (DctForward(spec, src.data() + misalign, dst.data() + misalign) != StsNoErr) ++failures;
                for (int k = 0; k < c.N; ++k)
                    if (std::fabs(dst[size_t(k + misalign)] - c.Dct[size_t(k)]) > 1e-4) ++failures;
            }
        });
    // Joining must precede both the final count and DctFree, since the workers hold references to
    // spec, c and failures.
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    DctFree(spec);
}

}  // namespace test_kernel_dct
}  // namespace
