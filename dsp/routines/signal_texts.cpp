#include "dsp/routines/signal_texts.h"

#include "numeric/math/number_text.h"
#include "platform/float_format.h"

std::string FormatSignalDescription(double Fs, TPrecision Precision, int ChannelCount, int RecordCount) {
    // Fs is written as the double it is: rounding it to the sample type first would move
    // the seventh digit in the single build (1.00000051 would read "1").
    std::string text = FormatFloatGeneral(Fs, 7, 0) + " Hz, " + PrecisionName(Precision) + ", " +
                       "Ch: " + std::to_string(ChannelCount);
    if (RecordCount > 0) text += ", Records: " + std::to_string(RecordCount);
    return text;
}

namespace {

// The length of a UTF-8 text in UTF-16 code units, as a string of the platform counts its
// characters: one per character, two for one beyond the basic plane.
long long CharacterLength(const std::string& Text) {
    long long n = 0;
    for (const char ch : Text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) != 0x80) ++n;  // every byte but a continuation starts a character
        if (c >= 0xF0) ++n;           // four-byte sequences are surrogate pairs
    }
    return n;
}

}  // namespace

void PadText(const std::string& Text, int Width, TAlignment Alignment, std::string& Result) {
    const long long n = static_cast<long long>(Width) - CharacterLength(Text);
    const size_t pad = n > 0 ? static_cast<size_t>(n) : 0;
    switch (Alignment) {
        case taLeftJustify: Result = Text + std::string(pad, ' '); break;
        case taRightJustify: Result = std::string(pad, ' ') + Text; break;
        case taCenter: Result = std::string(pad / 2, ' ') + Text + std::string(pad / 2, ' '); break;
        default: Result = Text; break;
    }
}

void FillChars(std::string& S, char Ch) { S.assign(static_cast<size_t>(CharacterLength(S)), Ch); }

void SpectrumTypeName(TSpectrumType SpectrumType, std::string& Text) {
    static const char* const names[] = {"Peak amplitude", "Peak RMS", "Peak power",
                                        "Peak-peak",      "Real cepstrum", "Complex"};
    if (SpectrumType >= spAmplt && SpectrumType <= spComplex) Text = names[SpectrumType];
}

void SignalWindowTypeName(TSignalWindowType WindowType, std::string& Text) {
    static const char* const names[] = {"Rectangular", "Hanning",         "Hamming",    "Flat top",
                                        "Bartlett",    "Blackman",        "Blackman-Harris",
                                        "Blackman exact", "Cosine tappered", "Kaiser", "Chebyshev",
                                        "Exponent down"};
    Text.clear();
    if (WindowType >= wtRectangular && WindowType <= wtExponent) Text = names[WindowType];
}
