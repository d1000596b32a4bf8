// Band records, the band-list stream, overlap removal, validation and the templates.
#include <cstring>

#include "numeric/core/errors.h"
#include "platform/streams.h"
#include "tests/dsp/filters/filters_test_support.h"

namespace {
namespace test_band_lists {

namespace {

// Serializes the list into memory and returns the raw bytes, so a test can compare them, cut them
// short or patch the count before loading them again.
std::vector<uint8_t> StreamBytesOf(TBandFilterList& L) {
    TMemoryStream s;
    L.SaveToStream(s);
    return s.Bytes();
}

// The row stores the expected stream as numbers, one per byte, with their count in front; each is
// narrowed back to a byte here.
std::vector<uint8_t> GoldenStreamBytes(const OracleRow& Row) {
    std::vector<uint8_t> b;
    for (double v : FilterRowVector(Row.values, 0)) b.push_back(static_cast<uint8_t>(v));
    return b;
}

TEST(BandStream, EmptyListIsOneCountRecord) {
    // Rows are picked by their position in the table, so the check of the row's name below stops
    // the test if the table is reordered.
    const OracleRow row = OracleRowsOfKind(FilterTable, "bandstream")[0];
    ASSERT_EQ(row.words[1], "empty");
    TBandFilterList list(nullptr);
    const std::vector<uint8_t> bytes = StreamBytesOf(list);
    // Every record takes 41 bytes, the leading count record included, so a list of n bands takes
    // 41 * (n + 1) bytes and an empty one 41.
    EXPECT_EQ(bytes.size(), 41u);
    EXPECT_EQ(bytes, GoldenStreamBytes(row));
    TBandFilterList back(nullptr);
    // The target starts with one band, so a count of 0 after loading shows that loading replaces
    // the old contents and does not append to them.
    back.Add(FilterBand(1, 2, 1, 1));
    TMemoryStream s(bytes);
    back.LoadFromStream(s);
    EXPECT_EQ(back.Count(), 0);
}

TEST(BandStream, ThreeBandsMatchGoldenBytesAndRoundTrip) {
    const OracleRow row = OracleRowsOfKind(FilterTable, "bandstream")[1];
    ASSERT_EQ(row.words[1], "three");
    // Two vectors follow each other in the row: the golden bytes, then the fields. values[0] is
    // the number of bytes, so the count of the fields sits at index 1 + values[0].
    const std::vector<double> fields = FilterRowVector(row.values, 1 + static_cast<size_t>(row.values[0]));
    TBandFilterList list(nullptr);
    for (size_t i = 0; i < 3; ++i) {
        // Six numbers per band, in the order start, end, gain, ripple, checked, achieved; band 1
        // therefore begins at fields[6].
        TBandFilterRecord b;
        b.BandStart = fields[6 * i];
        b.BandEnd = fields[6 * i + 1];
        b.Gain = fields[6 * i + 2];
        b.AttRipple = fields[6 * i + 3];
        b.Checked = fields[6 * i + 4] != 0;
        b.Achieved = fields[6 * i + 5];
        list.Add(b);
    }
    const std::vector<uint8_t> bytes = StreamBytesOf(list);
    EXPECT_EQ(bytes, GoldenStreamBytes(row));

    TBandFilterList back(nullptr);
    TMemoryStream s(bytes);
    back.LoadFromStream(s);
    ASSERT_EQ(back.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        // The golden bytes only pin down the writer; comparing field by field tests the reader
        // too, including Achieved and Checked.
        const TBandFilterRecord& a = list.Items(i);
        const TBandFilterRecord& b = back.Items(i);
        EXPECT_EQ(b.BandStart, a.BandStart);
        EXPECT_EQ(b.BandEnd, a.BandEnd);
        EXPECT_EQ(b.Gain, a.Gain);
        EXPECT_EQ(b.AttRipple, a.AttRipple);
        EXPECT_EQ(b.Achieved, a.Achieved);
        EXPECT_EQ(b.Checked, a.Checked);
    }
}

// A damaged count or a short stream raises and leaves the bands in place.
TEST(BandStream, DamagedStreamsKeepTheOldBands) {
    TBandFilterList good(nullptr);
    good.Add(FilterBand(0, 10, 1, 1));
    good.Add(FilterBand(20, 30, 0, 40));
    const std::vector<uint8_t> bytes = StreamBytesOf(good);
    struct Case {
        const char* name;
        double count;
        size_t keep;
    };
    const double nan = std::nan("");
    // The intact stream of two bands is 123 bytes. A count of 3 would need 164, the truncated
    // record leaves 118, and 20 bytes do not even hold the whole count record.
    const Case cases[] = {{"negative count", -1, bytes.size()},
                          {"NaN count", nan, bytes.size()},
                          {"infinite count", INFINITY, bytes.size()},
                          {"count beyond the bytes", 1e12, bytes.size()},
                          {"count one too many", 3, bytes.size()},
                          {"truncated record", 2, bytes.size() - 5},
                          {"truncated count", 2, 20}};
    for (const Case& c : cases) {
        std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + static_cast<long>(c.keep));
        // The count is the double in the first 8 bytes, so only those are overwritten. The 20-byte
        // case still gets a count of 2 and must fail because the rest of its record is missing.
        if (damaged.size() >= 8) std::memcpy(damaged.data(), &c.count, 8);
        TBandFilterList list(nullptr);
        list.Add(FilterBand(5, 6, 1, 0.5));
        TMemoryStream s(damaged);
        EXPECT_THROW(list.LoadFromStream(s), EReadError) << c.name;
        // The band from 5 to 6 was there before the load; finding it alone shows that a failed
        // load neither clears the list nor leaves part of the stream in it.
        ASSERT_EQ(list.Count(), 1) << c.name;
        EXPECT_EQ(list.Items(0).BandStart, 5) << c.name;
    }
}

// The count record holds a double: it is rounded to the nearest integer (halves to even)
// and must fit the bytes that follow; the bands after it are read, the rest is left.
TEST(BandStream, CountsRoundToTheNearestAndMustFit) {
    TBandFilterList three(nullptr);
    three.Add(FilterBand(0, 10, 1, 1));
    three.Add(FilterBand(20, 30, 0, 40));
    three.Add(FilterBand(40, 50, 1, 0.5));
    const std::vector<uint8_t> bytes = StreamBytesOf(three);
    struct Case {
        double count;
        int bands;  // -1: refused
    };
    // Three bands follow the count. 2.5 and 1.5 both round to 2, and -0.5 rounds to 0, but 3.5
    // rounds to 4 and -0.6 to -1, which are refused. 2147483648 is one more than a 32-bit int can
    // hold.
    const Case cases[] = {{2.4, 2},  {2.5, 2},     {1.5, 2},      {3.49, 3},     {-0.4, 0},       {-0.5, 0},
                          {5e-324, 0}, {3.5, -1},  {-0.6, -1},    {2147483648.0, -1}, {1e300, -1}, {-INFINITY, -1}};
    for (const Case& c : cases) {
        std::vector<uint8_t> b = bytes;
        std::memcpy(b.data(), &c.count, 8);
        TBandFilterList list(nullptr);
        TMemoryStream s(b);
        if (c.bands < 0) {
            EXPECT_THROW(list.LoadFromStream(s), EReadError) << c.count;
            continue;
        }
        list.LoadFromStream(s);
        ASSERT_EQ(list.Count(), c.bands) << c.count;
        // The reader stops right after the last band it was asked for: a count of 2.4 reads two
        // bands and ends at 41 * 3 = 123, with the third band's 41 bytes unread.
        EXPECT_EQ(s.Position(), 41 * (c.bands + 1)) << c.count;
        for (int i = 0; i < c.bands; ++i) EXPECT_EQ(list.Items(i).BandStart, three.Items(i).BandStart) << c.count;
    }
}

TEST(BandList, SortOverlapsAndRefusedWrites) {
    TBandFilterList list(nullptr);
    list.Add(FilterBand(300, 400, 1, 1));
    list.Add(FilterBand(100, 200, 0, 40));
    list.Add(FilterBand(0, 100, 1, 1));
    list.Add(FilterBand(150, 250, 1, 1));
    list.Sort();
    EXPECT_EQ(list.Items(0).BandStart, 0);
    EXPECT_EQ(list.Items(3).BandStart, 300);
    // [0..100] touches [100..200]; [150..250] overlaps [100..200] (and would overlap
    // [0..100] only after the first goes).
    EXPECT_TRUE(list.DeleteOverlapingBands());
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0).BandStart, 0);
    EXPECT_EQ(list.Items(1).BandStart, 300);
    // The result tells whether anything was removed, so a second pass over the two bands left, 0
    // to 100 and 300 to 400, returns false.
    EXPECT_FALSE(list.DeleteOverlapingBands());
    // A list created on its own refuses SetItems, while the same call through Filters() on the
    // selected template succeeds at the end of this test.
    EXPECT_THROW(list.SetItems(0, FilterBand(1, 2, 3, 4)), Exception);
    EXPECT_THROW(list.Items(2), EListError);

