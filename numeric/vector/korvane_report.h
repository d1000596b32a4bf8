// TKorvaneReport: a text stream into which named scalars, vectors and matrices are
// printed in a fixed layout, and which can be saved to a stream or a file. One global
// report exists for the process (KorvaneReport()); it is meant for one thread at a time.
//
// Every line ends with CR LF. Names may be fewer than the values: the rest get the
// default caption ("Var", "CplxVar", "Vec", "Rix").
#pragma once

#include <span>
#include <string>

#include "numeric/core/types.h"
#include "platform/streams.h"
#include "platform/string_list.h"

class TKorvane;
class TRix;
class TVec;

class TKorvaneReport : public TStringStream {
public:
    // The report starts with AString as its text; printing continues after it.
    explicit TKorvaneReport(const std::string& AString = std::string());
    virtual ~TKorvaneReport() = default;

    // Format of real values and real parts, of imaginary parts, and the text between
    // the columns of a printed matrix.
    const std::string& ReFormat() const { return FReFormat; }
    void SetReFormat(const std::string& Value) { FReFormat = Value; }
    const std::string& ImFormat() const { return FImFormat; }
    void SetImFormat(const std::string& Value) { FImFormat = Value; }
    const std::string& Delimiter() const { return FDelimiter; }
    void SetDelimiter(const std::string& Value) { FDelimiter = Value; }

    // Writes the whole report to Dst.
    virtual void SaveToStream(TStream& Dst);
    // Creates (replaces) FileName with the report, or with Append adds the report at the
    // end of the existing file.
    void SaveToFile(const std::string& FileName, bool Append = false);

    // Name " (" Length "x1) =  ", an empty line, one line per element, an empty line.
    virtual void PrintVec(std::span<const TVec* const> Vectors, std::span<const std::string> Names);
    // Name " (" Rows "x" Cols ") =  ", an empty line, one line per row, an empty line.
    virtual void PrintRix(std::span<const TRix* const> Matrices, std::span<const std::string> Names);
    // Name " = " value, one line each.
    virtual void PrintCplx(std::span<const TCplx> Values, std::span<const std::string> Names);
    virtual void PrintSample(std::span<const TSample> Values, std::span<const std::string> Names);
    // Name (or "Array (1x" count ")"), one line per value, an empty line.
    virtual void PrintSampleArray(std::span<const TSample> Values, const std::string& Name);
    virtual void PrintCplxArray(std::span<const TCplx> Values, const std::string& Name);
    // Each vector as PrintVec and each matrix as PrintRix; anything else (or null)
    // raises "TKorvaneReport.Print: Only TVec and TRix are accepted!" at that item.
    void Print(std::span<const TKorvane* const> Objects, std::span<const std::string> Names);

    void NewLine() { WriteString("\r\n"); }
    void WriteLine() { WriteString("\r\n"); }
    using TStringStream::WriteString;
    // The lines of aStrings, each followed by CR LF.
    void WriteString(const TStringList& aStrings) { WriteString(aStrings.Text()); }
    // Empties the report.
    void Clear() { TStringStream::Clear(); }

private:
    void PrintOneVec(const TVec& Vec, const std::string& Name);
    void PrintOneRix(const TRix& Rix, const std::string& Name);

    std::string FReFormat = " 0.0000;-0.0000";
    std::string FImFormat = "+0.0000i;-0.0000i";
    std::string FDelimiter = "\t";
    // Scratch lines while printing.
    TStringList FStrings;
};

// The process's report, created on first use and freed at exit.
TKorvaneReport& KorvaneReport();
