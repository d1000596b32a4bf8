// The binary stream of vectors, matrices, vector lists and integer vectors against the
// golden streams of tools/numeric/core/stream_reference.py, damaged and refused streams, files written
// by the double build, and the Matrix Market export.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/core/errors.h"
#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "numeric/vector/vec_list.h"
#include "numeric/intvec/vecint.h"
#include "platform/format_settings.h"
#include "platform/streams.h"
#include "tests/support/sample_format_golden.h"
#include "tests/support/test_data.h"

namespace {
namespace test_streams {

namespace {

using Bytes = std::vector<uint8_t>;

// Expected data parsed from stream_golden.txt: whole streams as bytes under Streams, lists of
// numbers under Values. The numbers are kept as double, which holds each 32-bit integer exactly,
// so the integer vector tests can convert them back without loss.
struct TStreamGolden {
    std::map<std::string, Bytes> Streams;
    std::map<std::string, std::vector<double>> Values;
};

// Parses the file on the first call and hands out the same table afterwards, so the references
// returned by Stream and GoldenValues stay valid for the whole run.
const TStreamGolden& Golden() {
    static const TStreamGolden table = [] {
        TStreamGolden t;
        std::ifstream file(std::string(WAVEMIRE_TEST_DATA) + "/numeric/core/stream_golden.txt");
        std::string line;
        // A file that cannot be opened ends this loop at once and leaves the table empty; the
        // failure then surfaces as an exception at the first lookup of a name.
        while (std::getline(file, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream in(line);
            std::string kind, name;
            in >> kind >> name;
            // A line is a kind, a name and a payload. The kind "bytes" carries one hex word; a
            // line of another kind is read as numbers until the line ends or a word does not
            // parse.
            if (kind == "bytes") {
                std::string hex;
                in >> hex;
                t.Streams[name] = golden::FromHex(hex);
            } else {
                double v;
                while (in >> v) t.Values[name].push_back(v);
            }
        }
        return t;
    }();
    return table;
}

// A golden stream; names ending in "." take the suffix of this build.
const Bytes& Stream(std::string Name) {
    // The name is taken by value because it may grow here: "vec_empty." becomes "vec_empty.s" in
    // the single build and "vec_empty.d" in the double build. It must not be empty, as back()
    // needs a character.
    if (Name.back() == '.') Name += TPrecisionTraits::Single ? "s" : "d";
    const auto it = Golden().Streams.find(Name);
    if (it == Golden().Streams.end()) throw std::runtime_error("no golden stream " + Name);
    return it->second;
}

// A name that is not in the table raises std::out_of_range from at().
const std::vector<double>& GoldenValues(const std::string& Name) { return Golden().Values.at(Name); }

// A missing file yields an empty vector and no exception, so callers that depend on the contents
// have to test for that themselves.
Bytes ReadFile(const std::string& Path) {
    std::ifstream f(Path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Header word Word (little-endian stream) := Value.
Bytes Patched(Bytes B, int Word, float Value) {
    // Word counts 4-byte units from the start of the stream, so word 5 covers bytes 20 to 23.
    // There is no range check: the stream must hold the whole word. B is a copy, which leaves the
    // shared golden stream untouched.
    std::memcpy(B.data() + 4 * Word, &Value, 4);
    return B;
}

// 32-bit little-endian integer Word := Value.
Bytes PatchedInt(Bytes B, int Word, int32_t Value) {
    // Serves fields that are integers rather than floats, such as the caption count of a vector:
    // word 11 starts at byte 44, right behind the 44-byte header.
    std::memcpy(B.data() + 4 * Word, &Value, 4);
    return B;
}

// Size must not exceed B.size(), since the end iterator is formed without a check.
Bytes Truncated(const Bytes& B, size_t Size) { return Bytes(B.begin(), B.begin() + static_cast<long>(Size)); }

// The real vector (1, 2, 3) with caption "ab", Tag 7, checks on, prSingle.
void MakeReal123(TVec& V) {
    V.SetIt({1, 2, 3});
    V.SetCaption("ab");
    V.SetTag(7);
    V.SetConditionCheck(true);
    // Precision selects the stored format. The stream is then 44 bytes of header, 4 of caption
    // count, 2 of caption and 3 * 4 of values, 62 in all; the tests that cut this stream choose
    // their sizes from these borders.
    V.SetPrecision(prSingle);
}

// The complex vector (1+2i, -3.5+4i), caption "é", Tag -2, checks on, rounded 16-bit values.
void MakeComplexSmallInt(TVec& V) {
    V.Size(2, true);
    V.CValues()[0] = TCplx(1, 2);
    // -3.5 has no 16-bit integer form, so the rounding mode becomes visible: it is stored as -4,
    // which the reading test puts into its expected vector.
    V.CValues()[1] = TCplx(-3.5, 4);
    V.SetCaption("\xc3\xa9");
    V.SetTag(-2);
    V.SetConditionCheck(true);
    V.SetPrecision(prSmallInt);
    V.SetRounding(rnRound);
}

// A 2 x 3 complex matrix with every setting away from its default, caption "M", Tag 5.
void MakeMatrix(TRix& M) {
    M.Size(2, 3, true);
    // Real and imaginary parts alternate, so element 3 is (4.5, 0) and element 5 is (-6, 6). The
    // numbers are all exact in single precision, which lets a matrix stored as prSingle compare
    // equal after loading in either build.
    const TSample v[] = {1, -1, 2, -2, 3, -3, 4.5, 0, 5, 0.25, -6, 6};
    for (int i = 0; i < 6; i++) M.CValues1D()[i] = TCplx(v[2 * i], v[2 * i + 1]);
    M.SetAutoRixType(true);
    M.SetBalance(btScale);
    M.SetConditionCheck(true);
    M.SetConditionNumber(cnNorm1);
    M.SetRefineSolution(true);
    M.SetTriangleForm(tfLower);
    M.SetTriangleUnit(true);
    M.SetSuperDiag(2);
    M.SetSubDiag(1);
    M.SetTag(5);
    M.SetCaption("M");
    M.SetPrecision(prSingle);
}

void ExpectSameVector(const TVec& A, const TVec& B) {
    EXPECT_EQ(A.Length(), B.Length());
    EXPECT_EQ(A.Complex(), B.Complex());
    EXPECT_EQ(A.Tag(), B.Tag());
    EXPECT_EQ(A.Caption(), B.Caption());
    EXPECT_EQ(A.ConditionCheck(), B.ConditionCheck());
    // Values() is indexed by real numbers, two for each complex element. The loop condition
    // repeats the shape comparison because EXPECT_EQ does not stop the function: with different
    // shapes the values are not touched, and the mismatch has already been reported.
    const int n = A.Length() * (A.Complex() ? 2 : 1);
    for (int i = 0; i < n && A.Length() == B.Length() && A.Complex() == B.Complex(); i++)
        EXPECT_EQ(A.Values()[i], B.Values()[i]) << "value " << i;
}

// ---------------------------------------------------------------------------------
// Vectors

struct TVectorCase {
    // Name in the golden table; a trailing "." lets Stream add the suffix of the build.
    const char* Golden;
    std::function<void(TVec&)> Make;
    TEndianness Endian;  // little-endian cases go through SaveToStream
};

TEST(VectorStream, WritesAndReadsTheGoldenStreams) {
    const TVectorCase cases[] = {
        {"vec_real_single_le.", MakeReal123, boLittleEndian},
        {"vec_real_single_be.", MakeReal123, boBigEndian},
        {"vec_empty.", [](TVec& V) { V.SetConditionCheck(false); }, boLittleEndian},
        {"vec_complex_smallint_be.", MakeComplexSmallInt, boBigEndian},
    };
    for (const TVectorCase& c : cases) {
        SCOPED_TRACE(c.Golden);
        TVec source;
        c.Make(source);
        TMemoryStream written;
        if (c.Endian == boLittleEndian) {
            source.SaveToStream(written);
        } else {
            // WriteHeader and WriteValues take the byte order as an argument, so the big-endian
            // cases call them directly. Both must get the same precision, rounding and order, or
            // the header would describe other values than those that follow.
            source.WriteHeader(written, source.Precision(), source.Rounding(), c.Endian);
            source.WriteValues(written, source.Precision(), source.Rounding(), c.Endian);
        }
        EXPECT_EQ(written.Bytes(), Stream(c.Golden));

        // Read back into a vector of another shape, kind and precision.
        TVec loaded;
        loaded.SetIt({9, 9, 9, 9, 9});
        loaded.SetCaption("old");
        loaded.SetPrecision(prDouble);
        TMemoryStream in(Stream(c.Golden));
        // ReadHeader returns the stored precision and leaves the object's own at prDouble. The
        // result therefore has to be handed on to ReadValues, which could not learn the stored
        // format from the object.
        const TPrecision stored = loaded.ReadHeader(in, c.Endian);
        EXPECT_EQ(stored, source.Precision());
        const int bytes = loaded.ReadValues(in, stored, c.Endian);
        // For the real single case this is 3 * 4 = 12 bytes, for the complex 16-bit case 2 * 4 =
        // 8, and for the empty vector 0.
        EXPECT_EQ(bytes, source.Length() * PrecisionBytes(stored, source.Complex()));
        EXPECT_EQ(in.Remaining(), 0);
        EXPECT_EQ(loaded.Precision(), prDouble) << "loading keeps the object's own Precision";
        TVec expected;
        c.Make(expected);
        if (expected.Complex()) expected.CValues()[1].Re = -4;  // stored rounded to 16 bits
        ExpectSameVector(loaded, expected);
    }
    // 44 bytes of header and a 4-byte caption count of zero.
    EXPECT_EQ(Stream("vec_empty.").size(), 48u);
}

TEST(VectorStream, OldVersionsCarryNoCaptionAndExtraValues) {
    struct {
        const char* Golden;
        bool Complex;
        std::vector<TSample> Values;
    } cases[] = {
        {"vec_v104", false, {1.5, -2}},
        {"vec_v103_real", false, {1, 2, 3}},
        {"vec_v103_complex", true, {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Golden);
        TVec v;
        v.SetTag(44);
        v.SetCaption("kept");
        TMemoryStream in(Stream(c.Golden));
        const int bytes = v.LoadFromStream(in);
        EXPECT_EQ(in.Remaining(), 0) << "the legacy values are consumed";
        // The result counts what follows the 44-byte header, extra values included. No caption
        // count is subtracted, because these versions have none.
        EXPECT_EQ(bytes, static_cast<int>(in.Size()) - 44);
        EXPECT_EQ(v.Complex(), c.Complex);
        // The expected list counts real numbers, so the four numbers of the complex case stand for
        // Length 2.
        ASSERT_EQ(v.Length() * (c.Complex ? 2 : 1), static_cast<int>(c.Values.size()));
        for (size_t i = 0; i < c.Values.size(); i++) EXPECT_EQ(v.Values()[i], c.Values[i]);
        EXPECT_EQ(v.Tag(), 44);
        EXPECT_EQ(v.Caption(), "kept");
    }
}

// Every recorded version up to 103 carries the extra values, a negative or unreadable
// one (the lowest integer) included; -1 is no version and the values stop at Length.
TEST(VectorStream, ExtraValuesFollowEveryVersionUpTo103) {
    const Bytes& legacy = Stream("vec_v103_real");
    const struct {
        float Version;
        int Left;
    } cases[] = {{103, 0}, {0, 0}, {-5, 0}, {-1e6f, 0}, {NAN, 0}, {-1, 8}, {104, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Version);
        TVec v;
        // Word 5 is the version. The extra values of this stream take 8 bytes, so 8 bytes remain
        // where the version says there are none, and 0 where they are consumed. The three ordinary
        // values must come out the same either way.
        TMemoryStream in(Patched(legacy, 5, c.Version));
        v.LoadFromStream(in);
        EXPECT_EQ(in.Remaining(), c.Left);
        ASSERT_EQ(v.Length(), 3);
        for (int i = 0; i < 3; i++) EXPECT_EQ(v.Values()[i], i + 1);
    }
}

// A damaged or refused stream raises exactly class E with Msg and leaves the object as
// it was.
template <class E>
void ExpectVectorRefuses(const Bytes& B, const std::string& Msg) {
    TVec v;
    // The object starts with a length, values, Tag and caption that differ from the golden
    // stream's (1, 2, 3), 7 and "ab". A load that changed a field before noticing the damage would
    // be caught by the checks after the exception.
    v.SetIt({4, 5});
    v.SetTag(1);
    v.SetCaption("before");
    TMemoryStream in(B);
    ExpectRaises<E>([&] { v.LoadFromStream(in); }, Msg);
    EXPECT_EQ(v.Length(), 2);
    EXPECT_EQ(v.Values()[1], 5);
    EXPECT_EQ(v.Tag(), 1);
    EXPECT_EQ(v.Caption(), "before");
}

TEST(VectorStream, RefusesDamagedStreams) {
    const Bytes& good = Stream("vec_real_single_le.");
    const std::string readError = "Error reading stream!";
    // Word 8 holds the format identifier and word 4 the precision. 11 is the first number past
    // prInt24, the last of the formats, which count from 0.
    ExpectVectorRefuses<EKorvaneInvalidArgument>(Patched(good, 8, 64018), "Wrong file format!");
    ExpectVectorRefuses<EKorvaneInvalidArgument>(Patched(good, 4, 11), "Wrong file format!");
    ExpectVectorRefuses<EKorvaneInvalidArgument>(Patched(good, 4, NAN), "Wrong file format!");
    // The first three are no usable lengths, and 3e9 does not fit a 32-bit int. 16777218 is
    // refused because the stream holds three values, not for its size:
    // CountsBeyondTheExactRangeLoadWhereTheStreamHoldsTheValues loads a vector of that length.
    const float lengths[] = {NAN, -1, INFINITY, 16777218, 3e9f};
    for (float length : lengths) {
        SCOPED_TRACE(length);
        ExpectVectorRefuses<EKorvaneException>(Patched(good, 1, length), readError);
    }
    // 43 is one byte short of a full header. A cut there raises the library's own exception, while
    // a cut behind the header raises EReadError.
    for (size_t size : {size_t{0}, size_t{43}}) {
        SCOPED_TRACE(size);
        ExpectVectorRefuses<EKorvaneException>(Truncated(good, size), readError);
    }
    // A stream cut inside the caption count or the caption, and a caption count beyond
    // the stream, are the platform's read error.
    for (size_t size : {size_t{44}, size_t{46}, size_t{49}}) {
        SCOPED_TRACE(size);
        // Byte 44 is where the caption count begins, 46 leaves half of the count, and 49 leaves
        // one of the two caption characters.
        ExpectVectorRefuses<EReadError>(Truncated(good, size), "Stream read error");
    }
    ExpectVectorRefuses<EReadError>(PatchedInt(good, 11, 1000), "Stream read error");
}

// A stream that ends inside the values is read as far as it goes: the header is taken
// as it stands and the load reports the bytes the stream delivered.
TEST(VectorStream, ShortValueRunsLoadWhatTheStreamHolds) {
    const Bytes& good = Stream("vec_real_single_le.");  // (1, 2, 3) in prSingle after 50 bytes
    struct Case {
        Bytes stream;
        int length;
        int bytes;
    };
    // The whole stream delivers 12 value bytes. Dropping one leaves 11 and dropping four leaves 8,
    // while a header that asks for four values still gets 12. Length follows the header in each
    // case, not the bytes that arrived.
    const Case cases[] = {
        {Truncated(good, good.size() - 1), 3, 11},
        {Truncated(good, good.size() - 4), 3, 8},
        {Patched(good, 1, 4), 4, 12},
        {Truncated(good, 50), 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        TVec v;
        TMemoryStream in(c.stream);
        EXPECT_EQ(v.LoadFromStream(in), c.bytes);
        EXPECT_EQ(v.Length(), c.length);
        EXPECT_EQ(v.Caption(), "ab");
        // Integer division limits the check to values that arrived whole: 11 bytes check two
        // values and leave out the third, of which three bytes came.
        for (int i = 0; i < c.bytes / 4; i++) EXPECT_EQ(v[i], i + 1);
    }
    // Old versions: the extra values may be missing as well.
    const Bytes& legacy = Stream("vec_v103_real");
    TVec old;
    // Four of the 8 extra bytes are cut, so the ordinary values are complete and the cut falls
    // inside the extra ones.
    TMemoryStream in(Truncated(legacy, legacy.size() - 4));
    EXPECT_NO_THROW(old.LoadFromStream(in));
}

// The values a short stream does not hold load as zeros, in every stored format, the
// one that holds a sample as it stands included: nothing of what the object held before
// (another user's numbers in a reused object) survives the load.
TEST(ShortStreams, ValuesBeyondTheStreamAreZero) {
    // In the single build SamplePrecision and prSingle may name the same format, which then runs
    // twice without harm. The other formats need a conversion on the way in.
    const TPrecision formats[] = {TPrecisionTraits::SamplePrecision, prSingle, prSmallInt, prInt24};
    for (const TPrecision p : formats) {
        for (const bool complex : {false, true}) {
            SCOPED_TRACE(testing::Message() << "precision " << p << (complex ? " complex" : " real"));
            const int values = complex ? 6 : 3;
            // Bytes of one real number in the stored format; a complex element takes two of them.
            const int size = PrecisionBytes(p);
            TVec saved;
            saved.Size(3, complex);
            for (int i = 0; i < values; i++) saved.Values()[i] = i + 1;
            saved.SetPrecision(p);
            TMemoryStream out;
            saved.SaveToStream(out);
            // One value and half of the next.
            const Bytes cut = Truncated(out.Bytes(), out.Bytes().size() - (values - 1) * size + size / 2);

            TVec v;
            v.Size(3, complex);
            // -7 is in neither the stream nor the expected result, so old contents that survive
            // the load cannot pass for loaded values or zeros.
            for (int i = 0; i < values; i++) v.Values()[i] = -7;
            TMemoryStream in(cut);
            EXPECT_EQ(v.LoadFromStream(in), size + size / 2);
            EXPECT_EQ(v.Values()[0], 1);
            // Starts at 1 because the value that arrived half also has to read as 0, not as a
            // number made of the bytes that came.
            for (int i = 1; i < values; i++) EXPECT_EQ(v.Values()[i], 0) << "value " << i;

            TRix saved2;
            saved2.Size(1, 3, complex);
            for (int i = 0; i < values; i++) saved2.Values1D()[i] = i + 1;
            saved2.SetPrecision(p);
            TMemoryStream out2;
            saved2.SaveToStream(out2);
            TRix m;
            m.Size(1, 3, complex);
            for (int i = 0; i < values; i++) m.Values1D()[i] = -7;
            // The matrix stream is cut between two values, so the load reports exactly one value's
            // bytes.
            TMemoryStream in2(Truncated(out2.Bytes(), out2.Bytes().size() - (values - 1) * size));
            EXPECT_EQ(m.LoadFromStream(in2), size);
            EXPECT_EQ(m.Values1D()[0], 1);
            for (int i = 1; i < values; i++) EXPECT_EQ(m.Values1D()[i], 0) << "value " << i;
        }
    }
}

TEST(VectorStream, RefusesToWriteWhatCannotBeReadBack) {
    TSample storage[4] = {};
    TVec v;
    // The adopted storage has four elements while the stated length is 16777217, that is 2^24 + 1,
    // which a single-precision float cannot hold. This works because the length is refused before
    // a value is read; a writer that touched the values first would run past the array.
    v.Adopt(storage, 16777217, false);
    TMemoryStream out;
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.SaveToStream(out); },
                                          "Length > 16777216 can not be stored in a stream header!");
    EXPECT_EQ(out.Size(), 0);
    // Detaches the local array from v before v is destroyed.
    v.Disown();

    TVec w;
    w.SetIt({1});
    ExpectRaises<EKorvaneInvalidArgument>(
        [&] { w.WriteHeader(out, static_cast<TPrecision>(11), rnTrunc, boLittleEndian); },
        "WriteHeader: unknown precision 11");
    EXPECT_EQ(out.Size(), 0);
}

TEST(VectorStream, SingleBuildRefusesDoubleValuesAfterTheHeader) {
    TVec v;
    v.SetIt({1, 2});
    v.SetPrecision(prDouble);
    v.SetCaption("cap");
    TMemoryStream out;
    if constexpr (TPrecisionTraits::Single) {
        ExpectRaises<EKorvaneInvalidArgument>([&] { v.SaveToStream(out); }, "Korvane is in single precision!");
        // The refusal comes from writing the values, after header and caption have gone out, so 51
        // bytes stay in the stream. A caller that catches this exception is left with a partial
        // stream. The double build adds 2 * 8 bytes of values.
        EXPECT_EQ(out.Size(), 44 + 4 + 3) << "the header and the caption, no value";
    } else {
        v.SaveToStream(out);
        EXPECT_EQ(out.Size(), 44 + 4 + 3 + 16);
    }
    // An empty vector has no values to refuse.
    TVec empty;
    empty.SetPrecision(prDouble);
    TMemoryStream emptyOut;
    empty.SaveToStream(emptyOut);
    EXPECT_EQ(emptyOut.Size(), 48);
}

// ---------------------------------------------------------------------------------
// Matrices

void ExpectSameMatrix(const TRix& A, const TRix& B) {
    EXPECT_EQ(A.Rows(), B.Rows());
    EXPECT_EQ(A.Cols(), B.Cols());
    EXPECT_EQ(A.Complex(), B.Complex());
    EXPECT_EQ(A.Tag(), B.Tag());
    EXPECT_EQ(A.Caption(), B.Caption());
    EXPECT_EQ(A.Quadratic(), B.Quadratic());
    EXPECT_EQ(A.AutoRixType(), B.AutoRixType());
    EXPECT_EQ(A.Balance(), B.Balance());
    EXPECT_EQ(A.ConditionCheck(), B.ConditionCheck());
    EXPECT_EQ(A.ConditionNumber(), B.ConditionNumber());
    EXPECT_EQ(A.RefineSolution(), B.RefineSolution());
    EXPECT_EQ(A.TriangleForm(), B.TriangleForm());
    EXPECT_EQ(A.TriangleUnit(), B.TriangleUnit());
    EXPECT_EQ(A.SuperDiag(), B.SuperDiag());
    EXPECT_EQ(A.SubDiag(), B.SubDiag());
    // Leaves before the values when the storage sizes differ, so that the loop does not read past
    // the smaller matrix. The differences themselves have been reported by the checks above.
    if (A.Length() != B.Length() || A.Complex() != B.Complex()) return;
    for (int i = 0; i < A.Length() * (A.Complex() ? 2 : 1); i++) EXPECT_EQ(A.Values()[i], B.Values()[i]);
}

TEST(MatrixStream, WritesAndReadsTheGoldenStreams) {
    for (TEndianness endian : {boLittleEndian, boBigEndian}) {
        const std::string name = endian == boLittleEndian ? "rix_complex_single_le." : "rix_complex_single_be.";
        SCOPED_TRACE(name);
        TRix source;
        MakeMatrix(source);
        TMemoryStream written;
        if (endian == boLittleEndian) {
            source.SaveToStream(written);
        } else {
            // The precision is given here as an argument; MakeMatrix sets the same prSingle on the
            // object, so both branches describe the same format.
            source.WriteHeader(written, prSingle, rnTrunc, endian);
            source.WriteValues(written, prSingle, rnTrunc, endian);
        }
        EXPECT_EQ(written.Bytes(), Stream(name));
        // 104 bytes of header, 4 of caption count, 1 for "M", and 6 complex elements of 8 bytes
        // each.
        EXPECT_EQ(written.Size(), 104 + 4 + 1 + 48);

        TRix loaded;
        loaded.Size(1, 1);
        TMemoryStream in(Stream(name));
        const TPrecision stored = loaded.ReadHeader(in, endian);
        EXPECT_EQ(stored, prSingle);
        EXPECT_EQ(loaded.ReadValues(in, stored, endian), 48);
        ExpectSameMatrix(loaded, source);
    }
}

TEST(MatrixStream, DoubleValuesOnlyFromTheDoubleBuild) {
    TRix m;
    m.Size(2, 3, true);
    const double values[] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2};
    // Most of these fractions have no exact binary form, so values that had passed through single
    // precision would differ from the golden bytes.
    for (int i = 0; i < 12; i++) m.Values()[i] = TSample(values[i]);
    m.SetCaption("xy");
    m.SetConditionCheck(true);
    m.SetBalance(btNone);
    m.SetTriangleForm(tfLower);
    m.SetPrecision(prDouble);
    TMemoryStream out;
    if constexpr (TPrecisionTraits::Single) {
        ExpectRaises<EKorvaneInvalidArgument>([&] { m.SaveToStream(out); }, "Korvane is in single precision!");
        EXPECT_EQ(out.Size(), 104 + 4 + 2) << "the header and the caption, no value";
    } else {
        m.SaveToStream(out);
        EXPECT_EQ(out.Bytes(), Stream("rix_complex_double_le.d"));
        // Twelve doubles make up the last 96 bytes; the caption "xy" takes 2.
        EXPECT_EQ(out.Size(), 104 + 4 + 2 + 96);
    }
}

template <class E>
void ExpectMatrixRefuses(const Bytes& B, const std::string& Msg) {
    TRix m;
    m.Size(1, 2);
    m.Values()[1] = 8;
    m.SetCaption("before");
    // The golden stream stores 2 for SuperDiag, so 3 shows whether a refused load had already
    // applied the settings.
    m.SetSuperDiag(3);
    TMemoryStream in(B);
    ExpectRaises<E>([&] { m.LoadFromStream(in); }, Msg);
    EXPECT_EQ(m.Rows(), 1);
    EXPECT_EQ(m.Cols(), 2);
    EXPECT_EQ(m.Values()[1], 8);
    EXPECT_EQ(m.Caption(), "before");
    EXPECT_EQ(m.SuperDiag(), 3);
}

TEST(MatrixStream, RefusesDamagedStreams) {
    const Bytes& good = Stream("rix_complex_single_le.");
    const std::string readError = "TRix: Error reading stream!";
    const std::string wrongFormat = "Wrong file format!";
    // The identifier sits in word 18 of the matrix header, not word 8 as in a vector. The
    // exception class differs too: a matrix raises EKorvaneException where a vector raises
    // EKorvaneInvalidArgument for the same message.
    ExpectMatrixRefuses<EKorvaneException>(Patched(good, 18, 64018), wrongFormat);
    // Settings outside their enumerations, unknown precisions.
    const std::pair<int, float> settings[] = {{9, 11}, {9, -1}, {6, 4}, {8, 3}, {11, 2}};
    for (const auto& [word, value] : settings) {
        SCOPED_TRACE(word);
        ExpectMatrixRefuses<EKorvaneException>(Patched(good, word, value), wrongFormat);
    }
    // Shapes no header or no storage count holds.
    const std::pair<int, float> shapes[] = {{1, NAN}, {2, -3}, {2, 1e9f}};
    for (const auto& [word, value] : shapes) {
        SCOPED_TRACE(word);
        ExpectMatrixRefuses<EKorvaneException>(Patched(good, word, value), readError);
    }
    // 65536 * 65536 is 2^32. Computed in 32 bits the product would wrap to 0 and the shape would
    // pass for an empty matrix.
    Bytes huge = Patched(Patched(good, 1, 65536), 2, 65536);
    ExpectMatrixRefuses<EKorvaneException>(huge, readError);
    // Within the storage counts, but more values than a vector header may ask for, and
    // not in the stream: nothing of 16 GB is allocated.
    ExpectMatrixRefuses<EKorvaneException>(Patched(Patched(Patched(good, 0, 0), 1, 46340), 2, 46340), readError);
    // Complex elements count twice: 4096 * 2049 * 2 = 16785408 real numbers, just above 16777216.
    // With 2048 columns the product is exactly 16777216, and the same short stream loads, as the
    // end of this test shows.
    ExpectMatrixRefuses<EKorvaneException>(Patched(Patched(good, 1, 4096), 2, 2049), readError);
    for (size_t size : {size_t{0}, size_t{103}}) {
        SCOPED_TRACE(size);
        ExpectMatrixRefuses<EKorvaneException>(Truncated(good, size), readError);
    }
    // A stream cut inside the caption count or the caption is the platform's read error.
    for (size_t size : {size_t{104}, size_t{106}, size_t{108}}) {
        SCOPED_TRACE(size);
        // 104 leaves no caption count, 106 half of it, and 108 the whole count without the one
        // character it announces.
        ExpectMatrixRefuses<EReadError>(Truncated(good, size), "Stream read error");
    }

    // A stream that ends inside the values is read as far as it goes.
    const std::tuple<Bytes, int, int> shortRuns[] = {
        {Truncated(good, good.size() - 1), 2, 47}, {Patched(good, 1, 3), 3, 48}, {Truncated(good, 109), 2, 0}};
    // The stream holds 48 value bytes behind 109 bytes of header and caption. The cases give 47 of
    // them, 48 where three rows ask for 72, and none at all.
    for (const auto& [stream, rows, bytes] : shortRuns) {
        SCOPED_TRACE(bytes);
        TRix m;
        TMemoryStream in(stream);
        EXPECT_EQ(m.LoadFromStream(in), bytes);
        EXPECT_EQ(m.Rows(), rows);
        EXPECT_EQ(m.Cols(), 3);
        EXPECT_TRUE(m.Complex());
        EXPECT_EQ(m.Caption(), "M");
        // The first complex element takes 8 bytes, so it can be checked only when that many
        // arrived.
        if (bytes >= 8) {
            EXPECT_TRUE((m.CValues1D()[0] == TCplx(1, -1)));
        }
    }
    // As many values as a vector header may ask for still load short.
    TRix atLimit;
    TMemoryStream in(Patched(Patched(good, 1, 4096), 2, 2048));
    // The shape asks for 64 MB of single-precision values, yet the result is the 48 bytes that
    // were there.
    EXPECT_EQ(atLimit.LoadFromStream(in), 48);
    EXPECT_EQ(atLimit.Rows(), 4096);
    EXPECT_EQ(atLimit.Cols(), 2048);
    EXPECT_TRUE((atLimit.CValues1D()[0] == TCplx(1, -1)));
}

// The band widths go to their setters as read, negative ones included; a band routine
// refuses them where it uses them.
TEST(MatrixStream, BandWidthsAreStoredAsRead) {
    const Bytes& good = Stream("rix_complex_single_le.");
    struct Case {
        float Super, Sub;
        int WantSuper, WantSub;
    };
    // Word 13 is SuperDiag and word 14 SubDiag. NaN has no integer value, and a plain C++ cast of
    // it is undefined; the expected result is the lowest 32-bit integer.
    const Case cases[] = {{-1, 1, -1, 1}, {2, -5, 2, -5}, {-1, -1, -1, -1}, {3, NAN, 3, INT32_MIN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Super) + " / " + std::to_string(c.Sub));
        TRix m;
        TMemoryStream in(Patched(Patched(good, 13, c.Super), 14, c.Sub));
        EXPECT_EQ(m.LoadFromStream(in), 48);
        EXPECT_EQ(m.SuperDiag(), c.WantSuper);
        EXPECT_EQ(m.SubDiag(), c.WantSub);
        EXPECT_EQ(m.Rows(), 2);
        EXPECT_EQ(m.Cols(), 3);
        // The last element shows that unusual band widths do not disturb the values behind the
        // header.
        EXPECT_TRUE((m.CValues1D()[5] == TCplx(-6, 6)));
    }
    // A loaded 1 x 1 matrix with SuperDiag -1 is refused by the band solver.
    TRix one;
    one.SetIt(1, 1, false, {2});
    one.SetPrecision(prSingle);
    TRix m, rix, orig;
    TMemoryStream out;
    one.SaveToStream(out);
    // The stream is written from a valid matrix and only SuperDiag is changed, so the solver's
    // refusal below can be traced to the loaded -1 alone.
    TMemoryStream in(Patched(out.Bytes(), 13, -1));
    m.LoadFromStream(in);
    ASSERT_EQ(m.SuperDiag(), -1);
    TVecInt pivots;
    ExpectRaises<EKorvaneException>([&] { m.LUSolve(mtBandGeneral, rix, orig, pivots); },
                                    "SubDiag < 0 or SuperDiag < 0");
}

TEST(MatrixStream, RefusesToWriteShapesBeyondTheHeader) {
    TRix m;
    // A shape with one side of zero has no elements, so the limits on Rows and Cols can be tested
    // without allocating any values.
    m.Size(16777217, 0);
    TMemoryStream out;
    ExpectRaises<EKorvaneInvalidArgument>([&] { m.SaveToStream(out); },
                                          "Rows > 16777216 can not be stored in a stream header!");
    m.Size(0, 16777217);
    ExpectRaises<EKorvaneInvalidArgument>([&] { m.SaveToStream(out); },
                                          "Cols > 16777216 can not be stored in a stream header!");
    EXPECT_EQ(out.Size(), 0);
    // 16777216 is 2^24, the largest count the writer accepts. The stream is still empty after the
    // two refusals, so out holds just this matrix.
    m.Size(16777216, 0);
    m.SaveToStream(out);
    TRix back;
    TMemoryStream in(out.Bytes());
    back.LoadFromStream(in);
    EXPECT_EQ(back.Rows(), 16777216);
}

// ---------------------------------------------------------------------------------
// Files written by the double build load in both builds

TEST(DoubleBuildFiles, LoadInBothBuilds) {
    const Bytes listFile = ReadFile(std::string(WAVEMIRE_TEST_DATA) + "/numeric/core/double_build_list.sav");
    const Bytes rixFile = ReadFile(std::string(WAVEMIRE_TEST_DATA) + "/numeric/core/double_build_matrix.sav");
    // ReadFile returns an empty vector for a missing file, so these checks separate absent test
    // data from a failed load.
    ASSERT_FALSE(listFile.empty());
    ASSERT_FALSE(rixFile.empty());

    TVecList list;
    TMemoryStream in(listFile);
    list.LoadFromStream(in);
    ASSERT_EQ(list.Count(), 2);
    const TVec& a = *list[0];
    // Narrowed to single precision in the single build (1e300 becomes infinity there).
    const TSample big = TPrecisionTraits::Single ? TSample(INF) : TSample(1e300);
    const TSample expected[] = {TSample(0.1), TSample(1.0 / 3.0), TSample(-2.5), big};
    ASSERT_EQ(a.Length(), 4);
    for (int i = 0; i < 4; i++) EXPECT_EQ(a.Values()[i], expected[i]);
    EXPECT_EQ(a.Caption(), "first");
    EXPECT_EQ(a.Tag(), 11);
    const TVec& b = *list[1];
    ASSERT_EQ(b.Length(), 1);
    EXPECT_TRUE(b.Complex());
    EXPECT_EQ(b.CValues()[0], TCplx(TSample(1.5), TSample(-0.2)));
    EXPECT_FALSE(b.ConditionCheck());
    EXPECT_EQ(b.Tag(), 12);

    TRix m;
    TMemoryStream rixIn(rixFile);
    // Four doubles of 8 bytes. The result counts bytes taken from the stream, so it is 32 in the
    // single build too, where the values are narrowed in memory.
    EXPECT_EQ(m.LoadFromStream(rixIn), 32);
    ASSERT_EQ(m.Rows(), 2);
    ASSERT_EQ(m.Cols(), 2);
    EXPECT_EQ(m(0, 0), TSample(0.1));
    EXPECT_EQ(m(0, 1), TSample(0.2));
    // 1e-40 lies below the normal range of a float and becomes a subnormal one in the single
    // build. The expected number goes through the same conversion, so it must not have been
    // flushed to zero by the load.
    EXPECT_EQ(m(1, 0), TSample(1e-40));
    EXPECT_EQ(m(1, 1), TSample(-7));
    EXPECT_EQ(m.Caption(), "R");

    // The single build refuses to write double values, so the byte comparison is left to the
    // double build.
    if constexpr (!TPrecisionTraits::Single) {
        // The double build writes these files byte for byte.
        list[0]->SetPrecision(prDouble);
        // Loading does not take over the stored precision, so prDouble has to be set again before
        // saving or the files would be written in the objects' own format.
        list[1]->SetPrecision(prDouble);
        TMemoryStream out;
        list.SaveToStream(out);
        EXPECT_EQ(out.Bytes(), listFile);
        TMemoryStream rixOut;
        m.SetPrecision(prDouble);
        m.SaveToStream(rixOut);
        EXPECT_EQ(rixOut.Bytes(), rixFile);
    }
}

// ---------------------------------------------------------------------------------
// Vector lists

TEST(VecListStream, CountThenEveryVector) {
    TVecList list;
    MakeReal123(*list[list.Add()]);
    MakeComplexSmallInt(*list[list.Add()]);
    TMemoryStream out;
    list.SaveToStream(out);
    // The list stream starts with its count as a 32-bit little-endian integer, followed directly
    // by the full stream of each vector.
    Bytes expected = {2, 0, 0, 0};
    TMemoryStream second;
    {
        TVec v;
        // The golden stream of this vector is big-endian while a list writes little-endian, so the
        // expected bytes come from saving an equal vector on its own.
        MakeComplexSmallInt(v);
        v.SaveToStream(second);
    }
    const Bytes& first = Stream("vec_real_single_le.");
    expected.insert(expected.end(), first.begin(), first.end());
    expected.insert(expected.end(), second.Bytes().begin(), second.Bytes().end());
    EXPECT_EQ(out.Bytes(), expected);

    // A list of three loads the stream of two: it keeps its first two objects.
    TVecList three;
    three.SetCount(3);
    TVec* held0 = three[0];
    TVec* held1 = three[1];
    TMemoryStream in(out.Bytes());
    three.LoadFromStream(in);
    ASSERT_EQ(three.Count(), 2);
    EXPECT_EQ(three[0], held0);
    EXPECT_EQ(three[1], held1);
    ExpectSameVector(*three[0], *list[0]);
    EXPECT_TRUE(three[1]->Complex());
    EXPECT_EQ(three[1]->Caption(), "\xc3\xa9");

    // A shorter list grows.
    TVecList none;
    TMemoryStream again(out.Bytes());
    none.LoadFromStream(again);
    EXPECT_EQ(none.Count(), 2);
    // Objects the list creates while growing are marked as owned by it.
    EXPECT_TRUE(none[0]->Owned());
}

TEST(VecListStream, RefusesDamagedCounts) {
    const Bytes& vec = Stream("vec_real_single_le.");
    struct {
        int32_t Count;
        int Vectors;
    } cases[] = {{-1, 0}, {2, 1}, {1000000000, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Count);
        Bytes b(4);
        std::memcpy(b.data(), &c.Count, 4);
        for (int i = 0; i < c.Vectors; i++) b.insert(b.end(), vec.begin(), vec.end());
        TVecList list;
        TMemoryStream in(b);
        ExpectRaises<EKorvaneException>([&] { list.LoadFromStream(in); }, "Error reading stream!");
        // After the failure the list holds no more vectors than the stream contained. For the
        // count of 1000000000 this means the list must not be sized from the count before the
        // vectors are found to be there.
        EXPECT_LE(list.Count(), c.Vectors);
    }
    TVecList list;
    // Two of the four count bytes: this is the platform's read error, unlike a count that is
    // complete but wrong.
    TMemoryStream shortCount(Bytes{1, 0});
    ExpectRaises<EReadError>([&] { list.LoadFromStream(shortCount); }, "Stream read error");
}

TEST(VecList, OwnershipAndItems) {
    TVecList list;
    ExpectRaises<EKorvaneException>([&] { list.Add(nullptr, true); }, "TVecList.Add: Src = nil");
    // Adding with true passes the object to the list, so the test does not delete it. Adding it
    // again as owned is refused, since two entries would then be responsible for one object, and
    // the count stays at 1.
    TVec* owned = new TVec();
    EXPECT_EQ(list.Add(owned, true), 0);
    EXPECT_TRUE(owned->Owned());
    ExpectRaises<EKorvaneException>([&] { list.Add(owned, true); }, "TVecList.Add: Src.Owned already true!");
    EXPECT_EQ(list.Count(), 1);

    // A vector added with Owned false stays the caller's.
    TVec mine;
    mine.SetIt({1, 2});
    EXPECT_EQ(list.Add(&mine, false), 1);
    list.Delete(1);
    EXPECT_EQ(mine.Length(), 2);

    // Writing a vector assigns it into the list's own object; null frees it.
    list.SetItems(0, &mine);
    EXPECT_EQ(list[0], owned);
    EXPECT_EQ(owned->Length(), 2);
    list.SetItems(0, nullptr);
    EXPECT_EQ(list[0], nullptr);
    TMemoryStream out;
    // The null entry is found before the count is written, so the stream stays empty.
    ExpectRaises<EKorvaneException>([&] { list.SaveToStream(out); }, "TVecList.Items[0] = nil");
    EXPECT_EQ(out.Size(), 0);
    // Writing to a null entry gives it a new object, which then receives the values.
    list.SetItems(0, &mine);
    EXPECT_EQ(list[0]->Length(), 2);

    ExpectRaises<EListError>([&] { list.Items(1); }, "List index out of bounds (1)");
    ExpectRaises<EListError>([&] { list.SetCount(-1); }, "List count out of bounds (-1)");

    TVecList copy;
    // Starts longer than the source, so Assign has to shrink the list from four entries to one.
    copy.SetCount(4);
    copy.Assign(list);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy[0]->Length(), 2);
    // A list assigned from itself reaches its first vector's refusal; an empty one has
    // nothing to assign.
    ExpectRaises<EKorvaneException>([&] { copy.Assign(copy); }, "TVec.Assign: Src = Self");
    EXPECT_EQ(copy[0]->Length(), 2);
    TVecList empty;
    EXPECT_NO_THROW(empty.Assign(empty));
}

TEST(VecList, MatrixRowsAndColumns) {
    TVecList list;
    list[list.Add()]->SetIt({1, 2, 3});
    list[list.Add()]->SetIt({4, 5, 6});
    TRix rows, cols;
    list.ComposeRowMatrix(rows);
    list.ComposeColumnMatrix(cols);
    ASSERT_EQ(rows.Rows(), 2);
    ASSERT_EQ(rows.Cols(), 3);
    ASSERT_EQ(cols.Rows(), 3);
    ASSERT_EQ(cols.Cols(), 2);
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 3; j++) {
            // Vector i holds 1 + 3 * i + j at position j: for i = 1 and j = 2 that is 6, found at
            // (1, 2) of the row matrix and at (2, 1) of the column matrix.
            EXPECT_EQ(rows(i, j), 1 + 3 * i + j);
            EXPECT_EQ(cols(j, i), 1 + 3 * i + j);
        }

