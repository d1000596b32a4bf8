/*
 * Converts runs of samples to and from stored number formats (floating point, integer, 24-bit and
 * companded) in either byte order, for streams, byte arrays and plain memory, and adds ANSI string
 * transfer and small rounding and sizing helpers. A sample run is first tested for emptiness and
 * its format validated, complex values counting as two reals each. EncodeRun or DecodeRun then
 * picks the stored type and hands a conversion step to a chunk loop, which deals with alignment
 * and byte swapping. Streams move native-format data directly where they can and everything else
 * in blocks through a byte buffer.
 */
#include "numeric/math/sample_conversions.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "numeric/core/errors.h"
#include "numeric/kernels/convert.h"
#include "numeric/kernels/status.h"
#include "numeric/core/utils.h"
#include "platform/codepage.h"
#include "platform/exceptions.h"
#include "platform/float_int.h"
#include "numeric/core/precision_traits.h"

namespace {

using kernels::Int24;

// Mostly tested with if constexpr inside generic lambdas: the branch for the other sample type
// must not be instantiated, because its pointer types would not fit.
constexpr bool SingleBuild = TPrecisionTraits::Single;
// The format whose little-endian bytes equal a TSample in memory. Runs in this format are moved
// without conversion, which takes the host to be little-endian.
constexpr TPrecision NativePrecision = TPrecisionTraits::SamplePrecision;

// Values converted per step through the stack buffers below.
constexpr int ChunkValues = 2048;
// Values moved per stream call.
constexpr int64_t StreamChunkValues = 8192;

// Applies to writing only: a single-precision build still reads stored doubles and narrows them.
constexpr const char* SinglePrecisionMessage = "Korvane is in single precision!";

// Every value other than rnTrunc selects rounding.
TIntRounding ToMode(TRounding Rounding) {
    return Rounding == rnTrunc ? TIntRounding::Trunc : TIntRounding::Round;
}

// Bytes of one stored value; an unknown format raises.
int ValueBytes(TPrecision Precision, const char* Operation) {
    const int bytes = PrecisionBytes(Precision);
    // Size 0 has to stop here: ReadRun divides by the size, and EncodeRun and DecodeRun have no
    // default case, so an unknown format would pass through them without converting anything.
    if (bytes == 0)
        throw EKorvaneInvalidArgument(std::string(Operation) + ": unknown precision " +
                                      std::to_string(static_cast<int>(Precision)));
    return bytes;
}

// The checks every writer makes before it touches anything.
int CheckWritable(TPrecision Precision, const char* Operation) {
    const int bytes = ValueBytes(Precision, Operation);
    // Tested after the size, so an unknown format is reported as such in both builds. EncodeRun
    // relies on this test, as it has no conversion to double in a single-precision build.
    if (SingleBuild && Precision == prDouble) throw EKorvaneInvalidArgument(SinglePrecisionMessage);
    return bytes;
}

// ---- Encoding: samples to stored bytes ------------------------------------------------

// Values converted per step when the conversion writes straight into Dst.
constexpr int64_t DirectChunkValues = int64_t(1) << 30;

// Whether P lies on a boundary of T, so that the kernels may address it as T.
template <class T>
bool AlignedFor(const void* P) {
    // True for every address when T has alignment 1, so the byte formats always take the direct
    // path.
    return reinterpret_cast<uintptr_t>(P) % alignof(T) == 0;
}

// Converts Count values from In to Out in place, in steps the kernels' counts hold.
template <class In, class Out, class Step>
void DirectRun(const In* in, Out* out, int64_t Count, Step step) {
    // Count is 64-bit while a step takes an int. A complex run of 2147483647 elements has
    // 4294967294 reals and is split into three steps of 1073741824 and one of 1073741822. A count
    // of 0 or less does nothing.
    while (Count > 0) {
        const int n = static_cast<int>(std::min(Count, DirectChunkValues));
        step(in, out, n);
        in += n;
        out += n;
        Count -= n;
    }
}

// Converts Count samples chunk by chunk into a buffer of the stored type, swaps it when
// asked, and copies it to Dst, which may have any alignment.
template <class Stored, class Step>
void EncodeChunks(const TSample* Src, int64_t Count, bool Swap, uint8_t* Dst, Step step) {
    // Stored in place where the bytes need no swap and Dst is aligned for the stored type.
    if (!(sizeof(Stored) > 1 && Swap) && AlignedFor<Stored>(Dst)) {
        // The step gets up to DirectChunkValues at once on this path, not ChunkValues, so a step
        // with a fixed buffer of its own must loop over n itself.
        DirectRun(Src, reinterpret_cast<Stored*>(Dst), Count, step);
        return;
    }
    // Reached when the bytes need swapping or Dst is misaligned for Stored. The buffer is on the
    // stack: 16384 bytes for an 8-byte type.
    Stored buffer[ChunkValues];
    while (Count > 0) {
        const int n = static_cast<int>(std::min<int64_t>(Count, ChunkValues));
        step(Src, buffer, n);
        // Decided at compile time, so that SwapBytes is not instantiated for one-byte types, which
        // have no byte order.
        if constexpr (sizeof(Stored) > 1)
            if (Swap) kernels::SwapBytes(buffer, n);
        std::memcpy(Dst, buffer, static_cast<size_t>(n) * sizeof(Stored));
        Src += n;
        // Dst counts bytes whereas Src counts samples, hence the different strides.
        Dst += static_cast<size_t>(n) * sizeof(Stored);
        Count -= n;
    }
}

// The companded formats encode single-precision values.
template <class Stored, class Final>
void EncodeThroughSingle(const TSample* Src, int64_t Count, bool Swap, uint8_t* Dst, Final final) {
    // Generic lambdas, so that the branch of the other build is discarded.
    EncodeChunks<Stored>(Src, Count, Swap, Dst, [&](const auto* s, Stored* d, int n) {
        // Samples are already floats in this build and go to the companding kernel without an
        // intermediate copy.
        if constexpr (SingleBuild) {
            final(s, d, n);
        } else {
            float single[ChunkValues];
            // The inner loop keeps within single[]: one-byte formats are converted directly, so n
            // can far exceed ChunkValues. With n = 5000 the pieces are 2048, 2048 and 904.
            for (int done = 0; done < n; done += ChunkValues) {
                const int m = std::min(n - done, ChunkValues);
                kernels::Convert(s + done, single, m);
                final(single, d + done, m);
            }
        }
    });
}

// The 16- and 8-bit formats convert from the single-precision value of the sample, so
// truncation applies to that value.
template <class Stored>
void EncodeInteger(const TSample* Src, int64_t Count, bool Swap, uint8_t* Dst, TIntRounding Mode) {
    // The detour matters near whole numbers. The double 0.99999999999 becomes 1.0 as a single, so
    // truncation stores 1 where truncating the double itself would give 0.
    EncodeChunks<Stored>(Src, Count, Swap, Dst, [Mode](const auto* s, Stored* d, int n) {
        if constexpr (SingleBuild)
            kernels::Convert(s, d, n, Mode);
        else
            kernels::ConvertViaSingle(s, d, n, Mode);
    });
}

// Stores Count samples (TSample values) at Dst in the given format. Precision is known.
void EncodeRun(const TSample* Src, int64_t Count, TPrecision Precision, TIntRounding Mode, TEndianness Endian,
               uint8_t* Dst) {
    // One-byte formats ignore this flag, since the chunk loop only swaps types wider than one
    // byte.
    const bool swap = Endian == boBigEndian;
    switch (Precision) {
        case prDouble:
        case prSingle: {
            // Precision must have passed CheckWritable. What is left for the other branch is then
            // prSingle in a double-precision build.
            if (Precision == NativePrecision) {
                if (!swap) {
                    std::memcpy(Dst, Src, static_cast<size_t>(Count) * sizeof(TSample));
                } else {
                    // Swapped in a buffer of our own: the caller's samples stay as they are.
                    EncodeChunks<TSample>(Src, Count, true, Dst, [](const TSample* s, TSample* d, int n) {
                        std::memcpy(d, s, static_cast<size_t>(n) * sizeof(TSample));
                    });
                }
            } else if constexpr (!SingleBuild) {
                EncodeChunks<float>(Src, Count, swap, Dst,
                                    [](const auto* s, float* d, int n) { kernels::Convert(s, d, n); });
            }
            break;
        }
        // The 32-bit formats convert straight from TSample, unlike the narrower ones below: the
        // double 16777217 would turn into 16777216 on the way through a single.
        case prInteger:
            EncodeChunks<int32_t>(Src, Count, swap, Dst,
                                  [Mode](const TSample* s, int32_t* d, int n) { kernels::Convert(s, d, n, Mode); });
            break;
        case prCardinal:
            // Element by element the rule of SampleToCardinal.
            EncodeChunks<uint32_t>(Src, Count, swap, Dst,
                                   [Mode](const TSample* s, uint32_t* d, int n) { kernels::Convert(s, d, n, Mode); });
            break;
        case prSmallInt: EncodeInteger<int16_t>(Src, Count, swap, Dst, Mode); break;
        case prWord: EncodeInteger<uint16_t>(Src, Count, swap, Dst, Mode); break;
        case prShortInt: EncodeInteger<int8_t>(Src, Count, swap, Dst, Mode); break;
        case prByte: EncodeInteger<uint8_t>(Src, Count, swap, Dst, Mode); break;
        case prMuLaw:
            EncodeThroughSingle<uint8_t>(Src, Count, swap, Dst,
                                         [](const float* s, uint8_t* d, int n) { kernels::LinToMuLaw(s, d, n); });
            break;
        case prALaw:
            EncodeThroughSingle<uint8_t>(Src, Count, swap, Dst,
                                         [](const float* s, uint8_t* d, int n) { kernels::LinToALaw(s, d, n); });
            break;
        case prInt24:
            // Rounded to 32 bits, then saturated to 24: the same as saturating to 24 at once.
            EncodeChunks<Int24>(Src, Count, swap, Dst,
                                [Mode](const TSample* s, Int24* d, int n) { kernels::Convert(s, d, n, Mode); });
            break;
    }
}

// ---- Decoding: stored bytes to samples ------------------------------------------------

template <class Stored, class Step>
void DecodeChunks(const uint8_t* Src, int64_t Count, bool Swap, TSample* Dst, Step step) {
    // Read in place where the bytes need no swap and Src is aligned for the stored type.
    if (!(sizeof(Stored) > 1 && Swap) && AlignedFor<Stored>(Src)) {
        // No copy is made here; the step reads the caller's bytes where they lie.
        DirectRun(reinterpret_cast<const Stored*>(Src), Dst, Count, step);
        return;
    }
    Stored buffer[ChunkValues];
    while (Count > 0) {
        const int n = static_cast<int>(std::min<int64_t>(Count, ChunkValues));
        // Copying first gives the step an aligned source and lets the swap work on the copy, so
        // the caller's bytes are not changed.
        std::memcpy(buffer, Src, static_cast<size_t>(n) * sizeof(Stored));
        if constexpr (sizeof(Stored) > 1)
            if (Swap) kernels::SwapBytes(buffer, n);
        step(buffer, Dst, n);
        Src += static_cast<size_t>(n) * sizeof(Stored);
        Dst += n;
        Count -= n;
    }
}

// Integer formats widen straight to TSample: every one of them is exact in single
// precision, so going through it first would give the same values.
template <class Stored>
void DecodeInteger(const uint8_t* Src, int64_t Count, bool Swap, TSample* Dst) {
    DecodeChunks<Stored>(Src, Count, Swap, Dst, [](const Stored* s, TSample* d, int n) { kernels::Convert(s, d, n); });
}

// Mirror of EncodeThroughSingle: the companding kernels produce floats, which a double-precision
// build widens afterwards. Swap is passed as false because each value is one byte.
template <class Decode>
void DecodeCompanded(const uint8_t* Src, int64_t Count, TSample* Dst, Decode decode) {
    DecodeChunks<uint8_t>(Src, Count, false, Dst, [&](const uint8_t* s, auto* d, int n) {
        if constexpr (SingleBuild) {
            decode(s, d, n);
        } else {
            float single[ChunkValues];
            // Bounded by single[], not by n, which on the direct path can reach DirectChunkValues.
            for (int done = 0; done < n; done += ChunkValues) {
                const int m = std::min(n - done, ChunkValues);
                decode(s + done, single, m);
                kernels::Convert(single, d + done, m);
            }
        }
    });
}

// Precision must already be validated, for example by ValueBytes: an unlisted value leaves Dst
// unwritten. Dst needs room for Count samples, and Src may have any alignment.
void DecodeRun(const uint8_t* Src, int64_t Count, TPrecision Precision, TEndianness Endian, TSample* Dst) {
    const bool swap = Endian == boBigEndian;
    switch (Precision) {
        case prDouble:
            // The destination is auto* so that the body depends on a template parameter and the
            // memcpy or Convert meant for the other build is discarded.
            DecodeChunks<double>(Src, Count, swap, Dst, [](const double* s, auto* d, int n) {
                if constexpr (SingleBuild)
                    kernels::Convert(s, d, n);
                else
                    std::memcpy(d, s, static_cast<size_t>(n) * sizeof(double));
            });
            break;
        case prSingle:
            DecodeChunks<float>(Src, Count, swap, Dst, [](const float* s, auto* d, int n) {
                if constexpr (SingleBuild)
                    std::memcpy(d, s, static_cast<size_t>(n) * sizeof(float));
                else
                    kernels::Convert(s, d, n);
            });
            break;
        case prInteger: DecodeInteger<int32_t>(Src, Count, swap, Dst); break;
        case prCardinal: DecodeInteger<uint32_t>(Src, Count, swap, Dst); break;
        case prSmallInt: DecodeInteger<int16_t>(Src, Count, swap, Dst); break;
        case prWord: DecodeInteger<uint16_t>(Src, Count, swap, Dst); break;
        case prShortInt: DecodeInteger<int8_t>(Src, Count, swap, Dst); break;
        case prByte: DecodeInteger<uint8_t>(Src, Count, swap, Dst); break;
        case prMuLaw:
            DecodeCompanded(Src, Count, Dst, [](const uint8_t* s, float* d, int n) { kernels::MuLawToLin(s, d, n); });
            break;
        case prALaw:
            DecodeCompanded(Src, Count, Dst, [](const uint8_t* s, float* d, int n) { kernels::ALawToLin(s, d, n); });
            break;
        case prInt24: DecodeInteger<Int24>(Src, Count, swap, Dst); break;
    }
}

// ---- The three ends -------------------------------------------------------------------

void WriteRun(TStream& Stream, const TSample* Src, int64_t Count, TPrecision Precision, TRounding Rounding,
              TEndianness Endian, const char* Operation) {
    // Comes before the format check, so an empty run writes nothing and raises nothing, even for
    // an unknown precision.
    if (Count <= 0) return;
    const int size = CheckWritable(Precision, Operation);
    // The samples already have the stored layout, so the whole run goes to the stream in one call
    // without a buffer.
    if (Precision == NativePrecision && Endian == boLittleEndian) {
        Stream.Write(Src, Count * size);
        return;
    }
    // Sized for one block, or less for a short run. 20000 values of a 16-bit format use 16384
    // bytes and go out in blocks of 8192, 8192 and 3616 values.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::min(Count, StreamChunkValues) * size));
    while (Count > 0) {
        const int64_t n = std::min(Count, StreamChunkValues);
        EncodeRun(Src, n, Precision, ToMode(Rounding), Endian, buffer.data());
        if (Stream.Write(buffer.data(), n * size) != n * size) return;  // the stream took no more
        Src += n;
        Count -= n;
    }
}

// Converted formats pass through Scratch, which grows to one chunk and is kept by the
// caller, so that a reader reading block after block allocates nothing.
int64_t ReadRun(TStream& Stream, TSample* Dst, int64_t Count, TPrecision Precision, TEndianness Endian,
                const char* Operation, std::vector<uint8_t>& Scratch) {
    // The result counts bytes taken from the stream, not values, and is 0 for an empty run.
    if (Count <= 0) return 0;
    // Uses ValueBytes rather than CheckWritable because reading doubles is allowed in a
    // single-precision build.
    const int size = ValueBytes(Precision, Operation);
    if (Precision == NativePrecision) {
        const int64_t got = Stream.Read(Dst, Count * size);
        // The division limits the swap to complete values that actually arrived.
        if (Endian == boBigEndian) kernels::SwapBytes(Dst, static_cast<int>(got / size));
        return got;
    }
    const size_t chunkBytes = static_cast<size_t>(std::min(Count, StreamChunkValues) * size);
    // Scratch only grows, so it may be longer than this run needs; the loop below goes by want and
    // never by the vector's size.
    if (Scratch.size() < chunkBytes) Scratch.resize(chunkBytes);
    // Taken after the resize, which may move the storage.
    uint8_t* buffer = Scratch.data();
    int64_t total = 0;
    int64_t done = 0;  // values converted
    while (done < Count) {
        const int64_t want = std::min(Count - done, StreamChunkValues) * size;
        const int64_t got = Stream.Read(buffer, want);
        total += got;
        // Only complete values are decoded, while total also counts a split one. If 5 values of 2
        // bytes are wanted and 7 bytes arrive, 3 values are converted, the result is 7 and the
        // last 2 samples become 0.
        const int64_t whole = got / size;
        DecodeRun(buffer, whole, Precision, Endian, Dst + done);
        done += whole;
        // A short read is taken as the end of the data. Reading on after a split value would start
        // the next decode in the middle of that value.
        if (got < want) break;
    }
    // Samples the stream could not supply are set to 0 instead of keeping old contents; after a
    // full read the range is empty.
    std::fill(Dst + done, Dst + Count, TSample(0));
    return total;
}

}  // namespace

