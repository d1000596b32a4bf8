/*
 * Turns the settings behind a spectrum into a 72-byte record and back, and gives a spectrum filled
 * from outside its peak, band and report helpers. A descriptor is filled from another descriptor,
 * from a computing analyzer or from a stream; loading goes from the size check through the record
 * to the fields, so a rejected record leaves the fields alone. The static analyzer's update runs
 * the peaks before the bands, which read the spectrum, descriptor and peak normalisation through a
 * small view object. The custom layer publishes the display settings and applies the chosen
 * integration on request.
 */
#include "dsp/spectrum/static_analyzer.h"

#include "dsp/spectrum/bands.h"
#include "dsp/spectrum/detail/record_bytes.h"
#include "dsp/spectrum/peaks.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "dsp/spectrum/spectrum_stats.h"
#include "numeric/core/errors.h"

namespace {

// An enumeration ordinal read from a stream, checked against the type's last value.
template <class E>
E Ordinal(int32_t Value, E Last, const char* Name) {
    // Both ends are tested because the value is a signed integer from the stream: with
    // avCplxExponentInf (9) as Last, 9 passes while 10 and -1 raise.
    if (Value < 0 || Value > static_cast<int32_t>(Last))
        throw EReadError(std::string("Invalid ") + Name + " ordinal " + std::to_string(Value));
    return static_cast<E>(Value);
}

// Position in these lists stands for the ordinal, so the names must keep the order of their
// enumerations: "diffOnce" is at index 3, the value of diffOnce.
const std::vector<std::string> IntegrationNames = {"inNone", "inOnce", "inTwice", "diffOnce", "diffTwice"};
const std::vector<std::string> LogTypeNames = {"ltAbsolute", "ltRelative"};
const std::vector<std::string> LogSpanNames = {"ls30", "ls45", "ls60", "ls90", "ls120", "ls150", "ls200", "ls350"};
const std::vector<std::string> SpectrumTypeNames = {"spAmplt",    "spRMS",          "spPower",
                                                    "spPeakPeak", "spRealCepstrum", "spComplex"};

}  // namespace

// ---------------------------------------------------------------------------------
// Descriptor

void TSpectrumDescriptor::Assign(const TPersistent& Source) {
    if (const auto* d = dynamic_cast<const TSpectrumDescriptor*>(&Source)) return AssignDescriptor(*d);
    if (const auto* a = dynamic_cast<const TSpectrumAnalyzer*>(&Source)) return AssignAnalyzer(*a);
    TPersistent::Assign(Source);
}

// A new descriptor field has to be added here, in AssignAnalyzer and in both record methods; a
// field left out would silently keep its previous value.
void TSpectrumDescriptor::AssignDescriptor(const TSpectrumDescriptor& d) {
    SpectrumMethod = d.SpectrumMethod;
    Integration = d.Integration;
    Logarithmic = d.Logarithmic;
    Averages = d.Averages;
    AveragingType = d.AveragingType;
    SamplingTime = d.SamplingTime;
    SamplingFrequency = d.SamplingFrequency;
    ArOrder = d.ArOrder;
    Window = d.Window;
    ScaleFactor = d.ScaleFactor;
    SpectrumType = d.SpectrumType;
    SidelobeAtt = d.SidelobeAtt;
    ActualZeroPadding = d.ActualZeroPadding;
}

void TSpectrumDescriptor::AssignAnalyzer(const TSpectrumAnalyzer& a) {
    SpectrumMethod = a.Method();
    Integration = a.Integration();
    Logarithmic = a.Logarithmic();
    // The count reached so far, not the configured target: an analyzer set to 30 averages that has
    // folded 12 spectra records 12.
    Averages = static_cast<int32_t>(a.Stats().Averaged());
    AveragingType = a.Stats().Averaging();
    SamplingTime = a.SamplingTime();
    SamplingFrequency = a.SamplingFrequency();
    ArOrder = a.AROrder();
    Window = a.Window();
    ScaleFactor = a.ScaleFactor();
    SpectrumType = a.SpectrumType();
    SidelobeAtt = a.SidelobeAtt();
    ActualZeroPadding = a.ActualZeroPadding();
}

void TSpectrumDescriptor::AssignToRecord(TSpectrumDescriptorRecord& Dst) const {
    // The fields tile the record without gaps, from offset 0 to 64 + 8 = 72. SamplingTime
    // therefore starts at 20, right after the integer at 16, where a naturally aligned struct
    // could put it at 24. That is why values are placed by explicit offset instead of copying a
    // struct.
    Dst.Bytes.fill(0);
    Put<int32_t>(Dst.Bytes, 0, SpectrumMethod);
    Put<int32_t>(Dst.Bytes, 4, Integration);
    Put<int32_t>(Dst.Bytes, 8, Logarithmic ? 1 : 0);
    Put<int32_t>(Dst.Bytes, 12, Averages);
    Put<int32_t>(Dst.Bytes, 16, AveragingType);
    Put<double>(Dst.Bytes, 20, SamplingTime);
    Put<double>(Dst.Bytes, 28, SamplingFrequency);
    Put<int32_t>(Dst.Bytes, 36, ArOrder);
    Put<int32_t>(Dst.Bytes, 40, Window);
    Put<double>(Dst.Bytes, 44, ScaleFactor);
    Put<int32_t>(Dst.Bytes, 52, SpectrumType);
    Put<double>(Dst.Bytes, 56, SidelobeAtt);
    Put<double>(Dst.Bytes, 64, ActualZeroPadding);
}

