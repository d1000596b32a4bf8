// Runs of samples to and from their stored form in the eleven sample formats, in either
// byte order, at three ends: a stream, a byte array and a raw block of memory. Nothing
// here scales: the sample value 1000 is stored as the integer 1000 and read back as
// 1000. Beside them: the length-prefixed ANSI string of streams, kernel status texts,
// a byte copy, and the small array and rounding helpers the numeric core shares.
//
// Src and Dst runs are not checked against their arrays: the caller guarantees that
// Src holds Len elements from its index and that Dst has room. Len <= 0 moves nothing.
// Complex runs store 2 x Len values, real part first, and their index counts complex
// elements. The array forms and the pointer forms do the same; the pointer forms serve
// storage that is not a growable array.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "numeric/core/types.h"
#include "platform/streams.h"

// ---- Streams --------------------------------------------------------------------------
// Writers convert with Rounding and saturate at the bounds of the format; they do not
// check how many bytes the stream accepted. In the single-precision build they refuse
// prDouble (for Len > 0) with EKorvaneInvalidArgument "Korvane is in single precision!".
void WriteSamples(TStream& Stream, const TSampleArray& Src, int SrcIndex, int Len, TPrecision Precision,
                  TRounding Rounding, TEndianness Endian);
void WriteSamples(TStream& Stream, const TSample* Src, int Len, TPrecision Precision, TRounding Rounding,
                  TEndianness Endian);
void WriteComplexSamples(TStream& Stream, const TCplxArray& Src, int SrcIndex, int Len, TPrecision Precision,
                         TRounding Rounding, TEndianness Endian);
void WriteComplexSamples(TStream& Stream, const TCplx* Src, int Len, TPrecision Precision, TRounding Rounding,
                         TEndianness Endian);

// Readers return the number of bytes the stream delivered. Elements beyond them are not
// valid: converted formats set them to 0; the sample type's own format leaves them as
// they were.
int64_t ReadSamples(TStream& Stream, TSampleArray& Dst, int DstIndex, int Len, TPrecision Precision,
                    TEndianness Endian);
int64_t ReadSamples(TStream& Stream, TSample* Dst, int Len, TPrecision Precision, TEndianness Endian);
int64_t ReadComplexSamples(TStream& Stream, TCplxArray& Dst, int DstIndex, int Len, TPrecision Precision,
                           TEndianness Endian);
int64_t ReadComplexSamples(TStream& Stream, TCplx* Dst, int Len, TPrecision Precision, TEndianness Endian);
// The same, converting through the caller's Scratch, which grows as needed and is kept
// for the next read (a reader reading block after block then allocates nothing).
int64_t ReadSamples(TStream& Stream, TSample* Dst, int Len, TPrecision Precision, TEndianness Endian,
                    std::vector<uint8_t>& Scratch);
int64_t ReadComplexSamples(TStream& Stream, TCplx* Dst, int Len, TPrecision Precision, TEndianness Endian,
                           std::vector<uint8_t>& Scratch);

// ---- Byte arrays and raw memory -------------------------------------------------------
// Dst must hold DstByteIndex + Len x PrecisionBytes(Precision) bytes.
void SamplesToBytes(TByteArray& Dst, int DstByteIndex, const TSampleArray& Src, int SrcIndex, int Len,
                    TPrecision Precision, TRounding Rounding, TEndianness Endian);
// Returns the bytes consumed: Len x PrecisionBytes(Precision).
int64_t BytesToSamples(const TByteArray& Src, int SrcByteIndex, TSampleArray& Dst, int DstIndex, int Len,
                       TPrecision Precision, TEndianness Endian);
void SamplesToMemory(void* Dst, const TSampleArray& Src, int SrcIndex, int Len, TPrecision Precision,
                     TRounding Rounding, TEndianness Endian);
void SamplesToMemory(void* Dst, const TSample* Src, int Len, TPrecision Precision, TRounding Rounding,
                     TEndianness Endian);
int64_t MemoryToSamples(const void* Src, TSampleArray& Dst, int DstIndex, int Len, TPrecision Precision,
                        TEndianness Endian);
int64_t MemoryToSamples(const void* Src, TSample* Dst, int Len, TPrecision Precision, TEndianness Endian);

// ---- ANSI strings ---------------------------------------------------------------------
// A signed 32-bit byte count, then the text in code page 1252 (no terminator).
// Characters the code page cannot hold are lost. The bytes go with the stream's
// write-all; a refusing stream raises EWriteError.
void WriteAnsiString(TStream& Stream, const std::string& Text);
// Reads the count (below 0 counts as 0) and the bytes, keeps the first 254 of them and
// decodes them into Text. With a count of 0 or below Text is left as it is. A count
// beyond what the stream still holds raises EReadError before anything is allocated.
void ReadAnsiString(TStream& Stream, std::string& Text);

// ---- Small shared pieces --------------------------------------------------------------
// The text of a kernel status code, for messages built around it.
std::string IppStatusToStr(int Status);
// Copies Len bytes from Src + SrcIndex to Dst + DstIndex; the ranges may overlap.
void CopyBytes(const void* Src, int SrcIndex, void* Dst, int DstIndex, int Len);
// Below 0 gives 0; above 4294967295, or NaN, gives 4294967295; otherwise truncated
// (rnTrunc) or rounded with halves to even.
uint32_t SampleToCardinal(TSample Value, TRounding Rounding);
TSample CardinalToSample(uint32_t Value);
// Nearest 64-bit integer, halves to even; NaN, infinities and values beyond the range
// give the lowest 64-bit integer.
int64_t RoundToInt64(double Value);

// Gives A the length N: when its length differs it is emptied and filled with N zeros;
// when it already has N elements it is left untouched. N < 0 raises ERangeError.
void SizeArray(TIntegerArray& A, int N);
void SizeArray(TByteArray& A, int N);
void SizeArray(TSmallintArray& A, int N);
void SizeArray(TShortIntArray& A, int N);
void SizeArray(TCardinalArray& A, int N);
void SizeArray(TWordArray& A, int N);
void SizeArray(TSingleArray& A, int N);
void SizeArray(TDoubleArray& A, int N);
void SizeArray(TCplxArray& A, int N);

// The element count of an array (0 for an empty one).
template <class T>
int ArrayLength(const std::vector<T>& A) {
    return static_cast<int>(A.size());
}
