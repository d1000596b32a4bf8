// Overview files against the numpy reduction of the fixtures that
// tools/signalio/writer_fixtures.py made (max and min of every Increment and
// Increment^2 samples per channel), the level choice, the reuse and rebuild rules, and
// builds that are cancelled or fail.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>

#include "signalio/browse/signal_browse.h"
#include "platform/streams.h"
#include "signalio/writer/signal_write.h"
#include "tests/signalio/reader/reader_test_support.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_signal_browse {

using namespace reader_test;
namespace fs = std::filesystem;

// The overview fixtures (tests/data/signalio/browse/, the stereo one shared with the writer
// tests one folder up); it takes the place of the reader tests' fixture folder here.
std::string Fixture(const std::string& Name) { return FolderDataPath("signalio/browse", Name); }

// Rows "<file> <level> values..." of overviews.txt.
const std::vector<double>& Reference(const std::string& File, const std::string& Level) {
    static const std::map<std::string, std::vector<double>> rows = [] {
        std::map<std::string, std::vector<double>> t;
        std::ifstream in(Fixture("overviews.txt"));
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream s(line);
            std::string file, level;
            s >> file >> level;
            std::vector<double> v;
            double x;
            while (s >> x) v.push_back(x);
            t[file + " " + level] = v;
        }
        return t;
    }();
    return rows.at(File + " " + Level);
}

// A folder of its own per test, with the repository folder inside it.
class TBrowseDir {
public:
    TBrowseDir() { fs::create_directories(Dir / "repo"); }
    std::string Copy(const std::string& FixtureName, const std::string& Sub = std::string()) const {
        const fs::path p = Dir / Sub / FixtureName;
        fs::create_directories(p.parent_path());
        fs::copy_file(Fixture(FixtureName), p, fs::copy_options::overwrite_existing);
        return p.string();
    }
    std::string Repo() const { return (Dir / "repo").string() + "/"; }
    // Files of the repository folder, by name.
    std::vector<std::string> RepoFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Dir / "repo")) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    TTempDir Scratch{"wavemire_browse"};
    const fs::path& Dir = Scratch.Path();
};

std::unique_ptr<TSignalBrowse> MakeBrowse(const TBrowseDir& D, bool Threaded = false) {
    auto b = std::unique_ptr<TSignalBrowse>(new TSignalBrowse(nullptr));
    b->SetThreaded(Threaded);
    b->SetOverviewRepositoryPath(D.Repo());
    return b;
}

std::vector<double> WholeRecord(TSignalRead& R) {
    ReadBlock(R, 0, static_cast<int>(R.RecordLength()));
    std::vector<double> v(R.Data().Values(), R.Data().Values() + R.Length());
    R.SetLength(0);
    return v;
}

TEST(Overviews, EqualTheNumpyReductionOfMonoAndStereo) {
    for (const char* file : {"ov_mono.wav", "ov_stereo.wav"}) {
        TBrowseDir d;
        auto b = MakeBrowse(d);
        b->OpenBrowseFile(d.Copy(file));
        ASSERT_TRUE(b->PeakFile().FileIsOpen()) << file;
        EXPECT_EQ(b->PeakFile().Precision(), prSmallInt);
        EXPECT_EQ(b->PeakFile().SamplingFrequency(), 8000.0 / 20);
        EXPECT_EQ(b->PeakFile2().SamplingFrequency(), 8000.0 / 400);
        EXPECT_EQ(WholeRecord(b->PeakFile()), Reference(file, "first")) << file;
        EXPECT_EQ(WholeRecord(b->PeakFile2()), Reference(file, "second")) << file;
        const std::vector<double>& hi = Reference(file, "max");
        const std::vector<double>& lo = Reference(file, "min");
        ASSERT_EQ(b->ChannelMax().Length(), static_cast<int>(hi.size()));
        for (size_t c = 0; c < hi.size(); ++c) {
            EXPECT_EQ(b->ChannelMax().Values()[c], hi[c]) << file;
            EXPECT_EQ(b->ChannelMin().Values()[c], lo[c]) << file;
        }
        // Only .peak and .peakk remain, named with the hash.
        const auto names = d.RepoFiles();
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[0].rfind(std::string(file) + ".", 0), 0u);
        EXPECT_EQ(names[0].substr(names[0].size() - 5), ".peak");
        EXPECT_EQ(names[1].substr(names[1].size() - 6), ".peakk");
    }
}

