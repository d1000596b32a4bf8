/*
 * Writes what a spectrum analyzer has to report as lines of text, section by section, appended to
 * a string list the caller supplies. A set of flags picks the sections, and three format strings
 * shape the frequency, amplitude and phase numbers. The report borrows its analyzer but owns its
 * flag set, and CreateReport dereferences both without a test, which is why the constructor
 * refuses a null owner. Sections come in a fixed order, and the marked peaks and the frequency
 * lines share column headings that are settled once.
 */
#include "dsp/reports/spectrum_report.h"

#include "dsp/pipeline/signal.h"
#include "dsp/reports/analysis_names.h"
#include "dsp/reports/detail/report_text.h"
#include "dsp/reports/report_clock.h"
#include "dsp/routines/signal_texts.h"
#include "dsp/spectrum/bands.h"
#include "dsp/spectrum/normalization.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/static_analyzer.h"
#include "platform/exceptions.h"
#include "platform/string_list.h"

// The table is built on the first call and the same object is returned afterwards. Each flag is
// tied by name to its getter and setter, and the closing false agrees with the member initializers
// and with Reset, so the three have to change together.
const TClassInfo& TSpectrumReportSet::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSpectrumReportSet>(
        "TSpectrumReportSet", nullptr, [](TPropertyBuilder<TSpectrumReportSet>& p) {
            using S = TSpectrumReportSet;
            p.Boolean("FrequencyLines", &S::FrequencyLines, &S::SetFrequencyLines, false);
            p.Boolean("GeneralInfo", &S::GeneralInfo, &S::SetGeneralInfo, false);
            p.Boolean("SFDR", &S::SFDR, &S::SetSFDR, false);
            p.Boolean("Phase", &S::Phase, &S::SetPhase, false);
            p.Boolean("THD", &S::THD, &S::SetTHD, false);
            p.Boolean("MarkedPeaks", &S::MarkedPeaks, &S::SetMarkedPeaks, false);
            p.Boolean("BandsRMS", &S::BandsRMS, &S::SetBandsRMS, false);
            p.Boolean("NF", &S::NF, &S::SetNF, false);
            p.Boolean("THDN", &S::THDN, &S::SetTHDN, false);
            p.Boolean("SNR", &S::SNR, &S::SetSNR, false);
            p.Boolean("SINAD", &S::SINAD, &S::SetSINAD, false);
            p.Boolean("DateTime", &S::DateTime, &S::SetDateTime, false);
            p.Boolean("RMS", &S::RMS, &S::SetRMS, false);
        });
    return info;
}

// The list is written out by hand, so a new flag has to be added here too, or it would keep its
// old value through a Reset.
void TSpectrumReportSet::Reset() {
    FFrequencyLines = FGeneralInfo = FSFDR = FPhase = FTHD = FMarkedPeaks = FBandsRMS = false;
    FNF = FTHDN = FSNR = FSINAD = FDateTime = FRMS = false;
}

// Decides whether CreateReport opens the Statistics section at all. A measure missing from this
// test would print nothing when it is the only one selected.
bool TSpectrumReportSet::IncludesStats() const { return FNF || FSFDR || FRMS || FSINAD || FSNR || FTHD || FTHDN; }

const TClassInfo& TSpectrumReport::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TSpectrumReport>("TSpectrumReport", nullptr, [](TPropertyBuilder<TSpectrumReport>& p) {
            // Registered with a getter alone: the flags are changed inside the existing set, so
            // the report never loses the one it reads.
            p.Object("ReportItems", &TSpectrumReport::ReportItems);
            p.String("FrequencyFormat", &TSpectrumReport::FrequencyFormat, &TSpectrumReport::SetFrequencyFormat);
            p.String("AmplitudeFormat", &TSpectrumReport::AmplitudeFormat, &TSpectrumReport::SetAmplitudeFormat);
            p.String("PhaseFormat", &TSpectrumReport::PhaseFormat, &TSpectrumReport::SetPhaseFormat);
        });
    return info;
}