    TVecList back;
    back.DecomposeColumnMatrix(cols);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ((*back[1])[2], 6);
    // The same 3 x 2 matrix taken by rows gives three vectors of two values, so the list grows
    // from two. The element checked is (2, 1) again, now as item 1 of vector 2.
    back.DecomposeRowMatrix(cols);
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ((*back[2])[1], 6);

    TVecList views;
    // Each vector becomes a window on one row and shares the matrix's storage, which is why the
    // write below appears in rows. The matrix has to outlive these windows.
    views.SetSubRange(rows);
    ASSERT_EQ(views.Count(), 2);
    EXPECT_TRUE(views[1]->IsSubRange());
    (*views[1])[0] = 40;
    EXPECT_EQ(rows(1, 0), 40);
    views.SetFullRange();
    EXPECT_FALSE(views[1]->IsSubRange());

    // Dst is sized from vector 0, then each vector is tested when its turn comes: the rows
    // and columns before a vector of another length or kind are copied.
    list[1]->SetIt({7, 8});
    const std::string composeMessage = "(Dst.Rows <> Items[i].Length) or (Dst.Complex <> Items[i].Length)";
    TRix partRows, partCols;
    ExpectRaises<EKorvaneException>([&] { list.ComposeRowMatrix(partRows); }, composeMessage);
    ASSERT_EQ(partRows.Rows(), 2);
    ASSERT_EQ(partRows.Cols(), 3);
    // Row 0 was copied before vector 1, now of length 2, was refused. Dst keeps the full 2 x 3
    // shape, so a caller that catches the exception finds a partly filled matrix.
    for (int j = 0; j < 3; j++) EXPECT_EQ(partRows(0, j), 1 + j);
    ExpectRaises<EKorvaneException>([&] { list.ComposeColumnMatrix(partCols); }, composeMessage);
    ASSERT_EQ(partCols.Rows(), 3);
    ASSERT_EQ(partCols.Cols(), 2);
    for (int j = 0; j < 3; j++) EXPECT_EQ(partCols(j, 0), 1 + j);
    list[1]->SetIt(true, {1, 2, 3, 4, 5, 6});  // three complex elements
    // The length of 3 now fits, so the refusal comes from the kind alone: vector 0 is real and
    // made Dst real.
    ExpectRaises<EKorvaneException>([&] { list.ComposeColumnMatrix(partCols); }, composeMessage);
    EXPECT_FALSE(partCols.Complex());
    TVecList empty;
    TRix untouched;
    // The shape comes from vector 0, so an empty list fails at that index before Dst is sized.
    ExpectRaises<EListError>([&] { empty.ComposeColumnMatrix(untouched); }, "List index out of bounds (0)");
}

// ---------------------------------------------------------------------------------
// Matrix Market export

TEST(MatrixMarket, WritesThePointAsDecimalSeparator) {
    TFormatSettingsGuard guard;
    // FormatSettings is shared by the process; with a comma set here, a writer that took its
    // separator from it would not match the golden files.
    FormatSettings.DecimalSeparator = ',';
    TRix real;
    real.SetIt(2, 3, false, {1, 2.5, -0.125, 3, 1024.75, -6});
    TRix cplx;
    cplx.Size(2, 2, true);
    cplx.CValues(0, 0) = TCplx(1.5, -2);
    cplx.CValues(0, 1) = TCplx(0, 0.25);
    cplx.CValues(1, 0) = TCplx(-3, 4);
    cplx.CValues(1, 1) = TCplx(8, -0.5);
    for (const auto& [m, name] : {std::pair<TRix*, std::string>{&real, "matrix_market_real.mtx"},
                                  std::pair<TRix*, std::string>{&cplx, "matrix_market_complex.mtx"}}) {
        SCOPED_TRACE(name);
        // The build's name is part of the file name, so a single and a double test program can
        // share one temporary directory.
        const std::string path = testing::TempDir() + "/" + TPrecisionTraits::Name + "_" + name;
        m->SaveToMatrixMarketFile(path);
        const Bytes written = ReadFile(path);
        const Bytes golden = ReadFile(TestDataPath("numeric/core/" + name));
        // Line 3 holds today's date; everything else is byte for byte.
        auto splitDate = [](const Bytes& b) {
            std::string text(b.begin(), b.end());
            size_t start = 0;
            for (int line = 0; line < 2; line++) start = text.find("\r\n", start) + 2;
            const size_t end = text.find("\r\n", start);
            return std::pair(text.substr(start, end - start), text.substr(0, start) + text.substr(end));
        };
        const auto [date, rest] = splitDate(written);
        const auto [goldenDate, goldenRest] = splitDate(golden);
        EXPECT_EQ(rest, goldenRest);
        EXPECT_EQ(date.rfind("%Date: ", 0), 0u) << date;
        // The prefix "%Date: " is 7 characters long, so a longer line means that some date follows
        // it.
        EXPECT_GT(date.size(), 7u);
        std::remove(path.c_str());
    }
}

// Line 3 is today's date as the process writes a short date: day, month and four-digit
// year joined by the date separator of the format settings.
TEST(MatrixMarket, TheDateLineFollowsTheFormatSettings) {
    TFormatSettingsGuard guard;
    FormatSettings.DateSeparator = '-';
    auto today = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        // The expected date is in local time, so the writer has to use the local day and not UTC
        // for the two to agree around midnight.
        localtime_r(&now, &local);
        char text[32];
        std::strftime(text, sizeof text, "%d-%m-%Y", &local);
        return std::string(text);
    };
    TRix m;
    m.SetIt(1, 1, false, {2});
    const std::string path = testing::TempDir() + "/" + TPrecisionTraits::Name + "_matrix_market_date.mtx";
    // The date is read on both sides of the save, so whichever day the file was written on, one of
    // the two matches.
    const std::string before = today();
    m.SaveToMatrixMarketFile(path);
    const std::string after = today();
    const Bytes written = ReadFile(path);
    std::remove(path.c_str());
    const std::string text(written.begin(), written.end());
    size_t start = 0;
    for (int line = 0; line < 2; line++) start = text.find("\r\n", start) + 2;
    const std::string date = text.substr(start, text.find("\r\n", start) - start);
    // The clock may pass midnight between the two readings.
    EXPECT_TRUE(date == "%Date: " + before || date == "%Date: " + after) << date << " / " << before;
}

// ---------------------------------------------------------------------------------
// Integer vectors

const char* const PrecisionNames[] = {"prDouble", "prSingle", "prInteger", "prCardinal", "prSmallInt", "prWord",
                                      "prShortInt", "prByte", "prMuLaw", "prALaw", "prInt24"};

// Reads through the index operator, which gives an int32_t for 8-, 16- and 32-bit elements alike,
// so one expected type serves all widths.
std::vector<int32_t> IntValues(const TVecInt& V) {
    std::vector<int32_t> out;
    for (int i = 0; i < V.Length(); i++) out.push_back(V[i]);
    return out;
}

TEST(VecIntStream, SavesInItsOwnWidthAndReloadsInAnother) {
    TVecInt v;
    v.Size(3, prInt16);
    v.SetIt({-2, 300, 7});
    v.SetTag(3);
    v.SetCaption("iv");
    v.SetConditionCheck(true);
    TMemoryStream out;
    v.SaveToStream(out);
    EXPECT_EQ(out.Bytes(), Stream("vecint_int16_save"));

    TVecInt loaded;  // prInt32
    loaded.SetConditionCheck(false);
    TMemoryStream in(out.Bytes());
    // An integer vector reports the number of values loaded, not the bytes as TVec does: three
    // 16-bit values give 3, not 6.
    EXPECT_EQ(loaded.LoadFromStream(in), 3);
    EXPECT_EQ(loaded.IntPrecision(), prInt32);
    EXPECT_EQ(IntValues(loaded), (std::vector<int32_t>{-2, 300, 7}));
    EXPECT_EQ(loaded.Tag(), 3);
    EXPECT_EQ(loaded.Caption(), "iv");
    EXPECT_TRUE(loaded.ConditionCheck());
}

TEST(VecIntStream, EveryStoredFormatInBothByteOrders) {
    const std::vector<double>& source = GoldenValues("vecint_source");
    TVecInt v;
    v.Size(static_cast<int>(source.size()), prInt32);
    for (size_t i = 0; i < source.size(); i++) v[static_cast<int>(i)] = static_cast<int32_t>(source[i]);
    v.SetConditionCheck(true);
    // The format number also indexes PrecisionNames, so that table must keep the order of the
    // enumeration from prDouble to prInt24.
    for (int p = prDouble; p <= prInt24; p++) {
        for (TEndianness endian : {boLittleEndian, boBigEndian}) {
            const std::string name =
                std::string("vecint_") + PrecisionNames[p] + (endian == boLittleEndian ? "_le" : "_be");
            SCOPED_TRACE(name);
            TMemoryStream out;
            v.WriteHeader(out, static_cast<TPrecision>(p), endian);
            v.WriteValues(out, static_cast<TPrecision>(p), endian);
            EXPECT_EQ(out.Bytes(), Stream(name));

            const std::pair<TIntPrecision, const char*> widths[] = {
                {prInt32, "_int32"}, {prInt16, "_int16"}, {prInt8, "_int8"}};
            for (const auto& [width, suffix] : widths) {
                SCOPED_TRACE(suffix);
                TVecInt back;
                // Size fixes the element width before the load. Loading takes the length from the
                // header but keeps this width, so one stored format is read into three kinds of
                // storage.
                back.Size(1, width);
                TMemoryStream in(Stream(name));
                const TPrecision stored = back.ReadHeader(in, endian);
                EXPECT_EQ(stored, p);
                EXPECT_EQ(back.ReadValues(in, stored, endian), static_cast<int>(source.size()));
                EXPECT_EQ(back.IntPrecision(), width);
                // Expected values depend on both the stored format and the width in memory, as
                // either can be too narrow for a source value. For prByte read into 16-bit
                // elements the entry is vecint_prByte_int16.
                const std::vector<double>& expected =
                    GoldenValues(std::string("vecint_") + PrecisionNames[p] + suffix);
                EXPECT_EQ(IntValues(back), std::vector<int32_t>(expected.begin(), expected.end()));
            }
        }
    }
}

TEST(VecIntStream, UnsignedValuesBeyondTheSignedRangeSaturate) {
    const std::pair<TIntPrecision, const char*> widths[] = {{prInt32, "int32"}, {prInt16, "int16"}, {prInt8, "int8"}};
    for (const auto& [width, name] : widths) {
        SCOPED_TRACE(name);
        TVecInt v;
        // An empty vector of the wanted width: the length comes from the stream, the width does
        // not.
        v.Size(0, width);
        TMemoryStream in(Stream("vecint_cardinal_high"));
        EXPECT_EQ(v.LoadFromStream(in), 3);
        const std::vector<double>& expected = GoldenValues(std::string("vecint_cardinal_high_") + name);
        EXPECT_EQ(IntValues(v), std::vector<int32_t>(expected.begin(), expected.end()));
    }
}

template <class E>
void ExpectVecIntRefuses(const Bytes& B, const std::string& Msg) {
    TVecInt v;
    v.SetIt({4, 5});
    v.SetTag(1);
    v.SetCaption("before");
    TMemoryStream in(B);
    ExpectRaises<E>([&] { v.LoadFromStream(in); }, Msg);
    EXPECT_EQ(IntValues(v), (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(v.Tag(), 1);
    EXPECT_EQ(v.Caption(), "before");
}

TEST(VecIntStream, RefusesDamagedAndShortStreams) {
    const Bytes& good = Stream("vecint_int16_save");
    const std::string readError = "Error reading stream!";
    // Integer vectors are stricter than TVec. A stream one byte short of its values is refused
    // instead of loaded short, and a cut inside the caption count, at 46, raises the library's
    // error and not EReadError.
    for (size_t size : {size_t{0}, size_t{1}, size_t{43}, size_t{46}, good.size() - 1}) {
        SCOPED_TRACE(size);
        ExpectVecIntRefuses<EKorvaneException>(Truncated(good, size), readError);
    }
    // A caption shorter than its count is the platform's read error.
    ExpectVecIntRefuses<EReadError>(Truncated(good, 49), "Stream read error");
    // A Length the stream does not hold the values of; a negative one (NaN and the
    // infinities round to the lowest integer) is the Length setter's refusal.
    for (float length : {4.0f, 1e9f, 33554432.0f}) {
        // The stream holds three values, so 4 is the smallest whole length it cannot satisfy. The
        // large lengths have to be compared with the remaining bytes before storage is taken for
        // them.
        SCOPED_TRACE(length);
        ExpectVecIntRefuses<EKorvaneException>(Patched(good, 1, length), readError);
    }
    for (float length : {-1.0f, NAN, INFINITY, -INFINITY}) {
        SCOPED_TRACE(length);
        ExpectVecIntRefuses<EKorvaneInvalidArgument>(Patched(good, 1, length),
                                                     "TVec.Length can not be smaller than zero!");
    }
    ExpectVecIntRefuses<EKorvaneException>(Patched(good, 4, 11), "Wrong file format!");
    ExpectVecIntRefuses<EKorvaneException>(Patched(good, 4, NAN), "Wrong file format!");

    // Values read on their own: a stream that cannot deliver them changes nothing.
    TVecInt v;
    v.SetIt({4, 5});
    // Two 16-bit values need 4 bytes. Three hold the first one whole, so a loop that stored values
    // as they arrived would already have changed v[0].
    TMemoryStream three(Bytes{1, 0, 2});
    ExpectRaises<EKorvaneException>([&] { v.ReadValues(three, prSmallInt, boLittleEndian); }, readError);
    EXPECT_EQ(IntValues(v), (std::vector<int32_t>{4, 5}));
}

// The stream's Tag and Caption are in place when the Length setter fires OnSetSize; a
// window that cannot take the stream's Length keeps its own.
TEST(VecIntStream, TagAndCaptionComeBeforeTheLength) {
    TVecInt v;
    v.SetTag(1);
    v.SetCaption("before");
    int seenTag = -1;
    std::string seenCaption;
    // The handler runs inside LoadFromStream and records what the vector shows at that moment,
    // which the checks after the load could not tell.
    v.SetOnSetSize([&](TObject*) {
        seenTag = v.Tag();
        seenCaption = v.Caption();
    });
    TMemoryStream in(Stream("vecint_int16_save"));
    EXPECT_EQ(v.LoadFromStream(in), 3);
    EXPECT_EQ(seenTag, 3);
    EXPECT_EQ(seenCaption, "iv");

    TVecInt base;
    base.SetIt({1, 2, 3, 4, 5});
    TVecInt window;
    // The window covers two elements from index 1, while the stream holds three values.
    window.SetSubRange(base, 1, 2);
    window.SetTag(7);
    window.SetCaption("w");
    TMemoryStream again(Stream("vecint_int16_save"));
    ExpectRaises<EKorvaneException>([&] { window.LoadFromStream(again); }, "TVec.IsSubRange = True!");
    // Although Tag and Caption go in before the Length on a successful load, a refused one must
    // leave both at their old values.
    EXPECT_EQ(window.Tag(), 7);
    EXPECT_EQ(window.Caption(), "w");
    EXPECT_EQ(window.Length(), 2);
}

TEST(VecIntStream, RefusesToWriteWhatCannotBeReadBack) {
    int32_t storage[4] = {};
    TVecInt v;
    // As for TVec, the adopted array is far smaller than the stated length, so the refusal must
    // come before any value is read. 16777217 is the first length a single-precision header cannot
    // hold exactly.
    v.Adopt(storage, 16777217, prInt32);
    TMemoryStream out;
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.SaveToStream(out); },
                                          "Length 16777217 can not be stored in a stream header!");
    EXPECT_EQ(out.Size(), 0);
    v.Disown();
}

TEST(VecIntStream, LengthsAboveTwoToTheTwentyFourThatTheHeaderHoldsRoundTrip) {
    const int n = 33554432;  // 2^25, exact in a single-precision float
    TVecInt v;
    v.Size(n, prInt8);
    v.SetVal(3);
    // The last element differs from the others, so its return shows that the run was stored to its
    // end. 200 also needs an 8-bit element that is read back as unsigned.
    v.SetDefaultArray(n - 1, 200);
    TMemoryStream out;
    v.SaveToStream(out);
    // Here the rule is exactness and not a fixed limit: 2^25 is above 2^24 but exact in the
    // header, so all its one-byte values follow the 48 bytes of header and caption count. The sum
    // is formed in 64 bits.
    EXPECT_EQ(out.Size(), 44 + 4 + int64_t{n});
    TVecInt back;
    back.Size(0, prInt8);
    TMemoryStream in(out.Bytes());
    EXPECT_EQ(back.LoadFromStream(in), n);
    EXPECT_EQ(back.DefaultArray(0), 3);
    EXPECT_EQ(back.DefaultArray(n - 2), 3);
    EXPECT_EQ(back.DefaultArray(n - 1), 200);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Refused streams change nothing (regressions found by fuzzing)

namespace {

// Works through the common base class, so one helper saves vectors and matrices alike.
Bytes Saved(TKorvaneBase& Object) {
    TMemoryStream out;
    Object.SaveToStream(out);
    return out.Bytes();
}

// Raised by TVec windows, whether loaded directly or through a list. Integer windows raise the
// shorter text tested above.
const std::string WindowMessage =
    "TVec.IsSubRange = True! Destination would need to be resized, but is already subranged from another TVec "
    "object. Both Complex and Length of source and destination would need to match.";

}  // namespace

TEST(RefusedStreams, AWindowRefusesAnotherShapeBeforeChanging) {
    TVec complex3;
    complex3.Size(3, true);
    for (int i = 0; i < 3; i++) complex3.CValues()[i] = TCplx(TSample(i), TSample(-i));
    const Bytes stream = Saved(complex3);

    TVec base;
    base.SetIt({1, 2, 3, 4});
    TVec window;
    // The window covers base[1] and base[2], the values 2 and 3. The stream's vector differs from
    // it in both length and kind.
    window.SetSubRange(base, 1, 2);
    window.SetTag(9);
    TMemoryStream in(stream);
    ExpectRaises<EKorvaneException>([&] { window.LoadFromStream(in); }, WindowMessage);
    EXPECT_FALSE(window.Complex());
    EXPECT_EQ(window.Length(), 2);
    EXPECT_EQ(window.Tag(), 9);
    EXPECT_EQ(window[0], 2);
    EXPECT_EQ(window[1], 3);

    // A stream of the window's own shape still loads into it, through to the base.
    TVec real2;
    real2.SetIt({7, 8});
    TMemoryStream same(Saved(real2));
    window.LoadFromStream(same);
    EXPECT_EQ(base[1], 7);
    EXPECT_EQ(base[2], 8);
}

TEST(RefusedStreams, AListIsLeftAsItWasWhenALaterVectorIsRefused) {
    TVecList source;
    source[source.Add()]->SetIt({1, 2});
    source[source.Add()]->SetIt({3, 4, 5});
    source[source.Add()]->SetIt({6});
    TMemoryStream saved;
    source.SaveToStream(saved);
    // The third vector's identifier is damaged.
    Bytes damaged = saved.Bytes();
    // The third vector starts after the 4-byte count and the streams of the first two. Saving
    // those vectors alone gives their sizes, and word 8 of the third is its identifier.
    const size_t third = 4 + Saved(*source[0]).size() + Saved(*source[1]).size();
    const float wrong = 64018;
    std::memcpy(damaged.data() + third + 4 * 8, &wrong, 4);

    TVecList list;
    list[list.Add()]->SetIt({10, 20, 30});
    list[list.Add()]->SetIt({40});
    TMemoryStream in(damaged);
    // The first two vectors in the stream are whole and would load. The list can keep its own
    // contents only if nothing is assigned before all the vectors have been read and accepted.
    ExpectRaises<EKorvaneInvalidArgument>([&] { list.LoadFromStream(in); }, "Wrong file format!");
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0]->Length(), 3);
    EXPECT_EQ((*list[0])[2], 30);
    EXPECT_EQ(list[1]->Length(), 1);
    EXPECT_EQ((*list[1])[0], 40);

