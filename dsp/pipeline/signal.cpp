/*
 * Holds a block of samples and keeps its duration, rate, spacing, bandwidth and resolution
 * consistent with one another. The scale setters for rate, spacing, resolution and channel count
 * turn their value into a duration and end in ApplySamplingTime, which derives the other scales. A
 * size change of the sample vector comes back through its callback to DataSizeChanged and takes
 * the same path, so FLength and FComplex are copies refreshed there. Amplitude measures are
 * separate: MinMax stores the extremes, which Peak and Crest read later. The text methods format
 * samples and marks, and the marks are streamed as a binary property.
 */
#include "dsp/pipeline/signal.h"

#include <cmath>

#include "dsp/routines/measures.h"
#include "dsp/routines/signal_texts.h"
#include "numeric/math/number_text.h"
#include "platform/string_list.h"

namespace {
constexpr int ColumnWidth = 25;
}

std::string PadColumn(const std::string& Text) {
    std::string result;
    PadText(Text, ColumnWidth, taLeftJustify, result);
    return result;
}

void AddTitleLine(TStringList& Dst, const std::string& XTitle, const std::string& YTitle) {
    if (!XTitle.empty() || !YTitle.empty()) Dst.Add(PadColumn(XTitle) + YTitle);
}

const TClassInfo& TSignal::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TSignal>("TSignal", &TAnalysis::StaticClassInfo(), [](TPropertyBuilder<TSignal>& p) {
            p.Integer("ChannelCount", &TSignal::GetChannelCount, &TSignal::SetChannelCount, 1);
            p.Object("Data", &TSignal::Data).Stored(&TSignal::AllowStreaming);
            p.Integer("Length", &TSignal::Length, &TSignal::SetLength, 128);
            p.Double("SamplingFrequency", &TSignal::SamplingFrequency, &TSignal::SetSamplingFrequency);
            p.Boolean("Complex", &TSignal::Complex, &TSignal::SetComplex, false);
            p.Component("Input", &TSignal::Input, &TSignal::SetInputSignal).Stored(&TSignal::StoreInputLinks);
        });
    return info;
}

TSignal::TSignal(TComponent* AOwner)
    : TAnalysis(AOwner), FMarks(std::make_unique<TMarkList>(srtTime)) {
    SetAsSignal(this);
    // The callback is set before SetLength, so that the first sizing already derives the scales.
    // At rate 1 with 128 real samples the duration becomes 128, the spacing 1 and the bandwidth
    // 0.5.
    FData.SetOnSetSize([this](TObject* Sender) { DataSizeChanged(Sender); });
    SetSamplingFrequency(1);
    SetLength(128);
    // The initial block is silence, so that a stage never run streams no leftover memory.
    FData.SetZero();
}

TSignal::~TSignal() {
    SetAsSignal(nullptr);
    // FData is a member and outlives this body, so the callback is removed first: it captures this
    // and must not run on a stage that is being destroyed.
    FData.SetOnSetSize(nullptr);
}

// ---------------------------------------------------------------------------------
// Scales

void TSignal::SetSamplingTime(double Value) { ApplySamplingTime(Value, 0); }

// KeptFs > 0: the sampling frequency stays that value to the last bit rather than being
// computed back from the duration (length / channels / Value differs from it in the last
// digit for most rates).
void TSignal::ApplySamplingTime(double Value, double KeptFs) {
    FComplex = FData.Complex();
    FLength = FData.Length();
    FSamplingTime = Value;
    // Without a positive duration there is nothing to divide by. The length, the complex flag and
    // the duration are already updated, while the rate, spacing, resolution and bandwidth keep
    // their earlier values.
    if (Value <= 0) return;
    FMaxX = FMinX + Value;
    // An empty block clears the derived scales but not the rate, so the next sizing can work out
    // the duration from it.
    if (FLength <= 0) {
        FBandwidth = 0;
        FSamplingTime = 0;
        FDt = 0;
        FHzRes = 0;
        return;
    }
    // Channels are interleaved, so time runs over the samples of one channel. For example, 2000
    // real samples in 2 channels lasting 0.5 s give 1000 per channel, a rate of 2000, a spacing of
    // 0.0005, a resolution of 2 and a bandwidth of 1000.
    const double perChannel = static_cast<double>(FLength) / GetChannelCount();
    FSamplingFrequency = KeptFs > 0 ? KeptFs : perChannel / Value;
    FDt = Value / perChannel;
    if (FComplex) {
        FHzRes = 1 / (2 * Value);
        FBandwidth = FSamplingFrequency;
    } else {
        FHzRes = 1 / Value;
        FBandwidth = FSamplingFrequency / 2;
    }
    // Setting the lower edge to its own value moves the upper edge to match the new bandwidth.
    SetBandWidthL(FBandWidthL);
}

