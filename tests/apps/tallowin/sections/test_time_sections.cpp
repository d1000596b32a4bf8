// Time sections: the time text, sample ranges in double precision, the list's order and
// checks, and the ".section" file byte for byte (golden bytes from tools/); a short or
// inflated file keeps the sections read before it ends.
#include <gtest/gtest.h>

#include <cstring>

#include "apps/tallowin/sections/time_sections.h"
#include "platform/exceptions.h"
#include "platform/streams.h"
#include "tests/apps/tallowin/recorder_test_support.h"
#include "tests/support/temp_dir.h"

namespace {
namespace test_time_sections {

// Checks how sections of a recording are written as text, turned into sample numbers, kept in a
// list and stored as bytes. GoldenList builds the two sections that the golden file holds, and
// both SectionFile tests compare against them. Saved turns a list into bytes in memory, so layout
// and round trips can be checked without a disk file. The damaged-file test patches or cuts the
// golden bytes, and its offsets hold only while GoldenList and that file agree.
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
    // The fields are minutes, seconds and milliseconds. Minutes do not roll over into hours, so
    // 3600123.4 gives 60:00:123, and fractions are cut rather than rounded: 420999.99 gives
    // 07:00:999, not 07:01:000.
    const std::pair<double, const char*> shown[] = {
        {65432.9, "01:05:432"}, {5000, "00:05:000"}, {0, "00:00:000"}, {62003, "01:02:003"},
        {3600123.4, "60:00:123"}, {7 * 60000 + 999.99, "07:00:999"}};
    for (const auto& [ms, text] : shown) EXPECT_EQ(SectionTimeToText(ms), text) << ms;
    // Parsing is looser than formatting: padding is optional, spaces around a field are accepted
    // and seconds may pass 59, so 0:90:0 is 90 * 1000 = 90000.
    const std::pair<const char*, double> parsed[] = {
        {"1:2:3", 62003}, {"00:05:000", 5000}, {"0:90:0", 90000}, {" 2 : 0 : 5 ", 120005}};
    for (const auto& [text, ms] : parsed) {
        // No expected value is negative, so an output left unwritten fails the comparison.
        double got = -1;
        EXPECT_TRUE(TextToSectionTime(text, got)) << text;
        EXPECT_EQ(got, ms) << text;
    }
    // Exactly three whole-number fields are required; an empty field or one too large for 32 bits
    // is refused. Only the result is checked here, not what the output then holds.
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
        // Each end is rounded by itself from its own time. At 23.4375 per second the range 23 to
        // 47 spans 24 samples, although one second rounds to 23.
        const auto [first, last] = SectionSampleRange({c.Start, c.Stop, ""}, c.Fs);
        EXPECT_EQ(first, c.First) << c.Start;
        EXPECT_EQ(last, c.Last) << c.Start;
    }
    EXPECT_EQ(SectionCompanionName("/a.b/rec.wav", "-envelope", ".dat"), "/a.b/rec-envelope.dat");
    // The dot in the folder name must not count as the start of an extension, so the suffix goes
    // at the end of the whole path.
    EXPECT_EQ(SectionCompanionName("/a.b/rec", "-energy", ".dat"), "/a.b/rec-energy.dat");
}

TEST(SectionList, OrderAssignAndChecks) {
    TSectionList list;
    list.Add() = {5000, 9000, "c"};
    list.Add() = {1000, 2000, "a"};
    list.Add() = {1000, 4000, "b"};
    EXPECT_FALSE(list.VerifyOverlapping());
    // Sections a and b both start at 1000, so this also pins the order of equal starts: a, which
    // stops first and was added first, stays ahead.
    list.Sort();
    EXPECT_EQ(list.Items(0).Filename, "a");
    EXPECT_EQ(list.Items(1).Filename, "b");
    EXPECT_EQ(list.Items(2).Filename, "c");
    EXPECT_FALSE(list.VerifyOverlapping());  // b starts before a stops
    // The shortest section, a, lasts exactly 1000 ms, so the minimum length is inclusive.
    EXPECT_TRUE(list.VerifyBandLength(1000));
    EXPECT_FALSE(list.VerifyBandLength(1001));
    // The last section holding the time wins.
    EXPECT_EQ(list.SectionAt(1500), 1);
    // A stop time still belongs to its section: 4000 is where b stops. 4500 falls in the gap
    // before c and gives -1.
    EXPECT_EQ(list.SectionAt(4000), 1);
    EXPECT_EQ(list.SectionAt(4500), -1);
    // Without b, a stops at 2000 and c starts at 5000. Two sections remain, so index 2 is one past
    // the end and must throw.
    list.Delete(1);
    EXPECT_TRUE(list.VerifyOverlapping());
    EXPECT_THROW(list.Delete(2), EListError);

    TSectionList target;
    target.Add() = {1, 2, "x"};
    target.Add() = {3, 4, "y"};
    target.Add() = {5, 6, "z"};
    // Taken before Assign to show that shrinking from three sections to two keeps the existing
    // element, so references to it stay valid.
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
    // This section must vanish on loading; if loading appended, the count would be 3.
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
    // The Cyrillic letter takes two bytes in UTF-8 but comes back as a single question mark,
    // whereas the accented letter in the golden list survives unchanged.
    foreign.Add() = {0, 1, "/x/\u0416.wav"};
    TMemoryStream s(Saved(foreign));
    loaded.LoadFromStream(s);
    EXPECT_EQ(loaded.Items(0).Filename, "/x/?.wav");
}

