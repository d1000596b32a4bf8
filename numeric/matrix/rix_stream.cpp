// The matrix's stream header and the Matrix Market export.
#include <limits>

#include "numeric/core/errors.h"
#include "numeric/math/number_text.h"
#include "numeric/matrix/rix.h"
#include "numeric/math/sample_conversions.h"
#include "numeric/core/stream_header.h"
#include "platform/format_settings.h"
#include "platform/string_list.h"

namespace {

constexpr int MatrixHeaderCount = 26;
constexpr const char* MatrixReadError = "TRix: Error reading stream!";
constexpr const char* WrongFormat = "Wrong file format!";

float Flag(bool Value) { return Value ? 1.0f : 0.0f; }

// An enumeration ordinal of a header value, refused outside 0 .. Last.
int HeaderOrdinal(float Value, int Last) {
    const int32_t v = HeaderInt(Value);
    if (v < 0 || v > Last) throw EKorvaneException(WrongFormat);
    return v;
}

// A number with "." as the decimal point, whatever the process's separator is.
std::string MatrixMarketNumber(TSample X) {
    std::string text = SampleToStr(X);
    const char separator = DecimalSeparatorChar();
    if (separator != '.')
        for (char& c : text)
            if (c == separator) c = '.';
    return text;
}

}  // namespace

void TRix::WriteHeader(TStream& DstStream, TPrecision Precision, TRounding Rounding, TEndianness Endian) {
    (void)Rounding;
    CheckStreamPrecision(Precision);
    CheckHeaderCount(FRows, "Rows");
    CheckHeaderCount(FCols, "Cols");
    TSingleArray header(MatrixHeaderCount, 0.0f);
    header[0] = Flag(FComplex);
    header[1] = static_cast<float>(FRows);
    header[2] = static_cast<float>(FCols);
    header[3] = Flag(FQuadratic);
    header[4] = Flag(FAutoRixType);
    header[6] = static_cast<float>(FBalance);
    header[7] = Flag(FConditionCheck);
    header[8] = static_cast<float>(FConditionNumber);
    header[9] = static_cast<float>(Precision);
    header[10] = Flag(FRefineSolution);
    header[11] = static_cast<float>(FTriangleForm);
    header[12] = Flag(FTriangleUnit);
    header[13] = static_cast<float>(FSuperDiag);
    header[14] = static_cast<float>(FSubDiag);
    header[15] = static_cast<float>(sizeof(TSample));
    header[16] = static_cast<float>(StreamVersion);
    header[17] = static_cast<float>(FTag);
    header[18] = static_cast<float>(StreamIdentifier);
    WriteHeaderFloats(DstStream, header, Endian);
    WriteAnsiString(DstStream, FCaption);
}

TPrecision TRix::ReadHeader(TStream& SrcStream, TEndianness Endian) {
    TSingleArray header;
    if (!ReadHeaderFloats(SrcStream, MatrixHeaderCount, header, Endian)) throw EKorvaneException(MatrixReadError);
    const int version = HeaderInt(header[16]);
    int tag = FTag;
    std::string caption = FCaption;
    if (version > LastUntaggedVersion) {
        if (HeaderInt(header[18]) != StreamIdentifier) throw EKorvaneException(WrongFormat);
        tag = HeaderInt(header[17]);
        caption = ReadStreamCaption(SrcStream);
    }
    const auto precision = static_cast<TPrecision>(HeaderOrdinal(header[9], prInt24));
    const auto balance = static_cast<TBalanceType>(HeaderOrdinal(header[6], btFull));
    const auto conditionNumber = static_cast<TConditionNumber>(HeaderOrdinal(header[8], cnNormInf));
    const auto triangleForm = static_cast<TTriangleForm>(HeaderOrdinal(header[11], tfUpper));
    // Band widths are stored as they stand; the band routines refuse negative ones
    // where they use them.
    const int32_t superDiag = HeaderInt(header[13]);
    const int32_t subDiag = HeaderInt(header[14]);

    // The shape must be one the storage counts hold. A stream that ends inside the
    // values is no fault here: ReadValues reports the bytes it got. Beyond the values a
    // vector header may ask for, the values must be in the stream: a damaged header of
    // a few bytes would otherwise size a matrix of gigabytes.
    const bool complex = HeaderInt(header[0]) != 0;
    const int32_t rows = HeaderInt(header[1]);
    const int32_t cols = HeaderInt(header[2]);
    if (rows < 0 || cols < 0) throw EKorvaneException(MatrixReadError);
    const int64_t elements = int64_t{rows} * cols;
    const int64_t values = elements * (complex ? 2 : 1);
    if (values > std::numeric_limits<int32_t>::max() ||
        (values > MaxHeaderCount && !StreamHolds(SrcStream, elements, precision, complex)))
        throw EKorvaneException(MatrixReadError);

    Size(rows, cols, complex);
    FTag = tag;
    FCaption = caption;
    FQuadratic = HeaderInt(header[3]) != 0;
    SetAutoRixType(HeaderInt(header[4]) != 0);
    SetBalance(balance);
    FConditionCheck = HeaderInt(header[7]) != 0;
    SetConditionNumber(conditionNumber);
    SetRefineSolution(HeaderInt(header[10]) != 0);
    SetTriangleForm(triangleForm);
    SetTriangleUnit(HeaderInt(header[12]) != 0);
    SetSuperDiag(superDiag);
    SetSubDiag(subDiag);
    SetRecordedHeaderVersion(version);
    return precision;
}

void TRix::SaveToMatrixMarketFile(const std::string& FileName) const {
    TStringList lines;
    lines.Add(std::string("%%MatrixMarket matrix array ") + (FComplex ? "complex " : "real ") + "general ");
    lines.Add("%Created with Korvane version " + std::to_string(StreamVersion));
    lines.Add("%Date: " + TodayShortDateText());
    lines.Add(std::to_string(FRows) + " " + std::to_string(FCols) + " ");
    for (int c = 0; c < FCols; c++)
        for (int r = 0; r < FRows; r++) {
            if (FComplex) {
                const TCplx& z = CValues(r, c);
                lines.Add(MatrixMarketNumber(z.Re) + " " + MatrixMarketNumber(z.Im));
            } else {
                lines.Add(MatrixMarketNumber(Values(r, c)));
            }
        }
    const std::string text = lines.Text();
    TFileStream file(FileName, fmCreate);
    file.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}
