/*
 * Holds a spectrum as an amplitude vector and a phase vector, with frequency scales derived from
 * the number of amplitude lines, the rate, the zero padding and the complex flag. Rate changes go
 * through ApplySamplingFrequency to SetSamplingTime, and a resized amplitude vector gets there
 * through SpectrumSizeChanged. While a stream loads, the scale setters also note the raw values,
 * from which CheckLoaded settles the scales at the end. The transform methods fill the vectors
 * according to FPhaseMode, which also decides whether the arithmetic touches the phase. The
 * estimates then map a frequency to its nearest line.
 */
#include "dsp/pipeline/spectrum.h"

#include <cmath>
#include <numbers>

#include "dsp/pipeline/signal.h"
#include "dsp/routines/measures.h"
#include "dsp/routines/signal_search.h"
#include "numeric/core/errors.h"
#include "numeric/math/number_text.h"
#include "platform/exceptions.h"
#include "platform/float_int.h"
#include "platform/string_list.h"

namespace {
constexpr double Pi = std::numbers::pi;

// The line of Freq among Count lines from Low in steps of HzRes: Round((Freq - Low)/HzRes)
// limited to the lines, 0 when HzRes <= 0. Saturating, so that a frequency far beyond the
// lines (or infinite) reads the nearest end and NaN the first line.
int NearestLine(double Freq, double Low, double HzRes, int Count) {
    const int bin = HzRes > 0 ? FloatToIntSaturate<int>((Freq - Low) / HzRes) : 0;
    return bin < 0 ? 0 : (bin > Count - 1 ? Count - 1 : bin);
}
}  // namespace

const TClassInfo& TSpectrum::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TSpectrum>("TSpectrum", &TAnalysis::StaticClassInfo(), [](TPropertyBuilder<TSpectrum>& p) {
            p.Object("Amplt", &TSpectrum::Amplt).Stored(&TSpectrum::StoreSpectrumValues);
            p.Object("Phase", &TSpectrum::Phase).Stored(&TSpectrum::StoreSpectrumValues);
            p.Integer("Length", &TSpectrum::Length, &TSpectrum::SetLength, 64);
            p.Integer("MainlobeWidth", &TSpectrum::MainlobeWidth, &TSpectrum::SetMainlobeWidth, 8);
            p.Enumeration("PhaseMode", &TSpectrum::PhaseMode, &TSpectrum::SetPhaseMode,
                          {"pmIgnore", "pm360", "pmPhaseDelay", "pmGroupDelay"}, pm360);
            p.Enumeration("PhaseUnits", &TSpectrum::PhaseUnits, &TSpectrum::SetPhaseUnits, {"puRad", "puDeg"}, puDeg);
            p.Enumeration("PhaseRange", &TSpectrum::PhaseRange, &TSpectrum::SetPhaseRange,
                          {"prPiPi", "prZeroTwoPi"}, prPiPi);
            p.Double("SamplingFrequency", &TSpectrum::SamplingFrequency, &TSpectrum::SetSamplingFrequency);
            p.Double("SamplingTime", &TSpectrum::SamplingTime, &TSpectrum::SetSamplingTime);
            p.Double("HzRes", &TSpectrum::HzRes, &TSpectrum::SetHzRes);
            p.Double("Dt", &TSpectrum::Dt, &TSpectrum::SetDt);
            p.Integer("Harmonics", &TSpectrum::Harmonics, &TSpectrum::SetHarmonics, 10);
            p.Boolean("Complex", &TSpectrum::Complex, &TSpectrum::SetComplex, false);
            p.Integer("ZeroPadding", &TSpectrum::ZeroPadding, &TSpectrum::SetZeroPadding, 1);
            p.Component("Input", &TSpectrum::Input, &TSpectrum::SetInputSignal).Stored(&TSpectrum::StoreInputLinks);
        });
    return info;
}