TEST(SectionFile, AShortOrInflatedFileKeepsTheSectionsReadBeforeIt) {
    // Loading empties the list, then appends section by section: where the bytes end (or a
    // name length claims more than is left), the stream's read error leaves the sections
    // read so far. A count of 0 or below reads nothing.
    const std::vector<uint8_t> golden = RecorderGoldenBytes("section_two");
    // Offset of the second section: the 4-byte count, two 8-byte times, the 4-byte name length and
    // the name itself, with no terminator. The first name length therefore sits at 4 + 16 = 20,
    // and the second at second + 16.
    const size_t second = 4 + 8 + 8 + 4 + (std::string(GoldenStorageDir) + "Signal_0.wav").size();
    const auto withInt32 = [&](size_t At, int32_t Value) {
        std::vector<uint8_t> b = golden;
        std::memcpy(b.data() + At, &Value, 4);
        return b;
    };
    const auto cut = [&](size_t Size) { return std::vector<uint8_t>(golden.begin(), golden.begin() + long(Size)); };
    struct TCase {
        const char* Name;
        std::vector<uint8_t> Bytes;
        bool Raises;
        int Kept;  // sections read before it ended
    };
    // A section counts as kept only once its name is complete: cutting at second + 8 leaves the
    // second start time readable, yet just one section remains. Both oversized counts fail after
    // the two real sections.
    const TCase cases[] = {
        {"empty", cut(0), true, 0},
        {"count cut", cut(3), true, 0},
        {"first times cut", cut(20), true, 0},
        {"first name length cut", cut(22), true, 0},
        {"first name cut", cut(second - 1), true, 0},
        {"second times cut", cut(second + 8), true, 1},
        {"second name cut", cut(golden.size() - 1), true, 1},
        {"one section more than the file holds", withInt32(0, 3), true, 2},
        {"a count no file holds", withInt32(0, 0x7fffffff), true, 2},
        {"the first name longer than the file", withInt32(20, 1 << 30), true, 0},
        {"a negative first name length", withInt32(20, -5), true, 0},
        {"a negative second name length", withInt32(second + 16, -1), true, 1},
        {"a negative count", withInt32(0, -1), false, 0},
        {"one section fewer than the file holds", withInt32(0, 1), false, 1},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.Name);
        TSectionList list;
        // Makes the cases that keep nothing meaningful: even with no bytes to read, the old
        // section must be gone.
        list.Add() = {7, 8, "before"};
        TMemoryStream s(k.Bytes);
        if (k.Raises) {
            try {
                list.LoadFromStream(s);
                ADD_FAILURE() << "loaded";
            } catch (const EReadError& e) {
                EXPECT_STREQ(e.what(), "Stream read error");
            }
        } else {
            EXPECT_NO_THROW(list.LoadFromStream(s));
        }
        const TSectionList whole = GoldenList();
        // Stops this case on a wrong count, since the loop below indexes up to Kept.
        ASSERT_EQ(list.Count(), k.Kept);
        for (int i = 0; i < k.Kept; ++i) {
            EXPECT_EQ(list.Items(i).Start, whole.Items(i).Start) << i;
            EXPECT_EQ(list.Items(i).Stop, whole.Items(i).Stop) << i;
            EXPECT_EQ(list.Items(i).Filename, whole.Items(i).Filename) << i;
        }
    }
}

}  // namespace test_time_sections
}  // namespace
