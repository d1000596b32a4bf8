/*
 * Moves frequency bands by multiplying with complex tones around a rate change. On the mixing path
 * the conjugated down tone centres the wanted band on zero in the work signal, the work converter
 * changes the rate of that complex signal, and the up tone shifts the band to its final place,
 * where the real part becomes the output. With the band or carrier frequency at 0 no mixing is
 * done. ComputeStage calls Initialize when FInitialized is false; it derives the tones and
 * configures the converters, whose states then run on between blocks.
 */
#include "dsp/multirate/modulation.h"

#include <algorithm>
#include <cmath>

#include "numeric/core/errors.h"

namespace {
// Dst := the next complex block of Tone (conjugated when asked) times Src, Src's length.
void MixWithTone(const TVec& Src, TVec& ToneData, TToneState& Tone, bool Conjugate, TVec& Dst) {
    // Dst is resized before Src is read, so the two must be different vectors. ToneData is
    // scratch; the phase lives in Tone.
    const int n = Src.Length();
    ToneData.Size(n, true);
    ::Tone(ToneData, Tone);
    // The tone state itself runs at a positive frequency; conjugating the block turns the shift up
    // into the same shift down.
    if (Conjugate) ToneData.Conj();
    Dst.Size(n, true);
    const TCplx* t = ToneData.CValues();
    TCplx* d = Dst.CValues();
    if (Src.IsComplex())
        for (int i = 0; i < n; ++i) d[i] = Src.CValues()[i] * t[i];
    else
        for (int i = 0; i < n; ++i) d[i] = t[i] * Src.Values()[i];
}

// Dst := Re(Src × the next block of Tone).
void MixUpReal(const TVec& Src, TVec& ToneData, TToneState& Tone, TVec& Dst) {
    TVec mixed;
    MixWithTone(Src, ToneData, Tone, false, mixed);
    Dst.RealPart(mixed);
}

// Value clamped to 0 .. Hi; NaN stores 0, the settings' default.
double ClampedFraction(double Value, double Hi) { return std::isnan(Value) ? 0.0 : std::clamp(Value, 0.0, Hi); }

// Copies the settings shared with the owner. HalfBand is left to the callers, which choose
// differently, and Factor is a parameter because the band-pass's second converter needs the
// reciprocal.
void ConfigureConverter(TSignalRateConverter& C, const TSignalRateConverter& From, double Factor) {
    C.SetFactor(Factor);
    C.SetAudioSignal(From.AudioSignal());
    C.SetRipple(From.Ripple());
    C.SetTransBW(From.TransBW());
    C.SetScaleFactor(From.ScaleFactor());
}
}  // namespace

// ---------------------------------------------------------------------------------
// Demodulator

const TClassInfo& TSignalDemodulator::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalDemodulator>(
        "TSignalDemodulator", &TSignalRateConverter::StaticClassInfo(), [](TPropertyBuilder<TSignalDemodulator>&) {});
    return info;
}

TSignalDemodulator::TSignalDemodulator(TComponent* AOwner)
    : TSignalRateConverter(AOwner), FWorkSignal(std::make_unique<TSignal>(nullptr)),
      FWorkConverter(std::make_unique<TSignalRateConverter>(nullptr)) {
    // Members are destroyed in reverse order of declaration, so the converter goes before the
    // signal it reads; FWorkSignal must stay declared first.
    FWorkConverter->SetInputSignal(FWorkSignal.get());
}

TSignalDemodulator::~TSignalDemodulator() = default;

void TSignalDemodulator::SetSubBandFrequency(double Value) {
    Change(FSubBandFrequency, ClampedFraction(Value, 0.5));
    // The base is called by name because this class's own SetHalfBand ignores writes.
    TSignalRateConverter::SetHalfBand(FSubBandFrequency != 0);
}

void TSignalDemodulator::SetSubBandWidth(double Value) { Change(FSubBandWidth, ClampedFraction(Value, 0.5)); }

