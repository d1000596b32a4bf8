/*
 * Parses and writes signals stored as text. A source loads the file as lines, a parser turns them
 * into a matrix with one row per frame, and ReadParsedBlock copies blocks out of it. The .sfs,
 * .asc and .txt formats are parsed whole in Open, while .sgl keeps its lines and parses one record
 * at a time in SelectRecord. For writing, .sgl and .sfs gather lines in memory until Close, which
 * lets .sfs correct its leading count first; .asc and .txt go to the stream as blocks arrive.
 */
#include "signalio/formats/text_files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "dsp/pipeline/signal.h"
#include "numeric/core/errors.h"
#include "numeric/math/number_text.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/korvane_text.h"
#include "platform/codepage.h"
#include "platform/integer_text.h"
#include "platform/streams.h"
#include "platform/string_list.h"
#include "platform/text.h"
#include "signalio/formats/file_formats.h"
#include "signalio/formats/format_pair.h"

namespace {

// Keeps the lines for which Keep answers true (one pass, no shifting per line).
template <class F>
void KeepLines(TStringList& Lines, F Keep) {
    TStringList kept;
    for (int i = 0; i < Lines.Count(); ++i)
        if (Keep(Lines.Strings(i))) kept.Add(Lines.Strings(i));
    Lines.Assign(kept);
}

void CleanLines(TStringList& Lines) {
    for (int i = 0; i < Lines.Count(); ++i) {
        std::string line = Lines.Strings(i);
        CleanTextLine(line);
        Lines.SetStrings(i, line);
    }
}

// The callers divide without checking the divisor: a duration of 0 gives infinity, or NaN for 0 /
// 0, and both are refused here along with zero and negative rates.
double CheckedRate(double Fs, const std::string& What) {
    if (!std::isfinite(Fs) || Fs <= 0) RaiseKorvaneError(What + " gives no valid sampling frequency");
    return Fs;
}

[[noreturn]] void RaiseSfsLine(const char* Which, const std::string& Line, const std::exception& e) {
    RaiseKorvaneError(std::string("And error occured when reading the ") + Which + " \" " + Line +
                      " \". The error message reported is " + e.what());
}

// The file's text as single-byte characters. A byte-order mark names the encoding
// (editors and scripting shells on the platform write UTF-8 and UTF-16 text with one):
// it is dropped, and characters outside ASCII become '?' (the formats use ASCII only).
// Text without a mark is taken byte for byte.
std::string SingleByteText(const std::vector<uint8_t>& Bytes) {
    const size_t n = Bytes.size();
    if (n >= 3 && Bytes[0] == 0xEF && Bytes[1] == 0xBB && Bytes[2] == 0xBF)
        return Utf8ToCp1252(std::string(Bytes.begin() + 3, Bytes.end()));
    if (n >= 2 && ((Bytes[0] == 0xFF && Bytes[1] == 0xFE) || (Bytes[0] == 0xFE && Bytes[1] == 0xFF))) {
        const bool little = Bytes[0] == 0xFF;
        std::string text;
        text.reserve(n / 2);
        // An odd last byte is dropped. Each 16-bit unit is handled alone, so a character stored as
        // a surrogate pair becomes two '?'.
        for (size_t i = 2; i + 1 < n; i += 2) {
            const unsigned unit = little ? Bytes[i] | (Bytes[i + 1] << 8) : (Bytes[i] << 8) | Bytes[i + 1];
            text += unit < 0x80 ? static_cast<char>(unit) : '?';
        }
        return text;
    }
    return std::string(Bytes.begin(), Bytes.end());
}

}  // namespace

void LoadTextLines(const std::string& FileName, TStringList& Lines) {
    TMemoryStream m;
    m.LoadFromFile(FileName);
    Lines.SetText(SingleByteText(m.Bytes()));
}

