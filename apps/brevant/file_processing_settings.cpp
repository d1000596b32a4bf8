/*
 * Publishes the accessors of TFileProcessingSettings under string names and sets the values a job
 * starts from. StaticClassInfo couples a name with a getter and a setter, so a value written by
 * name ends in the same field as a direct call. The constructor and ResetFileSettingsToHQ both
 * build on ResetFileSettings, which restores some of the fields and leaves the others as they are.
 */
#include "apps/brevant/file_processing_settings.h"

#include <vector>

namespace {

// FilePrecision and HeaderPrecision both take this list, so a change to its order or length
// reaches both.
const std::vector<std::string> PrecisionNames = {"prDouble", "prSingle", "prInteger", "prCardinal",
                                                 "prSmallInt", "prWord",   "prShortInt", "prByte",
                                                 "prMuLaw",  "prALaw",   "prInt24"};

// The range ends before names + FileFormatCount, so the table must hold entries 0 to
// FileFormatCount - 1, none of them null, since each becomes a std::string.
std::vector<std::string> FormatNames() {
    const char* const* names = FileFormatNames();
    return std::vector<std::string>(names, names + FileFormatCount);
}

}  // namespace

const TClassInfo& TFileProcessingSettings::StaticClassInfo() {
    using S = TFileProcessingSettings;
    // A local static is built on the first call and just once, even if several threads arrive
    // together. The reference returned below stays valid until the program shuts down.
    static const TClassInfo info = TClassInfo::Make<S>("TFileProcessingSettings", nullptr, [](TPropertyBuilder<S>& p) {
        p.Integer("ProcessingQuality", &S::ProcessingQuality, &S::SetProcessingQuality);
        p.String("SourceFile", &S::SourceFile, &S::SetSourceFile);
        p.String("DestinationDir", &S::DestinationDir, &S::SetDestinationDir);
        p.Double("RateConversionFactor", &S::RateConversionFactor, &S::SetRateConversionFactor);
        p.Double("EnvelopeBandwidth", &S::EnvelopeBandwidth, &S::SetEnvelopeBandwidth);
        p.Double("CenterFrequency", &S::CenterFrequency, &S::SetCenterFrequency);
        p.Double("Bandwidth", &S::Bandwidth, &S::SetBandwidth);
        p.Double("FilterRipple", &S::FilterRipple, &S::SetFilterRipple);
        p.Double("FilterTransBW", &S::FilterTransBW, &S::SetFilterTransBW);
        p.Enumeration("FileFormat", &S::FileFormat, &S::SetFileFormat, FormatNames());
        p.Boolean("SourceFileFormat", &S::SourceFileFormat, &S::SetSourceFileFormat);
        p.Enumeration("FilePrecision", &S::FilePrecision, &S::SetFilePrecision, PrecisionNames);
        p.Boolean("SourceFilePrecision", &S::SourceFilePrecision, &S::SetSourceFilePrecision);
        p.Double("ScaleFactor", &S::ScaleFactor, &S::SetScaleFactor);
        p.String("MathExpression", &S::MathExpression, &S::SetMathExpression);
        p.String("DestinationFile", &S::DestinationFile, &S::SetDestinationFile);
        p.Integer("SelectionStart", &S::SelectionStart, &S::SetSelectionStart);
        p.Integer("SelectionStop", &S::SelectionStop, &S::SetSelectionStop);
        p.Double("ModulatorFactor", &S::ModulatorFactor, &S::SetModulatorFactor);
        p.Double("ModulatorCenterFrequency", &S::ModulatorCenterFrequency, &S::SetModulatorCenterFrequency);
        p.String("TextRealFormat", &S::TextRealFormat, &S::SetTextRealFormat);
        p.String("TextImagFormat", &S::TextImagFormat, &S::SetTextImagFormat);
        p.Double("GeneratorSamplingFrequency", &S::GeneratorSamplingFrequency, &S::SetGeneratorSamplingFrequency);
        p.Integer("GeneratorSampleCount", &S::GeneratorSampleCount, &S::SetGeneratorSampleCount);
        p.Double("HeaderSamplingFrequency", &S::HeaderSamplingFrequency, &S::SetHeaderSamplingFrequency);
        p.Integer("HeaderChannelCount", &S::HeaderChannelCount, &S::SetHeaderChannelCount);
        p.Enumeration("HeaderPrecision", &S::HeaderPrecision, &S::SetHeaderPrecision, PrecisionNames);
        p.Boolean("HeaderComplex", &S::HeaderComplex, &S::SetHeaderComplex);
        p.Integer("CrossCorrKernel", &S::CrossCorrKernel, &S::SetCrossCorrKernel);
        p.String("CrossCorrFile", &S::CrossCorrFile, &S::SetCrossCorrFile);
        p.String("CrossCorrSlot", &S::CrossCorrSlot, &S::SetCrossCorrSlot);
        p.Integer("CrossCorrSelStart", &S::CrossCorrSelStart, &S::SetCrossCorrSelStart);
        p.Integer("CrossCorrSelStop", &S::CrossCorrSelStop, &S::SetCrossCorrSelStop);
        p.Integer("DestinationSlot", &S::DestinationSlot, &S::SetDestinationSlot);
        // The names stand in the order of TProcessMode: fpBatch is 0 and fpIDE is 1.
        p.Enumeration("ProcessMode", &S::ProcessMode, &S::SetProcessMode, {"fpBatch", "fpIDE"});
        p.Double("RateConversionDstFS", &S::RateConversionDstFS, &S::SetRateConversionDstFS);
        p.Boolean("RateConversionDstFSCustom", &S::RateConversionDstFSCustom, &S::SetRateConversionDstFSCustom);
        // The last argument equals the initial value of FIntegration in the header; change the two
        // together.
        p.Enumeration("Integration", &S::Integration, &S::SetIntegration,
                      {"inNone", "inOnce", "inTwice", "diffOnce", "diffTwice"}, inOnce);
        p.Boolean("NormalizationScale", &S::NormalizationScale, &S::SetNormalizationScale);
    });
    return info;
}

TFileProcessingSettings::TFileProcessingSettings() { ResetFileSettings(); }

// Fields not named here survive the reset: after SetBandwidth(0.1) and a reset the bandwidth is
// still 0.1. The same holds for the file names, the chosen format and the chosen precision.
void TFileProcessingSettings::ResetFileSettings() {
    FSourceFilePrecision = true;
    FSourceFileFormat = true;
    FScaleFactor = 1.0;
    FMathExpression.clear();
    FSelectionStart = 0;
    FSelectionStop = -1;
    FTextImagFormat.clear();
    FTextRealFormat.clear();
    // Clears the flag but keeps the number in FRateConversionDstFS.
    FRateConversionDstFSCustom = false;
}

void TFileProcessingSettings::ResetFileSettingsToHQ() {
    ResetFileSettings();
    // The two flags must be cleared after ResetFileSettings, which has just set them to true.
    FSourceFilePrecision = false;
    FSourceFileFormat = false;
    // Needed although a new object starts with the same two values: ResetFileSettings does not
    // restore them, so an earlier choice would otherwise remain.
    FFileFormat = ffDat;
    FFilePrecision = prDouble;
}
