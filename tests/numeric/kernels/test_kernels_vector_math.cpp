#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "numeric/kernels/vector_math.h"
#include "numeric/kernels/vmath.h"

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

// Magnitudes of special and extreme parts against the C library's hypot, each placed among
// ordinary values at the start, inside the vector body and at the tail, so that the vector
// pass has to notice it: an infinite part beside NaN is INF, NaN beside a finite part NaN,
// parts near the largest and the smallest numbers keep their magnitude.
TEST(KernelsVectorMath, MagnitudeOfSpecialParts) {
    constexpr TSample Inf = std::numeric_limits<TSample>::infinity();
    constexpr TSample NaN = std::numeric_limits<TSample>::quiet_NaN();
    constexpr TSample Big = std::numeric_limits<TSample>::max() / 2;
    constexpr TSample Tiny = std::numeric_limits<TSample>::denorm_min();
    const TCplx cases[] = {{Inf, NaN}, {NaN, -Inf}, {-Inf, 2}, {NaN, 1}, {0, -0.0}, {Big, Big}, {Big, -Big * 1.5f},
                           {Tiny, 0}, {3 * Tiny, 4 * Tiny}, {-3, 4}};
    constexpr int n = 37;
    for (const TCplx& c : cases) {
        const double expected = std::hypot(double(c.Re), double(c.Im));
        for (int at : {0, n / 2, n - 1}) {
            std::vector<TCplx> src(n, TCplx(3, 4));
            src[size_t(at)] = c;
            std::vector<TSample> dst(n, -1);
            ASSERT_EQ(kernels::Magnitude(src.data(), dst.data(), n), kernels::StsNoErr);
            const TSample got = dst[size_t(at)];
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(got)) << c.Re << " " << c.Im << " at " << at;
            } else {
                EXPECT_EQ(got, static_cast<TSample>(expected)) << c.Re << " " << c.Im << " at " << at;
            }
            for (int i = 0; i < n; ++i) {
                if (i == at) continue;
                ASSERT_EQ(dst[size_t(i)], 5) << i;
            }
        }
    }
}

}  // namespace test_kernels_vector_math
}  // namespace
