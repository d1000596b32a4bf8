/*
 * Exercises the slot, selection and integer lists in memory and through their binary streams.
 * LoadList and Saved turn bytes into lists and back, so the tests can compare a list's stream with
 * the golden files or reload it and compare the items. A stream starts with a four-byte count;
 * slot records then have a fixed 968 bytes, while selections vary with their name and slot
 * indexes. The last tests cut or alter such streams and check that loading ends in EReadError and
 * what the list holds afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "numeric/core/errors.h"
#include "platform/component_stream.h"
#include "platform/exceptions.h"
#include "platform/published.h"
#include "platform/streams.h"
#include "tests/visual/slots/slots_test_support.h"
#include "visual/slots/integer_list.h"
#include "visual/slots/slot_list.h"

namespace {
namespace test_slot_list {

using namespace slots_test;

// An exception raised while loading passes through to the caller, with the list left as the load
// had it; the tests on damaged streams depend on this.
void LoadList(TSlotList& List, const std::vector<uint8_t>& Bytes) {
    TMemoryStream s(Bytes);
    List.LoadFromStream(s);
}

std::vector<uint8_t> Saved(const TSlotList& List) {
    TMemoryStream s;
    List.SaveToStream(s);
    return s.Bytes();
}

// The type is compared through typeid of the caught reference, which gives the dynamic type: an
// exception class derived from the expected one fails too. Whatever does not derive from Exception
// is not caught here.
template <class F>
void ExpectMessage(F&& f, const std::type_info& Type, const std::string& Message) {
    try {
        f();
        ADD_FAILURE() << "no exception, expected " << Message;
    } catch (const Exception& e) {
        EXPECT_EQ(typeid(e), Type) << e.Message();
        EXPECT_EQ(e.Message(), Message);
    }
}

TEST(SlotList, ANewListColoursSeventeenSlotsThenBlack) {
    // Index 16 is the last named colour, clNavy; black starts at index 17.
    const TColor named[] = {clBlue, clGreen,  clRed,    clCream,  clPurple,     clTeal,    clGray,    clSilver, clOlive,
                            clLime, clMaroon, clFuchsia, clAqua, clMoneyGreen, clSkyBlue, clMedGray, clNavy};
    TSlotList list;
    list.SetCount(32);
    ASSERT_EQ(list.Count(), 32);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(list.Items(i)->Color(), i < 17 ? named[i] : clBlack) << i;
        EXPECT_EQ(list.Items(i)->Name(), "");
        EXPECT_EQ(list.Items(i)->IndexOfSlot(), i);
    }
    EXPECT_EQ(list.CurrentSlotIndex(), -1);
    EXPECT_EQ(list.CurrentSlot(), nullptr);
    list.SetCurrentSlotIndex(31);
    EXPECT_EQ(list.CurrentSlot(), list.Items(31));
    // One past the last slot is accepted as an index and simply yields no current slot, unlike
    // Items, which raises for an index out of bounds.
    list.SetCurrentSlotIndex(32);
    EXPECT_EQ(list.CurrentSlot(), nullptr);
    // The record holds red in its low byte.
    EXPECT_EQ(Slice(Saved(list), 4 + 568, 4), (std::vector<uint8_t>{0x00, 0x00, 0xFF, 0x00}));
}

TEST(SlotList, LooksUpNamesExactlyAndDeletesWithinBounds) {
    TSlotList list;
    list.SetCount(3);
    list.Items(1)->SetName("Left");
    EXPECT_EQ(list.IndexOfName("Left"), 1);
    EXPECT_EQ(list.IndexOfName("left"), -1);
    ExpectMessage([&] { list.Delete(5); }, typeid(EListError), "List index out of bounds (5)");
    ExpectMessage([&] { list.Items(-1); }, typeid(EListError), "List index out of bounds (-1)");
    list.Delete(2);
    EXPECT_EQ(list.Count(), 2);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(SlotList, LoadingSetsTheCountAndTheStoredColours) {
    TSlotList stored;
    stored.SetCount(32);
    // Slot 2 gets FF020406: the low three bytes differ and the top byte is set, so a lost or
    // swapped byte would show.
    for (int i = 0; i < 32; ++i) stored.Items(i)->SetColor(static_cast<TColor>(0xFF000000u | (0x010203u * i)));
    const std::vector<uint8_t> bytes32 = Saved(stored);
    TSlotList empty;
    LoadList(empty, bytes32);
    ASSERT_EQ(empty.Count(), 32);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(empty.Items(i)->Color(), stored.Items(i)->Color()) << i;

    stored.SetCount(20);
    TSlotList full;
    // The target starts with more slots than the stream holds, so loading has to shrink it from 32
    // to 20 and not append.
    full.SetCount(32);
    LoadList(full, Saved(stored));
    EXPECT_EQ(full.Count(), 20);

    // The golden list: a default first slot (blue), the full and the wide slot.
    TSlotList golden;
    LoadList(golden, Golden("slot_list.bin"));
    ASSERT_EQ(golden.Count(), 3);
    EXPECT_EQ(golden.Items(0)->Color(), clBlue);
    EXPECT_EQ(golden.Items(1)->Color(), clSkyBlue);
    // This position is beyond 2^32, so it survives only if the record stores it in more than 32
    // bits.
    EXPECT_EQ(golden.Items(2)->SelectionStop(), 5000000000LL);
    // Saving again must give the same bytes, which also covers the stored fields that are not
    // checked one by one above.
    EXPECT_EQ(Saved(golden), Golden("slot_list.bin"));
}

TEST(SlotSelections, StreamTheirNamesAsUtf16AndTheirSlots) {
    TSlotSelectionList list;
    list.Add();
    list.Add();
    EXPECT_EQ(list.Selections(1)->Index(), 1);
    EXPECT_EQ(list.Items(0), nullptr);  // no slots in a selection list
    list.Selections(0)->SetName("ab");
    for (const int slot : {0, 5, 31}) list.Selections(0)->SlotList().Add(slot);
    const std::vector<uint8_t> bytes = Saved(list);
    EXPECT_EQ(bytes, Golden("selection_list.bin"));
    // "ab": N = 4 and its UTF-16LE bytes; the empty name: N = 0 and no bytes.
    EXPECT_EQ(Slice(bytes, 4, 8), (std::vector<uint8_t>{4, 0, 0, 0, 'a', 0, 'b', 0}));
    // The second selection starts at 28: 4 bytes of list count, 4 of name length, 4 of name, 4 of
    // slot count and 12 for three slot indexes.
    EXPECT_EQ(Slice(bytes, 28, 4), (std::vector<uint8_t>{0, 0, 0, 0}));

    TSlotSelectionList back;
    LoadList(back, bytes);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.IndexOfName("ab"), 0);
    EXPECT_EQ(back.IndexOfName("AB"), -1);
    EXPECT_EQ(back.Selections(0)->SlotList().ItemArray(), (TIntegerArray{0, 5, 31}));
    EXPECT_EQ(back.Selections(1)->Name(), "");

    // An odd N: the last byte is dropped.
    TSlotSelectionList odd;
    LoadList(odd, Golden("selection_odd.bin"));
    ASSERT_EQ(odd.Count(), 1);
    EXPECT_EQ(odd.Selections(0)->Name(), "a");
    EXPECT_EQ(odd.Selections(0)->SlotList().ItemArray(), TIntegerArray{7});

    // Characters beyond the basic plane travel as surrogate pairs.
    back.Selections(1)->SetName("\xF0\x9D\x84\x9E clef");
    TSlotSelectionList again;
    LoadList(again, Saved(back));
    EXPECT_EQ(again.Selections(1)->Name(), "\xF0\x9D\x84\x9E clef");
}

TEST(IntegerList, GrowsAndShrinksItsCapacityByHalfAgain) {
    TIntegerList list;
    // (count after the step, capacity): growth past the capacity gives Round(Count x 1.5),
    // halves to even.
    const std::pair<int, int> growth[] = {{1, 2}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 14}};
    // The third value overflows a capacity of 2: 3 x 1.5 = 4.5 rounds to the even 4. The fifth
    // overflows 4: 7.5 rounds to 8. Between such steps the capacity stays put.
    for (const auto& [count, capacity] : growth) {
        while (list.Count() < count) list.Add(list.Count() * 10);
        EXPECT_EQ(list.Capacity(), capacity) << count;
    }
    list.SetCount(7);  // not below half of 14
    EXPECT_EQ(list.Capacity(), 14);
    // Five is below half of 14, so the capacity is worked out afresh: 5 x 1.5 = 7.5, rounded to 8.
    list.SetCount(5);
    EXPECT_EQ(list.Capacity(), 8);
    EXPECT_EQ(list.ItemArray(), (TIntegerArray{0, 10, 20, 30, 40}));
    list.Delete(1);
    EXPECT_EQ(list.ItemArray(), (TIntegerArray{0, 20, 30, 40}));
    EXPECT_EQ(list.IndexOf(30), 2);
    EXPECT_EQ(list.IndexOf(10), -1);
    // Index 4 held 40 before the deletion moved the values down; it must read 0 now and not show
    // the old value.
    list.SetCount(6);  // values that come back into use are 0
    EXPECT_EQ(list.ItemArray(), (TIntegerArray{0, 20, 30, 40, 0, 0}));

    TMemoryStream s;
    list.SaveToStream(s);
    // Saving leaves the position at the end, so the stream has to be rewound before it can be
    // read.
    s.SetPosition(0);
    TIntegerList back;
    back.LoadFromStream(s);
    EXPECT_EQ(back.ItemArray(), list.ItemArray());
    // Loading sizes the capacity by the same rule as growth: 6 x 1.5 = 9.
    EXPECT_EQ(back.Capacity(), 9);
}

TEST(IntegerList, RefusesIndexesOutsideTheValues) {
    TIntegerList list;
    for (const int v : {4, 5, 6}) list.Add(v);
    // The integer list raises EKorvaneException with the same wording for which the slot list
    // raises EListError.
    ExpectMessage([&] { list.Delete(5); }, typeid(EKorvaneException), "List index out of bounds (5)");
    // Three values have indexes 0 to 2, so 3 is the first one refused; SetItems does not extend
    // the list.
    ExpectMessage([&] { list.SetItems(3, 1); }, typeid(EKorvaneException), "List index out of bounds (3)");
    ExpectMessage([&] { (void)list.Items(-1); }, typeid(EKorvaneException), "List index out of bounds (-1)");
    EXPECT_EQ(list.ItemArray(), (TIntegerArray{4, 5, 6}));
}

// A component that publishes a slot list, as the programs' state objects do.
class TSlotOwner : public TComponent {
    WAVEMIRE_PUBLISHED(TSlotOwner)
    using TComponent::TComponent;
    TSlotList& Slots() { return FSlots; }
    TSlotList FSlots;
};

// The description is built once, on the first call, and linked to that of TComponent. Publishing
// the accessor under the name Slots is what lets the writer and the reader reach the list inside
// the component.
const TClassInfo& TSlotOwner::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TSlotOwner>("TSlotOwner", &TComponent::StaticClassInfo(),
                                     [](auto& p) { p.Object("Slots", &TSlotOwner::Slots); });
    return info;
}

TEST(SlotList, StreamsInAComponentAsListBinaryData) {
    TSlotOwner owner(nullptr);
    owner.Slots().SetCount(2);
    owner.Slots().Items(1)->SetName("right");
    TMemoryStream s;
    TWriter(s).WriteRootComponent(owner);
    // Built from a range of bytes, the string keeps embedded zeros, so the search can run across
    // the binary parts of the stream.
    const std::string text(s.Bytes().begin(), s.Bytes().end());
    const size_t at = text.find("Slots.ListBinaryData");
    ASSERT_NE(at, std::string::npos);
    // The binary property holds the slot-list stream itself.
    const std::vector<uint8_t> list = Saved(owner.Slots());
    // The property name is 20 characters long, and 5 more bytes stand between it and the data.
    EXPECT_EQ(Slice(s.Bytes(), at + 20 + 5, list.size()), list);

    TSlotOwner back(nullptr);
    s.SetPosition(0);
    TReader(s).ReadRootComponent(back);
    ASSERT_EQ(back.Slots().Count(), 2);
    EXPECT_EQ(back.Slots().Items(1)->Name(), "right");
}

// A stream that ends early raises EReadError after the items it holds: the slots, the
// selections and the slot indexes read so far stay.
TEST(SlotStreams, AStreamEndingEarlyKeepsWhatWasReadSoFar) {
    const std::vector<uint8_t> three = Golden("slot_list.bin");  // three slots
    // Skips the list's count and takes one fixed-size record: record 1 starts at 4 + 968 = 972.
    auto record = [&](int i) { return Slice(three, 4 + 968 * size_t(i), 968); };
    // The bytes are taken by value, so the golden stream stays intact for the next case.
    auto withCount = [](std::vector<uint8_t> b, int32_t n) {
        std::memcpy(b.data(), &n, 4);
        return b;
    };
    // Count is the number of whole records present, whatever the stream's own count says: 100
    // bytes of a third record still leave 2.
    const struct {
        const char* What;
        std::vector<uint8_t> Bytes;
        int Count;
    } slotCases[] = {
        {"cut inside the third record", Slice(three, 0, 4 + 2 * 968 + 100), 2},
        {"cut after the first record", Slice(three, 0, 4 + 968), 1},
        {"a count past the records", withCount(three, 0x7FFFFFFF), 3},
        {"one record more counted", withCount(three, 4), 3},
    };
    for (const auto& c : slotCases) {
        TSlotList list;
        // Five slots beforehand make leftovers visible, since each case must end with fewer.
        list.SetCount(5);
        EXPECT_THROW(LoadList(list, c.Bytes), EReadError) << c.What;
        ASSERT_EQ(list.Count(), c.Count) << c.What;
        for (int i = 0; i < c.Count; ++i) {
            TMemoryStream s;
            // Comparing the saved record checks all 968 bytes of the slot and not just a few
            // fields.
            list.Items(i)->SaveToStream(s);
            EXPECT_EQ(s.Bytes(), record(i)) << c.What << ", slot " << i;
        }
    }

    // The first selection ("ab": 0, 5, 31) cut after its first slot index.
    TSlotSelectionList selections;
    // Twenty bytes hold the list count, the name length, the four name bytes, the slot count and
    // one slot index, each part 4 bytes long.
    EXPECT_THROW(LoadList(selections, Slice(Golden("selection_list.bin"), 0, 20)), EReadError);
    // Both counted selections exist although the second was never reached; the slot lists above
    // keep just the slots that were read whole.
    ASSERT_EQ(selections.Count(), 2);
    EXPECT_EQ(selections.Selections(0)->Name(), "ab");
    EXPECT_EQ(selections.Selections(0)->SlotList().ItemArray(), TIntegerArray{0});

    // An integer list counting five values with three in the stream.
    const std::vector<uint8_t> values = {5, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 9};
    TIntegerList list;
    list.Add(7);
    TMemoryStream s(values);
    EXPECT_THROW(list.LoadFromStream(s), EReadError);
    // The earlier 7 is gone, and the single byte 9 is too short for a fourth value, so it is not
    // kept.
    EXPECT_EQ(list.ItemArray(), (TIntegerArray{1, 2, 3}));
}

// Every golden stream, cut short, with a bit flipped or with its count raised, either
// loads or raises EReadError: nothing else escapes, and a negative count is refused before
// the list changes.
TEST(SlotStreams, DamagedCopiesOfEveryGoldenStreamEndInReadErrors) {
    for (const TGoldenList& g : GoldenLists) {
        const std::vector<uint8_t> bytes = Golden(g.File);
        auto load = [&](const std::vector<uint8_t>& b, TSlotList& list) {
            try {
                LoadList(list, b);
                return false;
            } catch (const EReadError&) {
                return true;
            }
        };
        // Each damaged copy gets a new list, so nothing left by one load can affect the next. The
        // streams with selections need the derived class, because their items have another layout.
        auto fresh = [&]() -> std::unique_ptr<TSlotList> {
            if (g.Selections) return std::make_unique<TSlotSelectionList>();
            return std::make_unique<TSlotList>();
        };
        // Each cut is shorter than the full stream, so each must fail, including those below 4
        // bytes where the count itself is incomplete.
        for (size_t n = 0; n < bytes.size(); ++n) {
            auto list = fresh();
            EXPECT_TRUE(load(Slice(bytes, 0, n), *list)) << g.File << " cut at " << n;
        }
        // Bit 13, for instance, is mask 0x20 in byte 1. A flip may merely change a stored value
        // and still load, so the result is not checked.
        for (size_t bit = 0; bit < bytes.size() * 8; ++bit) {
            std::vector<uint8_t> flipped = bytes;
            flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
            auto list = fresh();
            load(flipped, *list);  // anything but EReadError fails the test by escaping
        }
        int32_t count;
        std::memcpy(&count, bytes.data(), 4);
        // The first two counts promise more items than the stream holds and fail when it runs out;
        // the last two are negative and must fail at once.
        for (const int32_t raised : {count + 1, 0x7FFFFFFF, -1, int32_t(0x80000000u)}) {
            std::vector<uint8_t> inflated = bytes;
            std::memcpy(inflated.data(), &raised, 4);
            auto list = fresh();
            // The list needs an item to lose, otherwise a negative count that cleared it would go
            // unnoticed.
            list->SetCount(1);
            EXPECT_TRUE(load(inflated, *list)) << g.File << " count " << raised;
            if (raised < 0) {
                EXPECT_EQ(list->Count(), 1) << g.File << " count " << raised;
            }
        }
    }
    // The counts inside a selection: its name's byte count and its slot count.
    std::vector<uint8_t> selections = Golden("selection_list.bin");
    // The name length follows the list count at 4; "ab" fills bytes 8 to 11, which puts the slot
    // count at 12.
    for (const size_t at : {size_t(4), size_t(12)}) {
        for (const int32_t raised : {0x7FFFFFFF, -2}) {
            std::vector<uint8_t> inflated = selections;
            std::memcpy(inflated.data() + at, &raised, 4);
            TSlotSelectionList list;
            EXPECT_THROW(LoadList(list, inflated), EReadError) << at << " " << raised;
        }
    }
}

}  // namespace test_slot_list
}  // namespace
