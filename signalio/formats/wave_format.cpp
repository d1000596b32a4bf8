#include "signalio/formats/wave_format.h"

#include <algorithm>
#include <cstring>

#include "numeric/core/errors.h"
#include "platform/streams.h"

namespace {

// The fields up to wBitsPerSample.
constexpr int MinimumFormatBytes = 16;
// The extensible fields end with the subformat GUID.
constexpr int ExtensibleFormatBytes = 40;
constexpr uint8_t StandardGuidTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint32_t LittleDWord(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

bool SameId(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// Whether a "data" chunk of size 0 whose samples would begin at Body is truly empty: the
// RIFF size field covers more than the chunk header (a streaming writer leaves it 0, all
// ones, or short) and a chunk header that fits the file follows.
bool EmptyDataChunk(TStream& Stream, uint32_t RiffField, int64_t Body, int64_t FileSize) {
    if (RiffField == 0 || RiffField == 0xFFFFFFFFu || int64_t(RiffField) + 8 <= Body || Body + 8 > FileSize)
        return false;
    uint8_t next[8];
    Stream.SetPosition(Body);
    if (Stream.Read(next, 8) != 8) return false;
    for (int i = 0; i < 4; ++i)
        if (next[i] < 0x20 || next[i] > 0x7E) return false;
    return Body + 8 + int64_t(LittleDWord(next + 4)) <= FileSize;
}

[[noreturn]] void ChunkNotFound() { RaiseKorvaneError("Error in mmIoDescend!"); }

void CheckFormat(const TACMWaveFormat& f) {
    if (f.StoredBytes < MinimumFormatBytes)
        RaiseKorvaneError("the \"fmt \" chunk holds " + std::to_string(f.StoredBytes) + " bytes, fewer than the " +
                          std::to_string(MinimumFormatBytes) + " of its fields");
    if (f.IsExtensible() && f.StoredBytes < ExtensibleFormatBytes)
        RaiseKorvaneError("the extensible \"fmt \" chunk holds " + std::to_string(f.StoredBytes) +
                          " bytes, fewer than the " + std::to_string(ExtensibleFormatBytes) + " of its fields");
    if (f.Channels() == 0) RaiseKorvaneError("nChannels is 0");
    if (f.SamplesPerSec() == 0) RaiseKorvaneError("nSamplesPerSec is 0");
    if (f.BlockAlign() == 0) RaiseKorvaneError("nBlockAlign is 0");
}

}  // namespace

bool TACMWaveFormat::SubFormatIsStandard() const { return std::memcmp(Bytes + 28, StandardGuidTail, 12) == 0; }

bool TACMWaveFormat::IsFloat() const {
    if (FormatTag() == WAVE_FORMAT_IEEE_FLOAT) return true;
    return IsExtensible() && SubFormatCode() == WAVE_FORMAT_IEEE_FLOAT && SubFormatIsStandard();
}

bool TACMWaveFormat::IsUncompressed() const {
    const uint16_t tag = FormatTag();
    if (tag == WAVE_FORMAT_PCM || tag == WAVE_FORMAT_IEEE_FLOAT) return true;
    if (tag != WAVE_FORMAT_EXTENSIBLE) return false;
    // An extensible chunk whose subformat names a codec (A-law, mu-law, ...) holds coded
    // bytes, not samples; other subformats (PCM, float, vendor GUIDs) are taken as stored.
    const uint32_t code = SubFormatCode();
    return !SubFormatIsStandard() || code == WAVE_FORMAT_PCM || code == WAVE_FORMAT_IEEE_FLOAT;
}

bool TACMWaveFormat::operator==(const TACMWaveFormat& Other) const {
    return std::memcmp(Bytes, Other.Bytes, Size) == 0;
}

TWaveChunks ParseWaveFile(TStream& Stream) {
    TWaveChunks r;
    const int64_t fileSize = Stream.Size();
    uint8_t head[12];
    Stream.SetPosition(0);
    if (Stream.Read(head, 12) != 12 || !SameId(head, "RIFF") || !SameId(head + 8, "WAVE")) ChunkNotFound();
    const uint32_t riffField = LittleDWord(head + 4);
    r.RiffSize = int64_t(riffField) + 8;
    // The RIFF size is not trusted to bound the walk: streaming writers leave it unset
    // (0, all ones) or short of chunks written later, so the walk goes to the file's end.
    const int64_t end = fileSize;

    bool haveFormat = false, haveData = false;
    int64_t at = 12;
    while (at + 8 <= end && !(haveFormat && haveData)) {
        uint8_t ck[8];
        Stream.SetPosition(at);
        if (Stream.Read(ck, 8) != 8) break;
        const uint32_t size = LittleDWord(ck + 4);
        const int64_t body = at + 8;
        if (SameId(ck, "fmt ") && !haveFormat) {
            const int64_t n = std::min<int64_t>({int64_t(size), TACMWaveFormat::Size, fileSize - body});
            r.Format.StoredBytes = static_cast<int>(Stream.Read(r.Format.Bytes, n));
            CheckFormat(r.Format);
            haveFormat = true;
        } else if (SameId(ck, "data") && !haveData) {
            r.DataOffset = body;
            const int64_t present = fileSize - body;
            // A size of 0 ahead of the format chunk is an empty chunk; after it, it is the
            // unfinished size of a streaming writer (the samples run to the end of the file)
            // unless the RIFF size is complete and a chunk follows: an empty recording.
            const bool unfinished = (size == 0 && haveFormat && present > 0 && !EmptyDataChunk(Stream, riffField, body, fileSize)) ||
                                    size == 0xFFFFFFFFu || int64_t(size) > present;
            r.DataSize = unfinished ? present : int64_t(size);
            haveData = true;
            if (unfinished) break;
        }
        at = body + int64_t(size) + (size & 1);
    }
    if (!haveFormat || !haveData) ChunkNotFound();
    return r;
}

int WaveSampleBytes(const TACMWaveFormat& Format) {
    const int channels = Format.Channels();
    const int align = Format.BlockAlign();
    if (channels == 0 || align % channels != 0)
        RaiseKorvaneError("nBlockAlign " + std::to_string(align) + " does not hold " + std::to_string(channels) +
                          " whole samples");
    // A block align too small for wBitsPerSample is a broken header: the samples are laid
    // out by their bits, as other readers take them.
    return std::max(align / channels, (Format.BitsPerSample() + 7) / 8);
}

TPrecision WavePrecision(const TACMWaveFormat& Format) {
    const int bytes = WaveSampleBytes(Format);
    const bool isFloat = Format.IsFloat();
    switch (bytes) {
        case 1:
        case 2:
        case 3:
            // No reader takes float data narrower than 4 bytes.
            if (!isFloat) return bytes == 1 ? prByte : bytes == 2 ? prSmallInt : prInt24;
            break;
        case 4: return isFloat ? prSingle : prInteger;
        case 8:
            if (isFloat) return prDouble;
            break;
        default: break;
    }
    RaiseKorvaneError(std::string(isFloat ? "float " : "") + "samples of " + std::to_string(bytes) + " bytes (" +
                      std::to_string(Format.BitsPerSample()) + " bits) are not supported");
}
