// The integer vector's binary stream: its header words and the conversions between its
// three widths and the eleven stored formats.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "numeric/core/errors.h"
#include "numeric/kernels/convert.h"
#include "numeric/math/sample_conversions.h"
#include "numeric/core/stream_header.h"
#include "numeric/intvec/vecint.h"

namespace {

// The header is eleven floats. WriteHeader fills a block of this size and ReadHeader asks for the
// same number, so changing it on one side only would shift the caption and all the values behind
// it.
constexpr int HeaderCount = 11;
constexpr const char* ReadError = "Error reading stream!";
constexpr const char* WrongFormat = "Wrong file format!";
// Elements converted per pass, so that long vectors need no buffer of their full size.
constexpr int Chunk = 4096;

// Picks the stored format that matches a storage width one to one, so SaveToStream loses nothing.
// The 8-bit width goes out as prByte because its range is 0 to 255, as WidthLow and WidthHigh have
// it.
TPrecision StoredPrecision(TIntPrecision Width) {
    switch (Width) {
        case prInt16: return prSmallInt;
        case prInt8: return prByte;
        default: return prInteger;
    }
}

// The bounds of a width, as the saturating readers clamp to them.
int32_t WidthLow(TIntPrecision Width) {
    if (Width == prInt32) return std::numeric_limits<int32_t>::min();
    return Width == prInt16 ? -32768 : 0;
}
int32_t WidthHigh(TIntPrecision Width) {
    if (Width == prInt32) return std::numeric_limits<int32_t>::max();
    return Width == prInt16 ? 32767 : 255;
}

// Swaps in place, and the same call serves both directions: writers use it after converting to the
// stored type, readers before converting from it. Little-endian data passes untouched, which takes
// the host itself to be little-endian.
template <class T>
void SwapIf(TEndianness Endian, T* Data, int n) {
    if (Endian == boBigEndian) kernels::SwapBytes(Data, n);
}

}  // namespace

// The values are stored at the vector's present width: a 16-bit vector writes prSmallInt elements.
// The same format must go to both calls, because the header is all that tells a reader how to take
// the values.
void TVecInt::SaveToStream(TStream& DstStream) {
    const TPrecision stored = StoredPrecision(FIntPrecision);
    WriteHeader(DstStream, stored, boLittleEndian);
    WriteValues(DstStream, stored, boLittleEndian);
}

// The format comes from the header, while the width stays the vector's own, so ReadValues converts
// whatever was stored into it. ReadHeader must run first: it sets the Length that ReadValues goes
// by and leaves the stream at the first value.
int TVecInt::LoadFromStream(TStream& SrcStream) {
    const TPrecision stored = ReadHeader(SrcStream, boLittleEndian);
    return ReadValues(SrcStream, stored, boLittleEndian);
}

// Both refusals come before the first write, so a rejected format or Length puts nothing into the
// stream. Length 16777217, for example, becomes 16777216 as a float and is refused. The comparison
// is made in 64 bits because 2147483647 rounds up to 2147483648 as a float, which no int32 holds.
void TVecInt::WriteHeader(TStream& DstStream, TPrecision aPrecision, TEndianness Endian) {
    CheckStreamPrecision(aPrecision);
    // Word 1 is a single-precision float: a Length it cannot hold exactly would reload as
    // another Length and misread the values after it.
    if (static_cast<int64_t>(static_cast<float>(FLength)) != FLength)
        throw EKorvaneInvalidArgument("Length " + std::to_string(FLength) + " can not be stored in a stream header!");
    // Words that are not assigned below stay 0.
    TSingleArray header(HeaderCount, 0.0f);
    header[1] = static_cast<float>(FLength);
    header[3] = FConditionCheck ? 1.0f : 0.0f;
    header[4] = static_cast<float>(aPrecision);
    header[5] = static_cast<float>(StreamVersion);
    header[7] = static_cast<float>(FTag);
    header[8] = static_cast<float>(StreamIdentifier);
    WriteHeaderFloats(DstStream, header, Endian);
    WriteAnsiString(DstStream, FCaption);
    WriteHeaderHook(DstStream);
}

