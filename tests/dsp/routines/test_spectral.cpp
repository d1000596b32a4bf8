// Goertzel, chirp-z, zero-padded spectra, cepstra, unwrapping and the spectral measures
// against numpy and scipy (tools/dsp/routines/spectral_reference.py).
#include <numbers>

#include "dsp/routines/cepstrum.h"
#include "dsp/routines/goertzel_chirpz.h"
#include "dsp/routines/spectral_measures.h"
#include "numeric/kernels/goertzel.h"
#include "tests/dsp/routines/routines_signals.h"
#include "tests/dsp/routines/routines_test_support.h"

namespace {
namespace test_spectral {

namespace {

// Compares spectral routines with a table of reference values, and where a result can be derived,
// with a second calculation done in the test: a Fourier transform, the raw recursion, or the steps
// of Bluestein's method. The input signals are generated again from their lengths, so the table
// mostly holds parameters and expected numbers, looked up by the first word of a row. The
// remaining cases use short vectors with answers found by hand and check the limits of arguments
// and the texts of the errors.
const char* const Table = "dsp/routines/dsp_spectral.txt";

// The table is read once and kept for the whole run, so the returned reference stays valid. An
// unknown kind records a failure and hands back the first row so that the caller can go on; the
// table must therefore not be empty.
const OracleRow& Row(const std::string& kind) {
    static std::vector<OracleRow> rows = ReadOracleTable(Table);
    for (const OracleRow& r : rows)
        if (r.words[0] == kind) return r;
    ADD_FAILURE() << "no row " << kind;
    return rows.front();
}

// Spectral results gather the rounding of whole transforms: a looser single tolerance.
double SpectralTolerance() { return TPrecisionTraits::Single ? 2e-4 : 1e-10; }

TEST(Goertzel, EqualsTheDirectSum) {
    TVec x, xc;
    RealVec(x, TestSignal(100));
    CplxVec(xc, TestSignalCplx(100));
    for (const OracleRow& row : OracleRowsOfKind(Table, "goertz_real")) {
        TCplx g;
        Goertz(x, g, row.values[0]);
        // The sum runs over 100 samples and is not divided by their number, so its rounding error
        // grows with it; the allowance is 50 times the usual one.
        EXPECT_NEAR(g.Re, row.values[1], SpectralTolerance() * 50) << row.values[0];
        EXPECT_NEAR(g.Im, row.values[2], SpectralTolerance() * 50) << row.values[0];
    }
    std::vector<double> freqs;
    std::vector<std::complex<double>> expected;
    for (const OracleRow& row : OracleRowsOfKind(Table, "goertz_cplx")) {
        freqs.push_back(row.values[0]);
        expected.emplace_back(row.values[1], row.values[2]);
    }
    TVec f, many;
    RealVec(f, freqs);
    GoertzMany(xc, f, many);  // five frequencies: two pairs and one single
    EXPECT_TRUE(VecNear(many, expected, SpectralTolerance()));
    TCplx a, b;
    // Frequencies 1 and 3 are not neighbours in the list, so this pair differs from the pairs
    // formed above. One part of each result is enough to show that the two outputs are not
    // swapped.
    GoertzTwo(xc, a, b, freqs[1], freqs[3]);
    EXPECT_NEAR(a.Re, expected[1].real(), SpectralTolerance() * 50);
    EXPECT_NEAR(b.Im, expected[3].imag(), SpectralTolerance() * 50);
}

TEST(Goertzel, BinFrequencyIsTheFftLine) {
    TVec x, spectrum;
    x.Size(100);
    for (int n = 0; n < 100; ++n) x[n] = static_cast<TSample>(std::sin(2 * std::numbers::pi * 0.1 * n + 0.3));
    TCplx g;
    Goertz(x, g, 0.1);
    spectrum.FFT(x, true);
    EXPECT_NEAR(g.Re, spectrum.CValues()[10].Re, 1e-3);
    EXPECT_NEAR(g.Im, spectrum.CValues()[10].Im, 1e-3);
}

TEST(Goertzel, TurnsTheRecursionValueByTheWholePhase) {
    // X = G·e^(-i·2π·Freq·N) with the phase as it stands: the value of the recursion
    // turned back by 2π·Freq·N, not by the phase reduced to less than one turn first.
    TVec x, xc;
    RealVec(x, TestSignal(1000));
    CplxVec(xc, TestSignalCplx(1000));
    for (double f : {0.0123456789, 0.1234567891, 0.2718281828, 0.3141592653, 0.4444444444}) {
        for (const TVec* v : {&x, &xc}) {
            // The kernel gives the recursion value before the final turn, and the test applies
            // that turn itself.
            TCplx g, got;
            if (v->Complex())
                kernels::Goertz(v->CValues(), v->Length(), &g, f);
            else
                kernels::Goertz(v->Values(), v->Length(), &g, f);
            const std::complex<double> want =
                std::complex<double>(g.Re, g.Im) * std::polar(1.0, -2 * std::numbers::pi * f * v->Length());
            Goertz(*v, got, f);
            // The comparison is exact after rounding to the sample type. Reducing the phase first
            // could change the last bits, so the routine has to form the product in the same way.
            EXPECT_EQ(got.Re, static_cast<TSample>(want.real())) << f;
            EXPECT_EQ(got.Im, static_cast<TSample>(want.imag())) << f;
        }
    }
}

TEST(Goertzel, FrequencyChecks) {
    TVec x, xc, f, d;
    RealVec(x, {1, 2, 3});
    CplxVec(xc, {{1, 0}, {0, 1}});
    TCplx g(7, 7), h;
    // Real data allow frequencies strictly between 0 and 0.5, complex data strictly between 0 and
    // 1. That is why 0.5 is refused here and accepted on the next line.
    ExpectRaises<EKorvaneInvalidArgument>([&] { Goertz(x, g, 0.5); }, "(not Complex) and (Freq >= 0.5)");
    Goertz(xc, g, 0.5);
    ExpectRaises<EKorvaneInvalidArgument>([&] { Goertz(xc, g, 1); }, "Freq >= 1)");
    ExpectRaises<EKorvaneInvalidArgument>([&] { Goertz(xc, g, 0); }, "Freq <= 0)");
    // NaN fails every comparison, so the check has to be put in a form that refuses it; it is
    // reported with the message for the lower limit.
    ExpectRaises<EKorvaneInvalidArgument>([&] { Goertz(xc, g, NAN); }, "Freq <= 0)");
    ExpectRaises<EKorvaneInvalidArgument>([&] { GoertzTwo(x, g, h, 0.1, 0.6); }, "(not Src.Complex) and (Freq1 >= 0.5)");
    ExpectRaises<EKorvaneInvalidArgument>([&] { GoertzTwo(xc, g, h, -1, 0.6); }, "Freq0 <= 0)");
    RealVec(f, {0.1, 0.7});
    ExpectRaises<EKorvaneInvalidArgument>([&] { GoertzMany(x, f, d); }, "(not Src.Complex) and (Freq[i] >= 0.5)");
    RealVec(f, {0.1, 1.5});
    ExpectRaises<EKorvaneInvalidArgument>([&] { GoertzMany(xc, f, d); }, "Freq[i] >= 1)");
    TVec empty;
    g = TCplx(7, 7);
    // With no samples the single form leaves its result untouched, while the form for many
    // frequencies writes a zero for each of them.
    Goertz(empty, g, 0.2);
    EXPECT_EQ(g.Re, 7);
    RealVec(f, {0.1, 0.2, 0.3});
    GoertzMany(empty, f, d);
    EXPECT_TRUE(VecNear(d, {{0, 0}, {0, 0}, {0, 0}}, 0));
}

TEST(ChirpZ, EqualsScipyCzt) {
    for (const OracleRow& row : OracleRowsOfKind(Table, "chirpz")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        const int n = static_cast<int>(row.values[0]), m = static_cast<int>(row.values[1]);
        TVec x, y;
        if (row.words[1] == "cplx")
            CplxVec(x, TestSignalCplx(n));
        else
            RealVec(x, TestSignal(n));
        // A row holds the input length, the output count, two frequencies, the sampling rate and
        // two radii; the expected values start at index 7.
        ChirpZ(x, m, y, row.values[2], row.values[3], row.values[4], row.values[5], row.values[6]);
        EXPECT_TRUE(VecNear(y, RowValues(row, 7, true), SpectralTolerance()));
    }
}

TEST(ChirpZ, UnitCircleOverTheWholeBandIsTheFft) {
    for (int n : {16, 45, 128}) {
        TVec x, y, spectrum;
        CplxVec(x, TestSignalCplx(n));
        // With both radii at 1 and a band from 0 to the sampling rate, the n points are spaced
        // 1000/n apart, which are the lines of the transform.
        ChirpZ(x, n, y, 0, 1000, 1000, 1, 1);
        spectrum.FFT(x, false);
        std::vector<std::complex<double>> expected;
        for (int k = 0; k < n; ++k) expected.push_back(At(spectrum, k));
        EXPECT_TRUE(VecNear(y, expected, SpectralTolerance())) << n;
        // In place: the input is taken before the result is written.
        ChirpZ(x, n, x, 0, 1000, 1000, 1, 1);
        EXPECT_TRUE(x.IsEqual(y)) << n;
    }
}

// Bluestein's steps as they stand: c[j] = exp(j²·ln(W)/2) (its phase taken in turns and
// reduced by whole turns), y[k] = Src[k]·A^(-k)·c[k], the linear convolution of y with 1/c
// by TVec.Convolve, Dst[k] = conv[N - 1 + k]·c[k]; values in range need no scaling.
TEST(ChirpZ, BluesteinStepByStep) {
    using Cd = std::complex<double>;
    // Returns c·j without its whole turns. The fused operation recovers the part of the product
    // lost in rounding, which would matter for large j². For example c = -0.25 and j = 9 give
    // -2.25, whose floor is -3, so 0.75 is left.
    auto turns = [](double c, double j) {
        const double p = c * j;
        return (p - std::floor(p)) + std::fma(c, j, -p);
    };
    struct TContour {
        int N, M;
        double StartFreq, StopFreq, FS, StartRadius, StopRadius;
    };
    // The contours cover a spiral with fewer outputs than inputs, an arc of the unit circle, and a
    // spiral with more outputs than inputs.
    for (const TContour& c : {TContour{45, 33, 10, 400, 1000, 0.9, 1.1}, TContour{200, 64, 100, 3000, 8000, 1, 1},
                              TContour{16, 100, 0, 1000, 1000, 1, 1.02}}) {
        TVec x, y;
        CplxVec(x, TestSignalCplx(c.N));
        ChirpZ(x, c.M, y, c.StartFreq, c.StopFreq, c.FS, c.StartRadius, c.StopRadius);
        const double lnARe = std::log(c.StartRadius), lnATurns = c.StartFreq / c.FS;
        // The step is the logarithm of the ratio between neighbouring points, with its sign
        // reversed. In the third contour the radius grows by a factor of 1.02 over 100 steps and
        // the frequency advances by 0.01 turns per step.
        const double lnWRe = -std::log(c.StopRadius / c.StartRadius) / c.M;
        const double lnWTurns = -(c.StopFreq - c.StartFreq) / (c.M * c.FS);
        auto exponential = [](double Re, double Turns) { return std::polar(std::exp(Re), 2 * std::numbers::pi * Turns); };
        // The chirp is even in j, so one table serves both signs. It is read up to N - 1 for the
        // input and up to M - 1 for the output, hence the larger of the two.
        std::vector<Cd> chirp(static_cast<size_t>(std::max(c.N, c.M)));
        for (size_t j = 0; j < chirp.size(); ++j) {
            const double j2 = double(j) * double(j);
            chirp[j] = exponential(j2 * lnWRe / 2, turns(0.5 * lnWTurns, j2));
        }
        TVec yv, hv, conv;
        yv.Size(c.N, true);
        for (int k = 0; k < c.N; ++k) {
            const Cd a = exponential(-k * lnARe, -turns(lnATurns, k));
            const Cd v = Cd(x.CValues()[k].Re, x.CValues()[k].Im) * a * chirp[size_t(k)];
            yv.CValues()[k] = TCplx(TSample(v.real()), TSample(v.imag()));
        }
        // 1/c is needed from -(N - 1) to M - 1, which is N + M - 1 values, stored with an offset
        // of N - 1. For N = 45 and M = 33 that makes 77 values with j = 0 at index 44.
        hv.Size(c.N + c.M - 1, true);
        for (int j = -(c.N - 1); j < c.M; ++j) {
            const Cd v = 1.0 / chirp[size_t(std::abs(j))];
            hv.CValues()[j + c.N - 1] = TCplx(TSample(v.real()), TSample(v.imag()));
        }
        conv.Convolve(yv, hv);
        ASSERT_EQ(y.Length(), c.M);
        for (int k = 0; k < c.M; ++k) {
            // The same offset applies to the convolution: the outputs before N - 1 lack some of
            // the input terms and are skipped.
            const TCplx& w = conv.CValues()[c.N - 1 + k];
            const Cd v = Cd(w.Re, w.Im) * chirp[size_t(k)];
            // Equality is exact, so a change in the order of operations or in the place where
            // values are rounded to the sample type can fail this test even if the result is just
            // as accurate.
            ASSERT_EQ(y.CValues()[k].Re, TSample(v.real())) << c.N << " " << k;
            ASSERT_EQ(y.CValues()[k].Im, TSample(v.imag())) << c.N << " " << k;
        }
    }
}

// Repeated calls give the same values; an input near either end of the range (run scaled)
// gives the values of the unscaled input times the same power of two.
TEST(ChirpZ, RepeatedCallsAndInputsNearTheEndsOfTheRange) {
    struct TContour {
        int Count;
        double StartFreq, StopFreq, FS, StartRadius, StopRadius;
    };
    const TContour contours[] = {{64, 100, 3000, 8000, 1, 1},    {64, 0, 1000, 1000, 1, 1},
                                 {33, 10, 400, 1000, 0.9, 1.1},  {64, 100, 3000, 8000, 1, 1.01},
                                 {100, 50, 450, 1000, 1, 1},     {7, 0.5, 0.7, 2, 1, 1.02}};
    TVec x45, x200;
    CplxVec(x45, TestSignalCplx(45));
    RealVec(x200, TestSignal(200));
    std::vector<std::vector<std::complex<double>>> first;
    // The first pass records the results and the later ones must repeat them bit for bit, so a
    // call may not be influenced by the sizes and contours used before it.
    for (int pass = 0; pass < 3; ++pass) {
        // Counts contour and input together, in the order they were recorded; two inputs per
        // contour make i / 2 the contour.
        size_t i = 0;
        for (const TContour& c : contours)
            for (const TVec* x : {&x45, &x200}) {
                TVec y;
                ChirpZ(*x, c.Count, y, c.StartFreq, c.StopFreq, c.FS, c.StartRadius, c.StopRadius);
                std::vector<std::complex<double>> values;
                for (int k = 0; k < y.Length(); ++k) values.push_back(At(y, k));
                if (pass == 0)
                    first.push_back(values);
                else
                    EXPECT_EQ(values, first[i]) << "contour " << i / 2 << " pass " << pass;
                ++i;
            }
    }
    TVec expected;
    ChirpZ(x200, 64, expected, 100, 3000, 8000, 1, 1);
    std::vector<std::complex<double>> values;
    for (int k = 0; k < expected.Length(); ++k) values.push_back(At(expected, k));
    // Near the top of the range (at the second, the sums of the transforms overflow unless
    // scaled) and near the bottom.
    const std::vector<int> exponents =
        TPrecisionTraits::Single ? std::vector<int>{100, 120, -120} : std::vector<int>{900, 1015, -1000};
    for (const int e : exponents) {
        TVec scaled, y;
        scaled.Copy(x200);
        // A power of two changes only the exponent, so scaling there and back adds no rounding of
        // its own while the values stay in the normal range.
        scaled.Scale(std::ldexp(1.0, e));
        ChirpZ(scaled, 64, y, 100, 3000, 8000, 1, 1);
        y.Scale(std::ldexp(1.0, -e));
        EXPECT_TRUE(VecNear(y, values, SpectralTolerance())) << "2^" << e;
    }
}

TEST(ZeroPaddedSpectrum, WindowsPadsAndScales) {
    for (const OracleRow& row : OracleRowsOfKind(Table, "zeropadded")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        const int n = static_cast<int>(row.values[0]);
        TVec x, s;
        if (row.words[1] == "cplx")
            CplxVec(x, TestSignalCplx(n));
        else
            RealVec(x, TestSignal(n));
        // The routine returns a number next to the spectrum. The row holds it first, with the
        // expected spectrum from index 1 + 1 on, since the input length takes index 0.
        EXPECT_DOUBLE_EQ(ZeroPaddedSpectrum(x, s, 3, true, wtHanning, 0), row.values[1]);
        EXPECT_TRUE(VecNear(s, RowValues(row, 2, true), SpectralTolerance()));
    }
    TVec empty, s;
    ExpectRaises<EKorvaneException>([&] { ZeroPaddedSpectrum(empty, s, 1, false, wtHanning, 0); }, "Src.Length = 0");
}

TEST(Cepstrum, RealAndComplex) {
    TVec x, c;
    RealVec(x, TestSignal(100));
    // The two calls differ only in the last flag, and each has its own reference row.
    RealCepstrum(x, c, true, wtHamming, false);
    EXPECT_TRUE(VecNear(c, RowValues(Row("realcepstrum"), 0, false), SpectralTolerance() * 10));
    RealCepstrum(x, c, true, wtHamming, true);
    EXPECT_TRUE(VecNear(c, RowValues(Row("realcepstrum_twice"), 0, false), SpectralTolerance() * 10));
    RealVec(x, TestSignal(60));
    const OracleRow& complexRow = Row("complexcepstrum");
    // The return value is a whole number that belongs to the result, so the row gives it ahead of
    // the cepstrum.
    EXPECT_EQ(ComplexCepstrum(x, c, 2), complexRow.values[0]);
    EXPECT_TRUE(VecNear(c, RowValues(complexRow, 1, false), SpectralTolerance() * 10));
}

TEST(UnwrapRunningPhase, DefaultIsNumpyUnwrap) {
    TVec saw, u;
    saw.Size(200);
    // The angle is a line of slope 0.45 folded into one turn; unwrapping has to bring the line
    // back.
    for (int k = 0; k < 200; ++k) saw[k] = static_cast<TSample>(std::arg(std::polar(1.0, 0.45 * k + 0.1)));
    EXPECT_EQ(UnwrapRunningPhase(saw, u, rpDefault, 1, true, 180), 0);
    EXPECT_TRUE(VecNear(u, RowValues(Row("unwrap"), 0, false), SpectralTolerance()));
    // A straight line.
    for (int k = 1; k < 200; ++k) EXPECT_NEAR(u[k] - u[k - 1], 0.45, 1e-4);
    const OracleRow& row = Row("unwrap_random");
    // The row holds the wrapped input in its first half and the unwrapped result in its second.
    const size_t half = row.values.size() / 2;
    std::vector<double> steps(row.values.begin(), row.values.begin() + half);
    TVec s;
    RealVec(s, steps);
    UnwrapRunningPhase(s, s, rpDefault, 1, true, 180);  // in place
    EXPECT_TRUE(VecNear(s, RowValues(row, half, false), SpectralTolerance() * 10));
    // Degrees, and the corrections of the other methods.
    RealVec(s, {170, -170, -150});
    // The drop from 170 to -170 exceeds the threshold of 180, so 360 is added from there on: 190,
    // then 210.
    UnwrapRunningPhase(s, u, rpDefault, 1, false, 180);
    EXPECT_TRUE(VecNear(u, RealValues({170, 190, 210}), 1e-6));
    // On top of the unwrapped 170, 190, 210 this method adds 45 degrees per sample: 190 + 45 = 235
    // and 210 + 90 = 300. The returned 90 equals the correction at the last sample.
    EXPECT_DOUBLE_EQ(UnwrapRunningPhase(s, u, rpConstPhase, 4, false, 180), 90);
    EXPECT_TRUE(VecNear(u, RealValues({170, 235, 300}), 1e-6));
    RealVec(s, {0, 100, 200, 300});
    // A slope of 90 degrees per sample is taken out, so steps of 100 become steps of 10; the
    // returned lag of -2 carries the sign of that correction.
    EXPECT_EQ(UnwrapRunningPhase(s, u, rpIntegerLag, 1, false, 0), -2);
    EXPECT_TRUE(VecNear(u, RealValues({0, 10, 20, 30}), 1e-6));
    RealVec(s, {0, 0, 0, 0, 0});
    // The ramp of 45 degrees per sample starts again after four samples, which puts the fifth back
    // to 0.
    EXPECT_EQ(UnwrapRunningPhase(s, u, rpPartial, 4, false, 0), 0);
    EXPECT_TRUE(VecNear(u, RealValues({0, 45, 90, 135, 0}), 1e-6));
    TVec c;
    CplxVec(c, {{1, 1}});
    ExpectRaises<EKorvaneException>([&] { UnwrapRunningPhase(c, u, rpDefault, 1, true, 180); }, "Src.Complex");
}

TEST(SpectralMeasures, StdDevFromSums) {
    std::vector<double> sum(50, 0), sumSq(50, 0);
    const std::vector<double> x = TestSignal(57);
    for (int f = 0; f < 7; ++f)
        for (int i = 0; i < 50; ++i) {
            // Seven overlapping frames of growing size are gathered as sums of values and of
            // squares, the only data that the routine receives.
            const double v = x[f + i] * (1 + 0.1 * f);
            sum[i] += v;
            sumSq[i] += v * v;
        }
    TVec s, q, d;
    RealVec(s, sum);
    RealVec(q, sumSq);
    StdDevFromSums(q, s, 7, d);
    EXPECT_TRUE(VecNear(d, RowValues(Row("stddev"), 0, false), TPrecisionTraits::Single ? 1e-3 : 1e-10));
    // Identical averages give zeros, or raise when rounding makes the variance negative.
    RealVec(s, {7 * 0.5, 7 * 2.0});
    RealVec(q, {7 * 0.25, 7 * 4.0});
    StdDevFromSums(q, s, 7, d);
    EXPECT_TRUE(VecNear(d, RealValues({0, 0}), 0));
    RealVec(s, {7, 7});
    // For seven frames with a sum of 7 the squares must add up to at least 7²/7 = 7. The 6.9 gives
    // a negative variance, which has no root.
    RealVec(q, {7, 6.9});
    ExpectRaises<EKorvaneException>(
        [&] { StdDevFromSums(q, s, 7, d); },
        "Detected complete loss of numerical precision within StdDev routine. Consider reducing number of averages!");
}

TEST(SpectralMeasures, BandRms) {
    TVec a;
    RealVec(a, TestSignal(64));
    for (int i = 0; i < 64; ++i) a[i] = std::fabs(a[i]);
    EXPECT_NEAR(BandRms(a, spAmplt, true, 10, 20), Row("bandrms").values[0], 1e-5);
    RealVec(a, {0, 0, 1, 0});
    // A line of amplitude 1 is a sine with an RMS of 1/√2. The same number given as an RMS value
    // is already the answer, and the length of -1 takes in all lines to the end.
    EXPECT_NEAR(BandRms(a, spAmplt, true, 0, -1), 0.7071067811865476, 1e-7);
    EXPECT_NEAR(BandRms(a, spRMS, true, 0, -1), 1, 1e-7);
    EXPECT_NEAR(BandRms(a, spPower, true, 0, -1), 0.7071067811865476, 1e-7);
    // With the flag off the spectrum type has no effect and the line counts as an amplitude; that
    // is also why the complex type is accepted further down with 2/√2.
    EXPECT_NEAR(BandRms(a, spRMS, false, 0, -1), 0.7071067811865476, 1e-7);
    // A peak-peak line of 2 is a peak amplitude of 1.
    RealVec(a, {0, 2, 0});
    EXPECT_NEAR(BandRms(a, spPeakPeak, true, 0, -1), 0.7071067811865476, 1e-7);
    // An empty band returns 0 before the type is looked at, so even an unsupported type passes.
    EXPECT_EQ(BandRms(a, spComplex, true, 1, 0), 0);
    ExpectRaises<EKorvaneException>([&] { BandRms(a, spComplex, true, 0, -1); },
                                    "RMS of complex or cepstrum SpectrumType not supported!");
    ExpectRaises<EKorvaneException>([&] { BandRms(a, spRealCepstrum, true, 0, 2); },
                                    "RMS of complex or cepstrum SpectrumType not supported!");
    EXPECT_NEAR(BandRms(a, spComplex, false, 0, -1), 2 * 0.7071067811865476, 1e-6);
    ExpectRaises<EKorvaneException>([&] { BandRms(a, spAmplt, true, 2, 2); }, "(Index+Len) > Amplt.Length");
    // Complex lines count by their magnitudes; their sum, which a power spectrum needs, is
    // refused by the vector.
    CplxVec(a, {{0, 0}, {0.6, 0.8}});
    // The magnitude of 0.6 + 0.8i is 1, which leads to the same results as the real line of 1
    // above.
    EXPECT_NEAR(BandRms(a, spAmplt, true, 0, -1), 0.7071067811865476, 1e-7);
    EXPECT_NEAR(BandRms(a, spRMS, true, 1, 1), 1, 1e-7);
    ExpectRaises<EKorvaneInvalidArgument>([&] { BandRms(a, spPower, true, 0, -1); }, "Complex = True");
}

TEST(SpectralMeasures, BispectrumLines) {
    TVec x, d;
    CplxVec(x, TestSignalCplx(32));
    // The last flag picks the full or the short line, and each form is compared with its own row.
    BispectrumLine(d, x, 5, true);
    EXPECT_TRUE(VecNear(d, RowValues(Row("bispectrum_full"), 0, true), SpectralTolerance()));
    BispectrumLine(d, x, 5, false);
    EXPECT_TRUE(VecNear(d, RowValues(Row("bispectrum_short"), 0, true), SpectralTolerance()));
    BispectrumTriangleLine(d, x, 5, false);
    EXPECT_TRUE(VecNear(d, RowValues(Row("bispectrum_triangle"), 0, true), SpectralTolerance()));
    BispectrumTriangleLine(d, x, 5, true);
    EXPECT_TRUE(VecNear(d, RowValues(Row("bispectrum_twosided"), 0, true), SpectralTolerance()));
    // The ends of the index ranges, and their refusals.
    BispectrumLine(d, x, 15, false);
    EXPECT_EQ(d.Length(), 2);
    BispectrumTriangleLine(d, x, 31, false);
    EXPECT_EQ(d.Length(), 1);
    BispectrumTriangleLine(d, x, 16, true);
    EXPECT_EQ(d.Length(), 16);
    ExpectRaises<EKorvaneException>([&] { BispectrumLine(d, x, 16, true); }, "Index > (Spectrum.Length div 2) -1");
    ExpectRaises<EKorvaneException>([&] { BispectrumTriangleLine(d, x, 32, false); }, "Index > (Spectrum.Length-1)");
    ExpectRaises<EKorvaneException>([&] { BispectrumTriangleLine(d, x, 17, true); }, "Index > (Spectrum.Length div 2)");
    ExpectRaises<EKorvaneException>([&] { BispectrumTriangleLine(d, x, -1, false); }, "Index < 0");
    TVec one;
    CplxVec(one, {{1, 1}});
    // For a single value 1/2 - 1 is -1, so index 0 would already be too large; the result is empty
    // instead of an error.
    BispectrumLine(d, one, 0, true);
    EXPECT_EQ(d.Length(), 0);
}

TEST(SpectralMeasures, AverageFramesAndConjugation) {
    TVec avg, fresh;
    for (int t = 1; t <= 5; ++t) {
        std::vector<double> v = TestSignal(20);
        for (double& e : v) e *= t;
        RealVec(fresh, v);
        // The old average stands for t - 1 frames and the total includes the new one. Frames of 1
        // to 5 times the signal average to 3 times the signal.
        AverageUpdate(avg, fresh, t - 1, t);
    }
    EXPECT_TRUE(VecNear(avg, RowValues(Row("average"), 0, false), TPrecisionTraits::Single ? 1e-5 : 1e-12));
    // Each update is ((Total - 1)·Avg + New)/Total, rounded step by step in the sample type.
    for (bool complex : {false, true}) {
        for (int total = 2; total <= 9; ++total) {
            TVec a, n, before;
            std::vector<std::complex<double>> vc = TestSignalCplx(40);
            std::vector<double> vr = TestSignal(40);
            if (complex) {
                CplxVec(a, vc);
                std::reverse(vc.begin(), vc.end());
                CplxVec(n, vc);
            } else {
                RealVec(a, vr);
                std::reverse(vr.begin(), vr.end());
                RealVec(n, vr);
            }
            // The factor has no exact binary form, so the products need rounding and a different
            // order of operations can show up in the last bit.
            n.Mul(TSample(0.37));
            before.Copy(a);
            AverageUpdate(a, n, total - 1, total);
            // A complex vector is compared as plain samples, real and imaginary parts in turn, so
            // 40 values make 80 samples.
            const int parts = complex ? 80 : 40;
            const TSample t = static_cast<TSample>(total);
            for (int i = 0; i < parts; ++i) {
                // The cast rounds the product before the sum is formed. Without it the compiler
                // might keep extra precision and the exact comparison would fail.
                const TSample want = (TSample((t - 1) * before.Values()[i]) + n.Values()[i]) / t;
                ASSERT_EQ(a.Values()[i], want) << complex << " " << total << " " << i;
            }
        }
    }
    AverageUpdate(avg, fresh, 0, 1);  // Total 1 and Count 0 copy New
    EXPECT_TRUE(avg.IsEqual(fresh));
    TVec shorter;
    RealVec(shorter, {1});
    ExpectRaises<EKorvaneException>([&] { AverageUpdate(avg, shorter, 3, 4); }, "Avg.Length <> New.Length");
    TRix ra, rn;
    rn.SetIt(2, 2, false, {1, 2, 3, 4});
    // The matrix form follows the same rule: the first call copies, which also sets the size, and
    // the second gives (4 + 6)/2 = 5 in the last cell.
    AverageUpdate(ra, rn, 0, 0);
    EXPECT_EQ(ra.Rows(), 2);
    rn.SetIt(2, 2, false, {3, 4, 5, 6});
    AverageUpdate(ra, rn, 1, 2);
    EXPECT_EQ(ra.Values(1, 1), 5);

    TVec xc, m;
    CplxVec(xc, TestSignalCplx(64));
    FrameAbsMean(xc, m, 8);
    EXPECT_TRUE(VecNear(m, RowValues(Row("frameabsmean"), 0, false), TPrecisionTraits::Single ? 1e-5 : 1e-12));
    // 64 mod 7 is 1, so the frames do not fit. A size of 0 fails in the division itself, and -8
    // divides 64 evenly, so it passes this check and is stopped only when the vector is sized.
    ExpectRaises<EKorvaneException>([&] { FrameAbsMean(xc, m, 7); }, "(Src.Length mod FrameSize) <> 0");
    ExpectRaises<EDivByZero>([&] { FrameAbsMean(xc, m, 0); }, "Division by zero");
    ExpectRaises<EKorvaneInvalidArgument>([&] { FrameAbsMean(xc, m, -8); },
                                          "TVec.Length can not be smaller than zero!");

    TVec pairs;
    RealVec(pairs, {1, 2, 3, -4});
    // In a real vector each second sample is taken as an imaginary part and changes sign; a
    // complex vector needs no such pairing. An odd length would leave a real part without its
    // partner and is refused.
    ConjugateInterleaved(pairs);
    EXPECT_TRUE(VecNear(pairs, RealValues({1, -2, 3, 4}), 0));
    CplxVec(pairs, {{1, 2}});
    ConjugateInterleaved(pairs);
    EXPECT_TRUE(VecNear(pairs, {{1, -2}}, 0));
    RealVec(pairs, {1, 2, 3});
    ExpectRaises<EKorvaneException>([&] { ConjugateInterleaved(pairs); }, "Odd(X.Length) = True!");
}

}  // namespace

}  // namespace test_spectral
}  // namespace
