#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/random.h"

namespace {
namespace test_random {

// The generator's steps, worked out by hand in 64-bit arithmetic: seed := seed ·
// 134775813 + 1 (mod 2^32), result := (seed · Range) div 2^32 of the advanced seed.
TEST(Random, FollowsTheSeedAndStaysInRange) {
    SetRandSeed(0xDEADBEEFu);
    uint64_t seed = 0xDEADBEEFu;
    for (int32_t range : {1, 2, 10, 1000, 70000, INT32_MAX}) {
        seed = (seed * 134775813u + 1u) & 0xFFFFFFFFu;
        const int32_t r = Random(range);
        EXPECT_EQ(r, static_cast<int32_t>((seed * uint64_t(range)) >> 32)) << range;
        EXPECT_GE(r, 0);
        EXPECT_LT(r, range);
        EXPECT_EQ(RandSeed(), seed);
    }
    // A range of 0 or below gives 0 and still advances the seed.
    for (int32_t range : {0, -5}) {
        seed = (seed * 134775813u + 1u) & 0xFFFFFFFFu;
        EXPECT_EQ(Random(range), 0);
        EXPECT_EQ(RandSeed(), seed);
    }
    // The same seed repeats the sequence.
    std::vector<int32_t> first, second;
    SetRandSeed(42);
    for (int i = 0; i < 16; ++i) first.push_back(Random(1 << 20));
    SetRandSeed(42);
    for (int i = 0; i < 16; ++i) second.push_back(Random(1 << 20));
    EXPECT_EQ(first, second);
}

}  // namespace test_random
}  // namespace
