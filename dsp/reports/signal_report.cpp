/*
 * Writes a text report about a time signal, appending lines to the caller's string list. A set of
 * boolean switches chooses the optional sections, while the processing settings are written in
 * every report. CreateReport reads the analyzer afresh on each call and keeps no results between
 * calls. The sections come in a fixed order: date, general info, settings, statistics, marked
 * values, signal values.
 */
#include "dsp/reports/signal_report.h"

#include "dsp/analysers/time_signal.h"
#include "dsp/reports/analysis_names.h"
#include "dsp/reports/detail/report_text.h"
#include "dsp/reports/report_clock.h"
#include "dsp/routines/measures.h"
#include "dsp/routines/signal_texts.h"
#include "platform/exceptions.h"
#include "platform/string_list.h"

const TClassInfo& TSignalReportSet::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalReportSet>(
        "TSignalReportSet", nullptr, [](TPropertyBuilder<TSignalReportSet>& p) {
            using S = TSignalReportSet;
            p.Boolean("Mean", &S::Mean, &S::SetMean, false);
            p.Boolean("Crest", &S::Crest, &S::SetCrest, false);
            p.Boolean("Skewness", &S::Skewness, &S::SetSkewness, false);
            p.Boolean("GeneralInfo", &S::GeneralInfo, &S::SetGeneralInfo, false);
            p.Boolean("SignalValues", &S::SignalValues, &S::SetSignalValues, false);
            p.Boolean("Kurtosis", &S::Kurtosis, &S::SetKurtosis, false);
            p.Boolean("MinMax", &S::MinMax, &S::SetMinMax, false);
            p.Boolean("MarkedValues", &S::MarkedValues, &S::SetMarkedValues, false);
            p.Boolean("Peak", &S::Peak, &S::SetPeak, false);
            p.Boolean("RMS", &S::RMS, &S::SetRMS, false);
            p.Boolean("DateTime", &S::DateTime, &S::SetDateTime, false);
            p.Boolean("StdDev", &S::StdDev, &S::SetStdDev, false);
        });
    return info;
}

// True when at least one line of the statistics section is wanted. The date, general info, marked
// values and signal values switches are left out because each has its own section. A new statistic
// must be added here too, or selecting it alone would print nothing.
bool TSignalReportSet::IncludesStats() const {
    return FSkewness || FKurtosis || FCrest || FStdDev || FPeak || FMean || FMinMax || FRMS;
}

const TClassInfo& TSignalReport::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TSignalReport>("TSignalReport", nullptr, [](TPropertyBuilder<TSignalReport>& p) {
            p.Object("ReportItems", &TSignalReport::ReportItems);
            p.String("TimeFormat", &TSignalReport::TimeFormat, &TSignalReport::SetTimeFormat);
            p.String("AmplitudeFormat", &TSignalReport::AmplitudeFormat, &TSignalReport::SetAmplitudeFormat);
        });
    return info;
}

// The report keeps a plain pointer to its analyzer and doesn't own it, so the analyzer must
// outlive the report. A null owner is refused here, which lets CreateReport use the pointer
// unchecked.
TSignalReport::TSignalReport(TBrevant* AOwner) : FSignal(AOwner), FReportItems(std::make_unique<TSignalReportSet>()) {
    if (!AOwner) throw Exception("AOwner = nil");
}

TSignalReport::~TSignalReport() = default;

// Takes ownership and destroys the previous set, so references to the old one end here. Refusing
// null keeps the set present at all times, as CreateReport dereferences it without a test.
void TSignalReport::SetReportItems(std::unique_ptr<TSignalReportSet> Value) {
    if (!Value) throw Exception("ReportItems = nil");
    FReportItems = std::move(Value);
}

// The cast is to a reference, so a report of another class raises std::bad_cast instead of giving
// null.
TSignalReport& ReportOf(TBrevant& Analyzer) {
    // The maker ReportsStartup installs makes signal reports only.
    return dynamic_cast<TSignalReport&>(Analyzer.Report());
}