// ---- Streams --------------------------------------------------------------------------

void WriteSamples(TStream& Stream, const TSample* Src, int Len, TPrecision Precision, TRounding Rounding,
                  TEndianness Endian) {
    WriteRun(Stream, Src, Len, Precision, Rounding, Endian, "WriteSamples");
}

void WriteSamples(TStream& Stream, const TSampleArray& Src, int SrcIndex, int Len, TPrecision Precision,
                  TRounding Rounding, TEndianness Endian) {
    // Returns before the index is applied, so SrcIndex does not matter for an empty run. Otherwise
    // SrcIndex + Len must not exceed Src.size().
    if (Len <= 0) return;
    WriteSamples(Stream, Src.data() + SrcIndex, Len, Precision, Rounding, Endian);
}

void WriteComplexSamples(TStream& Stream, const TCplx* Src, int Len, TPrecision Precision, TRounding Rounding,
                         TEndianness Endian) {
    if (Len <= 0) return;
    // Relies on TCplx being laid out as Re directly followed by Im, so that Len elements read as
    // 2·Len reals. The product is formed in 64 bits because 2·Len can exceed an int.
    WriteRun(Stream, &Src->Re, 2 * int64_t{Len}, Precision, Rounding, Endian, "WriteComplexSamples");
}

void WriteComplexSamples(TStream& Stream, const TCplxArray& Src, int SrcIndex, int Len, TPrecision Precision,
                         TRounding Rounding, TEndianness Endian) {
    if (Len <= 0) return;
    WriteComplexSamples(Stream, Src.data() + SrcIndex, Len, Precision, Rounding, Endian);
}

