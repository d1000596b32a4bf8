// The multistage decimator and interpolator: designed taps against scipy, the cascade
// with given taps against upfirdn stage by stage, block splits, delay, pass band and
// aliases, and the setting and block rules.
#include <climits>

#include "dsp/multirate/multirate.h"
#include "tests/dsp/multirate/multirate_test_support.h"

namespace {
namespace test_multistage {

namespace {

// Feeds the table's given taps to a component through OnGetFilterTaps.
void UseGivenTaps(TSignalMultiRate& M) {
    // The handler keeps a reference to M, so M has to outlive every request for taps. It fills
    // both the half-band and the final taps at each call, so one handler serves cascades with and
    // without a half-band last stage.
    M.SetExternalTaps(true);
    M.SetOnGetFilterTaps([&M](TObject*) {
        ToVec(RowVector(MultiRateRow("given", "half").values, 0), M.HalfBandTaps());
        ToVec(RowVector(MultiRateRow("given", "final").values, 0), M.FinalTaps());
    });
}

TEST(Design, TapsMatchRemezAndFirwin) {
    for (double ripple : {1e-4, 1e-3})
        for (bool audio : {false, true}) {
            const std::string trace = "ripple " + std::to_string(ripple) + (audio ? " audio" : "");
            TSignalDecimator d(nullptr);
            d.SetRipple(ripple);
            d.SetAudioSignal(audio);
            d.SetScaleFactor(2);
            d.InitFilters();
            for (const OracleRow& row : OracleRowsOfKind(MultiRateTable, "taps")) {
                // Ripple is matched by exact double comparison, so the loop values above must be
                // the same literals that the table was built with.
                if (row.values[0] != ripple) continue;
                // A "half" row is checked under both audio settings, an "audio" row only when
                // audio is on, and a row of another kind only when it is off.
                const std::string kind = row.words[1];
                std::vector<double> want = RowVector(row.values, 1);
                if (kind == "half") {
                    // The exchange agrees with scipy to about 1e-5 of a unit pass band.
                    ExpectCloseTo(d.HalfBandTaps(), want, TPrecisionTraits::Single ? 2e-4 : 5e-5, trace + " half");
                } else if ((kind == "audio") == audio) {
                    // The table holds taps of unit gain. The scale factor of 2 set above goes into
                    // the final taps alone, which is why the half-band taps are compared unscaled.
                    for (double& w : want) w *= 2;
                    ExpectCloseTo(d.FinalTaps(), want, TPrecisionTraits::Single ? 1e-5 : 1e-9, trace + " final");
                }
            }
        }
}

TEST(Design, TinyEndTapsAreDropped) {
    // The ripple-1e-3 half-band design comes out at 13 taps with zero end taps.
    TSignalDecimator d(nullptr);
    d.SetRipple(1e-3);
    d.InitFilters();
    // One tap goes from each end, 13 - 2 = 11, which keeps the filter symmetric. The next check
    // makes sure that the new outermost tap is a real one.
    EXPECT_EQ(d.HalfBandTaps().Length(), 11);
    EXPECT_GT(std::fabs(d.HalfBandTaps().Values()[0]), 1e-4);
}

// One configuration of the cascade; row names the entry of the "cascade" table that holds the
// expected output. The envelope and lastStageFilterOnly fields are applied to decimators only.
struct TCascadeCase {
    const char* row;
    bool decimator;
    int factor;
    int envelope;
    bool halfBand;
    // When set, the last stage filters without halving the rate, so a factor of 8 lowers the rate
    // only by 4.
    bool lastStageFilterOnly;
    int outputDivisor;  // input rate / output rate (negative: output rate / input rate)
};

const TCascadeCase CascadeCases[] = {
    {"decim8", true, 8, 0, false, false, 8},
    {"decim8env1", true, 8, 1, false, false, 8},
    {"decim8env2", true, 8, 2, false, false, 8},
    {"decim8env8", true, 8, 8, false, false, 8},
    {"decim4halfband", true, 4, 0, true, false, 4},
    {"decim8lastfilter", true, 8, 0, false, true, 4},
    {"decim1env1", true, 1, 1, false, false, 1},
    {"interp2", false, 2, 0, false, false, -2},
    {"interp4", false, 4, 0, false, false, -4},
    {"interp4halfband", false, 4, 0, true, false, -4},
};

// Checks one case twice: a single whole block against the reference table within a tolerance, then
// the same signal in uneven blocks against the first result bit for bit. C must agree with
// c.decimator, because that flag also picks the signal length, the offset and the block list.
template <class C>
void RunCascadeCase(const TCascadeCase& c) {
    const std::string trace = c.row;
    const std::vector<double> want = RowVector(MultiRateRow("cascade", c.row).values, 0);
    TVec x;
    FillSignal(x, c.decimator ? 256 : 64);
    // The offset belongs to the reference input: the decimator rows of the table hold the output
    // for the shifted signal, so changing it means making those rows again.
    if (c.decimator) x.Add(TSample(-0.2));
    auto configure = [&](TRateRig<C>& rig) {
        UseGivenTaps(*rig.R);
        rig.R->SetFactor(c.factor);
        rig.R->SetHalfBand(c.halfBand);
        // The branch has to be dropped at compile time, since a plain if would make the compiler
        // resolve these decimator settings on the interpolator as well.
        if constexpr (std::is_same_v<C, TSignalDecimator>) {
            rig.R->SetEnvelopeFactor(c.envelope);
            rig.R->SetLastStageFilterOnly(c.lastStageFilterOnly);
        }
        rig.In->SetSamplingFrequency(1000);
    };
    TRateRig<C> whole;
    configure(whole);
    const TVec& one = whole.Run(x);
    ExpectCloseTo(one, want, CascadeTolerance(), trace);
    // The sign of the divisor tells the direction: 8 gives 1000 / 8 = 125, and -4 gives 1000 * 4 =
    // 4000.
    const double rate = c.outputDivisor > 0 ? 1000.0 / c.outputDivisor : 1000.0 * -c.outputDivisor;
    EXPECT_DOUBLE_EQ(whole.R->SamplingFrequency(), rate) << trace;

    // Uneven blocks (multiples of the factor for the decimator) give the same samples.
    const std::vector<int> blocks = c.decimator ? std::vector<int>{8, 24, 40, 16, 56, 8, 104}
                                                : std::vector<int>{1, 7, 3, 20, 2, 31};
    // A second rig starts with a fresh filter history, so nothing carries over from the whole run.
    // The block lengths add up to the full signal, 256 samples for the decimator and 64 for the
    // interpolator.
    TRateRig<C> split;
    configure(split);
    const std::vector<TSample> got = split.RunInBlocks(x, blocks);
    ASSERT_EQ(got.size(), static_cast<size_t>(one.Length())) << trace;
    // Equality is exact here, without a tolerance: the history kept between blocks must lead to
    // the very same arithmetic as one long block. The length check before it keeps the index in
    // range.
    for (int i = 0; i < one.Length(); ++i) ASSERT_EQ(got[static_cast<size_t>(i)], one.Values()[i]) << trace << " at " << i;
}

TEST(Cascade, GivenTapsEqualUpfirdnStageByStageInAnyBlocks) {
    for (const TCascadeCase& c : CascadeCases) {
        if (c.decimator)
            RunCascadeCase<TSignalDecimator>(c);
        else
            RunCascadeCase<TSignalInterpolator>(c);
    }
}

// The handler runs on the first block, and its taps are kept for the second, so the count stays at
// 1. Reset discards that state, and the next block asks once more.
TEST(Cascade, ExternalTapsAreAskedForAgainAfterReset) {
    TRateRig<TSignalDecimator> rig;
    int asked = 0;
    rig.R->SetExternalTaps(true);
    rig.R->SetOnGetFilterTaps([&](TObject*) {
        ++asked;
        ToVec({0.25, 0.5, 0.25}, rig.R->HalfBandTaps());
        ToVec({0.25, 0.5, 0.25}, rig.R->FinalTaps());
    });
    TVec x;
    FillSignal(x, 16);
    rig.Run(x);
    rig.Run(x);
    EXPECT_EQ(asked, 1);
    rig.R->Reset();
    rig.Run(x);
    EXPECT_EQ(asked, 2);
}

// A slow sine comes out late by exactly FilterDelay output samples.
TEST(Delay, SlowSineIsLateByFilterDelay) {
    struct Case {
        bool decimator;
        int factor;
        bool halfBand, lastFilterOnly;
    };
    const double f = 0.0005;  // cycles per input sample
    for (const Case& c : {Case{true, 8, false, false}, Case{true, 8, true, false}, Case{true, 8, false, true},
                          Case{true, 2, false, false}, Case{false, 4, false, false}, Case{false, 4, true, false},
                          Case{false, 2, false, false}}) {
        const std::string trace = std::string(c.decimator ? "decimator " : "interpolator ") +
                                  std::to_string(c.factor) + (c.halfBand ? " halfband" : "") +
                                  (c.lastFilterOnly ? " last filter only" : "");
        TVec x;
        FillSine(x, 8192, f);
        TVec y;
        double delay = 0, step = 0;  // step: input samples per output sample
        if (c.decimator) {
            TRateRig<TSignalDecimator> rig;
            rig.R->SetFactor(c.factor);
            rig.R->SetHalfBand(c.halfBand);
            rig.R->SetLastStageFilterOnly(c.lastFilterOnly);
            // The output is copied because the rig ends with this branch, while the comparison
            // below still needs the samples.
            y.Copy(rig.Run(x));
            delay = rig.R->FilterDelay();
            // DataFactor is used instead of the factor that was set, because a last stage that
            // only filters leaves a smaller real reduction: factor 8 then means 4 input samples
            // per output sample.
            step = rig.R->DataFactor();
        } else {
            TRateRig<TSignalInterpolator> rig;
            rig.R->SetFactor(c.factor);
            rig.R->SetHalfBand(c.halfBand);
            y.Copy(rig.Run(x));
            delay = rig.R->FilterDelay();
            step = 1.0 / c.factor;
        }
        // For example, 8192 input samples give 1024 outputs at a step of 8, and 32768 at a step of
        // 0.25.
        ASSERT_EQ(y.Length(), static_cast<int>(x.Length() / step)) << trace;
        double worst = 0;
        // The first quarter is skipped, since the filters are still filling with signal there. The
        // delay counts output samples, so (m - delay) * step is the input time whose sine value
        // should appear at output m.
        for (int m = y.Length() / 4; m < y.Length(); ++m)
            worst = std::max(worst, std::fabs(y.Values()[m] - std::sin(2 * M_PI * f * (m - delay) * step)));
        // One output sample off would miss by 2π·f·step (at least 8e-4 here).
        EXPECT_LT(worst, 2e-4) << trace << " delay " << delay;
    }
}

// Decimation by 8, Ripple 1e-4, TransBW 0.1: the pass band is flat within 2·Ripple up to
// 0.9 of the output Nyquist frequency, and every tone beyond 1.1 of it aliases at most
// 2·Ripple.
TEST(Response, SweepPassBandAndAliases) {
    // The output Nyquist frequency in cycles per input sample, 0.0625. The sweep frequencies below
    // are multiples of it.
    const double nyquist = 0.5 / 8;
    for (int k = 1; k <= 40; ++k) {
        const bool pass = k <= 18;
        // Steps 1 to 18 cover 0.05 to 0.9 of the output Nyquist frequency, and steps 19 to 40 run
        // evenly from 1.1 to 8 times it. The gap between 0.9 and 1.1 is the transition band, where
        // neither limit applies.
        const double f = pass ? 0.05 * k * nyquist : nyquist * (1.1 + (8 - 1.1) * (k - 19) / 21.0);
        // The last step aims at 8 * 0.0625 = 0.5, the input's own Nyquist frequency, and is left
        // out.
        if (f >= 0.5) continue;
        TRateRig<TSignalDecimator> rig;
        rig.R->SetFactor(8);
        rig.R->SetRipple(1e-4);
        rig.R->SetTransBW(0.1);
        TVec x;
        FillSine(x, 16384, f);
        const TVec& y = rig.Run(x);
        // The first 200 of the 2048 output samples hold the start-up of the filters and are not
        // measured.
        const int from = 200;
        if (pass) {
            // The tone is looked for at f * 8 because frequencies are now per output sample: f =
            // 0.05625 becomes 0.45. A stop-band tone can fold to various frequencies, so that
            // branch takes the peak instead.
            const double a = ToneAmplitude(y, from, f * 8);
            EXPECT_NEAR(a, 1, 2e-4) << "pass band at " << f / nyquist << " of Nyquist";
        } else {
            EXPECT_LE(PeakFrom(y, from), 2e-4) << "alias of " << f / nyquist << " of Nyquist";
        }
    }
}

// ---------------------------------------------------------------------------------
// Rules

TEST(Rules, FactorSettersAndStageLimit) {
    TSignalDecimator d(nullptr);
    TSignalInterpolator in(nullptr);
    // Factors that are not powers of two are rounded up, 5 to 8, and values below 1 become 1.
    d.SetFactor(5);
    EXPECT_EQ(d.Factor(), 8);
    in.SetFactor(5);
    EXPECT_EQ(in.Factor(), 8);
    d.SetFactor(1);
    EXPECT_EQ(d.Factor(), 1);
    d.SetFactor(-3);
    EXPECT_EQ(d.Factor(), 1);
    d.SetFactor(1 << 20);
    EXPECT_EQ(d.Factor(), 1 << 20);
    const std::string exceeds = "Rate conversion factor exceeds 2^20!";
    EXPECT_EQ(RaisedMessage([&] { d.SetFactor((1 << 20) + 1); }), exceeds);
    // A refused setting leaves the previous value in place.
    EXPECT_EQ(d.Factor(), 1 << 20);
    // The interpolator has the same limit; its next power of two never overflows.
    EXPECT_EQ(RaisedMessage([&] { in.SetFactor((1 << 20) + 1); }), exceeds);
    EXPECT_EQ(RaisedMessage([&] { in.SetFactor(INT_MAX); }), exceeds);
    EXPECT_EQ(in.Factor(), 8);
    // A 21st stage (HalfBand at 2^20) is refused whichever setting comes last.
    EXPECT_EQ(RaisedMessage([&] { d.SetHalfBand(true); }), exceeds);
    EXPECT_FALSE(d.HalfBand());
    // HalfBand costs one extra stage, so the limit is met one power earlier: 2^19 takes 19 + 1 =
    // 20 stages, while 2^20 would take 21.
    in.SetHalfBand(true);
    EXPECT_EQ(RaisedMessage([&] { in.SetFactor(1 << 20); }), exceeds);
    in.SetFactor(1 << 19);
    in.Initialize();
    EXPECT_EQ(in.Stages(), 20);
}

TEST(Rules, DecimatorSettingsInteract) {
    TSignalDecimator d(nullptr);
    d.SetFactor(4);
    // The envelope factor is rounded up to 8 and may not exceed Factor, so it lifts Factor from 4
    // to 8. Lowering Factor to 2 afterwards pulls the envelope factor down with it.
    d.SetEnvelopeFactor(5);
    EXPECT_EQ(d.EnvelopeFactor(), 8);
    EXPECT_EQ(d.Factor(), 8);
    d.SetFactor(2);
    EXPECT_EQ(d.EnvelopeFactor(), 2);
    d.SetEnvelopeFactor(-1);
    EXPECT_EQ(d.EnvelopeFactor(), 0);
    // LastStageFilterOnly and HalfBand exclude each other, and the one set last switches the other
    // off.
    d.SetLastStageFilterOnly(true);
    d.SetHalfBand(true);
    EXPECT_FALSE(d.LastStageFilterOnly());
    d.SetLastStageFilterOnly(true);
    EXPECT_FALSE(d.HalfBand());
    d.SetTransBW(7);
    EXPECT_EQ(d.TransBW(), 1);
    d.SetScaleFactor(0);
    EXPECT_EQ(d.ScaleFactor(), 1);
}

TEST(Rules, BlockLengthsAndChannels) {
    struct Case {
        int length;
        const char* message;
    };
    // A length of 2 is neither long enough nor divisible by 4, and it gets the "too short"
    // message, so that check comes first. An empty block is accepted and gives empty output; 12
    // samples give 3.
    const Case cases[] = {{6, "Rate: Input.Length must be divisable with Factor"},
                          {2, "Rate: Input.Length < DecimationFactor (Input buffer too short)"},
                          {0, ""},
                          {12, ""}};
    for (const Case& c : cases) {
        TRateRig<TSignalDecimator> rig;
        rig.R->SetFactor(4);
        TVec x;
        FillSignal(x, c.length);
        EXPECT_EQ(RaisedMessage([&] { rig.Run(x); }), c.message) << c.length;
        if (*c.message == 0) {
            EXPECT_EQ(rig.R->Data().Length(), c.length / 4);
        }
    }
    TRateRig<TSignalInterpolator> rig;
    rig.In->SetChannelCount(2);
    TVec x;
    FillSignal(x, 8);
    EXPECT_EQ(RaisedMessage([&] { rig.Run(x); }), "Rate: MultiRate: Input.ChannelCount > 1 not supported!");
}

TEST(Rules, FactorOneCopiesAndProcessRunsOneBlock) {
    TRateRig<TSignalInterpolator> rig;
    rig.R->SetFactor(1);
    TVec x, y;
    FillSignal(x, 9);
    const TVec& out = rig.Run(x);
    ASSERT_EQ(out.Length(), 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(out.Values()[i], x.Values()[i]);
    EXPECT_EQ(rig.R->FilterDelay(), 0);

    // Process lends the block to the component as its input and gives the old input
    // back: none when it had none.
    TSignalDecimator d(nullptr);
    d.SetFactor(4);
    // An empty block passes through without an error, gives an empty result and still leaves the
    // component without an input.
    d.Process(TVec(), y);
    EXPECT_EQ(y.Length(), 0);
    EXPECT_EQ(d.Input(), nullptr);
    FillSignal(x, 64);
    d.Process(x, y);
    EXPECT_EQ(y.Length(), 16);
    EXPECT_EQ(d.Input(), nullptr);
    TSignal source(nullptr);
    d.SetInput(&source);
    d.Process(x, y);
    EXPECT_EQ(y.Length(), 16);
    EXPECT_EQ(d.Input(), &source);
    // A block the component refuses gives the old input back too.
    FillSignal(x, 6);
    // Six samples are not divisible by the factor 4, so the call throws; the input must be
    // restored on that path as well.
    EXPECT_ANY_THROW(d.Process(x, y));
    EXPECT_EQ(d.Input(), &source);
}

}  // namespace

}  // namespace test_multistage
}  // namespace
