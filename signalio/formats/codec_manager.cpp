#include "signalio/formats/codec_manager.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The codecs libsndfile decodes from WAV files, by format tag.
struct TCodec {
    uint16_t Tag;
    int Subtype;
};

constexpr uint16_t TagALaw = 0x0006;
constexpr uint16_t TagMuLaw = 0x0007;

constexpr TCodec Codecs[] = {
    {0x0002, SF_FORMAT_MS_ADPCM}, {TagALaw, SF_FORMAT_ALAW},     {TagMuLaw, SF_FORMAT_ULAW},
    {0x0011, SF_FORMAT_IMA_ADPCM}, {0x0031, SF_FORMAT_GSM610},
};

// The format tag a format's data is coded in: an extensible format's standard subformat.
uint16_t CodedTag(const TACMWaveFormat& Format) {
    if (!Format.IsExtensible()) return Format.FormatTag();
    if (!Format.SubFormatIsStandard() || Format.SubFormatCode() > 0xFFFF) return 0;
    return static_cast<uint16_t>(Format.SubFormatCode());
}

bool Decodable(const TACMWaveFormat& Format) {
    const uint16_t tag = CodedTag(Format);
    // An extensible format is shown to libsndfile as its plain format, which has room for
    // no codec bytes: only mu-law and A-law need none.
    if (Format.IsExtensible() && tag != TagALaw && tag != TagMuLaw) return false;
    return std::any_of(std::begin(Codecs), std::end(Codecs), [tag](const TCodec& c) { return c.Tag == tag; });
}

// The libsndfile subtype of a decodable format's data.
int CodedSubtype(const TACMWaveFormat& Format) {
    const uint16_t tag = CodedTag(Format);
    for (const TCodec& c : Codecs)
        if (c.Tag == tag) return c.Subtype;
    return 0;
}

// The libsndfile subtype of a format tag's data (0 when none is known).
int SubtypeOfTag(const TACMWaveFormat& Format) {
    switch (Format.FormatTag()) {
        case WAVE_FORMAT_PCM:
            switch (Format.BitsPerSample()) {
                case 8: return SF_FORMAT_PCM_U8;
                case 16: return SF_FORMAT_PCM_16;
                case 24: return SF_FORMAT_PCM_24;
                case 32: return SF_FORMAT_PCM_32;
                default: return 0;
            }
        case WAVE_FORMAT_IEEE_FLOAT: return Format.BitsPerSample() == 64 ? SF_FORMAT_DOUBLE : SF_FORMAT_FLOAT;
        case 0x0040: return SF_FORMAT_G721_32;
        case 0x0055: return SF_FORMAT_MPEG_LAYER_III;
        default:
            for (const TCodec& c : Codecs)
                if (c.Tag == Format.FormatTag()) return c.Subtype;
            return 0;
    }
}

bool ValidFormat(const TACMWaveFormat& F) { return F.Channels() > 0 && F.SamplesPerSec() > 0 && F.BlockAlign() > 0; }

// mu-law and A-law blocks hold whole frames of one byte a sample.
bool ValidBlocks(const TACMWaveFormat& F) {
    const uint16_t tag = CodedTag(F);
    return (tag != TagALaw && tag != TagMuLaw) || F.BlockAlign() % F.Channels() == 0;
}


void PutTag(std::vector<uint8_t>& Out, const char* Tag) { Out.insert(Out.end(), Tag, Tag + 4); }

void PutUInt32(std::vector<uint8_t>& Out, uint32_t V) {
    for (int i = 0; i < 4; ++i) Out.push_back(static_cast<uint8_t>(V >> (8 * i)));
}

// The "fmt " chunk libsndfile is shown: the file's own bytes, or for an extensible format
// the plain format of its subformat.
std::vector<uint8_t> FormatChunkBody(const TACMWaveFormat& Src) {
    if (Src.IsExtensible()) {
        TACMWaveFormat plain;
        std::memcpy(plain.Bytes, Src.Bytes, 16);
        plain.SetFormatTag(CodedTag(Src));
        plain.SetCbSize(0);
        return std::vector<uint8_t>(plain.Bytes, plain.Bytes + 18);
    }
    int n = Src.StoredBytes > 0 ? Src.StoredBytes : 18 + Src.CbSize();
    n = std::clamp(n, 16, TACMWaveFormat::Size);
    return std::vector<uint8_t>(Src.Bytes, Src.Bytes + n);
}

}  // namespace

