/*
 * Carries one display setting to the analysers behind a spectrum chart's items, and reads the
 * first analyser's setting back into a combo box. GetChartAnalyzer turns an item into its analyser
 * and the loops go through it, so items without one are dropped in the same way throughout. The
 * normalisation functions work on one source analyser first and then hand its reference to the
 * others. The phase, type and cross-transform setters treat the analysers alike, then clear the
 * spectrum marks and inform the axis-scale tools.
 */
#include "visual/common/spectrum_chart_settings.h"

#include <QComboBox>

#include "dsp/spectrum/normalization.h"
#include "dsp/spectrum/peaks.h"
#include "visual/common/chart_tool_settings.h"
#include "visual/series/analysis_chart.h"

namespace spectrum_chart_settings {

// Runs Action on every analyser of the chart in item order, skipping Except.
template <class TAction>
void ForEachAnalyzer(const TSpectrumChart& Chart, TAction Action, const TSpectrumAnalyzer* Except = nullptr) {
    const int count = Chart.Spectrums().Count();
    for (int i = 0; i < count; ++i) {
        TSpectrumAnalyzer* analyzer = GetChartAnalyzer(Chart, i);
        // Except is compared by address, so every item resolving to that analyser is skipped.
        // Otherwise duplicates are not filtered: two items sharing an analyser run Action on it
        // twice.
        if (analyzer != nullptr && analyzer != Except) Action(*analyzer);
    }
}

TSpectrumAnalyzer* FirstAnalyzer(const TSpectrumChart& Chart) {
    for (int i = 0; i < Chart.Spectrums().Count(); ++i)
        if (TSpectrumAnalyzer* analyzer = GetChartAnalyzer(Chart, i)) return analyzer;
    return nullptr;
}

// Plain functions, so that SetNormalization can take them as pointers and serve both
// normalisations with one body.
TNormalizedFreq& FreqPart(TSpectrumAnalyzer& A) { return A.Peaks().NormalizedFreq(); }
TNormalizedAmplt& AmpltPart(TSpectrumAnalyzer& A) { return A.Peaks().NormalizedAmplt(); }
double FreqReference(TSpectrumAnalyzer& A) { return FreqPart(A).NormFrequency(); }
double AmpltReference(TSpectrumAnalyzer& A) { return AmpltPart(A).NormAmplitude(); }

// What the frequency and amplitude normalisations share: switched on item ItemIndex's
// analyser, then its reference and state copied to every other one.
template <class TPart>
void SetNormalization(TSpectrumChart& Chart, int ItemIndex, bool Value, TPart& (*Part)(TSpectrumAnalyzer&),
                      void (TPart::*SetReference)(double), double (*Reference)(TSpectrumAnalyzer&)) {
    TSpectrumAnalyzer* source = GetChartAnalyzer(Chart, ItemIndex);
    if (source == nullptr) return;
    TPart& part = Part(*source);
    // Chosen before ApplyNormalization, which then already runs with the tracing. A tracing set
    // earlier is kept, and switching off does not reset it.
    if (Value && part.Tracing() == otNone) part.SetTracing(otFirstPeak);
    part.ApplyNormalization();
    part.SetActive(Value);
    source->UpdateNotify();
    // Read after the source was applied, so the others get the reference as it stands then. It is
    // copied when Value is false too; the tracing is not copied.
    const double reference = Reference(*source);
    ForEachAnalyzer(
        Chart,
        [&](TSpectrumAnalyzer& A) {
            (Part(A).*SetReference)(reference);
            Part(A).SetActive(Value);
            A.UpdateNotify();
        },
        source);
}

// The enumerators passed in become the item index, so a box's items must stand in the order of the
// enumeration. A changed index emits currentIndexChanged, which runs the handlers connected to it.
void SelectItem(QComboBox& Box, int Index) { Box.setCurrentIndex(Index); }

}  // namespace spectrum_chart_settings

using namespace spectrum_chart_settings;

// The cast turns both a null from Resolve and a spectrum of another class into null, so callers
// have a single case to test.
TSpectrumAnalyzer* GetChartAnalyzer(const TSpectrumChart& Chart, int Index) {
    const TSpectrumTeeCollection& items = Chart.Spectrums();
    if (Index < 0 || Index >= items.Count()) return nullptr;
    // Resolve answers null for an InputsItemIndex outside its list.
    return dynamic_cast<TSpectrumAnalyzer*>(items.Items(Index)->Resolve());
}

// Unlike SetNormalization, this sets neither the active state nor the tracing itself.
TSpectrumAnalyzer* ApplyChartNormalization(TSpectrumChart& Chart, int ItemIndex) {
    TSpectrumAnalyzer* source = GetChartAnalyzer(Chart, ItemIndex);
    if (source == nullptr) return nullptr;
    FreqPart(*source).ApplyNormalization();
    AmpltPart(*source).ApplyNormalization();
    source->UpdateNotify();
    const double frequency = FreqReference(*source);
    const double amplitude = AmpltReference(*source);
    ForEachAnalyzer(
        Chart,
        [&](TSpectrumAnalyzer& A) {
            FreqPart(A).SetNormFrequency(frequency);
            AmpltPart(A).SetNormAmplitude(amplitude);
            A.UpdateNotify();
        },
        source);
    return source;
}