TEST(Overviews, EightBitWaveKeepsNegativeValues) {
    TBrowseDir d;
    auto b = MakeBrowse(d);
    b->OpenBrowseFile(d.Copy("ov_u8.wav"));
    EXPECT_EQ(b->PeakFile().Precision(), prShortInt);
    EXPECT_EQ(WholeRecord(b->PeakFile()), Reference("ov_u8.wav", "first"));
    EXPECT_EQ(b->ChannelMin().Values()[0], -128);
    // Reused on the next opening: the staleness check compares in the same precision.
    const auto stamp = fs::last_write_time(b->OverviewFileName(b->SignalFile().FileName(), 1));
    b->OpenBrowseFile(b->SignalFile().FileName());
    EXPECT_EQ(fs::last_write_time(b->OverviewFileName(b->SignalFile().FileName(), 1)), stamp);
}

TEST(Overviews, IncrementsOneAndTwoCopyTheSamples) {
    for (int increment : {1, 2}) {
        TBrowseDir d;
        auto b = MakeBrowse(d);
        b->SetIncrement(increment);
        const std::string file = d.Copy("ov_mono.wav");
        b->OpenBrowseFile(file);
        auto r = MakeReader(file);
        r->OpenFile();
        EXPECT_EQ(WholeRecord(b->PeakFile()), WholeRecord(*r)) << increment;
    }
    TBrowseDir d;
    auto b = MakeBrowse(d);
    b->SetIncrement(0);
    EXPECT_EQ(b->Increment(), 1);
}

TEST(Overviews, MillionMonoSamplesGiveHundredThousandAndFiveThousandValues) {
    TBrowseDir d;
    TVec x;
    x.Size(1000000);
    for (int i = 0; i < x.Length(); ++i) x.Values()[i] = TSample((i * 37) % 20001 - 10000);
    const std::string file = (d.Dir / "long.wav").string();
    SaveSignalFile({&x}, file, prSmallInt, 48000);
    auto b = MakeBrowse(d);
    b->OpenBrowseFile(file);
    EXPECT_EQ(b->PeakFile().RecordLength(), 100000);
    EXPECT_EQ(b->PeakFile2().RecordLength(), 5000);
    EXPECT_EQ(b->ChannelMax().Values()[0], 10000);
    EXPECT_EQ(b->ChannelMin().Values()[0], -10000);
}

// Whether two values are the same number: both NaN, or equal with the same sign.
bool SameValue(double A, double B) {
    return (std::isnan(A) && std::isnan(B)) || (A == B && std::signbit(A) == std::signbit(B));
}

