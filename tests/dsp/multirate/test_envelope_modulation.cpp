// The envelope detector (AM envelope against the analytic one, settings, refusals) and
// the demodulator, modulator and narrow band-pass (tones moved, rates, factor rules).
#include <algorithm>
#include <cmath>
#include <functional>

#include "dsp/multirate/envelope_detector.h"
#include "dsp/multirate/modulation.h"
#include "tests/dsp/multirate/multirate_test_support.h"

namespace {
namespace test_envelope_modulation {

namespace {

double AmEnvelope(double t) { return 1 + 0.5 * std::cos(2 * M_PI * 0.01 * t); }

void FillAm(TVec& x, int Length) {
    x.Size(Length, false);
    for (int i = 0; i < Length; ++i)
        x.Values()[i] = static_cast<TSample>(AmEnvelope(i) * std::cos(2 * M_PI * 0.2 * i));
}

// An AM tone (carrier 0.2, modulation 0.01 of the rate) gives its envelope, late by half
// the Hilbert length, within a few HilbertRipple; Factor 4 decimates that envelope
// through the decimator's cascade.
TEST(Envelope, AmToneGivesTheDelayedEnvelope) {
    TRateRig<TSignalEnvelopeDetector> rig;
    rig.R->SetHilbertRipple(1e-3);
    rig.R->SetHilbertTransBW(0.05);
    rig.R->SetFactor(1);
    TVec x;
    FillAm(x, 4000);
    const std::vector<TSample> env = rig.RunInBlocks(x, {100, 300, 60});
    const int half = rig.R->HilbertTaps().Length() / 2;
    ASSERT_EQ(env.size(), 4000u);
    double worst = 0;
    for (int n = 2 * half + 10; n < 4000; ++n)
        worst = std::max(worst, std::fabs(env[static_cast<size_t>(n)] - AmEnvelope(n - half)));
    EXPECT_LT(worst, 3e-3);

    TRateRig<TSignalEnvelopeDetector> four;
    four.R->SetHilbertRipple(1e-3);
    four.R->SetHilbertTransBW(0.05);
    four.R->SetFactor(4);
    four.In->SetSamplingFrequency(1000);
    const std::vector<TSample> got = four.RunInBlocks(x, {100, 300, 60});
    EXPECT_DOUBLE_EQ(four.R->SamplingFrequency(), 250);
    TRateRig<TSignalDecimator> d;
    d.R->SetFactor(4);
    TVec e;
    e.Size(4000, false);
    for (int i = 0; i < 4000; ++i) e.Values()[i] = env[static_cast<size_t>(i)];
    const TVec& want = d.Run(e);
    ASSERT_EQ(got.size(), static_cast<size_t>(want.Length()));
    for (int i = 0; i < want.Length(); ++i) ASSERT_NEAR(got[static_cast<size_t>(i)], want.Values()[i], 1e-5) << i;
}

TEST(Envelope, SettingsAndRefusals) {
    TRateRig<TSignalEnvelopeDetector> rig;
    // Both Hilbert settings start at 0, to be given by the user.
    EXPECT_EQ(rig.R->HilbertTransBW(), 0);
    EXPECT_EQ(rig.R->HilbertRipple(), 0);
    rig.R->SetHilbertTransBW(0.7);
    EXPECT_EQ(rig.R->HilbertTransBW(), 0.4999999999999778);
    rig.R->SetHilbertTransBW(0);
    EXPECT_EQ(rig.R->HilbertTransBW(), 2.220446049250313e-14);
    rig.R->SetEnvelopeFactor(4);
    EXPECT_EQ(rig.R->EnvelopeFactor(), 0);
    TVec x;
    FillAm(x, 64);
    // The default ripple 0 has no Hilbert design: refused, not designed from log10(0).
    EXPECT_EQ(RaisedMessage([&] { rig.Run(x); }), "Rate: HilbertRipple must be between 0 and 1");
    rig.R->SetHilbertRipple(1e-3);
    rig.R->SetHilbertTransBW(0.05);
    rig.R->SetFactor(8);
    FillAm(x, 4);
    EXPECT_EQ(RaisedMessage([&] { rig.Run(x); }), "Rate: Input.Length < FActor");
    FillAm(x, 0);
    EXPECT_EQ(rig.Run(x).Length(), 0);
}

// ---------------------------------------------------------------------------------

// 10 kHz, band 0.2 + 0.05: output rate 1 kHz, BandWidthL 2000 Hz, and a 2250 Hz tone
// comes out at 250 Hz with unit amplitude. The mixed tone sits at 0 Hz in the converter,
// whose two half-band stages (designed for Ripple at the estimated length) each give a
// DC deviation of 2.4e-4 at Ripple 1e-4: the amplitude is 1 within 5·Ripple.
TEST(Modulation, DemodulatorMovesTheBandToTheLowRate) {
    TRateRig<TSignalDemodulator> rig;
    rig.In->SetSamplingFrequency(10000);
    rig.R->SetSubBandFrequency(0.2);
    rig.R->SetSubBandWidth(0.05);
    rig.R->SetRipple(1e-4);
    EXPECT_TRUE(rig.R->HalfBand());
    rig.R->SetFactor(3);
    TVec x;
    x.Size(20000, false);
    for (int i = 0; i < 20000; ++i) x.Values()[i] = static_cast<TSample>(std::cos(2 * M_PI * 0.225 * i));
    const std::vector<TSample> y = rig.RunInBlocks(x, {1000, 3000, 2000});
    EXPECT_DOUBLE_EQ(rig.R->Factor(), 0.1);
    EXPECT_DOUBLE_EQ(rig.R->SamplingFrequency(), 1000);
    EXPECT_DOUBLE_EQ(rig.R->BandWidthL(), 2000);
    EXPECT_EQ(rig.R->WorkConverter().Name(), "Rate_WorkConverter");
    TVec v;
    v.Size(static_cast<int>(y.size()), false);
    for (size_t i = 0; i < y.size(); ++i) v.Values()[i] = y[i];
    EXPECT_NEAR(ToneAmplitude(v, 200, 0.25), 1, 5e-4);
    EXPECT_LT(std::fabs(PeakFrom(v, 200) - 1), 5e-4);
}

TEST(Modulation, DemodulatorBandBeyondHalfKeepsTheInputRate) {
    TRateRig<TSignalDemodulator> rig;
    rig.In->SetSamplingFrequency(1000);
    rig.R->SetSubBandFrequency(0.45);
    rig.R->SetSubBandWidth(0.1);
    TVec x;
    FillSignal(x, 256);
    const TVec& y = rig.Run(x);
    EXPECT_EQ(rig.R->Factor(), 1);
    EXPECT_EQ(y.Length(), 256);
    // The data keep the input's rate, and the mixing tones are set.
    EXPECT_DOUBLE_EQ(rig.R->SamplingFrequency(), 1000);
    double energy = 0;
    for (int i = 0; i < y.Length(); ++i) energy += y.Values()[i] * y.Values()[i];
    EXPECT_GT(energy, 1);
}

TEST(Modulation, ModulatorPlacesTheBandAboveTheCarrier) {
    TRateRig<TSignalModulator> rig;
    rig.In->SetSamplingFrequency(1000);
    rig.R->SetFactor(4);
    rig.R->SetCarrierFrequency(3);
    EXPECT_EQ(rig.R->CarrierFrequency(), 2);
    // The carrier is limited by the factor it is set under; a later factor keeps it.
    rig.R->SetFactor(2);
    EXPECT_EQ(rig.R->CarrierFrequency(), 2);
    rig.R->SetCarrierFrequency(0.5);
    rig.R->SetFactor(0.5);
    EXPECT_EQ(rig.R->Factor(), 1);
    rig.R->SetFactor(4);
    TVec x;
    x.Size(4000, false);
    for (int i = 0; i < 4000; ++i) x.Values()[i] = static_cast<TSample>(std::cos(2 * M_PI * 0.1 * i));
    const std::vector<TSample> y = rig.RunInBlocks(x, {500, 1500});
    EXPECT_DOUBLE_EQ(rig.R->SamplingFrequency(), 4000);
    // Unlike the demodulator's, the modulator's work converter takes no name of its own.
    EXPECT_EQ(rig.R->WorkConverter().Name(), "");
    TVec v;
    v.Size(static_cast<int>(y.size()), false);
    for (size_t i = 0; i < y.size(); ++i) v.Values()[i] = y[i];
    // 0.1 of the input rate lands at 0.6 of it: 0.15 of the output rate.
    EXPECT_NEAR(ToneAmplitude(v, 1000, 0.15), 1, 2e-3);
    EXPECT_LT(ToneAmplitude(v, 1000, 0.025), 2e-3);
}

// Tones inside the band pass at unit gain within the deviations of the stages of both
// converters (about 1e-2 at Ripple 1e-3); tones far outside are attenuated to 3·Ripple.
TEST(Modulation, BandpassPassesItsBandAtTheInputRate) {
    for (double f : {0.105, 0.115, 0.03, 0.3}) {
        TRateRig<TSignalBandpass> rig;
        rig.In->SetSamplingFrequency(1000);
        rig.R->SetSubBandFrequency(0.1);
        rig.R->SetSubBandWidth(0.02);
        rig.R->SetRipple(1e-3);
        TVec x;
        x.Size(20000, false);
        for (int i = 0; i < 20000; ++i) x.Values()[i] = static_cast<TSample>(std::cos(2 * M_PI * f * i));
        // Blocks the inner decimator by 16 accepts.
        const std::vector<TSample> y = rig.RunInBlocks(x, {2000, 4800});
        EXPECT_DOUBLE_EQ(rig.R->SamplingFrequency(), 1000);
        EXPECT_EQ(rig.R->UpConverter().Name(), "Rate_UpConverter");
        TVec v;
        v.Size(static_cast<int>(y.size()), false);
        for (size_t i = 0; i < y.size(); ++i) v.Values()[i] = y[i];
        const bool inside = f > 0.1 && f < 0.12;
        if (inside)
            EXPECT_NEAR(ToneAmplitude(v, 4000, f), 1, 1e-2) << f;
        else
            EXPECT_LT(PeakFrom(v, 4000), 3e-3) << f;
    }
}

// ScaleFactor is the band-pass's gain: the work converter applies it, the up converter
// passes at unit gain, so a gain of 2 doubles every output sample exactly (but for the
// rounding of products that fall below the normal range).
TEST(Modulation, BandpassAppliesItsScaleFactorOnce) {
    TVec x;
    FillSine(x, 6800, 0.11);
    std::vector<TSample> unit;
    for (double gain : {1.0, 2.0}) {
        TRateRig<TSignalBandpass> rig;
        rig.R->SetSubBandFrequency(0.1);
        rig.R->SetSubBandWidth(0.02);
        rig.R->SetRipple(1e-3);
        rig.R->SetScaleFactor(gain);
        const std::vector<TSample> y = rig.RunInBlocks(x, {2000, 4800});
        EXPECT_EQ(rig.R->WorkConverter().ScaleFactor(), gain);
        EXPECT_EQ(rig.R->UpConverter().ScaleFactor(), 1);
        if (gain == 1) {
            unit = y;
            continue;
        }
        ASSERT_EQ(y.size(), unit.size());
        for (size_t i = 0; i < y.size(); ++i) ASSERT_NEAR(y[i], 2 * unit[i], 1e-30) << i;
    }
    EXPECT_GT(*std::max_element(unit.begin(), unit.end()), 0.5);
}

// An editor's parameter update changes no setting: every rate-change component goes on
// with its filter history, so its output equals that of a run without the updates.
template <class C>
void ExpectParameterUpdatesKeepTheHistory(const char* Name, const std::function<void(TRateRig<C>&)>& Configure) {
    SCOPED_TRACE(Name);
    TVec x;
    FillSignal(x, 4800);
    TRateRig<C> plain, updated;
    Configure(plain);
    Configure(updated);
    const std::vector<TSample> expected = plain.RunInBlocks(x, {960});
    std::vector<TSample> got;
    TVec block;
    for (int at = 0; at < x.Length(); at += 960) {
        if (at > 0) updated.R->ParamUpdate(nullptr);
        block.Size(960, false);
        block.Copy(x, at, 0, 960);
        const TVec& out = updated.Run(block);
        got.insert(got.end(), out.Values(), out.Values() + (out.IsComplex() ? 2 : 1) * out.Length());
    }
    ASSERT_GT(expected.size(), 0u);
    EXPECT_EQ(got, expected);
}

TEST(Modulation, ParameterUpdatesKeepTheFilterHistory) {
    ExpectParameterUpdatesKeepTheHistory<TSignalDecimator>("decimator", [](auto& r) { r.R->SetFactor(4); });
    ExpectParameterUpdatesKeepTheHistory<TSignalInterpolator>("interpolator", [](auto& r) { r.R->SetFactor(4); });
    ExpectParameterUpdatesKeepTheHistory<TSignalRateConverter>("converter", [](auto& r) {
        r.In->SetSamplingFrequency(1000);
        r.R->SetFactor(0.3);
    });
    ExpectParameterUpdatesKeepTheHistory<TSignalEnvelopeDetector>("envelope", [](auto& r) {
        r.R->SetHilbertRipple(1e-3);
        r.R->SetHilbertTransBW(0.05);
        r.R->SetFactor(4);
    });
    ExpectParameterUpdatesKeepTheHistory<TSignalModulator>("modulator", [](auto& r) {
        r.In->SetSamplingFrequency(1000);
        r.R->SetFactor(4);
        r.R->SetCarrierFrequency(2);
    });
    ExpectParameterUpdatesKeepTheHistory<TSignalDemodulator>("demodulator", [](auto& r) {
        r.In->SetSamplingFrequency(10000);
        r.R->SetSubBandFrequency(0.2);
        r.R->SetSubBandWidth(0.05);
        r.R->SetRipple(1e-4);
    });
    ExpectParameterUpdatesKeepTheHistory<TSignalBandpass>("band-pass", [](auto& r) {
        r.In->SetSamplingFrequency(1000);
        r.R->SetSubBandFrequency(0.1);
        r.R->SetSubBandWidth(0.02);
        r.R->SetRipple(1e-3);
    });
}

TEST(Modulation, BandpassTooNarrowIsRefused) {
    TRateRig<TSignalBandpass> rig;
    rig.R->SetSubBandFrequency(0.1);
    rig.R->SetSubBandWidth(std::ldexp(1.0, -22));
    TVec x;
    FillSignal(x, 64);
    EXPECT_EQ(RaisedMessage([&] { rig.Run(x); }), "Rate: Rate conversion factor exceeds 2^-20 !");
}

}  // namespace

}  // namespace test_envelope_modulation
}  // namespace
