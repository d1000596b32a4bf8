/*
 * Converts interleaved device packets to sample values and back, driven by one table row per
 * hardware kind. On the way in, the row picks the stored type and a single factor, and the decoded
 * block is then split into channels. On the way out, InterleaveScaled merges and scales the
 * channels, and SamplesToPacket rounds, clips and stores the result. CaptureScaleFactor supplies
 * the scale between hardware and delivered values. Nothing here keeps state between calls.
 */
#include "apps/tallowin/audio/core_audio_format.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "numeric/core/errors.h"
#include "numeric/math/sample_conversions.h"

namespace {

// Rows stand in the order of TCoreAudioPrecision, because they are looked up by its value. For
// integers FullScale is 2^(ValidBits - 1) - 1 and ToValidBits is 2^-(ContainerBits - ValidBits):
// 20 bits in 32 give 524287 and 1/4096.
const TCoreAudioPrecisionInfo kPrecisions[kCoreAudioPrecisionCount] = {
    {"16bit", 16, 16, 32767.0, prSmallInt, 1.0},
    {"24bit", 24, 24, 8388607.0, prInt24, 1.0},
    {"32bit", 32, 32, 2147483647.0, prInteger, 1.0},
    {"32bit float", 32, 32, 1.0, prSingle, 1.0},
    {"16bit/32", 32, 16, 32767.0, prInteger, 1.0 / 65536.0},
    {"18bit/32", 32, 18, 131071.0, prInteger, 1.0 / 16384.0},
    {"20bit/32", 32, 20, 524287.0, prInteger, 1.0 / 4096.0},
    {"24bit/32", 32, 24, 8388607.0, prInteger, 1.0 / 256.0},
};

}  // namespace

const TCoreAudioPrecisionInfo& CoreAudioPrecisionInfo(TCoreAudioPrecision Value) {
    if (Value < 0 || Value >= kCoreAudioPrecisionCount)
        throw EKorvaneException("CoreAudio Precision not recognized. Driver not supported!");
    return kPrecisions[Value];
}

std::string CoreAudioPrecisionToText(TCoreAudioPrecision Value) { return CoreAudioPrecisionInfo(Value).Text; }

TCoreAudioPrecision TextToCoreAudioPrecision(const std::string& Text) {
    for (int i = 0; i < kCoreAudioPrecisionCount; ++i)
        if (Text == kPrecisions[i].Text) return static_cast<TCoreAudioPrecision>(i);
    return asp16;
}

TPcmSampleKind PcmKindOf(TCoreAudioPrecision Value) {
    switch (CoreAudioPrecisionInfo(Value).ConvertedAs) {
        case prSmallInt: return TPcmSampleKind::Int16;
        case prInt24: return TPcmSampleKind::Int24Packed;
        case prSingle: return TPcmSampleKind::Float32;
        default: return TPcmSampleKind::Int32;
    }
}

// Not a full inverse of PcmKindOf: asp32_24 maps to Int32, which comes back as asp32, so the
// number of valid bits is lost on the way.
TCoreAudioPrecision CoreAudioPrecisionOf(TPcmSampleKind Kind) {
    switch (Kind) {
        case TPcmSampleKind::Int16: return asp16;
        case TPcmSampleKind::Int24Packed: return asp24;
        case TPcmSampleKind::Int32: return asp32;
        case TPcmSampleKind::Float32: return asp32f;
    }
    return asp16;
}

double PrecisionLargestValue(TPrecision Value) {
    switch (Value) {
        case prDouble:
        case prSingle: return 1.0;
        case prInteger: return 2147483647.0;
        case prCardinal: return 4294967295.0;
        case prSmallInt:
        // The two companded kinds count with the range of 16-bit samples.
        case prMuLaw:
        case prALaw: return 32767.0;
        case prWord: return 65535.0;
        case prShortInt: return 127.0;
        case prByte: return 255.0;
        case prInt24: return 8388607.0;
    }
    return 1.0;
}