int64_t ReadSamples(TStream& Stream, TSample* Dst, int Len, TPrecision Precision, TEndianness Endian) {
    // Stays unallocated when the stream already holds the native format, as ReadRun then reads
    // directly into Dst.
    std::vector<uint8_t> scratch;
    return ReadRun(Stream, Dst, Len, Precision, Endian, "ReadSamples", scratch);
}

// For repeated reads: passing the same Scratch each time reuses its storage from block to block.
int64_t ReadSamples(TStream& Stream, TSample* Dst, int Len, TPrecision Precision, TEndianness Endian,
                    std::vector<uint8_t>& Scratch) {
    return ReadRun(Stream, Dst, Len, Precision, Endian, "ReadSamples", Scratch);
}

int64_t ReadSamples(TStream& Stream, TSampleArray& Dst, int DstIndex, int Len, TPrecision Precision,
                    TEndianness Endian) {
    if (Len <= 0) return 0;
    return ReadSamples(Stream, Dst.data() + DstIndex, Len, Precision, Endian);
}

int64_t ReadComplexSamples(TStream& Stream, TCplx* Dst, int Len, TPrecision Precision, TEndianness Endian) {
    std::vector<uint8_t> scratch;
    return ReadComplexSamples(Stream, Dst, Len, Precision, Endian, scratch);
}