TSpectrum::TSpectrum(TComponent* AOwner)
    : TAnalysis(AOwner),
      FAmplt(std::make_unique<TVec>()),
      FPhase(std::make_unique<TVec>()),
      FMarks(std::make_unique<TMarkList>(srtFreq)) {
    // Both vectors report to one handler, which tells them apart by the sender.
    FAmplt->SetOnSetSize([this](TObject* Sender) { SpectrumSizeChanged(Sender); });
    FPhase->SetOnSetSize([this](TObject* Sender) { SpectrumSizeChanged(Sender); });
    SetLength(64);
    // The initial lines are zero, so that a stage never run streams no leftover memory.
    FAmplt->SetZero();
    FPhase->SetZero();
    SetSamplingFrequency(1);
}

TSpectrum::~TSpectrum() {
    // The callbacks capture this, so they are removed before the members are destroyed.
    FAmplt->SetOnSetSize(nullptr);
    FPhase->SetOnSetSize(nullptr);
}

TSignal* TSpectrum::Input() const {
    TAnalysis* in = GetInput();
    return in ? in->AsSignal() : nullptr;
}
void TSpectrum::SetInputSignal(TSignal* Value) { SetInput(Value); }

// ---------------------------------------------------------------------------------
// Scales

void TSpectrum::SetSamplingTime(double Value) {
    // The line count is read again from the amplitude vector, so FLength is right even when the
    // duration is 0 or below and the other scales stay as they were.
    FLength = FAmplt->Length();
    FSamplingTime = Value;
    if (Value > 0) {
        if (FLength < 1) {
            FBandwidth = 0;
            FSamplingTime = 0;
            FDt = 0;
            FHzRes = 0;
        } else {
            // FComplexFix is 2 for a real spectrum, whose lines cover half the rate, and 1 for a
            // complex one. For example, 512 real lines over 1 s without padding give a rate of
            // 1024, a bandwidth of 512 and a resolution of 1. With a zero padding of 2 the same
            // lines and time give 512, 256 and 0.5.
            FSamplingFrequency = FLength * FComplexFix / FZeroPadding / Value;
            FDt = 1 / FSamplingFrequency;
            FBandwidth = FSamplingFrequency / FComplexFix;
            FHzRes = FBandwidth / FLength;
        }
    }
    FBandwidthH = FBandwidth + FBandwidthL;
}

void TSpectrum::SetSamplingFrequency(double Value) {
    // The raw value is noted for CheckLoaded, because properties read later in the stream can
    // derive the rate again.
    if (Loading()) FStreamRate = Value;
    ApplySamplingFrequency(Value);
}

void TSpectrum::SetHzRes(double Value) {
    // The resolution follows from the rate and the lines, so a value is only noted during loading,
    // for CheckLoaded to use when no rate can supply it. At other times the call changes nothing.
    if (Loading()) FStreamHzRes = Value;
}

void TSpectrum::SetDt(double Value) {
    if (Loading()) FStreamDt = Value;
    ApplySamplingFrequency(1 / Value);
}

void TSpectrum::ApplySamplingFrequency(double Value) {
    // A rate of 0 or below gives a duration of 0, which leaves the derived scales alone. With 512
    // real lines, no padding and a rate of 1000 the duration is 1.024 s.
    SetSamplingTime(Value > 0 ? FAmplt->Length() * FComplexFix / FZeroPadding / Value : 0);
    // SetSamplingTime computes the rate back from the duration, which can differ in the last
    // digit, so the exact value is stored after it.
    FSamplingFrequency = Value;
}

void TSpectrum::SetZeroPadding(int Value) {
    if (Value == FZeroPadding) return;
    FZeroPadding = Value < 1 ? 1 : Value;
    // The rate and the number of lines stay, so the duration takes up the change: 512 real lines
    // at 1024 go from 1 s to 0.5 s when the padding goes from 1 to 2, and the resolution remains
    // 1.
    ApplySamplingFrequency(FSamplingFrequency);
}

// The scales follow from the rate, which is kept exactly: Dt is 1/Fs only for a positive
// finite rate (another one leaves Dt as it was), so a rate derived from Dt could bring
// back the rate before it.
void TSpectrum::SetComplex(bool Value) {
    FComplex = Value;
    FComplexFix = Value ? 1 : 2;
    // The zero padding is a divisor in the scales, so they are left alone unless it is positive.
    if (FZeroPadding > 0) ApplySamplingFrequency(FSamplingFrequency);
}