double ParseSfs(TStringList& Lines, TRix& Data) {
    CleanLines(Lines);
    if (Lines.Count() < 2) RaiseKorvaneError("A .sfs file needs the count and the duration lines");
    int32_t n = 0;
    try {
        n = StrToInt(TrimBlanks(Lines.Strings(0)));
    } catch (const std::exception& e) {
        RaiseSfsLine("first line of .sfs file format. The first line should contain the number of samples in the "
                     "signal, but currently reads",
                     Lines.Strings(0), e);
    }
    double duration = 0;
    try {
        duration = StrToDouble(Lines.Strings(1));
    } catch (const std::exception& e) {
        RaiseSfsLine("second line of .sfs file format. The second line should contain the duration of signal in "
                     "seconds, but currently reads",
                     Lines.Strings(1), e);
    }
    if (n < 0) RaiseKorvaneError("The sample count " + std::to_string(n) + " of the .sfs file is negative");
    // A count of 0 gives the rate 0 and is refused here too, so a file that parses states at least
    // one sample.
    const double fs = CheckedRate(double(n) / duration, "The .sfs count " + std::to_string(n) + " over the duration " +
                                                            SampleToStr(static_cast<TSample>(duration)));
    // A file of only two lines would give -1 without the lower bound.
    const int present = std::max(Lines.Count() - 3, 0);
    // Lines beyond the count are ignored, and missing ones shorten the record instead of raising.
    const int rows = std::min(n, present);
    Data.Size(rows, 1, false);
    if (rows > 0) Data.StringsToValues(Lines, 3, rows, 0, 0, "\t");
    return fs;
}

// Takes the rate from the distance between the first two times, then cuts the time column off and
// reads the rest as one column of values. Lines is changed in the process and no longer holds the
// times afterwards.
double ParseAsc(TStringList& Lines, TRix& Data) {
    CleanLines(Lines);
    // Runs before the first two lines are looked at, so blank lines at the top or between them
    // cannot be mistaken for data.
    KeepLines(Lines, [](const std::string& s) { return s.size() >= 2; });
    if (Lines.Count() == 0) RaiseKorvaneError("Delimiter for .asc must be tab or space!");
    const std::string& first = Lines.Strings(0);
    std::string delimiter;
    // The first line decides for the whole file. A tab wins when both occur, so blanks padding a
    // tab-separated column are not taken as the delimiter.
    if (first.find('\t') != std::string::npos)
        delimiter = "\t";
    else if (first.find(' ') != std::string::npos)
        delimiter = " ";
    else
        RaiseKorvaneError("Delimiter for .asc must be tab or space!");
    if (Lines.Count() < 2) RaiseKorvaneError("A .asc file needs two lines to give the sampling frequency");
    // Positions in the text are 1-based. Both times have to be read now, because the loop below
    // removes them from the lines.
    int p1 = 1, p2 = 1;
    const double t1 = ParseNextValue(Lines.Strings(0), p1, delimiter);
    const double t2 = ParseNextValue(Lines.Strings(1), p2, delimiter);
    // Times 0 and 0.002 give 500 Hz. Falling times work through the absolute value, and equal ones
    // divide to infinity and are refused. Later times are not compared with this step.
    const double fs = CheckedRate(1.0 / std::fabs(t2 - t1), "The .asc times " + SampleToStr(static_cast<TSample>(t1)) +
                                                                " and " + SampleToStr(static_cast<TSample>(t2)));
    // The value is what follows the delimiter that ends the time. Delimiters before the
    // time are passed over as the time's own reading passes them: columns padded with
    // blanks to a fixed width begin with blanks.
    const char d = delimiter[0];
    for (int i = 0; i < Lines.Count(); ++i) {
        const std::string& s = Lines.Strings(i);
        // For " 0.002 1.5" with a blank as delimiter, the time starts at index 1, the next blank
        // is at 6, and "1.5" is kept. A line with no delimiter after its first entry stays whole,
        // so that entry is read as the value.
        const size_t time = s.find_first_not_of(d);
        const size_t p = time == std::string::npos ? std::string::npos : s.find(d, time);
        Lines.SetStrings(i, p == std::string::npos ? s : s.substr(p + 1));
    }
    // One column: a line with more values than one is refused by the block read.
    Data.Size(Lines.Count(), 1, false);
    Data.StringsToValues(Lines, 0, Lines.Count(), 0, 0, "\t");
    return fs;
}

// Unlike the other parsers it does not size the matrix for its values but leaves that to
// StringsToValues; the resulting column count becomes the channel count in TTextSource::Open.
void ParseTxt(TStringList& Lines, TRix& Data) {
    CleanLines(Lines);
    KeepLines(Lines, [](const std::string& s) { return !s.empty() && s != "\t" && s != " "; });
    // An empty file is no error here: it gives a record of 0 rows.
    if (Lines.Count() == 0) {
        Data.Size(0, 1, false);
        return;
    }
    Data.StringsToValues(Lines, "\t");
}

