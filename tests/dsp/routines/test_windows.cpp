// Window routines against scipy.signal.windows (tools/dsp/routines/windows_reference.py) and the
// edge cases of the routines' own rules.
#include <cmath>
#include <set>
#include <string>

#include "dsp/routines/windows.h"
#include "tests/dsp/routines/routines_test_support.h"
#include "tests/support/oracle_table.h"

namespace {
namespace test_windows {

namespace {

// A window row holds its name and mode as words, then n, the parameter, the expected samples at
// SampleIndexes(n), and last the sum of the whole window. The besseli0 and kaiserbeta rows hold
// just an argument and its expected result.
const char* const Table = "dsp/routines/dsp_windows.txt";

// The set sorts the positions and drops duplicates, and the filter drops those outside a short
// window. For n = 64 this gives 0, 1, 2, 16, 21, 32, 61, 62, 63; for n = 1 only 0. The order has
// to agree with the sample columns of the table, which are read by position.
std::vector<int> SampleIndexes(int n) {
    std::set<int> s;
    for (int i : {0, 1, 2, n / 4, n / 3, n / 2, n - 3, n - 2, n - 1})
        if (i >= 0 && i < n) s.insert(i);
    return {s.begin(), s.end()};
}

// The window of a table row built by our routines over a vector of ones.
TVec& BuildWindow(TVec& w, const std::string& name, const std::string& mode, int n, double param) {
    // The routines multiply the vector in place, so starting from ones leaves the window's own
    // values in it.
    Ones(w, n);
    // Any mode word other than "sym" counts as periodic. The routines called below without m
    // ignore the word altogether.
    const TWindowMode m = mode == "sym" ? wmSymmetric : wmPeriodic;
    if (name == "hann") return Hanning(w, m);
    if (name == "hamming") return Hamming(w, m);
    if (name == "blackman") return Blackman(w, m, param);
    if (name == "flattop3") return FlatTop(w, m);
    if (name == "blackmanharris3") return BlackmanHarris(w, m);
    if (name == "blackmanexact3") return BlackmanExact(w, m);
    if (name == "bartlett") return Bartlett(w);
    if (name == "kaiser") return Kaiser(w, param);
    if (name == "chebyshev") return Chebyshev(w, param, 0, -1);
    if (name == "tukey20") return CosineTappered(w, param, 0, -1);
    if (name == "exponent") return ExponentDown(w, param, 0, -1);
    // This records a failure without stopping the test; the vector is returned still all ones, so
    // the caller's comparisons go on.
    ADD_FAILURE() << "unknown window " << name;
    return w;
}

// Builds the window of each row and checks it twice: sample by sample at the listed positions,
// then by its full sum, which also covers the samples the table does not list.
TEST(Windows, MatchTheReferenceWindows) {
    int rows = 0;
    for (const OracleRow& row : ReadOracleTable(Table)) {
        const std::string& name = row.words[0];
        if (name == "besseli0" || name == "kaiserbeta") continue;
        const int n = static_cast<int>(row.values[0]);
        const double param = row.values[1];
        if (name == "blackman" && n <= 3) continue;  // left unchanged: see ShortRangesStayUnchanged
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TVec w;
        BuildWindow(w, name, row.words[1], n, param);
        const std::vector<int> at = SampleIndexes(n);
        // The 3 are n, the parameter and the trailing sum. A row of another size ends the test
        // here, before the indexing below could read a wrong column or run past the end.
        ASSERT_EQ(row.values.size(), at.size() + 3);
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += w[i];
        double expectedSum = row.values.back();
        for (size_t k = 0; k < at.size(); ++k) {
            const int i = at[k];
            const double expected = row.values[2 + k];
            // Two-sample windows are left out of this exception because their ends keep the exact
            // value, as KaiserLimits checks.
            if (name == "kaiser" && n > 2 && (i == 0 || i == n - 1)) {
                // The ends are 1/I0(Beta), or 0 where rounding makes 1 - t² negative.
                EXPECT_TRUE(w[i] == 0 || NearValue(w[i], expected)) << i << ": " << w[i];
                // Either accepted end value would shift the total, so the end is taken out of both
                // sums and the comparison covers the interior only.
                sum -= w[i];
                expectedSum -= expected;
                continue;
            }
            EXPECT_TRUE(NearValue(w[i], expected)) << "n " << n << " index " << i << ": " << w[i] << " expected "
                                                    << expected;
        }
        EXPECT_TRUE(NearValue(sum, expectedSum, RoutineTolerance() * 4)) << sum << " expected " << expectedSum;
        ++rows;
    }
    // Without this, an empty or cut-off table would pass, since the loop would have nothing to
    // compare.
    EXPECT_GT(rows, 400);
}

TEST(Windows, BesselI0AndKaiserBetaMatchTheReference) {
    for (const OracleRow& row : OracleRowsOfKind(Table, "besseli0"))
        EXPECT_NEAR(BesselI0(row.values[0]), row.values[1], 1e-14 * row.values[1]) << row.values[0];
    // The tolerance is relative for large results but never drops below 1e-12, so rows whose
    // expected beta is 0 or tiny do not demand an exact match.
    for (const OracleRow& row : OracleRowsOfKind(Table, "kaiserbeta"))
        EXPECT_NEAR(KaiserBetaFromRipple(row.values[0]), row.values[1], 1e-12 * std::max(1.0, row.values[1]))
            << row.values[0];
    // A ripple of 0.001 is 60 dB, and 60 - 8.7 = 51.3 is the factor in Kaiser's formula for high
    // attenuation.
    EXPECT_DOUBLE_EQ(KaiserBetaFromRipple(0.001), 0.1102 * 51.3);
}

// Covers each branch: 0 up to 13.26, the power formula at 60, and the linear one at 80, where 80 +
// 6.3 = 86.3. At 400 the factor is 306.3 = 300 + 6.3, so the attenuation is capped at 300.
TEST(Windows, KaiserBetaFromSidelobeAttClampsAndSwitchesFormula) {
    EXPECT_EQ(KaiserBetaFromSidelobeAtt(10), 0);
    EXPECT_EQ(KaiserBetaFromSidelobeAtt(13.26), 0);
    EXPECT_DOUBLE_EQ(KaiserBetaFromSidelobeAtt(60), 0.76609 * std::pow(60 - 13.26, 0.4) + 0.09834 * (60 - 13.26));
    EXPECT_DOUBLE_EQ(KaiserBetaFromSidelobeAtt(80), 0.12438 * 86.3);
    EXPECT_DOUBLE_EQ(KaiserBetaFromSidelobeAtt(400), 0.12438 * 306.3);
}

TEST(Windows, ShortRangesStayUnchanged) {
    struct Case {
        const char* name;
        // The longest length at which the routine must leave the data alone; one sample more must
        // already change it.
        int maxUnchanged;
        TVec& (*apply)(TVec&);
    };
    const Case cases[] = {
        {"Hanning", 2, [](TVec& v) -> TVec& { return Hanning(v, wmSymmetric); }},
        {"Hanning periodic", 2, [](TVec& v) -> TVec& { return Hanning(v, wmPeriodic); }},
        {"Hamming", 2, [](TVec& v) -> TVec& { return Hamming(v, wmPeriodic); }},
        {"Bartlett", 2, [](TVec& v) -> TVec& { return Bartlett(v); }},
        {"Blackman", 3, [](TVec& v) -> TVec& { return Blackman(v, wmPeriodic, -0.16); }},
    };
    for (const Case& c : cases) {
        // Starts at 0 so that an empty vector is covered too, and ends one past the limit so that
        // the limit is pinned from both sides.
        for (int n = 0; n <= c.maxUnchanged + 1; ++n) {
            TVec v;
            // 2.5 is exact in single and double precision, so the untouched samples can be
            // compared with EXPECT_EQ.
            RealVec(v, std::vector<double>(n, 2.5));
            c.apply(v);
            for (int i = 0; i < n; ++i) {
                if (n <= c.maxUnchanged) {
                    EXPECT_EQ(v[i], 2.5) << c.name << " n " << n;
                }
            }
            if (n == c.maxUnchanged + 1) {
                EXPECT_NE(v[0], 2.5) << c.name << " works from " << n;
            }
        }
    }
}

TEST(Windows, OneSampleWindowsAreOne) {
    TVec v;
    EXPECT_EQ(FlatTop(Ones(v, 1), wmSymmetric)[0], 1);
    EXPECT_EQ(BlackmanHarris(Ones(v, 1), wmSymmetric)[0], 1);
    EXPECT_EQ(BlackmanExact(Ones(v, 1), wmSymmetric)[0], 1);
    EXPECT_EQ(Kaiser(Ones(v, 1), 5)[0], 1);
    EXPECT_EQ(FractionalKaiser(Ones(v, 1), 5, 0.5, 1)[0], 1);
    EXPECT_EQ(Chebyshev(Ones(v, 1), 60, 0, -1)[0], 1);
    EXPECT_EQ(ExponentDown(Ones(v, 1), 0.01, 0, -1)[0], 1);
    EXPECT_EQ(CosineTappered(Ones(v, 1), 100, 0, -1)[0], 1);
    Chebyshev(Ones(v, 2), 60, 0, -1);
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 1);
}

TEST(Windows, KaiserLimits) {
    TVec v;
    Kaiser(Ones(v, 9), 0);
    // I0(0) is 1, so beta 0 gives a flat window. The ends are skipped because rounding of 1 - t²
    // may turn them into 0.
    for (int i = 1; i < 8; ++i) EXPECT_NEAR(v[i], 1, 1e-15);
    // Above Beta 48 the end values 1/I0(Beta) fall below the floor and become exactly 0.
    Kaiser(Ones(v, 9), 50);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[8], 0);
    EXPECT_GT(v[4], 0.99);
    // A window of two samples is two ends; they keep their exact value, not all zero.
    Kaiser(Ones(v, 2), 8.6);
    EXPECT_NEAR(v[0], 1 / BesselI0(8.6), 1e-6 / BesselI0(8.6));
    EXPECT_NEAR(v[1], 1 / BesselI0(8.6), 1e-6 / BesselI0(8.6));
    // The fractional form at offset 0 and step 1 is the plain window.
    TVec k;
    Kaiser(Ones(k, 33), 6);
    FractionalKaiser(Ones(v, 33), 6, 0, 1);
    // A tolerance of 0 demands identical samples, so both forms must round alike.
    EXPECT_TRUE(v.IsEqual(k, 0, cmpAbsolute));
    ExpectRaises<EKorvaneException>([&] { FractionalKaiser(v, 6, 1.5, 1); },
                                    "FractionalKaiser: Offset parameter must be between 0 and 1!");
    ExpectRaises<EKorvaneException>([&] { FractionalKaiser(v, 6, -0.1, 1); },
                                    "FractionalKaiser: Offset parameter must be between 0 and 1!");
}

TEST(Windows, CosineTapperedContinuesTheCosineAtItsEnd) {
    for (int n : {5, 10, 11, 40, 41, 100}) {
        for (double percent : {0.0, 10.0, 20.0, 50.0, 100.0}) {
            TVec v;
            CosineTappered(Ones(v, n), percent, 0, -1);
            // Length of one taper, half of the percentage at each end. Halves round to the even
            // number: n = 10 at 50 percent gives 2.5, hence 2.
            const int taper = static_cast<int>(std::nearbyint(percent * n / 200));
            if (taper < 2) continue;
            // The leading taper rises from 0; the trailing one falls to 0 one sample early
            // and its last sample equals the second.
            EXPECT_EQ(v[0], 0) << n << " " << percent;
            EXPECT_NEAR(v[n - 2], 0, 1e-15) << n << " " << percent;
            EXPECT_NEAR(v[n - 1], v[1], 1e-15) << n << " " << percent;
            // Checked only where the two tapers do not meet or overlap. With n = 40 and 50 percent
            // the taper is 10, and v[37] down to v[30] must equal v[1] up to v[8].
            if (2 * taper < n) {
                for (int i = 1; i < taper - 1; ++i) EXPECT_NEAR(v[n - 2 - i], v[i], 1e-15) << n << " " << percent;
            }
        }
        TVec flat;
        CosineTappered(Ones(flat, n), 0, 0, -1);
        for (int i = 0; i < n; ++i) EXPECT_EQ(flat[i], 1);
    }
    // A taper of one sample (n = round(20·10/200) = 1) is 0 at both ends, 1 in between.
    TVec v;
    CosineTappered(Ones(v, 10), 20, 0, -1);
    EXPECT_EQ(v[0], 0);
    EXPECT_EQ(v[9], 0);
    for (int i = 1; i < 9; ++i) EXPECT_EQ(v[i], 1);
    ExpectRaises<EKorvaneException>([&] { CosineTappered(v, 100.5, 0, -1); }, "not (0 < Percent < 100)");
    ExpectRaises<EKorvaneException>([&] { CosineTappered(v, -1, 0, -1); }, "not (0 < Percent < 100)");
    // The limits 0 and 100 are accepted, as the loop above runs with both. NaN has its own case
    // because it fails every ordered comparison, so a test for "below 0 or above 100" alone would
    // let it through.
    ExpectRaises<EKorvaneException>([&] { CosineTappered(v, NAN, 0, -1); }, "not (0 < Percent < 100)");
}

TEST(Windows, ComplexSamplesAreScaledInBothParts) {
    TVec re, c;
    Hanning(Ones(re, 16), wmPeriodic);
    // Different values with opposite signs make a swapped, skipped or sign-changed part show up.
    CplxVec(c, std::vector<std::complex<double>>(16, {2, -3}));
    Hanning(c, wmPeriodic);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(c.CValues()[i].Re, 2 * re[i], 1e-6);
        EXPECT_NEAR(c.CValues()[i].Im, -3 * re[i], 1e-6);
    }
    CplxVec(c, std::vector<std::complex<double>>(16, {1, 1}));
    Kaiser(c, 5);
    TVec k;
    Kaiser(Ones(k, 16), 5);
    // With parts of 1 the product is the window factor itself, so exact equality with the real
    // window holds.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(c.CValues()[i].Im, k[i]);
}

