/*
 * Formats vector and matrix values as text, and writes to and counts fields in the lines of string
 * lists. Texts in the caller's formats go through ValueToText, while display texts use
 * DisplayValue with its fixed digits. The one-line displays end in the longer DisplayValuesText,
 * which asks a callback for one item at a time and so needs no knowledge of the storage behind it.
 * ToolTipText takes a callback too, but collects its cells before it writes, because the padding
 * depends on the widest one.
 */
#include "numeric/vector/korvane_text.h"

#include <algorithm>

#include "numeric/core/errors.h"
#include "numeric/core/korvane.h"
#include "numeric/math/number_text.h"
#include "numeric/core/precision_traits.h"
#include "platform/format_settings.h"
#include "platform/string_list.h"

namespace {

constexpr int MaxDisplayValues = 200;
constexpr int MaxToolTipRows = 25;
constexpr int MaxToolTipCols = 5;

}  // namespace

std::string ValueToText(TSample X, const std::string& ReFormat) { return SampleToStr(X, ReFormat); }

std::string ValueToText(const TCplx& Z, const std::string& ReFormat, const std::string& ImFormat) {
    return CplxToStr(Z, ReFormat, ImFormat);
}

std::string ElementText(const TKorvane& Self, int i, const std::string& ReFormat, const std::string& ImFormat) {
    return Self.Complex() ? ValueToText(Self.CValues1D()[i], ReFormat, ImFormat)
                          : ValueToText(Self.Values1D()[i], ReFormat);
}

std::string DisplayValue(TSample X) { return SampleToStr(X, 0, TPrecisionTraits::DisplayDigits); }

std::string DisplayValue(const TCplx& Z) { return CplxToStr(Z, 0, TPrecisionTraits::DisplayDigits); }

std::string DisplayValuesText(const std::string& Head, int Count, const std::function<std::string(int)>& Item) {
    return DisplayValuesText(Head, Count, Count, Item);
}

std::string DisplayValuesText(const std::string& Head, int Length, int Count,
                              const std::function<std::string(int)>& Item) {
    // The lower bound turns a negative Length or Count into zero items, so Item is not called.
    // Length 300 with Count 600 shows 200.
    const int shown = std::clamp(std::min(Length, Count), 0, MaxDisplayValues);
    // With a decimal comma, ", " would be hard to tell from the commas inside the numbers.
    const char* separator = FormatSettings.DecimalSeparator == ',' ? "; " : ", ";
    std::string text = Head;
    for (int i = 0; i < shown; ++i) {
        if (i > 0) text += separator;
        text += Item(i);
    }
    // The cut is measured against Count, not Length: three of six stored parts end in "...)".
    text += shown < Count ? "...)" : ")";
    return text;
}

std::string RealValuesText(const std::string& Head, const TKorvane& Self) {
    const TSample* values = Self.Values1D();
    // As many stored values as the object has elements: for complex data that is the
    // parts of the first half, and the cut is marked.
    const int count = Self.Complex() ? 2 * Self.Length() : Self.Length();
    return DisplayValuesText(Head, Self.Length(), count, [values](int i) { return DisplayValue(values[i]); });
}

std::string ComplexValuesText(const std::string& Head, const TKorvane& Self) {
    if (!Self.Complex()) return RealValuesText(Head, Self);
    const TCplx* values = Self.CValues1D();
    return DisplayValuesText(Head, Self.Length(), [values](int i) { return DisplayValue(values[i]); });
}

void RefuseNegativeIndex(int Index, int Len, int Length) {
    if (Index < 0) RaiseSelfRangeError(Index, Len, Length);
}

std::string ToolTipText(int Rows, int Cols, const std::function<std::string(int, int)>& Item) {
    const int r = std::clamp(Rows, 0, MaxToolTipRows);
    const int c = std::clamp(Cols, 0, MaxToolTipCols);
    std::vector<std::string> cells;
    cells.reserve(size_t(r) * size_t(c));
    size_t w = 0;
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < c; ++j) {
            cells.push_back(Item(i, j));
            w = std::max(w, cells.back().size());
        }
    std::string text = "        ";
    // The 3 is the length of "[0]"; column numbers stay at one digit because at most five are
    // shown. The signed cast lets narrow cells give a negative pad, which is skipped.
    const int headerPad = 2 * (static_cast<int>(w) - 3);
    for (int m = 0; m < c; ++m) {
        if (headerPad > 0) text.append(size_t(headerPad), ' ');
        text += '[';
        text += std::to_string(m);
        text += ']';
    }
    text += "\r\n";
    for (int i = 0; i < r; ++i) {
        text += i <= 9 ? "[0" : "[";
        text += std::to_string(i);
        text += ']';
        for (int j = 0; j < c; ++j) {
            const std::string& cell = cells[size_t(i) * size_t(c) + size_t(j)];
            // Each missing character counts as two spaces, and a decimal point adds one: with w =
            // 6, "1.5" gets 2 * 3 + 1 = 7. No cell is longer than w, so the unsigned difference
            // cannot wrap.
            text.append(2 * (w - cell.size()) + (cell.find('.') != std::string::npos ? 1 : 0), ' ');
            text += cell;
        }
        if (i < r - 1) {
            if (c < Cols) text += "   ....";
            text += "\r\n";
        }
    }
    if (r < Rows) text += "\r\n...    ";
    return text;
}

void PutLine(TStringList& AList, int Index, const std::string& Line) {
    if (Index >= AList.Count())
        AList.Add(Line);
    else
        AList.SetStrings(Index, Line);
}

int ColumnCount(const TStringList& AList, int Row, const std::string& Delimiter) {
    if (Row > AList.Count() - 1) RaiseKorvaneError("Row > AList.Count-1");
    const std::string& line = AList.Strings(Row);
    // An empty delimiter is found again at the same position, so the loop below would not end.
    if (Delimiter.empty()) return 1;
    int fields = 1;
    size_t at = line.find(Delimiter);
    while (at != std::string::npos) {
        // "a,b," counts two fields and "a,,b" three.
        if (at + Delimiter.size() < line.size()) ++fields;
        at = line.find(Delimiter, at + Delimiter.size());
    }
    return fields;
}
