/*
 * Filters signal blocks and single samples by the method that FResponse selects. Preparation is
 * lazy: Process and ProcessSample call Prepare, which designs Taps unless they are external, and
 * Init then builds the running state from a scaled copy. FPrepared guards this, and clearing it,
 * as Reset, Assign, SetResponse and a successful load do, forces a new design and a new state.
 * ComputeStage wraps Process for the pipeline and sets the output rate. Until preparation
 * succeeds, data pass through unchanged.
 */
#include "dsp/filters/signal_filter.h"

#include <algorithm>
#include <string>
#include <vector>

#include "dsp/routines/spectral_measures.h"
#include "numeric/core/errors.h"
#include "platform/streams.h"

namespace {
// Each table is handed over without values, so its names have to stand in the order of the
// enumeration they belong to.
const std::vector<std::string> FirMethodNames{"fimWindow", "fimParksMcClellan"};
const std::vector<std::string> IirMethodNames{"fimButter", "fimChebyshevI", "fimChebyshevII", "fimElliptic",
                                              "fimDC",     "fimNotch",      "fimBessel"};
const std::vector<std::string> TransformNames{"ftStateSpaceAnalog", "ftZeroPoleAnalog", "ftZeroPoleDiscrete"};
const std::vector<std::string> WindowNames{"wtRectangular",    "wtHanning",      "wtHamming",       "wtFlatTop",
                                           "wtBartlett",       "wtBlackman",     "wtBlackmanHarris", "wtBlackmanExact",
                                           "wtCosineTappered", "wtKaiser",       "wtChebyshev",     "wtExponent"};
const std::vector<std::string> ResponseNames{
    "rstUnit",   "rstFIR",           "rstDifferentiator", "rstDoubleDifferentiator", "rstIntegrator",
    "rstDoubleIntegrator", "rstHilbert", "rstIIR", "rstSavGolay", "rstMovingAverage", "rstMedian",
    "rstEnvelope", "rstWavelet", "rstIntegerDelay"};
const std::vector<std::string> WaveletNames{"wtHaar",    "wtDaublet",     "wtSymmlet",   "wtCoiflet",
                                            "wtVaidyanathan", "wtBSpline", "wtBSplineDual", "wtLinSpline",
                                            "wtQuadSpline", "wtByFilter"};
const std::vector<std::string> DecompositionNames{"wtApproximation", "wtDetail"};
}  // namespace

