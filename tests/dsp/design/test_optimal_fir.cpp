// Parks-McClellan designs against scipy.signal.remez (tools/dsp/design/optimal_fir_reference.py),
// the typed responses by their frequency responses, the length estimates, the refusals,
// and designs on two threads with their own grid densities.
#include <gtest/gtest.h>

#include <numbers>
#include <thread>

#include "dsp/design/optimal_fir.h"
#include "dsp/design/remez_exchange.h"
#include "numeric/core/errors.h"
#include "numeric/math/number_text.h"
#include "tests/dsp/design/design_test_support.h"

namespace {
namespace test_optimal_fir {

namespace {

const char* Table = "dsp/design/optimal_fir_reference.txt";
const char* HilbertTable = "dsp/design/hilbert_remez_reference.txt";
constexpr double Pi = std::numbers::pi;

std::vector<TSample> Samples(const std::vector<double>& v) { return std::vector<TSample>(v.begin(), v.end()); }

// Σ h[n]·e^(-jωn) at f cycles per sample, with the linear phase of the centre removed.
TComplexD Response(const TVec& H, double f) {
    TComplexD sum(0);
    const double c = (H.Length() - 1) / 2.0;
    for (int n = 0; n < H.Length(); ++n) sum += double(H.Values()[n]) * std::polar(1.0, -2 * Pi * f * (n - c));
    return sum;
}

template <class F>
void ExpectMessage(F&& f, const std::string& Message) {
    ExpectRaisesWith<EKorvaneException>(f, Message);
}

// One design of a reference row: our Remez with the row's settings, checked against the
// row's taps (scaled from scipy's conventions to ours when ScipyScale) within Tolerance of
// the largest tap.
struct TRowDesign {
    std::string kind;
    int n = 0;
    double fs = 0;
    std::vector<TSample> bands, gains, weights;
    std::vector<double> expected;
    TRemezType type = rmtMultiband;
    TVec h;
    TSample dev = 0;
};

void ExpectRowDesign(const OracleRow& Row, bool ScipyScale, double Tolerance, TRowDesign& d) {
    TRowCursor in(Row);
    d.kind = Row.words.at(1);
    d.n = in.Count();
    d.fs = in.Next();
    const int density = in.Count();
    d.bands = Samples(NextReals(in));
    d.gains = Samples(NextReals(in));
    d.weights = Samples(NextReals(in));
    d.expected = NextReals(in);
    d.h.Size(d.n);
    d.type = d.kind == "hilbert" ? rmtHilbert : d.kind == "differentiator" ? rmtDifferentiator : rmtMultiband;
    EXPECT_LT(Remez(d.h, d.bands, d.gains, d.weights, d.type, d.dev, TSample(d.fs), false, density), 51);
    const double scale = !ScipyScale ? 1 : d.kind == "hilbert" ? -1 : d.kind == "differentiator" ? 2 * Pi * d.fs : 1;
    for (double& x : d.expected) x *= scale;
    double largest = 0;
    for (double x : d.expected) largest = std::max(largest, std::fabs(x));
    EXPECT_EQ(d.h.Length(), d.n);
    for (int i = 0; i < std::min(d.n, d.h.Length()); ++i)
        EXPECT_NEAR(d.h.Values()[i], d.expected[static_cast<size_t>(i)], Tolerance * largest) << "tap " << i;
}

}  // namespace

// The exchange finds the optimum of the discrete problem it is given: the minimax taps of
// our grid, solved independently as a linear program. The single build receives its band
// edges rounded to float: a band whose width is a whole number of grid steps (0.3 of FS/2
// at 0.4 .. 1.0 below) can lose its last point, which moves the optimum by a few 1e-5.
TEST(OptimalFir, RemezFindsTheMinimaxTapsOfItsGrid) {
    for (const OracleRow& row : DesignRows(Table, "minimax")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TRowDesign d;
        ExpectRowDesign(row, false, TPrecisionTraits::Single ? 1e-4 : 1e-7, d);
    }
}

// scipy's grid and ours describe the same band once both are dense enough: from density 64
// on the taps agree to 1e-5.
TEST(OptimalFir, RemezAgreesWithScipyOnDenseGrids) {
    for (const OracleRow& row : DesignRows(Table, "remez64")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TRowDesign d;
        ExpectRowDesign(row, true, 1e-5, d);
    }
}

TEST(OptimalFir, RemezAgreesWithScipy) {
    for (const OracleRow& row : DesignRows(Table, "remez")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        // The grids differ (ours spaces 0.5/((N div 2)·density)): at density 16 the taps
        // agree to 2e-4, and our weighted error on a dense grid is within 1 % of scipy's.
        TRowDesign d;
        ExpectRowDesign(row, true, 2e-4, d);
        const int n = d.n;
        const TVec& h = d.h;
        const TRemezType type = d.type;
        const double fs = d.fs;
        const std::vector<TSample>& bands = d.bands;
        const std::vector<TSample>& gains = d.gains;
        const std::vector<TSample>& weights = d.weights;
        if (type == rmtMultiband) {
            TVec s;
            SetReals(s, d.expected);
            double ours = 0, theirs = 0;
            for (size_t b = 0; b < gains.size(); ++b)
                for (double f = bands[2 * b] / fs; f <= bands[2 * b + 1] / fs; f += 1e-4) {
                    ours = std::max(ours, weights[b] * std::fabs(std::abs(Response(h, f)) - gains[b]));
                    theirs = std::max(theirs, weights[b] * std::fabs(std::abs(Response(s, f)) - gains[b]));
                }
            EXPECT_LE(ours, theirs * (1 + 1e-2) + 1e-6) << "dense-grid error";
        }
        // Symmetry of the impulse response.
        for (int i = 0; i < n / 2; ++i)
            EXPECT_EQ(h.Values()[i], type == rmtMultiband ? h.Values()[n - 1 - i] : -h.Values()[n - 1 - i]);
        if (type != rmtMultiband && n % 2) {
            EXPECT_EQ(h.Values()[n / 2], 0);
        }
    }
}

// A Hilbert transformer whose band reaches close to 0 and to FS/2, at lengths and densities
// where extremal abscissas fall within 1e-6 of the abscissas the coefficients are sampled
// at (119 at density 20): its desired value in the cosine-sum form, 1/sin(2πf), is steep
// there. The design converges to taps whose error over the band is what scipy's design
// reaches (within the difference of the two grids), and our deviation, a lower bound of
// the best error on our grid, stays below it. The single build rounds the taps, which moves
// the response by at most the weight times Σ|h|·2^−24.
TEST(OptimalFir, HilbertBandNextToBothEdgesMeetsItsDeviation) {
    for (const OracleRow& row : DesignRows(HilbertTable, "remez")) {
        SCOPED_TRACE(OracleRowTrace(HilbertTable, row));
        TRowDesign d;
        ExpectRowDesign(row, true, 2e-4, d);
        const double scipyError = row.values.back(), weight = d.weights.at(0);
        double ours = 0, magnitude = 0;
        for (int i = 0; i < 20000; ++i) {
            const double f = d.bands[0] + (d.bands[1] - d.bands[0]) * i / 19999.0;
            ours = std::max(ours, weight * std::fabs(std::abs(Response(d.h, f / d.fs)) - d.gains[0]));
        }
        for (int i = 0; i < d.n; ++i) magnitude += std::fabs(d.h.Values()[i]);
        const double rounding = TPrecisionTraits::Single ? weight * magnitude * std::ldexp(1.0, -24) : 0;
        EXPECT_LE(ours, scipyError * 1.05 + rounding) << "weighted error over the band";
        EXPECT_LE(d.dev, scipyError * 1.01) << "deviation";
        EXPECT_GE(ours, d.dev * (1 - 1e-6) - rounding) << "weighted error below the deviation";
    }
}

TEST(OptimalFir, TypedResponsesMeetTheirTargets) {
    const TSample fs = 1000;
    for (int n : {31, 32, 63, 64}) {
        SCOPED_TRACE(n);
        TVec h;
        TSample dev = 0;
        // Hilbert: -j in band, like the window-method formula.
        h.Size(n);
        const std::vector<TSample> hb{50, n % 2 ? TSample(450) : TSample(500)}, one{1};
        Remez(h, hb, one, one, rmtHilbert, dev, fs, false);
        for (double f = 0.06; f < 0.44; f += 0.05) {
            const TComplexD r = Response(h, f);
            EXPECT_NEAR(r.imag(), -1, dev + 1e-4);
            EXPECT_NEAR(r.real(), 0, 1e-5);
        }
        // Integrator: within Dev of 1/Ω in the weighted sense (Dev holds on the grid; between
        // grid points the error may exceed it by a fraction of a percent).
        h.Size(n);
        const std::vector<TSample> ib{20, n % 2 ? TSample(450) : TSample(500)};
        Remez(h, ib, one, one, rmtIntegrator, dev, fs, false);
        for (double f = 0.02; f < 0.45; f += 0.01) {
            const double omega = 2 * Pi * f * fs;
            const TComplexD r = Response(h, f);
            EXPECT_LE(std::fabs(r.imag() * -1 - 1 / omega) * f, dev * 1.02 + 1e-9) << f;
        }
        // Differentiator: j·Ω, the error relative to f within Dev.
        h.Size(n);
        const std::vector<TSample> db{10, n % 2 ? TSample(400) : TSample(500)};
        Remez(h, db, one, one, rmtDifferentiator, dev, fs, false);
        for (double f = 0.01; f < 0.4; f += 0.01) {
            const double omega = 2 * Pi * f * fs;
            EXPECT_LE(std::fabs(Response(h, f).imag() - omega) / f, dev * 1.02 + (TPrecisionTraits::Single ? 0.2 : 1e-6)) << f;
        }
    }
}

TEST(OptimalFir, RemezRefusals) {
    TVec h;
    h.Size(31);
    TSample dev;
    const std::vector<TSample> b2{0, 0.3, 0.4, 0.5}, g2{1, 0}, w1{1}, g1{1};
    ExpectMessage([&] { Remez(h, b2, g2, w1, rmtMultiband, dev, 1, false); }, "Length(weights) <> Length(gains)");
    ExpectMessage([&] { Remez(h, b2, g1, w1, rmtMultiband, dev, 1, false); }, "Length(bands) <> 2*Length(gains)");
    const std::vector<TSample> overlap{0, 0.3, 0.2, 0.5};
    const std::vector<TSample> w11{1, 1};
    ExpectMessage([&] { Remez(h, overlap, g2, w11, rmtMultiband, dev, 1, false); }, "Remez: Overlapping bands!");
    h.Size(2);
    ExpectMessage([&] { Remez(h, b2, g2, w11, rmtMultiband, dev, 1, false); }, "Too long/short filter specified!");
    // The bands are checked before the length.
    ExpectMessage([&] { Remez(h, overlap, g2, w11, rmtMultiband, dev, 1, false); }, "Remez: Overlapping bands!");
    h.Size(10001);
    ExpectMessage([&] { Remez(h, b2, g2, w11, rmtMultiband, dev, 1, false); }, "Too long/short filter specified!");
    // Below two taps the grid step 0.5/((N div 2)·density) is infinite: no band holds two
    // grid points, and the grid message comes first.
    for (int n : {0, 1}) {
        h.Size(n);
        try {
            Remez(h, b2, g2, w11, rmtMultiband, dev, 1, false, 16);
            ADD_FAILURE() << n;
        } catch (const EKorvaneException& e) {
            EXPECT_EQ(e.Message().rfind("OptimalFir.GridDensity = 16. This parameter is too small", 0), 0u) << n;
        }
    }
    h.Size(0);
    const std::vector<TSample> none;
    ExpectMessage([&] { Remez(h, none, none, none, rmtMultiband, dev, 1, false); }, "");
    // Gains and weights beyond the last band are not used.
    {
        const std::vector<TSample> b1{0, 0.2}, g12{1, 0}, w12{1, 1}, w1only{1};
        TVec a, b;
        a.Size(15);
        b.Size(15);
        TSample devA = 0, devB = 0;
        Remez(a, b1, g12, w12, rmtMultiband, devA, 1, false);
        Remez(b, b1, g1, w1only, rmtMultiband, devB, 1, false);
        for (int i = 0; i < 15; ++i) EXPECT_EQ(a.Values()[i], b.Values()[i]) << i;
        EXPECT_EQ(devA, devB);
    }
    // A band narrower than two grid steps: the message names the density and 2·Δ.
    h.Size(31);
    const std::vector<TSample> narrow{0, 0.3, 0.35, 0.352}, w2{1, 1};
    try {
        Remez(h, narrow, g2, w2, rmtMultiband, dev, 1, false, 16);
        ADD_FAILURE();
    } catch (const EKorvaneException& e) {
        const std::string m = e.Message();
        EXPECT_EQ(m.rfind("OptimalFir.GridDensity = 16. This parameter is too small", 0), 0u) << m;
        EXPECT_NE(m.find("(less than " + SampleToStr(TSample(2 * 0.5 / (15 * 16.0))) + " for this GridDensity)"),
                  std::string::npos)
            << m;
    }
    // Density 1 with wide transitions: too few grid points for the extremals. This
    // used to repeat extremals and return NaN taps.
    const std::vector<TSample> wide{0, 0.1, 0.4, 0.5};
    SetReals(h, std::vector<double>(31, 7.0));
    EXPECT_THROW(Remez(h, wide, g2, w2, rmtMultiband, dev, 1, false, 1), EKorvaneException);
    for (int i = 0; i < h.Length(); ++i) EXPECT_EQ(h.Values()[i], 7);  // untouched
    // A zero weight would divide by zero in the exchange.
    ExpectMessage([&] { Remez(h, b2, g2, std::vector<TSample>{1, 0}, rmtMultiband, dev, 1, false); },
                  "Remez: Weights must be positive!");
}

TEST(OptimalFir, AntisymmetricBandStartingAtZeroMovesToTheFirstGridStep) {
    TVec h, h2;
    h.Size(32);
    h2.Size(32);
    TSample dev, dev2;
    const std::vector<TSample> from0{0, 0.5}, fromDelta{TSample(0.5 / (16 * 16.0)), 0.5}, one{1};
    Remez(h, from0, one, one, rmtDifferentiator, dev, 1, false);
    Remez(h2, fromDelta, one, one, rmtDifferentiator, dev2, 1, false);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(h.Values()[i], h2.Values()[i]);
}

TEST(OptimalFir, IterationLimit) {
    // Five bands with narrow transitions and very unequal weights run into the pass limit;
    // the last approximation is kept.
    TVec h;
    TSample dev;
    h.Size(301);
    const std::vector<TSample> bands{0, 0.1, 0.102, 0.2, 0.202, 0.3, 0.302, 0.4, 0.402, 0.5}, gains{1, 0, 1, 0, 1},
        weights{1, 1e4, 1, 1e4, 1};
    EXPECT_EQ(Remez(h, bands, gains, weights, rmtMultiband, dev, 1, false, 16), RemezIterationLimit + 1);
    for (int i = 0; i < h.Length(); ++i) EXPECT_TRUE(std::isfinite(h.Values()[i]));
    EXPECT_GT(dev, 0);
}

// A lowpass whose optimal error lies near or below the resolution of a double (a wide
// transition for its length): the exchange ends within a few passes on a deviation its taps
// miss by orders of magnitude, and such a design counts as one the pass limit stopped. A
// shorter one, whose optimum lies well within reach, converges.
TEST(OptimalFir, TapsThatMissTheirDeviationCountAsNotConverged) {
    const std::vector<TSample> edges{0.1, 0.3}, bands{0, 0.1, 0.3, 0.5}, gains{1, 0}, weights{1, 1};
    for (int n : {41, 81, 101, 201, 1001}) {
        SCOPED_TRACE(n);
        const bool reachable = n == 41;
        TVec h;
        TSample dev;
        h.Size(n);
        const int passes = Remez(h, bands, gains, weights, rmtMultiband, dev, 1, false, 16);
        if (reachable) {
            EXPECT_LT(passes, RemezIterationLimit);
        } else {
            EXPECT_EQ(passes, RemezIterationLimit + 1);
        }
        h.Size(n);
        EXPECT_EQ(OptimalFirDesign(h, edges, ftyLowpass, 1, 1, RemezMaxIterations.load(), 16), reachable);
    }
}

TEST(OptimalFir, LengthEstimates) {
    TVec w;
    const std::vector<TSample> bands{0, 1000, 1500, 4000}, lp{1, 0}, hp{0, 1}, devs{0.01, 0.001};
    const int n = RemezLength(bands, lp, 8000, w, devs);
    const double a = FirLengthEstimate(0.125, 0.1875, 0.01, 0.001), b = FirLengthEstimate(0.125, 0.1875, 0.001, 0.01);
    EXPECT_EQ(n, int(std::ceil(std::max(a, b))));
    ASSERT_EQ(w.Length(), 2);
    EXPECT_NEAR(w.Values()[0], 1, 1e-6);
    EXPECT_NEAR(w.Values()[1], 10, 1e-5);
    const int nh = RemezLength(bands, hp, 8000, w, devs);
    EXPECT_EQ(nh, n % 2 ? n : n + 1);
    ExpectMessage([&] { RemezLength(bands, lp, 8000, w, std::vector<TSample>{0.01}); }, "Length(gains) <> Length(weigth)");
    ExpectMessage([&] { RemezLength(std::vector<TSample>{0, 1}, lp, 8000, w, devs); }, "Length(bands) <> 2*Length(gains)");
    // A zero deviation or a transition without width has no finite length.
    ExpectMessage([&] { FirLengthEstimate(0.1, 0.2, 0, 0.01); }, "Deviation <= 0");
    ExpectMessage([&] { FirLengthEstimate(0.1, 0.1, 0.01, 0.01); }, "F1 = F2");
    ExpectMessage([&] { RemezLength(std::vector<TSample>{0, 1000, 1000, 4000}, lp, 8000, w, devs); }, "F1 = F2");
}

TEST(OptimalFir, TypedLengthsKeepTheirParityWithinTheLimits) {
    const std::vector<TSample> w{100, 400};
    for (TSample ripple : {TSample(0.5), TSample(0.01), TSample(1e-9)}) {
        for (int t = ftyLowpass; t <= ftyDoubleIntegratorEven; ++t) {
            if (t == ftyBandpass || t == ftyBandstop) continue;
            const TFilterType type = static_cast<TFilterType>(t);
            const int n = OptimalFirLength(w, type, 1000, ripple);
            EXPECT_GE(n, 4);
            EXPECT_LE(n, 10000);
            if (t >= ftyHilbertOdd) {
                EXPECT_EQ(n % 2, (t - ftyHilbertOdd) % 2 == 0 ? 1 : 0) << t << " " << ripple;
            }
        }
    }
    ExpectMessage([&] { OptimalFirLength(std::vector<TSample>{1, 2, 3}, ftyLowpass, 1000, 0.01); },
                  "(Length(W) <> 4) and (Length(W) <> 2)");
    // Two edges make no band of a bandpass or bandstop: no transition, the lower limit.
    for (TFilterType type : {ftyBandpass, ftyBandstop}) {
        EXPECT_EQ(OptimalFirEstimate(w, type, 1000, 0.01), 3) << type;
        EXPECT_EQ(OptimalFirLength(w, type, 1000, 0.01), 4) << type;
    }
}

TEST(OptimalFir, ReadyMadeDesigns) {
    TVec h;
    SetReals(h, {1, 2, 3});
    EXPECT_TRUE(OptimalFirDesign(h, std::vector<TSample>{100, 200}, ftyBandpass, 1000, 1));
    EXPECT_EQ(ValuesD(h), (std::vector<TComplexD>{1, 2, 3}));
    // A lowpass of estimated length meets its ripple.
    const std::vector<TSample> w{100, 150};
    OptimalFir(h, w, ftyLowpass, 1000, 2, 0.01, true);
    EXPECT_EQ(h.Length() % 2, 1);
    // The equal weights share the error between the bands: about the ripple times the gain.
    for (double f = 0; f <= 0.1; f += 0.01) EXPECT_NEAR(std::abs(Response(h, f)), 2, 0.025);
    for (double f = 0.15; f <= 0.5; f += 0.01) EXPECT_LT(std::abs(Response(h, f)), 0.025);
    // A four-edge bandstop.
    const std::vector<TSample> w4{100, 150, 250, 300};
    OptimalFir(h, w4, ftyBandstop, 1000, 1, 0.01, false);
    EXPECT_NEAR(std::abs(Response(h, 0.02)), 1, 0.015);
    EXPECT_LT(std::abs(Response(h, 0.2)), 0.015);
}

TEST(OptimalFir, ConcurrentDesignsKeepTheirOwnGridDensity) {
    const std::vector<TSample> bands{0, 0.2, 0.25, 0.5}, gains{1, 0}, weights{1, 1};
    auto design = [&](int density, std::vector<double>& out) {
        TVec h;
        TSample dev;
        for (int round = 0; round < 20; ++round) {
            h.Size(41);
            Remez(h, bands, gains, weights, rmtMultiband, dev, 1, false, density);
            if (round == 0) out.assign(h.Values(), h.Values() + h.Length());
            for (int i = 0; i < h.Length(); ++i)
                if (h.Values()[i] != out[i]) out.assign(1, -1);
        }
    };
    std::vector<double> a, b, a1, b1;
    design(8, a1);
    design(32, b1);
    ASSERT_NE(a1, b1);
    std::thread t1([&] { design(8, a); }), t2([&] { design(32, b); });
    t1.join();
    t2.join();
    EXPECT_EQ(a, a1);
    EXPECT_EQ(b, b1);
    EXPECT_EQ(GridDensity.load(), 16);
}

}  // namespace test_optimal_fir
}  // namespace
