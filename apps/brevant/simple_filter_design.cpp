/*
 * Turns the display's settings into filter taps and sets up the analyser that shows the result.
 * Both designs take the wanted ripple as a linear factor, which RippleOfAttenuation derives from
 * the attenuation choice, and write the taps into the caller's vector. FilterImpulseResponse then
 * runs a centred impulse through those taps to give a signal for the analyser. The functions share
 * no state, so the caller passes the same ripple to the design and to SetDataAnalysis.
 */
#include "apps/brevant/simple_filter_design.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "dsp/design/fir_window_design.h"
#include "dsp/routines/filter_states.h"
#include "dsp/routines/windows.h"
#include "dsp/spectrum/spectrum_analyzer.h"

namespace simple_filter {

// Each band edge becomes a transition of 0.025 centred on it and clamped to 0 .. 1. From 38 To 76
// gives edges at 0.25 and 0.5, so a band-pass gets {0.2375, 0.2625, 0.4875, 0.5125}.
TBandDesign BandEdges(int From, int To, bool Stop) {
    const double f1 = std::max(From, 0) / double(BarUnits);
    const double f2 = std::min(To, BarUnits) / double(BarUnits);
    const double a1 = std::max(f1 - TransitionHalfWidth, 0.0), a2 = std::min(f1 + TransitionHalfWidth, 1.0);
    const double b1 = std::max(f2 - TransitionHalfWidth, 0.0), b2 = std::min(f2 + TransitionHalfWidth, 1.0);
    // A selection touching the lower end has no lower transition, so two edges are enough. This
    // test comes first, so the full range 0 .. 152 also ends here.
    if (From <= 0) return {Stop ? ftyHighpass : ftyLowpass, {b1, b2}};
    if (To < BarUnits) return {Stop ? ftyBandstop : ftyBandpass, {a1, a2, b1, b2}};
    return {Stop ? ftyLowpass : ftyHighpass, {a1, a2}};
}

void DesignBandFilter(TVec& Taps, int From, int To, bool Stop, double Ripple) {
    // Kind and edges must come from one call, because the kind fixes how many edges there are: two
    // for low-pass and high-pass, four for the band kinds.
    const TBandDesign design = BandEdges(From, To, Stop);
    DesignKaiserFir(Taps, design.Edges, Ripple, design.Kind, 1, 2, false);
}

void DesignGainBands(TVec& Taps, const std::vector<double>& Gains, bool Stop, double Ripple) {
    if (Gains.size() != size_t(BandCount)) throw std::invalid_argument("49 band gains expected");
    const double b = 1 / (BandCount - 1 + 2.220446049250313e-15);
    const double lowest[] = {0, b};
    int length = KaiserFirLength(lowest, Ripple, 2);
    // An odd length is needed for the high-pass band at the top: a symmetric filter of even length
    // has a zero at half the sampling frequency.
    if (length % 2 == 0) ++length;
    TVec window;
    window.Size(length);
    for (int i = 0; i < length; ++i) window.Values()[i] = 1;
    Kaiser(window, KaiserBetaFromRipple(Ripple));

    Taps.Size(length);
    for (int i = 0; i < length; ++i) Taps.Values()[i] = 0;
    TVec band;
    band.Size(length);
    for (int k = 0; k < BandCount; ++k) {
        const double weight = Stop ? 1 - Gains[size_t(k)] : Gains[size_t(k)];
        // Skipping leaves Taps unchanged, so if all weights are 0 the taps stay the zeros set
        // above.
        if (weight == 0) continue;  // adds nothing
        if (k == 0) {
            const double w[] = {0, b};
            FirIdealImpulse(band, w, ftyLowpass, 2);
        } else if (k == BandCount - 1) {
            const double w[] = {1 - b, 1};
            FirIdealImpulse(band, w, ftyHighpass, 2);
        } else {
            // The band peaks at k * b, and its slopes cover the same stretches as its neighbours'
            // slopes: band 1 rises over 0 .. b, where band 0 falls.
            const double w[] = {(k - 1) * b, k * b, k * b, (k + 1) * b};
            FirIdealImpulse(band, w, ftyBandpass, 2);
        }
        for (int i = 0; i < length; ++i)
            Taps.Values()[i] += TSample(weight * window.Values()[i] * band.Values()[i]);
    }
}

int ImpulseAnalysisLength(int TapCount) {
    int length = 1024;
    while (length < TapCount) length *= 2;
    return length;
}

void FilterImpulseResponse(TVec& Signal, const TVec& Taps) {
    // Signal is resized and overwritten before Taps is read by the filter, so the two must be
    // different vectors.
    const int length = ImpulseAnalysisLength(Taps.Length());
    Signal.Size(length);
    for (int i = 0; i < length; ++i) Signal.Values()[i] = 0;
    Signal.Values()[length / 2] = TSample(length / 2);
    FirFilterDelayCompensated(Signal, Taps, 1, 1);
}

// Index 1 means 100 dB and gives 10^-5. An index outside the list takes the nearest end, so -1
// gives the 80 dB ripple 10^-4.
double RippleOfAttenuation(int Index) { return std::pow(10.0, -(80 + 20 * std::clamp(Index, 0, 5)) / 20.0); }

void SetImpulseAnalysis(TSpectrumAnalyzer& Analyzer) {
    Analyzer.SetZeroPadding(16);
    Analyzer.SetWindow(wtRectangular);
    Analyzer.SetDCDump(false);
}

void SetDataAnalysis(TSpectrumAnalyzer& Analyzer, double Ripple) {
    Analyzer.SetZeroPadding(4);
    // Undoes RippleOfAttenuation: a ripple of 10^-5 becomes 100 dB again. Ripple must be above 0
    // for the logarithm to be finite.
    Analyzer.SetSidelobeAtt(-20 * std::log10(Ripple));
    Analyzer.SetWindow(wtKaiser);
    Analyzer.SetDCDump(true);
}

}  // namespace simple_filter