const TClassInfo& TSignalFilter::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalFilter>(
        "TSignalFilter", &TSignal::StaticClassInfo(), [](TPropertyBuilder<TSignalFilter>& p) {
            p.Object("Filters", &TSignalFilter::Filters);
            p.Object("Taps", &TSignalFilter::Taps);
            // Each factor stands before its delay, because the delay setter limits to factor - 1:
            // read first, with the factor still 1, a delay of 3 would be cut to 0.
            p.Integer("UpSample", &TSignalFilter::UpSample, &TSignalFilter::SetUpSample, 1);
            p.Integer("UpDelay", &TSignalFilter::UpDelay, &TSignalFilter::SetUpDelay, 0);
            p.Integer("DownSample", &TSignalFilter::DownSample, &TSignalFilter::SetDownSample, 1);
            p.Integer("DownDelay", &TSignalFilter::DownDelay, &TSignalFilter::SetDownDelay, 0);
            p.Boolean("ExternalTaps", &TSignalFilter::ExternalTaps, &TSignalFilter::SetExternalTaps, false);
            p.Enumeration("FirMethod", &TSignalFilter::FirMethod, &TSignalFilter::SetFirMethod, FirMethodNames,
                          fimWindow);
            p.Enumeration("IirMethod", &TSignalFilter::IirMethod, &TSignalFilter::SetIirMethod, IirMethodNames,
                          fimButter);
            p.Enumeration("IIRFrequencyTransform", &TSignalFilter::IIRFrequencyTransform,
                          &TSignalFilter::SetIIRFrequencyTransform, TransformNames, ftStateSpaceAnalog);
            p.Enumeration("Window", &TSignalFilter::Window, &TSignalFilter::SetWindow, WindowNames, wtKaiser);
            p.Enumeration("Response", &TSignalFilter::Response, &TSignalFilter::SetResponse, ResponseNames, rstUnit);
            p.Double("Beta", &TSignalFilter::Beta, &TSignalFilter::SetBeta);
            p.Integer("GridDensity", &TSignalFilter::GridDensity, &TSignalFilter::SetGridDensity, 16);
            // Order stands before FirLength, which is the sequence SetOrder allows for while
            // loading.
            p.Integer("Order", &TSignalFilter::Order, &TSignalFilter::SetOrder, 4);
            p.Double("NormalizedFrequency", &TSignalFilter::NormalizedFrequency,
                     &TSignalFilter::SetNormalizedFrequency);
            p.Boolean("UseNormalizedFrequency", &TSignalFilter::UseNormalizedFrequency,
                      &TSignalFilter::SetUseNormalizedFrequency, true);
            p.Boolean("AutoFilterOrder", &TSignalFilter::AutoFilterOrder, &TSignalFilter::SetAutoFilterOrder, true);
            p.Integer("FirLength", &TSignalFilter::FirLength, &TSignalFilter::SetFirLength, 1);
            p.Boolean("IgnoreAtt", &TSignalFilter::IgnoreAtt, &TSignalFilter::SetIgnoreAtt, false);
            p.Enumeration("Wavelet", &TSignalFilter::Wavelet, &TSignalFilter::SetWavelet, WaveletNames, wtHaar);
            p.Integer("WaveletP1", &TSignalFilter::WaveletP1, &TSignalFilter::SetWaveletP1, 1);
            p.Integer("WaveletP2", &TSignalFilter::WaveletP2, &TSignalFilter::SetWaveletP2, 1);
            p.Enumeration("WaveletDecomp", &TSignalFilter::WaveletDecomp, &TSignalFilter::SetWaveletDecomp,
                          DecompositionNames, wtApproximation);
            p.Double("ScaleFactor", &TSignalFilter::ScaleFactor, &TSignalFilter::SetScaleFactor);
        });
    return info;
}

TSignalFilter::TSignalFilter(TComponent* AOwner)
    : TSignal(AOwner), FFilters(std::make_unique<TFilterList>(this)), FTaps(std::make_unique<TVec>()) {
    SetUsesInputs(true);
}

TSignalFilter::~TSignalFilter() {
    // All four are released whatever the response: Init frees only the state it rebuilds, so
    // states of earlier responses can still be held.
    FirFree(FFirState);
    IirFree(FIirState);
    MedianFree(FMedianState);
    DelayFilterFree(FDelayState);
}

// ---------------------------------------------------------------------------------
// Settings

void TSignalFilter::SetTaps(const TVec* Value) {
    // Null and the filter's own Taps are ignored; anything else is copied, so the caller keeps its
    // vector.
    if (Value == nullptr || Value == FTaps.get()) return;
    FTaps->Copy(*Value);
}

void TSignalFilter::SetUpSample(int Value) {
    FUpSample = std::max(Value, 1);
    // Applies the limit again under the new factor: going from 4 to 2 cuts a delay of 3 to 1.
    SetUpDelay(FUpDelay);
}

// The phases are limited to factor - 1 only: a negative one is left to the FIR state's
// own refusal when the filter is prepared.
void TSignalFilter::SetUpDelay(int Value) { FUpDelay = std::min(Value, FUpSample - 1); }

void TSignalFilter::SetDownSample(int Value) {
    FDownSample = std::max(Value, 1);
    SetDownDelay(FDownDelay);
}

void TSignalFilter::SetDownDelay(int Value) { FDownDelay = std::min(Value, FDownSample - 1); }

void TSignalFilter::SetResponse(TResponseType Value) {
    FResponse = Value;
    FPrepared = false;
    // Enforces the odd length, and through SetFirLength also the order limit, on settings made
    // under another response.
    if (Value == rstSavGolay) SetFirLength(FFirLength);
}

void TSignalFilter::SetOrder(int Value) {
    // A stream gives FirLength after Order: the Savitzky-Golay limit waits for it, and is
    // applied once the body is read (CheckLoaded).
    if (FResponse == rstSavGolay) {
        // A polynomial fit over n points has at most degree n - 1: with length 5, an order of 7
        // becomes 4.
        if (!Loading()) Value = std::min(Value, FFirLength - 1);
    } else {
        Value = std::clamp(Value, 1, 50);
    }
    FOrder = Value;
}

