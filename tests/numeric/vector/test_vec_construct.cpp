// Vectors built from arrays, ramps and primes, joined, split, resized, taken from matrix
// rows and columns, and Kronecker products, against the numpy table of
// tools/numeric/matrix_blocks_reference.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/math/scalar_math.h"
#include "numeric/vector/vec.h"
#include "tests/support/matrix_blocks_reference.h"
#include "tests/support/reserved_range.h"

namespace {
namespace test_vec_construct {

namespace {

// Passed to ExpectStored as the tolerance in the join, split and Kronecker tests. Ramps are
// compared through ExpectRamp instead, which works with a rounding allowance.
constexpr double Exact = 0;

// Gives a braced list a type that EXPECT_EQ can compare; the parentheses of the call also keep the
// commas of the list from splitting the macro's arguments. Complex elements are written as real,
// imaginary pairs.
std::vector<double> Stored(std::initializer_list<double> values) { return values; }

// Ramp values against the oracle within a tolerance of the largest magnitude: a ramp
// passes through 0 where a relative test means nothing, and the single build holds
// Offset and Step (0.1, 1/7) only to single precision.
void ExpectRamp(const TKorvane& got, const std::vector<double>& expected, const std::string& what) {
    // A complex vector gives two doubles per element here, so the expected list must hold pairs as
    // well.
    const std::vector<double> values = StoredValues(got);
    // Has to be fatal, because the loop below indexes expected by the size of values. It ends only
    // this helper: the calling loop goes on with its next case.
    ASSERT_EQ(values.size(), expected.size()) << what;
    // An empty or all-zero expectation leaves the scale at 0, which turns the comparison into an
    // exact one.
    double scale = 0;
    for (double e : expected) scale = std::max(scale, std::fabs(e));
    // All values share one absolute allowance. With expected values -2, 0, 2 the scale is 2, so
    // each may be off by 8 * Tolerance, the 0 included.
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], expected[i], 4 * TPrecisionTraits::Tolerance * scale) << what << " value " << i;
}

}  // namespace

// ---------------------------------------------------------------------------------
// From arrays

TEST(VecFromArrays, EveryFormRealAndComplex) {
    TVec v;
    // With the complex flag the values are read as pairs, so four numbers give two elements. The
    // same v is reused all through the test, so every call has to replace both the kind and the
    // length left by the one before.
    v.SetIt(true, {1, 2, 3, 4});
    EXPECT_TRUE(v.Complex());
    EXPECT_EQ(v.Length(), 2);
    EXPECT_EQ(StoredValues(v), Stored({1, 2, 3, 4}));
    v.SetIt(false, {5, 6, 7});
    EXPECT_FALSE(v.Complex());
    EXPECT_EQ(StoredValues(v), Stored({5, 6, 7}));
    v.SetDouble(true, {0.5, -1, 2.25, 3});
    EXPECT_EQ(v.Length(), 2);
    EXPECT_EQ(StoredValues(v), Stored({0.5, -1, 2.25, 3}));
    v.SetDouble(false, {0.1});
    // 0.1 has no exact binary form, so the expectation goes through the same rounding to TSample
    // as the stored value.
    EXPECT_EQ(v[0], TSample(0.1));
    v.SetSingle(true, {1.5f, -2.5f});
    EXPECT_TRUE(v.Complex());
    EXPECT_EQ(StoredValues(v), Stored({1.5, -2.5}));
    v.SetSingle(false, {0.1f, 7.0f});
    EXPECT_FALSE(v.Complex());
    // The source is already rounded to single. Where TSample is double, TSample(0.1) would be a
    // different number, so the expectation starts from 0.1f.
    EXPECT_EQ(v[0], TSample(0.1f));
    // The two ends of the int32 range. The lowest is written as a subtraction because the literal
    // 2147483648 does not fit an int.
    v.SetInteger(true, {-3, 4, 2147483647, -2147483647 - 1});
    EXPECT_EQ(v.Length(), 2);
    // 2147483647 needs 31 significant bits and single precision holds 24, so there it rounds to
    // 2147483648; the cast follows the build. -2147483648 is a power of two and exact in both
    // precisions.
    EXPECT_EQ(StoredValues(v), Stored({-3, 4, double(TSample(2147483647.0)), -2147483648.0}));
    v.SetInteger(false, {9});
    EXPECT_EQ(StoredValues(v), Stored({9}));
    v.SetIt({1, 2, 3});
    EXPECT_FALSE(v.Complex());
    EXPECT_EQ(v.Length(), 3);
    v.SetCplx({TCplx(1, -1), TCplx(0, 2)});
    EXPECT_TRUE(v.Complex());
    EXPECT_EQ(StoredValues(v), Stored({1, -1, 0, 2}));
    // Zero is an even count, so an empty array is accepted for a complex vector and gives length
    // 0.
    v.SetIt(true, std::span<const TSample>());
    EXPECT_EQ(v.Length(), 0);
    EXPECT_TRUE(v.Complex());
}

