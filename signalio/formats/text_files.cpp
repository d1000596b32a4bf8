#include "signalio/formats/text_files.h"

#include <algorithm>
#include <cmath>

#include "numeric/core/errors.h"
#include "numeric/math/number_text.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/korvane_text.h"
#include "platform/codepage.h"
#include "platform/integer_text.h"
#include "platform/streams.h"
#include "platform/string_list.h"
#include "signalio/formats/file_formats.h"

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
    const double fs = CheckedRate(double(n) / duration, "The .sfs count " + std::to_string(n) + " over the duration " +
                                                            SampleToStr(static_cast<TSample>(duration)));
    const int present = std::max(Lines.Count() - 3, 0);
    const int rows = std::min(n, present);
    Data.Size(rows, 1, false);
    if (rows > 0) Data.StringsToValues(Lines, 3, rows, 0, 0, "\t");
    return fs;
}

double ParseAsc(TStringList& Lines, TRix& Data) {
    CleanLines(Lines);
    KeepLines(Lines, [](const std::string& s) { return s.size() >= 2; });
    if (Lines.Count() == 0) RaiseKorvaneError("Delimiter for .asc must be tab or space!");
    const std::string& first = Lines.Strings(0);
    std::string delimiter;
    if (first.find('\t') != std::string::npos)
        delimiter = "\t";
    else if (first.find(' ') != std::string::npos)
        delimiter = " ";
    else
        RaiseKorvaneError("Delimiter for .asc must be tab or space!");
    if (Lines.Count() < 2) RaiseKorvaneError("A .asc file needs two lines to give the sampling frequency");
    int p1 = 1, p2 = 1;
    const double t1 = ParseNextValue(Lines.Strings(0), p1, delimiter);
    const double t2 = ParseNextValue(Lines.Strings(1), p2, delimiter);
    const double fs = CheckedRate(1.0 / std::fabs(t2 - t1), "The .asc times " + SampleToStr(static_cast<TSample>(t1)) +
                                                                " and " + SampleToStr(static_cast<TSample>(t2)));
    // The value is what follows the delimiter that ends the time. Delimiters before the
    // time are passed over as the time's own reading passes them: columns padded with
    // blanks to a fixed width begin with blanks.
    const char d = delimiter[0];
    for (int i = 0; i < Lines.Count(); ++i) {
        const std::string& s = Lines.Strings(i);
        const size_t time = s.find_first_not_of(d);
        const size_t p = time == std::string::npos ? std::string::npos : s.find(d, time);
        Lines.SetStrings(i, p == std::string::npos ? s : s.substr(p + 1));
    }
    // One column: a line with more values than one is refused by the block read.
    Data.Size(Lines.Count(), 1, false);
    Data.StringsToValues(Lines, 0, Lines.Count(), 0, 0, "\t");
    return fs;
}

void ParseTxt(TStringList& Lines, TRix& Data) {
    CleanLines(Lines);
    KeepLines(Lines, [](const std::string& s) { return !s.empty() && s != "\t" && s != " "; });
    if (Lines.Count() == 0) {
        Data.Size(0, 1, false);
        return;
    }
    Data.StringsToValues(Lines, "\t");
}

std::vector<int> SglRecordLines(const TStringList& Lines) {
    std::vector<int> first;
    int i = 0;
    const int count = Lines.Count();
    for (;;) {
        while (i < count && TrimBlanks(Lines.Strings(i)).empty()) ++i;
        if (i + 1 >= count) break;  // a record needs its count and duration lines
        first.push_back(i);
        i += 3;
    }
    return first;
}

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
    while (static_cast<int32_t>(parsed.size()) < n) {
        while (position <= length && values[static_cast<size_t>(position - 1)] == ';') ++position;
        if (position > length) break;
        parsed.push_back(ParseNextCplx(values, position, ";"));
    }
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
