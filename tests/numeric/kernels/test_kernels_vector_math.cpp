#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "numeric/kernels/vector_math.h"

namespace {
namespace test_kernels_vector_math {

namespace {

// Distance in units of the last place of expected (at least the smallest subnormal).
double Ulps(double got, double expected) {
    const double ulp = std::nextafter(expected, std::numeric_limits<double>::infinity()) - expected;
    return std::fabs(got - expected) / std::max(ulp, std::numeric_limits<double>::denorm_min());
}

}  // namespace

// The whole range, the overflow and underflow edges and the special values, against the
// C library's exp; in place and with a length that leaves a remainder to every vector width.
TEST(KernelsVectorMath, ExpWithinOneUlp) {
    std::mt19937_64 random(7);
    std::vector<double> x = {0, -0.0, 1, -1, 1e-300, -1e-300, 0.5, 709.78, 709.79, 710, -708.3, -708.5, -744.4,
                             -745.1, -745.2, -746, 1e300, -1e300,
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    std::uniform_real_distribution<double> wide(-750, 712), narrow(-2, 2);
    for (int i = 0; i < 200001; ++i) x.push_back(i % 2 ? wide(random) : narrow(random));
    std::vector<double> y(x.size());
    ASSERT_EQ(kernels::Exp(x.data(), y.data(), static_cast<int>(x.size())), kernels::StsNoErr);
    for (size_t i = 0; i < x.size(); ++i) {
        const double expected = std::exp(x[i]);
        if (std::isinf(expected) || expected == 0) {
            EXPECT_EQ(y[i], expected) << x[i];
            continue;
        }
        ASSERT_LE(Ulps(y[i], expected), 1) << x[i];
    }
    std::vector<double> z = {std::numeric_limits<double>::quiet_NaN(), 2};
    ASSERT_EQ(kernels::Exp(z.data(), z.data(), 2), kernels::StsNoErr);
    EXPECT_TRUE(std::isnan(z[0]));
    EXPECT_EQ(z[1], std::exp(2.0));
}

TEST(KernelsVectorMath, ExpRefusesBadArguments) {
    double v = 1;
    EXPECT_EQ(kernels::Exp(nullptr, &v, 1), kernels::StsNullPtrErr);
    EXPECT_EQ(kernels::Exp(&v, nullptr, 1), kernels::StsNullPtrErr);
    EXPECT_EQ(kernels::Exp(&v, &v, -1), kernels::StsSizeErr);
    EXPECT_EQ(kernels::Exp(&v, &v, 0), kernels::StsNoErr);
    EXPECT_EQ(v, 1);
}

}  // namespace test_kernels_vector_math
}  // namespace