TEST(VecFromArrays, OddCountsForComplexAreRefusedBeforeAnythingChanges) {
    TVec v;
    // A real vector of length 2, so a refused call that had already switched the kind or the
    // length would show in the last check.
    v.SetIt({8, 9});
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.SetIt(true, {1, 2, 3}); },
                                          "TVec.SetIt: Length of array should be even for complex vector: 3");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.SetDouble(true, {1, 2, 3}); },
                                          "TVec.SetDouble: Length of array should be even for complex vector: 3");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.SetSingle(true, {1, 2, 3}); },
                                          "TVec.SetSingle: Length of array should be even for complex vector: 3");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.SetInteger(true, {1, 2, 3, 4, 5}); },
                                          "TVec.SetInteger: Length of array should be even for complex vector: 5");
    EXPECT_EQ(StoredValues(v), Stored({8, 9}));
}

// An array of more values than a 32-bit length counts is refused before Self changes or
// any value is read (the range cannot be read at all), in every form and kind.
TEST(VecFromArrays, ArraysBeyondThe32BitLengthAreRefused) {
    // The cast comes before the addition: INT32_MAX + 1 in int arithmetic would overflow. The
    // result, 2^31, is one more than the largest 32-bit length.
    const size_t count = size_t(INT32_MAX) + 1;
    // Sized for complex elements so that the views of the other element types over the same count
    // fit as well. With 16-byte elements this is 32 GiB of address space.
    const TReservedRange range(count * sizeof(TCplx));
    if (!range.Valid()) GTEST_SKIP() << "no address space for the reserved range";
    TVec v;
    v.SetIt({8, 9});
    const std::string message = "Korvane: Out of memory!";
    // 2^31 is even, so the complex calls are not refused for an odd count. They would need only
    // 2^30 elements, which a 32-bit length can hold, yet the number of array values is what gets
    // refused.
    for (bool complex : {false, true}) {
        ExpectRaises<EOutOfMemory>([&] { v.SetIt(complex, range.Elements<TSample>(count)); }, message);
        ExpectRaises<EOutOfMemory>([&] { v.SetDouble(complex, range.Elements<double>(count)); }, message);
        ExpectRaises<EOutOfMemory>([&] { v.SetSingle(complex, range.Elements<float>(count)); }, message);
        ExpectRaises<EOutOfMemory>([&] { v.SetInteger(complex, range.Elements<int32_t>(count)); }, message);
    }
    ExpectRaises<EOutOfMemory>([&] { v.SetIt(range.Elements<TSample>(count)); }, message);
    ExpectRaises<EOutOfMemory>([&] { v.SetCplx(range.Elements<TCplx>(count)); }, message);
    EXPECT_FALSE(v.Complex());
    EXPECT_EQ(StoredValues(v), Stored({8, 9}));
}

// ---------------------------------------------------------------------------------
// Ramps

TEST(VecRamp, MatchesNumpyArangeFormula) {
    for (const RampCase& c : RampCases) {
        SCOPED_TRACE(c.Name);
        TVec v;
        // Ramp fills the elements that exist and does not set the length, so the vector is sized
        // first. The 7s make it visible which elements a range form leaves alone.
        v.Size(c.Length, c.Complex);
        v.SetVal(TSample(7));
        const std::string form = c.Form;
        // Each overload returns a reference to the vector it filled. Its address is kept so that
        // one check after the branches covers them all.
        TVec* result = nullptr;
        if (form == "whole")
            result = &v.Ramp(c.Offset.Re, c.Step.Re);
        else if (form == "range")
            result = &v.Ramp(c.Offset.Re, c.Step.Re, c.Index, c.Len);
        else if (form == "cwhole")
            result = &v.Ramp(c.Offset, c.Step);
        else if (c.Step.Im == 0)
            result = &v.Ramp(c.Offset, c.Step.Re, c.Index, c.Len);
        else
            result = &v.Ramp(c.Offset, c.Step, c.Index, c.Len);
        EXPECT_EQ(result, &v);
        ExpectRamp(v, c.Expected, c.Name);
    }
}

