/*
 * Answers questions about a signal file format from one constant table indexed by the format's
 * ordinal, and prepares lines of the text formats for parsing. The lookups from a format to its
 * extension, name or properties test the ordinal first and give a neutral answer when it is out of
 * range, whereas the source and sink makers go through RowOf, which raises. The makers then call
 * the function pointer held in the row. CleanTextLine does not use the table: one pass over the
 * line marks NAN and INF, a second settles tabs and trailing text.
 */
#include "signalio/formats/file_formats.h"

#include <vector>

#include "numeric/core/errors.h"
#include "platform/text.h"
#include "signalio/formats/format_pair.h"
#include "signalio/formats/raw_files.h"
#include "signalio/formats/record_files.h"
#include "signalio/formats/text_files.h"
#include "signalio/formats/wave_format.h"

namespace {

// The WAV makers take no format, so these two wrappers drop the argument to fit the table's
// function pointer types.
std::unique_ptr<TFormatSource> WaveSource(TFileFormat) { return MakeWaveSource(); }
std::unique_ptr<TFormatSink> WaveSink(TFileFormat) { return MakeWaveSink(); }

// What sets a format apart, in one row per format (in ordinal order).
struct TFormatRow {
    const char* Ext;
    const char* Name;  // empty for the four raw formats
    bool HeaderFile;   // parameters from the .header side file
    bool TakesPrecision;
    bool OneRecord;
    bool RecordHeaders;
    bool Text;  // lines of numbers rather than binary values
    std::unique_ptr<TFormatSource> (*MakeSource)(TFileFormat);
    std::unique_ptr<TFormatSink> (*MakeSink)(TFileFormat);
};

// Rows are reached by ordinal, so their order must follow TFileFormat, as must that of ValueNames;
// a row out of place would give a format another one's extension, flags and makers.
constexpr TFormatRow FormatTable[FileFormatCount] = {
    {".dat", "Binary DAT", false, false, false, true, false, MakeRecordSource, MakeRecordSink},
    {".sgl", "Text SGL", false, false, false, false, true, MakeTextSource, MakeTextSink},
    {".bin", "Binary BIN", false, false, false, true, false, MakeRecordSource, MakeRecordSink},
    {".wav", "PCM WAV", false, false, true, false, false, WaveSource, WaveSink},
    {".sfs", "Text SFS", false, false, true, false, true, MakeTextSource, MakeTextSink},
    {".asc", "Text ASC", false, false, false, false, true, MakeTextSource, MakeTextSink},
    {".dbn", "Binary DBN", false, false, false, true, false, MakeRecordSource, MakeRecordSink},
    {".dbl", "", true, false, false, false, false, MakeRawSource, MakeRawSink},
    {".raw", "", true, true, false, false, false, MakeRawSource, MakeRawSink},
    {".pcm", "", true, true, false, false, false, MakeRawSource, MakeRawSink},
    {".txt", "", true, true, false, false, true, MakeTextSource, MakeTextSink},
};

constexpr const char* ValueNames[FileFormatCount] = {"ffDat", "ffSgl", "ffBin", "ffWav", "ffSfs", "ffAsc",
                                                     "ffDbn", "ffDbl", "ffRaw", "ffPCM", "ffTxt"};

// The enumeration has a fixed 32-bit base, so a variable can hold an ordinal such as -1 or 11;
// this check must come before an index into the table.
bool ValidFormat(TFileFormat Format) { return Format >= 0 && Format < FileFormatCount; }

bool IsNumberChar(char c) {
    switch (c) {
        case ',': case '-': case '.': case 'E': case 'I': case 'e': case 'i': return true;
        default: return c >= '0' && c <= '9';
    }
}

}  // namespace

const char* const SignalFileFilter =
    "Binary multi precision records (*.dat)|*.dat|Single column ASCII (*.sfs)|*.sfs|Two column ASCII "
    "(*.asc)|*.asc|Windows PCM (*.wav)|*.wav|Raw PCM (*.raw)|*.raw|Raw PCM (*.pcm)|*.pcm|Text (*.txt)|*.txt|All "
    "known file extensions|*.dat;*.sfs;*.asc;*.wav;*.raw;*.pcm;*.txt|All files (*.*)|*.*";

const char* const* FileFormatNames() { return ValueNames; }

TFileFormat ExtToFileFormat(const std::string& Ext) {
    // The comparison is exact: ".wav" gives ffWav, while ".WAV" or "wav" matches no row and
    // raises.
    for (int i = 0; i < FileFormatCount; ++i)
        if (Ext == FormatTable[i].Ext) return static_cast<TFileFormat>(i);
    RaiseKorvaneError("Unknown file file format extension: " + Ext);
}