// Returns the index of each record's count line. Blank lines are skipped only between records;
// inside one, the three lines go by position, so a blank values line still belongs to its record.
// Seven lines with a blank one at index 3 give the starts 0 and 4.
std::vector<int> SglRecordLines(const TStringList& Lines) {
    std::vector<int> first;
    int i = 0;
    const int count = Lines.Count();
    for (;;) {
        while (i < count && TrimBlanks(Lines.Strings(i)).empty()) ++i;
        if (i + 2 >= count) break;  // a record is its three lines: count, duration, values
        first.push_back(i);
        i += 3;
    }
    return first;
}

// First must be an index returned by SglRecordLines for the same Lines. As in .sfs, the rate uses
// the stated count even when fewer values follow, and a count of 0 is refused through its rate.
double ParseSglRecord(const TStringList& Lines, int First, TRix& Data) {
    const int32_t n = StrToInt(TrimBlanks(Lines.Strings(First)));
    if (n < 0) RaiseKorvaneError("The sample count " + std::to_string(n) + " of the .sgl record is negative");
    const double duration = StrToDouble(Lines.Strings(First + 1));
    const double fs = CheckedRate(double(n) / duration, "The .sgl count " + std::to_string(n) + " over the duration " +
                                                            SampleToStr(static_cast<TSample>(duration)));
    const std::string values = First + 2 < Lines.Count() ? Lines.Strings(First + 2) : std::string();
    // The values present, up to the count.
    std::vector<TCplx> parsed;
    int position = 1;
    const int length = static_cast<int>(values.size());
    // Stops at the count or at the end of the text, whichever comes first, so surplus values are
    // ignored.
    while (static_cast<int32_t>(parsed.size()) < n) {
        while (position <= length && values[static_cast<size_t>(position - 1)] == ';') ++position;
        if (position > length) break;
        parsed.push_back(ParseNextCplx(values, position, ";"));
    }
    // Decided only after all values are parsed, since the matrix is sized once for either kind. A
    // record whose imaginary parts are all zero is read as real.
    const bool complex = std::any_of(parsed.begin(), parsed.end(), [](const TCplx& z) { return z.Im != 0; });
    Data.Size(static_cast<int>(parsed.size()), 1, complex);
    for (size_t k = 0; k < parsed.size(); ++k) {
        if (complex)
            Data.CValues()[k] = parsed[k];
        else
            Data.Values()[k] = parsed[k].Re;
    }
    return fs;
}

std::string ValueText(const TVec& D, int I, const std::string& Re, const std::string& Im) {
    if (D.Complex()) return CplxToStr(D.CValues()[I], Re, Im);
    return SampleToStr(D.Values()[I], Re);
}

// ---------------------------------------------------------------------------------
// Sources

namespace {

// Reads the record held in Data (a row per frame) block by block.
void ReadParsedBlock(const TRix& Data, TFormatReadContext& Reader, int64_t Position, TVec& Block) {
    const int length = Block.Length();
    if (length == 0) return;
    const int channels = Reader.ChannelCount();
    // Counted in values of all channels, not frames, and bounded both by the matrix and by the
    // record length the reader announces.
    const int64_t total = std::min(int64_t(Data.Rows()) * Data.Cols(), Reader.RecordLength() * channels);
    const int64_t start = Position * channels;
    // With 10 frames of 2 channels, Position 8 and a block of 8 values, total is 20 and start is
    // 16, so 4 values are copied. A position past the end makes the difference negative, which is
    // clamped to 0.
    const int n = static_cast<int>(std::clamp<int64_t>(total - start, 0, length));
    if (n > 0) {
        // The block's kind need not match the data's: real data in a complex block gets zero
        // imaginary parts, and complex data in a real block loses its own.
        if (Block.Complex() && Data.Complex())
            std::copy_n(Data.CValues() + start, n, Block.CValues());
        else if (Block.Complex())
            for (int i = 0; i < n; ++i) Block.CValues()[i] = TCplx(Data.Values()[start + i], 0);
        else if (Data.Complex())
            for (int i = 0; i < n; ++i) Block.Values()[i] = Data.CValues()[start + i].Re;
        else
            std::copy_n(Data.Values() + start, n, Block.Values());
    }
    // The rest is zeroed so that a block reaching past the record's end does not keep values from
    // an earlier read.
    if (n < length) Block.SetZero(n, length - n);
}

int64_t TextFileSize(const std::string& FileName) { return static_cast<int64_t>(std::filesystem::file_size(FileName)); }

// .sfs, .asc, .txt: the whole file parsed at opening into one record.
class TTextSource final : public TFormatSource {
public:
    explicit TTextSource(TFileFormat Format) : FFormat(Format) {}

