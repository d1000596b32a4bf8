// Our own small codec layer over libsndfile, in the shape the converter expects of an audio
// codec manager: a format suggestion, a conversion stream with a size query and prepared
// buffer pairs, and the names of formats. Every call answers 0 on success, else one of
// the codes below.
//
// A stream decodes whole codec blocks handed to it buffer after buffer into 16-bit PCM,
// and carries the decoder's state from one conversion to the next (GSM 6.10 needs the
// blocks before to decode a block exactly); closing it drops that state. libsndfile only
// decodes files, so the stream shows it a WAV file of its own: the source format's "fmt "
// chunk, then a "data" chunk whose bytes are the buffers as they come. libsndfile reads
// them block by block as it decodes, so each conversion hands it exactly the blocks of
// its buffer; a conversion that does not consume exactly those fails and closes the
// decoder instead of delivering samples from a wrong place.
//
// Decoded: IMA ADPCM, Microsoft ADPCM, GSM 6.10, mu-law and A-law (also as the subformat
// of an extensible format), with the channel counts libsndfile takes (ADPCM: 1 or 2,
// GSM 6.10: 1). Anything else cannot be suggested or opened (CodecNotPossible).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "signalio/formats/wave_format.h"

struct TCodecFeed;

inline constexpr int CodecNoError = 0;
inline constexpr int CodecInvalidHandle = 5;
inline constexpr int CodecInvalidFlag = 10;
inline constexpr int CodecInvalidParam = 11;
inline constexpr int CodecNotPossible = 512;

// What a suggestion keeps of the destination format given to it.
inline constexpr uint32_t SuggestKeepFormatTag = 0x10000;
inline constexpr uint32_t SuggestKeepChannels = 0x20000;
inline constexpr uint32_t SuggestKeepSamplesPerSec = 0x40000;
inline constexpr uint32_t SuggestKeepBitsPerSample = 0x80000;

// Dst := the PCM format Src decodes to: Dst's format tag, channel count, rate and bits per
// sample where Flags keep them (each must be one the decoder delivers: PCM, Src's channels
// and rate, 16 bits), the decoder's choice for the rest. Src is tried on the decoder with
// one silent block first. Reason gets the decoder's word when the answer is
// CodecNotPossible.
int CodecFormatSuggest(const TACMWaveFormat& Src, TACMWaveFormat& Dst, uint32_t Flags, std::string& Reason);

// The codec's name of a format tag ("IMA ADPCM", "Signed 16 bit PCM", ...); empty when
// the format tag is unknown.
std::string CodecFormatTagName(const TACMWaveFormat& Format);

// A buffer pair of a stream: the source bytes to convert and room for the PCM bytes.
struct TCodecStreamHeader {
    const uint8_t* Src = nullptr;
    uint32_t SrcLength = 0;
    uint32_t SrcLengthUsed = 0;
    uint8_t* Dst = nullptr;
    uint32_t DstLength = 0;
    uint32_t DstLengthUsed = 0;
    // Set while prepared on a stream, with the lengths it was prepared with.
    bool Prepared = false;
    uint32_t PreparedSrcLength = 0;
    uint32_t PreparedDstLength = 0;
};

class TCodecStream {
public:
    TCodecStream();
    ~TCodecStream();
    TCodecStream(const TCodecStream&) = delete;
    TCodecStream& operator=(const TCodecStream&) = delete;

    // Opens a stream from Src to Dst (Dst as CodecFormatSuggest gives it). Reason gets the
    // decoder's word when the answer is CodecNotPossible.
    int Open(const TACMWaveFormat& Src, const TACMWaveFormat& Dst, std::string& Reason);
    bool IsOpen() const { return FOpen; }
    // Closes an open stream (CodecInvalidHandle when none is open).
    int Close();

    // The PCM bytes SrcBytes of source give: whole codec blocks only.
    int Size(uint32_t SrcBytes, uint32_t& DstBytes) const;
    // Bytes of one codec block, and the frames it decodes to.
    uint32_t BlockBytes() const { return FBlockBytes; }
    uint32_t BlockFrames() const { return FBlockFrames; }
    // Whether a block decodes the same without the blocks before it, so that a stream
    // may start at any block; otherwise it must start at the first.
    bool BlocksStandAlone() const { return FStandAlone; }

    // A header must be prepared on the stream before it converts, and unprepared with the
    // lengths it was prepared with.
    int PrepareHeader(TCodecStreamHeader& Header);
    int UnprepareHeader(TCodecStreamHeader& Header);
    // Converts the whole blocks of Header.SrcLength source bytes, continuing from the
    // blocks converted before.
    int Convert(TCodecStreamHeader& Header);

private:
    // Decodes Blocks whole blocks from Src to 16-bit PCM at Dst, going on from the blocks
    // before; false (the decoder closed) when libsndfile does not take exactly them.
    bool DecodeBlocks(const uint8_t* Src, uint32_t Blocks, uint8_t* Dst);

    bool FOpen = false;
    uint32_t FBlockBytes = 0;
    uint32_t FBlockFrames = 0;
    int FChannels = 0;
    bool FStandAlone = true;
    TACMWaveFormat FSrc;
    std::unique_ptr<TCodecFeed> FFeed;
};