TEST(VecRamp, LinspaceAndArange) {
    for (const SpacedCase& c : SpacedCases) {
        SCOPED_TRACE(c.Name);
        TVec v;
        // The length comes from the table, because Ramp takes only a start and a step and has no
        // end value.
        v.Size(static_cast<int>(c.Expected.size()));
        v.Ramp(TSample(c.Offset), TSample(c.Step));
        // numpy's arange steps by (start + step) - start, and linspace pins its last value.
        ExpectRamp(v, c.Expected, c.Name);
    }
}

TEST(VecRamp, DefaultsAndMixedArguments) {
    TVec v;
    v.Size(4);
    // Without arguments the ramp starts at 0 and steps by 1.
    v.Ramp();
    EXPECT_EQ(StoredValues(v), Stored({0, 1, 2, 3}));
    v.Size(3, true);
    // On a complex vector the default ramp runs in the real parts, and the imaginary parts are 0.
    v.Ramp();
    EXPECT_EQ(StoredValues(v), Stored({0, 0, 1, 0, 2, 0}));
    // A real step moves only the real part: 1, 4, 7, while the imaginary part stays at the 2 of
    // the offset.
    v.Ramp(TCplx(1, 2), TSample(3));
    EXPECT_EQ(StoredValues(v), Stored({1, 2, 4, 2, 7, 2}));
    TVec empty;
    empty.Size(0, true);
    // A Len of -1 means up to the end of the vector, here 0 - 0 = 0 elements, so a range on an
    // empty vector is accepted.
    empty.Ramp(TCplx(1, 1), TCplx(1, 1), 0, -1);
    EXPECT_EQ(empty.Length(), 0);
}

TEST(VecRamp, Refusals) {
    TVec v;
    v.SetIt({5, 5, 5, 5});
    const std::string notComplex = "TVec.Ramp: Self is not Complex";
    // The type of the arguments decides, not their values: these have no imaginary part and are
    // still refused on a real vector.
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Ramp(TCplx(1, 0), TCplx(1, 0)); }, notComplex);
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Ramp(TCplx(1, 0), TSample(1)); }, notComplex);
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Ramp(TCplx(1, 0), TSample(1), 0, 2); }, notComplex);
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Ramp(TCplx(1, 0), TCplx(1, 0), 0, 2); }, notComplex);
    // The range is tested first.
    ExpectRaises<EKorvaneRangeError>([&] { v.Ramp(TCplx(1, 0), TCplx(1, 0), 3, 2); },
                                     "Self params out of range: Index: 3, Len: 2,Length: 4");
    ExpectRaises<EKorvaneRangeError>([&] { v.Ramp(TSample(1), TSample(1), -1, 2); },
                                     "Self params out of range: Index: -1, Len: 2,Length: 4");
    // Neither the kind refusals nor the range refusals wrote an element.
    EXPECT_EQ(StoredValues(v), Stored({5, 5, 5, 5}));
}

// ---------------------------------------------------------------------------------
// Primes

TEST(VecPrimeNumbers, FirstPrimesAgainstASieve) {
    TVec v;
    for (const PrimeCase& c : PrimeCases) {
        v.PrimeNumbers(c.N);
        // Fatal, because the next checks read element N - 1 and then all N elements.
        ASSERT_EQ(v.Length(), c.N);
        EXPECT_FALSE(v.Complex());
        EXPECT_EQ(v[c.N - 1], c.Last);
        // The last prime alone would not reveal a wrong value in the middle; the sum does. All
        // terms are small whole numbers, so the double sum is exact.
        double sum = 0;
        for (int i = 0; i < c.N; ++i) sum += v[i];
        EXPECT_EQ(sum, double(c.Sum)) << c.N;
    }
    v.PrimeNumbers(0);
    EXPECT_EQ(v.Length(), 0);
}

