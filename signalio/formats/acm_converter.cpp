#include "signalio/formats/acm_converter.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>

#include "numeric/core/errors.h"
#include "platform/streams.h"

namespace {

// libsndfile calls back into C++ here: nothing may escape as an exception.
sf_count_t StreamLength(void* User) {
    try {
        return static_cast<TStream*>(User)->Size();
    } catch (...) {
        return -1;
    }
}

sf_count_t StreamSeek(sf_count_t Offset, int Whence, void* User) {
    try {
        const TSeekOrigin origin = Whence == SEEK_SET   ? TSeekOrigin::soBeginning
                                   : Whence == SEEK_CUR ? TSeekOrigin::soCurrent
                                                        : TSeekOrigin::soEnd;
        return static_cast<TStream*>(User)->Seek(Offset, origin);
    } catch (...) {
        return -1;
    }
}

sf_count_t StreamRead(void* Ptr, sf_count_t Count, void* User) {
    try {
        return static_cast<TStream*>(User)->Read(Ptr, Count);
    } catch (...) {
        return 0;
    }
}

sf_count_t StreamWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t StreamTell(void* User) {
    try {
        return static_cast<TStream*>(User)->Position();
    } catch (...) {
        return -1;
    }
}

SF_VIRTUAL_IO StreamIO = {StreamLength, StreamSeek, StreamRead, StreamWrite, StreamTell};

// The libsndfile subtype that holds data of a wave format tag (0 when none is known).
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
        case 0x0002: return SF_FORMAT_MS_ADPCM;
        case 0x0006: return SF_FORMAT_ALAW;
        case 0x0007: return SF_FORMAT_ULAW;
        case 0x0011: return SF_FORMAT_IMA_ADPCM;
        case 0x0031: return SF_FORMAT_GSM610;
        case 0x0040: return SF_FORMAT_G721_32;
        case 0x0055: return SF_FORMAT_MPEG_LAYER_III;
        default: return 0;
    }
}

std::string SubtypeName(int Subtype) {
    SF_FORMAT_INFO info{};
    info.format = Subtype;
    if (Subtype == 0 || sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) != 0 || !info.name) return {};
    return info.name;
}

}  // namespace

struct TACMConverter::TDecoder {
    SNDFILE* File = nullptr;
    SF_INFO Info{};
    ~TDecoder() {
        if (File) sf_close(File);
    }
};

TACMConverter::TACMConverter() = default;
TACMConverter::~TACMConverter() = default;

void TACMConverter::SuggestPCMFormat() {
    DstFormat = SrcFormat;
    if (SrcFormat.IsUncompressed()) return;
    const uint16_t channels = SrcFormat.Channels();
    DstFormat.SetFormatTag(WAVE_FORMAT_PCM);
    DstFormat.SetBitsPerSample(16);
    DstFormat.SetBlockAlign(static_cast<uint16_t>(channels * 2));
    DstFormat.SetAvgBytesPerSec(SrcFormat.SamplesPerSec() * channels * 2u);
    DstFormat.SetCbSize(0);
    std::fill(DstFormat.Bytes + 18, DstFormat.Bytes + TACMWaveFormat::Size, uint8_t(0));
}

void TACMConverter::Open(TStream& Stream) {
    Close();
    FStream = &Stream;
    FSeekable = true;
    OpenDecoder();
    FFrames = FDecoder->Info.frames;
    FChannels = FDecoder->Info.channels;
    FSubtype = FDecoder->Info.format & SF_FORMAT_SUBMASK;
}

void TACMConverter::OpenDecoder() {
    FDecoder.reset();
    FPosition = 0;
    FStream->SetPosition(0);
    auto d = std::make_unique<TDecoder>();
    d->File = sf_open_virtual(&StreamIO, SFM_READ, &d->Info, FStream);
    if (!d->File) {
        FErrorStr = sf_strerror(nullptr);
        RaiseKorvaneError("Error opening acm stream!");
    }
    if (d->Info.channels <= 0 || d->Info.frames < 0) {
        FErrorStr = "the decoder reports no channels";
        RaiseKorvaneError("Error opening acm stream!");
    }
    FDecoder = std::move(d);
}

bool TACMConverter::IsOpen() const { return FDecoder != nullptr; }

void TACMConverter::Close() {
    FDecoder.reset();
    FStream = nullptr;
    FFrames = 0;
    FChannels = 0;
    FSubtype = 0;
    FPosition = 0;
}

void TACMConverter::SkipFrames(int64_t Count) {
    constexpr int64_t Chunk = 4096;
    FScratch.resize(static_cast<size_t>(Chunk * FChannels));
    while (Count > 0) {
        const sf_count_t got = sf_readf_short(FDecoder->File, FScratch.data(), std::min(Count, Chunk));
        if (got <= 0) break;
        FPosition += got;
        Count -= got;
    }
}

int64_t TACMConverter::ReadFrames(int64_t Position, int64_t Count, int16_t* Dst) {
    if (!FDecoder) RaiseKorvaneError("Error opening acm stream!");
    if (Position < 0 || Count <= 0 || Position >= FFrames) return 0;
    Count = std::min(Count, FFrames - Position);
    if (Position != FPosition) {
        bool placed = false;
        if (FSeekable) {
            if (sf_seek(FDecoder->File, Position, SEEK_SET) == Position) {
                FPosition = Position;
                placed = true;
            } else {
                // This codec reads forward only; start again from a known state.
                FSeekable = false;
                OpenDecoder();
            }
        }
        if (!placed) {
            if (Position < FPosition) OpenDecoder();
            SkipFrames(Position - FPosition);
            if (FPosition != Position) return 0;
        }
    }
    const sf_count_t got = sf_readf_short(FDecoder->File, Dst, Count);
    if (got <= 0) return 0;
    FPosition += got;
    return got;
}

std::string TACMConverter::FormatDescription(const TACMWaveFormat& Format) const {
    return std::to_string(Format.SamplesPerSec()) + "Hz, " + std::to_string(Format.BitsPerSample()) +
           (Format.IsFloat() && !Format.IsExtensible() ? "bit float, " : "bit, ") + std::to_string(Format.Channels()) +
           "ch ";
}

std::string TACMConverter::FormatTagDescription(const TACMWaveFormat& Format) const {
    if (Format.IsExtensible()) return "Extended format";
    int subtype = SubtypeOfTag(Format);
    if (FDecoder && Format == SrcFormat) subtype = FSubtype;
    std::string name = SubtypeName(subtype);
    if (name.empty()) {
        char text[32];
        std::snprintf(text, sizeof text, "Format tag 0x%04X", static_cast<unsigned>(Format.FormatTag()));
        name = text;
    }
    return name;
}
