// The design step against scipy, and its refusals. The Parks-McClellan taps agree with
// scipy's remez to 1e-5 of the largest tap on dense grids (64; 128 for the three-band
// design with automatic length, whose narrow transitions need more); at density 16 the two
// grids place their points differently and the optimal taps of the two discrete problems
// lie up to about 1e-4 apart (the design routines' own test holds the exchange to the
// exact optimum of its grid).
#include <complex>

#include "dsp/design/optimal_fir.h"
#include "numeric/core/errors.h"
#include "numeric/matrix/rix.h"
#include "tests/dsp/filters/filters_test_support.h"

namespace {
namespace test_filter_design {

namespace {

// |H(e^jw)| of biquad sections b0 b1 b2 a0 a1 a2.
double SectionsMagnitude(const TVec& Sections, double W) {
    const std::complex<double> z1 = std::polar(1.0, -W), z2 = z1 * z1;
    std::complex<double> h = 1;
    for (int s = 0; s + 5 < Sections.Length(); s += 6) {
        const TSample* c = Sections.Values() + s;
        h *= (double(c[0]) + double(c[1]) * z1 + double(c[2]) * z2) / (double(c[3]) + double(c[4]) * z1 + double(c[5]) * z2);
    }
    return std::abs(h);
}

// Window-method taps against the reference, within Tolerance of the largest tap. The
// Kaiser window routine may round its two end samples to 0.
void ExpectWindowTaps(const TVec& Taps, const std::vector<double>& H, double Tolerance, const std::string& Trace) {
    ASSERT_EQ(Taps.Length(), static_cast<int>(H.size())) << Trace;
    double top = 0;
    for (double v : H) top = std::max(top, std::fabs(v));
    const int n = static_cast<int>(H.size());
    for (int i = 0; i < n; ++i) {
        const TSample got = Taps.Values()[i];
        if ((i == 0 || i == n - 1) && got == 0) continue;
        EXPECT_NEAR(got, H[static_cast<size_t>(i)], Tolerance * top) << Trace << " tap " << i;
    }
}

// The design frequency (first value of a row), the row's bands from At and the response.
void UseRow(TFilterRig& Rig, const std::vector<double>& Values, size_t At, TResponseType Response) {
    Rig.F->SetNormalizedFrequency(Values[0]);
    Rig.AddTemplate();
    SetFilterBands(*Rig.F, Values, At);
    Rig.F->SetResponse(Response);
}

TEST(Design, WindowBandFiltersMatchFirwin) {
    for (const OracleRow& row : OracleRowsOfKind(FilterTable, "firwin")) {
        const std::string trace = OracleRowTrace(FilterTable, row);
        TFilterRig rig;
        UseRow(rig, row.values, 1, rstFIR);
        rig.F->Prepare();
        ASSERT_TRUE(rig.F->Prepared()) << trace;
        const std::vector<double> h = FilterRowVector(row.values, 2 + static_cast<size_t>(row.values[1]));
        EXPECT_EQ(rig.F->FirLength(), static_cast<int>(h.size())) << trace;
        double top = 0;
        for (double v : h) top = std::max(top, std::fabs(v));
        ExpectWindowTaps(rig.F->Taps(), h, (TPrecisionTraits::Single ? 1e-5 : 1e-10) / top, trace);
    }
}

TEST(Design, ParksMcClellanMatchesRemez) {
    for (const OracleRow& row : OracleRowsOfKind(FilterTable, "remez")) {
        const std::string trace = OracleRowTrace(FilterTable, row);
        TFilterRig rig;
        UseRow(rig, row.values, 3, rstFIR);
        rig.F->SetFirMethod(fimParksMcClellan);
        rig.F->SetAutoFilterOrder(row.words[1].starts_with("auto"));
        rig.F->SetFirLength(row.words[1].starts_with("lowhigh30") ? 30 : static_cast<int>(row.values[1]));
        const int density = static_cast<int>(row.values[2]);
        rig.F->SetGridDensity(density);
        rig.F->Prepare();
        const std::vector<double> h = FilterRowVector(row.values, 4 + static_cast<size_t>(row.values[3]));
        EXPECT_EQ(rig.F->FirLength(), static_cast<int>(row.values[1])) << trace;
        double top = 0;
        for (double v : h) top = std::max(top, std::fabs(v));
        ASSERT_EQ(rig.F->Taps().Length(), static_cast<int>(h.size())) << trace;
        const double tol = density >= 64 ? 1e-5 : 2e-4;
        for (size_t i = 0; i < h.size(); ++i)
            EXPECT_NEAR(rig.F->Taps().Values()[i], h[i], tol * top) << trace << " tap " << i;
    }
}

// Window-method Hilbert transformers and differentiators: the ideal response of the kind
// times scipy's Kaiser window times the band's gain, at the Kaiser length of the top
// transition (made odd) or at a fixed even length.
TEST(Design, WindowHilbertAndDifferentiatorMatchTheIdealResponseTimesKaiser) {
    for (const OracleRow& row : OracleRowsOfKind(FilterTable, "firtyped")) {
        const std::string trace = OracleRowTrace(FilterTable, row);
        TFilterRig rig;
        UseRow(rig, row.values, 4, row.words[1].starts_with("hilbert") ? rstHilbert : rstDifferentiator);
        const bool autoLength = row.values[2] != 0;
        rig.F->SetAutoFilterOrder(autoLength);
        if (!autoLength) rig.F->SetFirLength(static_cast<int>(row.values[1]));
        if (row.values[3] >= 0) {
            rig.F->SetIgnoreAtt(true);
            rig.F->SetBeta(row.values[3]);
        }
        rig.F->Prepare();
        ASSERT_TRUE(rig.F->Prepared()) << trace;
        EXPECT_EQ(rig.F->FirLength(), static_cast<int>(row.values[1])) << trace;
        ExpectWindowTaps(rig.F->Taps(), FilterRowVector(row.values, 10), FilterTolerance(), trace);
    }
}

TEST(Design, IirCascadeHasTheResponseOfIirfilter) {
    for (const OracleRow& row : OracleRowsOfKind(FilterTable, "iir")) {
        const std::string trace = OracleRowTrace(FilterTable, row);
        TFilterRig rig;
        UseRow(rig, row.values, 2, rstIIR);
        const std::string& name = row.words[1];
        rig.F->SetIirMethod(name.starts_with("butter")   ? fimButter
                            : name.starts_with("cheby1") ? fimChebyshevI
                            : name.starts_with("cheby2") ? fimChebyshevII
                                                         : fimElliptic);
        if (name == "butterlow4") {
            rig.F->SetAutoFilterOrder(false);
            rig.F->SetOrder(4);
        }
        rig.F->Prepare();
        EXPECT_EQ(rig.F->Order(), static_cast<int>(row.values[1])) << trace;
        const size_t at = 3 + static_cast<size_t>(row.values[2]);
        const std::vector<double> w = FilterRowVector(row.values, at);
        const std::vector<double> mag = FilterRowVector(row.values, at + 1 + w.size());
        // The band-stop estimate searches its natural frequencies numerically: it meets
        // scipy's search to about 1e-5.
        const double tol = TPrecisionTraits::Single ? 2e-3 : name.ends_with("bandstop") ? 5e-5 : 1e-7;
        for (size_t i = 0; i < w.size(); ++i)
            EXPECT_NEAR(SectionsMagnitude(rig.F->Taps(), w[i]), mag[i], tol)
                << trace << " at w = " << w[i];
    }
}

TEST(Design, SavGolayAndMovingAverageTaps) {
    for (const OracleRow& row : OracleRowsOfKind(FilterTable, "savgol")) {
        TFilterRig rig;
        rig.F->SetResponse(rstSavGolay);
        rig.F->SetFirLength(static_cast<int>(row.values[0]));
        rig.F->SetOrder(static_cast<int>(row.values[1]));
        rig.F->Prepare();
        ExpectFilterClose(rig.F->Taps(), FilterRowVector(row.values, 2), OracleRowTrace(FilterTable, row));
    }
    TFilterRig avg;
    avg.F->SetResponse(rstMovingAverage);
    avg.F->SetFirLength(8);
    avg.F->Prepare();
    ASSERT_EQ(avg.F->Taps().Length(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(avg.F->Taps().Values()[i], 0.125f);
}

TEST(Design, RefusalsAndTheirTexts) {
    struct Case {
        const char* name;
        TResponseType response;
        std::vector<TBandFilterRecord> bands;
        bool withTemplate;
        TIirFilterMethod iir;
        bool autoOrder;
        const char* message;
        TFirFilterMethod fir = fimWindow;
    };
    const Case cases[] = {
        {"window design of one band", rstFIR, {FilterBand(0, 0.5, 1, 1)}, true, fimButter, true,
         "Windowed filter design: 2 or 3 bands required!"},
        {"window differentiator without template", rstDifferentiator, {}, false, fimButter, true,
         "Filters.Templates.Count < 1"},
        {"Parks-McClellan Hilbert without template", rstHilbert, {}, false, fimButter, true,
         "Filters.Templates.Count < 1", fimParksMcClellan},
        // With AutoFilterOrder the length always comes from the estimate: no bands give 3.
        {"Parks-McClellan of no bands", rstFIR, {}, true, fimButter, true,
         "Invalid filter design: RemezLength failed!", fimParksMcClellan},
        {"IIR of four bands", rstIIR,
         {FilterBand(0, 0.1, 1, 1), FilterBand(0.2, 0.3, 0, 40), FilterBand(0.4, 0.5, 1, 1), FilterBand(0.6, 1, 0, 40)},
         true, fimButter, true, "IIR filter design: 2 or 3 bands required!"},
        {"IIR of one band", rstIIR, {FilterBand(0, 0.1, 1, 1)}, true, fimButter, true,
         "IIR filter design: 2 or 3 bands required!"},
        {"window pass band without ripple", rstFIR, {FilterBand(0, 0.2, 1, 0), FilterBand(0.3, 1, 0, 40)}, true,
         fimButter, true, "Invalid filter design: AttRipple of every band must be above 0 dB!"},
        // The estimates: a Hilbert band from 0.00005 needs about 53000 taps, this wide
        // transition 3.
        {"Parks-McClellan Hilbert above 20000 taps", rstHilbert, {FilterBand(0.00005, 0.9, 1, 0.1)}, true, fimButter,
         true, "Invalid filter design: RemezLength failed!", fimParksMcClellan},
        {"Parks-McClellan integrator above 20000 taps", rstIntegrator, {FilterBand(0.00005, 0.9, 1, 0.1)}, true,
         fimButter, true, "Invalid filter design: RemezLength failed!", fimParksMcClellan},
        {"Parks-McClellan bands below 5 taps", rstFIR, {FilterBand(0, 0.1, 1, 3), FilterBand(0.9, 1, 0, 10)}, true,
         fimButter, true, "Invalid filter design: RemezLength failed!", fimParksMcClellan},
        {"Parks-McClellan pass band without ripple", rstFIR, {FilterBand(0, 0.2, 1, 0), FilterBand(0.3, 1, 0, 40)},
         true, fimButter, true, "Invalid filter design: AttRipple of every band must be above 0 dB!",
         fimParksMcClellan},
        // Less stop attenuation than pass ripple: the order estimate finds no order.
        {"IIR order estimate of 0", rstIIR, {FilterBand(0, 0.2, 1, 3), FilterBand(0.3, 1, 0, 1)}, true, fimButter,
         true, "Invalid IIR Filter design: Order = 0"},
    };
    for (const Case& c : cases) {
        TFilterRig rig;
        if (c.withTemplate) rig.AddTemplate();
        for (const TBandFilterRecord& b : c.bands) rig.F->Filters().Template().Add(b);
        rig.F->SetResponse(c.response);
        rig.F->SetIirMethod(c.iir);
        rig.F->SetFirMethod(c.fir);
        rig.F->SetAutoFilterOrder(c.autoOrder);
        try {
            rig.F->Prepare();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const EKorvaneException& e) {
            EXPECT_EQ(e.Message(), c.message) << c.name;
        }
        EXPECT_FALSE(rig.F->Prepared()) << c.name;
    }
}

// A template without bands is a template: the typed designs then fail on band 0 itself.
TEST(Design, TypedDesignsOfAnEmptyTemplate) {
    for (TFirFilterMethod method : {fimWindow, fimParksMcClellan}) {
        TFilterRig rig;
        rig.AddTemplate();
        rig.F->SetResponse(rstHilbert);
        rig.F->SetFirMethod(method);
        try {
            rig.F->Prepare();
            ADD_FAILURE() << "an empty template was designed";
        } catch (const EListError& e) {
            EXPECT_EQ(std::string(e.what()), "List index out of bounds (0)");
        }
        EXPECT_FALSE(rig.F->Prepared());
    }
    // Without AutoFilterOrder a Parks-McClellan design of no bands is a unit impulse.
    TFilterRig rig;
    rig.AddTemplate();
    rig.F->SetResponse(rstFIR);
    rig.F->SetFirMethod(fimParksMcClellan);
    rig.F->SetAutoFilterOrder(false);
    rig.F->SetFirLength(7);
    rig.F->Prepare();
    ASSERT_EQ(rig.F->Taps().Length(), 7);
    EXPECT_EQ(rig.F->Taps().Values()[0], 1);
    EXPECT_EQ(rig.F->Taps().Sum(), 1);
}

// The window method's ripple takes each band's deviation by its place in the filter type
// (for a band pass: stop, pass, stop), not by the band's own gain: a last band of 0.01 dB
// counts with its stop deviation 0.9989 whether it passes or stops.
TEST(Design, WindowRippleTakesTheDeviationsByPlace) {
    std::vector<double> taps[2];
    int lengths[2] = {0, 0};
    for (int last = 0; last < 2; ++last) {
        TFilterRig rig;
        rig.AddTemplate();
        rig.F->Filters().Template().Add(FilterBand(0, 0.1, 0, 40));
        rig.F->Filters().Template().Add(FilterBand(0.2, 0.3, 1, 1));
        rig.F->Filters().Template().Add(FilterBand(0.4, 1, last, 0.01));
        rig.F->SetResponse(rstFIR);
        rig.F->SetFirMethod(fimWindow);
        rig.F->SetWindow(wtKaiser);
        rig.F->SetAutoFilterOrder(true);
        rig.F->Prepare();
        lengths[last] = rig.F->FirLength();
        taps[last].assign(rig.F->Taps().Values(), rig.F->Taps().Values() + rig.F->Taps().Length());
    }
    EXPECT_EQ(lengths[0], lengths[1]);
    EXPECT_EQ(taps[0], taps[1]);
}

// The same length estimate that refuses a Hilbert transformer is held at the longest odd
// length for a differentiator. At grid density 1 that length's grid is too small, so the
// exchange refuses to run after the length is set (a design of 9999 taps is left to the
// benchmark).
TEST(Design, DifferentiatorEstimateIsClampedNotRefused) {
    TFilterRig rig;
    rig.AddTemplate();
    rig.F->Filters().Template().Add(FilterBand(0, 0.9999, 1, 0.1));
    rig.F->SetResponse(rstDifferentiator);
    rig.F->SetFirMethod(fimParksMcClellan);
    rig.F->SetGridDensity(1);
    const int shared = GridDensity.load();
    try {
        rig.F->Prepare();
        ADD_FAILURE() << "a grid of density 1 was accepted";
    } catch (const EKorvaneException& e) {
        EXPECT_TRUE(e.Message().starts_with("OptimalFir.GridDensity = 1.")) << e.Message();
    }
    // The filter's density is its own: the designs of other components keep theirs.
    EXPECT_EQ(GridDensity.load(), shared);
    EXPECT_EQ(rig.F->FirLength(), 9999);
    EXPECT_FALSE(rig.F->Prepared());
}

// Edges in the wrong order give no usable order estimate: an order below 1 or none (the
// elliptic estimate's complete integral refuses its parameter k² = 1/WA² above 1).
TEST(Design, IirOrderEstimateThatFailsIsRefused) {
    TFilterRig rig;
    rig.AddTemplate();
    rig.F->Filters().Template().Add(FilterBand(0, 0.5, 1, 1));
    rig.F->Filters().Template().Add(FilterBand(0.2, 1, 0, 40));
    rig.F->SetResponse(rstIIR);
    for (TIirFilterMethod method : {fimButter, fimChebyshevI, fimChebyshevII, fimElliptic, fimBessel}) {
        rig.F->SetIirMethod(method);
        rig.F->SetOrder(6);
        try {
            rig.F->Prepare();
            ADD_FAILURE() << method << ": edges in the wrong order were designed";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), method == fimElliptic ? "EllipComplete: (m < 0) or (1 < m)"
                                                         : "Invalid IIR Filter design: Order = 0")
                << method;
        }
        EXPECT_FALSE(rig.F->Prepared());
        EXPECT_EQ(rig.F->Order(), 6) << "the refused estimate is not stored";
    }
}

TEST(Design, NotchAndIirForms) {
    TFilterRig rig;
    rig.AddTemplate();
    rig.F->Filters().Template().Add(FilterBand(0, 0.4, 1, 1));
    rig.F->Filters().Template().Add(FilterBand(0.6, 1, 0, 40));
    rig.F->SetResponse(rstIIR);
    rig.F->SetIirMethod(fimNotch);
    TVec num, den;
    EXPECT_TRUE(rig.F->TransferFunIIR(&num, &den));
    EXPECT_EQ(rig.F->Order(), 1);
    // Poles at radius 0.9999 at the mean of the edges (0.5 of FS/2 = 1).
    ASSERT_EQ(den.Length(), 3);
    EXPECT_NEAR(den.Values()[2], 0.9999 * 0.9999, 1e-6);
    EXPECT_NEAR(den.Values()[1], -2 * 0.9999 * std::cos(std::numbers::pi * 0.5), 1e-6);

    rig.F->SetIirMethod(fimButter);
    rig.F->SetAutoFilterOrder(false);
    rig.F->SetOrder(3);
    TVec z, p;
    double k = 0;
    EXPECT_THROW(rig.F->ZeroPoleIIR(&z, nullptr, k), EKorvaneException);
    try {
        rig.F->ZeroPoleIIR(&z, nullptr, k);
    } catch (const EKorvaneException& e) {
        EXPECT_EQ(e.Message(), "Result[1] not assigned");
    }
    EXPECT_TRUE(rig.F->ZeroPoleIIR(&z, &p, k));
    EXPECT_EQ(p.Length(), 3);
    TRix a;
    TVec b, c;
    double d = 0;
    EXPECT_TRUE(rig.F->StateSpaceIIR(&a, &b, &c, d));
    EXPECT_EQ(a.Rows(), 3);
}

}  // namespace

}  // namespace test_filter_design
}  // namespace