// The WAV file libsndfile reads: a header made here, then the data bytes handed in, which
// are dropped once libsndfile has read them. The data chunk claims 64 MiB, so that
// libsndfile decodes on for as long as buffers come; libsndfile counts the frames of a
// block codec in 32 bits, which a larger claim could overflow. A longer stream starts the
// decoder again (for GSM 6.10 that drops its state there, once every 64 MiB: hours of
// sound).
constexpr int64_t ClaimedDataBytes = 64ll << 20;
constexpr int64_t PortionBytes = 1ll << 20;

struct TCodecFeed {
    std::vector<uint8_t> Header;
    std::vector<uint8_t> Queue;  // data bytes from QueueStart on
    int64_t QueueStart = 0;      // data offset of Queue[0]
    int64_t Pos = 0;             // libsndfile's position in the file
    int64_t DataLength = 0;
    SNDFILE* File = nullptr;
    SF_INFO Info{};

    TCodecFeed(const TACMWaveFormat& Src, uint32_t BlockBytes) {
        const std::vector<uint8_t> fmt = FormatChunkBody(Src);
        DataLength = int64_t(ClaimedDataBytes / BlockBytes) * BlockBytes;
        PutTag(Header, "RIFF");
        PutUInt32(Header, 0);
        PutTag(Header, "WAVE");
        PutTag(Header, "fmt ");
        PutUInt32(Header, static_cast<uint32_t>(fmt.size()));
        Header.insert(Header.end(), fmt.begin(), fmt.end());
        if (fmt.size() & 1) Header.push_back(0);
        PutTag(Header, "data");
        PutUInt32(Header, static_cast<uint32_t>(DataLength));
        // 64 MiB of data: the RIFF size fits its 32 bits.
        const auto riff = static_cast<uint32_t>(int64_t(Header.size()) - 8 + DataLength);
        for (int i = 0; i < 4; ++i) Header[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    }
    TCodecFeed(const TCodecFeed&) = delete;
    TCodecFeed& operator=(const TCodecFeed&) = delete;
    ~TCodecFeed() { CloseFile(); }

    void CloseFile() {
        if (File) sf_close(File);
        File = nullptr;
        Queue.clear();
        QueueStart = 0;
        Pos = 0;
    }

    // Opens libsndfile on what the queue holds (the first blocks are decoded at once).
    bool OpenFile(std::string& Reason) {
        Info = SF_INFO{};
        Pos = 0;
        File = sf_open_virtual(&IO, SFM_READ, &Info, this);
        if (!File) {
            Reason = sf_strerror(nullptr);
            return false;
        }
        return true;
    }

    int64_t FileLength() const { return int64_t(Header.size()) + DataLength; }
    // The data offset libsndfile reads next.
    int64_t DataPos() const { return Pos - int64_t(Header.size()); }
    int64_t QueueEnd() const { return QueueStart + int64_t(Queue.size()); }

    int64_t Read(void* Ptr, int64_t Count) {
        auto* out = static_cast<uint8_t*>(Ptr);
        int64_t done = 0;
        const int64_t headerBytes = int64_t(Header.size());
        if (Pos < headerBytes) {
            const int64_t n = std::min(Count, headerBytes - Pos);
            std::memcpy(out, Header.data() + Pos, size_t(n));
            done += n;
            Pos += n;
        }
        const int64_t at = DataPos();
        if (done < Count && at >= QueueStart && at < QueueEnd()) {
            const int64_t n = std::min(Count - done, QueueEnd() - at);
            std::memcpy(out + done, Queue.data() + (at - QueueStart), size_t(n));
            done += n;
            Pos += n;
        }
        return done;
    }

    // Drops the bytes libsndfile has read.
    void DropRead() {
        const int64_t at = std::clamp<int64_t>(DataPos(), QueueStart, QueueEnd());
        Queue.erase(Queue.begin(), Queue.begin() + (at - QueueStart));
        QueueStart = at;
    }

    static SF_VIRTUAL_IO IO;
};

// libsndfile calls back into C++ here; none of these throws.
SF_VIRTUAL_IO TCodecFeed::IO = {
    [](void* User) -> sf_count_t { return static_cast<TCodecFeed*>(User)->FileLength(); },
    [](sf_count_t Offset, int Whence, void* User) -> sf_count_t {
        TCodecFeed& f = *static_cast<TCodecFeed*>(User);
        const int64_t base = Whence == SEEK_SET ? 0 : Whence == SEEK_CUR ? f.Pos : f.FileLength();
        const int64_t to = base + Offset;
        if (to < 0 || to > f.FileLength()) return -1;
        f.Pos = to;
        return to;
    },
    [](void* Ptr, sf_count_t Count, void* User) -> sf_count_t {
        return Count <= 0 ? 0 : static_cast<TCodecFeed*>(User)->Read(Ptr, Count);
    },
    [](const void*, sf_count_t, void*) -> sf_count_t { return 0; },
    [](void* User) -> sf_count_t { return static_cast<TCodecFeed*>(User)->Pos; },
};

namespace {

// What libsndfile makes of Src, learnt by opening it on one silent block (which decodes
// the first block of a block codec): the frames a block gives, and whether a block
// stands alone.
struct TProbe {
    bool Ok = false;
    uint32_t BlockFrames = 0;
    bool StandAlone = true;
    std::string Reason;
};

TProbe ProbeDecoder(const TACMWaveFormat& Src) {
    TProbe p;
    if (!ValidFormat(Src) || !ValidBlocks(Src) || !Decodable(Src)) {
        p.Reason = "no decoder for this format";
        return p;
    }
    const uint32_t blockBytes = Src.BlockAlign();
    TCodecFeed feed(Src, blockBytes);
    feed.Queue.assign(blockBytes, 0);
    if (!feed.OpenFile(p.Reason)) return p;
    const int subtype = feed.Info.format & SF_FORMAT_SUBMASK;
    if (feed.Info.channels != Src.Channels() || subtype != CodedSubtype(Src)) {
        p.Reason = "the decoder reads another format";
        return p;
    }
    const sf_count_t frames = feed.Info.frames / (feed.DataLength / blockBytes);
    if (frames <= 0 || frames > 0x100000) {
        p.Reason = "the decoder gives no frames for a block";
        return p;
    }
    p.Ok = true;
    p.BlockFrames = static_cast<uint32_t>(frames);
    p.StandAlone = feed.Info.seekable != 0;
    return p;
}

}  // namespace

int CodecFormatSuggest(const TACMWaveFormat& Src, TACMWaveFormat& Dst, uint32_t Flags, std::string& Reason) {
    constexpr uint32_t known =
        SuggestKeepFormatTag | SuggestKeepChannels | SuggestKeepSamplesPerSec | SuggestKeepBitsPerSample;
    if (Flags & ~known) return CodecInvalidFlag;
    if (!ValidFormat(Src)) return CodecInvalidParam;
    if (((Flags & SuggestKeepFormatTag) && Dst.FormatTag() != WAVE_FORMAT_PCM) ||
        ((Flags & SuggestKeepChannels) && Dst.Channels() != Src.Channels()) ||
        ((Flags & SuggestKeepSamplesPerSec) && Dst.SamplesPerSec() != Src.SamplesPerSec()) ||
        ((Flags & SuggestKeepBitsPerSample) && Dst.BitsPerSample() != 16)) {
        Reason = "the decoder delivers 16-bit PCM of the source's channels and rate only";
        return CodecNotPossible;
    }
    const TProbe probe = ProbeDecoder(Src);
    if (!probe.Ok) {
        Reason = probe.Reason;
        return CodecNotPossible;
    }
    TACMWaveFormat pcm;
    pcm.SetFormatTag(WAVE_FORMAT_PCM);
    pcm.SetChannels(Src.Channels());
    pcm.SetSamplesPerSec(Src.SamplesPerSec());
    pcm.SetBitsPerSample(16);
    pcm.SetBlockAlign(static_cast<uint16_t>(2 * Src.Channels()));
    pcm.SetAvgBytesPerSec(Src.SamplesPerSec() * 2u * Src.Channels());
    Dst = pcm;
    return CodecNoError;
}

std::string CodecFormatTagName(const TACMWaveFormat& Format) {
    SF_FORMAT_INFO info{};
    info.format = SubtypeOfTag(Format);
    if (info.format == 0 || sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || !info.name) return {};
    return info.name;
}

// ---------------------------------------------------------------------------------
// Streams

TCodecStream::TCodecStream() = default;
TCodecStream::~TCodecStream() = default;

int TCodecStream::Open(const TACMWaveFormat& Src, const TACMWaveFormat& Dst, std::string& Reason) {
    if (FOpen) Close();
    if (!ValidFormat(Src) || !ValidFormat(Dst)) return CodecInvalidParam;
    if (Dst.FormatTag() != WAVE_FORMAT_PCM || Dst.BitsPerSample() != 16 || Dst.Channels() != Src.Channels() ||
        Dst.SamplesPerSec() != Src.SamplesPerSec())
        return CodecNotPossible;
    const TProbe probe = ProbeDecoder(Src);
    if (!probe.Ok) {
        Reason = probe.Reason;
        return CodecNotPossible;
    }
    FSrc = Src;
    FChannels = Src.Channels();
    FBlockBytes = Src.BlockAlign();
    FBlockFrames = probe.BlockFrames;
    FStandAlone = probe.StandAlone;
    FFeed = std::make_unique<TCodecFeed>(Src, FBlockBytes);
    FOpen = true;
    return CodecNoError;
}

int TCodecStream::Close() {
    if (!FOpen) return CodecInvalidHandle;
    FFeed.reset();
    FOpen = false;
    return CodecNoError;
}

int TCodecStream::Size(uint32_t SrcBytes, uint32_t& DstBytes) const {
    if (!FOpen) return CodecInvalidHandle;
    const uint64_t bytes = uint64_t(SrcBytes / FBlockBytes) * FBlockFrames * uint64_t(FChannels) * 2;
    if (bytes > 0xFFFFFFFFu) return CodecNotPossible;
    DstBytes = static_cast<uint32_t>(bytes);
    return CodecNoError;
}

int TCodecStream::PrepareHeader(TCodecStreamHeader& Header) {
    if (!FOpen) return CodecInvalidHandle;
    if (Header.Prepared || !Header.Src || !Header.Dst || Header.SrcLength == 0 || Header.DstLength == 0)
        return CodecInvalidParam;
    Header.Prepared = true;
    Header.PreparedSrcLength = Header.SrcLength;
    Header.PreparedDstLength = Header.DstLength;
    Header.SrcLengthUsed = 0;
    Header.DstLengthUsed = 0;
    return CodecNoError;
}

int TCodecStream::UnprepareHeader(TCodecStreamHeader& Header) {
    if (!FOpen) return CodecInvalidHandle;
    const bool asPrepared =
        Header.SrcLength == Header.PreparedSrcLength && Header.DstLength == Header.PreparedDstLength;
    if (!Header.Prepared || !asPrepared) return CodecInvalidParam;
    Header.Prepared = false;
    return CodecNoError;
}

int TCodecStream::Convert(TCodecStreamHeader& Header) {
    if (!FOpen) return CodecInvalidHandle;
    if (!Header.Prepared || Header.SrcLength > Header.PreparedSrcLength || Header.DstLength != Header.PreparedDstLength)
        return CodecInvalidParam;
    Header.SrcLengthUsed = 0;
    Header.DstLengthUsed = 0;
    const uint32_t blocks = Header.SrcLength / FBlockBytes;
    uint32_t dstBytes = 0;
    if (Size(blocks * FBlockBytes, dstBytes) != CodecNoError || dstBytes > Header.DstLength) return CodecNotPossible;
    // A large buffer goes to libsndfile in portions of about 1 MiB, which keeps the copies
    // made on the way small.
    const uint32_t portion = std::max<uint32_t>(uint32_t(PortionBytes / FBlockBytes), 1);
    for (uint32_t done = 0; done < blocks; done += portion) {
        const uint32_t n = std::min(portion, blocks - done);
        if (!DecodeBlocks(Header.Src + size_t(done) * FBlockBytes, n,
                          Header.Dst + size_t(done) * FBlockFrames * FChannels * 2))
            return CodecNotPossible;
    }
    Header.SrcLengthUsed = blocks * FBlockBytes;
    Header.DstLengthUsed = dstBytes;
    return CodecNoError;
}

bool TCodecStream::DecodeBlocks(const uint8_t* Src, uint32_t Blocks, uint8_t* Dst) {
    TCodecFeed& feed = *FFeed;
    // Past the data the decoder was shown, it starts again.
    if (feed.File && feed.QueueEnd() + int64_t(Blocks) * FBlockBytes > feed.DataLength) feed.CloseFile();
    feed.Queue.insert(feed.Queue.end(), Src, Src + size_t(Blocks) * FBlockBytes);
    std::string reason;
    if (!feed.File && !feed.OpenFile(reason)) {
        feed.CloseFile();
        return false;
    }
    const int64_t frames = int64_t(Blocks) * FBlockFrames;
    std::vector<int16_t> pcm(size_t(frames) * size_t(FChannels));
    const sf_count_t got = sf_readf_short(feed.File, pcm.data(), frames);
    // Exactly the blocks handed in must have been decoded: anything else would deliver
    // samples from the wrong place, so the decoder starts afresh next time.
    if (got != frames || feed.DataPos() != feed.QueueEnd() || sf_error(feed.File) != SF_ERR_NO_ERROR) {
        feed.CloseFile();
        return false;
    }
    feed.DropRead();
    for (size_t i = 0; i < pcm.size(); ++i) {
        const auto v = static_cast<uint16_t>(pcm[i]);
        Dst[2 * i] = static_cast<uint8_t>(v);
        Dst[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    return true;
}
