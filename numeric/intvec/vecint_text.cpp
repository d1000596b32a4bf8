// Integer vectors written to and read from text.
#include "numeric/vector/korvane_text.h"
#include "numeric/intvec/vecint.h"
#include "platform/integer_text.h"
#include "platform/string_list.h"

std::string TVecInt::IntegerValues() const {
    const std::string head = std::to_string(FLength) + "x1 " + IntPrecisionLabel(FIntPrecision) + " (";
    return DisplayValuesText(head, FLength, [this](int i) { return std::to_string(DefaultArray(i)); });
}

void TVecInt::ValuesToStrings(TStringList& AList) const {
    for (int i = 0; i < FLength; ++i) AList.Add(std::to_string(DefaultArray(i)));
}

void TVecInt::ValuesToStrings(TStringList& AList, int ListIndex, int Index, int Len) const {
    if (int64_t(Index) + Len > FLength) RaiseKorvaneError("Index + Len > fLength");
    RefuseNegativeRange(Index, Len, FLength);
    for (int k = 0; k < Len; ++k) PutLine(AList, ListIndex + k, std::to_string(DefaultArray(Index + k)));
}

void TVecInt::ValuesToText(std::string& Text) const { ValuesToText(Text, 0, FLength); }

void TVecInt::ValuesToText(std::string& Text, int Index, int Len) const {
    Text.clear();
    if (int64_t(Index) + Len > FLength) RaiseKorvaneError("Index + Len > Length");
    RefuseNegativeRange(Index, Len, FLength);
    for (int k = 0; k < Len; ++k) {
        Text += std::to_string(DefaultArray(Index + k));
        Text += "\r\n";
    }
}

TVecInt& TVecInt::StringsToValues(const TStringList& AList) {
    SetLength(AList.Count());
    ParseLines(AList, 0, 0, FLength);
    return *this;
}

TVecInt& TVecInt::StringsToValues(const TStringList& AList, int ListIndex, int Index, int Len) {
    if (Len < 0) Len = AList.Count();
    if (int64_t(Index) + Len > FLength) RaiseKorvaneError("(Index + Len) > fLength");
    if (int64_t(ListIndex) + Len > AList.Count()) RaiseKorvaneError("ListIndex + Len > AList.Count");
    RefuseNegativeRange(Index, Len, FLength);
    if (ListIndex < 0) RaiseSelfRangeError(ListIndex, Len, AList.Count());
    ParseLines(AList, ListIndex, Index, Len);
    return *this;
}

// Line by line, each value stored (saturated to the width, SetIt's rule) before the
// next line is read: a line that is no integer leaves the elements before it set.
void TVecInt::ParseLines(const TStringList& AList, int ListIndex, int Index, int Len) {
    for (int k = 0; k < Len; ++k) {
        const int32_t value = StrToInt(AList.Strings(ListIndex + k));
        SetIt(Index + k, std::span<const int32_t>(&value, 1));
    }
}