TEST(Windows, RangesAndTheirChecks) {
    TVec v, w;
    RealVec(v, std::vector<double>(20, 3));
    Blackman(v, wmSymmetric, -0.16, 5, 10);
    Blackman(Ones(w, 10), wmSymmetric, -0.16);
    // The window is laid out over the range, not the vector: sample 5 gets w[0] and sample 14 gets
    // w[9]. The cast rounds the expected product to the sample type, which the exact comparison
    // needs.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(v[i], (i >= 5 && i < 15) ? TSample(3 * w[i - 5]) : TSample(3)) << i;
    // Len = -1 runs to the end.
    RealVec(v, std::vector<double>(20, 1));
    // The range covers samples 12 to 19, so sample 11 stays 1 and the decay reaches its final
    // value 0.5 at sample 19.
    ExponentDown(v, 0.5, 12, -1);
    EXPECT_EQ(v[11], 1);
    EXPECT_NEAR(v[19], 0.5, 1e-6);
    // 15 + 6 = 21 passes the length by one, the smallest overrun.
    ExpectRaises<EKorvaneRangeError>([&] { Hanning(v, wmSymmetric, 15, 6); },
                                     "Self params out of range: Index: 15, Len: 6,Length: 20");
    ExpectRaises<EKorvaneRangeError>([&] { Chebyshev(v, 50, -1, 3); },
                                     "Self params out of range: Index: -1, Len: 3,Length: 20");
}