TEST(VecPrimeNumbers, BeyondTheTableIsRefusedAlsoWithoutChecks) {
    TVec v;
    v.PrimeNumbers(5);
    // The table holds 1000 primes, so asking for 1001 from position 0 gives 0 + 1001 > 1000.
    const std::string beyond = "ValidateRealArrayIndexes: SrcIndex + Len > SrcLen (0 + 1001 > 1000)";
    ExpectRaises<EKorvaneRangeError>([&] { v.PrimeNumbers(1001); }, beyond);
    // Switching the condition checks off does not lift this refusal, since going on would read
    // past the end of the table.
    v.SetConditionCheck(false);
    ExpectRaises<EKorvaneRangeError>([&] { v.PrimeNumbers(1001); }, beyond);
    // The five primes from the first call are still there: the refusals came before the length was
    // changed.
    EXPECT_EQ(StoredValues(v), Stored({2, 3, 5, 7, 11}));
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.PrimeNumbers(-1); }, "TVec.Length can not be smaller than zero!");
}

// ---------------------------------------------------------------------------------
// Joins

TEST(VecConcat, MatchesNumpyConcatenate) {
    for (const ConcatCase& c : ConcatCases) {
        SCOPED_TRACE(c.Name);
        // Created at full size before any address is taken. Growing the vector later could move
        // the elements and leave src with dangling pointers.
        std::vector<TVec> parts(c.Parts.size());
        std::vector<const TVec*> src;
        for (size_t i = 0; i < parts.size(); ++i) {
            SetVector(parts[i], c.Parts[i], c.Complex);
            src.push_back(&parts[i]);
        }
        TVec v;
        // Starts as a complex vector of one element, so the join has to set both the length and
        // the kind itself.
        v.SetIt(true, {9, 9});
        EXPECT_EQ(&v.Concat(src), &v);
        EXPECT_EQ(v.Complex(), c.Complex);
        ExpectStored(v, c.Expected, Exact, c.Name);

        // Into the middle of a longer vector of the same kind, which keeps its length.
        TVec w;
        const int n = ElementCount(c.Expected, c.Complex);
        // Room for two elements in front of the joined values and one behind them. This form needs
        // a target of the right kind that is already long enough.
        w.Size(n + 3, c.Complex);
        w.SetZero();
        w.Concat(2, src);
        EXPECT_EQ(w.Length(), n + 3);
        // The two leading elements take four doubles when complex. For n = 3 complex that is 4
        // zeros, 6 values and, after the resize to 12, 2 zeros for the one trailing element.
        std::vector<double> expected(c.Complex ? 4 : 2, 0.0);
        expected.insert(expected.end(), c.Expected.begin(), c.Expected.end());
        expected.resize(c.Complex ? 2 * (n + 3) : n + 3, 0.0);
        ExpectStored(w, expected, Exact, c.Name);
    }
}

TEST(VecConcat, EmptyListSelfAsSourceAndRefusals) {
    TVec v, a, b, c;
    // Complex and not empty, so that the reset to a real vector of length 0 by an empty list can
    // be seen.
    v.SetIt(true, {1, 2});
    v.Concat(std::span<const TVec* const>());
    EXPECT_EQ(v.Length(), 0);
    EXPECT_FALSE(v.Complex());

    a.SetIt({1, 2});
    b.SetIt({3});
    c.SetCplx({TCplx(4, 4)});
    v.Concat({&a, &b});
    v.Concat({&v, &b, &v});  // Self's values as they were before the join
    EXPECT_EQ(StoredValues(v), Stored({1, 2, 3, 3, 1, 2, 3}));

    TVec before;
    before.SetIt({7, 7, 7, 7});
    v.SetIt({7, 7, 7, 7});
    // Without an index the first source sets the kind, and the others are compared with it.
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Concat({&a, &c}); }, "src[i].Complex <> src[0].Complex");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Concat({&a, nullptr}); }, "src[i] = nil");
    // Start 2 plus lengths 2 and 1 gives 5, one more than the 4 elements of v; the indexed form
    // does not grow the vector.
    ExpectRaises<EKorvaneRangeError>([&] { v.Concat(2, {&a, &b}); }, "(Index + Sum(Src[i].Length)) > Length");
    // A negative start is refused (also without checks): it would write in front of Self.
    v.SetConditionCheck(false);
    ExpectRaises<EKorvaneRangeError>([&] { v.Concat(-1, {&a}); }, "Index < 0");
    // With an index the kind is compared with Self instead, because Self keeps its own kind. This
    // holds with the checks off too.
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Concat(1, {&a, &c}); }, "src[i].Complex <> Self.Complex");
    EXPECT_EQ(StoredValues(v), StoredValues(before));
    // The largest join that fits: 1 + (1 + 2) = 4. Element 0 keeps its 7.
    v.Concat(1, {&b, &a});
    EXPECT_EQ(StoredValues(v), Stored({7, 3, 1, 2}));
}

