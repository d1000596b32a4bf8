// The cross spectrum analyzer: coherence and transfer function against scipy's
// coherence, csd and welch over the same frames, the transfer function of filtered
// noise against freqz, averaging modes (block mode shows averages too) and its errors.
#include <gtest/gtest.h>

#include <cmath>

#include "analysers_test_support.h"
#include "dsp/analysers/cross_spectrum.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "platform/component_stream.h"
#include "platform/streams.h"
#include "tests/dsp/routines/routines_signals.h"

namespace {
namespace test_cross_spectrum {

// Two signals wired to one analyzer. Frame feeds a pair of equally sampled signals and lets the
// analyzer average them; Show then picks which result of that averaging appears in Amplt and
// Phase. Tests set options on A before the first Frame, because some of them restart the average.
struct TCrossRig {
    std::unique_ptr<TSignal> In = std::make_unique<TSignal>(nullptr);
    std::unique_ptr<TSignal> Out = std::make_unique<TSignal>(nullptr);
    std::unique_ptr<TCrossSpectrumAnalyzer> A;

    // The analyzer is created in the body, not in an initializer, so that AnalysersStartup has run
    // before it. The two signals already exist by then.
    TCrossRig() {
        AnalysersStartup();
        A = std::make_unique<TCrossSpectrumAnalyzer>(nullptr);
        A->SetName("Cross");
        A->SetInput(In.get());
        A->SetOutput(Out.get());
    }
    // A was given raw pointers to In and Out, so it goes first. Reverse member order would give
    // the same result; the explicit reset keeps it so if the members are reordered.
    ~TCrossRig() { A.reset(); }