    // Windows on the rows of a matrix refuse a vector of another length before any
    // row changes.
    TRix m;
    m.SetIt(2, 2, false, {11, 12, 13, 14});
    TVecList rows;
    rows.SetSubRange(m);
    TMemoryStream other(saved.Bytes());
    ExpectRaises<EKorvaneException>([&] { rows.LoadFromStream(other); }, WindowMessage);
    EXPECT_EQ(rows.Count(), 2);
    // The first stored vector has length 2 and fits row 0; the second has three values and does
    // not fit row 1. The old values in row 0 show that the fitting vector was not written through
    // its window either.
    EXPECT_EQ(m(0, 0), 11);
    EXPECT_EQ(m(0, 1), 12);

    // The undamaged stream loads.
    TMemoryStream good(saved.Bytes());
    list.LoadFromStream(good);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ((*list[1])[2], 5);
}

// Counts above 16777216 are read as the header gives them; only where the stream does
// not hold the values that such a count asks for is the header refused.
TEST(LongStreams, CountsBeyondTheExactRangeLoadWhereTheStreamHoldsTheValues) {
    const Bytes& matrix = Stream("rix_complex_single_le.");
    const std::string readError = "TRix: Error reading stream!";
    // Shapes without values: the stream holds all of none.
    const std::pair<float, float> shapes[] = {{0, 2147483520.0f}, {2147483520.0f, 0}, {16777218, 0}, {0, 16777218}};
    for (const auto& [rows, cols] : shapes) {
        SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(cols));
        TRix m;
        // Word 0 is set to 0 so that the matrix loads as real. 2147483520 is the largest float
        // below 2^31, so the greatest count an int can take from the header is covered.
        TMemoryStream in(Patched(Patched(Patched(matrix, 1, rows), 2, cols), 0, 0));
        EXPECT_EQ(m.LoadFromStream(in), 0);
        EXPECT_EQ(m.Rows(), static_cast<int>(rows));
        EXPECT_EQ(m.Cols(), static_cast<int>(cols));
        EXPECT_EQ(m.Length(), 0);
    }

    // A vector of 16777218 one-byte values, the last two after the longest a writer
    // stores; and the same header one value short.
    constexpr int longer = 16777218;
    TVec bytes;
    // 16777216 is the longest vector the writer accepts. The longer stream is made from it by
    // raising the length in the header by two and appending the two missing bytes by hand.
    bytes.Size(16777216);
    bytes.SetZero();
    bytes.Values()[0] = 3;
    bytes.SetPrecision(prByte);
    Bytes vecStream = Patched(Saved(bytes), 1, float(longer));
    bytes.Size(0);
    vecStream.push_back(7);
    // One value is still missing. A short run is loaded as far as it goes up to 16777216 values;
    // above that the stream must hold all of them, so this header is refused.
    ExpectVectorRefuses<EKorvaneException>(vecStream, "Error reading stream!");
    vecStream.push_back(9);
    {
        TVec v;
        TMemoryStream in(vecStream);
        EXPECT_EQ(v.LoadFromStream(in), longer);
        ASSERT_EQ(v.Length(), longer);
        EXPECT_EQ(v[0], 3);
        // The last value the writer stored, followed by the two appended ones, which shows that no
        // value is skipped or shifted at the old limit.
        EXPECT_EQ(v[longer - 3], 0);
        EXPECT_EQ(v[longer - 2], 7);
        EXPECT_EQ(v[longer - 1], 9);
    }
    vecStream.clear();

    // A 1 x 16777218 matrix the same way, then 16777218 x 1.
    TRix row;
    row.Size(1, 16777216);
    row.SetZero();
    row.Values()[0] = 4;
    row.SetPrecision(prByte);
    Bytes rixStream = Saved(row);
    row.Size(0, 0);
    rixStream.push_back(7);
    for (const auto& [rows, cols] : {std::pair{1, longer}, std::pair{longer, 1}}) {
        SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(cols));
        // The same value bytes serve both shapes, since a single row and a single column store
        // their elements in the same order. Only the two counts in the header change.
        const Bytes stream = Patched(Patched(rixStream, 1, float(rows)), 2, float(cols));
        ExpectMatrixRefuses<EKorvaneException>(stream, readError);
        Bytes whole = stream;
        // Supplies the last value; the stream tried just before was one byte short and therefore
        // refused.
        whole.push_back(9);
        TRix m;
        TMemoryStream in(whole);
        EXPECT_EQ(m.LoadFromStream(in), longer);
        ASSERT_EQ(m.Rows(), rows);
        ASSERT_EQ(m.Cols(), cols);
        EXPECT_EQ(m.Values1D()[0], 4);
        EXPECT_EQ(m.Values1D()[longer - 3], 0);
        EXPECT_EQ(m.Values1D()[longer - 2], 7);
        EXPECT_EQ(m.Values1D()[longer - 1], 9);
    }
}

}  // namespace test_streams
}  // namespace
