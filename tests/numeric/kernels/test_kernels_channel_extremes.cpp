/*
 * Checks MinMaxChannels, which finds the minimum and maximum of each channel in interleaved frames
 * and reports doubtful channels in a bit mask. The expected extremes come from running MinMax on
 * each channel copied out on its own. Two templated sweeps, run for double and float, cover clean
 * data, where no bit may be set, and data with one special value planted, where exactly one bit
 * must be. The last tests pin down the refused arguments and the channel counts that have a vector
 * form.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "numeric/kernels/channel_extremes.h"
#include "numeric/kernels/stats.h"

namespace {
namespace test_kernels_channel_extremes {

using namespace kernels;

// What a call answered for every channel.
template <class T>
struct TAnswer {
    Status Result = StsNoErr;
    std::vector<T> Min, Max;
    // Bit mask with bit c standing for channel c: 4 means that only channel 2 is unsure.
    unsigned Unsure = 0;
};

// The -7 fill makes outputs the kernel didn't write stand out. Channels sizes the vectors, so it
// must not be negative; the refused counts are tested by calling the kernel directly.
template <class T>
TAnswer<T> Call(const T* Src, int Frames, int Channels) {
    TAnswer<T> a;
    a.Min.assign(static_cast<size_t>(Channels), T(-7));
    a.Max.assign(static_cast<size_t>(Channels), T(-7));
    a.Result = MinMaxChannels(Src, Frames, Channels, a.Min.data(), a.Max.data(), &a.Unsure);
    return a;
}

// MinMax of channel Channel's values alone.
template <class T>
void ChannelMinMax(const T* Src, int Frames, int Channels, int Channel, T& Min, T& Max) {
    std::vector<T> column(static_cast<size_t>(Frames));
    // Frames are interleaved: with 3 channels, channel 1 is gathered from indices 1, 4, 7 and so
    // on.
    for (int f = 0; f < Frames; ++f) column[static_cast<size_t>(f)] = Src[f * Channels + Channel];
    ASSERT_EQ(MinMax(column.data(), Frames, &Min, &Max), StsNoErr);
}

// Values in [-100, 100) without zeros, one spare value in front for unaligned starts.
template <class T>
std::vector<T> Block(int Values, unsigned Seed) {
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937 gen(Seed);
    std::uniform_real_distribution<double> u(-100, 100);
    std::vector<T> v(static_cast<size_t>(Values) + 1);
    for (T& x : v) {
        x = static_cast<T>(u(gen));
        // A zero that ended up as an extreme would mark its channel unsure, and the sweep over
        // clean data expects an empty mask.
        if (x == 0) x = T(0.5);
    }
    return v;
}

template <class T>
void CheckExact(const char* Type) {
    // Channel counts of the vector form (1, 2, and 4 for float) and of the other (3, 5,
    // 32); frame counts that leave no tail, a tail, or no vector step at all.
    for (int channels : {1, 2, 3, 4, 5, 32})
        for (int frames : {1, 2, 3, 7, 20, 33, 1001})
            for (int start : {0, 1}) {
                // The seed doesn't depend on start, so both starts use the same block, one value
                // apart. With 3 frames of 2 channels the block holds 7 values: start 0 reads the
                // first six and start 1 the last six.
                const std::vector<T> v = Block<T>(frames * channels, unsigned(frames * 97 + channels));
                const T* src = v.data() + start;
                const TAnswer<T> a = Call(src, frames, channels);
                SCOPED_TRACE(::testing::Message() << Type << ", " << channels << " channels, " << frames
                                                  << " frames, start " << start);
                ASSERT_EQ(a.Result, StsNoErr);
                EXPECT_EQ(a.Unsure, 0u);
                for (int ch = 0; ch < channels; ++ch) {
                    T lo, hi;
                    ChannelMinMax(src, frames, channels, ch, lo, hi);
                    // Exact equality is right here because an extreme is one of the input values,
                    // with no arithmetic to round it.
                    EXPECT_EQ(a.Min[static_cast<size_t>(ch)], lo) << "channel " << ch;
                    EXPECT_EQ(a.Max[static_cast<size_t>(ch)], hi) << "channel " << ch;
                }
            }
}

TEST(KernelMinMaxChannels, ExtremesOfEveryChannelAreMinMaxOfItsValues) {
    CheckExact<double>("double");
    CheckExact<float>("float");
}

// A NaN or an infinity anywhere in a channel (first frame, a vector step, the tail), or a
// zero of either sign as its extreme, makes the channel unsure; the other channels keep
// their exact extremes.
template <class T>
void CheckUnsure(const char* Type) {
    const T nan = std::numeric_limits<T>::quiet_NaN(), inf = std::numeric_limits<T>::infinity();
    struct TCase {
        int Frame;
        T Value;
    };
    // With a single frame, the first, middle and last positions all fall on frame 0, so the
    // special value is then the channel's only value.
    for (int channels : {1, 2, 3, 4})
        for (int frames : {1, 5, 20})
            for (const TCase c : {TCase{0, nan}, TCase{frames / 2, nan}, TCase{frames - 1, nan}, TCase{frames / 2, inf},
                                  TCase{frames - 1, -inf}, TCase{frames / 2, T(0)}, TCase{0, -T(0)}})
                for (int channel = 0; channel < channels; ++channel) {
                    std::vector<T> v = Block<T>(frames * channels, unsigned(frames + 13 * channels));
                    // All values of the channel above zero, so that a zero is its minimum.
                    for (int f = 0; f < frames; ++f) v[static_cast<size_t>(f * channels + channel)] = T(1 + f);
                    v[static_cast<size_t>(c.Frame * channels + channel)] = c.Value;
                    const TAnswer<T> a = Call(v.data(), frames, channels);
                    SCOPED_TRACE(::testing::Message() << Type << ", " << channels << " channels, " << frames
                                                      << " frames, " << c.Value << " at frame " << c.Frame
                                                      << " of channel " << channel);
                    ASSERT_EQ(a.Result, StsNoErr);
                    // Comparing the whole mask also proves that no other channel was marked; for
                    // channel 2 the expected value is 4.
                    EXPECT_EQ(a.Unsure, 1u << channel);
                    for (int ch = 0; ch < channels; ++ch) {
                        // Nothing is asserted about the extremes of the unsure channel; callers
                        // can rely on them only while its bit is clear.
                        if (ch == channel) continue;
                        T lo, hi;
                        ChannelMinMax(v.data(), frames, channels, ch, lo, hi);
                        EXPECT_EQ(a.Min[static_cast<size_t>(ch)], lo);
                        EXPECT_EQ(a.Max[static_cast<size_t>(ch)], hi);
                    }
                }
}

TEST(KernelMinMaxChannels, NaNInfinityAndZeroExtremesMakeTheirChannelUnsure) {
    CheckUnsure<double>("double");
    CheckUnsure<float>("float");
}

TEST(KernelMinMaxChannels, RefusesBadSizesAndNullPointersLeavingOutputs) {
    const double v[4] = {1, 2, 3, 4};
    // One element above the limit, so the outputs have room even for the channel count that must
    // be refused.
    double lo[MinMaxChannelsLimit + 1], hi[MinMaxChannelsLimit + 1];
    unsigned unsure = 99;
    struct TCase {
        const double* Src;
        int Frames, Channels;
        unsigned* Unsure;
        Status Want;
    };
    // Each row breaks one argument and keeps the others valid, so the expected status has a single
    // cause.
    for (const TCase c : {TCase{v, 0, 1, &unsure, StsSizeErr}, TCase{v, -1, 1, &unsure, StsSizeErr},
                          TCase{v, 1, 0, &unsure, StsSizeErr}, TCase{v, 1, MinMaxChannelsLimit + 1, &unsure, StsSizeErr},
                          TCase{nullptr, 1, 1, &unsure, StsNullPtrErr}, TCase{v, 1, 1, nullptr, StsNullPtrErr}}) {
        lo[0] = hi[0] = -7;
        EXPECT_EQ(MinMaxChannels(c.Src, c.Frames, c.Channels, lo, hi, c.Unsure), c.Want)
            << c.Frames << " frames, " << c.Channels << " channels";
        EXPECT_EQ(lo[0], -7);
        EXPECT_EQ(hi[0], -7);
        // The mask keeps its 99 through all the rows, as a refused call must not write it either.
        EXPECT_EQ(unsure, 99u);
    }
}

// An SSE2 register holds two doubles or four floats. One or two channels of double divide it
// evenly, but three or four don't; for float, four fit and eight don't. The positive answers are
// expected only where SSE2 is available, while the refusals before the #ifdef hold on every build.
TEST(KernelMinMaxChannels, VectorFormTakesTheCountsThatDivideARegister) {
    EXPECT_FALSE(MinMaxChannelsVectorised<double>(0));
    EXPECT_FALSE(MinMaxChannelsVectorised<double>(3));
    EXPECT_FALSE(MinMaxChannelsVectorised<float>(3));
    EXPECT_FALSE(MinMaxChannelsVectorised<float>(8));
#ifdef __SSE2__
    EXPECT_TRUE(MinMaxChannelsVectorised<double>(1));
    EXPECT_TRUE(MinMaxChannelsVectorised<double>(2));
    EXPECT_FALSE(MinMaxChannelsVectorised<double>(4));
    EXPECT_TRUE(MinMaxChannelsVectorised<float>(4));
#endif
}

}  // namespace test_kernels_channel_extremes
}  // namespace