// Strings is only appended to, so lines already in it stay in front of the report. Each section
// closes with an empty line as separator.
void TSignalReport::CreateReport(TStringList& Strings) {
    using namespace report_text;
    const TSignalReportSet& r = *FReportItems;
    TBrevant& s = *FSignal;
    TSignal* in = s.Input();
    if (r.DateTime()) {
        Strings.Add("Date/time: " + ReportClock().Now());
        Strings.Add("");
    }
    if (r.GeneralInfo()) {
        Strings.Add("General info:");
        Strings.Add("");
        Strings.Add("Sampling frequency: " + General(s.SamplingFrequency()) + " [Hz]");
        // Half the sampling frequency: 48000 Hz gives a bandwidth of 24000 Hz.
        Strings.Add("Bandwidth: " + General(s.SamplingFrequency() / 2) + " [Hz]");
        // An analyzer may have no input connected; the two lines that need one are then dropped
        // and the rest of the section stays.
        if (in) {
            Strings.Add("Samples analyzed: " + std::to_string(in->Length()));
            Strings.Add("Signal length: " + General(in->SamplingTime()) + " [s]");
        }
        Strings.Add("");
    }
    std::string name;
    // From here to the next empty line the settings are written whatever the switches say. Neutral
    // values (factor 1, no integration, no rotation) are skipped, but the transform is named each
    // time.
    if (s.ScaleFactor() != 1) Strings.Add("Scale factor: " + General(s.ScaleFactor()));
    if (s.Integration() != inNone) {
        IntegrationName(s.Integration(), name);
        Strings.Add("Integration/differentiation: " + name);
    }
    if (s.RemoveDC()) Strings.Add("Mean subtracted");
    if (s.Rotation() != 0) Strings.Add("Signal rotated by " + std::to_string(s.Rotation()) + " samples.");
    TimeTransformName(s.Transform(), name);
    Strings.Add("Transform: " + name);
    // Adds the parameters that belong to the chosen transform; those without a case here add
    // nothing. The sidelobe attenuation is written for the Kaiser and Chebyshev windows only.
    switch (s.Transform()) {
        case ttWindow:
            SignalWindowTypeName(s.Window(), name);
            Strings.Add("Window: " + name);
            if (s.Window() == wtKaiser || s.Window() == wtChebyshev)
                Strings.Add("Sidelobe attenuation: " + Fixed2(s.SidelobeAtt()) + " [dB]");
            break;
        case ttAutoCorr:
            AutoCorrTypeName(s.AutoCorrType(), name);
            Strings.Add("Autocorrelation type: " + name);
            Strings.Add("Autocorrelation taps: " + std::to_string(s.CorrTaps1()));
            break;
        case ttCrossCorr:
            Strings.Add("Autocorrelation taps 1: " + std::to_string(s.CorrTaps1()));
            Strings.Add("Autocorrelation taps 2: " + std::to_string(s.CorrTaps2()));
            break;
        default: break;
    }
    Strings.Add("");
    if (r.IncludesStats()) {
        Strings.Add("Statistics:");
        Strings.Add("");
        const TVec& d = s.Data();
        // The sample deviation of fewer than two samples and the extremes and RMS of no
        // samples are undefined: they are written as NAN, not as a made-up 0.
        const bool needDev = r.Skewness() || r.Kurtosis() || r.Crest() || r.StdDev();
        // Crest needs both the deviation and the peak, so it sets both flags. A new statistic that
        // uses dev, mn, mx or peak must be added to the matching flag, or it would be computed
        // from the placeholder 0.
        const bool needExt = r.Peak() || r.Crest() || r.MinMax();
        TSample lowest, highest;
        // Runs even when no extremes are printed, because the mean below is checked against them.
        d.MaxMin(highest, lowest);
        const double mean = MeanInsideRange(d.Mean(), lowest, highest);
        const double dev = needDev ? d.StdDev(static_cast<TSample>(mean)) : 0;
        const double mn = needExt ? lowest : 0;
        const double mx = needExt ? highest : 0;
        // With needExt false this works on zeros, which does no harm: Peak and Crest, the lines
        // that print or use it, both set that flag. With only Mean selected, dev, mn and mx are 0
        // and just the mean is written.
        const double peak = PeakFromMinMax(mx, mn, mean);
        if (r.Mean()) Strings.Add("Mean: " + General(mean));
        if (r.StdDev()) Strings.Add("StdDev: " + General(dev));
        if (r.MinMax()) {
            Strings.Add("Minimum: " + General(mn));
            Strings.Add("Maximum: " + General(mx));
        }
        if (r.RMS()) Strings.Add("RMS: " + General(d.RMS()));
        if (r.Peak()) Strings.Add("Peak: " + General(peak));
        if (r.Crest()) Strings.Add("CREST: " + General(CrestFactor(dev, peak)));
        if (r.Skewness())
            Strings.Add("Skewness: " + General(d.Skewness(static_cast<TSample>(mean), static_cast<TSample>(dev))));
        if (r.Kurtosis())
            Strings.Add("Kurtosis: " + General(d.Kurtosis(static_cast<TSample>(mean), static_cast<TSample>(dev))));
        Strings.Add("");
    }
    // Without marks the heading is dropped as well, so no empty section appears.
    if (r.MarkedValues() && s.Marks().Count() > 0) {
        Strings.Add("Marked values:");
        Strings.Add("");
        s.MarksToStrings(Strings, FTimeFormat, FAmplitudeFormat, "Time [s]", "Amplitude");
        Strings.Add("");
    }
    if (r.SignalValues()) {
        Strings.Add("Signal values:");
        Strings.Add("");
        s.ValuesToStrings(Strings, FTimeFormat, FAmplitudeFormat, "Time [s]", "Amplitude");
        Strings.Add("");
    }
}
