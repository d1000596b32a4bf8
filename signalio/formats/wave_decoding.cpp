/*
 * Maps frame positions to codec blocks and copies 16-bit samples out of the last converted buffer,
 * converting further buffers as a read needs them. A read first checks whether that buffer reaches
 * its start frame and otherwise repositions; it then alternates between copying and converting
 * until the block is full or the data ends. The next source byte, the decoded values and their
 * first frame are shared state that must change together, since every index is derived from them.
 */
#include "signalio/formats/wave_decoding.h"

#include <algorithm>

#include "numeric/core/errors.h"
#include "numeric/vector/vec.h"
#include "platform/streams.h"
#include "signalio/formats/acm_converter.h"
#include "signalio/formats/format_pair.h"

void SeekWaveData(TStream& Stream, int64_t Position) {
    if (Stream.Seek(Position, TSeekOrigin::soBeginning) != Position) RaiseKorvaneError("Seek Error");
}

TWaveDecoding::TWaveDecoding(TACMConverter& Acm, TStream& Stream, int64_t DataOffset, int64_t DataSize)
    : FAcm(Acm), FStream(Stream), FDataOffset(DataOffset) {
    FAcm.InitializeStream();
    FBlockBytes = FAcm.BlockSize();
    FBlockFrames = FAcm.BlockFrames();
    FChannels = FAcm.DstFormat.Channels();
    // A trailing partial block is dropped: 1000 bytes in blocks of 256 give 768, so three blocks
    // count towards the frames.
    FDataBytes = std::max<int64_t>(DataSize, 0) / FBlockBytes * FBlockBytes;
    FFrames = FDataBytes / FBlockBytes * FBlockFrames;
}

bool TWaveDecoding::ConvertNext(int64_t Limit) {
    const int64_t room = std::min<int64_t>(FAcm.SrcByteCount(), Limit - FNextByte);
    if (room <= 0) return false;
    int64_t n = room / FBlockBytes * FBlockBytes;
    // A buffer that holds no whole block would never get on.
    if (n == 0) RaiseKorvaneError("Error converting with acm!");
    SeekWaveData(FStream, FDataOffset + FNextByte);
    // A short read is cut to whole blocks; the bytes cut off are read again next time, because
    // each call seeks to FNextByte, which advances only by what was converted.
    n = FStream.Read(FAcm.SrcData(), n) / FBlockBytes * FBlockBytes;
    if (n == 0) return false;
    FAcm.SetInitialByteCount(static_cast<int32_t>(n));
    FAcm.Convert();
    const uint32_t produced = std::min(FAcm.FinalByteCount(), FAcm.DstByteCount());
    const uint8_t* pcm = FAcm.DstData();
    FDecoded.resize(produced / 2);
    for (size_t i = 0; i < FDecoded.size(); ++i)
        FDecoded[i] = static_cast<int16_t>(static_cast<uint16_t>(pcm[2 * i] | pcm[2 * i + 1] << 8));
    // Must come before FNextByte advances, as it names the first frame of the bytes just
    // converted.
    FDecodedFrame = FNextByte / FBlockBytes * FBlockFrames;
    FNextByte += n;
    return true;
}

void TWaveDecoding::Reposition(int64_t Position) {
    const int64_t block = Position / FBlockFrames;
    const int64_t offset = block * FBlockBytes;
    if (FAcm.BlocksStandAlone()) {
        if (FNextByte != offset) {
            FAcm.StreamClose();
            FNextByte = offset;
        }
    } else {
        // Going forward keeps the stream and decodes on from where it stands; only a fresh start
        // or a step back begins again at byte 0.
        if (FNextByte < 0 || FNextByte > offset) {
            FAcm.StreamClose();
            FNextByte = 0;
        }
        // With offset as the limit, no conversion runs past the target block.
        while (FNextByte < offset)
            if (!ConvertNext(offset)) break;
    }
    FDecoded.clear();
    FDecodedFrame = block * FBlockFrames;
}

void TWaveDecoding::ReadBlock(TFormatReadContext& Reader, int64_t Position, TVec& Block) {
    const int64_t p = std::max<int64_t>(Position, 0);
    const int64_t left = std::max<int64_t>(FFrames - p, 0) * FChannels;
    if (Reader.ForceLength()) {
        // Buffers for exactly the block, or the block is refused.
        if (!FAcm.SuggestSampleCount(Block.Length()))
            RaiseKorvaneError("The suggested Length of the data block can not be used with the current audio format!");
    } else {
        FAcm.SuggestSampleCount(-1);
        // The block becomes what one source buffer decodes to, or what is left of the data
        // when less is. A position past the data decodes nothing: the block then keeps its
        // length as zeros, since a block of no values could not be advanced over.
        const int64_t buffer = int64_t(FAcm.DstByteCount()) / std::max(FAcm.DstFormat.BitsPerSample() / 8, 1);
        const int64_t values = std::min(buffer, left);
        if (values > 0 && values != Block.Length()) Block.SetLength(static_cast<int>(values));
    }
    const int64_t length = Block.Length();
    const int64_t wanted = std::min(length, left);
    int64_t filled = 0;
    if (wanted > 0) {
        auto decodedHolds = [this](int64_t Frame) {
            // The end is inclusive, so a read starting right after the last decoded frame simply
            // converts the next buffer.
            return FNextByte >= 0 && Frame >= FDecodedFrame &&
                   Frame <= FDecodedFrame + int64_t(FDecoded.size()) / FChannels;
        };
        if (!decodedHolds(p)) Reposition(p);
        TSample* out = Block.Values();
        while (filled < wanted) {
            // Index in interleaved values, recomputed after each conversion: frame 1000 of 2
            // channels, with the buffer starting at frame 505, gives 2000 - 1010 = 990.
            const int64_t at = p * FChannels + filled - FDecodedFrame * FChannels;
            if (at >= 0 && at < int64_t(FDecoded.size())) {
                const int64_t n = std::min(wanted - filled, int64_t(FDecoded.size()) - at);
                for (int64_t i = 0; i < n; ++i) out[filled + i] = TSample(FDecoded[size_t(at + i)]);
                filled += n;
            } else if (!ConvertNext(FDataBytes)) {
                break;
            }
        }
    }
    if (filled < length) Block.SetZero(static_cast<int>(filled), static_cast<int>(length - filled));
}