// Single-precision files with NaNs, infinities and zeros of both signs among the values,
// for channel counts that take the all-channels reduction and some that do not, with a
// last build frame that holds fewer frames: every column of the first overview is the
// largest and the smallest value as the vector's own MaxMin gives them for that column.
TEST(Overviews, ColumnsWithSpecialValuesMatchTheChannelReduction) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    for (int channels : {1, 2, 4, 8}) {
        SCOPED_TRACE(channels);
        TBrowseDir d;
        const int frameFrames = 20 * 20 * std::max(channels, 16) / channels;
        const int frames = 2 * frameFrames + 60;
        std::vector<TVec> data(static_cast<size_t>(channels));
        uint32_t seed = 12345;
        for (int ch = 0; ch < channels; ++ch) {
            TVec& v = data[static_cast<size_t>(ch)];
            v.Size(frames);
            for (int i = 0; i < frames; ++i) {
                seed = seed * 1664525u + 1013904223u;
                v.Values()[i] = TSample(int(seed >> 16) % 2001 - 1000) / 8;
            }
            // Column by column (20 frames each) from column 3 on: the special cases.
            auto at = [&](int column, int offset) -> TSample& { return v.Values()[column * 20 + offset]; };
            for (int k = 0; k < 20; ++k) at(3, k) = (k + ch) % 2 ? TSample(0) : -TSample(0);  // zeros only
            at(4, 5 + ch) = -TSample(0);                                                      // mixed zeros as the max
            at(4, 11) = TSample(0);
            for (int k = 0; k < 20; ++k) at(4, k) = std::min(at(4, k), TSample(0));
            at(5, 2) = TSample(0);  // mixed zeros as the min
            at(5, 13 + ch) = -TSample(0);
            for (int k = 0; k < 20; ++k) at(5, k) = std::max(at(5, k), TSample(0));
            at(6, 7 + ch) = TSample(nan);
            at(7, 1) = TSample(inf);
            at(8, 19) = TSample(-inf);
            at(9, 0) = TSample(nan);
            at(9, 3) = TSample(inf);
            for (int k = 0; k < 20; ++k) at(10, k) = -TSample(0);  // negative zeros only
            // The same kinds again in the short last frame.
            const int last = (2 * frameFrames) / 20;
            at(last, 4) = TSample(nan);
            at(last + 1, 0) = -TSample(0);
            at(last + 1, 9) = TSample(0);
            for (int k = 0; k < 20; ++k) at(last + 1, k) = std::max(at(last + 1, k), TSample(0));
        }
        std::vector<const TVec*> vectors;
        for (const TVec& v : data) vectors.push_back(&v);
        const std::string file = (d.Dir / "special.wav").string();
        SaveSignalFile(vectors, file, prSingle, 8000);
        auto b = MakeBrowse(d);
        b->OpenBrowseFile(file);
        const std::vector<double> first = WholeRecord(b->PeakFile());
        ASSERT_EQ(b->PeakFile().RecordLength(), 2 * (frames / 20));
        ASSERT_GE(first.size(), static_cast<size_t>(2 * channels * (frames / 20)));
        for (int ch = 0; ch < channels; ++ch) {
            for (int k = 0; k < frames / 20; ++k) {
                TVec column;
                column.Size(20);
                for (int i = 0; i < 20; ++i)
                    column.Values()[i] = TSample(float(data[static_cast<size_t>(ch)].Values()[k * 20 + i]));
                TSample hi, lo;
                column.MaxMin(hi, lo);
                const double gotHi = first[static_cast<size_t>((2 * k) * channels + ch)];
                const double gotLo = first[static_cast<size_t>((2 * k + 1) * channels + ch)];
                ASSERT_TRUE(SameValue(gotHi, hi)) << "channel " << ch << " column " << k << ": " << gotHi << " " << hi;
                ASSERT_TRUE(SameValue(gotLo, lo)) << "channel " << ch << " column " << k << ": " << gotLo << " " << lo;
            }
        }
    }
}

