// The design step against scipy, and its refusals. The Parks-McClellan taps agree with
// scipy's remez to 2e-4 of the largest tap, as the exchange of the design routines does.
#include <complex>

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

void UseDesignFrequency(TFilterRig& Rig, double FS) {
    Rig.F->SetNormalizedFrequency(FS);
    Rig.AddTemplate();
}

TEST(Design, WindowBandFiltersMatchFirwin) {
    for (const OracleRow& row : OracleRowsOfKind(FilterTable, "firwin")) {
        const std::string trace = OracleRowTrace(FilterTable, row);
        TFilterRig rig;
        UseDesignFrequency(rig, row.values[0]);
        SetFilterBands(*rig.F, row.values, 1);
        rig.F->SetResponse(rstFIR);
        rig.F->Prepare();
        ASSERT_TRUE(rig.F->Prepared()) << trace;
        const std::vector<double> h = FilterRowVector(row.values, 2 + static_cast<size_t>(row.values[1]));
        EXPECT_EQ(rig.F->FirLength(), static_cast<int>(h.size())) << trace;
        ASSERT_EQ(rig.F->Taps().Length(), static_cast<int>(h.size())) << trace;
        const int n = static_cast<int>(h.size());
        for (int i = 0; i < n; ++i) {
            const TSample got = rig.F->Taps().Values()[i];
            // The Kaiser window routine may round its two end samples to 0.
            if ((i == 0 || i == n - 1) && got == 0) continue;
            EXPECT_NEAR(got, h[static_cast<size_t>(i)], TPrecisionTraits::Single ? 1e-5 : 1e-10) << trace << " tap " << i;
        }
    }
}

TEST(Design, ParksMcClellanMatchesRemez) {
    for (const OracleRow& row : OracleRowsOfKind(FilterTable, "remez")) {
        const std::string trace = OracleRowTrace(FilterTable, row);
        TFilterRig rig;
        UseDesignFrequency(rig, row.values[0]);
        SetFilterBands(*rig.F, row.values, 3);
        rig.F->SetResponse(rstFIR);
        rig.F->SetFirMethod(fimParksMcClellan);
        rig.F->SetAutoFilterOrder(false);
        rig.F->SetFirLength(row.words[1] == "lowhigh30" ? 30 : static_cast<int>(row.values[1]));
        rig.F->SetGridDensity(static_cast<int>(row.values[2]));
        rig.F->Prepare();
        const std::vector<double> h = FilterRowVector(row.values, 4 + static_cast<size_t>(row.values[3]));
        EXPECT_EQ(rig.F->FirLength(), static_cast<int>(row.values[1])) << trace;
        double top = 0;
        for (double v : h) top = std::max(top, std::fabs(v));
        ASSERT_EQ(rig.F->Taps().Length(), static_cast<int>(h.size())) << trace;
        for (size_t i = 0; i < h.size(); ++i)
            EXPECT_NEAR(rig.F->Taps().Values()[i], h[i], 2e-4 * top) << trace;
    }
}

TEST(Design, IirCascadeHasTheResponseOfIirfilter) {
    for (const OracleRow& row : OracleRowsOfKind(FilterTable, "iir")) {
        const std::string trace = OracleRowTrace(FilterTable, row);
        TFilterRig rig;
        UseDesignFrequency(rig, row.values[0]);
        SetFilterBands(*rig.F, row.values, 2);
        rig.F->SetResponse(rstIIR);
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
    };
    const Case cases[] = {
        {"window design of one band", rstFIR, {FilterBand(0, 0.5, 1, 1)}, true, fimButter, true,
         "Windowed filter design: 2 or 3 bands required!"},
        {"window differentiator without template", rstDifferentiator, {}, false, fimButter, true,
         "Filters.Templates.Count < 1"},
        {"IIR of four bands", rstIIR,
         {FilterBand(0, 0.1, 1, 1), FilterBand(0.2, 0.3, 0, 40), FilterBand(0.4, 0.5, 1, 1), FilterBand(0.6, 1, 0, 40)},
         true, fimButter, true, "IIR filter design: 2 or 3 bands required!"},
        {"IIR of one band", rstIIR, {FilterBand(0, 0.1, 1, 1)}, true, fimButter, true,
         "IIR filter design: 2 or 3 bands required!"},
        {"window pass band without ripple", rstFIR, {FilterBand(0, 0.2, 1, 0), FilterBand(0.3, 1, 0, 40)}, true,
         fimButter, true, "Invalid filter design: AttRipple of every band must be above 0 dB!"},
    };
    for (const Case& c : cases) {
        TFilterRig rig;
        if (c.withTemplate) rig.AddTemplate();
        for (const TBandFilterRecord& b : c.bands) rig.F->Filters().Template().Add(b);
        rig.F->SetResponse(c.response);
        rig.F->SetIirMethod(c.iir);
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

// Edges in the wrong order give no usable order estimate.
TEST(Design, IirOrderEstimateThatFailsIsRefused) {
    TFilterRig rig;
    rig.AddTemplate();
    rig.F->Filters().Template().Add(FilterBand(0, 0.5, 1, 1));
    rig.F->Filters().Template().Add(FilterBand(0.2, 1, 0, 40));
    rig.F->SetResponse(rstIIR);
    EXPECT_THROW(rig.F->Prepare(), EKorvaneException);
    EXPECT_FALSE(rig.F->Prepared());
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
