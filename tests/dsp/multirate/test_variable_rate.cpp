// The variable-ratio converter and its variable band-limited stage: the stage resamples
// where it is told with the fixed stage's method; at a constant ratio the converter gives
// the fixed converter's samples and scipy's resample_poly within the filters' ripple; a
// varying ratio puts a tone's local frequency where the ratio says; the ratio's limits,
// the first block and the blocks' borders; refused blocks.
#include <functional>
#include <map>

#include "dsp/multirate/rate_converter.h"
#include "tests/dsp/multirate/multirate_test_support.h"

namespace {
namespace test_variable_rate {

constexpr const char* VariableRateTable = "dsp/multirate/variable_rate.txt";

// Where the converter takes intermediate sample m (input samples from the signal's start).
using TPositions = std::function<double(long long)>;

// A variable-ratio converter fed a whole signal in blocks, its positions handed out the
// way a streaming caller hands them: each block takes the positions its data reach (at
// most the block's end less the chain's lag).
struct TVariableRig : TRateRig<TSignalVariableRateConverter> {
    TVariableRig(double MinFactor, double MaxFactor, double Ripple = 0.001) {
        R->SetMinFactor(MinFactor);
        R->SetMaxFactor(MaxFactor);
        R->SetRipple(Ripple);
    }
    int D() {
        R->Initialize();
        return R->DownSample().Factor();
    }
    // The chain's lag in input samples: positions of a block end this far before its end.
    double Lag() {
        R->Initialize();
        return double(R->IntegerFilterDelay()) / R->UpSample().Factor();
    }

