// Enumerations shared by the signal routines, the stages and the analyzers.
#pragma once

#include <cstdint>

// The scaling of a spectrum (texts by SpectrumTypeName, dsp/routines/signal_texts.h).
enum TSpectrumType : int32_t { spAmplt, spRMS, spPower, spPeakPeak, spRealCepstrum, spComplex };

// Horizontal alignment of a text in a column.
enum TAlignment : int32_t { taLeftJustify, taRightJustify, taCenter };