void FileFormatToExt(TFileFormat Format, std::string& Result) {
    if (ValidFormat(Format)) Result = FormatTable[Format].Ext;
}

std::string FileFormatToExt(TFileFormat Format) {
    std::string result;
    // An ordinal outside the enumeration leaves the fresh string alone, so the result is then
    // empty.
    FileFormatToExt(Format, result);
    return result;
}

std::string FileFormatName(TFileFormat Format) { return ValidFormat(Format) ? FormatTable[Format].Name : ""; }

bool IsRawFileFormat(TFileFormat Format) { return ValidFormat(Format) && FormatTable[Format].HeaderFile; }
bool TakesReadPrecision(TFileFormat Format) { return ValidFormat(Format) && FormatTable[Format].TakesPrecision; }
bool HoldsOneRecord(TFileFormat Format) { return ValidFormat(Format) && FormatTable[Format].OneRecord; }
bool HasRecordHeaders(TFileFormat Format) { return ValidFormat(Format) && FormatTable[Format].RecordHeaders; }
// Not simply the opposite of Text: an ordinal outside the enumeration answers false here too.
bool StoresBinaryValues(TFileFormat Format) { return ValidFormat(Format) && !FormatTable[Format].Text; }

namespace {

const TFormatRow& RowOf(TFileFormat Format) {
    if (!ValidFormat(Format)) RaiseKorvaneError("Unknown file format " + std::to_string(int(Format)));
    return FormatTable[Format];
}

}  // namespace

std::unique_ptr<TFormatSource> MakeFormatSource(TFileFormat Format) { return RowOf(Format).MakeSource(Format); }
std::unique_ptr<TFormatSink> MakeFormatSink(TFileFormat Format) { return RowOf(Format).MakeSink(Format); }

// Traced on a line of tab, "1.5", tab, tab, "2", tab, "Hz": the first tab becomes a blank because
// no number precedes it, the second stays as the separator, the third becomes a blank, and
// everything after "2" is blanked at the end.
void CleanTextLine(std::string& Line) {
    // The names NAN and INF (any case) that the writers use for those values are numbers
    // too: without them a NaN would read back as 0 and an infinity would not read at all.
    // They count only where they stand as a number, in a word (between tabs and blanks)
    // made of number characters, signs and those names alone ("-INF", "NAN", "1+NANi"),
    // never inside another word ("banana").
    const std::string upper = UpperCaseLocale(Line);
    std::vector<bool> special(Line.size(), false);
    const auto isName = [&upper](size_t At, size_t End) {
        // Testing against the word's end keeps a match from reaching into the next word and keeps
        // k + 2 inside the line when it is marked.
        return At + 3 <= End && (upper.compare(At, 3, "NAN") == 0 || upper.compare(At, 3, "INF") == 0);
    };
    for (size_t start = 0; start < Line.size();) {
        if (Line[start] == '\t' || Line[start] == ' ') {
            ++start;
            continue;
        }
        size_t end = start;
        while (end < Line.size() && Line[end] != '\t' && Line[end] != ' ') ++end;
        std::vector<size_t> names;
        bool number = true;
        for (size_t k = start; k < end && number;) {
            if (isName(k, end)) {
                names.push_back(k);
                k += 3;
            } else {
                number = IsNumberChar(Line[k]) || Line[k] == '+';
                ++k;
            }
        }
        // Marks are set only once the whole word has passed, so in "NANO" the name found first is
        // dropped when the O fails.
        if (number)
            for (size_t k : names) special[k] = special[k + 1] = special[k + 2] = true;
        start = end;
    }
    bool tabSeen = false;
    bool hasNumber = false;
    size_t lastNumber = 0;
    for (size_t i = 0; i < Line.size(); ++i) {
        const char c = Line[i];
        if (IsNumberChar(c) || special[i]) {
            tabSeen = false;
            hasNumber = true;
            lastNumber = i;
        } else if (c == '\t') {
            // tabSeen is cleared only by a number character, so a tab that follows another with
            // just blanks between them is still blanked.
            if (hasNumber && !tabSeen)
                tabSeen = true;
            else
                Line[i] = ' ';
        }
    }
    if (!hasNumber) {
        Line.clear();
        return;
    }
    // This also removes a separator tab kept after the last number, which would otherwise suggest
    // one more column.
    for (size_t i = lastNumber + 1; i < Line.size(); ++i) Line[i] = ' ';
}