// ---------------------------------------------------------------------------------
// Splits

TEST(VecSplit, ByOffset) {
    TVec v, a, b;
    v.SetCplx({TCplx(1, 1), TCplx(2, 2), TCplx(3, 3)});
    // The offset counts elements, not stored values: one complex element goes to a and the other
    // two to b, and both take over the kind of v.
    v.Split(a, 1, b);
    EXPECT_TRUE(a.Complex());
    EXPECT_EQ(StoredValues(a), Stored({1, 1}));
    EXPECT_EQ(StoredValues(b), Stored({2, 2, 3, 3}));
    // Offsets 0 and Length are both allowed and leave one side empty; the first refused offset is
    // Length + 1.
    v.Split(a, 0, b);
    EXPECT_EQ(a.Length(), 0);
    EXPECT_EQ(StoredValues(b), StoredValues(v));
    v.Split(a, 3, b);
    EXPECT_EQ(StoredValues(a), StoredValues(v));
    EXPECT_EQ(b.Length(), 0);
    ExpectRaises<EKorvaneException>([&] { v.Split(a, 4, b); }, "Offset > fLength");
    // Neither target may be the vector being split.
    ExpectRaises<EKorvaneException>([&] { v.Split(v, 1, b); }, "Self = Vec1");
    ExpectRaises<EKorvaneException>([&] { v.Split(a, 1, v); }, "Self = Vec2");
}

TEST(VecSplit, MatchesNumpySplit) {
    for (const SplitCase& c : SplitCases) {
        SCOPED_TRACE(c.Name);
        TVec v;
        SetVector(v, c.Data, c.Complex);
        std::vector<TVec> parts(c.Sizes.size());
        // The loop takes references, so dst points at the elements of parts themselves and the
        // results can be read there after the split.
        std::vector<TVec*> dst;
        for (TVec& p : parts) dst.push_back(&p);

        // By the given sizes.
        v.Split(dst, c.Sizes);
        for (size_t k = 0; k < parts.size(); ++k) {
            EXPECT_EQ(parts[k].Complex(), c.Complex);
            ExpectStored(parts[k], c.Parts[k], Exact, std::string(c.Name) + " sized " + std::to_string(k));
        }

        // By the current lengths. For a complex Self the vectors start real with twice
        // the length: the flag change converts it (real 2n -> complex n).
        for (size_t k = 0; k < parts.size(); ++k) parts[k].Size(c.Complex ? 2 * c.Sizes[k] : c.Sizes[k], false);
        // The sizes that were passed in the first form now come from the lengths of the targets,
        // and both forms must give the same parts.
        v.Split(dst);
        for (size_t k = 0; k < parts.size(); ++k)
            ExpectStored(parts[k], c.Parts[k], Exact, std::string(c.Name) + " by length " + std::to_string(k));
    }
}

TEST(VecSplit, ByLengthConvertsTheKindAndReportsTheVectorThatRunsOut) {
    TVec v, a, b;
    v.SetIt({1, 2, 3, 4, 5, 6});
    a.Size(2, true);  // becomes real of length 4
    b.Size(3);
    // The message counts from 1: a takes four of the six values, and b asks for three where two
    // are left.
    ExpectRaises<EKorvaneException>([&] { v.Split({&a, &b}); }, "Size mismatch at vec 2");
    // The work is done target by target, so a is already converted and filled when the second one
    // fails.
    EXPECT_FALSE(a.Complex());
    EXPECT_EQ(StoredValues(a), Stored({1, 2, 3, 4}));
    b.Size(2);
    v.Split({&a, &b});  // two left over
    EXPECT_EQ(StoredValues(b), Stored({5, 6}));
    // Here a null entry is refused, as there is no vector to take a length from. The form with
    // given sizes accepts it.
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Split({&a, nullptr}); }, "Dst[i] = nil");
}

