/*
 * Turns a real signal into its amplitude envelope at a reduced rate. Each block takes two parallel
 * paths, a Hilbert filter and a delay line, whose outputs are joined into one complex vector; its
 * magnitude then runs through the decimator's stages. A changed setting only marks the design
 * stale: the next Initialize calls InitFilters, then FreeStages and BuildStages. Both paths carry
 * their history from block to block.
 */
#include "dsp/multirate/envelope_detector.h"

#include <algorithm>
#include <array>

#include "dsp/design/optimal_fir.h"
#include "numeric/core/errors.h"
#include "platform/component_stream.h"

const TClassInfo& TSignalEnvelopeDetector::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalEnvelopeDetector>(
        "TSignalEnvelopeDetector", &TSignalDecimator::StaticClassInfo(),
        [](TPropertyBuilder<TSignalEnvelopeDetector>& p) {
            p.Double("HilbertRipple", &TSignalEnvelopeDetector::HilbertRipple,
                     &TSignalEnvelopeDetector::SetHilbertRipple);
            // A stream leaves out the 0 a new detector holds, which the setter raises to its
            // floor: the reset before a body puts the 0 back.
            p.Double("HilbertTransBW", &TSignalEnvelopeDetector::HilbertTransBW,
                     &TSignalEnvelopeDetector::SetHilbertTransBW)
                .ResetWith([](TSignalEnvelopeDetector& D) { D.FHilbertTransBW = 0; });
        });
    return info;
}

TSignalEnvelopeDetector::TSignalEnvelopeDetector(TComponent* AOwner) : TSignalDecimator(AOwner) {}

TSignalEnvelopeDetector::~TSignalEnvelopeDetector() { FreeStages(); }

void TSignalEnvelopeDetector::SetHilbertTransBW(double Value) {
    Change(FHilbertTransBW, std::clamp(Value, MinHilbertTransBW, 0.4999999999999778));
}

void TSignalEnvelopeDetector::LoadFromStream(TStream& Stream) {
    LoadKeepingOnFailure(FHilbertTransBW, [&] { TSignalDecimator::LoadFromStream(Stream); });
}

void TSignalEnvelopeDetector::InitFilters() {
    // Written as a negation so that NaN is refused too. It stands before the base design, which
    // sets FiltersDesigned: raised later, a retry would skip InitFilters and build the stages
    // without Hilbert taps.
    if (!(FHilbertRipple > 0 && FHilbertRipple < 1)) RaiseKorvaneError("HilbertRipple must be between 0 and 1");
    TSignalDecimator::InitFilters();
    // The edges mirror each other: a width of 0.05 gives the band 0.05 .. 0.95, leaving out both
    // ends, where an odd-length antisymmetric filter has zeros.
    const std::array<TSample, 2> w{static_cast<TSample>(FHilbertTransBW),
                                   static_cast<TSample>(1 - FHilbertTransBW)};
    OptimalFir(FHilbertTaps, w, ftyHilbertOdd, 2, 1, static_cast<TSample>(FHilbertRipple), true);
    TSignalDecimator::SetEnvelopeFactor(0);
}

void TSignalEnvelopeDetector::BuildStages() {
    TSignalDecimator::BuildStages();
    FirInit(FHilbertTaps, FHilbertState, 1, 0, 1, 0);
    // For an odd tap count this is the Hilbert filter's group delay: 31 taps give 15 samples, so
    // both parts of a complex sample belong to the same instant.
    DelayFilterInit(FHilbertTaps.Length() / 2, FDelayState);
}

void TSignalEnvelopeDetector::FreeStages() {
    TSignalDecimator::FreeStages();
    FirFree(FHilbertState);
    DelayFilterFree(FDelayState);
}

TPipeState TSignalEnvelopeDetector::ComputeStage() {
    TSignal* src = Input();
    if (src == nullptr) return pipeOK;
    Initialize();
    // A refused block leaves the filter states as they were.
    if (CheckBlockLength(src->Data().Length(), "Input.Length < FActor")) {
        FirFilter(src->Data(), FQuadrature, FHilbertState);
        DelayFilter(src->Data(), FInPhase, FDelayState);
        FEnvelope.RealToCplx(FInPhase, FQuadrature);
        FEnvelope.Abs();
        DecimateBlock(FEnvelope, Data());
    } else {
        Data().Size(0, false);
    }
    SetSamplingFrequency(src->SamplingFrequency() / DataFactor());
    return pipeOK;
}
