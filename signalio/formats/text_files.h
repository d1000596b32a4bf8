// The text formats: .sfs (count, duration, an empty line, one value a line), .sgl
// (records of a count line, a duration line and a line of values separated by ";"),
// .asc (time and value columns) and .txt (one frame a line, channels separated by tabs).
// Each parser fills a one-record matrix: a row per frame, a column per channel. The
// writers' lines, and the formats' source and sink, are here as well.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "signalio/formats/file_formats.h"

class TFormatSink;
class TFormatSource;
class TRix;
class TStringList;
class TVec;

// The lines of a text file (CR LF, CR or LF ends a line). A UTF-8 or UTF-16 byte-order
// mark is dropped and the text decoded, characters outside ASCII becoming '?'; text
// without a mark is taken byte for byte.
void LoadTextLines(const std::string& FileName, TStringList& Lines);

// .sfs: cleans the lines and parses them. The values are at most the count of line 1
// and never more than the lines present; the sampling frequency is count / duration.
// Returns the sampling frequency.
double ParseSfs(TStringList& Lines, TRix& Data);

// .asc: cleans the lines, drops those shorter than 2 characters, and reads the value
// column (the text after the delimiter that ends the time; blanks that pad a fixed-width
// time column are passed over); the sampling frequency is 1 / |t2 - t1| of the first two
// times. Returns it.
double ParseAsc(TStringList& Lines, TRix& Data);

// .txt: cleans the lines, drops empty ones and those that are a lone tab or blank, and
// reads the matrix; the column count of the first line is the channel count.
void ParseTxt(TStringList& Lines, TRix& Data);

// .sgl: the first line of every record, found by the records' structure (count line,
// duration line, values line, then any empty lines), so that files written with an empty
// line after each record read record by record too. A count and a duration without their
// values line are no record.
std::vector<int> SglRecordLines(const TStringList& Lines);
// Parses the record that starts at line First: at most its count of values, never more
// than its values line holds. Returns the sampling frequency, count / duration.
double ParseSglRecord(const TStringList& Lines, int First, TRix& Data);

// The text of value I of D: SampleToStr with Re, or CplxToStr with Re and Im.
std::string ValueText(const TVec& D, int I, const std::string& Re, const std::string& Im);

// The formats' sources and sinks (format_pair.h): .sfs, .asc and .txt, and .sgl.
std::unique_ptr<TFormatSource> MakeTextSource(TFileFormat Format);
std::unique_ptr<TFormatSink> MakeTextSink(TFileFormat Format);
