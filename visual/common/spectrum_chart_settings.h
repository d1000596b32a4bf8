// One display setting applied to every spectrum analyser a spectrum chart shows, and the
// current setting shown in a combo box of a display form's tool bar.
//
// The analyser of item i is the item's Input, or without one the member InputsItemIndex
// of its Inputs; items resolving to nothing (or to a spectrum that computes nothing) are
// skipped, and "the first analyser" is the first one found in item order.
#pragma once

#include "dsp/analysers/cross_spectrum.h"
#include "dsp/spectrum/spectrum_analyzer.h"

class QComboBox;
class TSpectrumChart;

// The analyser of item Index, or null (Index outside the items, an item without one).
TSpectrumAnalyzer* GetChartAnalyzer(const TSpectrumChart& Chart, int Index);

// Applies the frequency and amplitude normalisation of item ItemIndex's analyser, then
// gives every other analyser its NormFrequency and NormAmplitude; each is notified.
// Answers that analyser, or null (then nothing changes).
TSpectrumAnalyzer* ApplyChartNormalization(TSpectrumChart& Chart, int ItemIndex);
// Switches the frequency (amplitude) normalisation of item ItemIndex's analyser (tracing
// the first peak when switched on without tracing), then copies its reference and state
// to every other analyser.
void SetChartFreqNormalization(TSpectrumChart& Chart, int ItemIndex, bool Value);
void SetChartAmpltNormalization(TSpectrumChart& Chart, int ItemIndex, bool Value);
// Mode 0: phase in 360 degrees; 1: unwrapped; 2: phase delay; 3: group delay (the last
// three with a zero padding of at least 16). The chart shows the phase part. These three
// also empty the marks of the chart's spectrum mark tool and tell its axis-scale tools
// what they now scale (ClearSpectrumMarks, SetAxisScaleData).
void SetChartPhaseMode(TSpectrumChart& Chart, int Mode);
void SetChartSpectrumType(TSpectrumChart& Chart, TSpectrumType Value);
void SetChartCrossTransform(TSpectrumChart& Chart, TCrossTransform Value);
void SetChartLogSpan(TSpectrumChart& Chart, TLogSpan Value);

// The box's current item := the first analyser's setting; no analyser leaves the box.
void ChartLogSpanToBox(const TSpectrumChart& Chart, QComboBox& Box);
void ChartSpectrumTypeToBox(const TSpectrumChart& Chart, QComboBox& Box);
// Items 5-8: phase, unwrapped phase, phase delay, group delay (after the five spectrum
// types); another phase mode leaves the box.
void ChartPhaseModeToBox(const TSpectrumChart& Chart, QComboBox& Box);
void ChartCrossTransformToBox(const TSpectrumChart& Chart, QComboBox& Box);