double CaptureScaleFactor(TPrecision Delivered, TCoreAudioPrecision Hardware) {
    // FullScale refers to values already brought to their valid bits, not to the stored word.
    // Recording asp16 as prSingle gives 1/32767: code 32767 becomes 1.0 and -32768 falls just
    // below -1.
    return PrecisionLargestValue(Delivered) / CoreAudioPrecisionInfo(Hardware).FullScale;
}

namespace {

// n stored values of type T from Src, each times Factor.
template <class T>
void DecodeScaled(const uint8_t* Src, TSample* Dst, int n, TSample Factor) {
    for (int i = 0; i < n; ++i) {
        T v;
        // Copied bytewise because a packet need not be aligned for T.
        std::memcpy(&v, Src + static_cast<size_t>(i) * sizeof(T), sizeof(T));
        Dst[i] = static_cast<TSample>(v) * Factor;
    }
}

void DecodeInt24Scaled(const uint8_t* Src, TSample* Dst, int n, TSample Factor) {
    for (int i = 0; i < n; ++i) {
        // Lowest byte first: FF FF FF gives -1 and 00 00 80 gives -8388608.
        const uint8_t* p = Src + 3 * static_cast<size_t>(i);
        // The top byte's sign spreads through the arithmetic shift.
        const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                               static_cast<uint32_t>(p[2]) << 24) >> 8;
        Dst[i] = static_cast<TSample>(v) * Factor;
    }
}

// The packet's n samples of kind Kind times Scale (the valid-bits factor included).
void DecodePacket(const void* Src, TCoreAudioPrecision Kind, TSample* Dst, int n, double Scale) {
    const TCoreAudioPrecisionInfo& info = CoreAudioPrecisionInfo(Kind);
    const auto* src = static_cast<const uint8_t*>(Src);
    // Both factors are merged so that each sample is multiplied once. For asp32_24 with Scale 1,
    // the stored word 256000 times 1/256 gives 1000.
    const TSample factor = static_cast<TSample>(info.ToValidBits * Scale);
    switch (info.ConvertedAs) {
        case prSmallInt: DecodeScaled<int16_t>(src, Dst, n, factor); break;
        case prInt24: DecodeInt24Scaled(src, Dst, n, factor); break;
        case prSingle: DecodeScaled<float>(src, Dst, n, factor); break;
        default: DecodeScaled<int32_t>(src, Dst, n, factor); break;
    }
}

// Channel c of Frames interleaved frames into Dst[c] from At on; C fixed where the caller
// knows it, so that the frame's channels are one unrolled step.
template <int C>
void DeinterleaveFixed(const TSample* Src, int Frames, TSample* const* Dst, int At) {
    TSample* d[C];
    for (int c = 0; c < C; ++c) d[c] = Dst[c] + At;
    for (int i = 0; i < Frames; ++i)
        for (int c = 0; c < C; ++c) d[c][i] = Src[static_cast<ptrdiff_t>(i) * C + c];
}

void Deinterleave(const TSample* Src, int Channels, int Frames, TSample* const* Dst, int At) {
    switch (Channels) {
        case 1: std::copy(Src, Src + Frames, Dst[0] + At); return;
        case 2: DeinterleaveFixed<2>(Src, Frames, Dst, At); return;
        case 4: DeinterleaveFixed<4>(Src, Frames, Dst, At); return;
        case 8: DeinterleaveFixed<8>(Src, Frames, Dst, At); return;
        default:
            // Other channel counts go one channel at a time, rereading the block for each.
            for (int c = 0; c < Channels; ++c)
                for (int i = 0; i < Frames; ++i) Dst[c][At + i] = Src[static_cast<ptrdiff_t>(i) * Channels + c];
    }
}

}  // namespace

void PacketToSamples(const void* Src, TCoreAudioPrecision Kind, TSample* Dst, int n) {
    if (n > 0) DecodePacket(Src, Kind, Dst, n, 1.0);
}