// Everything is read and checked into locals first, and the vector changes only once the format,
// the caption and the Length have passed. Returns the stored format for ReadValues.
TPrecision TVecInt::ReadHeader(TStream& SrcStream, TEndianness Endian) {
    TSingleArray header;
    if (!ReadHeaderFloats(SrcStream, HeaderCount, header, Endian)) throw EKorvaneException(ReadError);
    // Kept as an int until the sign is tested, since a negative result stands for a code that
    // names no format.
    const int precision = HeaderPrecision(header[4]);
    if (precision < 0) throw EKorvaneException(WrongFormat);
    // The caption lies between the header words and the values, so it has to be consumed before
    // the rest of the stream can be measured against Length.
    const std::string caption = ReadStreamCaption(SrcStream, ReadError);
    const int32_t length = HeaderInt(header[1]);
    // A negative Length is the Length setter's refusal; a Length the stream cannot hold
    // the values of is refused before anything is sized.
    if (length < 0) throw EKorvaneInvalidArgument("TVec.Length can not be smaller than zero!");
    if (!StreamHolds(SrcStream, length, static_cast<TPrecision>(precision), false)) throw EKorvaneException(ReadError);

    // Tag and Caption are in place before the Length setter runs (and fires OnSetSize); a
    // Length the setter refuses (inside a window) puts them back, so that a refused stream
    // leaves the vector as it was.
    const int32_t oldTag = FTag;
    std::string oldCaption = std::move(FCaption);
    FTag = HeaderInt(header[7]);
    FCaption = caption;
    try {
        // The setter can throw, hence the try: the handler restores Tag and Caption and passes the
        // same exception on.
        SetLength(length);
    } catch (...) {
        FTag = oldTag;
        FCaption = std::move(oldCaption);
        throw;
    }
    // Set only after the sizing has succeeded, so a refused Length leaves this flag alone too.
    // Only the low byte counts: 1 reads as true, 256 as false.
    FConditionCheck = (HeaderInt(header[3]) & 0xFF) != 0;
    return static_cast<TPrecision>(precision);
}

// Converts and writes in passes of at most Chunk elements, leaving the vector itself unchanged. A
// Length of 10000 goes out as 4096, 4096 and 1808 elements. No header is written here, so a call
// on its own produces bare values.
void TVecInt::WriteValues(TStream& DstStream, TPrecision aPrecision, TEndianness Endian) {
    CheckStreamPrecision(aPrecision);
    const int valueBytes = PrecisionBytes(aPrecision);
    // Eight bytes per element suit the widest format, prDouble, so one buffer of at most 32768
    // bytes serves them all. For an empty vector it has no bytes and the loop never runs.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min(FLength, Chunk)) * 8);
    // Intermediate buffers for the formats that need a second conversion. They live outside the
    // loop so that later passes reuse their memory.
    std::vector<float> floats;
    std::vector<int32_t> ints;
    for (int index = 0; index < FLength; index += Chunk) {
        const int n = std::min(Chunk, FLength - index);
        void* out = bytes.data();
        switch (aPrecision) {
            case prDouble: {
                auto* p = static_cast<double*>(out);
                CopyToMemory(p, index, n);
                // Swapping comes last, because swapped bytes are no longer usable as numbers.
                SwapIf(Endian, p, n);
                break;
            }
            case prSingle: {
                auto* p = static_cast<float*>(out);
                CopyToMemory(p, index, n);
                SwapIf(Endian, p, n);
                break;
            }
            case prInteger:
            case prCardinal: {
                auto* p = static_cast<int32_t*>(out);
                CopyToMemory(p, index, n);
                // An unsigned format has no negative values, so they become 0: −5 is stored as 0,
                // where its bare bits would read back as 4294967291.
                if (aPrecision == prCardinal) std::replace_if(p, p + n, [](int32_t v) { return v < 0; }, 0);
                SwapIf(Endian, p, n);
                break;
            }
            case prSmallInt: {
                auto* p = static_cast<int16_t*>(out);
                CopyToMemory(p, index, n);
                SwapIf(Endian, p, n);
                break;
            }
            case prWord: {
                auto* p = static_cast<uint16_t*>(out);
                CopyToMemory(p, index, n);
                SwapIf(Endian, p, n);
                break;
            }
            // Single bytes have no byte order, so there is nothing to swap.
            case prByte: CopyToMemory(static_cast<uint8_t*>(out), index, n); break;
            case prShortInt:
            case prMuLaw:
            case prALaw: {
                // Through single precision, as the stored format's coder takes it.
                floats.resize(static_cast<size_t>(n));
                CopyToMemory(floats.data(), index, n);
                auto* p = static_cast<uint8_t*>(out);
                // The rounding mode has no effect on the result here, as these floats come from
                // integers and carry no fraction.
                if (aPrecision == prShortInt)
                    kernels::Convert(floats.data(), reinterpret_cast<int8_t*>(p), n, TIntRounding::Round);
                else if (aPrecision == prMuLaw)
                    kernels::LinToMuLaw(floats.data(), p, n);
                else
                    kernels::LinToALaw(floats.data(), p, n);
                break;
            }
            case prInt24: {
                // The 24-bit conversion starts from 32-bit integers, so the elements are widened
                // to those first.
                ints.resize(static_cast<size_t>(n));
                CopyToMemory(ints.data(), index, n);
                auto* p = static_cast<kernels::Int24*>(out);
                kernels::Convert(ints.data(), p, n);
                SwapIf(Endian, p, n);
                break;
            }
        }
        DstStream.WriteBuffer(out, int64_t{n} * valueBytes);
    }
}