void TSignalDemodulator::FactorAndTones() {
    const double f = FSubBandFrequency, w = FSubBandWidth;
    const bool fits = f + w < 0.5 && w > 0;
    TSignalRateConverter::SetFactor(fits ? 2 * w : 1);
    // Moves the band's centre to zero. For f = 0.1 and w = 0.05 the tone is 0.125 and the band 0.1
    // .. 0.15 lands on -0.025 .. 0.025; at the new rate, 0.1 of the input's, that is -0.25 ..
    // 0.25.
    ToneInit(FDownTone, true, f + w / 2, 0, 1);
    // A quarter of the new rate lifts -0.25 .. 0.25 to 0 .. 0.5. The amplitude 2 makes up for the
    // half a real sinusoid loses when only one of its two complex components is kept.
    ToneInit(FUpTone, true, 0.25, 0, 2);
}

void TSignalDemodulator::Initialize() {
    // Must come first: the work converter below is given Factor(), which is derived here.
    FactorAndTones();
    if (FSubBandFrequency != 0) {
        TSignalRateConverter& w = *FWorkConverter;
        w.Reset();
        ConfigureConverter(w, *this, Factor());
        w.SetHalfBand(HalfBand());
        w.SetName(Name() + "_WorkConverter");
        FFilterDelay = w.FilterDelay();
    } else {
        TSignalRateConverter::Initialize();
    }
    FInitialized = true;
}

void TSignalDemodulator::MixDown(const TVec& Src) {
    MixWithTone(Src, FToneData, FDownTone, true, FWorkSignal->Data());
}

void TSignalDemodulator::MixUp(const TVec& Converted) { MixUpReal(Converted, FToneData, FUpTone, Data()); }

TPipeState TSignalDemodulator::ComputeStage() {
    TSignal* src = Input();
    if (src == nullptr) return pipeOK;
    if (!FInitialized) Initialize();
    if (FSubBandFrequency == 0) {
        // Without a shift the inherited conversion of the input does the whole job.
        TSignalRateConverter::ComputeStage();
    } else {
        FWorkSignal->SetSamplingFrequency(src->SamplingFrequency());
        MixDown(src->Data());
        FWorkConverter->Update();
        MixUp(FWorkConverter->Data());
    }
    SetBandWidthL(src->SamplingFrequency() * FSubBandFrequency);
    // The rate the data have: 2·SubBandWidth of the input's, or the input's when the band
    // does not fit.
    SetSamplingFrequency(src->SamplingFrequency() * Factor());
    return pipeOK;
}

// ---------------------------------------------------------------------------------
// Modulator

const TClassInfo& TSignalModulator::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalModulator>(
        "TSignalModulator", &TSignalRateConverter::StaticClassInfo(), [](TPropertyBuilder<TSignalModulator>& p) {
            p.Double("CarrierFrequency", &TSignalModulator::CarrierFrequency, &TSignalModulator::SetCarrierFrequency);
        });
    return info;
}

TSignalModulator::TSignalModulator(TComponent* AOwner)
    : TSignalRateConverter(AOwner), FWorkSignal(std::make_unique<TSignal>(nullptr)),
      FWorkConverter(std::make_unique<TSignalRateConverter>(nullptr)) {
    FWorkConverter->SetInputSignal(FWorkSignal.get());
}

TSignalModulator::~TSignalModulator() = default;

void TSignalModulator::SetFactor(double Value) {
    TSignalRateConverter::SetFactor(std::clamp(Value, 1.0, double(MultiRateMaxFactor)));
}

void TSignalModulator::SetCarrierFrequency(double Value) {
    // A Factor lowered after the carrier leaves the carrier as it is: a stream holds such a
    // pair as it was, and loads the carrier within what the largest Factor allows.
    const double limit = Loading() ? double(MultiRateMaxFactor) / 2 : Factor() / 2;
    Change(FCarrierFrequency, ClampedFraction(Value, limit));
}

void TSignalModulator::Initialize() {
    // This tone runs at the output rate, hence the division. With carrier 1 and Factor 4 it is
    // 1.25 / 4 = 0.3125: input frequency 0, mixed to -0.25 and so to -0.0625 of the output rate,
    // lands on 0.25, which is once the input rate.
    ToneInit(FUpTone, true, (FCarrierFrequency + 0.25) / Factor(), 0, 1);
    // Centres the input's 0 .. 0.5 on zero. The amplitude 2 that makes up for the dropped
    // component sits on this tone, so the up tone must keep amplitude 1.
    ToneInit(FDownTone, true, 0.25, 0, 2);
    TSignalRateConverter& w = *FWorkConverter;
    ConfigureConverter(w, *this, Factor());
    w.SetHalfBand(true);
    w.Reset();
    TSignalRateConverter::Initialize();
    // Comes after the base Initialize, which prepares the unmixed path, so that the delay reported
    // is that of the converter in use.
    if (FCarrierFrequency != 0) FFilterDelay = w.FilterDelay();
}