void TSpectrum::SetBandWidthL(double Value) {
    FBandwidthL = Value;
    FBandwidthH = Value + FBandwidth;
}

void TSpectrum::SetMainlobeWidth(int Value) { FMainlobeWidth = Value < 2 ? 2 : (Value > 100 ? 100 : Value); }

// New lines are zero: no line may hold what the memory held before. A stream sets Length
// after the vectors: the phase lines it gave stay as they are when there are none (a
// spectrum whose phase is ignored has none, and reads back without them).
void TSpectrum::SetLength(int Value) {
    // Resizing the amplitude updates the scales through the callback; the phase resize after it is
    // ignored there.
    FAmplt->Resize(Value, true);
    if (!Loading() || FPhase->Length() > 0) FPhase->Resize(Value, true);
}

void TSpectrum::SetAmplt(const TVec* Value) {
    if (Value && Value != FAmplt.get()) FAmplt->Assign(*Value);
}

void TSpectrum::SetPhase(const TVec* Value) {
    if (Value && Value != FPhase.get()) FPhase->Assign(*Value);
}

// The lines are the amplitude's: a change of the phase vector alone (emptied while the
// phase is ignored) leaves the scales, which would otherwise take a time of 0 for lines
// that are all still there.
void TSpectrum::SpectrumSizeChanged(TObject* Sender) {
    if (Sender != FAmplt.get()) return;
    const int newLength = FAmplt->Length();
    double t;
    // Without a positive rate the old duration is stretched in proportion to the lines, and
    // FLength still holds the old count until SetSamplingTime runs. With a rate, the duration is
    // computed from it: 512 real lines at 1024 last 1 s, and 1024 lines last 2 s.
    if (FSamplingFrequency <= 0) {
        t = FSamplingTime;
        if (t > 0 && FLength > 0) t = t * newLength / FLength;
    } else {
        t = newLength * FComplexFix / FZeroPadding / FSamplingFrequency;
    }
    SetSamplingTime(t);
}

// A stream gives the rate and then SamplingTime and Dt, whose setters derive the rate
// again: from a time scaled by the zero padding and complexity read after them, and as
// 1/(1/Fs), which differs from Fs in its last bit for some rates (49 Hz). The rate the
// stream gave is the rate loaded (0 when it gave none: the reset's Dt of 0 would leave it
// infinite), and the scales follow from it. A rate of 0 or below, or no lines, leaves the
// scales as they were, which no rate derives: they are the resolution and spacing the
// stream gave.
void TSpectrum::CheckLoaded() {
    TAnalysis::CheckLoaded();
    const double rate = FStreamRate, hzRes = FStreamHzRes, dt = FStreamDt;
    // The noted values are cleared before the check below can throw, so a failed load leaves
    // nothing behind for the next one.
    FStreamRate = FStreamHzRes = FStreamDt = 0;
    const int phases = FPhase->Length(), lines = FAmplt->Length();
    // An empty phase vector is accepted, as a spectrum with ignored phase has none. Any other
    // count must match the amplitude lines, because both vectors are addressed by the same line
    // index.
    if (phases != 0 && phases != lines)
        throw EReadError("The stream holds " + std::to_string(phases) + " phase values for " + std::to_string(lines) +
                         " amplitude lines");
    ApplySamplingFrequency(rate);
    if (FSamplingTime > 0) return;
    FHzRes = hzRes;
    FDt = dt;
}

void TSpectrum::TakeInputParameters() {
    if (!UsesInputs()) return;
    TAnalysis* in = FirstInput();
    TSignal* src = in ? in->AsSignal() : nullptr;
    if (!src) return;
    // Complexity goes before the rate, because the duration and bandwidth derived from the rate
    // depend on FComplexFix. The number of lines is not taken from the input.
    SetComplex(src->Complex());
    SetBandWidthL(src->BandWidthL());
    SetSamplingFrequency(src->SamplingFrequency());
}

void TSpectrum::SetAmpltValues(int i, TSample Value) {
    if (i < 0 || i >= FLength) RaiseKorvaneError("Range check error: i >= Length");
    FAmplt->Values()[i] = Value;
}

