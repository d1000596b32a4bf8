// Window-method designs against scipy's firwin(scale=False), kaiser_beta and savgol_coeffs
// (tools/dsp/design/fir_window_reference.py); the typed ideal responses by their frequency
// responses; the Kaiser length formula; notch and DC filters; the limits and refusals.
#include <gtest/gtest.h>

#include <numbers>

#include "dsp/design/fir_window_design.h"
#include "numeric/core/errors.h"
#include "platform/exceptions.h"
#include "tests/dsp/design/design_test_support.h"

namespace {
namespace test_fir_window_design {

namespace {

const char* Table = "dsp/design/fir_window_reference.txt";
constexpr double Pi = std::numbers::pi;
// This is an absolute tolerance, unlike the relative one a sweep over widely scaled responses
// would need.
const double Tol = TPrecisionTraits::Single ? 2e-6 : 1e-12;

// A name that is not listed gives the rectangular window without an error, so a misspelt name in
// the table would appear only as differing taps. TypeOf does the same with bandstop.
TSignalWindowType WindowOf(const std::string& Name) {
    if (Name == "hamming") return wtHamming;
    if (Name == "hann") return wtHanning;
    if (Name == "blackman") return wtBlackman;
    if (Name == "kaiser") return wtKaiser;
    return wtRectangular;
}

TFilterType TypeOf(const std::string& Name) {
    if (Name == "lowpass") return ftyLowpass;
    if (Name == "highpass") return ftyHighpass;
    if (Name == "bandpass") return ftyBandpass;
    return ftyBandstop;
}

// The response at f cycles per sample with the centre's linear phase removed.
TComplexD Response(const TVec& H, double f) {
    TComplexD sum(0);
    // The centre is a half-integer for even lengths, for example 1.5 for 4 taps. Measured from it,
    // symmetric taps give a real response and antisymmetric taps an imaginary one, which is why
    // the tests can look at imag() alone.
    const double c = (H.Length() - 1) / 2.0;
    for (int n = 0; n < H.Length(); ++n) sum += double(H.Values()[n]) * std::polar(1.0, -2 * Pi * f * (n - c));
    return sum;
}

// The class defaults to EKorvaneException. Calls that name Exception instead do so for refusals
// such as a wrong number of edges.
template <class E = EKorvaneException, class F>
void ExpectMessage(F&& f, const std::string& Message) {
    ExpectRaisesWith<E>(f, Message);
}

}  // namespace

TEST(FirWindowDesign, AgreesWithFirwin) {
    for (const OracleRow& row : DesignRows(Table, "firwin")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TRowCursor in(row);
        // The cursor reads in sequence, so the order of these declarations is the layout of the
        // row.
        const int n = in.Count();
        const double fs = in.Next(), gain = in.Next(), param = in.Next();
        const std::vector<double> cutoff = NextReals(in), expected = NextReals(in);
        TVec h;
        h.Size(n);
        FirWindowDesign(h, cutoff, param, TypeOf(row.words.at(2)), WindowOf(row.words.at(1)), gain, fs);
        // FirWindowDesign may change the length of h to suit the filter type, so the length is
        // settled before the taps are compared one by one.
        ASSERT_EQ(h.Length(), int(expected.size()));
        // The Kaiser window may round its two end samples to 0 (the window routine's choice).
        const bool kaiser = row.words.at(1) == "kaiser";
        for (int i = 0; i < n; ++i) {
            // Only an end tap that is exactly 0 is skipped; a nonzero one must still match.
            if (kaiser && (i == 0 || i == n - 1) && h.Values()[i] == 0) continue;
            // The tolerance grows with the gain but never shrinks: in the double build a gain of
            // 100 allows 1e-10, while a gain of 0.1 still allows 1e-12.
            EXPECT_NEAR(h.Values()[i], expected[i], Tol * std::max(1.0, gain)) << i;
        }
    }
}

TEST(FirWindowDesign, KaiserBetaAgreesWithScipy) {
    for (const OracleRow& row : DesignRows(Table, "kaiserbeta")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        // The same 1e-12 holds in the single build, so the beta has to be computed in double there
        // too.
        EXPECT_NEAR(KaiserBetaFromRipple(row.values.at(0)), row.values.at(1), 1e-12);
    }
}

TEST(FirWindowDesign, SavGolayAgreesWithScipy) {
    for (const OracleRow& row : DesignRows(Table, "savgol")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TRowCursor in(row);
        const int n = in.Count(), order = in.Count();
        const std::vector<double> expected = NextReals(in);
        TVec taps;
        SavGolayFilterTaps(taps, n, order, nullptr);
        ASSERT_EQ(taps.Length(), n);
        for (int i = 0; i < n; ++i) EXPECT_NEAR(taps.Values()[i], expected[i], TPrecisionTraits::Single ? 1e-4 : 1e-10);
    }
    for (const OracleRow& row : DesignRows(Table, "savgolrow")) {
        SCOPED_TRACE(OracleRowTrace(Table, row));
        TRowCursor in(row);
        // The row of the table holds a single row j of the n by n matrix g, so only that one is
        // compared. For diff just the row count, order + 1, is checked.
        const int n = in.Count(), order = in.Count(), j = in.Count();
        const std::vector<double> expected = NextReals(in);
        TRix g, diff;
        SavGolay(g, &diff, n, order, nullptr);
        ASSERT_EQ(g.Rows(), n);
        ASSERT_EQ(g.Cols(), n);
        ASSERT_EQ(diff.Rows(), order + 1);
        for (int i = 0; i < n; ++i) EXPECT_NEAR(g(j, i), expected[i], TPrecisionTraits::Single ? 1e-4 : 1e-10);
    }
    TVec taps;
    SavGolayFilterTaps(taps, 5, 2, nullptr);
    // The five-point quadratic smoother is known in closed form. Its integers add up to 35, so
    // after the division a constant signal passes unchanged.
    const double classical[5] = {-3, 12, 17, 12, -3};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(taps.Values()[i], classical[i] / 35, 1e-6);
    // Equal weights change nothing; the weight checks.
    TVec w, weighted;
    // A least-squares fit depends only on the ratios of the weights, so a common factor of 2
    // cancels and the unweighted taps must come back.
    SetReals(w, {2, 2, 2, 2, 2});
    SavGolayFilterTaps(weighted, 5, 2, &w);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(weighted.Values()[i], classical[i] / 35, 1e-6);
    TRix g, diff;
    ExpectMessage([&] { SavGolay(g, &diff, 4, 2, nullptr); }, "not Odd(FrameSize)!");
    // Five points fix a polynomial of degree 4 at most, so order 5 is the first to be refused for
    // a frame of 5.
    ExpectMessage([&] { SavGolay(g, &diff, 5, 5, nullptr); }, "not CheckRange(0,Order,FrameSize-1)");
    ExpectMessage([&] { SavGolay(g, nullptr, 5, 2, nullptr); }, "Diff = nil");
    SetReals(w, {1, 1, 1});
    ExpectMessage([&] { SavGolay(g, &diff, 5, 2, &w); }, "Weights.Length <> FrameSize!");
    // A single zero is enough for a refusal: each weight must be strictly positive.
    SetReals(w, {1, 1, 0, 1, 1});
    ExpectMessage([&] { SavGolay(g, &diff, 5, 2, &w); }, "Weights.Min <= 0");
}

TEST(FirWindowDesign, TypedIdealResponses) {
    // Odd and even lengths take different filter types, so both parities are run at a short and a
    // longer length.
    for (int n : {31, 32, 64, 65}) {
        const bool odd = n % 2;
        TVec h;
        h.Size(n);
        // At a sampling frequency of 1000 this edge is 0.1 cycles per sample, which is where the
        // Hilbert check begins.
        const std::vector<double> w{100};
        FirWindowDesign(h, w, 6, odd ? ftyHilbertOdd : ftyHilbertEven, wtKaiser, 1, 1000);
        EXPECT_EQ(h.Length(), n);
        for (double f = 0.1; f < 0.4; f += 0.05) EXPECT_NEAR(Response(h, f).imag(), -1, 0.02) << n << " " << f;
        if (odd) {
            // The odd Hilbert response is antisymmetric about its middle tap, so that tap must be
            // exactly 0. Even lengths have no middle tap.
            EXPECT_EQ(h.Values()[n / 2], 0);
        }
        // The designer takes its length from h and may alter it, so the length is set again before
        // the second design.
        h.Size(n);
        FirWindowDesign(h, w, 6, odd ? ftyDifferentiatorOdd : ftyDifferentiatorEven, wtKaiser, 1, 1000);
        // j·Ω with Ω = 2π·f·FS, away from the band end where the odd lengths must return to 0.
        for (double f = 0.05; f < 0.3; f += 0.05)
            EXPECT_NEAR(Response(h, f).imag() / (2 * Pi * f * 1000), 1, 0.05) << n << " " << f;
    }
}

TEST(FirWindowDesign, LengthsAndLimits) {
    const std::vector<double> w{1000, 1200};
    // The width of 200 at 8000 is 0.05π rad per sample, and a ripple of 0.001 is 60 dB: (60 -
    // 8)/(2.285·0.05π) = 144.9, rounded to 145.
    EXPECT_EQ(KaiserFirLength(w, 0.001, 8000), 145);
    EXPECT_EQ(KaiserFirLength(std::vector<double>{}, 0.001, 8000), 0);
    ExpectMessage<Exception>([&] { KaiserFirLength(std::vector<double>{1, 2, 3}, 0.001, 8000); }, "Length(W) <> 2");
    // No finite length: equal edges or no ripple (these were clamped into 4-tap filters).
    ExpectMessage([&] { KaiserFirLength(std::vector<double>{1000, 1000}, 0.001, 8000); }, "W[0] = W[1]");
    ExpectMessage([&] { KaiserFirLength(w, 0, 8000); }, "Ripple <= 0");
    // A ripple of 1 or more has a length all the same, below 1: nearest(-8/(2.285·0.05π))
    // and nearest((-20·log10 2 - 8)/(2.285·0.05π)). The callers limit it.
    EXPECT_EQ(KaiserFirLength(w, 1, 8000), -22);
    EXPECT_EQ(KaiserFirLength(w, 2, 8000), -39);
    TVec h;
    DesignKaiserFir(h, w, 2, ftyLowpass, 1, 8000, false);
    // The formula gives -39 for a ripple of 2, and DesignKaiserFir raises it to its minimum of 4
    // taps.
    EXPECT_EQ(h.Length(), 4);
    // The highpass keeps an odd length (a centre tap) also at the limits.
    DesignKaiserFir(h, std::vector<double>{3000, 3990}, 0.3, ftyHighpass, 1, 8000, false);
    // The formula gives about 1.4 here; the minimum of 4 applies and the highpass then moves up to
    // 5.
    EXPECT_EQ(h.Length(), 5);
    DesignKaiserFir(h, std::vector<double>{1000, 1000.01}, 1e-6, ftyHighpass, 1, 8000, false);
    // A width of 0.01 asks for about 6 million taps, which is cut to 10000. The highpass goes down
    // to 9999 so as not to pass that limit, while the lowpass below keeps the even 10000.
    EXPECT_EQ(h.Length(), 9999);
    DesignKaiserFir(h, std::vector<double>{1000, 1000.01}, 1e-6, ftyLowpass, 1, 8000, false);
    EXPECT_EQ(h.Length(), 10000);
    DesignKaiserFir(h, std::vector<double>{1000, 1200}, 0.001, ftyLowpass, 1, 8000, true);
    EXPECT_EQ(h.Length(), 145);
    DesignKaiserFir(h, std::vector<double>{1000, 1200}, 0.001, ftyHighpass, 1, 8000, false);
    EXPECT_EQ(h.Length() % 2, 1);
    // 0.49 cycles per sample is 3920, inside the pass band, and 0.05 is 400, inside the stop band.
    // Both may deviate by twice the design ripple of 0.001.
    EXPECT_NEAR(std::abs(Response(h, 0.49)), 1, 0.002);
    EXPECT_LT(std::abs(Response(h, 0.05)), 0.002);
    h.Size(3);
    // A length under 4 is refused when the caller chooses it, whereas DesignKaiserFir raises its
    // own estimate to 4.
    ExpectMessage([&] { FirWindowDesign(h, w, 0, ftyLowpass, wtHamming, 1, 8000); }, "H.Length < 4");
    h.Size(10000);
    FirWindowDesign(h, w, 0, ftyHighpass, wtHamming, 1, 8000);
    EXPECT_EQ(h.Length(), 9999);
    h.Size(10);
    ExpectMessage([&] { FirWindowDesign(h, w, 0, ftyIntegratorOdd, wtHamming, 1, 8000); }, "FilterType not supported!");
    ExpectMessage<Exception>([&] { FirWindowDesign(h, std::vector<double>{1, 2, 3}, 0, ftyBandpass, wtHamming, 1, 8000); },
                             "Length(W) must be 1,2 or 4");
    // The same three edges bring another message and exception class for a lowpass, because the
    // range check of its kind refuses them first.
    ExpectMessage([&] { FirWindowDesign(h, std::vector<double>{1, 2, 3}, 0, ftyLowpass, wtHamming, 1, 8000); },
                  "not (1 < Length(W) < 2)");
    // The length takes the kind's parity before the ideal response refuses the edges.
    ExpectMessage<Exception>([&] { FirWindowDesign(h, std::vector<double>{1, 2, 3}, 0, ftyBandstop, wtHamming, 1, 8000); },
                             "Length(W) must be 1,2 or 4");
    // The length has gone from 10 to 11 although the design was refused, so after a caught
    // exception h may no longer have the length the caller set.
    EXPECT_EQ(h.Length(), 11);
    // A typed design of one edge is refused by the count check, without its edges moved.
    ExpectMessage([&] { DesignKaiserFir(h, std::vector<double>{1000}, 0.01, ftyHilbertOdd, 1, 8000, false); },
                  "(Length(W) <> 2) and (Length(W) <> 4)");
}

TEST(FirWindowDesign, FractionalKaiser) {
    // Step 1 and Offset 0 sample the plain Kaiser design; Step 1/4 oversamples it by 4 with
    // the cut-off p at its centre.
    TVec h, plain;
    const std::vector<double> w{0.8, 1.0};
    const int n = DesignFractionalKaiserFir(h, w, 0.001, 0, 1, ftyLowpass, false, 1, 2);
    DesignKaiserFir(plain, w, 0.001, ftyLowpass, 1, 2, false);
    // The return value is the number of taps of the underlying design, not the length of h; the
    // two agree only because Step is 1.
    ASSERT_EQ(h.Length(), n);
    ASSERT_EQ(plain.Length(), n);
    // The end taps are left out, since the window routine may round them to 0.
    for (int i = 1; i + 1 < n; ++i) EXPECT_NEAR(h.Values()[i], plain.Values()[i], 1e-6) << i;
    const int m = DesignFractionalKaiserFir(h, w, 0.001, 0, 0.25, ftyLowpass, false, 1, 2);
    EXPECT_EQ(m, n);
    // There are 4 steps between neighbouring taps and one closing sample: 36 taps, for instance,
    // would give 4·35 + 1 = 141 samples.
    ASSERT_EQ(h.Length(), 4 * (n - 1) + 1);
    if (n % 2) {
        // Index 2(n - 1) is the middle of the 4(n - 1) + 1 samples. The cut-off halfway between
        // 0.8 and 1.0 is 0.9, and an ideal lowpass has the centre value 2·0.9/FS = 0.9 for FS = 2.
        EXPECT_NEAR(h.Values()[2 * (n - 1)], 0.9, 1e-6);
    }
    // AddTwo designs two taps more and drops the first 1/Step samples.
    DesignFractionalKaiserFir(h, w, 0.001, 0, 0.25, ftyLowpass, true, 1, 2);
    EXPECT_EQ(h.Length(), 4 * (n + 1) + 1 - 4);
    ExpectMessage([&] { FractionalIdealImpulse(5, h, w, 0, 0, ftyLowpass, 2); }, "Step");
}

TEST(FirWindowDesign, NotchAndDcFilters) {
    TVec num, den;
    NotchDesign(num, den, 1000, 0.9, 8000);
    // The notch lies at 1000/8000 of a turn, so c = cos(π/4), about 0.7071. The zeros sit on the
    // unit circle at that angle and the poles at the same angle with radius 0.9, which gives 0.9²
    // = 0.81 as the last denominator coefficient.
    const double c = std::cos(2 * Pi / 8);
    EXPECT_NEAR(num.Values()[1], -2 * c, Tol);
    EXPECT_NEAR(den.Values()[1], -2 * 0.9 * c, Tol);
    EXPECT_NEAR(den.Values()[2], 0.81, Tol);
    // The limits themselves are accepted: r = 0 and the frequency FS/2 = 4000. With r = 0 both
    // poles move to the origin and the denominator reduces to 1.
    NotchDesign(num, den, 4000, 0, 8000);
    EXPECT_EQ(ValuesD(den), (std::vector<TComplexD>{1, 0, 0}));
    ExpectMessage([&] { NotchDesign(num, den, 100, 1.5, 8000); }, "not (0 < r < 1)");
    ExpectMessage([&] { NotchDesign(num, den, 4001, 0.5, 8000); }, "not (0 < NotchFrequency < FS/2)");
    // A width of 0 is accepted and gives a = 1 and g = 1, so the numerator equals the denominator.
    DcFilterDesign(num, den, 0, 8000);
    EXPECT_EQ(ValuesD(num), (std::vector<TComplexD>{1, -1}));
    EXPECT_EQ(ValuesD(den), (std::vector<TComplexD>{1, -1}));
    DcFilterDesign(num, den, 50, 8000);
    // For a width of 50 at 8000, a is about 0.98037 and g about 0.99009.
    const double a = 1 - Pi * 50 / 8000, g = 2 * a / (1 + a);
    EXPECT_NEAR(num.Values()[0], g, Tol);
    EXPECT_NEAR(num.Values()[1], -g, Tol);
    EXPECT_NEAR(den.Values()[1], -a, Tol);
    // Exact equality is possible because the two numerator coefficients must be exact opposites,
    // which the tolerances above would not prove.
    EXPECT_EQ(TfAt(num, den, 1), TComplexD(0));  // no DC
    ExpectMessage([&] { DcFilterDesign(num, den, 5000, 8000); }, "0 < TransitionBandwidth < FS/2");
}

}  // namespace test_fir_window_design
}  // namespace
