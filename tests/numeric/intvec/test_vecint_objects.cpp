// The integer vector object: construction, storage in three widths, sizing, Resize,
// windows, adoption, element and bit access, Reset and the shared argument checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <typeinfo>
#include <vector>

#include "tests/support/korvane_test_support.h"
#include "numeric/core/controller.h"
#include "numeric/core/precision_traits.h"
#include "numeric/vector/vec.h"
#include "numeric/intvec/vecint.h"
#include "tests/support/vecint_test_support.h"
#include "tests/support/address_limited_child.h"

namespace {
namespace test_vecint_objects {

namespace {

constexpr TIntPrecision AllWidths[] = {prInt32, prInt16, prInt8};

void Fill(TVecInt& v, int32_t start) {
    for (int i = 0; i < v.Length(); ++i) v.SetDefaultArray(i, start + i);
}

struct TSizeEvents {
    int Count = 0;
    explicit TSizeEvents(TKorvaneBase& Obj) {
        Obj.SetOnSetSize([this](TObject*) { ++Count; });
    }
};

// The own block still holds ActualSize elements of the width (header and alignment
// reserve included).
bool BlockHoldsCapacity(const TVecInt& v) {
    if (v.AllocatedBytes() == 0) return true;
    return v.AllocatedBytes() >= size_t(v.ActualSize()) * v.ElementSize() + 128;
}

}  // namespace

TEST(VecIntObject, NewVectorDefaults) {
    TVecInt v;
    EXPECT_EQ(v.Length(), 0);
    EXPECT_EQ(v.ActualSize(), 0);
    EXPECT_EQ(v.IntPrecision(), prInt32);
    EXPECT_EQ(v.ScaleFactor(), 0);
    EXPECT_EQ(v.BitCount(), 0);
    EXPECT_TRUE(v.ConditionCheck());
    EXPECT_EQ(v.KorvaneType(), mvTVecInt);
    EXPECT_EQ(v.CacheIndex(), -1);
    EXPECT_EQ(v.RefCount(), 0);
    EXPECT_EQ(v.IValues(), nullptr);
    EXPECT_EQ(v.PoolElementCount(), 0);
    EXPECT_EQ(std::string(IntPrecisionLabel(prInt8)), "(byte)");
}

TEST(VecIntObject, OwnBlocksPerWidth) {
    struct Case {
        TIntPrecision Precision;
        int ElementBytes, Bits;
        size_t Bytes;  // own block of 10 elements
    };
    const Case cases[] = {{prInt32, 4, 32, 40 + 152}, {prInt16, 2, 16, 20 + 148}, {prInt8, 1, 8, 10 + 146}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Bits);
        TVecInt v;
        v.Size(10, c.Precision);
        EXPECT_EQ(v.ElementSize(), c.ElementBytes);
        EXPECT_EQ(v.BitsPerElement(), c.Bits);
        EXPECT_EQ(v.BitCount(), 10 * c.Bits);
        EXPECT_EQ(v.AllocatedBytes(), c.Bytes);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(v.PValues(0)) % 128, 0u);
        ASSERT_NE(v.StorageHeader(), nullptr);
        EXPECT_EQ(v.StorageHeader()[0], 1);
        EXPECT_EQ(v.StorageHeader()[1], 10);
        // The three views are one block; element i is value view [i] and data view
        // [DataIndex(i)].
        EXPECT_EQ(static_cast<void*>(v.IData()), static_cast<void*>(v.BData()));
        v.SetDefaultArray(3, 77);
        EXPECT_EQ(v.DataIndex(3), 3);
        EXPECT_EQ(v.First(), v.DefaultArray(0));
        EXPECT_EQ(v.Last(), v.DefaultArray(9));
        EXPECT_EQ(static_cast<int32_t>(v[3]), 77);
    }
}

