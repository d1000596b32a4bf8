/*
 * Checks the Goertzel kernels, which evaluate a signal's spectrum at freely chosen frequencies
 * given as a fraction of the sampling rate. Goertz is held to stored reference spectra and, for
 * long blocks at difficult frequencies, to a direct sum in extended precision. GoertzTwo is
 * compared with the same stored spectra, and GoertzMany with Goertz itself, bit for bit. The
 * kernels return the spectrum value turned by a phase that depends on the block length, so the
 * tests either remove that factor or build it into the expected value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <type_traits>
#include <numbers>
#include <vector>

#include "numeric/kernels/goertzel.h"
#include "tests/support/kernel_reference.h"

namespace {
namespace test_kernels_goertzel {

using namespace kernels;
namespace ref = kernel_reference;

namespace {


// The spectrum value from the Goertzel result: X(f) = G·e^{−i2πfN}.
std::complex<double> Spectrum(const TCplx& g, double f, int n) {
    return ref::AsComplex(g) * std::exp(std::complex<double>(0, -2 * std::numbers::pi * f * n));
}

// Reads the signal, the frequencies and the expected spectrum under one prefix and compares them
// with the single and the paired kernel. The frequencies must be even in number: the pair loop
// stops before an unpaired last one, which would leave `two` shorter than `want`.
template <class T>
void CheckAtNonIntegerBins(const std::string& prefix) {
    const auto x = ref::Get<T>(prefix + "_x");
    const auto f = ref::Get<double>(prefix + "_f");
    const auto want = ref::Exact(prefix + "_y");
    const int n = static_cast<int>(x.size());
    std::vector<std::complex<double>> one, two;
    for (size_t k = 0; k < f.size(); ++k) {
        TCplx g;
        ASSERT_EQ(Goertz(x.data(), n, &g, f[k]), StsNoErr);
        one.push_back(Spectrum(g, f[k], n));
    }
    for (size_t k = 0; k + 1 < f.size(); k += 2) {
        TCplx g[2];
        ASSERT_EQ(GoertzTwo(x.data(), n, g, &f[k]), StsNoErr);
        two.push_back(Spectrum(g[0], f[k], n));
        two.push_back(Spectrum(g[1], f[k + 1], n));
    }
    EXPECT_TRUE(ref::Close(one, want, ref::Tol)) << prefix;
    EXPECT_TRUE(ref::Close(two, want, ref::Tol)) << prefix;
}

}  // namespace

TEST(KernelGoertzel, EqualsTheDtftAtNonIntegerBins) {
    CheckAtNonIntegerBins<TSample>("g");
    CheckAtNonIntegerBins<TCplx>("gc");
}

// Frequencies where 2cos(ω) lies close to ±2 (near 0, Nyquist and, for complex data, 1) over
// a long block: the value keeps its digits there, against a direct sum whose phases are
// reduced to a fraction of a turn exactly.
TEST(KernelGoertzel, HoldsItsDigitsNearZeroAndNyquist) {
    const int n = 100000;
    std::vector<TSample> re(n);
    std::vector<TCplx> cx(n);
    uint64_t seed = 12345;
    // A linear congruential generator with a fixed seed; the unsigned multiplication wraps by
    // design. The top 53 bits fill a double's mantissa, giving values in [−0.5, 0.5).
    auto next = [&seed] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return double(seed >> 11) / double(1ull << 53) - 0.5;
    };
    double sumAbs = 0, sumAbsC = 0;
    for (int k = 0; k < n; ++k) {
        re[size_t(k)] = TSample(next());
        cx[size_t(k)] = TCplx(TSample(next()), TSample(next()));
        sumAbs += std::abs(double(re[size_t(k)]));
        sumAbsC += std::abs(ref::AsComplex(cx[size_t(k)]));
    }
    // e^{−i2πf·k}, the turns f·k reduced exactly.
    auto turn = [](double f, int k) {
        // p is the rounded product and fma yields its exact rounding error e, so p + e equals f·k.
        // Dropping the whole turns from p loses nothing, and e is added to the small remainder.
        // For f = 0.25 and k = 5, p = 1.25 leaves 0.25 turn, an angle of −π/2. Without this, the
        // rounding of f·k at large k would blur the reference.
        const double p = f * k, e = std::fma(f, double(k), -p);
        const long double w = -2 * std::numbers::pi_v<long double> * ((long double)(p - std::floor(p)) + e);
        return std::complex<long double>(std::cos(w), std::sin(w));
    };
    // The Goertzel value G = e^{i2πfN}·X(f) by the direct sum.
    auto direct = [&turn](auto value, double f) {
        std::complex<long double> x = 0;
        for (int k = 0; k < n; ++k) x += std::complex<long double>(value(k)) * turn(f, k);
        // turn(f, n) is e^{−i2πfN}, so dividing by it supplies the factor e^{+i2πfN} that the
        // kernel's result carries.
        return std::complex<double>(x / turn(f, n));
    };
    // The bound is multiplied by the sum of the sample magnitudes, the largest value G could
    // reach. An error relative to G itself would be too strict where the terms cancel and G is
    // small.
    const double tol = std::is_same_v<TSample, float> ? 3e-7 : 1e-13;
    for (double f : {1e-7, 1e-4, 0.01, 0.25, 0.3, 0.49, 0.4999, 0.4999999}) {
        TCplx g;
        ASSERT_EQ(Goertz(re.data(), n, &g, f), StsNoErr);
        const auto want = direct([&](int k) { return std::complex<double>(re[size_t(k)]); }, f);
        EXPECT_LT(std::abs(ref::AsComplex(g) - want), tol * sumAbs) << "real, f = " << f;
    }
    // Complex data has no mirrored spectrum, so frequencies from 0.5 up to just under 1 are
    // distinct and are tested too.
    for (double f : {1e-7, 0.2, 0.5, 0.75, 0.9999, 0.9999999}) {
        TCplx g;
        ASSERT_EQ(Goertz(cx.data(), n, &g, f), StsNoErr);
        const auto want = direct([&](int k) { return ref::AsComplex(cx[size_t(k)]); }, f);
        EXPECT_LT(std::abs(ref::AsComplex(g) - want), tol * sumAbsC) << "complex, f = " << f;
    }
}

// Many frequencies in one pass, in groups of vector lanes with a partial last group, both
// forms of the recursion (near 0 and near Nyquist): each value is the one Goertz gives,
// bit for bit.
template <class T>
void CheckManyEqualsOne(const std::vector<T>& x, const std::vector<double>& f) {
    const int n = static_cast<int>(x.size()), count = static_cast<int>(f.size());
    std::vector<TCplx> many(f.size());
    ASSERT_EQ(GoertzMany(x.data(), n, many.data(), f.data(), count), StsNoErr);
    for (int k = 0; k < count; ++k) {
        TCplx g;
        ASSERT_EQ(Goertz(x.data(), n, &g, f[size_t(k)]), StsNoErr);
        // Compared with == and no tolerance, so a change to the arithmetic order in only one of
        // the two kernels can fail here.
        EXPECT_TRUE(many[size_t(k)] == g) << "frequency " << k << " = " << f[size_t(k)];
    }
}

TEST(KernelGoertzel, ManyFrequenciesInOnePassEqualOneAtATime) {
    std::vector<TSample> re(1000);
    std::vector<TCplx> cx(1000);
    for (size_t k = 0; k < re.size(); ++k) {
        re[k] = TSample(std::sin(0.37 * double(k)) + 0.25 * std::cos(0.011 * double(k * k % 977)));
        cx[k] = TCplx(re[k], TSample(std::cos(0.23 * double(k))));
    }
    std::vector<double> real, complex;
    // 37 is odd, so groups of 2, 4 or 8 lanes leave a partial last one. The small offset keeps the
    // first frequency off 0, and the last ones, 0.49991 and 0.99991, stay below the limits of 0.5
    // for real and 1 for complex data.
    for (int k = 0; k < 37; ++k) {
        real.push_back(1e-5 + 0.4999 * k / 36.0);
        complex.push_back(1e-5 + 0.9999 * k / 36.0);
    }
    CheckManyEqualsOne(re, real);
    CheckManyEqualsOne(cx, complex);
    // A single frequency leaves nothing to fill a group with.
    CheckManyEqualsOne(re, std::vector<double>{0.3});
}

TEST(KernelGoertzel, RefusedArguments) {
    const TSample r[3] = {1, 2, 3};
    const TCplx c[3] = {TCplx(1, 0), TCplx(0, 1), TCplx(1, 1)};
    // The value (7, 7) marks g as unwritten: after three refused calls it must still be there.
    TCplx g(7, 7), pair[2];
    EXPECT_EQ(Goertz(r, 3, &g, 0.5), StsRelFreqErr);
    EXPECT_EQ(Goertz(r, 3, &g, -0.01), StsRelFreqErr);
    EXPECT_EQ(Goertz(c, 3, &g, 1.0), StsRelFreqErr);
    EXPECT_TRUE(g == TCplx(7, 7));
    EXPECT_EQ(Goertz(c, 3, &g, 0.75), StsNoErr);
    EXPECT_EQ(Goertz(r, 0, &g, 0.1), StsSizeErr);
    // 0.5 is out of range for real data but valid for complex data, so the same array is refused
    // by one form and accepted by the other. One bad frequency is enough to refuse the whole call.
    const double f[2] = {0.1, 0.5};
    EXPECT_EQ(GoertzTwo(r, 3, pair, f), StsRelFreqErr);
    EXPECT_EQ(GoertzTwo(c, 3, pair, f), StsNoErr);
    TCplx many[2] = {TCplx(7, 7), TCplx(7, 7)};
    EXPECT_EQ(GoertzMany(r, 3, many, f, 2), StsRelFreqErr);
    EXPECT_EQ(GoertzMany(c, 3, many, f, 2), StsNoErr);
    EXPECT_EQ(GoertzMany(r, 0, many, f, 1), StsSizeErr);
    // No frequencies is a valid request that does nothing, unlike an empty signal or a negative
    // count, which are size errors.
    EXPECT_EQ(GoertzMany(r, 3, many, f, 0), StsNoErr);
    EXPECT_EQ(GoertzMany(r, 3, many, f, -1), StsSizeErr);
}

}  // namespace test_kernels_goertzel
}  // namespace
