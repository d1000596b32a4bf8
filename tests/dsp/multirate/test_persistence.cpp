// The published settings of the rate-change components survive a stream round trip, and
// every class is registered under its name.
#include "dsp/multirate/envelope_detector.h"
#include "dsp/multirate/modulation.h"
#include "dsp/multirate/rate_converter.h"
#include "platform/class_registry.h"
#include "platform/streams.h"
#include "tests/dsp/multirate/multirate_test_support.h"

namespace {
namespace test_persistence {

namespace {

// Saves Src into memory and loads the bytes into a newly built object, so a setting that was not
// written comes back as the default. The position must go back to 0 before loading, or reading
// would start at the end of the data.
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
    // Exact comparison is intended: 0.002 has no exact binary form, so storing it in lower
    // precision would show up here.
    EXPECT_EQ(b->Ripple(), 0.002);
    EXPECT_EQ(b->TransBW(), 0.25);
    EXPECT_EQ(b->ScaleFactor(), 3);
    EXPECT_TRUE(b->AudioSignal());
    EXPECT_TRUE(b->LastStageFilterOnly());
    EXPECT_EQ(b->HilbertRipple(), 0.01);
    EXPECT_EQ(b->HilbertTransBW(), 0.1);

    // A second object is needed because HalfBand and LastStageFilterOnly, set on the first one,
    // switch each other off.
    TSignalDecimator e(nullptr);
    // Factor is not set here: the envelope factor of 4 raises it to 4, and both values must come
    // back.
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

// The variable-ratio converter and its variable stage: the settings come back, and the
// loaded converter plans the same chain and converts a block to the same samples.
TEST(Persistence, VariableConverterAndStageSettings) {
    MultiRateStartup();
    TSignalVariableRateConverter v(nullptr);
    v.SetMaxFactor(8);
    v.SetMinFactor(0.25);
    v.SetRipple(1e-4);
    v.SetTransBW(0.2);
    v.SetScaleFactor(2);
    v.SetAudioSignal(false);
    auto b = RoundTrip(v);
    EXPECT_EQ(b->MaxFactor(), 8);
    EXPECT_EQ(b->MinFactor(), 0.25);
    EXPECT_EQ(b->Ripple(), 1e-4);
    EXPECT_EQ(b->TransBW(), 0.2);
    EXPECT_EQ(b->ScaleFactor(), 2);
    EXPECT_FALSE(b->AudioSignal());
    TSignal in(nullptr);
    in.SetSamplingFrequency(1);
    TVec x, rate;
    FillSignal(x, 600);
    in.SetData(&x);
    rate.Size(700, false);
    // The 700 entries rise in steps of 0.75 from -4 to 0.75 * 699 - 4 = 520.25, so the run
    // includes negative values.
    for (int i = 0; i < rate.Length(); ++i) rate.Values()[i] = static_cast<TSample>(0.75 * i - 4);
    std::vector<std::vector<TSample>> out;
    // The original and the loaded converter take the same source and rate vector in turn, so a
    // difference in output can come only from their settings.
    for (TSignalVariableRateConverter* c : {&v, b.get()}) {
        c->SetInput(&in);
        c->SetRateVector(&rate);
        c->Update();
        // The planned factors fit the limits set above: 8 / 0.25 = 32 for the first stage and 1 /
        // 0.25 = 4 for the last.
        EXPECT_EQ(c->UpSample().Factor(), 32);
        EXPECT_EQ(c->DownSample().Factor(), 4);
        // The samples are copied out so that both results can be compared after the loop.
        out.emplace_back(c->Data().Values(), c->Data().Values() + c->Data().Length());
        // Detaching the source here means that just one converter is connected to it at a time.
        c->SetInput(nullptr);
    }
    // The rate vector sets the output length, not the 600 input samples: 700 entries divided by
    // the final decimation of 4 give 175.
    EXPECT_EQ(out[0].size(), 175u);
    EXPECT_EQ(out[0], out[1]);

    TVariableBandlimitedInterpolator s(nullptr);
    s.SetResampleFactor(0.8);
    s.SetRipple(1e-6);
    s.SetScaleFactor(3);
    auto t = RoundTrip(s);
    EXPECT_EQ(t->ResampleFactor(), 0.8);
    EXPECT_EQ(t->Ripple(), 1e-6);
    EXPECT_EQ(t->ScaleFactor(), 3);
}

TEST(Persistence, ClassesAreRegistered) {
    // Startup is called in each test of this file, so a test does not depend on another having run
    // before it. The lookup goes by the exact class name, and a null result means that the name is
    // not registered.
    MultiRateStartup();
    for (const char* name : {"TSignalDecimator", "TSignalInterpolator", "TBandlimitedInterpolator", "TSignalRateConverter",
                             "TSignalVariableRateConverter", "TSignalEnvelopeDetector", "TSignalDemodulator",
                             "TSignalModulator", "TSignalBandpass"})
        EXPECT_NE(GetRegisteredClass(name), nullptr) << name;
}

}  // namespace

}  // namespace test_persistence
}  // namespace
