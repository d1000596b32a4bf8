// Texts that describe signals, spectrum types and windows, and that line values up in
// columns.
#pragma once

#include <string>

#include "dsp/routines/signal_types.h"
#include "dsp/routines/windows.h"
#include "numeric/core/types.h"

// "<Fs> Hz, <precision>, Ch: <ChannelCount>" and ", Records: <RecordCount>" when
// RecordCount > 0; Fs in the general format with 7 significant digits.
std::string FormatSignalDescription(double Fs, TPrecision Precision, int ChannelCount, int RecordCount);
// Result := Text padded with spaces to Width: left justified, right justified or
// centred (n div 2 spaces on each side, so an odd n loses one). No padding when Text is
// at least Width long.
void PadText(const std::string& Text, int Width, TAlignment Alignment, std::string& Result);
// Every character of S becomes Ch.
void FillChars(std::string& S, char Ch);
// The names of the spectrum types; other values leave Text unchanged.
void SpectrumTypeName(TSpectrumType SpectrumType, std::string& Text);
// The names of the windows; other values give an empty Text.
void SignalWindowTypeName(TSignalWindowType WindowType, std::string& Text);