    void Open(TFormatReadContext& Reader) override {
        TStringList lines;
        LoadTextLines(Reader.FileName(), lines);
        // Asked of the file system, because the loaded lines may have been converted and no longer
        // show the size on disk.
        Reader.SetFileSize(TextFileSize(Reader.FileName()));
        double fs = 0;
        if (FFormat == ffSfs) {
            fs = ParseSfs(lines, FData);
        } else if (FFormat == ffAsc) {
            fs = ParseAsc(lines, FData);
        } else {
            // .txt: the rate of the .header side file.
            ParseTxt(lines, FData);
            fs = Reader.SamplingFrequency() > 0 ? Reader.SamplingFrequency() : 1.0;
        }
        Reader.SetPrecision(prDouble);
        // Only .txt carries several channels, one per column; the lower bound keeps the count at 1
        // or more, whatever the matrix reports.
        Reader.SetChannelCount(FFormat == ffTxt ? std::max(FData.Cols(), 1) : 1);
        Reader.SetComplex(FData.Complex());
        Reader.SetRecordLength(FData.Rows());
        Reader.SetRecordTime(double(FData.Rows()) / fs);
        Reader.SetSamplingFrequency(fs);
        Reader.SetNumberOfRecords(1);
    }

    void ReadBlock(TFormatReadContext& Reader, int64_t Position, TVec& Block) override {
        ReadParsedBlock(FData, Reader, Position, Block);
    }

private:
    TFileFormat FFormat;
    TRix FData;
};

// .sgl: the lines are kept while the file is open; a record is parsed when selected.
class TSglSource final : public TFormatSource {
public:
    // Only what holds for the whole file is set here; precision, complex flag, length, time and
    // rate follow in SelectRecord, as they can differ between records.
    void Open(TFormatReadContext& Reader) override {
        LoadTextLines(Reader.FileName(), FLines);
        Reader.SetFileSize(TextFileSize(Reader.FileName()));
        FRecords = SglRecordLines(FLines);
        Reader.SetNumberOfRecords(static_cast<int>(FRecords.size()));
        Reader.SetChannelCount(1);
    }

    bool SelectRecord(TFormatReadContext& Reader, int Number) override {
        if (FLines.Count() == 0) RaiseKorvaneError(Reader.FileName() + ": Strings.Count = 0!");
        if (Number < 0) return false;
        // Overwrites FData, so ReadBlock serves the record parsed last. Selecting the same record
        // again parses it anew.
        const double fs = ParseSglRecord(FLines, FRecords[static_cast<size_t>(Number)], FData);
        Reader.SetPrecision(prDouble);
        Reader.SetComplex(FData.Complex());
        Reader.SetRecordLength(FData.Rows());
        Reader.SetRecordTime(double(FData.Rows()) / fs);
        Reader.SetSamplingFrequency(fs);
        return true;
    }

    void ReadBlock(TFormatReadContext& Reader, int64_t Position, TVec& Block) override {
        ReadParsedBlock(FData, Reader, Position, Block);
    }

private:
    TStringList FLines;
    std::vector<int> FRecords;
    TRix FData;
};

// ---------------------------------------------------------------------------------
// Sinks

// .sgl and .sfs: the lines are kept and the file is written in one go when it is closed
// (.sfs completes its count and duration lines first).
class TLinesSink final : public TFormatSink {
public:
    explicit TLinesSink(TFileFormat Format) : FFormat(Format) {}

    void Open(TFormatWriteContext& Writer) override {
        FLines.Clear();
        // Appending works by loading the existing lines first, because Close writes out the whole
        // of FLines.
        if (Writer.AppendFile() && std::filesystem::is_regular_file(Writer.FileName()))
            LoadTextLines(Writer.FileName(), FLines);
        FOpen = true;
    }

    bool IsOpen() const override { return FOpen; }

    void StartRecord(TFormatWriteContext& Writer, bool Values) override {
        const TSignal& src = Writer.Source();
        const TVec& d = src.Data();
        if (FFormat == ffSgl) {
            // An .sgl record is added complete or not at all: AppendBlock refuses this format, so
            // a count line written now could not get its values later.
            if (!Values) return;
            FLines.Add(std::to_string(d.Length()));
            FLines.Add(SampleToStr(static_cast<TSample>(src.SamplingTime()), 0, 15));
            std::string line;
            for (int i = 0; i < d.Length(); ++i) {
                if (i > 0) line += ';';
                line += ValueText(d, i, Writer.ReFormat(), Writer.ImFormat());
            }
            FLines.Add(line);
            return;
        }
        // An .sfs file holds a single record, so a new one replaces all lines, including those
        // loaded for appending. The count and duration added here are provisional until
        // CompleteRecord.
        FLines.Clear();
        FLines.Add(std::to_string(d.Length()));
        FLines.Add(SampleToStr(static_cast<TSample>(src.SamplingTime()), "0.###"));
        // The third line, which ParseSfs passes over; without it the first value would be lost on
        // reading.
        FLines.Add("");
        if (Values)
            for (int i = 0; i < d.Length(); ++i) FLines.Add(ValueText(d, i, Writer.ReFormat(), Writer.ImFormat()));
    }