int64_t ReadComplexSamples(TStream& Stream, TCplx* Dst, int Len, TPrecision Precision, TEndianness Endian,
                           std::vector<uint8_t>& Scratch) {
    // Tested before Dst is dereferenced to take the address of Re, so Dst is not touched for an
    // empty run.
    if (Len <= 0) return 0;
    return ReadRun(Stream, &Dst->Re, 2 * int64_t{Len}, Precision, Endian, "ReadComplexSamples", Scratch);
}

int64_t ReadComplexSamples(TStream& Stream, TCplxArray& Dst, int DstIndex, int Len, TPrecision Precision,
                           TEndianness Endian) {
    if (Len <= 0) return 0;
    return ReadComplexSamples(Stream, Dst.data() + DstIndex, Len, Precision, Endian);
}

// ---- Byte arrays and raw memory -------------------------------------------------------

void SamplesToMemory(void* Dst, const TSample* Src, int Len, TPrecision Precision, TRounding Rounding,
                     TEndianness Endian) {
    if (Len <= 0) return;
    // Runs before the first byte is stored, so a refused format leaves Dst unchanged. Dst must
    // hold Len times the format's value size and may have any alignment.
    CheckWritable(Precision, "SamplesToMemory");
    EncodeRun(Src, Len, Precision, ToMode(Rounding), Endian, static_cast<uint8_t*>(Dst));
}