TEST(VecSplit, BySizesSkipsNullEntriesAndRefuses) {
    TVec v, a, b;
    v.SetIt({1, 2, 3, 4, 5, 6});
    // A null entry still uses up its size: a gets 1, the values 2 and 3 are passed over, and b
    // starts at 4.
    v.Split({&a, nullptr, &b}, {1, 2, 3});
    EXPECT_EQ(StoredValues(a), Stored({1}));
    EXPECT_EQ(StoredValues(b), Stored({4, 5, 6}));
    // 2 + 5 = 7 values are asked for and v has 6, so the second target fails.
    ExpectRaises<EKorvaneException>([&] { v.Split({&a, &b}, {2, 5}); }, "Self.Length exceeded at vec 2");
    EXPECT_EQ(StoredValues(a), Stored({1, 2}));  // filled before the failure
    ExpectRaises<EKorvaneException>([&] { v.Split({&a, &b}, {2}); }, "High(Dst) <> High(DstSize)");
    // A negative size would move the read position back in front of Self.
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Split({nullptr, &b}, {-3, 2}); },
                                          "TVec.Length can not be smaller than zero!");
}

// ---------------------------------------------------------------------------------
// Resizing copies

TEST(VecResize, CutOrExtendedCopies) {
    TVec src, v;
    src.SetIt({1, 2});
    // With the last argument true the elements beyond the source are set to 0.
    v.Resize(src, 4, true);
    EXPECT_EQ(StoredValues(v), Stored({1, 2, 0, 0}));
    v.Resize(src, 1, true);
    EXPECT_EQ(StoredValues(v), Stored({1}));
    src.SetCplx({TCplx(1, -1), TCplx(2, -2), TCplx(3, -3)});
    // Cutting adds no elements, so nothing is left to be zeroed here. The length counts complex
    // elements, and v takes the kind of its source.
    v.Resize(src, 2, false);
    EXPECT_TRUE(v.Complex());
    EXPECT_EQ(StoredValues(v), Stored({1, -1, 2, -2}));
    v.Resize(src, 4, true);
    EXPECT_EQ(StoredValues(v), Stored({1, -1, 2, -2, 3, -3, 0, 0}));
    v.Resize(v, 5, true);  // Self as source keeps its values
    EXPECT_EQ(StoredValues(v), Stored({1, -1, 2, -2, 3, -3, 0, 0, 0, 0}));
    TRix m;
    Numbered(m, 2, 2);
    // A matrix is taken row by row: 0, 1 from the first row, then 10, 11 from the second, followed
    // by zeros up to length 6.
    v.Resize(m, 6, true);
    EXPECT_EQ(StoredValues(v), Stored({0, 1, 10, 11, 0, 0}));
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Resize(src, -1, true); },
                                          "TVec.Length can not be smaller than zero!");
}

// ---------------------------------------------------------------------------------
// Matrix rows and columns

TEST(VecRowsCols, WholeRowsAndColumns) {
    // Real values are wrapped as complex numbers with imaginary part 0, so one comparison serves
    // both kinds.
    for (const bool complex : {false, true}) {
        TRix m;
        Numbered(m, 3, 4, complex);
        TVec v;
        for (int r = 0; r < 3; ++r) {
            v.GetRow(m, r);
            // Fatal, because the loop after it reads v up to this length.
            ASSERT_EQ(v.Length(), 4);
            EXPECT_EQ(v.Complex(), complex);
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(complex ? v.CValues()[c] : TCplx(v[c], 0), complex ? m.CValues(r, c) : TCplx(m(r, c), 0));
        }
        for (int c = 0; c < 4; ++c) {
            v.GetCol(m, c);
            ASSERT_EQ(v.Length(), 3);
            for (int r = 0; r < 3; ++r)
                EXPECT_EQ(complex ? v.CValues()[r] : TCplx(v[r], 0), complex ? m.CValues(r, c) : TCplx(m(r, c), 0));
        }
    }
    TRix m;
    Numbered(m, 3, 4);
    TVec v;
    // Valid rows run from 0 to Rows - 1, so 3 is the first one past the end; columns follow the
    // same rule.
    ExpectRaises<EKorvaneRangeError>([&] { v.GetRow(m, 3); }, "TVec.GetRow: Row out of range. (Row: 3, Rows: 3)");
    ExpectRaises<EKorvaneRangeError>([&] { v.GetRow(m, -1); }, "TVec.GetRow: Row out of range. (Row: -1, Rows: 3)");
    ExpectRaises<EKorvaneRangeError>([&] { v.GetCol(m, 4); }, "TVec.GetCol: Col out of range. (Col: 4, Cols: 4)");
    ExpectRaises<EKorvaneRangeError>([&] { v.GetCol(m, -1); }, "TVec.GetCol: Col out of range. (Col: -1, Cols: 4)");
}

