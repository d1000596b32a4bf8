// The spectrum and signal reports: byte-exact texts for a fixed spectrum and a fixed
// signal with every section on and the clock pinned, the warnings, the number forms and
// the display names.
#include <gtest/gtest.h>

#include <cmath>

#include "dsp/analysers/time_signal.h"
#include "dsp/reports/analysis_names.h"
#include "dsp/reports/report_clock.h"
#include "dsp/reports/reports_startup.h"
#include "dsp/reports/signal_report.h"
#include "dsp/reports/spectrum_report.h"
#include "dsp/spectrum/bands.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "dsp/spectrum/normalization.h"
#include "dsp/spectrum/static_analyzer.h"
#include "dsp/routines/windows.h"
#include "numeric/core/precision_traits.h"
#include "platform/component_stream.h"
#include "platform/string_list.h"

namespace {
namespace test_reports {

// Builds small analyzers and time stages with hand-set contents, asks their reports for text and
// compares it with literals or searches it for lines. The two fixtures, one for a spectrum and one
// for a time signal, set up the object and its formats; each test then switches report items on
// and asks for the text, which is joined line by line into one string. The report clock is shared
// by the whole process, so a test that prints the date replaces it for its own scope. The
// streaming tests save a configured object, check the bytes and load them into a fresh one.
class TFixedClock : public TReportClock {
public:
    std::string Now() const override { return "14.12.2026 03:04:05"; }
};

// Ties the fixed clock to a scope: the destructor passes null to the setter even when the test
// leaves early or throws, so the pinned date doesn't leak into later tests. It has to be alive
// when the report is created, so it is declared first in the tests that print the date.
struct TPinnedClock {
    TPinnedClock() { SetReportClock(std::make_shared<TFixedClock>()); }
    ~TPinnedClock() { SetReportClock(nullptr); }
};

// Ends each line with a newline, the last one too. An empty list therefore gives "", while a list
// holding one empty line gives a single newline, so blank lines count in the comparisons.
std::string Text(const TStringList& L) {
    std::string s;
    for (int i = 0; i < L.Count(); ++i) s += L.Strings(i) + "\n";
    return s;
}

// A spectrum of 8 lines on a 100 Hz grid: a tone at line 2 and its harmonic at line 4,
// two marks and one band.
struct TFixedSpectrum {
    // Nothing here calls Update on this analyzer: the constructor writes lines, marks, band and
    // descriptor directly, and the report has to print them as stored.
    TStaticSpectrumAnalyzer S{nullptr};
    TFixedSpectrum() {
        ReportsStartup();
        S.SetLength(8);
        // Half of 1600 Hz over 8 lines gives the 100 Hz grid, so line i lies at 100 * i Hz and the
        // last one at 700 Hz.
        S.SetSamplingFrequency(1600);
        const double a[8] = {0.001, 0.002, 1, 0.002, 0.1, 0.002, 0.001, 0.001};
        for (int i = 0; i < 8; ++i) {
            S.Amplt().Values()[i] = static_cast<TSample>(a[i]);
            S.Phase().Values()[i] = static_cast<TSample>(0.25 * i);
        }
        S.Peaks().NormalizedFreq().SetDefaultFS(1600);
        // The bin spacing in the report follows this value: the warnings test changes it to 1/3
        // and expects 0.333... on that line. Keep it in step with the sampling frequency and the
        // length above.
        S.Peaks().NormalizedFreq().SetDefaultHzRes(100);
        S.SetHarmonics(2);
        TMarkRecordDouble m;
        m.Freq = 200;
        m.Amplt = 1;
        m.Phase = 0.5;
        S.Marks().Add(m);
        m.Freq = 400;
        m.Amplt = 0.1;
        m.Phase = 1;
        S.Marks().Add(m);
        TBandRecord b;
        b.Checked = true;
        // Equal transition and band edges leave the band without transition regions. The RMS is a
        // preset number, not one worked out from the lines, and the golden text shows it unchanged
        // as 0.750.
        b.StartTransHz = b.StartHz = 100;
        b.EndHz = b.EndTransHz = 300;
        b.RMSValue = 0.75;
        S.Bands().Template().Add(b);
        TSpectrumDescriptor& d = S.Descriptor();
        d.SpectrumType = spAmplt;
        d.Window = wtHanning;
        // Has no effect on the golden text while the window is Hanning; the attenuation line is
        // expected once the window is Kaiser.
        d.SidelobeAtt = 60;
        d.ScaleFactor = 2;
        d.Integration = inOnce;
        d.AveragingType = avLinearInf;
        d.Averages = 4;
        d.ActualZeroPadding = 1;
        TSpectrumReport& r = ReportOf(S);
        r.SetFrequencyFormat("0.0");
        r.SetAmplitudeFormat("0.000");
        r.SetPhaseFormat("0.00");
    }
    // Goes through pointers to the setters, which all share one signature, so a new item needs
    // just one more entry. The order here doesn't set the order of the sections: frequency lines
    // are switched on first and printed last.
    void AllOn() {
        TSpectrumReportSet& i = ReportOf(S).ReportItems();
        for (auto set : {&TSpectrumReportSet::SetFrequencyLines, &TSpectrumReportSet::SetGeneralInfo,
                         &TSpectrumReportSet::SetSFDR, &TSpectrumReportSet::SetPhase, &TSpectrumReportSet::SetTHD,
                         &TSpectrumReportSet::SetMarkedPeaks, &TSpectrumReportSet::SetBandsRMS,
                         &TSpectrumReportSet::SetNF, &TSpectrumReportSet::SetTHDN, &TSpectrumReportSet::SetSNR,
                         &TSpectrumReportSet::SetSINAD, &TSpectrumReportSet::SetDateTime,
                         &TSpectrumReportSet::SetRMS})
            (i.*set)(true);
    }
    std::string Report() {
        // A fresh list for each call, so a test can ask for the report several times without
        // earlier lines piling up.
        TStringList l;
        S.Report().CreateReport(l);
        return Text(l);
    }
};

// The ratios follow from the two marks: THD is 0.1 / 1 = 10 %, and SFDR is 20 * log10(1 / 0.1) =
// 20 dB. Table columns are padded to 25 characters, so "200.0" is followed by 20 spaces. The RMS
// statistic prints as a plain 0, without the three decimals that the amplitude format gives the
// table values.
constexpr const char* SpectrumGolden =
    "Date/time: 14.12.2026 03:04:05\n"
    "\n"
    "General info:\n"
    "\n"
    "Sampling frequency: 1600.0 [Hz]\n"
    "Bandwidth: 800.0 [Hz]\n"
    "Frequency bins: 8\n"
    "Frequency bin spacing: 100.0 [Hz]\n"
    "\n"
    "Averaging type: Linear\n"
    "Averages made: 4\n"
    "Spectrum type: Peak amplitude\n"
    "Spectrum method: FFT\n"
    "Window: Hanning\n"
    "Scale factor: 2\n"
    "Integration/differentiation: Integrate 1x\n"
    "\n"
    "Marked peaks:\n"
    "\n"
    "Frequency [Hz]           Peak amplitude           Phase [degrees]\n"
    "200.0                    1.000                    0.50\n"
    "400.0                    0.100                    1.00\n"
    "\n"
    "Peak interpolation: Numeric\n"
    "Interpolation precision: 1E-6\n"
    "\n"
    "RMS of frequency bands:\n"
    "\n"
    "Frequency range [Hz]                              RMS\n"
    "100.0                    300.0                    0.750\n"
    "\n"
    "Statistics:\n"
    "\n"
    "Total harmonic distortion (THD): 10.00 [%]\n"
    "Total harmonic distortion and noise (THDN): 0.00 [%]\n"
    "Noise floor (NF): -INF [dB]\n"
    "Spurious free dynamic range (SFDR): 20.00 [dB]\n"
    "Root mean square (RMS): 0\n"
    "Signal to noise and distortion (SINAD): 20.00 [dB]\n"
    "Signal to noise (SNR): INF [dB]\n"
    "\n"
    "\n"
    "Frequency lines:\n"
    "\n"
    "Frequency [Hz]           Peak amplitude           Phase [degrees]\n"
    "0.0                      0.001                    0.00\n"
    "100.0                    0.002                    0.25\n"
    "200.0                    1.000                    0.50\n"
    "300.0                    0.002                    0.75\n"
    "400.0                    0.100                    1.00\n"
    "500.0                    0.002                    1.25\n"
    "600.0                    0.001                    1.50\n"
    "700.0                    0.001                    1.75\n"
    "\n";

TEST(Reports, SpectrumReportGoldenText) {
    TPinnedClock clock;
    TFixedSpectrum f;
    f.AllOn();
    EXPECT_EQ(f.Report(), SpectrumGolden);
}

// The statistics warnings, the scale line, the Kaiser lines, an empty report and the
// general form of empty formats.
TEST(Reports, SpectrumReportWarningsAndForms) {
    TFixedSpectrum f;
    // With no item switched on the report has no lines at all, not even a heading.
    EXPECT_EQ(f.Report(), "");
    TSpectrumReportSet& items = ReportOf(f.S).ReportItems();
    items.SetTHD(true);
    items.SetRMS(true);
    EXPECT_TRUE(items.IncludesStats());
    // Cuts the marks to one, below the two that THD and SFDR need. The logarithmic scale and the
    // RMS type then each add a warning, and the search string requires all three in this order
    // with nothing between them.
    f.S.Marks().SetCount(1);
    f.S.Descriptor().Logarithmic = true;
    f.S.Descriptor().SpectrumType = spRMS;
    std::string text = f.Report();
    EXPECT_NE(text.find("\nTHD and SFDR require at least two marked peaks!\nSpectrum scale is not linear!\n"
                        "RMS: spectrum type is not peak amplitude!\n\n"),
              std::string::npos)
        << text;
    // With no marks left a different message is expected from the one for too few.
    f.S.Marks().SetCount(0);
    text = f.Report();
    EXPECT_NE(text.find("No peaks have been marked!\n"), std::string::npos) << text;
    // Clears the items alone; the marks, the descriptor and the formats keep what the steps above
    // gave them.
    items.Reset();
    EXPECT_FALSE(items.IncludesStats());
    EXPECT_EQ(f.Report(), "");
    items.SetGeneralInfo(true);
    // A factor of 1 changes nothing, so its line is expected to be left out, unlike the factor of
    // 2 in the golden text.
    f.S.Descriptor().ScaleFactor = 1;
    f.S.Descriptor().Window = wtKaiser;
    f.S.Descriptor().SidelobeAtt = 60;
    ReportOf(f.S).SetFrequencyFormat("");
    f.S.Peaks().NormalizedFreq().SetDefaultHzRes(1.0 / 3);
    text = f.Report();
    EXPECT_EQ(text.find("Scale factor"), std::string::npos);
    EXPECT_NE(text.find("Kaiser sidelobe attenuation: 60.00 [dB]\n"), std::string::npos);
    const size_t beta = text.find("Kaiser beta: ");
    // Must stop the test here: with npos the sum beta + 13 would wrap round to 12 and stod would
    // parse unrelated text.
    ASSERT_NE(beta, std::string::npos);
    // 13 is the length of "Kaiser beta: ". stod stops at the first character that can't belong to
    // the number, so the rest of the report may follow it. The tolerance leaves room for the
    // rounding of the printed digits.
    EXPECT_NEAR(std::stod(text.substr(beta + 13)), KaiserBetaFromSidelobeAtt(60), 1e-5);
    // An empty format prints 15 significant digits.
    const std::string third = TPrecisionTraits::Single ? "0.333333343267441" : "0.333333333333333";
    EXPECT_NE(text.find("Frequency bin spacing: " + third + " [Hz]\n"), std::string::npos) << text;
    EXPECT_THROW(TSpectrumReport(nullptr), Exception);
}

// Eight samples at 8 Hz through the time stage, halved and rotated by 2: every section on.
// The statistics are in the general number form (the amplitude format is for the values);
// the data -3 -2 0 2 3 6 6 8 has exact ones: scipy's mean, deviation, skew and kurtosis
// (bias=False) give 2.5, 4, -0.0625 and -1.4453125.
constexpr const char* SignalGolden =
    "Date/time: 14.12.2026 03:04:05\n"
    "\n"
    "General info:\n"
    "\n"
    "Sampling frequency: 8 [Hz]\n"
    "Bandwidth: 4 [Hz]\n"
    "Samples analyzed: 8\n"
    "Signal length: 1 [s]\n"
    "\n"
    "Scale factor: 0.5\n"
    "Signal rotated by 2 samples.\n"
    "Transform: Window\n"
    "Window: Rectangular\n"
    "\n"
    "Statistics:\n"
    "\n"
    "Mean: 2.5\n"
    "StdDev: 4\n"
    "Minimum: -3\n"
    "Maximum: 8\n"
    "RMS: 4.5\n"
    "Peak: 5.5\n"
    "CREST: 1.375\n"
    "Skewness: -0.0625\n"
    "Kurtosis: -1.4453125\n"
    "\n"
    "Signal values:\n"
    "\n"
    "Time [s]                 Amplitude\n"
    "0.000                    6.000\n"
    "0.125                    8.000\n"
    "0.250                    -3.000\n"
    "0.375                    -2.000\n"
    "0.500                    0.000\n"
    "0.625                    2.000\n"
    "0.750                    3.000\n"
    "0.875                    6.000\n"
    "\n";

// Feeds a signal at 8 Hz into the stage, so samples are 0.125 s apart. The signal is declared
// before the stage that is given its address, so it is destroyed after it. Settings made between
// construction and Report() count, because the stage is updated there.
struct TTimeReportRig {
    TSignal In{nullptr};
    TBrevant B{nullptr};
    TTimeReportRig(const std::vector<double>& X) {
        ReportsStartup();
        B.SetName("Time");
        B.SetInput(&In);
        TVec v;
        v.Size(static_cast<int>(X.size()), false);
        for (size_t i = 0; i < X.size(); ++i) v.Values()[i] = static_cast<TSample>(X[i]);
        In.SetData(&v);
        In.SetSamplingFrequency(8);
        ReportOf(B).SetTimeFormat("0.000");
        ReportOf(B).SetAmplitudeFormat("0.000");
    }
    std::string Report() {
        // The report describes the stage's processed data, so the stage has to run before the
        // lines are made.
        B.Update();
        TStringList l;
        B.Report().CreateReport(l);
        return Text(l);
    }
};

TEST(Reports, SignalReportGoldenText) {
    TPinnedClock clock;
    TTimeReportRig rig({-6, -4, 0, 4, 6, 12, 12, 16});
    // Halving gives -3 -2 0 2 3 6 6 8, and rotating by 2 moves the last two samples to the front:
    // 6 8 -3 -2 0 2 3 6, the order of the golden value table.
    rig.B.SetScaleFactor(0.5);
    rig.B.SetRotation(2);
    TSignalReportSet& i = ReportOf(rig.B).ReportItems();
    // The marked values are switched on too, but the stage has no marks and the golden text has no
    // section for them.
    for (auto set : {&TSignalReportSet::SetMean, &TSignalReportSet::SetCrest, &TSignalReportSet::SetSkewness,
                     &TSignalReportSet::SetGeneralInfo, &TSignalReportSet::SetSignalValues,
                     &TSignalReportSet::SetKurtosis, &TSignalReportSet::SetMinMax,
                     &TSignalReportSet::SetMarkedValues, &TSignalReportSet::SetPeak, &TSignalReportSet::SetRMS,
                     &TSignalReportSet::SetDateTime, &TSignalReportSet::SetStdDev})
        (i.*set)(true);
    // The squares add up to 162, so the RMS is sqrt(162 / 8) = 4.5. The deviation divides by n -
    // 1: (162 - 8 * 2.5 * 2.5) / 7 = 16, whose root is 4. CREST is the peak over that deviation,
    // 5.5 / 4 = 1.375, and not over the RMS.
    EXPECT_EQ(rig.Report(), SignalGolden);
}

TEST(Reports, CrestAloneAndConstantSignal) {
    TTimeReportRig rig({2, 2, 2, 2});
    // Removing the mean turns the constant signal into zeros, so peak and deviation are both 0 and
    // the crest has to print as 0 instead of the NAN of 0 / 0. The lines about the mean, transform
    // and window appear although general info is off.
    rig.B.SetRemoveDC(true);
    ReportOf(rig.B).ReportItems().SetCrest(true);
    EXPECT_EQ(rig.Report(), "Mean subtracted\nTransform: Window\nWindow: Rectangular\n\nStatistics:\n\nCREST: 0\n\n");
    // Without an input: no sample count, no signal length.
    TBrevant alone(nullptr);
    ReportOf(alone).ReportItems().SetGeneralInfo(true);
    TStringList l;
    alone.Report().CreateReport(l);
    const std::string text = Text(l);
    EXPECT_EQ(text.find("Samples analyzed"), std::string::npos);
    EXPECT_EQ(text.find("Signal length"), std::string::npos);
    EXPECT_NE(text.find("Sampling frequency: "), std::string::npos);
}

// Setting the report's set puts that very set in place: the next report follows it. A null
// set is refused and the report keeps the one it had.
TEST(Reports, SignalReportTakesANewSetOver) {
    TTimeReportRig rig({1, 2, 3});
    TSignalReport& r = ReportOf(rig.B);
    r.ReportItems().SetCrest(true);
    auto fresh = std::make_unique<TSignalReportSet>();
    fresh->SetMean(true);
    // Taken before the move, since the unique_ptr is null afterwards; the address is what proves
    // that the report holds this very object and not a copy.
    TSignalReportSet* given = fresh.get();
    r.SetReportItems(std::move(fresh));
    EXPECT_EQ(&r.ReportItems(), given);
    // The mean of 1, 2, 3 is 2. CREST was on in the replaced set alone, so finding it here would
    // mean that the old items had survived.
    const std::string text = rig.Report();
    EXPECT_NE(text.find("Mean: 2\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("CREST"), std::string::npos) << text;
    EXPECT_ANY_THROW(r.SetReportItems(nullptr));
    EXPECT_EQ(&r.ReportItems(), given);
}

// The stage streams its report's settings as its Report sub-object, in the bytes a
// stage has always written for them; a fresh stage reads them back into its own report.
TEST(Reports, SignalReportSettingsStreamWithTheStage) {
    ReportsStartup();
    TBrevant b(nullptr);
    b.SetName("Time");
    ReportOf(b).SetTimeFormat("0.00");
    ReportOf(b).SetAmplitudeFormat("0.0");
    ReportOf(b).ReportItems().SetMean(true);
    ReportOf(b).ReportItems().SetStdDev(true);
    TMemoryStream stream;
    TWriter(stream).WriteRootComponent(b);
    const std::string bytes(stream.Bytes().begin(), stream.Bytes().end());
    static const char golden[] =
        "\x17Report.ReportItems.Mean\x09\x19Report.ReportItems.StdDev\x09\x11Report.TimeFormat\x14\x04\x00\x00\x00"
        "0.00\x16Report.AmplitudeFormat\x14\x03\x00\x00\x00"
        "0.0\x0dRixDataValues";
    // The explicit length is needed because the golden bytes contain zeros, at which a plain C
    // string would end; the 1 taken off is the literal's own terminator. The match is one unbroken
    // run up to the next property's name, so an item that is off must not be written in between.
    EXPECT_NE(bytes.find(std::string(golden, sizeof golden - 1)), std::string::npos);

    TBrevant loaded(nullptr);
    // Writing left the position at the end, so reading has to start again from the front.
    stream.SetPosition(0);
    TReader(stream).ReadRootComponent(loaded);
    const TSignalReport& r = ReportOf(loaded);
    EXPECT_EQ(r.TimeFormat(), "0.00");
    EXPECT_EQ(r.AmplitudeFormat(), "0.0");
    EXPECT_TRUE(r.ReportItems().Mean());
    EXPECT_TRUE(r.ReportItems().StdDev());
    // An item that was off when saved must still be off after loading.
    EXPECT_FALSE(r.ReportItems().Crest());
}

// A spectrum analyzer streams its report's settings as its Report sub-object; a fresh analyzer, static or computing, reads them back into its report.
TEST(Reports, SpectrumReportSettingsStreamWithTheAnalyzer) {
    ReportsStartup();
    TStaticSpectrumAnalyzer stat(nullptr);
    TSpectrumAnalyzer analyzer(nullptr);
    // The cast gives both list elements the same pointer type, which the braced list needs. Calls
    // through the base pointer then have to work for the computing analyzer as well.
    for (TStaticSpectrumAnalyzer* a : {&stat, static_cast<TStaticSpectrumAnalyzer*>(&analyzer)}) {
        ReportOf(*a).SetFrequencyFormat("0.0");
        ReportOf(*a).SetPhaseFormat("0.00");
        ReportOf(*a).ReportItems().SetTHD(true);
        ReportOf(*a).ReportItems().SetFrequencyLines(true);
        TMemoryStream stream;
        a->SaveToStream(stream);
        const std::string bytes(stream.Bytes().begin(), stream.Bytes().end());
        static const char golden[] =
            "\x21Report.ReportItems.FrequencyLines\x09\x16Report.ReportItems.THD\x09"
            "\x16Report.FrequencyFormat\x14\x03\x00\x00\x00"
            "0.0\x12Report.PhaseFormat\x14\x04\x00\x00\x00"
            "0.00";
        // The bytes don't follow the order of the calls: THD is set first but FrequencyLines is
        // written first. The unset amplitude format leaves nothing between the two formats that
        // were set.
        EXPECT_NE(bytes.find(std::string(golden, sizeof golden - 1)), std::string::npos) << a->ClassName();
        // The loading object has to be of the same class as the saved one, and comparing addresses
        // tells which of the two this pass is about.
        std::unique_ptr<TStaticSpectrumAnalyzer> loaded(a == &stat ? new TStaticSpectrumAnalyzer(nullptr)
                                                                  : new TSpectrumAnalyzer(nullptr));
        stream.SetPosition(0);
        loaded->LoadFromStream(stream);
        const TSpectrumReport& r = ReportOf(*loaded);
        EXPECT_EQ(r.FrequencyFormat(), "0.0") << a->ClassName();
        // No amplitude format was set before saving, so the loaded report must still have the
        // empty one.
        EXPECT_EQ(r.AmplitudeFormat(), "") << a->ClassName();
        EXPECT_EQ(r.PhaseFormat(), "0.00") << a->ClassName();
        EXPECT_TRUE(r.ReportItems().THD()) << a->ClassName();
        EXPECT_TRUE(r.ReportItems().FrequencyLines()) << a->ClassName();
        EXPECT_FALSE(r.ReportItems().SNR()) << a->ClassName();
    }
}

TEST(Reports, DisplayNames) {
    // A marker text that shows whether a call clears the string or leaves it alone. For a value
    // outside the enum the two functions differ: the transform name becomes empty, while the
    // interpolation name keeps what was there.
    std::string t = "keep";
    TimeTransformName(ttAutoCorr, t);
    EXPECT_EQ(t, "Autocorreation");
    TimeTransformName(static_cast<TTimeTransform>(9), t);
    EXPECT_EQ(t, "");
    // Put back because the call before left the string empty, which would hide the difference.
    t = "keep";
    InterpolationMethodName(static_cast<TInterpolationMethod>(9), t);
    EXPECT_EQ(t, "keep");
    InterpolationMethodName(imQuinnFirst, t);
    EXPECT_EQ(t, "Quinn's first");
    InterpolationMethodName(imJain, t);
    EXPECT_EQ(t, "Jain's");
    // Several averaging modes may share one display name: avLinearInf and avLinear both read
    // "Linear".
    struct {
        TAveraging A;
        const char* Name;
    } averaging[] = {{avNone, "None"},           {avLinearInf, "Linear"},         {avLinear, "Linear"},
                     {avExponentInf, "Exponential"}, {avPeakHoldInf, "Peak-hold"}, {avPeakAndDecay, "Peak and decay"},
                     {avCplxLinearInf, "Complex linear"}, {avCplxExponentInf, "Complex exponential"}};
    for (const auto& a : averaging) {
        AveragingName(a.A, t);
        EXPECT_EQ(t, a.Name);
    }
    // The string still holds the previous name before each of these calls, so a function that
    // failed to write would be caught by the stale text.
    IntegrationName(diffTwice, t);
    EXPECT_EQ(t, "Differentiate 2x");
    SpectrumMethodName(smCZT, t);
    EXPECT_EQ(t, "Chirp-Z transform");
    InterpolationPrecisionName(ip8, t);
    EXPECT_EQ(t, "1E-8");
    AutoCorrTypeName(ctUnbiased, t);
    EXPECT_EQ(t, "Unbiased");
}

}  // namespace test_reports
}  // namespace