void SamplesToMemory(void* Dst, const TSampleArray& Src, int SrcIndex, int Len, TPrecision Precision,
                     TRounding Rounding, TEndianness Endian) {
    if (Len <= 0) return;
    SamplesToMemory(Dst, Src.data() + SrcIndex, Len, Precision, Rounding, Endian);
}

// DstByteIndex counts bytes, SrcIndex counts samples. Dst is not resized and must already reach
// DstByteIndex plus the encoded length: 100 values of a 16-bit format at byte 3 fill bytes 3 to
// 202. An odd offset is fine, since the chunk loop copes with misaligned destinations.
void SamplesToBytes(TByteArray& Dst, int DstByteIndex, const TSampleArray& Src, int SrcIndex, int Len,
                    TPrecision Precision, TRounding Rounding, TEndianness Endian) {
    if (Len <= 0) return;
    CheckWritable(Precision, "SamplesToBytes");
    EncodeRun(Src.data() + SrcIndex, Len, Precision, ToMode(Rounding), Endian, Dst.data() + DstByteIndex);
}

int64_t MemoryToSamples(const void* Src, TSample* Dst, int Len, TPrecision Precision, TEndianness Endian) {
    if (Len <= 0) return 0;
    const int size = ValueBytes(Precision, "MemoryToSamples");
    DecodeRun(static_cast<const uint8_t*>(Src), Len, Precision, Endian, Dst);
    // The number of bytes consumed, by which a caller can advance Src: 10 values of prSingle give
    // 40.
    return int64_t{Len} * size;
}

