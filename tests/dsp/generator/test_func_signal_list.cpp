// Generator lines: the 76-byte stream against struct-packed golden bytes, the refused
// streams, the sound templates and the display texts.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "dsp/generator/func_signal_list.h"
#include "platform/streams.h"

namespace {
namespace test_func_signal_list {

// python: struct.pack('<5B7d2B3iB', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0)
//       + struct.pack('<5B7d2B3iB', 1, 0, 7, 0, 1, 1, 2, 3, 4, 5, 6, 7, 1, 0, 0, 0, 123, 0)
const char* const GoldenOneLine =
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000100000000"
    "0100070001000000000000f03f000000000000004000000000000008400000000000001040000000000000144000000000000018400000000000001c40010000000000000000007b00000000";

// Two digits per byte, high half first, so 0xf0 becomes "f0". The loop variable is unsigned
// because a signed char from 0x80 up would shift to a negative index into digits.
std::string Hex(const std::string& Bytes) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (unsigned char c : Bytes) {
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s;
}

// The string is built from pointer and length, not from a C string, since the stream is mostly
// zero bytes and would otherwise end at the first one. It is a copy, so it outlives the local
// stream.
std::string Saved(TFuncSignalList& L) {
    TMemoryStream m;
    L.SaveToStream(m);
    return std::string(reinterpret_cast<const char*>(m.Memory()), static_cast<size_t>(m.Size()));
}

// Loads Bytes into List; the stream, for its position.
void LoadBytes(TFuncSignalList& List, const std::string& Bytes, TMemoryStream& M) {
    // Writing leaves the position at the end, hence the rewind before the load. M belongs to the
    // caller so that it can still ask how far the load read; an exception from the load passes
    // straight through.
    M.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
    M.SetPosition(0);
    List.LoadFromStream(M);
}

// P1 to P7 all differ, so two swapped parameters show up in the bytes. OpType and Oper keep the
// record's defaults, which the golden bytes expect to be 0.
TFuncSignalRecord SampleLine() {
    TFuncSignalRecord r;
    r.Checked = true;
    r.Func = funChirp;
    r.Cplx = true;
    r.P1 = 1, r.P2 = 2, r.P3 = 3, r.P4 = 4, r.P5 = 5, r.P6 = 6, r.P7 = 7;
    r.Continuous = true;
    r.Counter = 123;
    return r;
}

TEST(FuncSignalList, StreamMatchesStructPack) {
    TFuncSignalList empty;
    // An empty list still writes one 76-byte record: a header with the layout of a line, whose
    // Counter field holds the number of lines, here 0.
    const std::string e = Saved(empty);
    ASSERT_EQ(e.size(), 76u);
    EXPECT_EQ(e, std::string(76, '\0'));

    TFuncSignalList one;
    one.Add(SampleLine());
    const std::string bytes = Saved(one);
    // Header plus one line: 2 * 76 = 152. In the header only the count at byte 71 is set.
    ASSERT_EQ(bytes.size(), 152u);
    EXPECT_EQ(Hex(bytes), GoldenOneLine);

    TFuncSignalList back;
    TMemoryStream m;
    LoadBytes(back, bytes, m);
    ASSERT_EQ(back.Count(), 1);
    const TFuncSignalRecord& r = back.Items(0);
    EXPECT_TRUE(r.Checked && r.Cplx && r.Continuous && !r.ResetContinuous && !r.Done);
    EXPECT_EQ(r.Func, funChirp);
    EXPECT_EQ(r.OpType, optFunction);
    EXPECT_EQ(r.Counter, 123);
    // The loop compares P1 with 1 up to P7 with 7, the values SampleLine gave them.
    const double p[] = {r.P1, r.P2, r.P3, r.P4, r.P5, r.P6, r.P7};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(p[i], i + 1);
    // Pointers have no meaning outside the process that saved them, so a loaded line must come
    // back with both null.
    EXPECT_EQ(r.Data, nullptr);
    EXPECT_EQ(r.Pointer, nullptr);
}

// Each case damages one spot of a good two-line stream and loads it into a list that already holds
// a line. The load has to throw and also leave that line alone, so a loader may not clear or fill
// the list before the whole stream has passed its checks.
TEST(FuncSignalList, DamagedStreamsChangeNothing) {
    TFuncSignalList two;
    two.Add(SampleLine());
    two.Add(SampleLine());
    const std::string good = Saved(two);
    // Offsets follow the 76-byte record: OpType at 1, Func at 2, Oper at 3, Counter at 71 to 74.
    // Adding 76 skips the header and reaches the first line.
    struct Case {
        const char* name;
        size_t at;       // byte to change (npos: cut instead)
        uint8_t value;
        size_t cutTo;
    };
    // The count is little-endian, so 9 at byte 71 claims nine lines where two follow, and 0x80 at
    // byte 74 sets the sign bit. 18 and 15 are one past funNone (17) and opNon (14). Cutting 228
    // bytes to 150 leaves the header and 74 bytes of the first line.
    const Case cases[] = {
        {"count beyond the bytes", 71, 9, 0},
        {"negative count", 74, 0x80, 0},
        {"OpType 2", 76 + 1, 2, 0},
        {"Func beyond funNone", 76 + 2, 18, 0},
        {"Oper beyond opNon", 76 + 3, 15, 0},
        {"truncated", std::string::npos, 0, 150},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        if (c.at == std::string::npos)
            bytes.resize(c.cutTo);
        else
            bytes[c.at] = static_cast<char>(c.value);
        TFuncSignalList target;
        TFuncSignalRecord keep;
        // 42 occurs nowhere in the damaged stream's parameters, so finding it afterwards proves
        // the old line is still there.
        keep.P1 = 42;
        target.Add(keep);
        TMemoryStream m;
        m.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        m.SetPosition(0);
        EXPECT_THROW(target.LoadFromStream(m), EReadError) << c.name;
        // An assertion rather than an expectation, because Items(0) on an emptied list would throw
        // and hide which case failed.
        ASSERT_EQ(target.Count(), 1) << c.name;
        EXPECT_EQ(target.Items(0).P1, 42) << c.name;
    }
}

// Values at their limits travel bit for bit: the last ordinals of both vocabularies, the
// extreme counters, signed zero, infinities, the smallest subnormal, the largest double
// and a NaN with a payload.
// python: nan = struct.unpack('<d', bytes.fromhex('010000000000f87f'))[0]
//   struct.pack('<5B7d2B3iB', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0)
// + struct.pack('<5B7d2B3iB', 1, 1, 17, 14, 0, -0.0, inf, -inf, 5e-324, 1.7976931348623157e308, nan, 0.1,
//               1, 1, 0, 0, -2147483648, 1)
// + struct.pack('<5B7d2B3iB', 0, 0, 16, 13, 1, 1, 2, 3, 4, 5, 6, 7, 0, 1, 0, 0, 2147483647, 0)
const char* const GoldenLimits =
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000200000000"
    "0101110e000000000000000080000000000000f07f000000000000f0ff0100000000000000ffffffffffffef7f010000000000f87f9a9999999999b93f010100000000000000000000008001"
    "0000100d01000000000000f03f000000000000004000000000000008400000000000001040000000000000144000000000000018400000000000001c4000010000000000000000ffffff7f00";

TEST(FuncSignalList, LimitsTravelBitForBit) {
    TFuncSignalRecord a;
    a.Checked = true;
    a.OpType = optOperator;
    a.Func = funNone;
    a.Oper = opNon;
    // The NaN is built from its bits and copied with memcpy, so that no arithmetic can change the
    // payload on its way into P6.
    uint64_t payload = 0x7ff8000000000001ull;
    double nan;
    std::memcpy(&nan, &payload, 8);
    a.P1 = -0.0, a.P2 = INFINITY, a.P3 = -INFINITY, a.P4 = 5e-324, a.P5 = 1.7976931348623157e308, a.P6 = nan, a.P7 = 0.1;
    a.Continuous = a.ResetContinuous = a.Done = true;
    a.Counter = INT32_MIN;
    TFuncSignalRecord b;
    // The ordinals just below the two "none" values, 16 and 13. Together with line a they cover
    // the upper end of both ranges. Continuous stays false while ResetContinuous is true, so
    // swapping the two flags would change the bytes.
    b.Func = funInput7;
    b.Oper = opLimit;
    b.Cplx = true;
    b.P1 = 1, b.P2 = 2, b.P3 = 3, b.P4 = 4, b.P5 = 5, b.P6 = 6, b.P7 = 7;
    b.ResetContinuous = true;
    b.Counter = INT32_MAX;
    TFuncSignalList list;
    list.Add(a);
    list.Add(b);
    const std::string bytes = Saved(list);
    EXPECT_EQ(Hex(bytes), GoldenLimits);

    TFuncSignalList back;
    TMemoryStream m;
    LoadBytes(back, bytes, m);
    // Saving again compares all fields at once by their bits; comparing the numbers would fail on
    // the NaN, which is unequal to itself.
    EXPECT_EQ(Saved(back), bytes);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Items(0).Func, funNone);
    EXPECT_EQ(back.Items(0).Oper, opNon);
    EXPECT_EQ(back.Items(0).Counter, INT32_MIN);
    // -0.0 == 0.0 holds, so only the sign bit can tell whether the zero kept its sign.
    EXPECT_TRUE(std::signbit(back.Items(0).P1));
    uint64_t bits;
    std::memcpy(&bits, &back.Items(0).P6, 8);
    EXPECT_EQ(bits, payload);
    EXPECT_EQ(back.Items(1).Counter, INT32_MAX);
}

// Counts that the bytes cannot hold are refused before any line is made: INT32_MAX lines
// would otherwise ask for gigabytes.
TEST(FuncSignalList, CountsBeyondTheBytesAreRefusedFirst) {
    TFuncSignalList two;
    two.Add(SampleLine());
    two.Add(SampleLine());
    const std::string good = Saved(two);
    // 3 is the smallest count that two lines cannot satisfy. INT32_MAX also tests the size
    // calculation: 76 * 2147483647 reduced to 32 bits is -76, which would pass as fitting into the
    // stream.
    for (int32_t count : {3, 1000, INT32_MAX, -1, INT32_MIN}) {
        std::string bytes = good;
        std::memcpy(&bytes[71], &count, 4);
        TFuncSignalList target;
        TMemoryStream m;
        EXPECT_THROW(LoadBytes(target, bytes, m), EReadError) << count;
        EXPECT_EQ(target.Count(), 0) << count;
    }
    // Fewer lines than the bytes hold: the rest of the stream is not read.
    for (int32_t count : {0, 1, 2}) {
        std::string bytes = good;
        std::memcpy(&bytes[71], &count, 4);
        TFuncSignalList target;
        TMemoryStream m;
        LoadBytes(target, bytes, m);
        EXPECT_EQ(target.Count(), count);
        // The header counts as one record: for a count of 1 the position is 152, although the
        // stream has 228 bytes.
        EXPECT_EQ(m.Position(), 76 * (count + 1));
    }
}

TEST(FuncSignalList, ItemsAndSounds) {
    TFuncSignalList l;
    EXPECT_EQ(l.Add(SampleLine()), 0);
    // Index 0 exists here, so the exception is about replacing a line at all, not about the range.
    // The next check is the one for the range, with the index one past the end.
    EXPECT_THROW(l.SetItems(0, SampleLine()), Exception);
    EXPECT_THROW(l.Items(1), EListError);
    TSignalSounds sounds(nullptr);
    sounds.AddTemplate("Beep");
    // AddTemplate also selects the new template, so this line goes into "Beep", and the count of 0
    // after adding "Empty" shows that the selection moved on.
    sounds.Template().Add(SampleLine());
    sounds.AddTemplate("Empty");
    EXPECT_EQ(sounds.Template().Count(), 0);
    sounds.SetTemplateIndex(0);
    ASSERT_EQ(sounds.Template().Count(), 1);
    // Items on the sounds reads from the selected template, and SetItems is refused here just as
    // it is on a plain list.
    EXPECT_EQ(sounds.Items(0).Counter, 123);
    EXPECT_THROW(sounds.SetItems(0, SampleLine()), Exception);
}

// The closing ordinals funNone and opNon have no name of their own and give "Unrecognized". opAdd
// is shown by its symbol, opLog and opLimit by words.
TEST(FuncSignalList, DisplayTexts) {
    EXPECT_EQ(FuncSignalTypeName(funInput3), "Input 3");
    EXPECT_EQ(FuncSignalTypeName(funUnitImpulse), "Unit impulse");
    EXPECT_EQ(FuncSignalTypeName(funSine), "Sine");
    EXPECT_EQ(FuncSignalTypeName(funInput7), "Input 7");
    EXPECT_EQ(FuncSignalTypeName(funNone), "Unrecognized");
    EXPECT_EQ(OperSignalTypeName(opNon), "Unrecognized");
    EXPECT_EQ(OperSignalTypeName(opAdd), "+");
    EXPECT_EQ(OperSignalTypeName(opLog), "Log");
    EXPECT_EQ(OperSignalTypeName(opLimit), "Limit");
}

}  // namespace test_func_signal_list
}  // namespace
