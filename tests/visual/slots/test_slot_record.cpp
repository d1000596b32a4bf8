/*
 * Checks how a slot is written to and read from its binary record, and how assigning and resetting
 * treat the fields outside that record. Small helpers turn a slot into bytes, load bytes into a
 * slot and chain both into a round trip. Golden files pin the layout in both directions, while
 * other tests patch or inspect bytes at fixed offsets: 264 for the file name's length, 540 for the
 * overlap method, 580 onward for the reserve. These offsets must follow the layout, or a patch
 * lands in the wrong field.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/streams.h"
#include "tests/visual/slots/slots_test_support.h"
#include "visual/slots/slot_item.h"
#include "visual/slots/slot_list.h"

namespace {
namespace test_slot_record {

using namespace slots_test;

std::vector<uint8_t> Record(const TSlotItem& Slot) {
    TMemoryStream s;
    Slot.SaveToStream(s);
    return s.Bytes();
}

void Load(TSlotItem& Slot, const std::vector<uint8_t>& Bytes) {
    TMemoryStream s(Bytes);
    Slot.LoadFromStream(s);
}

std::unique_ptr<TSlotItem> Reloaded(const TSlotItem& Slot) {
    auto back = std::make_unique<TSlotItem>();
    Load(*back, Record(Slot));
    return back;
}

// The slot the full golden record was made from (every double exact in single precision).
void MakeFull(TSlotItem& s) {
    s.SetName("Mic \xC3\xBC left");
    s.SetChannel(1);
    s.SetRecordNumber(2);
    // The literal is split after \x9F because a hex escape takes in every hex digit that follows,
    // and the e of the next word would be read as part of it.
    s.SetFileName("/data/Gr\xC3\xBC\xC3\x9F" "e/run 7.wav");
    s.SetSamplesToAnalyze(4096);
    s.SetSamplesToAnalyzePerFrame(256);
    s.SetSelectionStart(1000);
    s.SetSelectionStop(90000);
    s.SetRecordPosition(1234);
    s.SetOverlappingMethod(omCustomSamples);
    s.SetFrameCountToAnalyze(64);
    s.SetOverlappingSamples(300);
    s.SetOverlappingPercent(37.5);
    s.SetScaleFactor(0.125);
    s.SetColor(clSkyBlue);
    s.SetBwStart(12.5);
}

// Builds 6 + 17 * 17 + 8 = 303 bytes, more than the 255 a short string can hold, yet within what
// the extension stores.
std::string LongPath() {
    std::string path = "/data/";
    for (int i = 0; i < 17; ++i) path += "long folder name/";
    return path + "take.wav";
}

TEST(SlotRecord, WritesTheGoldenBytesFieldByField) {
    TSlotItem fresh;
    EXPECT_EQ(Record(fresh), Golden("slot_default.bin"));
    TSlotItem full;
    MakeFull(full);
    EXPECT_EQ(Record(full), Golden("slot_full.bin"));
    // Positions past Int32 and a path past the short string: the extension.
    TSlotItem wide;
    wide.SetName("wide");
    wide.SetFileName(LongPath());
    wide.SetSelectionStart(3000000000LL);
    wide.SetSelectionStop(5000000000LL);
    wide.SetRecordPosition(-4000000000LL);
    wide.SetColor(clNavy);
    EXPECT_EQ(Record(wide), Golden("slot_wide.bin"));
}

TEST(SlotRecord, ReadsTheGoldenBytesBackIntoEveryField) {
    TSlotItem full;
    Load(full, Golden("slot_full.bin"));
    TSlotItem want;
    MakeFull(want);
    EXPECT_EQ(full.Name(), want.Name());
    EXPECT_EQ(full.FileName(), want.FileName());
    EXPECT_EQ(full.Channel(), 1);
    EXPECT_EQ(full.RecordNumber(), 2);
    EXPECT_EQ(full.SamplesToAnalyze(), 4096);
    EXPECT_EQ(full.SamplesToAnalyzePerFrame(), 256);
    EXPECT_EQ(full.SelectionStart(), 1000);
    EXPECT_EQ(full.SelectionStop(), 90000);
    EXPECT_EQ(full.RecordPosition(), 1234);
    EXPECT_EQ(full.OverlappingMethod(), omCustomSamples);
    EXPECT_EQ(full.FrameCountToAnalyze(), 64);
    EXPECT_EQ(full.OverlappingSamples(), 300);
    EXPECT_EQ(full.OverlappingPercent(), TSample(37.5));
    EXPECT_EQ(full.ScaleFactor(), TSample(0.125));
    EXPECT_EQ(full.Color(), clSkyBlue);
    EXPECT_EQ(full.BwStart(), TSample(12.5));

    TSlotItem wide;
    Load(wide, Golden("slot_wide.bin"));
    EXPECT_EQ(wide.FileName(), LongPath());
    EXPECT_EQ(wide.SelectionStart(), 3000000000LL);
    EXPECT_EQ(wide.SelectionStop(), 5000000000LL);
    EXPECT_EQ(wide.RecordPosition(), -4000000000LL);
    EXPECT_EQ(wide.Color(), clNavy);

    // Written by the double-precision program: each build keeps what its sample type holds.
    TSlotItem precise;
    Load(precise, Golden("slot_precise.bin"));
    // 33.3, 0.1 and 1e-3 have no exact binary form, so the expected values are rounded to TSample
    // as well; a plain double would not compare equal in a single-precision build.
    EXPECT_EQ(precise.OverlappingPercent(), static_cast<TSample>(33.3));
    EXPECT_EQ(precise.ScaleFactor(), static_cast<TSample>(0.1));
    EXPECT_EQ(precise.BwStart(), static_cast<TSample>(1e-3));
}

TEST(SlotRecord, NamesComeBackCutToTheShortStringAndTrimmed) {
    const std::string letters300 = [] {
        std::string s;
        for (int i = 0; i < 300; ++i) s += static_cast<char>('a' + i % 26);
        return s;
    }();
    // The cut comes before the trim: two spaces and 300 letters are cut to 255 bytes, which leaves
    // 253 letters once the spaces go. Trimming first would leave 255.
    const struct {
        std::string name;
        std::string back;
    } cases[] = {
        {letters300, letters300.substr(0, 255)},
        {"  " + letters300, letters300.substr(0, 253)},
        {"\t lead and trail  ", "lead and trail"},
        {"\xE2\x82\xAC 5", "\xE2\x82\xAC 5"},  // the euro sign is in code page 1252
        {"\xE6\x97\xA5 x", "? x"},             // a CJK character is not
        {"", ""},
    };
    for (const auto& c : cases) {
        TSlotItem slot;
        slot.SetName(c.name);
        EXPECT_EQ(Reloaded(slot)->Name(), c.back) << c.name;
    }
}

TEST(SlotRecord, FileNamesKeepTheirBytesOrGoUnstored) {
    const std::string cjk = "/data/\xE6\x97\xA5\xE6\x9C\xAC/a b.wav";
    const std::string spaced = " /data/lead.wav ";
    const std::string tooLong = "/" + std::string(TSlotItem::MaxStoredPathBytes, 'x');
    const std::string longest = "/" + std::string(TSlotItem::MaxStoredPathBytes - 1, 'x');
    const struct {
        std::string path;
        std::string back;
        bool inShortString;
    } cases[] = {
        {cjk, cjk, true},
        {spaced, spaced, true},  // a path is never trimmed
        {LongPath(), LongPath(), false},
        {longest, longest, false},
        {tooLong, "", false},
    };
    for (const auto& c : cases) {
        TSlotItem slot;
        slot.SetFileName(c.path);
        const std::vector<uint8_t> record = Record(slot);
        // Byte 264 is the short string's length. It stays zero both for a path moved to the
        // extension and for one that is left out, so the reload below is what tells these two
        // apart.
        EXPECT_EQ(record[264] != 0, c.inShortString) << c.path;
        EXPECT_EQ(slot.FileNameFits(), !c.back.empty()) << c.path;
        EXPECT_EQ(Reloaded(slot)->FileName(), c.back) << c.path;
    }
    // A path stored by an older program in code page 1252 (not valid UTF-8).
    std::vector<uint8_t> old = Golden("slot_default.bin");
    const std::string stored = "C:\\Daten\\Gr\xFC\xDF" "e.wav";
    old[264] = static_cast<uint8_t>(stored.size());
    std::memcpy(old.data() + 265, stored.data(), stored.size());
    TSlotItem slot;
    Load(slot, old);
    EXPECT_EQ(slot.FileName(), "C:\\Daten\\Gr\xC3\xBC\xC3\x9F" "e.wav");
}

TEST(SlotRecord, ASaveReportsTheSlotsWhosePathItLeftOut) {
    TSlotList list;
    list.SetCount(3);
    list.Items(0)->SetFileName("/short.wav");
    list.Items(2)->SetFileName("/" + std::string(400, 'y'));
    TMemoryStream s;
    // Slot 1 has an empty path, which does not count as left out; slot 2 has 401 bytes and is
    // reported by its index.
    EXPECT_EQ(list.SaveToStream(s), std::vector<int>{2});
    // Saving leaves the position at the end, so loading needs it back at the start.
    s.SetPosition(0);
    TSlotList back;
    back.LoadFromStream(s);
    EXPECT_EQ(back.Items(0)->FileName(), "/short.wav");
    EXPECT_EQ(back.Items(2)->FileName(), "");
}

TEST(SlotRecord, PositionsKeepAllSixtyFourBitsAndOrdinarySlotsLeaveTheReserveZero) {
    // The columns are selection start, selection stop and record position. The second row holds
    // both ends of Int32 and still counts as ordinary; the next two go one step past either end.
    const int64_t cases[][3] = {
        {0, -1, 0},
        {2147483647, -2147483648LL, 17},
        {2147483648LL, -1, 0},
        {0, -2147483649LL, 0},
        {0, -1, 1LL << 40},
    };
    for (const auto& c : cases) {
        TSlotItem slot;
        slot.SetSelectionStart(c[0]);
        slot.SetSelectionStop(c[1]);
        slot.SetRecordPosition(c[2]);
        const std::vector<uint8_t> record = Record(slot);
        // A position is wide when narrowing it to 32 bits changes it: 2147483648 becomes
        // -2147483648, while 2147483647 stays. One wide position is enough to fill the reserve.
        const bool wide = c[0] != int32_t(c[0]) || c[1] != int32_t(c[1]) || c[2] != int32_t(c[2]);
        const std::vector<uint8_t> zeros(388, 0);
        EXPECT_EQ(Slice(record, 580, 388) == zeros, !wide) << c[0] << " " << c[1] << " " << c[2];
        const auto back = Reloaded(slot);
        EXPECT_EQ(back->SelectionStart(), c[0]);
        EXPECT_EQ(back->SelectionStop(), c[1]);
        EXPECT_EQ(back->RecordPosition(), c[2]);
    }
}

// The overlap method is the low byte of its field: what the upper bytes hold is not read.
TEST(SlotRecord, TheOverlapMethodIsReadFromItsLowByte) {
    const struct {
        uint32_t Field;
        TOverlappingMethod Method;
    } cases[] = {{0x00000000u, omFromFrameCount}, {0x00000004u, omNinetyFivePercent},
                 {0x00000103u, omFiftyPercent},   {0xFFFFFF01u, omCustomSamples},
                 {0x7F000002u, omCustomPercent}};
    for (const auto& c : cases) {
        std::vector<uint8_t> r = Golden("slot_full.bin");
        // Copies the field in the host's byte order, so on a little-endian machine the low byte
        // lands at 540: 0x00000103 is stored as 03 01 00 00 and reads as method 3.
        std::memcpy(r.data() + 540, &c.Field, 4);
        TSlotItem slot;
        Load(slot, r);
        EXPECT_EQ(slot.OverlappingMethod(), c.Method) << std::hex << c.Field;
        EXPECT_EQ(slot.FrameCountToAnalyze(), 64) << std::hex << c.Field;
    }
}

TEST(SlotRecord, AMalformedRecordRaisesAndChangesNothing) {
    std::vector<std::vector<uint8_t>> bad;
    // A low byte the enumeration does not hold.
    for (const int32_t method : {-1, 5, 0x1FF, 0x180}) {
        // Each case patches its own copy of a good record, so the method is its one defect.
        // Methods end at 4, which makes 5 the first bad value; -1 and 0x1FF both end in 0xFF, and
        // 0x180 ends in 0x80.
        std::vector<uint8_t> r = Golden("slot_full.bin");
        std::memcpy(r.data() + 540, &method, 4);
        bad.push_back(r);
    }
    std::vector<uint8_t> longPath = Golden("slot_wide.bin");
    longPath[612] = 0x63;  // 355 bytes: one more than the extension holds
    longPath[613] = 0x01;
    bad.push_back(longPath);
    // A whole record has 968 bytes, so this one lacks just its last byte.
    bad.push_back(Slice(Golden("slot_full.bin"), 0, 967));
    for (const std::vector<uint8_t>& bytes : bad) {
        TSlotItem slot;
        // The name differs from those in the golden records, so a load that stored fields before
        // it met the defect would be noticed.
        slot.SetName("kept");
        slot.SetChannel(9);
        EXPECT_THROW(Load(slot, bytes), EReadError);
        EXPECT_EQ(slot.Name(), "kept");
        EXPECT_EQ(slot.Channel(), 9);
    }
}

TEST(SlotItem, SettersStoreAsGivenButTheChannelCountIsAtLeastOne) {
    TSlotItem slot;
    // Zero is only the initial state: the setter raises smaller counts to one, so it cannot bring
    // a slot back to zero.
    EXPECT_EQ(slot.ChannelCount(), 0);
    for (const auto& [value, stored] : {std::pair{0, 1}, {-3, 1}, {1, 1}, {6, 6}}) {
        slot.SetChannelCount(value);
        EXPECT_EQ(slot.ChannelCount(), stored) << value;
    }
}

TEST(SlotItem, ResetAndAssignTouchOnlyTheRecordsFields) {
    TSlotItem source;
    MakeFull(source);
    source.SetName("  padded ");
    source.SetSamplingFrequency(48000);
    source.SetChannelCount(4);
    source.SetOffsetValue(3);
    TSlotItem copy;
    copy.Assign(source);
    EXPECT_EQ(copy.Name(), "padded");
    EXPECT_EQ(copy.FileName(), source.FileName());
    EXPECT_EQ(copy.Color(), clSkyBlue);
    EXPECT_EQ(copy.SelectionStop(), 90000);
    EXPECT_EQ(copy.SamplingFrequency(), 0);  // the file's properties come from the reader
    EXPECT_EQ(copy.ChannelCount(), 0);
    EXPECT_EQ(copy.OffsetValue(), 0);
    // A path too long for the record is still copied.
    source.SetFileName("/" + std::string(500, 'z'));
    // These 501 bytes would go unstored in a record, so the copy must not depend on the path
    // surviving a save.
    copy.Assign(source);
    EXPECT_EQ(copy.FileName(), source.FileName());
    const TSlotList notASlot;
    EXPECT_THROW(copy.Assign(notASlot), EConvertError);

    // Reset: every field of the record back to a new slot's but the name and colour.
    source.Reset();
    TSlotItem fresh;
    // Reset keeps the name and colour, so the fresh slot is given the same ones before the two
    // records are compared byte by byte.
    fresh.SetName("  padded ");
    fresh.SetColor(clSkyBlue);
    EXPECT_EQ(Record(source), Record(fresh));
    EXPECT_EQ(source.SamplingFrequency(), TSample(48000));
    EXPECT_EQ(source.ChannelCount(), 4);
}

}  // namespace test_slot_record
}  // namespace