// Random-layout fixtures of tools/signalio/browse/overview_sweep.py against its transcription
// of the build: columns that do not divide the build frame, several frames and a short
// last one, records that differ in precision and channel count, an empty record, complex
// data, integers at full scale, and NaNs standing first in a channel (the channel range
// leaves them out wherever they stand). The values are float32-exact or integers, so one
// table serves both builds (compared as the build's samples).
TEST(Overviews, SweepFixturesEqualTheTranscribedBuild) {
    const std::string table = "signalio/browse/overview_sweep.txt";
    auto same = [](double Got, double Want) {
        const double w = static_cast<double>(static_cast<TSample>(Want));
        return std::isnan(Got) ? std::isnan(w) : Got == w;
    };
    auto values = [](const TSignalRead& R) {
        const TVec& d = R.Data();
        const int n = d.Length() * (d.Complex() ? 2 : 1);
        return std::vector<double>(d.Values(), d.Values() + n);
    };
    std::map<std::string, std::unique_ptr<TSignalBrowse>> opened;
    TBrowseDir d;
    for (const OracleRow& row : OracleRowsOfKind(table, "overview")) {
        const std::string trace = OracleRowTrace(table, row);
        const std::string file = row.words.at(1);
        auto& b = opened[file];
        if (!b) {
            b = MakeBrowse(d);
            b->SetIncrement(static_cast<int>(row.values.at(0)));
            b->OpenBrowseFile(d.Copy("overview_sweep/" + file, "signals"));
        }
        TSignalRead& r = row.values.at(2) == 1 ? b->PeakFile() : b->PeakFile2();
        r.SetRecordNumber(static_cast<int>(row.values.at(1)));
        const size_t count = static_cast<size_t>(row.values.at(3));
        ASSERT_EQ(row.values.size(), count + 4) << trace;
        ASSERT_EQ(r.RecordLength() * r.GetChannelCount() * (r.Complex() ? 2 : 1), static_cast<int64_t>(count))
            << trace;
        ReadBlock(r, 0, static_cast<int>(r.RecordLength()));
        const std::vector<double> got = values(r);
        ASSERT_EQ(got.size(), count) << trace;
        for (size_t k = 0; k < count; ++k)
            ASSERT_TRUE(same(got[k], row.values[4 + k])) << trace << " value " << k << ": " << got[k];
    }
    for (const OracleRow& row : OracleRowsOfKind(table, "range")) {
        const std::string trace = OracleRowTrace(table, row);
        ASSERT_TRUE(opened.count(row.words.at(1))) << trace;
        const TVec& v = row.words.at(2) == "max" ? opened[row.words[1]]->ChannelMax() : opened[row.words[1]]->ChannelMin();
        const size_t count = static_cast<size_t>(row.values.at(0));
        ASSERT_EQ(static_cast<size_t>(v.Length() * (v.Complex() ? 2 : 1)), count) << trace;
        for (size_t k = 0; k < count; ++k)
            EXPECT_TRUE(same(v.Values()[k], row.values[1 + k])) << trace << " channel value " << k << ": " << v.Values()[k];
    }
}

// A build walks every record; afterwards the three readers stand on record 0 together, so
// full-data spans come from the record the overviews show (the signal reader used to stay
// on the last record, here one of 7 channels instead of 2).
TEST(Overviews, AfterABuildAllReadersStandOnTheFirstRecord) {
    TBrowseDir d;
    for (int open = 0; open < 2; ++open) {  // built, then reused
        auto b = MakeBrowse(d);
        b->SetIncrement(3);
        b->OpenBrowseFile(d.Copy("overview_sweep/records.dat", "signals"));
        EXPECT_EQ(b->SignalFile().RecordNumber(), 0) << open;
        EXPECT_EQ(b->SignalFile().GetChannelCount(), b->PeakFile().GetChannelCount()) << open;
        b->SetSpanLength(3);
        b->SetRecordPosition(0);
        ASSERT_FALSE(b->IsOverview());
        ASSERT_EQ(b->Data().Length(), 6) << open;
        // Record 0 starts with the int32 extremes (tools/signalio/browse/overview_sweep.py).
        EXPECT_EQ(b->Data().Values()[0], static_cast<TSample>(-2147483648.0)) << open;
        EXPECT_EQ(b->Data().Values()[1], static_cast<TSample>(2147483647.0)) << open;
    }
}