void TSignalFilter::SetFirLength(int Value) {
    Value = std::clamp(Value, 1, 10000);
    // Comes after the clamp, so a Savitzky-Golay length of 10000 becomes 10001.
    if (FResponse == rstSavGolay && Value % 2 == 0) ++Value;
    FFirLength = Value;
    // The order limit depends on the length, so a shorter filter can lower the order.
    if (FResponse == rstSavGolay) SetOrder(FOrder);
}

double TSignalFilter::DesignFrequency() const {
    // Band edges are measured against this rate: with a value of 2, half the rate lies at 1.
    // Otherwise the input's rate is used, or the filter's own when no input is connected.
    if (FUseNormalizedFrequency) return FNormalizedFrequency;
    return Input() != nullptr ? Input()->SamplingFrequency() : SamplingFrequency();
}

bool TSignalFilter::FirFamily() const {
    // The range test relies on the enumeration order: FIR, the differentiators, the integrators
    // and Hilbert are contiguous. A response inserted between them would be run as FIR.
    return (FResponse >= rstFIR && FResponse <= rstHilbert) || FResponse == rstSavGolay ||
           FResponse == rstMovingAverage;
}

// ---------------------------------------------------------------------------------
// Preparation

void TSignalFilter::Prepare() {
    if (FPrepared) return;
    if (!FExternalTaps) Design();
    // When Design or Init raises, FPrepared stays false and the next call tries again. The same
    // happens when Init answers false.
    FPrepared = Init();
}

bool TSignalFilter::Init() {
    if (FirFamily()) {
        // No coefficients, for instance external taps that were never set: the filter stays
        // unprepared and Process copies its input.
        if (FTaps->Length() == 0) return false;
        // The state is built from a scaled copy: Taps keep the unscaled design even when
        // the build fails.
        TVec scaled;
        scaled.Copy(*FTaps);
        scaled.Mul(static_cast<TSample>(FScaleFactor));
        FirFree(FFirState);
        FirInit(scaled, FFirState, FUpSample, FUpDelay, FDownSample, FDownDelay);
        return true;
    }
    switch (FResponse) {
        case rstIIR: {
            if (FTaps->Length() == 0) return false;
            // Six coefficients per section: a partial section is refused, not dropped.
            if (FTaps->Length() % 6 != 0) RaiseKorvaneError("IIR filter: Taps.Length mod 6 <> 0");
            // The state is made for real or complex data here, following the input when there is
            // one and the filter itself otherwise.
            IirBuild(Input() != nullptr ? Input()->Complex() : Complex());
            return true;
        }
        case rstMedian:
            MedianFree(FMedianState);
            // FFirLength serves as the median's window here, and as the delay for rstIntegerDelay
            // below.
            MedianInit(FFirLength, FMedianState);
            return true;
        case rstIntegerDelay:
            DelayFilterFree(FDelayState);
            DelayFilterInit(FFirLength, FDelayState);
            return true;
        // Nothing to build: the unit response copies, and the envelope needs only FFirLength at
        // each call.
        case rstUnit:
        case rstEnvelope:
            return true;
        default:
            return false;
    }
}

void TSignalFilter::IirBuild(bool ComplexState) {
    // From a copy whose first section carries the scale: Taps keep the unscaled design.
    TVec scaled;
    scaled.Copy(*FTaps);
    // Scales the first three coefficients only. The sections run in series, so one factor scales
    // the whole chain; with two sections, a factor of 2 in each would give 4.
    scaled.Mul(static_cast<TSample>(FScaleFactor), 0, 3);
    IirFree(FIirState);
    IirInit(scaled, FIirState, ComplexState);
}

// ---------------------------------------------------------------------------------
// Processing