// The rate becomes a duration for the current length. The last assignment is needed for a value of
// 0 or below: the duration is then 0, ApplySamplingTime returns early, and the rate would
// otherwise keep its old value.
void TSignal::SetSamplingFrequency(double Value) {
    const int ch = GetChannelCount();
    const double t = (Value > 0 && ch >= 1) ? static_cast<double>(FData.Length()) / ch / Value : 0;
    ApplySamplingTime(t, Value);
    FSamplingFrequency = Value;
}

// Inverts the resolution formulas of ApplySamplingTime: a resolution of 2 on a real signal means a
// duration of 0.5 s. The length stays, so the rate changes.
void TSignal::SetHzRes(double Value) { SetSamplingTime(FData.Complex() ? 1 / (2 * Value) : 1 / Value); }

void TSignal::SetDt(double Value) { SetSamplingTime(static_cast<double>(FData.Length()) / GetChannelCount() * Value); }

void TSignal::SetChannelCount(int Value) {
    if (Value == FChannelCount) return;
    FChannelCount = Value < 1 ? 1 : Value;
    // The spacing is held while the duration follows the new count: 1000 samples spaced 0.001 last
    // 1 s in one channel and 0.5 s in two.
    SetSamplingTime(static_cast<double>(FData.Length()) / GetChannelCount() * FDt);
}

void TSignal::SetBandWidthL(double Value) {
    FBandWidthL = Value;
    FBandwidthH = Value + FBandwidth;
}

void TSignal::SetLength(int Value) { FData.SetLength(Value); }

void TSignal::SetComplex(bool Value) {
    if (Value == FData.Complex()) return;
    FData.Size(FData.Length(), Value);
}

void TSignal::SetData(const TVec* Value) {
    // A null pointer and the stage's own vector are both ignored.
    if (Value && Value != &FData) FData.Assign(*Value);
}

void TSignal::DataSizeChanged(TObject* Sender) {
    (void)Sender;
    const int newLength = FData.Length();
    // With no usable rate the duration grows in proportion to the length. FLength still holds the
    // old length here, because ApplySamplingTime updates it later: 2 s for 100 samples becomes 3 s
    // for 150.
    if (FSamplingFrequency <= 0 || GetChannelCount() <= 0) {
        double t = FSamplingTime;
        if (t > 0 && FLength > 0) t = t * newLength / FLength;
        SetSamplingTime(t);
        return;
    }
    // The rate is kept; only the duration follows the new length.
    ApplySamplingTime(static_cast<double>(newLength) / GetChannelCount() / FSamplingFrequency, FSamplingFrequency);
}

void TSignal::TakeInputParameters() {
    if (!UsesInputs()) return;
    TAnalysis* in = FirstInput();
    TSignal* src = in ? in->AsSignal() : nullptr;
    if (!src) return;
    // The rate is set last because its duration depends on the channel count, and the steps before
    // it may recompute the rate from the spacing. The length is not taken from the input.
    SetChannelCount(src->GetChannelCount());
    SetComplex(src->Complex());
    SetBandWidthL(src->BandWidthL());
    SetSamplingFrequency(src->SamplingFrequency());
}

// ---------------------------------------------------------------------------------
// Operations

void TSignal::Copy(const TSignal& Src) {
    FData.Copy(Src.FData);
    // The rate follows the samples, since the duration is computed from the length FData has at
    // this point.
    SetSamplingFrequency(Src.SamplingFrequency());
}

void TSignal::Size(const TSignal& Src) {
    FData.Size(Src.Length(), Src.Complex());
    SetSamplingFrequency(Src.SamplingFrequency());
}

