/*
 * Converts between the signal parameters and the text lines of a .header side file. Lines are
 * recognised by position alone: the text before the first equals sign is a label that reading
 * ignores, so WriteHeaderLines must keep the order that ReadHeaderLines expects. A failure in one
 * line is raised again with its number and content.
 */
#include "signalio/formats/header_file.h"

#include <cmath>
#include <filesystem>

#include "numeric/core/errors.h"
#include "numeric/math/number_text.h"
#include "platform/integer_text.h"
#include "platform/string_list.h"
#include "platform/text.h"
#include "signalio/formats/file_formats.h"

namespace {

std::string ValueText(const std::string& Line) {
    // A line without an equals sign is taken whole as the value, so a bare "44100" reads like a
    // labelled one.
    const size_t p = Line.find('=');
    return p == std::string::npos ? Line : Line.substr(p + 1);
}

int32_t ReadInteger(const std::string& Text) { return StrToInt(TrimBlanks(Text)); }

bool ReadBoolean(const std::string& Text) {
    const std::string t = LowerCaseAscii(TrimBlanks(Text));
    if (t == "true") return true;
    if (t == "false") return false;
    // Other text is read as a number, so "1" means true and "0" false.
    return StrToDouble(t) != 0;
}

}  // namespace

std::string HeaderFileName(const std::string& SignalFileName) {
    // Only the extension is replaced, so "a.raw" and "a.pcm" in one folder share "a.header".
    return std::filesystem::path(SignalFileName).replace_extension(".header").string();
}

THeaderFile ReadHeaderLines(const TStringList& Lines) {
    if (Lines.Count() < 4) RaiseKorvaneError("The header file must have 4 or more!");
    THeaderFile h;
    // The fifth line is optional and lines after it are ignored.
    const int count = Lines.Count() >= 5 ? 5 : 4;
    for (int i = 0; i < count; ++i) {
        const std::string& line = Lines.Strings(i);
        const std::string value = ValueText(line);
        try {
            switch (i) {
                case 0: {
                    const double fs = StrToDouble(value);
                    // The finite test is needed beside the sign test because NaN compares false
                    // with 0 and would pass.
                    if (!std::isfinite(fs) || fs < 0) RaiseKorvaneError("The sampling frequency must be positive and finite");
                    // A rate of zero is accepted and becomes 1.
                    h.SamplingFrequency = fs == 0 ? 1.0 : fs;
                    break;
                }
                case 1:
                    h.ChannelCount = ReadInteger(value);
                    if (h.ChannelCount < 1 || h.ChannelCount > MaxChannelCount)
                        RaiseKorvaneError("The number of channels must lie between 1 and " +
                                          std::to_string(MaxChannelCount));
                    break;
                case 2: {
                    const int32_t p = ReadInteger(value);
                    // The range is checked on the integer, before the cast could produce a
                    // precision outside the enumeration.
                    if (p < prDouble || p > prInt24) RaiseKorvaneError("Precision " + std::to_string(p) + " is not a sample format (0..10)");
                    h.Precision = static_cast<TPrecision>(p);
                    break;
                }
                case 3: h.Complex = ReadBoolean(value); break;
                case 4:
                    h.BandWidthL = StrToDouble(value);
                    // Tells a start frequency read as 0 from a four-line header that gives none.
                    h.HasBandWidthL = true;
                    break;
            }
        } catch (const std::exception& e) {
            RaiseKorvaneError("Error occured while reading the header file at line number " + std::to_string(i + 1) +
                              ". The line contains \" " + line + " \" and raised the error message: " + e.what());
        }
    }
    return h;
}

// Five lines are written each time, so reading them back sets HasBandWidthL even if Header had it
// unset.
void WriteHeaderLines(const THeaderFile& Header, TStringList& Lines) {
    Lines.Clear();
    Lines.Add("Sampling frequency = " + SampleToStr(static_cast<TSample>(Header.SamplingFrequency), 0, 15));
    Lines.Add("Number of channels = " + std::to_string(Header.ChannelCount));
    Lines.Add("Precision = " + std::to_string(static_cast<int>(Header.Precision)));
    Lines.Add(std::string("Complex = ") + (Header.Complex ? "true" : "false"));
    Lines.Add("Bandwidth start = " + SampleToStr(static_cast<TSample>(Header.BandWidthL), 0, 15));
}
