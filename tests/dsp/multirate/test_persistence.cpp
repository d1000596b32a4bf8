// The published settings of the rate-change components survive a stream round trip, and
// every class is registered under its name.
#include "dsp/multirate/envelope_detector.h"
#include "dsp/multirate/modulation.h"
#include "platform/class_registry.h"
#include "platform/streams.h"
#include "tests/dsp/multirate/multirate_test_support.h"

namespace {
namespace test_persistence {

namespace {

template <class C>
std::unique_ptr<C> RoundTrip(C& Src) {
    TMemoryStream s;
    Src.SaveToStream(s);
    s.SetPosition(0);
    auto back = std::make_unique<C>(nullptr);
    back->LoadFromStream(s);
    return back;
}

TEST(Persistence, DecimatorAndEnvelopeSettings) {
    MultiRateStartup();
    TSignalEnvelopeDetector d(nullptr);
    d.SetFactor(16);
    d.SetRipple(0.002);
    d.SetTransBW(0.25);
    d.SetScaleFactor(3);
    d.SetAudioSignal(true);
    d.SetLastStageFilterOnly(true);
    d.SetHilbertRipple(0.01);
    d.SetHilbertTransBW(0.1);
    auto b = RoundTrip(d);
    EXPECT_EQ(b->Factor(), 16);
    EXPECT_EQ(b->Ripple(), 0.002);
    EXPECT_EQ(b->TransBW(), 0.25);
    EXPECT_EQ(b->ScaleFactor(), 3);
    EXPECT_TRUE(b->AudioSignal());
    EXPECT_TRUE(b->LastStageFilterOnly());
    EXPECT_EQ(b->HilbertRipple(), 0.01);
    EXPECT_EQ(b->HilbertTransBW(), 0.1);

    TSignalDecimator e(nullptr);
    e.SetEnvelopeFactor(4);
    e.SetHalfBand(true);
    auto c = RoundTrip(e);
    EXPECT_EQ(c->EnvelopeFactor(), 4);
    EXPECT_EQ(c->Factor(), 4);
    EXPECT_TRUE(c->HalfBand());
}

TEST(Persistence, ConverterInterpolatorAndModulatorSettings) {
    MultiRateStartup();
    TSignalModulator m(nullptr);
    m.SetFactor(8);
    m.SetCarrierFrequency(1.5);
    m.SetRipple(0.0005);
    m.SetAudioSignal(false);
    auto b = RoundTrip(m);
    EXPECT_EQ(b->Factor(), 8);
    EXPECT_EQ(b->CarrierFrequency(), 1.5);
    EXPECT_EQ(b->Ripple(), 0.0005);
    EXPECT_FALSE(b->AudioSignal());

    TBandlimitedInterpolator bl(nullptr);
    bl.SetResampleFactor(1.37);
    bl.SetRipple(1e-6);
    auto c = RoundTrip(bl);
    EXPECT_EQ(c->ResampleFactor(), 1.37);
    EXPECT_EQ(c->Ripple(), 1e-6);

    TSignalInterpolator i(nullptr);
    i.SetFactor(32);
    i.SetTransBW(0.05);
    auto d = RoundTrip(i);
    EXPECT_EQ(d->Factor(), 32);
    EXPECT_EQ(d->TransBW(), 0.05);
}

TEST(Persistence, ClassesAreRegistered) {
    MultiRateStartup();
    for (const char* name : {"TSignalDecimator", "TSignalInterpolator", "TBandlimitedInterpolator",
                             "TVariableBandlimitedInterpolator", "TSignalRateConverter",
                             "TSignalVariableRateConverter", "TSignalEnvelopeDetector", "TSignalDemodulator",
                             "TSignalModulator", "TSignalBandpass"})
        EXPECT_NE(GetRegisteredClass(name), nullptr) << name;
}

}  // namespace

}  // namespace test_persistence
}  // namespace