TEST(Spans, LevelChoiceAndPositions) {
    TBrowseDir d;
    auto b = MakeBrowse(d);
    b->SetIncrement(20);
    b->SetSpanLimit(1000);
    const std::pair<int, int> cases[] = {{19999, 0}, {20000, 1}, {400000, 1}, {400001, 2}};
    for (const auto& [span, level] : cases) {
        b->SetSpanLength(span);
        EXPECT_EQ(b->OverviewLevel(), level) << span;
        EXPECT_EQ(b->IsOverview(), level > 0);
    }
    // A stereo span at position 1001 is read from position 1000 of the signal.
    const std::string file = d.Copy("ov_stereo.wav");
    b->OpenBrowseFile(file);
    b->SetSpanLength(100);
    b->SetRecordPosition(1001);
    EXPECT_EQ(b->RecordPosition(), 1000);
    auto r = MakeReader(file);
    r->OpenFile();
    ReadBlock(*r, 1000, 100);
    ASSERT_EQ(b->Data().Length(), 200);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(b->Data().Values()[i], r->Data().Values()[i]);
    // The whole record of 12000 positions comes from the first overview at limit 500.
    b->SetSpanLimit(500);
    b->LoadFullRecord();
    EXPECT_TRUE(b->IsOverview());
    EXPECT_EQ(b->Data().Length(), 2 * 2 * (12000 / 20));
}

TEST(Reuse, TouchingTheSignalRebuildsAndSameNamesInOtherFoldersDoNotShare) {
    TBrowseDir d;
    auto b = MakeBrowse(d);
    const std::string file = d.Copy("ov_mono.wav");
    b->OpenBrowseFile(file);
    const std::string first = b->OverviewFileName(file, 1);
    const auto built = fs::last_write_time(first);
    b->OpenBrowseFile(file);
    EXPECT_EQ(fs::last_write_time(first), built);  // reused
    fs::last_write_time(file, built + std::chrono::seconds(5));
    b->OpenBrowseFile(file);
    EXPECT_GT(fs::last_write_time(first), built);  // rebuilt

    // The stereo fixture under the same name in another folder gets overviews of its own.
    const fs::path other = d.Dir / "other";
    fs::create_directories(other);
    fs::copy_file(Fixture("ov_stereo.wav"), other / "ov_mono.wav");
    auto b2 = MakeBrowse(d);
    b2->OpenBrowseFile((other / "ov_mono.wav").string());
    EXPECT_NE(b2->OverviewFileName((other / "ov_mono.wav").string(), 1), first);
    EXPECT_EQ(b2->PeakFile().GetChannelCount(), 2);
    EXPECT_EQ(d.RepoFiles().size(), 4u);
    b->OpenBrowseFile(file);
    EXPECT_EQ(b->PeakFile().GetChannelCount(), 1);
}

TEST(Builds, ThreadedAndDirectBuildsWriteIdenticalFiles) {
    TBrowseDir direct, threaded;
    auto b1 = MakeBrowse(direct, false);
    const std::string f1 = direct.Copy("ov_stereo.wav", "a");
    b1->OpenBrowseFile(f1);
    auto b2 = MakeBrowse(threaded, true);
    const std::string f2 = threaded.Copy("ov_stereo.wav", "a");
    std::vector<TRixProgressEvent> events;
    b2->SetOnProgressUpdate([&](TObject*, TRixProgressEvent e) { events.push_back(e); });
    b2->OpenBrowseFile(f2);
    b2->ProgressThread().WaitToFinish();
    EXPECT_FALSE(b2->UpdateInProgress());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), peInit);
    EXPECT_EQ(events.back(), peCleanUp);
    for (int level : {1, 2})
        EXPECT_EQ(ReadBytes(b1->OverviewFileName(f1, level)), ReadBytes(b2->OverviewFileName(f2, level))) << level;
    EXPECT_TRUE(b2->PeakFile2().FileIsOpen());
}

TEST(Builds, CancelledOrFailedBuildsLeaveNothing) {
    TBrowseDir d;
    const std::string file = d.Copy("ov_mono.wav");
    {
        auto b = MakeBrowse(d, true);
        std::string message;
        b->SetOnProgressUpdate([&](TObject*, TRixProgressEvent e) {
            if (e != peInit) return;
            message = MessageOf([&] { b->SetIncrement(5); });
            b->ProgressThread().Terminate();
        });
        b->CreateBrowseFile(file);
        b->ProgressThread().WaitToFinish();
        EXPECT_EQ(message, "Can not change Increment: SignalBrowse peak file update is in progress!");
        EXPECT_TRUE(d.RepoFiles().empty());
        EXPECT_FALSE(b->PeakFile().FileIsOpen());
    }
    {
        auto b = MakeBrowse(d, false);
        b->SetIncrement(100000);
        const std::string message = MessageOf([&] { b->OpenBrowseFile(file); });
        EXPECT_NE(message.find("Increment 100000 is too large"), std::string::npos) << message;
        EXPECT_TRUE(d.RepoFiles().empty());
        EXPECT_FALSE(b->UpdateInProgress());
        // The next opening builds from scratch.
        b->SetIncrement(20);
        b->OpenBrowseFile(file);
        EXPECT_EQ(WholeRecord(b->PeakFile()), Reference("ov_mono.wav", "first"));
    }
}

