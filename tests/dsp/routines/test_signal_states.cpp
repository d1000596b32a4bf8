// Tone and triangle generators, differentiator and integrator.
#include <numbers>

#include "dsp/routines/signal_states.h"
#include "tests/dsp/routines/routines_test_support.h"

namespace {
namespace test_signal_states {

namespace {

// Checks generators and filters that carry a state from one block to the next: tones, triangles, a
// differentiator and an integrator, along with the wrapping of frequency and phase. The main check
// runs the same signal once as a whole and once in pieces and expects equal samples, which holds
// only if the state is carried over correctly. A generator state must be initialised before a
// block with samples is made, while the differentiator and integrator start from a default state.
constexpr double Pi = std::numbers::pi;

TEST(SignalStates, WrapFrequencyAndPhase) {
    // A real tone cannot tell f from -f or 1 - f, so 0.75 folds to 0.25. A complex tone keeps the
    // sign and wraps to -0.25.
    EXPECT_DOUBLE_EQ(WrapFrequency(false, 0.75), 0.25);
    EXPECT_DOUBLE_EQ(WrapFrequency(true, 0.75), -0.25);
    EXPECT_DOUBLE_EQ(WrapFrequency(false, -0.3), 0.3);
    EXPECT_DOUBLE_EQ(WrapFrequency(true, -0.3), -0.3);
    EXPECT_DOUBLE_EQ(WrapFrequency(true, 1.2), 0.2);
    EXPECT_DOUBLE_EQ(WrapPhase(-Pi / 2), 1.5 * Pi);
    EXPECT_DOUBLE_EQ(WrapPhase(5 * Pi), Pi);
    EXPECT_EQ(WrapPhase(0), 0);
    // Adding 2π to so small a negative number rounds to 2π itself, which lies outside the
    // half-open range, so a plain addition is not enough.
    const double tiny = WrapPhase(-1e-300);
    EXPECT_TRUE(tiny >= 0 && tiny < 2 * Pi);
}

TEST(SignalStates, ToneIsContinuousAcrossBlocks) {
    for (bool complex : {false, true}) {
        for (double f : {0.0, 0.013, 0.25, 0.4321, 0.75, -0.1, 1.0}) {
            TToneState whole, parts;
            ToneInit(whole, complex, f, 0.3, 2);
            ToneInit(parts, complex, f, 0.3, 2);
            TVec all, block;
            all.Size(1000, complex);
            Tone(all, whole);
            std::vector<std::complex<double>> joined;
            // The sizes add up to the 1000 samples of the whole run; the single sample and the odd
            // lengths put block borders at uneven places.
            for (int size : {1, 99, 300, 7, 593}) {
                block.Size(size, complex);
                Tone(block, parts);
                for (int i = 0; i < size; ++i) joined.push_back(At(block, i));
            }
            EXPECT_TRUE(VecNear(all, joined, TPrecisionTraits::Single ? 1e-4 : 1e-12)) << complex << " " << f;
            // Mag·sin(2π·f·n + Phase); a negative complex frequency conjugates the tone.
            const double w = WrapFrequency(complex, f);
            for (int n : {0, 1, 17, 999}) {
                const double expectedRe = 2 * std::sin(2 * Pi * std::fabs(w) * n + 0.3);
                EXPECT_NEAR(At(all, n).real(), expectedRe, TPrecisionTraits::Single ? 1e-4 : 1e-9) << f << " " << n;
                if (complex) {
                    // The positive tone is sin - i·cos, which is e^(i·angle) turned back by a
                    // quarter turn.
                    const double im = -2 * std::cos(2 * Pi * std::fabs(w) * n + 0.3);
                    EXPECT_NEAR(At(all, n).imag(), w < 0 ? -im : im, TPrecisionTraits::Single ? 1e-4 : 1e-9);
                }
            }
        }
    }
}

TEST(SignalStates, ToneEdgesAndChecks) {
    TToneState s;
    ToneInit(s, false, 0, 0.7, 3);
    TVec v;
    v.Size(5);
    Tone(v, s);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(v[i], 3 * std::sin(0.7), 1e-6);
    // At frequency 0 the block is constant at 3·sin(0.7), and another block must leave the phase
    // exactly as it was.
    const double phase = s.Phase;
    Tone(v, s);
    EXPECT_EQ(s.Phase, phase);
    // 0.5 follows the sine formula and advances the phase.
    ToneInit(s, false, 0.5, 0.4, 1);
    EXPECT_TRUE(s.EdgeFreq);
    v.Size(4);
    Tone(v, s);
    // Half a cycle per sample flips the sign at each step: sin(0.4), -sin(0.4) and so on. The next
    // block carries on at n = 4.
    for (int n = 0; n < 4; ++n) EXPECT_NEAR(v[n], std::sin(Pi * n + 0.4), 1e-6);
    Tone(v, s);
    EXPECT_NEAR(v[0], std::sin(Pi * 4 + 0.4), 1e-6);
    TVec c;
    c.Size(3, true);
    ExpectRaises<EKorvaneException>([&] { Tone(c, s); }, "Dst.Complex <> ToneState.Complex");
    TToneState none;
    ExpectRaises<EKorvaneException>([&] { Tone(v, none); }, "not ToneState.Initialized");
    TTriangleState t;
    ExpectRaises<EKorvaneException>([&] { Triangle(v, t); }, "not ToneState.Initialized");
    TVec empty;
    Tone(empty, none);  // an empty block is never checked
}

TEST(SignalStates, TriangleContinuesAndClamps) {
    TTriangleState whole, parts;
    // An asymmetry of 5 is beyond the upper limit and is cut to π. The state is then initialised
    // afresh for the comparison.
    TriangleInit(whole, false, 0.05, 1, 2, 5);
    EXPECT_DOUBLE_EQ(whole.Asym, Pi);
    TriangleInit(whole, false, 0.05, 1, 2, 0.5);
    TriangleInit(parts, false, 0.05, 1, 2, 0.5);
    TVec all, a, b;
    all.Size(100);
    a.Size(37);
    b.Size(63);
    Triangle(all, whole);
    Triangle(a, parts);
    Triangle(b, parts);
    for (int i = 0; i < 37; ++i) EXPECT_NEAR(a[i], all[i], 1e-9);
    for (int i = 0; i < 63; ++i) EXPECT_NEAR(b[i], all[37 + i], 1e-9);
    // A period has 1/0.05 = 20 samples, which need not hit the corners, hence the wide margin
    // around the magnitude of 2.
    EXPECT_NEAR(all.Max(), 2, 0.2);
    EXPECT_NEAR(all.Min(), -2, 0.2);
}

TEST(SignalStates, DifferentiateAndIntegrate) {
    TVec ramp, d;
    RealVec(ramp, {0, 1, 2, 3, 4, 5});
    TDiffState ds;
    const TVec& returned = Differentiate(ramp, d, ds, 1);
    EXPECT_EQ(&returned, &ramp);
    // The values follow (x[n] - x[n-2])/(2·dt) with zeros before the start: (1 - 0)/2 = 0.5 for
    // the second sample, (2 - 0)/2 = 1 for the third.
    EXPECT_TRUE(VecNear(d, RealValues({0, 0.5, 1, 1, 1, 1}), 0));
    // One-sample and two-sample blocks continue the same stream, in place too.
    std::vector<std::complex<double>> joined;
    TDiffState split;
    for (int i = 0; i < 6; ++i) {
        TVec one;
        RealVec(one, {double(i)});
        Differentiate(one, one, split, 1);
        joined.push_back(At(one, 0));
    }
    EXPECT_EQ(joined, RealValues({0, 0.5, 1, 1, 1, 1}));

    TVec ones, y;
    RealVec(ones, std::vector<double>(5, 1));
    TIntegrateState is;
    Integrate(ones, y, is, 1);
    // Each step adds (x[n] + 4·x[n-1] + x[n-2])/6 with zeros before the start: first 1/6, then 5/6
    // to reach 1, then a full 1 per sample.
    EXPECT_TRUE(VecNear(y, RealValues({1.0 / 6, 1, 2, 3, 4})));
    TIntegrateState blocks;
    joined.clear();
    for (int i = 0; i < 5; ++i) {
        TVec one;
        RealVec(one, {1});
        Integrate(one, one, blocks, 1);
        joined.push_back(At(one, 0));
    }
    EXPECT_TRUE(VecNear(y, joined));
    // Complex data in both parts.
    TVec c, cd;
    CplxVec(c, {{0, 0}, {1, -2}, {2, -4}, {3, -6}});
    TDiffState cs;
    Differentiate(c, cd, cs, 0.5);
    // With dt = 0.5 the divisor 2·dt is 1, so the last value is (3,-6) - (1,-2) = (2,-4).
    EXPECT_TRUE(VecNear(cd, {{0, 0}, {1, -2}, {2, -4}, {2, -4}}));
}

}  // namespace

}  // namespace test_signal_states
}  // namespace
