// The eleven signal file formats behind one table: their extensions, the names shown for
// an open file, what sets them apart for the reader and the writer, and the source and
// sink that read and write each (format_pair.h); the file-dialog filter; and the
// cleaning that every line of the text formats gets before it is parsed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TFormatSink;
class TFormatSource;

// Ordinals are stored in configuration files.
enum TFileFormat : int32_t { ffDat, ffSgl, ffBin, ffWav, ffSfs, ffAsc, ffDbn, ffDbl, ffRaw, ffPCM, ffTxt };

// The value names of TFileFormat in ordinal order (for the published properties).
const char* const* FileFormatNames();
inline constexpr int FileFormatCount = 11;

// The format of a lower-case extension with its dot (".wav"); any other text raises
// EKorvaneException "Unknown file file format extension: " followed by Ext.
TFileFormat ExtToFileFormat(const std::string& Ext);
// The extension of Format with its dot; ordinals outside the enumeration leave Result
// unchanged.
void FileFormatToExt(TFileFormat Format, std::string& Result);
std::string FileFormatToExt(TFileFormat Format);

// The name shown for an open file of Format ("Binary DAT", ...); empty for the four raw
// formats. WAV names depend on the file's data and are given by the reader.
std::string FileFormatName(TFileFormat Format);
// The formats whose parameters come from the .header side file: .dbl, .raw, .pcm, .txt.
bool IsRawFileFormat(TFileFormat Format);
// The formats whose reader takes the precision it is given: .raw, .pcm, .txt.
bool TakesReadPrecision(TFileFormat Format);
// The formats that hold one record (.wav, .sfs): records cannot be appended to them.
bool HoldsOneRecord(TFileFormat Format);
// The formats of binary records with headers: .dat, .bin, .dbn.
bool HasRecordHeaders(TFileFormat Format);
// The formats that store binary values (.dat, .bin, .wav, .dbn, .dbl, .raw, .pcm): a
// block appends its values, so a signal written in any number of blocks gives the same
// file as one block (the record headers are completed when the file is closed).
bool StoresBinaryValues(TFileFormat Format);

// A new source or sink of Format; an ordinal outside the enumeration raises.
std::unique_ptr<TFormatSource> MakeFormatSource(TFileFormat Format);
std::unique_ptr<TFormatSink> MakeFormatSink(TFileFormat Format);

// The most channels a signal file may declare (as many as a WAV file can hold): a larger
// count in a damaged header would make every block of its readers enormous.
inline constexpr int MaxChannelCount = 65535;

// The filter string of the programs' open dialogs.
extern const char* const SignalFileFilter;

// Cleans one text line in place: exactly one tab stays between adjacent number
// columns, leading tabs and text after the last number character become blanks (the
// line keeps its length), and a line without any number character becomes empty.
// Number characters: ',', '-', '.', '0'..'9', 'E', 'I', 'e', 'i', and the letters of
// the names NAN and INF in any case where they stand as a number (a word of number
// characters, signs and those names only; not inside other words).
void CleanTextLine(std::string& Line);
