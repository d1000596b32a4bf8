// The text report of a spectrum: general information, the marked peaks, band values,
// distortion and noise measures, and the lines themselves. TSpectrumReportSet selects
// the sections. Every static spectrum analyzer owns one, made by the maker ReportsStartup
// installs.
#pragma once

#include <memory>
#include <string>

#include "dsp/spectrum/analysis_report.h"
#include "platform/published.h"

class TStaticSpectrumAnalyzer;
class TStringList;

class TSpectrumReportSet : public TPersistent {
    WAVEMIRE_PUBLISHED(TSpectrumReportSet)

#define WAVEMIRE_REPORT_FLAG(Name)                  \
    bool Name() const { return F##Name; }           \
    void Set##Name(bool Value) { F##Name = Value; }
    WAVEMIRE_REPORT_FLAG(FrequencyLines)
    WAVEMIRE_REPORT_FLAG(GeneralInfo)
    WAVEMIRE_REPORT_FLAG(SFDR)
    WAVEMIRE_REPORT_FLAG(Phase)
    WAVEMIRE_REPORT_FLAG(THD)
    WAVEMIRE_REPORT_FLAG(MarkedPeaks)
    WAVEMIRE_REPORT_FLAG(BandsRMS)
    WAVEMIRE_REPORT_FLAG(NF)
    WAVEMIRE_REPORT_FLAG(THDN)
    WAVEMIRE_REPORT_FLAG(SNR)
    WAVEMIRE_REPORT_FLAG(SINAD)
    WAVEMIRE_REPORT_FLAG(DateTime)
    WAVEMIRE_REPORT_FLAG(RMS)
#undef WAVEMIRE_REPORT_FLAG

    // All thirteen False.
    void Reset();
    // Any of NF, SFDR, RMS, SINAD, SNR, THD, THDN.
    bool IncludesStats() const;

private:
    bool FFrequencyLines = false, FGeneralInfo = false, FSFDR = false, FPhase = false, FTHD = false,
         FMarkedPeaks = false, FBandsRMS = false, FNF = false, FTHDN = false, FSNR = false, FSINAD = false,
         FDateTime = false, FRMS = false;
};

class TSpectrumReport : public TAnalysisReport {
    WAVEMIRE_PUBLISHED(TSpectrumReport)

    // "AOwner = nil" without an owner.
    explicit TSpectrumReport(TStaticSpectrumAnalyzer* AOwner);
    ~TSpectrumReport() override;

    TStaticSpectrumAnalyzer* Owner() const { return Spectrum; }
    const TSpectrumReportSet& ReportItems() const { return *FReportItems; }
    TSpectrumReportSet& ReportItems() { return *FReportItems; }
    const std::string& FrequencyFormat() const { return FFrequencyFormat; }
    void SetFrequencyFormat(const std::string& Value) { FFrequencyFormat = Value; }
    const std::string& AmplitudeFormat() const { return FAmplitudeFormat; }
    void SetAmplitudeFormat(const std::string& Value) { FAmplitudeFormat = Value; }
    const std::string& PhaseFormat() const { return FPhaseFormat; }
    void SetPhaseFormat(const std::string& Value) { FPhaseFormat = Value; }

    // Appends the selected sections to Strings.
    void CreateReport(TStringList& Strings) override;

private:
    TStaticSpectrumAnalyzer* Spectrum;
    std::string FFrequencyFormat, FAmplitudeFormat, FPhaseFormat;
    std::unique_ptr<TSpectrumReportSet> FReportItems;
};

// The report of Analyzer (after ReportsStartup).
TSpectrumReport& ReportOf(TStaticSpectrumAnalyzer& Analyzer);