    // X converted in blocks of the given lengths (repeated), intermediate samples taken at
    // Where(First), Where(First + 1), ...; the outputs joined.
    std::vector<TSample> Convert(const TVec& X, const std::vector<int>& Blocks, const TPositions& Where,
                                 long long First = 0) {
        const double lag = Lag();
        std::vector<TSample> got;
        long long m = First;
        TVec in, rate;
        int at = 0;
        for (size_t k = 0; at < X.Length(); ++k) {
            const int len = std::min(Blocks[k % Blocks.size()], X.Length() - at);
            std::vector<double> p;
            for (; Where(m) <= at + len - lag; ++m) p.push_back(Where(m) - at);
            rate.Size(static_cast<int>(p.size()), false);
            for (size_t i = 0; i < p.size(); ++i) rate.Values()[i] = static_cast<TSample>(p[i]);
            R->SetRateVector(&rate);
            in.Size(len, false);
            in.Copy(X, at, 0, len);
            const TVec& out = Run(in);
            got.insert(got.end(), out.Values(), out.Values() + out.Length());
            at += len;
        }
        return got;
    }
};

// Positions of a constant ratio: intermediate sample m at input time m/(Ratio·D) + Shift.
TPositions Steady(double Ratio, int D, double Shift) {
    return [=](long long m) { return static_cast<double>(m) / (Ratio * D) + Shift; };
}

// The three tones of the reference script.
double Tones(double t) {
    return std::sin(2 * M_PI * 0.021 * t) + 0.6 * std::sin(2 * M_PI * 0.13 * t + 0.4) +
           0.3 * std::sin(2 * M_PI * 0.27 * t + 1.0);
}

void FillTones(TVec& X, int Length) {
    X.Size(Length, false);
    for (int i = 0; i < Length; ++i) X.Values()[i] = static_cast<TSample>(Tones(i));
}

// The largest difference of A and B over [From, To).
double WorstDifference(const std::vector<TSample>& A, const std::vector<TSample>& B, size_t From, size_t To) {
    double worst = 0;
    for (size_t k = From; k < To && k < A.size() && k < B.size(); ++k)
        worst = std::max(worst, std::fabs(double(A[k]) - double(B[k])));
    return worst;
}

// The amplitude and the time shift (in input samples, positive late) of the tone of F
// cycles per input sample in Y, output k taken at input time Time(k), over the outputs
// whose time lies within [From, To].
struct TToneFit {
    double Amplitude, Shift;
};
template <class TTime>
TToneFit FitTone(const std::vector<TSample>& Y, double F, TTime Time, double From, double To) {
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (size_t k = 0; k < Y.size(); ++k) {
        const double t = Time(k);
        if (t < From || t > To) continue;
        const double s = std::sin(2 * M_PI * F * t), c = std::cos(2 * M_PI * F * t);
        ss += s * s;
        cc += c * c;
        sc += s * c;
        ys += Y[k] * s;
        yc += Y[k] * c;
    }
    const double det = ss * cc - sc * sc, a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    return {std::hypot(a, b), -std::atan2(b, a) / (2 * M_PI * F)};
}

// How far the chain's gain may stray: the filters' ripple for every stage it runs (the
// multistage components' designs keep within twice their ripple).
double ChainRipple(TSignalVariableRateConverter& V) {
    V.Initialize();
    return 2 * V.Ripple() * (V.UpSample().Stages() + V.DownSample().Stages() + 1);
}
double ChainRipple(TSignalRateConverter& C) {
    C.Initialize();
    int stages = 0;
    for (const TSignal* s : C.Chain())
        if (s == &C.Decimator())
            stages += C.Decimator().Stages();
        else if (s == &C.Interpolator())
            stages += C.Interpolator().Stages();
        else if (s == &C.FirstInterpolator())
            stages += C.FirstInterpolator().Stages();
        else
            ++stages;
    return 2 * C.Ripple() * stages;
}

// ---------------------------------------------------------------------------------
// The variable stage

// Given the fixed stage's own positions (i/R plus its carried fraction), block by block,
// the variable stage computes the fixed stage's samples: real and complex input, a rate
// up and down.
TEST(VariableStage, TheFixedStagesPositionsGiveItsSamples) {
    for (bool complex : {false, true})
        for (double factor : {1.37, 0.61}) {
            const std::string trace = std::string(complex ? "complex " : "real ") + std::to_string(factor);
            TRateRig<TBandlimitedInterpolator> fixed;
            TRateRig<TVariableBandlimitedInterpolator> variable;
            fixed.R->SetResampleFactor(factor);
            fixed.R->SetRipple(1e-5);
            variable.R->SetRipple(1e-5);
            TVec x;
            x.Size(900, complex);
            for (int i = 0; i < 900; ++i) {
                const auto re = static_cast<TSample>(MultiRateSignal(i));
                if (complex)
                    x.CValues()[i] = TCplx(re, static_cast<TSample>(std::sin(2 * M_PI * 0.07 * i)));
                else
                    x.Values()[i] = re;
            }
            TVec block, q;
            int at = 0;
            for (int len : {200, 37, 300, 363}) {
                block.Size(len, complex);
                block.Copy(x, at, 0, len);
                at += len;
                const double start = fixed.R->Prepared() ? fixed.R->FractionalPosition() : 0;
                const TVec& want = fixed.Run(block);
                q.Size(want.Length(), false);
                for (int i = 0; i < want.Length(); ++i) {
                    const double t = i / factor + start;
                    q.Values()[i] = static_cast<TSample>(i == want.Length() - 1 ? std::min<double>(t, len) : t);
                }
                variable.R->SetResampleVector(&q);
                const TVec& got = variable.Run(block);
                ASSERT_EQ(got.Length(), want.Length()) << trace;
                ASSERT_EQ(got.IsComplex(), complex) << trace;
                const int n = complex ? 2 * got.Length() : got.Length();
                // The positions are rounded to the sample type in the single build.
                const double tol = TPrecisionTraits::Single ? 2e-4 : 0;
                for (int i = 0; i < n; ++i) ASSERT_NEAR(got.Values()[i], want.Values()[i], tol) << trace << " at " << i;
            }
        }
}

// Positions outside the block are refused before the block is taken: the stream goes on
// as if the refused block had not come.
TEST(VariableStage, PositionsOutsideTheBlockAreRefused) {
    TRateRig<TVariableBandlimitedInterpolator> a, b;
    TVec x, q;
    FillSignal(x, 64);
    q.Size(3, false);
    for (double bad : {-0.25, 64.5, std::nan("")}) {
        q.Values()[0] = 1;
        q.Values()[1] = static_cast<TSample>(bad);
        q.Values()[2] = 3;
        a.R->SetResampleVector(&q);
        const std::string m = RaisedMessage([&] { a.Run(x); });
        EXPECT_TRUE(m.starts_with("Rate: ResampleVector[1] = ")) << m;
        EXPECT_TRUE(m.ends_with(" outside 0 .. 64")) << m;
    }
    for (int i = 0; i < 3; ++i) q.Values()[i] = static_cast<TSample>(20.5 * i + 0.25);
    a.R->SetResampleVector(&q);
    b.R->SetResampleVector(&q);
    TVec first;
    first.Copy(a.Run(x));
    b.Run(x);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(first.Values()[i], b.R->Data().Values()[i]);
    q.Values()[2] = 64;  // the block's end is a position still
    a.R->SetResampleVector(&q);
    b.R->SetResampleVector(&q);
    TVec second;
    second.Copy(a.Run(x));
    b.Run(x);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(second.Values()[i], b.R->Data().Values()[i]);
}

// ---------------------------------------------------------------------------------
// The converter at a constant ratio

// Min, max and ratio of the constant-ratio cases.
struct TSteadyCase {
    double Min, Max, Ratio;
};

// The fixed converter's samples within the filters' ripple, when the positions are
// shifted by the difference of the two delays: both give the input at (k - FilterDelay)/r.
TEST(VariableConverter, ConstantRatioGivesTheFixedConvertersSamples) {
    for (const TSteadyCase& c : {TSteadyCase{0.5, 1, 44100.0 / 48000}, TSteadyCase{1, 2, 1.5},
                                 TSteadyCase{0.25, 1, 0.3}, TSteadyCase{0.5, 4, 3}, TSteadyCase{0.5, 1, 0.75}}) {
        const std::string trace = "ratio " + std::to_string(c.Ratio);
        const double ripple = 0.001;
        TVec x;
        // Tones inside the pass band of both: below 0.8 of the output band.
        x.Size(6000, false);
        const double top = std::min(0.45, 0.4 * c.Ratio);
        for (int i = 0; i < x.Length(); ++i)
            x.Values()[i] = static_cast<TSample>(0.5 * std::sin(2 * M_PI * 0.013 * i) +
                                                 0.3 * std::sin(2 * M_PI * 0.55 * top * i + 0.3) +
                                                 0.2 * std::sin(2 * M_PI * top * i + 1.1));
        TRateRig<TSignalRateConverter> fixed;
        fixed.R->SetFactor(c.Ratio);
        fixed.R->SetRipple(ripple);
        const std::vector<TSample> want = fixed.RunInBlocks(x, {480, 1000, 600});

        TVariableRig v(c.Min, c.Max, ripple);
        const int d = v.D();
        const double shift = (fixed.R->FilterDelay() - v.R->FilterDelay()) / c.Ratio;
        // The first whole group of positions within reach of the first block.
        long long first = 0;
        while (Steady(c.Ratio, d, -shift)(first) < -v.Lag()) first += d;
        std::vector<TSample> got(static_cast<size_t>(first / d), 0);
        const std::vector<TSample> run = v.Convert(x, {480, 1000, 600}, Steady(c.Ratio, d, -shift), first);
        got.insert(got.end(), run.begin(), run.end());
        const size_t from = static_cast<size_t>(300 * c.Ratio), to = static_cast<size_t>(5600 * c.Ratio);
        ASSERT_GT(got.size(), to) << trace;
        ASSERT_GT(want.size(), to) << trace;
        EXPECT_LT(WorstDifference(got, want, from, to), ChainRipple(*v.R) + ChainRipple(*fixed.R)) << trace;
        EXPECT_NEAR(v.R->SamplingFrequency(), c.Ratio, 1e-9 + (TPrecisionTraits::Single ? 1e-5 : 0)) << trace;
    }
}

// scipy's resample_poly (zero-phase, a long filter) of the reference script's three tones:
// with positions m/(r·D) + FilterDelay/r the converter's output k is the input at k/r.
TEST(VariableConverter, ConstantRatioAgreesWithResamplePoly) {
    const std::map<std::string, std::pair<double, double>> limits = {
        {"r147_160", {0.5, 1}}, {"r3_2", {1, 2}}, {"r2_3", {0.5, 1}}};
    for (const OracleRow& row : OracleRowsOfKind(VariableRateTable, "poly")) {
        const std::string name = row.words.at(1);
        const double up = row.values.at(0), down = row.values.at(1), ratio = up / down;
        const size_t first = static_cast<size_t>(row.values.at(2));
        const std::vector<double> want = RowVector(row.values, 3);
        const double ripple = 1e-4;
        TVariableRig v(limits.at(name).first, limits.at(name).second, ripple);
        TVec x;
        FillTones(x, 3000);
        const std::vector<TSample> got = v.Convert(x, {512, 700}, Steady(ratio, v.D(), v.R->FilterDelay() / ratio));
        ASSERT_GE(got.size(), first + want.size()) << name;
        double worst = 0;
        for (size_t k = 0; k < want.size(); ++k) worst = std::max(worst, std::fabs(got[first + k] - want[k]));
        // The reference's own error is below 1e-5.
        EXPECT_LT(worst, ChainRipple(*v.R) + 1e-5) << name;
    }
}

// At the ratio's limits: at MinFactor a tone beyond the output band is stopped and one
// inside it kept; at MaxFactor a tone near the input's band edge is kept.
TEST(VariableConverter, RatioAtItsLimits) {
    struct TCase {
        double Ratio;
        double Tone;  // cycles per input sample
        bool Kept;
    };
    const double ripple = 0.001;
    for (const TCase& c : {TCase{0.25, 0.1, true}, TCase{0.25, 0.2, false}, TCase{0.25, 0.4, false},
                           TCase{4, 0.4, true}, TCase{4, 0.02, true}}) {
        const std::string trace = "ratio " + std::to_string(c.Ratio) + " tone " + std::to_string(c.Tone);
        TVariableRig v(0.25, 4, ripple);
        TVec x;
        FillSine(x, 4000, c.Tone);
        const double fd = v.R->FilterDelay();
        const std::vector<TSample> y = v.Convert(x, {1024}, Steady(c.Ratio, v.D(), 0));
        double worst = 0;
        for (size_t k = 0; k < y.size(); ++k) {
            const double t = (k - fd) / c.Ratio;
            if (t < 300 || t > 3500) continue;
            worst = std::max(worst, std::fabs(y[k] - (c.Kept ? std::sin(2 * M_PI * c.Tone * t) : 0.0)));
        }
        // A kept tone within the chain's ripple and in time; a stopped one below the
        // decimator's stop-band ripple.
        EXPECT_LT(worst, c.Kept ? ChainRipple(*v.R) : 2 * ripple) << trace;
        if (c.Kept) {
            const TToneFit fit = FitTone(y, c.Tone, [&](size_t k) { return (k - fd) / c.Ratio; }, 300, 3500);
            EXPECT_NEAR(fit.Shift, 0, 1e-4) << trace;
        }
    }
}

// ---------------------------------------------------------------------------------
// A varying ratio

// The ratio swept along the input, 1.25 ± 0.6 over 3000 input samples; intermediate samples
// step by 1/(r·D) from the input time of the previous one.
struct TSweep {
    int D;
    std::vector<double> Times;
    static double Ratio(double t) { return 1.25 + 0.6 * std::sin(2 * M_PI * t / 3000); }
    double operator()(long long m) {
        while (static_cast<long long>(Times.size()) <= m) {
            const double t = Times.empty() ? 0 : Times.back() + 1 / (Ratio(Times.back()) * D);
            Times.push_back(t);
        }
        return Times[static_cast<size_t>(m)];
    }
    // The input time of intermediate index M (fractional: between the two neighbours).
    double At(double M) {
        const long long m = static_cast<long long>(std::floor(M));
        const double a = (*this)(m), b = (*this)(m + 1);
        return a + (M - m) * (b - a);
    }
};

// A tone of 0.05 cycles per input sample leaves at 0.05/r cycles per output sample where
// the ratio is r: the local frequency, from zero crossings over 120 output samples, and
// every output sample against the tone taken at its input time.
TEST(VariableConverter, VaryingRatioPlacesTheToneWhereTheRatioSays) {
    const double ripple = 0.001, f0 = 0.05;
    TVariableRig v(0.5, 2, ripple);
    auto sweep = std::make_shared<TSweep>(TSweep{v.D(), {}});
    TVec x;
    FillSine(x, 9000, f0);
    const std::vector<TSample> y = v.Convert(x, {700, 1300, 512}, [sweep](long long m) { return (*sweep)(m); });
    const double fd = v.R->FilterDelay();
    const int d = v.D();
    // Sample by sample.
    double worst = 0;
    for (size_t k = static_cast<size_t>(fd) + 1; k < y.size(); ++k) {
        const double t = sweep->At((k - fd) * d);
        if (t < 200 || t > 8700) continue;
        worst = std::max(worst, std::fabs(y[k] - std::sin(2 * M_PI * f0 * t)));
    }
    EXPECT_LT(worst, ChainRipple(*v.R));
    // The local frequency from the crossings of windows of 120 outputs.
    int windows = 0;
    for (size_t w0 = 240; w0 + 120 < y.size(); w0 += 120) {
        std::vector<double> crossings;
        for (size_t k = w0; k < w0 + 120; ++k)
            if ((y[k] < 0) != (y[k + 1] < 0)) crossings.push_back(k + y[k] / (double(y[k]) - y[k + 1]));
        ASSERT_GE(crossings.size(), 3u) << w0;
        const double measured = (crossings.size() - 1) / (2 * (crossings.back() - crossings.front()));
        const double mid = (crossings.back() + crossings.front()) / 2;
        const double t = sweep->At((mid - fd) * d);
        if (t > 8700) break;
        EXPECT_NEAR(measured, f0 / TSweep::Ratio(t), 0.01 * f0 / TSweep::Ratio(t)) << "at output " << mid;
        ++windows;
    }
    EXPECT_GT(windows, 50);
}

// One long block and many short uneven ones (the first as short as the variable stage
// takes, shorter than the multistage filters) give the same samples: the stages carry their states and the positions their block's offset.
TEST(VariableConverter, ShortBlocksGiveTheLongRunsSamples) {
    TVec x;
    FillSignal(x, 5000);
    for (const auto& [lo, hi] : std::vector<std::pair<double, double>>{{0.5, 2}, {1, 1}, {0.25, 1}}) {
        const std::string trace = std::to_string(lo) + " .. " + std::to_string(hi);
        TVariableRig a(lo, hi), b(lo, hi);
        auto sa = std::make_shared<TSweep>(TSweep{a.D(), {}});
        auto sb = std::make_shared<TSweep>(TSweep{b.D(), {}});
        // Keep the sweep within the limits: a ratio of 1 for the fixed 1 .. 1 case.
        auto where = [&, lo = lo, hi = hi](std::shared_ptr<TSweep> s) -> TPositions {
            if (lo == hi) return Steady(1, 1, 0);
            return [s](long long m) { return (*s)(m); };
        };
        const std::vector<TSample> one = a.Convert(x, {5000}, where(sa));
        const std::vector<TSample> many = b.Convert(x, {13, 300, 61, 1024, 250}, where(sb));
        ASSERT_GT(one.size(), 1000u) << trace;
        // The long run's positions are larger numbers, so rounded coarser in the single build.
        const double tol = TPrecisionTraits::Single ? 2e-3 : 1e-9;
        const size_t common = std::min(one.size(), many.size());
        EXPECT_GE(common + 4, one.size()) << trace;
        EXPECT_LT(WorstDifference(one, many, 0, common), tol) << trace;
    }
}

// ---------------------------------------------------------------------------------
// Refused blocks and the plan

// A block whose positions lie beyond the data or before its history is refused with the
// converter's name; the stream goes on unharmed.
TEST(VariableConverter, BadBlocksAreRefusedBeforeAnyStageTakesThem) {
    TVariableRig a(0.5, 2), b(0.5, 2);
    const double lag = a.Lag();
    TVec x, rate;
    FillSignal(x, 400);
    auto setRate = [&](std::vector<double> P) {
        rate.Size(static_cast<int>(P.size()), false);
        for (size_t i = 0; i < P.size(); ++i) rate.Values()[i] = static_cast<TSample>(P[i]);
        a.R->SetRateVector(&rate);
    };
    setRate({1, 2, 400 - lag + 0.5, 401});
    const std::string beyond = RaisedMessage([&] { a.Run(x); });
    EXPECT_TRUE(beyond.starts_with("Rate: RateVector[2] = ")) << beyond;
    setRate({-lag - 0.5, 0});
    const std::string before = RaisedMessage([&] { a.Run(x); });
    EXPECT_TRUE(before.starts_with("Rate: RateVector[0] = ")) << before;
    TVec tiny;
    FillSignal(tiny, 3);
    setRate({});
    EXPECT_TRUE(RaisedMessage([&] { a.Run(tiny); }).starts_with("Rate: Input.Length < ")) << RaisedMessage([&] {
        a.Run(tiny);
    });
    // The refused blocks left nothing behind.
    const std::vector<TSample> ya = a.Convert(x, {100}, Steady(0.8, 2, 0));
    const std::vector<TSample> yb = b.Convert(x, {100}, Steady(0.8, 2, 0));
    ASSERT_EQ(ya.size(), yb.size());
    EXPECT_EQ(WorstDifference(ya, yb, 0, ya.size()), 0);
}

// The plan: the delay figures, the stages' factors, and a new plan after a setting
// changes or Reset starts the stream anew.
TEST(VariableConverter, PlanAndRestart) {
    TVariableRig v(0.25, 4);
    v.R->Initialize();
    EXPECT_EQ(v.R->UpSample().Factor(), 16);
    EXPECT_EQ(v.R->DownSample().Factor(), 4);
    EXPECT_EQ(v.R->VariableStage().Ripple(), 0.001);
    EXPECT_EQ(v.R->FilterDelay(), v.R->DownSample().FilterDelay());
    EXPECT_EQ(v.R->IntegerFilterDelay(), v.R->UpSample().FilterDelay() + v.R->VariableStage().FilterDelay());
    TVec x;
    FillSignal(x, 2000);
    const std::vector<TSample> first = v.Convert(x, {500}, Steady(1.3, 4, 0));
    v.R->Reset();
    const std::vector<TSample> again = v.Convert(x, {500}, Steady(1.3, 4, 0));
    ASSERT_EQ(first.size(), again.size());
    EXPECT_EQ(WorstDifference(first, again, 0, first.size()), 0);
    v.R->SetRipple(0.0001);
    EXPECT_FALSE(v.R->Initialized());
    const std::vector<TSample> finer = v.Convert(x, {500}, Steady(1.3, 4, 0));
    EXPECT_EQ(v.R->VariableStage().Ripple(), 0.0001);
    EXPECT_EQ(v.R->VariableStage().FilterLength(), 17);
    EXPECT_GT(finer.size(), 1000u);
}

}  // namespace test_variable_rate
}  // namespace