TPipeState TSignalModulator::ComputeStage() {
    TSignal* src = Input();
    if (src == nullptr) return pipeOK;
    if (!FInitialized) Initialize();
    if (FCarrierFrequency == 0) return TSignalRateConverter::ComputeStage();
    FWorkSignal->SetSamplingFrequency(src->SamplingFrequency());
    MixWithTone(src->Data(), FToneData, FDownTone, true, FWorkSignal->Data());
    FWorkConverter->Update();
    MixUpReal(FWorkConverter->Data(), FToneData, FUpTone, Data());
    SetBandWidthL(0);
    SetSamplingFrequency(src->SamplingFrequency() * Factor());
    return pipeOK;
}

// ---------------------------------------------------------------------------------
// Band-pass

const TClassInfo& TSignalBandpass::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalBandpass>(
        "TSignalBandpass", &TSignalDemodulator::StaticClassInfo(), [](TPropertyBuilder<TSignalBandpass>&) {});
    return info;
}

TSignalBandpass::TSignalBandpass(TComponent* AOwner)
    : TSignalDemodulator(AOwner), FUpConverter(std::make_unique<TSignalRateConverter>(nullptr)) {}

TSignalBandpass::~TSignalBandpass() = default;

void TSignalBandpass::FactorAndTones() {
    const double f = SubBandFrequency(), w = SubBandWidth();
    const bool fits = f + w < 0.5 && w > 0;
    // The converter's setter raises for a width it cannot reach.
    TSignalRateConverter::SetFactor(fits ? 2 * w : 1);
    ToneInit(FDownTone, true, f + w / 2, 0, 1);
    // Equal to the down tone, because the rate is back at the input's when it is applied: the band
    // returns to where it was.
    ToneInit(FUpTone, true, f + w / 2, 0, 2);
}

void TSignalBandpass::Initialize() {
    FactorAndTones();
    TSignalRateConverter& w = *FWorkConverter;
    w.Reset();
    ConfigureConverter(w, *this, Factor());
    w.SetName(Name() + "_WorkConverter");
    TSignalRateConverter& up = *FUpConverter;
    up.Reset();
    up.SetInputSignal(&w);
    // Undoes the first rate change: a width of 0.05 gives a factor of 0.1 there and 10 here.
    ConfigureConverter(up, *this, 1 / Factor());
    up.SetScaleFactor(1);  // the gain is applied once, by the work converter
    up.SetHalfBand(false);
    up.SetName(Name() + "_UpConverter");
    if (SubBandFrequency() != 0) {
        w.SetInputSignal(FWorkSignal.get());
        w.SetHalfBand(true);
    } else {
        w.SetInputSignal(Input());
        w.SetHalfBand(false);
    }
    // The first delay counts samples at the reduced rate, so it is scaled to the output rate
    // before adding: delays of 12 and 8 with an up factor of 10 give 128.
    FFilterDelay = w.FilterDelay() * up.Factor() + up.FilterDelay();
    FInitialized = true;
}

TPipeState TSignalBandpass::ComputeStage() {
    TSignal* src = Input();
    if (src == nullptr) return pipeOK;
    if (!FInitialized) Initialize();
    if (SubBandFrequency() == 0) {
        // Assigned at each block, so that an input exchanged since Initialize is the one read.
        FWorkConverter->SetInputSignal(src);
        FWorkConverter->Update();
        FUpConverter->Update();
        const TVec& out = FUpConverter->Data();
        if (out.IsComplex())
            Data().RealPart(out);
        else
            Data().Copy(out);
    } else {
        FWorkSignal->SetSamplingFrequency(src->SamplingFrequency());
        MixDown(src->Data());
        FWorkConverter->Update();
        FUpConverter->Update();
        MixUp(FUpConverter->Data());
    }
    SetBandWidthL(0);
    SetSamplingFrequency(src->SamplingFrequency());
    return pipeOK;
}
