/*
 * Drives a codec stream that turns blocks of compressed audio into PCM, using a source and a
 * destination buffer owned by the converter. Callers set SrcFormat, derive DstFormat, size the
 * buffers, then fill the source, set InitialByteCount and call Convert for one buffer after
 * another. The stream and the prepared header open on demand, each guarded by a flag, and the
 * header points straight into the two buffers, so resizing closes it first. Extensible PCM or
 * float sources bypass the codec, and their bytes are copied unchanged.
 */
#include "signalio/formats/acm_converter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "numeric/core/errors.h"

namespace {

// The texts of a failed suggestion, by code; the codec's own word for the rest.
std::string SuggestErrorText(int Code, const std::string& Reason) {
    // The codec layer returns the invalid-flag and invalid-parameter codes without filling in
    // Reason, so these need texts of their own.
    switch (Code) {
        case CodecInvalidHandle: return "The specified handle is invalid.";
        case CodecInvalidFlag: return "At least one flag is invalid.";
        case CodecInvalidParam: return "At least one parameter is invalid.";
        default: return Reason;
    }
}

}  // namespace

TACMConverter::TACMConverter() = default;

TACMConverter::~TACMConverter() {
    // StreamClose raises when the codec refuses, and an exception leaving a destructor would end
    // the program.
    try {
        Close();
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------------
// Buffers

void TACMConverter::SetSrcByteCount(int32_t Value) {
    if (Value == FSrcByteCount) return;
    // The prepared header holds a raw pointer into this buffer, which assign may reallocate. The
    // old contents are lost, but setting an unchanged size returns above and keeps both data and
    // header.
    HeaderClose();
    FSrcData.assign(size_t(std::max(Value, 0)), 0);
    FSrcByteCount = Value;
}

void TACMConverter::SetDstByteCount(uint32_t Value) {
    if (Value == FDstByteCount) return;
    HeaderClose();
    FDstData.assign(Value, 0);
    FDstByteCount = Value;
}

// A codec conversion that fails while decoding leaves 0 here, since the codec clears its count
// first.
uint32_t TACMConverter::FinalByteCount() const {
    if (PassesAsCopy()) return static_cast<uint32_t>(std::max(FInitialByteCount, 0));
    return StreamHeader.DstLengthUsed;
}

// ---------------------------------------------------------------------------------
// Formats

void TACMConverter::SuggestPCMFormat() {
    DstFormat = SrcFormat;
    if (SrcFormat.IsExtensible() && SrcFormat.IsUncompressed()) return;
    // The codec refuses a kept property that differs from what it delivers, so the tag must
    // already be PCM. The bit count is not among the flags below because DstFormat still carries
    // the source's, such as 4, while the codec delivers 16.
    if (SrcFormat.FormatTag() != WAVE_FORMAT_IEEE_FLOAT) DstFormat.SetFormatTag(WAVE_FORMAT_PCM);
    if (DstFormat == SrcFormat) return;
    std::string reason;
    const int code = CodecFormatSuggest(SrcFormat, DstFormat,
                                        SuggestKeepFormatTag | SuggestKeepChannels | SuggestKeepSamplesPerSec, reason);
    if (code != CodecNoError) {
        FErrorStr = SuggestErrorText(code, reason);
        RaiseKorvaneError("Error calling acmFormatSuggest!");
    }
}

// DstFormat is both request and result: its kept properties must be set beforehand, and a refusal
// leaves it unchanged.
bool TACMConverter::SuggestFormat(bool ChannelCount, bool SamplingFrequency, bool BitCount, bool FormatTag) {
    uint32_t flags = 0;
    if (ChannelCount) flags |= SuggestKeepChannels;
    if (SamplingFrequency) flags |= SuggestKeepSamplesPerSec;
    if (BitCount) flags |= SuggestKeepBitsPerSample;
    if (FormatTag) flags |= SuggestKeepFormatTag;
    std::string reason;
    const int code = CodecFormatSuggest(SrcFormat, DstFormat, flags, reason);
    if (code == CodecNoError) return true;
    FErrorStr = SuggestErrorText(code, reason);
    return false;
}

bool TACMConverter::SuggestSampleCount(int32_t Count) {
    InitializeStream();
    if (Count < 0) Count = 1024;
    // Count covers all channels together, so 1024 stereo samples are 512 frames. Mono mu-law gives
    // 1024 source and 2048 destination bytes, which the codec confirms as exact.
    int64_t src = int64_t(Count) * SrcFormat.BitsPerSample() / 8;
    int64_t dst = int64_t(Count) * DstFormat.BitsPerSample() / 8;
    bool exact = true;
    if (PassesAsCopy()) {
        src = std::max<int64_t>(SrcFormat.BlockAlign(), src);
        dst = src;
    } else {
        uint32_t answer = 0;
        const bool fits = src <= INT32_MAX && dst <= UINT32_MAX;
        if (!fits || StreamHandle.Size(static_cast<uint32_t>(src), answer) != CodecNoError || answer != dst) {
            // The codec cannot give Count samples from whole blocks: take buffers of whole
            // blocks instead, the block align doubled up to at least 4096 bytes.
            exact = false;
            // With 4-bit mono blocks of 256 bytes and 505 frames, 1024 samples ask for 512 bytes
            // in and 2048 out, but two blocks give 2020. The source then doubles from 256 to 4096
            // bytes, and 16 blocks give 16160.
            src = std::max<int64_t>(SrcFormat.BlockAlign(), 1);
            while (src < 4096) src *= 2;
            answer = 0;
            if (StreamHandle.Size(static_cast<uint32_t>(src), answer) != CodecNoError || answer == 0)
                RaiseKorvaneError("Problem with acmStreamSize!");
            dst = answer;
        }
    }
    if (src > INT32_MAX || dst > UINT32_MAX) RaiseKorvaneError("Problem with acmStreamSize!");
    SetSrcByteCount(static_cast<int32_t>(src));
    SetDstByteCount(static_cast<uint32_t>(dst));
    return exact;
}

// ---------------------------------------------------------------------------------
// The stream

void TACMConverter::InitializeStream() {
    // An open stream is kept even if the formats have changed since, so call StreamClose before
    // switching formats.
    if (PassesAsCopy() || FStreamInitialized) return;
    std::string reason;
    if (StreamHandle.Open(SrcFormat, DstFormat, reason) != CodecNoError) RaiseKorvaneError("Error opening acm stream!");
    FStreamInitialized = true;
}

void TACMConverter::InitializeHeader() {
    InitializeStream();
    if (PassesAsCopy() || FHeaderInitialized) return;
    StreamHeader = TCodecStreamHeader{};
    StreamHeader.Src = FSrcData.data();
    StreamHeader.SrcLength = static_cast<uint32_t>(std::max(FSrcByteCount, 0));
    StreamHeader.Dst = FDstData.data();
    StreamHeader.DstLength = FDstByteCount;
    fSrcLengthBackup = StreamHeader.SrcLength;
    // The codec rejects empty buffers, so both sizes must be set before this point.
    if (StreamHandle.PrepareHeader(StreamHeader) != CodecNoError) RaiseKorvaneError("Error preparing acm header!");
    FHeaderInitialized = true;
}

void TACMConverter::Initialize() {
    InitializeStream();
    InitializeHeader();
}

void TACMConverter::Convert() {
    if (PassesAsCopy()) {
        std::memcpy(FDstData.data(), FSrcData.data(), std::min<size_t>(FSrcData.size(), FDstData.size()));
        return;
    }
    Initialize();
    if (FSrcByteCount < FInitialByteCount) RaiseKorvaneError("FinitialByteCount > FSrcByteCount");
    if (FInitialByteCount < 0) RaiseKorvaneError("Error converting with acm!");
    // Only whole blocks are decoded: 700 bytes of 256-byte blocks convert 512.
    StreamHeader.SrcLength = static_cast<uint32_t>(FInitialByteCount);
    if (StreamHandle.Convert(StreamHeader) != CodecNoError) RaiseKorvaneError("Error converting with acm!");
}

void TACMConverter::HeaderClose() {
    if (!FHeaderInitialized) return;
    FHeaderInitialized = false;
    // Convert may have shortened SrcLength, and the codec unprepares a header only with the length
    // it was prepared with.
    StreamHeader.SrcLength = fSrcLengthBackup;
    if (StreamHandle.UnprepareHeader(StreamHeader) != CodecNoError) RaiseKorvaneError("Error unpreparing acm header!");
}

void TACMConverter::StreamClose() {
    // The stream closes even when the header would not unprepare.
    std::string failure;
    try {
        // The header goes first because a closed stream can no longer unprepare it. Its failure is
        // held back until the stream is closed; if closing fails too, that error is raised
        // instead.
        HeaderClose();
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (FStreamInitialized) {
        FStreamInitialized = false;
        if (StreamHandle.Close() != CodecNoError) RaiseKorvaneError("Error closing acm stream!");
    }
    if (!failure.empty()) RaiseKorvaneError(failure);
}

void TACMConverter::Close() { StreamClose(); }

int64_t TACMConverter::BlockFrames() {
    InitializeStream();
    return PassesAsCopy() ? 1 : StreamHandle.BlockFrames();
}

bool TACMConverter::BlocksStandAlone() {
    InitializeStream();
    return PassesAsCopy() || StreamHandle.BlocksStandAlone();
}

// ---------------------------------------------------------------------------------
// Names

std::string TACMConverter::FormatDescription(const TACMWaveFormat& Format) const {
    return std::to_string(Format.SamplesPerSec()) + "Hz, " + std::to_string(Format.BitsPerSample()) +
           (Format.IsFloat() && !Format.IsExtensible() ? "bit float, " : "bit, ") + std::to_string(Format.Channels()) +
           "ch ";
}

std::string TACMConverter::FormatTagDescription(const TACMWaveFormat& Format) const {
    if (Format.IsExtensible()) return "Extended format";
    std::string name = CodecFormatTagName(Format);
    // A tag without a known name is shown by number, for example "Format tag 0x1234".
    if (name.empty()) {
        char text[32];
        std::snprintf(text, sizeof text, "Format tag 0x%04X", static_cast<unsigned>(Format.FormatTag()));
        name = text;
    }
    return name.substr(0, 48);
}