int64_t MemoryToSamples(const void* Src, TSampleArray& Dst, int DstIndex, int Len, TPrecision Precision,
                        TEndianness Endian) {
    if (Len <= 0) return 0;
    return MemoryToSamples(Src, Dst.data() + DstIndex, Len, Precision, Endian);
}

// SrcByteIndex is a byte offset and DstIndex a sample index. Both arrays must already be large
// enough for Len values.
int64_t BytesToSamples(const TByteArray& Src, int SrcByteIndex, TSampleArray& Dst, int DstIndex, int Len,
                       TPrecision Precision, TEndianness Endian) {
    if (Len <= 0) return 0;
    const int size = ValueBytes(Precision, "BytesToSamples");
    DecodeRun(Src.data() + SrcByteIndex, Len, Precision, Endian, Dst.data() + DstIndex);
    return int64_t{Len} * size;
}

// ---- ANSI strings ---------------------------------------------------------------------

namespace {
// Limits what ReadAnsiString returns, not what WriteAnsiString stores.
constexpr int32_t AnsiStringKeep = 254;
}

void WriteAnsiString(TStream& Stream, const std::string& Text) {
    const std::string bytes = Utf8ToCp1252(Text);
    // The count is taken after conversion, because the two encodings differ in length: é is two
    // bytes in UTF-8 but one in code page 1252.
    const auto count = static_cast<int32_t>(bytes.size());
    WriteInteger(Stream, count);
    if (count > 0) Stream.WriteBuffer(bytes.data(), count);
}

