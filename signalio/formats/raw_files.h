// The headerless formats .dbl (float64 values), .raw and .pcm (values of the precision
// the .header side file or the reader names): the values of all channels interleaved
// from the first byte to the last. Their parameters come from the side file
// (header_file.h); these are the formats' source and sink (format_pair.h).
#pragma once

#include <memory>

#include "signalio/formats/file_formats.h"

class TFormatSink;
class TFormatSource;

std::unique_ptr<TFormatSource> MakeRawSource(TFileFormat Format);
std::unique_ptr<TFormatSink> MakeRawSink(TFileFormat Format);
