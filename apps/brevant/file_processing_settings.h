// The settings of the batch jobs: the file processors' parameters the batch options
// wizard collects and the worker pool hands to every processor it starts. A nested
// object of the application state, streamed with it.
#pragma once

#include <cstdint>
#include <string>

#include "dsp/spectrum/spectrum_types.h"
#include "numeric/core/types.h"
#include "platform/published.h"
#include "signalio/formats/file_formats.h"

// Whether a job only writes files (batch) or loads each result into a slot (IDE).
enum TProcessMode : int32_t { fpBatch, fpIDE };

// A plain store: the setters check nothing, adjust no other field and notify nobody, so they can
// be called in any order and the caller answers for ranges. Some settings work as a value with a
// flag beside it, and both halves have to be set. A new setting needs a field, its two accessors
// and an entry in StaticClassInfo, plus a line in ResetFileSettings if the reset should cover it.
class TFileProcessingSettings : public TPersistent {
    // No access specifier follows the macro, so the access it leaves in force applies to the
    // constructor, the resets and the accessors, down to the private section.
    WAVEMIRE_PUBLISHED(TFileProcessingSettings)

    TFileProcessingSettings();

    // Keep the source's format and precision, no scaling, expression or selection.
    void ResetFileSettings();
    // ResetFileSettings, then results as double-precision .dat files.
    void ResetFileSettingsToHQ();