TEST(VecIntObject, ElementReadsExtendByWidth) {
    TVecInt v;
    v.SetIt({-5, 40000, 300});
    EXPECT_EQ(v.First(), -5);
    EXPECT_EQ(v.Last(), 300);
    v.Size(3, prInt16);
    v[0] = -2;
    v[2] = 70000;  // the low 16 bits: 4464
    EXPECT_EQ(v.First(), -2);
    EXPECT_EQ(v.Last(), 4464);
    v.Size(3, prInt8);
    v[0] = -1;  // the low 8 bits, read back unsigned
    EXPECT_EQ(v.First(), 255);
    TVecInt empty;
    ExpectRaises<EKorvaneRangeError>([&] { empty.First(); }, "Self params out of range: Index: 0, Len: 1,Length: 0");
    ExpectRaises<EKorvaneRangeError>([&] { empty.Last(); }, "Self params out of range: Index: -1, Len: 1,Length: 0");
}

TEST(VecIntSizing, SizeRulesAndRefusals) {
    TVecInt v;
    TSizeEvents events(v);
    v.SetConditionCheck(false);
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.Size(-1, prInt32); }, "TVec.Length can not be smaller than zero!");
    v.Size(5, prInt16);
    EXPECT_EQ(events.Count, 1);
    EXPECT_EQ(v.ActualSize(), 6);  // capacities are even
    v.Size(5, prInt16);
    EXPECT_EQ(events.Count, 1);  // nothing changed, no event

    // A different width keeps Length and BitCount.
    v.SetBitCount(70);  // 16-bit width: 5 elements, as prInt32
    EXPECT_EQ(v.IntPrecision(), prInt32);
    EXPECT_EQ(v.Length(), 5);
    v.SetIntPrecision(prInt8);
    EXPECT_EQ(v.Length(), 5);
    EXPECT_EQ(v.BitCount(), 70);
    EXPECT_EQ(v.IntPrecision(), prInt8);

    v.SetActualSize(3);
    EXPECT_EQ(v.ActualSize(), 4);
    EXPECT_EQ(v.Length(), 4);  // cut to the capacity
    ExpectRaises<EKorvaneException>([&] { v.SetActualSize(-2); }, "SetActualSize: Value < 0");

    TVecInt src;
    src.Size(3, prInt16);
    src.SetBitCount(20);  // 2 elements of prInt32, BitCount 20
    v.Size(src);
    EXPECT_EQ(v.Length(), 2);
    EXPECT_EQ(v.IntPrecision(), prInt32);
    EXPECT_EQ(v.BitCount(), 20);

    v.SetSubRange(0, 1);
    ExpectRaises<EKorvaneException>([&] { v.Size(7, prInt32); }, "TVec.IsSubRange = True!");
    ExpectRaises<EKorvaneException>([&] { v.SetActualSize(8); }, "IsSubRange = True!");
    v.SetFullRange();
    v.Clear();
    EXPECT_EQ(v.Length(), 0);
    EXPECT_EQ(v.IntPrecision(), prInt32);
}

#if !defined(WAVEMIRE_TEST_ALLOCATORS_CHECKED)
TEST(VecIntSizing, FailedAllocationLeavesNoStorageAndNoLength) {
    // In a child with 1 GB of address space, 300 million 32-bit elements cannot be had.
    // The vector is left without storage and with no elements (a length over no storage
    // would survive a Size to that same length); its bit count stays as it was.
    test_support::ExpectChildWithLimitedMemoryExitsZero([] {
        int code = 0;
        TVecInt v;
        v.Size(10, prInt32);
        try {
            v.Size(300000000, prInt32);
            code = 1;
        } catch (const EOutOfMemory&) {
            if (v.Length() != 0) code |= 2;
            if (v.ActualSize() != 0 || v.IValues() != nullptr || v.AllocatedBytes() != 0) code |= 4;
            if (v.BitCount() != 320) code |= 8;
            if (v.IntPrecision() != prInt32) code |= 16;
        } catch (...) {
            code = 32;
        }
        return code;
    });
}
#endif

