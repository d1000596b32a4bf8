// Time sections: the time text, sample ranges in double precision, the list's order and
// checks, and the ".section" file byte for byte (golden bytes from tools/), with short
// and inflated files refused while the list stays as it was.
#include <gtest/gtest.h>

#include <cstring>

#include "apps/tallowin/sections/time_sections.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "tests/apps/tallowin/recorder_test_support.h"
#include "tests/support/temp_dir.h"

namespace {
namespace test_time_sections {

TSectionList GoldenList() {
    TSectionList list;
    list.Add() = {1000.0, 2000.0, std::string(GoldenStorageDir) + "Signal_0.wav"};
    list.Add() = {3600123.4, 3605123.4, std::string(GoldenStorageDir) + "Caf\u00e9_1.wav"};
    return list;
}

std::vector<uint8_t> Saved(const TSectionList& List) {
    TMemoryStream s;
    List.SaveToStream(s);
    return s.Bytes();
}

TEST(SectionTime, TextBothWays) {
    const std::pair<double, const char*> shown[] = {
        {65432.9, "01:05:432"}, {5000, "00:05:000"}, {0, "00:00:000"}, {62003, "01:02:003"},
        {3600123.4, "60:00:123"}, {7 * 60000 + 999.99, "07:00:999"}};
    for (const auto& [ms, text] : shown) EXPECT_EQ(SectionTimeToText(ms), text) << ms;
    const std::pair<const char*, double> parsed[] = {
        {"1:2:3", 62003}, {"00:05:000", 5000}, {"0:90:0", 90000}, {" 2 : 0 : 5 ", 120005}};
    for (const auto& [text, ms] : parsed) {
        double got = -1;
        EXPECT_TRUE(TextToSectionTime(text, got)) << text;
        EXPECT_EQ(got, ms) << text;
    }
    for (const char* bad : {"", "1:2", "1:2:3:4", "a:0:0", "1.5:0:0", "1::3", "99999999999:0:0"}) {
        double got = -1;
        EXPECT_FALSE(TextToSectionTime(bad, got)) << bad;
    }
}

TEST(SectionTime, SampleRangesInDoublePrecision) {
    struct Case {
        double Start, Stop, Fs;
        int64_t First, Last;
    };
    const Case cases[] = {
        {1000, 2000, 48000, 48000, 96000},
        // Both 23.4375-per-second files: Round(23.4375) = 23, Round(46.875) = 47.
        {1000, 2000, 23.4375, 23, 47},
        // An hour in: single precision would be 13 samples off.
        {3600123.4, 3600124.4, 48000, 172805923, 172805971},
        // Past 2^31 samples (12.4 hours at 48 kHz).
        {45000000, 45001000, 48000, 2160000000LL, 2160048000LL},
    };
    for (const Case& c : cases) {
        const auto [first, last] = SectionSampleRange({c.Start, c.Stop, ""}, c.Fs);
        EXPECT_EQ(first, c.First) << c.Start;
        EXPECT_EQ(last, c.Last) << c.Start;
    }
    EXPECT_EQ(SectionCompanionName("/a.b/rec.wav", "-envelope", ".dat"), "/a.b/rec-envelope.dat");
    EXPECT_EQ(SectionCompanionName("/a.b/rec", "-energy", ".dat"), "/a.b/rec-energy.dat");
}

TEST(SectionList, OrderAssignAndChecks) {
    TSectionList list;
    list.Add() = {5000, 9000, "c"};
    list.Add() = {1000, 2000, "a"};
    list.Add() = {1000, 4000, "b"};
    EXPECT_FALSE(list.VerifyOverlapping());
    list.Sort();
    EXPECT_EQ(list.Items(0).Filename, "a");
    EXPECT_EQ(list.Items(1).Filename, "b");
    EXPECT_EQ(list.Items(2).Filename, "c");
    EXPECT_FALSE(list.VerifyOverlapping());  // b starts before a stops
    EXPECT_TRUE(list.VerifyBandLength(1000));
    EXPECT_FALSE(list.VerifyBandLength(1001));
    // The last section holding the time wins.
    EXPECT_EQ(list.SectionAt(1500), 1);
    EXPECT_EQ(list.SectionAt(4000), 1);
    EXPECT_EQ(list.SectionAt(4500), -1);
    list.Delete(1);
    EXPECT_TRUE(list.VerifyOverlapping());
    EXPECT_THROW(list.Delete(2), EListError);

    TSectionList target;
    target.Add() = {1, 2, "x"};
    target.Add() = {3, 4, "y"};
    target.Add() = {5, 6, "z"};
    TSectionDescriptor& first = target.Items(0);
    target.Assign(list);
    ASSERT_EQ(target.Count(), 2);
    EXPECT_EQ(&target.Items(0), &first);  // assigned in place
    EXPECT_EQ(target.Items(1).Filename, "c");
    TSectionList empty;
    EXPECT_TRUE(empty.VerifyOverlapping());
}

TEST(SectionFile, TwoSectionsMatchTheGoldenBytesAndComeBack) {
    const TSectionList list = GoldenList();
    EXPECT_EQ(Saved(list), RecorderGoldenBytes("section_two"));
    TTempDir dir("section_file");
    const std::string name = (dir.Path() / "two.section").string();
    list.SaveToFile(name);
    TSectionList loaded;
    loaded.Add() = {7, 8, "before"};
    loaded.LoadFromFile(name);
    ASSERT_EQ(loaded.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(loaded.Items(i).Start, list.Items(i).Start);
        EXPECT_EQ(loaded.Items(i).Stop, list.Items(i).Stop);
        EXPECT_EQ(loaded.Items(i).Filename, list.Items(i).Filename);
    }
    // A character outside the code page comes back altered.
    TSectionList foreign;
    foreign.Add() = {0, 1, "/x/\u0416.wav"};
    TMemoryStream s(Saved(foreign));
    loaded.LoadFromStream(s);
    EXPECT_EQ(loaded.Items(0).Filename, "/x/?.wav");
}

TEST(SectionFile, ShortOrInflatedFilesLeaveTheListAsItWas) {
    const std::vector<uint8_t> golden = RecorderGoldenBytes("section_two");
    const auto withInt32 = [&](size_t At, int32_t Value) {
        std::vector<uint8_t> b = golden;
        std::memcpy(b.data() + At, &Value, 4);
        return b;
    };
    std::vector<std::vector<uint8_t>> bad;
    for (size_t cut : {size_t(0), size_t(3), size_t(4), size_t(20), size_t(24), golden.size() - 1})
        bad.emplace_back(golden.begin(), golden.begin() + static_cast<long>(cut));
    bad.push_back(withInt32(0, 3));           // one section more than the bytes hold
    bad.push_back(withInt32(0, 0x7fffffff));  // a count no file holds
    bad.push_back(withInt32(0, -1));
    bad.push_back(withInt32(20, 1 << 30));    // the first name longer than the file
    bad.push_back(withInt32(20, -5));
    for (const auto& bytes : bad) {
        SCOPED_TRACE(bytes.size());
        TSectionList list;
        list.Add() = {7, 8, "kept"};
        TMemoryStream s(bytes);
        EXPECT_THROW(list.LoadFromStream(s), EReadError);
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.Items(0).Filename, "kept");
    }
}

}  // namespace test_time_sections
}  // namespace
