/*
 * Checks the running median filter, whose output at each sample is the median of that sample and
 * the ones before it, as many as the mask holds. The state keeps the recent samples between calls
 * and starts out filled with zeros. One test compares a signal cut into blocks with stored centred
 * medians; the others work through short inputs with NaN and unusual mask sizes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/kernels/median.h"
#include "tests/support/kernel_reference.h"

namespace {
namespace test_kernels_median {

using namespace kernels;
namespace ref = kernel_reference;

namespace {

// Owns the filter state and releases it at the end of the scope, also when a failed ASSERT leaves
// the test early.
struct TMedian {
    MedianState<TSample>* State = nullptr;
    ~TMedian() { FilterMedianFree(State); }
};

}  // namespace

// The running median lags the centred median by half a mask; past the first half
// mask it equals scipy's medfilt, exactly (it selects input values).
TEST(KernelMedian, LagsMedfiltByHalfAMaskAcrossBlocks) {
    const auto x = ref::Get<TSample>("md_x");
    for (int mask : {5, 7}) {
        const auto want = ref::Get<TSample>("md_" + std::to_string(mask));
        TMedian m;
        ASSERT_EQ(FilterMedianInit(&m.State, mask), StsNoErr);
        std::vector<TSample> y(x.size());
        const int blocks[] = {2, 1, 60, 0, 9};
        size_t done = 0;
        for (int n : blocks) {
            ASSERT_EQ(FilterMedian(x.data() + done, y.data() + done, n, m.State), StsNoErr);
            done += n;
        }
        // The remaining input is copied into y first, so the last call reads and writes the same
        // memory.
        std::copy(x.begin() + done, x.end(), y.begin() + done);
        ASSERT_EQ(FilterMedian(y.data() + done, y.data() + done, static_cast<int>(x.size() - done), m.State), StsNoErr);
        const int half = mask / 2;
        // For a mask of 5, y[n] is compared with want[n − 2]. The first two outputs are skipped
        // because they have no centred counterpart.
        for (size_t n = half; n < x.size(); ++n) EXPECT_EQ(y[n], want[n - half]) << "mask " << mask << " at " << n;
    }
}

TEST(KernelMedian, StartsFromZerosAndSortsNaNLast) {
    TMedian m;
    ASSERT_EQ(FilterMedianInit(&m.State, 3), StsNoErr);
    const TSample x[] = {5, 7, NaN, 1, NaN, NaN, 2};
    TSample y[7];
    ASSERT_EQ(FilterMedian(x, y, 7, m.State), StsNoErr);
    // Windows: {0,0,5} {0,5,7} {5,7,NaN} {7,NaN,1} {NaN,1,NaN} {1,NaN,NaN} {NaN,NaN,2}
    const TSample want[] = {0, 5, 7, 7, NaN, NaN, NaN};
    for (int i = 0; i < 7; ++i) {
        // NaN compares unequal even to itself, so it needs its own check. A window with one NaN
        // still has a number in the middle, as in {7, NaN, 1} → 7; with two, the median is NaN.
        if (std::isnan(want[i]))
            EXPECT_TRUE(std::isnan(y[i])) << i;
        else
            EXPECT_EQ(y[i], want[i]) << i;
    }
}

TEST(KernelMedian, MaskSizes) {
    TMedian even;
    // An even mask is reported by its own status, yet the state is created and works with the next
    // smaller odd size, 3 instead of 4.
    EXPECT_EQ(FilterMedianInit(&even.State, 4), StsEvenMedianMaskSize);
    ASSERT_NE(even.State, nullptr);
    // A mask of 3: {0,0,1} {0,1,9} {1,9,4} {9,4,4}
    const TSample x[] = {1, 9, 4, 4};
    TSample y[4];
    ASSERT_EQ(FilterMedian(x, y, 4, even.State), StsNoErr);
    EXPECT_EQ(std::vector<TSample>(y, y + 4), (std::vector<TSample>{0, 1, 4, 4}));

    MedianState<TSample>* none = nullptr;
    EXPECT_EQ(FilterMedianInit(&none, 0), StsMaskSizeErr);
    EXPECT_EQ(none, nullptr);
    TMedian one;
    // A mask of 1 holds only the current sample, so the output equals the input.
    ASSERT_EQ(FilterMedianInit(&one.State, 1), StsNoErr);
    ASSERT_EQ(FilterMedian(x, y, 4, one.State), StsNoErr);
    EXPECT_EQ(std::vector<TSample>(y, y + 4), std::vector<TSample>(x, x + 4));
}

}  // namespace test_kernels_median
}  // namespace
