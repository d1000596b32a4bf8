// Once a multi-rate FIR state has seen a block of a length, a block call of that length
// allocates nothing, up-sampling by two (both output classes formed from one run of
// taps) included. operator new is replaced in this program for the count.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numeric/kernels/fir.h"
#include "tests/support/allocation_count.h"

namespace {
namespace test_fir_allocation {

using namespace kernels;

template <class T>
void CheckBlocksAllocateNothing(int Up, int UpPhase, int Down, int DownPhase) {
    SCOPED_TRACE(testing::Message() << "up " << Up << " phase " << UpPhase << ", down " << Down << " phase "
                                    << DownPhase);
    constexpr int TapCount = 33, Iters = 256, Blocks = 6;
    std::vector<T> taps(TapCount);
    for (int k = 0; k < TapCount; ++k) taps[k] = T(std::sin(0.3 * (k + 1)) / (k + 1));
    FirState<T>* state = nullptr;
    ASSERT_EQ(FirInitMultiRate(&state, taps.data(), TapCount, Up, UpPhase, Down, DownPhase), StsNoErr);
    std::vector<T> src(static_cast<size_t>(Iters) * Down * Blocks), dst(static_cast<size_t>(Iters) * Up * Blocks);
    for (size_t i = 0; i < src.size(); ++i) src[i] = T(std::cos(0.01 * double(i)));
    // The first block holds a NaN early on: it takes the general path and sizes the
    // state's scratch; by its end the NaN has left the delay line, so the blocks after
    // it (all finite) take the shared path for the first time.
    src[3] = std::numeric_limits<T>::quiet_NaN();
    ASSERT_EQ(Fir(src.data(), dst.data(), Iters, state), StsNoErr);
    const long before = AllocationCount();
    for (int b = 1; b < Blocks; ++b) {
        const size_t in = static_cast<size_t>(b) * Iters * Down, out = static_cast<size_t>(b) * Iters * Up;
        ASSERT_EQ(Fir(src.data() + in, dst.data() + out, Iters, state), StsNoErr);
    }
    const long calls = AllocationCount() - before;
    FirFree(state);
    EXPECT_EQ(calls, 0);
    // The blocks after the first are the filter's sums, not something skipped.
    for (size_t i = static_cast<size_t>(Iters) * Up; i < dst.size(); ++i) ASSERT_TRUE(std::isfinite(dst[i])) << i;
}

TEST(FirAllocation, BlocksAfterTheFirstAllocateNothing) {
    // Up by two (directly and as 4/2): the shared-taps pair; 2/3: two classes each on
    // its own; 3/2: the general classes.
    const int cases[][4] = {{2, 0, 1, 0}, {2, 1, 1, 0}, {4, 1, 2, 1}, {2, 0, 3, 2}, {3, 2, 2, 0}};
    for (const auto& c : cases) {
        CheckBlocksAllocateNothing<float>(c[0], c[1], c[2], c[3]);
        CheckBlocksAllocateNothing<double>(c[0], c[1], c[2], c[3]);
    }
}

}  // namespace test_fir_allocation
}  // namespace
