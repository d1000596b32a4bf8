// The registered component classes, the lists' factories, and what the monitor reads and
// the clock give on a component that is not running.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dsp/components/rix_component.h"
#include "platform/class_registry.h"
#include "platform/exceptions.h"
#include "signalio/audio/audio_startup.h"
#include "signalio/audio/signal_in.h"
#include "signalio/audio/signal_out.h"

namespace {
namespace test_registration_and_monitor {

// Exercises the audio components without starting any of them, so the expected values follow from
// property settings and hand-made bytes alone. Components come first from the class registry and
// the lists' factories, then from direct construction for the monitor and decoding checks. Within
// a test the settings carry over: a channel count, buffer size or quantization set earlier decides
// what the later calls return or refuse.
TEST(AudioRegistration, ComponentsAndListsAreCreatedByClassName) {
    AudioStartup();
    for (const std::string name : {"TSignalIn", "TSignalOut", "TSignalInList", "TSignalOutList"}) {
        const TRegisteredClass* cls = GetRegisteredClass(name);
        ASSERT_NE(cls, nullptr) << name;
        std::unique_ptr<TComponent> made(cls->Create(nullptr));
        ASSERT_NE(made, nullptr);
        EXPECT_TRUE(cls->IsInstance(*made)) << name;
    }
    // The lookup answers null for a name that is not registered, even after AudioStartup has run.
    EXPECT_EQ(GetRegisteredClass("TSignalTimer"), nullptr);
    TSignalInList ins(nullptr);
    ins.SetCount(2);
    EXPECT_NE(dynamic_cast<TSignalIn*>(ins.Items(1)), nullptr);
    // List items come from the list's own factory; putting one in by assignment is refused.
    EXPECT_THROW(ins.SetItems(0, nullptr), ENoOperation);
    TSignalOutList outs(nullptr);
    outs.SetCount(1);
    EXPECT_NE(dynamic_cast<TSignalOut*>(outs.Items(0)), nullptr);
    EXPECT_THROW(outs.SetItems(0, nullptr), ENoOperation);
    EXPECT_EQ(ins.Items(0)->EditorFormClassName(), "TSignalInDialogForm");
    EXPECT_EQ(outs.Items(0)->EditorFormClassName(), "TSignalOutDialogForm");
}

TEST(AudioMonitor, IdleComponentReadsNothingAndItsClockStands) {
    TSignalIn rec(nullptr);
    rec.SetMonitorAggressiveness(400);
    EXPECT_EQ(rec.ElapsedSamples(), 0);
    EXPECT_EQ(rec.ElapsedTime(), 0);
    TSignalList dst(nullptr);
    dst.SetCount(3);
    // With nothing to read the call answers false, and the three signals already in dst stay
    // there.
    EXPECT_FALSE(rec.MonitorOutput(dst, 100));
    EXPECT_EQ(dst.Count(), 3);
    // Values beyond the range are clamped to -500..500, not refused.
    rec.SetMonitorAggressiveness(900);
    EXPECT_EQ(rec.MonitorAggressiveness(), 500);
    rec.SetMonitorAggressiveness(-900);
    EXPECT_EQ(rec.MonitorAggressiveness(), -500);
    TSignal mux(nullptr);
    rec.SetChannelCount(2);
    mux.SetLength(3);
    try {
        // Three samples cannot be split over two channels (3 mod 2 = 1), so the call throws.
        rec.MonitorData(mux);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "MultiplexedSignal.Length mod ChannelCount <> 0");
    }
    EXPECT_EQ(rec.RecomendedBufferLength(), 32768);  // 2 x 22050 x 0.5 = 22050 -> 2^15
    // 32768 samples of 2 bytes each.
    EXPECT_EQ(rec.RecomendedBufferSize(), 65536);
}

TEST(AudioDecoding, RangesOutsideTheBufferOrTheDestinationAreRefused) {
    TSignalIn rec(nullptr);
    rec.SetBufferSize(512);  // 256 frames of mono 16 bits
    std::vector<uint8_t> raw(512, 0);
    TVec dst;
    dst.SetLength(10);
    try {
        // Source frames 250 to 259 would be needed, but the buffer ends at 255.
        rec.DecodeBuffer(raw.data(), dst, 250, 0, 10);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "DecodeBuffer: (SrcIndex+Len) > aLen");
    }
    try {
        // The source range fits here, so the destination check decides: 5 + 6 = 11 > 10.
        rec.DecodeBuffer(raw.data(), dst, 0, 5, 6);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "(Index+Len)*ChannelCount > Dst.Length");
    }
    // Low byte first: 0x34, 0x12 decodes to 0x1234.
    raw[0] = 0x34;
    raw[1] = 0x12;
    // Index 9 with one frame ends exactly at the length of 10, the last position accepted.
    rec.DecodeBuffer(raw.data(), dst, 0, 9, 1);
    EXPECT_EQ(dst.Values()[9], 0x1234);
    // Below 8 bits a sample has no size: the frame count divides by zero.
    rec.SetQuantization(4);
    EXPECT_THROW(rec.DecodeBuffer(raw.data(), dst, 0, 0, 1), EDivByZero);
    // A zero length does not reach the division, although the quantization is still 4.
    rec.DecodeBuffer(raw.data(), dst, 0, 0, 0);  // nothing to do, nothing refused
}

}  // namespace test_registration_and_monitor
}  // namespace
