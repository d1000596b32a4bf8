/*
 * Checks the IIR filter kernels, as a cascade of second-order sections and in direct form, against
 * stored reference outputs. A filter is set up by asking for the state size, providing a buffer of
 * that size and initialising the state in it; the samples then pass through in blocks, in place
 * and one at a time. Since one state serves the whole signal, the result matches only if the
 * history carries over between these ways of calling. Small hand-worked cases cover order zero and
 * the refused arguments.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "numeric/kernels/iir.h"
#include "tests/support/kernel_reference.h"

namespace {
namespace test_kernels_iir {

using namespace kernels;
namespace ref = kernel_reference;

namespace {


// A state in its own byte buffer, as the callers hold it.
template <class T>
struct TIir {
    // The state is initialised on this memory, so the buffer must neither be resized nor released
    // while State is in use.
    std::vector<uint8_t> Buffer;
    IirState<T>* State = nullptr;

    Status InitBiquad(const std::vector<T>& taps) {
        int size = 0;
        // A section takes six taps, three numerator ones and then three denominator ones, so 12
        // taps make 2 sections.
        const int sections = static_cast<int>(taps.size()) / 6;
        if (const Status s = IirGetStateSizeBiquad<T>(sections, &size); s != StsNoErr) return s;
        Buffer.assign(size, 0xA5);  // not zeroed: the init must set everything
        return IirInitBiquad(&State, taps.data(), sections, Buffer.data());
    }
    Status InitDirect(const std::vector<T>& taps) {
        int size = 0;
        // The taps are order + 1 numerator values followed by order + 1 denominator values: 4 taps
        // give order 1, and 2 taps give order 0.
        const int order = static_cast<int>(taps.size()) / 2 - 1;
        if (const Status s = IirGetStateSize<T>(order, &size); s != StsNoErr) return s;
        Buffer.assign(size, 0xA5);
        return IirInit(&State, taps.data(), order, Buffer.data());
    }
};

// Blocks of uneven length, then single samples for the rest.
template <class T>
std::vector<T> Run(IirState<T>* state, const std::vector<T>& x) {
    // The listed blocks use up 69 samples, so x must hold at least that many. Of 100 samples, the
    // next 15 are filtered in place and the last 16 singly.
    std::vector<T> y(x.size());
    const int blocks[] = {1, 40, 3, 0, 25};
    size_t done = 0;
    for (int n : blocks) {
        EXPECT_EQ(Iir(x.data() + done, y.data() + done, n, state), StsNoErr);
        done += n;
    }
    const size_t half = done + (x.size() - done) / 2;
    std::copy(x.begin() + done, x.begin() + half, y.begin() + done);  // in place
    EXPECT_EQ(Iir(y.data() + done, y.data() + done, static_cast<int>(half - done), state), StsNoErr);
    for (size_t i = half; i < x.size(); ++i) EXPECT_EQ(IirOne(x[i], &y[i], state), StsNoErr);
    return y;
}

template <class T>
void CheckAgainst(const std::string& prefix, bool biquad) {
    TIir<T> iir;
    const auto taps = ref::Get<T>(prefix + "_taps");
    ASSERT_EQ(biquad ? iir.InitBiquad(taps) : iir.InitDirect(taps), StsNoErr);
    EXPECT_TRUE(ref::Close(Run(iir.State, ref::Get<T>(prefix + "_x")), ref::Exact(prefix + "_y"), ref::Tol)) << prefix;
}

}  // namespace

TEST(KernelIir, BiquadCascadeMatchesSosfilt) {
    CheckAgainst<TSample>("bq", true);
    CheckAgainst<TCplx>("bqc", true);
}

TEST(KernelIir, DirectFormMatchesLfilter) {
    CheckAgainst<TSample>("iir", false);
    CheckAgainst<TCplx>("iirc", false);
}

TEST(KernelIir, OrderZeroIsAGain) {
    TIir<TSample> iir;
    // With b0 = 3 and a0 = 2 the filter only multiplies by b0/a0 = 1.5.
    ASSERT_EQ(iir.InitDirect({3, 2}), StsNoErr);
    std::vector<TSample> x{1, -2, 4}, y(3);
    ASSERT_EQ(Iir(x.data(), y.data(), 3, iir.State), StsNoErr);
    EXPECT_EQ(y, (std::vector<TSample>{1.5, -3, 6}));
}

TEST(KernelIir, RefusedArguments) {
    int size = 0;
    EXPECT_EQ(IirGetStateSizeBiquad<TSample>(0, &size), StsIirOrderErr);
    EXPECT_EQ(IirGetStateSize<TSample>(-1, &size), StsIirOrderErr);
    TIir<TSample> iir;
    EXPECT_EQ(iir.InitBiquad({1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0.5, 0}), StsDivByZeroErr);  // second a0 is 0
    EXPECT_EQ(iir.State, nullptr);
    // For order 1 the leading denominator tap is the third value, here 0; the taps are normalised
    // by it, so it cannot be zero.
    EXPECT_EQ(iir.InitDirect({1, 1, 0, 1}), StsDivByZeroErr);
    TIir<TCplx> c;
    EXPECT_EQ(c.InitDirect({TCplx(1, 0), TCplx(0, 0)}), StsDivByZeroErr);
    // The failed attempts above have already sized the buffer, so the null taps pointer is the
    // only bad argument.
    EXPECT_EQ(IirInit<TSample>(&iir.State, nullptr, 1, iir.Buffer.data()), StsNullPtrErr);
}

}  // namespace test_kernels_iir
}  // namespace
