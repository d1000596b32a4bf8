// Saving sections: the ranges and targets of each copy, the order, the first failure
// ending the save, and a save counting unless a copy failed.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "apps/tallowin/sections/section_saving.h"
#include "apps/tallowin/sections/time_sections.h"

namespace {
namespace test_section_saving {

using TCopy = std::tuple<std::string, std::string, int64_t, int64_t>;

// Stands in for the real copying: each accepted copy is recorded as source, target, first and last
// index, and no file is touched, so the paths in these tests need not exist.
struct TCopies {
    std::vector<TCopy> Done;
    int FailAt = -1;  // the copy (0-based) that fails
    // The returned function keeps a pointer to this object, so the TCopies must outlive it. FailAt
    // is read at each call and may be changed between saves.
    TSectionCopier Copier() {
        return [this](const std::string& Source, const std::string& Target, int64_t First, int64_t Last) {
            // A refused copy is not recorded, so Done.size() stays at FailAt and later calls are
            // refused too.
            if (static_cast<int>(Done.size()) == FailAt) return false;
            Done.emplace_back(Source, Target, First, Last);
            return true;
        };
    }
};

TRecordingFiles Files() {
    TRecordingFiles f;
    f.Raw = "/tmp/Default.wav";
    f.Envelope = "/tmp/Default-envelope.dat";
    f.Energy = "/tmp/Default-energy.dat";
    f.RawFs = 48000;
    f.EnvelopeFs = f.EnergyFs = 23.4375;
    return f;
}

TEST(SectionSaving, AllSectionsCopyTheirRangesOfEachFile) {
    TSectionList sections;
    sections.Add() = {1000, 2000, "/out/one.wav"};
    // Shorter than one envelope value: at 23.4375 Hz both ends fall near 84377.9, so first and
    // last are both 84378.
    sections.Add() = {3600123.4, 3600124.4, "/out/two"};
    TCopies copies;
    EXPECT_TRUE(SaveAllSections(sections, Files(), copies.Copier()));
    // An index is the time in ms times the file's rate over 1000, rounded to nearest: 2000 ms at
    // 23.4375 Hz is 46.875, hence 47, while 1000 ms gives 23.
    const std::vector<TCopy> expected = {
        {"/tmp/Default.wav", "/out/one.wav", 48000, 96000},
        {"/tmp/Default-envelope.dat", "/out/one-envelope.dat", 23, 47},
        {"/tmp/Default-energy.dat", "/out/one-energy.dat", 23, 47},
        {"/tmp/Default.wav", "/out/two", 172805923, 172805971},
        {"/tmp/Default-envelope.dat", "/out/two-envelope.dat", 84378, 84378},
        {"/tmp/Default-energy.dat", "/out/two-energy.dat", 84378, 84378},
    };
    EXPECT_EQ(copies.Done, expected);
}

TEST(SectionSaving, OnlyStoredFilesAreCopiedAndTheFirstFailureEndsTheSave) {
    TSectionList sections;
    sections.Add() = {1000, 2000, "/out/one.wav"};
    sections.Add() = {5000, 6000, "/out/two.wav"};
    TRecordingFiles files = Files();
    files.StoreEnvelope = false;
    TCopies copies;
    // Without the envelope the copies are 0 raw one, 1 energy one, 2 raw two, so the second
    // section fails at its first file.
    copies.FailAt = 2;
    EXPECT_FALSE(SaveAllSections(sections, files, copies.Copier()));
    ASSERT_EQ(copies.Done.size(), 2u);
    EXPECT_EQ(std::get<1>(copies.Done[1]), "/out/one-energy.dat");
}

TEST(SectionSaving, ASaveThatCopiesNothingCountsAndOnlyAFailedCopyDoesNot) {
    TSectionList sections;
    TCopies copies;
    EXPECT_TRUE(SaveAllSections(sections, Files(), copies.Copier()));
    sections.Add() = {1000, 2000, "/out/one.wav"};
    sections.Add() = {1500, 3000, "/out/two.wav"};
    // The position is in seconds, the sections in ms: 3.5 lies behind both stops, so no section is
    // found.
    EXPECT_TRUE(SaveSectionAt(sections, 3.5, Files(), copies.Copier()));
    EXPECT_TRUE(copies.Done.empty());
    // Inside both: the later section in the list.
    EXPECT_TRUE(SaveSectionAt(sections, 1.75, Files(), copies.Copier()));
    ASSERT_EQ(copies.Done.size(), 3u);
    EXPECT_EQ(std::get<1>(copies.Done[0]), "/out/two.wav");
    // Three copies are recorded by now, so the next one fails: the raw file of the first section,
    // the only one that holds 1.2 s.
    copies.FailAt = 3;
    EXPECT_FALSE(SaveSectionAt(sections, 1.2, Files(), copies.Copier()));
}

}  // namespace test_section_saving
}  // namespace
