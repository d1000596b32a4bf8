/*
 * Checks complex arithmetic and comparison, precision lookups, aligned memory helpers, stream
 * encoding and error raising against fixed expected values. Each test builds its own inputs, so
 * they can run in any order. The stream tests write values into a memory stream, then either
 * inspect the raw bytes or rewind and read them back. Sample-width differences matter mainly in
 * the NaN byte test, which picks its writer from the size of TSample.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "numeric/core/errors.h"
#include "numeric/core/types.h"
#include "numeric/core/utils.h"
#include "platform/streams.h"

namespace {
namespace test_types {

// A NaN in either part makes a value match another with a NaN in either part, unlike IEEE
// comparison. Infinities likewise match regardless of sign or position, so (INF, 0) equals (-INF,
// 5).
TEST(CplxEquality, NaNAndInfinityRules) {
    struct Case { TCplx a, b; bool equal; };
    const Case cases[] = {
        {{NaN, 0}, {0, NaN}, true},
        {{INF, 0}, {-INF, 5}, true},
        {{INF, 0}, {0, -INF}, true},
        {{INF, 0}, {NaN, 0}, false},
        {{1, 2}, {1, 2}, true},
        {{1, 0}, {NaN, 0}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << c.a.Re << "," << c.a.Im << " vs " << c.b.Re << "," << c.b.Im;
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
    // The extra parentheses keep the preprocessor from splitting the macro argument at commas
    // inside the braces.
    EXPECT_FALSE((TCplx{1, 2} == TCplx{1, static_cast<TSample>(2.001)}));
    EXPECT_TRUE((TCplx{3, 0} == TSample(3)));
    EXPECT_FALSE((TCplx{3, 1} == TSample(3)));
    EXPECT_TRUE((NaN == TCplx{NaN, 0}));
}

// A real operand takes part as (x, 0) and the rules look at the left operand first,
// so the two orders of a mixed comparison can differ.
TEST(CplxEquality, MixedFormsFollowTheLeftOperand) {
    struct Case { TSample x; TCplx c; bool xFirst, cFirst; };
    // In the first row, INF on the left only needs an infinity on the right, so (NaN, INF)
    // matches. Swapped, the left operand's NaN takes precedence over its infinity, and INF
    // supplies no NaN to match.
    const Case cases[] = {
        {INF, {NaN, INF}, true, false},
        {-INF, {NaN, 0}, false, false},
        {NaN, {INF, 0}, false, false},
        {NaN, {0, NaN}, true, true},
        {1, {NaN, 0}, false, false},
        {1, {INF, 0}, false, false},
        {3, {3, 0}, true, true},
        {3, {3, 1}, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.x == c.c, c.xFirst) << c.x << " vs " << c.c.Re << "," << c.c.Im;
        EXPECT_EQ(c.x != c.c, !c.xFirst);
        EXPECT_EQ(c.c == c.x, c.cFirst) << c.c.Re << "," << c.c.Im << " vs " << c.x;
        EXPECT_EQ(c.c != c.x, !c.cFirst);
    }
}

TEST(CplxOperators, ArithmeticAndSpecialDivisors) {
    const TCplx a{1, 2}, b{3, -4};
    EXPECT_TRUE((a + b == TCplx{4, -2}));
    EXPECT_TRUE((TSample(5) - a == TCplx{4, -2}));
    EXPECT_TRUE((a * b == TCplx{11, 2}));
    const TCplx q = a / b;  // (1+2i)/(3-4i) = (-5+10i)/25
    // Neither -0.2 nor 0.4 is exact in binary, hence the tolerance.
    EXPECT_NEAR(q.Re, -0.2, 1e-7);
    EXPECT_NEAR(q.Im, 0.4, 1e-7);
    const TCplx r = TSample(2) / TCplx{0, 1};
    EXPECT_TRUE((r == TCplx{0, -2}));
    // A complex zero divisor gives NaN in both parts, whereas the real zero below divides each
    // part separately: 1/0 is infinite and 0/0 is NaN.
    const TCplx z = TCplx{1, 1} / TCplx{0, 0};
    EXPECT_TRUE(std::isnan(z.Re) && std::isnan(z.Im));
    const TCplx w = TCplx{1, 0} / TSample(0);
    EXPECT_TRUE(std::isinf(w.Re));
    EXPECT_TRUE(std::isnan(w.Im));
}

TEST(CplxConversions, ComplexFlagAndRounding) {
    EXPECT_FALSE((TCplx{0, NaN}.Complex()));
    EXPECT_FALSE((TCplx{0, -0.0f}.Complex()));
    // min() is the smallest positive normal value, so even a tiny imaginary part counts, while NaN
    // and negative zero do not.
    EXPECT_TRUE((TCplx{0, std::numeric_limits<TSample>::min()}.Complex()));
    // Ties round to the even integer, so 2.5 gives 2 and 3.5 gives 4; the imaginary part is
    // dropped.
    EXPECT_EQ(static_cast<int32_t>(TCplx{2.5, 7}), 2);
    EXPECT_EQ(static_cast<int32_t>(TCplx{3.5, 0}), 4);
    EXPECT_EQ(static_cast<int32_t>(TCplx{-2.5, 0}), -2);
    EXPECT_EQ(static_cast<double>(TCplx{1.5, 3}), 1.5);
}

TEST(Precision, BytesAndNames) {
    EXPECT_EQ(PrecisionBytes(prInt24, true), 6);
    EXPECT_EQ(PrecisionBytes(prDouble), 8);
    // 11 stands for a value outside the known precisions: lookups answer 0 and "Unknown" instead
    // of failing.
    EXPECT_EQ(PrecisionBytes(static_cast<TPrecision>(11)), 0);
    EXPECT_STREQ(PrecisionName(static_cast<TPrecision>(11)), "Unknown");
    EXPECT_STREQ(PrecisionName(prMuLaw), "MuLaw integer, 1 byte");
}

TEST(Utilities, AlignmentAndTruncation) {
    EXPECT_EQ(AlignSize(0u), 128u);
    // An exact multiple of 128 still moves up to the next one.
    EXPECT_EQ(AlignSize(128u), 256u);
    EXPECT_EQ(AlignSize(129u), 256u);
    // The offset counts elements, not bytes: 1288 is 120 bytes short of 1408, or 15 items of 8.
    // The already aligned 1280 gets a full 16.
    EXPECT_EQ(AlignOffset(reinterpret_cast<const void*>(uintptr_t{1280}), 8), 16);
    EXPECT_EQ(AlignOffset(reinterpret_cast<const void*>(uintptr_t{1288}), 8), 15);
    // Truncation goes toward zero; rounding down would give -8.
    EXPECT_EQ(TruncToMultiple(TSample(-7.9), 4), -4);
    EXPECT_EQ(TruncToMultiple(int32_t{13}, int32_t{4}), 12);
    void* p = SafeGetMem(0);
    EXPECT_EQ(p, nullptr);
    p = SafeGetMem(16);
    EXPECT_NE(p, nullptr);
    // Freeing also resets the caller's pointer to null.
    SafeFreeMem(p);
    EXPECT_EQ(p, nullptr);
}

// The library's NaN reaches streams as the sign-carrying quiet NaN, in both builds.
TEST(Constants, NaNIsStoredWithTheSignBitSet) {
    TMemoryStream s;
    if constexpr (sizeof(TSample) == 8) {
        WriteDouble(s, NaN);
        WriteDouble(s, CNAN.Im);
    } else {
        WriteSingle(s, NaN);
        WriteSingle(s, CNAN.Im);
    }
    const uint8_t* m = s.Memory();
    const int n = static_cast<int>(sizeof(TSample));
    // A fatal assertion stops the test before the loop could read past a short buffer.
    ASSERT_EQ(s.Size(), 2 * n);
    // Little-endian: all bytes zero but the two highest, FF F8 (double) or FF C0 (single).
    for (int k = 0; k < 2; ++k) {
        for (int i = 0; i < n - 2; ++i) EXPECT_EQ(m[k * n + i], 0) << i;
        EXPECT_EQ(m[k * n + n - 2], n == 8 ? 0xF8 : 0xC0);
        EXPECT_EQ(m[k * n + n - 1], 0xFF);
    }
    EXPECT_TRUE(std::isnan(CNAN.Re));
}

TEST(Utilities, StreamFieldsAndCounters) {
    TMemoryStream s;
    WriteInteger(s, -5);
    WriteDouble(s, 2.5);
    WriteSingle(s, 1.25f);
    // Writing leaves the position at the end, so rewind before reading.
    s.SetPosition(0);
    EXPECT_EQ(ReadInteger(s), -5);
    EXPECT_EQ(ReadDouble(s), 2.5);
    int32_t got = -1;
    EXPECT_EQ(ReadInteger(s, got), 0x3FA00000);  // 1.25f read as an integer
    EXPECT_EQ(got, 4);
    // All 16 bytes are consumed by now, so the count of bytes read drops to 0.
    ReadInteger(s, got);
    EXPECT_EQ(got, 0);
    int32_t counter = 0;
    // Both counter calls return the updated value, not the previous one.
    EXPECT_EQ(LockedInc(counter), 1);
    EXPECT_EQ(LockedDec(counter), 0);
}

TEST(Errors, RaisersCarryExactMessagesAndClasses) {
    try {
        RaiseSelfRangeError(5, 10, 12);
        // Reached only if the raiser returns normally, which would otherwise let the test pass
        // unnoticed.
        FAIL();
    } catch (const EKorvaneRangeError& e) {
        EXPECT_EQ(e.Message(), "Self params out of range: Index: 5, Len: 10,Length: 12");
    }
    try {
        RaiseXRangeError(1, 2, 3);
        FAIL();
    } catch (const EKorvaneRangeError& e) {
        EXPECT_EQ(e.Message(), "X params out of range: xIndex: 1, Len: 2,X.Length: 3");
    }
    EXPECT_THROW(RaiseInvalidX(), EKorvaneInvalidArgument);
    EXPECT_THROW(RaiseKorvaneError("x"), EKorvaneException);
}

}  // namespace test_types
}  // namespace