void SetChartFreqNormalization(TSpectrumChart& Chart, int ItemIndex, bool Value) {
    SetNormalization(Chart, ItemIndex, Value, FreqPart, &TNormalizedFreq::SetNormFrequency, FreqReference);
}

void SetChartAmpltNormalization(TSpectrumChart& Chart, int ItemIndex, bool Value) {
    SetNormalization(Chart, ItemIndex, Value, AmpltPart, &TNormalizedAmplt::SetNormAmplitude, AmpltReference);
}

void SetChartPhaseMode(TSpectrumChart& Chart, int Mode) {
    Chart.SetSpectrumPart(sppPhase);
    ForEachAnalyzer(Chart, [Mode](TSpectrumAnalyzer& A) {
        switch (Mode) {
            // Undoes the unwrapping only: a zero padding raised by another mode stays.
            case 0:
                A.SetPhaseMode(pm360);
                A.SetUnwrapPhase(false);
                break;
            case 1:
                A.SetPhaseMode(pm360);
                A.SetUnwrapPhase(true);
                // The running phase depends on the analyser's class and is set in this mode alone;
                // the other modes leave it as it was.
                A.SetRunningPhase(dynamic_cast<TCrossSpectrumAnalyzer*>(&A) ? rpDefault : rpConstPhase);
                break;
            case 2:
                // The unwrap flag keeps its last value in the two delay modes, and
                // ChartPhaseModeToBox does not read it for them.
                A.SetPhaseMode(pmPhaseDelay);
                break;
            case 3:
                A.SetPhaseMode(pmGroupDelay);
                break;
            default:
                // Leaves the lambda only: an unknown Mode changes no analyser, yet the chart has
                // been switched to the phase part and its marks are still cleared.
                return;
        }
        // Unwrapping and the delays differentiate the phase over frequency: they need the
        // finer lines of a padded transform.
        if (Mode > 0 && A.ZeroPadding() < 16) A.SetZeroPadding(16);
        // Comes last, so that the analyser updates once with mode, unwrapping and padding all in
        // place. For modes 1 to 3 a padding of 8 has become 16 by now, while 32 stays 32.
        A.Update();
    });
    ClearSpectrumMarks(Chart);
    SetAxisScaleData(Chart, false);
}

void SetChartSpectrumType(TSpectrumChart& Chart, TSpectrumType Value) {
    Chart.SetSpectrumPart(sppAmplt);
    ForEachAnalyzer(Chart, [Value](TSpectrumAnalyzer& A) {
        // Ends this analyser's turn only; the loop goes on, and marks and axis tools are handled
        // even if no type changed.
        if (A.SpectrumType() == Value) return;
        A.SetSpectrumType(Value);
        A.Update();
    });
    ClearSpectrumMarks(Chart);
    SetAxisScaleData(Chart, true);
}

void SetChartCrossTransform(TSpectrumChart& Chart, TCrossTransform Value) {
    ForEachAnalyzer(Chart, [Value](TSpectrumAnalyzer& A) {
        auto* cross = dynamic_cast<TCrossSpectrumAnalyzer*>(&A);
        if (cross == nullptr || cross->CrossAnalyzer().Transform() == Value) return;
        cross->CrossAnalyzer().SetTransform(Value);
        cross->Update();
    });
    ClearSpectrumMarks(Chart);
    // This setter does not choose the spectrum part, so the flag follows the part shown now, where
    // the phase and type setters pass a fixed value.
    SetAxisScaleData(Chart, Chart.SpectrumPart() == sppAmplt);
}

void SetChartLogSpan(TSpectrumChart& Chart, TLogSpan Value) {
    ForEachAnalyzer(Chart, [Value](TSpectrumAnalyzer& A) {
        A.SetLogSpan(Value);
        A.UpdateLogarithmic();
    });
}

void ChartLogSpanToBox(const TSpectrumChart& Chart, QComboBox& Box) {
    if (TSpectrumAnalyzer* A = FirstAnalyzer(Chart)) SelectItem(Box, A->LogSpan());
}

void ChartSpectrumTypeToBox(const TSpectrumChart& Chart, QComboBox& Box) {
    if (TSpectrumAnalyzer* A = FirstAnalyzer(Chart)) SelectItem(Box, A->SpectrumType());
}

void ChartPhaseModeToBox(const TSpectrumChart& Chart, QComboBox& Box) {
    TSpectrumAnalyzer* A = FirstAnalyzer(Chart);
    if (A == nullptr) return;
    // Reads back what SetChartPhaseMode sets, offset by 5: Mode 1 sets pm360 with unwrapping,
    // which gives item 6.
    switch (A->PhaseMode()) {
        case pm360:
            SelectItem(Box, A->UnwrapPhase() ? 6 : 5);
            break;
        case pmPhaseDelay:
            SelectItem(Box, 7);
            break;
        case pmGroupDelay:
            SelectItem(Box, 8);
            break;
        default:
            break;
    }
}

void ChartCrossTransformToBox(const TSpectrumChart& Chart, QComboBox& Box) {
    TSpectrumAnalyzer* A = FirstAnalyzer(Chart);
    // Casting null gives null, so a chart without analysers leaves the box alone, and so does a
    // first analyser of another class; a cross-spectrum analyser further down is not looked for.
    if (auto* cross = dynamic_cast<TCrossSpectrumAnalyzer*>(A)) SelectItem(Box, cross->CrossAnalyzer().Transform());
}
