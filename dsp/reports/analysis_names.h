// Display names of the analysis enumerations, used by the reports and the editors. Each
// sets Text to the value's name; a value outside its table leaves Text unchanged,
// except TimeTransformName, which clears it first.
#pragma once

#include <string>

#include "dsp/analysers/time_signal.h"
#include "dsp/spectrum/spectrum_types.h"

void InterpolationPrecisionName(TInterpolationPrecision Value, std::string& Text);
void TimeTransformName(TTimeTransform Value, std::string& Text);
void AutoCorrTypeName(TAutoCorrType Value, std::string& Text);
void InterpolationMethodName(TInterpolationMethod Value, std::string& Text);
void SpectrumMethodName(TSpectrumMethod Value, std::string& Text);
void AveragingName(TAveraging Value, std::string& Text);
void IntegrationName(TIntegration Value, std::string& Text);
