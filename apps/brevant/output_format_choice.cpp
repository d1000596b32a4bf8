/*
 * Ties the captions of formats and sample precisions to their enum values, in both directions. A
 * format selects its list of precision captions, and a chosen caption is looked up in one shared
 * table, then adjusted to the byte signedness of that format. The functions keep no changing
 * state, so they can be called in any order.
 */
#include "apps/brevant/output_format_choice.h"

#include <utility>

namespace {

// These texts are lookup keys as well as labels: PrecisionOfCaption compares them exactly,
// including case.
const char* const Double64 = "64bit double";
const char* const Single32 = "32bit single";
const char* const Integer32 = "32bit integer";
const char* const Integer24 = "24bit integer";
const char* const Integer16 = "16bit integer";
const char* const Integer8 = "8bit integer";

const std::pair<const char*, TPrecision> PrecisionTexts[] = {
    {Double64, prDouble},    {Single32, prSingle},    {Integer32, prInteger},
    {Integer24, prInt24},    {Integer16, prSmallInt}, {Integer8, prShortInt}};

}  // namespace

const std::vector<TFormatChoice>& FormatChoices() {
    // Built on the first call and kept, so the returned reference stays valid. Positions are the
    // indexes FormatChoiceIndex returns: ffWav gives 3.
    static const std::vector<TFormatChoice> choices = {
        {"Binary (*.dat)", ffDat},       {"Single column ASCII (*.sfs)", ffSfs}, {"Two column ASCII (*.asc)", ffAsc},
        {"Windows PCM (*.wav)", ffWav},  {"Raw PCM (*.raw)", ffRaw},             {"Raw PCM (*.pcm)", ffPCM},
        {"Text (*.txt)", ffTxt}};
    return choices;
}

int FormatChoiceIndex(TFileFormat Format) {
    const std::vector<TFormatChoice>& choices = FormatChoices();
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].Format == Format) return static_cast<int>(i);
    return -1;
}

bool TextFormat(TFileFormat Format) { return Format == ffSfs || Format == ffAsc || Format == ffTxt; }

std::vector<std::string> PrecisionChoices(TFileFormat Format) {
    switch (Format) {
        case ffDat: return {Double64, Single32, Integer32, Integer16, Integer8};
        case ffWav: return {Single32, Integer32, Integer24, Integer16, Integer8};
        case ffRaw:
        case ffPCM: return {Double64, Single32, Integer32, Integer24, Integer16, Integer8};
        default: return {};
    }
}

// TextFormat would not fit here, since ffTxt counts as text yet gets the multi-channel note.
std::string ChannelNote(TFileFormat Format) {
    return Format == ffSfs || Format == ffAsc ? "Source file can have only 1 channel."
                                              : "Source file can have multiple channels.";
}

std::string PrecisionCaption(TPrecision Precision) {
    // The table lists only prShortInt for 8 bits, so without this line prByte would give an empty
    // caption.
    if (Precision == prByte) return Integer8;
    for (const auto& [text, precision] : PrecisionTexts)
        if (precision == Precision) return text;
    return std::string();
}

TPrecision PrecisionOfCaption(const std::string& Caption, TFileFormat Format, TPrecision Fallback) {
    // "8bit integer" under ffWav first finds prShortInt, which PrecisionForFormat turns into
    // prByte.
    for (const auto& [text, precision] : PrecisionTexts)
        if (Caption == text) return PrecisionForFormat(precision, Format);
    return Fallback;
}

TPrecision PrecisionForFormat(TPrecision Precision, TFileFormat Format) {
    // WAV stores 8-bit samples unsigned and knows no signed bytes; the other formats the
    // other way round.
    if (Format == ffWav && Precision == prShortInt) return prByte;
    if (Format != ffWav && Precision == prByte) return prShortInt;
    return Precision;
}