// The flag set is built before the body tests AOwner. If the test throws, the unique_ptr member
// frees the set, so a refused owner leaks nothing.
TSpectrumReport::TSpectrumReport(TStaticSpectrumAnalyzer* AOwner)
    : Spectrum(AOwner), FReportItems(std::make_unique<TSpectrumReportSet>()) {
    if (!AOwner) throw Exception("AOwner = nil");
}

TSpectrumReport::~TSpectrumReport() = default;

// The cast is to a reference, so a report of another class raises std::bad_cast instead of giving
// a null to test.
TSpectrumReport& ReportOf(TStaticSpectrumAnalyzer& Analyzer) {
    // The maker ReportsStartup installs makes spectrum reports only.
    return dynamic_cast<TSpectrumReport&>(Analyzer.Report());
}

// Each section brings its own heading and closing blank line, so sections can be left out
// independently. With every flag False nothing is appended, and lines already in Strings stay.
void TSpectrumReport::CreateReport(TStringList& Strings) {
    using namespace report_text;
    const TSpectrumReportSet& r = *FReportItems;
    TStaticSpectrumAnalyzer& s = *Spectrum;
    const TSpectrumDescriptor& d = s.Descriptor();
    const TSignal* in = s.Input();
    const std::string& FF = FFrequencyFormat;
    const std::string& AF = FAmplitudeFormat;
    const std::string& PF = FPhaseFormat;
    const std::string PT = s.PhaseUnits() == puRad ? "Phase [radians]" : "Phase [degrees]";
    std::string name;
    if (r.DateTime()) {
        Strings.Add("Date/time: " + ReportClock().Now());
        Strings.Add("");
    }
    if (r.GeneralInfo()) {
        // The rate is taken from the peaks' frequency settings, not from the input, so it can be
        // printed without an input. Bandwidth is half of it: 48000 Hz gives 24000 Hz.
        const double fs = s.Peaks().NormalizedFreq().DefaultFS();
        Strings.Add("General info:");
        Strings.Add("");
        Strings.Add("Sampling frequency: " + Format(fs, FF) + " [Hz]");
        Strings.Add("Bandwidth: " + Format(fs / 2, FF) + " [Hz]");
        if (in) Strings.Add("Samples analyzed: " + std::to_string(in->Length()));
        Strings.Add("Frequency bins: " + std::to_string(s.Length()));
        // Length and resolution are properties of the input signal and are left out when there is
        // none. The bin spacing below comes from the spectrum side and is printed either way.
        if (in) {
            Strings.Add("Signal length: " + General(in->SamplingTime()) + " [s]");
            Strings.Add("Frequency resolution: " + Format(in->HzRes(), FF) + " [Hz]");
        }
        Strings.Add("Frequency bin spacing: " + Format(s.Peaks().NormalizedFreq().DefaultHzRes(), FF) + " [Hz]");
        Strings.Add("");
        if (d.AveragingType != avNone) {
            AveragingName(d.AveragingType, name);
            Strings.Add("Averaging type: " + name);
            Strings.Add("Averages made: " + std::to_string(d.Averages));
        }
        SpectrumTypeName(d.SpectrumType, name);
        Strings.Add("Spectrum type: " + name);
        SpectrumMethodName(d.SpectrumMethod, name);
        Strings.Add("Spectrum method: " + name);
        // Only the FFT and CZT methods report a window here; any other method reports its
        // autoregressive order instead.
        if (d.SpectrumMethod == smFFT || d.SpectrumMethod == smCZT) {
            SignalWindowTypeName(d.Window, name);
            Strings.Add("Window: " + name);
        } else {
            Strings.Add("Autoregressive order: " + std::to_string(d.ArOrder));
        }
        if (d.Window == wtKaiser) {
            Strings.Add("Kaiser beta: " + General(KaiserBetaFromSidelobeAtt(d.SidelobeAtt)));
            Strings.Add("Kaiser sidelobe attenuation: " + Fixed2(d.SidelobeAtt) + " [dB]");
        }
        if (d.ScaleFactor != 1) Strings.Add("Scale factor: " + General(d.ScaleFactor));
        if (d.Integration != inNone) {
            IntegrationName(d.Integration, name);
            Strings.Add("Integration/differentiation: " + name);
        }
        Strings.Add("");
    }
    // A complex spectrum has real and imaginary columns. Any other type puts its type name over
    // the first column and the phase, with its unit, over the second.
    const bool complex = d.SpectrumType == spComplex;
    std::string A = "Real", P = "Imaginary";
    if (!complex) {
        SpectrumTypeName(d.SpectrumType, A);
        P = PT;
    }
    // The second column of a complex spectrum is half of each value, so it is shown even when the
    // Phase flag is False.
    const bool withPhase = complex || r.Phase();
    const int marks = s.Marks().Count();
    if (r.MarkedPeaks() && marks > 0) {
        Strings.Add("Marked peaks:");
        Strings.Add("");
        s.MarksToStrings(Strings, FF, AF, PF, "Frequency [Hz]", A, P, withPhase);
        Strings.Add("");
        const TSpectrumPeakInterpolation& ip = s.Peaks().Interpolation();
        // These lines qualify the peak table above, so they appear only with it. Precision is
        // named for the numeric method alone.
        if (ip.Method() != imNone) {
            InterpolationMethodName(ip.Method(), name);
            Strings.Add("Peak interpolation: " + name);
            if (ip.Method() == imNumeric) {
                InterpolationPrecisionName(ip.Precision(), name);
                Strings.Add("Interpolation precision: " + name);
            }
            Strings.Add("");
        }
    }
    if (r.BandsRMS() && s.Bands().Template().Count() > 0) {
        Strings.Add("RMS of frequency bands:");
        Strings.Add("");
        s.Bands().ValuesToStrings(Strings, FF, AF, "Frequency range [Hz]", "RMS");
        Strings.Add("");
    }
    if (r.IncludesStats()) {
        // The padding factor goes to THDN, NF, RMS, SINAD and SNR; THD and SFDR are asked for
        // without it.
        const double zp = d.ActualZeroPadding;
        Strings.Add("Statistics:");
        Strings.Add("");
        if (r.THD()) Strings.Add("Total harmonic distortion (THD): " + Fixed2(s.THD()) + " [%]");
        if (r.THDN()) Strings.Add("Total harmonic distortion and noise (THDN): " + Fixed2(s.THDN(zp)) + " [%]");
        if (r.NF()) Strings.Add("Noise floor (NF): " + Fixed2(s.NF(zp)) + " [dB]");
        if (r.SFDR()) Strings.Add("Spurious free dynamic range (SFDR): " + Fixed2(s.SFDR()) + " [dB]");
        if (r.RMS()) Strings.Add("Root mean square (RMS): " + General(s.RMS(zp)));
        if (r.SINAD()) Strings.Add("Signal to noise and distortion (SINAD): " + Fixed2(s.SINAD(zp)) + " [dB]");
        if (r.SNR()) Strings.Add("Signal to noise (SNR): " + Fixed2(s.SNR(zp)) + " [dB]");
        // The values above are printed whatever the mark count, and this note qualifies them. One
        // mark with only SNR selected adds no line here, while one mark with THD selected adds the
        // warning.
        if (marks == 0)
            Strings.Add("No peaks have been marked!");
        else if (marks == 1 && (r.THD() || r.SFDR()))
            Strings.Add("THD and SFDR require at least two marked peaks!");
        else if (marks >= 2)
            Strings.Add("");
        if (d.Logarithmic) Strings.Add("Spectrum scale is not linear!");
        if (r.RMS() && d.SpectrumType != spAmplt) Strings.Add("RMS: spectrum type is not peak amplitude!");
        Strings.Add("");
    }
    if (r.FrequencyLines()) {
        Strings.Add("Frequency lines:");
        Strings.Add("");
        s.ValuesToStrings(Strings, FF, AF, PF, "Frequency [Hz]", A, P, withPhase);
        Strings.Add("");
    }
}