void TSpectrum::SetPhaseValues(int i, TSample Value) {
    // The phase vector can be shorter than FLength, as when the phase is ignored and it is empty,
    // so its own length is checked too.
    if (i < 0 || i >= FLength || i >= FPhase->Length()) RaiseKorvaneError("Range check error: i >= Length");
    FPhase->Values()[i] = Value;
}

// ---------------------------------------------------------------------------------
// Spectra from a transform

void TSpectrum::ComputeGroupDelay() { RaiseKorvaneError("Not implemented!"); }
void TSpectrum::ComputePhaseDelay() { RaiseKorvaneError("Not implemented"); }

// One conversion fills both vectors, with the angles in radians; they are then scaled when degrees
// are wanted, so pi / 2 becomes 90.
void TSpectrum::PolarForm(const TVec& X) {
    X.CartToPolar(*FAmplt, *FPhase);
    if (FPhaseUnits == puDeg) FPhase->Scale(static_cast<TSample>(180 / Pi));
}

void TSpectrum::AmpltSpectrum(const TVec& X) {
    switch (FPhaseMode) {
        case pmIgnore:
            FAmplt->Abs(X);
            // No phase is computed in this mode, and the vector is emptied so that no angles of an
            // earlier block remain. SpectrumSizeChanged ignores this resize, so the scales
            // survive.
            FPhase->Size(0);
            break;
        case pm360: PolarForm(X); break;
        case pmPhaseDelay:
            PolarForm(X);
            ComputePhaseDelay();
            break;
        case pmGroupDelay:
            PolarForm(X);
            ComputeGroupDelay();
            break;
    }
}

void TSpectrum::PowerSpectrum(const TVec& X) {
    switch (FPhaseMode) {
        case pmIgnore:
            FAmplt->PowerSpectrum(X);
            FPhase->Size(0);
            break;
        case pm360:
            PolarForm(X);
            // Squaring the magnitude gives the power while the phase stays as PolarForm left it:
            // the bin 3 + 4i has magnitude 5 and power 25.
            FAmplt->Sqr();
            break;
        case pmPhaseDelay:
            PolarForm(X);
            FAmplt->Sqr();
            ComputePhaseDelay();
            break;
        case pmGroupDelay:
            FAmplt->PowerSpectrum(X);
            ComputeGroupDelay();
            break;
    }
}

// Fills the phase alone and leaves the amplitude lines as they are. When the phase is ignored,
// nothing is written.
void TSpectrum::PhaseSpectrum(const TVec& X) {
    switch (FPhaseMode) {
        case pmIgnore: break;
        case pm360:
        case pmPhaseDelay:
            FPhase->PhaseSpectrum(X);
            if (FPhaseUnits == puDeg) FPhase->Scale(static_cast<TSample>(180 / Pi));
            if (FPhaseMode == pmPhaseDelay) ComputePhaseDelay();
            break;
        case pmGroupDelay: ComputeGroupDelay(); break;
    }
}

void TSpectrum::RMSSpectrum(const TVec& X) {
    AmpltSpectrum(X);
    // Turns the peak amplitude of a sinusoid into its effective value, so 10 becomes about 7.07.
    // The phase is not scaled.
    FAmplt->Scale(static_cast<TSample>(1 / std::sqrt(2.0)));
}

// ---------------------------------------------------------------------------------
// Arithmetic

void TSpectrum::Add(const TSpectrum& S) {
    // Amplitudes and phases are added line by line as separate numbers, not as complex values: 3
    // at 0 degrees plus 4 at 90 degrees gives 7 at 90 degrees. The phase mode of this spectrum,
    // not that of S, decides whether the phases take part.
    FAmplt->Add(*S.FAmplt);
    if (FPhaseMode != pmIgnore) FPhase->Add(*S.FPhase);
}

void TSpectrum::Subtract(const TSpectrum& S) {
    FAmplt->Sub(*S.FAmplt);
    if (FPhaseMode != pmIgnore) FPhase->Sub(*S.FPhase);
}