    TFilterRig rig;
    // No template has been added yet, so there is none to replace and the call raises.
    EXPECT_THROW(rig.F->Filters().SetTemplate(std::make_unique<TBandFilterList>(nullptr)), EKorvaneException);
    rig.AddTemplate();
    rig.F->Filters().Template().Add(FilterBand(0, 1, 1, 1));
    rig.F->Filters().SetItems(0, FilterBand(7, 8, 1, 0.5));
    EXPECT_EQ(rig.F->Filters().Items(0).BandStart, 7);
}

TEST(BandList, CheckFilterCases) {
    // Several cases hold more than one error to fix which is reported: consecutive stop bands at 0
    // win over the invalid band at 2, and a weak stop band at 3 wins over the overlap of bands 0
    // and 1. For overlaps alone, the index is that of the upper band in the highest pair.
    struct Case {
        const char* name;
        std::vector<TBandFilterRecord> bands;
        TFilterError result;
        int index;
    };
    // FS = NormalizedFrequency = 1000.
    const Case cases[] = {
        {"valid low pass", {FilterBand(0, 100, 1, 1), FilterBand(200, 500, 0, 40)}, ferNone, -7},
        {"adjacent stop bands before an invalid band",
         {FilterBand(0, 100, 0, 40), FilterBand(150, 200, 0, 40), FilterBand(300, 250, 1, 1)},
         ferConsecutiveStopBands, 0},
        {"invalid band", {FilterBand(0, 100, 1, 1), FilterBand(300, 250, 0, 40)}, ferInvalidBand, 1},
        {"overlap and a weak stop band",
         {FilterBand(0, 100, 1, 1), FilterBand(90, 200, 0, 40), FilterBand(300, 400, 1, 1),
          FilterBand(420, 500, 0, 0.5)},
         ferGainRipple, 3},
        {"overlap only, highest pair reported",
         {FilterBand(0, 100, 1, 1), FilterBand(90, 200, 0, 40), FilterBand(300, 400, 1, 1),
          FilterBand(390, 500, 0, 40)},
         ferOverlappingBands, 3},
        {"pass band with gain 1 and ripple above 1 dB", {FilterBand(0, 100, 1, 3), FilterBand(200, 500, 0, 40)},
         ferGainRipple, 0},
        {"pass band with gain 0.5 is not checked", {FilterBand(0, 100, 0.5, 3), FilterBand(200, 500, 0, 40)},
         ferNone, -7},
        {"negative band end", {FilterBand(-100, -50, 1, 1), FilterBand(200, 500, 0, 40)}, ferRangeError, 0},
        {"band start above FS/2", {FilterBand(0, 100, 1, 1), FilterBand(600, 700, 0, 40)}, ferRangeError, 1},
        {"unsorted input is sorted first", {FilterBand(200, 500, 0, 40), FilterBand(0, 100, 1, 1)}, ferNone, -7},
    };
    for (const Case& c : cases) {
        TFilterRig rig;
        // A design frequency of 1000 puts the upper limit at 500, so a band may end at 500 but one
        // starting at 600 is a range error.
        rig.F->SetNormalizedFrequency(1000);
        rig.AddTemplate();
        for (const TBandFilterRecord& b : c.bands) rig.F->Filters().Template().Add(b);
        // -7 is no valid index; finding it unchanged shows that CheckFilter leaves the argument
        // alone when it reports ferNone.
        int index = -7;
        EXPECT_EQ(rig.F->Filters().Template().CheckFilter(index), c.result) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
        // The working list itself is not sorted by the check.
        EXPECT_EQ(rig.F->Filters().Template().Items(0).BandStart, c.bands[0].BandStart) << c.name;
    }
    // With no template added, CheckFilter reports ferNone and leaves the index alone, even for a
    // band from 300 to 250, whose reversed edges give ferInvalidBand in the cases above.
    TFilterRig none;
    none.F->Filters().Template().Add(FilterBand(300, 250, 0, 0));
    int index = -7;
    EXPECT_EQ(none.F->Filters().Template().CheckFilter(index), ferNone);
    EXPECT_EQ(index, -7);
}

}  // namespace

}  // namespace test_band_lists
}  // namespace
