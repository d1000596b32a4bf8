#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/random.h"
#include "tests/support/test_data.h"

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

// Every value of Random(Range) lies in 0 .. Range − 1, and the values spread evenly: from a
// fixed seed, the chi-square statistic of their counts in equal-width classes stays below
// the 1 − 1e-4 quantile of its law (tools/platform/random_uniformity_reference.py, scipy).
TEST(Random, UniformOverTheWholeRange) {
    std::ifstream table(TestDataPath("platform/random_uniformity.txt"));
    ASSERT_TRUE(table.good());
    int cases = 0;
    for (std::string line; std::getline(table, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream row(line);
        std::string kind;
        int64_t range = 0, bins = 0, draws = 0;
        double critical = 0;
        row >> kind >> range >> bins >> draws >> critical;
        ASSERT_TRUE(row && kind == "range") << line;
        ++cases;
        SetRandSeed(20261215u);
        std::vector<int64_t> counts(size_t(bins), 0);
        int64_t outside = 0;
        for (int64_t i = 0; i < draws; ++i) {
            const int64_t r = Random(int32_t(range));
            if (r < 0 || r >= range)
                ++outside;
            else
                ++counts[size_t(r * bins / range)];
        }
        EXPECT_EQ(outside, 0) << range;
        double chi2 = 0;
        for (int64_t b = 0; b < bins; ++b) {
            // Class b holds the values v with v·bins div range = b.
            const int64_t first = (b * range + bins - 1) / bins, end = ((b + 1) * range + bins - 1) / bins;
            const double expected = double(end - first) * double(draws) / double(range);
            chi2 += (double(counts[size_t(b)]) - expected) * (double(counts[size_t(b)]) - expected) / expected;
        }
        EXPECT_LT(chi2, critical) << "range " << range;
    }
    EXPECT_GT(cases, 5);
}

}  // namespace test_random
}  // namespace