TEST(VecIntSizing, ResizeKeepsLeadingValues) {
    for (TIntPrecision p : AllWidths) {
        SCOPED_TRACE(IntPrecisionLabel(p));
        TVecInt v;
        v.SetIt({1, 2, 3, 4});
        v.SetIntPrecision(p);
        Fill(v, 1);
        TSizeEvents events(v);
        v.Resize(10, true);
        EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{1, 2, 3, 4, 0, 0, 0, 0, 0, 0}));
        EXPECT_GE(events.Count, 2);  // Size's event and Resize's own
        v.Resize(2, true);
        EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{1, 2}));
        EXPECT_EQ(v.IntPrecision(), p);

        TVecInt w;
        w.Resize(v, 4, true);
        EXPECT_EQ(ValuesOf(w), (std::vector<int32_t>{1, 2, 0, 0}));
        EXPECT_EQ(w.IntPrecision(), p);
        w.Resize(v, 1);
        EXPECT_EQ(ValuesOf(w), (std::vector<int32_t>{1}));
    }
}

TEST(VecIntWindows, WindowsCountFromTheWholeVector) {
    TVecInt v;
    v.Size(10, prInt16);
    Fill(v, 0);
    TSizeEvents events(v);
    v.SetSubRange(2, 3);
    EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(v.SDataOffset(), 2);
    v.SetSubRange(5, 5);
    EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{5, 6, 7, 8, 9}));
    EXPECT_EQ(v.DataIndex(1), 6);
    EXPECT_EQ(v.PSValues(1), v.SData() + 6);
    ExpectRaises<EKorvaneRangeError>([&] { v.SetSubRange(5, -1); },
                                     "Self params out of range: Index: 5, Len: -1, SavedLength: 10");
    v.SetFullRange();
    EXPECT_EQ(v.Length(), 10);
    EXPECT_FALSE(v.IsSubRange());
    EXPECT_EQ(events.Count, 3);
    ExpectRaises<EKorvaneRangeError>([&] { v.SetSubRange(8, 3); },
                                     "Self params out of range: Index: 8, Len: 3, Length: 10");
    v.SetConditionCheck(false);  // the own-storage window tests its range regardless
    ExpectRaises<EKorvaneRangeError>([&] { v.SetSubRange(-1, 3); },
                                     "Self params out of range: Index: -1, Len: 3, Length: 10");
    v.SetSubRange(7, -1);
    EXPECT_EQ(v.Length(), 3);
    v.SetFullRange();

    v.DisableSubrange();
    ExpectRaises<EKorvaneException>([&] { v.SetSubRange(0, 1); }, "TVecInt.SetSubRange: Subrange is blocked!");
    TVecInt other;
    other.Size(4, prInt32);
    v.SetSubRange(other, 0, 1);  // windows on another vector are not blocked
    v.SetFullRange();            // and ending one allows sub-ranges again
    v.SetSubRange(0, 1);
    v.SetFullRange();
}