void TSpectrum::Mul(const TSpectrum& S) {
    // This is the product in polar form: magnitudes multiply and phases add. The sum is not
    // wrapped, so 170 and 170 degrees give 340.
    FAmplt->Mul(*S.FAmplt);
    if (FPhaseMode != pmIgnore) FPhase->Add(*S.FPhase);
}

void TSpectrum::Divide(const TSpectrum& S) {
    // The quotient in polar form divides the magnitudes and subtracts the phases, again without
    // wrapping.
    FAmplt->Divide(*S.FAmplt);
    if (FPhaseMode != pmIgnore) FPhase->Sub(*S.FPhase);
}

void TSpectrum::Sqr(const TSpectrum& S) {
    FAmplt->Sqr(*S.FAmplt);
    if (FPhaseMode != pmIgnore) FPhase->Sqr(*S.FPhase);
}

void TSpectrum::Scale(double Factor) {
    FAmplt->Scale(static_cast<TSample>(Factor));
    if (FPhaseMode != pmIgnore) FPhase->Scale(static_cast<TSample>(Factor));
}

void TSpectrum::SetZero() {
    FAmplt->SetZero();
    if (FPhaseMode != pmIgnore) FPhase->SetZero();
}

void TSpectrum::Copy(const TSpectrum& S) {
    // The amplitude lines and the zero padding come before the rate, because the duration is
    // computed from both.
    FAmplt->Copy(*S.FAmplt);
    SetZeroPadding(S.ZeroPadding());
    SetBandWidthL(S.BandWidthL());
    SetSamplingFrequency(S.SamplingFrequency());
    if (FPhaseMode != pmIgnore) FPhase->Copy(*S.FPhase);
}

void TSpectrum::Size(const TSpectrum& S) {
    // The rate comes last, once the complexity and the number of lines that its duration depends
    // on are in place.
    SetComplex(S.Complex());
    SetLength(S.Length());
    SetSamplingFrequency(S.SamplingFrequency());
}

// Reverses the order of the lines and leaves the scales alone, so the first line then holds what
// the last one held.
void TSpectrum::BandFlip() {
    FAmplt->Reverse();
    FPhase->Reverse();
}

void TSpectrum::MinMax() {
    MinMaxAmplt();
    MinMaxPhase();
}

void TSpectrum::MinMaxAmplt() {
    TSample mx, mn;
    int imx, imn;
    FAmplt->MaxMin(mx, imx, mn, imn);
    FMaxAmplt = mx;
    FMinAmplt = mn;
    // The index of the highest line is kept along with its value.
    FMaxFreqIndex = imx;
}

void TSpectrum::MinMaxPhase() {
    // With the phase ignored, the phase extremes keep the values of an earlier call.
    if (FPhaseMode == pmIgnore) return;
    TSample mx, mn;
    FPhase->MaxMin(mx, mn);
    FMaxPhase = mx;
    FMinPhase = mn;
}

double TSpectrum::LogAmplt(double Base, double Span, double AMax, bool Normalized) {
    return AmpltToLog(*FAmplt, Normalized, Base, Span, AMax);
}

double TSpectrum::ConvergeToMaximum(double Freq) {
    // Saturating: a frequency beyond the lines starts the climb at the nearest end (NaN at 0).
    int bin = FHzRes > 0 ? FloatToIntSaturate<int>((Freq - FBandwidthL) / FHzRes) : 0;
    FindNearestMaximum(*FAmplt, bin);
    return bin * FHzRes + FBandwidthL;
}

void TSpectrum::FilterPeak(int Index) {
    (void)Index;
    throw Exception("Peak filter method not supported!");
}

void TSpectrum::ApplyOmega(bool Integrating) {
    const int n = FAmplt->Length();
    if (n == 0) return;
    const double c = 2 * Pi * FHzRes;
    const double b = FBandwidthL / FHzRes;
    TSample* a = FAmplt->Values();
    auto apply = [&](int k, double binNumber) {
        const double f = c * binNumber;
        a[k] = static_cast<TSample>(Integrating ? a[k] / f : a[k] * f);
    };
    const int first = (Integrating && b == 0) ? 1 : 0;
    if (!FConjExtend) {
        for (int k = first; k < n; ++k) apply(k, b + k);
        return;
    }
    const int half = n / 2;
    if (FConjFlip) {
        for (int k = first; k < half; ++k) apply(k, b + k);
        for (int k = 1; k < half; ++k) a[n - k] = a[k];
    } else {
        for (int k = first; k < half; ++k) {
            apply(half + k, b + half + k);
            a[half - k] = a[half + k];
        }
    }
}