void TSignal::Append(double Sample) {
    FData.Resize(FData.Length() + 1, false);
    FData.Values()[FData.Length() - 1] = static_cast<TSample>(Sample);
}

// Stores the extremes for Peak and Crest, which do not refresh them. After the samples change this
// has to run again, or those two combine old extremes with a new mean. Complex extremes are
// reduced to their magnitudes.
void TSignal::MinMax() {
    if (FData.Complex()) {
        const TCplx mx = FData.Maxc();
        const TCplx mn = FData.Minc();
        FMaxAmplt = std::hypot(mx.Re, mx.Im);
        FMinAmplt = std::hypot(mn.Re, mn.Im);
    } else {
        TSample mx, mn;
        FData.MaxMin(mx, mn);
        FMaxAmplt = mx;
        FMinAmplt = mn;
    }
}

double TSignal::Peak() const {
    if (FData.Complex()) {
        TCplx mean;
        FData.Mean(mean);
        return PeakFromMinMax(TCplx{static_cast<TSample>(FMaxAmplt), 0}, TCplx{static_cast<TSample>(FMinAmplt), 0},
                              mean);
    }
    return PeakFromMinMax(FMaxAmplt, FMinAmplt, FData.Mean());
}

double TSignal::Crest() const {
    if (FData.Complex()) {
        TCplx m;
        FData.Mean(m);
        m = MeanInsideRange(FData, m);
        const TCplx s = FData.StdDev(m);
        const double a = std::hypot(m.Re - FMinAmplt, m.Im);
        const double b = std::hypot(FMaxAmplt - m.Re, m.Im);
        // The crest factor takes the larger of the two distances from the mean to the stored
        // extremes, against the deviation.
        return CrestFactor(std::hypot(s.Re, s.Im), a >= b ? a : b);
    }
    TVec magnitudes;
    magnitudes.Abs(FData);
    double mean = magnitudes.Mean();
    // An empty block has no highest or lowest value to hold the mean against, so this step is
    // skipped.
    if (magnitudes.Length() > 0) {
        TSample highest, lowest;
        magnitudes.MaxMin(highest, lowest);
        mean = MeanInsideRange(mean, lowest, highest);
    }
    const double a = std::fabs(mean - FMinAmplt);
    const double b = std::fabs(FMaxAmplt - mean);
    return CrestFactor(magnitudes.StdDev(static_cast<TSample>(mean)), a >= b ? a : b);
}

void TSignal::ValuesToStrings(TStringList& Dst, const std::string& TimeFormat, const std::string& AmplitudeFormat,
                              const std::string& XTitle, const std::string& YTitle) const {
    AddTitleLine(Dst, XTitle, YTitle);
    for (int i = 0; i < FData.Length(); ++i)
        Dst.Add(PadColumn(SampleToStr(static_cast<TSample>(i * FDt), TimeFormat)) +
                SampleToStr(FData.Values()[i], AmplitudeFormat));
}

void TSignal::MarksToStrings(TStringList& Dst, const std::string& TimeFormat, const std::string& AmplitudeFormat,
                             const std::string& XTitle, const std::string& YTitle) const {
    AddTitleLine(Dst, XTitle, YTitle);
    for (int i = 0; i < FMarks->Count(); ++i) {
        const TMarkRecord& m = FMarks->Values(i);
        Dst.Add(PadColumn(SampleToStr(static_cast<TSample>(m.Time), TimeFormat)) +
                SampleToStr(static_cast<TSample>(m.Amplt), AmplitudeFormat));
    }
}

// ---------------------------------------------------------------------------------
// Streaming

void TSignal::DefineProperties(TFiler& Filer) {
    TAnalysis::DefineProperties(Filer);
    // The marks are written only while streaming is allowed and the stage is not being designed.
    // The lambdas call the virtual read and write methods, so a derived stage can replace the
    // format without defining the property again.
    Filer.DefineBinaryProperty(
        "SignalBinaryData", [this](TStream& S) { ReadSignalBinaryData(S); },
        [this](TStream& S) { WriteSignalBinaryData(S); }, AllowStreaming() && !Designing());
}

void TSignal::WriteSignalBinaryData(TStream& Stream) { FMarks->SaveToStream(Stream); }

void TSignal::ReadSignalBinaryData(TStream& Stream) { FMarks->LoadFromStream(Stream); }
