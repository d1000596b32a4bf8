// One conversion stream of compressed WAV data (ADPCM, mu-law, A-law, GSM) to PCM, over
// our codec layer (codec_manager.h): it derives the PCM delivery format of a source
// format, sizes matching source and destination buffers, converts one buffer at a time,
// and names formats for display. An extensible source whose data is PCM or IEEE float
// passes through as a plain byte copy.
//
// The stream carries the decoder's state from one Convert to the next; StreamClose drops
// it, and the next Convert starts afresh. Errors are raised as EKorvaneException.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "signalio/formats/codec_manager.h"
#include "signalio/formats/wave_format.h"

class TACMConverter {
public:
    TACMConverter();
    // Closes the stream; nothing escapes.
    ~TACMConverter();
    TACMConverter(const TACMConverter&) = delete;
    TACMConverter& operator=(const TACMConverter&) = delete;

    // The file's format and the format the samples are delivered in.
    TACMWaveFormat SrcFormat;
    TACMWaveFormat DstFormat;

    // Sizes of the source and destination buffers; a new size closes the header and
    // resizes the buffer.
    int32_t SrcByteCount() const { return FSrcByteCount; }
    void SetSrcByteCount(int32_t Value);
    uint32_t DstByteCount() const { return FDstByteCount; }
    void SetDstByteCount(uint32_t Value);
    // The text of the last failed suggestion.
    const std::string& ErrorStr() const { return FErrorStr; }
    // The source block align.
    int BlockSize() const { return SrcFormat.BlockAlign(); }
    // Bytes the last conversion produced.
    uint32_t FinalByteCount() const;
    // Source bytes the next Convert converts.
    int32_t InitialByteCount() const { return FInitialByteCount; }
    void SetInitialByteCount(int32_t Value) { FInitialByteCount = Value; }
    // The buffers: the caller fills the source, Convert fills the destination.
    uint8_t* SrcData() { return FSrcData.data(); }
    const uint8_t* DstData() const { return FDstData.data(); }

    // DstFormat := the PCM format of SrcFormat: the same for PCM, IEEE-float and
    // extensible sources, else what the codec suggests keeping the channel count and the
    // rate (16-bit PCM). Raises "Error calling acmFormatSuggest!".
    void SuggestPCMFormat();
    // Asks the codec for a destination of SrcFormat keeping each property of DstFormat
    // whose flag is set; false on failure, with ErrorStr set.
    bool SuggestFormat(bool ChannelCount, bool SamplingFrequency, bool BitCount, bool FormatTag);
    // Sizes the buffers for Count samples (all channels; -1 means 1024): true when
    // Count samples of source decode to exactly Count samples, else the buffers hold the
    // block align doubled up to at least 4096 source bytes and the result is false.
    // Raises "Problem with acmStreamSize!".
    bool SuggestSampleCount(int32_t Count);

    // Opens the stream from SrcFormat to DstFormat unless it is open or the source passes
    // as a copy. Raises "Error opening acm stream!".
    void InitializeStream();
    // Opens the stream when needed and prepares the buffer pair. Raises "Error preparing
    // acm header!".
    void InitializeHeader();
    void Initialize();
    // Converts InitialByteCount source bytes (whole blocks) into the destination buffer.
    // Raises "FinitialByteCount > FSrcByteCount" and "Error converting with acm!".
    void Convert();
    // Unprepares a prepared buffer pair. Raises "Error unpreparing acm header!".
    void HeaderClose();
    // HeaderClose, then closes an open stream. Raises "Error closing acm stream!".
    void StreamClose();
    void Close();
    bool StreamOpen() const { return FStreamInitialized; }

    // What the open stream tells of the codec: the frames one block of BlockSize bytes
    // decodes to, and whether a block decodes without the blocks before it (a stream
    // may then start at any block). Opens the stream when needed.
    int64_t BlockFrames();
    bool BlocksStandAlone();

    // "<rate>Hz, <bits>bit float, <channels>ch " for IEEE float, otherwise
    // "<rate>Hz, <bits>bit, <channels>ch ".
    std::string FormatDescription(const TACMWaveFormat& Format) const;
    // "Extended format" for the extensible tag, otherwise the codec's name of the format
    // tag ("IMA ADPCM", "Signed 16 bit PCM", ...), at most 48 characters.
    std::string FormatTagDescription(const TACMWaveFormat& Format) const;

private:
    // An extensible source of PCM or IEEE-float data, copied as it is.
    bool PassesAsCopy() const { return SrcFormat.IsExtensible() && SrcFormat.IsUncompressed(); }

    uint32_t fSrcLengthBackup = 0;
    TCodecStream StreamHandle;
    TCodecStreamHeader StreamHeader;
    std::vector<uint8_t> FSrcData;
    std::vector<uint8_t> FDstData;
    std::string FErrorStr;
    int32_t FSrcByteCount = 0;
    uint32_t FDstByteCount = 0;
    int32_t FInitialByteCount = 0;
    bool FStreamInitialized = false;
    bool FHeaderInitialized = false;
};