void TSpectrum::Integrate() { ApplyOmega(true); }
void TSpectrum::Differentiate() { ApplyOmega(false); }

// ---------------------------------------------------------------------------------
// Estimates

double TSpectrum::AmpltEst(double Freq) const {
    const int n = FAmplt->Length();
    if (n == 0) return 0;
    return FAmplt->Values()[NearestLine(Freq, FBandwidthL, FHzRes, n)];
}

double TSpectrum::PhaseEst(double Freq) const {
    const int n = FPhase->Length();
    // The phase vector has its own length and is empty after a transform with ignored phase; the
    // estimate is then 0.
    if (n == 0) return 0;
    return FPhase->Values()[NearestLine(Freq, FBandwidthL, FHzRes, n)];
}

double TSpectrum::AmpltEst(double Freq, const TCplx& SpcFreqBin) const {
    (void)Freq;
    // The caller supplies the complex bin, so its magnitude is the answer and no stored line is
    // read.
    return std::hypot(SpcFreqBin.Re, SpcFreqBin.Im);
}

// Expects radians, and adds full turns before converting to the unit: -4 becomes about 2.283, or
// 130.8 degrees. For prZeroTwoPi half a turn is added in the chosen unit, so -90 degrees becomes
// 90.
double TSpectrum::AdjustPhase(double p) const {
    while (p < -Pi) p += 2 * Pi;
    if (FPhaseUnits == puDeg) {
        p *= 180 / Pi;
        if (FPhaseRange == prZeroTwoPi) p += 180;
    } else if (FPhaseRange == prZeroTwoPi) {
        p += Pi;
    }
    return p;
}

double TSpectrum::PhaseEst(double Freq, const TCplx& SpcFreqBin) const {
    switch (FPhaseMode) {
        case pmIgnore: return 0;
        case pmPhaseDelay:
        case pmGroupDelay: return PhaseEst(Freq);
        case pm360: break;
    }
    // The quarter turn refers the phase to a sine rather than a cosine: a bin at (0, -1) has the
    // angle -pi / 2 and reads 0 in the range prPiPi.
    return AdjustPhase(std::atan2(SpcFreqBin.Im, SpcFreqBin.Re) + Pi / 2);
}

void TSpectrum::BinEstimates(const TVec& Freq, const TVec& Src, TVec& Dst) const {
    const int n = Freq.Length();
    Dst.Size(n, false);
    if (n == 0) return;
    // Without a resolution no frequency can be assigned to a line, so the result is all zeros.
    if (FHzRes <= 0) {
        Dst.SetZero();
        return;
    }
    const double top = FBandwidth - FHzRes;
    const TSample* f = Freq.Values();
    TSample* d = Dst.Values();
    const TSample* s = Src.Values();
    const int bins = Src.Length();
    for (int i = 0; i < n; ++i) {
        double x = f[i] - FBandwidthL;
        if (x > top) x = top;
        if (x < 0) x = 0;
        x /= FHzRes;
        const double bin = std::nearbyint(x);
        // An entry whose bin is outside Src keeps its bin position.
        d[i] = static_cast<TSample>(bin >= 0 && bin < bins ? s[static_cast<int>(bin)] : x);
    }
}

void TSpectrum::AmpltEst(const TVec& Freq, TVec& DstAmplt) const { BinEstimates(Freq, *FAmplt, DstAmplt); }

void TSpectrum::PhaseEst(const TVec& Freq, TVec& DstPhase) const {
    if (FPhaseMode == pmIgnore) {
        DstPhase.Size(Freq.Length(), false);
        return;
    }
    BinEstimates(Freq, *FPhase, DstPhase);
}

