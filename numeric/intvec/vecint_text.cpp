// Integer vectors written to and read from text.
#include "numeric/vector/korvane_text.h"
#include "numeric/intvec/vecint.h"
#include "platform/integer_text.h"
#include "platform/string_list.h"

namespace {

// A negative Index with elements to go through would reach before the data; a Len of
// 0 or less goes through none.
void RefuseBeforeTheData(int Index, int Len, int Length) {
    if (Index < 0 && Len > 0) RaiseSelfRangeError(Index, Len, Length);
}

}  // namespace

std::string TVecInt::IntegerValues() const {
    const std::string head = std::to_string(FLength) + "x1 " + IntPrecisionLabel(FIntPrecision) + " (";
    return DisplayValuesText(head, FLength, [this](int i) { return std::to_string(DefaultArray(i)); });
}

void TVecInt::ValuesToStrings(TStringList& AList) const {
    for (int i = 0; i < FLength; ++i) AList.Add(std::to_string(DefaultArray(i)));
}

void TVecInt::ValuesToStrings(TStringList& AList, int ListIndex, int Index, int Len) const {
    if (int64_t(Index) + Len > FLength) RaiseKorvaneError("Index + Len > fLength");
    RefuseBeforeTheData(Index, Len, FLength);
    for (int k = 0; k < Len; ++k) PutLine(AList, ListIndex + k, std::to_string(DefaultArray(Index + k)));
}

void TVecInt::ValuesToText(std::string& Text) const { ValuesToText(Text, 0, FLength); }

void TVecInt::ValuesToText(std::string& Text, int Index, int Len) const {
    Text.clear();
    if (int64_t(Index) + Len > FLength) RaiseKorvaneError("Index + Len > Length");
    RefuseBeforeTheData(Index, Len, FLength);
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
    RefuseBeforeTheData(Index, Len, FLength);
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
