/*
 * Checks the conversions between TSample arrays and the stored sample formats, plus the ANSI
 * string and array helpers used beside them. Golden table rows are filtered by build tag and
 * handed to CheckCase, which compares written bytes and read-back values for a stream, a byte
 * array and raw memory. The longer tests repeat or generate runs to compare block by block, in
 * place against buffered. The small stream subclasses let the failure tests refuse, shorten or
 * record calls. A memory stream has one position for writing and reading, so a test that writes
 * and then reads the same stream sets it back to 0 in between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "numeric/core/errors.h"
#include "numeric/kernels/status.h"
#include "numeric/core/precision_traits.h"
#include "numeric/math/sample_conversions.h"
#include "numeric/core/utils.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "tests/support/sample_format_golden.h"

namespace {
namespace test_sample_conversions {

namespace {

// Compared with the Build field of a table row; rows for the other width are skipped, because a
// double input may already round when it is narrowed to a single TSample.
const char* const BuildTag = TPrecisionTraits::Single ? "s" : "d";
// The format that holds TSample as it stands.
const TPrecision Native = TPrecisionTraits::Single ? prSingle : prDouble;

// Table names are looked up with at(), so a misspelt or new name throws instead of being passed
// over. AlignedAndUnalignedMemoryAgree also walks this map, so a format left out here is not
// covered there.
const std::map<std::string, TPrecision> PrecisionByName = {
    {"prDouble", prDouble}, {"prSingle", prSingle},     {"prInteger", prInteger}, {"prCardinal", prCardinal},
    {"prSmallInt", prSmallInt}, {"prWord", prWord},     {"prShortInt", prShortInt}, {"prByte", prByte},
    {"prMuLaw", prMuLaw},   {"prALaw", prALaw},         {"prInt24", prInt24},
};

// NaN never equals itself, so two NaNs are matched explicitly, whatever their sign or payload. The
// plain comparison also takes 0 and -0 as the same.
bool SameSample(TSample a, TSample b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

std::string Describe(const golden::Case& c) {
    return c.Build + " " + c.Precision + " " + c.Rounding + " " + c.Endian;
}

// The range constructor converts element by element, so in the single build this is where the
// table's doubles are rounded to TSample.
TSampleArray Samples(const std::vector<double>& v) { return TSampleArray(v.begin(), v.end()); }

// A stream that refuses every write by raising.
class RaisingStream : public TMemoryStream {
public:
    // Raises before anything reaches the base class, so the stream stays empty.
    int64_t Write(const void*, int64_t) override { throw EWriteError(platform_messages::WriteError); }
};

// A stream with room for a fixed number of bytes; beyond them Write takes nothing.
class FullStream : public TMemoryStream {
public:
    explicit FullStream(int64_t Room) : FRoom(Room) {}
    // A write that does not fit is shortened and reported only through the returned count, never
    // raised. With room for 6, a 4-byte write leaves 2, and a following 3-byte write stores 2 and
    // leaves 0.
    int64_t Write(const void* Buffer, int64_t Count) override {
        const int64_t n = std::min(Count, FRoom);
        FRoom -= n;
        return TMemoryStream::Write(Buffer, n);
    }

private:
    // Bytes still accepted. Since n is at most FRoom, it stops at 0 and does not go negative.
    int64_t FRoom;
};

// A stream that records the byte counts asked of Read.
class WatchedStream : public TMemoryStream {
public:
    using TMemoryStream::TMemoryStream;
    // Sizes in call order, as requested and not as delivered.
    std::vector<int64_t> Requests;
    // Records before delegating, so a request that the stream can only partly satisfy is still
    // listed in full.
    int64_t Read(void* Buffer, int64_t Count) override {
        Requests.push_back(Count);
        return TMemoryStream::Read(Buffer, Count);
    }
};

// One table case through all three ends in both directions: the bytes written from
// index 2 of a longer array, and the values read back from them.
void CheckCase(const golden::Case& c) {
    SCOPED_TRACE(Describe(c));
    const TPrecision precision = PrecisionByName.at(c.Precision);
    // Any name other than rnTrunc is taken as rnRound, and below any order other than "le" as
    // big-endian, so a misspelt value in the table is not caught here.
    const TRounding rounding = c.Rounding == "rnTrunc" ? rnTrunc : rnRound;
    const TEndianness endian = c.Endian == "le" ? boLittleEndian : boBigEndian;
    const int len = static_cast<int>(c.Inputs.size());
    const int size = PrecisionBytes(precision);
    // The comparisons below index c.Bytes by i * size, so a row of the wrong length must stop
    // here. Three prInt24 values, for instance, need exactly 9 bytes.
    ASSERT_EQ(c.Bytes.size(), static_cast<size_t>(len * size));

    // Only rows marked "rw" are checked in the writing direction; the reading checks further down
    // run for every row.
    if (c.Mode == "rw") {
        TSampleArray src = Samples(c.Inputs);
        // Two markers in front make the source offset matter: a writer that ignored it would store
        // 77 first.
        src.insert(src.begin(), {TSample(77), TSample(78)});
        // Reports mismatches without stopping, so one run lists all wrong values of the row. The
        // caller must make sure that got holds len * size bytes.
        auto checkBytes = [&](const uint8_t* got, const char* end) {
            for (int i = 0; i < len; ++i)
                if (!std::equal(got + i * size, got + (i + 1) * size, c.Bytes.begin() + i * size))
                    ADD_FAILURE() << end << " value " << i << " (" << c.Inputs[i] << ") stored wrongly";
        };
        TMemoryStream stream;
        WriteSamples(stream, src, 2, len, precision, rounding, endian);
        // Asserted and not just expected, because checkBytes would otherwise read past the end of
        // a short stream.
        ASSERT_EQ(stream.Bytes().size(), c.Bytes.size());
        checkBytes(stream.Bytes().data(), "stream");

        // The four extra bytes are three before the data and one after it. For 8 data bytes the
        // array has 12, the data fills indexes 3 to 10, and the bytes at 2 and 11 must still be
        // 0xAA.
        TByteArray bytes(c.Bytes.size() + 4, 0xAA);
        SamplesToBytes(bytes, 3, src, 2, len, precision, rounding, endian);
        checkBytes(bytes.data() + 3, "bytes");
        EXPECT_EQ(bytes[2], 0xAA);
        EXPECT_EQ(bytes[3 + c.Bytes.size()], 0xAA);

        // Writing from the second byte gives an odd address, off the boundary of any format wider
        // than a byte.
        std::vector<uint8_t> memory(c.Bytes.size() + 1);
        SamplesToMemory(memory.data() + 1, src.data() + 2, len, precision, rounding, endian);
        checkBytes(memory.data() + 1, "memory");
    }

    // Kept apart from the inputs because storing can lose information: fractions are rounded and
    // values out of range are limited before they are read back.
    const TSampleArray expected = Samples(c.ReadBack);
    auto check = [&](const TSampleArray& got, int offset, const char* end) {
        for (int i = 0; i < len; ++i)
            EXPECT_TRUE(SameSample(got[offset + i], expected[i]))
                << end << " value " << i << ": " << got[offset + i] << " expected " << expected[i];
    };
    TMemoryStream stream(c.Bytes);
    // One element longer than the run and prefilled, so a read that ignores the offset 1
    // overwrites dst[0] and is noticed.
    TSampleArray dst(len + 1, TSample(-9));
    // The result counts bytes, not samples.
    EXPECT_EQ(ReadSamples(stream, dst, 1, len, precision, endian), static_cast<int64_t>(c.Bytes.size()));
    check(dst, 1, "stream");
    EXPECT_EQ(dst[0], TSample(-9));

    TByteArray bytes(c.Bytes);
    // The extra byte serves twice: as the reason for offset 1 in BytesToSamples, and to put the
    // address given to MemoryToSamples off the boundary.
    bytes.insert(bytes.begin(), 0x55);
    TSampleArray fromBytes(len);
    EXPECT_EQ(BytesToSamples(bytes, 1, fromBytes, 0, len, precision, endian), int64_t{len} * size);
    check(fromBytes, 0, "bytes");

    TSampleArray fromMemory(len);
    EXPECT_EQ(MemoryToSamples(bytes.data() + 1, fromMemory, 0, len, precision, endian), int64_t{len} * size);
    check(fromMemory, 0, "memory");
}

}  // namespace

// Every format in both byte orders and both roundings, against the golden bytes of the
// numpy and G.711 reference script, through all three ends in both directions.
TEST(SampleConversions, GoldenBytesOfEveryFormat) {
    int checked = 0;
    for (const golden::Case& c : golden::Load().Cases) {
        if (c.Build != BuildTag) continue;
        ++checked;
        CheckCase(c);
    }
    // Eleven formats times two byte orders times two roundings is 44. The exact count fails if
    // rows go missing or the build tag matches nothing, where the loop alone would pass.
    EXPECT_EQ(checked, 44);
}

// The same at random points over the whole range of the samples: ties, the bounds of each
// format and the values next to them, doubles that single precision rounds onto an
// integer, huge and subnormal values; and random stored bytes read back
// (tools/numeric/math/sample_conversions_sweep.py).
TEST(SampleConversions, SweepOfEveryFormat) {
    const golden::Table table = golden::LoadFile("numeric/math/sample_conversions_sweep.txt");
    int checked = 0;
    for (const golden::Case& c : table.Cases) {
        if (c.Build != BuildTag) continue;
        ++checked;
        CheckCase(c);
        // The scalar unsigned conversion stores what the run conversion stores.
        if (c.Precision != "prCardinal" || c.Mode != "rw") continue;
        const TRounding rounding = c.Rounding == "rnTrunc" ? rnTrunc : rnRound;
        for (size_t i = 0; i < c.Inputs.size(); ++i) {
            uint32_t stored;
            // Copied with memcpy because the bytes carry no alignment promise. The load is in host
            // order, taken to be little-endian, so big-endian rows are swapped: 00 00 00 05 loads
            // as 0x05000000 and becomes 5.
            std::memcpy(&stored, c.Bytes.data() + 4 * i, 4);
            if (c.Endian == "be") stored = __builtin_bswap32(stored);
            EXPECT_EQ(SampleToCardinal(static_cast<TSample>(c.Inputs[i]), rounding), stored)
                << Describe(c) << " value " << c.Inputs[i];
        }
    }
    // A lower bound is enough here; it guards against a filter or a table that leaves the loop
    // with little to do.
    EXPECT_GT(checked, 60);

    const std::vector<std::string>& int64s = table.Lists.at("round_to_int64");
    ASSERT_GT(int64s.size(), 50u);
    for (const std::string& pair : int64s) {
        const size_t colon = pair.find(':');
        ASSERT_NE(colon, std::string::npos) << pair;
        // A pair has the form "2.5:2", the argument before the colon and the expected integer
        // after it. strtod still returns a value for subnormal or overflowing text, where
        // std::stod may throw.
        EXPECT_EQ(RoundToInt64(std::strtod(pair.substr(0, colon).c_str(), nullptr)),
                  std::stoll(pair.substr(colon + 1)))
            << pair;
    }
}

// The sweep's cases repeated into runs that cross every block of the conversions (the
// stream's blocks, the conversion buffers, the 24-bit blocks): each value is stored and read
// as it is alone.
TEST(SampleConversions, SweepRunsAcrossBlocks) {
    const golden::Table table = golden::LoadFile("numeric/math/sample_conversions_sweep.txt");
    // 16391 values: more than two stretches of 8192, with 7 left over so that the run also ends in
    // a partial block.
    constexpr size_t RunLength = 2 * 8192 + 7;
    int checked = 0;
    for (const golden::Case& c : table.Cases) {
        // An empty row has to be skipped, since the inputs are repeated by i % n and n would be 0.
        if (c.Build != BuildTag || c.Inputs.empty()) continue;
        ++checked;
        SCOPED_TRACE(Describe(c));
        const TPrecision precision = PrecisionByName.at(c.Precision);
        const TRounding rounding = c.Rounding == "rnTrunc" ? rnTrunc : rnRound;
        const TEndianness endian = c.Endian == "le" ? boLittleEndian : boBigEndian;
        const size_t size = static_cast<size_t>(PrecisionBytes(precision));
        const size_t n = c.Inputs.size();
        TSampleArray src(RunLength), expectedValues(RunLength);
        std::vector<uint8_t> expectedBytes(RunLength * size);
        for (size_t i = 0; i < RunLength; ++i) {
            // Repeating by i % n moves the inputs relative to the blocks: with 10 inputs, position
            // 0 holds input 0 but position 8192 holds input 2.
            src[i] = static_cast<TSample>(c.Inputs[i % n]);
            expectedValues[i] = static_cast<TSample>(c.ReadBack[i % n]);
            std::memcpy(&expectedBytes[i * size], &c.Bytes[(i % n) * size], size);
        }
        const int len = static_cast<int>(RunLength);
        // Gives the index of the first wrong value or -1, so a broken run yields one message with
        // a position instead of thousands. Both returns must be long for the lambda's return type
        // to be deduced.
        auto firstDifference = [&](const uint8_t* got) {
            for (size_t i = 0; i < RunLength; ++i)
                if (std::memcmp(got + i * size, &expectedBytes[i * size], size) != 0) return static_cast<long>(i);
            return -1L;
        };
        if (c.Mode == "rw") {
            TMemoryStream stream;
            WriteSamples(stream, src, 0, len, precision, rounding, endian);
            ASSERT_EQ(stream.Bytes().size(), expectedBytes.size());
            EXPECT_EQ(firstDifference(stream.Bytes().data()), -1) << "stream";
            std::vector<uint8_t> memory(expectedBytes.size() + 1);
            SamplesToMemory(memory.data() + 1, src.data(), len, precision, rounding, endian);
            EXPECT_EQ(firstDifference(memory.data() + 1), -1) << "memory";
        }
        // Goes through SameSample and not memcmp, because rows may expect NaN.
        auto firstWrongValue = [&](const TSampleArray& got) {
            for (size_t i = 0; i < RunLength; ++i)
                if (!SameSample(got[i], expectedValues[i])) return static_cast<long>(i);
            return -1L;
        };
        TMemoryStream stream(expectedBytes);
        TSampleArray fromStream(RunLength);
        EXPECT_EQ(ReadSamples(stream, fromStream, 0, len, precision, endian), int64_t(expectedBytes.size()));
        EXPECT_EQ(firstWrongValue(fromStream), -1) << "stream";
        // A reader's kept scratch starts short and holds stale bytes from the last read.
        std::vector<uint8_t> scratch(3, 0xA5);
        // Pass 0 starts from the three stale bytes, pass 1 from whatever pass 0 left in scratch;
        // neither may show in the values.
        for (int pass = 0; pass < 2; ++pass) {
            TMemoryStream again(expectedBytes);
            TSampleArray kept(RunLength);
            EXPECT_EQ(ReadSamples(again, kept.data(), len, precision, endian, scratch), int64_t(expectedBytes.size()));
            EXPECT_EQ(firstWrongValue(kept), -1) << "kept scratch, pass " << pass;
        }
        // Shifted by one byte so that the long run is also read from an odd address.
        std::vector<uint8_t> shifted(expectedBytes.size() + 1);
        std::memcpy(shifted.data() + 1, expectedBytes.data(), expectedBytes.size());
        TSampleArray fromMemory(RunLength);
        MemoryToSamples(shifted.data() + 1, fromMemory, 0, len, precision, endian);
        EXPECT_EQ(firstWrongValue(fromMemory), -1) << "memory";
    }
    EXPECT_GT(checked, 60);
}

// Raw memory on the boundary of the stored type is converted in place, elsewhere through
// a buffer: both give the same bytes and values, for runs longer than the buffer, in
// every format, both byte orders and both roundings.
TEST(SampleConversions, AlignedAndUnalignedMemoryAgree) {
    std::vector<TSample> src;
    // Mostly ties and points half a unit outside the ranges of the integer formats, such as 127.5
    // and -128.5 for a signed byte, then magnitudes beyond all integer formats.
    const double edges[] = {0, 0.5, -0.5, 1.5, -2.5, 127.5, -128.5, 255.5, 32767.5, -32768.5, 65535.5,
                            8388607.5, -8388608.5, 2147483647.5, -2147483648.5, 4294967295.5, 1e30, -1e30};
    // Cycles through the 18 edges, adds 0, 0.25 or 0.5 and subtracts i, so repeats of an edge
    // differ. For i = 5 this gives 127.5 + 0.5 - 5 = 123, for i = 19 it gives 0.5 + 0.25 - 19 =
    // -18.25.
    for (int i = 0; i < 5000; ++i) src.push_back(TSample(edges[i % std::size(edges)] + (i % 3) * 0.25 - i));
    src.push_back(std::numeric_limits<TSample>::quiet_NaN());
    src.push_back(std::numeric_limits<TSample>::infinity());
    src.push_back(-std::numeric_limits<TSample>::infinity());
    const int n = static_cast<int>(src.size());
    for (const auto& [name, precision] : PrecisionByName) {
        // The single build raises on writing prDouble, so there is nothing to compare for it
        // there.
        if (TPrecisionTraits::Single && precision == prDouble) continue;
        const size_t bytes = static_cast<size_t>(n) * PrecisionBytes(precision);
        for (TEndianness endian : {boLittleEndian, boBigEndian}) {
            for (TRounding rounding : {rnTrunc, rnRound}) {
                SCOPED_TRACE(name + (endian == boBigEndian ? " be" : " le") + (rounding == rnTrunc ? " trunc" : " round"));
                // Eight-byte aligned storage; +1 is off every boundary but the byte's.
                std::vector<double> store(bytes / 8 + 2);
                // The division drops up to 7 bytes and the odd start needs one more, which the two
                // extra doubles cover. For 5003 samples of 3 bytes, 15009 / 8 + 2 = 1878 doubles
                // hold 15024 bytes, and 15010 are needed.
                std::vector<double> shifted(bytes / 8 + 2);
                auto* aligned = reinterpret_cast<uint8_t*>(store.data());
                auto* odd = reinterpret_cast<uint8_t*>(shifted.data()) + 1;
                SamplesToMemory(aligned, src.data(), n, precision, rounding, endian);
                SamplesToMemory(odd, src.data(), n, precision, rounding, endian);
                // Must hold before the reads: only with identical bytes does a difference between
                // a and b point to the reading side.
                ASSERT_EQ(std::memcmp(aligned, odd, bytes), 0);
                std::vector<TSample> a(static_cast<size_t>(n)), b(static_cast<size_t>(n));
                MemoryToSamples(aligned, a.data(), n, precision, endian);
                MemoryToSamples(odd, b.data(), n, precision, endian);
                // Asserted, so the test ends at the first difference instead of reporting up to
                // 5003 values in each combination.
                for (int i = 0; i < n; ++i) ASSERT_TRUE(SameSample(a[i], b[i])) << "value " << i;
            }
        }
    }
}

TEST(SampleConversions, ComplexRunsFromAnOffset) {
    const TCplxArray src = {{9, 9}, {1, 2}, {3, 4}, {5, 6}};
    for (TEndianness endian : {boLittleEndian, boBigEndian}) {
        TMemoryStream stream;
        // Offset and length count complex elements: from index 1, two elements are {1,2} and
        // {3,4}, stored as real then imaginary part. The {9,9} in front shows up in the bytes if
        // the offset is ignored.
        WriteComplexSamples(stream, src, 1, 2, prSmallInt, rnRound, endian);
        const std::vector<uint8_t> expected = endian == boLittleEndian
                                                  ? std::vector<uint8_t>{1, 0, 2, 0, 3, 0, 4, 0}
                                                  : std::vector<uint8_t>{0, 1, 0, 2, 0, 3, 0, 4};
        EXPECT_EQ(stream.Bytes(), expected);

        stream.SetPosition(0);
        TCplxArray dst(4, TCplx{-1, -1});
        // Two elements of two parts of two bytes make the 8 bytes returned. They go to dst[2] and
        // dst[3], and dst[1] must keep its prefilled value.
        EXPECT_EQ(ReadComplexSamples(stream, dst, 2, 2, prSmallInt, endian), 8);
        EXPECT_TRUE((dst[1] == TCplx{-1, -1}));
        EXPECT_TRUE((dst[2] == TCplx{1, 2}));
        EXPECT_TRUE((dst[3] == TCplx{3, 4}));
    }
    // The sample type's own format, swapped.
    TMemoryStream stream;
    WriteComplexSamples(stream, src, 3, 1, Native, rnRound, boBigEndian);
    ASSERT_EQ(stream.Size(), static_cast<int64_t>(2 * sizeof(TSample)));
    stream.SetPosition(0);
    TCplxArray back(1);
    ReadComplexSamples(stream, back, 0, 1, Native, boBigEndian);
    EXPECT_TRUE((back[0] == TCplx{5, 6}));
    EXPECT_EQ(stream.Bytes()[0], 0x40);  // 5.0 begins with 0x40 in both widths, most significant first
}

TEST(SampleConversions, ShortStreamsReturnTheDeliveredCount) {
    struct Case {
        TPrecision precision;
        TEndianness endian;
        std::vector<uint8_t> stored;  // what the stream holds
        int len;
        std::vector<TSample> expected;  // Dst afterwards (prefilled with 9)
    };
    // The returned count includes bytes of an incomplete sample, but that sample reads as 0. In
    // the first row 5 bytes are delivered: 1 and 2 are complete, and the lone byte 3 gives 0, not
    // 3. For mu-law and A-law the missing samples must be set to 0 themselves, since a stored zero
    // byte does not decode to 0 in those codes.
    const Case cases[] = {
        {prSmallInt, boLittleEndian, {1, 0, 2, 0, 3}, 4, {1, 2, 0, 0}},
        {prSmallInt, boBigEndian, {0, 1, 0}, 3, {1, 0, 0}},
        {prInt24, boLittleEndian, {1, 0, 0, 0xff, 0xff, 0xff, 7}, 3, {1, -1, 0}},
        {prMuLaw, boLittleEndian, {0xff}, 3, {0, 0, 0}},
        {prALaw, boLittleEndian, {}, 2, {0, 0}},
        {prByte, boLittleEndian, {200}, 2, {200, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(PrecisionName(c.precision));
        TMemoryStream stream(c.stored);
        // Prefilled with 9 so that a zero in the tail is known to have been written by the read.
        TSampleArray dst(c.len, TSample(9));
        EXPECT_EQ(ReadSamples(stream, dst, 0, c.len, c.precision, c.endian), static_cast<int64_t>(c.stored.size()));
        for (int i = 0; i < c.len; ++i) EXPECT_EQ(dst[i], c.expected[i]) << i;
    }
    // The sample type's own format reads straight into Dst and leaves the rest alone.
    for (TEndianness endian : {boLittleEndian, boBigEndian}) {
        TMemoryStream stored;
        const TSampleArray one = {TSample(1.5)};
        WriteSamples(stored, one, 0, 1, Native, rnRound, endian);
        stored.SetPosition(0);
        // Here the 9s must survive past the one delivered sample, unlike the converted formats
        // above, whose tail becomes 0. Callers cannot count on a cleared tail and need the
        // returned byte count.
        TSampleArray dst(3, TSample(9));
        EXPECT_EQ(ReadSamples(stored, dst, 0, 3, Native, endian), static_cast<int64_t>(sizeof(TSample)));
        EXPECT_EQ(dst[0], TSample(1.5));
        EXPECT_EQ(dst[1], TSample(9));
        EXPECT_EQ(dst[2], TSample(9));
    }
}

TEST(SampleConversions, EmptyRunsMoveNothing) {
    TMemoryStream stream;
    TSampleArray none;
    // Walks the formats by number, which relies on prDouble being the first and prInt24 the last
    // of them. It includes prDouble in the single build, where only a non-empty write is refused.
    for (int p = prDouble; p <= prInt24; ++p) {
        WriteSamples(stream, none, 0, 0, static_cast<TPrecision>(p), rnRound, boBigEndian);
        EXPECT_EQ(ReadSamples(stream, none, 0, 0, static_cast<TPrecision>(p), boLittleEndian), 0);
        EXPECT_EQ(BytesToSamples(TByteArray{}, 0, none, 0, 0, static_cast<TPrecision>(p), boLittleEndian), 0);
    }
    EXPECT_EQ(stream.Size(), 0);
}

TEST(SampleConversions, UnknownFormatIsRefused) {
    const TSampleArray src = {1};
    TSampleArray dst(1);
    TMemoryStream stream;
    // A number that belongs to none of the eleven formats in PrecisionByName.
    const auto bad = static_cast<TPrecision>(11);
    EXPECT_THROW(WriteSamples(stream, src, 0, 1, bad, rnRound, boLittleEndian), EKorvaneInvalidArgument);
    EXPECT_THROW(ReadSamples(stream, dst, 0, 1, bad, boLittleEndian), EKorvaneInvalidArgument);
    // The refusal comes before any byte is written.
    EXPECT_EQ(stream.Size(), 0);
}

// The caller's samples are never altered by a swapped write of the sample type's own
// format, also when the stream raises half-way.
TEST(SampleConversions, SwappedNativeWriteLeavesTheSourceAlone) {
    TSampleArray src(5000);
    // The added quarter is exact in both widths, and byte-swapping changes these values, so a swap
    // done in the caller's array would show in the comparison.
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<TSample>(i) + TSample(0.25);
    const TSampleArray before = src;
    TMemoryStream stream;
    WriteSamples(stream, src, 0, static_cast<int>(src.size()), Native, rnRound, boBigEndian);
    EXPECT_EQ(src, before);
    EXPECT_EQ(stream.Size(), static_cast<int64_t>(src.size() * sizeof(TSample)));

    RaisingStream refusing;
    // The exception is the harder case: code that swapped the source in place and swapped it back
    // after writing would never reach the second step, leaving src altered.
    EXPECT_THROW(WriteSamples(refusing, src, 0, static_cast<int>(src.size()), Native, rnRound, boBigEndian),
                 EWriteError);
    EXPECT_EQ(src, before);
    TCplxArray cplx = {{1, 2}, {3, 4}};
    const TCplxArray cplxBefore = cplx;
    // The complex writer needs its own check, since it receives a different array type.
    EXPECT_THROW(WriteComplexSamples(refusing, cplx, 0, 2, Native, rnRound, boBigEndian), EWriteError);
    EXPECT_TRUE(cplx[0] == cplxBefore[0] && cplx[1] == cplxBefore[1]);
}

TEST(SampleConversions, SinglePrecisionBuildRefusesToWriteDoubles) {
    // GTEST_SKIP returns from the test, so the rest runs only in the single-precision build.
    if constexpr (!TPrecisionTraits::Single) GTEST_SKIP() << "the double-precision build writes prDouble";
    const TSampleArray src = {1};
    TMemoryStream stream;
    TByteArray bytes(8, 0xAA);
    uint8_t memory[8] = {};
    const TCplxArray cplx = {{1, 2}};
    // Catches by hand where EXPECT_THROW would do for the type, because the message is checked as
    // well. An exception of another type escapes and fails the test.
    auto expectRefusal = [](auto&& write) {
        try {
            write();
            ADD_FAILURE() << "no exception";
        } catch (const EKorvaneInvalidArgument& e) {
            EXPECT_EQ(e.Message(), "Korvane is in single precision!");
        }
    };
    expectRefusal([&] { WriteSamples(stream, src, 0, 1, prDouble, rnRound, boLittleEndian); });
    expectRefusal([&] { WriteComplexSamples(stream, cplx, 0, 1, prDouble, rnRound, boBigEndian); });
    expectRefusal([&] { SamplesToBytes(bytes, 0, src, 0, 1, prDouble, rnRound, boLittleEndian); });
    expectRefusal([&] { SamplesToMemory(memory, src, 0, 1, prDouble, rnRound, boLittleEndian); });
    EXPECT_EQ(stream.Size(), 0);
    // The destination must be untouched after a refusal, so the format is checked before the first
    // byte is stored.
    EXPECT_EQ(bytes, TByteArray(8, 0xAA));
    // An empty run is no write at all.
    WriteSamples(stream, src, 0, 0, prDouble, rnRound, boLittleEndian);
    SamplesToBytes(bytes, 0, src, 0, 0, prDouble, rnRound, boLittleEndian);
    EXPECT_EQ(stream.Size(), 0);
}

TEST(SampleConversions, CardinalAndInt64Rounding) {
    struct Case { TSample value; TRounding rounding; uint32_t expected; };
    // Rounding takes ties to the even neighbour (2.5 gives 2, 3.5 gives 4). Negative values end at
    // 0 and large ones at 4294967295, and NaN goes to the upper bound, not to 0.
    const Case cases[] = {
        {TSample(1.7), rnTrunc, 1}, {TSample(1.7), rnRound, 2}, {TSample(2.5), rnRound, 2},
        {TSample(3.5), rnRound, 4}, {TSample(-3), rnRound, 0}, {TSample(-0.7), rnTrunc, 0},
        {TSample(5e9), rnTrunc, 4294967295u}, {NaN, rnRound, 4294967295u}, {INF, rnTrunc, 4294967295u},
        {-INF, rnRound, 0}, {TSample(65536), rnTrunc, 65536},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SampleToCardinal(c.value, c.rounding), c.expected) << c.value << " " << c.rounding;
    // A single cannot hold 4294967295 exactly, so in that build both sides are 4294967296.
    EXPECT_EQ(CardinalToSample(4294967295u), TSample(4294967295.0));
    // The top bit is set here; a conversion through a signed integer would give -2147483648.
    EXPECT_EQ(CardinalToSample(0x80000000u), TSample(2147483648.0));

    EXPECT_EQ(RoundToInt64(2.5), 2);
    EXPECT_EQ(RoundToInt64(3.5), 4);
    EXPECT_EQ(RoundToInt64(-2.5), -2);
    // A double still holds the half exactly at this size, so this is a true tie and goes to the
    // even 1000000000000000.
    EXPECT_EQ(RoundToInt64(1e15 + 0.5), 1000000000000000LL);
    // Unlike SampleToCardinal, which limits to its range, RoundToInt64 answers NaN and values out
    // of range with INT64_MIN, even for the positive 1e19.
    EXPECT_EQ(RoundToInt64(std::nan("")), INT64_MIN);
    EXPECT_EQ(RoundToInt64(1e19), INT64_MIN);
}

TEST(AnsiStrings, CaptionIsCutTo254AndTheNextFieldSurvives) {
    std::string caption = "\xc3\xa9";  // e-acute: one byte in the stored code page
    // Adds 299 letters to the one accented character: 300 characters, but 301 bytes in UTF-8.
    for (int i = 1; i < 300; ++i) caption += static_cast<char>('a' + i % 26);
    TMemoryStream stream;
    WriteAnsiString(stream, caption);
    WriteInteger(stream, 4242);
    // The writer stores all 300 characters at one byte each, between the 4-byte count and the
    // 4-byte integer. The cut to 254 happens only on reading.
    ASSERT_EQ(stream.Size(), 4 + 300 + 4);
    EXPECT_EQ(stream.Bytes()[4], 0xE9);

    stream.SetPosition(0);
    std::string text;
    ReadAnsiString(stream, text);
    EXPECT_EQ(text, caption.substr(0, 255));  // 254 characters, the first of them two UTF-8 bytes
    // Reading keeps 254 characters but must move past all 300; otherwise this integer would be
    // taken from 46 bytes too early.
    EXPECT_EQ(ReadInteger(stream), 4242);
}

TEST(AnsiStrings, StoredBytesAndLostCharacters) {
    TMemoryStream stream;
    WriteAnsiString(stream, "A\xc3\xa9\xe2\x82\xac\xce\xa9");  // "Aé€Ω": Ω has no place in the code page
    // The count gives stored bytes, 4, and not the 8 bytes of the UTF-8 text. A character without
    // a place in the code page is stored as '?' and cannot be recovered on reading.
    const std::vector<uint8_t> expected = {4, 0, 0, 0, 'A', 0xE9, 0x80, '?'};
    EXPECT_EQ(stream.Bytes(), expected);
    stream.SetPosition(0);
    std::string text;
    ReadAnsiString(stream, text);
    EXPECT_EQ(text, "A\xc3\xa9\xe2\x82\xac?");

    TMemoryStream empty;
    WriteAnsiString(empty, "");
    // An empty string still writes its count, so a reader finds the next field 4 bytes on.
    EXPECT_EQ(empty.Bytes(), std::vector<uint8_t>(4, 0));
}

TEST(AnsiStrings, CountsAtOrBelowZeroLeaveTheText) {
    for (int32_t count : {0, -7}) {
        TMemoryStream stream;
        WriteInteger(stream, count);
        WriteInteger(stream, 99);
        stream.SetPosition(0);
        // A stored empty string does not clear the variable: a caller that reuses one keeps the
        // previous text unless it empties it first.
        std::string text = "kept";
        ReadAnsiString(stream, text);
        EXPECT_EQ(text, "kept");
        // Only the count is consumed, also for -7, so a negative count does not move the position
        // backwards.
        EXPECT_EQ(stream.Position(), 4);
        EXPECT_EQ(ReadInteger(stream), 99);
    }
}

// The bytes are read as the count says (at most 254 of them held); a stream that ends first
// raises its read error and the text is left as it was.
TEST(AnsiStrings, CountBeyondTheStreamRaisesTheReadError) {
    for (int32_t count : {11, 0x7FFFFFFF}) {
        // Ten text bytes follow the count, so 11 is just one too many, while 0x7FFFFFFF is the
        // largest count the field can state.
        std::vector<uint8_t> bytes(4 + 10, 'x');
        std::memcpy(bytes.data(), &count, 4);
        WatchedStream stream(bytes);
        std::string text = "kept";
        EXPECT_THROW(ReadAnsiString(stream, text), EReadError) << count;
        // After the 4-byte count comes a single request, of 11 bytes in the first case and 254 in
        // the second: the huge count is never passed on as the size of a read.
        EXPECT_EQ(stream.Requests, (std::vector<int64_t>{4, std::min<int64_t>(count, 254)})) << count;
        // The text may be assigned only once the bytes have arrived.
        EXPECT_EQ(text, "kept");
    }
}

TEST(AnsiStrings, FullStreamRaisesForTheTextButNotForSamples) {
    // Four bytes go to the count, which leaves 2 for the three letters.
    FullStream full(6);
    EXPECT_THROW(WriteAnsiString(full, "abc"), EWriteError);  // the count fits, the text does not
    FullStream alsoFull(3);
    const TSampleArray src = {1, 2, 3};
    WriteSamples(alsoFull, src, 0, 3, prSmallInt, rnRound, boLittleEndian);  // unchecked by design
    // Half of the 6 bytes were stored, cutting the second sample in two, and nothing was raised. A
    // caller that must notice a full stream has to compare sizes itself.
    EXPECT_EQ(alsoFull.Size(), 3);
}

TEST(SampleHelpers, SizeArrayCopyBytesStatusText) {
    TIntegerArray ints = {5, 6, 7};
    SizeArray(ints, 3);
    EXPECT_EQ(ints, (TIntegerArray{5, 6, 7}));  // same length: untouched
    SizeArray(ints, 2);
    EXPECT_EQ(ints, (TIntegerArray{0, 0}));  // other length: emptied, then zeros
    EXPECT_EQ(ArrayLength(ints), 2);
    TCplxArray cplx = {{1, 1}};
    // Growing does not carry the old {1, 1} over; the new length starts from zeros here too.
    SizeArray(cplx, 2);
    EXPECT_TRUE(cplx[0] == CZero && cplx[1] == CZero);
    TByteArray none;
    EXPECT_EQ(ArrayLength(none), 0);
    // A negative length must raise before it could turn into a huge unsigned size.
    EXPECT_THROW(SizeArray(none, -1), ERangeError);

    TByteArray src = {1, 2, 3, 4, 5};
    TByteArray dst(6, 0);
    // The indexes count bytes from each pointer: src[1] to src[3] go to dst[2] to dst[4], and the
    // zeros on both sides show that nothing more is written.
    CopyBytes(src.data(), 1, dst.data(), 2, 3);
    EXPECT_EQ(dst, (TByteArray{0, 0, 2, 3, 4, 0}));

    EXPECT_EQ(IppStatusToStr(kernels::StsSizeErr), kernels::StatusString(kernels::StsSizeErr));
}

}  // namespace test_sample_conversions
}  // namespace