TEST(VecIntWindows, WindowOnAWindowOfAnotherVector) {
    TVecInt storage;
    storage.Size(12, prInt32);
    Fill(storage, 100);
    TVecInt w;
    w.SetSubRange(storage, 4, 6);
    TVecInt x;
    x.SetSubRange(w, 1, 2);
    EXPECT_EQ(x.IntPrecision(), prInt32);
    EXPECT_EQ(ValuesOf(x), (std::vector<int32_t>{105, 106}));
    // Kernels address (data view, DataIndex): the same elements.
    EXPECT_EQ(x.IData()[x.DataIndex(0)], 105);
    EXPECT_EQ(x.IData()[x.DataIndex(1)], 106);
    EXPECT_EQ(x.PIValues(0), storage.IValues() + 5);

    ExpectRaises<EKorvaneRangeError>([&] { x.SetSubRange(w, 5, 2); },
                                     "Self params out of range: Index: 5, Len: 2,Length: 6");
    TVec floating;
    floating.Size(3);
    ExpectRaises<EKorvaneException>([&] { x.SetSubRange(floating, 0, 1); },
                                    "TVecInt.SetSubRange: Only Src of TVecInt type allowed!");

    // A window on Self's own storage after one on another vector: own block, own width.
    TVecInt own;
    own.Size(6, prInt8);
    Fill(own, 1);
    own.SetSubRange(storage, 0, 3);
    EXPECT_EQ(own.IntPrecision(), prInt32);
    own.SetSubRange(2, 2);
    EXPECT_EQ(own.IntPrecision(), prInt8);
    EXPECT_EQ(ValuesOf(own), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(own.BData()[own.DataIndex(0)], 3);
    own.SetFullRange();
    EXPECT_EQ(ValuesOf(own), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));

    // After a window of a narrower width, the window on the own block keeps that width:
    // its elements lie inside the block, counted in that width.
    TVecInt whole;
    whole.Size(4, prInt32);
    whole.SetIt({0x04030201, 0x08070605, 0, 0});
    TVecInt bytes;
    bytes.Size(5, prInt8);
    Fill(bytes, 50);
    whole.SetSubRange(bytes, 1, 3);
    EXPECT_EQ(whole.IntPrecision(), prInt8);
    whole.SetSubRange(2, 2);
    EXPECT_EQ(whole.IntPrecision(), prInt8);
    EXPECT_EQ(ValuesOf(whole), (std::vector<int32_t>{3, 4}));
    EXPECT_EQ(whole.BData()[whole.DataIndex(0)], 3);
    EXPECT_EQ(whole.BData()[whole.DataIndex(1)], 4);
    whole.SetFullRange();
    EXPECT_EQ(whole.IntPrecision(), prInt32);
    EXPECT_EQ(ValuesOf(whole), (std::vector<int32_t>{0x04030201, 0x08070605, 0, 0}));
    EXPECT_EQ(ValuesOf(bytes), (std::vector<int32_t>{50, 51, 52, 53, 54}));

    // Block iteration over another integer vector.
    TVecInt blocks;
    int visited = 0, sum = 0;
    for (blocks.BlockInit(storage, 5); !blocks.BlockEnd(); blocks.BlockNext()) {
        ++visited;
        for (int i = 0; i < blocks.Length(); ++i) sum += blocks.DefaultArray(i);
    }
    EXPECT_EQ(visited, 3);
    EXPECT_EQ(sum, 12 * 100 + 66);
    EXPECT_FALSE(blocks.IsSubRange());
}

TEST(VecIntAdoption, AdoptedMemoryIsNeverTouchedAfterwards) {
    int16_t foreign[4] = {7, -8, 9, -10};
    TVecInt v;
    v.Size(100, prInt32);  // own storage that Adopt releases
    v.Adopt(foreign, 4, prInt16);
    EXPECT_TRUE(v.IsSubRange());
    EXPECT_EQ(v.SValues(), foreign);
    EXPECT_EQ(v.ActualSize(), 0);
    EXPECT_EQ(v.AllocatedBytes(), 0u);
    EXPECT_EQ(ValuesOf(v), (std::vector<int32_t>{7, -8, 9, -10}));
    // Adopt leaves BitCount as it was; a bit read refuses a count the memory cannot hold.
    EXPECT_EQ(v.BitCount(), 3200);
    int32_t words[2] = {5, 6};
    TVecInt packed;
    packed.Size(100, prInt32);
    packed.Adopt(words, 2, prInt32);
    EXPECT_EQ(packed.BitCount(), 3200);
    TVecInt bits;
    ExpectRaises<EKorvaneRangeError>([&] { bits.BitUnpack(packed); },
                                     "Src.Length is not large enough for specified Len: (Src.Length*bLen) < Len");
    ExpectRaises<EKorvaneException>([&] { v.Size(5, prInt16); }, "TVec.IsSubRange = True!");

    // Returning to full range leaves an empty vector, not the released storage.
    v.SetFullRange();
    EXPECT_EQ(v.Length(), 0);
    EXPECT_EQ(v.IValues(), nullptr);
    EXPECT_EQ(v.IntPrecision(), prInt32);
    v.Size(3, prInt32);
    EXPECT_NE(v.IValues(), nullptr);

    v.Adopt(foreign, 4, prInt16);
    void* p = nullptr;
    int len = 0;
    v.Disown(p, len);
    EXPECT_EQ(p, foreign);
    EXPECT_EQ(len, 4);
    EXPECT_EQ(v.Length(), 0);
    EXPECT_FALSE(v.IsSubRange());
    EXPECT_EQ(v.IValues(), nullptr);

    v.Adopt(foreign, 4, prInt16);
    v.Reset();
    EXPECT_EQ(v.IValues(), nullptr);
    EXPECT_EQ(v.Length(), 0);
    {
        TVecInt scoped;
        scoped.Adopt(foreign, 4, prInt16);
    }  // the destructor leaves the memory alone
    EXPECT_EQ(foreign[3], -10);
}