    // Both signals are filled at the same Fs before the single Update, since the analyzer refuses
    // inputs whose sampling frequencies differ.
    void Frame(const std::vector<double>& X, const std::vector<double>& Y, double Fs = 1000) {
        FillSignal(*In, X, Fs);
        FillSignal(*Out, Y, Fs);
        A->Update();
    }
    // Rebuilds Amplt and Phase through UpdateLogarithmic without calling Update, so one set of
    // averaged frames can be viewed in several forms in turn.
    void Show(TCrossTransform T, TSpectrumType Type) {
        A->CrossAnalyzer().SetTransform(T);
        A->SetSpectrumType(Type);
        A->UpdateLogarithmic();
    }
};

// Deterministic companion to TestSignal: two sinusoids, an offset and a repeating integer sequence
// in place of noise. For k = 1, 4111 % 97 = 37, so that term is 0.3 · (37/97 - 0.5) ≈ -0.036. The
// scipy values in the table are compared with results from this exact formula, so changing a
// constant here invalidates them.
std::vector<double> OutputSignal(int n) {
    std::vector<double> y(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        y[k] = 0.6 * std::sin(0.37 * k + 0.9) + 0.2 * std::cos(0.8 * k) + 0.3 * (((k * 4111) % 97) / 97.0 - 0.5) + 0.05;
    return y;
}

TEST(CrossSpectrum, CoherenceAndTransferFunctionEqualScipy) {
    const auto rows = ReadOracleTable(AnalysersTable);
    int checked = 0;
    for (const OracleRow& row : rows) {
        if (row.words[0] != "coherence") continue;
        // A coherence row starts with frame length, padded length, overlap and frame count; the
        // expected lines follow from index 4.
        const int L = static_cast<int>(row.values[0]), P = static_cast<int>(row.values[1]);
        const int overlap = static_cast<int>(row.values[2]), frames = static_cast<int>(row.values[3]);
        const bool dc = row.words[1] == "dc";
        // The signal is just long enough for the last frame: L = 256, overlap 128 and 4 frames
        // give step 128 and total 256 + 3 · 128 = 640.
        const int step = L - overlap, total = L + (frames - 1) * step;
        const auto x = TestSignal(total), y = OutputSignal(total);
        TCrossRig rig;
        rig.A->SetWindow(wtHanning);
        rig.A->SetDCDump(dc);
        // The factor is relative to a 256-point transform, so P = 512 gives 2. The check on
        // PaddedLength below stops the test if a row's frame length does not fit this assumption.
        rig.A->SetZeroPadding(P / 256);
        for (int f = 0; f < frames; ++f) rig.Frame(Slice(x, f * step, L), Slice(y, f * step, L));
        ASSERT_EQ(rig.A->PaddedLength(), P);
        rig.Show(ctCoherence, spAmplt);
        const std::vector<double> coherence(row.values.begin() + 4, row.values.end());
        ExpectNear(rig.A->Amplt(), 1, coherence, AnalysersTolerance(), OracleRowTrace(AnalysersTable, row));
        ExpectNear(rig.A->CrossAnalyzer().Coherence(), 1, coherence, AnalysersTolerance(), "Coherence vector");
        // With spComplex the real part lands in Amplt and the imaginary part in Phase, which is
        // why the two table rows are compared with different vectors.
        rig.Show(ctTransferFunction, spComplex);
        for (const OracleRow& part : rows) {
            // Finds the transfer rows with the same dc tag and frame length, wherever they stand
            // in the table. The size test must come first because one-word rows have no words[1].
            if (part.words.size() < 2 || part.words[1] != row.words[1] || part.values[0] != L) continue;
            const std::vector<double> expected(part.values.begin() + 4, part.values.end());
            if (part.words[0] == "transfer_re")
                ExpectNear(rig.A->Amplt(), 1, expected, AnalysersTolerance(), OracleRowTrace(AnalysersTable, part));
            if (part.words[0] == "transfer_im")
                ExpectNear(rig.A->Phase(), 1, expected, AnalysersTolerance(), OracleRowTrace(AnalysersTable, part));
        }
        ++checked;
    }
    // Without this count, a table that lost its coherence rows would pass with nothing compared.
    EXPECT_EQ(checked, 2);
}

// White noise through butter(4, 0.2), with measurement noise 60 dB down on the output:
// |H1| follows freqz where the coherence is high.
TEST(CrossSpectrum, TransferOfFilteredNoiseFollowsFreqz) {
    const auto rows = ReadOracleTable(AnalysersTable);
    std::vector<double> b, a, response;
    for (const OracleRow& row : rows) {
        if (row.words[0] == "butter") {
            // The row holds five numerator coefficients followed by the five denominator ones.
            b.assign(row.values.begin(), row.values.begin() + 5);
            a.assign(row.values.begin() + 5, row.values.end());
        }
        if (row.words[0] == "freqz") response.assign(row.values.begin() + 1, row.values.end());
    }
    ASSERT_EQ(a.size(), 5u);
    ASSERT_EQ(response.size(), 512u);
    const int L = 1024, frames = 200;
    TTestNoise noise(12345);
    std::vector<double> x(L * frames), y(L * frames);
    // Past inputs and past outputs of the filter, newest at index 0; they start at zero.
    double zx[5] = {}, zy[5] = {};
    for (size_t n = 0; n < x.size(); ++n) {
        // Runs from the oldest slot down, so each value moves one place; counting upwards would
        // copy slot 0 into all the others.
        for (int k = 4; k > 0; --k) zx[k] = zx[k - 1], zy[k] = zy[k - 1];
        zx[0] = x[n] = noise.Next();
        double acc = 0;
        for (int k = 0; k < 5; ++k) acc += b[k] * zx[k];
        // Starts at 1 because a[0] is the normalised leading coefficient, 1, and needs no
        // division.
        for (int k = 1; k < 5; ++k) acc -= a[k] * zy[k];
        // The feedback takes the output before the measurement noise is added, so that noise is
        // not filtered back into later samples.
        zy[0] = acc;
        y[n] = acc + 1e-3 * noise.Next();
    }
    TCrossRig rig;
    rig.A->SetWindow(wtHanning);
    for (int f = 0; f < frames; ++f) rig.Frame(Slice(x, f * L, L), Slice(y, f * L, L));
    EXPECT_EQ(rig.A->Stats().Averaged(), 200u);
    rig.Show(ctCoherence, spAmplt);
    TVec coherence;
    // A copy is needed: the next Show overwrites Amplt with the transfer function.
    coherence.Copy(rig.A->Amplt());
    rig.Show(ctTransferFunction, spAmplt);
    int compared = 0;
    for (int i = 1; i < 512; ++i) {
        // Noise on the output lowers the coherence where the filter passes little. With noise
        // power 1e-6 relative to the input, coherence is 0.99 at |H|² ≈ 1e-4, so the deep stopband
        // is skipped.
        if (coherence.Values()[i] <= 0.99) continue;
        EXPECT_NEAR(rig.A->Amplt().Values()[i], response[i], 0.01 * response[i]) << "line " << i;
        ++compared;
    }
    EXPECT_GT(compared, 100);
}

// With equal signals the cross spectrum equals both power spectra, so mag² / (px · py) and mag /
// px both come to 1.
TEST(CrossSpectrum, SameSignalGivesCoherenceOneAndUnitTransfer) {
    TCrossRig rig;
    const auto x = TestSignal(3000);
    rig.Frame(x, x);
    rig.Show(ctCoherence, spAmplt);
    const double tol = TPrecisionTraits::Single ? 1e-5 : 1e-12;
    for (int i = 1; i < rig.A->Length(); ++i) ASSERT_NEAR(rig.A->Amplt().Values()[i], 1, tol) << i;
    rig.Show(ctTransferFunction, spAmplt);
    for (int i = 1; i < rig.A->Length(); ++i) ASSERT_NEAR(rig.A->Amplt().Values()[i], 1, tol) << i;
    // Both signals are transformed at the length of the longer one.
    for (int zp : {1, 2}) {
        TCrossRig r;
        r.A->SetZeroPadding(zp);
        // 5000 samples pad to 8192, while 3000 alone would fit in 4096. Both spectra must have
        // half the common padded length, or their lines could not be multiplied pairwise.
        r.Frame(TestSignal(3000), OutputSignal(5000));
        EXPECT_EQ(r.A->PaddedLength(), 8192 * zp);
        EXPECT_EQ(r.A->CrossAnalyzer().InputSpectrum().Length(), 4096 * zp);
        EXPECT_EQ(r.A->CrossAnalyzer().OutputSpectrum().Length(), 4096 * zp);
    }
}

// Display of every type from the averaged spectra, line 5 of a fixed pair.
TEST(CrossSpectrum, TransformsFollowTheirFormulas) {
    TCrossRig rig;
    rig.A->SetWindow(wtHanning);
    rig.Frame(TestSignal(512), OutputSignal(512));
    // The second frame, samples 512 to 1023, matters: after one frame mag² equals px · py and the
    // coherence is 1 whatever the signals, so its formula would hardly be tested.
    rig.Frame(Slice(TestSignal(1024), 512, 512), Slice(OutputSignal(1024), 512, 512));
    const TCrossAnalyzer& e = rig.A->CrossAnalyzer();
    const int i = 5;
    // These are averaged powers, not amplitudes, hence the square roots in the table below.
    const double px = e.InputSpectrum().Values()[i], py = e.OutputSpectrum().Values()[i];
    const TCplx s = e.CrossSpectrum().CValues()[i];
    const double mag = std::hypot(double(s.Re), double(s.Im));
    const double r = 0.7071067811865476;
    // The cross spectrum is a product of two spectra, so its amplitude is a square root; the
    // transfer function is already an amplitude ratio, so its power is a square. With mag = 18 and
    // px = 9, the cross amplitude is about 4.24, the transfer amplitude 2 and the transfer power
    // 4. Coherence under spPower is not squared again.
    struct {
        TCrossTransform T;
        TSpectrumType Type;
        double Expected;
    } cases[] = {
        {ctInputSpectrum, spAmplt, std::sqrt(px)},       {ctInputSpectrum, spRMS, std::sqrt(px) * r},
        {ctInputSpectrum, spPower, px},                  {ctInputSpectrum, spPeakPeak, 2 * std::sqrt(px)},
        {ctOutputSpectrum, spAmplt, std::sqrt(py)},      {ctCrossSpectrum, spAmplt, std::sqrt(mag)},
        {ctCrossSpectrum, spRMS, std::sqrt(mag) * r},    {ctCrossSpectrum, spPower, mag},
        {ctCrossSpectrum, spComplex, s.Re},              {ctCoherence, spPower, mag * mag / px / py},
        {ctTransferFunction, spAmplt, mag / px},         {ctTransferFunction, spPower, (mag / px) * (mag / px)},
        {ctTransferFunction, spPeakPeak, 2 * mag / px},  {ctTransferFunction, spComplex, s.Re / px},
    };
    for (const auto& c : cases) {
        rig.Show(c.T, c.Type);
        EXPECT_NEAR(rig.A->Amplt().Values()[i], c.Expected, 1e-4 * std::abs(c.Expected)) << c.T << " " << c.Type;
        // Input spectrum and coherence are real quantities, so Phase must be emptied and not keep
        // values from the previous case.
        if (c.T == ctInputSpectrum || c.T == ctCoherence) { EXPECT_EQ(rig.A->Phase().Length(), 0); }
    }
    rig.Show(ctCrossSpectrum, spComplex);
    EXPECT_NEAR(rig.A->Phase().Values()[i], s.Im, 1e-6);
    EXPECT_EQ(rig.A->ComplexSpectrum().Length(), e.CrossSpectrum().Length());
}

// The display of the cross spectrum takes the phase as the engine gives it: the range
// 0 .. 2π of the analyzer's own update is not applied there.
TEST(CrossSpectrum, DisplayLeavesThePhaseRangeAlone) {
    TCrossRig plain, shifted;
    shifted.A->SetPhaseRange(prZeroTwoPi);
    for (TCrossRig* rig : {&plain, &shifted}) {
        // In degrees a shifted range would be plain to see: -90 would turn into 270.
        rig->A->SetPhaseUnits(puDeg);
        rig->Frame(TestSignal(512), OutputSignal(512));
        rig->Show(ctCrossSpectrum, spAmplt);
    }
    // Guards the loop below against passing on empty phases.
    ASSERT_GT(plain.A->Phase().Length(), 10);
    ASSERT_EQ(shifted.A->Phase().Length(), plain.A->Phase().Length());
    for (int i = 0; i < plain.A->Phase().Length(); ++i)
        ASSERT_EQ(shifted.A->Phase().Values()[i], plain.A->Phase().Values()[i]) << i;
}

// Block mode sums without notifying; UpdateSpectrum shows averages equal to recursive
// mode's, and later pulls redisplay until ResetAveraging.
TEST(CrossSpectrum, BlockModeAfterUpdateSpectrumEqualsRecursiveMode) {
    const auto x = TestSignal(256 * 6), y = OutputSignal(256 * 6);
    TCrossRig recursive, block;
    // Set before the first frame, since changing the mode restarts the averaging.
    block.A->CrossAnalyzer().SetRecursive(false);
    int notified = 0;
    int shown = 0;
    block.A->SetOnNotifyUpdate([&](TObject*) { ++notified; });
    block.A->SetOnUpdateSpectrum([&](TObject*) { ++shown; });
    for (int f = 0; f < 6; ++f) {
        recursive.Frame(Slice(x, f * 256, 256), Slice(y, f * 256, 256));
        block.Frame(Slice(x, f * 256, 256), Slice(y, f * 256, 256));
    }
    EXPECT_EQ(notified, 0);
    // Closes the block: the sums of the six frames become averages, and the analyzer then reports
    // its averaging as finished.
    block.A->UpdateSpectrum();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(block.A->FinishedAveraging());
    for (TCrossTransform t : {ctInputSpectrum, ctOutputSpectrum, ctCrossSpectrum, ctCoherence, ctTransferFunction}) {
        recursive.Show(t, spAmplt);
        block.Show(t, spAmplt);
        for (int i = 0; i < recursive.A->Length(); ++i)
            ASSERT_NEAR(block.A->Amplt().Values()[i], recursive.A->Amplt().Values()[i],
                        1e-5 * (1 + std::abs(recursive.A->Amplt().Values()[i])))
                << t << " line " << i;
    }
    // Further frames only redisplay.
    block.A->CrossAnalyzer().SetTransform(ctInputSpectrum);
    // The loop above left the transfer function selected; this pull puts the input spectrum in
    // Amplt as the reference for the next check.
    block.A->UpdateSpectrum();
    TVec before;
    before.Copy(block.A->Amplt());
    // The signals are swapped on purpose: if the closed block still took frames in, the shown
    // input spectrum would change.
    block.Frame(Slice(y, 0, 256), Slice(x, 0, 256));
    EXPECT_EQ(block.A->Stats().Averaged(), 6u);
    for (int i = 0; i < before.Length(); ++i) ASSERT_EQ(block.A->Amplt().Values()[i], before.Values()[i]);
    block.A->ResetAveraging();
    block.Frame(Slice(y, 0, 256), Slice(x, 0, 256));
    EXPECT_EQ(block.A->Stats().Averaged(), 1u);
}

// Exponential averaging of length k: (old·(k - 1) + new)/k after the first frame; a
// length of 1 shows the newest frame alone.
TEST(CrossSpectrum, ExponentialAveragingOfEveryLength) {
    const auto x = TestSignal(256 * 3), y = OutputSignal(256 * 3);
    // Each frame's own spectra, from analysers that saw that frame only.
    std::vector<std::unique_ptr<TCrossRig>> frames;
    for (int f = 0; f < 3; ++f) {
        frames.push_back(std::make_unique<TCrossRig>());
        frames.back()->Frame(Slice(x, f * 256, 256), Slice(y, f * 256, 256));
    }
    // Returns pointers into the engine in a fixed order, so index v means the same spectrum in
    // both rigs; they stay usable while the rigs live.
    auto vectors = [](const TCrossAnalyzer& E) {
        return std::vector<const TVec*>{&E.InputSpectrum(), &E.OutputSpectrum(), &E.CrossSpectrum()};
    };
    for (int decay : {1, 2, 3}) {
        SCOPED_TRACE(decay);
        TCrossRig rig;
        rig.A->Stats().SetAveraging(avExponentInf);
        rig.A->Stats().SetExpDecay(decay);
        for (int f = 0; f < 3; ++f) rig.Frame(Slice(x, f * 256, 256), Slice(y, f * 256, 256));
        const std::vector<const TVec*> got = vectors(rig.A->CrossAnalyzer());
        for (size_t v = 0; v < got.size(); ++v) {
            const int n = got[v]->Length() * (got[v]->Complex() ? 2 : 1);
            std::vector<double> expected(static_cast<size_t>(n));
            for (int f = 0; f < 3; ++f) {
                const TVec& one = *vectors(frames[static_cast<size_t>(f)]->A->CrossAnalyzer())[v];
                ASSERT_EQ(one.Length() * (one.Complex() ? 2 : 1), n);
                for (int i = 0; i < n; ++i) {
                    const double value = one.Complex() ? (i % 2 ? one.CValues()[i / 2].Im : one.CValues()[i / 2].Re)
                                                       : one.Values()[i];
                    // For decay 3 and frame values 6, 9, 10 this gives 6, then (6 · 2 + 9) / 3 =
                    // 7, then (7 · 2 + 10) / 3 = 8. With decay 1 the old value has weight 0.
                    expected[i] = f == 0 ? value : (expected[i] * (decay - 1) + value) / decay;
                }
            }
            // The tolerance scales with the largest value of the vector, because rounding from
            // strong lines also reaches weak ones.
            double top = 0;
            for (double e : expected) top = std::max(top, std::abs(e));
            for (int i = 0; i < n; ++i) {
                const double value = got[v]->Complex() ? (i % 2 ? got[v]->CValues()[i / 2].Im : got[v]->CValues()[i / 2].Re)
                                                       : got[v]->Values()[i];
                ASSERT_NEAR(value, expected[i], AnalysersTolerance() * top) << "vector " << v << " value " << i;
            }
        }
    }
}

TEST(CrossSpectrum, RecursiveChangeRestartsTheAverage) {
    TCrossRig rig;
    rig.Frame(TestSignal(256), OutputSignal(256));
    rig.Frame(TestSignal(256), OutputSignal(256));
    EXPECT_EQ(rig.A->Stats().Averaged(), 2u);
    // Recursive mode keeps running averages and block mode keeps sums, so frames gathered in one
    // cannot be continued in the other; the count drops to 0.
    rig.A->CrossAnalyzer().SetRecursive(false);
    EXPECT_EQ(rig.A->Stats().Averaged(), 0u);
    rig.A->CrossAnalyzer().SetRecursive(false);
    rig.Frame(TestSignal(256), OutputSignal(256));
    EXPECT_EQ(rig.A->Stats().Averaged(), 1u);
}

TEST(CrossSpectrum, RefusesMissingOutputOtherRatesAndMethods) {
    {
        AnalysersStartup();
        TSignal in(nullptr);
        // Built by hand because the rig connects an output in its constructor.
        TCrossSpectrumAnalyzer a(nullptr);
        a.SetName("Cross");
        a.SetInput(&in);
        FillSignal(in, TestSignal(64), 1000);
        try {
            a.Update();
            FAIL() << "no error";
        } catch (const Exception& e) {
            EXPECT_NE(std::string(e.what()).find("Output = nil"), std::string::npos) << e.what();
        }
    }
    TCrossRig rig;
    FillSignal(*rig.In, TestSignal(64), 1000);
    // Filled directly, since Frame would give both signals the same rate.
    FillSignal(*rig.Out, TestSignal(64), 2000);
    try {
        rig.A->Update();
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("Input.SamplingFrequency <> Output.SamplingFrequency"), std::string::npos);
    }
    rig.A->SetMethod(smBurg);
    try {
        // Frame refills both signals at 1000 Hz, which removes the rate mismatch above and leaves
        // the method as the reason for the refusal.
        rig.Frame(TestSignal(64), TestSignal(64));
        FAIL() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(std::string(e.what()).find("not ((Method = smfFFT) or (Method = smfCZT))"), std::string::npos);
    }
}

TEST(CrossSpectrum, SuppliedSpectraReplaceTheEstimates) {
    TCrossRig rig;
    rig.A->SetOnGetInputSpectrum([](TObject*, TVec& v) {
        v.Size(4, true);
        for (int i = 0; i < 4; ++i) v.CValues()[i] = TCplx(1 + i, 0);
    });
    rig.A->SetOnGetoutputSpectrum([](TObject*, TVec& v) {
        v.Size(4, true);
        for (int i = 0; i < 4; ++i) v.CValues()[i] = TCplx(0, 2);
    });
    rig.Frame(TestSignal(64), TestSignal(64));
    rig.Show(ctTransferFunction, spComplex);
    // Four lines, not the 32 that a 64-sample frame would give, show that the supplied spectra set
    // the size.
    ASSERT_EQ(rig.A->Amplt().Length(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(rig.A->Amplt().Values()[i], 0, 1e-6);
        EXPECT_NEAR(rig.A->Phase().Values()[i], 2.0 / (1 + i), 1e-6);
    }
}

// A circular delay of D samples has the transfer function e^(-i 2 pi f D/Fs) on every line:
// the phase delay is D/Fs seconds and the group delay D samples, from the first update on,
// in both phase units.
TEST(CrossSpectrum, DelaysOfACircularShift) {
    const int n = 256, d = 5;
    const double fs = 800;
    std::vector<double> x(n), y(n);
    for (int k = 0; k < n; ++k) x[k] = ((k * 4111 + 17) % 97) / 97.0 - 0.5 + 0.3 * std::sin(0.37 * k);
    // Adding n keeps the index non-negative for k < d: k = 2 reads x[253]. The shift wraps round a
    // frame of 256 samples, so it is an exact phase factor on each line.
    for (int k = 0; k < n; ++k) y[k] = x[(k - d + n) % n];
    const double tol = TPrecisionTraits::Single ? 1e-4 : 1e-10;
    for (TPhaseUnits units : {puRad, puDeg}) {
        for (TPhaseMode mode : {pmPhaseDelay, pmGroupDelay}) {
            TCrossRig rig;
            rig.A->SetDCDump(false);
            rig.A->CrossAnalyzer().SetTransform(ctTransferFunction);
            rig.A->SetPhaseUnits(units);
            // Everything is set before the one Frame call, so the first update must already show
            // the delay.
            rig.A->SetPhaseMode(mode);
            rig.Frame(x, y, fs);
            // Phase delay is in seconds, 5 / 800 = 0.00625; group delay is in samples, 5.
            const double want = mode == pmPhaseDelay ? d / fs : d;
            ASSERT_EQ(rig.A->Phase().Length(), n / 2);
            EXPECT_EQ(rig.A->Phase().Values()[0], 0);
            for (int i = 1; i < n / 2; ++i)
                ASSERT_NEAR(rig.A->Phase().Values()[i], want, tol * want) << "line " << i << " mode " << mode;
        }
    }
}

// The output link is kept out of a stream written at run time, as the input is; a stream
// that names it (one written while designing) loads, and loading leaves the connection as
// it was.
TEST(CrossSpectrum, AStreamNamingTheOutputLoadsWithoutRelinking) {
    AnalysersStartup();
    TComponent form(nullptr);
    auto* in = new TSignal(&form);
    in->SetName("In");
    auto* out = new TSignal(&form);
    out->SetName("Out");
    // A real component for the altered stream to name, so that a relinked Output would differ
    // visibly from out.
    auto* other = new TSignal(&form);
    other->SetName("Other");
    auto* a = new TCrossSpectrumAnalyzer(&form);
    a->SetName("Cross");
    a->SetInput(in);
    a->SetOutput(out);
    TMemoryStream saved;
    a->SaveToStream(saved);
    std::string bytes(saved.Bytes().begin(), saved.Bytes().end());
    // The byte 6 is the stored length of the property name, so a longer name beginning with Output
    // does not match.
    EXPECT_EQ(bytes.find("\x06Output"), std::string::npos);

    // The same stream with the link a designer's stream holds, as the first property.
    const size_t body = bytes.find("TPF0");
    ASSERT_NE(body, std::string::npos);
    // Skips the four signature bytes; each name after them is one length byte plus its text, so a
    // 22-letter name moves the position by 23. The cast keeps lengths above 127 from turning
    // negative where char is signed.
    size_t at = body + 4;
    at += 1 + static_cast<uint8_t>(bytes[at]);  // class name
    at += 1 + static_cast<uint8_t>(bytes[at]);  // component name
    // One property in stream form: length and name, the type byte vaIdent, then length and text of
    // the component name.
    bytes.insert(at, std::string("\x06Output") + char(vaIdent) + "\x05Other");
    TMemoryStream designed(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    a->LoadFromStream(designed);
    // The link named in the stream must be read past without error and without replacing the
    // connection made in code.
    EXPECT_EQ(a->Output(), out);
    EXPECT_EQ(a->Input(), in);
}

}  // namespace test_cross_spectrum
}  // namespace
