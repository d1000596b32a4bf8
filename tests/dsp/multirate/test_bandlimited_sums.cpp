// The band-limited stage's outputs against a plain per-output form of its arithmetic: for
// output i of a block, the window start j and the distance b from i/R + the carried
// position, the phase c = min(P·b, P − 1), the taps slope·(b − c/P) + value rounded in the
// sample type, and the sum of the taps times the history-and-block samples. The stage's
// vector forms may only differ by the rounding of the sums. Ratios are those the rate
// converter plans for its band-limited stage at ripples that reach every tier of its
// filter, blocks from 37 samples to 65536, one block and many, real and complex, fixed and
// variable positions. Every output must also be, bit for bit, what the kernels give for it:
// the taps by MulC and Add, their sum with the samples by DotProd.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dsp/multirate/rate_converter.h"
#include "numeric/kernels/arith.h"
#include "numeric/kernels/vector_steps.h"
#include "tests/dsp/multirate/multirate_test_support.h"

namespace {
namespace test_bandlimited_sums {

namespace {

// The stage's window start and distance for position T: J = ceil(T), B = J − T.
void Split(double T, int& J, double& B) {
    double jf = std::floor(T);
    B = 0;
    if (T > jf) {
        jf += 1;
        B = jf - T;
    }
    J = static_cast<int>(jf);
}

// Feeds blocks to a stage and checks each block's outputs against the plain form.
struct TReference {
    TBandlimitedInterpolator& Stage;
    std::vector<TCplx> History;  // the last L samples seen (zeros before the first block)
    double Worst = 0;            // the largest error relative to the allowed one
    int Mismatches = 0;          // outputs that differ from the kernels' in any bit
    std::string FirstMismatch;

    explicit TReference(TBandlimitedInterpolator& S) : Stage(S) {}

    // The output at window start j, distance b, over seq (history ++ block).
    void Expected(const std::vector<TCplx>& seq, int j, double b, double& re, double& im, double& mag) const {
        const int L = Stage.FilterLength(), P = Stage.ImpulseFactor();
        const TSample* slopes = Stage.Coefficients().Values();
        const TSample* values = slopes + L * P;
        const int c = std::min(static_cast<int>(P * b), P - 1);
        const TSample a = static_cast<TSample>(b - static_cast<TSample>(static_cast<double>(c) / P));
        long double sr = 0, si = 0, sm = 0;
        for (int k = 0; k < L; ++k) {
            const TSample scaled = slopes[c * L + k] * a;
            const TSample tap = scaled + values[c * L + k];
            const TCplx x = seq[static_cast<size_t>(j + k)];
            sr += static_cast<long double>(tap) * x.Re;
            si += static_cast<long double>(tap) * x.Im;
            sm += std::fabs(static_cast<long double>(tap)) * (std::fabs(x.Re) + std::fabs(x.Im));
        }
        re = static_cast<double>(sr);
        im = static_cast<double>(si);
        mag = static_cast<double>(sm);
    }

    // The output at window start j, distance b through the kernel calls.
    TCplx KernelForm(const std::vector<TCplx>& seq, bool complex, int j, double b) const {
        const int L = Stage.FilterLength(), P = Stage.ImpulseFactor();
        const TSample* slopes = Stage.Coefficients().Values();
        const TSample* values = slopes + L * P;
        const int c = std::min(static_cast<int>(P * b), P - 1);
        const TSample a = static_cast<TSample>(b - static_cast<TSample>(static_cast<double>(c) / P));
        std::vector<TSample> taps(static_cast<size_t>(L));
        kernels::MulC(slopes + c * L, a, taps.data(), L);
        kernels::Add(taps.data(), values + c * L, taps.data(), L);
        TCplx y(0, 0);
        if (complex) {
            kernels::DotProd(taps.data(), seq.data() + j, L, &y);
        } else {
            std::vector<TSample> x(static_cast<size_t>(L));
            for (int k = 0; k < L; ++k) x[static_cast<size_t>(k)] = seq[static_cast<size_t>(j + k)].Re;
            kernels::DotProd(taps.data(), x.data(), L, &y.Re);
        }
        return y;
    }