TEST(VecIntAdoption, DisownForgetsOnlyTheStorage) {
    // Disown of a window: the window's offsets are left, the storage and capacity go.
    TVecInt v;
    v.Size(10, prInt16);
    Fill(v, 0);
    v.SetSubRange(3, 4);
    int16_t* const element3 = v.SValues();
    void* p = nullptr;
    int len = 0;
    v.Disown(p, len);
    EXPECT_EQ(p, element3);
    EXPECT_EQ(len, 4);
    EXPECT_EQ(v.Length(), 0);
    EXPECT_EQ(v.ActualSize(), 0);
    EXPECT_FALSE(v.IsSubRange());
    EXPECT_EQ(v.SData(), nullptr);
    EXPECT_EQ(v.SValues(), nullptr);
    EXPECT_EQ(v.StorageHeader(), nullptr);
    EXPECT_EQ(v.IDataOffset(), 3);
    EXPECT_EQ(v.SDataOffset(), 3);
    EXPECT_EQ(v.BDataOffset(), 3);
    EXPECT_EQ(v.DataIndex(2), 5);
    // Sized again, it has a block of its own, addressed from its element 0.
    v.Size(4, prInt16);
    EXPECT_NE(v.SValues(), nullptr);
    EXPECT_EQ(v.SDataOffset(), 0);
    EXPECT_EQ(v.PSValues(0), v.SValues());
}

TEST(VecIntBits, BitAccessAndBitCount) {
    TVecInt v;
    v.Size(2, prInt32);
    v.SetIt({0, 0});
    v.SetBits(33, true);
    EXPECT_EQ(v.DefaultArray(1), 2);
    EXPECT_TRUE(v.Bits(33));
    v.SetBits(31, true);
    EXPECT_EQ(v.DefaultArray(0), INT32_MIN);
    v.SetBits(33, false);
    EXPECT_EQ(v.DefaultArray(1), 0);
    ExpectRaises<EKorvaneException>([&] { v.Bits(64); }, "Bits[i]: i >= Length");
    ExpectRaises<EKorvaneException>([&] { v.SetBits(-1, true); }, "Bits[i]: i < 0");
    v.SetBitCount(40);
    EXPECT_FALSE(v.Bits(63));  // checked against Length, not BitCount
    ExpectRaises<EKorvaneException>([&] { v.Bits(64); }, "Bits[i]: i >= Length");

    TVecInt s;
    s.Size(2, prInt16);
    s.SetIt({0, 0});
    s.SetBits(17, true);
    EXPECT_EQ(s.DefaultArray(1), 2);
    s.SetBits(15, true);
    EXPECT_EQ(s.DefaultArray(0), -32768);
    TVecInt b;
    b.Size(2, prInt8);
    b.SetIt({0, 0});
    b.SetBits(15, true);
    EXPECT_EQ(b.DefaultArray(1), 128);

    // BitCount: elements by the width before the call, stored as prInt32.
    struct Case {
        TIntPrecision Precision;
        int64_t Bits;
        int Elements;
    };
    // Negative counts: the quotient toward zero, plus one with a remainder.
    const Case cases[] = {{prInt32, 33, 2}, {prInt32, 64, 2},  {prInt32, 0, 0},   {prInt16, 33, 3},
                          {prInt8, 33, 5},  {prInt8, 8, 1},    {prInt32, -1, 1},  {prInt32, -33, 0},
                          {prInt8, -9, 0},  {prInt16, -16, -1},
                          // counts below the 32-bit range are refused as negative, not wrapped
                          {prInt32, -int64_t{4294967291} * 32, -1}, {prInt8, INT64_MIN, -1}};
    for (const Case& c : cases) {
        TVecInt x;
        x.Size(1, c.Precision);
        if (c.Elements < 0) {
            ExpectRaises<EKorvaneInvalidArgument>([&] { x.SetBitCount(c.Bits); },
                                                  "TVec.Length can not be smaller than zero!");
            continue;
        }
        x.SetBitCount(c.Bits);
        EXPECT_EQ(x.Length(), c.Elements) << c.Bits;
        EXPECT_EQ(x.IntPrecision(), prInt32);
        EXPECT_EQ(x.BitCount(), c.Bits);
    }
    ExpectRaises<EKorvaneInvalidArgument>([&] { v.SetBitCount(-65); }, "TVec.Length can not be smaller than zero!");
}

