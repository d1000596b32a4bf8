// The layers between the spectrum stage and the computing spectrum analyzer, and the
// record that describes how a spectrum was made.
//
// TStaticSpectrumAnalyzer: a spectrum filled from outside (a spectrogram keeps its
// history as such objects) that owns its peak analyzer, band analyzer, report and
// descriptor; its update refreshes peaks and bands only. The bands get their context
// from it; the report is made on first use by the maker the reports install.
// TCustomSpectrumAnalyzer: the display settings every computing analyzer shares: dB
// scale and span, rotation of the input, scale factor, spectrum type, integration.
//
// Descriptor stream: a 32-bit size (72) and the 72-byte little-endian record:
//   0 SpectrumMethod i32 | 4 Integration i32 | 8 Logarithmic i32 (0/1) | 12 Averages i32
//   16 AveragingType i32 | 20 SamplingTime f64 | 28 SamplingFrequency f64 | 36 ArOrder i32
//   40 Window i32 | 44 ScaleFactor f64 | 52 SpectrumType i32 | 56 SidelobeAtt f64
//   64 ActualZeroPadding f64
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "dsp/pipeline/spectrum.h"
#include "dsp/routines/signal_types.h"
#include "dsp/routines/windows.h"
#include "dsp/spectrum/analysis_report.h"
#include "dsp/spectrum/spectrum_types.h"
#include "platform/streams.h"

class TSpectrumAnalyzer;
class TSpectrumPeaksAnalyzer;
class TSpectrumBandsAnalyzer;
class TStaticSpectrumAnalyzer;

struct TSpectrumDescriptorRecord {
    static constexpr int Size = 72;
    std::array<uint8_t, Size> Bytes{};
};

class TSpectrumDescriptor : public TPersistent {
public:
    TSpectrumDescriptor() = default;

    TSpectrumMethod SpectrumMethod = smFFT;
    TIntegration Integration = inNone;
    bool Logarithmic = false;
    int32_t Averages = 0;
    TAveraging AveragingType = avNone;
    double SamplingTime = 0;
    double SamplingFrequency = 0;
    int32_t ArOrder = 0;
    TSignalWindowType Window = wtRectangular;
    double ScaleFactor = 0;
    TSpectrumType SpectrumType = spAmplt;
    double SidelobeAtt = 0;
    double ActualZeroPadding = 0;

    // From another descriptor (every field) or from a spectrum analyzer (Averages :=
    // the spectra actually averaged); other sources: the conversion error.
    void Assign(const TPersistent& Source) override;
    // The two sources of Assign when the caller already knows which it holds: no type tests.
    void AssignDescriptor(const TSpectrumDescriptor& Source);
    void AssignAnalyzer(const TSpectrumAnalyzer& Source);
    void AssignToRecord(TSpectrumDescriptorRecord& Dst) const;
    // Enumeration ordinals outside their types raise EReadError before anything changes.
    void AssignFromRecord(const TSpectrumDescriptorRecord& Src);
    void SaveToStream(TStream& Dst) const;
    // "SizeOf(TSpectrumDescriptorRecord) does not match" for a size other than 72.
    void LoadFromStream(TStream& Src);
};

class TStaticSpectrumAnalyzer : public TSpectrum {
    WAVEMIRE_PUBLISHED(TStaticSpectrumAnalyzer)

    explicit TStaticSpectrumAnalyzer(TComponent* AOwner);
    ~TStaticSpectrumAnalyzer() override;

    const TSpectrumPeaksAnalyzer& Peaks() const { return *FPeaks; }
    TSpectrumPeaksAnalyzer& Peaks() { return *FPeaks; }
    const TSpectrumBandsAnalyzer& Bands() const { return *FBands; }
    TSpectrumBandsAnalyzer& Bands() { return *FBands; }
    // The report, made by NewReport on first use; raises while the reports are not started.
    TAnalysisReport& Report();
    const TSpectrumDescriptor& Descriptor() const { return *FDescriptor; }
    TSpectrumDescriptor& Descriptor() { return *FDescriptor; }
    const TNotifyEvent& OnPeaksUpdate() const { return FOnPeaksUpdate; }
    void SetOnPeaksUpdate(TNotifyEvent Value) { FOnPeaksUpdate = std::move(Value); }
    const TNotifyEvent& OnBandsUpdate() const { return FOnBandsUpdate; }
    void SetOnBandsUpdate(TNotifyEvent Value) { FOnBandsUpdate = std::move(Value); }

    // A new report owned by this spectrum, from the installed maker (null: none installed).
    virtual std::unique_ptr<TAnalysisReport> NewReport();
    // The report, made on first use; null while the reports are not started. The getter of
    // the streamed Report property, passed over while there is none.
    TAnalysisReport* MadeReport();

protected:
    // OnPeaksUpdate or else Peaks.Update, then OnBandsUpdate or else Bands.Update.
    TPipeState ComputeStage() override;
    void PeaksAndBands();

private:
    class TBandsView;

    // The bands' context: made before the bands and dropped after them.
    std::unique_ptr<TBandsView> FBandsView;
    std::unique_ptr<TSpectrumPeaksAnalyzer> FPeaks;
    std::unique_ptr<TAnalysisReport> FReport;
    std::unique_ptr<TSpectrumBandsAnalyzer> FBands;
    std::unique_ptr<TSpectrumDescriptor> FDescriptor;
    TNotifyEvent FOnPeaksUpdate;
    TNotifyEvent FOnBandsUpdate;
};

class TCustomSpectrumAnalyzer : public TStaticSpectrumAnalyzer {
    WAVEMIRE_PUBLISHED(TCustomSpectrumAnalyzer)

    explicit TCustomSpectrumAnalyzer(TComponent* AOwner);

    TIntegration Integration() const { return FIntegration; }
    virtual void SetIntegration(TIntegration Value) { FIntegration = Value; }
    bool Logarithmic() const { return FLogarithmic; }
    void SetLogarithmic(bool Value) { FLogarithmic = Value; }
    int Rotation() const { return FRotation; }
    void SetRotation(int Value) { FRotation = Value; }
    TLogType LogType() const { return FLogType; }
    void SetLogType(TLogType Value) { FLogType = Value; }
    double ScaleFactor() const { return FScaleFactor; }
    void SetScaleFactor(double Value) { FScaleFactor = Value; }
    TLogSpan LogSpan() const { return FLogSpan; }
    void SetLogSpan(TLogSpan Value);
    // The dB span that belongs to LogSpan.
    int DbSpan() const { return LDbSpan; }
    TSpectrumType SpectrumType() const { return FSpectrumType; }
    virtual void SetSpectrumType(TSpectrumType Value) { FSpectrumType = Value; }

    // Integrates or differentiates the amplitude by Integration.
    void ApplyIntegration();

private:
    int32_t LDbSpan = 120;
    TIntegration FIntegration = inNone;
    bool FLogarithmic = false;
    int32_t FRotation = 0;
    TLogType FLogType = ltAbsolute;
    double FScaleFactor = 1;
    TLogSpan FLogSpan = ls120;
    TSpectrumType FSpectrumType = spAmplt;
};