TEST(Windows, ApplyWindowDispatchesAndNormalizes) {
    const TSignalWindowType all[] = {wtHanning,        wtHamming,        wtFlatTop, wtBartlett,
                                     wtBlackman,       wtBlackmanHarris, wtBlackmanExact,
                                     wtCosineTappered, wtKaiser,         wtChebyshev, wtExponent};
    for (TSignalWindowType t : all) {
        // The parameter means something different for each type: a Blackman coefficient, the
        // exponent's final value, Kaiser's beta; the rest get 80.
        const double param = t == wtBlackman ? -0.16 : t == wtExponent ? 0.1 : t == wtKaiser ? 6 : 80;
        TVec v;
        ApplyWindow(Ones(v, 64), t, wmPeriodic, param, true);
        // Normalizing scales the window to a mean of 1, whatever its shape.
        EXPECT_NEAR(v.Mean(), 1, 1e-5) << t;
        // Without normalization the same window as the routine's own.
        TVec a;
        ApplyWindow(Ones(a, 64), t, wmPeriodic, param, false);
        // Shows that the type really reached a window routine, since untouched ones would also
        // have a mean of 1 and pass the check above.
        EXPECT_LT(a.Min(), 0.999) << t;
    }
    TVec v, w;
    ApplyWindow(Ones(v, 32), wtCosineTappered, wmSymmetric, 55, false);
    CosineTappered(Ones(w, 32), 20, 0, -1);
    EXPECT_TRUE(v.IsEqual(w, 0, cmpAbsolute));  // always 20 percent
    ApplyWindow(Ones(v, 32), wtRectangular, wmPeriodic, 0, true);
    EXPECT_TRUE(v.IsEqual(TSample(1)));
    // A type number of 12 leaves the ones as they are and raises nothing.
    ApplyWindow(Ones(v, 32), static_cast<TSignalWindowType>(12), wmPeriodic, 0, true);
    EXPECT_TRUE(v.IsEqual(TSample(1)));
    // A mode other than the two leaves a kernel window's range unchanged.
    Hanning(Ones(v, 32), static_cast<TWindowMode>(7));
    EXPECT_TRUE(v.IsEqual(TSample(1)));
}