TEST(VecIntHousekeeping, ResetAndClear) {
    TVecInt src;
    src.Size(5, prInt32);
    Fill(src, 1);
    TVecInt w;
    w.SetSubRange(src, 1, 3);
    w.SetTag(4);
    w.SetScaleFactor(3);
    w.SetCaption("kept");
    w.SetConditionCheck(false);
    w.Reset();
    EXPECT_EQ(w.Length(), 0);
    EXPECT_FALSE(w.IsSubRange());
    EXPECT_EQ(w.IntPrecision(), prInt32);
    EXPECT_EQ(w.Tag(), 0);
    EXPECT_TRUE(w.ConditionCheck());
    EXPECT_EQ(w.ScaleFactor(), 3);
    EXPECT_EQ(w.Caption(), "kept");
    EXPECT_EQ(ValuesOf(src), (std::vector<int32_t>{1, 2, 3, 4, 5}));

    // Reset stores the length directly: a block it keeps still holds, in its header,
    // the count that the last Size wrote there.
    TVecInt sized;
    sized.Size(10, prInt32);
    sized.Size(7, prInt32);
    sized.Reset();
    if (TPrecisionTraits::PoolElementCount >= 7) {
        ASSERT_NE(sized.StorageHeader(), nullptr);
        EXPECT_EQ(sized.StorageHeader()[0], 1);
        EXPECT_EQ(sized.StorageHeader()[1], 7);
    } else {
        EXPECT_EQ(sized.ActualSize(), 0);  // pools of no elements: the block is given up
        EXPECT_EQ(sized.StorageHeader(), nullptr);
    }

    TVecInt big;
    big.Size(100000, prInt32);
    big.Reset();
    EXPECT_EQ(big.ActualSize(), TPrecisionTraits::PoolElementCount);
    EXPECT_TRUE(BlockHoldsCapacity(big));

    // A block sized for narrow elements is not relabelled as 32-bit capacity.
    for (TIntPrecision p : {prInt16, prInt8}) {
        TVecInt narrow;
        narrow.Size(1000, p);
        narrow.Reset();
        EXPECT_EQ(narrow.IntPrecision(), prInt32);
        EXPECT_TRUE(BlockHoldsCapacity(narrow));
        narrow.Size(std::max(narrow.ActualSize(), 1), prInt32);
        Fill(narrow, 0);
        EXPECT_EQ(narrow.Last(), narrow.Length() - 1);
    }

    TVecInt iterating;
    iterating.Size(2500, prInt32);
    iterating.BlockInit();
    ExpectRaises<EKorvaneException>([&] { iterating.Reset(); }, "TVecInt.BlockLevel > 0");
    EXPECT_EQ(iterating.Length(), 0);  // emptied before the refusal
    EXPECT_FALSE(iterating.IsSubRange());
}

