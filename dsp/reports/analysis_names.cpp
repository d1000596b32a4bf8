/*
 * Turns analysis settings into display text by using each enumeration's value as an index into a
 * constant table. The functions share one bounds-checked lookup, so table order must follow the
 * order of the enumerators, and a new enumerator needs its entry at the same position.
 */
#include "dsp/reports/analysis_names.h"

#include <array>

namespace {

// N is deduced from the table, so the bound follows its length. The sign test comes before the
// cast because a negative value would turn into a huge index. With 3 names, 2 picks the last,
// while 3 and -1 leave Text alone.
template <size_t N>
void FromTable(const std::array<const char*, N>& Table, int Value, std::string& Text) {
    if (Value >= 0 && static_cast<size_t>(Value) < N) Text = Table[static_cast<size_t>(Value)];
}

}  // namespace

void InterpolationPrecisionName(TInterpolationPrecision Value, std::string& Text) {
    static constexpr std::array<const char*, 4> names = {"1/100", "1/10000", "1E-6", "1E-8"};
    FromTable(names, Value, Text);
}

void TimeTransformName(TTimeTransform Value, std::string& Text) {
    static constexpr std::array<const char*, 7> names = {
        "Window", "Autocorreation", "Cross correlation", "Discrete cosine transform",
        "Inverse discrete cosine transform", "Real cepstrum", "Complex cepstrum"};
    // CreateReport passes a string that may still hold the integration name; clearing it keeps
    // that from being printed as the transform.
    Text.clear();
    FromTable(names, Value, Text);
}

void AutoCorrTypeName(TAutoCorrType Value, std::string& Text) {
    static constexpr std::array<const char*, 3> names = {"Normal", "Biased", "Unbiased"};
    FromTable(names, Value, Text);
}

void InterpolationMethodName(TInterpolationMethod Value, std::string& Text) {
    static constexpr std::array<const char*, 7> names = {
        "None", "Numeric", "Quadratic", "Barycentric", "Quinn's first", "Quinn's second", "Jain's"};
    FromTable(names, Value, Text);
}

void SpectrumMethodName(TSpectrumMethod Value, std::string& Text) {
    static constexpr std::array<const char*, 6> names = {"FFT",        "Yule-Walker",         "Burg",
                                                         "Covariance", "Modified covariance", "Chirp-Z transform"};
    FromTable(names, Value, Text);
}

void AveragingName(TAveraging Value, std::string& Text) {
    // Several values share a name, for example 1 and 3 both give "Linear", so the text can't be
    // mapped back to a value.
    static constexpr std::array<const char*, 10> names = {
        "None",      "Linear",         "Exponential",    "Linear",         "Peak-hold",
        "Peak-hold", "Peak and decay", "Complex linear", "Complex linear", "Complex exponential"};
    FromTable(names, Value, Text);
}

void IntegrationName(TIntegration Value, std::string& Text) {
    static constexpr std::array<const char*, 5> names = {"None", "Integrate 1x", "Integrate 2x", "Differentiate 1x",
                                                         "Differentiate 2x"};
    FromTable(names, Value, Text);
}
