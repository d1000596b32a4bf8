// The band-limited interpolator (tiers, block counts, sines across block borders, delay,
// refusals) and the rate converter (plans, messages, power-of-two chains, 48 to 44.1 kHz).
#include <cmath>
#include <typeinfo>

#include "dsp/multirate/rate_converter.h"
#include "numeric/kernels/arith.h"
#include "numeric/kernels/vector_steps.h"
#include "tests/dsp/multirate/multirate_test_support.h"

namespace {
namespace test_rate_conversion {

namespace {

TEST(Bandlimited, RippleTiers) {
    struct Case {
        double ripple, stored;
        int P, L;
    };
    const Case cases[] = {{0.0001, 0.0001, 400, 17}, {0.05, 0.001, 60, 13},    {0.0002, 0.0002, 60, 13},
                          {1e-5, 1e-5, 600, 21},     {2e-6, 2e-6, 600, 21},    {1e-6, 1e-6, 2000, 27},
                          {1e-7, 1e-7, 10000, 37},   {0, 1e-8, 10000, 37}};
    for (const Case& c : cases) {
        TBandlimitedInterpolator b(nullptr);
        b.SetRipple(c.ripple);
        EXPECT_EQ(b.Ripple(), c.stored) << c.ripple;
        // The output lags by (L + 1)/2 input samples.
        EXPECT_EQ(b.FilterDelay(), (c.L + 1) / 2.0) << c.ripple;
        EXPECT_EQ(b.ImpulseFactor(), c.P) << c.ripple;
        EXPECT_EQ(b.FilterLength(), c.L) << c.ripple;
        EXPECT_EQ(b.Prototype().Length(), c.L * c.P + 1) << c.ripple;
    }
    TBandlimitedInterpolator b(nullptr);
    b.SetResampleFactor(1e10);
    EXPECT_EQ(b.ResampleFactor(), 2147483647.0);
    b.SetScaleFactor(0);
    EXPECT_EQ(b.ScaleFactor(), 1);
}

// Sines in the flat part of the pass band (the 17 windowed taps stay within Ripple up to
// about 0.4 of the input Nyquist frequency), fed in uneven blocks, come out as the sines
// at the output instants k/R - FilterDelay (in input samples) within Ripple.
TEST(Bandlimited, SinesAcrossBlockBordersMatchTheOutputInstants) {
    for (double ratio : {1.0, 1.37, 0.61})
        for (double f : {0.02, 0.11, 0.19}) {
            TRateRig<TBandlimitedInterpolator> rig;
            rig.R->SetResampleFactor(ratio);
            TVec x;
            FillSine(x, 3000, f);
            const std::vector<TSample> y = rig.RunInBlocks(x, {37, 100, 17, 64, 250});
            const double delay = rig.R->FilterDelay();
            ASSERT_NEAR(static_cast<double>(y.size()), 3000 * ratio, 2) << ratio;
            double worst = 0;
            for (size_t k = 0; k < y.size(); ++k) {
                const double t = k / ratio - delay;
                if (t < 20 || t > 2980) continue;
                worst = std::max(worst, std::fabs(y[k] - std::sin(2 * M_PI * f * t)));
            }
            EXPECT_LT(worst, 1e-4) << "ratio " << ratio << " f " << f;
            EXPECT_DOUBLE_EQ(rig.R->SamplingFrequency(), ratio);
        }
}

TEST(Bandlimited, BlockCountsAndRefusals) {
    TRateRig<TBandlimitedInterpolator> rig;
    TVec x;
    FillSignal(x, 100);
    EXPECT_EQ(rig.Run(x).Length(), 101);
    EXPECT_EQ(rig.Run(x).Length(), 100);
    FillSignal(x, 16);
    EXPECT_EQ(RaisedMessage([&] { rig.Run(x); }), "Rate: Input.Length < FilterLength");

    TRateRig<TBandlimitedInterpolator> half;
    half.R->SetResampleFactor(0.5);
    FillSignal(x, 1000);
    EXPECT_NEAR(half.Run(x).Length(), 500, 1);
    EXPECT_NEAR(half.Run(x).Length(), 500, 1);
    EXPECT_DOUBLE_EQ(half.R->SamplingFrequency(), 0.5);

    // The output count is computed in 64 bits and refused before anything is allocated.
    TRateRig<TBandlimitedInterpolator> huge;
    huge.R->SetResampleFactor(2147483647.0);
    FillSignal(x, 20);
    const std::string m = RaisedMessage([&] { huge.Run(x); });
    EXPECT_NE(m.find("exceed the vector limit"), std::string::npos) << m;
}

TEST(Bandlimited, ComplexBlocksFilterBothParts) {
    TRateRig<TBandlimitedInterpolator> re, cx;
    TVec x, z;
    FillSignal(x, 200);
    z.Size(200, true);
    for (int i = 0; i < 200; ++i) z.CValues()[i] = TCplx(x.Values()[i], -2 * x.Values()[i]);
    re.R->SetResampleFactor(1.3);
    cx.R->SetResampleFactor(1.3);
    const TVec& a = re.Run(x);
    const TVec& b = cx.Run(z);
    ASSERT_TRUE(b.IsComplex());
    ASSERT_EQ(a.Length(), b.Length());
    for (int i = 0; i < a.Length(); ++i) {
        EXPECT_NEAR(b.CValues()[i].Re, a.Values()[i], 1e-5);
        EXPECT_NEAR(b.CValues()[i].Im, -2 * a.Values()[i], 2e-5);
    }
}

// One block resampled the plain way: every output's taps formed by the kernels' scale
// and add on the coefficient table, then their dot product with the window of Seq (the
// L history samples followed by the block), from fractional position Pos.
template <class X>
std::vector<X> PlainResampled(const TBandlimitedInterpolator& B, const std::vector<X>& Seq, double Pos) {
    const int L = B.FilterLength(), P = B.ImpulseFactor();
    const int n = static_cast<int>(Seq.size()) - L;
    const double R = B.ResampleFactor();
    const TSample* slopes = B.Coefficients().Values();
    const TSample* values = slopes + L * P;
    const int count = static_cast<int>(std::floor((n - Pos) * R)) + 1;
    std::vector<X> out(static_cast<size_t>(count));
    std::vector<TSample> taps(static_cast<size_t>(L));
    for (int i = 0; i < count; ++i) {
        const double t = i / R + Pos;
        double jf = std::floor(t), b = 0;
        if (t > jf) {
            jf += 1;
            b = jf - t;
        }
        int j = static_cast<int>(jf);
        if (i == count - 1 && j > n) {
            j = n;
            b = 0;
        }
        const int c = std::min(static_cast<int>(P * b), P - 1);
        const auto a = static_cast<TSample>(b - static_cast<TSample>(static_cast<double>(c) / P));
        kernels::MulC(slopes + c * L, a, taps.data(), L);
        kernels::Add(taps.data(), values + c * L, taps.data(), L);
        kernels::DotProd(taps.data(), Seq.data() + j, L, &out[static_cast<size_t>(i)]);
    }
    return out;
}

// The one-pass resampler gives the plain kernel calls' samples bit for bit: real and
// complex data, every tier's length (L mod 4 of 1 and 3 included), up and down, over a
// first block and across the border into a second.
TEST(Bandlimited, OnePassEqualsTheKernelCalls) {
    for (const double ripple : {0.001, 0.0001, 1e-5, 1e-6})
        for (const double ratio : {1.37, 0.459})
            for (const bool cplx : {false, true}) {
                TRateRig<TBandlimitedInterpolator> rig;
                rig.R->SetRipple(ripple);
                rig.R->SetResampleFactor(ratio);
                rig.R->PrepareFilter();
                const int L = rig.R->FilterLength();
                std::vector<TCplx> seqC(static_cast<size_t>(L), TCplx(0, 0));
                std::vector<TSample> seqR(static_cast<size_t>(L));
                double pos = 0;
                for (const int n : {301, 97}) {
                    TVec x;
                    x.Size(n, cplx);
                    for (int i = 0; i < n; ++i) {
                        const auto v = static_cast<TSample>(MultiRateSignal(3 * i + n));
                        if (cplx)
                            x.CValues()[i] = TCplx(v, static_cast<TSample>(0.5) - v);
                        else
                            x.Values()[i] = v;
                    }
                    for (int i = 0; i < n; ++i) {
                        seqR.push_back(cplx ? x.CValues()[i].Re : x.Values()[i]);
                        seqC.push_back(cplx ? x.CValues()[i] : TCplx(x.Values()[i], 0));
                    }
                    const TVec& y = rig.Run(x);
                    const std::string trace = "ripple " + std::to_string(ripple) + " ratio " +
                                              std::to_string(ratio) + (cplx ? " complex" : " real") +
                                              " block " + std::to_string(n);
                    if (cplx) {
                        const auto want = PlainResampled(*rig.R, seqC, pos);
                        ASSERT_EQ(static_cast<size_t>(y.Length()), want.size()) << trace;
                        for (size_t i = 0; i < want.size(); ++i)
                            ASSERT_TRUE(y.CValues()[i].Re == want[i].Re && y.CValues()[i].Im == want[i].Im)
                                << trace << " at " << i;
                    } else {
                        const auto want = PlainResampled(*rig.R, seqR, pos);
                        ASSERT_EQ(static_cast<size_t>(y.Length()), want.size()) << trace;
                        for (size_t i = 0; i < want.size(); ++i)
                            ASSERT_TRUE(y.Values()[i] == want[i]) << trace << " at " << i;
                    }
                    // The next block's window starts with this block's last L samples.
                    seqR.erase(seqR.begin(), seqR.end() - L);
                    seqC.erase(seqC.begin(), seqC.end() - L);
                    pos = rig.R->FractionalPosition();
                }
            }
}

// ---------------------------------------------------------------------------------
// The rate converter

std::string StageText(TSignal* S) {
    if (auto* d = dynamic_cast<TSignalDecimator*>(S))
        return "/" + std::to_string(d->Factor()) + (d->LastStageFilterOnly() ? "f" : "");
    if (auto* i = dynamic_cast<TSignalInterpolator*>(S)) return "x" + std::to_string(i->Factor());
    if (auto* b = dynamic_cast<TBandlimitedInterpolator*>(S)) {
        char text[32];
        std::snprintf(text, sizeof text, "b%g", b->ResampleFactor());
        return text;
    }
    return "?";
}

TEST(Converter, Plans) {
    struct Case {
        double factor;
        const char* chain;
    };
    const Case cases[] = {{4, "x4"},           {0.25, "/4"},    {3, "x2 b0.75 x2"}, {1.5, "x2 b0.75"},
                          {0.75, "x2 b0.375"}, {0.3, "/2f b0.3"}, {0.1, "/8f b0.4"}, {1, ""},
                          {6, "x2 b0.75 x4"}};
    for (const Case& c : cases) {
        TRateRig<TSignalRateConverter> rig;
        rig.In->SetSamplingFrequency(1000);
        rig.R->SetFactor(c.factor);
        rig.R->Initialize();
        std::string text;
        for (TSignal* s : rig.R->Chain()) text += (text.empty() ? "" : " ") + StageText(s);
        EXPECT_EQ(text, c.chain) << c.factor;
        TVec x;
        FillSignal(x, 400);
        const TVec& y = rig.Run(x);
        EXPECT_DOUBLE_EQ(rig.R->SamplingFrequency(), 1000 * c.factor) << c.factor;
        // The band-limited stage's first block gives one sample more (times what follows).
        EXPECT_NEAR(y.Length(), 400 * c.factor, 4) << c.factor;
        if (c.factor == 1) {
            EXPECT_EQ(rig.R->FilterDelay(), 0);
            for (int i = 0; i < 400; ++i) ASSERT_EQ(y.Values()[i], x.Values()[i]);
        }
    }
}

// A ratio of 1 copies the input: the inner stages of an earlier plan no longer read it.
TEST(Converter, ARatioOfOneLeavesNoInnerStageReading) {
    for (const double earlier : {4.0, 0.25, 3.0, 0.75, 0.3}) {
        TRateRig<TSignalRateConverter> rig;
        rig.R->SetFactor(earlier);
        rig.R->Initialize();
        rig.R->SetFactor(1);
        rig.R->Initialize();
        EXPECT_EQ(rig.R->Decimator().Input(), nullptr) << earlier;
        EXPECT_EQ(rig.R->Interpolator().Input(), nullptr) << earlier;
        EXPECT_EQ(rig.R->FirstInterpolator().Input(), nullptr) << earlier;
        EXPECT_EQ(rig.R->BandlimitedStage().Input(), nullptr) << earlier;
    }
}

// Planning (here through a FilterDelay read) leaves the converter's fresh-input mark: a
// block its input has already computed is still converted at the next pull.
TEST(Converter, PlanningKeepsAFreshBlock) {
    TRateRig<TSignalRateConverter> rig;
    rig.In->SetSamplingFrequency(1000);
    rig.R->SetFactor(0.5);
    TVec x;
    FillSignal(x, 64);
    rig.In->SetData(&x);
    rig.In->Update();
    EXPECT_GT(rig.R->FilterDelay(), 0);
    // The input gives nothing new at the pull.
    rig.In->SetActive(false);
    ASSERT_EQ(rig.R->Pull(), pipeOK);
    EXPECT_EQ(rig.R->Data().Length(), 32);
}

// The output rate is set before the chain runs, so a block the chain refuses leaves the
// converter at the rate of its plan.
TEST(Converter, ARefusedBlockLeavesThePlannedRate) {
    TRateRig<TSignalRateConverter> rig;
    rig.In->SetSamplingFrequency(1000);
    rig.R->SetFactor(0.25);
    TVec x;
    FillSignal(x, 2);
    EXPECT_EQ(RaisedMessage([&] { rig.Run(x); }), "Rate: Input.Length < DecimationFactor (Input buffer too short)");
    EXPECT_DOUBLE_EQ(rig.R->SamplingFrequency(), 250);
}

TEST(Converter, FactorMessages) {
    TSignalRateConverter c(nullptr);
    EXPECT_EQ(RaisedMessage([&] { c.SetFactor(-1); }), "Rate conversion factor can not be negative!");
    EXPECT_EQ(RaisedMessage([&] { c.SetFactor(std::ldexp(1.0, 21)); }), "Rate conversion factor exceeds 2^20 !");
    EXPECT_EQ(RaisedMessage([&] { c.SetFactor(std::ldexp(1.0, -21)); }), "Rate conversion factor exceeds 2^-20 !");
    c.SetFactor(std::ldexp(1.0, -20));
    EXPECT_EQ(c.Factor(), std::ldexp(1.0, -20));
    c.SetFactor(0);
    EXPECT_EQ(c.Factor(), 1);
    c.SetRipple(1);
    EXPECT_EQ(c.Ripple(), 0.1);
}

// Power-of-two factors run the multistage component alone: the same samples as the
// decimator or interpolator with the converter's settings.
TEST(Converter, PowerOfTwoFactorsAreTheMultistageCascades) {
    for (double factor : {8.0, 0.125}) {
        TRateRig<TSignalRateConverter> rig;
        rig.R->SetFactor(factor);
        TVec x;
        FillSignal(x, 512);
        const std::vector<TSample> got = rig.RunInBlocks(x, {64, 128, 320});
        TVec want;
        if (factor > 1) {
            TRateRig<TSignalInterpolator> m;
            m.R->SetFactor(8);
            m.R->SetRipple(0.001);
            m.R->SetAudioSignal(true);
            want.Copy(m.Run(x));
        } else {
            TRateRig<TSignalDecimator> m;
            m.R->SetFactor(8);
            m.R->SetRipple(0.001);
            m.R->SetAudioSignal(true);
            want.Copy(m.Run(x));
        }
        ASSERT_EQ(got.size(), static_cast<size_t>(want.Length())) << factor;
        for (int i = 0; i < want.Length(); ++i) ASSERT_EQ(got[static_cast<size_t>(i)], want.Values()[i]) << factor;
    }
}

// Tones converted by the given factor in uneven blocks: pass-band tones come out at the
// output instants k - FilterDelay within 2·Ripple, tones beyond the output band leave at
// most 2·Ripple.
void ExpectToneConversion(double Factor, const std::vector<double>& PassBand, const std::vector<double>& StopBand,
                          double Ripple) {
    for (bool pass : {true, false})
        for (double f : pass ? PassBand : StopBand) {  // cycles per input sample
            TRateRig<TSignalRateConverter> rig;
            rig.R->SetFactor(Factor);
            rig.R->SetRipple(Ripple);
            TVec x;
            FillSine(x, 6000, f);
            // Even blocks: a decimator by 2 runs for factors down to 0.25.
            const std::vector<TSample> y = rig.RunInBlocks(x, {480, 334, 1000, 96});
            const double delay = rig.R->FilterDelay();
            double worst = 0;
            for (size_t k = 0; k < y.size(); ++k) {
                const double t = (k - delay) / Factor;  // in input samples
                if (t < 300 || t > 5700) continue;
                worst = std::max(worst, std::fabs(y[k] - (pass ? std::sin(2 * M_PI * f * t) : 0.0)));
            }
            EXPECT_LT(worst, 2 * Ripple) << "factor " << Factor << (pass ? " pass " : " stop ") << f;
        }
}

TEST(Converter, From48To44_1kHz) {
    const double r = 44100.0 / 48000;
    ExpectToneConversion(r, {1000 / 48000.0, 7000 / 48000.0, 15000 / 48000.0, 19500 / 48000.0},
                         {22700 / 48000.0, 23900 / 48000.0}, 0.001);
}

TEST(Converter, OtherRatiosKeepTonesAndDelay) {
    ExpectToneConversion(3, {0.02, 0.2, 0.4}, {}, 0.001);
    ExpectToneConversion(1.5, {0.05, 0.35}, {}, 0.001);
    ExpectToneConversion(0.3, {0.03, 0.12}, {0.2, 0.4}, 0.001);
}

TEST(Converter, VariableConverterSettingsAndFigures) {
    TSignalVariableRateConverter v(nullptr);
    v.SetName("Var");
    v.SetMaxFactor(3);
    EXPECT_EQ(v.MaxFactor(), 4);
    v.SetMinFactor(0.3);
    EXPECT_EQ(v.MinFactor(), 0.25);
    v.SetMinFactor(3);
    EXPECT_EQ(v.MinFactor(), 1);
    v.SetMinFactor(0.3);
    v.Initialize();
    EXPECT_EQ(v.UpSample().Factor(), 16);
    EXPECT_EQ(v.UpSample().Name(), "Var_UpSample");
    EXPECT_EQ(v.DownSample().Factor(), 4);
    EXPECT_EQ(v.DownSample().Name(), "Var_DownSample");
    EXPECT_EQ(v.IntegerFilterDelay(), std::lround(v.UpSample().FilterDelay() + v.VariableStage().FilterDelay()));
}

}  // namespace

}  // namespace test_rate_conversion
}  // namespace