    void AppendBlock(TFormatWriteContext& Writer) override {
        if (FFormat == ffSgl) RaiseKorvaneError("Block save not supported for this FileFormat!");
        const TVec& d = Writer.Source().Data();
        for (int i = 0; i < d.Length(); ++i)
            FLines.Add(d.Complex() ? CplxToStr(d.CValues()[i], std::string(), std::string()) : SampleToStr(d.Values()[i]));
    }

    void CompleteRecord(TFormatWriteContext& Writer) override {
        if (FFormat != ffSfs || FLines.Count() <= 1) return;
        const int64_t total = Writer.RecordValues();
        FLines.SetStrings(0, std::to_string(total));
        // The step times the total: 1000 values at 0.002 s give 2 s, from which ParseSfs gets 500
        // Hz back.
        FLines.SetStrings(1, SampleToStr(static_cast<TSample>(Writer.Source().Dt() * double(total)), 0, 15));
    }

    void Close(TFormatWriteContext& Writer) override {
        // Cleared first, so the sink counts as closed even if the writing below raises.
        FOpen = false;
        // Without lines the stream is not opened at all.
        if (FLines.Count() < 1) return;
        const std::string text = Utf8ToCp1252(FLines.Text());
        std::unique_ptr<TStream> s = Writer.OpenStream(true);
        // The size is that of the converted text, which can be shorter than the UTF-8 it came
        // from.
        s->WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    }

private:
    // The lines are kept whether a file is open or not.
    void RequireOpen() override {}

    TFileFormat FFormat;
    TStringList FLines;
    bool FOpen = false;
};

// .asc (time and value columns) and .txt (one frame a line), streamed line by line.
class TColumnsSink final : public TStreamSink {
public:
    explicit TColumnsSink(TFileFormat Format) : FFormat(Format) {}

    void AppendBlock(TFormatWriteContext& Writer) override {
        const TSignal& src = Writer.Source();
        const TVec& d = src.Data();
        const std::string& re = Writer.ReFormat();
        const std::string& im = Writer.ImFormat();
        std::string text;
        if (FFormat == ffAsc) {
            // The times go on from the values the record already holds.
            const double fs = src.SamplingFrequency();
            // Without a positive rate the step is 0 and the time column holds zeros.
            const double dt = fs > 0 ? 1.0 / fs : 0;
            const int64_t first = Writer.RecordValues();
            for (int i = 0; i < d.Length(); ++i) {
                // Each time is computed from its index instead of being summed up, so rounding
                // errors do not accumulate over a long record. At 500 Hz, a block that follows
                // 1000 values starts at 2 s.
                text += SampleToStr(static_cast<TSample>(double(first + i) * dt), re);
                text += '\t';
                text += ValueText(d, i, re, im);
                text += "\r\n";
            }
        } else {
            const int channels = std::max(src.GetChannelCount(), 1);
            // Goes frame by frame: 6 values of 2 channels make three lines. The block must hold
            // whole frames, as i + c is not compared with the length.
            for (int i = 0; i < d.Length(); i += channels) {
                for (int c = 0; c < channels; ++c) {
                    if (c > 0) text += '\t';
                    text += ValueText(d, i + c, re, im);
                }
                text += "\r\n";
            }
        }
        const std::string bytes = Utf8ToCp1252(text);
        Stream().WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    }

private:
    TFileFormat FFormat;
};

}  // namespace

// Formats other than .sgl share one class, whose Open treats whatever is neither .sfs nor .asc as
// .txt.
std::unique_ptr<TFormatSource> MakeTextSource(TFileFormat Format) {
    if (Format == ffSgl) return std::make_unique<TSglSource>();
    return std::make_unique<TTextSource>(Format);
}

// The split differs from that of the sources: .sfs joins .sgl here because both are held in memory
// until closing.
std::unique_ptr<TFormatSink> MakeTextSink(TFileFormat Format) {
    if (Format == ffSgl || Format == ffSfs) return std::make_unique<TLinesSink>(Format);
    return std::make_unique<TColumnsSink>(Format);
}