void TSignalFilter::Process(const TVec& Src, TVec& Dst) {
    Prepare();
    // The unit response is a plain copy, so FScaleFactor does not act on it. The address test
    // allows filtering in place.
    if (!FPrepared || FResponse == rstUnit) {
        if (&Dst != &Src) Dst.Copy(Src);
        return;
    }
    if (FirFamily()) {
        // Returns without the final multiplication, because the scale is already in the
        // coefficients; the IIR case does the same.
        FirFilter(Src, Dst, FFirState);
        return;
    }
    switch (FResponse) {
        case rstIIR:
            // A state built for real data refuses a complex block: its history is not
            // dropped by a rebuild behind the caller's back.
            IirFilter(Src, Dst, FIirState);
            return;
        case rstMedian:
            MedianFilter(Src, Dst, FMedianState);
            break;
        case rstEnvelope:
            FrameAbsMean(Src, Dst, FFirLength);
            break;
        case rstIntegerDelay:
            DelayFilter(Src, Dst, FDelayState);
            break;
        default:
            if (&Dst != &Src) Dst.Copy(Src);
            return;
    }
    // Reached by median, envelope and integer delay, whose states do not carry the scale.
    if (FScaleFactor != 1) Dst.Mul(static_cast<TSample>(FScaleFactor));
}

TSample TSignalFilter::ProcessSample(TSample Sample) {
    Prepare();
    if (!FPrepared) return Sample;
    TSample r = 0;
    // Narrower than FirFamily: Hilbert or moving average, for example, raise here although Process
    // handles them. A prepared unit response raises too. The states are those of Process, so
    // samples and blocks advance the same history.
    if (FResponse == rstFIR)
        FirFilterSample(Sample, r, FFirState);
    else if (FResponse == rstIIR)
        IirFilterSample(Sample, r, FIirState);
    else
        RaiseKorvaneError("Only FIR and IIR filters are supported for single value processing!");
    return r;
}

TCplx TSignalFilter::ProcessSample(const TCplx& Sample) {
    Prepare();
    if (!FPrepared) return Sample;
    TCplx r{};
    if (FResponse == rstFIR) {
        FirFilterSample(Sample, r, FFirState);
    } else if (FResponse == rstIIR) {
        IirFilterSample(Sample, r, FIirState);
    } else {
        RaiseKorvaneError("Only FIR and IIR filters are supported for single value processing!");
    }
    return r;
}

TPipeState TSignalFilter::ComputeStage() {
    TSignal* src = Input();
    // Without an input there is nothing to compute; the data and rate of the last run stay.
    if (src == nullptr) return pipeOK;
    const double fs = src->SamplingFrequency();
    Process(src->Data(), Data());
    // The rate of what the data now are.
    double rate = fs;
    // The factors count only when the filter really ran, since unprepared data pass through at the
    // input rate. 8000 with factors 3 up and 2 down gives 12000; an envelope over 10 samples gives
    // 800.
    if (FPrepared && FirFamily())
        rate = fs * FUpSample / FDownSample;
    else if (FPrepared && FResponse == rstEnvelope)
        rate = fs / FFirLength;
    SetSamplingFrequency(rate);
    return pipeOK;
}

// ---------------------------------------------------------------------------------
// Lifecycle and streaming

void TSignalFilter::Reset() {
    TSignal::Reset();
    // The next block starts from a new design and a newly built state, without the old history.
    FPrepared = false;
}

void TSignalFilter::Assign(const TPersistent& Source) {
    TSignal::Assign(Source);
    // The state still belongs to the settings held before the copy.
    FPrepared = false;
}

void TSignalFilter::SaveToStream(TStream& Stream) {
    // Puts edits of the working bands into the stored templates first, so that the stream contains
    // them.
    FFilters->Consolidate();
    TSignal::SaveToStream(Stream);
}

void TSignalFilter::CheckLoaded() {
    TSignal::CheckLoaded();
    // Both values are known now: Order 8 with FirLength 5 ends as 4. The limit acts only once
    // Loading() is false.
    if (FResponse == rstSavGolay) SetOrder(FOrder);
}

void TSignalFilter::LoadFromStream(TStream& Stream) {
    // Remembered because the selection is dropped for the load and has to be put back if that
    // raises.
    const int selected = FFilters->TemplateIndex();
    FFilters->SetTemplateIndex(-1);
    try {
        TSignal::LoadFromStream(Stream);
    } catch (...) {
        // A refused stream changes nothing: the body is restored, and with it the
        // template that was selected.
        FFilters->SetTemplateIndex(selected);
        throw;
    }
    // The loaded settings need their own design and state.
    FPrepared = false;
}