void ReadAnsiString(TStream& Stream, std::string& Text) {
    const int32_t count = ReadInteger(Stream);
    if (count <= 0) return;
    // Only the first 254 bytes are held; the rest is read and dropped in small pieces, so a
    // count beyond the stream allocates nothing and ends in the stream's read error.
    std::string kept(static_cast<size_t>(std::min(count, AnsiStringKeep)), '\0');
    Stream.ReadBuffer(kept.data(), static_cast<int64_t>(kept.size()));
    // The remainder has to be consumed so that the stream stands at the next item. A count of 600
    // keeps 254 bytes and discards 256 and then 90.
    int64_t rest = count - static_cast<int64_t>(kept.size());
    char discard[256];
    while (rest > 0) {
        const int64_t n = std::min<int64_t>(rest, sizeof discard);
        Stream.ReadBuffer(discard, n);
        rest -= n;
    }
    // Assigned last, so Text keeps its old value when one of the reads raises.
    Text = Cp1252ToUtf8(kept);
}

// ---- Small shared pieces --------------------------------------------------------------

std::string IppStatusToStr(int Status) { return kernels::StatusString(Status); }

// Both indexes and Len are in bytes, whatever the element type behind the pointers.
void CopyBytes(const void* Src, int SrcIndex, void* Dst, int DstIndex, int Len) {
    if (Len <= 0) return;
    kernels::Copy(static_cast<const uint8_t*>(Src) + SrcIndex, static_cast<uint8_t*>(Dst) + DstIndex, Len);
}

// EncodeRun's prCardinal conversion follows this rule element by element, so the two must change
// together.
uint32_t SampleToCardinal(TSample Value, TRounding Rounding) {
    return FloatToIntSaturate<uint32_t>(Value, ToMode(Rounding), 4294967295u);
}

// In a single-precision build values above 16777216 may be rounded: 16777217 becomes 16777216.
TSample CardinalToSample(uint32_t Value) { return static_cast<TSample>(Value); }

int64_t RoundToInt64(double Value) { return FloatToIntIndefinite<int64_t>(Value, TIntRounding::Round); }

namespace {
// Gives A exactly N elements. An array that already has that length keeps its contents; any other
// is refilled with T{}, so going from 3 to 5 elements yields five fresh ones and preserves none of
// the old.
template <class T>
void SizeAnyArray(std::vector<T>& A, int N) {
    // Raised before A is touched; cast to size_t, a negative N would become an enormous length.
    if (N < 0) throw ERangeError("Range check error");
    if (A.size() == static_cast<size_t>(N)) return;
    // Without this, resize would keep the old elements and fill only the added ones.
    A.clear();
    A.resize(static_cast<size_t>(N), T{});
}
}  // namespace

void SizeArray(TIntegerArray& A, int N) { SizeAnyArray(A, N); }
void SizeArray(TByteArray& A, int N) { SizeAnyArray(A, N); }
void SizeArray(TSmallintArray& A, int N) { SizeAnyArray(A, N); }
void SizeArray(TShortIntArray& A, int N) { SizeAnyArray(A, N); }
void SizeArray(TCardinalArray& A, int N) { SizeAnyArray(A, N); }
void SizeArray(TWordArray& A, int N) { SizeAnyArray(A, N); }
void SizeArray(TSingleArray& A, int N) { SizeAnyArray(A, N); }
void SizeArray(TDoubleArray& A, int N) { SizeAnyArray(A, N); }
void SizeArray(TCplxArray& A, int N) { SizeAnyArray(A, N); }
