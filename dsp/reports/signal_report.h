// The text report of the time-signal analysis stage: general information, its settings,
// statistics of the result's samples, the marked values and the samples themselves.
// TSignalReportSet selects the sections. Every time-signal analysis stage owns one, made
// by the maker ReportsStartup installs.
#pragma once

#include <memory>
#include <string>

#include "dsp/spectrum/analysis_report.h"
#include "platform/published.h"

class TBrevant;
class TStringList;

class TSignalReportSet : public TPersistent {
    WAVEMIRE_PUBLISHED(TSignalReportSet)

#define WAVEMIRE_REPORT_FLAG(Name)                  \
    bool Name() const { return F##Name; }           \
    void Set##Name(bool Value) { F##Name = Value; }
    WAVEMIRE_REPORT_FLAG(Mean)
    WAVEMIRE_REPORT_FLAG(Crest)
    WAVEMIRE_REPORT_FLAG(Skewness)
    WAVEMIRE_REPORT_FLAG(GeneralInfo)
    WAVEMIRE_REPORT_FLAG(SignalValues)
    WAVEMIRE_REPORT_FLAG(Kurtosis)
    WAVEMIRE_REPORT_FLAG(MinMax)
    WAVEMIRE_REPORT_FLAG(MarkedValues)
    WAVEMIRE_REPORT_FLAG(Peak)
    WAVEMIRE_REPORT_FLAG(RMS)
    WAVEMIRE_REPORT_FLAG(DateTime)
    WAVEMIRE_REPORT_FLAG(StdDev)
#undef WAVEMIRE_REPORT_FLAG

    // Any of Skewness, Kurtosis, Crest, StdDev, Peak, Mean, MinMax, RMS.
    bool IncludesStats() const;

private:
    bool FMean = false, FCrest = false, FSkewness = false, FGeneralInfo = false, FSignalValues = false,
         FKurtosis = false, FMinMax = false, FMarkedValues = false, FPeak = false, FRMS = false,
         FDateTime = false, FStdDev = false;
};

class TSignalReport : public TAnalysisReport {
    WAVEMIRE_PUBLISHED(TSignalReport)

    // "AOwner = nil" without an owner.
    explicit TSignalReport(TBrevant* AOwner);
    ~TSignalReport() override;

    TBrevant& Signal() const { return *FSignal; }
    const TSignalReportSet& ReportItems() const { return *FReportItems; }
    TSignalReportSet& ReportItems() { return *FReportItems; }
    // The report takes Value over in place of its set (the old one is freed). A null set is
    // refused: the report always has one to read.
    void SetReportItems(std::unique_ptr<TSignalReportSet> Value);
    const std::string& TimeFormat() const { return FTimeFormat; }
    void SetTimeFormat(const std::string& Value) { FTimeFormat = Value; }
    const std::string& AmplitudeFormat() const { return FAmplitudeFormat; }
    void SetAmplitudeFormat(const std::string& Value) { FAmplitudeFormat = Value; }

    // Appends the selected sections to Strings.
    void CreateReport(TStringList& Strings) override;

private:
    TBrevant* FSignal;
    std::string FTimeFormat, FAmplitudeFormat;
    std::unique_ptr<TSignalReportSet> FReportItems;
};

// The report of Analyzer (after ReportsStartup).
TSignalReport& ReportOf(TBrevant& Analyzer);
