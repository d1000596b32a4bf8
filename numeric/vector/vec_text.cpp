// Vectors written to and read from text: lines of a string list, one text, the display
// texts and the tool-tip.
#include "numeric/core/controller.h"
#include "numeric/vector/korvane_text.h"
#include "numeric/math/number_text.h"
#include "numeric/vector/vec.h"
#include "platform/string_list.h"

// ---------------------------------------------------------------------------------
// Display texts

std::string TVec::RealValues() const { return RealValuesText(std::to_string(FLength) + "x1 (", *this); }

std::string TVec::ComplexValues() const { return ComplexValuesText(std::to_string(FLength) + "x1 (", *this); }

std::string TVec::ToolTip() const {
    // The vector is shown as one column, so the lambda ignores the column number.
    return ToolTipText(FLength, 1, [this](int r, int) {
        return FComplex ? CplxToStr(CValues1D()[r], "", "") : SampleToStr(Values1D()[r]);
    });
}

// ---------------------------------------------------------------------------------
// Lines

void TVec::ValuesToStrings(TStringList& AList, const std::string& ReFormat, const std::string& ImFormat) const {
    for (int i = 0; i < FLength; ++i) AList.Add(ElementText(*this, i, ReFormat, ImFormat));
}

void TVec::ValuesToStrings(TStringList& AList, int ListIndex, int Index, int Len, const std::string& ReFormat,
                           const std::string& ImFormat) const {
    // The range checks come before the first PutLine, so a refused range leaves AList unchanged.
    // The 64-bit sum keeps a large Index plus Len from wrapping.
    ValidateParams(Index, Len);
    RefuseNegativeIndex(Index, Len, FLength);
    if (int64_t(Index) + Len > FLength) RaiseSelfRangeError(Index, Len, FLength);
    for (int k = 0; k < Len; ++k) PutLine(AList, ListIndex + k, ElementText(*this, Index + k, ReFormat, ImFormat));
}

namespace {

// Len lines from ListIndex parsed as complex numbers into Parsed (sized here); returns
// whether any imaginary part is not 0. A parse error propagates as the parser raised it.
bool ParseLines(const TStringList& AList, int ListIndex, int Len, TVec& Parsed) {
    // Parsed is made complex whatever the target is, because only the last line settles whether an
    // imaginary part occurs.
    Parsed.Size(Len, true);
    bool imaginary = false;
    for (int k = 0; k < Len; ++k) {
        const TCplx z = StrToCplx(AList.Strings(ListIndex + k));
        Parsed.CValues1D()[k] = z;
        imaginary = imaginary || z.Im != 0;
    }
    return imaginary;
}

}  // namespace

TVec& TVec::StringsToValues(const TStringList& AList) {
    // Every line is parsed before Self is sized: a refused text leaves Self as it was.
    const int n = AList.Count();
    TVec* parsed;
    CreateIt(parsed);
    TFreeItGuard guard(parsed);
    const bool imaginary = ParseLines(AList, 0, n, *parsed);
    // Reached only when no line was refused. Passing FComplex keeps the vector's present kind for
    // now; StoreParsed then chooses how the values go in.
    Size(n, FComplex);
    if (n > 0) StoreParsed(*parsed, 0, n, imaginary);
    return *this;
}

TVec& TVec::StringsToValues(const TStringList& AList, int ListIndex, int Index, int Len) {
    // A negative Len takes the remaining lines: 10 lines with ListIndex 4 give 6.
    if (Len < 0) Len = AList.Count() - ListIndex;
    if (int64_t(Index) + Len > FLength) RaiseKorvaneError("(Index + Len) > fLength");
    if (AList.Count() < int64_t(ListIndex) + Len) RaiseKorvaneError("ListIndex + Len > AList.Count");
    RefuseNegativeIndex(Index, Len, FLength);
    if (ListIndex < 0) RaiseSelfRangeError(ListIndex, Len, AList.Count());
    if (Len == 0) return *this;
    TVec* parsed;
    CreateIt(parsed);
    TFreeItGuard guard(parsed);
    // ParseLines runs while the arguments are evaluated, so *parsed is filled before StoreParsed
    // starts, and a parse error leaves Self untouched.
    StoreParsed(*parsed, Index, Len, ParseLines(AList, ListIndex, Len, *parsed));
    return *this;
}

// Takes whole complex values when Self is complex or an imaginary part is not 0, otherwise only
// the real parts. In a real vector, 1+0i and 2+0i go through RealPart, while a single 2+3i sends
// the whole block through Copy.
void TVec::StoreParsed(const TVec& Parsed, int Index, int Len, bool Imaginary) {
    if (Imaginary || FComplex)
        Copy(Parsed, 0, Index, Len);
    else
        RealPart(Parsed, 0, Index, Len);
}

// ---------------------------------------------------------------------------------
// One text

void TVec::ValuesToText(std::string& Text, const std::string& ReFormat, const std::string& ImFormat) const {
    ValuesToText(Text, 0, FLength, ReFormat, ImFormat);
}

void TVec::ValuesToText(std::string& Text, int Index, int Len, const std::string& ReFormat,
                        const std::string& ImFormat) const {
    // Cleared before the checks, so a refused range leaves an empty Text.
    Text.clear();
    if (int64_t(Index) + Len > FLength) RaiseKorvaneError("Index + Len > Length");
    RefuseNegativeIndex(Index, Len, FLength);
    for (int k = 0; k < Len; ++k) {
        Text += ElementText(*this, Index + k, ReFormat, ImFormat);
        // Each element ends with the line break, the last one too.
        Text += "\r\n";
    }
}