TEST(Windows, MultiplyWindowChecksBothRanges) {
    TVec window;
    Hanning(Ones(window, 8), wmPeriodic);
    for (bool complex : {false, true}) {
        TVec frame;
        CplxVec(frame, std::vector<std::complex<double>>(12, {2, -1}));
        // Replaces the complex frame with a real one, so both sample kinds go through the same
        // checks.
        if (!complex) RealVec(frame, std::vector<double>(12, 2));
        MultiplyWindow(frame, window, 3, 8);
        for (int i = 0; i < 12; ++i) {
            // Expected factor: sample 3 gets window[0], sample 10 gets window[7], and those
            // outside the range keep a factor of 1.
            const double w = i >= 3 && i < 11 ? double(window[i - 3]) : 1;
            EXPECT_NEAR(At(frame, i).real(), 2 * w, 1e-6) << complex << " " << i;
            EXPECT_NEAR(At(frame, i).imag(), complex ? -w : 0, 1e-6) << complex << " " << i;
        }
        struct Case {
            int index, len;
            const char* message;
        };
        // The first two cases break the frame's range: 5 + 8 = 13 exceeds 12, and -1 is negative.
        // In the third, 9 samples fit the frame but not the window of 8, so the error names X
        // instead.
        for (const Case& c : {Case{5, 8, "Self params out of range: Index: 5, Len: 8,Length: 12"},
                              Case{-1, 4, "Self params out of range: Index: -1, Len: 4,Length: 12"},
                              Case{0, 9, "X params out of range: xIndex: 0, Len: 9,X.Length: 8"}})
            ExpectRaises<EKorvaneRangeError>([&] { MultiplyWindow(frame, window, c.index, c.len); }, c.message);
    }
}

}  // namespace

}  // namespace test_windows
}  // namespace