TEST(VecIntChecks, ArgumentChecksInOrder) {
    TVecInt self, x, x8, y;
    TVec floats;
    floats.Size(8);
    self.Size(5, prInt32);
    x.Size(4, prInt32);
    x8.Size(10, prInt8);
    y.Size(6, prInt32);
    struct Case {
        const char* Name;
        std::function<void()> Call;
        const std::type_info& Class;
        std::string Message;
    };
    int len = 0;
    const std::vector<Case> cases = {
        {"alias", [&] { len = 1; self.ValidateParams(self, 0, 0, len); }, typeid(EKorvaneInvalidArgument),
         "Invalid params: X is equal to Self"},
        {"x range", [&] { len = 2; self.ValidateParams(x, 3, 0, len); }, typeid(EKorvaneRangeError),
         "X params out of range: XIndex: 3, Len: 2,Length: 4"},
        {"self range", [&] { len = 4; self.ValidateParams(y, 0, 2, len); }, typeid(EKorvaneRangeError),
         "Self params out of range: Index: 2, Len: 4,Length: 5"},
        {"width", [&] { len = 1; self.ValidateParams(x8, 0, 0, len); }, typeid(EKorvaneInvalidArgument),
         "Invalid params: X1.IntPrecision <> Self.IntPrecision"},
        {"alias 2", [&] { len = 1; self.ValidateParams2(self, 0, 0, len); }, typeid(EKorvaneInvalidArgument),
         "Invalid params: X is equal to Self"},
        {"x range 2", [&] { len = 1; self.ValidateParams2(x8, -1, 0, len); }, typeid(EKorvaneRangeError),
         "X params out of range: XIndex: -1, Len: 1,Length: 10"},
        {"aliases", [&] { len = 1; self.ValidateParams(x, self, 0, 0, 0, len); }, typeid(EKorvaneInvalidArgument),
         "Invalid params: X1 or X2 is equal to Self"},
        {"x1 range", [&] { len = 5; self.ValidateParams(x, y, 0, 0, 0, len); }, typeid(EKorvaneRangeError),
         "X1 params out of range: Index: 0, Len: 5,Length: 4"},
        {"x2 range", [&] { len = 3; self.ValidateParams(x, y, 0, 4, 0, len); }, typeid(EKorvaneRangeError),
         "X2 params out of range: Index: 4, Len: 3,Length: 6"},
        {"self range 3", [&] { len = 3; self.ValidateParams(x, y, 0, 0, 3, len); }, typeid(EKorvaneRangeError),
         "Self params out of range: Index: 3, Len: 3,Length: 5"},
        {"widths", [&] { len = 2; self.ValidateParams(x, x8, 0, 0, 0, len); }, typeid(EKorvaneInvalidArgument),
         "Invalid params: X1, X2 and Self do not have matching IntPrecision"},
        // An X that is no integer vector has no width to match.
        {"no width", [&] { len = 1; self.ValidateParams(floats, 0, 0, len); }, typeid(EKorvaneInvalidArgument),
         "Invalid params: X1.IntPrecision <> Self.IntPrecision"},
        {"no widths", [&] { len = 1; self.ValidateParams(x, floats, 0, 0, 0, len); },
         typeid(EKorvaneInvalidArgument), "Invalid params: X1, X2 and Self do not have matching IntPrecision"},
    };
    for (const Case& c : cases) {
        try {
            c.Call();
            ADD_FAILURE() << c.Name << ": no exception";
        } catch (const std::exception& e) {
            EXPECT_EQ(typeid(e), c.Class) << c.Name;
            EXPECT_EQ(std::string(e.what()), c.Message) << c.Name;
        }
    }
    // The width is not tested by ValidateParams2; Len = -1 is resolved from Self.
    len = -1;
    self.ValidateParams2(x8, 0, 1, len);
    EXPECT_EQ(len, 4);
    // Checks off: only Len is resolved.
    self.SetConditionCheck(false);
    len = -1;
    self.ValidateParams(self, -7, 2, len);
    EXPECT_EQ(len, 3);
}

}  // namespace test_vecint_objects
}  // namespace
