#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "numeric/kernels/detail/vmath_wide.h"
#include "numeric/kernels/vector_math.h"
#include "numeric/kernels/vmath.h"
#include "numeric/kernels/vmath_trig.h"

namespace {
namespace test_kernels_vector_math {

namespace {

// Distance in units of the last place of expected (at least the smallest subnormal).
double Ulps(double got, double expected) {
    const double ulp = std::nextafter(expected, std::numeric_limits<double>::infinity()) - expected;
    return std::fabs(got - expected) / std::max(ulp, std::numeric_limits<double>::denorm_min());
}

}  // namespace

// Arguments of the exponential of doubles: the whole range, the overflow and underflow
// edges and the special values, and a length that leaves a remainder to every vector width.
std::vector<double> ExpArguments() {
    std::mt19937_64 random(7);
    std::vector<double> x = {0, -0.0, 1, -1, 1e-300, -1e-300, 0.5, 709.78, 709.79, 710, -708.3, -708.5, -744.4,
                             -745.1, -745.2, -746, 1e300, -1e300,
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    std::uniform_real_distribution<double> wide(-750, 712), narrow(-2, 2);
    for (int i = 0; i < 200001; ++i) x.push_back(i % 2 ? wide(random) : narrow(random));
    return x;
}

// The exponential of doubles against the C library's; in place too.
TEST(KernelsVectorMath, ExpWithinOneUlp) {
    const std::vector<double> x = ExpArguments();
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

// Distance in units of the last place of the float nearest to expected.
double FloatUlps(float got, double expected) {
    const float e = static_cast<float>(expected);
    const double ulp = double(std::nextafter(std::fabs(e), std::numeric_limits<float>::infinity())) - std::fabs(e);
    return std::fabs(double(got) - expected) / std::max(ulp, double(std::numeric_limits<float>::denorm_min()));
}

// Arguments of the sine and cosine: the benchmark's ramp over [0, 100], magnitudes over
// many decades of both signs, and the doubles next to multiples of pi/2 up to 10^5,
// where the reduction has to keep the digits of a small result.
std::vector<double> TrigArguments() {
    std::vector<double> x;
    for (int i = 0; i < 100000; ++i) x.push_back(100.0 * i / 99999);
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> decade(-8, 5);
    for (int i = 0; i < 100001; ++i) x.push_back((i % 2 ? -1 : 1) * std::pow(10.0, decade(random)));
    for (int k = 1; k < 63662; k += 7) {
        const double m = k * 1.5707963267948966;
        x.push_back(m);
        x.push_back(std::nextafter(m, 0.0));
        x.push_back(std::nextafter(m, 1e6));
    }
    return x;
}

// The sine and cosine of doubles against the C library's in long double, and of floats
// against the double functions: within the four units in the last place the vector math
// library keeps to (its values lie up to about 3.4 units from the rounded ones, on AVX2
// and AVX-512 alike), whichever vector unit runs them; and each value the same wherever
// it stands in the array.
TEST(KernelsVectorMath, SinCosWithinFourUlps) {
    const std::vector<double> x = TrigArguments();
    const int n = static_cast<int>(x.size());
    std::vector<float> xf(x.begin(), x.end());
    std::vector<double> y(x.size());
    std::vector<float> yf(x.size());
    struct TCase {
        const char* Name;
        kernels::Status (*Double)(const double*, double*, int);
        kernels::Status (*Single)(const float*, float*, int);
        long double (*Reference)(long double);
    };
    const TCase cases[] = {{"Sin", kernels::Sin, kernels::Sin, sinl}, {"Cos", kernels::Cos, kernels::Cos, cosl}};
    for (const TCase& c : cases) {
        ASSERT_EQ(c.Double(x.data(), y.data(), n), kernels::StsNoErr);
        ASSERT_EQ(c.Single(xf.data(), yf.data(), n), kernels::StsNoErr);
        for (int i = 0; i < n; ++i) {
            const long double want = c.Reference(x[i]);
            const double ulp = std::nextafter(std::fabs(double(want)), std::numeric_limits<double>::infinity()) - std::fabs(double(want));
            ASSERT_LE(double(std::fabs(y[i] - want) / ulp), 4) << c.Name << "(" << x[i] << ")";
            ASSERT_LE(FloatUlps(yf[i], double(c.Reference(xf[i]))), 4) << c.Name << "(" << xf[i] << "f)";
        }
        for (int at : {0, n / 3, n - 1}) {
            std::vector<double> same(19, x[size_t(at)]), out(19);
            std::vector<float> samef(19, xf[size_t(at)]), outf(19);
            c.Double(same.data(), out.data(), 19);
            c.Single(samef.data(), outf.data(), 19);
            for (int k = 0; k < 19; ++k) {
                EXPECT_EQ(out[size_t(k)], y[size_t(at)]) << c.Name << " " << k;
                EXPECT_EQ(outf[size_t(k)], yf[size_t(at)]) << c.Name << " " << k;
            }
        }
    }
}

// Arguments of the exponential of floats: the whole range with the overflow and underflow
// edges.
std::vector<float> ExpFloatArguments() {
    std::vector<float> x = {0, -0.0f, 1, -1, 88.7f, 88.72f, 88.73f, -87.3f, -103.9f, -104, -110};
    std::mt19937_64 random(5);
    std::uniform_real_distribution<float> wide(-104, 89), narrow(-2, 2);
    for (int i = 0; i < 200001; ++i) x.push_back(i % 2 ? wide(random) : narrow(random));
    return x;
}

// The exponential of floats against the double function: within the vector math library's
// four units.
TEST(KernelsVectorMath, ExpOfFloatsWithinFourUlps) {
    const std::vector<float> x = ExpFloatArguments();
    std::vector<float> y(x.size());
    ASSERT_EQ(kernels::Exp(x.data(), y.data(), static_cast<int>(x.size())), kernels::StsNoErr);
    for (size_t i = 0; i < x.size(); ++i) {
        const double expected = std::exp(double(x[i]));
        if (expected > std::numeric_limits<float>::max()) {
            EXPECT_EQ(y[i], std::numeric_limits<float>::infinity()) << x[i];
            continue;
        }
        ASSERT_LE(FloatUlps(y[i], expected), 4) << x[i];
    }
}

// Where the processor has AVX-512F the sine, cosine and exponential run the vector math
// library's AVX-512 variants, elsewhere its AVX2 ones (with AVX2 and FMA). Over the
// accuracy tests' arguments both variants give the same values, bit for bit, so that a
// result does not depend on the processor; and the library's functions that run them
// (Call; the exponential of doubles is a kernel of its own) run the widest unit there is.
// (A processor without AVX-512F runs only the AVX2 variants; the second check then holds
// alone.)
template <class T>
void ExpectUnitsAgree(kernels::wide_math::TWideFunction Function, kernels::Status (*Call)(const T*, T*, int),
                      const std::vector<T>& x) {
    using kernels::wide_math::RunOn;
    using kernels::wide_math::TWideUnit;
    const int n = static_cast<int>(x.size());
    std::vector<T> widest(x.size()), avx2(x.size()), avx512(x.size());
    if (Call) {
        ASSERT_EQ(Call(x.data(), widest.data(), n), kernels::StsNoErr);
    }
    const bool has2 = RunOn(TWideUnit::Avx2, Function, x.data(), avx2.data(), n);
    const bool has512 = RunOn(TWideUnit::Avx512, Function, x.data(), avx512.data(), n);
    if (has512) {
        ASSERT_TRUE(has2);
    }
    if (!has2) return;  // no vector library: the plain loops run
    int differ = 0, notWidest = 0;
    for (int i = 0; i < n; ++i) {
        const T& unitsValue = has512 ? avx512[size_t(i)] : avx2[size_t(i)];
        if (Call && std::memcmp(&widest[size_t(i)], &unitsValue, sizeof(T)) != 0 && notWidest++ == 0)
            ADD_FAILURE() << "not the widest unit's value at " << x[size_t(i)];
        if (has512 && std::memcmp(&avx512[size_t(i)], &avx2[size_t(i)], sizeof(T)) != 0 && differ++ == 0)
            ADD_FAILURE() << "AVX-512 " << avx512[size_t(i)] << ", AVX2 " << avx2[size_t(i)] << " at " << x[size_t(i)];
    }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(notWidest, 0);
}

TEST(KernelsVectorMath, VectorUnitsGiveTheSameValues) {
    using kernels::wide_math::TWideFunction;
    const std::vector<double> trig = TrigArguments();
    const std::vector<float> trigf(trig.begin(), trig.end());
    ExpectUnitsAgree<double>(TWideFunction::Sin, kernels::Sin, trig);
    ExpectUnitsAgree<float>(TWideFunction::Sin, kernels::Sin, trigf);
    ExpectUnitsAgree<double>(TWideFunction::Cos, kernels::Cos, trig);
    ExpectUnitsAgree<float>(TWideFunction::Cos, kernels::Cos, trigf);
    ExpectUnitsAgree<double>(TWideFunction::Exp, nullptr, ExpArguments());
    ExpectUnitsAgree<float>(TWideFunction::Exp, kernels::Exp, ExpFloatArguments());
}

// The square root is exact whatever vectors run it: equal to the C library's for doubles
// and floats, the special values (signed zeros, negatives, infinities, NaN, subnormals)
// included, at every length up to a few vectors (each tail length) and in place.
template <class T>
void ExpectExactSquareRoots() {
    const T inf = std::numeric_limits<T>::infinity();
    std::vector<T> x = {0, T(-0.0), 1, -1, 2, inf, -inf, std::numeric_limits<T>::quiet_NaN(),
                        std::numeric_limits<T>::denorm_min(), std::numeric_limits<T>::min(),
                        std::numeric_limits<T>::max(), T(1e-3), T(3)};
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> exponent(-30, 30);
    while (x.size() < 40) x.push_back(T(std::pow(10.0, exponent(random))));
    for (int len = 1; len <= int(x.size()); ++len) {
        std::vector<T> y(size_t(len), T(7));
        ASSERT_EQ(kernels::Sqrt(x.data(), y.data(), len), kernels::StsNoErr);
        for (int i = 0; i < len; ++i) {
            const T expected = std::sqrt(x[size_t(i)]);
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(y[size_t(i)])) << len << " " << x[size_t(i)];
            } else {
                EXPECT_EQ(y[size_t(i)], expected) << len << " " << x[size_t(i)];
                EXPECT_EQ(std::signbit(y[size_t(i)]), std::signbit(expected)) << x[size_t(i)];
            }
        }
    }
    std::vector<T> same(x);
    ASSERT_EQ(kernels::Sqrt(same.data(), same.data(), int(same.size())), kernels::StsNoErr);
    for (size_t i = 0; i < x.size(); ++i) {
        if (!std::isnan(x[i]) && x[i] >= 0) {
            EXPECT_EQ(same[i], std::sqrt(x[i])) << x[i];
        }
    }
}

TEST(KernelsVectorMath, SquareRootIsExactAtEveryLength) {
    ExpectExactSquareRoots<double>();
    ExpectExactSquareRoots<float>();
    double v = 4;
    EXPECT_EQ(kernels::Sqrt(&v, static_cast<double*>(nullptr), 1), kernels::StsNullPtrErr);
    EXPECT_EQ(kernels::Sqrt(&v, &v, -1), kernels::StsSizeErr);
    EXPECT_EQ(v, 4);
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