void TSpectrumDescriptor::AssignFromRecord(const TSpectrumDescriptorRecord& Src) {
    // All five ordinals are checked into locals before the first field is written. Checking them
    // during the assignments below would leave a half-loaded descriptor when a later one raises.
    // The numeric fields are taken as they are, without a range check.
    const auto method = Ordinal(Get<int32_t>(Src.Bytes, 0), smCZT, "SpectrumMethod");
    const auto integration = Ordinal(Get<int32_t>(Src.Bytes, 4), diffTwice, "Integration");
    const auto averaging = Ordinal(Get<int32_t>(Src.Bytes, 16), avCplxExponentInf, "AveragingType");
    const auto window = Ordinal(Get<int32_t>(Src.Bytes, 40), wtExponent, "Window");
    const auto type = Ordinal(Get<int32_t>(Src.Bytes, 52), spComplex, "SpectrumType");
    SpectrumMethod = method;
    Integration = integration;
    // Tests the lowest byte of the little-endian integer, which is enough for the 0 or 1 that
    // AssignToRecord stores.
    Logarithmic = Src.Bytes[8] != 0;
    Averages = Get<int32_t>(Src.Bytes, 12);
    AveragingType = averaging;
    SamplingTime = Get<double>(Src.Bytes, 20);
    SamplingFrequency = Get<double>(Src.Bytes, 28);
    ArOrder = Get<int32_t>(Src.Bytes, 36);
    Window = window;
    ScaleFactor = Get<double>(Src.Bytes, 44);
    SpectrumType = type;
    SidelobeAtt = Get<double>(Src.Bytes, 56);
    ActualZeroPadding = Get<double>(Src.Bytes, 64);
}

void TSpectrumDescriptor::SaveToStream(TStream& Dst) const {
    // Writes 76 bytes in all: the 4-byte size, then the record. LoadFromStream must read them in
    // the same order.
    TSpectrumDescriptorRecord r;
    AssignToRecord(r);
    const int32_t size = TSpectrumDescriptorRecord::Size;
    Dst.WriteBuffer(&size, 4);
    Dst.WriteBuffer(r.Bytes.data(), TSpectrumDescriptorRecord::Size);
}

void TSpectrumDescriptor::LoadFromStream(TStream& Src) {
    int32_t size = 0;
    Src.ReadBuffer(&size, 4);
    // The size is checked before the record is read, so a mismatch leaves the descriptor unchanged
    // and the stream just past the size field.
    if (size != TSpectrumDescriptorRecord::Size) RaiseKorvaneError("SizeOf(TSpectrumDescriptorRecord) does not match");
    TSpectrumDescriptorRecord r;
    Src.ReadBuffer(r.Bytes.data(), TSpectrumDescriptorRecord::Size);
    AssignFromRecord(r);
}

// ---------------------------------------------------------------------------------
// Static analyzer

// What the bands measure: this spectrum's lines and marks, the spectrum type and zero
// padding its descriptor records, and the reference of the peaks' frequency normalisation.
class TStaticSpectrumAnalyzer::TBandsView final : public TBandsContext {
public:
    // Keeps only a reference and asks the owner anew on each call, so a later change of the
    // descriptor or the peak normalisation is seen without notifying the bands.
    explicit TBandsView(const TStaticSpectrumAnalyzer& Owner) : FOwner(Owner) {}

    const TSpectrum& Spectrum() const override { return FOwner; }
    TSpectrumType SpectrumType() const override { return FOwner.Descriptor().SpectrumType; }
    double ActualZeroPadding() const override { return FOwner.Descriptor().ActualZeroPadding; }
    double OrderFrequency() const override { return FOwner.Peaks().NormalizedFreq().NormFrequency(); }

private:
    const TStaticSpectrumAnalyzer& FOwner;
};

const TClassInfo& TStaticSpectrumAnalyzer::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TStaticSpectrumAnalyzer>(
        "TStaticSpectrumAnalyzer", &TSpectrum::StaticClassInfo(), [](TPropertyBuilder<TStaticSpectrumAnalyzer>& p) {
            p.Object("Peaks", &TStaticSpectrumAnalyzer::Peaks);
            p.Object("Report", &TStaticSpectrumAnalyzer::MadeReport);
            p.Object("Bands", &TStaticSpectrumAnalyzer::Bands);
        });
    return info;
}