void TSpectrum::AmpltEst(const TVec& Freq, const TVec& SrcSpectrum, TVec& DstAmplt) const {
    const int n = Freq.Length();
    DstAmplt.Size(n, false);
    // Freq only gives the number of entries here; the magnitudes come from the first n bins of
    // SrcSpectrum.
    if (n > 0) DstAmplt.Mag(SrcSpectrum, 0, 0, n);
}

void TSpectrum::PhaseEst(const TVec& Freq, const TVec& SrcSpectrum, TVec& DstPhase) const {
    const int n = Freq.Length();
    DstPhase.Size(n, false);
    if (n == 0 || FPhaseMode == pmIgnore) return;
    DstPhase.PhaseSpectrum(SrcSpectrum, 0, 0, n);
    const double step = FZeroPadding * FHzRes;
    const TSample* f = Freq.Values();
    TSample* d = DstPhase.Values();
    for (int i = 0; i < n; ++i) {
        // The correction depends on how far the frequency lies past a multiple of the unpadded
        // line spacing. With a padding of 4 and a resolution of 1 the step is 4, so 9.25 leaves
        // 1.25 and 2.5 * pi is subtracted. An angle of 0 then becomes -2 * pi after the quarter
        // turn, which AdjustPhase brings back to 0.
        const double rest = std::fmod(static_cast<double>(f[i]), step);
        d[i] = static_cast<TSample>(AdjustPhase(d[i] - rest / FHzRes * 2 * Pi + Pi / 2));
    }
}

// ---------------------------------------------------------------------------------
// Text

void TSpectrum::ValuesToStrings(TStringList& Dst, const std::string& FrequencyFormat,
                                const std::string& AmplitudeFormat, const std::string& PhaseFormat,
                                const std::string& XTitle, const std::string& ATitle, const std::string& PTitle,
                                bool IncludePhase) const {
    const bool phase = IncludePhase && FPhaseMode != pmIgnore;
    // The amplitude title is padded only when a phase column follows it.
    if (!XTitle.empty() || !ATitle.empty() || !PTitle.empty())
        Dst.Add(PadColumn(XTitle) + (phase ? PadColumn(ATitle) + PTitle : ATitle));
    for (int i = 0; i < FLength; ++i) {
        std::string line = PadColumn(SampleToStr(static_cast<TSample>(i * FHzRes), FrequencyFormat)) +
                           PadColumn(SampleToStr(FAmplt->Values()[i], AmplitudeFormat));
        // A phase vector with fewer lines than the amplitude leaves the remaining rows without a
        // phase value.
        if (phase && i < FPhase->Length()) line += SampleToStr(FPhase->Values()[i], PhaseFormat);
        Dst.Add(line);
    }
}

void TSpectrum::MarksToStrings(TStringList& Dst, const std::string& FrequencyFormat, const std::string& AmplitudeFormat,
                               const std::string& PhaseFormat, const std::string& XTitle, const std::string& ATitle,
                               const std::string& PTitle, bool IncludePhase) const {
    // The title row is added even when all the titles are empty, unlike in ValuesToStrings.
    Dst.Add(PadColumn(XTitle) + PadColumn(ATitle) + PTitle);
    for (int i = 0; i < FMarks->Count(); ++i) {
        const TMarkRecord& m = FMarks->Values(i);
        std::string line = PadColumn(SampleToStr(static_cast<TSample>(m.Freq), FrequencyFormat)) +
                           PadColumn(SampleToStr(static_cast<TSample>(m.Amplt), AmplitudeFormat));
        // The phase comes from the mark itself, so IncludePhase alone decides, whatever the phase
        // mode is.
        if (IncludePhase) line += SampleToStr(static_cast<TSample>(m.Phase), PhaseFormat);
        Dst.Add(line);
    }
}

// ---------------------------------------------------------------------------------
// Streaming

void TSpectrum::DefineProperties(TFiler& Filer) {
    TAnalysis::DefineProperties(Filer);
    // The marks are written under the same condition as the amplitude and phase vectors, so they
    // are stored together with the lines.
    Filer.DefineBinaryProperty(
        "SpectrumBinaryData", [this](TStream& S) { FMarks->LoadFromStream(S); },
        [this](TStream& S) { FMarks->SaveToStream(S); }, StoreSpectrumValues());
}
