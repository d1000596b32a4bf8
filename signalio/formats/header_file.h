// The .header side file that describes a headerless signal file: five lines of
// "key = value", read by position (the keys are not checked).
#pragma once

#include <string>

#include "numeric/core/types.h"

class TStringList;

struct THeaderFile {
    double SamplingFrequency = 1;
    int ChannelCount = 1;
    TPrecision Precision = prDouble;
    bool Complex = false;
    double BandWidthL = 0;
    bool HasBandWidthL = false;
};

// The side file of a signal file: its name with the extension replaced by ".header".
std::string HeaderFileName(const std::string& SignalFileName);

// Reads the lines of a side file. Fewer than four lines raise "The header file must have
// 4 or more!"; an error inside line i is raised again as "Error occured while reading
// the header file at line number <i>. The line contains " <line> " and raised the error
// message: <message>". A sampling frequency of 0 reads as 1.0; a negative, infinite or
// NaN one, a channel count below 1 and a precision outside the eleven codes are errors
// of their line.
THeaderFile ReadHeaderLines(const TStringList& Lines);

// The five lines as the writer stores them.
void WriteHeaderLines(const THeaderFile& Header, TStringList& Lines);
