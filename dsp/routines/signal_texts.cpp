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

void PadText(const std::string& Text, int Width, TAlignment Alignment, std::string& Result) {
    const long long n = static_cast<long long>(Width) - static_cast<long long>(Text.size());
    const size_t pad = n > 0 ? static_cast<size_t>(n) : 0;
    switch (Alignment) {
        case taLeftJustify: Result = Text + std::string(pad, ' '); break;
        case taRightJustify: Result = std::string(pad, ' ') + Text; break;
        case taCenter: Result = std::string(pad / 2, ' ') + Text + std::string(pad / 2, ' '); break;
        default: Result = Text; break;
    }
}

void FillChars(std::string& S, char Ch) { S.assign(S.size(), Ch); }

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
