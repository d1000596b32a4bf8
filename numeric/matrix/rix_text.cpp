// Matrices written to and read from text: one row per line with a delimiter between
// the columns, the display texts and the tool-tip.
#include "numeric/core/controller.h"
#include "numeric/vector/korvane_text.h"
#include "numeric/math/number_text.h"
#include "numeric/matrix/rix.h"
#include "platform/string_list.h"

namespace {

// Columns Col .. Col+ColCount-1 of row Row joined by Delimiter.
std::string RowText(const TRix& R, int Row, int Col, int ColCount, const std::string& Delimiter,
                    const std::string& ReFormat, const std::string& ImFormat) {
    std::string line;
    for (int j = 0; j < ColCount; ++j) {
        if (j > 0) line += Delimiter;
        line += ElementText(R, R.IndexOf(Row, Col + j), ReFormat, ImFormat);
    }
    return line;
}

// The block tests of the text writers; they run whatever ConditionCheck says. A
// negative start would read before the values; a negative count reads nothing.
void CheckBlock(const TRix& R, int Row, int Col, int RowCount, int ColCount, const char* RowsName,
                const char* ColsName) {
    if (Row < 0 || Col < 0) RaiseKorvaneError("(Row < 0) or (Col < 0)");
    if (int64_t(Row) + RowCount > R.Rows())
        RaiseKorvaneError(std::string("TRix.ValuesToStrings: (Row + RowCount) > ") + RowsName);
    if (int64_t(Col) + ColCount > R.Cols())
        RaiseKorvaneError(std::string("TRix.ValuesToStrings: (Col + ColCount) > ") + ColsName);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Display texts

namespace {

std::string ShapeHead(const TRix& R) { return std::to_string(R.Rows()) + "x" + std::to_string(R.Cols()) + " ("; }

}  // namespace

std::string TRix::RealValues() const { return RealValuesText(ShapeHead(*this), *this); }

std::string TRix::ComplexValues() const { return ComplexValuesText(ShapeHead(*this), *this); }

std::string TRix::ToolTip() const {
    return ToolTipText(FRows, FCols, [this](int r, int c) {
        return FComplex ? CplxToStr(CValues(r, c), "", "") : SampleToStr(Values(r, c));
    });
}

// ---------------------------------------------------------------------------------
// Writing

void TRix::ValuesToStrings(TStringList& AList, const std::string& Delimiter, const std::string& ReFormat,
                           const std::string& ImFormat) const {
    for (int i = 0; i < FRows; ++i) AList.Add(RowText(*this, i, 0, FCols, Delimiter, ReFormat, ImFormat));
}

void TRix::ValuesToStrings(TStringList& AList, int ListIndex, int Row, int Col, int RowCount, int ColCount,
                           const std::string& Delimiter, const std::string& ReFormat,
                           const std::string& ImFormat) const {
    CheckBlock(*this, Row, Col, RowCount, ColCount, "FRows", "FCols");
    for (int i = 0; i < RowCount; ++i)
        PutLine(AList, ListIndex + i, RowText(*this, Row + i, Col, ColCount, Delimiter, ReFormat, ImFormat));
}

void TRix::ValuesToText(std::string& Text, const std::string& Delimiter, const std::string& ReFormat,
                        const std::string& ImFormat) const {
    ValuesToText(Text, 0, 0, FRows, FCols, Delimiter, ReFormat, ImFormat);
}

void TRix::ValuesToText(std::string& Text, int Row, int Col, int RowCount, int ColCount,
                        const std::string& Delimiter, const std::string& ReFormat,
                        const std::string& ImFormat) const {
    Text.clear();
    CheckBlock(*this, Row, Col, RowCount, ColCount, "Rows", "Cols");
    for (int i = 0; i < RowCount; ++i) {
        Text += RowText(*this, Row + i, Col, ColCount, Delimiter, ReFormat, ImFormat);
        Text += "\r\n";
    }
}

// ---------------------------------------------------------------------------------
// Reading

TRix& TRix::StringsToValues(const TStringList& AList, const std::string& Delimiter) {
    const int cols = ColumnCount(AList, 0, Delimiter);
    // Self is sized only once every line has been read: a refused text leaves it as it was.
    const bool imaginary = ScanLines(AList, 0, AList.Count(), cols, Delimiter);
    Size(AList.Count(), cols, imaginary);
    FillFromLines(AList, 0, AList.Count(), 0, 0, cols, Delimiter);
    return *this;
}

TRix& TRix::TextToValues(const std::string& Text, const std::string& Delimiter) {
    TStringList lines;
    lines.SetText(Text);
    return StringsToValues(lines, Delimiter);
}

namespace {

// Reads the values of Line, handing value k to Put(k, value); returns the number of
// values. More than Cols values raise "k > ARix.Cols-1".
template <class TPut>
int ReadLine(int Cols, const std::string& Line, const std::string& Delimiter, TPut&& Put) {
    const int length = static_cast<int>(Line.size());
    int position = 1;
    int k = 0;
    while (position <= length) {
        const TCplx z = ParseNextCplx(Line, position, Delimiter);
        if (k > Cols - 1) RaiseKorvaneError("k > ARix.Cols-1");
        Put(k, z);
        ++k;
    }
    return k;
}

[[noreturn]] void RaiseLineError(int LineIndex, const std::exception& e) {
    RaiseKorvaneError("When reading line number " + std::to_string(LineIndex) + " an error occured: " + e.what() +
                      ".");
}

}  // namespace

bool TRix::ScanLines(const TStringList& AList, int ListIndex, int ListLen, int Cols,
                     const std::string& Delimiter) const {
    bool imaginary = false;
    for (int i = 0; i < ListLen; ++i) {
        const int lineIndex = ListIndex + i;
        try {
            ReadLine(Cols, AList.Strings(lineIndex), Delimiter,
                     [&](int, const TCplx& z) { imaginary = imaginary || z.Im != 0; });
        } catch (const std::exception& e) {
            RaiseLineError(lineIndex, e);
        }
    }
    return imaginary;
}

void TRix::FillFromLines(const TStringList& AList, int ListIndex, int ListLen, int Row, int Col, int Cols,
                         const std::string& Delimiter) {
    for (int i = 0; i < ListLen; ++i) {
        const int r = Row + i;
        // A short line leaves the rest of its row of the block at 0.
        const int read = ReadLine(Cols, AList.Strings(ListIndex + i), Delimiter, [&](int k, const TCplx& z) {
            if (FComplex)
                CValues(r, Col + k) = z;
            else
                Values(r, Col + k) = z.Re;
        });
        for (int k = read; k < Cols; ++k) {
            if (FComplex)
                CValues(r, Col + k) = TCplx{0, 0};
            else
                Values(r, Col + k) = 0;
        }
    }
}

TRix& TRix::StringsToValues(const TStringList& AList, int ListIndex, int ListLen, int Row, int Col,
                            const std::string& Delimiter) {
    const int cols = ColumnCount(AList, ListIndex, Delimiter);
    if (FConditionCheck) {
        if (int64_t(Row) + ListLen - 1 > FRows) RaiseKorvaneError("(Row + ListLen-1) > fRows");
        if (int64_t(Col) + cols > FCols) RaiseKorvaneError("(Col + ColumnCount) > fCols");
        if (int64_t(ListIndex) + ListLen - 1 > AList.Count()) RaiseKorvaneError("(ListIndex+ListLen-1) > Alist.Count");
    }
    // The block must lie inside Self whatever ConditionCheck says: these are the tests
    // of the block copy, made before anything is parsed.
    if (ListLen < 0) RaiseKorvaneError("ListLen < 0");
    if (Row < 0 || Col < 0) RaiseKorvaneError("(Row < 0) or (Col < 0)");
    if (int64_t(Row) + ListLen > FRows) RaiseKorvaneError("Row + NrRows > Rows");
    if (int64_t(Col) + cols > FCols) RaiseKorvaneError("Col + NrCols > Cols");
    if (ListLen == 0) return *this;

    // Every line is read once to check it and to learn whether any value is complex,
    // then again straight into Self: nothing changes when a line is refused, and no
    // memory beyond Self's is needed.
    if (ScanLines(AList, ListIndex, ListLen, cols, Delimiter) && !FComplex) ExtendToComplex(true);
    FillFromLines(AList, ListIndex, ListLen, Row, Col, cols, Delimiter);
    return *this;
}
