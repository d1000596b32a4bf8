// The binary stream of vectors (the header shared by every TKorvane but TRix) and the
// value runs of vectors and matrices.
#include <algorithm>
#include <cstdint>

#include "numeric/core/errors.h"
#include "numeric/core/korvane.h"
#include "numeric/math/sample_conversions.h"
#include "numeric/core/stream_header.h"

namespace {

constexpr int VectorHeaderCount = 11;
constexpr const char* VectorReadError = "Error reading stream!";
constexpr const char* WrongFormat = "Wrong file format!";

}  // namespace

int TKorvane::ReadValues(TStream& SrcStream, TPrecision Precision, TEndianness Endian) {
    if (FLength == 0) return 0;
    const int64_t bytes = FComplex ? ReadComplexSamples(SrcStream, CValues(), FLength, Precision, Endian)
                                   : ReadSamples(SrcStream, Values(), FLength, Precision, Endian);
    // A stream that ends inside the values loads what it holds; the values it does not
    // hold (a cut-off one included) are zero, so nothing the storage held before (a
    // pooled object's last user's numbers, fresh heap) passes for loaded data.
    const int64_t whole = std::max<int64_t>(bytes, 0) / PrecisionBytes(Precision);
    const int64_t values = int64_t{FLength} * (FComplex ? 2 : 1);
    if (whole < values) std::fill(Values() + whole, Values() + values, TSample(0));
    return static_cast<int>(bytes);
}

void TKorvane::WriteValues(TStream& DstStream, TPrecision Precision, TRounding Rounding, TEndianness Endian) {
    if (FLength == 0) return;
    if (FComplex)
        WriteComplexSamples(DstStream, CValues(), FLength, Precision, Rounding, Endian);
    else
        WriteSamples(DstStream, Values(), FLength, Precision, Rounding, Endian);
}

void TKorvane::WriteHeader(TStream& DstStream, TPrecision Precision, TRounding Rounding, TEndianness Endian) {
    (void)Rounding;
    CheckStreamPrecision(Precision);
    CheckHeaderCount(FLength, "Length");
    TSingleArray header(VectorHeaderCount, 0.0f);
    header[0] = FComplex ? 1.0f : 0.0f;
    header[1] = static_cast<float>(FLength);
    header[3] = FConditionCheck ? 1.0f : 0.0f;
    header[4] = static_cast<float>(Precision);
    header[5] = static_cast<float>(StreamVersion);
    header[6] = static_cast<float>(sizeof(TSample));
    header[7] = static_cast<float>(FTag);
    header[8] = static_cast<float>(StreamIdentifier);
    WriteHeaderFloats(DstStream, header, Endian);
    WriteAnsiString(DstStream, FCaption);
    WriteHeaderHook(DstStream);
}

TPrecision TKorvane::ReadHeader(TStream& SrcStream, TEndianness Endian) {
    TSingleArray header;
    if (!ReadHeaderFloats(SrcStream, VectorHeaderCount, header, Endian)) throw EKorvaneException(VectorReadError);
    const int version = HeaderInt(header[5]);
    int tag = FTag;
    std::string caption = FCaption;
    if (version > LastUntaggedVersion) {
        if (HeaderInt(header[8]) != StreamIdentifier) throw EKorvaneInvalidArgument(WrongFormat);
        tag = HeaderInt(header[7]);
        caption = ReadStreamCaption(SrcStream);
    }
    const int precision = HeaderPrecision(header[4]);
    if (precision < 0) throw EKorvaneInvalidArgument(WrongFormat);
    const bool complex = HeaderInt(header[0]) != 0;
    const int32_t length = HeaderInt(header[1]);
    // A stream that ends inside the values is no fault here: ReadValues reports the
    // bytes it got. A length beyond what a header value holds exactly must have its
    // values in the stream: a damaged header of a few bytes would otherwise size a
    // vector of gigabytes.
    if (length < 0 ||
        (length > MaxHeaderCount && !StreamHolds(SrcStream, length, static_cast<TPrecision>(precision), complex)))
        throw EKorvaneException(VectorReadError);
    // More values than the storage counts hold: refused as the sizing would refuse it,
    // before anything changes.
    if (int64_t{length} * (complex ? 2 : 1) > INT32_MAX) throw EOutOfMemory("Korvane: Out of memory!");
    CheckStreamShape(length, complex);

    SetComplex(complex);
    SetLength(length);
    FConditionCheck = HeaderInt(header[3]) != 0;
    FTag = tag;
    FCaption = caption;
    SetRecordedHeaderVersion(version);
    ReadHeaderHook(SrcStream);
    return static_cast<TPrecision>(precision);
}

void TKorvane::SaveToStream(TStream& DstStream) {
    WriteHeader(DstStream, FPrecision, FRounding, boLittleEndian);
    WriteValues(DstStream, FPrecision, FRounding, boLittleEndian);
}

int TKorvane::LoadFromStream(TStream& SrcStream) {
    const TPrecision precision = ReadHeader(SrcStream, boLittleEndian);
    return ReadValues(SrcStream, precision, boLittleEndian);
}
