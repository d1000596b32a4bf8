/*
 * Runs the conversion, byte-swap, companding and copy kernels over whole arrays and compares the
 * results element by element. The expected values come from a scalar helper, from two kernels run
 * in turn, from literals, or from a golden table. The saturating checks share one generated set of
 * edge values, passed through templates that select the kernel overload by pointer type. Array
 * lengths and start offsets are chosen so that block-wise code and leftover elements both take
 * part. Results whose storage matters are compared as raw bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numeric/kernels/convert.h"
#include "platform/float_int.h"
#include "tests/support/sample_format_golden.h"

namespace {
namespace test_convert_kernels {

using kernels::Int24;

namespace {

// Values around every bound of every target type, the halves, the specials, and a
// random spread. The run length leaves 13 after the last multiple of 16, so the wide,
// the narrow and the element-wise paths of a kernel all take part.
template <class F>
std::vector<F> EdgeValues() {
    // The parts add up to 14 * 7 * 4 = 392 values around the bounds, 43 halves, 12 specials and
    // 500 random ones, 947 in all. That is 3 past a multiple of 16, so the last loop adds 10 more
    // to reach 957 = 59 * 16 + 13.
    std::vector<F> v;
    // Besides the limits of the integer types, the list has 2^24 and 2^24 + 1, where float stops
    // holding each integer.
    const double bounds[] = {0, 127, -128, 255, 32767, -32768, 65535, 8388607, -8388608,
                             2147483647.0, -2147483648.0, 4294967295.0, 16777216, 16777217};
    for (double b : bounds) {
        for (double d : {-1.0, -0.5, -0.25, 0.0, 0.25, 0.5, 1.0}) {
            // In float, many of these sums round to the same value: 2147483647 - 0.5 becomes
            // 2147483648. The nextafter neighbours then supply the closest values that float does
            // have, 2147483520 below and 2147483904 above.
            const F x = static_cast<F>(b + d);
            v.push_back(x);
            v.push_back(std::nextafter(x, std::numeric_limits<F>::infinity()));
            v.push_back(std::nextafter(x, -std::numeric_limits<F>::infinity()));
            v.push_back(-x);
        }
    }
    for (double h = -10.5; h <= 10.5; h += 0.5) v.push_back(static_cast<F>(h));
    // 8388607.5 is the largest float with a fractional part; -8388608.5 has no exact float and
    // becomes -8388608. Negating NaN gives one with the other sign bit, which must convert the
    // same way as the helper says.
    const F specials[] = {std::numeric_limits<F>::quiet_NaN(), -std::numeric_limits<F>::quiet_NaN(),
                          std::numeric_limits<F>::infinity(), -std::numeric_limits<F>::infinity(),
                          std::numeric_limits<F>::max(), std::numeric_limits<F>::lowest(),
                          std::numeric_limits<F>::denorm_min(), static_cast<F>(1e30), static_cast<F>(-1e30),
                          static_cast<F>(4194304.5), static_cast<F>(8388607.5), static_cast<F>(-8388608.5)};
    v.insert(v.end(), std::begin(specials), std::end(specials));
    // The fixed seed makes a failure repeatable.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> spread(-5e9, 5e9), small(-300, 300);
    // Odd positions spread beyond both 32-bit ranges, so many of them saturate; even positions
    // stay within 300 of zero, where the 8-bit limits lie.
    for (int i = 0; i < 500; ++i) v.push_back(static_cast<F>(i % 2 ? spread(rng) : small(rng)));
    while (v.size() % 16 != 13) v.push_back(static_cast<F>(v.size() % 7) - F(3.5));
    return v;
}

// The expected result for one element. Float sources widen to double without loss, so one helper
// serves both source types. For uint32_t a third argument is passed explicitly; the other targets
// leave it at its default.
template <class Int>
Int Reference(double x, TIntRounding mode) {
    if constexpr (std::is_same_v<Int, uint32_t>) return FloatToIntSaturate<uint32_t>(x, mode, 4294967295u);
    return FloatToIntSaturate<Int>(x, mode);
}

int32_t Int24Value(const Int24& v) {
    // The bytes are stored lowest first.
    const uint32_t u = v.Bytes[0] | v.Bytes[1] << 8 | uint32_t{v.Bytes[2]} << 16;
    // Moves bit 23 up to the sign bit and shifts back arithmetically to extend the sign: bytes 00
    // 00 80 give 0x800000, then 0x80000000, then -8388608.
    return static_cast<int32_t>(u << 8) >> 8;
}

// A failed ASSERT returns from this function only, so the caller goes on with the next pair of
// types. The name and the source value in the message tell which conversion and element failed.
template <class F, class Int>
void CheckSaturatingKernel(const char* name) {
    const std::vector<F> src = EdgeValues<F>();
    const int n = static_cast<int>(src.size());
    for (TIntRounding mode : {TIntRounding::Trunc, TIntRounding::Round}) {
        std::vector<Int> dst(src.size());
        kernels::Convert(src.data(), dst.data(), n, mode);
        for (int i = 0; i < n; ++i) {
            if constexpr (std::is_same_v<Int, Int24>) {
                // 32-bit result, then saturated to 24 bits.
                const int32_t wide = FloatToIntSaturate<int32_t>(src[i], mode);
                // For 16777216 the 32-bit result is in range and this clamp gives 8388607; for
                // 1e30 the first step has already saturated.
                const int32_t expected = std::min(std::max(wide, kernels::Int24Min), kernels::Int24Max);
                ASSERT_EQ(Int24Value(dst[i]), expected) << name << " x=" << src[i] << " mode=" << int(mode);
            } else {
                ASSERT_EQ(dst[i], Reference<Int>(src[i], mode)) << name << " x=" << src[i] << " mode=" << int(mode);
            }
        }
    }
}

}  // namespace

TEST(ConvertKernels, SaturatingConversionsMatchTheOneHelper) {
    CheckSaturatingKernel<double, int32_t>("f64->i32");
    CheckSaturatingKernel<double, uint32_t>("f64->u32");
    CheckSaturatingKernel<double, int16_t>("f64->i16");
    CheckSaturatingKernel<double, uint16_t>("f64->u16");
    CheckSaturatingKernel<double, int8_t>("f64->i8");
    CheckSaturatingKernel<double, uint8_t>("f64->u8");
    CheckSaturatingKernel<double, Int24>("f64->i24");
    CheckSaturatingKernel<float, int32_t>("f32->i32");
    CheckSaturatingKernel<float, uint32_t>("f32->u32");
    CheckSaturatingKernel<float, int16_t>("f32->i16");
    CheckSaturatingKernel<float, uint16_t>("f32->u16");
    CheckSaturatingKernel<float, int8_t>("f32->i8");
    CheckSaturatingKernel<float, uint8_t>("f32->u8");
    CheckSaturatingKernel<float, Int24>("f32->i24");
}

// Narrowing to single precision first, then converting: one pass, the same results as
// the two kernels in turn.
template <class Int>
void CheckViaSingle(const char* name) {
    // The fused kernel may differ from a direct double conversion, so the reference has to narrow
    // first. The double just below 255 becomes 255.0f and truncates to 255, where direct
    // truncation would give 254.
    const std::vector<double> src = EdgeValues<double>();
    const int n = static_cast<int>(src.size());
    std::vector<float> single(src.size());
    kernels::Convert(src.data(), single.data(), n);
    for (TIntRounding mode : {TIntRounding::Trunc, TIntRounding::Round}) {
        std::vector<Int> fused(src.size()), twoSteps(src.size());
        kernels::ConvertViaSingle(src.data(), fused.data(), n, mode);
        kernels::Convert(single.data(), twoSteps.data(), n, mode);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(fused[i], twoSteps[i]) << name << " x=" << src[i] << " mode=" << int(mode);
    }
}

TEST(ConvertKernels, ConversionThroughSinglePrecision) {
    CheckViaSingle<int16_t>("i16");
    CheckViaSingle<uint16_t>("u16");
    CheckViaSingle<int8_t>("i8");
    CheckViaSingle<uint8_t>("u8");
    // The single-precision value is what gets truncated: just below 1 in double
    // precision is 1 in single precision.
    const double belowOne = std::nextafter(1.0, 0.0);
    // 1 - 2^-53 lies closer to 1 than to the next float below it, 1 - 2^-24.
    int16_t r;
    kernels::ConvertViaSingle(&belowOne, &r, 1, TIntRounding::Trunc);
    EXPECT_EQ(r, 1);
}

TEST(ConvertKernels, Int24StorageAndWidening) {
    // The last two values lie outside 24 bits and must be stored as the nearest limit, not with
    // their top byte cut off.
    const int32_t values[] = {0, 1, -1, 0x123456, kernels::Int24Max, kernels::Int24Min, 9000000, -9000000};
    std::vector<Int24> packed(std::size(values));
    kernels::Convert(values, packed.data(), static_cast<int>(std::size(values)));
    // Three bytes for each value, lowest first: 0x123456 is stored as 56 34 12. Comparing the raw
    // memory also shows that the elements are packed without padding.
    const uint8_t expected[] = {0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0xff, 0xff, 0xff, 0x56, 0x34, 0x12,
                                0xff, 0xff, 0x7f, 0x00, 0x00, 0x80, 0xff, 0xff, 0x7f, 0x00, 0x00, 0x80};
    ASSERT_EQ(std::memcmp(packed.data(), expected, sizeof expected), 0);

    std::vector<int32_t> wide(packed.size());
    std::vector<float> single(packed.size());
    std::vector<double> twice(packed.size());
    const int n = static_cast<int>(packed.size());
    kernels::Convert(packed.data(), wide.data(), n);
    kernels::Convert(packed.data(), single.data(), n);
    kernels::Convert(packed.data(), twice.data(), n);
    // What the packed values read back as; 9000000 and -9000000 return as the limits. Float has a
    // 24-bit significand, so each 24-bit integer converts exactly and the comparisons need no
    // tolerance.
    const int32_t back[] = {0, 1, -1, 0x123456, 8388607, -8388608, 8388607, -8388608};
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(wide[i], back[i]);
        EXPECT_EQ(single[i], static_cast<float>(back[i]));
        EXPECT_EQ(twice[i], back[i]);
    }
}

TEST(ConvertKernels, WideningIsExactWhereTheTypeAllows) {
    // The last two have the top bit set and would come out negative if they were read as signed.
    const uint32_t cardinals[] = {0, 1, 4294967295u, 0x80000000u};
    double d[4];
    kernels::Convert(cardinals, d, 4);
    EXPECT_EQ(d[2], 4294967295.0);
    EXPECT_EQ(d[3], 2147483648.0);
    // The minimum is written as a difference because 2147483648 does not fit in an int. 16777217
    // lies halfway between two floats and goes to the even one, 16777216; 2147483647 rounds up to
    // 2^31.
    const int32_t ints[] = {16777217, -2147483647 - 1, 2147483647};
    float f[3];
    kernels::Convert(ints, f, 3);  // nearest float
    EXPECT_EQ(f[0], 16777216.0f);
    EXPECT_EQ(f[1], -2147483648.0f);
    EXPECT_EQ(f[2], 2147483648.0f);
    // -56 is the byte 0xC8, which would widen to 200 without sign extension.
    const int8_t bytes[] = {-128, 127, -56};
    int16_t shorts[3];
    kernels::Convert(bytes, shorts, 3);
    EXPECT_EQ(shorts[2], -56);
    // Narrowing to float does not saturate: values too large become infinities with their sign
    // kept.
    const double big[] = {1e300, -1e300, 0.1};
    float narrowed[3];
    kernels::Convert(big, narrowed, 3);
    EXPECT_TRUE(std::isinf(narrowed[0]) && narrowed[0] > 0);
    EXPECT_TRUE(std::isinf(narrowed[1]) && narrowed[1] < 0);
    EXPECT_EQ(narrowed[2], 0.1f);
}

// Every 16-bit code, from starts that shift it against the vector blocks and with tails
// that the wide paths leave to the element loop.
TEST(ConvertKernels, Int16WideningOfEveryCode) {
    // Codes run from -32768 to 32767 and then start again. The 40 extra elements leave room for
    // the furthest read, start 7 plus 65536.
    std::vector<int16_t> codes(65536 + 40);
    for (size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<int16_t>(int(i % 65536) - 32768);
    for (int start : {0, 1, 7}) {
        for (int n : {65536, 65536 - 13, 31, 5}) {
            // One extra element guards the end. It holds -0.5, which no converted integer can
            // equal, so an extra write is sure to show.
            std::vector<double> twice(static_cast<size_t>(n) + 1, -0.5);
            std::vector<float> single(static_cast<size_t>(n) + 1, -0.5f);
            kernels::Convert(codes.data() + start, twice.data(), n);
            kernels::Convert(codes.data() + start, single.data(), n);
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(twice[i], double(codes[start + i])) << "start " << start << " n " << n << " at " << i;
                ASSERT_EQ(single[i], float(codes[start + i])) << "start " << start << " n " << n << " at " << i;
            }
            EXPECT_EQ(twice[n], -0.5);  // nothing past the run
            EXPECT_EQ(single[n], -0.5f);
        }
    }
}

TEST(ConvertKernels, ByteSwapsOfEveryWidth) {
    uint16_t w[] = {0x0102, 0xA0B0};
    kernels::SwapBytes(w, 2);
    EXPECT_EQ(w[0], 0x0201);
    EXPECT_EQ(w[1], 0xB0A0);
    uint32_t c[] = {0x01020304};
    kernels::SwapBytes(c, 1);
    EXPECT_EQ(c[0], 0x04030201u);
    // In a three-byte element the outer bytes change places and the middle one stays.
    Int24 t[] = {{{1, 2, 3}}, {{4, 5, 6}}};
    kernels::SwapBytes(t, 2);
    EXPECT_EQ(t[0].Bytes[0], 3);
    EXPECT_EQ(t[1].Bytes[2], 4);
    EXPECT_EQ(t[1].Bytes[1], 5);

    const double src[] = {1.0, -2.5, 3.25};
    double dst[3];
    kernels::SwapBytes(src, dst, 3);
    // 1.0 in big-endian order, as a swap on a little-endian machine leaves it. Swapped numbers are
    // compared as bytes because their value as a double has no meaning.
    const uint8_t one_be[] = {0x3f, 0xf0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&dst[0], one_be, 8), 0);
    EXPECT_EQ(src[0], 1.0);  // the source is left alone
    // Swapping twice restores the input, which checks the in-place form against the copying one.
    kernels::SwapBytes(dst, 3);
    EXPECT_EQ(std::memcmp(dst, src, sizeof src), 0);

    const float fs[] = {1.0f};
    float fd[1];
    kernels::SwapBytes(fs, fd, 1);
    const uint8_t onef_be[] = {0x3f, 0x80, 0, 0};
    EXPECT_EQ(std::memcmp(fd, onef_be, 4), 0);
}

TEST(ConvertKernels, G711MatchesTheReferenceAlgorithmForEvery16BitValue) {
    const auto& lists = golden::Load().Lists;
    // The kernels are overloaded on sample type, so the type of each pointer member picks the
    // overload when the same name is given twice.
    struct Law {
        const char* name;
        void (*encode16)(const int16_t*, uint8_t*, int);
        void (*encodeF)(const float*, uint8_t*, int);
        void (*decode16)(const uint8_t*, int16_t*, int);
        void (*decodeF)(const uint8_t*, float*, int);
    };
    const Law laws[] = {
        {"mulaw", kernels::LinToMuLaw, kernels::LinToMuLaw, kernels::MuLawToLin, kernels::MuLawToLin},
        {"alaw", kernels::LinToALaw, kernels::LinToALaw, kernels::ALawToLin, kernels::ALawToLin},
    };
    for (const Law& law : laws) {
        const std::string name = law.name;
        ASSERT_TRUE(lists.count(name + "_runs")) << "golden table missing";
        // Expected code of every 16-bit value from the runs of the reference.
        std::vector<uint8_t> expected(65536);
        // Each entry is the first value of a run, a colon and the code in hexadecimal. A run lasts
        // until the next entry begins, the final one until 32767. Entries "100:e7" and "108:e6"
        // would give 0xe7 to 100 through 107. This needs entries in ascending order, starting at
        // -32768.
        const auto& runs = lists.at(name + "_runs");
        for (size_t r = 0; r < runs.size(); ++r) {
            const auto colon = runs[r].find(':');
            const int first = std::stoi(runs[r].substr(0, colon));
            const int code = std::stoi(runs[r].substr(colon + 1), nullptr, 16);
            // std::stoi stops at the colon, so the start of the next run can be read without
            // splitting the entry.
            const int last = r + 1 < runs.size() ? std::stoi(runs[r + 1]) : 32768;
            for (int x = first; x < last; ++x) expected[x + 32768] = static_cast<uint8_t>(code);
        }
        std::vector<int16_t> lin(65536);
        std::vector<float> linF(65536);
        for (int i = 0; i < 65536; ++i) {
            lin[i] = static_cast<int16_t>(i - 32768);
            // Float samples are on the 16-bit scale, not -1 to 1, so whole numbers must give the
            // same codes as the integers.
            linF[i] = static_cast<float>(i - 32768);
        }
        std::vector<uint8_t> codes(65536), codesF(65536);
        law.encode16(lin.data(), codes.data(), 65536);
        law.encodeF(linF.data(), codesF.data(), 65536);
        for (int i = 0; i < 65536; ++i) {
            ASSERT_EQ(codes[i], expected[i]) << name << " of " << i - 32768;
            ASSERT_EQ(codesF[i], expected[i]) << name << " of float " << i - 32768;
        }

        // Floating-point input: nearest with halves to even, saturated, NaN as 0.
        const float odd[] = {0.5f, 1.5f, -0.5f, -1.5f, 100.49f, 1e9f, -1e9f,
                             std::numeric_limits<float>::quiet_NaN(), -INFINITY};
        // The integer each float above should become. Both arrays are then encoded and the codes
        // compared; encode16 has already been checked for each 16-bit value, so a difference
        // points to the float rounding or saturation.
        const int16_t as16[] = {0, 2, 0, -2, 100, 32767, -32768, 0, -32768};
        uint8_t got[9], want[9];
        law.encodeF(odd, got, 9);
        law.encode16(as16, want, 9);
        for (int i = 0; i < 9; ++i) EXPECT_EQ(got[i], want[i]) << name << " of " << odd[i];

        // The decoded value of each code in decimal, indexed by the code.
        const auto& table = lists.at(name + "_decode");
        ASSERT_EQ(table.size(), 256u);
        std::vector<uint8_t> all(256);
        for (int c = 0; c < 256; ++c) all[c] = static_cast<uint8_t>(c);
        std::vector<int16_t> dec(256);
        std::vector<float> decF(256);
        law.decode16(all.data(), dec.data(), 256);
        law.decodeF(all.data(), decF.data(), 256);
        for (int c = 0; c < 256; ++c) {
            EXPECT_EQ(dec[c], std::stoi(table[c])) << name << " code " << c;
            EXPECT_EQ(decF[c], static_cast<float>(std::stoi(table[c]))) << name << " code " << c;
        }
    }
}

TEST(ConvertKernels, ByteCopyAllowsOverlap) {
    uint8_t data[] = {1, 2, 3, 4, 5, 6};
    // The destination starts inside the source. A plain forward byte loop would read back what it
    // had just written and give 1 2 1 2 1 2.
    kernels::Copy(data, data + 2, 4);
    const uint8_t expected[] = {1, 2, 1, 2, 3, 4};
    EXPECT_EQ(std::memcmp(data, expected, 6), 0);
    // A length of zero is accepted, even with source and destination equal.
    kernels::Copy(data, data, 0);
}

}  // namespace test_convert_kernels
}  // namespace