TEST(VecRowsCols, ColumnStretchIntoARangeOfSelf) {
    TRix m;
    Numbered(m, 4, 3);
    TVec v;
    v.SetIt({-1, -1, -1, -1, -1});
    // The arguments after the matrix are row, column, index in v and length: rows 1 to 3 of column
    // 2 land in v[1] to v[3]. The -1 on either side shows that nothing else was written.
    EXPECT_EQ(&v.GetCol(m, 1, 2, 1, 3), &v);
    EXPECT_EQ(StoredValues(v), Stored({-1, 12, 22, 32, -1}));
    v.GetCol(m, 2, 0, 3, -1);  // Len = 5 - 3
    EXPECT_EQ(StoredValues(v), Stored({-1, 12, 22, 20, 30}));

    TRix cm;
    Numbered(cm, 3, 2, true);
    TVec cv;
    // The range form writes into existing elements, so cv is sized and made complex first.
    cv.Size(2, true);
    cv.GetCol(cm, 1, 1, 0, 2);
    // Elements (1, 1) and (2, 1) of cm are 11+2i and 21+3i.
    EXPECT_EQ(StoredValues(cv), Stored({11, 2, 21, 3}));

    const std::vector<double> before = StoredValues(v);
    // Index 4 plus Len 2 ends at 6, past the 5 elements of v, although the column stretch itself
    // exists in m.
    ExpectRaises<EKorvaneRangeError>([&] { v.GetCol(m, 0, 0, 4, 2); },
                                     "Self params out of range: Index: 4, Len: 2,Length: 5");
    ExpectRaises<EKorvaneRangeError>([&] { v.GetCol(m, 0, 3, 0, 2); },
                                     "TVec.GetCol: Col out of range. (Col: 3, Cols: 3)");
    // The row alone is valid, but 3 + 2 = 5 goes past the 4 rows.
    ExpectRaises<EKorvaneRangeError>([&] { v.GetCol(m, 3, 0, 0, 2); },
                                     "TVec.GetCol: Row/Len out of range (Row: 3, Len: 2, Rows: 4)");
    ExpectRaises<EKorvaneRangeError>([&] { v.GetCol(m, -1, 0, 0, 2); },
                                     "TVec.GetCol: Row/Len out of range (Row: -1, Len: 2, Rows: 4)");
    // Unlike the whole-column form, which takes over the kind of the matrix, the range form
    // refuses a different one, since v also holds elements outside the range.
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.GetCol(cm, 0, 0, 0, 2); }, "TVec.GetCol: Complex <> Rix.Complex");
    EXPECT_EQ(StoredValues(v), before);
}

// ---------------------------------------------------------------------------------
// Kronecker products

TEST(VecKron, MatchesNumpyKron) {
    for (const KronCase& c : KronCases) {
        SCOPED_TRACE(c.Name);
        TVec a, b, v;
        SetVector(a, c.Vec1, c.Complex1);
        SetVector(b, c.Vec2, c.Complex2);
        // Each element of the first operand multiplies the whole second one, so (1, 2) with (3, 4)
        // gives (3, 4, 6, 8) and the order of the operands matters.
        EXPECT_EQ(&v.Kron(a, b), &v);
        // One complex operand is enough to make the product complex.
        EXPECT_EQ(v.Complex(), c.Complex1 || c.Complex2);
        ExpectStored(v, c.Expected, Exact, c.Name);
    }
}

TEST(VecKron, EmptyOperandsAndAliasing) {
    TVec a, b, v;
    a.SetIt({1, 2});
    b.SetCplx({});
    // Real and not empty, so both the new length 2 * 0 = 0 and the change to complex are visible.
    v.SetIt({5});
    v.Kron(a, b);
    EXPECT_EQ(v.Length(), 0);
    EXPECT_TRUE(v.Complex());
    // The empty operand passes its complex kind on from either side.
    v.Kron(b, a);
    EXPECT_TRUE(v.Complex());
    // Self is refused as an operand because the result would be written over values still to be
    // read. The test is on identity, so it also applies now that v is empty.
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Kron(v, a); }, "(Self = Vec1) or (Self = Vec2)");
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Kron(a, v); }, "(Self = Vec1) or (Self = Vec2)");
}

}  // namespace test_vec_construct
}  // namespace