void PacketToChannels(const void* Src, TCoreAudioPrecision Kind, int Channels, int Frames, TSample Scale,
                      TSample* const* Dst, TSample* Scratch) {
    // In blocks that stay in the first-level cache between the decoding and the split.
    constexpr int kBlockSamples = 2048;
    // Whole frames only: 2 channels give 1024 frames, 6 give 341 (2046 samples), and more than
    // 2048 channels give one frame. The inner max keeps a channel count of 0 from dividing by
    // zero.
    const int block = std::max(1, kBlockSamples / std::max(Channels, 1));
    const int bytes = CoreAudioPrecisionInfo(Kind).ContainerBits / 8;
    for (int done = 0; done < Frames; done += block) {
        // The last block takes the rest: 3000 stereo frames go as 1024, 1024 and 952.
        const int n = std::min(block, Frames - done);
        // The cast comes first so that the byte offset is computed in size_t and a long packet
        // does not overflow int.
        DecodePacket(static_cast<const uint8_t*>(Src) + static_cast<size_t>(done) * Channels * bytes, Kind, Scratch,
                     n * Channels, Scale);
        Deinterleave(Scratch, Channels, n, Dst, done);
    }
}

void SamplesToPacket(const TSample* Src, TCoreAudioPrecision Kind, void* Dst, int n) {
    // Looked up before the count is tested, so an unknown Kind raises even for an empty packet;
    // PacketToSamples with n of 0 does not check it.
    const TCoreAudioPrecisionInfo& info = CoreAudioPrecisionInfo(Kind);
    if (n <= 0) return;
    if (info.ConvertedAs == prSingle) {
        SamplesToMemory(Dst, Src, n, prSingle, rnRound, boLittleEndian);
        return;
    }
    // Integers: rounded and held to the valid range, then moved to the top of the word.
    const double top = info.FullScale, bottom = -info.FullScale - 1.0;
    // The inverse of a power of two, so scaling a clipped code in double is exact: 65536 for
    // asp32_16, 1 for kinds that fill their container.
    const double shift = 1.0 / info.ToValidBits;
    auto* out = static_cast<uint8_t*>(Dst);
    const int bytes = info.ContainerBits / 8;
    for (int i = 0; i < n; ++i) {
        // Follows the current rounding mode; by default ties go to the even code, so 2.5 becomes
        // 2.
        double v = std::nearbyint(static_cast<double>(Src[i]));
        // Written as a negation so that NaN enters the branch too and becomes silence; positive
        // infinity becomes the top code.
        if (!(v <= top)) v = std::isnan(v) ? 0.0 : top;
        if (v < bottom) v = bottom;
        // Clipping has to come before the shift: the lowest asp32_16 code, -32768 times 65536, is
        // exactly the smallest 32-bit integer.
        const int64_t word = static_cast<int64_t>(v * shift);
        // Lowest byte first: code 1000 is stored as E8 03 in asp16 and as 00 00 E8 03 in asp32_16.
        for (int b = 0; b < bytes; ++b) out[i * bytes + b] = static_cast<uint8_t>((word >> (8 * b)) & 0xFF);
    }
}

void InterleaveScaled(const TSample* const* Src, int Channels, int Frames, TSample Scale, TSample* Dst) {
    for (int c = 0; c < Channels; ++c) {
        const TSample* s = Src[c];
        TSample* d = Dst + c;
        // No clipping happens here; values beyond the range of an integer kind are held back later
        // in SamplesToPacket.
        for (int i = 0; i < Frames; ++i) d[static_cast<ptrdiff_t>(i) * Channels] = s[i] * Scale;
    }
}

std::string ClosestMatchText(bool Exclusive, const TPcmStreamFormat& Closest) {
    // The lookup goes through the plain kinds, so both bit counts in the text are equal:
    // Int24Packed reads 24 and 24, Int32 reads 32 and 32.
    const TCoreAudioPrecisionInfo& info = CoreAudioPrecisionInfo(CoreAudioPrecisionOf(Closest.Kind));
    return std::string("pAudioClient.IsFormatSupported: Desired format not supported! Exclusive = ") +
           (Exclusive ? "True" : "False") + ". Closest match: Channels = " + std::to_string(Closest.Channels) +
           ", SamplesPerSec = " + std::to_string(Closest.Rate) + ", BitsPerSample = " +
           std::to_string(info.ContainerBits) + ", ValidBitsPerSample = " + std::to_string(info.ValidBits) +
           ", Number type: " + (Closest.Kind == TPcmSampleKind::Float32 ? "Floating Point" : "PCM (Integer)");
}