    // Checks Got (the stage's block output) for the block In, whose outputs lie at Places.
    template <class TPlaces>
    void Check(const TVec& In, const TVec& Got, TPlaces Places) {
        const int L = Stage.FilterLength(), n = In.Length();
        if (History.empty()) History.assign(static_cast<size_t>(L), TCplx(0, 0));
        std::vector<TCplx> seq = History;
        for (int i = 0; i < n; ++i) seq.push_back(In.IsComplex() ? In.CValues()[i] : TCplx(In.Values()[i], 0));
        // Sums in double of at most 37 terms; single results are also rounded once.
        const double sumTol = 64 * 2.220446049250313e-16;
        const double resultTol = TPrecisionTraits::Single ? 1.01 * 5.960464477539063e-08 : 0;
        for (int i = 0; i < Got.Length(); ++i) {
            int j;
            double b;
            Places(i, j, b);
            double re, im, mag;
            Expected(seq, j, b, re, im, mag);
            const TCplx y = Got.IsComplex() ? Got.CValues()[i] : TCplx(Got.Values()[i], 0);
            const double errRe = std::fabs(y.Re - re), errIm = std::fabs(y.Im - im);
            const double allowRe = sumTol * mag + resultTol * std::fabs(re) + 1e-300;
            const double allowIm = sumTol * mag + resultTol * std::fabs(im) + 1e-300;
            Worst = std::max({Worst, errRe / allowRe, errIm / allowIm});
            const TCplx k = KernelForm(seq, In.IsComplex(), j, b);
            if (std::memcmp(&k.Re, &y.Re, sizeof(TSample)) != 0 || std::memcmp(&k.Im, &y.Im, sizeof(TSample)) != 0) {
                if (Mismatches++ == 0) {
                    char text[160];
                    std::snprintf(text, sizeof text, "output %d of a block of %d: %.17g, %.17g instead of %.17g, %.17g",
                                  i, n, double(y.Re), double(y.Im), double(k.Re), double(k.Im));
                    FirstMismatch = text;
                }
            }
        }
        History.assign(seq.end() - L, seq.end());
    }
};

// Noise with a few exact zeros and large values, so that sums cancel and vary in size.
void FillTestSignal(TVec& V, int Length, bool Complex, unsigned Seed) {
    std::mt19937 gen(Seed);
    std::uniform_real_distribution<double> u(-1, 1);
    V.Size(Length, Complex);
    TSample* v = V.Values();
    const int values = Complex ? 2 * Length : Length;
    for (int i = 0; i < values; ++i) v[i] = static_cast<TSample>(i % 97 == 5 ? 0.0 : (i % 89 == 3 ? 1e3 : 1.0) * u(gen));
}

// Ripples that reach every tier of the stage's filter (13, 17, 21, 27 and 37 taps, each
// with sums compiled for its length), the shortest first.
const double kTierRipples[] = {0.001, 1e-4, 5e-6, 5e-7, 1e-9};
const std::set<int> kTierLengths = {13, 17, 21, 27, 37};

// The band-limited factors and ripples the converter plans for these conversions.
struct TPlanned {
    double Factor, Ripple;
};
std::vector<TPlanned> PlannedStages() {
    std::vector<TPlanned> out;
    // The longer tiers (slow to prepare) for 48 to 44.1 kHz only.
    for (double f : {44100.0 / 48000, 48000.0 / 44100, 1.0 / 3, 3.0, 5.0 / 7, 0.3})
        for (double ripple : kTierRipples) {
            if (ripple < 0.001 && f != 44100.0 / 48000) continue;
            TSignal in(nullptr);
            in.SetSamplingFrequency(1);
            TSignalRateConverter c(nullptr);
            c.SetFactor(f);
            c.SetRipple(ripple);
            c.SetInputSignal(&in);
            c.Initialize();
            out.push_back({c.BandlimitedStage().ResampleFactor(), c.BandlimitedStage().Ripple()});
        }
    return out;
}

TEST(BandlimitedSums, FixedRatiosMatchThePlainFormInOneBlockAndInMany) {
    struct Feed {
        int Total;
        std::vector<int> Blocks;
        bool Complex;
    };
    const std::vector<Feed> feeds = {{6000, {6000}, false}, {6000, {37, 100, 37, 64, 250, 1500}, false},
                                     {1500, {37, 300}, true}};
    const std::vector<TPlanned> planned = PlannedStages();
    std::set<int> lengths;
    for (size_t s = 0; s < planned.size(); ++s)
        for (size_t f = 0; f < feeds.size() + (s == 0 ? 1 : 0); ++f) {
                // 48 to 44.1 kHz also in one long block.
                const Feed feed = f < feeds.size() ? feeds[f] : Feed{65536, {65536}, false};
                const TPlanned& p = planned[s];
                const bool complex = feed.Complex;
                TRateRig<TBandlimitedInterpolator> rig;
                rig.R->SetResampleFactor(p.Factor);
                rig.R->SetRipple(p.Ripple);
                TReference ref(*rig.R);
                TVec x;
                const int total = feed.Total;
                FillTestSignal(x, total, complex, 7);
                TVec block;
                for (int at = 0, k = 0; at < total; ++k) {
                    const int len = std::min(feed.Blocks[k % feed.Blocks.size()], total - at);
                    if (len < rig.R->FilterLength()) break;
                    block.Size(len, complex);
                    block.Copy(x, at, 0, len);
                    const double position = rig.R->Prepared() ? rig.R->FractionalPosition() : 0;
                    const double R = rig.R->ResampleFactor();
                    const TVec& got = rig.Run(block);
                    const int count = got.Length();
                    ASSERT_EQ(count, static_cast<int>(std::floor((len - position) * R)) + 1);
                    ref.Check(block, got, [&](int i, int& j, double& b) {
                        Split(i / R + position, j, b);
                        if (i == count - 1 && j > len) {
                            j = len;
                            b = 0;
                        }
                    });
                    at += len;
                }
                lengths.insert(rig.R->FilterLength());
                EXPECT_LE(ref.Worst, 1.0) << "factor " << p.Factor << " ripple " << p.Ripple << " blocks "
                                          << feed.Blocks.size() << " complex " << complex;
                EXPECT_EQ(ref.Mismatches, 0) << "factor " << p.Factor << " ripple " << p.Ripple << " blocks "
                                             << feed.Blocks.size() << " complex " << complex << ": "
                                             << ref.FirstMismatch;
            }
    EXPECT_EQ(lengths, kTierLengths);
}

// Positions given per output, in no order, anywhere in 0 .. n (both ends included).
TEST(BandlimitedSums, VariablePositionsMatchThePlainForm) {
    std::set<int> lengths;
    for (double ripple : kTierRipples) {
        TRateRig<TVariableBandlimitedInterpolator> rig;
        rig.R->SetRipple(ripple);
        TReference ref(*rig.R);
        std::mt19937 gen(3);
        for (int len : {37, 1000, 5000}) {
            TVec block, q;
            FillTestSignal(block, len, false, static_cast<unsigned>(len));
            const int m = 3 * len;
            q.Size(m, false);
            std::uniform_real_distribution<double> u(0, len);
            for (int i = 0; i < m; ++i)
                q.Values()[i] = static_cast<TSample>(i % 50 == 0 ? std::round(u(gen)) : (i == 7 ? len : u(gen)));
            rig.R->SetResampleVector(&q);
            const TVec& got = rig.Run(block);
            ASSERT_EQ(got.Length(), m);
            ref.Check(block, got, [&](int i, int& j, double& b) { Split(q.Values()[i], j, b); });
        }
        lengths.insert(rig.R->FilterLength());
        EXPECT_LE(ref.Worst, 1.0) << "ripple " << ripple;
        EXPECT_EQ(ref.Mismatches, 0) << "ripple " << ripple << ": " << ref.FirstMismatch;
    }
    EXPECT_EQ(lengths, kTierLengths);
}

// Samples that are not finite stay out of the outputs whose windows do not hold them.
TEST(BandlimitedSums, SamplesPastAWindowDoNotReachItsSum) {
    TRateRig<TBandlimitedInterpolator> rig;
    rig.R->SetResampleFactor(147.0 / 320);
    rig.R->SetRipple(0.001);
    TVec x;
    FillTestSignal(x, 4000, false, 11);
    const int bad = 2000;
    x.Values()[bad] = INFINITY;
    const TVec& got = rig.Run(x);
    const int L = rig.R->FilterLength();
    int finite = 0;
    for (int i = 0; i < got.Length(); ++i) {
        // The window of output i holds inputs ceil(t) - L .. ceil(t) - 1 of the block,
        // t = i/R in samples of the history-and-block sequence, less the history.
        const double t = i / rig.R->ResampleFactor();
        const int first = static_cast<int>(std::ceil(t)) - L;
        if (bad < first - 1 || bad > first + L) {
            EXPECT_TRUE(std::isfinite(static_cast<double>(got.Values()[i]))) << i;
            ++finite;
        }
    }
    EXPECT_GT(finite, got.Length() - 20);
}

}  // namespace

}  // namespace test_bandlimited_sums
}  // namespace
