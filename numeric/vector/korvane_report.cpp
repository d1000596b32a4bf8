/*
 * Collects printed values as text in the string stream the report derives from. The list-taking
 * methods walk their items, pick a caption for each through NameOr and append the result; vectors
 * and matrices share one helper per kind, which lets the object format itself into the scratch
 * list FStrings and then writes that list. The formats and the delimiter are read at each print,
 * so a change affects only what is printed afterwards. Saving passes on the accumulated text.
 */
#include "numeric/vector/korvane_report.h"

#include "numeric/core/errors.h"
#include "numeric/vector/korvane_text.h"
#include "numeric/matrix/rix.h"
#include "numeric/core/stream_header.h"
#include "numeric/vector/vec.h"

namespace {

// The result refers either into Names or to Default. A temporary passed as Default, as in Print,
// lives only to the end of the calling expression, so the reference must not be kept longer.
const std::string& NameOr(std::span<const std::string> Names, size_t i, const std::string& Default) {
    return i < Names.size() ? Names[i] : Default;
}

}  // namespace

TKorvaneReport::TKorvaneReport(const std::string& AString) : TStringStream(AString) {
    // Printing has to start behind the initial text; from the start of the stream it would
    // overwrite it.
    Seek(0, TSeekOrigin::soEnd);
}

void TKorvaneReport::SaveToStream(TStream& Dst) { TStringStream::SaveToStream(Dst); }

void TKorvaneReport::SaveToFile(const std::string& FileName, bool Append) {
    // The call is virtual, so a derived report that overrides SaveToStream also changes what goes
    // into the file.
    SaveToFileStream(FileName, Append, [this](TStream& Dst) { SaveToStream(Dst); });
}

void TKorvaneReport::PrintOneVec(const TVec& Vec, const std::string& Name) {
    WriteString(Name + " (" + std::to_string(Vec.Length()) + "x1) =  \r\n\r\n");
    // The list is shared by all prints, so lines of an earlier item must go first.
    FStrings.Clear();
    Vec.ValuesToStrings(FStrings, FReFormat, FImFormat);
    WriteString(FStrings);
    NewLine();
}

void TKorvaneReport::PrintOneRix(const TRix& Rix, const std::string& Name) {
    WriteString(Name + " (" + std::to_string(Rix.Rows()) + "x" + std::to_string(Rix.Cols()) + ") =  \r\n\r\n");
    FStrings.Clear();
    Rix.ValuesToStrings(FStrings, FDelimiter, FReFormat, FImFormat);
    WriteString(FStrings);
    NewLine();
}

void TKorvaneReport::PrintVec(std::span<const TVec* const> Vectors, std::span<const std::string> Names) {
    static const std::string caption = "Vec";
    for (size_t i = 0; i < Vectors.size(); ++i) {
        // Items before the null one have already been written and stay in the report.
        if (!Vectors[i]) RaiseKorvaneError("TKorvaneReport.PrintVec: Vec = nil");
        PrintOneVec(*Vectors[i], NameOr(Names, i, caption));
    }
    NewLine();
}

void TKorvaneReport::PrintRix(std::span<const TRix* const> Matrices, std::span<const std::string> Names) {
    static const std::string caption = "Rix";
    for (size_t i = 0; i < Matrices.size(); ++i) {
        if (!Matrices[i]) RaiseKorvaneError("TKorvaneReport.PrintRix: Rix = nil");
        PrintOneRix(*Matrices[i], NameOr(Names, i, caption));
    }
    NewLine();
}

void TKorvaneReport::Print(std::span<const TKorvane* const> Objects, std::span<const std::string> Names) {
    for (size_t i = 0; i < Objects.size(); ++i) {
        // A null pointer fails both casts and so reaches the same error as a foreign type.
        if (const auto* vec = dynamic_cast<const TVec*>(Objects[i]))
            PrintOneVec(*vec, NameOr(Names, i, "Vec"));
        else if (const auto* rix = dynamic_cast<const TRix*>(Objects[i]))
            PrintOneRix(*rix, NameOr(Names, i, "Rix"));
        else
            RaiseKorvaneError("TKorvaneReport.Print: Only TVec and TRix are accepted!");
    }
    NewLine();
}

void TKorvaneReport::PrintSample(std::span<const TSample> Values, std::span<const std::string> Names) {
    static const std::string caption = "Var";
    for (size_t i = 0; i < Values.size(); ++i)
        WriteString(NameOr(Names, i, caption) + " = " + ValueToText(Values[i], FReFormat) + "\r\n");
    NewLine();
}

void TKorvaneReport::PrintCplx(std::span<const TCplx> Values, std::span<const std::string> Names) {
    static const std::string caption = "CplxVar";
    for (size_t i = 0; i < Values.size(); ++i)
        WriteString(NameOr(Names, i, caption) + " = " + ValueToText(Values[i], FReFormat, FImFormat) + "\r\n");
    NewLine();
}

void TKorvaneReport::PrintSampleArray(std::span<const TSample> Values, const std::string& Name) {
    // A given name replaces the whole heading, count included; five values without a name are
    // headed "Array (1x5)".
    WriteString((Name.empty() ? "Array (1x" + std::to_string(Values.size()) + ")" : Name) + "\r\n");
    for (const TSample x : Values) WriteString(ValueToText(x, FReFormat) + "\r\n");
    NewLine();
}

void TKorvaneReport::PrintCplxArray(std::span<const TCplx> Values, const std::string& Name) {
    WriteString((Name.empty() ? "Array (1x" + std::to_string(Values.size()) + ")" : Name) + "\r\n");
    for (const TCplx& z : Values) WriteString(ValueToText(z, FReFormat, FImFormat) + "\r\n");
    NewLine();
}

TKorvaneReport& KorvaneReport() {
    // Built on the first call, so static initializers elsewhere can already print to it.
    static TKorvaneReport report;
    return report;
}
