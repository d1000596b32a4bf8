// The text forms shared by vectors, matrices and the report: values formatted for
// lines of text, the one-line display texts, the tool-tip table, writing into the
// lines of a string list and counting the fields of a delimited line.
#pragma once

#include <functional>
#include <string>

#include "numeric/core/types.h"

class TKorvane;
class TStringList;

// SampleToStr(X, ReFormat), and CplxToStr(Z, ReFormat, ImFormat).
std::string ValueToText(TSample X, const std::string& ReFormat);
std::string ValueToText(const TCplx& Z, const std::string& ReFormat, const std::string& ImFormat);

// Element i of Self's range as ValueToText writes it (complex data with both formats).
std::string ElementText(const TKorvane& Self, int i, const std::string& ReFormat, const std::string& ImFormat);

// Head followed by the first min(Count, 200) items joined by "; " (decimal separator a
// comma) or ", ", then ")" or, when items were left out, "...)".
std::string DisplayValuesText(const std::string& Head, int Count, const std::function<std::string(int)>& Item);
// The same with at most Length of the Count items shown.
std::string DisplayValuesText(const std::string& Head, int Length, int Count,
                              const std::function<std::string(int)>& Item);
// The display form of one value: the general format with the display digits of the
// build (TPrecisionTraits::DisplayDigits).
std::string DisplayValue(TSample X);
std::string DisplayValue(const TCplx& Z);

// Head followed by the first min(Length, 200) values of Self's real storage (real and
// imaginary parts in turn for complex data), or by its complex elements (real values
// for real data).
std::string RealValuesText(const std::string& Head, const TKorvane& Self);
std::string ComplexValuesText(const std::string& Head, const TKorvane& Self);

// A negative start of the text forms raises the Self range error, whatever
// ConditionCheck says: it would read before the values. A negative count reads and
// writes nothing.
void RefuseNegativeIndex(int Index, int Len, int Length);

// The tool-tip table of a Rows x Cols matrix whose value (r, c) reads Item(r, c).
std::string ToolTipText(int Rows, int Cols, const std::function<std::string(int, int)>& Item);

// Line Index of AList := Line when it exists, else Line is appended at the end.
void PutLine(TStringList& AList, int Index, const std::string& Line);

// The number of Delimiter-separated fields of line Row: one more than the delimiters,
// but a delimiter that ends the line adds none. "Row > AList.Count-1" beyond the list.
int ColumnCount(const TStringList& AList, int Row, const std::string& Delimiter);
