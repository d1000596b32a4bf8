// WAV files: the wave format record (the "fmt " chunk as stored, at most 129 bytes), the
// RIFF chunk walker that finds the format and the samples of a WAVE file, the layout the
// writer gives a file, and the format's source and sink.
//
// Written files have a fixed layout: "RIFF", "WAVE", a 40-byte "fmt " chunk, the "data"
// chunk from byte 60 (samples from byte 68), a pad byte after odd data, and a
// "LIST"/"INFO" chunk with "ICRD" (the date of closing) and "ISFT" (the author at
// closing). The sizes are written as unsigned 32-bit values when the file is finished.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "numeric/core/types.h"

class TFormatSink;
class TFormatSource;
class TStream;

inline constexpr uint16_t WAVE_FORMAT_PCM = 1;
inline constexpr uint16_t WAVE_FORMAT_IEEE_FLOAT = 3;
inline constexpr uint16_t WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

// The "fmt " chunk: the extensible layout (40 bytes) followed by codec bytes, 129 bytes
// in all, little-endian fields read and written in place.
struct TACMWaveFormat {
    static constexpr int Size = 129;
    uint8_t Bytes[Size] = {};
    // How many bytes the file's chunk supplied (0 for a record made here).
    int StoredBytes = 0;

    uint16_t FormatTag() const { return Word(0); }
    uint16_t Channels() const { return Word(2); }
    uint32_t SamplesPerSec() const { return DWord(4); }
    uint32_t AvgBytesPerSec() const { return DWord(8); }
    uint16_t BlockAlign() const { return Word(12); }
    uint16_t BitsPerSample() const { return Word(14); }
    uint16_t CbSize() const { return Word(16); }
    // The first field of the extensible subformat GUID: 1 for PCM, 3 for IEEE float.
    uint32_t SubFormatCode() const { return DWord(24); }
    // Whether the subformat GUID is xxxxxxxx-0000-0010-8000-00aa00389b71.
    bool SubFormatIsStandard() const;

    void SetFormatTag(uint16_t V) { SetWord(0, V); }
    void SetChannels(uint16_t V) { SetWord(2, V); }
    void SetSamplesPerSec(uint32_t V) { SetDWord(4, V); }
    void SetAvgBytesPerSec(uint32_t V) { SetDWord(8, V); }
    void SetBlockAlign(uint16_t V) { SetWord(12, V); }
    void SetBitsPerSample(uint16_t V) { SetWord(14, V); }
    void SetCbSize(uint16_t V) { SetWord(16, V); }

    bool IsExtensible() const { return FormatTag() == WAVE_FORMAT_EXTENSIBLE; }
    // IEEE float data: tag 3, or extensible with the IEEE-float subformat.
    bool IsFloat() const;
    // Data the reader takes as it is stored: PCM, IEEE float, or extensible unless the
    // subformat is a standard one of a codec (those are decoded like their format tag).
    bool IsUncompressed() const;

    bool operator==(const TACMWaveFormat& Other) const;

private:
    uint16_t Word(int At) const { return static_cast<uint16_t>(Bytes[At] | Bytes[At + 1] << 8); }
    uint32_t DWord(int At) const { return uint32_t(Word(At)) | uint32_t(Word(At + 2)) << 16; }
    void SetWord(int At, uint16_t V) {
        Bytes[At] = static_cast<uint8_t>(V);
        Bytes[At + 1] = static_cast<uint8_t>(V >> 8);
    }
    void SetDWord(int At, uint32_t V) {
        SetWord(At, static_cast<uint16_t>(V));
        SetWord(At + 2, static_cast<uint16_t>(V >> 16));
    }
};

// What the chunk walker found.
struct TWaveChunks {
    TACMWaveFormat Format;
    int64_t RiffSize = 0;    // the RIFF chunk's size field + 8
    int64_t DataOffset = 0;  // file offset of the first sample byte
    int64_t DataSize = 0;    // sample bytes present in the file (see ParseWaveFile)
};

// Walks the RIFF chunks of Stream from its start: the "RIFF" chunk of form "WAVE", and
// inside it the "fmt " and "data" chunks wherever they lie (other chunks and pad bytes
// are skipped; at most 129 bytes of "fmt " are kept). A data chunk that claims more
// than the file holds, or a size of 0 or 0xFFFFFFFF left by a streaming writer, is
// taken up to the end of the file (a size of 0 followed by a chunk, with the RIFF size
// complete, is an empty chunk). Raises EKorvaneException "Error in mmIoDescend!"
// when a chunk cannot be found, and a message naming the field for a format chunk
// shorter than its fields or with 0 channels, rate or block align.
TWaveChunks ParseWaveFile(TStream& Stream);

// The bytes of one sample in Format's frames: BlockAlign / Channels, or the bytes
// wBitsPerSample needs when the block align is too small to hold them. Raises when the
// block align does not split into whole samples.
int WaveSampleBytes(const TACMWaveFormat& Format);

// The precision of samples delivered in Format, by the container (WaveSampleBytes):
// 1 prByte, 2 prSmallInt, 3 prInt24, 4 prSingle for float else prInteger, 8 prDouble
// for float. Other containers, and float data in 1 to 3 bytes, raise a message naming
// the size.
TPrecision WavePrecision(const TACMWaveFormat& Format);

// ---------------------------------------------------------------------------------
// Writing

// The format record of a file the writer makes: IEEE float for prSingle and prDouble, PCM
// otherwise. Raises for a precision the format does not take (only prDouble, prSingle,
// prInteger, prInt24, prSmallInt and prByte), a rate that does not round to 1 ..
// 4294967295 Hz, and channels or bytes per second that overflow their fields.
TACMWaveFormat WritableWaveFormat(TPrecision Precision, int Channels, double SamplingFrequency);
// Whether the writer takes samples of Precision.
bool WaveWritable(TPrecision Precision);

// The bytes in front of the samples of a written file.
inline constexpr int WaveHeaderBytes = 68;
// The largest RIFF size field.
inline constexpr int64_t MaxRiffSize = 0xFFFFFFFFll;
// Writes the header of a written file, its size fields 0.
void WriteWaveHeader(TStream& Stream, const TACMWaveFormat& Format);
// The bytes of the LIST chunk with Date and Author.
int64_t WaveListBytes(const std::string& Date, const std::string& Author);
// The RIFF size field of a written file with DataBytes of samples and a LIST chunk of
// ListBytes: "WAVE", the "fmt " chunk, the "data" chunk with its pad byte, the LIST chunk.
int64_t WaveRiffSize(int64_t DataBytes, int64_t ListBytes);
// Writes the pad byte, the LIST chunk and the size fields of a written file holding
// DataBytes of samples.
void FinishWaveFile(TStream& Stream, int64_t DataBytes, const std::string& Date, const std::string& Author);
// The same without the LIST chunk.
void FinishWaveSizes(TStream& Stream, int64_t DataBytes);

// The text of the "ICRD" sub-chunk: the current date as the format settings write a
// short date (day, month and four-digit year joined by DateSeparator). A test may install
// a fixed source; an empty function restores the clock.
void SetWaveDateSource(std::function<std::string()> Source);
std::string WaveDateText();

// ---------------------------------------------------------------------------------
// The format's source and sink (format_pair.h)

std::unique_ptr<TFormatSource> MakeWaveSource();
std::unique_ptr<TFormatSink> MakeWaveSink();
