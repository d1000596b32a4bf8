// Frames of the reader: steps and overlap, frame counts under the three last-frame
// policies, selections, looping, and the pull of a streaming reader.
#include <gtest/gtest.h>

#include "dsp/buffers/channel_stages.h"
#include "tests/signalio/reader/reader_test_support.h"

namespace {
namespace test_framing {

using namespace reader_test;

namespace {

// u8_mono.wav: 1000 positions, one channel.
std::unique_ptr<TSignalRead> MonoReader(int Frame) {
    auto r = MakeReader(Fixture("u8_mono.wav"));
    r->OpenFile();
    r->SetLength(Frame);
    return r;
}

double Value(int64_t Position) { return Expected("u8_mono.wav").Values[size_t(Position)]; }

void ExpectBlock(const TSignalRead& R, int64_t From, int Count) {
    ASSERT_EQ(R.Length(), Count);
    for (int i = 0; i < Count; ++i) ASSERT_TRUE(Holds(R.Data().Values()[i], Value(From + i))) << From + i;
}

TEST(ReaderFraming, OverlapGivesTheStep) {
    auto r = MonoReader(1000);
    r->SetOverlappingPercent(25);
    EXPECT_EQ(r->OverlappingSamples(), 250);
    r->SetRecordPosition(0);
    r->AdvanceFrame();
    EXPECT_EQ(r->RecordPosition(), 750);
    r->SetOverlappingPercent(150);
    EXPECT_EQ(r->OverlappingPercent(), 100);
    r->SetOverlappingSamples(500);
    EXPECT_EQ(r->OverlappingPercent(), 50);
    r->SetOverlappingSamples(5000);
    EXPECT_EQ(r->OverlappingPercent(), 100);
}

TEST(ReaderFraming, MaxFramesUnderTheThreePolicies) {
    const std::pair<TLastFrameCheck, int> cases[] = {{lfcZeroPadded, 4}, {lfcAdjustLength, 4}, {lfcLastFullBlock, 3}};
    for (const auto& [policy, frames] : cases) {
        auto r = MonoReader(300);
        r->SetLastFrameCheck(policy);
        r->SetFraming(frSingleRecord);
        EXPECT_EQ(r->MaxFrames(), frames) << policy;
        EXPECT_DOUBLE_EQ(r->FramesPerSecond(), 8000.0 / 300);
    }
    auto r = MonoReader(300);
    r->SetFraming(frAcrossAllRecords);
    EXPECT_EQ(r->MaxFrames(), 1);
    EXPECT_EQ(r->FramesPerSecond(), 1);
}

TEST(ReaderFraming, StepOfZeroCountsNoFrames) {
    auto r = MonoReader(300);
    r->SetOverlappingPercent(100);
    EXPECT_EQ(r->MaxFrames(), 0);
    EXPECT_EQ(r->FramesPerSecond(), 0);
    r->SetRecordPosition(10);
    EXPECT_EQ(MessageOf([&] { r->AdvanceFrame(); }),
              "TSignalRead.AdvanceFrame not possible: ((Length div ChannelCount) <= fOverlappingSamples)!");
    // A block shorter than a channel count rounds the step to 0 too.
    auto s = MakeReader(Fixture("ext24_three.wav"));
    s->OpenFile();
    s->SetLength(2);
    EXPECT_EQ(s->MaxFrames(), 0);
}

TEST(ReaderFraming, SelectionWithAdjustedLastBlock) {
    auto r = MonoReader(300);
    r->SetSelectionStart(100);
    r->SetSelectionStop(600);
    r->SetLastFrameCheck(lfcAdjustLength);
    r->SetFrameNumber(0);
    EXPECT_EQ(r->RecordPosition(), 100);
    ExpectBlock(*r, 100, 300);
    EXPECT_EQ(r->MaxFrames(), 2);
    EXPECT_EQ(r->Pull(), pipeOK);
    EXPECT_EQ(r->RecordPosition(), 400);
    ExpectBlock(*r, 400, 200);
    EXPECT_EQ(r->Pull(), pipeEnd);
}

// A block placed by position is shortened like a pulled one: a record shorter than one
// block is delivered at its own length, not padded with zeros, and the next pull ends.
TEST(ReaderFraming, AdjustedLengthAlsoForABlockPlacedByPosition) {
    struct TCase {
        int Frame;
        int64_t Position;
        int Want;
    };
    for (const TCase& c : {TCase{2048, 0, 1000}, TCase{300, 900, 100}, TCase{300, 700, 300}}) {
        auto r = MonoReader(c.Frame);
        r->SetLastFrameCheck(lfcAdjustLength);
        r->SetRecordPosition(c.Position);
        ExpectBlock(*r, c.Position, c.Want);
        if (c.Position + c.Want == 1000) {
            EXPECT_EQ(r->Pull(), pipeEnd) << c.Frame;
        }
    }
    // Zero padding stays the default.
    auto z = MonoReader(2048);
    z->SetRecordPosition(0);
    EXPECT_EQ(z->Length(), 2048);
    EXPECT_EQ(z->Data().Values()[1000], 0);
}

TEST(ReaderFraming, StreamingTheWholeRecord) {
    // lfcAdjustLength: 300, 300, 300, then the last 100.
    auto r = MonoReader(300);
    r->SetLastFrameCheck(lfcAdjustLength);
    std::vector<std::pair<int64_t, int>> blocks;
    while (r->Pull() != pipeEnd) blocks.emplace_back(r->RecordPosition(), r->Length());
    const std::vector<std::pair<int64_t, int>> want = {{0, 300}, {300, 300}, {600, 300}, {900, 100}};
    EXPECT_EQ(blocks, want);
    ExpectBlock(*r, 900, 100);
    // lfcZeroPadded: the last block is padded with zeros.
    auto z = MonoReader(300);
    int pulls = 0;
    while (z->Pull() != pipeEnd) ++pulls;
    EXPECT_EQ(pulls, 4);
    EXPECT_EQ(z->Length(), 300);
    EXPECT_EQ(z->Data().Values()[99], TSample(Value(999)));
    EXPECT_EQ(z->Data().Values()[100], 0);
    // lfcLastFullBlock: only three blocks.
    auto f = MonoReader(300);
    f->SetLastFrameCheck(lfcLastFullBlock);
    pulls = 0;
    while (f->Pull() != pipeEnd) ++pulls;
    EXPECT_EQ(pulls, 3);
}

TEST(ReaderFraming, FirstPullReadsAtZeroEvenWithASelection) {
    auto r = MonoReader(100);
    r->SetSelectionStart(500);
    r->SetSelectionStop(800);
    EXPECT_EQ(r->RecordPosition(), -1);
    EXPECT_EQ(r->Pull(), pipeOK);
    EXPECT_EQ(r->RecordPosition(), 0);
    ExpectBlock(*r, 0, 100);
}

TEST(ReaderFraming, LoopRestartsAtTheSelectionStart) {
    auto r = MonoReader(200);
    r->SetSelectionStart(100);
    r->SetSelectionStop(500);
    r->SetLoop(true);
    r->FirstFrame();
    std::vector<int64_t> positions{r->RecordPosition()};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(r->Pull(), pipeOK);
        positions.push_back(r->RecordPosition());
    }
    EXPECT_EQ(positions, (std::vector<int64_t>{100, 300, 100, 300, 100}));
    ExpectBlock(*r, 100, 200);
}

TEST(ReaderFraming, PositionsAndTimes) {
    auto r = MonoReader(100);
    r->SetRecordTimePosition(0.0625);  // 8000 Hz
    EXPECT_EQ(r->RecordPosition(), 500);
    EXPECT_DOUBLE_EQ(r->RecordTimePosition(), 0.0625);
    ExpectBlock(*r, 500, 100);
    r->PrevFrame();
    EXPECT_EQ(r->RecordPosition(), 400);
    r->NextFrame();
    EXPECT_EQ(r->RecordPosition(), 500);
    r->SetOverlappingPercent(50);
    r->SetFrameNumber(3);
    EXPECT_EQ(r->RecordPosition(), 150);
    EXPECT_EQ(r->FrameNumber(), 3);
    r->LastFrame();
    EXPECT_EQ(r->RecordPosition(), 1000);
    EXPECT_EQ(r->Data().Values()[0], 0);
    EXPECT_EQ(r->SamplesLeft(), 0);
    EXPECT_TRUE(r->IsEndOfFile());
}

TEST(ReaderFraming, SamplesLeftWithPostBuffer) {
    auto r = MonoReader(100);
    EXPECT_EQ(r->SamplesLeft(), 1000);
    r->SetPostBufferTime(0.01);
    EXPECT_EQ(r->PostBufferSamples(), 80);
    EXPECT_EQ(r->SamplesLeft(), 1080);
    r->SetRecordPosition(990);
    EXPECT_EQ(r->SamplesLeft(), 90);
    r->SetSelectionStop(995);
    EXPECT_EQ(r->SamplesLeft(), 5);
    r->SetPostBufferSamples(160);
    EXPECT_DOUBLE_EQ(r->PostBufferTime(), 0.02);
}

TEST(ReaderFraming, ScaleFactorAndSettersThatClamp) {
    auto r = MonoReader(10);
    r->SetScaleFactor(0);
    EXPECT_EQ(r->ScaleFactor(), 1);
    r->SetScaleFactor(-2);
    r->SetRecordPosition(5);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(r->Data().Values()[i], TSample(-2 * Value(5 + i)));
    r->SetSelectionStart(-5);
    EXPECT_EQ(r->SelectionStart(), 0);
    r->SetSelectionStop(-7);
    EXPECT_EQ(r->SelectionStop(), -1);
}

TEST(ReaderFraming, SamePositionOnlyMarksConsumers) {
    auto r = MonoReader(10);
    int reads = 0;
    r->SetOnRecordPositionChange([&](TObject*) { ++reads; });
    r->SetRecordPosition(3);
    r->SetRecordPosition(3);
    EXPECT_EQ(reads, 1);
    r->SetLength(20);  // a new length reads again
    r->SetRecordPosition(3);
    EXPECT_EQ(reads, 2);
}

TEST(ReaderFraming, NotContinuousUpdatesInPlace) {
    auto r = MonoReader(10);
    r->SetContinuous(false);
    r->SetRecordPosition(7);
    EXPECT_EQ(r->Pull(), pipeOK);
    EXPECT_EQ(r->RecordPosition(), 7);
    r->SetActive(false);
    EXPECT_EQ(r->Pull(), pipeOK);
}

TEST(ReaderFraming, ANewLengthKeepsTheBlocksInStep) {
    // A block is read at Position with Frames positions, then the block size changes to
    // NewFrames. A block the consumer has not taken yet is read again in place with the new
    // size; after a block the consumer took, the next one starts right after it (less the
    // overlap), whatever the new size. The consumer's next blocks are checked against the
    // file: where they start, and what they hold.
    constexpr int64_t pipeEndMark = -1;
    struct TCase {
        const char* Name;
        const char* File;
        int Channel;
        int Frames, NewFrames;
        bool Taken;  // the consumer pulled the block before the change
        bool Loop;
        int64_t SelectionStart, SelectionStop;
        double Overlap;  // percent
        int64_t Position;
        std::vector<int64_t> Next;  // first position of the consumer's next blocks; -1: pipeEnd
    };
    const TCase cases[] = {
        // Not taken: read again in place.
        {"grow, not taken", "u8_mono.wav", 0, 100, 300, false, false, 0, -1, 0, 200, {200, 500}},
        {"shrink, not taken", "u8_mono.wav", 0, 300, 100, false, false, 0, -1, 0, 200, {200, 300}},
        {"grow, stereo, not taken", "s16_stereo.wav", 1, 50, 128, false, false, 0, -1, 0, 200, {200, 328}},
        // Setting the same length counts as a change too: the block is read again (the same).
        {"same, not taken", "u8_mono.wav", 0, 100, 100, false, false, 0, -1, 0, 200, {200, 300}},
        // Taken: the next block follows the one handed on.
        {"grow, taken", "u8_mono.wav", 0, 100, 200, true, false, 0, -1, 0, 200, {300, 500}},
        {"shrink, taken", "u8_mono.wav", 0, 300, 100, true, false, 0, -1, 0, 200, {500, 600}},
        {"same, taken", "u8_mono.wav", 0, 100, 100, true, false, 0, -1, 0, 200, {300, 400}},
        {"shrink, stereo, taken", "s16_stereo.wav", 1, 128, 50, true, false, 0, -1, 0, 200, {328, 378}},
        // 50 % overlap: the next block overlaps the one handed on by half its own size.
        {"shrink, overlap, taken", "u8_mono.wav", 0, 200, 100, true, false, 0, -1, 50, 200, {350, 400}},
        // In a selection of 100 .. 600: the block handed on ends the selection, so the
        // next pull ends, or a looping reader starts again at the selection's start.
        {"shrink at the end, taken", "u8_mono.wav", 0, 200, 100, true, false, 100, 600, 0, 400, {pipeEndMark}},
        {"shrink at the end, taken, loop", "u8_mono.wav", 0, 200, 100, true, true, 100, 600, 0, 400, {100, 200}},
        {"grow, taken, loop", "u8_mono.wav", 0, 100, 200, true, true, 100, 600, 0, 300, {400, 100}},
        {"grow, not taken, loop", "u8_mono.wav", 0, 100, 200, false, true, 100, 600, 0, 300, {300, 500, 100}},
        {"same, taken, loop", "u8_mono.wav", 0, 100, 100, true, true, 100, 600, 0, 400, {500, 100}},
    };
    // Each row runs on its own: a failed assertion ends only its row.
    const auto run = [](const TCase& c) {
        auto r = MakeReader(Fixture(c.File));
        r->OpenFile();
        r->SetLoop(c.Loop);
        r->SetSelectionStart(c.SelectionStart);
        r->SetSelectionStop(c.SelectionStop);
        r->SetOverlappingPercent(c.Overlap);
        const int channels = r->GetChannelCount();
        std::unique_ptr<TSignalDemux> d(new TSignalDemux(nullptr));
        d->SetInput(r.get());
        d->SetChannel(c.Channel);
        r->SetLength(c.Frames * channels);
        r->SetRecordPosition(c.Position);
        if (c.Taken) {
            ASSERT_EQ(d->Pull(), pipeOK);
        }
        r->SetLength(c.NewFrames * channels);
        const std::vector<double>& values = Expected(c.File).Values;
        const int64_t positions = int64_t(values.size()) / channels;
        for (size_t block = 0; block < c.Next.size(); ++block) {
            const int64_t from = c.Next[block];
            if (from == pipeEndMark) {
                EXPECT_EQ(d->Pull(), pipeEnd) << "block " << block;
                continue;
            }
            ASSERT_EQ(d->Pull(), pipeOK) << "block " << block;
            EXPECT_EQ(r->RecordPosition(), from) << "block " << block;
            ASSERT_EQ(d->Length(), c.NewFrames);
            for (int i = 0; i < c.NewFrames; ++i) {
                const int64_t p = from + i;
                const double want = p < positions ? values[size_t(p * channels + c.Channel)] : 0.0;
                ASSERT_TRUE(Holds(d->Data().Values()[i], want)) << "block " << block << " value " << i;
            }
        }
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        run(c);
    }
}

TEST(ReaderFraming, ALengthSetByTheUpdatesOwnEventMakesTheBlockHandedOn) {
    // An event of the update that gives the block a length of its own (as an expression
    // over the block may), while a second consumer has not taken the last block: the block
    // handed on is the update's result, and the pulls go on through the file instead of
    // reading the same block again.
    auto r = MonoReader(100);
    r->SetOnAfterUpdate([&](TObject*) { r->SetLength(r->Length() == 50 ? 60 : 50); });
    std::unique_ptr<TSignalDemux> d(new TSignalDemux(nullptr)), idle(new TSignalDemux(nullptr));
    d->SetInput(r.get());
    idle->SetInput(r.get());
    std::vector<std::pair<int64_t, int>> blocks;
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(d->Pull(), pipeOK);
        blocks.emplace_back(r->RecordPosition(), d->Length());
    }
    // Read with 100, 50 and 60 positions; each pull advances by the length handed on.
    const std::vector<std::pair<int64_t, int>> want = {{0, 50}, {50, 60}, {110, 50}};
    EXPECT_EQ(blocks, want);
}

}  // namespace

}  // namespace test_framing
}  // namespace
