// Band lists drawn over the whole range (tools/dsp/filters/bandlists_sweep.py): validation and
// overlap removal against the rules transcribed in Python, and the filters the signal filter
// designs from a list against scipy: the response at every band's start, centre and end, and
// the output for a test signal filtered in two uneven blocks.
#include <complex>
#include <map>
#include <numbers>

#include "numeric/core/errors.h"
#include "tests/dsp/filters/filters_test_support.h"

namespace {
namespace test_band_list_sweep {

constexpr const char* SweepTable = "dsp/filters/bandlists_sweep.txt";

// Reads the vectors of a row one after the other (count first).
struct TRowReader {
    const std::vector<double>& V;
    size_t At;
    double Next() { return V.at(At++); }
    std::vector<double> Vector() {
        const size_t n = static_cast<size_t>(V.at(At));
        std::vector<double> r(V.begin() + static_cast<long>(At) + 1, V.begin() + static_cast<long>(At + 1 + n));
        At += n + 1;
        return r;
    }
};

std::vector<TBandFilterRecord> Bands(const std::vector<double>& Fields) {
    std::vector<TBandFilterRecord> r;
    for (size_t i = 0; i + 3 < Fields.size(); i += 4) r.push_back(FilterBand(Fields[i], Fields[i + 1], Fields[i + 2], Fields[i + 3]));
    return r;
}

// |H(e^jw)| of the designed taps: biquad sections b0 b1 b2 a0 a1 a2, or FIR taps.
double Magnitude(const TVec& Taps, bool Sections, double W) {
    if (Sections) {
        const std::complex<double> z1 = std::polar(1.0, -W), z2 = z1 * z1;
        std::complex<double> h = 1;
        for (int s = 0; s + 5 < Taps.Length(); s += 6) {
            const TSample* c = Taps.Values() + s;
            h *= (double(c[0]) + double(c[1]) * z1 + double(c[2]) * z2) /
                 (double(c[3]) + double(c[4]) * z1 + double(c[5]) * z2);
        }
        return std::abs(h);
    }
    std::complex<double> h = 0;
    for (int k = 0; k < Taps.Length(); ++k) h += double(Taps.Values()[k]) * std::polar(1.0, -W * k);
    return std::abs(h);
}

double Largest(const std::vector<double>& V) {
    double top = 0;
    for (double v : V) top = std::max(top, std::fabs(v));
    return top;
}

// The response at the row's frequencies and the output for the test signal, filtered as
// two blocks of 37 and 59 samples.
void ExpectResponseAndOutput(TFilterRig& Rig, bool Sections, double FS, const std::vector<double>& F,
                             const std::vector<double>& H, const std::vector<double>& Y, double Tolerance,
                             bool CompareOutput, const std::string& Trace) {
    const double topH = std::max(Largest(H), 1e-300);
    for (size_t i = 0; i < F.size(); ++i)
        EXPECT_NEAR(Magnitude(Rig.F->Taps(), Sections, std::numbers::pi * F[i] / (FS / 2)), H[i], Tolerance * topH)
            << Trace << " at f = " << F[i];
    TVec x, a, b, y1, y2;
    FilterTestSignal(x, static_cast<int>(Y.size()), false);
    a.Size(37, false);
    b.Size(x.Length() - 37, false);
    a.Copy(x, 0, 0, a.Length());
    b.Copy(x, 37, 0, b.Length());
    Rig.F->Process(a, y1);
    Rig.F->Process(b, y2);
    ASSERT_EQ(y1.Length() + y2.Length(), static_cast<int>(Y.size())) << Trace;
    const double topY = std::max(Largest(Y), 1e-300);
    for (size_t i = 0; i < Y.size(); ++i) {
        const TSample got = i < 37 ? y1.Values()[i] : y2.Values()[i - 37];
        if (CompareOutput)
            ASSERT_NEAR(got, Y[i], Tolerance * topY) << Trace << " output sample " << i;
        else
            ASSERT_TRUE(std::isfinite(got)) << Trace << " output sample " << i;
    }
}

TEST(BandListSweep, CheckFilterAndOverlapRemovalFollowTheirRules) {
    for (const OracleRow& row : OracleRowsOfKind(SweepTable, "check")) {
        const std::string trace = OracleRowTrace(SweepTable, row);
        TRowReader r{row.values, 0};
        const double fs = r.Next();
        const std::vector<TBandFilterRecord> bands = Bands(r.Vector());
        const int result = static_cast<int>(r.Next());
        const int index = static_cast<int>(r.Next());
        const bool deleted = r.Next() != 0;
        const std::vector<TBandFilterRecord> kept = Bands(r.Vector());

        TFilterRig rig;
        rig.F->SetNormalizedFrequency(fs);
        rig.AddTemplate();
        for (const TBandFilterRecord& b : bands) rig.F->Filters().Template().Add(b);
        int got = -7;
        EXPECT_EQ(rig.F->Filters().Template().CheckFilter(got), result) << trace;
        EXPECT_EQ(got, index) << trace;

        TBandFilterList list(nullptr);
        for (const TBandFilterRecord& b : bands) list.Add(b);
        EXPECT_EQ(list.DeleteOverlapingBands(), deleted) << trace;
        ASSERT_EQ(list.Count(), static_cast<int>(kept.size())) << trace;
        for (int i = 0; i < list.Count(); ++i) {
            const TBandFilterRecord& k = kept[static_cast<size_t>(i)];
            EXPECT_EQ(list.Items(i).BandStart, k.BandStart) << trace << " band " << i;
            EXPECT_EQ(list.Items(i).BandEnd, k.BandEnd) << trace << " band " << i;
            EXPECT_EQ(list.Items(i).Gain, k.Gain) << trace << " band " << i;
            EXPECT_EQ(list.Items(i).AttRipple, k.AttRipple) << trace << " band " << i;
        }
    }
}

TEST(BandListSweep, IirFiltersFromBandListsMatchScipy) {
    const std::map<std::string, TIirFilterMethod> methods = {{"fimButter", fimButter},
                                                             {"fimChebyshevI", fimChebyshevI},
                                                             {"fimChebyshevII", fimChebyshevII},
                                                             {"fimElliptic", fimElliptic},
                                                             {"fimBessel", fimBessel}};
    for (const OracleRow& row : OracleRowsOfKind(SweepTable, "iir")) {
        const std::string trace = OracleRowTrace(SweepTable, row);
        // Float designs of high order or with edges near 0 or Nyquist keep no digits worth comparing.
        if (TPrecisionTraits::Single && row.words[5] == "double") continue;
        TRowReader r{row.values, 0};
        const double fs = r.Next();
        const int orderIn = static_cast<int>(r.Next());
        const std::vector<TBandFilterRecord> bands = Bands(r.Vector());
        const int order = static_cast<int>(r.Next());
        const std::vector<double> f = r.Vector(), h = r.Vector(), y = r.Vector();

        TFilterRig rig;
        rig.F->SetNormalizedFrequency(fs);
        rig.AddTemplate();
        for (const TBandFilterRecord& b : bands) rig.F->Filters().Template().Add(b);
        rig.F->SetResponse(rstIIR);
        rig.F->SetIirMethod(methods.at(row.words[1]));
        rig.F->SetAutoFilterOrder(row.words[2] == "auto");
        rig.F->SetOrder(orderIn);
        if (row.words[3] == "zpk") rig.F->SetIIRFrequencyTransform(ftZeroPoleAnalog);
        rig.F->Prepare();
        ASSERT_TRUE(rig.F->Prepared()) << trace;
        EXPECT_EQ(rig.F->Order(), order) << trace;
        // With an edge within 10 % of 0 or Nyquist, or above order 12, the sections are
        // ill-conditioned: the response is held to 1e-5 of its largest value, the output only to
        // being finite (scipy's own sections part from the exact filter there: its digital poles
        // near z = +-1 lose digits, long cascades amplify the rounding of both).
        const bool hard = row.words[4] == "edge" || order > 12;
        const double tol = TPrecisionTraits::Single ? 1e-2 : hard ? 1e-5 : 1e-7;
        ExpectResponseAndOutput(rig, true, fs, f, h, y, tol, !hard, trace);
    }
}

TEST(BandListSweep, WindowFiltersFromBandListsMatchScipy) {
    for (const OracleRow& row : OracleRowsOfKind(SweepTable, "fir")) {
        const std::string trace = OracleRowTrace(SweepTable, row);
        TRowReader r{row.values, 0};
        const double fs = r.Next();
        const int lengthIn = static_cast<int>(r.Next());
        const std::vector<TBandFilterRecord> bands = Bands(r.Vector());
        const std::vector<double> taps = r.Vector(), f = r.Vector(), h = r.Vector(), y = r.Vector();

        TFilterRig rig;
        rig.F->SetNormalizedFrequency(fs);
        rig.AddTemplate();
        for (const TBandFilterRecord& b : bands) rig.F->Filters().Template().Add(b);
        rig.F->SetResponse(rstFIR);
        rig.F->SetWindow(row.words[1] == "wtKaiser" ? wtKaiser : wtHamming);
        rig.F->SetAutoFilterOrder(row.words[2] == "auto");
        rig.F->SetFirLength(lengthIn);
        rig.F->Prepare();
        ASSERT_TRUE(rig.F->Prepared()) << trace;
        ASSERT_EQ(rig.F->FirLength(), static_cast<int>(taps.size())) << trace;
        const double top = Largest(taps);
        const double tol = TPrecisionTraits::Single ? 1e-5 : 1e-12;
        for (size_t i = 0; i < taps.size(); ++i)
            ASSERT_NEAR(rig.F->Taps().Values()[i], taps[i], tol * top) << trace << " tap " << i;
        ExpectResponseAndOutput(rig, false, fs, f, h, y, TPrecisionTraits::Single ? 2e-5 : 1e-11, true, trace);
    }
    // A transition so wide that the length estimate stays below four taps: refused.
    for (const OracleRow& row : OracleRowsOfKind(SweepTable, "firshort")) {
        const std::string trace = OracleRowTrace(SweepTable, row);
        TRowReader r{row.values, 0};
        const double fs = r.Next();
        TFilterRig rig;
        rig.F->SetNormalizedFrequency(fs);
        rig.AddTemplate();
        for (const TBandFilterRecord& b : Bands(r.Vector())) rig.F->Filters().Template().Add(b);
        rig.F->SetResponse(rstFIR);
        EXPECT_THROW(rig.F->Prepare(), EKorvaneException) << trace;
        EXPECT_FALSE(rig.F->Prepared()) << trace;
    }
}

}  // namespace test_band_list_sweep
}  // namespace