// Fills the elements the vector already has, so Length must be set beforehand, and returns that
// count. Data is stored pass by pass: if a later pass fails, the elements of the earlier ones keep
// their new values.
int TVecInt::ReadValues(TStream& SrcStream, TPrecision aPrecision, TEndianness Endian) {
    const int valueBytes = PrecisionBytes(aPrecision);
    // An unknown format has to stop here, since the switch below has no case for it and would
    // store nothing.
    if (valueBytes == 0)
        throw EKorvaneInvalidArgument("ReadValues: unknown precision " + std::to_string(static_cast<int>(aPrecision)));
    // ReadHeader checks this for the Length it read; a direct call may come with any Length, so it
    // is checked before the first element is overwritten.
    if (!StreamHolds(SrcStream, FLength, aPrecision, false)) throw EKorvaneException(ReadError);
    std::vector<uint8_t> bytes(static_cast<size_t>(std::min(FLength, Chunk)) * 8);
    std::vector<int32_t> ints;
    std::vector<int16_t> shorts;
    const int32_t low = WidthLow(FIntPrecision), high = WidthHigh(FIntPrecision);
    for (int index = 0; index < FLength; index += Chunk) {
        const int n = std::min(Chunk, FLength - index);
        void* in = bytes.data();
        // A short read counts as an error, even when some of the bytes arrived.
        if (SrcStream.Read(in, int64_t{n} * valueBytes) != int64_t{n} * valueBytes) throw EKorvaneException(ReadError);
        switch (aPrecision) {
            case prDouble: {
                auto* p = static_cast<double*>(in);
                // The reverse of the writing order: bytes are put right first, then converted.
                SwapIf(Endian, p, n);
                // Stored fractions are rounded on the way to integers.
                CopyFromMemory(p, rnRound, index, n);
                break;
            }
            case prSingle: {
                auto* p = static_cast<float*>(in);
                SwapIf(Endian, p, n);
                CopyFromMemory(p, rnRound, index, n);
                break;
            }
            case prInteger: {
                auto* p = static_cast<int32_t*>(in);
                SwapIf(Endian, p, n);
                CopyFromMemory(p, index, n);
                break;
            }
            case prCardinal:
            case prInt24: {
                // Clamped into the width first: the 8-bit width saturates these formats.
                ints.resize(static_cast<size_t>(n));
                // Compared as unsigned, so 3000000000 becomes 2147483647 in a 32-bit vector
                // instead of turning negative, and 300 becomes 255 in an 8-bit one. The low bound
                // is not needed, as no unsigned value lies below it.
                if (aPrecision == prCardinal) {
                    auto* p = static_cast<uint32_t*>(in);
                    SwapIf(Endian, p, n);
                    for (int k = 0; k < n; k++)
                        ints[k] = static_cast<int32_t>(std::min<uint32_t>(p[k], static_cast<uint32_t>(high)));
                } else {
                    auto* p = static_cast<kernels::Int24*>(in);
                    SwapIf(Endian, p, n);
                    // This format is signed, so both bounds apply: −5 becomes 0 at 8 bits, 40000
                    // becomes 32767 at 16 bits. The clamping loop covers just this pass, because
                    // ints was resized to n.
                    kernels::Convert(p, ints.data(), n);
                    for (int32_t& v : ints) v = std::clamp(v, low, high);
                }
                CopyFromMemory(ints.data(), index, n);
                break;
            }
            case prSmallInt: {
                auto* p = static_cast<int16_t*>(in);
                SwapIf(Endian, p, n);
                CopyFromMemory(p, index, n);
                break;
            }
            case prWord: {
                auto* p = static_cast<uint16_t*>(in);
                SwapIf(Endian, p, n);
                CopyFromMemory(p, index, n);
                break;
            }
            case prByte: CopyFromMemory(static_cast<uint8_t*>(in), index, n); break;
            case prShortInt:
            case prMuLaw:
            case prALaw: {
                // Widened or decoded to 16 bits, then into the width (saturating).
                shorts.resize(static_cast<size_t>(n));
                const auto* p = static_cast<const uint8_t*>(in);
                // The same bytes are read as signed for prShortInt, so 0xFF means −1, and as codes
                // to be decoded for the other two formats.
                if (aPrecision == prShortInt)
                    kernels::Convert(reinterpret_cast<const int8_t*>(p), shorts.data(), n);
                else if (aPrecision == prMuLaw)
                    kernels::MuLawToLin(p, shorts.data(), n);
                else
                    kernels::ALawToLin(p, shorts.data(), n);
                CopyFromMemory(shorts.data(), index, n);
                break;
            }
        }
    }
    return FLength;
}
