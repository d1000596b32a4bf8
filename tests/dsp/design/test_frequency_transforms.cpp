// The analog band transformations, the bilinear transform and the digital all-pass
// substitutions: their worked examples, and agreement between the zero-pole and the
// state-space forms over a range of frequencies.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "dsp/design/analog_transforms.h"
#include "dsp/design/digital_transforms.h"
#include "dsp/design/iir_prototypes.h"
#include "dsp/design/linear_systems.h"
#include "numeric/math/polynomials.h"
#include "platform/exceptions.h"
#include "tests/dsp/design/design_test_support.h"

namespace {
namespace test_frequency_transforms {

namespace {

void FirstOrderButterworth(TVec& Z, TVec& P, TSample& K) {
    Z.Size(0, true);
    SetComplexes(P, {-1});
    K = 1;
}

TComplexD UnitCircle(double F) { return std::polar(1.0, std::numbers::pi * F); }

}  // namespace

TEST(AnalogTransforms, WorkedExamples) {
    TVec z, p;
    TSample k;
    FirstOrderButterworth(z, p, k);
    ZpkLpToLp(z, p, k, 2);
    EXPECT_EQ(ValuesD(p), std::vector<TComplexD>{-2});
    EXPECT_EQ(k, 2);
    FirstOrderButterworth(z, p, k);
    ZpkLpToHp(z, p, k, 1);
    EXPECT_EQ(ValuesD(z), std::vector<TComplexD>{0});
    EXPECT_EQ(ValuesD(p), std::vector<TComplexD>{-1});
    EXPECT_EQ(k, 1);
    FirstOrderButterworth(z, p, k);
    ZpkLpToBp(z, p, k, 1, 1);
    ASSERT_EQ(p.Length(), 2);
    const std::vector<TComplexD> bp = ValuesD(p);
    EXPECT_NEAR(std::abs(bp[0] * bp[1] - 1.0), 0, DesignTol);
    EXPECT_NEAR(std::abs(bp[0] + bp[1] + 1.0), 0, DesignTol);
    EXPECT_EQ(ValuesD(z), std::vector<TComplexD>{0});
    EXPECT_EQ(k, 1);
    ButterworthPrototype(3, z, p, k);
    k = 5;
    ZpkLpToBs(z, p, k, 2, 3);
    EXPECT_EQ(k, 1);
    EXPECT_EQ(z.Length(), 6);
    EXPECT_EQ(p.Length(), 6);
    // Bilinear with FS = 2: a pole at -4 goes to 0, a zero at 0 to 1; padding adds -1.
    SetComplexes(z, {0});
    SetComplexes(p, {-4, -1});
    k = 1;
    ZpkBilinear(z, p, k, true, 2);
    EXPECT_EQ(ValuesD(z), (std::vector<TComplexD>{1, -1}));
    EXPECT_NEAR(std::abs(ValuesD(p)[0]), 0, DesignTol);
    z.Size(0, true);
    ZpkBilinear(z, p, k, true, 2);
    EXPECT_EQ(ValuesD(z), (std::vector<TComplexD>{-1, -1}));
    SetComplexes(z, {1, 2, 3});
    ExpectRaisesWith<Exception>([&] { ZpkBilinear(z, p, k, false, 2); }, "z.Length > p.Length");
}

// The gain products of the bilinear transform run over every zero and pole: for a band pass
// of 40 poles near Nyquist ∏(4 - p) is about 5e62, beyond the float range, so the single build
// forms them in double and rounds the gain once (tools/dsp/design/bilinear_gain_float_range).
TEST(AnalogTransforms, BilinearGainOfManyPolesStaysInRange) {
    TVec z, p;
    TSample k;
    ButterworthPrototype(20, z, p, k);
    const double w1 = 4 * std::tan(std::numbers::pi * 0.9 / 2), w2 = 4 * std::tan(std::numbers::pi * 0.95 / 2);
    ZpkLpToBp(z, p, k, TSample(w2 - w1), TSample(std::sqrt(w1 * w2)));
    std::complex<long double> ratio = static_cast<long double>(k);
    for (const TComplexD& x : ValuesD(z)) ratio *= 4.0L - std::complex<long double>(x);
    for (const TComplexD& x : ValuesD(p)) ratio /= 4.0L - std::complex<long double>(x);
    ZpkBilinear(z, p, k, true, 2);
    const double expected = double(ratio.real());  // about 3e-23
    EXPECT_LE(std::fabs(k - expected), DesignTol * std::fabs(expected)) << k << " vs " << expected;
}

// Every transformation of every prototype shape, once on zeros and poles and once on state
// space (from the same zeros and poles through the controller form): the responses agree.
TEST(AnalogTransforms, ZeroPoleAndStateSpaceFormsAgree) {
    for (int n = 1; n <= 7; ++n) {
        for (int shape = 0; shape < 3; ++shape) {
            TVec z0, p0;
            TSample k0;
            if (shape == 0) ButterworthPrototype(n, z0, p0, k0);
            if (shape == 1) ChebyshevIIPrototype(n, 40, z0, p0, k0);
            if (shape == 2) ChebyshevIPrototype(n, 1, z0, p0, k0);
            for (int band = 0; band < 4; ++band) {
                const double wo = 0.7 + 0.3 * n, bw = 0.4 + 0.1 * band;
                TVec z, p, num, den, b, c;
                TRix a;
                TSample k = k0, d;
                z.Copy(z0);
                p.Copy(p0);
                ZpkToTf(z0, p0, k0, num, den);
                TfToSs(num, den, a, b, c, d);
                switch (band) {
                    case 0: ZpkLpToLp(z, p, k, TSample(wo)); SsLpToLp(a, b, c, TSample(wo)); break;
                    case 1: ZpkLpToHp(z, p, k, TSample(wo)); SsLpToHp(a, b, c, TSample(wo), d); break;
                    case 2: ZpkLpToBp(z, p, k, TSample(bw), TSample(wo)); SsLpToBp(a, b, c, TSample(bw), TSample(wo)); break;
                    default: ZpkLpToBs(z, p, k, TSample(bw), TSample(wo)); SsLpToBs(a, b, c, TSample(bw), TSample(wo), d);
                }
                const int order = band < 2 ? n : 2 * n;
                EXPECT_EQ(p.Length(), order);
                const int nz = z0.Length();
                const int zeros[4] = {nz, n, nz == 0 ? n : 2 * nz + n % 2, 2 * n};
                EXPECT_EQ(z.Length(), zeros[band]);
                double kb = k;
                if (band == 3 && shape == 2 && n % 2 == 0) kb *= std::pow(10.0, -1 / 20.0);  // DC gain of the prototype
                for (double w : {0.05, 0.9, 1.7, 6.0}) {
                    const TComplexD s(0.01, w * wo), hz = ZpkAt(ValuesD(z), ValuesD(p), kb, s), hs = SsAt(a, b, c, d, s);
                    EXPECT_LE(std::abs(hz - hs), (TPrecisionTraits::Single ? 2e-3 : 1e-8) * std::max(1.0, std::abs(hs)))
                        << "n " << n << " shape " << shape << " band " << band << " w " << w;
                }
                // The bilinear transform of both forms.
                ZpkBilinear(z, p, k, true, 2);
                SsBilinear(a, b, c, 2, d);
                for (double f : {0.1, 0.45, 0.8}) {
                    const double kd = band == 3 && shape == 2 && n % 2 == 0 ? k * std::pow(10.0, -1 / 20.0) : k;
                    const TComplexD x = UnitCircle(f), hz = ZpkAt(ValuesD(z), ValuesD(p), kd, x), hs = SsAt(a, b, c, d, x);
                    EXPECT_LE(std::abs(hz - hs), (TPrecisionTraits::Single ? 2e-3 : 1e-8) * std::max(1.0, std::abs(hs)))
                        << "bilinear n " << n << " shape " << shape << " band " << band << " f " << f;
                }
            }
        }
    }
}

TEST(AnalogTransforms, BilinearScalesTheStateMatrixInTheSampleType) {
    // First-order systems with FS = 3 (t/2 = 1/6 is not exact): A = (1 - (t/2)·a) \ (1 + (t/2)·a)
    // with (t/2)·a rounded to the sample type before I ± A; in the single build forming
    // I ± (t/2)·a in double and rounding once gives another last bit for these values.
    // Table of tools/dsp/design/bilinear_scaling_reference.py: a, A (single), A (double).
    const struct {
        double a, single, dbl;
    } cases[] = {
        {-1.8125, 0x1.126e960000000p-1, 0x1.126e978d4fdf4p-1},
        {-2.1875, 0x1.dcd30a0000000p-2, 0x1.dcd30dadec755p-2},
        {-2.375, 0x1.bb394e0000000p-2, 0x1.bb39503d22637p-2},
        {-2.5625, 0x1.9b18480000000p-2, 0x1.9b184abe993a0p-2},
        {-2.75, 0x1.7c57c20000000p-2, 0x1.7c57c57c57c59p-2},
        {-2.9375, 0x1.5ee18e0000000p-2, 0x1.5ee19101ca4b4p-2},
    };
    for (const auto& cs : cases) {
        TRix a;
        a.SetIt(1, 1, false, {cs.a});
        TVec b, c;
        b.SetIt(false, {1.0});
        c.SetIt(false, {1.0});
        TSample d = 0;
        SsBilinear(a, b, c, 3, d);
        EXPECT_EQ(a(0, 0), static_cast<TSample>(TPrecisionTraits::Single ? cs.single : cs.dbl)) << "a " << cs.a;
    }
}

TEST(DigitalTransforms, WorkedExamples) {
    // A digital lowpass: the first-order Butterworth prototype made digital.
    TVec z0, p0;
    TSample k0;
    FirstOrderButterworth(z0, p0, k0);
    ZpkBilinear(z0, p0, k0, true, 2);
    const TSample fp = Unwarp(1, 2);
    TVec z, p;
    TSample k = 0;
    z.Copy(z0);
    p.Copy(p0);
    ZpkDigitalLpToLp(z, p, k, fp, fp);
    ExpectSameRoots(ValuesD(z), ValuesD(z0), DesignTol);
    ExpectSameRoots(ValuesD(p), ValuesD(p0), DesignTol);
    EXPECT_NEAR(ZpkAt(ValuesD(z), ValuesD(p), k, 1).real(), 1, DesignTol);
    // The zero at -1 stays under the lowpass substitution and goes to +1 under the highpass one.
    for (double fc : {0.1, 0.3, 0.77}) {
        z.Copy(z0);
        p.Copy(p0);
        ZpkDigitalLpToLp(z, p, k, fp, TSample(fc));
        EXPECT_NEAR(std::abs(ValuesD(z)[0] + 1.0), 0, DesignTol);
        EXPECT_NEAR(std::abs(ZpkAt(ValuesD(z), ValuesD(p), k, UnitCircle(fc))), std::sqrt(0.5), 10 * DesignTol);
        z.Copy(z0);
        p.Copy(p0);
        ZpkDigitalLpToHp(z, p, k, fp, TSample(fc));
        EXPECT_NEAR(std::abs(ValuesD(z)[0] - 1.0), 0, DesignTol);
        EXPECT_NEAR(ZpkAt(ValuesD(z), ValuesD(p), k, -1).real(), 1, 10 * DesignTol);
        EXPECT_NEAR(std::abs(ZpkAt(ValuesD(z), ValuesD(p), k, UnitCircle(fc))), std::sqrt(0.5), 10 * DesignTol);
    }
    // Band substitutions of a second-order lowpass double the roots; bandpass: unit response
    // at the centre, half power at both edges; bandstop: zeros at the notch pair.
    ButterworthPrototype(2, z0, p0, k0);
    ZpkBilinear(z0, p0, k0, true, 2);
    for (auto [f1, f2] : {std::pair{0.1, 0.3}, {0.42, 0.45}, {0.2, 0.9}}) {
        const TSample bw = TSample(f2 - f1), wo = TSample(std::sqrt(f1 * f2));
        z.Copy(z0);
        p.Copy(p0);
        ZpkDigitalLpToBp(z, p, k, fp, bw, wo);
        ASSERT_EQ(z.Length(), 4);
        ASSERT_EQ(p.Length(), 4);
        const double centre = Unwarp(std::sqrt(Prewarp(TSample(f1), 2) * Prewarp(TSample(f2), 2)), 2);
        EXPECT_NEAR(std::abs(ZpkAt(ValuesD(z), ValuesD(p), k, UnitCircle(centre)) - 1.0), 0, 20 * DesignTol);
        for (double f : {f1, f2})
            EXPECT_NEAR(std::abs(ZpkAt(ValuesD(z), ValuesD(p), k, UnitCircle(f))), std::sqrt(0.5), 50 * DesignTol);
        z.Copy(z0);
        p.Copy(p0);
        ZpkDigitalLpToBs(z, p, k, fp, bw, wo);
        for (const TComplexD& x : ValuesD(z)) EXPECT_NEAR(std::abs(x), 1, 1e3 * DesignTol);
        EXPECT_NEAR(ZpkAt(ValuesD(z), ValuesD(p), k, 1).real(), 1, 20 * DesignTol);
        for (double f : {f1, f2})
            EXPECT_NEAR(std::abs(ZpkAt(ValuesD(z), ValuesD(p), k, UnitCircle(f))), std::sqrt(0.5), 50 * DesignTol);
    }
}

TEST(DigitalTransforms, SubstitutionsFollowTheirFormulas) {
    // A first-order substitution of a complex root r solves N(x) - r·D(x) = 0 by the
    // polynomial routine's own steps (leading coefficient made -1), not by -c1/c0.
    const std::vector<TComplexD> roots{{0.3, 0.4}, {-0.71, 0.123456789}, {0.987654321, -0.0625}, {0.2, 0}};
    for (double alpha : {0.1234567, -0.4321, 0.77}) {
        TVec z, p, d, n;
        SetReals(n, {1, -alpha});
        SetReals(d, {-alpha, 1});
        SetComplexes(p, roots);
        z.Size(0, true);
        TSample k = 1;
        ZpkAllpassMap(z, p, k, d, n);
        ASSERT_EQ(p.Length(), 4);
        for (size_t i = 0; i < roots.size(); ++i) {
            TVec coeff, want;
            const TComplexD r(TSample(roots[i].real()), TSample(roots[i].imag()));
            const TComplexD c0 = -r * double(d.Values()[0]) + double(n.Values()[0]);
            const TComplexD c1 = -r * double(d.Values()[1]) + double(n.Values()[1]);
            SetComplexes(coeff, {c0, c1});
            PolyRoots(want, coeff);
            EXPECT_EQ(p.CValues()[i].Re, want.CValues()[0].Re) << alpha << " " << i;
            EXPECT_EQ(p.CValues()[i].Im, want.CValues()[0].Im) << alpha << " " << i;
        }
    }
    // The bandpass substitution takes k = cot((w2 - w1)/2)·tan(θp/2) (the designs' own
    // lowpass, tan(θp/2) = 1/4, gives the same k either way; other cut-offs do not).
    TVec z0, p0;
    TSample k0;
    ButterworthPrototype(2, z0, p0, k0);
    ZpkBilinear(z0, p0, k0, true, 2);
    for (const TSample fp : {Unwarp(1, 2), TSample(0.3), TSample(0.123)})
    for (auto [f1, f2] : {std::pair{0.1, 0.3}, {0.42, 0.45}, {0.2, 0.9}, {0.013, 0.377}, {0.6, 0.61}}) {
        const TSample bw = TSample(f2 - f1), wo = TSample(std::sqrt(f1 * f2));
        TVec z, p, zw, pw, d, n;
        TSample k = 0;
        z.Copy(z0);
        p.Copy(p0);
        ZpkDigitalLpToBp(z, p, k, fp, bw, wo);
        const double e1 = std::sqrt(double(bw) * bw + 4.0 * wo * wo) / 2 - bw / 2.0, e2 = e1 + bw;
        const double w1 = std::numbers::pi * e1, w2 = std::numbers::pi * e2, tp = std::numbers::pi * fp;
        const double kk = (1 / std::tan((w2 - w1) / 2)) * std::tan(tp / 2);
        const double alpha = std::cos((w2 + w1) / 2) / std::cos((w2 - w1) / 2);
        const double a1 = 2 * alpha * kk / (kk + 1), a2 = (kk - 1) / (kk + 1);
        SetReals(n, {-1, a1, -a2});
        SetReals(d, {a2, -a1, 1});
        zw.Copy(z0);
        pw.Copy(p0);
        TSample kw = 0;
        ZpkAllpassMap(zw, pw, kw, d, n);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(z.CValues()[i].Re, zw.CValues()[i].Re) << f1 << " " << i;
            EXPECT_EQ(p.CValues()[i].Re, pw.CValues()[i].Re) << f1 << " " << i;
            EXPECT_EQ(p.CValues()[i].Im, pw.CValues()[i].Im) << f1 << " " << i;
        }
    }
}

}  // namespace test_frequency_transforms
}  // namespace
