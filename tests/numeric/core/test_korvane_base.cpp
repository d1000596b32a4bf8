// The container base: argument and range checks, copies into plain arrays, the capacity
// protocol, block iteration, sub-range switches, assignment and the streaming entry points.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <numeric>

#include "tests/support/korvane_test_support.h"
#include "tests/support/temp_dir.h"
#include "numeric/intvec/vecint.h"
#include "numeric/matrix/rix.h"
#include "numeric/core/utils.h"
#include "numeric/vector/vec.h"
#include "platform/streams.h"

namespace {
namespace test_korvane_base {

namespace {

// Fills v with 0, 1, 2, ... in storage order and returns v itself. A complex vector of n elements
// holds 2 * n stored values, so element k becomes (2k, 2k + 1); a real one holds its own index,
// which lets a test read a window's start from its first element.
TVec& Ramp(TVec& v, int n, bool complex = false) {
    v.Size(n, complex);
    for (int i = 0; i < (complex ? 2 * n : n); ++i) v.Values()[i] = static_cast<TSample>(i);
    return v;
}

}  // namespace

TEST(KorvaneChecks, OneObjectCheckResolvesLenAndRaisesOnlyWithChecks) {
    TVec v;
    v.Size(10);
    int len = -1;
    // A Len of -1 asks for everything from Index to the end: 10 - 3 = 7 is written back through
    // the reference.
    v.ValidateParams(3, len);
    EXPECT_EQ(len, 7);

    len = -1;
    // Index 11 lies beyond the 10 elements. The message still shows Len as -1, and the caller's
    // variable keeps that value after the raise.
    ExpectRaises<EKorvaneRangeError>([&] { v.ValidateParams(11, len); },
                                     "Self params out of range: Index: 11, Len: -1,Length: 10");
    EXPECT_EQ(len, -1);

    v.SetConditionCheck(false);
    len = -1;
    // With the checks off the same call returns quietly. Length minus index is 10 - 11 = -1 here,
    // so the resolved Len equals the value passed in; a caller that turns checks off can be left
    // with a negative count.
    v.ValidateParams(11, len);
    EXPECT_EQ(len, -1);

    TVec w;
    w.Size(12);
    len = 10;
    // An explicit Len is tested together with the index: each fits alone, but 5 + 10 = 15 passes
    // the 12 elements.
    ExpectRaises<EKorvaneRangeError>([&] { w.ValidateParams(5, len); },
                                     "Self params out of range: Index: 5, Len: 10,Length: 12");
}

TEST(KorvaneChecks, TwoAndThreeObjectChecksInOrder) {
    // The three lengths differ so that each range case can name the operand it is about: Self has
    // 8 elements, x1 6 and x2 4.
    TVec self, x1, x2;
    self.Size(8);
    x1.Size(6);
    x2.Size(4);
    struct Case {
        const char* name;
        // Sets len itself before the call, because ValidateParams takes it by reference and all
        // rows share the one variable.
        std::function<void()> call;
        bool range;  // EKorvaneRangeError, else EKorvaneInvalidArgument
        const char* msg;
    };
    int len = 0;
    // The numbers fix the order of the tests as well as the limits. In "X1 range" both sources are
    // too short (2 + 5 > 6 for x1, 0 + 5 > 4 for x2), yet x1 is the one reported. "Self range of
    // three" uses len 3, which fits both sources, so that only 6 + 3 > 8 on Self can fail.
    const Case cases[] = {
        {"X = Self", [&] { len = 2; self.ValidateParams(self, 0, 0, len); }, false,
         "Invalid params: X is equal to Self"},
        // X = Self wins over a bad range
        {"X = Self first", [&] { len = 99; self.ValidateParams(self, -1, 0, len); }, false,
         "Invalid params: X is equal to Self"},
        {"X range", [&] { len = 5; self.ValidateParams(x1, 2, 0, len); }, true,
         "X params out of range: xIndex: 2, Len: 5,X.Length: 6"},
        {"Self range", [&] { len = 5; self.ValidateParams(x1, 0, 4, len); }, true,
         "Self params out of range: Index: 4, Len: 5,Length: 8"},
        {"X1 or X2 = Self", [&] { len = 1; self.ValidateParams(x1, self, 0, 0, 0, len); }, false,
         "Invalid params: X1 or X2 is equal to Self"},
        {"X1 range", [&] { len = 5; self.ValidateParams(x1, x2, 2, 0, 0, len); }, true,
         "X1 params out of range: Index: 2, Len: 5,Length: 6"},
        {"X2 range", [&] { len = 4; self.ValidateParams(x1, x2, 0, 1, 0, len); }, true,
         "X2 params out of range: Index: 1, Len: 4,Length: 4"},
        {"Self range of three", [&] { len = 3; self.ValidateParams(x1, x2, 0, 0, 6, len); }, true,
         "Self params out of range: Index: 6, Len: 3,Length: 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The exception type is a template argument, so the flag of the row has to pick between
        // two instantiations.
        if (c.range)
            ExpectRaises<EKorvaneRangeError>(c.call, c.msg);
        else
            ExpectRaises<EKorvaneInvalidArgument>(c.call, c.msg);
    }

    // With the checks off only Len is resolved.
    self.SetConditionCheck(false);
    len = -1;
    // Neither the self-reference nor index 100 raises now. Len comes from Self's own index, the
    // last one given: 8 - 3 = 5, and 8 - 2 = 6 in the three-object form below.
    self.ValidateParams(self, 100, 3, len);
    EXPECT_EQ(len, 5);
    len = -1;
    self.ValidateParams(self, self, -7, 100, 2, len);
    EXPECT_EQ(len, 6);
}

TEST(KorvaneChecks, ArrayChecks) {
    TVec c;
    c.Size(4, true);
    int len = 4;
    c.ValidateRealArrayIndexes(0, 8, 0, len);
    EXPECT_EQ(len, 8);  // complex range counted in stored values
    len = 4;
    // The doubling comes before the range test: Len 4 turns into 8 stored values, and 1 + 8 passes
    // the 8 available, while an undoubled 1 + 4 would have fitted.
    ExpectRaises<EKorvaneRangeError>([&] { c.ValidateRealArrayIndexes(1, 8, 0, len); },
                                     "ValidateRealArrayIndexes: SrcIndex + Len > SrcLen (1 + 8 > 8)");

    // The array tests run whatever ConditionCheck says.
    TVec r;
    r.Size(5);
    r.SetConditionCheck(false);
    len = 2;
    ExpectRaises<EKorvaneRangeError>([&] { r.ValidateRealArrayIndexes(-1, 10, 0, len); },
                                     "ValidateRealArrayIndexes: SrcIndex < 0 (-1)");
    len = 2;
    // The range 0 + 2 is fine for an array of 10; it is the real vector that the complex form
    // refuses.
    ExpectRaises<EKorvaneInvalidArgument>([&] { r.ValidateCplxArrayIndexes(0, 10, 0, len); },
                                          "ValidateCplxArrayIndexes: Self must be Complex");
    len = -1;
    c.ValidateCplxArrayIndexes(0, 4, 0, len);
    EXPECT_EQ(len, 4);  // no doubling
    len = 3;
    // Here index and Len both count complex elements, so the message shows the plain 3.
    ExpectRaises<EKorvaneRangeError>([&] { c.ValidateCplxArrayIndexes(2, 4, 0, len); },
                                     "ValidateCplxArrayIndexes: SrcIndex + Len > SrcLen (2 + 3 > 4)");
    len = 1;
    ExpectRaises<EKorvaneRangeError>([&] { c.ValidateCplxArrayIndexes(-2, 4, 0, len); },
                                     "ValidateCplxArrayIndexes: SrcIndex < 0 (-2)");
}

TEST(KorvaneArrays, CopyToArrayWholeAndRange) {
    TVec c;
    Ramp(c, 3, true);  // (0+1i, 2+3i, 4+5i)
    TDoubleArray d;
    // The whole-object form sizes the destination itself: d starts empty and ends with the six
    // stored values, real and imaginary parts in turn.
    c.CopyToArray(d);
    EXPECT_EQ(d, (TDoubleArray{0, 1, 2, 3, 4, 5}));
    TSingleArray s;
    c.CopyToArray(s);
    EXPECT_EQ(s, (TSingleArray{0, 1, 2, 3, 4, 5}));

    // Range form: Dst is not resized; element 1 lands as a pair at DstIndex 1.
    TDoubleArray dst(4, -1);
    c.CopyToArray(dst, 1, 1, 1);
    EXPECT_EQ(dst, (TDoubleArray{-1, 2, 3, -1}));

    // Turning the checks off does not silence the destination tests. One complex element needs two
    // places, so 3 + 2 > 4 fails although 3 + 1 would fit, and likewise 2 + 2 > 3 for the single
    // array. The two overloads word their messages differently, and the expected texts follow
    // that.
    c.SetConditionCheck(false);
    ExpectRaises<EKorvaneRangeError>([&] { c.CopyToArray(dst, -1, 0, 1); }, "DstIdx < 0");
    ExpectRaises<EKorvaneRangeError>([&] { c.CopyToArray(dst, 3, 0, 1); }, "DstIndex+Len > Length(Dst)");
    TSingleArray sdst(3);
    ExpectRaises<EKorvaneRangeError>([&] { c.CopyToArray(sdst, 2, 0, 1); }, "DstIdx+Len > Length(Dst)");
    EXPECT_EQ(sdst.size(), 3u);

    TIntegerArray ints;
    // Only the size is of interest: three complex elements need six plain values.
    c.SizeToArray(ints);
    EXPECT_EQ(ints.size(), 6u);
}

TEST(KorvaneCapacity, ActualSizeRoundsReleasesAndRefuses) {
    TVec v;
    // Capacities are rounded up to an even count, so 5 gives 6.
    v.SetActualSize(5);
    EXPECT_EQ(v.ActualSize(), 6);
    EXPECT_NE(v.Values(), nullptr);
    // The sign is judged after rounding: -2 is already even and is refused, while -1, used further
    // down, becomes 0 and passes. A refusal leaves the capacity as it was.
    ExpectRaises<EKorvaneException>([&] { v.SetActualSize(-2); }, "SetActualSize: Value < 0");
    EXPECT_EQ(v.ActualSize(), 6);
    // The largest count rounds up to 2^31 values, which no capacity holds: refused as
    // out of memory before the storage is touched.
    ExpectRaises<EOutOfMemory>([&] { v.SetActualSize(INT32_MAX); }, "Korvane: Out of memory!");
    EXPECT_EQ(v.ActualSize(), 6);
    EXPECT_NE(v.Values(), nullptr);
    v.SetActualSize(-1);  // rounds to 0: storage released
    EXPECT_EQ(v.ActualSize(), 0);
    EXPECT_EQ(v.Values(), nullptr);
    EXPECT_EQ(v.AllocatedBytes(), 0u);

    // Length follows a capacity that no longer holds it.
    v.Size(10);
    v.SetActualSize(4);
    EXPECT_EQ(v.Length(), 4);
    // Capacity counts stored values and Length counts elements, so four values hold only two of
    // the three complex elements.
    v.Size(3, true);
    v.SetActualSize(4);
    EXPECT_EQ(v.Length(), 2);
}

TEST(KorvaneBlocks, IteratesInBlocksOverSelfAndOverSource) {
    TVec v;
    Ramp(v, 2500);
    std::vector<std::pair<TSample, int>> seen;
    // During the iteration v itself is the window, so v[0] is the block's first element and Length
    // the block's size, 1000 when no size is given. The last block is cut to what is left, 500 of
    // 2500. The BlockNext that passes the end restores the full range.
    for (v.BlockInit(); !v.BlockEnd(); v.BlockNext()) seen.push_back({v[0], v.Length()});
    EXPECT_EQ(seen, (std::vector<std::pair<TSample, int>>{{0, 1000}, {1000, 1000}, {2000, 500}}));
    EXPECT_FALSE(v.IsSubRange());
    EXPECT_EQ(v.Length(), 2500);

    TVec empty;
    empty.BlockInit();
    EXPECT_TRUE(empty.BlockEnd());

    // Windows on another vector, with a block size.
    TVec w;
    seen.clear();
    // w has no values of its own and is laid over v block by block; after the last block it is
    // back to its own length, 0.
    for (w.BlockInit(v, 1200); !w.BlockEnd(); w.BlockNext()) seen.push_back({w[0], w.Length()});
    EXPECT_EQ(seen, (std::vector<std::pair<TSample, int>>{{0, 1200}, {1200, 1200}, {2400, 100}}));
    EXPECT_FALSE(w.IsSubRange());
    EXPECT_EQ(w.Length(), 0);

    // A loop left early keeps running: the next BlockInit only changes the block size.
    v.BlockInit(1000);
    v.BlockNext();
    EXPECT_EQ(v[0], 1000);
    // A restart would have gone back to 0, and the BlockNext after it would read 1000. Reading
    // 2000 shows that the position was kept.
    v.BlockInit();
    v.BlockNext();
    EXPECT_EQ(v[0], 2000);
    v.BlockNext();
    EXPECT_TRUE(v.BlockEnd());
    EXPECT_EQ(v.Length(), 2500);

    // A stray BlockNext outside an iteration does not keep the next one from starting.
    v.BlockNext();
    // 2500 elements in blocks of 2000 make two blocks, so two BlockNext calls are needed to reach
    // the end.
    v.BlockInit(2000);
    EXPECT_FALSE(v.BlockEnd());
    EXPECT_EQ(v.Length(), 2000);
    v.BlockNext();
    v.BlockNext();
    EXPECT_TRUE(v.BlockEnd());

    v.SetSubRange(0, 5);
    // An iteration works by windowing the object, so one that is already a window is refused in
    // both forms, over itself and over another vector.
    ExpectRaises<EKorvaneException>([&] { v.BlockInit(); }, "IsSubRange = True!");
    ExpectRaises<EKorvaneException>([&] { v.BlockInit(w); }, "IsSubRange = True!");
}

TEST(KorvaneSubRangeSwitches, DisableSubrangeBlocksOnlyOwnStorage) {
    TVec v, other;
    v.Size(10);
    other.Size(10);
    v.DisableSubrange();
    ExpectRaises<EKorvaneException>([&] { v.SetSubRange(0, 1); }, "TVec.SetSubRange: Subrange is blocked!");
    // The block concerns windows on the vector's own values; a window on another vector is still
    // allowed.
    v.SetSubRange(other, 0, 1);
    EXPECT_TRUE(v.IsSubRange());
    v.SetFullRange();  // ending the window allows sub-ranges again
    v.SetSubRange(0, 1);
    EXPECT_EQ(v.Length(), 1);
    v.SetFullRange();

    // On a vector that is not a window SetFullRange changes nothing.
    v.DisableSubrange();
    v.SetFullRange();
    ExpectRaises<EKorvaneException>([&] { v.SetSubRange(0, 1); }, "TVec.SetSubRange: Subrange is blocked!");
    v.DisableSelect();  // allows, as EnableSubrange does
    v.Select(2, 3);
    EXPECT_EQ(v.Length(), 3);
    v.SelectAll();
    v.EnableSelect();  // blocks
    // SetSubIndex is stopped by the same block and reports it under SetSubRange's name.
    ExpectRaises<EKorvaneException>([&] { v.SetSubIndex(0, 1); }, "TVec.SetSubRange: Subrange is blocked!");
}

// Destroying a window returns it to full range, and that return is a size change the
// handler hears of (with the object's full length); an object that is no window fires
// nothing when it goes.
void SizeTo8(TVec& V) { V.Size(8); }
void SizeTo8(TVecInt& V) { V.Size(8, prInt32); }
// Two rows of four, so that the matrix also reports a Length of 8.
void SizeTo8(TRix& M) { M.Size(2, 4); }

template <class T>
void CheckDestroyedWindowFiresSizeEvent(const std::function<void(T&)>& Window) {
    // Declared outside the scopes below because the handler writes to it while obj is being
    // destroyed.
    std::vector<int> seen;
    {
        T obj;
        SizeTo8(obj);
        obj.SetOnSetSize([&](TObject* Sender) { seen.push_back(static_cast<T*>(Sender)->Length()); });
        Window(obj);
        // Drops whatever was recorded while the window was set up, so that only events from the
        // destruction count.
        seen.clear();
    }
    // Exactly one event, with the full length 8 and not the length of the window.
    EXPECT_EQ(seen, std::vector<int>{8});
    {
        T obj;
        SizeTo8(obj);
        // Attached after the sizing, so only the destruction could add a -1; the 8 left from the
        // first half must stay the sole entry.
        obj.SetOnSetSize([&](TObject*) { seen.push_back(-1); });
    }
    EXPECT_EQ(seen, std::vector<int>{8});
}

TEST(KorvaneSubRangeSwitches, DestroyingAWindowReturnsToFullRangeWithTheEvent) {
    TVec other;
    other.Size(8);
    CheckDestroyedWindowFiresSizeEvent<TVec>([](TVec& v) { v.SetSubRange(2, 3); });
    CheckDestroyedWindowFiresSizeEvent<TVec>([&](TVec& v) { v.SetSubRange(other, 1, 4); });
    CheckDestroyedWindowFiresSizeEvent<TVecInt>([](TVecInt& v) { v.SetSubRange(2, 3); });
    CheckDestroyedWindowFiresSizeEvent<TRix>([](TRix& m) { m.SetSubRange(2, 3); });
}

TEST(KorvaneChecks, CondDisableDoesNotNest) {
    TVec v;
    ASSERT_TRUE(v.ConditionCheck());
    v.CondDisable();
    EXPECT_FALSE(v.ConditionCheck());
    v.CondDisable();
    // One CondEnable after two CondDisable calls leaves the check off, so code must not take
    // CondEnable to mean that checks are on afterwards.
    v.CondEnable();
    EXPECT_FALSE(v.ConditionCheck());
}

namespace {
class TNotAContainer : public TPersistent {};

// A vector whose stream form is its length, to see the entry points call through.
class TLengthStreamVec : public TVec {
public:
    void SaveToStream(TStream& Dst) override { WriteInteger(Dst, Length()); }
    int LoadFromStream(TStream& Src) override {
        // The one integer read is four bytes long, which is the count returned.
        Size(ReadInteger(Src));
        return 4;
    }
};

class TRecordingFiler : public TFiler {
public:
    std::string Name;
    // Kept so that a test can run them later; they work on the container that defined them, which
    // must still be alive then.
    TStreamProc Read, Write;
    bool HasData = false;
    void DefineBinaryProperty(const std::string& AName, TStreamProc ReadData, TStreamProc WriteData,
                              bool AHasData) override {
        Name = AName;
        Read = std::move(ReadData);
        Write = std::move(WriteData);
        HasData = AHasData;
    }
};
}  // namespace

TEST(KorvaneAssign, RefusesOtherClassesAndCopiesBaseFields) {
    TVec v;
    TNotAContainer other;
    ExpectRaises<EKorvaneException>([&] { v.Assign(other); },
                                    "TKorvane.Assign: Src Type is not the same as Dst Type!");
    TRix src;
    src.SetCaption("caption");
    src.SetTag(7);
    src.SetConditionCheck(false);
    // A matrix is accepted as the source for a vector, and the base fields come across with it.
    v.Assign(src);
    EXPECT_EQ(v.Caption(), "caption");
    EXPECT_EQ(v.Tag(), 7);
    EXPECT_FALSE(v.ConditionCheck());

    // Another kind of container passes its ConditionCheck, Caption and Tag on before
    // the type test refuses it; nothing else changes.
    TVecInt ints;
    ints.SetCaption("ints");
    ints.SetTag(9);
    // The assignment from the matrix left v's check off, so a source with it on makes the change
    // visible.
    ints.SetConditionCheck(true);
    v.SetZeroTolerance(TSample(0.25));
    ExpectRaises<EKorvaneException>([&] { v.Assign(ints); },
                                    "TKorvane.Assign: Src Type is not the same as Dst Type!");
    EXPECT_EQ(v.Caption(), "ints");
    EXPECT_EQ(v.Tag(), 9);
    EXPECT_TRUE(v.ConditionCheck());
    EXPECT_EQ(v.ZeroTolerance(), TSample(0.25));
}

TEST(KorvaneStreams, FileAndComponentEntryPoints) {
    const TTempDir scratch;
    const std::string name = scratch("korvane_base_entry.bin");
    TLengthStreamVec v;
    v.Size(3);
    v.SaveToFile(name);
    v.Size(5);
    v.SaveToFile(name, true);  // appended
    TMemoryStream bytes;
    bytes.LoadFromFile(name);
    EXPECT_EQ(bytes.Bytes(), (std::vector<uint8_t>{3, 0, 0, 0, 5, 0, 0, 0}));
    TLengthStreamVec w;
    // Loading reads from the start of the file, so the first of the two lengths is the one found.
    w.LoadFromFile(name);
    EXPECT_EQ(w.Length(), 3);
    std::remove(name.c_str());
    EXPECT_THROW(w.LoadFromFile(name), EFOpenError);
    // Appending needs an existing file; it does not create one.
    EXPECT_THROW(w.SaveToFile(name, true), EFOpenError);

    TRecordingFiler filer;
    v.DefineProperties(filer);
    EXPECT_EQ(filer.Name, "DataValues");
    EXPECT_TRUE(filer.HasData);
    TMemoryStream stream;
    filer.Write(stream);
    // Writing left the position behind the integer, so the stream is rewound before it is read.
    stream.SetPosition(0);
    // Emptied first, so that the final length of 5 can only have come through the stream.
    w.Size(0);
    TRecordingFiler reader;
    w.DefineProperties(reader);
    reader.Read(stream);
    EXPECT_EQ(w.Length(), 5);
}

}  // namespace test_korvane_base
}  // namespace
