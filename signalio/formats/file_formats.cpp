#include "signalio/formats/file_formats.h"

#include <cctype>
#include <vector>

#include "numeric/core/errors.h"

namespace {

struct TFormatRow {
    const char* Ext;
    const char* Name;
};

constexpr TFormatRow FormatTable[FileFormatCount] = {
    {".dat", "Binary DAT"}, {".sgl", "Text SGL"}, {".bin", "Binary BIN"}, {".wav", "PCM WAV"},
    {".sfs", "Text SFS"},   {".asc", "Text ASC"}, {".dbn", "Binary DBN"}, {".dbl", ""},
    {".raw", ""},           {".pcm", ""},         {".txt", ""},
};

constexpr const char* ValueNames[FileFormatCount] = {"ffDat", "ffSgl", "ffBin", "ffWav", "ffSfs", "ffAsc",
                                                     "ffDbn", "ffDbl", "ffRaw", "ffPCM", "ffTxt"};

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
    for (int i = 0; i < FileFormatCount; ++i)
        if (Ext == FormatTable[i].Ext) return static_cast<TFileFormat>(i);
    RaiseKorvaneError("Unknown file file format extension: " + Ext);
}

void FileFormatToExt(TFileFormat Format, std::string& Result) {
    if (ValidFormat(Format)) Result = FormatTable[Format].Ext;
}

std::string FileFormatToExt(TFileFormat Format) {
    std::string result;
    FileFormatToExt(Format, result);
    return result;
}

std::string FileFormatName(TFileFormat Format) { return ValidFormat(Format) ? FormatTable[Format].Name : ""; }

bool IsRawFileFormat(TFileFormat Format) {
    return Format == ffDbl || Format == ffRaw || Format == ffPCM || Format == ffTxt;
}

void CleanTextLine(std::string& Line) {
    // The names NAN and INF (any case) that the writers use for those values are numbers
    // too: without them a NaN would read back as 0 and an infinity would not read at all.
    std::vector<bool> special(Line.size(), false);
    for (size_t i = 0; i + 3 <= Line.size(); ++i) {
        char w[3];
        for (int k = 0; k < 3; ++k) w[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(Line[i + k])));
        if ((w[0] == 'N' && w[1] == 'A' && w[2] == 'N') || (w[0] == 'I' && w[1] == 'N' && w[2] == 'F'))
            special[i] = special[i + 1] = special[i + 2] = true;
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
    for (size_t i = lastNumber + 1; i < Line.size(); ++i) Line[i] = ' ';
}

std::string TrimBlanks(const std::string& Text) {
    const size_t first = Text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    return Text.substr(first, Text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string LowerCaseAscii(std::string Text) {
    for (char& c : Text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return Text;
}
