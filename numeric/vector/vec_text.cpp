// Vectors written to and read from text: lines of a string list, one text, the display
// texts and the tool-tip.
#include "numeric/core/controller.h"
#include "numeric/vector/korvane_text.h"
#include "numeric/math/number_text.h"
#include "numeric/vector/vec.h"
#include "platform/string_list.h"

// ---------------------------------------------------------------------------------
// Display texts

std::string TVec::RealValues() const { return RealValuesText(std::to_string(fLength) + "x1 (", *this); }

std::string TVec::ComplexValues() const { return ComplexValuesText(std::to_string(fLength) + "x1 (", *this); }

std::string TVec::ToolTip() const {
    return ToolTipText(fLength, 1, [this](int r, int) {
        return FComplex ? CplxToStr(CValues1D()[r], "", "") : SampleToStr(Values1D()[r]);
    });
}

// ---------------------------------------------------------------------------------
// Lines

void TVec::ValuesToStrings(TStringList& AList, const std::string& ReFormat, const std::string& ImFormat) const {
    for (int i = 0; i < fLength; ++i) AList.Add(ElementText(*this, i, ReFormat, ImFormat));
}

void TVec::ValuesToStrings(TStringList& AList, int ListIndex, int Index, int Len, const std::string& ReFormat,
                           const std::string& ImFormat) const {
    ValidateParams(Index, Len);
    RefuseNegativeRange(Index, Len, fLength);
    if (int64_t(Index) + Len > fLength) RaiseSelfRangeError(Index, Len, fLength);
    for (int k = 0; k < Len; ++k) PutLine(AList, ListIndex + k, ElementText(*this, Index + k, ReFormat, ImFormat));
}

TVec& TVec::StringsToValues(const TStringList& AList) {
    Size(AList.Count(), FComplex);
    return StringsToValues(AList, 0, 0, AList.Count());
}

TVec& TVec::StringsToValues(const TStringList& AList, int ListIndex, int Index, int Len) {
    if (Len < 0) Len = AList.Count() - ListIndex;
    if (int64_t(Index) + Len > fLength) RaiseKorvaneError("(Index + Len) > fLength");
    if (AList.Count() < int64_t(ListIndex) + Len) RaiseKorvaneError("ListIndex + Len > AList.Count");
    RefuseNegativeRange(Index, Len, fLength);
    if (ListIndex < 0) RaiseSelfRangeError(ListIndex, Len, AList.Count());
    if (Len == 0) return *this;
    TVec* parsed;
    CreateIt(parsed);
    TFreeItGuard guard(parsed);
    parsed->Size(Len, true);
    bool imaginary = false;
    for (int k = 0; k < Len; ++k) {
        const TCplx z = StrToCplx(AList.Strings(ListIndex + k));
        parsed->CValues1D()[k] = z;
        imaginary = imaginary || z.Im != 0;
    }
    if (imaginary || FComplex)
        Copy(*parsed, 0, Index, Len);
    else
        RealPart(*parsed, 0, Index, Len);
    return *this;
}

// ---------------------------------------------------------------------------------
// One text

void TVec::ValuesToText(std::string& Text, const std::string& ReFormat, const std::string& ImFormat) const {
    ValuesToText(Text, 0, fLength, ReFormat, ImFormat);
}

void TVec::ValuesToText(std::string& Text, int Index, int Len, const std::string& ReFormat,
                        const std::string& ImFormat) const {
    Text.clear();
    if (int64_t(Index) + Len > fLength) RaiseKorvaneError("Index + Len > Length");
    RefuseNegativeRange(Index, Len, fLength);
    for (int k = 0; k < Len; ++k) {
        Text += ElementText(*this, Index + k, ReFormat, ImFormat);
        Text += "\r\n";
    }
}