TEST(BrowseList, ItemsAndAssignment) {
    TSignalBrowseList list(nullptr);
    TSignalBrowse* item = list.Add();
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0), item);
    EXPECT_TRUE(item->Threaded());
    EXPECT_EQ(item->SpanLimit(), 40960);
    EXPECT_EQ(item->SpanLength(), 16384);
    EXPECT_THROW(list.SetItems(0, item), ENoOperation);
}

// SpanTime := Trunc(seconds x rate) / rate and SpanTime follows SpanLength; a signal
// rate of 0 or below has no span time: SpanTime is ignored and SpanLength leaves
// SpanTime 0 instead of an infinite or undefined time.
TEST(Spans, SpanTimeAndSpanLengthFollowTheSignalRate) {
    struct Case {
        double Rate, Seconds;
        int Length;
        double Time;
    } cases[] = {{8000, 0.10001, 800, 0.1}, {44100, 0.5, 22050, 0.5}, {0, 2, 16384, 0}, {-5, 2, 16384, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Rate);
        TSignalBrowse b(nullptr);
        b.SignalFile().SetSamplingFrequency(c.Rate);
        b.SetSpanTime(c.Seconds);
        EXPECT_EQ(b.SpanLength(), c.Length);
        EXPECT_EQ(b.SpanTime(), c.Time);
        b.SetSpanLength(c.Length);
        EXPECT_EQ(b.SpanTime(), c.Time);
        EXPECT_TRUE(std::isfinite(b.SpanTime()));
    }
}

TEST(BrowseList, PublishedPropertiesRoundTrip) {
    BrowseStartup();
    TSignalBrowse b(nullptr);
    b.SetIncrement(8);
    b.SetSpanLimit(1200);
    b.SetSpanLength(5000);
    b.SetThreaded(false);
    b.SetOverviewRepositoryPath("/data/repo/");
    TMemoryStream s;
    b.SaveToStream(s);
    s.SetPosition(0);
    TSignalBrowse back(nullptr);
    back.LoadFromStream(s);
    EXPECT_EQ(back.Increment(), 8);
    EXPECT_EQ(back.SpanLimit(), 1200);
    EXPECT_EQ(back.SpanLength(), 5000);
    EXPECT_FALSE(back.Threaded());
    EXPECT_EQ(back.OverviewRepositoryPath(), "/data/repo/");
}

// RecordNumber and Threaded have no stream default: a stream always carries them, so that
// loading it sets them even on an object that holds other values. Increment, at its
// default, stays out.
TEST(BrowseList, RecordNumberAndThreadedAreAlwaysStreamed) {
    BrowseStartup();
    TSignalBrowse fresh(nullptr);
    TMemoryStream s;
    fresh.SaveToStream(s);
    const std::string bytes(s.Bytes().begin(), s.Bytes().end());
    auto has = [&bytes](const std::string& Name) {
        return bytes.find(std::string(1, char(Name.size())) + Name) != std::string::npos;
    };
    EXPECT_TRUE(has("RecordNumber"));
    EXPECT_TRUE(has("Threaded"));
    EXPECT_FALSE(has("Increment"));
    s.SetPosition(0);
    TSignalBrowse other(nullptr);
    other.SetThreaded(false);
    other.LoadFromStream(s);
    EXPECT_TRUE(other.Threaded());
}

}  // namespace test_signal_browse
}  // namespace