// Members are built in their declared order: view, peaks, bands, descriptor. The view may be
// created first because it merely stores the reference. Its SpectrumType and ActualZeroPadding
// read the descriptor, which does not exist yet while the bands are constructed, so the bands'
// constructor must not call them.
TStaticSpectrumAnalyzer::TStaticSpectrumAnalyzer(TComponent* AOwner)
    : TSpectrum(AOwner),
      FBandsView(std::make_unique<TBandsView>(*this)),
      FPeaks(std::make_unique<TSpectrumPeaksAnalyzer>(this)),
      FBands(std::make_unique<TSpectrumBandsAnalyzer>(this, FBandsView.get())),
      FDescriptor(std::make_unique<TSpectrumDescriptor>()) {}

// Defined here because the header only forward-declares the peaks, bands and view classes, and
// unique_ptr needs the complete types to delete them.
TStaticSpectrumAnalyzer::~TStaticSpectrumAnalyzer() = default;

TAnalysisReport* TStaticSpectrumAnalyzer::MadeReport() {
    // A null from NewReport is not remembered as final: the next call tries again, so a report can
    // still appear once a maker is installed.
    if (!FReport) FReport = NewReport();
    return FReport.get();
}

TAnalysisReport& TStaticSpectrumAnalyzer::Report() { return RequiredReport(MadeReport()); }

std::unique_ptr<TAnalysisReport> TStaticSpectrumAnalyzer::NewReport() {
    return TReportMaker<TStaticSpectrumAnalyzer>::Make(*this);
}

void TStaticSpectrumAnalyzer::PeaksAndBands() {
    // A handler replaces the built-in update instead of adding to it, so it must call
    // Peaks().Update() itself if the peaks are to be refreshed. Peaks go first because the bands
    // can take their order frequency from the peaks' normalisation.
    if (FOnPeaksUpdate)
        FOnPeaksUpdate(this);
    else
        FPeaks->Update();
    if (FOnBandsUpdate)
        FOnBandsUpdate(this);
    else
        FBands->Update();
}

TPipeState TStaticSpectrumAnalyzer::ComputeStage() {
    PeaksAndBands();
    return pipeOK;
}

// ---------------------------------------------------------------------------------
// Custom analyzer

const TClassInfo& TCustomSpectrumAnalyzer::StaticClassInfo() {
    // The defaults given here equal the member initialisers in the header, such as ls120 and
    // spAmplt; change both together. ScaleFactor is registered without a default.
    static const TClassInfo info = TClassInfo::Make<TCustomSpectrumAnalyzer>(
        "TCustomSpectrumAnalyzer", &TStaticSpectrumAnalyzer::StaticClassInfo(),
        [](TPropertyBuilder<TCustomSpectrumAnalyzer>& p) {
            p.Enumeration("Integration", &TCustomSpectrumAnalyzer::Integration,
                          &TCustomSpectrumAnalyzer::SetIntegration, IntegrationNames, inNone);
            p.Boolean("Logarithmic", &TCustomSpectrumAnalyzer::Logarithmic, &TCustomSpectrumAnalyzer::SetLogarithmic,
                      false);
            p.Integer("Rotation", &TCustomSpectrumAnalyzer::Rotation, &TCustomSpectrumAnalyzer::SetRotation, 0);
            p.Enumeration("LogType", &TCustomSpectrumAnalyzer::LogType, &TCustomSpectrumAnalyzer::SetLogType,
                          LogTypeNames, ltAbsolute);
            p.Double("ScaleFactor", &TCustomSpectrumAnalyzer::ScaleFactor, &TCustomSpectrumAnalyzer::SetScaleFactor);
            p.Enumeration("LogSpan", &TCustomSpectrumAnalyzer::LogSpan, &TCustomSpectrumAnalyzer::SetLogSpan,
                          LogSpanNames, ls120);
            p.Enumeration("SpectrumType", &TCustomSpectrumAnalyzer::SpectrumType,
                          &TCustomSpectrumAnalyzer::SetSpectrumType, SpectrumTypeNames, spAmplt);
        });
    return info;
}

TCustomSpectrumAnalyzer::TCustomSpectrumAnalyzer(TComponent* AOwner) : TStaticSpectrumAnalyzer(AOwner) {}

void TCustomSpectrumAnalyzer::SetLogSpan(TLogSpan Value) {
    // Leaving early is correct even for the first call, since the initial pair ls120 and 120
    // already agrees. Past this point both members change together, so DbSpan follows LogSpan.
    if (Value == FLogSpan) return;
    FLogSpan = Value;
    LDbSpan = LogSpanDb(Value);
}

// The twice variants simply repeat the single step. The step works on this object's own spectrum,
// so calling this again for the same data applies it again: inOnce called two times has the effect
// of inTwice. Call it once per new spectrum.
void TCustomSpectrumAnalyzer::ApplyIntegration() {
    switch (FIntegration) {
        case inNone: break;
        case inOnce: Integrate(); break;
        case inTwice:
            Integrate();
            Integrate();
            break;
        case diffOnce: Differentiate(); break;
        case diffTwice:
            Differentiate();
            Differentiate();
            break;
    }
}