    int ProcessingQuality() const { return FProcessingQuality; }
    void SetProcessingQuality(int Value) { FProcessingQuality = Value; }
    // The string getters return a reference to the member. It lives as long as the object and
    // shows later changes, so a caller that needs a fixed value has to copy it.
    const std::string& SourceFile() const { return FSourceFile; }
    void SetSourceFile(const std::string& Value) { FSourceFile = Value; }
    const std::string& DestinationDir() const { return FDestinationDir; }
    void SetDestinationDir(const std::string& Value) { FDestinationDir = Value; }
    // Independent of RateConversionDstFS below: setting one leaves the other as it was.
    double RateConversionFactor() const { return FRateConversionFactor; }
    void SetRateConversionFactor(double Value) { FRateConversionFactor = Value; }
    double EnvelopeBandwidth() const { return FEnvelopeBandwidth; }
    void SetEnvelopeBandwidth(double Value) { FEnvelopeBandwidth = Value; }
    double CenterFrequency() const { return FCenterFrequency; }
    void SetCenterFrequency(double Value) { FCenterFrequency = Value; }
    double Bandwidth() const { return FBandwidth; }
    void SetBandwidth(double Value) { FBandwidth = Value; }
    double FilterRipple() const { return FFilterRipple; }
    void SetFilterRipple(double Value) { FFilterRipple = Value; }
    double FilterTransBW() const { return FFilterTransBW; }
    void SetFilterTransBW(double Value) { FFilterTransBW = Value; }
    TFileFormat FileFormat() const { return FFileFormat; }
    // Stores the format but leaves SourceFileFormat alone. To choose a format of its own, a caller
    // also sets that flag to false, as ResetFileSettingsToHQ does; FilePrecision and
    // SourceFilePrecision pair up the same way.
    void SetFileFormat(TFileFormat Value) { FFileFormat = Value; }
    bool SourceFileFormat() const { return FSourceFileFormat; }
    void SetSourceFileFormat(bool Value) { FSourceFileFormat = Value; }
    TPrecision FilePrecision() const { return FFilePrecision; }
    void SetFilePrecision(TPrecision Value) { FFilePrecision = Value; }
    bool SourceFilePrecision() const { return FSourceFilePrecision; }
    void SetSourceFilePrecision(bool Value) { FSourceFilePrecision = Value; }
    double ScaleFactor() const { return FScaleFactor; }
    void SetScaleFactor(double Value) { FScaleFactor = Value; }
    const std::string& MathExpression() const { return FMathExpression; }
    void SetMathExpression(const std::string& Value) { FMathExpression = Value; }
    const std::string& DestinationFile() const { return FDestinationFile; }
    void SetDestinationFile(const std::string& Value) { FDestinationFile = Value; }
    int SelectionStart() const { return FSelectionStart; }
    // Start and stop are stored as given, without ordering them or comparing them with a file's
    // length. As an int, a position can reach at most 2147483647.
    void SetSelectionStart(int Value) { FSelectionStart = Value; }
    int SelectionStop() const { return FSelectionStop; }
    void SetSelectionStop(int Value) { FSelectionStop = Value; }
    double ModulatorFactor() const { return FModulatorFactor; }
    void SetModulatorFactor(double Value) { FModulatorFactor = Value; }
    double ModulatorCenterFrequency() const { return FModulatorCenterFrequency; }
    void SetModulatorCenterFrequency(double Value) { FModulatorCenterFrequency = Value; }
    const std::string& TextRealFormat() const { return FTextRealFormat; }
    void SetTextRealFormat(const std::string& Value) { FTextRealFormat = Value; }
    const std::string& TextImagFormat() const { return FTextImagFormat; }
    void SetTextImagFormat(const std::string& Value) { FTextImagFormat = Value; }
    double GeneratorSamplingFrequency() const { return FGeneratorSamplingFrequency; }
    void SetGeneratorSamplingFrequency(double Value) { FGeneratorSamplingFrequency = Value; }
    int GeneratorSampleCount() const { return FGeneratorSampleCount; }
    void SetGeneratorSampleCount(int Value) { FGeneratorSampleCount = Value; }
    double HeaderSamplingFrequency() const { return FHeaderSamplingFrequency; }
    void SetHeaderSamplingFrequency(double Value) { FHeaderSamplingFrequency = Value; }
    int HeaderChannelCount() const { return FHeaderChannelCount; }
    void SetHeaderChannelCount(int Value) { FHeaderChannelCount = Value; }
    TPrecision HeaderPrecision() const { return FHeaderPrecision; }
    void SetHeaderPrecision(TPrecision Value) { FHeaderPrecision = Value; }
    bool HeaderComplex() const { return FHeaderComplex; }
    void SetHeaderComplex(bool Value) { FHeaderComplex = Value; }
    int CrossCorrKernel() const { return FCrossCorrKernel; }
    void SetCrossCorrKernel(int Value) { FCrossCorrKernel = Value; }
    const std::string& CrossCorrFile() const { return FCrossCorrFile; }
    void SetCrossCorrFile(const std::string& Value) { FCrossCorrFile = Value; }
    // A string, unlike DestinationSlot, which is an int.
    const std::string& CrossCorrSlot() const { return FCrossCorrSlot; }
    void SetCrossCorrSlot(const std::string& Value) { FCrossCorrSlot = Value; }
    int CrossCorrSelStart() const { return FCrossCorrSelStart; }
    void SetCrossCorrSelStart(int Value) { FCrossCorrSelStart = Value; }
    int CrossCorrSelStop() const { return FCrossCorrSelStop; }
    void SetCrossCorrSelStop(int Value) { FCrossCorrSelStop = Value; }
    int DestinationSlot() const { return FDestinationSlot; }
    void SetDestinationSlot(int Value) { FDestinationSlot = Value; }
    TProcessMode ProcessMode() const { return FProcessMode; }
    void SetProcessMode(TProcessMode Value) { FProcessMode = Value; }
    double RateConversionDstFS() const { return FRateConversionDstFS; }
    void SetRateConversionDstFS(double Value) { FRateConversionDstFS = Value; }
    bool RateConversionDstFSCustom() const { return FRateConversionDstFSCustom; }
    // The flag and RateConversionDstFS are separate fields; ResetFileSettings clears the flag and
    // leaves the frequency.
    void SetRateConversionDstFSCustom(bool Value) { FRateConversionDstFSCustom = Value; }
    TIntegration Integration() const { return FIntegration; }
    void SetIntegration(TIntegration Value) { FIntegration = Value; }
    bool NormalizationScale() const { return FNormalizationScale; }
    void SetNormalizationScale(bool Value) { FNormalizationScale = Value; }

private:
    // These initialisers run before the constructor's body, which then calls ResetFileSettings.
    // For a field set in both places the reset has the last word, so a new default must be entered
    // in both.
    int FProcessingQuality = 0;
    std::string FSourceFile, FDestinationDir;
    double FRateConversionFactor = 0.1;
    double FEnvelopeBandwidth = 0.0;
    double FCenterFrequency = 0.5;
    double FBandwidth = 0.25;
    double FFilterRipple = 0.00001;
    double FFilterTransBW = 0.05;
    // A new object has FSourceFileFormat true, so ffDat is held ready but the flag still asks for
    // the source's format.
    TFileFormat FFileFormat = ffDat;
    bool FSourceFileFormat = true;
    TPrecision FFilePrecision = prDouble;
    bool FSourceFilePrecision = true;
    double FScaleFactor = 1.0;
    std::string FMathExpression, FDestinationFile;
    int FSelectionStart = 0;
    // With the start at 0, a stop of -1 lies before the start and so cannot be an ordinary range;
    // it marks that no selection is set.
    int FSelectionStop = -1;
    double FModulatorFactor = 2.0;
    double FModulatorCenterFrequency = 1.5;
    std::string FTextRealFormat, FTextImagFormat;
    double FGeneratorSamplingFrequency = 44100.0;
    // With the sampling frequency above, a million samples last 1000000 / 44100, about 22.7
    // seconds.
    int FGeneratorSampleCount = 1000000;
    // The four header values keep what was set last, since neither reset touches them.
    double FHeaderSamplingFrequency = 44100.0;
    int FHeaderChannelCount = 1;
    TPrecision FHeaderPrecision = prDouble;
    bool FHeaderComplex = true;
    int FCrossCorrKernel = 0;
    std::string FCrossCorrFile, FCrossCorrSlot;
    int FCrossCorrSelStart = 0;
    // Starts at 0, not at -1 like FSelectionStop, and is not restored by ResetFileSettings.
    int FCrossCorrSelStop = 0;
    int FDestinationSlot = 0;
    TProcessMode FProcessMode = fpBatch;
    double FRateConversionDstFS = 0.0;
    bool FRateConversionDstFSCustom = false;
    // Also given as the default in StaticClassInfo.
    TIntegration FIntegration = inOnce;
    bool FNormalizationScale = false;
};
