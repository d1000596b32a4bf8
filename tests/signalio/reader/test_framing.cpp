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

TEST(ReaderFraming, ANewLengthReadsAGivenBlockAgain) {
    // A block read at a position and then resized before its consumer took it is read
    // again there with the new length; one the consumer took is followed by the next.
    struct TCase {
        const char* File;
        int Channel;
        int Frames;     // positions per block when the block is read
        int NewFrames;  // positions per block after the change
        bool Taken;     // the consumer pulled the block before the change
        int64_t First;  // first position of the consumer's next two blocks
    };
    const TCase cases[] = {
        {"u8_mono.wav", 0, 100, 300, false, 200},
        {"u8_mono.wav", 0, 300, 100, false, 200},
        {"s16_stereo.wav", 1, 50, 128, false, 200},
        {"u8_mono.wav", 0, 100, 200, true, 400},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.File) + " " + std::to_string(c.Frames) + " -> " + std::to_string(c.NewFrames) +
                     (c.Taken ? " taken" : ""));
        auto r = MakeReader(Fixture(c.File));
        r->OpenFile();
        const int channels = r->GetChannelCount();
        std::unique_ptr<TSignalDemux> d(new TSignalDemux(nullptr));
        d->SetInput(r.get());
        d->SetChannel(c.Channel);
        r->SetLength(c.Frames * channels);
        r->SetRecordPosition(200);
        if (c.Taken) {
            ASSERT_EQ(d->Pull(), pipeOK);
        }
        r->SetLength(c.NewFrames * channels);
        const std::vector<double>& values = Expected(c.File).Values;
        for (int block = 0; block < 2; ++block) {
            ASSERT_EQ(d->Pull(), pipeOK);
            const int64_t from = c.First + int64_t(block) * c.NewFrames;
            EXPECT_EQ(r->RecordPosition(), from);
            ASSERT_EQ(d->Length(), c.NewFrames);
            for (int i = 0; i < c.NewFrames; ++i)
                ASSERT_TRUE(Holds(d->Data().Values()[i], values[size_t((from + i) * channels + c.Channel)]))
                    << "block " << block << " value " << i;
        }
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
