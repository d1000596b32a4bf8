// Triggering on recorded fixtures: level crossings by the table of steps, peaks, single
// triggers until reset, catch-ups, the newest frames of ReadLatest and the refusal of a
// channel that is not recorded.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "numeric/core/errors.h"
#include "signalio/audio/signal_in.h"
#include "tests/signalio/audio/audio_test_support.h"

namespace {
namespace test_trigger {

using namespace audio_test;

constexpr int kFrames = 256;  // per buffer (512 bytes, mono 16 bits)
constexpr int kBuffers = 4;

// Records a mono fixture and calls Probe inside each filled buffer once the device thread
// has filled every queued buffer (so the position is known): Probe answers whether to go on.
void RecordAndProbe(const std::vector<int16_t>& Codes, TSignalIn& Rec, const std::function<bool(int Buffer)>& Probe) {
    std::vector<int16_t> fixture = Codes;
    fixture.resize(static_cast<size_t>(kFrames) * 200, Codes.empty() ? 0 : Codes.back());
    WriteBytes(CaptureFixture(), Int16Bytes(fixture));
    Rec.SetWaveDevice(0);
    Rec.SetBufferSize(kFrames * 2);
    Rec.SetNumBuffers(kBuffers);
    Rec.SetMonitorAggressiveness(0);
    int stops = 0;
    Rec.SetOnStop([&](TObject*) { ++stops; });
    Rec.SetOnBufferFilled([&](TObject*) {
        const int p = Rec.ProcessedBuffersCount();
        const int expected = (p + kBuffers - 1) * kFrames;
        EXPECT_TRUE(WaitUntil([&] { return Rec.ElapsedSamples() == expected; }));
        return Probe(p);
    });
    ASSERT_TRUE(Rec.Start());
    ASSERT_TRUE(WaitUntil([&] { return stops > 0; }));
}

TEST(AudioTrigger, CrossingStepsByTable) {
    struct Case {
        int16_t Base, From, To;
        bool Triggers;
    };
    const Case cases[] = {
        {0, 50, 120, true}, {0, 50, -150, true}, {120, 120, 130, false}, {120, 120, 90, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.From) + " -> " + std::to_string(c.To));
        std::vector<int16_t> codes(600, c.Base);
        codes[400] = c.From;
        codes.insert(codes.begin() + 401, c.To);
        codes.resize(2000, c.To);
        TSignalIn rec(nullptr);
        rec.SetTriggering(trAuto);
        rec.SetTriggerAbove(100);
        rec.SetTriggerBelow(-100);
        TSignal frame(nullptr);
        frame.SetLength(64);
        bool delivered = false;
        RecordAndProbe(codes, rec, [&](int) {
            if (rec.Trigger(&frame, nullptr)) delivered = true;
            return !delivered && rec.ProcessedBuffersCount() < 12;
        });
        EXPECT_EQ(delivered, c.Triggers);
        if (delivered) {
            // tpAfter: the frame begins one sample before the crossing.
            EXPECT_EQ(frame.Values(0), c.From);
            EXPECT_EQ(frame.Values(1), c.To);
            EXPECT_EQ(frame.Length(), 64);
            EXPECT_EQ(rec.TriggerCountOf(chLeft), 1);
        }
    }
}

// trPeak with the levels crossed over (A = -1000, B = 1000): from the first sample the scan
// climbs to the next maximum (the bump at 900), and from there, being below B, goes down to
// the next minimum (the dip at 910), which triggers. Each call updates the display once.
TEST(AudioTrigger, PeakGoesOnToTheMinimumAfterTheMaximum) {
    std::vector<int16_t> codes(2000, 0);
    codes[900] = 300;
    codes[910] = -300;
    TSignalIn rec(nullptr);
    rec.SetTriggering(trAuto);
    rec.SetTriggerMode(trPeak);
    rec.SetTriggerAbove(-1000);
    rec.SetTriggerBelow(1000);
    rec.SetEditorActive(true);
    int updates = 0;
    std::vector<int> perCall;
    rec.SetOnDisplayUpdate([&](TObject*) { ++updates; });
    TSignal frame(nullptr);
    frame.SetLength(16);
    bool delivered = false;
    RecordAndProbe(codes, rec, [&](int) {
        const int before = updates;
        delivered = rec.Trigger(&frame, nullptr);
        perCall.push_back(updates - before);
        return !delivered && rec.ProcessedBuffersCount() < 12;
    });
    ASSERT_TRUE(delivered);
    // tpAfter: the frame begins one sample before the minimum.
    EXPECT_EQ(frame.Values(0), 0);
    EXPECT_EQ(frame.Values(1), -300);
    for (int n : perCall) EXPECT_EQ(n, 1);
}

TEST(AudioTrigger, SingleTriggerDeliversOnceUntilReset) {
    std::vector<int16_t> codes;
    for (int i = 0; i < 4000; ++i) codes.push_back(static_cast<int16_t>(i % 100 == 50 ? 500 : 0));
    TSignalIn rec(nullptr);
    rec.SetTriggering(trSingle);
    rec.SetTriggerAbove(100);
    rec.SetTriggerBelow(-100);
    TSignal frame(nullptr);
    frame.SetLength(16);
    std::vector<bool> results;
    RecordAndProbe(codes, rec, [&](int p) {
        if (p == 4) rec.ResetTrigger(chLeft);
        results.push_back(rec.Trigger(&frame, nullptr));
        return p < 6;
    });
    ASSERT_GE(results.size(), 5u);
    EXPECT_TRUE(results[0]);
    EXPECT_FALSE(results[1]);
    EXPECT_FALSE(results[2]);
    EXPECT_TRUE(results[3]);  // after the reset
    EXPECT_EQ(rec.TriggerCountOf(chLeft), 2);
    EXPECT_EQ(frame.Values(1), 500);
}

TEST(AudioTrigger, SearchFallenBehindTheRingCountsACatchUp) {
    std::vector<int16_t> codes(6000, 0);
    TSignalIn rec(nullptr);
    rec.SetTriggering(trAuto);
    rec.SetTriggerAbove(100);
    rec.SetTriggerBelow(-100);
    rec.SetTriggerPosition(tpBefore);
    TSignal frame(nullptr);
    frame.SetLength(1000);
    RecordAndProbe(codes, rec, [&](int p) {
        // The search starts at 0; after eight buffers frame 0 has left the ring.
        if (p == 8) {
            EXPECT_FALSE(rec.Trigger(&frame, nullptr));
        }
        return p < 8;
    });
    EXPECT_EQ(rec.TriggerCatchUpsOf(chLeft), 1);
    rec.ResetCatchUps();
    EXPECT_EQ(rec.TriggerCatchUpsOf(chLeft), 0);
}

TEST(AudioTrigger, ReadLatestGivesNewestFramesInTimeOrder) {
    std::vector<int16_t> codes;
    for (int i = 0; i < 8000; ++i) codes.push_back(static_cast<int16_t>(i));
    TSignalIn rec(nullptr);
    std::vector<double> latest;
    RecordAndProbe(codes, rec, [&](int p) {
        if (p == 3) {
            TSignal all(nullptr);
            all.SetLength(600);
            rec.MonitorData(all);
            for (int i = 0; i < all.Length(); ++i) latest.push_back(static_cast<double>(all.Values(i)));
        }
        return p < 3;
    });
    // At the third buffer the device has filled six: the newest frame is 6 * 256 - 1.
    ASSERT_EQ(latest.size(), 600u);
    for (int i = 0; i < 600; ++i) ASSERT_EQ(latest[static_cast<size_t>(i)], 6 * kFrames - 600 + i) << i;
}

// A delivered frame goes to SignalLeft (channel 0), then to SignalRight (channel 1) by the
// down-sampling: a mono recorder has no channel 1, and the down-sampling refuses it with
// its own message after SignalLeft has its frame; the delivery is not counted.
TEST(AudioTrigger, RightSignalOnAMonoRecorderIsRefusedByTheDownSampling) {
    std::vector<int16_t> codes(2000, 0);
    codes[600] = 50;
    codes[601] = 120;
    TSignalIn rec(nullptr);
    rec.SetTriggering(trAuto);
    rec.SetTriggerAbove(100);
    rec.SetTriggerBelow(-100);
    TSignal left(nullptr), right(nullptr);
    left.SetLength(64);
    right.SetLength(64);
    right.Data().SetVal(-7);
    std::string message;
    RecordAndProbe(codes, rec, [&](int) {
        try {
            rec.Trigger(&left, &right);
        } catch (const EKorvaneException& e) {
            message = e.Message();
        }
        return message.empty() && rec.ProcessedBuffersCount() < 12;
    });
    EXPECT_EQ(message, "Phase >= Factor");
    EXPECT_EQ(left.Values(0), 50);
    EXPECT_EQ(left.Values(1), 120);
    EXPECT_EQ(right.Values(0), -7);
    EXPECT_EQ(rec.TriggerCountOf(chLeft), 0);
}

TEST(AudioTrigger, ChannelThatIsNotRecordedIsRefused) {
    TSignalIn rec(nullptr);
    rec.SetTriggering(trAuto);
    rec.SetTriggerChannel(chThird);
    TSignal frame(nullptr);
    frame.SetLength(16);
    try {
        rec.Trigger(&frame, nullptr);
        FAIL() << "no exception";
    } catch (const EKorvaneException& e) {
        EXPECT_EQ(e.Message(), "TriggerChannel > ChannelCount-1");
    }
    try {
        rec.Trigger(nullptr, nullptr);
        FAIL() << "no exception";
    } catch (const EKorvaneException& e) {
        EXPECT_EQ(e.Message(), "SignalLeft = nil and SignalRight = nil!");
    }
    rec.ResetTriggerCount();
    rec.ResetCatchUps();
}

}  // namespace test_trigger
}  // namespace
