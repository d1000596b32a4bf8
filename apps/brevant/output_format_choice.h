// The choices of the wizard's "Conversion" page: the output formats it offers, the sample
// precisions each of them can hold, and the texts that name them.
#pragma once

#include <string>
#include <vector>

#include "numeric/core/types.h"
#include "signalio/formats/file_formats.h"

struct TFormatChoice {
    const char* Caption;
    TFileFormat Format;
};

// The entries of the format box, in box order.
const std::vector<TFormatChoice>& FormatChoices();
// The box entry of Format; -1 for a format the box does not offer.
int FormatChoiceIndex(TFileFormat Format);
// The precision entries for Format; none for the text formats, which take the
// number-format edits instead.
std::vector<std::string> PrecisionChoices(TFileFormat Format);
bool TextFormat(TFileFormat Format);
// The label beside the box: whether the format can hold several channels.
std::string ChannelNote(TFileFormat Format);
// The entry that shows Precision (both byte precisions show "8bit integer").
std::string PrecisionCaption(TPrecision Precision);
// The precision an entry stands for under Format: "8bit integer" is unsigned for WAV and
// signed for every other format; an unknown entry answers Fallback.
TPrecision PrecisionOfCaption(const std::string& Caption, TFileFormat Format, TPrecision Fallback);
// A precision the format can store: unsigned bytes only in WAV, signed bytes elsewhere.
TPrecision PrecisionForFormat(TPrecision Precision, TFileFormat Format);
