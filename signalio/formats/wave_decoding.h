// Reading the blocks of a compressed WAV file through the reader's converter
// (acm_converter.h), as 16-bit PCM.
//
// The converter decodes whole codec blocks a source buffer at a time; ForceLength decides
// the buffers and the block's length. With it the buffers are sized for the block
// (SuggestSampleCount of its length) and the block keeps its length, taking its values
// from as many buffers as it spans, zeros past the end of the data; a length whose source
// bytes the codec does not decode to exactly the block raises "The suggested Length of
// the data block can not be used with the current audio format!": for mu-law and A-law
// the lengths that are not whole frames, for the block codecs (ADPCM, GSM 6.10) every
// length. Without it the buffers keep the converter's own size (1024 samples, or the
// block align doubled up to at least 4096 source bytes) and every read sets the block's
// length to what one buffer decodes to (fewer values where the data ends first); a read
// past the end of the data keeps the length, as zeros.
//
// A block starts exactly at its position: decoding starts at the codec block that holds
// it and the frames before it are dropped. Reading on from where the last block ended
// continues the converter's stream; going elsewhere starts a new stream there, or, for a
// codec whose blocks need those before them (GSM 6.10), at the first block, decoding
// forward to the position.
#pragma once

#include <cstdint>
#include <vector>

class TACMConverter;
class TFormatReadContext;
class TStream;
class TVec;

// Moves Stream to Position in the file; raises "Seek Error" when the stream cannot go there.
void SeekWaveData(TStream& Stream, int64_t Position);

class TWaveDecoding {
public:
    // The data chunk of Stream: DataSize bytes from DataOffset. Opens the converter's
    // stream (its SrcFormat and DstFormat set).
    TWaveDecoding(TACMConverter& Acm, TStream& Stream, int64_t DataOffset, int64_t DataSize);

    // The frames the whole blocks of the data decode to.
    int64_t Frames() const { return FFrames; }

    // Block := the values from frame Position on (its length set as above); zeros past
    // the data.
    void ReadBlock(TFormatReadContext& Reader, int64_t Position, TVec& Block);

private:
    // Converts the next source buffer from FNextByte; false at the end of the data.
    bool ConvertNext(int64_t Limit);
    // Places the converter so that the decoded values hold frame Position, or the next
    // conversion starts at its codec block.
    void Reposition(int64_t Position);

    TACMConverter& FAcm;
    TStream& FStream;
    int64_t FDataOffset;
    int64_t FDataBytes;  // whole codec blocks
    int64_t FBlockBytes;
    int64_t FBlockFrames;
    int FChannels;
    int64_t FFrames = 0;
    // The values of the last conversion, from frame FDecodedFrame on, and the source byte
    // the stream converts next (-1: the stream must start again).
    std::vector<int16_t> FDecoded;
    int64_t FDecodedFrame = 0;
    int64_t FNextByte = -1;
};
